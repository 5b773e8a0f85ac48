/*
 * The key listener keeps a weak reference to its editor and returns false for every key, leaving
 * it unhandled. The command, button, choice-cycling and preset-stepping handlers have empty
 * bodies.
 */
#include "editor/InfoKeyListener.h"
#include "editor/ZyrAudioProcessorEditor.h"

ZyrAudioProcessorEditor::InfoKeyListener::InfoKeyListener (juce::WeakReference<ZyrAudioProcessorEditor> owner)
    : editor (owner)
{
}
bool ZyrAudioProcessorEditor::InfoKeyListener::keyPressed (const juce::KeyPress&, juce::Component*)
{
    return false;
}

void ZyrAudioProcessorEditor::handleCommandMessage (int) {}
void ZyrAudioProcessorEditor::buttonClicked (juce::Button*) {}
void ZyrAudioProcessorEditor::cycleChoiceParameter (juce::AudioProcessorValueTreeState&, const juce::String&) {}
void ZyrAudioProcessorEditor::stepPreset (bool) {}
