#include "tests/host/HostedPlugin.h"

namespace zyr::host
{
    const char* formatName (Format format) { return format == Format::vst3 ? "VST3" : "LV2"; }

    HostedPlugin loadBuiltPlugin (Format format, double sampleRate, int blockSize)
    {
        HostedPlugin result;
        juce::OwnedArray<juce::PluginDescription> types;

        if (format == Format::vst3)
        {
            // The binary sits in ZYR.vst3/Contents/<architecture>/.
            const auto bundle = juce::File (ZYR_BUILT_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
            juce::VST3PluginFormat vst3;
            vst3.findAllTypesForFile (types, bundle.getFullPathName());
            if (types.isEmpty())
                result.error = "no VST3 plug-in in " + bundle.getFullPathName();
            else
                result.instance = vst3.createInstanceFromDescription (*types[0], sampleRate, blockSize, result.error);
        }
        else
        {
            // LV2 finds bundles by searching the folder that holds them (an absolute path).
            juce::LV2PluginFormat lv2;
            const juce::File bundle (ZYR_BUILT_LV2);
            const juce::FileSearchPath searchPath (bundle.getParentDirectory().getFullPathName());

            for (const auto& identifier : lv2.searchPathsForPlugins (searchPath, false, false))
                lv2.findAllTypesForFile (types, identifier);

            if (types.isEmpty())
                result.error = "no LV2 plug-in in " ZYR_BUILT_LV2;
            else
                result.instance = lv2.createInstanceFromDescription (*types[0], sampleRate, blockSize, result.error);
        }

        if (! types.isEmpty())
            result.description = *types[0];

        return result;
    }

    juce::Array<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& instance)
    {
        juce::Array<juce::AudioProcessorParameter*> result;

        for (auto* p : instance.getParameters())
            if (p != instance.getBypassParameter())
                result.add (p);

        return result;
    }

    namespace
    {
        // VST3: the host keeps the component's stream as base64 text in "IComponent"; JUCE's
        // wrapper writes the plug-in's binary XML first and its own private data after it.
        // LV2: the state is Turtle text holding the plug-in's state as a base64 "StateString".
        constexpr auto lv2StateKey = ":StateString> \"";

        // Magic number, text length, text, terminating zero.
        size_t binaryXmlSize (const juce::MemoryBlock& block)
        {
            if (block.getSize() < 9)
                return 0;

            const auto textLength = juce::ByteOrder::littleEndianInt (static_cast<const char*> (block.getData()) + 4);
            return std::min (block.getSize(), 9 + (size_t) textLength);
        }

        struct Located
        {
            juce::String text;       // the whole host state as text (LV2)
            int start = -1, end = -1; // the base64 text of the plug-in's part (LV2)
            std::unique_ptr<juce::XmlElement> xml; // the host state (VST3)
            juce::MemoryBlock stream;              // the component's stream (VST3)
        };

        Located locate (Format format, const juce::MemoryBlock& hostState)
        {
            Located l;

            if (format == Format::vst3)
            {
                l.xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());

                if (auto* component = l.xml != nullptr ? l.xml->getChildByName ("IComponent") : nullptr)
                    l.stream.fromBase64Encoding (component->getAllSubText().trim());
            }
            else
            {
                l.text = hostState.toString();
                l.start = l.text.indexOf (lv2StateKey);

                if (l.start >= 0)
                {
                    l.start += (int) std::strlen (lv2StateKey);
                    l.end = l.text.indexOfChar (l.start, '"');
                }
            }

            return l;
        }
    }

    juce::MemoryBlock pluginStateIn (Format format, const juce::MemoryBlock& hostState)
    {
        auto l = locate (format, hostState);
        juce::MemoryBlock result;

        if (format == Format::vst3)
            result = juce::MemoryBlock (l.stream.getData(), binaryXmlSize (l.stream));
        else if (l.end > l.start)
            result.fromBase64Encoding (l.text.substring (l.start, l.end));

        return result;
    }

    juce::MemoryBlock withPluginState (Format format, const juce::MemoryBlock& hostState,
                                       const juce::MemoryBlock& pluginState)
    {
        auto l = locate (format, hostState);
        juce::MemoryBlock result;

        if (format == Format::vst3)
        {
            if (l.xml == nullptr)
                return {};

            juce::MemoryBlock stream (pluginState);
            const auto ours = binaryXmlSize (l.stream);
            stream.append (static_cast<const char*> (l.stream.getData()) + ours, l.stream.getSize() - ours);
            auto* component = l.xml->getChildByName ("IComponent");
            component->deleteAllTextElements();
            component->addTextElement (stream.toBase64Encoding());
            juce::AudioProcessor::copyXmlToBinary (*l.xml, result);
        }
        else if (l.end > l.start)
        {
            const auto text = l.text.substring (0, l.start) + pluginState.toBase64Encoding() + l.text.substring (l.end);
            result.append (text.toRawUTF8(), text.getNumBytesAsUTF8());

            if (hostState.getSize() > 0 && hostState[hostState.getSize() - 1] == 0)
                result.append ("", 1);
        }

        return result;
    }
}
