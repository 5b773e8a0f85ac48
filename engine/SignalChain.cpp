#include "engine/SignalChain.h"

#include <cmath>

using namespace zyr::simd;

namespace
{
    // Weight at or below which a crossfaded stage is skipped.
    constexpr float epsilon = 1.0e-6f;

    float finiteOr (float v, float fallback) { return std::isfinite (v) ? v : fallback; }

    // All ones in the lanes that are NaN or infinite.
    Int4 nonFinite (Float4 x) { return (x - x) != 0.0f; }

    bool anyLane (Int4 m) { return (m[0] | m[1] | m[2] | m[3]) != 0; }

    float dbToGain (float dB) { return std::pow (10.0f, dB / 20.0f); }

    // The delay in samples the line may be set to (a non-finite value is 0).
    float clampDelay (float samples, int maxDelaySamples)
    {
        return juce::jlimit (0.0f, (float) maxDelaySamples, finiteOr (samples, 0.0f));
    }

    // Two biquads in series in one register, as working copies for one block: the first in lanes
    // 0 and 1 on one sample, the second in lanes 2 and 3 on the sample before, whose input the
    // first produced one step earlier. Each lane does exactly what a lone filter does, at half the
    // instructions, and the recursions stay in registers instead of members that the buffer
    // writes might alias.
    struct BiquadPair
    {
        Float4 b0, b1, b2, a1, a2;
        Float4 s1, s2;

        BiquadPair (const FilterPair& first, const FilterPair& second)
            : s1 (join (first.s1, second.s1)), s2 (join (first.s2, second.s2))
        {
            setCoefficients (first.coefficients->getRawCoefficients(), second.coefficients->getRawCoefficients());
        }

        // Lanes 0 and 1 of a, then lanes 0 and 1 of b.
        static Float4 join (Float4 a, Float4 b) { return __builtin_shufflevector (a, b, 0, 1, 4, 5); }

        // Normalised second order: b0, b1, b2, a1, a2.
        void setCoefficients (const float* first, const float* second)
        {
            b0 = Float4 { first[0], first[0], second[0], second[0] };
            b1 = Float4 { first[1], first[1], second[1], second[1] };
            b2 = Float4 { first[2], first[2], second[2], second[2] };
            a1 = Float4 { first[3], first[3], second[3], second[3] };
            a2 = Float4 { first[4], first[4], second[4], second[4] };
        }

        void store (FilterPair& first, FilterPair& second) const
        {
            first.s1 = join (s1, Float4 {});
            first.s2 = join (s2, Float4 {});
            second.s1 = join (__builtin_shufflevector (s1, s1, 2, 3, 0, 1), Float4 {});
            second.s2 = join (__builtin_shufflevector (s2, s2, 2, 3, 0, 1), Float4 {});
        }

        // Transposed direct form II, in juce::dsp::IIR::Filter's order of operations. Lanes
        // outside keep their state (the pipeline filling or draining at the block's edges).
        template <bool edge>
        Float4 process (Float4 x, Int4 inside)
        {
            const Float4 out = b0 * x + s1;
            const Float4 n1 = b1 * x - a1 * out + s2;
            const Float4 n2 = b2 * x - a2 * out;

            if constexpr (edge)
            {
                s1 = inside ? n1 : s1;
                s2 = inside ? n2 : s2;
            }
            else
            {
                s1 = n1;
                s2 = n2;
            }

            return out;
        }
    };

    struct Svf
    {
        Float4 g, gPlusR2, h;
        Float4 s1, s2;

        explicit Svf (const StereoSvf& svf) : s1 (svf.s1), s2 (svf.s2) { loadCoefficients (svf); }

        void loadCoefficients (const StereoSvf& svf)
        {
            g = splat (svf.g);
            gPlusR2 = splat (svf.g + svf.R2);
            h = splat (svf.h);
        }

        void store (StereoSvf& svf) const
        {
            svf.s1 = s1;
            svf.s2 = s2;
        }

        template <bool highPass>
        Float4 process (Float4 x)
        {
            const Float4 yHP = h * (x - s1 * gPlusR2 - s2);
            const Float4 yBP = yHP * g + s1;
            s1 = yHP * g + yBP;
            const Float4 yLP = yBP * g + s2;
            s2 = yBP * g + yLP;
            return highPass ? yHP : yLP;
        }
    };

    struct Delay
    {
        Float4* data;
        int total, writePos, readPos, delayInt;
        float delayFrac;

