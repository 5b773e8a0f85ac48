/*
 * Draws a label's text through its own TextLayout instead of the base drawing. resized rebuilds
 * the layout and sets up the scroll bar, paint draws the layout either scrolled or centred, and
 * the wheel and the bar move the range and repaint. Text and colour changes rebuild the layout,
 * because the layout holds both.
 */
#include "editor/dialogs/ModalMessageLabel.h"
#include "editor/dialogs/MessageText.h"

namespace ostrik::ui
{
    ModalMessageLabel::ModalMessageLabel()
    {
        scrollBar.setAutoHide (true);
        scrollBar.setSingleStepSize (20.0);
        scrollBar.setColour (juce::ScrollBar::thumbColourId, juce::Colours::white.withAlpha ((juce::uint8) 0x80));
        scrollBar.setColour (juce::ScrollBar::trackColourId, juce::Colours::transparentBlack);
        scrollBar.addListener (this);
        // Added hidden; resized shows it only when the text overflows.
        addChildComponent (scrollBar);

        // Never squeeze the text: it wraps and scrolls instead.
        setMinimumHorizontalScale (1.0f);
        setEditable (false);
    }

    ModalMessageLabel::~ModalMessageLabel()
    {
        scrollBar.removeListener (this);
    }

    void ModalMessageLabel::resized()
    {
        const auto w = getWidth(), h = getHeight();
        VornDialog::createMessageLayout (layout, *this, w < 16 ? 1.0f : (float) (w - 14));
        const auto textHeight = (double) layout.getHeight() + 4.0;

        scrollBar.setBounds (w - 10, 0, 10, h);
        // With a height of 248 and text 400 high, the range is 0 to 400 and the thumb covers 248,
        // so the start stays between 0 and 152.
        scrollBar.setRangeLimits (0.0, juce::jmax (textHeight, (double) h));
        scrollBar.setCurrentRange (scrollBar.getCurrentRangeStart(), (double) h);
        // The bar hides itself again (auto-hide) once the whole range is visible.
        scrollBar.setVisible (textHeight > (double) h);
    }

    void ModalMessageLabel::paint (juce::Graphics& g)
    {
        const auto w = getWidth(), h = getHeight();
        const auto textHeight = layout.getHeight();
        const auto textWidth = (float) (juce::jmax (w, 15) - 14);

        // The right 14 pixels, where the bar sits, are never painted over by the text.
        g.reduceClipRegion (0, 0, juce::jmax (w, 14) - 14, h);

        // Scrolled text is drawn shifted up by the range start; text that fits is centred, so 20
        // high in 68 starts at 24.
        if (scrollBar.isVisible())
            layout.draw (g, {0.0f, (float) -scrollBar.getCurrentRangeStart(), textWidth, textHeight});
        else
            layout.draw (g, {0.0f, juce::jmax (0.0f, ((float) h - textHeight) / 2.0f), textWidth, textHeight});
    }

    void ModalMessageLabel::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
    {
        // Swallowed either way: a dialog's message never scrolls what lies behind it.
        if (!scrollBar.isVisible())
            return;

        // A notched wheel's deltaY of 0.25 moves 35 pixels, and positive deltas move toward the
        // top.
        const auto step = wheel.isSmooth ? 512.0 : 140.0;
        // The scroll bar keeps the range inside its limits, and tells the listeners only of a change.
        scrollBar.setCurrentRangeStart (scrollBar.getCurrentRangeStart() - (double) wheel.deltaY * step,
                                        juce::sendNotificationSync);
    }

    void ModalMessageLabel::colourChanged()
    {
        resized();
        repaint();
    }

    void ModalMessageLabel::textWasChanged()
    {
        scrollBar.setCurrentRangeStart (0.0);
        resized();
        repaint();
    }

    void ModalMessageLabel::scrollBarMoved (juce::ScrollBar*, double)
    {
        repaint();
    }
}
