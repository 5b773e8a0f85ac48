#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <ostream>

namespace zyr::host
{
    enum class Format
    {
        vst3,
        lv2
    };

    const char* formatName (Format format);
    inline void PrintTo (Format format, std::ostream* os) { *os << formatName (format); }

    // The plug-in as this build made it, scanned and instantiated the way a DAW does.
    struct HostedPlugin
    {
        juce::PluginDescription description;
        std::unique_ptr<juce::AudioPluginInstance> instance;
        juce::String error;
    };

    HostedPlugin loadBuiltPlugin (Format format, double sampleRate = 48000.0, int blockSize = 512);

    // The plug-in's own parameters, without any a format wrapper adds (VST3 adds a bypass).
    juce::Array<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& instance);

    // The plug-in's own state (the processor's getStateInformation bytes) inside a state that the
    // host of this format saved; empty when it cannot be found.
    juce::MemoryBlock pluginStateIn (Format format, const juce::MemoryBlock& hostState);

    // The host's saved state with the plug-in's own state inside it replaced.
    juce::MemoryBlock withPluginState (Format format, const juce::MemoryBlock& hostState,
                                       const juce::MemoryBlock& pluginState);
}
