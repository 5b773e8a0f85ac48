#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A button drawn with an image that covers it (cropped, never letterboxed); the footswitch shows
// its image only while held down.
class ToggleImageButton : public juce::Button
{
public:
    explicit ToggleImageButton (const juce::String& name);

    // Also becomes the off image while there is none.
    void setOnImage (const juce::Image& image);
    void setDrawOnlyWhileDown (bool shouldDrawOnlyWhileDown);

    juce::Image onImage;
    juce::Image offImage;
    bool drawOnlyWhileDown = false;

protected:
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};
