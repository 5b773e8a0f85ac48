/*
 * Checks the resources compiled into BinaryData. Each listed entry must be reachable by its
 * generated name, report its original filename and carry a generated name that can be rebuilt from
 * that filename. The exact-name lookups must reject near misses, while detail::findResourceByName
 * accepts either name form in any case. The bundled images must have the expected PNG header
 * fields and decode at those sizes. The two local helpers serve these checks: mangled rebuilds a
 * generated name, and bigEndian32 reads PNG header fields.
 */
#include "engine/PresetFiles.h"

#include <BinaryData.h>
#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

namespace
{
    // Rebuilds the name a resource is expected to have by turning every character that is not a
    // letter or digit into an underscore, one for one, so "Bass But Bigger.vorn" becomes
    // "Bass_But_Bigger_vorn".
    juce::String mangled (const juce::String& fileName)
    {
        juce::String name;

        for (auto c : fileName)
            name << (juce::CharacterFunctions::isLetterOrDigit (c) ? juce::String::charToString (c) : "_");

        return name;
    }

    std::uint32_t bigEndian32 (const char* p)
    {
        // Going through unsigned char keeps bytes above 0x7F from sign-extending before the
        // shifts.
        const auto* b = reinterpret_cast<const unsigned char*> (p);
        // PNG stores its chunk fields most significant byte first, so the first byte lands in the
        // top eight bits.
        return (std::uint32_t (b[0]) << 24) | (std::uint32_t (b[1]) << 16) | (std::uint32_t (b[2]) << 8) | b[3];
    }
}

TEST (Resources, EveryEntryIsFoundByItsNameAndNamedAfterItsFile)
{
    // Pins the number of entries: adding or removing a resource must update this count and the
    // sorted list below together.
    ASSERT_EQ (BinaryData::namedResourceListSize, 21);
    juce::StringArray originals;

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const auto* name = BinaryData::namedResourceList[i];
        // Starts at -1, not 0, so the positive-size check below proves the lookup wrote a size.
        int size = -1;
        EXPECT_NE (BinaryData::getNamedResource (name, size), nullptr) << name;
        EXPECT_GT (size, 0) << name;
        EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename (name), BinaryData::originalFilenames[i]);
        // Ties each generated name to its file: the name must equal the filename with every
        // non-alphanumeric character replaced by an underscore.
        EXPECT_EQ (mangled (BinaryData::originalFilenames[i]), name);
        originals.add (BinaryData::originalFilenames[i]);
    }

    // sort (false) compares case-sensitively, so the expected string below follows byte order,
    // which puts "PEDALS_BG.png" between "MontserratMedium.ttf" and "Push Dem Mids.vorn".
    originals.sort (false);
    EXPECT_EQ (originals.joinIntoString ("|"),
               "Bass But Bigger.vorn|Bass Grind.vorn|BigKnobImage.png|Clanky Bass.vorn|Default.vorn|"
               "El Basico.vorn|Fat Snare.vorn|Guitar Presence.vorn|Huge Drum Rooms.vorn|JostBlack.ttf|"
               "Kick Click.vorn|Kick Drum Enlarger.vorn|LedImage.png|Low End Mess.vorn|MontserratBold.ttf|"
               "MontserratMedium.ttf|PEDALS_BG.png|Push Dem Mids.vorn|Rat Parade.vorn|ToggleImage.png|Zyrageddon.vorn");

    // Exact byte sizes of the three fonts, so a replaced or truncated font file fails here.
    EXPECT_EQ (BinaryData::JostBlack_ttfSize, 61692);
    EXPECT_EQ (BinaryData::MontserratBold_ttfSize, 335788);
    EXPECT_EQ (BinaryData::MontserratMedium_ttfSize, 330872);
}

