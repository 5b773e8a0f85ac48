#include "engine/ParamTree.h"

#include "engine/DecimalText.h"
#include "engine/ParameterIds.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <limits>
#include <map>

namespace detail
{
    namespace
    {
        const juce::Identifier paramType ("PARAM");
        const juce::Identifier idProperty ("id");
        const juce::Identifier valueProperty ("value");

        // A property as a number: text is read strictly (NaN when it is not a number), anything
        // else as the framework converts it.
        double numberOf (const juce::var& value)
        {
            if (! value.isString())
                return (double) value;

            double number = 0.0;
            return parseStrictFloat (value.toString(), number) ? number : std::numeric_limits<double>::quiet_NaN();
        }
    }

    bool parseStrictFloat (const juce::String& text, double& out)
    {
        double value = 0.0;

        if (! readDecimal (text.trim(), true, value) || ! std::isfinite (value))
            return false;

        out = value;
        return true;
    }

    bool validateParamXmlChildren (const juce::XmlElement& parent, const juce::AudioProcessorValueTreeState& parameters,
                                   int depth)
    {
        // Parameter elements carry no children, so only the root's children are ever visited.
        if (depth > 0)
            return false;

        std::map<juce::String, double> seen;

        for (const auto* child : parent.getChildIterator())
        {
            if (child->isTextElement() || ! child->getTagName().equalsIgnoreCase ("PARAM"))
                return false;

            if (child->getNumChildElements() > 0)
                return false;

            if (! child->hasAttribute ("id") || ! child->hasAttribute ("value"))
                return false;

            const auto id = child->getStringAttribute ("id");

            if (id.isEmpty() || parameters.getParameter (id) == nullptr)
                return false;

            double value = 0.0;

            if (! parseStrictFloat (child->getStringAttribute ("value"), value))
                return false;

            const auto [entry, inserted] = seen.emplace (id, value);

            if (! inserted && entry->second != value)
                return false;
        }

        return true;
    }

    bool validateParamXml (const juce::XmlElement& xml, const juce::AudioProcessorValueTreeState& parameters)
    {
        if (! xml.getTagName().equalsIgnoreCase (paramTreeType))
            return false;

        return validateParamXmlChildren (xml, parameters, 0);
    }

    void setParamValueById (juce::ValueTree& tree, const juce::String& id, double value)
    {
        auto child = tree.getChildWithProperty (idProperty, id);

        if (! child.isValid())
        {
            child = juce::ValueTree (paramType);
            child.setProperty (idProperty, id, nullptr);
            tree.appendChild (child, nullptr);
        }

        child.setProperty (valueProperty, value, nullptr);
    }

    bool normaliseParamTree (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters,
                             const juce::StringArray& excludedIds)
    {
        if (! tree.isValid() || ! tree.hasType (paramTreeType))
            return false;

        auto work = tree.createCopy();
        juce::StringArray seen;

        for (int i = 0; i < work.getNumChildren();)
        {
            auto child = work.getChild (i);

            if (child.getType() != paramType)
            {
                ++i;
                continue;
            }

            const auto id = child[idProperty].toString();
            auto* parameter = parameters.getParameter (id);

            if (parameter == nullptr || excludedIds.contains (id) || seen.contains (id))
            {
                work.removeChild (i, nullptr);
                continue;
            }

            double value = 0.0;

            if (! parseStrictFloat (child[valueProperty].toString(), value))
                return false;

            const auto& range = parameter->getNormalisableRange();
            const auto clamped = (float) juce::jlimit ((double) range.start, (double) range.end, value);
            child.setProperty (valueProperty, (double) range.snapToLegalValue (clamped), nullptr);
            seen.add (id);
            ++i;
        }

        for (auto* base : parameters.processor.getParameters())
        {
            if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (base))
            {
                const auto id = parameter->getParameterID();

                if (! excludedIds.contains (id) && ! seen.contains (id))
                    setParamValueById (work, id, parameter->convertFrom0to1 (parameter->getDefaultValue()));
            }
        }

        tree = work;
        return true;
    }

    namespace
    {
        void migrateNode (juce::ValueTree node)
        {
            if (node.getType() == paramType)
            {
                const auto id = node[idProperty].toString();
                const auto number = numberOf (node[valueProperty]);
                const auto value = (float) juce::jlimit (-(double) FLT_MAX, (double) FLT_MAX, number);

                if (id == ids::hpfHz && std::abs (value - 10.0f) <= 0.0001f)
                    node.setProperty (valueProperty, (double) filterOff::hpfHz, nullptr);
                else if (id == ids::lpfHz && std::abs (value - 20000.0f) <= 0.0001f)
                    node.setProperty (valueProperty, (double) filterOff::lpfHz, nullptr);
            }

            for (auto child : node)
                migrateNode (child);
        }
    }

    void migrateLegacyFilterBoundaryValues (juce::ValueTree& tree)
    {
        if (! tree.isValid() || tree.hasProperty (filterOffSentinelsVersion))
            return;

        migrateNode (tree);
        tree.setProperty (filterOffSentinelsVersion, 1, nullptr);
    }
}

namespace detail
{
    namespace
    {
        // A cursor over XML text that ends at the given end or at the first zero byte.
        struct XmlScanner
        {
            const char* p;
            const char* end;

            bool atEnd() const { return p >= end || *p == 0; }
            char peek (size_t offset = 0) const { return p + offset < end ? p[offset] : 0; }

            bool startsWith (const char* s) const
            {
                for (size_t i = 0; s[i] != 0; ++i)
                    if (peek (i) != s[i])
                        return false;

                return true;
            }

