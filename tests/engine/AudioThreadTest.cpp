/*
 * Drives processBlock the way a host does, on instances built by makePrepared, and checks the
 * output, the meters and the allocation and lock counters. The inputs are noise, full-scale
 * squares, silence and NaN/Inf bursts. ProcessorTestAccess writes the processor's
 * stateBeingApplied flag directly, so a test can run the state-apply path without applying a real
 * state. The meter test runs a second thread that writes and reads the meters while the main
 * thread processes blocks, so a race shows up under the sanitizer.
 */
#include "tests/engine/ChainTestSupport.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/LockCounter.h"

#include <gtest/gtest.h>

#include <thread>

using namespace zyr::test;

struct ProcessorTestAccess
{
    // Stores straight into the atomic, so the test decides exactly which blocks run as if a state
    // were being applied.
    static void setStateBeingApplied (ZyrAudioProcessor& p, bool on) { p.stateBeingApplied.store (on); }
};

namespace
{
    // Empty MIDI buffer handed to every processBlock call in this file.
    juce::MidiBuffer midi;
}

// While a state is applied the block passes through sanitised, the meters keep going, and the
// chain stands still: afterwards it continues as if those blocks had not happened.
TEST (AudioThread, PassesThroughWhileAStateIsApplied)
{
    // Two instances with identical settings; plain never pauses and is the reference for what
    // paused must produce once the pause ends.
    auto paused = makePrepared (48000.0, 256, 2, { { ids::inputGain, 6.0f } });
    auto plain = makePrepared (48000.0, 256, 2, { { ids::inputGain, 6.0f } });
    juce::AudioBuffer<float> a (2, 256), b (2, 256);
    juce::Random random (4);

    // Both instances first process the same block, so their internal histories match before the
    // pause.
    fillNoise (a, random);
    b.makeCopyOf (a);
    paused->processBlock (a, midi);
    plain->processBlock (b, midi);

    // Only paused enters the apply path; anything its chain advanced or reset during the pause
    // would show as a difference in the last comparison.
    ProcessorTestAccess::setStateBeingApplied (*paused, true);
    fillNoise (a, random, 0.25f);
    // A single NaN at channel 0, sample 7; expected holds 0 there, so the block must come back
    // bit-identical apart from that sample, with the 6 dB input gain not applied.
    a.setSample (0, 7, std::numeric_limits<float>::quiet_NaN());
    juce::AudioBuffer<float> expected;
    expected.makeCopyOf (a);
    expected.setSample (0, 7, 0.0f);
    paused->processBlock (a, midi);
    EXPECT_EQ (maxAbsDifference (a, expected), 0.0f);
    EXPECT_GT (paused->outputMeterLevel.load(), 0.0f);
    ProcessorTestAccess::setStateBeingApplied (*paused, false);

    fillNoise (a, random);
    b.makeCopyOf (a);
    paused->processBlock (a, midi);
    plain->processBlock (b, midi);
    // The same new block goes into both; a zero difference means paused neither advanced nor reset
    // its chain during the skipped block.
    EXPECT_EQ (maxAbsDifference (a, b), 0.0f);
}

// Every path of the audio thread, starting with the first block after prepareToPlay: no allocation
// and no lock.
TEST (AudioThread, ProcessingAllocatesAndLocksNothing)
{
    // A zero count from a counter that cannot count would prove nothing, so the test skips
    // instead.
    if (! allocationCountingAvailable() || ! lockCountingAvailable())
        GTEST_SKIP() << "counting is off in sanitizer builds";

    // One row per audio-thread path: channel count, static settings, optional per-block
    // alternation, host block length and whether a state counts as being applied.
    struct Case
    {
        const char* what;
        int channels;
        Settings settings;
        Settings changeEveryBlock; // alternates with the defaults: the ramping path
        // May exceed the 512 samples passed to makePrepared, as in the chunks case.
        int bufferSize;
        bool applyingState;
    };

    const Settings every { { ids::hpfHz, 80.0f },        { ids::lpfHz, 9000.0f },   { ids::msDelayForPhase, 2.0f },
                           { ids::limiterButton, 1.0f }, { ids::channelMode, 1.0f }, { ids::globalMix, 70.0f } };
    // On even blocks these settings are applied, and c.settings on odd blocks; filterButton is
    // absent from every, so after block 0 it stays at 1.
    const Settings moving { { ids::zyrDriveDb, 30.0f }, { ids::zyrFreq, 3000.0f }, { ids::hpfHz, 500.0f },
                            { ids::filterButton, 1.0f }, { ids::limiterButton, 2.0f } };

    const Case cases[] {
        { "steady, defaults", 2, {}, {}, 512, false },
        { "steady, every stage", 2, every, {}, 512, false },
        { "ramping", 2, every, moving, 512, false },
        { "mono ramping", 1, every, moving, 512, false },
        { "chunks", 2, every, moving, 2000, false },
        { "state being applied", 2, every, {}, 512, true },
    };

    for (const auto& c : cases)
    {
        auto processor = makePrepared (48000.0, 512, c.channels, c.settings);
        // Set before the first block, so that case counts the apply path from the first block
        // after prepareToPlay.
        ProcessorTestAccess::setStateBeingApplied (*processor, c.applyingState);
        juce::AudioBuffer<float> buffer (c.channels, c.bufferSize);
        juce::Random random (2);
        int64_t allocations = 0, locks = 0;

        // Twelve blocks give six switches in each direction for the alternating cases.
        for (int block = 0; block < 12; ++block)
        {
            fillNoise (buffer, random);

            // Parameters change before the counters start, so only processBlock itself is counted.
            if (! c.changeEveryBlock.empty())
                applySettings (*processor, block % 2 == 0 ? c.changeEveryBlock : c.settings);

            // The counters cover just this one call; the totals accumulate across all twelve
            // blocks.
            ScopedLockCounter lockCounter;
            ScopedAllocationCounter counter;
            processor->processBlock (buffer, midi);
            allocations += counter.count();
            locks += lockCounter.count();
        }

        EXPECT_EQ (allocations, 0) << c.what;
        EXPECT_EQ (locks, 0) << c.what;
    }
}

