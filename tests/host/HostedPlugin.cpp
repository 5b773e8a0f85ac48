#include "tests/host/HostedPlugin.h"

namespace zyr::host
{
    const char* formatName (Format format) { return format == Format::vst3 ? "VST3" : "LV2"; }

    namespace
    {
        // What a DAW keeps after scanning: the format and the plug-in's description, found once
        // per process and instantiated as often as asked.
        struct Scanned
        {
            std::unique_ptr<juce::AudioPluginFormat> format;
            juce::OwnedArray<juce::PluginDescription> types;
            juce::String error;
        };

        Scanned scan (Format format)
        {
            Scanned s;

            if (format == Format::vst3)
            {
                // The binary sits in ZYR.vst3/Contents/<architecture>/.
                const auto bundle = juce::File (ZYR_BUILT_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
                s.format = std::make_unique<juce::VST3PluginFormat>();
                s.format->findAllTypesForFile (s.types, bundle.getFullPathName());

                if (s.types.isEmpty())
                    s.error = "no VST3 plug-in in " + bundle.getFullPathName();
            }
            else
            {
                // LV2 finds bundles by searching the folder that holds them (an absolute path).
                const juce::File bundle (ZYR_BUILT_LV2);
                const juce::FileSearchPath searchPath (bundle.getParentDirectory().getFullPathName());
                s.format = std::make_unique<juce::LV2PluginFormat>();

                for (const auto& identifier : s.format->searchPathsForPlugins (searchPath, false, false))
                    s.format->findAllTypesForFile (s.types, identifier);

                if (s.types.isEmpty())
                    s.error = "no LV2 plug-in in " ZYR_BUILT_LV2;
            }

            return s;
        }

        Scanned& scanned (Format format)
        {
            static Scanned vst3 = scan (Format::vst3), lv2 = scan (Format::lv2);
            return format == Format::vst3 ? vst3 : lv2;
        }
    }

    HostedPlugin loadBuiltPlugin (Format format, double sampleRate, int blockSize)
    {
        auto& s = scanned (format);
        HostedPlugin result;
        result.error = s.error;

        if (! s.types.isEmpty())
        {
            result.description = *s.types[0];
            result.instance = s.format->createInstanceFromDescription (result.description, sampleRate, blockSize, result.error);
        }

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
