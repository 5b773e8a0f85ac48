/*
 * Checks the editor as it is built: which parent holds each child and where it sits, the resting
 * state of panels and overlays, how the processor's bypass and slot show from the start, the small
 * knobs' value text while dragged, the delay field's clamping, and how the background art is
 * scaled to any size. Each test makes its editor through EditorFixture, whose helpers set
 * parameters, pump messages and drive knob drags.
 */
#include "tests/editor/EditorTestSupport.h"

#include <BinaryData.h>

using namespace zyr::test::editor;

namespace
{
    // One row per child: accessors that reach the child and its expected parent from an editor,
    // and the child's bounds in that parent's coordinates.
    struct BoundsCase
    {
        const char* name;
        juce::Component& (*component) (ZyrAudioProcessorEditor&);
        juce::Component* (*parent) (ZyrAudioProcessorEditor&);
        juce::Rectangle<int> bounds;
    };

// Expands to the member's name as a string and two captureless lambdas, which turn into the row's
// function pointers; parentExpr is written in terms of the editor e.
#define ZYR_EDITOR_CHILD(member, parentExpr)                                                                           \
#member, [](ZyrAudioProcessorEditor & e) -> juce::Component&                                                       \
    { return e.member; }, [](ZyrAudioProcessorEditor & e) -> juce::Component* { return parentExpr; }

    // Bounds at the 512 x 528 design size, each relative to its own parent: the manual button, for
    // example, sits at 56, 152 inside the maker panel, not inside the editor.
    const BoundsCase boundsTable[]{
        {ZYR_EDITOR_CHILD (previousButton, &e), {134, 15, 34, 34}},
        {ZYR_EDITOR_CHILD (presetBox, &e), {168, 15, 176, 34}},
        {ZYR_EDITOR_CHILD (nextButton, &e), {344, 15, 34, 34}},
        {ZYR_EDITOR_CHILD (slotAButton, &e), {386, 15, 34, 34}},
        {ZYR_EDITOR_CHILD (slotBButton, &e), {420, 15, 34, 34}},
        {ZYR_EDITOR_CHILD (expandButton, &e), {462, 15, 34, 34}},
        {ZYR_EDITOR_CHILD (driveKnob, &e), {152, 104, 80, 80}},
        {ZYR_EDITOR_CHILD (amountKnob, &e), {280, 104, 80, 80}},
        {ZYR_EDITOR_CHILD (frequencyKnob, &e), {216, 184, 80, 80}},
        {ZYR_EDITOR_CHILD (ledDisplay, &e), {216, 280, 80, 80}},
        {ZYR_EDITOR_CHILD (bypassFootswitch, &e), {232, 344, 48, 48}},
        {ZYR_EDITOR_CHILD (inputMeter, &e), {64, 176, 8, 176}},
        {ZYR_EDITOR_CHILD (outputMeter, &e), {440, 176, 8, 176}},
        {ZYR_EDITOR_CHILD (inputSlider, &e), {28, 146, 80, 298}},
        {ZYR_EDITOR_CHILD (outputSlider, &e), {404, 146, 80, 298}},
        {ZYR_EDITOR_CHILD (panelToggleHitbox, &e), {16, 0, 128, 64}},
        {ZYR_EDITOR_CHILD (makerPanel, &e), {8, 72, 240, 288}},
        {ZYR_EDITOR_CHILD (manualButton, &e.makerPanel), {56, 152, 128, 32}},
        {ZYR_EDITOR_CHILD (websiteButton, &e.makerPanel), {56, 192, 128, 32}},
        {ZYR_EDITOR_CHILD (shortcutsButton, &e.makerPanel), {56, 232, 128, 32}},
        {ZYR_EDITOR_CHILD (infoPanel, &e), {256, 72, 240, 344}},
        {ZYR_EDITOR_CHILD (channelModeButton, &e.infoPanel), {56, 24, 128, 32}},
        {ZYR_EDITOR_CHILD (limiterModeButton, &e.infoPanel), {56, 64, 128, 32}},
        {ZYR_EDITOR_CHILD (polarityButton, &e.infoPanel), {56, 104, 60, 32}},
        {ZYR_EDITOR_CHILD (phaseDelayControl, &e.infoPanel), {124, 104, 60, 32}},
        {ZYR_EDITOR_CHILD (filterPlacementButton, &e.infoPanel), {56, 144, 128, 32}},
        {ZYR_EDITOR_CHILD (hpfKnob, &e.infoPanel), {16, 200, 64, 64}},
        {ZYR_EDITOR_CHILD (mixKnob, &e.infoPanel), {88, 200, 64, 64}},
        {ZYR_EDITOR_CHILD (lpfKnob, &e.infoPanel), {160, 200, 64, 64}},
        {ZYR_EDITOR_CHILD (hpfOverlay, &e.infoPanel), {16, 272, 64, 16}},
        {ZYR_EDITOR_CHILD (mixOverlay, &e.infoPanel), {88, 272, 64, 16}},
        {ZYR_EDITOR_CHILD (lpfOverlay, &e.infoPanel), {160, 272, 64, 16}},
        {ZYR_EDITOR_CHILD (versionLabel, &e.infoPanel), {16, 304, 208, 16}},
        {ZYR_EDITOR_CHILD (bypassDimOverlay, &e), {0, 64, 512, 464}},
    };

#undef ZYR_EDITOR_CHILD