        explicit Delay (StereoDelayLine& line)
            : data (line.buffer.data()), total (line.totalSize), writePos (line.writePos), readPos (line.readPos),
              delayInt (line.delayInt), delayFrac (line.delayFrac)
        {
        }

        void store (StereoDelayLine& line) const
        {
            line.writePos = writePos;
            line.readPos = readPos;
            line.delayInt = delayInt;
            line.delayFrac = delayFrac;
        }

        void setDelay (float samples) { StereoDelayLine::split (samples, total, delayInt, delayFrac); }

        Float4 pushThenPop (Float4 x)
        {
            data[writePos] = x;
            data[writePos + total] = x;
            writePos = writePos == 0 ? total - 1 : writePos - 1;

            const int index = readPos + delayInt;
            const Float4 v1 = data[index];
            const Float4 v2 = data[index + 1];
            readPos = readPos == 0 ? total - 1 : readPos - 1;
            return v1 + delayFrac * (v2 - v1);
        }
    };

    // The smoothed values of a steady block: the same for every sample.
    struct SteadyValues
    {
        static constexpr bool steady = true;
        float gainIn, gainOut, mixAmount, wetAmount, placement, polarity, pedalAmount, hpfOn, lpfOn, linkBlend, limiterOn,
            releaseCoeff;

        float gi (int) const { return gainIn; }
        float go (int) const { return gainOut; }
        float mix (int) const { return mixAmount; }
        float wet (int) const { return wetAmount; }
        float place (int) const { return placement; }
        float pol (int) const { return polarity; }
        float amount (int) const { return pedalAmount; }
        float hOn (int) const { return hpfOn; }
        float lOn (int) const { return lpfOn; }
        float link (int) const { return linkBlend; }
        float on (int) const { return limiterOn; }
        float release (int) const { return releaseCoeff; }
        float delay (int) const { return 0.0f; }
    };

    // Rows of SignalChain::rampValues.
    namespace row
    {
        enum
        {
            gi, go, mix, wet, drive, amount, freq, place, pol, delay, hpfCut, lpfCut, hOn, lOn, link, on, release, count
        };
    }

    // The smoothed values of a ramping block: one per sample.
    struct RampValues
    {
        static constexpr bool steady = false;
        float* const* rows;

        float gi (int i) const { return rows[row::gi][i]; }
        float go (int i) const { return rows[row::go][i]; }
        float mix (int i) const { return rows[row::mix][i]; }
        float wet (int i) const { return rows[row::wet][i]; }
        float place (int i) const { return rows[row::place][i]; }
        float pol (int i) const { return rows[row::pol][i]; }
        float amount (int i) const { return rows[row::amount][i]; }
        float hOn (int i) const { return rows[row::hOn][i]; }
        float lOn (int i) const { return rows[row::lOn][i]; }
        float link (int i) const { return juce::jlimit (0.0f, 1.0f, rows[row::link][i]); }
        float on (int i) const { return rows[row::on][i]; }
        float release (int i) const { return rows[row::release][i]; }
        float delay (int i) const { return rows[row::delay][i]; }
    };

    template <bool stereo>
    inline Float4 loadFrame (const float* left, const float* right, int i)
    {
        if constexpr (stereo)
            return pair (left[i], right[i]);
        else
            return pair (left[i], 0.0f);
    }

    template <bool stereo>
    inline void storeFrame (float* left, float* right, int i, Float4 y)
    {
        left[i] = y[0];

        if constexpr (stereo)
            right[i] = y[1];
    }

    // Advances a smoother through a block, one value per step. Returns the step on which its ramp
    // reached the target, or -1.
    int fillSteps (zyr::LinearSmoother& smoother, float* out, int numSamples)
    {
        if (! smoother.isSmoothing())
        {
            std::fill (out, out + numSamples, smoother.getCurrentValue());
            return -1;
        }

        int end = -1;

        for (int i = 0; i < numSamples; ++i)
        {
            out[i] = smoother.getNextValue();

            if (end < 0 && ! smoother.isSmoothing())
                end = i;
        }

        return end;
    }

    // One block through the chain, stage by stage over the whole block (the pre filters and the
    // pedal's filters share one loop): each loop then carries only filter states from sample to
    // sample, so the processor overlaps many samples and the tanh of one sample no longer waits
    // for the filters of the next. Per sample the arithmetic is exactly that of the chain taken
    // one sample at a time, tanh aside.
    struct Stages
    {
        BiquadPair pedalFirst, pedalSecond;
        Svf preHp, preLp, postHp, postLp;
        float driveGain;
        Float4* dry;    // sanitised input
        Float4* gained; // input x input gain
        Float4* work;   // the pedal branch, then the summed signal

