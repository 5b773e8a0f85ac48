#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A level bar beside a fader. It paints shownLevel; the editor's meter step smooths the level
// from the sources into the public state below. Clicks pass through.
class SimpleVUMeter : public juce::Component
{
public:
    SimpleVUMeter();

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;

    // Drops both sources and resets the display state; the editor calls it on its way out,
    // before the processor the sources read from may be gone. Repaints only on the message thread.
    void detachSources();

    std::function<float()> levelSource; // linear level, 0..1 after clamping
    std::function<bool()> activeSource; // whether audio is running
    juce::uint32 lastTickMs;            // millisecond counter of the last smoothing step; 0 = never
    int inactiveTicks = 3;
    float targetLevel = 0.0f;
    float shownLevel = 0.0f;
    float holdSeconds = 0.0f;
    float lastPaintedLevel = -1.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleVUMeter)
};
