/*
 * Builds modified copies of the options, one field changed per call, and turns a set of options
 * into a JUCE 7 font.
 */
#include "ui/FontOptions.h"

namespace ostrik::ui
{
    FontOptions FontOptions::withTypeface (juce::Typeface::Ptr newTypeface) const
    {
        auto copy = *this;
        copy.typeface = std::move (newTypeface);
        return copy;
    }

    FontOptions FontOptions::withFallbackEnabled (bool enabled) const
    {
        auto copy = *this;
        copy.fallback = enabled;
        return copy;
    }

    FontOptions FontOptions::withHeight (float newHeight) const
    {
        auto copy = *this;
        copy.height = newHeight;
        return copy;
    }

    juce::Font FontOptions::toFont() const
    {
        // A set typeface wins: only the height is applied to it, and name and style flags are
        // ignored.
        if (typeface != nullptr)
            return juce::Font (typeface).withHeight (height);

        return juce::Font (name, height, styleFlags);
    }
}
