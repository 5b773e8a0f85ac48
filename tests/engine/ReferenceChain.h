/*
 * Holds smoothers, IIR filters, state-variable filters and a delay line; prepare must run before
 * process and sets every smoother straight to its value, without a ramp. Each process call sets
 * targets from the parameter record, then sends each sample through input gain, optional
 * pre-filters, the fixed high-pass, drive, band-pass and low-pass, tanh, optional post-filters,
 * the delay, amount and output gain, an optional limiter and the dry/wet mix. While any smoother
 * ramps, values step per sample and filter redesigns come every 32 samples; otherwise values are
 * read once per block.
 */
#pragma once

#include "engine/SignalChain.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cmath>
#include <limits>

// The audio chain written plainly from its formulas, one sample and one channel at a time, on
// JUCE's own IIR filters, state-variable filters, delay line and smoothers and std::tanh. The
// processor's chain (both channels in one register, stage by stage, its own tanh) must stay
// within a millionth of it. Deliberately shares no code with the engine beyond the parameter
// record.
class ReferenceChain
{
public:
    using Smoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    void prepare (double hostRate, int samplesPerBlock, const ChainParameters& p)
    {
        // A rate below 8000 or not finite falls back to 44100, and a block size of 0 or less falls
        // back to 64; the spec always has two channels.
        const double fs = std::isfinite (hostRate) && hostRate >= 8000.0 ? hostRate : 44100.0;
        const int blockSize = samplesPerBlock > 0 ? samplesPerBlock : 64;
        const juce::dsp::ProcessSpec spec { fs, (juce::uint32) blockSize, 2 };

        linkSmoother.reset (fs, (double) 0.023f);
        dualMono = std::round (fin (p.channelMode, 0.0f)) > 0.0f;
        linkSmoother.setCurrentAndTargetValue (dualMono ? 1.0f : 0.0f);

        using C = juce::dsp::IIR::Coefficients<float>;
        hp20 = C::makeHighPass (fs, 20.0f, 0.7f);
        hp12 = C::makeHighPass (fs, 12.0f, 0.707f);
        lp = C::makeLowPass (fs, std::min (0.49f * (float) fs, 20000.0f), 0.7f);
        // bp starts as a pass-through, and design holds -1s, so the first process call always
        // designs the band-pass.
        bp = new C (1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
        design = { -1.0f, -1.0f, -1.0f };

        for (size_t c = 0; c < 2; ++c)
        {
            // Each channel keeps its own filter state but shares the coefficient objects, so
            // assigning to *bp later changes the band-pass of both channels at once.
            filters[c][0] = juce::dsp::IIR::Filter<float> (hp20);
            filters[c][1] = juce::dsp::IIR::Filter<float> (hp12);
            filters[c][2] = juce::dsp::IIR::Filter<float> (bp);
            filters[c][3] = juce::dsp::IIR::Filter<float> (lp);
        }

        // Cutoffs are rounded to whole Hz. The high-pass counts as on from 10 Hz and sits at 10
        // below that; the low-pass is on up to 20000 and sits at 20000 above that. Both are capped
        // at 0.49 fs, which is 3920 Hz at 8000 Hz.
        const float rh = std::round (p.hpfHz), rl = std::round (p.lpfHz);
        const float h0 = std::min (rh >= 10.0f ? std::min (rh, 20000.0f) : 10.0f, 0.49f * (float) fs);
        const float l0 = std::min (0.49f * (float) fs, rl > 20000.0f ? 20000.0f : std::max (10.0f, rl));

        for (auto* f : { &preHp, &postHp, &preLp, &postLp })
        {
            f->prepare (spec);
            f->setType (f == &preHp || f == &postHp ? juce::dsp::StateVariableTPTFilterType::highpass
                                                    : juce::dsp::StateVariableTPTFilterType::lowpass);
            // A resonance of 1/√2 gives the Butterworth response.
            f->setResonance (1.0f / std::sqrt (2.0f));
            f->setCutoffFrequency (f == &preHp || f == &postHp ? h0 : l0);
            f->reset();
        }

        appliedHpf = h0;
        appliedLpf = l0;
        svfCountdown = 0;

        auto start = [fs] (Smoother& s, double seconds, float value)
        {
            s.reset (fs, seconds);
            s.setCurrentAndTargetValue (value);
        };

        start (hpfCut, 0.02, h0);
        start (lpfCut, 0.02, l0);
        // hpfOn fades over 0.04 s, the other filter smoothers over 0.02 s.
        start (hpfOn, 0.04, rh >= 10.0f ? 1.0f : 0.0f);
        start (lpfOn, 0.02, rl <= 20000.0f ? 1.0f : 0.0f);
        start (place, 0.02, std::round (fin (p.filterButton, 0.0f)) > 0.0f ? 1.0f : 0.0f);
        const float driveDb = juce::jlimit (0.0f, 36.0f, fin (p.zyrDriveDb, 18.0f));
        start (drive, (double) 0.02f, driveDb);
        // 10^(dB/20): an 18 dB drive gives a gain of about 7.94. While ramping, it is recomputed
        // only when the band-pass is redesigned.
        driveGain = std::pow (10.0f, driveDb / 20.0f);
        bpCountdown = 0;
        start (freq, (double) 0.02f, juce::jlimit (30.0f, 5000.0f, fin (p.zyrFreq, 1000.0f)));
        start (amount, (double) 0.02f, juce::jlimit (0.0f, 1.0f, fin (p.zyrAmount, 0.5f)));
        start (gainIn, (double) 0.02f, std::pow (10.0f, juce::jlimit (-30.0f, 30.0f, fin (p.inputGain, 0.0f)) / 20.0f));
        start (gainOut, (double) 0.02f, std::pow (10.0f, juce::jlimit (-30.0f, 30.0f, fin (p.outputGain, 0.0f)) / 20.0f));
        start (mix, (double) 0.02f, juce::jlimit (0.0f, 100.0f, fin (p.globalMix, 100.0f)) / 100.0f);
        start (wet, (double) 0.02f, p.bypassOn > 0.5f ? 0.0f : 1.0f);
        start (polarity, (double) 0.05f, p.wetPolarity > 0.5f ? -1.0f : 1.0f);

        const float m = std::round (fin (p.limiterButton, 0.0f));
        gainL = gainR = gainLinked = 1.0f;
        release = releaseCoeff (m, fs);
        start (limiterOn, (double) 0.023f, m >= 1.0f ? 1.0f : 0.0f);
        start (releaseSmoother, (double) 0.023f, release);
        modeIndex = (int) juce::jlimit (0.0f, 2.0f, m);

        // The longest delay is 6 ms rounded up: 288 samples at 48000 Hz, capped at 8192, and the
        // line gets 8 samples to spare.
        maxDelay = (int) juce::jlimit (0.0f, 8192.0f, std::ceil (0.006f * (float) fs));
        delayLine.setMaximumDelayInSamples (maxDelay + 8);
        delayLine.prepare (spec);
        // Delay in samples is ms × 0.001 × fs, clamped to 0..maxDelay; 6 ms at 48000 Hz gives 288.
        start (delay, (double) 0.023f,
               juce::jlimit (0.0f, (float) maxDelay, juce::jlimit (0.0f, 6.0f, fin (p.msDelayForPhase, 0.0f)) * 0.001f * (float) fs));
    }

    // One block as the processor receives it (at most the prepared size); fsB is the block's rate.
    void process (float* left, float* right, int n, double fsB, const ChainParameters& p)
    {
        // A null right pointer means mono; linkSmoother is then not stepped and the link value is
        // 1.
        const int channels = right != nullptr ? 2 : 1;
        setTarget (wet, p.bypassOn > 0.5f ? 0.0f : 1.0f);
        setTarget (gainIn, std::pow (10.0f, juce::jlimit (-30.0f, 30.0f, fin (p.inputGain, 0.0f)) / 20.0f));
        setTarget (gainOut, std::pow (10.0f, juce::jlimit (-30.0f, 30.0f, fin (p.outputGain, 0.0f)) / 20.0f));
        setTarget (mix, juce::jlimit (0.0f, 100.0f, fin (p.globalMix, 100.0f)) / 100.0f);

        const float m = std::round (fin (p.limiterButton, 0.0f));
        setTarget (limiterOn, m > 0.0f ? 1.0f : 0.0f);

        // The release coefficient is recomputed only when the rounded mode changes, using this
        // block's rate.
        if ((int) juce::jlimit (0.0f, 2.0f, m) != modeIndex)
        {
            modeIndex = (int) juce::jlimit (0.0f, 2.0f, m);
            release = releaseCoeff (m, fsB);
            setTarget (releaseSmoother, release);
        }

        const bool dual = channels == 2 && std::round (fin (p.channelMode, 0.0f)) > 0.0f;

        // On a switch between linked and dual-mono, non-finite limiter gains are reset to 1. Going
        // dual copies the linked gain into both channels; going linked keeps the smaller gain,
        // which means the stronger reduction.
        if (channels == 2 && dual != dualMono)
        {
            for (auto* g : { &gainL, &gainR, &gainLinked })
                if (! std::isfinite (*g))
                    *g = 1.0f;

            if (dual)
                gainL = gainR = gainLinked;
            else
                gainLinked = std::min (gainL, gainR);

            dualMono = dual;
        }

        setTarget (linkSmoother, dual ? 1.0f : 0.0f);

        const float d = juce::jlimit (0.0f, 36.0f, fin (p.zyrDriveDb, 18.0f));
        const float f = juce::jlimit (30.0f, 5000.0f, fin (p.zyrFreq, 1000.0f));

        // A new drive or frequency target sets the countdown to 0, so the next ramping sample
        // redesigns the band-pass.
        if (d != drive.getTargetValue() || f != freq.getTargetValue())
            bpCountdown = 0;

        setTarget (drive, d);
        setTarget (freq, f);
        setTarget (amount, juce::jlimit (0.0f, 1.0f, fin (p.zyrAmount, 0.5f)));
        setTarget (place, std::round (fin (p.filterButton, 0.0f)) > 0.0f ? 1.0f : 0.0f);
        setTarget (polarity, p.wetPolarity > 0.5f ? -1.0f : 1.0f);

        const float rh = std::round (p.hpfHz);

        // The cutoff target moves only while the filter is on, so turning it off keeps the last
        // cutoff while hpfOn fades out.
        if (rh >= 10.0f)
        {
            const float cut = std::min (std::min (rh, 20000.0f), 0.49f * (float) fsB);

            if (cut != hpfCut.getTargetValue())
                svfCountdown = 0;

            setTarget (hpfCut, cut);
        }

        setTarget (hpfOn, rh >= 10.0f ? 1.0f : 0.0f);

        const float rl = std::round (p.lpfHz);

        if (rl <= 20000.0f)
        {
            const float cut = std::min (0.49f * (float) fsB, std::max (10.0f, rl));

            if (cut != lpfCut.getTargetValue())
                svfCountdown = 0;

            setTarget (lpfCut, cut);
        }

        setTarget (lpfOn, rl <= 20000.0f ? 1.0f : 0.0f);
        setTarget (delay, juce::jlimit (0.0f, (float) maxDelay, juce::jlimit (0.0f, 6.0f, fin (p.msDelayForPhase, 0.0f)) * 0.001f * (float) fsB));

        // With drive and frequency settled, the band-pass is redesigned once per block, and only
        // when the rate, centre or Q differs from the last design.
        if (! drive.isSmoothing() && ! freq.isSmoothing())
        {
            const float q = qOf (drive.getCurrentValue());
            const float fc = std::min (juce::jlimit (30.0f, 5000.0f, freq.getCurrentValue()), 0.49f * (float) fsB);

            if ((float) fsB != design[0] || fc != design[1] || q != design[2])
            {
                *bp = juce::dsp::IIR::ArrayCoefficients<float>::makeBandPass (fsB, fc, q);
                design = { (float) fsB, fc, q };
            }
        }

        // The limiter keeps running while its switch value or target is above 1e-6, which covers
        // the whole fade-out.
        limiterActive = limiterOn.getCurrentValue() > 1.0e-6f || limiterOn.getTargetValue() > 1.0e-6f;

        Smoother* all[] { &gainIn, &gainOut, &mix, &wet, &drive, &amount, &freq, &place, &polarity, &delay,
                          &hpfCut, &lpfCut, &hpfOn, &lpfOn, &linkSmoother, &limiterOn, &releaseSmoother };
        bool ramping = false;

        for (auto* s : all)
            ramping = ramping || s->isSmoothing();

        Values v {};

        // With nothing ramping, the values, cutoffs and delay are set once for the whole block.
        if (! ramping)
        {
            v = current (channels);
            svfs (hpfCut.getCurrentValue(), lpfCut.getCurrentValue());
            delayLine.setDelay (juce::jlimit (0.0f, (float) maxDelay, fin (delay.getCurrentValue(), 0.0f)));
        }

        for (int i = 0; i < n; ++i)
        {
            if (ramping)
            {
                // Records which smoothers were ramping, so a ramp that ends on this sample forces
                // an immediate redesign.
                const bool driveWas = drive.isSmoothing(), freqWas = freq.isSmoothing();
                const bool hpfWas = hpfCut.isSmoothing(), lpfWas = lpfCut.isSmoothing();

                for (auto* s : all)
                    if (s != &linkSmoother || channels == 2)
                        s->getNextValue();

                v = current (channels);

                // Redesigns the band-pass every 32nd ramping sample, as the countdown runs from 31
                // to 0, or at once when drive or frequency has just arrived; driveGain changes
                // only here.
                if (bpCountdown <= 0 || (driveWas && ! drive.isSmoothing()) || (freqWas && ! freq.isSmoothing()))
                {
                    const float q = qOf (drive.getCurrentValue());
                    const float fc = std::min (juce::jlimit (30.0f, 5000.0f, freq.getCurrentValue()), 0.49f * (float) fsB);
                    *bp = juce::dsp::IIR::ArrayCoefficients<float>::makeBandPass (fsB, fc, q);
                    design = { (float) fsB, fc, q };
                    driveGain = std::pow (10.0f, drive.getCurrentValue() / 20.0f);
                    bpCountdown = 31;
                }
                else
                {
                    --bpCountdown;
                }

                if (svfCountdown <= 0 || (hpfWas && ! hpfCut.isSmoothing()) || (lpfWas && ! lpfCut.isSmoothing()))
                {
                    svfs (hpfCut.getCurrentValue(), lpfCut.getCurrentValue());
                    svfCountdown = 31;
                }
                else
                {
                    --svfCountdown;
                }

                delayLine.setDelay (juce::jlimit (0.0f, (float) maxDelay, fin (delay.getCurrentValue(), 0.0f)));
            }

            float out[2] {};

            for (int c = 0; c < channels; ++c)
            {
                float* data = c == 0 ? left : right;
                // Non-finite input counts as 0, both here and in the dry signal used for the mix.
                const float x = std::isfinite (data[i]) ? data[i] : 0.0f;
                const float xg = x * v.gi;
                float p0 = xg;

                // The pre-filters run only while place is below 1. hOn and lOn fade between
                // filtered and unfiltered, and place fades between the pre and post positions.
                if (1.0f - v.place > 1.0e-6f)
                {
                    const float h = xg + (preHp.processSample (c, xg) - xg) * v.hOn;
                    const float l = h + (preLp.processSample (c, h) - h) * v.lOn;
                    p0 = xg + (l - xg) * (1.0f - v.place);
                }

                // The fixed chain is a 20 Hz high-pass, the drive gain, a 12 Hz high-pass, the
                // band-pass and the low-pass.
                float s = filters[(size_t) c][0].processSample (p0);
                s = filters[(size_t) c][1].processSample (s * driveGain);
                s = filters[(size_t) c][2].processSample (s);
                s = filters[(size_t) c][3].processSample (s);

                // tanh runs only while wet is above 1e-6, so a full bypass skips the saturation.
                if (v.wet > 1.0e-6f)
                    s = std::tanh (s);

                float q = s;

                if (v.place > 1.0e-6f)
                {
                    const float h = s + (postHp.processSample (c, s) - s) * v.hOn;
                    const float l = h + (postLp.processSample (c, h) - h) * v.lOn;
                    q = s + (l - s) * v.place;
                }

                // Pushing and then popping writes and reads the delay line on the same sample for
                // each channel.
                delayLine.pushSample (c, q);
                const float w = delayLine.popSample (c) * v.pol;
                // Gained dry plus amount times the delayed wet, then the output gain; polarity
                // flips only the wet part.
                out[c] = (xg + v.amount * w) * v.go;
            }

            if (limiterActive)
                limit (out, channels, v);

            for (int c = 0; c < channels; ++c)
            {
                float* data = c == 0 ? left : right;
                const float x = std::isfinite (data[i]) ? data[i] : 0.0f;
                // mix × wet is clamped to 0..1, so bypass, which takes wet to 0, fades the output
                // back to the input.
                const float mm = juce::jlimit (0.0f, 1.0f, v.mix * v.wet);
                data[i] = x * (1.0f - mm) + out[c] * mm;
            }
        }

        // With the limiter off for the block, its gains return to 1 and its two smoothers skip
        // ahead by the block length.
        if (! limiterActive)
        {
            gainL = gainR = gainLinked = 1.0f;
            limiterOn.skip (n);
            releaseSmoother.skip (n);
        }
    }

private:
    // link blends per-channel limiting (1) with linked limiting (0), on is the limiter switch, and
    // c is the release coefficient.
    struct Values
    {
        float gi, go, mix, wet, place, pol, amount, hOn, lOn, link, on, c;
    };

    static float fin (float v, float fallback) { return std::isfinite (v) ? v : fallback; }

    // Q is 0.4 up to 12 dB of drive and rises linearly to 1.0 at 24 dB, where it stays; 18 dB
    // gives 0.4 + 6 × 0.05 = 0.7.
    static float qOf (float driveDb)
    {
        const float d = juce::jlimit (0.0f, 24.0f, driveDb);
        return d <= 12.0f ? 0.4f : 0.4f + (d - 12.0f) * 0.6f / 12.0f;
    }

    // A release of 10 ms in mode 2 and 150 ms otherwise, as exp(−1/(fs·t)); at 48000 Hz and 0.15 s
    // that is exp(−1/7200) ≈ 0.99986.
    static float releaseCoeff (float mode, double fs)
    {
        const float t = juce::jlimit (0.0f, 2.0f, mode) == 2.0f ? 0.01f : 0.15f;
        return std::exp (-1.0f / (std::max (1.0f, (float) fs) * t));
    }

    // The later framework's rule: a target within float rounding of the old one changes nothing.
    static void setTarget (Smoother& s, float value)
    {
        const float old = s.getTargetValue();
        // Close means within float epsilon of the larger magnitude, or within the smallest normal
        // float near zero; non-finite values must match exactly. A repeated target therefore
        // leaves a ramp in progress untouched.
        const bool close = std::isfinite (old) && std::isfinite (value)
                               ? std::abs (value - old) <= std::max (std::numeric_limits<float>::min(),
                                                                     std::numeric_limits<float>::epsilon() * std::max (std::abs (old), std::abs (value)))
                               : old == value;
        if (! close)
            s.setTargetValue (value);
    }

    Values current (int channels) const
    {
        // The link is clamped to 0..1 in stereo and fixed at 1 in mono.
        return { gainIn.getCurrentValue(),  gainOut.getCurrentValue(), mix.getCurrentValue(),
                 wet.getCurrentValue(),     place.getCurrentValue(),   polarity.getCurrentValue(),
                 amount.getCurrentValue(),  hpfOn.getCurrentValue(),   lpfOn.getCurrentValue(),
                 channels == 2 ? juce::jlimit (0.0f, 1.0f, linkSmoother.getCurrentValue()) : 1.0f,
                 limiterOn.getCurrentValue(), releaseSmoother.getCurrentValue() };
    }

    // Each cutoff pair, pre and post, is updated only when it differs from the last value applied.
    void svfs (float h, float l)
    {
        if (h != appliedHpf)
        {
            preHp.setCutoffFrequency (h);
            postHp.setCutoffFrequency (h);
            appliedHpf = h;
        }

        if (l != appliedLpf)
        {
            preLp.setCutoffFrequency (l);
            postLp.setCutoffFrequency (l);
            appliedLpf = l;
        }
    }

    // Threshold −0.01 dB and clip ceiling −0.003 dB. Above the threshold, the target gain is
    // thr/|x|, about 0.832 for a sample of 1.2. A lower target takes effect at once, while a
    // recovery eases back with coefficient c. The linked gain follows the louder channel, and link
    // and on blend the results.
    void limit (float* v, int channels, const Values& s)
    {
        const float thr = std::pow (10.0f, -0.01f / 20.0f), ceil = std::pow (10.0f, -0.003f / 20.0f);
        auto target = [thr] (float x) { return std::abs (x) > thr ? thr / std::abs (x) : 1.0f; };
        auto step = [&s] (float& g, float t) { g = t < g ? t : s.c * g + (1.0f - s.c) * t; };
        auto k = [ceil] (float x) { return juce::jlimit (-ceil, ceil, x); };

        if (channels == 2)
        {
            step (gainL, target (v[0]));
            step (gainR, target (v[1]));
            step (gainLinked, std::abs (v[1]) < std::abs (v[0]) ? target (v[0]) : target (v[1]));
            const float g[2] { gainL, gainR };

            for (int c = 0; c < 2; ++c)
            {
                const float out = k (v[c] * g[c]) * s.link + k (v[c] * gainLinked) * (1.0f - s.link);
                v[c] = v[c] + (out - v[c]) * s.on;
            }
        }
        else
        {
            step (gainL, target (v[0]));
            v[0] = v[0] + (k (v[0] * gainL) - v[0]) * s.on;
        }
    }

    Smoother gainIn, gainOut, mix, wet, drive, amount, freq, place, polarity, delay, hpfCut, lpfCut, hpfOn, lpfOn,
        linkSmoother, limiterOn, releaseSmoother;
    juce::dsp::IIR::Coefficients<float>::Ptr hp20, hp12, bp, lp;
    // For each channel, in order: the 20 Hz high-pass, the 12 Hz high-pass, the band-pass and the
    // low-pass.
    std::array<std::array<juce::dsp::IIR::Filter<float>, 4>, 2> filters;
    juce::dsp::StateVariableTPTFilter<float> preHp, preLp, postHp, postLp;
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> delayLine;
    // The rate, centre and Q of the last band-pass design, compared before redesigning.
    std::array<float, 3> design {};
    float driveGain = 1.0f, appliedHpf = -1.0f, appliedLpf = -1.0f, gainL = 1.0f, gainR = 1.0f, gainLinked = 1.0f, release = 0.0f;
    // The countdowns count ramping samples until the next redesign; a modeIndex of −1 means no
    // mode has been set yet.
    int bpCountdown = 0, svfCountdown = 0, maxDelay = 0, modeIndex = -1;
    bool dualMono = false, limiterActive = false;
};
