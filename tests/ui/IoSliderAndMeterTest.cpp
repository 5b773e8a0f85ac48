/*
 * Checks the editor's vertical fader and its level meter. For IOVerticalSlider it covers the
 * geometry table, hit-testing and the layout it reports to the framework, drag scaling with and
 * without Shift, the hover and value-text states through a press, and the painted thumb and text.
 * For SimpleVUMeter it covers how levels are painted, including non-finite ones, and that
 * detaching its sources from another thread resets its state. The Fader fixture puts one fader
 * inside a parent so that enablement and mouse events reach it as they do in the editor.
 */
#include "tests/ui/UiEvents.h"
#include "ui/IOVerticalSlider.h"
#include "ui/SimpleVUMeter.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>

using zyr::test::mouseAt;
using zyr::test::paintAlone;
using zyr::test::samePixels;

namespace
{
    // The editor's fader: 80 x 298, range -24..24 dB.
    struct Fader
    {
        // The range is set before the value; otherwise a value such as -12 would be clamped to the
        // default 0..10 range first.
        explicit Fader (double value = 0.0)
        {
            fader.setRange (-24.0, 24.0);
            fader.setValue (value);
            parent.setBounds (0, 0, 200, 400);
            fader.setBounds (28, 50, 80, 298);
            parent.addAndMakeVisible (fader);
        }

        // Declared before the fader, so the fader is destroyed first while its parent still
        // exists.
        juce::Component parent;
        IOVerticalSlider fader { "IN" };
    };
}

// Each row gives the expected layout for a width, a height and a thumb size. In every row the
// thumb radius is the gap plus 2, so a zero thumb still gives radius 2. The text box stays 80 wide
// centred on centreX, which is why a 50 px fader puts it at x -15.
TEST (IOVerticalSlider, GeometryTable)
{
    struct Case
    {
        int width, height, thumb;
        int gap, top, trackHeight, columnX, centreX;
        juce::Rectangle<int> textBox;
    };

    const Case cases[] {
        { 80, 298, 16, 12, 30, 176, 10, 40, { 0, 206, 80, 60 } }, // the editor's faders
        { 81, 298, 0, 0, 18, 202, 10, 40, { 0, 222, 80, 60 } },   // no thumb: radius still 2
        { 80, 298, 1, 1, 19, 200, 10, 40, { 0, 221, 80, 60 } },
        { 50, 298, 16, 12, 30, 176, -5, 25, { -15, 206, 80, 60 } }, // narrower than the column
        { 80, 100, 16, 12, 30, 0, 10, 40, { 0, 8, 80, 60 } },        // no room left for a track
        { 80, 40, 16, 12, 0, 0, 10, 40, { 0, -42, 80, 60 } },        // all text band
        { 80, 0, 16, 12, 0, 0, 10, 40, { 0, -62, 80, 60 } },
    };

    for (const auto& c : cases)
    {
        // geometryFor is static, so the layout is tested without building a slider.
        const auto g = IOVerticalSlider::geometryFor (c.width, c.height, c.thumb);
        const auto at = ::testing::Message() << c.width << "x" << c.height << " s=" << c.thumb;
        EXPECT_EQ (g.gap, c.gap) << at;
        EXPECT_EQ (g.top, c.top) << at;
        EXPECT_EQ (g.trackHeight, c.trackHeight) << at;
        EXPECT_EQ (g.columnX, c.columnX) << at;
        EXPECT_EQ (g.centreX, c.centreX) << at;
        EXPECT_EQ (g.thumbRadius(), c.gap + 2) << at;
        EXPECT_EQ (g.textBox (c.width, c.height, c.thumb), c.textBox) << at;
    }
}

