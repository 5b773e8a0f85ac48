#include "engine/ZyrAudioProcessor.h"

// Placeholder host state: nothing is saved or restored yet.
void ZyrAudioProcessor::getStateInformation (juce::MemoryBlock&) {}
void ZyrAudioProcessor::setStateInformation (const void*, int) {}
