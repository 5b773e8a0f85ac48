#include "tests/host/HostedTest.h"
#include "tests/host/RenderScenario.h"

using namespace zyr::host;
using namespace zyr::test;

namespace
{
    class HostedProgramsAndBuses : public HostedTest
    {
    protected:
        // Loaded, with every stage engaged, prepared with the layout it has now and settled.
        std::unique_ptr<juce::AudioPluginInstance> engaged (const juce::AudioProcessor::BusesLayout* layout = nullptr)
        {
            auto instance = load (48000.0, 512, false);

            if (instance != nullptr)
            {
                if (layout != nullptr)
                    instance->setBusesLayout (*layout);

                zyr::render::applySettingsAsHost (*instance);
                instance->prepareToPlay (48000.0, 512);
                settle (*instance);
            }

            return instance;
        }
    };

    juce::AudioProcessor::BusesLayout layoutOf (const juce::AudioChannelSet& set)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        return layout;
    }
}

// Program calls as hosts make them: how many programs, their names, which is current; selecting
// program 0 (some hosts do right after restoring a project), one that does not exist, renaming.
// The plug-in has one program without a name (JUCE's VST3 wrapper lists none for a single one);
// none of the calls may change anything the plug-in holds.
TEST_P (HostedProgramsAndBuses, ProgramCallsChangeNothing)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    juce::Random random (31);

    for (auto* p : ownParameters (*instance))
        p->setValueNotifyingHost (random.nextFloat());

    settle (*instance);
    const auto before = pluginStateIn (format(), saveHostState (*instance));

    EXPECT_LE (instance->getNumPrograms(), 1);
    EXPECT_EQ (instance->getCurrentProgram(), 0);

    for (int program = 0; program < instance->getNumPrograms(); ++program)
        EXPECT_EQ (instance->getProgramName (program), "");

    for (const int program : { 0, 3, -1, 0 })
    {
        instance->setCurrentProgram (program);
        settle (*instance);
    }

    instance->changeProgramName (0, "Renamed");
    settle (*instance);

    EXPECT_EQ (instance->getCurrentProgram(), 0);
    EXPECT_EQ (pluginStateIn (format(), saveHostState (*instance)), before);
}

// A DAW puts the plug-in on a mono track by setting mono in and out through the host. Mono must
// sound like one side of a stereo instance fed the same on both sides, and the instance must go
// back to stereo afterwards. LV2 declares stereo only: mono is refused and stereo goes on.
TEST_P (HostedProgramsAndBuses, MonoAndStereoLayoutsSetThroughTheHost)
{
    const auto mono = layoutOf (juce::AudioChannelSet::mono()), stereo = layoutOf (juce::AudioChannelSet::stereo());
    auto instance = engaged (&mono), reference = engaged();
    ASSERT_TRUE (instance != nullptr && reference != nullptr);

    const auto signal = noiseAndSine (1, 48000, 13);
    juce::AudioBuffer<float> both (2, signal.getNumSamples());
    both.copyFrom (0, 0, signal, 0, 0, signal.getNumSamples());
    both.copyFrom (1, 0, signal, 0, 0, signal.getNumSamples());
    const auto stereoOut = processInBlocks (*reference, both, 512);

    if (format() == Format::lv2)
    {
        EXPECT_EQ (instance->getTotalNumOutputChannels(), 2) << "mono was not refused";
        EXPECT_EQ (maxAbsDifference (processInBlocks (*instance, both, 512), stereoOut), 0.0f);
        return;
    }

    ASSERT_EQ (instance->getTotalNumInputChannels(), 1);
    ASSERT_EQ (instance->getTotalNumOutputChannels(), 1);
    const auto monoOut = processInBlocks (*instance, signal, 512);
    juce::AudioBuffer<float> left (1, signal.getNumSamples());
    left.copyFrom (0, 0, stereoOut, 0, 0, signal.getNumSamples());
    EXPECT_EQ (maxAbsDifference (monoOut, left), 0.0f);
    EXPECT_TRUE (isClean (monoOut));

    instance->releaseResources();
    ASSERT_TRUE (instance->setBusesLayout (stereo));
    instance->prepareToPlay (48000.0, 512);
    settle (*instance);
    auto fresh = engaged();
    ASSERT_NE (fresh, nullptr);
    EXPECT_EQ (maxAbsDifference (processInBlocks (*instance, both, 512), processInBlocks (*fresh, both, 512)), 0.0f);
}

// Hosts switch buses off and on (a track's input disconnected, routing changed). Whatever the
// format lets through, playing goes on without harm; with both buses on again the plug-in sounds
// exactly as an instance that never lost them.
TEST_P (HostedProgramsAndBuses, DisablingAndReenablingBuses)
{
    auto instance = engaged();
    ASSERT_NE (instance, nullptr);
    const auto noise = noiseAndSine (2, 8192, 14, 1.0f);

    for (const auto [input, output] : { std::pair { false, true }, { true, false }, { false, false } })
    {
        instance->releaseResources();
        instance->getBus (true, 0)->enable (input);
        instance->getBus (false, 0)->enable (output);
        instance->prepareToPlay (48000.0, 512);
        EXPECT_TRUE (isClean (processInBlocks (*instance, noise, 512))) << "input " << input << ", output " << output;

        instance->releaseResources();
        instance->getBus (true, 0)->enable (true);
        instance->getBus (false, 0)->enable (true);
        ASSERT_EQ (instance->getTotalNumInputChannels(), 2);
        ASSERT_EQ (instance->getTotalNumOutputChannels(), 2);
    }

    instance->prepareToPlay (48000.0, 512);
    settle (*instance);
    auto fresh = engaged();
    ASSERT_NE (fresh, nullptr);
    EXPECT_EQ (maxAbsDifference (processInBlocks (*instance, noise, 512), processInBlocks (*fresh, noise, 512)), 0.0f);
}

ZYR_FOR_BOTH_FORMATS (HostedProgramsAndBuses);
