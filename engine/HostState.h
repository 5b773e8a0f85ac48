#pragma once

#include "engine/ParameterIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstdint>

// Reading one slot out of a saved host state, and the pieces of the state's text form.
namespace detail
{
    inline constexpr auto hostStateTag = "ZYRStateV1";
    inline constexpr int maxHostStateBytes = 4194304;
    inline constexpr int maxSlotTextChars = 2097152;

    struct SlotLoadResult
    {
        juce::MemoryBlock blob; // cleaned: migrated, normalised, without the bypass
        juce::String presetName;
        std::array<float, ids::numTracked> baseline {};
        int32_t dirtyMask = 0;
        bool dirty = false;
        bool loaded = false; // true only when everything above is valid
    };

    // Slot 0 reads "STATE_A" and the A attributes, any other slot the B ones. Without a usable
    // stored baseline the slot's own values become its baseline and it is clean.
    SlotLoadResult loadSlotFromStateTree (const juce::XmlElement& root, int slot,
                                          const juce::AudioProcessorValueTreeState& parameters);

    // The 13 values with 9 decimals each, joined by commas.
    juce::String formatBaselineCsv (const std::array<float, ids::numTracked>& baseline);

    // juce::MemoryBlock::toBase64Encoding's text ("<size>.<data>") for a blob of 1 to
    // 1048576 bytes. The framework's decoder would allocate whatever size the text claims, so the
    // size is checked before it runs.
    bool decodeSlotBlob (const juce::String& text, juce::MemoryBlock& out);
}
