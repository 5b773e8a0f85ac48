/*
 * Tests two small widgets. The first is the delay field MsDelayForPhaseControl, which is changed
 * by drag, wheel, Alt-click or double-click and reports through its getValue, setValue,
 * beginGesture and endGesture callbacks. The second is the drawing of ToggleImageButton.
 * DelayParameter wires those callbacks to a plain value and a text log, so tests can compare exact
 * call sequences and catch a gesture that begins inside another. DelayFixture places a 60 by 32
 * control and feeds it synthetic mouse events at x 30, remembering the press height so each drag
 * and release reports its origin. The cases cover snapping to a 0.01 ms grid within 0 to 6 ms, the
 * drag and wheel rates, gesture bracketing, detaching callbacks and the field's colours.
 */
#include "tests/ui/WidgetTestSupport.h"
#include "ui/MsDelayForPhaseControl.h"
#include "ui/ToggleImageButton.h"

#include <gtest/gtest.h>

using namespace zyr::test::widgets;

namespace
{
    // Stands in for the delay parameter: records every callback and notices overlapping gestures.
    struct DelayParameter
    {
        // The value handed to the control through getValue and replaced through setValue.
        float ms = 0.0f;
        std::vector<std::string> log;
        // Counts begins minus ends; overlapped latches true once a begin arrives while a gesture
        // is still open.
        int openGestures = 0;
        bool overlapped = false;

        void attachTo (MsDelayForPhaseControl& control)
        {
            control.getValue = [this] { return ms; };
            control.setValue = [this] (float v)
            {
                ms = v;
                // Logged with two decimals, so a set to 1.01 reads "set 1.01".
                log.push_back ("set " + juce::String (v, 2).toStdString());
            };
            control.beginGesture = [this]
            {
                overlapped = overlapped || openGestures > 0;
                ++openGestures;
                log.push_back ("begin");
            };
            control.endGesture = [this]
            {
                --openGestures;
                log.push_back ("end");
            };
        }
    };

    struct DelayFixture
    {
        DelayFixture (float startMs)
        {
            control.setBounds (0, 0, 60, 32);
            control.setVisible (true);
            parameter.ms = startMs;
            parameter.attachTo (control);
        }

        // Stores the press height so later drags and the release give it as the mouse-down
        // position, which the control measures the drag distance from.
        void press (float y, juce::ModifierKeys mods = leftButton)
        {
            pressY = y;
            control.mouseDown (mouseAt (control, {30.0f, y}, mods, 1, {30.0f, y}));
        }

        void dragTo (float y, juce::ModifierKeys mods = leftButton)
        {
            control.mouseDrag (mouseAt (control, {30.0f, y}, mods, 1, {30.0f, pressY}));
        }

        void release (float y) { control.mouseUp (mouseAt (control, {30.0f, y}, leftButton, 1, {30.0f, pressY})); }

        // Sends one wheel event per notch, each with a vertical delta of 0.1 whose sign follows
        // notches; the reversed flag is passed through unchanged.
        void wheel (int notches, juce::ModifierKeys mods = {}, bool reversed = false)
        {
            for (int i = 0; i < std::abs (notches); ++i)
                control.mouseWheelMove (mouseAt (control, {30.0f, 16.0f}, mods),
                                        {0.0f, notches > 0 ? 0.1f : -0.1f, reversed, false, false});
        }

        using Log = std::vector<std::string>;

        MsDelayForPhaseControl control;
        DelayParameter parameter;
        float pressY = 0.0f;
    };

    // Shift with no mouse button, for wheel events.
    const juce::ModifierKeys shiftOnly{juce::ModifierKeys::shiftModifier};
}

