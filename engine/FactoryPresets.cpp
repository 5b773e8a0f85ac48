/*
 * Installs the presets embedded in the binary into the presets folder. The first store of the
 * process seeds the Factory folder with every loadable embedded preset; every call then refreshes
 * the folder against shippedPresets, rewriting files whose bytes differ, deleting files that the
 * previous manifest listed but that are no longer shipped, and writing a new manifest.
 * factoryPresetUpdateFailed keeps the outcome of the latest refresh and factoryInstallRuns counts
 * seeds and refreshes. A Default preset is saved through the store if none exists afterwards.
 */
#include "engine/PresetFiles.h"
#include "engine/PresetStore.h"

#include <BinaryData.h>

#include <cstring>
#include <filesystem>

namespace detail
{
    // The paths the refresh maintains under the presets root; each fileName is looked up among the
    // embedded resources.
    const ShippedPreset shippedPresets[14]{
        {"Bass But Bigger.vorn", "Factory/Bass But Bigger.vorn"},
        {"Bass Grind.vorn", "Factory/Bass Grind.vorn"},
        {"Clanky Bass.vorn", "Factory/Clanky Bass.vorn"},
        {"Default.vorn", "Factory/Default.vorn"},
        {"El Basico.vorn", "Factory/El Basico.vorn"},
        {"Fat Snare.vorn", "Factory/Fat Snare.vorn"},
        {"Guitar Presence.vorn", "Factory/Guitar Presence.vorn"},
        {"Huge Drum Rooms.vorn", "Factory/Huge Drum Rooms.vorn"},
        {"Kick Click.vorn", "Factory/Kick Click.vorn"},
        {"Kick Drum Enlarger.vorn", "Factory/Kick Drum Enlarger.vorn"},
        {"Low End Mess.vorn", "Factory/Low End Mess.vorn"},
        {"Push Dem Mids.vorn", "Factory/Push Dem Mids.vorn"},
        {"Rat Parade.vorn", "Factory/Rat Parade.vorn"},
        {"Zyrageddon.vorn", "Factory/Zyrageddon.vorn"},
    };

    FactoryInstallRuns& factoryInstallRuns()
    {
        // One counter object for the whole process.
        static FactoryInstallRuns runs;
        return runs;
    }

