#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The value field of the phase-alignment delay, 0 to 6 ms on a 0.01 ms grid: dragged vertically
// (Shift for fine steps), turned with the wheel, reset with Alt-click or a double-click. It reaches
// its parameter only through the four callbacks, each optional; at most one change gesture is open.
class MsDelayForPhaseControl : public juce::Component
{
public:
    MsDelayForPhaseControl();

    // Rounds to the 0.01 ms grid, halves away from zero, within 0..6; anything else becomes 0.
    static float snapToGrid (float ms);

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;

    // Ends a running drag or wheel gesture, then clears the callbacks; for the owner's teardown.
    void detachCallbacks();

    std::function<float()> getValue; // ms
    std::function<void (float)> setValue;
    std::function<void()> beginGesture;
    std::function<void()> endGesture;

    float value = 0.0f; // shown, on the grid
    bool dragging = false;

    // Hover emphasis; the owner's timer eases hoverLevel from hoverFrom to hoverTo over 250 ms.
    float hoverLevel = 0.0f;
    float hoverFrom = 0.0f;
    float hoverTo = 0.0f;
    juce::uint32 hoverStartMs = 0;
    bool hoverAnimating = false;

    float dragStartValue = 0.0f;
    int dragStartY = 0;
    int dragRange = 750; // pixels for the full 6 ms in the running drag

    // A wheel gesture ends at the next press or, by the owner's timer, after wheelIdleMs without
    // wheel events.
    bool wheelGestureOpen = false;
    juce::uint32 lastWheelMs = 0;
    double wheelValue = 0.0; // unrounded
    int wheelRange = 750;
    int wheelIdleMs = 250;

    int dragPixels = 750;      // pixels for the full 6 ms
    int dragPixelsFine = 6000; // the same with Shift
    juce::uint32 lastPollMs = 0;

private:
    void startHover (float target);
    void call (const std::function<void()>& callback) const;
    // Sets value and the parameter when v differs from the shown value.
    void show (float v);
};
