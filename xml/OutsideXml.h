#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The one reader for XML text that comes from outside the running instance: host states, slot
// blobs, preset files and the settings file. It uses a conforming parser and builds the element
// tree without recursion, so the framework's own lenient parser never sees such text.
namespace outsideXml
{
    // Deepest element nesting accepted; our own documents nest two levels.
    inline constexpr int maxDepth = 32;

    // Most attributes on one element; ours carry at most a dozen. Adding an attribute to an element
    // walks its list, so this keeps a large hostile element from taking minutes.
    inline constexpr int maxAttributesPerElement = 256;

    // Parses UTF-8 text, read up to `numBytes` bytes or to the first zero byte. Null when the text
    // is refused: not well-formed, not valid shortest-form UTF-8, holding a document type (and so
    // any entity declaration), nested deeper than maxDepth, or an element with more than
    // maxAttributesPerElement attributes. Otherwise the tree is the one the framework's parser makes
    // of the same text: white-space-only text between elements is dropped, comments vanish from
    // the text around them, and each CDATA section is a text element of its own. A leading
    // byte-order mark is refused; callers whose files may carry one skip it first.
    std::unique_ptr<juce::XmlElement> parse (const char* text, size_t numBytes);

    // The framework's binary form of an XML text (juce::AudioProcessor::copyXmlToBinary): a 4-byte
    // magic number, the text's length and the text, read with parse. Null when refused.
    std::unique_ptr<juce::XmlElement> parseBinary (const void* data, size_t numBytes);

    // A UTF-8 file's text (a preset or settings file), which may begin with a byte-order mark, read
    // with parse. Null when refused.
    std::unique_ptr<juce::XmlElement> parseFileText (const void* data, size_t numBytes);

    // The text with each character that an XML document cannot carry (control characters other
    // than tab, line feed and carriage return; U+FFFE and U+FFFF) replaced by U+FFFD. The framework
    // writes such characters as references that parse refuses, with the whole document around them.
    juce::String withWritableCharacters (const juce::String& text);

    // Reads a file of at most maxBytes bytes with parseFileText, without reading a larger file at
    // all. Null when the file is missing, larger or refused.
    std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file, juce::int64 maxBytes);
}
