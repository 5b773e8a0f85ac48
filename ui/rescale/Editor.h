#pragma once

#include "ui/rescale/Surface.h"
#include "ui/rescale/TeardownLock.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vornRescale
{
    // What the host sees of the editor: a wrapper whose only child is the surface that scales the
    // wrapped editor. Host queries for automation go on to the wrapped editor. The host may delete
    // it off the message thread.
    class Editor : private TeardownLock, public juce::AudioProcessorEditor, public juce::Timer
    {
    public:
        Editor (juce::AudioProcessor& owner, std::unique_ptr<juce::AudioProcessorEditor> editor,
                const juce::String& name, const juce::Font& font, Environment environment = {});
        ~Editor() override;

        void resized() override;
        void setControlHighlight (juce::AudioProcessorEditor::ParameterControlHighlightInfo info) override;
        int getControlParameterIndex (juce::Component& component) override;
        bool supportsHostMIDIControllerPresence (bool hostMidiControllerIsAvailable) override;
        // Only the wrapper receives the host context from the framework; it is passed on.
        void timerCallback() override;

        Surface& getSurface() { return surface; }

    private:
        juce::AudioProcessorEditor& wrapped();

        Surface surface;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Editor)
    };
}
