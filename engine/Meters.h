#pragma once

#include <juce_core/juce_core.h>

// Meter arithmetic shared by the audio thread's block update and the message thread's decay timer.
namespace meters
{
    // The meters' clock: JUCE's high-resolution millisecond counter, in seconds.
    inline double nowSeconds() noexcept { return juce::Time::getMillisecondCounterHiRes() / 1000.0; }

    // dB to display level 0..1: a line from -80 dB (0) to -24 dB (0.5), another from -24 dB to
    // 0 dB (1), blended by a smoothstep between -30 and -18 dB. Levels under 5e-4 show as 0.
    float meterLevelFromDb (float dB) noexcept;

    // Display level of a linear peak (floored at -140 dB).
    float levelFromPeak (float peak) noexcept;

    // How far a held peak falls towards a lower block peak per block (0.1 s time constant).
    // Recomputed only when the rate or the block length changes. Audio thread only.
    struct DecayCache
    {
        double sampleRate = 0.0;
        int blockLength = -1;
        float coefficient = 1.0f;

        float get (double rate, int numSamples) noexcept;
    };

    // The held peak after a block whose peak is p; a negative or non-finite p counts as 0.
    float holdPeak (float stored, float p, float k) noexcept;

    // Factor by which the timer lowers the peaks after dt seconds without blocks (0.15 s time
    // constant, dt capped at 0.15 s); 1 for a negative dt.
    double timerDecay (double dt) noexcept;
}
