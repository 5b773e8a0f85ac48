#include "tests/host/HostedTest.h"

#include <atomic>
#include <thread>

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
    constexpr int blocks = 5000;
    auto instance = load (48000.0, 64);
    ASSERT_NE (instance, nullptr);
    const auto params = ownParameters (*instance);
    std::atomic<int> processed { 0 }, firstBad { -1 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> block (2, 64);
        juce::MidiBuffer midi;
        const auto input = noiseAndSine (2, 64, 9);

        for (int n = 0; n < blocks; ++n)
        {
            block.makeCopyOf (input, true);
            instance->processBlock (block, midi);

            if (! isClean (block) && firstBad < 0)
                firstBad = n;

            ++processed;
        }
    });

    juce::Random random (6);

    for (int i = 0; processed < blocks; ++i)
    {
        auto* p = params[random.nextInt (params.size())];
        p->beginChangeGesture();
        p->setValueNotifyingHost (random.nextFloat());
        p->endChangeGesture();

        if (i % 8 == 0)
            pumpMessages (0);
    }

    audio.join();
    EXPECT_EQ (firstBad.load(), -1) << "first block with a NaN, an Inf or a subnormal";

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
