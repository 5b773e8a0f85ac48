#include "xml/OutsideXml.h"

#include <expat.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace outsideXml
{
    namespace
    {
        // Builds the tree from the parser's events. Each open element keeps its children in a
        // vector until it closes, because appending to an element walks its whole child list.
        class TreeBuilder
        {
        public:
            explicit TreeBuilder (XML_Parser p) : parser (p)
            {
                XML_SetUserData (parser, this);
                XML_SetElementHandler (parser, startElement, endElement);
                XML_SetCharacterDataHandler (parser, characters);
                XML_SetCdataSectionHandler (parser, startCdata, endCdata);
                XML_SetProcessingInstructionHandler (parser, instruction);
                // Entities can only be declared inside a document type, and this version of the
                // parser still recurses on nested references: stop before anything is declared.
                XML_SetStartDoctypeDeclHandler (parser, startDoctype);
                XML_SetEntityDeclHandler (parser, entityDeclaration);
            }

            std::unique_ptr<juce::XmlElement> takeRoot() { return refused ? nullptr : std::move (root); }

        private:
            struct Open
            {
                std::unique_ptr<juce::XmlElement> element;
                std::vector<std::unique_ptr<juce::XmlElement>> children;
            };

            void refuse()
            {
                refused = true;
                XML_StopParser (parser, XML_FALSE);
            }

            // Text between two pieces of markup becomes one text element, as the framework's
            // parser makes it, unless it is only white space. Comments do not split it.
            void flushText()
            {
                if (text.empty())
                    return;

                auto content = juce::String::fromUTF8 (text.data(), (int) text.size());
                text.clear();

                if (! stack.empty() && content.containsNonWhitespaceChars())
                    stack.back().children.push_back (std::unique_ptr<juce::XmlElement> (
                        juce::XmlElement::createTextElement (content)));
            }

            static TreeBuilder& of (void* data) { return *static_cast<TreeBuilder*> (data); }

            static void XMLCALL startElement (void* data, const XML_Char* name, const XML_Char** attributes)
            {
                auto& b = of (data);

                if (b.refused)
                    return;

                b.flushText();

                if ((int) b.stack.size() >= maxDepth)
                    return b.refuse();

                const auto tag = juce::String::fromUTF8 (name);

                if (! juce::XmlElement::isValidXmlName (tag))
                    return b.refuse();

                auto element = std::make_unique<juce::XmlElement> (tag);
                int count = 0;

                for (auto** a = attributes; *a != nullptr; a += 2)
                {
                    const auto attributeName = juce::String::fromUTF8 (a[0]);

                    if (++count > maxAttributesPerElement || ! juce::XmlElement::isValidXmlName (attributeName))
                        return b.refuse();

                    element->setAttribute (attributeName, juce::String::fromUTF8 (a[1]));
                }

                b.stack.push_back ({ std::move (element), {} });
            }

            static void XMLCALL endElement (void* data, const XML_Char*)
            {
                auto& b = of (data);

                if (b.refused || b.stack.empty())
                    return;

                b.flushText();
                auto closed = std::move (b.stack.back());
                b.stack.pop_back();

                // Prepending in reverse order keeps each insertion at the head of the list.
                for (auto child = closed.children.rbegin(); child != closed.children.rend(); ++child)
                    closed.element->prependChildElement (child->release());

                if (b.stack.empty())
                    b.root = std::move (closed.element);
                else
                    b.stack.back().children.push_back (std::move (closed.element));
            }

            static void XMLCALL characters (void* data, const XML_Char* s, int length)
            {
                auto& b = of (data);

                if (! b.refused && ! b.stack.empty())
                    b.text.append (s, (size_t) length);
            }

            static void XMLCALL startCdata (void* data)
            {
                auto& b = of (data);
                b.flushText();
                b.inCdata = true;
            }

            static void XMLCALL endCdata (void* data)
            {
                auto& b = of (data);
                b.inCdata = false;

                // A CDATA section is a text element even when it holds only white space.
                if (! b.refused && ! b.stack.empty())
                    b.stack.back().children.push_back (std::unique_ptr<juce::XmlElement> (
                        juce::XmlElement::createTextElement (juce::String::fromUTF8 (b.text.data(), (int) b.text.size()))));

                b.text.clear();
            }

            static void XMLCALL instruction (void* data, const XML_Char*, const XML_Char*) { of (data).flushText(); }

            static void XMLCALL startDoctype (void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
            {
                of (data).refuse();
            }

            static void XMLCALL entityDeclaration (void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                                   const XML_Char*, const XML_Char*, const XML_Char*)
            {
                of (data).refuse();
            }

            XML_Parser parser;
            std::vector<Open> stack;
            std::unique_ptr<juce::XmlElement> root;
            std::string text;
            bool inCdata = false;
            bool refused = false;
        };

        struct ParserDeleter
        {
            void operator() (XML_Parser p) const { XML_ParserFree (p); }
        };
    }

    std::unique_ptr<juce::XmlElement> parse (const char* text, size_t numBytes)
    {
        if (text == nullptr || numBytes > (size_t) std::numeric_limits<int>::max())
            return {};

        if (const auto* zero = static_cast<const char*> (std::memchr (text, 0, numBytes)))
            numBytes = (size_t) (zero - text);

        if (numBytes == 0 || (numBytes >= 3 && std::memcmp (text, "\xef\xbb\xbf", 3) == 0))
            return {};

        // The encoding is fixed: a declaration naming another one changes nothing.
        std::unique_ptr<XML_ParserStruct, ParserDeleter> parser (XML_ParserCreate ("UTF-8"));

        if (parser == nullptr)
            return {};

        TreeBuilder builder (parser.get());

        if (XML_Parse (parser.get(), text, (int) numBytes, XML_TRUE) != XML_STATUS_OK)
            return {};

        return builder.takeRoot();
    }

    std::unique_ptr<juce::XmlElement> parseBinary (const void* data, size_t numBytes)
    {
        // The framework's own reader checks the magic number and takes a length above 0.
        if (data == nullptr || numBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != 0x21324356)
            return {};

        const auto* bytes = static_cast<const char*> (data);
        const auto length = (int) juce::ByteOrder::littleEndianInt (bytes + 4);

        if (length <= 0)
            return {};

        return parse (bytes + 8, std::min (numBytes - 8, (size_t) length));
    }

    std::unique_ptr<juce::XmlElement> parseFileText (const void* data, size_t numBytes)
    {
        auto* text = static_cast<const char*> (data);

        if (text != nullptr && numBytes >= 3 && std::memcmp (text, "\xef\xbb\xbf", 3) == 0)
        {
            text += 3;
            numBytes -= 3;
        }

        return parse (text, numBytes);
    }

    juce::String withWritableCharacters (const juce::String& text)
    {
        const auto writable = [] (juce::juce_wchar c)
        { return c >= 0x20 ? c != 0xfffe && c != 0xffff : c == '\t' || c == '\n' || c == '\r'; };

        juce::String result;
        result.preallocateBytes (text.getNumBytesAsUTF8());

        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();
            result += juce::String::charToString (writable (c) ? c : (juce::juce_wchar) 0xfffd);
        }

        return result;
    }

    std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file, juce::int64 maxBytes)
    {
        juce::FileInputStream in (file);

        if (! in.openedOk() || in.getTotalLength() > maxBytes)
            return {};

        // The size is checked before reading, and the read is bounded as well in case the file grew.
        juce::MemoryBlock bytes;

        if (in.readIntoMemoryBlock (bytes, (ssize_t) maxBytes + 1) > (size_t) maxBytes)
            return {};

        return parseFileText (bytes.getData(), bytes.getSize());
    }
}
