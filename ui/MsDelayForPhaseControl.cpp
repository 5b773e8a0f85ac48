/*
 * Handles the delay field's gestures and drawing. Every new value passes through snapToGrid and
 * then show, which calls setValue only when the shown value moves. A drag, an Alt reset, a
 * double-click outside a gesture and each wheel run are each enclosed in beginGesture and
 * endGesture. dragging and wheelGestureOpen mark which gesture is open. The owner's timer reads
 * the public hover and wheel fields to ease the hover level and to close idle wheel gestures.
 */
#include "ui/MsDelayForPhaseControl.h"

#include "ui/ContextClick.h"
#include "ui/Typefaces.h"

namespace
{
    // Top of the range in ms; both the drag ranges and the wheel ranges map onto it.
    constexpr float maxMs = 6.0f;

    // A tolerance comparison, so float noise from grid rounding does not count as a change.
    bool sameValue (float a, float b)
    {
        return std::abs (a - b) <= 1.0e-6f;
    }
}

MsDelayForPhaseControl::MsDelayForPhaseControl()
{
    setOpaque (false);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

float MsDelayForPhaseControl::snapToGrid (float ms)
{
    // ! (ms > 0) also catches NaN and -0, which would show as "-0.00ms".
    if (! (ms > 0.0f))
        return 0.0f;

    // Clamped to 6, then rounded to hundredths: 1.234 becomes 123.4, which rounds to 123 and gives
    // 1.23, while 7 becomes 6. The isfinite check returns 0 for any non-finite result.
    const auto snapped = std::round (std::min (ms, maxMs) * 100.0f) * 0.01f;
    return std::isfinite (snapped) ? snapped : 0.0f;
}

void MsDelayForPhaseControl::call (const std::function<void()>& callback) const
{
    if (callback)
        callback();
}

void MsDelayForPhaseControl::show (float v)
{
    // Unchanged values skip setValue and the repaint, so drag events that stay within one grid
    // step send nothing.
    if (sameValue (v, value))
        return;

    value = v;

    if (setValue)
        setValue (v);

    repaint();
}

void MsDelayForPhaseControl::startHover (float target)
{
    hoverFrom = hoverLevel;
    hoverTo = target;
    hoverStartMs = juce::Time::getMillisecondCounter();
    hoverAnimating = true;
}

void MsDelayForPhaseControl::mouseEnter (const juce::MouseEvent&)
{
    startHover (1.0f);
}

void MsDelayForPhaseControl::mouseExit (const juce::MouseEvent&)
{
    startHover (0.0f);
}

void MsDelayForPhaseControl::mouseDown (const juce::MouseEvent& e)
{
    // Right-button and Ctrl presses start nothing here.
    if (isContextClick (e.mods))
        return;

    // A press closes a running wheel gesture first, so two gestures never overlap.
    if (wheelGestureOpen)
    {
        wheelGestureOpen = false;
        call (endGesture);
    }

    // Reloads the shown value from the parameter, so a drag or reset starts from its current
    // value.
    if (getValue)
        value = snapToGrid (getValue());

    // Alt-click resets to 0 as a gesture of its own. Without setValue nothing happens, and a value
    // already at 0 only repaints.
    if (e.mods.isAltDown())
    {
        if (! setValue)
            return;

        if (! sameValue (value, 0.0f))
        {
            call (beginGesture);

            // The gesture callback may have reached back into the control.
            if (! sameValue (value, 0.0f))
            {
                value = 0.0f;

                if (setValue)
                    setValue (0.0f);

                repaint();
            }

            call (endGesture);
        }
        else
        {
            repaint();
        }

        return;
    }

    // Shift at the press fixes the pixel range for the whole drag.
    dragStartValue = value;
    dragStartY = e.y;
    dragRange = e.mods.isShiftDown() ? dragPixelsFine : dragPixels;
    dragging = true;
    call (beginGesture);
    repaint();
}

void MsDelayForPhaseControl::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;

    // Up increases the delay.
    const auto delta = (float) (dragStartY - e.y) * maxMs / (float) dragRange;
    // Example: 75 pixels up with the 750-pixel range adds 75 × 6 / 750 = 0.6 ms; with Shift, the
    // 6000-pixel range makes 60 pixels worth 0.06 ms.
    show (snapToGrid (snapToGrid (dragStartValue + delta)));
}