TEST (IOVerticalSlider, HitTestEdges)
{
    Fader f;
    // Column 10..69; from one thumb radius (14) above the track (top 30) to one below its end (206).
    const std::tuple<int, int, bool> cases[] {
        { 10, 16, true },  { 69, 219, true }, { 40, 100, true },
        { 9, 100, false }, { 70, 100, false }, { 40, 15, false }, { 40, 220, false },
        { 40, 236, false }, // the text band
        { 2, 236, false },
    };

    for (const auto& [x, y, hit] : cases)
        EXPECT_EQ (f.fader.hitTest (x, y), hit) << x << "," << y;

    // The framework's drag maps the value onto the same track.
    auto& lnf = f.fader.getLookAndFeel();
    // The fader's look-and-feel is its own interactionLnf, so the framework's drag uses the custom
    // layout.
    EXPECT_EQ (&lnf, &f.fader.interactionLnf);
    // Matches the first geometry row: columnX 10, top 30, a 60 px column and trackHeight 176.
    EXPECT_EQ (lnf.getSliderLayout (f.fader).sliderBounds, juce::Rectangle<int> (10, 30, 60, 176));
    // 14 is the gap of 12 plus 2.
    EXPECT_EQ (lnf.getSliderThumbRadius (f.fader), 14);

    // Any other slider keeps its whole area and the framework's thumb.
    juce::Slider other (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    other.setBounds (0, 0, 100, 20);
    EXPECT_EQ (f.fader.interactionLnf.getSliderLayout (other).sliderBounds, other.getLocalBounds());
    EXPECT_TRUE (f.fader.interactionLnf.getSliderLayout (other).textBoxBounds.isEmpty());
    // For a slider other than this fader, the framework's default thumb radius of 10 is kept.
    EXPECT_EQ (f.fader.interactionLnf.getSliderThumbRadius (other), 10);
}

// A press never moves the value; only the vertical drag distance does. Without Shift, 500 px
// covers the full 48 dB, so 250 px up takes -12 to +12, and 250 px down would reach -36 but is
// clamped to -24. With Shift the scale is 4000 px, so 250 px is 250 / 4000 of 48 = 3 dB, giving
// -9.
TEST (IOVerticalSlider, DragsByDistanceNeverJumps)
{
    struct Case
    {
        const char* what;
        juce::Point<float> down;
        float up;
        bool withShift;
        double expected;
    };

    const Case cases[] {
        { "a press far from the thumb does not move it", { 40.0f, 200.0f }, 0.0f, false, -12.0 },
        { "250 px up is half the range", { 40.0f, 200.0f }, 250.0f, false, 12.0 },
        { "250 px down is half the range", { 40.0f, 50.0f }, -250.0f, false, -24.0 },
        { "with Shift 2000 px is half", { 40.0f, 60.0f }, 2000.0f, true, 12.0 },
        { "with Shift 250 px is a sixteenth", { 40.0f, 60.0f }, 250.0f, true, -9.0 },
    };

    for (const auto& c : cases)
    {
        Fader f (-12.0);
        const auto mods = c.withShift ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier) : juce::ModifierKeys();
        f.fader.mouseDown (mouseAt (f.fader, c.down, c.down, mods));
        // Checked straight after the press: pressing at y 200, far from the thumb, leaves the
        // value at -12.
        EXPECT_DOUBLE_EQ (f.fader.getValue(), -12.0) << c.what;
        f.fader.mouseDrag (mouseAt (f.fader, c.down.translated (0.0f, -c.up), c.down, mods));
        f.fader.mouseUp (mouseAt (f.fader, c.down.translated (0.0f, -c.up), c.down, mods));
        EXPECT_NEAR (f.fader.getValue(), c.expected, 1.0e-9) << c.what;
    }
}

