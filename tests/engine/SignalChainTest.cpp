/*
 * Tests the processor's signal chain, its limiter, its meters and its tanh approximation against
 * exact expectations. Most tests build a processor with makePrepared and a Settings list, feed it
 * seeded noise, impulses or a sine through render, and compare outputs with maxAbsDifference,
 * often requiring a difference of exactly zero. The remaining tests call SignalChain, Limiter, the
 * meters helpers or simd::tanh4 directly to pin constants, cutoff thresholds, curves and decay
 * timing. Each test creates its own processors, so no state carries between tests apart from the
 * empty MIDI buffer.
 */
#include "engine/Limiter.h"
#include "engine/Meters.h"
#include "engine/StereoSimd.h"
#include "tests/engine/ChainTestSupport.h"

#include <gtest/gtest.h>

using namespace zyr::test;

namespace
{
    // An empty MIDI buffer shared by every processBlock call in this file.
    juce::MidiBuffer midi;

    // Runs blocks of the given size through a processor; returns the output.
    juce::AudioBuffer<float> render (ZyrAudioProcessor& processor, const juce::AudioBuffer<float>& input, int blockSize)
    {
        juce::AudioBuffer<float> out;
        // Processing happens in place on this copy, so the caller's input stays unchanged for
        // later comparison.
        out.makeCopyOf (input);

        for (int start = 0; start < out.getNumSamples(); start += blockSize)
        {
            // The view aliases the copy's channel pointers from start, so each block writes
            // straight into out. The last block is shorter when the length is not a multiple of
            // blockSize.
            juce::AudioBuffer<float> view (out.getArrayOfWritePointers(), out.getNumChannels(), start,
                                           std::min (blockSize, out.getNumSamples() - start));
            processor.processBlock (view, midi);
        }

        return out;
    }

    juce::AudioBuffer<float> noise (int channels, int samples, int seed = 1, float amplitude = 0.5f)
    {
        // A fixed seed makes the noise repeatable: two calls with equal arguments give identical
        // buffers, which is what lets two processors be compared exactly.
        juce::AudioBuffer<float> b (channels, samples);
        juce::Random random (seed);
        fillNoise (b, random, amplitude);
        return b;
    }
}

TEST (SignalChain, BypassOrMixZeroGivesTheRawInputExactly)
{
    // Large opposite gains and the aggro limiter would change nearly every sample, so any trace of
    // the processed path would show as a nonzero difference.
    const Settings loud { { ids::inputGain, 30.0f }, { ids::outputGain, -30.0f }, { ids::limiterButton, 2.0f } };

    for (const auto& [id, value] : Settings { { ids::bypassOn, 1.0f }, { ids::globalMix, 0.0f } })
    {
        auto processor = makePrepared (48000.0, 256, 2, loud);
        setParameter (*processor, id, value);
        render (*processor, noise (2, 1024), 256); // the 20 ms ramp

        auto input = noise (2, 2048, 2);
        // Non-finite samples go through the bypass and zero-mix paths as well.
        input.setSample (0, 5, std::numeric_limits<float>::quiet_NaN());
        input.setSample (1, 9, -std::numeric_limits<float>::infinity());
        const auto out = render (*processor, input, 256);

        // The output must carry zeros where the NaN and the infinity were, so the reference gets
        // zeros at the same places.
        input.setSample (0, 5, 0.0f);
        input.setSample (1, 9, 0.0f);
        EXPECT_EQ (maxAbsDifference (out, input), 0.0f) << id;
    }
}

TEST (SignalChain, AmountZeroIsGainOnly)
{
    auto processor = makePrepared (48000.0, 256, 2,
                                   { { ids::zyrAmount, 0.0f }, { ids::inputGain, 6.0f }, { ids::outputGain, -4.5f },
                                     { ids::zyrDriveDb, 36.0f }, { ids::hpfHz, 300.0f }, { ids::msDelayForPhase, 3.0f },
                                     { ids::wetPolarity, 1.0f } });
    const auto input = noise (2, 1024);
    const auto out = render (*processor, input, 256);
    // 6 dB is about 1.995 linear and -4.5 dB about 0.596. ASSERT_EQ demands the exact float
    // product in this order, so drive, the high-pass, the delay and the polarity must all leave
    // the signal untouched when amount is 0.
    const float gain = std::pow (10.0f, 6.0f / 20.0f), outGain = std::pow (10.0f, -4.5f / 20.0f);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (out.getSample (c, i), input.getSample (c, i) * gain * outGain) << i;
}

