/*
 * Measures and lays out dialog message text. createMessageLayout rebuilds the label's attributed
 * string with overlong words already broken by breakOverlongWords, and measureMessageHeight uses
 * it with the same 14-pixel right margin the message label keeps, so a body sized from it matches
 * what the label draws.
 */
#include "editor/dialogs/MessageText.h"

#include <cmath>

namespace VornDialog
{
    namespace
    {
        // The text with every word wider than the line cut into pieces that fit, one per line.
        juce::String breakOverlongWords (const juce::String& text, const juce::Font& font, float maxWidth)
        {
            juce::String result, word;

            // A word wider than the line is cut by characters into pieces that fit, each but the
            // last followed by a newline, and the last stays as the word. A single character wider
            // than the line still forms a piece of its own, since a piece is only ended when it is
            // not empty.
            const auto flushWord = [&]
            {
                if (font.getStringWidthFloat (word) > maxWidth)
                {
                    juce::String piece;

                    for (auto p = word.getCharPointer(); !p.isEmpty(); ++p)
                    {
                        const auto c = juce::String::charToString (*p);

                        if (piece.isNotEmpty() && font.getStringWidthFloat (piece + c) > maxWidth)
                        {
                            result << piece << "\n";
                            piece.clear();
                        }

                        piece << c;
                    }

                    word = piece;
                }

                result << word;
                word.clear();
            };

            // Whitespace, newlines included, is copied as it stands and ends the current word; an
            // empty text gives an empty result.
            for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
            {
                if (juce::CharacterFunctions::isWhitespace (*p))
                {
                    flushWord();
                    result << juce::String::charToString (*p);
                }
                else
                {
                    word << juce::String::charToString (*p);
                }
            }

            // The last word has no whitespace after it to flush it.
            flushWord();
            return result;
        }
    }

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

    void createMessageLayout (juce::TextLayout& layout, const juce::Label& label, float maxWidth)
    {
        auto text = makeMessageAttributedString (label);
        const auto broken = breakOverlongWords (label.getText(), label.getFont(), maxWidth);

        // Only a text that changed is rebuilt, keeping the centring and wrap mode of the original.
        if (broken != label.getText())
        {
            juce::AttributedString rebuilt;
            rebuilt.append (broken, label.getFont(), label.findColour (juce::Label::textColourId));
            rebuilt.setJustification (text.getJustification());
            rebuilt.setWordWrap (text.getWordWrap());
            text = rebuilt;
        }

        layout.createLayout (text, maxWidth);
    }

    int measureMessageHeight (const juce::Label& label, int width)
    {
        juce::TextLayout layout;
        // Widths under 16 would leave no text width, so 1 is used; a width of 452 gives 438.
        createMessageLayout (layout, label, width < 16 ? 1.0f : (float) (width - 14));
        return (int) std::ceil (layout.getHeight()) + 4;
    }
}
