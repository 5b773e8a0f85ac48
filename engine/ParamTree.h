#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Gates for parameter trees that come from outside the running instance (host state, slot blobs,
// preset files): a strict check of the XML, a normaliser that makes a complete clamped tree, and
// the migration of trees written before the filter off values existed.
namespace detail
{
    // The parameter tree's type, fixed for the life of the product (projects and presets store it).
    // Read from here rather than from the live tree, which a state apply may be replacing on
    // another thread.
    inline constexpr auto paramTreeType = "ZYRParamsV1";

    // Marks a tree that already uses the filter off values (hpfHz 0, lpfHz 20001).
    inline constexpr auto filterOffSentinelsVersion = "filterOffSentinelsVersion";

    // True when the element is the parameter tree's type (any letter case) and each child is a
    // "PARAM" with a known "id" and a strictly numeric "value"; the first doubtful child refuses it.
    bool validateParamXml (const juce::XmlElement& xml, const juce::AudioProcessorValueTreeState& parameters);

    // The recursive worker of validateParamXml: checks the children of `parent`.
    bool validateParamXmlChildren (const juce::XmlElement& parent, const juce::AudioProcessorValueTreeState& parameters,
                                   int depth);

    // Replaces the tree by its normalised form: unknown, excluded and repeated entries dropped,
    // values clamped and snapped, missing parameters added at their defaults. False (and the tree
    // unchanged) for a tree of another type or with a value that is not a number.
    bool normaliseParamTree (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters,
                             const juce::StringArray& excludedIds);

    void setParamValueById (juce::ValueTree& tree, const juce::String& id, double value);

    // A finite decimal number, optionally signed, with an optional exponent, and nothing else
    // besides surrounding white space. Independent of the user's locale.
    bool parseStrictFloat (const juce::String& text, double& out);

    // Trees without the marker meant "lowest high-pass" and "highest low-pass" where the off values
    // are now; converts them once and adds the marker.
    void migrateLegacyFilterBoundaryValues (juce::ValueTree& tree);

    // The framework's binary XML form (as juce::AudioProcessor::copyXmlToBinary writes it), read
    // with the reader for outside XML; null when refused.
    std::unique_ptr<juce::XmlElement> readBinaryXml (const void* data, size_t numBytes);

    // XML text (UTF-8, as in a preset file, optionally after a byte-order mark), read with the
    // reader for outside XML; null when refused.
    std::unique_ptr<juce::XmlElement> readXmlText (const void* data, size_t numBytes);
}
