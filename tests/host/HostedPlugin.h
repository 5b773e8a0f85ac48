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

    // What a DAW finds a build of the plug-in by. Its folders may hold other plug-ins and older
    // copies of this one: the one wanted is picked by these, never by its place in a list.
    struct Identity
    {
        Format format;
        juce::File bundle; // ZYR.vst3 or ZYR.lv2
        juce::File binary; // the shared object inside the bundle
        juce::String lv2Uri;
        juce::String name, maker;
    };

    Identity builtIdentity (Format format);

    // The plug-in as this build made it, scanned and instantiated the way a DAW does.
    struct HostedPlugin
    {
        juce::PluginDescription description;
        std::unique_ptr<juce::AudioPluginInstance> instance;
        juce::String error;
        juce::File binary; // the shared object the instance runs: which copy of the plug-in was hosted
    };

    // Scans once per process and format. An instance that does not run the binary this build made
    // is destroyed, and the error says which one it ran.
    HostedPlugin loadBuiltPlugin (Format format, double sampleRate = 48000.0, int blockSize = 512);

    // Scans for the plug-in with this identity the way a DAW does, with a format of its own: its
    // description, or an error naming the bundle searched and what was found instead.
    HostedPlugin scanFor (const Identity& identity);

    // The shared objects loaded in this process with this file name, by the paths they were
    // loaded from.
    juce::Array<juce::File> loadedCopiesOf (const juce::String& fileName);

    // The plug-in's own parameters, without any a format wrapper adds (VST3 adds a bypass).
    juce::Array<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& instance);

    // The plug-in's own state (the processor's getStateInformation bytes) inside a state that the
    // host of this format saved; empty when it cannot be found.
    juce::MemoryBlock pluginStateIn (Format format, const juce::MemoryBlock& hostState);

    // The host's saved state with the plug-in's own state inside it replaced.
    juce::MemoryBlock withPluginState (Format format, const juce::MemoryBlock& hostState,
                                       const juce::MemoryBlock& pluginState);
}
