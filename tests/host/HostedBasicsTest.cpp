/*
 * Checks the built plug-in as a host loads it, once per format (VST3 and LV2): the scanned name
 * and maker, the parameter list with its default texts, the bus layouts, and audio processing that
 * stays finite and allocates nothing. The Hosted fixture loads a fresh instance before each test,
 * and every test reaches it through instance(). fillWithSine supplies a deterministic stereo
 * signal whose phase carries on from block to block.
 */
#include "tests/host/HostedPlugin.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zyr::host;

namespace
{
    class Hosted : public ::testing::TestWithParam<Format>
    {
    protected:
        // Runs before each test, so no test sees another's settings; a failed load ends the test
        // here and prints the loader's error.
        void SetUp() override
        {
            plugin = loadBuiltPlugin (GetParam());
            ASSERT_NE (plugin.instance, nullptr) << plugin.error;
        }

        juce::AudioPluginInstance& instance() { return *plugin.instance; }

        HostedPlugin plugin;
    };

    // Advances 0.05 rad per sample and offsets each channel's phase by its index in radians, so
    // the two channels differ. Passing start as block * 512 keeps the sine continuous across
    // blocks.
    void fillWithSine (juce::AudioBuffer<float>& buffer, int start)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (c, i, 0.5f * std::sin ((float) (start + i) * 0.05f + (float) c));
    }
}

TEST_P (Hosted, ScansWithItsNameAndFourteenParametersInOrder)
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

    // Only the set of names can be compared here, so the names are sorted on both sides and the
    // default-text checks below are skipped.
    if (GetParam() == Format::lv2)
    {
        // LV2 parameters are RDF statements without an order; JUCE's LV2 host sorts them by URI.
        juce::StringArray hosted, expected (names, 14);

        for (auto* p : params)
            hosted.add (p->getName (100));

        hosted.sort (false);
        expected.sort (false);
        EXPECT_EQ (hosted, expected);
        return;
    }

    // Both the default value and the current value must print as the default text, so a fresh
    // instance starts at its defaults.
    for (int i = 0; i < params.size(); ++i)
    {
        EXPECT_EQ (params[i]->getName (100), juce::String (names[i])) << i;
        EXPECT_EQ (params[i]->getText (params[i]->getDefaultValue(), 100), juce::String (defaultTexts[i])) << names[i];
        EXPECT_EQ (params[i]->getText (params[i]->getValue(), 100), juce::String (defaultTexts[i])) << names[i];
    }

    // Spot checks of normalised values against their printed text for HPF and LPF, then a round
    // trip from text to value and back for Frequency.
    EXPECT_EQ (params[8]->getText (0.51f, 100), "200 Hz");
    EXPECT_EQ (params[9]->getText (0.49f, 100), "2000 Hz");
    EXPECT_EQ (params[4]->getText (params[4]->getValueForText ("1.2 kHz"), 100), "1.20 kHz");
}

TEST_P (Hosted, OffersMonoAndStereoWithEqualSides)
{
    using Set = juce::AudioChannelSet;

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
    // A layout with unequal sides is refused in both formats.
    EXPECT_FALSE (instance().checkBusesLayoutSupported (layout (Set::mono(), Set::stereo())));
    EXPECT_FALSE (instance().checkBusesLayoutSupported (layout (Set::stereo(), Set::mono())));

    // JUCE's LV2 wrapper declares only the default stereo layout.
    if (GetParam() == Format::vst3)
    {
        EXPECT_TRUE (instance().checkBusesLayoutSupported (layout (Set::mono(), Set::mono())));
        EXPECT_FALSE (instance().checkBusesLayoutSupported (layout (Set::createLCR(), Set::createLCR())));
    }

    EXPECT_EQ (instance().getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (instance().acceptsMidi());
    EXPECT_FALSE (instance().producesMidi());
}

TEST_P (Hosted, AudioPassesAndProcessingAllocatesNothing)
{
    constexpr int blockSize = 512;
    instance().prepareToPlay (48000.0, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    float peak = 0.0f;

    // Through the steady and the ramping path (a setting that moves every few blocks), the audio
    // thread must not allocate.
    auto params = ownParameters (instance());
    juce::AudioProcessorParameter* drive = nullptr;

    for (auto* p : params)
        if (p->getName (100) == "Drive")
            drive = p;

    ASSERT_NE (drive, nullptr);
    juce::int64 allocations = 0;

    // Drive changes on blocks 4, 12, 20 and so on. Blocks 4, 20, 36… (block % 16 == 4) get 0.9 and
    // blocks 12, 28… get 0.3, so the smoothed path runs after each change.
    for (int block = 0; block < 72; ++block)
    {
        fillWithSine (buffer, block * blockSize);

        if (block % 8 == 4)
            drive->setValueNotifyingHost (block % 16 == 4 ? 0.9f : 0.3f);

        {
            // The counter spans only the process call, so the test's own buffer work is not
            // counted.
            zyr::test::ScopedAllocationCounter counter;
            instance().processBlock (buffer, midi);
            // JUCE's VST3 hosting and wrapper allocate on their first process call (the processor
            // itself does not: see the in-process test); LV2 is counted from its first block.
            if (block > 0 || GetParam() == Format::lv2)
                allocations += counter.count();
        }

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (c, i)));

        peak = std::max (peak, buffer.getMagnitude (0, blockSize));
    }

    // Proves that audio came through, not just silence.
    EXPECT_GT (peak, 0.01f);

    // Where counting is unavailable, only the finite-sample checks apply.
    if (zyr::test::allocationCountingAvailable())
        EXPECT_EQ (allocations, 0) << "allocations on the audio thread while hosted";

    instance().releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Formats, Hosted, ::testing::Values (Format::vst3, Format::lv2),
                          [] (const auto& info) { return std::string (formatName (info.param)); });