// A cutoff is on from 9.5 Hz (rounded to 10) and off from 20000.5 Hz; the chain reads raw values.
TEST (SignalChain, FilterOffThresholds)
{
    struct Case
    {
        float hpfA, hpfB, lpfA, lpfB;
        bool same;
    };

    // Each case runs the same noise through two chains that differ only in cutoffs and states
    // whether the outputs must be identical. 9.4 Hz matches 0 because both are off, 9.5 matches 10
    // because both round to the same cutoff, and 9.5 differs from 0. On the low-pass side, 20000.4
    // matches 20000, 20000.5 matches 20001 because both are off, and 20000 differs from 20001.
    const Case cases[] {
        { 9.4f, 0.0f, 20001.0f, 20001.0f, true },       { 9.5f, 10.0f, 20001.0f, 20001.0f, true },
        { 9.5f, 0.0f, 20001.0f, 20001.0f, false },      { 0.0f, 0.0f, 20000.4f, 20000.0f, true },
        { 0.0f, 0.0f, 20000.5f, 20001.0f, true },       { 0.0f, 0.0f, 20000.0f, 20001.0f, false },
    };

    for (const auto& c : cases)
    {
        const auto input = noise (2, 2048);
        juce::AudioBuffer<float> a, b;
        a.makeCopyOf (input);
        b.makeCopyOf (input);

        for (auto [buffer, hpf, lpf] : { std::tuple { &a, c.hpfA, c.lpfA }, std::tuple { &b, c.hpfB, c.lpfB } })
        {
            ChainParameters values;
            values.hpfHz = hpf;
            values.lpfHz = lpf;
            // A fresh chain is prepared with the same values it processes, so no ramp or earlier
            // filter state separates the two runs.
            SignalChain chain;
            chain.prepare (48000.0, 2048, values);
            chain.process (buffer->getWritePointer (0), buffer->getWritePointer (1), 2048, 48000.0, values);
        }

        EXPECT_EQ (maxAbsDifference (a, b) == 0.0f, c.same) << c.hpfA << " " << c.hpfB << " " << c.lpfA << " " << c.lpfB;
    }
}

TEST (SignalChain, BandPassQFollowsTheDrive)
{
    // Pairs of drive in dB and expected Q. Q holds 0.4 up to 12 dB, is 0.7 at 18, reaches 1.0 at
    // 24 and stays at 1.0 at 36.
    const std::pair<float, float> cases[] { { 0.0f, 0.4f }, { 12.0f, 0.4f }, { 18.0f, 0.7f }, { 24.0f, 1.0f }, { 36.0f, 1.0f } };

    for (const auto& [drive, q] : cases)
        EXPECT_FLOAT_EQ (SignalChain::bandPassQ (drive), q) << drive;
}

TEST (SignalChain, LongBlocksRunAsChunksEqualToSeparateCalls)
{
    const Settings settings { { ids::limiterButton, 1.0f }, { ids::hpfHz, 200.0f }, { ids::inputGain, 8.0f } };
    auto whole = makePrepared (48000.0, 256, 2, settings);
    auto pieces = makePrepared (48000.0, 256, 2, settings);

    for (auto* p : { whole.get(), pieces.get() })
        setParameter (*p, ids::zyrDriveDb, 30.0f); // ramps across the chunks

    const auto input = noise (2, 4096);
    const auto a = render (*whole, input, 1024);
    const auto b = render (*pieces, input, 256);

    EXPECT_EQ (maxAbsDifference (a, b), 0.0f);
    // The meters must also end up bitwise equal, so peak tracking over the internal chunks matches
    // peak tracking over separate calls.
    EXPECT_EQ (whole->inputMeterLevel.load(), pieces->inputMeterLevel.load());
    EXPECT_EQ (whole->outputMeterLevel.load(), pieces->outputMeterLevel.load());
}

