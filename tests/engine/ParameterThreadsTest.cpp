#include "tests/engine/ChainTestSupport.h"
#include "tests/support/HostScenarios.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace zyr::test;

// Parameters change on two threads at once while the audio thread processes: the message thread
// (editor gestures, the host's mixer) and the audio thread itself (host automation between
// blocks). The message thread also runs what its timers run: the poller's dirty re-check and the
// meter step. Thousands of blocks; under ThreadSanitizer no race may show, and the output stays
// clean.
TEST (ParameterThreads, MessageAndAudioThreadsSetParametersWhileProcessing)
{
    auto processor = makePrepared (48000.0, 64);
    const auto params = processor->getParameters();
    juce::Random automation (4);

    const auto played = scenarios::setParametersWhilePlaying (
        *processor, params, 4000,
        [&] (int block)
        {
            if (block % 4 == 0)
                params[automation.nextInt (params.size())]->setValueNotifyingHost (automation.nextFloat());
        },
        [&]
        {
            processor->rtAsync.timerCallback();
            processor->advanceMeters (juce::Time::getMillisecondCounterHiRes() / 1000.0);
            pumpMessages (0);
        });

    EXPECT_EQ (played.firstBad, -1) << "first block with a NaN, an Inf or a subnormal";
}
