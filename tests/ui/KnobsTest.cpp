/*
 * Checks how InteractiveSlider knobs react to simulated mouse input, what text
 * SmallKnobTextOverlay picks and paints, and how stripNegativeZero treats negative-zero texts. The
 * Knob fixture builds a rotary slider on a 0..36 range inside a parent, so disabling the parent
 * reaches the knob. Its drag helper replays one press, a series of positions measured from that
 * press, and a release. The table-driven tests build a fresh knob or slider for each case, so no
 * value or drag state carries from one case to the next.
 */
#include "tests/ui/UiEvents.h"
#include "ui/InteractiveSlider.h"
#include "ui/SmallKnobTextOverlay.h"

#include <gtest/gtest.h>

using zyr::test::mouseAt;

namespace
{
    // Sent with any drag move whose case asks for Shift, which makes the drag eight times less
    // sensitive.
    const juce::ModifierKeys shift { juce::ModifierKeys::shiftModifier };

    struct Knob
    {
        Knob()
        {
            knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            // A range of 36 keeps the expected values simple: proportion times 36, so 250 px up
            // gives 0.5 * 36 = 18.
            knob.setRange (0.0, 36.0);
            knob.setValue (0.0);
            // The double-click value is 18, the middle of the range, which the double-click test
            // expects after a reset.
            knob.setDoubleClickReturnValue (true, 18.0);
            parent.setBounds (0, 0, 200, 200);
            // Inside the parent, the 80 x 80 bounds put the knob's local centre at (40, 40), the
            // press point every test uses.
            knob.setBounds (60, 60, 80, 80);
            parent.addAndMakeVisible (knob);
        }

        // Presses at the centre and drags through the given moves (pixels right, pixels up, Shift).
        void drag (std::initializer_list<std::tuple<float, float, bool>> moves)
        {
            // Each move is an offset from this press point, not from the previous move, so a tuple
            // gives the total drag so far.
            const juce::Point<float> down { 40.0f, 40.0f };
            knob.mouseDown (mouseAt (knob, down, down));

            // The up offset is negated because screen y grows downwards; the mouse-down position
            // stays the press point for every event.
            for (auto [right, up, withShift] : moves)
                knob.mouseDrag (mouseAt (knob, down + juce::Point<float> (right, -up), down, withShift ? shift : juce::ModifierKeys()));

            knob.mouseUp (mouseAt (knob, down, down));
        }

        juce::Component parent;
        InteractiveSlider knob;
    };
}

TEST (InteractiveSlider, DragDistancesForTheFullRange)
{
    struct Case
    {
        const char* what;
        std::initializer_list<std::tuple<float, float, bool>> moves;
        double proportion;
    };

    // Unshifted, 500 px covers the range; with Shift it takes 4000 px. In both mixed cases the two
    // moves sit at the same 200 px offset, so only the modifier changes. The result is the whole
    // 200 px under the final modifier: 200 / 4000 = 0.05 with Shift, 200 / 500 = 0.4 without.
    const Case cases[] {
        { "500 px up sweeps the range", { { 0.0f, 500.0f, false } }, 1.0 },
        { "250 px up is half", { { 0.0f, 250.0f, false } }, 0.5 },
        { "right counts like up", { { 125.0f, 125.0f, false } }, 0.5 },
        { "Shift: 500 px is an eighth", { { 0.0f, 500.0f, true } }, 0.125 },
        { "Shift: 4000 px sweeps the range", { { 0.0f, 4000.0f, true } }, 1.0 },
        { "pressing Shift mid-drag re-scales the drag so far", { { 0.0f, 200.0f, false }, { 0.0f, 200.0f, true } }, 0.05 },
        { "releasing Shift mid-drag re-scales it back", { { 0.0f, 200.0f, true }, { 0.0f, 200.0f, false } }, 0.4 },
        { "beyond the range stops at the end", { { 0.0f, 900.0f, false } }, 1.0 },
    };

    for (const auto& c : cases)
    {
        Knob k;
        k.drag (c.moves);
        // 900 px would be 1.8 of the range, so the last case shows the value clamped at 36.
        EXPECT_NEAR (k.knob.getValue(), c.proportion * 36.0, 1.0e-6) << c.what;
    }
}

TEST (InteractiveSlider, DoubleClickResetsOnlyWhenEnabled)
{
    Knob k;
    const juce::Point<float> centre { 40.0f, 40.0f };

    // The event carries a click count of 2; while the knob is enabled it jumps to its return value
    // of 18.
    k.knob.mouseDoubleClick (mouseAt (k.knob, centre, centre, {}, 2));
    EXPECT_DOUBLE_EQ (k.knob.getValue(), 18.0);

    k.knob.setValue (3.0);
    k.parent.setEnabled (false); // disabled through an ancestor
    // Only the parent was disabled and the knob's own flag is untouched, so the reset must look at
    // the enablement of the ancestors.
    k.knob.mouseDoubleClick (mouseAt (k.knob, centre, centre, {}, 2));
    EXPECT_DOUBLE_EQ (k.knob.getValue(), 3.0);
}

TEST (InteractiveSlider, DisabledMidDragStopsMoving)
{
    Knob k;
    const juce::Point<float> down { 40.0f, 40.0f };
    k.knob.mouseDown (mouseAt (k.knob, down, down));
    // 100 px up gives 100 / 500 * 36 = 7.2, so the later comparison starts from a nonzero value.
    k.knob.mouseDrag (mouseAt (k.knob, down.translated (0.0f, -100.0f), down));
    const double before = k.knob.getValue();
    ASSERT_GT (before, 0.0);

    k.parent.setEnabled (false);
    // The same drag goes on without a new press; the value must stay where it was when the parent
    // was disabled.
    k.knob.mouseDrag (mouseAt (k.knob, down.translated (0.0f, -300.0f), down));
    EXPECT_DOUBLE_EQ (k.knob.getValue(), before);
}

