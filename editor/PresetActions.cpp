/*
 * Handles loading, saving and deleting presets for the editor through the preset store, with the
 * dialog factory used for questions and notices. Loading resolves a key to a file, falls back
 * through default candidates when the key is empty, keeps the bypass state unchanged, then renames
 * the active slot and recaptures its baseline. Saving asks for a name, cleans it, asks before
 * overwriting, writes under "User/", checks the file on disk, then rebuilds the list and loads the
 * new preset. Deleting asks first, checks again at answer time that the slot has not changed, and
 * removes only files inside the user folder. Each dialog callback holds a weak reference and does
 * nothing if the editor is gone.
 */
#include "editor/ZyrAudioProcessorEditor.h"
#include "editor/dialogs/DialogFramework.h"
#include "engine/PresetStore.h"

namespace
{
    constexpr auto defaultPresetKey = "Factory/Default";
    constexpr int maxPresetNameLength = 64;
    constexpr int nameRefused = 1; // the save code of a name or path refused here

    void showNotice (ZyrAudioProcessorEditor* editor, const juce::String& title, const juce::String& message)
    {
        // The notice has one button and no callback.
        VornDialog::Factory::showConfirm (editor, title, message, "OK", {}, nullptr);
    }

    void showInvalidName (ZyrAudioProcessorEditor* editor)
    {
        showNotice (editor, "Invalid Name", "This preset name can't be used. Please choose another name.");
    }

    void showSaveFailure (ZyrAudioProcessorEditor* editor, int code)
    {
        const juce::String retry ("We couldn't save your preset. Please try again.");

        // The range test depends on the store's failure codes from parentFolderNotCreated to
        // targetNotReplaced being numbered one after another; a code it does not recognise gets a
        // title with no message.
        if (code == nameRefused)
            showInvalidName (editor);
        else if (code >= PresetStore::parentFolderNotCreated && code <= PresetStore::targetNotReplaced)
            showNotice (editor, "Preset not saved", retry);
        else if (code == PresetStore::stateNotSerialised)
            showNotice (editor, "Save Failed", retry);
        else
            showNotice (editor, "Save Failed", {});
    }

    void showDeleteFailure (ZyrAudioProcessorEditor* editor)
    {
        showNotice (editor, "Delete Preset", "We couldn't delete this preset. Please try again.");
    }

    bool isUnusableName (const juce::String& n)
    {
        // "." and ".." name directories, so they can never be used as file names.
        return n.isEmpty() || n == "." || n == "..";
    }

    juce::String withoutTrailingDotsAndBlanks (juce::String n)
    {
        // For example, "Name. ." loses its characters one at a time from the end, ".", then " ",
        // then ".", which leaves "Name".
        while (n.endsWithChar ('.') || n.endsWithChar (' '))
            n = n.dropLastCharacters (1);

        return n.trim();
    }

    bool isUsableFile (const juce::File& file)
    {
        // An empty file counts as not usable.
        return file.existsAsFile() && file.getSize() > 0;
    }
}

juce::File ZyrAudioProcessorEditor::resolvePresetFile (const PresetStore& store, const juce::String& key)
{
    return store.presetFileOfKey (key);
}