        explicit Stages (SignalChain& c, Float4* scratch, int capacity)
            : pedalFirst (c.pedalHighPass20, c.pedalHighPass12), pedalSecond (c.pedalBandPass, c.pedalLowPass),
              preHp (c.preHighPass), preLp (c.preLowPass), postHp (c.postHighPass), postLp (c.postLowPass),
              driveGain (c.driveGain), dry (scratch), gained (scratch + capacity), work (scratch + 2 * capacity)
        {
        }

        static void applySvfEvent (Svf& hp, Svf& lp, const SignalChain::SvfEvent& e)
        {
            hp.g = splat (e.hpfG);
            hp.gPlusR2 = splat (e.hpfG + e.r2);
            hp.h = splat (e.hpfH);
            lp.g = splat (e.lpfG);
            lp.gPlusR2 = splat (e.lpfG + e.r2);
            lp.h = splat (e.lpfH);
        }

        // Pre or post filter pair crossfaded by its weight; skipped where the weight is ~0.
        template <bool post, class Values>
        static Float4 filterSample (Svf& highPass, Svf& lowPass, Float4 x, int i, const Values& v)
        {
            const float weight = post ? v.place (i) : 1.0f - v.place (i);

            if (weight <= epsilon)
                return x;

            const Float4 h = x + (highPass.template process<true> (x) - x) * v.hOn (i);
            const Float4 l = h + (lowPass.template process<false> (h) - h) * v.lOn (i);
            return x + (l - x) * weight;
        }

        // The pedal's four filters, two pairs deep: at step j the first pair takes sample j (the
        // 20 Hz high-pass) and j - 1 (the 12 Hz one, after the drive gain), the second pair j - 1
        // (the band-pass) and j - 2 (the low-pass). Steps 0, 1, n and n + 1 fill and drain the
        // pipeline. input (j) gives sample j, once per sample and in order.
        template <class Input>
        void pedal (SignalChain& c, Input&& input, Float4* out, int n, const SignalChain::BandPassEvent* e)
        {
            BiquadPair first = pedalFirst, second = pedalSecond;
            const float* lowPassCoefficients = c.pedalLowPass.coefficients->getRawCoefficients();
            Float4 drive { 1.0f, 1.0f, driveGain, driveGain };
            Float4 firstOut {}, secondOut {};

            auto step = [&] (int j, auto edge)
            {
                // A refresh for sample k reaches the band-pass and the drive gain at step k + 1.
                if (e->at == j - 1)
                {
                    const float bandPass[] { e->b0, e->b1, e->b2, e->a1, e->a2 };
                    second.setCoefficients (bandPass, lowPassCoefficients);
                    drive = Float4 { 1.0f, 1.0f, e->driveGain, e->driveGain };
                    ++e;
                }

                const Float4 x = j < n ? input (j) : Float4 {};
                Int4 firstInside {}, secondInside {};

                if constexpr (decltype (edge)::value)
                {
                    const int a = j < n ? -1 : 0, b = j >= 1 && j <= n ? -1 : 0, d = j >= 2 ? -1 : 0;
                    firstInside = Int4 { a, a, b, b };
                    secondInside = Int4 { b, b, d, d };
                }

                firstOut = first.process<decltype (edge)::value> (BiquadPair::join (x, firstOut) * drive, firstInside);
                const Float4 secondIn = __builtin_shufflevector (firstOut, secondOut, 2, 3, 4, 5);
                secondOut = second.process<decltype (edge)::value> (secondIn, secondInside);

                if (j >= 2)
                    out[j - 2] = __builtin_shufflevector (secondOut, secondOut, 2, 3, 2, 3);
            };

            const int filled = std::min (2, n);

            for (int j = 0; j < filled; ++j)
                step (j, std::true_type {});

            for (int j = filled; j < n; ++j)
                step (j, std::false_type {});

            for (int j = n; j < n + 2; ++j)
                step (j, std::true_type {});

            first.store (c.pedalHighPass20, c.pedalHighPass12);
            second.store (c.pedalBandPass, c.pedalLowPass);
        }

