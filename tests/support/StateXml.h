#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Readers and writers for the plug-in's saved state ("ZYRStateV1" with its slot trees), in the
// framework's binary XML form. Only JUCE: the hosted tests use them as well as the engine's.
namespace zyr::test
{
    inline juce::MemoryBlock binaryOf (const juce::XmlElement& xml)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (xml, block);
        return block;
    }

    inline juce::MemoryBlock binaryOf (const juce::ValueTree& tree) { return binaryOf (*tree.createXml()); }

    inline std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& block)
    {
        return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    }

    inline juce::ValueTree treeOf (const juce::MemoryBlock& blob)
    {
        const auto xml = xmlOf (blob);
        return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
    }

    // The parameter tree a saved state holds for a slot ("STATE_A" or "STATE_B").
    inline juce::ValueTree slotTreeIn (const juce::XmlElement& state, const char* tag)
    {
        juce::MemoryBlock blob;
        const auto* child = state.getChildByName (tag);

        if (child == nullptr || ! blob.fromBase64Encoding (child->getAllSubText()))
            return {};

        return treeOf (blob);
    }

    inline void setSlotTreeIn (juce::XmlElement& state, const char* tag, const juce::ValueTree& tree)
    {
        auto* child = state.getChildByName (tag);
        child->deleteAllTextElements();
        child->addTextElement (binaryOf (tree).toBase64Encoding());
    }

    inline bool hasParam (const juce::ValueTree& tree, const char* id)
    {
        return tree.getChildWithProperty ("id", id).isValid();
    }

    inline double paramIn (const juce::ValueTree& tree, const char* id)
    {
        return (double) tree.getChildWithProperty ("id", id)["value"];
    }
}
