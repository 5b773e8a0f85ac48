/*
 * Tests the font factories from ui/Typefaces.h. Each factory must return options that carry one
 * shared typeface, the same object on every call, and must keep that typeface and its height when
 * the options become a juce::Font. The embedded face must paint differently from the system
 * default and from the bold face. Font data that cannot be read, or that has no naming table, must
 * give no typeface. Pixel comparisons use images made by the local render helper.
 */
#include "ui/Typefaces.h"

#include <BinaryData.h>
#include <cstring>
#include <gtest/gtest.h>

namespace
{
    // Renders a text in black on white and returns the image, so fonts can be told apart by pixels.
    juce::Image render (const juce::Font& font, const juce::String& text)
    {
        juce::Image image (juce::Image::ARGB, 200, 40, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        g.setColour (juce::Colours::black);
        g.setFont (font);
        g.drawText (text, image.getBounds(), juce::Justification::centredLeft, false);
        return image;
    }

    // Walks over a's size only, so b must be at least as large; render always makes 200 by 40
    // images, which meets this.
    bool samePixels (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    }
}

// Runs first in its own process: no typeface exists before the factory asks.
TEST (Typefaces, AFactoryCreatesTheTypefacesItself)
{
    const juce::Font font = montserratFont (17.0f);

    // The getters are only asked after the factory has run, so a non-null result here shows that
    // the factory created the typeface.
    ASSERT_NE (getMontserratMediumTypeface(), nullptr);
    EXPECT_EQ (font.getTypefacePtr(), getMontserratMediumTypeface());
    EXPECT_FLOAT_EQ (font.getHeight(), 17.0f);
    // One factory call is expected to have created the bold and Jost faces as well.
    EXPECT_NE (getMontserratBoldTypeface(), nullptr);
    EXPECT_NE (getJostBlackTypeface(), nullptr);
}

TEST (Typefaces, EveryFactoryCarriesItsSharedTypeface)
{
    // One row per factory: how to make the options, the getter whose typeface they must carry, and
    // the expected family, style word, height and fallback flag.
    struct Case
    {
        ostrik::ui::FontOptions (*make)();
        juce::Typeface::Ptr (*typeface)();
        const char* family;
        const char* style;
        float height;
        bool fallback;
    };

    // montserrat17Font takes no height argument, so it goes in directly; it is the only row that
    // expects fallback to be true.
    const Case cases[] {
        { [] { return montserratFont (12.0f); }, getMontserratMediumTypeface, "Montserrat", "Medium", 12.0f, false },
        { [] { return montserratBoldFont (15.0f); }, getMontserratBoldTypeface, "Montserrat", "Bold", 15.0f, false },
        { [] { return jostFont (30.0f); }, getJostBlackTypeface, "Jost", "Black", 30.0f, false },
        { montserrat17Font, getMontserratMediumTypeface, "Montserrat", "Medium", 17.0f, true },
    };

    for (const auto& c : cases)
    {
        // Two calls stand for two editors in one process; their typeface pointers must be
        // identical.
        const auto first = c.make();
        const auto second = c.make(); // a second editor's worth of fonts
        ASSERT_NE (first.typeface, nullptr) << c.family;
        EXPECT_EQ (first.typeface.get(), second.typeface.get()) << "typefaces are parsed once per process";
        EXPECT_EQ (first.typeface, c.typeface());
        EXPECT_EQ (first.typeface->getName(), c.family);
        // The style is matched as a substring ignoring case, so a style string such as "Bold
        // Italic" would still pass for "Bold".
        EXPECT_TRUE (first.typeface->getStyle().containsIgnoreCase (c.style)) << first.typeface->getStyle();
        EXPECT_EQ (first.fallback, c.fallback);

        // Converting the options to a Font must keep the very typeface pointer, not just its name.
        const juce::Font font = first;
        EXPECT_EQ (font.getTypefacePtr(), c.typeface());
        EXPECT_FLOAT_EQ (font.getHeight(), c.height);
    }
}

TEST (Typefaces, EmbeddedFaceIsWhatGetsPainted)
{
    const auto text = juce::String ("ZYR Drive 18.0 dB");
    const auto embedded = render (montserratFont (20.0f), text);
    const auto system = render (juce::Font (20.0f), text);
    const auto bold = render (montserratBoldFont (20.0f), text);

    // The embedded face must differ from the default font and from the bold face, and a second
    // render must match the first exactly.
    EXPECT_FALSE (samePixels (embedded, system));
    EXPECT_FALSE (samePixels (embedded, bold));
    EXPECT_TRUE (samePixels (embedded, render (montserratFont (20.0f), text)));
}

TEST (Typefaces, DataThatIsNoFontGivesNoTypeface)
{
    const char garbage[] = "this is not a TrueType file, just some bytes";
    EXPECT_EQ (detail::typefaceFromFontData (garbage, sizeof (garbage)), nullptr);
    // Only the first 64 bytes of a real font are passed, so the tables that the header points to
    // lie beyond the data.
    EXPECT_EQ (detail::typefaceFromFontData (BinaryData::JostBlack_ttf, 64), nullptr); // truncated
    EXPECT_EQ (detail::typefaceFromFontData (nullptr, 0), nullptr);
    EXPECT_NE (detail::typefaceFromFontData (BinaryData::JostBlack_ttf, (size_t) BinaryData::JostBlack_ttfSize),
               nullptr);

    // A readable font whose naming table is gone has no family name: as a typeface it would blank
    // every text, so it counts as none.
    juce::MemoryBlock nameless (BinaryData::JostBlack_ttf, (size_t) BinaryData::JostBlack_ttfSize);
    auto* bytes = static_cast<char*> (nameless.getData());
    // In the TrueType offset table, bytes 4 and 5 hold the big-endian table count. Directory
    // records of 16 bytes start at byte 12 and each begins with a four-byte tag, so renaming
    // "name" hides the naming table without changing the length.
    const int tables = (juce::uint8) bytes[4] << 8 | (juce::uint8) bytes[5];

    for (int i = 0; i < tables; ++i)
        if (std::memcmp (bytes + 12 + 16 * i, "name", 4) == 0)
            std::memcpy (bytes + 12 + 16 * i, "nam_", 4);

    EXPECT_EQ (detail::typefaceFromFontData (nameless.getData(), nameless.getSize()), nullptr);

    // Without a typeface the options still name the family, so the platform resolves it.
    const ostrik::ui::FontOptions familyOnly { "Montserrat", 13.0f, juce::Font::bold, nullptr, false };
    // With a null typeface, the conversion must rely on the family name and the bold flag alone.
    const juce::Font font = familyOnly;
    EXPECT_EQ (font.getTypefaceName(), "Montserrat");
    EXPECT_TRUE (font.isBold());
    EXPECT_FLOAT_EQ (font.getHeight(), 13.0f);
}
