#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <string>
#include <vector>

// XML texts that the reader of outside XML refuses whole. Each got through the hand-written gate
// that stood in front of the framework's parser, which then crashed on it, read past its end or
// took something else than the text says. Shared by the engine's tests and the hosted tests.
namespace zyr::test::hostileXml
{
    struct Case
    {
        std::string what;
        std::string text;
    };

    inline std::string repeated (const std::string& s, int times)
    {
        std::string out;
        out.reserve (s.size() * (size_t) times);

        for (int i = 0; i < times; ++i)
            out += s;

        return out;
    }

    // The text inside a binary state, without its trailing zero.
    inline std::string textOf (const juce::MemoryBlock& binary)
    {
        const auto* bytes = static_cast<const char*> (binary.getData());
        return { bytes + 8, (size_t) juce::ByteOrder::littleEndianInt (bytes + 4) };
    }

    // The framework's binary form around any bytes.
    inline juce::MemoryBlock binaryOfText (const std::string& text)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) text.size());
        out.write (text.data(), text.size());
        out.writeByte (0);
        return block;
    }

    inline std::string replaced (std::string text, const std::string& from, const std::string& to)
    {
        const auto at = text.find (from);
        return at == std::string::npos ? std::string() : text.replace (at, from.size(), to);
    }

    // `root` opens the document: the tag of a saved state or of a parameter tree, so that only the
    // hostile part decides. Each text stays below 1 MiB, so that it also fits into a slot.
    // `realDocument` is a document our own writer made with that root (after its XML declaration),
    // for the cases that damage or disguise one.
    inline std::vector<Case> cases (const std::string& root, const std::string& realDocument)
    {
        const auto open = "<" + root + ">";
        const auto declaration = std::string ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
        const auto body = realDocument.substr (realDocument.find ("?>") + 2);

        std::vector<Case> all {
            // C0 BC and C0 A6 are over-long forms of "<" and "&".
            { "non-shortest UTF-8 hiding deep nesting", open + repeated ("\xc0\xbc" "a>", 200000) },
            { "non-shortest UTF-8 hiding a document type and a self-referring entity",
              "\xc0\xbc!DOCTYPE a [\xc0\xbc!ENTITY e \"\xc0\xa6" "e;\">]>" + open + "\xc0\xa6" "e;" },
            { "non-shortest UTF-8 hiding a reference at the very end", open + "\xc0\xa6#x" },
            { "non-shortest UTF-8 in an attribute of a real document",
              replaced (realDocument, "=\"", "=\"\xc0\xbc") },
            { "three-byte over-long form", open + "\xe0\x80\xbc" "a></" + root + ">" },
            { "an encoded surrogate", open + "\xed\xa0\x80</" + root + ">" },
            { "a stray continuation byte", open + "\x80</" + root + ">" },
            // Terminators that overlap their openers: the gate closed them at once, the parser did not.
            { "overlapping comment terminators nesting deep", open + repeated ("<a><!--></a>-->", 60000) },
            { "overlapping instruction terminators nesting deep", open + repeated ("<a><?></a>?>", 70000) },
            { "a damaged end tag in a real document", replaced (realDocument, "</STATE_A>", "</STATE_A<") },
            { "a self-referring entity behind a document type",
              "<!DOCTYPE " + root + " [<!ENTITY e \"&e;\">]>" + open + "&e;</" + root + ">" },
            { "nested entities behind a document type",
              "<!DOCTYPE " + root + " [<!ENTITY a \"x\"><!ENTITY b \"&a;&a;\"><!ENTITY c \"&b;&b;\">]>" + open + "&c;</"
                  + root + ">" },
            { "a document type in front of a real document", declaration + "<!DOCTYPE " + root + ">" + body },
            { "an undeclared entity", open + "&e;</" + root + ">" },
            { "plain nesting one deeper than allowed",
              open + repeated ("<a>", 32) + repeated ("</a>", 32) + "</" + root + ">" },
            { "plain deep nesting", open + repeated ("<a>", 200000) },
            { "an unquoted attribute", "<" + root + " isStateA=0></" + root + ">" },
            { "a real document cut short", realDocument.substr (0, realDocument.size() / 2) },
        };

        // A damage that the document has no place for is left out.
        all.erase (std::remove_if (all.begin(), all.end(), [] (const Case& c) { return c.text.empty(); }), all.end());
        return all;
    }
}
