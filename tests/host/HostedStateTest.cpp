#include "tests/host/HostedPlugin.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace zyr::host;

namespace
{
    class HostedState : public ::testing::TestWithParam<Format>
    {
    protected:
        std::unique_ptr<juce::AudioPluginInstance> load()
        {
            auto plugin = loadBuiltPlugin (GetParam());
            EXPECT_NE (plugin.instance, nullptr) << plugin.error;

            if (plugin.instance != nullptr)
            {
                plugin.instance->prepareToPlay (48000.0, 512);
                settle (*plugin.instance);
            }

            return std::move (plugin.instance);
        }

        // Lets parameter changes and restored states reach the plug-in: LV2 passes both on with the
        // next block and applies a restored state on its own message thread.
        static void settle (juce::AudioPluginInstance& instance)
        {
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            buffer.clear();
            instance.processBlock (buffer, midi);
            zyr::test::pumpMessages (100);
            buffer.clear();
            instance.processBlock (buffer, midi);
        }

        static juce::AudioProcessorParameter& parameterNamed (juce::AudioPluginInstance& instance, const char* name)
        {
            for (auto* p : ownParameters (instance))
                if (p->getName (100) == name)
                    return *p;

            ADD_FAILURE() << "no parameter " << name;
            return *instance.getParameters()[0];
        }

        static juce::MemoryBlock save (juce::AudioPluginInstance& instance)
        {
            juce::MemoryBlock block;
            instance.getStateInformation (block);
            return block;
        }

        static void restore (juce::AudioPluginInstance& instance, const juce::MemoryBlock& block)
        {
            instance.setStateInformation (block.getData(), (int) block.getSize());
            settle (instance);
        }

        static std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& block)
        {
            return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        }

        static juce::ValueTree slotTree (const juce::XmlElement& state, const char* tag)
        {
            juce::MemoryBlock blob;
            const auto* child = state.getChildByName (tag);

            if (child == nullptr || ! blob.fromBase64Encoding (child->getAllSubText()))
                return {};

            const auto xml = xmlOf (blob);
            return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
        }

        static void setSlotTree (juce::XmlElement& state, const char* tag, const juce::ValueTree& tree)
        {
            juce::MemoryBlock blob;
            juce::AudioProcessor::copyXmlToBinary (*tree.createXml(), blob);
            auto* child = state.getChildByName (tag);
            child->deleteAllTextElements();
            child->addTextElement (blob.toBase64Encoding());
        }

        static double valueIn (const juce::ValueTree& slot, const char* id)
        {
            return (double) slot.getChildWithProperty ("id", id)["value"];
        }
    };
}

// The host sets parameters, the user has switched to slot B with its own name and settings, and the
// host saves the project; a fresh instance restored from it is the same instance again.
TEST_P (HostedState, SlotsNamesBaselinesAndBypassSurviveARoundTrip)
{
    const auto format = GetParam();
    auto first = load();
    ASSERT_NE (first, nullptr);

    parameterNamed (*first, "Input").setValueNotifyingHost (0.4f);  // -6 dB
    parameterNamed (*first, "Drive").setValueNotifyingHost (0.25f); // 9 dB
    settle (*first);

    const auto initial = save (*first);
    const auto initialState = xmlOf (pluginStateIn (format, initial));
    ASSERT_NE (initialState, nullptr) << "no plug-in state found in the host's state";
    ASSERT_DOUBLE_EQ (valueIn (slotTree (*initialState, "STATE_A"), "zyrDriveDb"), 9.0);

    // Slot B live with its own settings, as after a switch in the editor.
    juce::XmlElement switched (*initialState);
    auto slotB = slotTree (switched, "STATE_A").createCopy();
    slotB.getChildWithProperty ("id", "zyrDriveDb").setProperty ("value", 30.0, nullptr);
    slotB.getChildWithProperty ("id", "inputGain").setProperty ("value", 6.0, nullptr);
    setSlotTree (switched, "STATE_B", slotB);
    switched.setAttribute ("isStateA", "0");
    switched.setAttribute ("slotPresetA", "User/Warm");
    switched.setAttribute ("slotPresetB", "User/Bright");
    switched.setAttribute ("slotHasBaselineA", "1");
    switched.setAttribute ("slotDirtyA", "1");
    switched.setAttribute ("slotBaselineA01", "0.1,0.2,0.3,0.4,0.5,0.6,0.7,0.8,0.9,1,0,0.123456789,0.5");

    juce::MemoryBlock switchedBinary;
    juce::AudioProcessor::copyXmlToBinary (switched, switchedBinary);
    restore (*first, withPluginState (format, initial, switchedBinary));
    EXPECT_NEAR (parameterNamed (*first, "Drive").getValue(), 30.0f / 36.0f, 1e-6);
    EXPECT_NEAR (parameterNamed (*first, "Input").getValue(), 0.6f, 1e-6);

    // Host automation on the live slot, and the bypass.
    parameterNamed (*first, "Global Mix").setValueNotifyingHost (0.4f);
    parameterNamed (*first, "Bypass").setValueNotifyingHost (1.0f);
    settle (*first);

    const auto saved = save (*first);
    const auto savedState = xmlOf (pluginStateIn (format, saved));
    ASSERT_NE (savedState, nullptr);
    EXPECT_EQ (savedState->getStringAttribute ("isStateA"), "0");
    EXPECT_EQ (savedState->getStringAttribute ("globalBypassOn"), "1");
    EXPECT_EQ (savedState->getStringAttribute ("slotPresetA"), "User/Warm");
    EXPECT_EQ (savedState->getStringAttribute ("slotPresetB"), "User/Bright");
    EXPECT_EQ (savedState->getStringAttribute ("slotDirtyA"), "1");
    EXPECT_EQ (savedState->getStringAttribute ("slotDirtyB"), "1") << "the mix moved away from B's baseline";
    EXPECT_EQ (savedState->getStringAttribute ("slotBaselineA01").upToFirstOccurrenceOf (",", false, false),
               "0.100000001");
    EXPECT_DOUBLE_EQ (valueIn (slotTree (*savedState, "STATE_A"), "zyrDriveDb"), 9.0);
    EXPECT_DOUBLE_EQ (valueIn (slotTree (*savedState, "STATE_A"), "inputGain"), -6.0);
    EXPECT_DOUBLE_EQ (valueIn (slotTree (*savedState, "STATE_B"), "zyrDriveDb"), 30.0);
    EXPECT_NEAR (valueIn (slotTree (*savedState, "STATE_B"), "globalMix"), 40.0, 1e-4);

    auto second = load();
    ASSERT_NE (second, nullptr);
    restore (*second, saved);

    const auto params = ownParameters (*first), restoredParams = ownParameters (*second);
    ASSERT_EQ (params.size(), restoredParams.size());

    for (int i = 0; i < params.size(); ++i)
        EXPECT_FLOAT_EQ (restoredParams[i]->getValue(), params[i]->getValue()) << params[i]->getName (100);

    const auto savedAgain = save (*second);
    EXPECT_EQ (pluginStateIn (format, savedAgain), pluginStateIn (format, saved));
    EXPECT_EQ (savedAgain, saved) << "the host's whole state";
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedState, ::testing::Values (Format::vst3, Format::lv2),
                          [] (const auto& info) { return std::string (formatName (info.param)); });
