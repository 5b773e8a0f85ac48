/*
 * Runs fully prepared processors through the lifetimes a host gives them, using the same noise
 * input each time. One test creates and destroys instances in a loop. The others process on
 * several threads at once, or while other instances are created and destroyed, and require
 * bit-identical output against a reference.
 */
#include "tests/engine/ChainTestSupport.h"
#include "tests/support/HostScenarios.h"

#include <gtest/gtest.h>

using namespace zyr::test;

// The processor itself through the lifetimes a DAW gives it, where the sanitizers watch: leaks
// under AddressSanitizer, races on anything the instances share under ThreadSanitizer.
namespace
{
    // Each call builds a fresh instance, prepared at 48 kHz in stereo with the scenario block size
    // and the given settings applied.
    scenarios::Factory factory (const Settings& settings = {})
    {
        return [settings]() -> std::unique_ptr<juce::AudioProcessor> {
            return makePrepared (48000.0, scenarios::blockSize, 2, settings);
        };
    }

    juce::AudioBuffer<float> noise (int samples, int seed)
    {
        juce::AudioBuffer<float> b (2, samples);
        juce::Random random (seed);
        fillNoise (b, random);
        return b;
    }

    // Values that take every stage out of its pass-through setting, so each stage runs during the
    // tests.
    const Settings everyStage { { ids::hpfHz, 80.0f },        { ids::lpfHz, 9000.0f },    { ids::msDelayForPhase, 2.0f },
                                { ids::limiterButton, 1.0f }, { ids::channelMode, 1.0f }, { ids::globalMix, 70.0f } };
}

TEST (Lifetime, HundredCreateDestroyCycles)
{
    EXPECT_EQ (scenarios::createAndDestroy (factory(), 100, noise (4 * scenarios::blockSize, 1)), 0);
}

TEST (LifetimeThreads, SixteenInstancesProcessAtOnce)
{
    std::vector<std::unique_ptr<juce::AudioProcessor>> owned;
    std::vector<juce::AudioProcessor*> instances;

    for (int i = 0; i < 16; ++i)
    {
        owned.push_back (factory (everyStage)());
        instances.push_back (owned.back().get());
    }

    const auto outputs = scenarios::processAtOnce (instances, 4, noise (24000, 2));

    // Same settings and same input, so any difference from instance 0 can only come from state the
    // instances share.
    for (size_t i = 0; i < outputs.size(); ++i)
        EXPECT_EQ (maxAbsDifference (outputs[i], outputs[0]), 0.0f) << "instance " << i;
}

TEST (LifetimeThreads, DestroyingInstancesWhileAnotherProcesses)
{
    // alone processes the same input by itself as the reference for the instance that plays during
    // the churn.
    auto playing = factory (everyStage)(), alone = factory (everyStage)();
    const auto input = noise (100 * scenarios::blockSize, 3);

    const auto result = scenarios::processWhileOthersComeAndGo (*playing, factory (everyStage), input);
    auto expected = input;
    scenarios::processInBlocks (*alone, expected);

    // At least one destroyed instance per 20 blocks, less one: 100 blocks require at least 4.
    EXPECT_GE (result.destroyed, input.getNumSamples() / scenarios::blockSize / 20 - 1);
    EXPECT_EQ (maxAbsDifference (result.output, expected), 0.0f);
}
