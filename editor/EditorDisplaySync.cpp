#include "editor/ZyrAudioProcessorEditor.h"

void ZyrAudioProcessorEditor::syncUiFromParameters() {}
void ZyrAudioProcessorEditor::updateChannelModeButton() {}
void ZyrAudioProcessorEditor::updateFilterAndPhaseLabels() {}
void ZyrAudioProcessorEditor::updateLimiterModeDisplay() {}
void ZyrAudioProcessorEditor::updatePresetDisplay() {}
bool ZyrAudioProcessorEditor::splitPresetKey (const juce::String&, juce::String&, juce::String&)
{
    return false;
}
ZyrAudioProcessorEditor::ButtonColours ZyrAudioProcessorEditor::makeButtonColours (bool, bool)
{
    return {};
}
void ZyrAudioProcessorEditor::applyButtonColours (BarButton&, ButtonColours) {}
void ZyrAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster*) {}
void ZyrAudioProcessorEditor::handleAsyncUpdate() {}
