#pragma once

#include "engine/ZyrAudioProcessor.h"
#include "tests/support/StateXml.h"
#include "tests/support/TestSupport.h"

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

    // Waits until the processor's 16 ms poller has run with nothing left to do (the dirty re-check
    // a change asked for, the change message it sends), then delivers that message. Whether it did.
    inline bool settlePoller (ZyrAudioProcessor& processor)
    {
        return pumpUntil ([&] { return !processor.rtAsync.pending.load(); }) && deliverPostedMessages();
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
}
