/*
 * Control side of the limiter, with the per-sample work in processLimiterSample in the header.
 * prepare resets the gain memories and seeds the three smoothers from the current settings.
 * setMode and setChannelMode then only move targets each block. idleStep keeps the on and release
 * smoothers in time while the limiter is skipped.
 */
#include "engine/Limiter.h"

#include <juce_core/juce_core.h>

#include <cmath>

const float Limiter::limiterThresholdGain = std::pow (10.0f, -0.01f / 20.0f);
const float Limiter::limiterCeilingGain = std::pow (10.0f, -0.003f / 20.0f);

namespace
{
    constexpr double rampSeconds = (double) 0.023f;

    // Rounded mode, halves away from zero; a missing or non-finite value is Off.
    float roundedMode (float limiterButton) { return std::isfinite (limiterButton) ? std::round (limiterButton) : 0.0f; }

    // Turns the rounded mode into an index 0..2: -1 gives Off, 1 gives Safe and 7 gives Aggro.
    int modeIndexOf (float rounded) { return (int) juce::jlimit (0.0f, 2.0f, rounded); }

    bool isDual (float channelMode) { return std::isfinite (channelMode) && std::round (channelMode) > 0.0f; }
}

// Off and Safe release over 0.15 s, Aggro over 0.01 s; at 48 kHz Safe gives exp(-1/7200), about
// 0.99986. The rate is floored at 1 to keep the divisor positive.
float Limiter::releaseCoefficient (int modeIndex, double sampleRate) noexcept
{
    const float seconds = modeIndex == 2 ? 0.01f : 0.15f;
    return std::exp (-1.0f / (std::max (1.0f, (float) sampleRate) * seconds));
}

void Limiter::prepare (double sampleRate, float limiterButton, float channelMode)
{
    const float m = roundedMode (limiterButton);

    resetGains();
    limiterModeIndex = modeIndexOf (m);
    limiterReleaseCoeff = releaseCoefficient (limiterModeIndex, sampleRate);

    zyr::resetSmoother (limiterOnSmoother, sampleRate, rampSeconds, m >= 1.0f ? 1.0f : 0.0f);
    zyr::resetSmoother (limiterReleaseSmoother, sampleRate, rampSeconds, limiterReleaseCoeff);

    // Whatever the channel count: a mono block never moves the blend.
    dualMonoActive = isDual (channelMode);
    zyr::resetSmoother (channelLinkSmoother, sampleRate, rampSeconds, dualMonoActive ? 1.0f : 0.0f);
}

void Limiter::setMode (float limiterButton, double sampleRate)
{
    const float m = roundedMode (limiterButton);
    zyr::setTargetUnlessClose (limiterOnSmoother, m > 0.0f ? 1.0f : 0.0f);

    // Only a mode change recomputes the coefficient; a new sample rate arrives through prepare
    // instead.
    if (const int index = modeIndexOf (m); index != limiterModeIndex)
    {
        limiterModeIndex = index;
        limiterReleaseCoeff = releaseCoefficient (index, sampleRate);
        zyr::setTargetUnlessClose (limiterReleaseSmoother, limiterReleaseCoeff);
    }
}

void Limiter::setChannelMode (float channelMode, int numChannels)
{
    const bool dual = numChannels == 2 && isDual (channelMode);

    if (numChannels == 2 && dual != dualMonoActive)
    {
        // A non-finite memory is reset first so it cannot spread into the other form; e.g. left
        // 0.8 and right 0.5 hand 0.5 to the linked gain.
        for (auto* g : { &limiterGainLeft, &limiterGainRight, &limiterGainLinked })
            if (! std::isfinite (*g))
                *g = 1.0f;

        // The form taking over starts from the gain the other one had reached: no jump.
        if (dual)
            limiterGainLeft = limiterGainRight = limiterGainLinked;
        else
            limiterGainLinked = std::min (limiterGainLeft, limiterGainRight);

        dualMonoActive = dual;
    }

    // Set every block; a block with other than two channels aims at linked.
    zyr::setTargetUnlessClose (channelLinkSmoother, dual ? 1.0f : 0.0f);
}

// The gains return to rest so the next active block starts without reduction; the link smoother is
// not advanced.
void Limiter::idleStep (int numSamples)
{
    resetGains();
    limiterOnSmoother.skip (numSamples);
    limiterReleaseSmoother.skip (numSamples);
}