        template <bool stereo, class Values>
        BlockPeaks run (SignalChain& c, float* left, float* right, int n, const Values& v, bool limiterActive,
                        const SignalChain::BandPassEvent* bandPassEvents, const SignalChain::SvfEvent* svfEvents)
        {
            Float4 inPeak {};

            for (int i = 0; i < n; ++i)
            {
                const Float4 x = finiteOrZero (loadFrame<stereo> (left, right, i));
                const Float4 xg = x * v.gi (i);
                dry[i] = x;
                gained[i] = xg;
                inPeak = max (inPeak, finiteOrZero (abs (xg)));
            }

            // The pre filters ride along in the pedal's loop: their recursions leave room enough.
            if (Values::steady && 1.0f - v.place (0) <= epsilon)
            {
                pedal (c, [this] (int i) { return gained[i]; }, work, n, bandPassEvents);
            }
            else
            {
                Svf highPass = preHp, lowPass = preLp;
                const auto* se = svfEvents;

                auto input = [&] (int i)
                {
                    if (se->at == i)
                        applySvfEvent (highPass, lowPass, *se++);

                    return filterSample<false> (highPass, lowPass, gained[i], i, v);
                };

                pedal (c, input, work, n, bandPassEvents);
                preHp = highPass;
                preLp = lowPass;
            }

            // Two frames to a register.
            for (int i = 0; i < n; i += 2)
            {
                const int next = std::min (i + 1, n - 1);
                const Float4 t = tanh4 (__builtin_shufflevector (work[i], work[next], 0, 1, 4, 5));

                if (v.wet (i) > epsilon)
                    work[i] = t;

                if (v.wet (next) > epsilon)
                    work[next] = __builtin_shufflevector (t, t, 2, 3, 2, 3);
            }

            if (! (Values::steady && v.place (0) <= epsilon))
            {
                Svf highPass = postHp, lowPass = postLp;
                const auto* se = svfEvents;

                for (int i = 0; i < n; ++i)
                {
                    if (se->at == i)
                        applySvfEvent (highPass, lowPass, *se++);

                    work[i] = filterSample<true> (highPass, lowPass, work[i], i, v);
                }

                postHp = highPass;
                postLp = lowPass;
            }

            Delay delay (c.phaseDelay);

            for (int i = 0; i < n; ++i)
            {
                if constexpr (! Values::steady)
                    delay.setDelay (clampDelay (v.delay (i), c.maxDelaySamples));

                const Float4 w = delay.pushThenPop (work[i]) * v.pol (i);
                work[i] = (gained[i] + v.amount (i) * w) * v.go (i);
            }

            delay.store (c.phaseDelay);

            if (limiterActive)
            {
                Float4 gains = c.limiter.loadGains();

                for (int i = 0; i < n; ++i)
                    work[i] = Limiter::processLimiterSample<stereo> (work[i], gains, v.release (i), v.link (i), v.on (i));

                c.limiter.storeGains (gains, stereo);
            }

            Float4 outPeak {};

            for (int i = 0; i < n; ++i)
            {
                const float m = juce::jlimit (0.0f, 1.0f, v.mix (i) * v.wet (i));
                const Float4 y = dry[i] * (1.0f - m) + work[i] * m;
                outPeak = max (outPeak, finiteOrZero (abs (y)));
                storeFrame<stereo> (left, right, i, y);
            }

            preHp.store (c.preHighPass);
            preLp.store (c.preLowPass);
            postHp.store (c.postHighPass);
            postLp.store (c.postLowPass);

            if constexpr (stereo)
                return { std::max (inPeak[0], inPeak[1]), std::max (outPeak[0], outPeak[1]) };
            else
                return { inPeak[0], outPeak[0] };
        }
    };
}

//==============================================================================
void StereoSvf::prepare (double rate)
{
    sampleRate = rate;
    R2 = (float) (1.0 / (double) static_cast<float> (1.0 / std::sqrt (2.0)));
    reset();
}

void StereoSvf::setCutoffFrequency (float hz) noexcept
{
    // A block rate other than the prepared one could ask for more than this filter can hold.
    const float cutoff = std::min (hz, 0.49f * (float) sampleRate);
    g = (float) std::tan (juce::MathConstants<double>::pi * cutoff / sampleRate);
    h = (float) (1.0 / (1.0 + R2 * g + g * g));
}

void StereoDelayLine::setMaximumDelayInSamples (int maxDelay)
{
    totalSize = std::max (4, maxDelay + 1);
    buffer.assign ((size_t) (2 * totalSize), Float4 {});
    reset();
}

void StereoDelayLine::reset() noexcept
{
    writePos = readPos = 0;
    std::fill (buffer.begin(), buffer.end(), Float4 {});
}

