#include "tests/host/HostedTest.h"
#include "tests/support/StateFuzz.h"

using namespace zyr::host;
using namespace zyr::test;

namespace
{
    class HostedBadState : public HostedTest
    {
    protected:
        // A past of its own for an instance: its settings, its slot names, and which slot is live.
        std::unique_ptr<juce::AudioPluginInstance> withPast (int seed, const char* nameA, const char* nameB, bool bLive)
        {
            auto instance = load();

            if (instance == nullptr)
                return instance;

            juce::Random random (seed);

            // The bypass stays off: a state without it keeps the current one, which must not differ.
            for (auto* p : ownParameters (*instance))
                p->setValueNotifyingHost (p == &parameterNamed (*instance, "Bypass") ? 0.0f : random.nextFloat());

            settle (*instance);
            const auto saved = saveHostState (*instance);
            auto state = xmlOf (pluginStateIn (format(), saved));

            if (state == nullptr)
                return {};

            state->setAttribute ("slotPresetA", nameA);
            state->setAttribute ("slotPresetB", nameB);
            auto past = withPluginState (format(), saved, binaryOf (*state));

            if (bLive)
            {
                auto slotB = slotTreeIn (*state, "STATE_A").createCopy();
                slotB.getChildWithProperty ("id", "zyrFreq").setProperty ("value", 30 + random.nextInt (4970), nullptr);
                past = withSlotBLive (format(), past, slotB, slotTreeIn (*state, "STATE_A"),
                                      "0.1,0.2,0.3,0.4,0.5,0.6,0.7,0.8,0.9,1,0,0.1,0.2");
            }

            restoreHostState (*instance, past);
            return instance;
        }

        juce::MemoryBlock pluginState (juce::AudioPluginInstance& instance)
        {
            return pluginStateIn (format(), saveHostState (instance));
        }
    };
}

// The state fuzz battery, hosted: every corrupted plug-in state reaches the plug-in inside the
// host's own state, as a damaged project hands it over. Two instances with different pasts get
// the same input. Refused, each must be exactly as it was; accepted, both must end up identical.
// Nothing may crash.
TEST_P (HostedBadState, CorruptedStatesAreRefusedWholeOrAcceptedWhole)
{
    auto first = withPast (1, "User/One", "User/Two", false);
    auto second = withPast (2, "Factory/Other", "User/Three", true);
    auto source = withPast (3, "User/Source A", "User/Source B", false);
    ASSERT_TRUE (first != nullptr && second != nullptr && source != nullptr);

    const auto firstPast = saveHostState (*first), secondPast = saveHostState (*second);
    const auto firstPastState = pluginState (*first), secondPastState = pluginState (*second);
    const auto host = saveHostState (*source);
    const auto valid = pluginStateIn (format(), host);
    const auto validXml = xmlOf (valid);
    ASSERT_NE (validXml, nullptr);

    stateFuzz::Rng rng (20240612);
    int accepted = 0, refused = 0;
    constexpr int numCases = 1000;

    for (int i = 0; i < numCases; ++i)
    {
        const auto input = withPluginState (format(), host, stateFuzz::corruptedState (rng, i, valid, *validXml));
        first->setStateInformation (input.getData(), (int) input.getSize());
        second->setStateInformation (input.getData(), (int) input.getSize());
        const auto firstNow = pluginState (*first), secondNow = pluginState (*second);
        const bool firstChanged = firstNow != firstPastState, secondChanged = secondNow != secondPastState;

        ASSERT_EQ (firstChanged, secondChanged) << "case " << i << ": one instance took the state, the other did not";

        if (! firstChanged)
        {
            ++refused;
            continue;
        }

        ++accepted;
        ASSERT_EQ (firstNow, secondNow) << "case " << i << ": the result depends on what was there before";

        first->setStateInformation (firstPast.getData(), (int) firstPast.getSize());
        second->setStateInformation (secondPast.getData(), (int) secondPast.getSize());
        ASSERT_EQ (pluginState (*first), firstPastState) << "case " << i;
        ASSERT_EQ (pluginState (*second), secondPastState) << "case " << i;
    }

    // Both ways must have been taken often enough for the test to mean something.
    EXPECT_GT (accepted, numCases / 20);
    EXPECT_GT (refused, numCases / 5);
}

ZYR_FOR_BOTH_FORMATS (HostedBadState);