// Rates from 8 kHz to 192 kHz, blocks from 1 sample to longer than prepared, on noise, silence,
// full-scale squares and NaN/Inf bursts, with every stage pushed to its limits: the output stays
// finite and free of subnormals, and a burst leaves nothing behind.
TEST (AudioThread, RobustAtEveryRateAndBlockSize)
{
    const Settings extreme { { ids::inputGain, 30.0f },  { ids::zyrDriveDb, 36.0f },    { ids::zyrFreq, 5000.0f },
                             { ids::hpfHz, 20000.0f },   { ids::lpfHz, 10.0f },         { ids::msDelayForPhase, 6.0f },
                             { ids::limiterButton, 2.0f }, { ids::channelMode, 1.0f },  { ids::outputGain, 30.0f },
                             { ids::globalMix, 50.0f } };
    // with appends and applySettings sets in order, so the later lpfHz of 20000 overrides the 10
    // Hz value of extreme.
    const Settings postFilters = with (extreme, { { ids::filterButton, 1.0f }, { ids::lpfHz, 20000.0f } });

    for (const double rate : { 8000.0, 11025.0, 22050.0, 44100.0, 96000.0, 192000.0 })
        for (const int blockSize : { 1, 17, 512, 4096 })
            for (const auto* settings : { &extreme, &postFilters })
            {
                // A 4096-sample block is four times the prepared 1024.
                const int prepared = blockSize == 4096 ? 1024 : blockSize; // the largest come in chunks
                auto processor = makePrepared (rate, prepared, 2, *settings);
                juce::AudioBuffer<float> buffer (2, blockSize);
                juce::Random random (9);
                // About 16384 samples per run, never fewer than 8 blocks: a 1-sample block gives
                // 16384 blocks, 17 gives 963, 512 gives 32 and 4096 gives max(8, 4) = 8.
                const int blocks = std::max (8, 16384 / blockSize);
                const int quarter = blocks / 4;

                for (int block = 0; block < blocks; ++block)
                {
                    // Phases run 0 to 3 in quarters; with 963 blocks quarter is 240, so blocks 960
                    // to 962 reach phase 4 and fall into the last branch with phase 3.
                    const int phase = block / std::max (1, quarter);

                    for (int c = 0; c < 2; ++c)
                        for (int i = 0; i < blockSize; ++i)
                        {
                            const int n = block * blockSize + i;
                            float v = 0.0f;

                            if (phase == 0)
                                v = random.nextFloat() * 2.0f - 1.0f;                  // noise
                            else if (phase == 1)
                                v = (n / 37) % 2 == 0 ? 1.0f : -1.0f;                  // full-scale square
                            else if (phase == 2)
                                v = i % 3 == 0 ? (c == 0 ? std::numeric_limits<float>::quiet_NaN()
                                                         : std::numeric_limits<float>::infinity())
                                               : 1.0f;                                 // bursts
                            else if (block % 2 == 0)
                                v = 0.0f;                                              // silence
                            else
                                v = 0.5f * (random.nextFloat() * 2.0f - 1.0f);         // clean again

                            buffer.setSample (c, i, v);
                        }

                    processor->processBlock (buffer, midi);
                    // ASSERT ends the run at the first bad block instead of repeating a failure
                    // over thousands of blocks.
                    ASSERT_TRUE (isClean (buffer)) << rate << " Hz, block " << blockSize << ", block index " << block;
                    // getMagnitude takes the peak over both channels.
                    ASSERT_LT (buffer.getMagnitude (0, blockSize), 40.0f) << rate << " Hz, block " << blockSize;
                }
            }
}

// The audio thread and the meter timer write the same meter values; the editor reads them. All of
// it goes through atomics (checked under ThreadSanitizer).
TEST (MeterThreads, AudioThreadTimerAndReaderShareTheMeters)
{
    auto processor = makePrepared (48000.0, 128, 2);
    std::atomic<bool> done { false };

    // Moves the meter clock 16 ms forward from the current time on every iteration, spinning as
    // fast as it can while blocks are processed, and reads two meter atomics as the editor would.
    std::thread timer ([&]
    {
        double now = juce::Time::getMillisecondCounterHiRes() / 1000.0;

        while (! done.load())
        {
            now += 0.016;
            processor->advanceMeters (now);
            (void) processor->inputMeterLevel.load();
            (void) processor->audioActive.load();
        }
    });

    juce::AudioBuffer<float> buffer (2, 128);
    juce::Random random (8);

    for (int block = 0; block < 400; ++block)
    {
        fillNoise (buffer, random);
        processor->processBlock (buffer, midi);
    }

    // The flag is set only after all 400 blocks; join comes before the final load.
    done = true;
    timer.join();
    // The assertion is loose: this test is meant to be run under the sanitizer, which reports any
    // race on the meters.
    EXPECT_GE (processor->outputMeterLevel.load(), 0.0f);
}
