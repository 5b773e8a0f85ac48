#include "editor/ZyrAudioProcessorEditor.h"

void ZyrAudioProcessorEditor::refreshSlotName (int) {}
void ZyrAudioProcessorEditor::initialiseSlotBaseline (int) {}
void ZyrAudioProcessorEditor::refreshSlotUi (int) {}
bool ZyrAudioProcessorEditor::refreshSlotCache (int)
{
    return false;
}
