#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ostrik::ui
{
    // The part of JUCE 8's juce::FontOptions that our font factories use, for JUCE 7: a family,
    // height and style, optionally a typeface that then decides name and style, and the fallback
    // switch. Converts to a juce::Font wherever one is expected.
    struct FontOptions
    {
        juce::String name;
        float height = 14.0f;
        int styleFlags = juce::Font::plain;
        juce::Typeface::Ptr typeface;
        bool fallback = true;

        FontOptions withTypeface (juce::Typeface::Ptr newTypeface) const;
        FontOptions withFallbackEnabled (bool enabled) const;
        FontOptions withHeight (float newHeight) const;

        // JUCE 7 fonts have no fallback switch: a missing glyph is drawn as the typeface's own.
        // Style flags are never set on a font with a typeface: JUCE 7 would drop the typeface.
        juce::Font toFont() const;
        operator juce::Font() const { return toFont(); }
    };
}
