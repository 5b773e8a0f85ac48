/*
 * Checks and repairs parameter trees that arrive from outside. validateParamXml accepts only a
 * flat list of PARAM elements with known ids and strictly numeric values. normaliseParamTree
 * rebuilds a copy in which each known, non-excluded parameter appears once, clamped and snapped,
 * and replaces the tree only if every value parsed. migrateLegacyFilterBoundaryValues rewrites old
 * boundary cutoffs once and marks the tree. Binary and text XML go through the outsideXml readers.
 */
#include "engine/ParamTree.h"

#include "engine/DecimalText.h"
#include "engine/ParameterIds.h"
#include "xml/OutsideXml.h"

#include <algorithm>
#include <cfloat>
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

        // The true flag lets readDecimal take an exponent; a value that comes out infinite is
        // refused, and out stays unchanged on any failure.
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
            // Any text node or other tag refuses the whole list; the tag name is compared ignoring
            // case.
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

            // A repeated id passes only with the same number: "1" and "1.0" both read 1 and pass,
            // while 1 then 2 refuses.
            const auto [entry, inserted] = seen.emplace (id, value);

            if (! inserted && entry->second != value)
                return false;
        }

        return true;
    }

    bool validateParamXml (const juce::XmlElement& xml, const juce::AudioProcessorValueTreeState& parameters)
    {
        // Letter case is ignored here, unlike the exact type check in normaliseParamTree.
        if (! xml.getTagName().equalsIgnoreCase (paramTreeType))
            return false;

        return validateParamXmlChildren (xml, parameters, 0);
    }

    void setParamValueById (juce::ValueTree& tree, const juce::String& id, double value)
    {
        // Updates the first child with that id, or appends a new PARAM when none exists.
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

        // Works on a copy, so returning false midway leaves the caller's tree as it was.
        auto work = tree.createCopy();
        juce::StringArray seen;

        // The index advances only for a kept child, since removeChild shifts the later ones down.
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

            // The first entry for an id wins; later duplicates are dropped whatever their value.
            if (parameter == nullptr || excludedIds.contains (id) || seen.contains (id))
            {
                work.removeChild (i, nullptr);
                continue;
            }

            double value = 0.0;

            if (! parseStrictFloat (child[valueProperty].toString(), value))
                return false;

            const auto& range = parameter->getNormalisableRange();
            // Clamped to the range ends, then snapped: hpfHz 12.4 becomes 12, and lpfHz 25000 is
            // clamped to 20001 and stays the off value.
            const auto clamped = (float) juce::jlimit ((double) range.start, (double) range.end, value);
            child.setProperty (valueProperty, (double) range.snapToLegalValue (clamped), nullptr);
            seen.add (id);
            ++i;
        }

        // Every ranged parameter not excluded and not yet present is added at its default,
        // converted from the normalised default to real units.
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
                // A non-numeric text gives NaN, which passes the clamp unchanged, matches neither
                // boundary and leaves the node as it is.
                const auto number = numberOf (node[valueProperty]);
                // Clamped to the float range so the cast stays finite.
                const auto value = (float) juce::jlimit (-(double) FLT_MAX, (double) FLT_MAX, number);

                // Values within 0.0001 of the old limits move: 10 Hz becomes HPF off (0), and
                // 20000 Hz becomes LPF off (20001).
                if (id == ids::hpfHz && std::abs (value - 10.0f) <= 0.0001f)
                    node.setProperty (valueProperty, (double) filterOff::hpfHz, nullptr);
                else if (id == ids::lpfHz && std::abs (value - 20000.0f) <= 0.0001f)
                    node.setProperty (valueProperty, (double) filterOff::lpfHz, nullptr);
            }

            // Recurses into every child, so PARAM nodes are found at any depth.
            for (auto child : node)
                migrateNode (child);
        }
    }

    void migrateLegacyFilterBoundaryValues (juce::ValueTree& tree)
    {
        // The marker makes the migration run once; without it, a deliberate 10 Hz high-pass in a
        // marked tree would be switched off.
        if (! tree.isValid() || tree.hasProperty (filterOffSentinelsVersion))
            return;

        migrateNode (tree);
        // The marker is added even when no node changed.
        tree.setProperty (filterOffSentinelsVersion, 1, nullptr);
    }
}

namespace detail
{
    std::unique_ptr<juce::XmlElement> readBinaryXml (const void* data, size_t numBytes)
    {
        return outsideXml::parseBinary (data, numBytes);
    }

    std::unique_ptr<juce::XmlElement> readXmlText (const void* data, size_t numBytes)
    {
        return outsideXml::parseFileText (data, numBytes);
    }
}