TEST (MsDelayForPhaseControl, DragDistancesWithAndWithoutShift)
{
    struct Case
    {
        float startMs;
        bool shift;
        float pixelsUp;
        float expected;
    };

    // Without Shift, 750 pixels span the whole 0 to 6 ms range, so 125 pixels up gives 1 ms.
    const Case cases[]{
        {0.0f, false, 125.0f, 1.0f},                                 // 750 pixels for 6 ms
        {0.0f, false, 1000.0f, 6.0f},                                // stops at the top
        {3.0f, false, -1000.0f, 0.0f},                               // and at the bottom
        {0.0f, true, 125.0f, 0.13f},                                 // 6000 with Shift: 0.125 rounds away from zero
        {2.5f, false, -1.0f, 2.49f},   {1.234f, false, 0.0f, 1.23f}, // the start value is snapped to the grid
    };

    for (const auto& c : cases)
    {
        DelayFixture f (c.startMs);
        f.press (200.0f, c.shift ? shiftLeft : leftButton);
        f.dragTo (200.0f - c.pixelsUp * 0.5f); // halfway first: one change per grid step
        f.dragTo (200.0f - c.pixelsUp);
        f.release (200.0f - c.pixelsUp);

        // The control's own value and the parameter must agree after the drag.
        EXPECT_NEAR (f.control.value, c.expected, 1.0e-5f) << c.startMs << " + " << c.pixelsUp;
        EXPECT_NEAR (f.parameter.ms, c.expected, 1.0e-5f);
        EXPECT_EQ (f.parameter.log.front(), "begin");
        EXPECT_EQ (f.parameter.log.back(), "end");
        EXPECT_EQ (f.parameter.openGestures, 0);
        EXPECT_FALSE (f.control.dragging);
    }
}

TEST (MsDelayForPhaseControl, WheelNotchesMoveOneStepOrAThousandthWithShift)
{
    struct Case
    {
        bool shift;
        int notches;
        float expected;
    };

    // Without Shift each notch moves one 0.01 step, so 10 notches take 2.5 to 2.6. With Shift each
    // notch adds 0.001 before snapping, so 4 gives 2.504 and reads 2.5, 5 gives 2.505 and rounds
    // up to 2.51, and 16 gives 2.516 and reads 2.52.
    for (const auto& c : {Case{false, 10, 2.6f}, Case{false, -3, 2.47f}, Case{true, 4, 2.5f}, Case{true, 5, 2.51f},
                          Case{true, 10, 2.51f}, Case{true, 16, 2.52f}})
    {
        DelayFixture f (2.5f);
        f.wheel (c.notches, c.shift ? shiftOnly : juce::ModifierKeys());

        EXPECT_NEAR (f.control.value, c.expected, 1.0e-5f) << c.notches << (c.shift ? " with Shift" : "");
        // The wheel gesture stays open after the turn, with a single begin and no end yet.
        EXPECT_TRUE (f.control.wheelGestureOpen);
        EXPECT_EQ (f.parameter.openGestures, 1) << "one gesture for the whole turn";
    }

    // The reversed flag flips the direction: two notches move 2.5 down to 2.48.
    DelayFixture reversed (2.5f);
    reversed.wheel (2, {}, true);
    EXPECT_NEAR (reversed.control.value, 2.48f, 1.0e-5f);

    // The wheel clamps at 6 ms instead of passing the top of the range.
    DelayFixture atTop (5.99f);
    atTop.wheel (3);
    EXPECT_NEAR (atTop.control.value, 6.0f, 1.0e-5f);
}

