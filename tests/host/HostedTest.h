#pragma once

#include "tests/host/HostedPlugin.h"
#include "tests/support/BufferChecks.h"
#include "tests/support/StateXml.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

// What the hosted tests share: loading the built plug-in in either format, driving it as a DAW
// does, and reading its own state out of the host's.
namespace zyr::host
{
    class HostedTest : public ::testing::TestWithParam<Format>
    {
    protected:
        Format format() const { return GetParam(); }

        // A new instance of the built plug-in, prepared (and so playing) unless asked otherwise.
        std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate = 48000.0, int blockSize = 512, bool prepare = true)
        {
            auto plugin = loadBuiltPlugin (format(), sampleRate, blockSize);
            EXPECT_NE (plugin.instance, nullptr) << plugin.error;

            if (plugin.instance != nullptr && prepare)
                plugin.instance->prepareToPlay (sampleRate, blockSize);

            return std::move (plugin.instance);
        }
    };

#define ZYR_FOR_BOTH_FORMATS(suite)                                                                                    \
    INSTANTIATE_TEST_SUITE_P (Formats, suite, ::testing::Values (zyr::host::Format::vst3, zyr::host::Format::lv2),      \
                              [] (const auto& info) { return std::string (zyr::host::formatName (info.param)); })

    // One of the plug-in's own parameters by its name; fails the test when there is none.
    inline juce::AudioProcessorParameter& parameterNamed (juce::AudioPluginInstance& instance, const juce::String& name)
    {
        for (auto* p : ownParameters (instance))
            if (p->getName (100) == name)
                return *p;

        ADD_FAILURE() << "no parameter " << name;
        return *instance.getParameters()[0];
    }

    // Lets parameter changes and restored states travel between host and plug-in: both formats pass
    // them on with the next block, and JUCE's hosts forward some through messages they post. The
    // blocks are never longer than prepared (JUCE's VST3 wrapper corrupts its memory on a longer one).
    inline void settle (juce::AudioPluginInstance& instance)
    {
        const int prepared = instance.getBlockSize();
        juce::AudioBuffer<float> buffer (instance.getTotalNumOutputChannels(), prepared > 0 ? std::min (prepared, 512) : 512);
        juce::MidiBuffer midi;
        buffer.clear();
        instance.processBlock (buffer, midi);
        EXPECT_TRUE (zyr::test::deliverPostedMessages()) << "the host's messages never stopped";
        buffer.clear();
        instance.processBlock (buffer, midi);
    }

    inline juce::MemoryBlock saveHostState (juce::AudioPluginInstance& instance)
    {
        juce::MemoryBlock block;
        instance.getStateInformation (block);
        return block;
    }

    inline void restoreHostState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& block)
    {
        instance.setStateInformation (block.getData(), (int) block.getSize());
        settle (instance);
    }

    // The plug-in's own state ("ZYRStateV1") inside what the host saved.
    inline std::unique_ptr<juce::XmlElement> pluginStateXml (Format format, juce::AudioPluginInstance& instance)
    {
        return zyr::test::xmlOf (pluginStateIn (format, saveHostState (instance)));
    }

    // The host's state with the plug-in's own state edited: slot B live with the given settings,
    // slot A stored with others and dirty against a baseline of its own, as after the user switched
    // slots in the editor and the host saved.
    inline juce::MemoryBlock withSlotBLive (Format format, const juce::MemoryBlock& hostState, const juce::ValueTree& slotB,
                                           const juce::ValueTree& slotA, const juce::String& baselineA)
    {
        auto state = zyr::test::xmlOf (pluginStateIn (format, hostState));

        if (state == nullptr)
            return {};

        zyr::test::setSlotTreeIn (*state, "STATE_A", slotA);
        zyr::test::setSlotTreeIn (*state, "STATE_B", slotB);
        state->setAttribute ("isStateA", "0");
        state->setAttribute ("slotHasBaselineA", "1");
        state->setAttribute ("slotDirtyA", "1");
        state->setAttribute ("slotBaselineA01", baselineA);
        return withPluginState (format, hostState, zyr::test::binaryOf (*state));
    }

    // The parameter values the plug-in itself holds, as its saved state lists them: the live slot's
    // tree and the bypass. Exact, whatever the host shows.
    inline juce::String heldParameterValues (Format format, juce::AudioPluginInstance& instance)
    {
        const auto state = pluginStateXml (format, instance);

        if (state == nullptr)
            return {};

        auto tree = zyr::test::slotTreeIn (*state, state->getBoolAttribute ("isStateA", true) ? "STATE_A" : "STATE_B");
        tree.setProperty ("globalBypassOn", state->getStringAttribute ("globalBypassOn"), nullptr);
        return tree.toXmlString();
    }

    // Runs the input through the plug-in in blocks of the given size; returns the output.
    inline juce::AudioBuffer<float> processInBlocks (juce::AudioPluginInstance& instance,
                                                     const juce::AudioBuffer<float>& input, int blockSize)
    {
        juce::AudioBuffer<float> out;
        out.makeCopyOf (input);
        juce::MidiBuffer midi;

        for (int start = 0; start < out.getNumSamples(); start += blockSize)
        {
            juce::AudioBuffer<float> block (out.getArrayOfWritePointers(), out.getNumChannels(), start,
                                            std::min (blockSize, out.getNumSamples() - start));
            instance.processBlock (block, midi);
        }

        return out;
    }

    // Noise and a sine, different on each channel.
    inline juce::AudioBuffer<float> noiseAndSine (int channels, int samples, int seed, float level = 0.5f)
    {
        juce::AudioBuffer<float> b (channels, samples);
        juce::Random random (seed);

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < samples; ++i)
                b.setSample (c, i, level * (0.6f * (random.nextFloat() * 2.0f - 1.0f)
                                            + 0.4f * std::sin (0.013f * (float) (i * (c + 1)))));

        return b;
    }
}