void ZyrAudioProcessorEditor::loadPresetByName (const juce::String& key)
{
    if (presetStore == nullptr)
        return;

    dismissPresetCallouts();

    auto name = key.trim();

    // An empty key tries "Factory/Default", then "Default", then every list key in order, and the
    // first that resolves to an existing file is used; if none exists, the name stays
    // "Factory/Default".
    if (name.isEmpty())
    {
        if (!presetListBuilt)
            rebuildPresetList();

        juce::StringArray candidates{defaultPresetKey, "Default"};

        for (const auto& entry : presetList)
            if (entry.key.isNotEmpty())
                candidates.add (entry.key);

        name = defaultPresetKey;

        for (const auto& candidate : candidates)
        {
            if (resolvePresetFile (*presetStore, candidate).existsAsFile())
            {
                name = candidate;
                break;
            }
        }
    }

    const auto file = resolvePresetFile (*presetStore, name);
    // The slot is read before the load so its name and baseline go to the slot that was active
    // when the load was asked for.
    const auto slot = activeSlot;

    auto* bypass = processor.apvts.getParameter (ids::bypassOn);
    // Bypass is normalised to 0 or 1 and put back after the load, so loading a preset never
    // changes bypass; for example, a value of 0.7 is saved as 1.0 and restored if the preset set
    // it to 0.
    const auto savedBypass = bypass != nullptr && bypass->getValue() > 0.5f ? 1.0f : 0.0f;

    if (!presetStore->loadPresetFile (file))
    {
        showNotice (this, "Preset not loaded", "We couldn't load this preset. Please try again.");
        return;
    }

    if (bypass != nullptr && bypass->getValue() != savedBypass)
        bypass->setValueNotifyingHost (savedBypass);

    // The store names the slot after the file's path; a bare key keeps its bare name.
    if (slot == 0 || slot == 1)
    {
        // Only slots 0 and 1 index the two-element slot arrays; any other value skips the
        // renaming.
        slotNames[(size_t) slot] = name;
        processor.setSlotPresetName (slot, name);
    }

    syncUiFromParameters();
    updateLimiterModeDisplay();
    updateFilterAndPhaseLabels();
    updateChannelModeButton();

    presetLoadOverlay.setBounds (presetBox.getBounds());
    presetLoadOverlay.toFront (false);
    presetLoadOverlay.startFade (0, 50, 300, 0.4f, 0, 1, 0.0f, juce::Time::getMillisecondCounter());
    presetLoadOverlay.toFront (false);

    // An open dialog is brought back above the load overlay that was just moved to the front.
    if (openDialogCount > 0 && topDialogHost != nullptr)
        topDialogHost->toFront (true);

    if (slot == 0 || slot == 1)
    {
        const auto s = (size_t) slot;
        // The flag is cleared before the capture, and then the processor's new baseline, dirty
        // flag and has-baseline flag are copied into the editor's copies.
        slotHasBaseline[s] = false;
        processor.captureSlotBaseline (slot);
        slotBaselines[s] = processor.slotBaselineValues (slot);
        slotDirty[s] = processor.slotDirty[s].load();
        slotHasBaseline[s] = processor.slotHasBaseline[s].load();
        updatePresetDisplay();
    }

    updatePresetDisplay();
}

void ZyrAudioProcessorEditor::doSavePreset()
{
    if (!presetListBuilt)
        rebuildPresetList();

    // jlimit keeps the index at 0 or 1.
    const auto current = slotNames[(size_t) juce::jlimit (0, 1, activeSlot)].trim();
    juce::String initial ("My Preset");

    // A current default preset suggests "My Preset"; any other preset suggests its name part, so
    // "User/Warm Drive" suggests "Warm Drive".
    if (current.isNotEmpty() && !current.equalsIgnoreCase (defaultPresetKey))
    {
        juce::String folder, name;
        initial = (splitPresetKey (current, folder, name) ? name : current).trim();

        if (initial.isEmpty())
            initial = "My Preset";
    }

    juce::WeakReference<ZyrAudioProcessorEditor> weakThis (this);

    VornDialog::Factory::showPresetNameDialog (
        this, "Save Preset", "Enter a name for the new preset", initial,
        [weakThis] (int result, const juce::String& text)
        {
            auto* editor = weakThis.get();

            if (editor == nullptr)
                return;

            juce::String name;

            // A result of 1 is the confirm button; any other result is treated as cancel.
            if (result != 1)
            {
                editor->repaint();
                return;
            }

            if (!cleanPresetName (text, name))
            {
                showInvalidName (editor);
                editor->repaint();
                return;
            }

            // Ask about the very file the save writes.
            const auto target = editor->presetStore != nullptr
                                    ? resolvePresetFile (*editor->presetStore, "User/" + name.trim())
                                    : juce::File();

            if (target.existsAsFile())
            {
                VornDialog::Factory::showConfirm (
                    editor, "Overwrite Preset", "\"" + name + "\" already exists. Overwrite it?", "OVERWRITE", "CANCEL",
                    [weakThis, name] (int answer)
                    {
                        auto* e = weakThis.get();

                        if (e == nullptr)
                            return;

                        // An answer of 1 is the OVERWRITE button; cancel only repaints.
                        if (answer == 1)
                            e->savePresetWithName (name);

                        e->repaint();
                    });
                return;
            }

            editor->savePresetWithName (name);
            editor->repaint();
        });
}