TEST (SignalChain, NonFiniteInputCountsAsZero)
{
    const Settings settings { { ids::globalMix, 60.0f }, { ids::limiterButton, 1.0f }, { ids::msDelayForPhase, 1.0f } };
    auto withBursts = makePrepared (44100.0, 128, 2, settings);
    auto withZeros = makePrepared (44100.0, 128, 2, settings);

    auto input = noise (2, 2048);
    auto zeroed = input;
    const float bad[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                        -std::numeric_limits<float>::infinity() };

    // From sample 100 to 399, the channel picked by i % 2 gets NaN, +inf or -inf in turn by i % 3,
    // and the reference gets 0 at the same places. Output and input meter must both match exactly.
    for (int i = 100; i < 400; ++i)
    {
        input.setSample (i % 2, i, bad[i % 3]);
        zeroed.setSample (i % 2, i, 0.0f);
    }

    EXPECT_EQ (maxAbsDifference (render (*withBursts, input, 128), render (*withZeros, zeroed, 128)), 0.0f);
    EXPECT_EQ (withBursts->inputMeterLevel.load(), withZeros->inputMeterLevel.load());
}

// One finite but huge sample overflows after the gains and leaves Inf - Inf in filter states, the
// delay line or the limiter; the chain puts them back at rest by the end of that block.
TEST (SignalChain, EveryBlockAfterOneHugeSampleIsFinite)
{
    const Settings everyStage { { ids::hpfHz, 80.0f },       { ids::lpfHz, 12000.0f },   { ids::msDelayForPhase, 6.0f },
                                { ids::limiterButton, 1.0f }, { ids::filterButton, 1.0f }, { ids::channelMode, 1.0f } };

    struct Case
    {
        const char* what;
        int channels;
        Settings settings;
        float spike;
    };

    const Case cases[] {
        { "defaults", 2, {}, 1.0e38f },
        { "defaults, negative", 2, {}, -1.0e38f },
        { "mono", 1, {}, 1.0e38f },
        { "every stage, filters after the pedal, 6 ms delay", 2, everyStage, 1.0e38f },
        { "input gain +30 dB, filters before the pedal, aggro limiter", 2,
          { { ids::inputGain, 30.0f }, { ids::hpfHz, 80.0f }, { ids::lpfHz, 12000.0f }, { ids::limiterButton, 2.0f } },
          4.0e37f },
        { "the largest float at full drive", 2, { { ids::zyrDriveDb, 36.0f } }, std::numeric_limits<float>::max() },
        { "bypassed, filters after the pedal, 6 ms delay", 2, with (everyStage, { { ids::bypassOn, 1.0f } }), 1.0e38f },
    };

    constexpr int blockSize = 256, numBlocks = 64;
    const float step = juce::MathConstants<float>::twoPi * 440.0f / 48000.0f; // a 440 Hz sine at 48 kHz

    for (const auto& c : cases)
    {
        // First, inside and last sample of a block.
        for (const int spikeAt : { 10 * blockSize, 10 * blockSize + 77, 11 * blockSize - 1 })
        {
            // A fresh processor for each spike position, so no state from an earlier run reaches
            // this one.
            auto processor = makePrepared (48000.0, blockSize, c.channels, c.settings);
            juce::AudioBuffer<float> input (c.channels, numBlocks * blockSize);

            for (int ch = 0; ch < c.channels; ++ch)
                for (int i = 0; i < input.getNumSamples(); ++i)
                    input.setSample (ch, i, 0.5f * std::sin ((float) i * step));

            // The spike goes into channel 0 only, but both channels are checked.
            input.setSample (0, spikeAt, c.spike);
            const auto out = render (*processor, input, blockSize);
            const auto at = ::testing::Message() << c.what << ", spike at " << spikeAt;

            for (int ch = 0; ch < c.channels; ++ch)
            {
                // Checking starts at the block after the spike's block. A spike at 2637 (10 * 256
                // + 77) lies in block 10, so checking starts at 2816, and samples of the spike's
                // own block are not checked.
                for (int i = (spikeAt / blockSize + 1) * blockSize; i < out.getNumSamples(); ++i)
                    ASSERT_TRUE (std::isfinite (out.getSample (ch, i)))
                        << at << ", channel " << ch << ", block " << i / blockSize;

                // The last eight blocks must still carry the 0.5 sine. A chain that only went
                // finite by staying at zero would fail here.
                const float lastBlocks = out.getMagnitude (ch, (numBlocks - 8) * blockSize, 8 * blockSize);
                EXPECT_GT (lastBlocks, 0.05f) << at << ": not silent";
            }
        }
    }
}

