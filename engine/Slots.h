#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The slot state blob: a parameter tree in the framework's binary XML form, without the live
// bypass and without the properties that belong to the whole instance.
namespace detail
{
    inline constexpr size_t maxSlotBlobBytes = 1048576;
    inline constexpr auto defaultSlotName = "Factory/Default";

    // Removes "isStateA", "presetName" and every bypass "PARAM" child.
    void stripNonPresetProperties (juce::ValueTree& tree);

    // Removes the direct "PARAM" children with that id; grandchildren are left alone.
    void removeParamChildrenWithId (juce::ValueTree& tree, const juce::String& id);

    // Copies a blob. juce::MemoryBlock's own copy assignment hands memcpy a null pointer when the
    // source is empty.
    inline void copyBlob (juce::MemoryBlock& destination, const juce::MemoryBlock& source)
    {
        destination = juce::MemoryBlock (source);
    }

    // The slot blob's tree, or an invalid tree when the blob is empty, larger than
    // maxSlotBlobBytes, not readable binary XML or not a parameter tree.
    juce::ValueTree readSlotTree (const void* data, size_t numBytes);
}
