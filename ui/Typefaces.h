#pragma once

#include "ui/FontOptions.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The three embedded typefaces, parsed once per process and shared by every editor, and the font
// factories through which every text of the interface gets them.

void preloadEmbeddedTypefaces();

juce::Typeface::Ptr getMontserratMediumTypeface();
juce::Typeface::Ptr getMontserratBoldTypeface();
juce::Typeface::Ptr getJostBlackTypeface();

ostrik::ui::FontOptions montserratFont (float height);
ostrik::ui::FontOptions montserratBoldFont (float height);
ostrik::ui::FontOptions jostFont (float height);
ostrik::ui::FontOptions montserrat17Font();

namespace detail
{
    // Null for data that is no font (JUCE 7 on Linux would crash on it) and for a typeface without
    // a family name, which would blank every text.
    juce::Typeface::Ptr typefaceFromFontData (const void* data, size_t size);
}

// The common base of the program's call-out and dialog look-and-feels; it adds nothing and is
// never installed as the default look-and-feel.
class VornGlobalLNF : public juce::LookAndFeel_V4
{
protected:
    VornGlobalLNF() = default;
};