TEST (SignalChain, MonoIgnoresDualMono)
{
    const Settings settings { { ids::limiterButton, 1.0f }, { ids::inputGain, 12.0f } };
    // With one channel the Dual Mono choice must make no difference at all.
    auto dual = makePrepared (48000.0, 256, 1, with (settings, { { ids::channelMode, 1.0f } }));
    auto stereo = makePrepared (48000.0, 256, 1, settings);
    const auto input = noise (1, 4096);

    EXPECT_EQ (maxAbsDifference (render (*dual, input, 256), render (*stereo, input, 256)), 0.0f);
}

// The pedal's signal w = output - dry (unity gains) comes out later by the delay, read between
// samples with linear interpolation.
TEST (SignalChain, PhaseDelayShiftsThePedalSignal)
{
    struct Case
    {
        double rate;
        float ms, samples;
    };

    // 6 ms at 44.1 kHz is 264.6 samples (the longest, 265 kept); at exactly 8 kHz the blocks run at
    // 8 kHz too, so 3 ms is 24 samples.
    for (const auto& c : { Case { 44100.0, 6.0f, 264.6f }, Case { 8000.0, 3.0f, 24.0f } })
    {
        juce::AudioBuffer<float> input (2, 2048);
        input.clear();
        input.setSample (0, 10, 1.0f);
        input.setSample (1, 30, -0.5f);

        // Amount 1 with unity gains, so output minus dry isolates the pedal signal w.
        auto plain = makePrepared (c.rate, 512, 2, { { ids::zyrAmount, 1.0f } });
        auto delayed = makePrepared (c.rate, 512, 2, { { ids::zyrAmount, 1.0f }, { ids::msDelayForPhase, c.ms } });
        auto w0 = render (*plain, input, 512);
        auto w = render (*delayed, input, 512);
        // Subtracting the dry input from both renders leaves w0, the undelayed pedal signal, and
        // w, the delayed one.
        w0.addFrom (0, 0, input, 0, 0, 2048, -1.0f);
        w0.addFrom (1, 0, input, 1, 0, 2048, -1.0f);
        w.addFrom (0, 0, input, 0, 0, 2048, -1.0f);
        w.addFrom (1, 0, input, 1, 0, 2048, -1.0f);

        // For 264.6 samples, whole is 264 and frac about 0.6, so w[i] should be w0[i - 264] + 0.6
        // * (w0[i - 265] - w0[i - 264]).
        const int whole = (int) c.samples;
        const float frac = c.samples - (float) whole;

        // Starting at whole + 1 keeps i - whole - 1 at 0 or above.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = whole + 1; i < 2048; ++i)
            {
                const float a = w0.getSample (ch, i - whole), b = w0.getSample (ch, i - whole - 1);
                ASSERT_NEAR (w.getSample (ch, i), a + frac * (b - a), 1.0e-6f) << c.rate << " " << i;
            }

        // Makes sure w0 is not silent, which would let the comparison pass on zeros.
        EXPECT_GT (w0.getMagnitude (0, 2048), 0.01f);
    }
}

