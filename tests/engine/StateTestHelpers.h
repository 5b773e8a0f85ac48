#pragma once

#include "engine/ZyrAudioProcessor.h"

#include <memory>

// Small readers and writers for the processor's state in the tests.
namespace zyr::test
{
    inline juce::RangedAudioParameter& parameter (ZyrAudioProcessor& processor, const char* id)
    {
        auto* p = processor.apvts.getParameter (id);
        jassert (p != nullptr);
        return *p;
    }

    // Sets a parameter in its own units the way an editor gesture or the host does.
    inline void setParameter (ZyrAudioProcessor& processor, const char* id, float value)
    {
        auto& p = parameter (processor, id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    inline float parameterValue (ZyrAudioProcessor& processor, const char* id)
    {
        return processor.apvts.getRawParameterValue (id)->load();
    }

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

    inline juce::MemoryBlock saveState (ZyrAudioProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    inline std::unique_ptr<juce::XmlElement> savedState (ZyrAudioProcessor& processor)
    {
        return xmlOf (saveState (processor));
    }

    inline void restoreState (ZyrAudioProcessor& processor, const juce::MemoryBlock& block)
    {
        processor.setStateInformation (block.getData(), (int) block.getSize());
    }

    inline void restoreState (ZyrAudioProcessor& processor, const juce::XmlElement& state)
    {
        restoreState (processor, binaryOf (state));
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