void MsDelayForPhaseControl::mouseUp (const juce::MouseEvent&)
{
    if (! dragging)
        return;

    dragging = false;

    // The final value is written once more on release, on the grid, before the gesture is closed.
    if (setValue)
        setValue (snapToGrid (value));

    call (endGesture);
    repaint();
}

void MsDelayForPhaseControl::mouseDoubleClick (const juce::MouseEvent&)
{
    if (! setValue)
        return;

    // Inside a running gesture the reset joins it; otherwise it gets a gesture of its own.
    const bool inGesture = dragging || wheelGestureOpen;

    if (! inGesture)
        call (beginGesture);

    // dragStartValue and wheelValue are zeroed as well, so a drag or wheel gesture still running
    // goes on from 0 instead of jumping back.
    show (0.0f);
    dragStartValue = 0.0f;
    wheelValue = 0.0;

    if (! inGesture)
        call (endGesture);
}

void MsDelayForPhaseControl::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Ignored during a drag, without setValue, and for scrolls with no vertical part.
    if (! setValue || dragging || wheel.deltaY == 0.0f)
        return;

    // One step per event, whatever the size of the delta.
    auto step = wheel.deltaY > 0.0f ? 1.0 : -1.0;

    if (wheel.isReversed)
        step = -step;

    if (! wheelGestureOpen)
    {
        wheelGestureOpen = true;
        // A new wheel gesture starts from the parameter's value when it can be read, and takes its
        // step size from Shift at its first event.
        wheelValue = getValue ? snapToGrid (getValue()) : value;
        wheelRange = e.mods.isShiftDown() ? dragPixelsFine : dragPixels;
        call (beginGesture);
    }

    // The owner's timer closes the gesture once wheelIdleMs have passed after this time.
    lastWheelMs = juce::Time::getMillisecondCounter();

    // Each event moves the running value by 6 / range: 0.008 ms at 750, which the rounding below
    // turns into one 0.01 step, and 0.001 ms at 6000.
    wheelValue = juce::jlimit (0.0, (double) maxMs, wheelValue + step * maxMs / wheelRange);
    const auto rounded = snapToGrid ((float) wheelValue);

    // Without Shift every event moves exactly one grid step; with it the running value moves by
    // 0.001 ms and only its rounding is shown.
    if (wheelRange == dragPixels)
        wheelValue = rounded;

    show (snapToGrid (rounded));
}

void MsDelayForPhaseControl::detachCallbacks()
{
    // Any open gesture is closed while endGesture is still set.
    if (dragging || wheelGestureOpen)
        call (endGesture);

    getValue = nullptr;
    setValue = nullptr;
    beginGesture = nullptr;
    endGesture = nullptr;
    dragging = false;
    wheelGestureOpen = false;
    hoverAnimating = false;
}

bool MsDelayForPhaseControl::hitTest (int, int)
{
    // Every point of the bounds takes the mouse, rounded corners included.
    return true;
}

void MsDelayForPhaseControl::paint (juce::Graphics& g)
{
    // The text rounds to hundredths. A value within 1e-6 of 0 counts as zero and is printed as
    // 0.00, never -0.00.
    const auto v = std::round (value * 100.0f) * 0.01f;
    const bool zero = std::abs (v) <= 1.0e-6f;
    const auto h = juce::jlimit (0.0f, 1.0f, hoverLevel);

    juce::Colour fill, text;

    // Dragging shows mid grey. Otherwise 0 is a dark field and any other value a light one, each
    // eased lighter by the hover level.
    if (dragging)
    {
        fill = juce::Colour (0xff4c4c4c);
        text = juce::Colours::white;
    }
    else if (zero)
    {
        fill = juce::Colour (0xff2d2d2d).interpolatedWith (juce::Colour (0xff4c4c4c), h);
        text = juce::Colours::white;
    }
    else
    {
        fill = juce::Colour (0xffe6e7e8).interpolatedWith (juce::Colours::white, h);
        text = juce::Colours::black;
    }

    const auto bounds = getLocalBounds();
    g.setColour (fill);
    g.fillRoundedRectangle (bounds.toFloat(), 12.0f);

    g.setColour (text);
    g.setFont (montserratFont (15.0f));
    g.drawText (juce::String (zero ? 0.0f : v, 2) + "ms", bounds, juce::Justification::centred, false);
}
