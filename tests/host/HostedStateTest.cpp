#include "engine/ParameterIds.h"
#include "tests/host/HostedTest.h"

using namespace zyr::host;
using namespace zyr::test;

namespace
{
    class HostedState : public HostedTest
    {
    };
}

// The host sets parameters, the user has switched to slot B with its own name and settings, and the
// host saves the project; a fresh instance restored from it is the same instance again.
TEST_P (HostedState, SlotsNamesBaselinesAndBypassSurviveARoundTrip)
{
    auto first = load();
    ASSERT_NE (first, nullptr);

    parameterNamed (*first, "Input").setValueNotifyingHost (0.4f);  // -6 dB
    parameterNamed (*first, "Drive").setValueNotifyingHost (0.25f); // 9 dB
    settle (*first);

    const auto initial = saveHostState (*first);
    const auto initialState = xmlOf (pluginStateIn (format(), initial));
    ASSERT_NE (initialState, nullptr) << "no plug-in state found in the host's state";
    ASSERT_DOUBLE_EQ (paramIn (slotTreeIn (*initialState, "STATE_A"), ids::zyrDriveDb), 9.0);

    // Slot B live with its own settings, as after a switch in the editor.
    juce::XmlElement switched (*initialState);
    auto slotB = slotTreeIn (switched, "STATE_A").createCopy();
    slotB.getChildWithProperty ("id", ids::zyrDriveDb).setProperty ("value", 30.0, nullptr);
    slotB.getChildWithProperty ("id", ids::inputGain).setProperty ("value", 6.0, nullptr);
    setSlotTreeIn (switched, "STATE_B", slotB);
    switched.setAttribute ("isStateA", "0");
    switched.setAttribute ("slotPresetA", "User/Warm");
    switched.setAttribute ("slotPresetB", "User/Bright");
    switched.setAttribute ("slotHasBaselineA", "1");
    switched.setAttribute ("slotDirtyA", "1");
    switched.setAttribute ("slotBaselineA01", "0.1,0.2,0.3,0.4,0.5,0.6,0.7,0.8,0.9,1,0,0.123456789,0.5");

    restoreHostState (*first, withPluginState (format(), initial, binaryOf (switched)));
    EXPECT_NEAR (parameterNamed (*first, "Drive").getValue(), 30.0f / 36.0f, 1e-6);
    EXPECT_NEAR (parameterNamed (*first, "Input").getValue(), 0.6f, 1e-6);

    // Host automation on the live slot, and the bypass.
    parameterNamed (*first, "Global Mix").setValueNotifyingHost (0.4f);
    parameterNamed (*first, "Bypass").setValueNotifyingHost (1.0f);
    settle (*first);

    const auto saved = saveHostState (*first);
    const auto savedState = xmlOf (pluginStateIn (format(), saved));
    ASSERT_NE (savedState, nullptr);
    EXPECT_EQ (savedState->getStringAttribute ("isStateA"), "0");
    EXPECT_EQ (savedState->getStringAttribute ("globalBypassOn"), "1");
    EXPECT_EQ (savedState->getStringAttribute ("slotPresetA"), "User/Warm");
    EXPECT_EQ (savedState->getStringAttribute ("slotPresetB"), "User/Bright");
    EXPECT_EQ (savedState->getStringAttribute ("slotDirtyA"), "1");
    EXPECT_EQ (savedState->getStringAttribute ("slotDirtyB"), "1") << "the mix moved away from B's baseline";
    EXPECT_EQ (savedState->getStringAttribute ("slotBaselineA01").upToFirstOccurrenceOf (",", false, false),
               "0.100000001");
    EXPECT_DOUBLE_EQ (paramIn (slotTreeIn (*savedState, "STATE_A"), ids::zyrDriveDb), 9.0);
    EXPECT_DOUBLE_EQ (paramIn (slotTreeIn (*savedState, "STATE_A"), ids::inputGain), -6.0);
    EXPECT_DOUBLE_EQ (paramIn (slotTreeIn (*savedState, "STATE_B"), ids::zyrDriveDb), 30.0);
    EXPECT_NEAR (paramIn (slotTreeIn (*savedState, "STATE_B"), ids::globalMix), 40.0, 1e-4);

    auto second = load();
    ASSERT_NE (second, nullptr);
    restoreHostState (*second, saved);

    const auto params = ownParameters (*first), restoredParams = ownParameters (*second);
    ASSERT_EQ (params.size(), restoredParams.size());

    for (int i = 0; i < params.size(); ++i)
        EXPECT_FLOAT_EQ (restoredParams[i]->getValue(), params[i]->getValue()) << params[i]->getName (100);

    const auto savedAgain = saveHostState (*second);
    EXPECT_EQ (pluginStateIn (format(), savedAgain), pluginStateIn (format(), saved));
    EXPECT_EQ (savedAgain, saved) << "the host's whole state";
}