//==============================================================================
float SignalChain::bandPassQ (float driveDb) noexcept
{
    const float d = juce::jlimit (0.0f, 24.0f, driveDb);
    return d <= 12.0f ? 0.4f : 0.4f + (d - 12.0f) * 0.6f / 12.0f;
}

void SignalChain::resetFilterPair (FilterPair& pair) noexcept
{
    pair.s1 = pair.s2 = Float4 {};
}

void SignalChain::recoverNonFiniteState() noexcept
{
    Int4 fault = nonFinite (limiter.loadGains());

    for (auto* pair : { &pedalHighPass20, &pedalHighPass12, &pedalBandPass, &pedalLowPass })
        fault |= nonFinite (pair->s1) | nonFinite (pair->s2);

    for (auto* svf : { &preHighPass, &preLowPass, &postHighPass, &postLowPass })
        fault |= nonFinite (svf->s1) | nonFinite (svf->s2);

    if (! anyLane (fault))
        return;

    // A sample overflowed somewhere in this block. The stages around the one that went non-finite
    // still hold the same sample's huge but finite response, which would overflow again in the
    // next block: the whole chain starts from rest, as after prepare. The delay line holds only
    // what the filters put out, and a filter that put out a NaN or an infinity keeps a non-finite
    // state to the end of the block, so the line never needs a scan of its own.
    for (auto* pair : { &pedalHighPass20, &pedalHighPass12, &pedalBandPass, &pedalLowPass })
        resetFilterPair (*pair);

    for (auto* svf : { &preHighPass, &preLowPass, &postHighPass, &postLowPass })
        svf->reset();

    phaseDelay.reset();
    limiter.resetGains();
}

void SignalChain::setFilterPairCoefficients (FilterPair& pair, juce::dsp::IIR::Coefficients<float>::Ptr coefficients) noexcept
{
    pair.coefficients = std::move (coefficients);
    resetFilterPair (pair);
}

void SignalChain::updateFilterSvfs (float hpfCutoff, float lpfCutoff) noexcept
{
    if (hpfCutoff != appliedHpfCutoff)
    {
        preHighPass.setCutoffFrequency (hpfCutoff);
        postHighPass.setCutoffFrequency (hpfCutoff);
        appliedHpfCutoff = hpfCutoff;
    }

    if (lpfCutoff != appliedLpfCutoff)
    {
        preLowPass.setCutoffFrequency (lpfCutoff);
        postLowPass.setCutoffFrequency (lpfCutoff);
        appliedLpfCutoff = lpfCutoff;
    }
}

void SignalChain::designBandPass (double blockRate, float frequency, float q) noexcept
{
    // Written into the existing object: no allocation on the audio thread.
    *pedalBandPass.coefficients = juce::dsp::IIR::ArrayCoefficients<float>::makeBandPass (blockRate, frequency, q);
    bandPassDesign = { (float) blockRate, frequency, q };
}