TEST (Limiter, InstantAttackReleaseAndCeiling)
{
    using namespace zyr::simd;
    const float thr = Limiter::limiterThresholdGain;
    EXPECT_FLOAT_EQ (thr, 0.99884939f);
    EXPECT_FLOAT_EQ (Limiter::limiterCeilingGain, 0.99965465f);

    // Mode 1 is Safe and mode 2 is Aggro. Mode 0 must use the Safe release coefficient.
    const float safe = Limiter::releaseCoefficient (1, 44100.0), aggro = Limiter::releaseCoefficient (2, 44100.0);
    EXPECT_FLOAT_EQ (safe, 0.99984884f);
    EXPECT_FLOAT_EQ (aggro, 0.99773502f);
    EXPECT_EQ (Limiter::releaseCoefficient (0, 44100.0), safe);

    // One sample of 2.0 after silence: out at the threshold, then the gain recovers per sample.
    auto recoverySamples = [thr] (float c)
    {
        Float4 gains { 1.0f, 1.0f, 1.0f, 1.0f };
        // A single 2.0 is brought down to exactly the threshold by setting the gain to thr / 2.
        EXPECT_FLOAT_EQ (Limiter::processLimiterSample<false> (splat (2.0f), gains, c, 1.0f, 1.0f)[0], thr);
        EXPECT_FLOAT_EQ (gains[0], thr / 2.0f);
        float expected = thr / 2.0f;
        int n = 0;

        // Mirrors the expected release: each sample moves the gain toward 1 as g = c * g + (1 -
        // c). The loop counts the samples until the gain passes 0.9, and each output must be 0.5
        // times that gain.
        for (; expected < 0.9f; ++n)
        {
            const float out = Limiter::processLimiterSample<false> (splat (0.5f), gains, c, 1.0f, 1.0f)[0];
            expected = c * expected + (1.0f - c);
            EXPECT_FLOAT_EQ (out, 0.5f * expected);
        }

        return n;
    };

    // Aggro must recover about 15 times faster than Safe in samples, within 0.5.
    const float ratio = (float) recoverySamples (safe) / (float) recoverySamples (aggro);
    EXPECT_NEAR (ratio, 15.0f, 0.5f);

    // Linked: the quiet right channel goes down with the loud left one; per channel it does not.
    for (const float link : { 0.0f, 1.0f })
    {
        Float4 gains { 1.0f, 1.0f, 1.0f, 1.0f };
        const Float4 out = Limiter::processLimiterSample<true> (pair (4.0f, 0.5f), gains, safe, link, 1.0f);
        EXPECT_FLOAT_EQ (out[0], thr);
        // With link 0 the quiet right channel is scaled by the left's gain, thr / 4. With link 1
        // it passes unchanged at 0.5, so in this call 0 is the linked setting.
        EXPECT_FLOAT_EQ (out[1], link == 0.0f ? 0.5f * thr / 4.0f : 0.5f);
    }

    // Fully on, nothing passes the ceiling, however loud or however the blend stands.
    Float4 gains { 1.0f, 1.0f, 1.0f, 1.0f };
    juce::Random random (5);

    for (int i = 0; i < 10000; ++i)
    {
        const Float4 v = pair ((random.nextFloat() - 0.5f) * 50.0f, (random.nextFloat() - 0.5f) * 3.0f);
        // Left peaks reach 25 and right peaks 1.5, with a random link value on every sample and
        // one shared gain state carried across all 10000 calls.
        const Float4 out = Limiter::processLimiterSample<true> (v, gains, aggro, random.nextFloat(), 1.0f);
        ASSERT_LE (std::abs (out[0]), Limiter::limiterCeilingGain);
        ASSERT_LE (std::abs (out[1]), Limiter::limiterCeilingGain);
    }
}

