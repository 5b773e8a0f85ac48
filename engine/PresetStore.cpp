/*
 * Maps preset keys to files under the preset root and moves parameter state between those files
 * and the live tree. The constructor makes the folders, then hands the finished store to the
 * factory installation. A load parses and checks the file, strips slot bookkeeping, and swaps the
 * tree in with the processor's flags raised and the live bypass kept. It then reports the file's
 * key through onLoaded. savePresetFile and writeFileAtomically both write a hidden temporary file
 * first and then move it over the target. The path helpers vet relative paths such as manifest
 * lines.
 */
#include "engine/PresetStore.h"

#include "engine/HostState.h"
#include "engine/ParamTree.h"
#include "engine/ParameterIds.h"
#include "engine/PresetFiles.h"
#include "xml/OutsideXml.h"

namespace
{
    const juce::Identifier isStateAProperty ("isStateA");
    const juce::Identifier presetNameProperty ("presetName");

    // 32 KB write buffer for both temporary-file streams.
    constexpr int streamBufferSize = 0x8000;

    // Slot bookkeeping of the host state; it never belongs in a preset.
    void removeSlotProperties (juce::ValueTree& tree)
    {
        tree.removeProperty (isStateAProperty, nullptr);
        tree.removeProperty (presetNameProperty, nullptr);
    }

    // A hidden sibling of the target whose name does not end in ".vorn": a save killed midway
    // leaves nothing that a preset listing shows or that a preset key leads to. (The framework's
    // own choice, "Name_temp<hex>.vorn", would be both.)
    juce::File temporaryFileFor (const juce::File& target)
    {
        const auto folder = target.getParentDirectory();
        // For a target ".../Factory/Warm.vorn", candidates are ".Warm_temp" plus hex digits plus
        // ".tmp", in the target's own folder.
        const auto stem = "." + target.getFileNameWithoutExtension() + "_temp";
        // One generator per thread: instances constructed at once install their presets at once.
        thread_local juce::Random random;

        // Loops only while the random name is already taken.
        for (;;)
        {
            const auto hex = juce::String::toHexString (random.nextInt());
            const auto candidate = folder.getChildFile (stem + hex + ".tmp");

            if (! candidate.exists())
                return candidate;
        }
    }

    // Raises the processor's two flags for the lifetime of the object, lowering them in reverse.
    class AppliedStateFlags
    {
    public:
        // Suppression is raised first and lowered last, so the span in which stateBeingApplied is
        // raised always lies inside the span of suppressed dirty tracking.
        AppliedStateFlags (std::atomic<bool>* beingApplied, std::atomic<bool>* trackingSuppressed)
            : stateBeingApplied (beingApplied)
            , dirtyTrackingSuppressed (trackingSuppressed)
        {
            if (dirtyTrackingSuppressed != nullptr)
                dirtyTrackingSuppressed->store (true);

            if (stateBeingApplied != nullptr)
                stateBeingApplied->store (true);
        }

        ~AppliedStateFlags()
        {
            if (stateBeingApplied != nullptr)
                stateBeingApplied->store (false);

            if (dirtyTrackingSuppressed != nullptr)
                dirtyTrackingSuppressed->store (false);
        }

    private:
        std::atomic<bool>* stateBeingApplied;
        std::atomic<bool>* dirtyTrackingSuppressed;

        JUCE_DECLARE_NON_COPYABLE (AppliedStateFlags)
    };
}

std::atomic<bool> factoryPresetUpdateFailed{false};

