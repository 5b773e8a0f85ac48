#pragma once

#include "engine/Smoothing.h"
#include "engine/StereoSimd.h"

// The output limiter: instant attack to a threshold just below full scale, a mode-dependent
// release, stereo-linked or per channel with a gliding blend between the two, and a fade when it
// is switched on or off. Audio thread and prepareToPlay only.
class Limiter
{
public:
    static const float limiterThresholdGain; // -0.01 dB
    static const float limiterCeilingGain;   // -0.003 dB

    // Release coefficient per sample of a limiter mode (0 Off, 1 Safe, 2 Aggro) at a rate.
    static float releaseCoefficient (int modeIndex, double sampleRate) noexcept;

    void prepare (double sampleRate, float limiterButton, float channelMode);
    // The gain memories at rest: no reduction.
    void resetGains() noexcept { limiterGainLeft = limiterGainRight = limiterGainLinked = 1.0f; }

    // Per-block control, before the samples: the mode, then the channel mode.
    void setMode (float limiterButton, double sampleRate);
    void setChannelMode (float channelMode, int numChannels);

    // Whether the block runs the limiter at all; fixed for the block.
    bool isActive() const noexcept
    {
        return limiterOnSmoother.getCurrentValue() > 1.0e-6f || limiterOnSmoother.getTargetValue() > 1.0e-6f;
    }

    // After the last sample of a block in which the limiter was not active.
    void idleStep (int numSamples);

    // The gain memories as one register while a block runs: left, right, linked.
    zyr::simd::Float4 loadGains() const noexcept { return zyr::simd::Float4 { limiterGainLeft, limiterGainRight, limiterGainLinked, 1.0f }; }
    void storeGains (zyr::simd::Float4 g, bool stereo) noexcept
    {
        limiterGainLeft = g[0];

        if (stereo)
        {
            limiterGainRight = g[1];
            limiterGainLinked = g[2];
        }
    }

    // Limits one sample pair (lanes 0 and 1) or, with one channel, lane 0 in place. c: release
    // coefficient, link: 1 = per channel, on: fade amount; gains as from loadGains.
    template <bool stereo>
    static zyr::simd::Float4 processLimiterSample (zyr::simd::Float4 v, zyr::simd::Float4& gains, float c, float link, float on) noexcept
    {
        using namespace zyr::simd;
        const Float4 thr = splat (limiterThresholdGain);
        const Float4 ceil = splat (limiterCeilingGain);
        const Float4 a = abs (v);
        const Float4 t = a > thr ? thr / a : 1.0f; // a NaN or 0 sample aims at 1

        // Lanes: left, right, the louder channel's target (t of left when |right| < |left|).
        Float4 targets = t;

        if constexpr (stereo)
        {
            const Float4 swapped = __builtin_shufflevector (t, t, 1, 0, 3, 2); // clang wants both arms const
            const Float4 loud = __builtin_shufflevector (a, a, 1, 0, 3, 2) < a ? t : swapped;
            targets = __builtin_shufflevector (t, loud, 0, 1, 4, 4);
        }

        const Float4 released = c * gains + (1.0f - c) * targets;
        gains = targets < gains ? targets : released;

        if constexpr (stereo)
        {
            const Float4 own = limit (-ceil, ceil, v * gains);
            const Float4 linked = limit (-ceil, ceil, v * __builtin_shufflevector (gains, gains, 2, 2, 2, 2));
            const Float4 out = own * link + linked * (1.0f - link);
            return v + (out - v) * on;
        }
        else
        {
            const Float4 out = limit (-ceil, ceil, v * gains);
            return v + (out - v) * on;
        }
    }

    float limiterGainLeft = 1.0f;
    float limiterGainRight = 1.0f;
    float limiterGainLinked = 1.0f;
    float limiterReleaseCoeff = 0.0f;
    int limiterModeIndex = -1;
    bool dualMonoActive = false;

    zyr::LinearSmoother channelLinkSmoother;    // 0 = linked, 1 = per channel
    zyr::LinearSmoother limiterOnSmoother;      // fade amount 0..1
    zyr::LinearSmoother limiterReleaseSmoother; // release coefficient, glides on a mode change
};