TEST (Limiter, SwitchedOffFadesOutThenIdles)
{
    Limiter limiter;
    limiter.prepare (44100.0, 1.0f, 0.0f);
    // Gains of 0.5 stand for a limiter caught mid-reduction when it is switched off.
    limiter.limiterGainLeft = limiter.limiterGainRight = limiter.limiterGainLinked = 0.5f;
    limiter.setMode (0.0f, 44100.0);
    EXPECT_TRUE (limiter.isActive()); // fading out

    int blocks = 0;

    // Each pass stands for one 64-sample block in which the limiter's two smoothers advance.
    while (limiter.isActive())
    {
        limiter.limiterOnSmoother.skip (64);
        limiter.limiterReleaseSmoother.skip (64);
        ++blocks;
    }

    // A 23 ms fade at 44.1 kHz: floor(0.023f * 44100) is 1014 samples, and ceil(1014 / 64) gives
    // 16 blocks.
    EXPECT_EQ (blocks, (int) std::ceil (std::floor ((double) 0.023f * 44100.0) / 64.0));
    // Once the limiter is inactive, one idle step puts the gains back at 1.
    limiter.idleStep (64);
    EXPECT_EQ (limiter.limiterGainLeft, 1.0f);
    EXPECT_EQ (limiter.limiterGainLinked, 1.0f);
}

TEST (Meters, LevelCurve)
{
    // The points lie on two straight segments: -80 to -24 dB maps onto 0 to 0.5, and -24 to 0 dB
    // onto 0.5 to 1. Levels are clamped at 0 below and 1 above, and -79.98 dB must still read 0.
    const std::pair<float, float> points[] { { -100.0f, 0.0f }, { -80.0f, 0.0f },  { -60.0f, 0.1786f }, { -42.0f, 0.3393f },
                                             { -30.0f, 0.4464f }, { -24.0f, 0.5f }, { -18.0f, 0.625f }, { -12.0f, 0.75f },
                                             { -6.0f, 0.875f }, { 0.0f, 1.0f },     { 6.0f, 1.0f },       { -79.98f, 0.0f } };

    for (const auto& [dB, level] : points)
        EXPECT_NEAR (meters::meterLevelFromDb (dB), level, 1.0e-4f) << dB;

    EXPECT_EQ (meters::meterLevelFromDb (std::numeric_limits<float>::quiet_NaN()), 0.0f);

    meters::DecayCache cache;
    // The per-block decay factor for 512-sample blocks at 44.1 kHz.
    const float k = cache.get (44100.0, 512);
    EXPECT_NEAR (k, 0.8904f, 1.0e-4f);
    // A held 1.0 with nothing new falls by one block's decay to k. A new 0.7 wins over a held 0.2.
    // A NaN new value leaves 0.2 in place.
    EXPECT_NEAR (meters::holdPeak (1.0f, 0.0f, k), 1.0f - 0.1096f, 1.0e-4f);
    EXPECT_EQ (meters::holdPeak (0.2f, 0.7f, k), 0.7f);
    EXPECT_EQ (meters::holdPeak (0.2f, std::numeric_limits<float>::quiet_NaN(), 1.0f), 0.2f);
}