PresetStore::PresetStore (juce::AudioProcessorValueTreeState& parameters, const juce::String& makerFolder,
                          const juce::String& productFolder, std::atomic<bool>* stateBeingAppliedFlag,
                          std::atomic<bool>* dirtyTrackingSuppressedFlag,
                          std::function<void (const juce::String&)> onLoadedCallback)
    : apvts (parameters)
    , stateBeingApplied (stateBeingAppliedFlag)
    , dirtyTrackingSuppressed (dirtyTrackingSuppressedFlag)
    , onLoaded (std::move (onLoadedCallback))
    , presetsRoot (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                       .getChildFile (makerFolder)
                       .getChildFile (productFolder)
                       .getChildFile ("Presets"))
    , factoryFolder (presetsRoot.getChildFile ("Factory"))
    , userFolder (presetsRoot.getChildFile ("User"))
{
    // Failures here show up in the installation's outcome.
    presetsRoot.createDirectory();
    factoryFolder.createDirectory();
    userFolder.createDirectory();

    // Runs last: the installation receives *this and needs the folders and every member in place.
    detail::installFactoryPresets (*this);
}

PresetStore::~PresetStore() = default;

juce::File PresetStore::presetFile (const juce::String& name) const
{
    // No existence check: the file may not be there yet.
    return factoryFolder.getChildFile (name.trim() + ".vorn");
}

juce::String PresetStore::presetKeyOf (const juce::File& file) const
{
    auto key = file.getRelativePathFrom (presetsRoot);

    // On a platform with "\" separators, "Factory\Warm.vorn" becomes the key "Factory/Warm", so
    // keys read the same everywhere.
    if (juce::File::getSeparatorChar() != '/')
        key = key.replaceCharacter (juce::File::getSeparatorChar(), '/');

    // Five characters is ".vorn"; the test is case-sensitive, so "Warm.VORN" keeps its extension
    // in the key.
    return key.endsWith (".vorn") ? key.dropLastCharacters (5) : key;
}

juce::File PresetStore::presetFileOfKey (const juce::String& key) const
{
    const auto k = key.trim();

    // A folder key is taken as given, with no existence check: "Factory/Warm" is
    // presetsRoot/Factory/Warm.vorn.
    if (k.containsChar ('/'))
        return presetsRoot.getChildFile (k + ".vorn");

    // For a bare name, a user preset shadows a factory preset of the same name.
    const auto user = userFolder.getChildFile (k + ".vorn");

    if (user.existsAsFile())
        return user;

    const auto factory = factoryFolder.getChildFile (k + ".vorn");
    // When neither exists, the User path is returned, so a new bare name is saved into the User
    // folder.
    return factory.existsAsFile() ? factory : user;
}

bool PresetStore::loadPresetFile (const juce::File& file)
{
    if (!file.existsAsFile())
        return false;

    // A preset is far smaller than a host state; a larger file is refused before it is read.
    const auto xml = outsideXml::parseFile (file, detail::maxHostStateBytes);

    // Each refusal up to the flags returns before the live state is touched.
    if (xml == nullptr || !detail::validateParamXml (*xml, apvts))
        return false;

    auto tree = juce::ValueTree::fromXml (*xml);

    if (!tree.isValid() || !tree.hasType (detail::paramTreeType))
        return false;

    if (!detail::normaliseParamTree (tree, apvts, {}))
        return false;

    // Removed before replaceState, so a preset file that carries slot properties cannot bring them
    // into the live tree.
    removeSlotProperties (tree);

    {
        // The flags are lowered at the end of this scope, before onLoaded runs. While they are
        // raised, processBlock passes audio through instead of running the chain.
        const AppliedStateFlags flags (stateBeingApplied, dirtyTrackingSuppressed);

        // A preset never changes the bypass.
        if (auto* bypass = apvts.getParameter (ids::bypassOn))
            detail::setParamValueById (tree, ids::bypassOn, bypass->convertFrom0to1 (bypass->getValue()));

        apvts.replaceState (tree);
    }

    if (onLoaded)
        onLoaded (presetKeyOf (file));

    return true;
}

