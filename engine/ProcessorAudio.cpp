#include "engine/ZyrAudioProcessor.h"

// Placeholder audio path: prepared blocks pass through unchanged.
void ZyrAudioProcessor::prepareToPlay (double, int samplesPerBlock)
{
    preparedBlockSize = 0;
    fillEmptySlotsOnFirstPrepare();
    preparedBlockSize = samplesPerBlock > 0 ? samplesPerBlock : 64;
}

void ZyrAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    if (preparedBlockSize <= 0)
        buffer.clear();
}

void ZyrAudioProcessor::timerCallback() {}
