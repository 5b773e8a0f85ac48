#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// How the dialogs measure their texts; the bodies take their sizes from these.
namespace VornDialog
{
    // The width of the text set on one line in the font: the glyphs' bounding box without white
    // space, rounded up.
    int measureTextWidth (const juce::String& text, const juce::Font& font);

    // The label's text in its font and text colour, centred, wrapped at any character.
    juce::AttributedString makeMessageAttributedString (const juce::Label& label);

    // Lays the label's text out at the maximum width. JUCE 7 breaks lines only between words, even
    // when asked to break at any character, so a word wider than a line is cut into lines here.
    void createMessageLayout (juce::TextLayout& layout, const juce::Label& label, float maxWidth);

    // The height of the label's text laid out in a label of the given width (which keeps 14 pixels
    // free at the right for its scroll bar), rounded up, plus 4.
    int measureMessageHeight (const juce::Label& label, int width);
}