PresetStore::SaveResult PresetStore::savePresetFile (const juce::File& file)
{
    const auto parent = file.getParentDirectory();

    if (!parent.isDirectory() && parent.createDirectory().failed())
        return {parentFolderNotCreated};

    // Root passes every access test; a rename would also replace a read-only file.
    if (!(file.existsAsFile() ? file : parent).hasWriteAccess())
        return {noWriteAccess};

    auto state = apvts.copyState();

    if (!state.isValid())
        return {stateNotSerialised};

    // The live tree loses the marker when an older preset is loaded; what we write is always current.
    state.setProperty (detail::filterOffSentinelsVersion, 1, nullptr);
    removeSlotProperties (state);
    const auto xml = state.createXml();

    if (xml == nullptr)
        return {stateNotSerialised};

    // The temporary file is deleted when this object goes out of scope, so every early return
    // below leaves no stray temporary behind.
    const juce::TemporaryFile temporary (file, temporaryFileFor (file));

    {
        // The stream lives in its own scope so it is closed before the temporary is moved over the
        // target.
        juce::FileOutputStream out (temporary.getFile(), streamBufferSize);

        if (out.failedToOpen())
            return {temporaryFileNotOpened};

        xml->writeTo (out, juce::XmlElement::TextFormat());
        // Flushing pushes the buffered bytes out, so the status check below also sees write errors
        // of the last part.
        out.flush();

        if (out.getStatus().failed())
            return {temporaryFileNotWritten};
    }

    if (!temporary.overwriteTargetFileWithTemporary())
        return {targetNotReplaced};

    return {saved};
}

namespace detail
{
    juce::String normalisePresetPath (juce::String path)
    {
        // Traced: " \Factory\\Warm" trims to "\Factory\\Warm", becomes "/Factory//Warm", loses the
        // leading "/" and collapses to "Factory/Warm".
        path = path.trim().replace ("\\", "/");

        while (path.startsWithChar ('/'))
            path = path.substring (1);

        // One replace pass turns "///" into "//", so it repeats until no pair is left.
        while (path.contains ("//"))
            path = path.replace ("//", "/");

        return path;
    }

    bool isSafeRelativePresetPath (const juce::String& path)
    {
        const auto p = normalisePresetPath (path);

        // The ".." test covers the whole text, so a name such as "a..b.vorn" is refused as well.
        if (p.isEmpty() || !p.containsChar ('/') || p.endsWithChar ('/') || p.contains ("..") || p.containsChar (':'))
            return false;

        // Case-insensitive: "user/x" is refused too.
        if (p.startsWithIgnoreCase ("User/"))
            return false;

        // After normalisation and the checks above, this mainly catches "." segments such as
        // "Factory/./Warm".
        for (const auto& segment : juce::StringArray::fromTokens (p, "/", {}))
            if (segment.isEmpty() || segment == "." || segment == "..")
                return false;

        return true;
    }

    bool writeFileAtomically (const juce::File& target, const void* data, size_t size)
    {
        if (data == nullptr || size == 0)
            return false;

        const auto parent = target.getParentDirectory();

        if (!parent.isDirectory() && parent.createDirectory().failed())
            return false;

        // Unlike savePresetFile, only the folder's write access is tested, even when the target
        // exists.
        if (!parent.hasWriteAccess())
            return false;

        const juce::TemporaryFile temporary (target, temporaryFileFor (target));

        {
            juce::FileOutputStream out (temporary.getFile(), streamBufferSize);

            if (out.failedToOpen() || !out.write (data, size))
                return false;

            out.flush();

            if (out.getStatus().failed())
                return false;
        }

        if (!temporary.overwriteTargetFileWithTemporary())
            return false;

        // A replace that reports success still counts as a failure unless the target then has
        // exactly the requested size.
        return target.existsAsFile() && target.getSize() == (juce::int64) size;
    }

    bool isLoadablePresetFile (const PresetStore&, const juce::String& text)
    {
        if (text.isEmpty())
            return false;

        const auto utf8 = text.toUTF8();
        // sizeInBytes counts the terminating null, hence the minus one.
        const auto xml = readXmlText (utf8.getAddress(), utf8.sizeInBytes() - 1);

        if (xml == nullptr)
            return false;

        const auto tree = juce::ValueTree::fromXml (*xml);
        // Only parses the text and checks its root type; no parameter values are checked.
        return tree.isValid() && tree.hasType (paramTreeType);
    }
}
