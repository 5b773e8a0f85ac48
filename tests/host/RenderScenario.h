#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// One rendering that the engine in-process and the built plug-ins in a host must agree on: the
// parameter settings (by name, as normalised values, so both sides go through the plug-in's own
// ranges), a second of silence in which every ramp ends and every state stays at zero whenever
// the host delivers the settings, then a stereo signal.
namespace zyr::render
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int silenceBlocks = 94; // just over a second
    constexpr int signalBlocks = 188;

    // A parameter by its name: the plain value the engine sets, and the text a host types for it
    // (hosts map normalised values differently: LV2 linearly over the plain range).
    struct Setting
    {
        const char* name;
        float plain;
        const char* text;
    };

    inline const std::vector<Setting>& settings()
    {
        static const std::vector<Setting> all { { "Drive", 27.0f, "27" },           { "Frequency", 1500.0f, "1500" },
                                                { "Limiter Mode", 1.0f, "Safe" },   { "Channel Mode (ignored in mono)", 1.0f, "Dual Mono" },
                                                { "HPF", 90.0f, "90" },             { "LPF", 12000.0f, "12000" },
                                                { "Filters Placement", 1.0f, "Post Pedal" }, { "Phase Flip", 1.0f, "On" },
                                                { "Delay (ms)", 1.5f, "1.5" },      { "Global Mix", 85.0f, "85" } };
        return all;
    }

    // Noise, a sine and a few full-scale clicks, different on each channel.
    inline juce::AudioBuffer<float> signal()
    {
        juce::AudioBuffer<float> b (2, signalBlocks * blockSize);
        juce::Random random (17);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < b.getNumSamples(); ++i)
                b.setSample (c, i, 0.3f * (random.nextFloat() * 2.0f - 1.0f) + 0.4f * std::sin (0.01f * (float) (i * (c + 1)))
                                       + (i % 9973 == 0 ? 1.0f : 0.0f));

        return b;
    }

    // Runs the scenario through a prepared processor; returns the signal part of the output.
    inline juce::AudioBuffer<float> process (juce::AudioProcessor& processor)
    {
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;

        for (int i = 0; i < silenceBlocks; ++i)
        {
            block.clear();
            processor.processBlock (block, midi);
        }

        auto out = signal();

        for (int start = 0; start < out.getNumSamples(); start += blockSize)
        {
            for (int c = 0; c < 2; ++c)
                block.copyFrom (c, 0, out, c, start, blockSize);

            processor.processBlock (block, midi);

            for (int c = 0; c < 2; ++c)
                out.copyFrom (c, start, block, c, 0, blockSize);
        }

        return out;
    }

    // Every parameter at its default first, whatever preset a new instance starts with.
    inline void resetToDefaults (juce::AudioProcessor& processor)
    {
        for (auto* p : processor.getParameters())
            p->setValueNotifyingHost (p->getDefaultValue());
    }

    // As a host sets them: through the hosted parameters' own text parsing.
    inline void applySettingsAsHost (juce::AudioProcessor& processor)
    {
        resetToDefaults (processor);

        for (const auto& s : settings())
            for (auto* p : processor.getParameters())
                if (p->getName (100) == s.name)
                    p->setValueNotifyingHost (p->getValueForText (s.text));
    }
}
