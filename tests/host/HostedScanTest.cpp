/*
 * Checks what a host learns when it scans and loads the built plug-in in each format: its name and
 * maker, its fourteen parameters with their order and texts, the bus layouts it accepts, and that
 * a discrete choice picked by name reaches the plug-in's own state. Each test gets a fresh
 * instance from SetUp, which loads the plug-in unprepared. Only the choices test prepares it,
 * before moving parameters and settling.
 */
#include "engine/ParameterIds.h"
#include "tests/host/HostedTest.h"

#include <gtest/gtest.h>

using namespace zyr::host;
using namespace zyr::test;

namespace
{
    class HostedScan : public HostedTest
    {
    protected:
        // A fatal assertion in SetUp makes gtest skip the test body, so every test may dereference
        // the instance.
        void SetUp() override
        {
            plugin = loadBuiltPlugin (format());
            ASSERT_NE (plugin.instance, nullptr) << plugin.error;
        }

        juce::AudioPluginInstance& instance() { return *plugin.instance; }

        HostedPlugin plugin;
    };
}

TEST_P (HostedScan, ScansWithItsNameAndFourteenParametersInOrder)
{
    EXPECT_EQ (plugin.description.name, "ZYR");
    EXPECT_EQ (instance().getName(), "ZYR");
    EXPECT_EQ (plugin.description.manufacturerName, "Ostrik");
    EXPECT_FALSE (plugin.description.isInstrument);

    const char* names[] { "Bypass", "Input", "Output", "Drive", "Frequency", "Amount", "Limiter Mode",
                          "Channel Mode (ignored in mono)", "HPF", "LPF", "Filters Placement", "Phase Flip",
                          "Delay (ms)", "Global Mix" };
    const char* defaultTexts[] { "Off", "0.00 dB", "0.00 dB", "18.0 dB", "1.00 kHz", "50 %", "Off",
                                 "Stereo", "Off", "Off", "Pre Pedal", "Off", "0.00 ms", "100%" };

    const auto params = ownParameters (instance());
    ASSERT_EQ (params.size(), 14);

    if (format() == Format::lv2)
    {
        // LV2 parameters are RDF statements without an order; JUCE's LV2 host sorts them by URI.
        juce::StringArray hosted, expected (names, 14);

        for (auto* p : params)
            hosted.add (p->getName (100));

        // Both lists are sorted the same way, so only membership is compared and the order of URIs
        // does not matter.
        hosted.sort (false);
        expected.sort (false);
        EXPECT_EQ (hosted, expected);
        return;
    }

    // In VST3 the declared order holds. Each parameter's default text and current text must both
    // match, so a freshly loaded instance sits at its defaults.
    for (int i = 0; i < params.size(); ++i)
    {
        EXPECT_EQ (params[i]->getName (100), juce::String (names[i])) << i;
        EXPECT_EQ (params[i]->getText (params[i]->getDefaultValue(), 100), juce::String (defaultTexts[i])) << names[i];
        EXPECT_EQ (params[i]->getText (params[i]->getValue(), 100), juce::String (defaultTexts[i])) << names[i];
    }

    // Exact texts at two normalised points just off the middle, and a text round trip that shows
    // "1.2 kHz" is parsed and shown again with two decimals.
    EXPECT_EQ (params[8]->getText (0.51f, 100), "200 Hz");
    EXPECT_EQ (params[9]->getText (0.49f, 100), "2000 Hz");
    EXPECT_EQ (params[4]->getText (params[4]->getValueForText ("1.2 kHz"), 100), "1.20 kHz");
}

TEST_P (HostedScan, OffersMonoAndStereoWithEqualSides)
{
    using Set = juce::AudioChannelSet;

    // Builds a layout with one input bus and one output bus.
    auto layout = [] (Set in, Set out)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    };

    EXPECT_EQ (instance().getTotalNumInputChannels(), 2);
    EXPECT_EQ (instance().getTotalNumOutputChannels(), 2);
    EXPECT_TRUE (instance().checkBusesLayoutSupported (layout (Set::stereo(), Set::stereo())));
    // Mono on only one side is refused in both formats; sides must be equal.
    EXPECT_FALSE (instance().checkBusesLayoutSupported (layout (Set::mono(), Set::stereo())));
    EXPECT_FALSE (instance().checkBusesLayoutSupported (layout (Set::stereo(), Set::mono())));

    // JUCE's LV2 wrapper declares only the default stereo layout.
    if (format() == Format::vst3)
    {
        EXPECT_TRUE (instance().checkBusesLayoutSupported (layout (Set::mono(), Set::mono())));
        EXPECT_FALSE (instance().checkBusesLayoutSupported (layout (Set::createLCR(), Set::createLCR())));
    }

    // No tail and no MIDI in either direction, as an effect without sidechain or notes.
    EXPECT_EQ (instance().getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (instance().acceptsMidi());
    EXPECT_FALSE (instance().producesMidi());
}

// A host lists a discrete parameter's choices by name (VST3 through its value texts, LV2 through
// the scale points of the bundle's metadata). Picking one by its name must select exactly that
// choice in the plug-in, and the host must then show that name.
TEST_P (HostedScan, ChoicesPickedByNameReachThePlugIn)
{
    struct Case
    {
        const char* name;
        const char* id; // where the plug-in's state keeps it; the bypass is the state's own attribute
        std::vector<const char*> choices;
    };

    const Case cases[] {
        { "Limiter Mode", ids::limiterButton, { "Off", "Safe", "Aggro" } },
        { "Channel Mode (ignored in mono)", ids::channelMode, { "Stereo", "Dual Mono" } },
        { "Filters Placement", ids::filterButton, { "Pre Pedal", "Post Pedal" } },
        { "Phase Flip", ids::wetPolarity, { "Off", "On" } },
        { "Bypass", ids::bypassOn, { "Off", "On" } },
    };

    instance().prepareToPlay (48000.0, 512);

    for (const auto& c : cases)
    {
        auto& p = parameterNamed (instance(), c.name);
        // The step count a host uses to list the choices must equal the number of names.
        EXPECT_EQ (p.getNumSteps(), (int) c.choices.size()) << c.name;

        // From the last choice down, so that every pick changes the value.
        for (int index = (int) c.choices.size() - 1; index >= 0; --index)
        {
            const juce::String choice = c.choices[(size_t) index];
            // The name is turned into a normalised value as a host would do it. Settling lets the
            // change reach the plug-in before its state is read.
            p.setValueNotifyingHost (p.getValueForText (choice));
            settle (instance());

            EXPECT_EQ (p.getText (p.getValue(), 100), choice) << c.name;

            const auto state = pluginStateXml (format(), instance());
            ASSERT_NE (state, nullptr);
            // The bypass sits in the `globalBypassOn` attribute, and -1 marks it as missing. The
            // other choices are read from slot A's tree as an integer. Either way, the stored
            // value must be the index of the picked choice.
            const auto inPlugIn = c.id == ids::bypassOn ? state->getIntAttribute ("globalBypassOn", -1)
                                                        : (int) paramIn (slotTreeIn (*state, "STATE_A"), c.id);
            EXPECT_EQ (inPlugIn, index) << c.name << " picked as " << choice;
        }
    }
}

// Runs every test above once for VST3 and once for LV2.
ZYR_FOR_BOTH_FORMATS (HostedScan);