            // Moves past the next occurrence of s; false when there is none.
            bool skipPast (const char* s)
            {
                for (; ! atEnd(); ++p)
                {
                    if (startsWith (s))
                    {
                        p += std::strlen (s);
                        return true;
                    }
                }

                return false;
            }

            void skipSpace()
            {
                while (! atEnd() && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
                    ++p;
            }

            static bool isNameChar (char c)
            {
                return c != 0 && std::strchr (" \t\n\r<>/=\"'&?!", c) == nullptr;
            }

            bool skipName()
            {
                if (! isNameChar (peek()))
                    return false;

                while (isNameChar (peek()))
                    ++p;

                return true;
            }

            // One of the five predefined entities or a numeric character reference, which the
            // parser reads exactly as written. Other names would make it search for a declaration
            // and skip ahead to the next semicolon, past markup this scan would have counted.
            bool skipEntity()
            {
                for (const char* named : { "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" })
                {
                    if (startsWith (named))
                    {
                        p += std::strlen (named);
                        return true;
                    }
                }

                if (! startsWith ("&#"))
                    return false;

                // Only characters that exist: the parser would write any other number as a
                // broken byte sequence into the text.
                const bool hex = peek (2) == 'x' || peek (2) == 'X';
                size_t i = hex ? 3 : 2;
                const size_t first = i;
                uint32_t code = 0;

                for (;; ++i)
                {
                    const auto digit = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) peek (i))
                                           : (peek (i) >= '0' && peek (i) <= '9' ? peek (i) - '0' : -1);

                    if (digit < 0 || i - first >= 8)
                        break;

                    code = code * (hex ? 16u : 10u) + (uint32_t) digit;
                }

                if (i == first || peek (i) != ';' || code == 0 || code > 0x10ffff)
                    return false;

                p += i + 1;
                return true;
            }

            bool skipQuoted()
            {
                const char quote = peek();

                if (quote != '"' && quote != '\'')
                    return false;

                ++p;

                while (! atEnd() && *p != quote)
                {
                    if (*p == '&')
                    {
                        if (! skipEntity())
                            return false;
                    }
                    else
                    {
                        ++p;
                    }
                }

                if (atEnd())
                    return false;

                ++p;
                return true;
            }

            // After "<name": attributes, then "/>" (returns false in opens) or ">" (true).
            bool readTagRest (bool& opens)
            {
                for (;;)
                {
                    skipSpace();

                    if (startsWith ("/>"))
                    {
                        p += 2;
                        opens = false;
                        return true;
                    }

                    if (peek() == '>')
                    {
                        ++p;
                        opens = true;
                        return true;
                    }

                    if (! skipName())
                        return false;

                    skipSpace();

                    if (peek() != '=')
                        return false;

                    ++p;
                    skipSpace();

                    if (! skipQuoted())
                        return false;
                }
            }
        };
    }

    bool xmlTextIsSafeToParse (const char* text, size_t numBytes)
    {
        // Broken byte sequences make the framework's string scanners step outside the text.
        if (numBytes > (size_t) std::numeric_limits<int>::max()
            || ! juce::CharPointer_UTF8::isValidString (text, (int) numBytes))
            return false;

        XmlScanner in { text, text + numBytes };
        int depth = 0;

        while (! in.atEnd())
        {
            if (*in.p == '&')
            {
                if (! in.skipEntity())
                    return false;

                continue;
            }

            if (*in.p != '<')
            {
                ++in.p;
                continue;
            }

            if (in.startsWith ("<!--"))
            {
                if (! in.skipPast ("-->"))
                    return false;
            }
            else if (in.startsWith ("<![CDATA["))
            {
                if (! in.skipPast ("]]>"))
                    return false;
            }
            else if (in.startsWith ("<!"))
            {
                return false; // a document type or another declaration
            }
            else if (in.startsWith ("<?"))
            {
                if (! in.skipPast ("?>"))
                    return false;
            }
            else if (in.startsWith ("</"))
            {
                depth = std::max (0, depth - 1);

                if (! in.skipPast (">"))
                    return false;
            }
            else
            {
                ++in.p;
                bool opens = false;

                if (! in.skipName() || ! in.readTagRest (opens))
                    return false;

                if (opens && ++depth > maxXmlDepth)
                    return false;
            }
        }

        return true;
    }

    std::unique_ptr<juce::XmlElement> readBinaryXml (const void* data, size_t numBytes)
    {
        // The framework's layout: a 4-byte magic number, the text's length, then the text.
        if (data == nullptr || numBytes <= 8 || numBytes > (size_t) std::numeric_limits<int>::max())
            return {};

        const auto* bytes = static_cast<const char*> (data);
        const auto textLength = (size_t) juce::ByteOrder::littleEndianInt (bytes + 4);

        if (! xmlTextIsSafeToParse (bytes + 8, std::min (numBytes - 8, textLength)))
            return {};

        return juce::AudioProcessor::getXmlFromBinary (data, (int) numBytes);
    }

    std::unique_ptr<juce::XmlElement> readXmlText (const void* data, size_t numBytes)
    {
        auto* text = static_cast<const char*> (data);

        // The framework's own file reader skips a UTF-8 byte-order mark; its text parser does not.
        if (text != nullptr && numBytes >= 3 && std::memcmp (text, "\xef\xbb\xbf", 3) == 0)
        {
            text += 3;
            numBytes -= 3;
        }

        if (text == nullptr || numBytes == 0 || ! xmlTextIsSafeToParse (text, numBytes))
            return {};

        return juce::parseXML (juce::String::fromUTF8 (text, (int) numBytes));
    }
}