TEST (Resources, OnlyExactResourceNamesAreFound)
{
    // Each of these misses the exact generated name: the original filename, wrong case, the empty
    // string, a trailing space and a null pointer. Each must return null and set size to 0.
    for (const char* name :
         {"Default.vorn", "default_vorn", "DEFAULT_VORN", "", "Default_vorn ", static_cast<const char*> (nullptr)})
    {
        int size = -1;
        // The null case is streamed as "(null)" because a null char pointer cannot be streamed.
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr) << (name != nullptr ? name : "(null)");
        EXPECT_EQ (size, 0);
    }

    int size = 0;
    // The exact generated name succeeds, and its first 38 bytes must be the XML declaration, so
    // the preset is stored as XML text.
    const auto* data = BinaryData::getNamedResource ("Default_vorn", size);
    ASSERT_NE (data, nullptr);
    EXPECT_EQ (size, 652);
    EXPECT_TRUE (juce::String (data, 38) == "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

    EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename ("Zyrageddon_vorn"), "Zyrageddon.vorn");
    // The original-filename lookup is just as strict: wrong case, or passing the filename instead
    // of the generated name, gives null.
    EXPECT_EQ (BinaryData::getNamedResourceOriginalFilename ("zyrageddon_vorn"), nullptr);
    EXPECT_EQ (BinaryData::getNamedResourceOriginalFilename ("Zyrageddon.vorn"), nullptr);
}

TEST (Resources, PresetsAreFoundByResourceOrFileNameInAnyCase)
{
    struct Case
    {
        const char* name;
        const char* data;
        int size;
    };

    // findResourceByName accepts the generated name or the original filename in any case, and it
    // finds non-preset entries such as the LED image as well. An unknown name or an empty name
    // gives null data and size 0.
    const Case cases[]{
        {"Default_vorn", BinaryData::Default_vorn, BinaryData::Default_vornSize},
        {"Default.vorn", BinaryData::Default_vorn, BinaryData::Default_vornSize},
        {"bass but BIGGER.VORN", BinaryData::Bass_But_Bigger_vorn, BinaryData::Bass_But_Bigger_vornSize},
        {"LedImage.png", BinaryData::LedImage_png, BinaryData::LedImage_pngSize},
        {"Gone.vorn", nullptr, 0},
        {"", nullptr, 0},
    };

    for (const auto& c : cases)
    {
        const auto found = detail::findResourceByName (c.name);
        EXPECT_EQ (found.data, c.data) << c.name;
        EXPECT_EQ (found.size, c.size) << c.name;
    }
}

TEST (Resources, ImagesAreRgbaPngsOfTheirSizes)
{
    struct Case
    {
        const char* data;
        int size;
        std::uint32_t width, height;
    };

    const Case cases[]{
        {BinaryData::LedImage_png, BinaryData::LedImage_pngSize, 120, 120},
        {BinaryData::ToggleImage_png, BinaryData::ToggleImage_pngSize, 96, 96},
        {BinaryData::BigKnobImage_png, BinaryData::BigKnobImage_pngSize, 121, 121},
        {BinaryData::PEDALS_BG_png, BinaryData::PEDALS_BG_pngSize, 1024, 1056},
    };

    // Width and height are read from the raw header and then from the decoded image, so both the
    // file bytes and the decoder's result are pinned.
    for (const auto& c : cases)
    {
        // The header: signature, then the IHDR chunk with width, height, bit depth and colour type.
        ASSERT_GT (c.size, 33);
        // The signature is compared as an 8-byte block, not as a string, because it contains
        // control bytes and a byte above 0x7F.
        EXPECT_EQ (juce::MemoryBlock (c.data, 8), juce::MemoryBlock ("\x89PNG\r\n\x1a\n", 8));
        // Bytes 8 to 11 hold the first chunk's length, so the chunk type starts at byte 12,
        // followed by the width at 16 and the height at 20.
        EXPECT_EQ (juce::String (c.data + 12, 4), "IHDR");
        EXPECT_EQ (bigEndian32 (c.data + 16), c.width);
        EXPECT_EQ (bigEndian32 (c.data + 20), c.height);
        // Byte 24 is the bit depth: 8 bits per channel.
        EXPECT_EQ (c.data[24], 8);
        EXPECT_EQ (c.data[25], 6); // RGBA

        // Decoding through JUCE must agree with the header and keep an alpha channel.
        const auto image = juce::ImageFileFormat::loadFrom (c.data, (size_t) c.size);
        EXPECT_EQ (image.getWidth(), (int) c.width);
        EXPECT_EQ (image.getHeight(), (int) c.height);
        EXPECT_TRUE (image.hasAlphaChannel());
    }
}