void SignalChain::prepare (double fs, int blockSize, const ChainParameters& v)
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;

    for (auto* pair : { &pedalHighPass20, &pedalHighPass12, &pedalBandPass, &pedalLowPass })
        resetFilterPair (*pair);

    setFilterPairCoefficients (pedalHighPass20, Coefficients::makeHighPass (fs, 20.0f, 0.7f));
    setFilterPairCoefficients (pedalHighPass12, Coefficients::makeHighPass (fs, 12.0f, 0.707f));
    setFilterPairCoefficients (pedalLowPass, Coefficients::makeLowPass (fs, std::min (0.49f * (float) fs, 20000.0f), 0.7f));
    // Second order from the start, so the first real design only rewrites numbers.
    setFilterPairCoefficients (pedalBandPass, new Coefficients (1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f));
    bandPassDesign = {};

    const float hpfRounded = std::round (v.hpfHz);
    const float lpfRounded = std::round (v.lpfHz);
    const bool hpfOn = hpfRounded >= 10.0f;
    const bool lpfOn = lpfRounded <= 20000.0f;
    const float h0 = nyquistGuard (hpfOn ? std::min (hpfRounded, 20000.0f) : 10.0f, fs);
    const float l0 = std::min (0.49f * (float) fs, lpfRounded > 20000.0f ? 20000.0f : std::max (10.0f, lpfRounded));

    for (auto* svf : { &preHighPass, &postHighPass, &preLowPass, &postLowPass })
        svf->prepare (fs);
    appliedHpfCutoff = appliedLpfCutoff = std::numeric_limits<float>::quiet_NaN();
    updateFilterSvfs (h0, l0);
    svfUpdateCountdown = 0;

    constexpr double t20 = (double) 0.02f, t50 = (double) 0.05f, t23 = (double) 0.023f;
    const float drive = juce::jlimit (0.0f, 36.0f, finiteOr (v.zyrDriveDb, 18.0f));

    zyr::resetSmoother (hpfCutoffSmoother, fs, 0.02, h0);
    zyr::resetSmoother (lpfCutoffSmoother, fs, 0.02, l0);
    zyr::resetSmoother (hpfOnSmoother, fs, 0.04, hpfOn ? 1.0f : 0.0f);
    zyr::resetSmoother (lpfOnSmoother, fs, 0.02, lpfOn ? 1.0f : 0.0f);
    zyr::resetSmoother (placementSmoother, fs, 0.02, std::round (finiteOr (v.filterButton, 0.0f)) > 0.0f ? 1.0f : 0.0f);
    zyr::resetSmoother (driveDbSmoother, fs, t20, drive);
    driveGain = dbToGain (drive);
    bandPassCountdown = 0;
    zyr::resetSmoother (freqSmoother, fs, t20, juce::jlimit (30.0f, 5000.0f, finiteOr (v.zyrFreq, 1000.0f)));
    zyr::resetSmoother (amountSmoother, fs, t20, juce::jlimit (0.0f, 1.0f, finiteOr (v.zyrAmount, 0.5f)));
    zyr::resetSmoother (inputGainSmoother, fs, t20, dbToGain (juce::jlimit (-30.0f, 30.0f, finiteOr (v.inputGain, 0.0f))));
    zyr::resetSmoother (outputGainSmoother, fs, t20, dbToGain (juce::jlimit (-30.0f, 30.0f, finiteOr (v.outputGain, 0.0f))));
    zyr::resetSmoother (mixSmoother, fs, t20, juce::jlimit (0.0f, 100.0f, finiteOr (v.globalMix, 100.0f)) / 100.0f);
    zyr::resetSmoother (wetSmoother, fs, t20, v.bypassOn > 0.5f ? 0.0f : 1.0f);
    zyr::resetSmoother (polaritySmoother, fs, t50, v.wetPolarity > 0.5f ? -1.0f : 1.0f);
    limiter.prepare (fs, v.limiterButton, v.channelMode);

    maxDelaySamples = (int) juce::jlimit (0.0f, 8192.0f, std::ceil (0.006f * (float) fs));
    phaseDelay.setMaximumDelayInSamples (maxDelaySamples + 8);
    const float delayMs = juce::jlimit (0.0f, 6.0f, finiteOr (v.msDelayForPhase, 0.0f));
    zyr::resetSmoother (delaySmoother, fs, t23, juce::jlimit (0.0f, (float) maxDelaySamples, delayMs * 0.001f * (float) fs));

    rampCapacity = std::max (blockSize, 1);
    rampValues.assign ((size_t) (row::count * rampCapacity), 0.0f);
    // A refresh at most every 32 samples, a few more where ramps end, and the end marker.
    bandPassEvents.resize ((size_t) (rampCapacity / 32 + 8));
    svfEvents.resize ((size_t) (rampCapacity / 32 + 8));
    scratch.assign ((size_t) (3 * rampCapacity), Float4 {});
}

