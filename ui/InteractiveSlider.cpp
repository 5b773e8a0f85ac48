#include "ui/InteractiveSlider.h"

InteractiveSlider::InteractiveSlider()
{
    setTextBoxIsEditable (false);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
}

void InteractiveSlider::mouseDrag (const juce::MouseEvent& event)
{
    // Chosen afresh on every event: the framework measures from the press, so pressing or
    // releasing Shift mid-drag re-scales the whole drag so far.
    setMouseDragSensitivity (event.mods.isShiftDown() ? dragPixelsFine : dragPixels);

    if (isEnabled())
        juce::Slider::mouseDrag (event);
}

void InteractiveSlider::mouseDoubleClick (const juce::MouseEvent& event)
{
    // The framework's slider resets to its double-click value even when disabled.
    if (isEnabled())
        juce::Slider::mouseDoubleClick (event);
}
