#include "engine/ZyrAudioProcessor.h"
#include "tests/support/HostScenarios.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace zyr::test;

// The editor's lifetime where the sanitizers watch it (the hosted checks show it in a window of a
// real host): AddressSanitizer for anything used after it is freed or leaked, ThreadSanitizer for
// races between the editor's controls and the audio thread's automation.
namespace
{
    std::unique_ptr<ZyrAudioProcessor> playing()
    {
        auto processor = std::make_unique<ZyrAudioProcessor>();
        processor->setRateAndBufferSizeDetails (48000.0, 64);
        processor->prepareToPlay (48000.0, 64);
        return processor;
    }
}

// Opened and closed fifty times while the audio thread plays and automation moves every parameter.
TEST (EditorThreads, OpensAndClosesFiftyTimesDuringPlaybackAndAutomation)
{
    ::unsetenv ("DISPLAY");
    auto processor = playing();
    const auto params = processor->getParameters();
    juce::Random automation (12);
    int opened = 0;

    const auto played = scenarios::playWhile (
        *processor, [&] (int) { params[automation.nextInt (params.size())]->setValueNotifyingHost (automation.nextFloat()); },
        [&] (const std::atomic<int>&)
        {
            for (int i = 0; i < 50; ++i)
            {
                const std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
                opened += editor != nullptr ? 1 : 0;
                pumpMessages (10);
            }
        });

    EXPECT_EQ (opened, 50);
    EXPECT_GT (played.blocks, 50);
    EXPECT_EQ (played.firstBad, -1);
}

// Two instances' editors open at once, both following their parameters, closed one after the other.
TEST (EditorLifetime, TwoInstancesEditorsOpenAtOnce)
{
    ::unsetenv ("DISPLAY");
    auto first = playing(), second = playing();
    std::unique_ptr<juce::AudioProcessorEditor> one (first->createEditorIfNeeded()), two (second->createEditorIfNeeded());
    ASSERT_TRUE (one != nullptr && two != nullptr);

    first->apvts.getParameter (ids::zyrDriveDb)->setValueNotifyingHost (0.9f);
    second->apvts.getParameter (ids::zyrDriveDb)->setValueNotifyingHost (0.1f);
    pumpMessages (100);

    one.reset();
    pumpMessages (20);
    two.reset();
    pumpMessages (20);
}
