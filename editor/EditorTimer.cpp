#include "editor/ZyrAudioProcessorEditor.h"

ZyrAudioProcessorEditor::OstrikGlobalMouseCloser::OstrikGlobalMouseCloser (
    juce::WeakReference<ZyrAudioProcessorEditor> owner)
    : editor (owner)
{
}
void ZyrAudioProcessorEditor::OstrikGlobalMouseCloser::mouseDown (const juce::MouseEvent&) {}

void ZyrAudioProcessorEditor::timerCallback() {}
void ZyrAudioProcessorEditor::mouseDown (const juce::MouseEvent&) {}
void ZyrAudioProcessorEditor::visibilityChanged() {}
void ZyrAudioProcessorEditor::parentHierarchyChanged() {}
void ZyrAudioProcessorEditor::componentVisibilityChanged (juce::Component&) {}
void ZyrAudioProcessorEditor::componentBeingDeleted (juce::Component&) {}
void ZyrAudioProcessorEditor::updateZOrder() {}
void ZyrAudioProcessorEditor::toggleMakerPanel() {}
void ZyrAudioProcessorEditor::tickOverlayFade (EphemeralOverlay&, juce::uint32) {}
void ZyrAudioProcessorEditor::tickIoSliderAnimation (IOVerticalSlider&, juce::uint32) {}
void ZyrAudioProcessorEditor::advanceMeter (SimpleVUMeter&) {}
void ZyrAudioProcessorEditor::advanceMeter (SimpleVUMeter&, juce::uint32) {}
void ZyrAudioProcessorEditor::flashComponent (juce::Component&, float) {}
void ZyrAudioProcessorEditor::flashSlotButton (int) {}
void ZyrAudioProcessorEditor::setInfoPanelExpanded (bool) {}
