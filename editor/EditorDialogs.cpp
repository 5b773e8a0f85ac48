#include "editor/ZyrAudioProcessorEditor.h"
#include "editor/dialogs/DialogFramework.h"

void ZyrAudioProcessorEditor::updateDialogStack() {}
void ZyrAudioProcessorEditor::releaseDialogHost (juce::Component*) {}
void ZyrAudioProcessorEditor::destroyDialogHost (juce::Component*) {}