TEST (MsDelayForPhaseControl, ResetsWrapThemselvesInOneGesture)
{
    using Log = DelayFixture::Log;

    {
        DelayFixture f (3.0f);
        // An Alt-click resets the value to 0 inside its own begin and end, without starting a
        // drag.
        f.press (10.0f, altLeft);
        EXPECT_EQ (f.parameter.log, (Log{"begin", "set 0.00", "end"})) << "Alt-click at 3.00 ms";
        EXPECT_FALSE (f.control.dragging);
    }
    {
        DelayFixture f (0.0f);
        f.press (10.0f, altLeft);
        // Resetting a value that is already 0 makes no calls at all.
        EXPECT_TRUE (f.parameter.log.empty()) << "Alt-click at 0.00 ms";
    }
    {
        DelayFixture f (1.5f);
        // The displayed value is set directly because the double-click is sent without a prior
        // press that would read it.
        f.control.value = 1.5f;
        f.control.mouseDoubleClick (mouseAt (f.control, {30.0f, 10.0f}, leftButton, 2));
        EXPECT_EQ (f.parameter.log, (Log{"begin", "set 0.00", "end"})) << "double-click";
    }
    {
        // The framework's order for a double-click: press, release, press, release, double-click.
        DelayFixture f (1.5f);
        f.press (10.0f);
        f.release (10.0f);
        f.press (10.0f);
        f.release (10.0f);
        f.control.mouseDoubleClick (mouseAt (f.control, {30.0f, 10.0f}, leftButton, 2));
        EXPECT_NEAR (f.parameter.ms, 0.0f, 1.0e-6f);
        // The presses before the double-click must each end their gesture before the reset begins
        // its own.
        EXPECT_FALSE (f.parameter.overlapped);
        EXPECT_EQ (f.parameter.openGestures, 0);
    }
    {
        // A wheel notch leaves a wheel gesture open, and the log is cleared so only the reset's
        // calls are compared.
        DelayFixture f (2.0f);
        f.wheel (1);
        f.parameter.log.clear();
        f.control.mouseDoubleClick (mouseAt (f.control, {30.0f, 10.0f}, leftButton, 2));
        EXPECT_EQ (f.parameter.log, (Log{"set 0.00"})) << "inside a wheel gesture it joins that gesture";
        // The reset also clears the wheel's accumulated value, so later notches start from 0.
        EXPECT_EQ (f.control.wheelValue, 0.0);
    }
}

TEST (MsDelayForPhaseControl, ContextClicksChangeNothing)
{
    // A right button, a Ctrl click and a right click with Alt are all treated as context clicks:
    // no drag and no reset follow.
    for (const auto& mods :
         {rightButton, ctrlLeft,
          juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::altModifier)})
    {
        DelayFixture f (3.0f);
        f.press (10.0f, mods);
        f.dragTo (-200.0f, mods);
        f.release (-200.0f);

        EXPECT_TRUE (f.parameter.log.empty());
        EXPECT_FLOAT_EQ (f.parameter.ms, 3.0f);
        EXPECT_FALSE (f.control.dragging);
    }
}

TEST (MsDelayForPhaseControl, GesturesNeverOverlapAndEndOnDetach)
{
    using Log = DelayFixture::Log;

    DelayFixture f (1.0f);
    f.wheel (2);
    f.press (100.0f); // a press ends the wheel gesture before the drag begins its own
    f.dragTo (25.0f);
    // Two notches give 1.01 and 1.02. The press ends that gesture, and the 75-pixel drag up adds
    // 75 / 750 * 6 = 0.6 for 1.62.
    EXPECT_EQ (f.parameter.log, (Log{"begin", "set 1.01", "set 1.02", "end", "begin", "set 1.62"}));
    EXPECT_FALSE (f.control.wheelGestureOpen);
    EXPECT_FALSE (f.parameter.overlapped);

    // Wheel notches are ignored while a drag is in progress.
    f.wheel (3); // ignored during a drag
    EXPECT_EQ (f.parameter.log.size(), 6u);

    // Detaching ends the open drag gesture, which adds the seventh log entry.
    f.control.detachCallbacks();
    EXPECT_EQ (f.parameter.log.back(), "end");
    EXPECT_EQ (f.parameter.openGestures, 0);
    EXPECT_FALSE (f.control.dragging);

    // Nothing reaches the parameter afterwards.
    f.release (25.0f);
    f.press (10.0f, altLeft);
    f.wheel (1);
    f.control.mouseDoubleClick (mouseAt (f.control, {30.0f, 10.0f}, leftButton, 2));
    EXPECT_EQ (f.parameter.log.size(), 7u);

    // A wheel gesture left open is also ended when the callbacks are detached.
    DelayFixture wheeling (1.0f);
    wheeling.wheel (1);
    wheeling.control.detachCallbacks();
    EXPECT_EQ (wheeling.parameter.openGestures, 0) << "an open wheel gesture is ended too";
    EXPECT_FALSE (wheeling.control.wheelGestureOpen);

    // Detaching with no gesture open makes no calls.
    DelayFixture idle (1.0f);
    idle.control.detachCallbacks();
    EXPECT_TRUE (idle.parameter.log.empty());
}