// Follows one gesture through hoverTo, pressed, valueShown and textState: 1 while pressed, 2 for
// the hold after release.
TEST (IOVerticalSlider, HoverAndTextStatesThroughAGesture)
{
    Fader f;
    const juce::Point<float> down { 40.0f, 118.0f };

    f.fader.mouseEnter (mouseAt (f.fader, down, down));
    EXPECT_EQ (f.fader.hoverTo, 1.0f);

    f.fader.mouseDown (mouseAt (f.fader, down, down));
    EXPECT_TRUE (f.fader.pressed);
    EXPECT_TRUE (f.fader.valueShown);
    EXPECT_EQ (f.fader.textState, 1);

    // Leaving during the drag keeps the thumb enlarged ...
    f.fader.mouseExit (mouseAt (f.fader, { 200.0f, 118.0f }, down));
    EXPECT_EQ (f.fader.hoverTo, 1.0f);

    // ... releasing outside shrinks it and starts the value hold.
    f.fader.mouseUp (mouseAt (f.fader, { 200.0f, 118.0f }, down));
    EXPECT_FALSE (f.fader.pressed);
    EXPECT_EQ (f.fader.hoverTo, 0.0f);
    EXPECT_EQ (f.fader.textState, 2);
    EXPECT_TRUE (f.fader.valueShown);

    // A new press returns to the value at full opacity; disabling drops the press and the hover.
    f.fader.textAlpha = 0.3f;
    f.fader.mouseDown (mouseAt (f.fader, down, down));
    EXPECT_EQ (f.fader.textState, 1);
    EXPECT_EQ (f.fader.textAlpha, 1.0f);
    // Disabling the parent disables the fader too, and that alone must clear the press and the
    // hover.
    f.parent.setEnabled (false);
    EXPECT_FALSE (f.fader.pressed);
    EXPECT_EQ (f.fader.hoverTo, 0.0f);

    // Entering a disabled fader does not highlight it, and a drag on it changes nothing.
    const double before = f.fader.getValue();
    f.fader.mouseEnter (mouseAt (f.fader, down, down));
    EXPECT_EQ (f.fader.hoverTo, 0.0f);
    f.fader.mouseDrag (mouseAt (f.fader, down.translated (0.0f, -200.0f), down));
    EXPECT_DOUBLE_EQ (f.fader.getValue(), before);
}

// -0.004 formats as "-0.0 dB", yet the painted text must match a fader labelled "0.0 dB" and
// differ from one labelled "-0.0 dB", so the sign is dropped only in what is drawn.
TEST (IOVerticalSlider, ValueTextShowsNegativeZeroWithoutItsSign)
{
    // The parameter's text for a value that rounds to zero from below.
    Fader shown (-0.004);
    shown.fader.textFromValueFunction = [] (double v) { return juce::String (v, 1) + " dB"; };
    shown.fader.valueShown = true;

    Fader reference (-0.004);
    reference.fader.label = "0.0 dB";

    EXPECT_EQ (shown.fader.getTextFromValue (shown.fader.getValue()), "-0.0 dB");
    EXPECT_TRUE (samePixels (paintAlone (shown.fader), paintAlone (reference.fader)));

    reference.fader.label = "-0.0 dB";
    EXPECT_FALSE (samePixels (paintAlone (shown.fader), paintAlone (reference.fader)));
}

TEST (IOVerticalSlider, ThumbFollowsValueAndGrowsOnHover)
{
    // The thumb's centre row on the track's centre line: bottom of the track at the minimum, top
    // at the maximum, the bottom too for an empty range.
    auto isWhite = [] (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y) == juce::Colours::white; };

    // An empty range of 1..1 has no span to map the value onto; the thumb must still be drawn at
    // the bottom rather than vanish.
    Fader atMinimum (-24.0), atMaximum (24.0), empty;
    empty.fader.setRange (1.0, 1.0, 0.0);
    const auto low = paintAlone (atMinimum.fader);
    const auto high = paintAlone (atMaximum.fader);
    const auto none = paintAlone (empty.fader);

    // Samples the centre column x 40 at the track's bottom (206) and top (30).
    EXPECT_TRUE (isWhite (low, 40, 206) && ! isWhite (low, 40, 30));
    EXPECT_TRUE (isWhite (high, 40, 30) && ! isWhite (high, 40, 206));
    EXPECT_TRUE (isWhite (none, 40, 206));

    // 24 px across at rest, 32 at full hover.
    EXPECT_TRUE (isWhite (low, 40 + 10, 206) && ! isWhite (low, 40 + 14, 206));
    atMinimum.fader.hoverLevel = 1.0f;
    const auto hovered = paintAlone (atMinimum.fader);
    EXPECT_TRUE (isWhite (hovered, 40 + 14, 206) && ! isWhite (hovered, 40 + 17, 206));
}

