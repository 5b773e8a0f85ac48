/*
 * Meter arithmetic: dB to display level, the held block peak with its decay, and the timer's
 * fall-off.
 */
#include "engine/Meters.h"

#include <algorithm>
#include <cmath>

namespace meters
{
    float meterLevelFromDb (float dB) noexcept
    {
        if (dB <= -80.0f)
            return 0.0f;

        const float l = std::min (dB, 0.0f);
        // At -24 dB both lines and the blend give 0.5; at 0 dB t is 1, so u equals a, which is 1.
        const float o = (80.0f + l) / 56.0f * 0.5f;
        const float a = (l + 24.0f) / 24.0f * 0.5f + 0.5f;
        const float t = std::clamp ((l + 30.0f) / 12.0f, 0.0f, 1.0f);
        const float u = o + (a - o) * (t * t) * (3.0f - 2.0f * t);

        // A NaN dB passes the first test and ends here.
        if (! std::isfinite (u))
            return 0.0f;

        const float level = std::clamp (u, 0.0f, 1.0f);
        return level < 5.0e-4f ? 0.0f : level;
    }

    float levelFromPeak (float peak) noexcept
    {
        return meterLevelFromDb (20.0f * std::log10 (std::max (1.0e-7f, peak)));
    }

    float DecayCache::get (double rate, int numSamples) noexcept
    {
        if (rate != sampleRate || numSamples != blockLength)
        {
            // E.g. 512 samples at 48 kHz: exp(-0.010667 / 0.1), about 0.899. A rate of 1 or less
            // gives 1, so the peak holds.
            const double k = rate <= 1.0 ? 1.0 : std::exp (-((double) numSamples / rate) / (double) 0.1f);
            sampleRate = rate;
            blockLength = numSamples;
            coefficient = (float) k;
        }

        return coefficient;
    }

    float holdPeak (float stored, float p, float k) noexcept
    {
        if (! std::isfinite (p) || p < 0.0f)
            p = 0.0f;

        return stored <= p ? p : k * stored + (1.0f - k) * p;
    }

    double timerDecay (double dt) noexcept
    {
        // E.g. dt 0.05 s gives exp(-1/3), about 0.72; any dt over 0.15 s gives exp(-1).
        return dt < 0.0 ? 1.0 : std::exp (-std::min (dt, 0.15) / 0.15);
    }
}