TEST (SmallKnobTextOverlay, ValueTexts)
{
    struct Case
    {
        int percentMode;
        double value;
        const char* parameterText; // null: the knob has no text function
        const char* shown;
    };

    // Mode 1 shows a rounded integer percent and ignores the text function. Any other mode uses
    // the text function. Trimmed text that reads off in any case becomes OFF. Bare or padded
    // digits get a lower-case hz appended. With no function, the value is rounded, so 1234.4
    // becomes 1234hz.
    const Case cases[] {
        { 1, 49.6, nullptr, "50%" },        // rounded, never truncated
        { 1, 49.4, nullptr, "49%" },
        { 1, -2.6, nullptr, "-3%" },
        { 1, 49.6, "49.6 %", "50%" },       // percent mode ignores the parameter's text
        { 0, 0.0, "Off", "OFF" },
        { 0, 0.0, " oFF ", "OFF" },
        { 0, 250.0, "250 Hz", "250 Hz" },
        { 0, 1200.0, "1.20 kHz", "1.20 kHz" },
        { 0, 250.0, "250", "250hz" },
        { 0, 250.0, "  250  ", "250hz" },
        { 0, 250.0, "250HZ", "250HZ" },
        { 0, 1234.4, nullptr, "1234hz" },
        { 2, 49.6, nullptr, "50hz" },       // only 1 means percent
    };

    for (const auto& c : cases)
    {
        juce::Slider knob;
        // The wide range lets negative percentages and kHz-sized values be set without clamping.
        knob.setRange (-100.0, 20000.0);
        knob.setValue (c.value);

        if (c.parameterText != nullptr)
            knob.textFromValueFunction = [text = juce::String (c.parameterText)] (double) { return text; };

        SmallKnobTextOverlay overlay;
        // The overlay reads the value through this pointer, so the slider has to outlive the call.
        overlay.slider = &knob;
        overlay.percentMode = c.percentMode;
        EXPECT_EQ (overlay.valueText(), juce::String (c.shown)) << c.value << " " << (c.parameterText ? c.parameterText : "-");
    }

    SmallKnobTextOverlay withoutKnob;
    // With no slider attached, the overlay returns an empty string instead of reading through a
    // null pointer.
    EXPECT_EQ (withoutKnob.valueText(), juce::String());
}

TEST (SmallKnobTextOverlay, CrossFadeDrawsLabelValueOrBothClamped)
{
    // Each call paints a new 64 x 16 overlay alone into an image, so two calls differ only in the
    // arguments passed.
    auto paintAt = [] (float alpha, const char* label, const char* value)
    {
        SmallKnobTextOverlay overlay;
        overlay.setBounds (0, 0, 64, 16);
        overlay.labelText = label;
        overlay.frozenValueText = value;
        overlay.valueAlpha = alpha;
        return zyr::test::paintAlone (overlay);
    };

    using zyr::test::samePixels;

    // At alpha 0 the value text changes no pixel, and at alpha 1 the label changes none.
    EXPECT_TRUE (samePixels (paintAt (0.0f, "mix", "42%"), paintAt (0.0f, "mix", "99%"))) << "value hidden at 0";
    EXPECT_TRUE (samePixels (paintAt (1.0f, "mix", "42%"), paintAt (1.0f, "lpf", "42%"))) << "label hidden at 1";
    // Alphas outside 0..1 paint exactly like the nearest bound, so valueAlpha is clamped before
    // drawing.
    EXPECT_TRUE (samePixels (paintAt (-0.5f, "mix", "42%"), paintAt (0.0f, "mix", "42%")));
    EXPECT_TRUE (samePixels (paintAt (1.7f, "mix", "42%"), paintAt (1.0f, "mix", "42%")));
    EXPECT_FALSE (samePixels (paintAt (0.0f, "mix", "42%"), paintAt (1.0f, "mix", "42%")));

    const auto half = paintAt (0.5f, "mix", "42%");
    // At 0.5, changing either text changes the pixels, so both texts are drawn.
    EXPECT_FALSE (samePixels (half, paintAt (0.5f, "mix", "99%"))) << "both drawn at half";
    EXPECT_FALSE (samePixels (half, paintAt (0.5f, "lpf", "42%")));

    // Without a knob the value text is empty.
    EXPECT_TRUE (samePixels (paintAt (1.0f, "mix", ""), paintAt (0.0f, "", "")));
}

TEST (StripNegativeZero, Texts)
{
    // The minus is dropped only when everything after it is an unbroken run of zeros, whatever the
    // separator or unit. It stays for -0.01 and -0.001 dB because a nonzero digit follows. It also
    // stays for -.0, - 0 and -inf, because no digit comes right after the sign.
    const std::pair<const char*, const char*> cases[] {
        { "-0.0 dB", "0.0 dB" },
        { "-0,00", "0,00" },
        { "-0", "0" },
        { "-0 dB", "0 dB" },
        { "-0.00 kHz", "0.00 kHz" },
        { "-00.0", "00.0" },
        { "-0.5 dB", "-0.5 dB" },
        { "-0.01", "-0.01" },
        { "-0.001 dB", "-0.001 dB" },
        { "-12.0 dB", "-12.0 dB" },
        { "-.0", "-.0" },
        { "-inf", "-inf" },
        { "- 0", "- 0" },
        { "-", "-" },
        { "", "" },
        { "0.0 dB", "0.0 dB" },
        { "+0.0 dB", "+0.0 dB" },
    };

    for (const auto& [in, out] : cases)
        EXPECT_EQ (stripNegativeZero (in), juce::String (out)) << in;
}