void SignalChain::setTargets (const ChainParameters& v, double fsB, int numChannels)
{
    using zyr::setTargetUnlessClose;

    setTargetUnlessClose (wetSmoother, v.bypassOn > 0.5f ? 0.0f : 1.0f);
    setTargetUnlessClose (inputGainSmoother, dbToGain (juce::jlimit (-30.0f, 30.0f, finiteOr (v.inputGain, 0.0f))));
    setTargetUnlessClose (outputGainSmoother, dbToGain (juce::jlimit (-30.0f, 30.0f, finiteOr (v.outputGain, 0.0f))));
    setTargetUnlessClose (mixSmoother, juce::jlimit (0.0f, 100.0f, finiteOr (v.globalMix, 100.0f)) / 100.0f);
    limiter.setMode (v.limiterButton, fsB);
    limiter.setChannelMode (v.channelMode, numChannels);

    const float drive = juce::jlimit (0.0f, 36.0f, finiteOr (v.zyrDriveDb, 18.0f));
    const float freq = juce::jlimit (30.0f, 5000.0f, finiteOr (v.zyrFreq, 1000.0f));

    if (drive != driveDbSmoother.getTargetValue() || freq != freqSmoother.getTargetValue())
        bandPassCountdown = 0;

    setTargetUnlessClose (driveDbSmoother, drive);
    setTargetUnlessClose (freqSmoother, freq);
    setTargetUnlessClose (amountSmoother, juce::jlimit (0.0f, 1.0f, finiteOr (v.zyrAmount, 0.5f)));
    setTargetUnlessClose (placementSmoother, std::round (finiteOr (v.filterButton, 0.0f)) > 0.0f ? 1.0f : 0.0f);
    setTargetUnlessClose (polaritySmoother, v.wetPolarity > 0.5f ? -1.0f : 1.0f);

    // A filter that is off keeps its last cutoff, so switching it on glides only its amount.
    const float hpfRounded = std::round (v.hpfHz);
    const bool hpfOn = hpfRounded >= 10.0f;

    if (hpfOn)
    {
        const float cutoff = nyquistGuard (std::min (hpfRounded, 20000.0f), fsB);

        if (cutoff != hpfCutoffSmoother.getTargetValue())
            svfUpdateCountdown = 0;

        setTargetUnlessClose (hpfCutoffSmoother, cutoff);
    }

    setTargetUnlessClose (hpfOnSmoother, hpfOn ? 1.0f : 0.0f);

    const float lpfRounded = std::round (v.lpfHz);
    const bool lpfOn = lpfRounded <= 20000.0f;

    if (lpfOn)
    {
        const float cutoff = std::min (0.49f * (float) fsB, std::max (10.0f, lpfRounded));

        if (cutoff != lpfCutoffSmoother.getTargetValue())
            svfUpdateCountdown = 0;

        setTargetUnlessClose (lpfCutoffSmoother, cutoff);
    }

    setTargetUnlessClose (lpfOnSmoother, lpfOn ? 1.0f : 0.0f);

    const float delayMs = juce::jlimit (0.0f, 6.0f, finiteOr (v.msDelayForPhase, 0.0f));
    setTargetUnlessClose (delaySmoother, juce::jlimit (0.0f, (float) maxDelaySamples, delayMs * 0.001f * (float) fsB));
}

bool SignalChain::anyRamping (bool stereo) const noexcept
{
    // One channel never advances the link blend, and the blend has no effect there: a mono block
    // with a pending blend ramp computes exactly what the steady path computes.
    for (auto* s : { &inputGainSmoother, &outputGainSmoother, &mixSmoother, &wetSmoother, &driveDbSmoother,
                     &amountSmoother, &freqSmoother, &placementSmoother, &polaritySmoother, &delaySmoother,
                     &hpfCutoffSmoother, &lpfCutoffSmoother, &hpfOnSmoother, &lpfOnSmoother,
                     &limiter.limiterOnSmoother, &limiter.limiterReleaseSmoother })
        if (s->isSmoothing())
            return true;

    return stereo && limiter.channelLinkSmoother.isSmoothing();
}

BlockPeaks SignalChain::process (float* left, float* right, int numSamples, double fsB, const ChainParameters& values)
{
    const bool stereo = right != nullptr;
    setTargets (values, fsB, stereo ? 2 : 1);

    if (! driveDbSmoother.isSmoothing() && ! freqSmoother.isSmoothing())
    {
        const float q = bandPassQ (driveDbSmoother.getCurrentValue());
        const float f = nyquistGuard (juce::jlimit (30.0f, 5000.0f, freqSmoother.getCurrentValue()), fsB);

        if ((float) fsB != bandPassDesign.sampleRate || f != bandPassDesign.frequency || q != bandPassDesign.q)
            designBandPass (fsB, f, q);
    }

    const bool limiterActive = limiter.isActive();
    BlockPeaks peaks;

    if (anyRamping (stereo))
        peaks = stereo ? processRamping<true> (left, right, numSamples, fsB, limiterActive)
                       : processRamping<false> (left, right, numSamples, fsB, limiterActive);
    else
        peaks = stereo ? processSteady<true> (left, right, numSamples, limiterActive)
                       : processSteady<false> (left, right, numSamples, limiterActive);

    if (! limiterActive)
        limiter.idleStep (numSamples);

    recoverNonFiniteState();
    return peaks;
}

