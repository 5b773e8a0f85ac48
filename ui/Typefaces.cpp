/*
 * Turns three fonts embedded in the binary into typefaces once per process and builds font options
 * that carry them. Each getter parses its data on its first call into a function-local static,
 * after FreeType has checked that data. A null result is kept for good if the check or the
 * framework's parse fails. The font factories preload all three, then attach the getter's typeface
 * when there is one; of them only montserrat17Font enables fallback.
 */
#include "ui/Typefaces.h"

#include <BinaryData.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace
{
    // JUCE 7's Linux typeface dereferences a null face when FreeType cannot read the data, so the
    // data is tried with FreeType first.
    bool freeTypeCanReadFace (const void* data, size_t size)
    {
        // A library is created and freed for each check, so nothing is kept between calls; only
        // face index 0 is tested.
        FT_Library library = nullptr;

        if (FT_Init_FreeType (&library) != 0)
            return false;

        FT_Face face = nullptr;
        const bool ok = FT_New_Memory_Face (library, static_cast<const FT_Byte*> (data), (FT_Long) size, 0, &face) == 0
                        && face->family_name != nullptr && face->family_name[0] != 0;

        // The face is released before the library it belongs to.
        if (face != nullptr)
            FT_Done_Face (face);

        FT_Done_FreeType (library);
        return ok;
    }
}

namespace detail
{
    juce::Typeface::Ptr typefaceFromFontData (const void* data, size_t size)
    {
        // Null or empty data is refused before FreeType sees it.
        if (data == nullptr || size == 0 || ! freeTypeCanReadFace (data, size))
            return nullptr;

        auto typeface = juce::Typeface::createSystemTypefaceFor (data, size);

        if (typeface == nullptr || typeface->getName().isEmpty())
            return nullptr;

        return typeface;
    }
}

namespace
{
    const juce::String& montserratFamily()
    {
        static const juce::String name ("Montserrat");
        return name;
    }

    const juce::String& jostFamily()
    {
        static const juce::String name ("Jost");
        return name;
    }

    ostrik::ui::FontOptions makeFont (const juce::String& family, float height, int styleFlags,
                                      juce::Typeface::Ptr (*getTypeface)(), bool fallback)
    {
        preloadEmbeddedTypefaces();

        // Without an embedded typeface the options keep only the family name, height and style.
        ostrik::ui::FontOptions options { family, height, styleFlags, nullptr, true };

        if (auto typeface = getTypeface())
            options = options.withTypeface (typeface);

        return options.withFallbackEnabled (fallback);
    }
}

// Each typeface lives in a function-local static for the rest of the process.
juce::Typeface::Ptr getMontserratMediumTypeface()
{
    // A static local is initialised once, even when first calls are concurrent, so each font's
    // data is parsed at most once.
    static const auto typeface =
        detail::typefaceFromFontData (BinaryData::MontserratMedium_ttf, (size_t) BinaryData::MontserratMedium_ttfSize);
    return typeface;
}

juce::Typeface::Ptr getMontserratBoldTypeface()
{
    static const auto typeface =
        detail::typefaceFromFontData (BinaryData::MontserratBold_ttf, (size_t) BinaryData::MontserratBold_ttfSize);
    return typeface;
}

juce::Typeface::Ptr getJostBlackTypeface()
{
    static const auto typeface =
        detail::typefaceFromFontData (BinaryData::JostBlack_ttf, (size_t) BinaryData::JostBlack_ttfSize);
    return typeface;
}

// Forces all three statics into being; the factories and SmallKnobTextOverlay::paint call it
// before they use a font.
void preloadEmbeddedTypefaces()
{
    getMontserratMediumTypeface();
    getMontserratBoldTypeface();
    getJostBlackTypeface();
}

ostrik::ui::FontOptions montserratFont (float height)
{
    return makeFont (montserratFamily(), height, juce::Font::plain, getMontserratMediumTypeface, false);
}

ostrik::ui::FontOptions montserratBoldFont (float height)
{
    return makeFont (montserratFamily(), height, juce::Font::bold, getMontserratBoldTypeface, false);
}

ostrik::ui::FontOptions jostFont (float height)
{
    return makeFont (jostFamily(), height, juce::Font::plain, getJostBlackTypeface, false);
}

// Same family, face and style as montserratFont (17.0f); it differs only in that fallback is
// enabled.
ostrik::ui::FontOptions montserrat17Font()
{
    return makeFont (montserratFamily(), 17.0f, juce::Font::plain, getMontserratMediumTypeface, true);
}
