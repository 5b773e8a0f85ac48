#include "editor/InfoKeyListener.h"
#include "editor/ZyrAudioProcessorEditor.h"
#include "editor/dialogs/DialogFramework.h"

ZyrAudioProcessorEditor::~ZyrAudioProcessorEditor()
{
    isClosing = true;
    stopTimer();
}