    int indexAmongSiblings (juce::Component& c)
    {
        // The component must have a parent, since the parent is read without a check.
        return c.getParentComponent()->getIndexOfChildComponent (&c);
    }

    using EditorConstruction = EditorFixture;
}

TEST_F (EditorConstruction, EveryChildSitsWhereTheLayoutPutsIt)
{
    auto& e = makeEditor();
    ASSERT_EQ (e.getLocalBounds(), juce::Rectangle<int> (512, 528));

    for (const auto& c : boundsTable)
    {
        auto& child = c.component (e);
        EXPECT_EQ (child.getParentComponent(), c.parent (e)) << c.name;
        EXPECT_EQ (child.getBounds(), c.bounds) << c.name;
    }

    // The meters lie behind their faders, which would otherwise lose the clicks on the track.
    EXPECT_LT (indexAmongSiblings (e.inputMeter), indexAmongSiblings (e.inputSlider));
    // A higher index is painted and hit-tested above, so each fader must come after its meter.
    EXPECT_LT (indexAmongSiblings (e.outputMeter), indexAmongSiblings (e.outputSlider));
}

TEST_F (EditorConstruction, DimmingOverlayFollowsTheEditorsHeight)
{
    auto& e = makeEditor();
    e.setSize (512, 40);
    // The overlay runs from y 64 to the bottom and never goes negative: a height of 40 gives 0
    // rather than -24, and 200 gives 136; its width follows the editor's.
    EXPECT_EQ (e.bypassDimOverlay.getBounds(), juce::Rectangle<int> (0, 64, 512, 0));
    e.setSize (300, 200);
    EXPECT_EQ (e.bypassDimOverlay.getBounds(), juce::Rectangle<int> (0, 64, 300, 136));
}

TEST_F (EditorConstruction, OpensInItsRestingState)
{
    auto& e = makeEditor();

    // The editor's timer runs from construction, before anything is shown.
    EXPECT_TRUE (e.isTimerRunning());
    EXPECT_FALSE (e.makerPanel.isVisible());
    EXPECT_FALSE (e.infoPanel.isVisible());
    for (auto* overlay : {&e.bypassDimOverlay, &e.presetLoadOverlay, &e.clickFlashOverlay})
        EXPECT_FALSE (overlay->isVisible());
    for (auto* overlay : {&e.hpfOverlay, &e.mixOverlay, &e.lpfOverlay})
        EXPECT_EQ (overlay->textState, 0);

    EXPECT_EQ (e.hpfOverlay.labelText, "hpf");
    EXPECT_EQ (e.mixOverlay.labelText, "mix");
    EXPECT_EQ (e.lpfOverlay.labelText, "lpf");
    EXPECT_EQ (e.mixOverlay.percentMode, 1);
    EXPECT_EQ (e.versionLabel.getText(), "ZYR v1.5.4");
    EXPECT_EQ (e.shortcutsButton.getProperties()["role"].toString(), "shortcut");
    EXPECT_TRUE (e.ledDisplay.isVisible());
    // The preset box shows the name with a space on each side.
    EXPECT_EQ (e.presetBox.getButtonText(), " Default ");

    // The controls carry their parameters: the knobs the ranges, the buttons the states.
    EXPECT_DOUBLE_EQ (e.driveKnob.getMaximum(), param (ids::zyrDriveDb).getNormalisableRange().end);
    // A double click returns the HPF knob to the parameter's default, turned from its 0 to 1 form
    // into hertz.
    EXPECT_DOUBLE_EQ (e.hpfKnob.getDoubleClickReturnValue(),
                      param (ids::hpfHz).convertFrom0to1 (param (ids::hpfHz).getDefaultValue()));
    EXPECT_EQ (e.hpfKnob.getTextValueSuffix(), "Hz");
    EXPECT_EQ (e.mixKnob.getTextValueSuffix(), "%");

    // Other wrappers than AAX carry no automation tag.
    EXPECT_FALSE (e.driveKnob.getProperties().contains (vornAaxAutomation::parameterProperty()));
}

