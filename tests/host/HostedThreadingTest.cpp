#include "tests/host/HostedTest.h"
#include "tests/support/HostScenarios.h"

using namespace zyr::host;
using namespace zyr::test;

namespace
{
    class HostedThreading : public HostedTest
    {
    };
}

// A DAW's message thread sets parameters (its mixer, a control surface) while the audio thread
// processes, for thousands of blocks. Nothing may crash, the output stays clean, and afterwards
// the plug-in holds exactly what an undisturbed instance holds for the same last values.
TEST_P (HostedThreading, MessageThreadSetsParametersWhileAnotherThreadProcesses)
{
    auto instance = load (48000.0, 64);
    ASSERT_NE (instance, nullptr);

    const auto played = scenarios::setParametersWhilePlaying (*instance, ownParameters (*instance), 5000, {}, [] { pumpMessages (0); });
    EXPECT_EQ (played.firstBad, -1) << "first block with a NaN, an Inf or a subnormal";

    // The last word of the message thread, then the same values in an instance left in peace.
    auto undisturbed = load (48000.0, 64);
    ASSERT_NE (undisturbed, nullptr);

    for (auto* target : { instance.get(), undisturbed.get() })
    {
        juce::Random last (7);

        for (auto* p : ownParameters (*target))
            p->setValueNotifyingHost (last.nextFloat());

        settle (*target);
    }

    EXPECT_EQ (heldParameterValues (format(), *instance), heldParameterValues (format(), *undisturbed));
}

ZYR_FOR_BOTH_FORMATS (HostedThreading);
