#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A rotary knob with a fine drag on Shift. Its look comes from the look-and-feel, its binding
// from a slider attachment.
class InteractiveSlider : public juce::Slider
{
public:
    InteractiveSlider();

    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;

    int dragPixels = 500;      // mouse travel for the full range
    int dragPixelsFine = 4000; // the same with Shift held

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InteractiveSlider)
};