TEST_F (EditorConstruction, ShowsTheProcessorsStateAtOnce)
{
    struct Case
    {
        bool bypass, stateB;
    };

    // All four combinations of bypass and slot are set before each editor is built.
    for (const auto c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}})
    {
        SCOPED_TRACE (testing::Message() << "bypass " << c.bypass << ", slot B " << c.stateB);
        // The previous editor is closed first, so each state is shown by a new editor at
        // construction.
        closeEditor();
        setParam (ids::bypassOn, c.bypass ? 1.0f : 0.0f);
        if (c.stateB)
            processor->selectStateB();
        else
            processor->selectStateA();
        // Pumping lets the processor's changes be delivered before the editor is built.
        pump();

        auto& e = makeEditor();

        EXPECT_EQ (e.ledDisplay.isVisible(), !c.bypass);
        EXPECT_EQ (e.bypassDimOverlay.isVisible(), c.bypass);
        EXPECT_EQ (e.bypassDimmingShown, c.bypass);
        if (c.bypass)
        {
            // Fading in towards the dimming level from nothing.
            EXPECT_EQ (e.bypassDimOverlay.mode, 1);
            EXPECT_FLOAT_EQ (e.bypassDimOverlay.peakAlpha, 0.72f);
            EXPECT_EQ (e.bypassDimOverlay.fadeInMs, 250);
            // Straight after construction the fade has only begun, so the alpha is still below its
            // peak.
            EXPECT_LT (e.bypassDimOverlay.getAlpha(), 0.72f);
        }

        EXPECT_EQ (e.activeSlot, c.stateB ? 1 : 0);
        EXPECT_EQ (e.slotAButton.active, !c.stateB);
        EXPECT_EQ (e.slotBButton.active, c.stateB);
    }
}

TEST_F (EditorConstruction, SmallKnobShowsItsValueOnlyWhileDragged)
{
    auto& e = makeEditor();
    // The small knobs sit in the info panel, which starts hidden.
    e.infoPanel.setVisible (true);

    // Host automation leaves the label.
    setParam (ids::globalMix, 0.25f);
    pump();
    EXPECT_EQ (e.mixOverlay.textState, 0);

    beginDrag (e.mixKnob, -40.0f);
    EXPECT_EQ (e.mixOverlay.textState, 1);
    EXPECT_FLOAT_EQ (e.mixOverlay.valueAlpha, 1.0f);
    EXPECT_EQ (e.mixOverlay.frozenValueText, e.mixOverlay.valueText());
    const auto whileDragged = e.mixOverlay.frozenValueText;

    dragTo (e.mixKnob, -120.0f);
    // Dragging further changes the value, and the frozen text follows it while the drag lasts.
    EXPECT_NE (e.mixOverlay.frozenValueText, whileDragged);
    EXPECT_EQ (e.mixOverlay.frozenValueText, e.mixOverlay.valueText());

    endDrag (e.mixKnob, -120.0f);
    // After release the overlay moves to state 2 and keeps the last value's text.
    EXPECT_EQ (e.mixOverlay.textState, 2);
    EXPECT_EQ (e.mixOverlay.frozenValueText, e.mixOverlay.valueText());
}

TEST_F (EditorConstruction, DelayFieldClampsWhatItSends)
{
    auto& e = makeEditor();
    auto& delay = param (ids::msDelayForPhase);

    // The field keeps values between 0 and 6 ms: -1 becomes 0, 7 becomes 6 and 2.5 stays; the
    // parameter, in milliseconds, and the field's own value must agree.
    for (const auto& [sent, expected] : {std::pair{-1.0f, 0.0f}, {7.0f, 6.0f}, {2.5f, 2.5f}})
    {
        e.phaseDelayControl.setValue (sent);
        EXPECT_NEAR (delay.convertFrom0to1 (delay.getValue()), expected, 1.0e-4) << "sent " << sent;
        EXPECT_NEAR (e.phaseDelayControl.getValue(), expected, 1.0e-4) << "sent " << sent;
    }
}

TEST_F (EditorConstruction, DelayFieldOpensOnTheParametersValue)
{
    auto& delay = param (ids::msDelayForPhase);
    delay.setValueNotifyingHost (delay.convertTo0to1 (3.456f));
    // A value of 3.456 ms opens in the field as 3.46, rounded to two decimals.
    EXPECT_NEAR (makeEditor().phaseDelayControl.value, 3.46f, 1.0e-4);
}

