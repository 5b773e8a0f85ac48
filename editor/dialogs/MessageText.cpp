#include "editor/dialogs/MessageText.h"

#include <cmath>

namespace VornDialog
{
    int measureTextWidth (const juce::String& text, const juce::Font& font)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addCurtailedLineOfText (font, text, 0.0f, 0.0f, std::numeric_limits<float>::max(), false);
        return (int) std::ceil (glyphs.getBoundingBox (0, -1, false).getWidth());
    }

    juce::AttributedString makeMessageAttributedString (const juce::Label& label)
    {
        juce::AttributedString text;
        text.append (label.getText(), label.getFont(), label.findColour (juce::Label::textColourId));
        text.setJustification (juce::Justification::centred);
        text.setWordWrap (juce::AttributedString::byChar);
        return text;
    }

    int measureMessageHeight (const juce::Label& label, int width)
    {
        juce::TextLayout layout;
        layout.createLayout (makeMessageAttributedString (label), width < 16 ? 1.0f : (float) (width - 14));
        return (int) std::ceil (layout.getHeight()) + 4;
    }
}
