#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The parameter table's builders, kept out of the processor's header: only the processor builds the
// layout, and the tests reach the pieces from here.
namespace detail
{
    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // Cutoff ranges: linear from 10 Hz to their mid point, logarithmic above it, with an off zone
    // (normalised below 0.02 for the high-pass, above 0.98 for the low-pass).
    juce::NormalisableRange<float> makeHpfRange();
    juce::NormalisableRange<float> makeLpfRange();

    // The number a typed text holds after one unit suffix is removed; 0 when it holds none.
    float parseParameterText (juce::String text);

    // Value texts, each for a value in the parameter's own units (the second argument, a maximum
    // length, is ignored).
    juce::String boolToText (bool on, int);
    juce::String gainToText (float dB, int);
    juce::String delayToText (float ms, int);
    juce::String driveToText (float dB, int);
    juce::String freqToText (float hz, int);
    juce::String amountToText (float amount, int);
    juce::String mixToText (float percent, int);
    juce::String hpfToText (float hz, int);
    juce::String lpfToText (float hz, int);

    float snapHpfHz (float hz) noexcept;
    float snapLpfHz (float hz) noexcept;
}
