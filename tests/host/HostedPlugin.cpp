/*
 * Finds this build's plug-in the way a DAW would, with JUCE's VST3 and LV2 formats, and accepts a
 * description only when its bundle or URI, name and maker all match the wanted identity; otherwise
 * it reports what was found instead. loadBuiltPlugin works from one cached scan per format and
 * then checks, through the process's list of loaded shared objects, that the instance runs the
 * binary just built. scanFor scans afresh each time, so a changed identity never touches that
 * cache. The second half reaches into a host's saved state: a JUCE binary XML with a base64
 * "IComponent" stream for VST3, or Turtle text with a base64 "StateString" for LV2.
 */
#include "tests/host/HostedPlugin.h"

#include <link.h>

namespace zyr::host
{
    const char* formatName (Format format) { return format == Format::vst3 ? "VST3" : "LV2"; }

    // The LV2 URI is set only for LV2. An empty URI is what later drops the "(uri)" part from a
    // VST3 scan error.
    Identity builtIdentity (Format format)
    {
        Identity built { format, {}, {}, {}, ZYR_PLUGIN_NAME, ZYR_PLUGIN_MAKER };

        if (format == Format::vst3)
        {
            // The binary sits in ZYR.vst3/Contents/<architecture>/.
            built.binary = juce::File (ZYR_BUILT_VST3_BINARY);
            // Three parents up from ZYR.vst3/Contents/<architecture>/<binary> is the ZYR.vst3
            // folder, which VST3PluginFormat takes as the file to scan.
            built.bundle = built.binary.getParentDirectory().getParentDirectory().getParentDirectory();
        }
        else
        {
            built.bundle = juce::File (ZYR_BUILT_LV2);
            built.binary = juce::File (ZYR_BUILT_LV2_BINARY);
            built.lv2Uri = ZYR_LV2_URI;
        }

        return built;
    }

    namespace
    {
        // What a DAW keeps after scanning: the format and the plug-in's description, found once
        // per process and instantiated as often as asked.
        struct Scanned
        {
            // Kept beside the description because createInstanceFromDescription must be called on
            // the format that produced it.
            std::unique_ptr<juce::AudioPluginFormat> format;
            HostedPlugin found; // the description or the error
        };

        juce::String describe (const juce::PluginDescription& d)
        {
            return d.name + " by " + d.manufacturerName + " (" + d.fileOrIdentifier + ")";
        }

        // Every description found is tested against the identity. A match becomes the result, and
        // if several match, the last one wins. Each mismatch is put at the front of the "instead"
        // list, ahead of the other LV2 URIs, which stay in the order the format listed them.
        Scanned scan (const Identity& wanted)
        {
            Scanned s;
            juce::OwnedArray<juce::PluginDescription> types;
            juce::StringArray instead;

            if (wanted.format == Format::vst3)
            {
                s.format = std::make_unique<juce::VST3PluginFormat>();
                s.format->findAllTypesForFile (types, wanted.bundle.getFullPathName());
            }
            else
            {
                // LV2 finds bundles by searching the folder that holds them (an absolute path). The
                // list holds every plug-in the format knows, from its default folders too.
                const juce::FileSearchPath folder (wanted.bundle.getParentDirectory().getFullPathName());
                s.format = std::make_unique<juce::LV2PluginFormat>();

                // Only the wanted URI is expanded into descriptions. Every other URI is merely
                // named in the error, so another maker's plug-in is never described or loaded.
                for (const auto& uri : s.format->searchPathsForPlugins (folder, false, false))
                {
                    if (uri == wanted.lv2Uri)
                        s.format->findAllTypesForFile (types, uri);
                    else
                        instead.add (uri);
                }
            }

            // A VST3 is identified by its bundle, an LV2 by its URI; either must say it is ours.
            const auto isWanted = [&] (const juce::PluginDescription& d)
            {
                const auto where = wanted.format == Format::vst3 ? juce::File (d.fileOrIdentifier) == wanted.bundle
                                                                 : d.fileOrIdentifier == wanted.lv2Uri;
                return where && d.name == wanted.name && d.manufacturerName == wanted.maker;
            };

            for (const auto* type : types)
            {
                if (isWanted (*type))
                    s.found.description = *type;
                else
                    instead.insert (0, describe (*type));
            }

            // An empty identifier means nothing matched. Example: "no LV2 plug-in ZYR by <maker>
            // (<uri>) in <bundle path>; found <decoy uri>, ...".
            if (s.found.description.fileOrIdentifier.isEmpty())
                s.found.error << "no " << formatName (wanted.format) << " plug-in " << wanted.name << " by "
                              << wanted.maker << (wanted.lv2Uri.isEmpty() ? "" : " (" + wanted.lv2Uri + ")") << " in "
                              << wanted.bundle.getFullPathName() << "; found "
                              << (instead.isEmpty() ? "nothing" : instead.joinIntoString (", "));

            return s;
        }