TEST (MsDelayForPhaseControl, WithoutSetterOnlyTheDisplayMoves)
{
    MsDelayForPhaseControl control;
    control.setBounds (0, 0, 60, 32);
    control.value = 2.0f;

    // Without a setter, Alt-click, wheel and double-click leave the value alone and open no wheel
    // gesture.
    control.mouseDown (mouseAt (control, {30.0f, 10.0f}, altLeft));
    control.mouseWheelMove (mouseAt (control, {30.0f, 10.0f}), {0.0f, 0.1f, false, false, false});
    control.mouseDoubleClick (mouseAt (control, {30.0f, 10.0f}, leftButton, 2));
    EXPECT_FLOAT_EQ (control.value, 2.0f);
    EXPECT_FALSE (control.wheelGestureOpen);

    // A drag still moves the displayed value: 100 pixels up adds 100 / 750 * 6 = 0.8, taking 2 to
    // 2.8.
    control.mouseDown (mouseAt (control, {30.0f, 100.0f}, leftButton, 1, {30.0f, 100.0f}));
    control.mouseDrag (mouseAt (control, {30.0f, 0.0f}, leftButton, 1, {30.0f, 100.0f}));
    EXPECT_NEAR (control.value, 2.8f, 1.0e-5f);
    control.mouseUp (mouseAt (control, {30.0f, 0.0f}, leftButton, 1, {30.0f, 100.0f}));
}

TEST (MsDelayForPhaseControl, GridRoundsHalvesAwayAndRefusesNonsense)
{
    struct Case
    {
        float in, out;
    };

    // Values are clamped to 0 to 6 and rounded to 0.01 with halves going away from zero. NaN
    // becomes 0 and infinity becomes 6.
    for (const auto c :
         {Case{0.125f, 0.13f}, Case{2.504f, 2.5f}, Case{5.999f, 6.0f}, Case{7.0f, 6.0f}, Case{-1.0f, 0.0f},
          Case{-0.0f, 0.0f}, Case{std::nanf (""), 0.0f}, Case{std::numeric_limits<float>::infinity(), 6.0f}})
    {
        const auto q = MsDelayForPhaseControl::snapToGrid (c.in);
        EXPECT_NEAR (q, c.out, 1.0e-6f) << c.in;
        // The result never carries a negative sign, so -0 and negative inputs come back as +0.
        EXPECT_FALSE (std::signbit (q)) << c.in;
    }
}

TEST (MsDelayForPhaseControl, FieldColoursFollowValueHoverAndDrag)
{
    struct Case
    {
        float value;
        float hover;
        bool dragging;
        juce::Colour fill;
    };

    // The fill depends on whether the value is zero, the hover level and dragging; a dragged
    // nonzero value uses the same fill as a hovered zero.
    for (const auto& c :
         {Case{0.0f, 0.0f, false, juce::Colour (0xff2d2d2d)}, Case{0.0f, 1.0f, false, juce::Colour (0xff4c4c4c)},
          Case{1.25f, 0.0f, false, juce::Colour (0xffe6e7e8)}, Case{1.25f, 1.0f, false, juce::Colours::white},
          Case{1.25f, 0.0f, true, juce::Colour (0xff4c4c4c)}})
    {
        MsDelayForPhaseControl control;
        control.setBounds (0, 0, 60, 32);
        control.value = c.value;
        control.hoverLevel = c.hover;
        control.dragging = c.dragging;

        const auto image = paintComponent (control);
        EXPECT_EQ (image.getPixelAt (3, 16), c.fill) << c.value << " hover " << c.hover;
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "rounded corners";
    }

    // A value of -0 reads as 0.00ms, not -0.00ms.
    MsDelayForPhaseControl zero, negativeZero;
    zero.setBounds (0, 0, 60, 32);
    negativeZero.setBounds (0, 0, 60, 32);
    negativeZero.value = -0.0f;
    const auto a = paintComponent (zero), b = paintComponent (negativeZero);

    // Every pixel of the -0 field must match the 0 field.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ (a.getPixelAt (x, y), b.getPixelAt (x, y));
}

