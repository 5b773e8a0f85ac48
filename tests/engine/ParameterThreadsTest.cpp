#include "tests/engine/ChainTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace zyr::test;

// Parameters change on two threads at once while the audio thread processes: the message thread
// (editor gestures, the host's mixer) and the audio thread itself (host automation between
// blocks). The message thread also runs what its timers run: the poller's dirty re-check and the
// meter step. Thousands of blocks; under ThreadSanitizer no race may show, and the output stays
// clean.
TEST (ParameterThreads, MessageAndAudioThreadsSetParametersWhileProcessing)
{
    constexpr int blocks = 4000;
    auto processor = makePrepared (48000.0, 64);
    const auto params = processor->getParameters();
    std::atomic<int> processed { 0 }, firstBad { -1 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> block (2, 64);
        juce::MidiBuffer midi;
        juce::Random random (2);

        for (int n = 0; n < blocks; ++n)
        {
            if (n % 4 == 0)
                params[random.nextInt (params.size())]->setValueNotifyingHost (random.nextFloat());

            fillNoise (block, random);
            processor->processBlock (block, midi);

            if (! isClean (block) && firstBad < 0)
                firstBad = n;

            ++processed;
        }
    });

    juce::Random random (3);

    for (int i = 0; processed < blocks; ++i)
    {
        auto* p = params[random.nextInt (params.size())];
        p->beginChangeGesture();
        p->setValueNotifyingHost (random.nextFloat());
        p->endChangeGesture();

        if (i % 16 == 0)
        {
            processor->rtAsync.timerCallback();
            processor->advanceMeters (juce::Time::getMillisecondCounterHiRes() / 1000.0);
            pumpMessages (0);
        }
    }

    audio.join();
    EXPECT_EQ (firstBad.load(), -1) << "first block with a NaN, an Inf or a subnormal";
}