    // The exact resource name is tried first, then a case-insensitive match on the original file
    // names; an empty Resource comes back when neither matches.
    Resource findResourceByName (const juce::String& name)
    {
        int size = 0;

        if (const auto* data = BinaryData::getNamedResource (name.toRawUTF8(), size))
            return {data, size};

        for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        {
            if (name.equalsIgnoreCase (BinaryData::originalFilenames[i]))
            {
                const auto* data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], size);
                // A listed name whose data cannot be fetched gives a null pointer with size 0.
                return {data, data != nullptr ? size : 0};
            }
        }

        return {};
    }

    namespace
    {
        // Set by the first store of the process, which alone seeds the Factory folder.
        std::atomic<juce::uint8> factoryInstallStarted{0};

        juce::String presetText (const PresetStore& store, const char* resourceName)
        {
            int size = 0;
            const auto* data = BinaryData::getNamedResource (resourceName, size);

            // Missing or empty data, or text the store cannot load, gives an empty string, which
            // every caller treats as "no preset".
            if (data == nullptr || size <= 0)
                return {};

            auto text = juce::String::fromUTF8 (data, size);
            return isLoadablePresetFile (store, text) ? text : juce::String();
        }

        bool isPresetResource (const char* resourceName)
        {
            // Preset resources are chosen by this suffix, matched without regard to case.
            return juce::String (resourceName).endsWithIgnoreCase ("_vorn");
        }

        // Writes every embedded preset that is not on disk yet; "Default.vorn" always. Failures
        // are left to the refresh that follows.
        void seedFactoryFolder (const PresetStore& store)
        {
            juce::StringArray names;

            for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
            {
                const auto* resourceName = BinaryData::namedResourceList[i];

                // Only presets with an original file name and loadable text are listed, each name
                // once.
                if (isPresetResource (resourceName) && BinaryData::originalFilenames[i] != nullptr &&
                    presetText (store, resourceName).isNotEmpty())
                    names.addIfNotAlreadyThere (BinaryData::originalFilenames[i]);
            }

            // Sorted so the files are written in a fixed order.
            names.sort (true);

            for (const auto& name : names)
            {
                juce::String text;

                // The first preset resource with this original name supplies the text.
                for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
                {
                    if (isPresetResource (BinaryData::namedResourceList[i]) &&
                        name.equalsIgnoreCase (BinaryData::originalFilenames[i]))
                    {
                        text = presetText (store, BinaryData::namedResourceList[i]);
                        break;
                    }
                }

                const auto target = store.factoryFolder.getChildFile (name);

                // An existing file is left alone except Default.vorn, which is rewritten on every
                // seed.
                if ((target.existsAsFile() && !name.equalsIgnoreCase ("Default.vorn")) || text.isEmpty())
                    continue;

                const auto parent = target.getParentDirectory();

                if (!parent.isDirectory() && parent.createDirectory().failed())
                    continue;

                // An existing file needs write access itself; a new one needs it on its folder.
                if (!(target.existsAsFile() ? target : parent).hasWriteAccess())
                    continue;

                target.replaceWithData (text.toRawUTF8(), text.getNumBytesAsUTF8());
            }
        }

        bool holdsExactly (const juce::File& file, const Resource& resource)
        {
            // Comparing sizes first avoids reading a file that cannot match.
            if (!file.existsAsFile() || file.getSize() != (juce::int64) resource.size)
                return false;

            juce::MemoryBlock content;
            return file.loadFileAsData (content) && content.getSize() == (size_t) resource.size &&
                   std::memcmp (content.getData(), resource.data, (size_t) resource.size) == 0;
        }

        // The real folder of a path, links resolved as far as they exist.
        std::filesystem::path realFolder (const juce::File& folder)
        {
            std::error_code error;
            const auto real = std::filesystem::weakly_canonical (folder.getFullPathName().toStdString(), error);
            // The error_code overload reports failure instead of throwing; the empty path then
            // makes mayPrune refuse.
            return error ? std::filesystem::path() : real;
        }

        // Compares path components, not characters: "/a/b" lies inside "/a" and inside itself, but
        // "/a/bc" does not lie inside "/a/b". An empty path never lies inside anything.
        bool liesInside (const std::filesystem::path& inner, const std::filesystem::path& outer)
        {
            if (inner.empty() || outer.empty())
                return false;

            auto i = inner.begin();

            for (auto o = outer.begin(); o != outer.end(); ++o, ++i)
                if (i == inner.end() || *i != *o)
                    return false;

            return true;
        }

        // Whatever a manifest line says, nothing in the user folder is ever deleted: the checks
        // look at the path as written and at the folder it really lands in.
        bool mayPrune (const PresetStore& store, const juce::File& file)
        {
            // The first check goes by the path as written, the second by the folder it resolves
            // to.
            if (!file.isAChildOf (store.presetsRoot) || file.isAChildOf (store.userFolder))
                return false;

            const auto folder = realFolder (file.getParentDirectory());
            const auto user = realFolder (store.userFolder);
            return !folder.empty() && !liesInside (folder, user);
        }

        // Brings the Factory folder to exactly the shipped presets; true only when everything
        // (rewrites, prunes, manifest) succeeded.
        bool refreshFactoryFolder (const PresetStore& store)
        {
            const auto& root = store.presetsRoot;

            if (!root.isDirectory() && root.createDirectory().failed())
                return false;

            if (!root.hasWriteAccess())
                return false;

            const auto manifest = root.getChildFile (shippedManifestName);
            juce::StringArray oldList;

            // Without a manifest the old list stays empty and nothing is pruned.
            if (manifest.exists() && !manifest.isDirectory())
                oldList = juce::StringArray::fromLines (manifest.loadFileAsString());

            int failed = 0;
            int missing = 0;
            juce::StringArray newList;

            for (const auto& shipped : shippedPresets)
            {
                const auto path = normalisePresetPath (shipped.relativePath);

                // An unsafe shipped path counts as a failure and never enters the manifest.
                if (!isSafeRelativePresetPath (path))
                {
                    ++failed;
                    continue;
                }

                // Added before the resource check, so a shipped path stays listed even when its
                // resource is absent.
                newList.addIfNotAlreadyThere (path);

                const auto resource = findResourceByName (shipped.fileName);

                if (resource.data == nullptr || resource.size <= 0)
                {
                    ++missing;
                    continue;
                }

                const auto target = root.getChildFile (path);

                if (!target.isAChildOf (root))
                {
                    ++failed;
                    continue;
                }

                // A file that already matches byte for byte is not rewritten.
                if (holdsExactly (target, resource))
                    continue;

                // Each write is read back and compared, so a short or altered write counts as a
                // failure.
                if (!writeFileAtomically (target, resource.data, (size_t) resource.size) ||
                    !holdsExactly (target, resource))
                    ++failed;
            }

            // Any failure stops before pruning and before the manifest is written, so the old
            // manifest keeps listing what a later refresh still has to prune.
            if (failed != 0 || missing != 0)
                return false;

            int pruneFailures = 0;

            for (const auto& line : oldList)
            {
                const auto path = normalisePresetPath (line);

                if (!isSafeRelativePresetPath (path) || newList.contains (path))
                    continue;

                const auto file = root.getChildFile (path);

                // Files that may not be pruned, are absent or are folders are skipped without
                // counting; only a failed delete counts.
                if (mayPrune (store, file) && file.exists() && !file.isDirectory() && !file.deleteFile())
                    ++pruneFailures;
            }

            if (pruneFailures != 0)
                return false;

            // A natural sort and a trailing newline after the last path; an empty list writes an
            // empty manifest.
            newList.sortNatural();
            auto text = newList.joinIntoString ("\n");

            if (!newList.isEmpty())
                text << "\n";

            return writeFileAtomically (manifest, text.toRawUTF8(), text.getNumBytesAsUTF8());
        }
    }

    void installFactoryPresets (PresetStore& store)
    {
        juce::uint8 notStarted = 0;

        // Only the call that moves the flag from 0 to 1 seeds the folder.
        if (factoryInstallStarted.compare_exchange_strong (notStarted, 1))
        {
            ++factoryInstallRuns().seeds;
            seedFactoryFolder (store);
        }

        ++factoryInstallRuns().refreshes;
        // Records the latest refresh's outcome, replacing any earlier one.
        factoryPresetUpdateFailed.store (!refreshFactoryFolder (store));

        if (!store.factoryFolder.getChildFile ("Default.vorn").existsAsFile())
            store.savePresetFile (store.presetFile ("Default"));
    }
}
