#include "editor/ZyrAudioProcessorEditor.h"
#include "engine/PresetStore.h"

void ZyrAudioProcessorEditor::loadPresetByName (const juce::String&) {}
juce::File ZyrAudioProcessorEditor::resolvePresetFile (const PresetStore&, const juce::String&)
{
    return {};
}
void ZyrAudioProcessorEditor::doSavePreset() {}
void ZyrAudioProcessorEditor::savePresetWithName (const juce::String&) {}
void ZyrAudioProcessorEditor::confirmAndDeleteCurrent() {}
bool ZyrAudioProcessorEditor::cleanPresetName (const juce::String&, juce::String&)
{
    return false;
}
