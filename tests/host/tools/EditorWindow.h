#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The host window that the editor tools open the plug-in's view in, the way a DAW does.
namespace zyr::host::tools
{
    // A host window that takes the size the plug-in's view asks for.
    struct HostWindow : juce::DocumentWindow
    {
        HostWindow()
            : juce::DocumentWindow ("ZYR VST3", juce::Colours::darkgrey, juce::DocumentWindow::closeButton)
        {
        }
        void closeButtonPressed() override { juce::JUCEApplicationBase::quit(); }
    };

    // Creates the plug-in's editor and shows it in a host window at (40, 40) that only the view
    // resizes; what went wrong, or nothing.
    inline juce::String openEditorWindow (juce::AudioProcessor& plugin,
                                          std::unique_ptr<juce::AudioProcessorEditor>& editor,
                                          std::unique_ptr<HostWindow>& window)
    {
        editor.reset (plugin.createEditorIfNeeded());

        if (editor == nullptr)
            return "the VST3 has no editor";

        window = std::make_unique<HostWindow>();
        window->setUsingNativeTitleBar (false);
        window->setResizable (false, false);
        window->setContentNonOwned (editor.get(), true);
        window->setTopLeftPosition (40, 40);
        window->setVisible (true);
        return {};
    }
}
