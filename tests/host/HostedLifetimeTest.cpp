#include "tests/host/HostedTest.h"
#include "tests/host/RenderScenario.h"
#include "tests/support/HostScenarios.h"

using namespace zyr::host;
using namespace zyr::test;

namespace
{
    class HostedLifetime : public HostedTest
    {
    protected:
        scenarios::Factory factory()
        {
            return [this]() -> std::unique_ptr<juce::AudioProcessor> { return load (48000.0, scenarios::blockSize); };
        }
    };
}

// A hundred times what a DAW does when a project is opened and closed: scan result in hand, it
// creates the instance, prepares it, plays a few blocks, releases and destroys it.
TEST_P (HostedLifetime, HundredCreateDestroyCycles)
{
    EXPECT_EQ (scenarios::createAndDestroy (factory(), 100, noiseAndSine (2, 4 * scenarios::blockSize, 1)), 0);
}

// Sixteen instances alive in one process, all processing at once on four threads. They share
// nothing that sound depends on: with the same settings and input, all give the same output.
TEST_P (HostedLifetime, SixteenInstancesProcessAtOnce)
{
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> owned;
    std::vector<juce::AudioProcessor*> instances;

    for (int i = 0; i < 16; ++i)
    {
        owned.push_back (load (48000.0, scenarios::blockSize));
        ASSERT_NE (owned.back(), nullptr);
        zyr::render::applySettingsAsHost (*owned.back());
        settle (*owned.back());
        instances.push_back (owned.back().get());
    }

    const auto outputs = scenarios::processAtOnce (instances, 4, noiseAndSine (2, 48000, 2));

    for (size_t i = 0; i < outputs.size(); ++i)
    {
        EXPECT_TRUE (isClean (outputs[i])) << "instance " << i;
        EXPECT_EQ (maxAbsDifference (outputs[i], outputs[0]), 0.0f) << "instance " << i;
    }
}

// While one instance plays, others are created, run and destroyed. The playing one is
// undisturbed: its output equals that of an instance that played alone.
TEST_P (HostedLifetime, DestroyingInstancesWhileAnotherProcesses)
{
    auto playing = load (48000.0, scenarios::blockSize), alone = load (48000.0, scenarios::blockSize);
    ASSERT_TRUE (playing != nullptr && alone != nullptr);
    const auto input = noiseAndSine (2, 200 * scenarios::blockSize, 3);

    const auto result = scenarios::processWhileOthersComeAndGo (*playing, factory(), input);
    auto expected = input;
    scenarios::processInBlocks (*alone, expected);

    EXPECT_GE (result.destroyed, input.getNumSamples() / scenarios::blockSize / 20 - 1);
    EXPECT_EQ (maxAbsDifference (result.output, expected), 0.0f);
}

ZYR_FOR_BOTH_FORMATS (HostedLifetime);