TEST (SimpleVUMeter, PaintsLevelsIntoAnImage)
{
    SimpleVUMeter meter;
    meter.setBounds (0, 0, 8, 176);

    auto paintLevel = [&] (float level)
    {
        meter.shownLevel = level;
        return paintAlone (meter);
    };

    const auto background = paintLevel (0.0f);
    const auto backgroundColour = juce::Colour (0xff2d2d2d);
    EXPECT_EQ (background.getPixelAt (4, 88), backgroundColour);
    EXPECT_EQ (background.getPixelAt (4, 2), backgroundColour);

    EXPECT_TRUE (samePixels (paintLevel (0.0004f), background)) << "below the floor: no bar";
    EXPECT_TRUE (samePixels (paintLevel (0.002f), background)) << "a bar under half a pixel";

    // Full level: full height at alpha 1, the top 8 pixels red, white from 24 down.
    const auto full = paintLevel (1.0f);
    EXPECT_EQ (full.getPixelAt (4, 4), juce::Colour (0xffc01c2c));
    EXPECT_EQ (full.getPixelAt (4, 30), juce::Colours::white);
    EXPECT_EQ (full.getPixelAt (4, 172), juce::Colours::white);
    EXPECT_TRUE (samePixels (paintLevel (3.0f), full)) << "clamped";

    // Half level: the bar's top half shows nothing red, at reduced alpha over the background.
    const auto half = paintLevel (0.5f);
    EXPECT_EQ (half.getPixelAt (4, 80), backgroundColour);
    const auto barPixel = half.getPixelAt (4, 120);
    EXPECT_GT (barPixel.getRed(), 0x2d);
    EXPECT_LT (barPixel.getRed(), 0xff);
    // The red top segment has unequal red and blue, so equal red and blue at row 120 shows the bar
    // is white there.
    EXPECT_EQ (barPixel.getRed(), barPixel.getBlue()) << "white, not red";

    // The meter does not take mouse hits, so clicks go to whatever lies under it.
    EXPECT_FALSE (meter.hitTest (4, 88));
}

TEST (SimpleVUMeter, NonFiniteLevelsPaintAsZero)
{
    SimpleVUMeter meter;
    meter.setBounds (0, 0, 8, 176);
    const auto background = paintAlone (meter);

    // NaN and both infinities must each paint like a level of zero.
    for (const float level : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity() })
    {
        meter.shownLevel = level;
        EXPECT_TRUE (samePixels (paintAlone (meter), background)) << level;
    }
}

TEST (MeterThreads, DetachSourcesOffTheMessageThreadResets)
{
    SimpleVUMeter meter;
    float level = 0.7f;
    meter.levelSource = [&level] { return level; };
    meter.activeSource = [] { return true; };
    meter.targetLevel = meter.shownLevel = 0.7f;
    meter.holdSeconds = 0.1f;
    meter.lastPaintedLevel = 0.7f;
    meter.inactiveTicks = 0;

    // Joining the thread before the checks makes its writes visible here; every field tested is
    // reset to its detached value.
    std::thread ([&meter] { meter.detachSources(); }).join();

    EXPECT_EQ (meter.levelSource, nullptr);
    EXPECT_EQ (meter.activeSource, nullptr);
    EXPECT_EQ (meter.targetLevel, 0.0f);
    EXPECT_EQ (meter.shownLevel, 0.0f);
    EXPECT_EQ (meter.holdSeconds, 0.0f);
    EXPECT_EQ (meter.lastPaintedLevel, -1.0f);
    EXPECT_EQ (meter.lastTickMs, 0u);
    EXPECT_EQ (meter.inactiveTicks, 3);
}
