#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The A/B slot menu's clipboard: one record for the whole process, so a state copied in one
// instance's editor can be pasted in another's. Created on first use, destroyed at exit. Hold the
// lock only while copying fields in or out, never while calling a processor.
struct StateClipboard
{
    juce::CriticalSection lock;
    juce::MemoryBlock blob; // a slot state blob; empty until the first copy
    juce::String name;      // the slot's preset key
    bool dirty = false;
    bool hasBaseline = false;
    std::vector<float> values; // the 13 baseline values, tracked order, 0..1
};

StateClipboard& processStateClipboard();
