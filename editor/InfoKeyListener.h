#pragma once

#include "editor/ZyrAudioProcessorEditor.h"

// Maps the editor's shortcut keys to its commands while the shortcut setting is on.
class ZyrAudioProcessorEditor::InfoKeyListener : public juce::KeyListener
{
public:
    explicit InfoKeyListener (juce::WeakReference<ZyrAudioProcessorEditor> owner);

    bool keyPressed (const juce::KeyPress& key, juce::Component* originator) override;

    juce::WeakReference<ZyrAudioProcessorEditor> editor;
};