// Random settings of every parameter come back exactly in a new instance, with slot A live, and
// with slot B live and moved by the host while slot A is stored dirty. Saving the new instance
// gives the same state, except that a slot that never had a baseline (B of an instance that never
// switched) now has one, as every restore gives one; from then on the state is a fixed point:
// restored into a third instance, it is saved byte for byte again.
TEST_P (HostedState, RandomParametersComeBackExactlyInAFreshInstance)
{
    juce::Random random (21);

    const auto randomise = [&random] (juce::AudioPluginInstance& instance, int count)
    {
        const auto params = ownParameters (instance);

        for (int i = 0; i < count; ++i)
            params[count < params.size() ? random.nextInt (params.size()) : i]->setValueNotifyingHost (random.nextFloat());

        settle (instance);
    };

    const auto restoredFrom = [this] (const juce::MemoryBlock& saved)
    {
        auto instance = load();

        if (instance != nullptr)
            restoreHostState (*instance, saved);

        return instance;
    };

    for (const bool bLive : { false, true })
        for (int round = 0; round < 3; ++round)
        {
            auto first = load();
            ASSERT_NE (first, nullptr);
            randomise (*first, 14);

            if (bLive)
            {
                const auto saved = saveHostState (*first);
                const auto state = xmlOf (pluginStateIn (format(), saved));
                ASSERT_NE (state, nullptr);
                auto slotA = slotTreeIn (*state, "STATE_A").createCopy();
                slotA.getChildWithProperty ("id", ids::zyrDriveDb).setProperty ("value", 36.0 * random.nextDouble(), nullptr);
                slotA.getChildWithProperty ("id", ids::globalMix).setProperty ("value", 100.0 * random.nextDouble(), nullptr);
                juce::StringArray baseline;

                for (int i = 0; i < ids::numTracked; ++i)
                    baseline.add (juce::String (random.nextDouble(), 9));

                restoreHostState (*first, withSlotBLive (format(), saved, slotTreeIn (*state, "STATE_A"), slotA, baseline.joinIntoString (",")));
                randomise (*first, 3);
            }

            const auto saved = saveHostState (*first);
            auto second = restoredFrom (saved);
            ASSERT_NE (second, nullptr);
            EXPECT_EQ (heldParameterValues (format(), *second), heldParameterValues (format(), *first)) << "round " << round;

            // Heard as well, not only read from what both save: after three seconds of silence
            // every filter, delay and limiter of both has come to rest, and the same signal must
            // then come out of both the same.
            juce::AudioBuffer<float> rest (2, 3 * 48000);
            rest.clear();
            const auto signal = noiseAndSine (2, 8192, round);

            for (auto* instance : { first.get(), second.get() })
                processInBlocks (*instance, rest, 512);

            EXPECT_EQ (maxAbsDifference (processInBlocks (*second, signal, 512), processInBlocks (*first, signal, 512)), 0.0f)
                << "round " << round;

            const auto savedAgain = saveHostState (*second);
            auto expected = xmlOf (pluginStateIn (format(), saved));
            const auto actual = xmlOf (pluginStateIn (format(), savedAgain));
            ASSERT_TRUE (expected != nullptr && actual != nullptr);
            EXPECT_EQ (expected->getStringAttribute ("isStateA"), bLive ? "0" : "1");

            if (expected->getStringAttribute ("slotHasBaselineB") == "0")
                for (auto* name : { "slotHasBaselineB", "slotBaselineB01" })
                    expected->setAttribute (name, actual->getStringAttribute (name));

            EXPECT_EQ (actual->toString(), expected->toString()) << "round " << round;

            auto third = restoredFrom (savedAgain);
            ASSERT_NE (third, nullptr);
            EXPECT_EQ (saveHostState (*third), savedAgain) << "the host's whole state, round " << round;
        }
}

ZYR_FOR_BOTH_FORMATS (HostedState);
