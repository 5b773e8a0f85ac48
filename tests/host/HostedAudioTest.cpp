#include "tests/host/HostedTest.h"
#include "tests/host/RenderScenario.h"

using namespace zyr::host;
using namespace zyr::test;

namespace
{
    enum class Signal
    {
        noise,
        silence,
        impulses,
        fullScale
    };

    const char* nameOf (Signal s)
    {
        const char* names[] { "noise", "silence", "impulses", "full scale" };
        return names[(int) s];
    }

    // Sample n of the signal on channel c.
    float sampleOf (Signal s, int c, int n, juce::Random& random)
    {
        switch (s)
        {
            case Signal::noise: return random.nextFloat() * 2.0f - 1.0f;
            case Signal::impulses: return n % 997 == c ? 1.0f : 0.0f;
            case Signal::fullScale: return (n / 211) % 2 == 0 ? 1.0f : -1.0f;
            case Signal::silence: break;
        }

        return 0.0f;
    }

    class HostedAudio : public HostedTest
    {
    };
}

// Every rate a DAW runs at, every block size from one sample to 4096, each signal in turn (the
// silence after each loud one lets tails decay towards subnormals), with every stage of the chain
// engaged. The plug-in is prepared again for each block size without being released, as hosts do
// when the buffer size changes, and finally gets blocks of varying length as loops and split
// automation make them.
TEST_P (HostedAudio, EveryRateBlockSizeAndSignalGivesCleanOutput)
{
    constexpr int samplesPerSignal = 4096;
    const Signal order[] { Signal::noise, Signal::silence, Signal::impulses, Signal::silence, Signal::fullScale, Signal::silence };
    juce::MidiBuffer midi;
    juce::Random random (11);

    for (const double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
    {
        auto instance = load (rate, 512, false);
        ASSERT_NE (instance, nullptr);
        zyr::render::applySettingsAsHost (*instance);

        for (const int blockSize : { 1, 32, 64, 256, 512, 1024, 4096 })
        {
            instance->prepareToPlay (rate, blockSize);
            juce::AudioBuffer<float> buffer (2, blockSize);

            for (const auto signal : order)
                for (int start = 0; start < samplesPerSignal; start += blockSize)
                {
                    for (int c = 0; c < 2; ++c)
                        for (int i = 0; i < blockSize; ++i)
                            buffer.setSample (c, i, sampleOf (signal, c, start + i, random));

                    instance->processBlock (buffer, midi);
                    ASSERT_TRUE (isClean (buffer)) << rate << " Hz, blocks of " << blockSize << ", " << nameOf (signal)
                                                   << " from sample " << start;
                }
        }

        instance->prepareToPlay (rate, 1024);

        for (int block = 0; block < 64; ++block)
        {
            juce::AudioBuffer<float> buffer (2, random.nextInt ({ 1, 1025 }));

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (c, i, sampleOf (block % 2 == 0 ? Signal::noise : Signal::fullScale, c, i, random));

            instance->processBlock (buffer, midi);
            ASSERT_TRUE (isClean (buffer)) << rate << " Hz, a block of " << buffer.getNumSamples();
        }

        instance->releaseResources();
    }
}

// A host may send more samples than it prepared for: the plug-in processes them all, exactly as
// it would in blocks of the prepared size.
TEST_P (HostedAudio, BlockLargerThanPreparedIsProcessedWhole)
{
    if (format() == Format::vst3)
        GTEST_SKIP() << "JUCE's VST3 wrapper corrupts its memory on such a block before the plug-in is called";

    // Each instance gets the same past: the settings, then the silence that lets them arrive.
    const auto prepared = [this]
    {
        auto instance = load (48000.0, 512);

        if (instance != nullptr)
        {
            zyr::render::applySettingsAsHost (*instance);
            settle (*instance);
        }

        return instance;
    };

    const auto input = noiseAndSine (2, 16384, 5);
    auto inPreparedBlocks = prepared();
    ASSERT_NE (inPreparedBlocks, nullptr);
    const auto expected = processInBlocks (*inPreparedBlocks, input, 512);

    for (const int size : { 513, 2048, 4096 })
    {
        auto instance = prepared();
        ASSERT_NE (instance, nullptr);
        EXPECT_EQ (maxAbsDifference (processInBlocks (*instance, input, size), expected), 0.0f) << "blocks of " << size;
    }
}

// A host prepares again, without releasing first, when the rate or block size changes while the
// plug-in is playing. From then on it must run at the new rate from a clean start: after the
// same silence, the same signal gives what an instance prepared only at that rate gives.
TEST_P (HostedAudio, PreparingAgainWithoutReleasingStartsAfreshAtTheNewRate)
{
    auto again = load (44100.0, 512), once = load (96000.0, 256);
    ASSERT_TRUE (again != nullptr && once != nullptr);

    for (auto* instance : { again.get(), once.get() })
        zyr::render::applySettingsAsHost (*instance);

    // Loud enough to leave the limiter, the filters and the delay line far from rest.
    settle (*again);
    processInBlocks (*again, noiseAndSine (2, 44100, 7, 1.0f), 512);
    again->prepareToPlay (96000.0, 256);

    juce::AudioBuffer<float> input (2, 24000 + 48000);
    input.clear();
    const auto signal = noiseAndSine (2, 48000, 8, 1.0f);

    for (int c = 0; c < 2; ++c)
        input.copyFrom (c, 24000, signal, c, 0, 48000);

    EXPECT_EQ (maxAbsDifference (processInBlocks (*again, input, 256), processInBlocks (*once, input, 256)), 0.0f);
}

ZYR_FOR_BOTH_FORMATS (HostedAudio);
