#pragma once

#include "engine/ZyrAudioProcessor.h"
#include "ui/IOVerticalSlider.h"
#include "ui/InteractiveSlider.h"
#include "ui/SimpleVUMeter.h"
#include "ui/SmallKnobTextOverlay.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// A plain stand-in for the pedal editor, 512 x 528 units: the big knobs, the IO faders with their
// meters and the mix knob with its value overlay, attached to their parameters so they can be
// tried in a host.
class PlaceholderEditor : public juce::AudioProcessorEditor,
                          private juce::Timer
{
public:
    explicit PlaceholderEditor (ZyrAudioProcessor& owner);
    ~PlaceholderEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;

    void timerCallback() override;

    ZyrAudioProcessor& zyr;
    InteractiveSlider driveKnob, amountKnob, frequencyKnob, mixKnob;
    IOVerticalSlider inputSlider { "IN" }, outputSlider { "OUT" };
    SimpleVUMeter inputMeter, outputMeter;
    SmallKnobTextOverlay mixOverlay;
    std::unique_ptr<SliderAttachment> driveAttachment, amountAttachment, frequencyAttachment, inputAttachment,
        outputAttachment, mixAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlaceholderEditor)
};
