#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace VornDialog
{
    // A list box that tracks the row under the mouse, for a hover highlight. It listens to the
    // viewport's row holder, so moves over the row components reach it too.
    class HoverListBox : public juce::ListBox
    {
    public:
        HoverListBox();
        ~HoverListBox() override;

        void mouseMove (const juce::MouseEvent& event) override;
        void mouseExit (const juce::MouseEvent& event) override;
        void mouseDrag (const juce::MouseEvent& event) override;
        void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
        void resized() override;

        void updateHoveredRow (const juce::MouseEvent& event);
        void attachToViewedComponent();

        int hoveredRow = -1;
        juce::WeakReference<juce::Component> viewedComponent;

    private:
        void repaintRow (int row);

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HoverListBox)
    };
}
