#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A floating panel drawn as a glass card of the panel style; its owner adds the contents.
class InfoPanel : public juce::Component
{
public:
    void paint (juce::Graphics& g) override;
};
