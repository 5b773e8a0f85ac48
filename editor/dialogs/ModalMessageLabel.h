#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostrik::ui
{
    // A read-only label for dialog messages: the text wraps at any character, is centred
    // vertically when it fits and scrolls with a thin bar when it does not.
    class ModalMessageLabel : public juce::Label, private juce::ScrollBar::Listener
    {
    public:
        ModalMessageLabel();
        ~ModalMessageLabel() override;

        void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
        void paint (juce::Graphics& g) override;
        void resized() override;
        void colourChanged() override;

        juce::TextLayout layout;
        juce::ScrollBar scrollBar{true};

    protected:
        void textWasChanged() override;

    private:
        void scrollBarMoved (juce::ScrollBar* bar, double newRangeStart) override;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModalMessageLabel)
    };
}