TEST (Meters, BlocksSetTheLevelsAndTheTimerLetsThemFallToZero)
{
    struct Case
    {
        float peak, level;
    };

    // Mix 0 makes output equal input, so both meters read the same. A peak of 1 reads 1, -24 dB
    // reads 0.5, and 1e-4 (-80 dB) reads 0.
    for (const auto& c : { Case { 1.0f, 1.0f }, Case { std::pow (10.0f, -24.0f / 20.0f), 0.5f }, Case { 1.0e-4f, 0.0f } })
    {
        auto processor = makePrepared (44100.0, 512, 2, { { ids::globalMix, 0.0f } });
        juce::AudioBuffer<float> block (2, 512);
        block.clear();
        block.setSample (0, 100, c.peak);
        processor->processBlock (block, midi);
        EXPECT_NEAR (processor->inputMeterLevel.load(), c.level, 1.0e-4f) << c.peak;
        EXPECT_NEAR (processor->outputMeterLevel.load(), c.level, 1.0e-4f) << c.peak;
    }

    auto processor = makePrepared (44100.0, 512, 2);
    juce::AudioBuffer<float> block (2, 512);
    block.clear();
    block.setSample (1, 3, 1.0f);
    // The block's own time lies between these two readings, however long the machine takes.
    const double beforeBlock = juce::Time::getMillisecondCounterHiRes() / 1000.0;
    processor->processBlock (block, midi);
    const double afterBlock = juce::Time::getMillisecondCounterHiRes() / 1000.0;
    EXPECT_TRUE (processor->audioActive.load()); // no play head: blocks count as playing

    const float level = processor->inputMeterLevel.load();
    // 40 ms after the block's start, the meters must hold their level.
    processor->advanceMeters (beforeBlock + 0.04); // blocks still count as arriving
    EXPECT_EQ (processor->inputMeterLevel.load(), level);

    // 0.05 s after the block, a microsecond more: with times in the thousands of seconds,
    // t + 0.05 - t can round to just under 0.05.
    double now = afterBlock + 0.050001;
    processor->advanceMeters (now);
    int ticks = 0;

    const float firstTick = processor->inputMeterLevel.load();
    // The first reading past the 50 ms window already decays.
    EXPECT_LT (firstTick, level);

    // 0.899 per 16 ms tick: from about 1 to the 1e-5 at which both drop to exactly 0 in ~110 ticks.
    while ((processor->inputMeterLevel.load() > 0.0f || processor->outputMeterLevel.load() > 0.0f) && ticks < 1000)
    {
        const float before = processor->outputMeterLevel.load();
        now += 0.016;
        processor->advanceMeters (now);
        EXPECT_LE (processor->outputMeterLevel.load(), before);
        ++ticks;
    }

    EXPECT_EQ (processor->inputMeterLevel.load(), 0.0f);
    EXPECT_EQ (processor->outputMeterLevel.load(), 0.0f);
    // The decay must reach exactly 0 within 130 ticks, well short of the 1000-tick loop guard.
    EXPECT_LT (ticks, 130);
    // With no block arriving and both levels at 0, the processor must report audio as inactive.
    EXPECT_FALSE (processor->audioActive.load());

    processor->advanceMeters (now - 1.0); // a clock step backwards decays nothing and breaks nothing
    EXPECT_EQ (processor->inputMeterLevel.load(), 0.0f);
}

TEST (Tanh, WithinAFewFloatUlpEverywhere)
{
    juce::Random random (11);
    float worst = 0.0f;

    for (int i = 0; i < 200000; ++i)
    {
        // Magnitudes from 1e-30 to 30, both signs.
        const float x = (random.nextBool() ? 1.0f : -1.0f) * std::pow (10.0f, random.nextFloat() * 31.5f - 30.0f);
        const double exact = std::tanh ((double) x);
        const auto got = zyr::simd::tanh4 (zyr::simd::Float4 { 0.5f, x, -x, 2.0f }); // lanes are independent
        // One float ulp at the size of the exact result, so the error is measured in units
        // relative to that result.
        const float ulp = std::nextafter ((float) std::abs (exact), 2.0f) - (float) std::abs (exact);
        worst = std::max (worst, (float) (std::abs ((double) got[1] - exact) / ulp));
        // Lane 2 holds -x, so its result should be -exact and is compared by adding exact.
        worst = std::max (worst, (float) (std::abs ((double) got[2] + exact) / ulp));
    }

    EXPECT_LE (worst, 2.5f);
    // Past the range where tanh rounds to ±1, the result must be exactly 1. The sign of -0 must be
    // kept, and NaN must come out as NaN.
    EXPECT_EQ (zyr::simd::tanh4 (zyr::simd::splat (40.0f))[0], 1.0f);
    EXPECT_EQ (zyr::simd::tanh4 (zyr::simd::splat (-std::numeric_limits<float>::infinity()))[0], -1.0f);
    EXPECT_TRUE (std::signbit (zyr::simd::tanh4 (zyr::simd::splat (-0.0f))[0]));
    EXPECT_EQ (zyr::simd::tanh4 (zyr::simd::splat (-0.0f))[0], 0.0f);
    EXPECT_TRUE (std::isnan (zyr::simd::tanh4 (zyr::simd::splat (std::numeric_limits<float>::quiet_NaN()))[0]));
}
