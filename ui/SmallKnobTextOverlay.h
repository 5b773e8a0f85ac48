#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The text strip under a small knob: its label at rest, cross-faded to the knob's value while it
// is dragged. It only paints what its members say; the editor drives them. Clicks pass through.
class SmallKnobTextOverlay : public juce::Component
{
public:
    SmallKnobTextOverlay();

    void paint (juce::Graphics& g) override;

    // The text for the knob's current value: "42%" in percent mode, else a frequency ("250hz",
    // "1.20 kHz" as the parameter words it, "OFF").
    juce::String valueText() const;

    juce::Slider* slider = nullptr; // not owned
    juce::String labelText;
    juce::String frozenValueText;   // drawn instead of valueText() when not empty
    int percentMode = 0;            // 1: the value is a percentage; anything else: a frequency
    int textState = 0;              // 0 label, 1 dragging, 2 released, 3 fading back
    float valueAlpha = 0.0f;        // 0 label only .. 1 value only
    juce::uint32 releaseMs = 0;     // millisecond counter stamps
    juce::uint32 fadeStartMs = 0;
    float fadeStartAlpha = 1.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SmallKnobTextOverlay)
};

// Removes the minus sign from a number text that shows zero ("-0.0 dB" -> "0.0 dB", "-0,00" ->
// "0,00"); "-0.5 dB", "-.0" and "-inf" stay as they are.
juce::String stripNegativeZero (const juce::String& text);