template <bool stereo>
BlockPeaks SignalChain::processSteady (float* left, float* right, int numSamples, bool limiterActive)
{
    const SteadyValues values { inputGainSmoother.getCurrentValue(),
                                outputGainSmoother.getCurrentValue(),
                                mixSmoother.getCurrentValue(),
                                wetSmoother.getCurrentValue(),
                                placementSmoother.getCurrentValue(),
                                polaritySmoother.getCurrentValue(),
                                amountSmoother.getCurrentValue(),
                                hpfOnSmoother.getCurrentValue(),
                                lpfOnSmoother.getCurrentValue(),
                                stereo ? juce::jlimit (0.0f, 1.0f, limiter.channelLinkSmoother.getCurrentValue()) : 1.0f,
                                limiter.limiterOnSmoother.getCurrentValue(),
                                limiter.limiterReleaseSmoother.getCurrentValue() };

    updateFilterSvfs (hpfCutoffSmoother.getCurrentValue(), lpfCutoffSmoother.getCurrentValue());
    phaseDelay.setDelay (clampDelay (delaySmoother.getCurrentValue(), maxDelaySamples));

    const BandPassEvent noBandPassEvent { std::numeric_limits<int>::max(), 0, 0, 0, 0, 0, 0 };
    const SvfEvent noSvfEvent { std::numeric_limits<int>::max(), 0, 0, 0, 0, 0 };
    Stages stages (*this, scratch.data(), rampCapacity);
    return stages.run<stereo> (*this, left, right, numSamples, values, limiterActive, &noBandPassEvent, &noSvfEvent);
}

template <bool stereo>
BlockPeaks SignalChain::processRamping (float* left, float* right, int numSamples, double fsB, bool limiterActive)
{
    jassert (numSamples <= rampCapacity);
    float* rows[row::count];

    for (int r = 0; r < row::count; ++r)
        rows[r] = rampValues.data() + (size_t) r * (size_t) rampCapacity;

    zyr::LinearSmoother* smoothers[row::count] { &inputGainSmoother, &outputGainSmoother, &mixSmoother, &wetSmoother,
                                                 &driveDbSmoother, &amountSmoother, &freqSmoother, &placementSmoother,
                                                 &polaritySmoother, &delaySmoother, &hpfCutoffSmoother, &lpfCutoffSmoother,
                                                 &hpfOnSmoother, &lpfOnSmoother, &limiter.channelLinkSmoother,
                                                 &limiter.limiterOnSmoother, &limiter.limiterReleaseSmoother };
    int ends[row::count];

    for (int r = 0; r < row::count; ++r)
    {
        if (r == row::link && ! stereo)
        {
            std::fill (rows[r], rows[r] + numSamples, 1.0f);
            ends[r] = -1;
        }
        else
        {
            ends[r] = fillSteps (*smoothers[r], rows[r], numSamples);
        }
    }

    // The filters as they stand before this block's refreshes.
    Stages stages (*this, scratch.data(), rampCapacity);

    // Refreshes of the band-pass and the SVF cutoffs, each taking effect from its sample on.
    auto* bandPass = bandPassEvents.data();
    auto* svf = svfEvents.data();

    for (int i = 0; i < numSamples; ++i)
    {
        // Band-pass and drive gain move in steps of 32 samples and land on the final values.
        if (bandPassCountdown <= 0 || i == ends[row::drive] || i == ends[row::freq])
        {
            const float f = nyquistGuard (juce::jlimit (30.0f, 5000.0f, rows[row::freq][i]), fsB);
            designBandPass (fsB, f, bandPassQ (rows[row::drive][i]));
            driveGain = dbToGain (rows[row::drive][i]);
            bandPassCountdown = 31;

            const float* c = pedalBandPass.coefficients->getRawCoefficients();
            *bandPass++ = { i, c[0], c[1], c[2], c[3], c[4], driveGain };
        }
        else
        {
            --bandPassCountdown;
        }

        if (svfUpdateCountdown <= 0 || i == ends[row::hpfCut] || i == ends[row::lpfCut])
        {
            updateFilterSvfs (rows[row::hpfCut][i], rows[row::lpfCut][i]);
            svfUpdateCountdown = 31;
            *svf++ = { i, preHighPass.g, preHighPass.h, preLowPass.g, preLowPass.h, preHighPass.R2 };
        }
        else
        {
            --svfUpdateCountdown;
        }
    }

    *bandPass = { std::numeric_limits<int>::max(), 0, 0, 0, 0, 0, 0 };
    *svf = { std::numeric_limits<int>::max(), 0, 0, 0, 0, 0 };

    return stages.run<stereo> (*this, left, right, numSamples, RampValues { rows }, limiterActive, bandPassEvents.data(),
                               svfEvents.data());
}
