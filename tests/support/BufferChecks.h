#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <limits>

// Checks on audio buffers that the in-process and the hosted tests share.
namespace zyr::test
{
    // Finite and not subnormal.
    inline bool isCleanSample (float v)
    {
        return std::isfinite (v) && (v == 0.0f || std::abs (v) >= std::numeric_limits<float>::min());
    }

    inline bool isClean (const juce::AudioBuffer<float>& b)
    {
        for (int c = 0; c < b.getNumChannels(); ++c)
            for (int i = 0; i < b.getNumSamples(); ++i)
                if (! isCleanSample (b.getSample (c, i)))
                    return false;

        return true;
    }

    // The largest difference between two buffers of the same shape; infinite when one holds a NaN.
    inline float maxAbsDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        float worst = 0.0f;

        for (int c = 0; c < a.getNumChannels(); ++c)
            for (int i = 0; i < a.getNumSamples(); ++i)
            {
                const float d = std::abs (a.getSample (c, i) - b.getSample (c, i));
                worst = std::isnan (d) ? std::numeric_limits<float>::infinity() : std::max (worst, d);
            }

        return worst;
    }
}
