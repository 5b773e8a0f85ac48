#include "editor/ZyrAudioProcessorEditor.h"

void ZyrAudioProcessorEditor::rebuildPresetList() {}
void ZyrAudioProcessorEditor::showPresetCalloutMenu() {}
void ZyrAudioProcessorEditor::dismissPresetCallouts() {}
void ZyrAudioProcessorEditor::refreshPresetBarHover() {}
void ZyrAudioProcessorEditor::updatePresetBarHoverLock() {}
void ZyrAudioProcessorEditor::addFolderHeaderRow (std::vector<PresetRow>&, const juce::String&) {}
void ZyrAudioProcessorEditor::addPresetRow (std::vector<PresetRow>&, const PresetListEntry&) {}
bool ZyrAudioProcessorEditor::comparePresetRows (bool, const PresetListEntry&, const PresetListEntry&)
{
    return false;
}
bool ZyrAudioProcessorEditor::isFactoryPresetKey (const juce::String&)
{
    return false;
}