void ZyrAudioProcessorEditor::savePresetWithName (const juce::String& name)
{
    if (presetStore == nullptr)
        return;

    const auto t = name.trim();
    const auto key = "User/" + t;
    int code = nameRefused;

    // An empty name or one starting with "Factory/" keeps the code nameRefused and is never
    // written.
    if (t.isNotEmpty() && !t.startsWithIgnoreCase ("Factory/"))
    {
        const auto file = resolvePresetFile (*presetStore, key);

        // A path that is empty or resolves outside userFolder also keeps nameRefused, so the store
        // writes only inside the user folder.
        if (file.getFullPathName().isNotEmpty() && file.isAChildOf (presetStore->userFolder))
        {
            code = presetStore->savePresetFile (file).code;

            // A reported success still has to show on disk.
            if (code == PresetStore::saved && !isUsableFile (file))
                code = PresetStore::targetNotReplaced;
        }
    }

    if (code != PresetStore::saved)
    {
        showSaveFailure (this, code);
        return;
    }

    // The list is rebuilt so the new preset appears, and loading it updates the slot name and
    // resets its baseline.
    rebuildPresetList();
    loadPresetByName (key);
}

void ZyrAudioProcessorEditor::confirmAndDeleteCurrent()
{
    if (!presetListBuilt)
        rebuildPresetList();

    const auto asked = slotNames[(size_t) juce::jlimit (0, 1, activeSlot)];

    if (asked.isEmpty())
    {
        showNotice (this, "Delete Preset", "No preset selected. Select a preset to delete.");
        return;
    }

    if (isFactoryPresetKey (asked))
    {
        showNotice (this, "Delete Preset", "Factory presets cannot be deleted.");
        return;
    }

    juce::String folder, name;

    // A key with no folder part is shown in full.
    if (!splitPresetKey (asked, folder, name))
        name = asked;

    juce::WeakReference<ZyrAudioProcessorEditor> weakThis (this);

    VornDialog::Factory::showConfirm (
        this, "Delete Preset", "Are you sure you want to permanently delete\n\"" + name + "\"?", "Delete", "Cancel",
        [weakThis, asked] (int result)
        {
            auto* editor = weakThis.get();

            if (editor == nullptr)
                return;

            if (result != 1)
            {
                editor->repaint();
                return;
            }

            const auto current = editor->slotNames[(size_t) juce::jlimit (0, 1, editor->activeSlot)];

            // The slot changed under the question (a switch, a host restore): the user was asked
            // about another preset.
            if (current != asked)
            {
                showDeleteFailure (editor);
                return;
            }

            auto* store = editor->presetStore;
            bool ok = false;

            if (store != nullptr && current.isNotEmpty())
            {
                const auto file = resolvePresetFile (*store, current);

                // A missing path, a file that does not exist or a directory is treated as already
                // deleted and counts as success.
                if (file.getFullPathName().isEmpty() || !file.exists() || file.isDirectory())
                    ok = true; // already gone
                else if (file.isAChildOf (store->factoryFolder))
                    ok = false;
                else if (file.isAChildOf (store->userFolder))
                    ok = file.deleteFile();
            }

            if (!ok)
            {
                showDeleteFailure (editor);
                return;
            }

            // After a delete the slot falls back to the factory default preset.
            editor->rebuildPresetList();
            editor->loadPresetByName (defaultPresetKey);
            editor->repaint();
        });
}

bool ZyrAudioProcessorEditor::cleanPresetName (const juce::String& text, juce::String& name)
{
    auto n = text.trim();

    // The ".vorn" extension is removed whatever its case, so "Lead.VORN" becomes "Lead".
    if (n.endsWithIgnoreCase (".vorn"))
        n = n.dropLastCharacters (5);

    juce::String blanked;
    blanked.preallocateBytes (n.getNumBytesAsUTF8());

    static const juce::String refusedCharacters ("\"*/:<>?\\|");

    for (auto p = n.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        // Control characters below 0x20 and characters that file names cannot contain become
        // blanks, so "A<>B" becomes "A  B".
        const bool refused = c < 0x20 || refusedCharacters.containsChar (c);
        blanked += refused ? juce::juce_wchar (' ') : c;
    }

    n = blanked;

    // Runs of blanks collapse to one, so "A  B" becomes "A B".
    while (n.contains ("  "))
        n = n.replace ("  ", " ");

    n = withoutTrailingDotsAndBlanks (n.trim());

    if (isUnusableName (n))
        return false;

    if (n.length() > maxPresetNameLength)
    {
        // The text is cut to 64 characters and then stripped again, because the cut can end on a
        // dot or blank; a result made only of dots becomes empty and is refused.
        n = withoutTrailingDotsAndBlanks (n.substring (0, maxPresetNameLength).trim());

        if (isUnusableName (n))
            return false;
    }

    name = n;
    return true;
}
