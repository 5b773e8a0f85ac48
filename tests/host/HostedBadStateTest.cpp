#include "tests/host/HostedTest.h"
#include "tests/support/HostileXml.h"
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
// host's own state, as a damaged project hands it over, and is refused whole or accepted whole.
// Nothing may crash.
TEST_P (HostedBadState, CorruptedStatesAreRefusedWholeOrAcceptedWhole)
{
    auto first = withPast (1, "User/One", "User/Two", false);
    auto second = withPast (2, "Factory/Other", "User/Three", true);
    auto source = withPast (3, "User/Source A", "User/Source B", false);
    ASSERT_TRUE (first != nullptr && second != nullptr && source != nullptr);

    // The corruptions start from a bypassed state and the judges are not bypassed: a refused state
    // whose bypass got through was half-applied.
    parameterNamed (*source, "Bypass").setValueNotifyingHost (1.0f);
    settle (*source);

    const auto host = saveHostState (*source);
    const auto valid = pluginStateIn (format(), host);
    const auto validXml = xmlOf (valid);
    ASSERT_NE (validXml, nullptr);

    const auto judge = [this] (juce::AudioPluginInstance& instance)
    {
        return stateFuzz::Judge { [&instance] (const juce::MemoryBlock& b) { instance.setStateInformation (b.getData(), (int) b.getSize()); },
                                  [this, &instance] { return pluginState (instance); } };
    };

    stateFuzz::Rng rng (20240612);
    constexpr int numCases = 1000;

    const auto outcome = stateFuzz::refusedWholeOrAcceptedWhole (
        judge (*first), judge (*second), saveHostState (*first), saveHostState (*second), numCases, rng, valid, *validXml,
        [this, &host] (const juce::MemoryBlock& pluginPart) { return withPluginState (format(), host, pluginPart); });
    EXPECT_EQ (outcome.failure, "");

    // Both ways must have been taken often enough for the test to mean something.
    EXPECT_GT (outcome.accepted, numCases / 20);
    EXPECT_GT (outcome.refused, numCases / 5);
}

// Hostile XML texts, as the plug-in's whole state and as both slots of a real one, reach the
// plug-in inside the host's own state: each is refused whole, and the instance stays as it was.
TEST_P (HostedBadState, HostileXmlTextsAreRefusedWhole)
{
    auto instance = withPast (4, "User/Four", "User/Five", true);
    ASSERT_NE (instance, nullptr);

    const auto host = saveHostState (*instance);
    const auto before = pluginState (*instance);
    const auto realXml = xmlOf (before);
    ASSERT_NE (realXml, nullptr);
    const auto realSlot = slotTreeIn (*realXml, "STATE_A").toXmlString().toStdString();

    const auto expectRefused = [&] (const juce::MemoryBlock& pluginPart, const std::string& what)
    {
        restoreHostState (*instance, withPluginState (format(), host, pluginPart));
        EXPECT_TRUE (pluginState (*instance) == before) << what;
    };

    for (const auto& c : hostileXml::cases ("ZYRStateV1", hostileXml::textOf (before)))
        expectRefused (hostileXml::binaryOfText (c.text), "as the state: " + c.what);

    for (const auto& c : hostileXml::cases ("ZYRParamsV1", realSlot))
    {
        auto state = *realXml;

        for (const char* slot : { "STATE_A", "STATE_B" })
        {
            auto* element = state.getChildByName (slot);
            element->deleteAllTextElements();
            element->addTextElement (hostileXml::binaryOfText (c.text).toBase64Encoding());
        }

        expectRefused (binaryOf (state), "as both slots: " + c.what);
    }
}

ZYR_FOR_BOTH_FORMATS (HostedBadState);
