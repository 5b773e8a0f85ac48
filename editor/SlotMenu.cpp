#include "editor/ZyrAudioProcessorEditor.h"

void ZyrAudioProcessorEditor::showStateContextMenuForSlot (int, BarButton&) {}
void ZyrAudioProcessorEditor::dismissStateContextMenu() {}
