#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>

// Comparison rules of the dirty tracking: a slot is modified when a tracked parameter differs from
// its baseline by more than the resolution the user can see.
namespace detail
{
    // The value in the resolution that decides "changed": whole hertz for the cutoffs (-1 when the
    // filter is off), whole numbers for the switches and the mix, hundredths for everything else.
    double quantiseForComparison (const juce::String& id, double value);

    // Compares two normalised values of one parameter in its own units, after quantisation. An id
    // without a parameter compares the normalised values within 0.000001.
    bool paramMatchesBaseline (const juce::AudioProcessorValueTreeState& parameters, const juce::String& id,
                               float normalisedNow, float normalisedBaseline);

    // Whether a baseline capture that lasts until `untilMs` still holds at `nowMs`. 0 means no
    // capture; the millisecond counter wraps, so times compare by their signed difference.
    bool dirtySuppressionActive (uint32_t untilMs, uint32_t nowMs) noexcept;
}