        Scanned& scanned (Format format)
        {
            // Both formats are scanned together, once, on the first call for either. Later calls
            // see the folders as they were then, so bundles planted afterwards are not noticed.
            static Scanned vst3 = scan (builtIdentity (Format::vst3)), lv2 = scan (builtIdentity (Format::lv2));
            return format == Format::vst3 ? vst3 : lv2;
        }
    }

    // Uses a new format object and never the cache, so loadBuiltPlugin's cached description stays
    // as first found.
    HostedPlugin scanFor (const Identity& identity)
    {
        return scan (identity).found;
    }

    juce::Array<juce::File> loadedCopiesOf (const juce::String& fileName)
    {
        struct Search
        {
            juce::String fileName;
            juce::Array<juce::File> copies;
        } search { fileName, {} };

        // The callback runs once per loaded object, and returning 0 lets the walk go on. Objects
        // without an absolute path, such as the main program with its empty name, are skipped.
        dl_iterate_phdr (
            [] (dl_phdr_info* info, size_t, void* data)
            {
                auto& s = *static_cast<Search*> (data);
                const auto path = juce::String::fromUTF8 (info->dlpi_name);

                if (juce::File::isAbsolutePath (path) && juce::File (path).getFileName() == s.fileName)
                    s.copies.add (juce::File (path));

                return 0;
            },
            &search);

        return search.copies;
    }

    // A scan error is returned before any instance is made. If instantiation fails, the format's
    // own message is left in the error.
    HostedPlugin loadBuiltPlugin (Format format, double sampleRate, int blockSize)
    {
        auto& s = scanned (format);
        HostedPlugin result;
        result.description = s.found.description;
        result.error = s.found.error;

        if (result.error.isNotEmpty())
            return result;

        result.instance =
            s.format->createInstanceFromDescription (result.description, sampleRate, blockSize, result.error);

        if (result.instance == nullptr)
            return result;

        // A host finds an LV2 by its URI alone, so it may load a copy of ours installed elsewhere:
        // only the binary just built is worth testing.
        const auto built = builtIdentity (format).binary;
        const auto copies = loadedCopiesOf (built.getFileName());

        // The binary is filled in only when exactly one copy is loaded. With none or with two, it
        // stays an empty File, which differs from the built one, so the instance is dropped below.
        if (copies.size() == 1)
            result.binary = copies.getFirst();

        if (result.binary != built)
        {
            juce::StringArray paths;

            for (const auto& copy : copies)
                paths.add (copy.getFullPathName());

            // The instance is destroyed first, so a caller that gets an error never also holds a
            // running instance of the wrong copy.
            result.instance.reset();
            result.error << "the instance runs "
                         << (paths.isEmpty() ? "no " + built.getFileName() : paths.joinIntoString (" and ")) << ", not "
                         << built.getFullPathName();
        }

        return result;
    }

    juce::Array<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& instance)
    {
        juce::Array<juce::AudioProcessorParameter*> result;

        // Only the wrapper's bypass is dropped. A format without a bypass returns null here, and
        // then every parameter is kept.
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
            // Nine bytes is the smallest whole block, with an empty text. For a text length of 20
            // the plug-in part is 9 + 20 = 29 bytes, or the block size if the block is shorter
            // than that.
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

        // Fields left empty or at -1 mean nothing was found. That happens for unreadable VST3 XML,
        // a missing IComponent child, a missing LV2 key, or an unclosed quote.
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
                    // Moves start past the key and its opening quote, so start..end spans only the
                    // base64 text.
                    l.start += (int) std::strlen (lv2StateKey);
                    l.end = l.text.indexOfChar (l.start, '"');
                }
            }

            return l;
        }
    }

    // For VST3 the result is the leading binary XML of the component stream; an empty stream gives
    // 0 bytes. For LV2 an empty or missing base64 text gives an empty block.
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

            // The new plug-in part is followed by whatever the wrapper wrote after the old part,
            // so the wrapper's private data survives the replacement.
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
            // Everything outside the quoted base64 text is kept byte for byte, including the
            // closing quote at end.
            const auto text = l.text.substring (0, l.start) + pluginState.toBase64Encoding() + l.text.substring (l.end);
            result.append (text.toRawUTF8(), text.getNumBytesAsUTF8());

            // The rebuilt text carries no terminator of its own. A trailing zero byte is appended
            // only when the saved state ended in one, so the result keeps the host's form.
            if (hostState.getSize() > 0 && hostState[hostState.getSize() - 1] == 0)
                result.append ("", 1);
        }

        return result;
    }
}
