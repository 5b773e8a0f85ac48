#include "ui/rescale/Editor.h"

namespace vornRescale
{
    Editor::Editor (juce::AudioProcessor& owner, std::unique_ptr<juce::AudioProcessorEditor> editor,
                    const juce::String& name, const juce::Font& font, Environment environment)
        : juce::AudioProcessorEditor (owner),
          surface (std::move (editor), name, font, [this] (int width, int height) { setBounds (getX(), getY(), width, height); },
                   std::move (environment))
    {
        // The standalone window puts a notice bar above the editor, so its holder is never the
        // size of a scale; there the window follows the wrapper, whose size is what counts.
        surface.setHostSizeIsWrapperSize (owner.wrapperType == juce::AudioProcessor::wrapperType_Standalone);

        addAndMakeVisible (surface);
        surface.applyScale (surface.getConfirmedScale(), false);
        startTimer (200);
    }

    Editor::~Editor()
    {
        // The surface and the wrapped editor go under the lock as well, which lasts until the
        // component base is gone.
        lockForTeardown();
        stopTimer();
    }

    juce::AudioProcessorEditor& Editor::wrapped()
    {
        return *static_cast<juce::AudioProcessorEditor*> (surface.getContent());
    }

    void Editor::resized()
    {
        surface.setBounds (getLocalBounds());
    }

    void Editor::setControlHighlight (juce::AudioProcessorEditor::ParameterControlHighlightInfo info)
    {
        wrapped().setControlHighlight (info);
    }

    int Editor::getControlParameterIndex (juce::Component& component)
    {
        return wrapped().getControlParameterIndex (component);
    }

    bool Editor::supportsHostMIDIControllerPresence (bool hostMidiControllerIsAvailable)
    {
        return wrapped().supportsHostMIDIControllerPresence (hostMidiControllerIsAvailable);
    }

    void Editor::timerCallback()
    {
        wrapped().setHostContext (getHostContext());
    }
}