// The background covers the editor whatever its shape: centred, cropped on one axis, never
// letterboxed (there is no fill, so a letterbox would show as transparent bands).
TEST_F (EditorConstruction, BackgroundCoversAndCrops)
{
    auto& e = makeEditor();
    const auto art = juce::ImageCache::getFromMemory (BinaryData::PEDALS_BG_png, BinaryData::PEDALS_BG_pngSize);
    // The art is exactly twice the 512 x 528 design size.
    ASSERT_EQ (art.getBounds(), juce::Rectangle<int> (1024, 1056));

    // Paints only the editor's own paint routine onto a transparent image of the given size,
    // without children.
    const auto paintedAlone = [&e] (int w, int h)
    {
        e.setSize (w, h);
        juce::Image image (juce::Image::ARGB, w, h, true);
        juce::Graphics g (image);
        e.paint (g);
        return image;
    };

    // Average colour of an area of an image.
    const auto average = [] (const juce::Image& image, juce::Rectangle<float> area)
    {
        // The area is clipped to the image, and n is kept at least 1 so an area outside it cannot
        // divide by zero.
        const auto a = area.getSmallestIntegerContainer().getIntersection (image.getBounds());
        double r = 0, g = 0, b = 0;
        int n = 0;
        for (int y = a.getY(); y < a.getBottom(); ++y)
            for (int x = a.getX(); x < a.getRight(); ++x, ++n)
            {
                const auto c = image.getPixelAt (x, y);
                r += c.getRed();
                g += c.getGreen();
                b += c.getBlue();
            }
        n = juce::jmax (1, n);
        return juce::Colour::fromRGB ((juce::uint8) (r / n), (juce::uint8) (g / n), (juce::uint8) (b / n));
    };
    const auto near = [] (juce::Colour a, juce::Colour b, int tolerance)
    {
        return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance &&
               std::abs (a.getBlue() - b.getBlue()) <= tolerance;
    };

    struct Shape
    {
        int w, h;
    };

    // The design size, a wider shape, a taller shape, and the art's own size.
    for (const auto shape : {Shape{512, 528}, Shape{700, 528}, Shape{512, 700}, Shape{1024, 1056}})
    {
        SCOPED_TRACE (testing::Message() << shape.w << " x " << shape.h);
        const auto image = paintedAlone (shape.w, shape.h);

        // Corners and edge midpoints must be opaque, which a letterbox band would not be.
        for (const auto corner : {juce::Point<int> (0, 0),
                                  {shape.w - 1, 0},
                                  {0, shape.h - 1},
                                  {shape.w - 1, shape.h - 1},
                                  {shape.w / 2, 0},
                                  {0, shape.h / 2}})
            EXPECT_GT (image.getPixelAt (corner.x, corner.y).getAlpha(), 250) << corner.toString();

        // Cover scaling takes the larger ratio. For 700 x 528, 700 / 1024 is about 0.684 and 528 /
        // 1056 is 0.5, so s is about 0.684: the art comes out about 722 high, the y offset is
        // about (528 - 722) / 2 = -97, top and bottom are cropped, and the x offset is 0.
        const auto s = juce::jmax ((float) shape.w / 1024.0f, (float) shape.h / 1056.0f);
        const auto offset =
            juce::Point<float> (((float) shape.w - 1024.0f * s) / 2.0f, ((float) shape.h - 1056.0f * s) / 2.0f);

        // Areas where the art has detail: a crop shows as a shift that a letterbox or a stretch
        // would not give.
        for (const auto at : {juce::Point<float> (0.25f, 0.1f), {0.5f, 0.33f}, {0.5f, 0.7f}, {0.13f, 0.5f}})
        {
            const auto area =
                juce::Rectangle<float> (16.0f, 16.0f).withCentre ({at.x * (float) shape.w, at.y * (float) shape.h});
            // Maps the painted area back into the art by removing the offset and dividing by the
            // scale, giving the patch of art that should have landed there.
            const auto inArt =
                area.transformedBy (juce::AffineTransform::translation (-offset.x, -offset.y).scaled (1.0f / s));
            const auto painted = average (image, area), expected = average (art, inArt);
            // Averages over 16 x 16 areas may differ by up to 10 in each channel, which allows for
            // resampling.
            EXPECT_TRUE (near (painted, expected, 10))
                << area.toString() << ": " << painted.toString() << " vs " << expected.toString();
        }
    }
}

TEST_F (EditorConstruction, ScaleIsExactlyOneHalfAtTheDesignSize)
{
    auto& e = makeEditor();
    juce::Image image (juce::Image::ARGB, 512, 528, true);
    juce::Graphics g (image);
    e.paint (g);

    const auto art = juce::ImageCache::getFromMemory (BinaryData::PEDALS_BG_png, BinaryData::PEDALS_BG_pngSize);
    juce::Image expected (juce::Image::ARGB, 512, 528, true);
    juce::Graphics reference (expected);
    // At the design size the cover scale is exactly 0.5 on both axes with no offset, so a plain
    // half-scale draw of the art is the reference.
    reference.drawImageTransformed (art, juce::AffineTransform::scale (0.5f), false);

    // Every seventh pixel on both axes is compared, and any difference at all fails the test.
    int differing = 0;
    for (int y = 0; y < 528; y += 7)
        for (int x = 0; x < 512; x += 7)
            differing += image.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;
    EXPECT_EQ (differing, 0);
}