namespace
{
    // Left half red, right half blue.
    juce::Image twoColourImage (int width, int height)
    {
        // Starts fully transparent; for an odd width the right half takes the extra column.
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        g.setColour (juce::Colours::red);
        g.fillRect (0, 0, width / 2, height);
        g.setColour (juce::Colours::blue);
        g.fillRect (width / 2, 0, width - width / 2, height);
        return image;
    }
}

TEST (ToggleImageButton, TheFootswitchShowsOnlyWhileHeldAtReducedOpacity)
{
    ToggleImageButton footswitch ("bypassOn");
    footswitch.setBounds (0, 0, 48, 48);
    footswitch.setVisible (true);
    footswitch.setOnImage (twoColourImage (48, 48));
    // The footswitch draws its image only while the mouse is held down on it.
    footswitch.setDrawOnlyWhileDown (true);

    for (const bool on : {false, true})
    {
        // Both toggle states are checked, so the shown image must not depend on the state.
        footswitch.setToggleState (on, juce::dontSendNotification);
        const auto idle = paintComponent (footswitch);
        EXPECT_EQ (idle.getPixelAt (10, 24).getAlpha(), 0) << "invisible until pressed";

        auto& component = static_cast<juce::Component&> (footswitch);
        component.mouseDown (mouseAt (footswitch, {24.0f, 24.0f}, leftButton));
        const auto held = paintComponent (footswitch);
        // 217 is about 0.85 of 255.
        EXPECT_NEAR (held.getPixelAt (10, 24).getAlpha(), 217, 1) << "85 % while held, the same image in both states";
        // With alpha restored, the held pixel is the image's red in both states, so the on image
        // is drawn even when the toggle is off.
        EXPECT_EQ (held.getPixelAt (10, 24).withAlpha ((juce::uint8) 255), juce::Colours::red);
        component.mouseUp (mouseAt (footswitch, {24.0f, 24.0f}, leftButton));
    }
}

TEST (ToggleImageButton, ImagesCoverTheButtonCroppedAndCentred)
{
    ToggleImageButton button ("toggle");
    button.setBounds (0, 0, 40, 40);

    // 20 x 10 scaled by 4 to 80 x 40: only the middle half shows, red left and blue right.
    button.setOnImage (twoColourImage (20, 10));
    const auto image = paintComponent (button);
    // The corners of the visible middle half show red at the left and blue at the right.
    EXPECT_EQ (image.getPixelAt (10, 1), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (30, 38), juce::Colours::blue);
    // The left edge is opaque, so the scaled image covers the whole button.
    EXPECT_EQ (image.getPixelAt (1, 20).getAlpha(), 255);

    // An explicit off image is kept; each state draws its own, or the other when it has none.
    juce::Image green (juce::Image::ARGB, 4, 4, false);
    green.clear (green.getBounds(), juce::Colours::green);
    // The off image is assigned directly and is drawn while the toggle is off.
    button.offImage = green;
    EXPECT_EQ (paintComponent (button).getPixelAt (20, 20), juce::Colours::green);
    button.setToggleState (true, juce::dontSendNotification);
    // In the on state the on image is drawn again.
    EXPECT_EQ (paintComponent (button).getPixelAt (10, 20), juce::Colours::red);
    // With the on image cleared, the on state falls back to the off image.
    button.onImage = {};
    EXPECT_EQ (paintComponent (button).getPixelAt (20, 20), juce::Colours::green);
}
