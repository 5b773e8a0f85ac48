/*
 * Exercises the editor's preset actions against a real processor and preset folder: name cleaning,
 * turning keys into files, loading, saving with overwrite questions, refused saves and deleting.
 * Each fixture test starts from an emptied User folder and acts through editor calls such as
 * loadPresetByName, doSavePreset, savePresetWithName and confirmAndDeleteCurrent. It then reads
 * the top dialog as "title | message", answers it by button label, and checks parameters, slot
 * names and files on disk. One test runs a child procedure as an unprivileged user, with a
 * read-only preset folder under a temporary HOME, and compares that folder's contents before and
 * after.
 */
#include "editor/ZyrAudioProcessorEditor.h"
#include "engine/PresetStore.h"
#include "engine/ZyrAudioProcessor.h"
#include "tests/editor/DialogProbe.h"
#include "tests/engine/PresetTestSupport.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zyr::test;

namespace
{
    // Expected notice texts in the "title | message" form that topDialog is compared against;
    // several tests share them, so a wording change is made in one place.
    constexpr auto notLoaded = "Preset not loaded | We couldn't load this preset. Please try again.";
    constexpr auto notSaved = "Preset not saved | We couldn't save your preset. Please try again.";
    constexpr auto invalidName = "Invalid Name | This preset name can't be used. Please choose another name.";
    constexpr auto notDeleted = "Delete Preset | We couldn't delete this preset. Please try again.";

    // Builds a minimal preset document that holds only the drive and bypass parameters. The values
    // are spliced in as raw text, so callers pass numbers already written out, such as "6" or
    // "12".
    juce::String presetWithDrive (const char* driveDb, const char* bypass = "0")
    {
        return juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<ZYRParamsV1>\n") +
               "  <PARAM id=\"zyrDriveDb\" value=\"" + driveDb + "\"/>\n" + "  <PARAM id=\"bypassOn\" value=\"" +
               bypass + "\"/>\n</ZYRParamsV1>\n";
    }

    // The drive a preset file holds, or -1 when the file is missing or holds none.
    float driveInFile (const juce::File& file)
    {
        // A file that fails to parse gives -1, and so does one without a drive entry; the first
        // PARAM with the drive id wins.
        if (const auto xml = juce::parseXML (file))
            for (auto* p : xml->getChildWithTagNameIterator ("PARAM"))
                if (p->getStringAttribute ("id") == ids::zyrDriveDb)
                    return (float) p->getDoubleAttribute ("value");

        return -1.0f;
    }

    // A processor and its editor over a preset folder with no user presets.
    class PresetActions : public testing::Test
    {
    protected:
        // Deletes the User folder and a stray x.vorn beside the preset root before the processor
        // is built. The store then starts with no user presets and with nothing outside the root
        // left by an earlier test. launchUrl is set to nullptr before any test acts.
        PresetActions()
        {
            presetRootOfHome().getChildFile ("User").deleteRecursively();
            presetRootOfHome().getSiblingFile ("x.vorn").deleteFile();
            processor = std::make_unique<ZyrAudioProcessor>();
            editor = std::make_unique<ZyrAudioProcessorEditor> (*processor);
            editor->launchUrl = nullptr;
        }

        // The store belongs to the processor; user() only names a path inside its User folder,
        // whether or not the file exists.
        PresetStore& store() { return *processor->getPresetStore(); }
        juce::File user (const juce::String& fileName) { return store().userFolder.getChildFile (fileName); }

        // Maps the normalised parameter value back through the parameter's range, so tests compare
        // real dB values such as 6.0 or 24.0.
        float drive() const
        {
            auto* p = processor->apvts.getParameter (ids::zyrDriveDb);
            return p->convertFrom0to1 (p->getValue());
        }

        // Maps dB to the normalised range and sets it with host notification, as a host change
        // would.
        void setDrive (float db)
        {
            auto* p = processor->apvts.getParameter (ids::zyrDriveDb);
            p->setValueNotifyingHost (p->convertTo0to1 (db));
        }

        std::unique_ptr<ZyrAudioProcessor> processor;
        std::unique_ptr<ZyrAudioProcessorEditor> editor;
    };
}

// Pairs each typed text with the name cleanPresetName must produce, or "(refused)" when it must
// return false. On refusal the output argument must still read "unchanged", and no result may be
// longer than 64 characters.
TEST (PresetNames, CleanedAsTyped)
{
    const juce::String refused ("(refused)");
    // Lengths just under the 64-character cut. a63 + " bcdef" is 69 characters; cutting to 64
    // leaves a63 plus a blank, and trimming leaves a63. a62 + ". xyz" cuts to a62 + ". ", and
    // dropping the trailing dot and blank leaves a62.
    const auto a62 = juce::String::repeatedString ("a", 62), a63 = a62 + "a";
    const auto utf8 = [] (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); };

    struct Case
    {
        juce::String typed, name;
    };

    // Only one trailing extension is removed, in any case, so "x.vorn.vorn" keeps "x.vorn". Each
    // run of forbidden characters, slashes, control characters or blanks becomes a single space.
    // Trailing dots go, but leading dots stay ("..x"). A name that is empty afterwards is refused.
    // The 70-character repeat is cut to 64.
    const Case cases[]{
        {"  Warm Crunch.vorn  ", "Warm Crunch"},
        {"Warm Crunch.VORN", "Warm Crunch"},
        {"x.vorn.vorn", "x.vorn"},
        {"a:b", "a b"},
        {"x  /  y", "x y"},
        {"a\"*/:<>?\\|b", "a b"},
        {"tab\there" + juce::String::charToString (0x1f) + "x", "tab here x"},
        {"Test...", "Test"},
        {"Test. . .", "Test"},
        {"...", refused},
        {".", refused},
        {"..", refused},
        {"", refused},
        {"   ", refused},
        {".vorn", refused},
        {"?*", refused},
        {"..x", "..x"},
        {utf8 ("\xc3\x89lan \xf0\x9f\x8e\xb8"), utf8 ("\xc3\x89lan \xf0\x9f\x8e\xb8")},
        {juce::String::repeatedString ("abcdefghij", 7),
         "abcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcd"},
        {a63 + " bcdef", a63}, // cut inside the name, then trimmed
        {a62 + ". xyz", a62},  // cut, then the trailing dot and blank dropped
    };

    // The "unchanged" start value shows that a refusal leaves the output untouched, and that a
    // valid name replaces it fully.
    for (const auto& c : cases)
    {
        juce::String name ("unchanged");
        const bool valid = ZyrAudioProcessorEditor::cleanPresetName (c.typed, name);

        EXPECT_EQ (valid, c.name != refused) << c.typed;
        EXPECT_EQ (name, valid ? c.name : juce::String ("unchanged")) << c.typed;
        EXPECT_LE (name.length(), 64) << c.typed;
    }
}

// A key with a folder is exactly the file the browser made it from; a bare name looks in User, then
// Factory.
TEST_F (PresetActions, KeysResolveToTheFilesTheyCameFrom)
{
    // x.vorn and x.vorn.vorn tell apart keys that end in .vorn. A user Zyrageddon shadows the
    // factory one for a bare name, but not for "Factory/Zyrageddon". Solo sits directly in the
    // root, which a bare name never resolves to.
    writeBytes (user ("x.vorn"), presetWithDrive ("6"));
    writeBytes (user ("x.vorn.vorn"), presetWithDrive ("12"));
    writeBytes (user ("Zyrageddon.vorn"), presetWithDrive ("18"));
    writeBytes (store().presetsRoot.getChildFile ("Solo.vorn"), presetWithDrive ("24"));

    struct Case
    {
        const char* key;
        juce::File file;
    };

    // ".vorn" is always appended to the key, so "User/x.vorn" means x.vorn.vorn. Blanks around a
    // key are trimmed. A bare name that exists nowhere, such as "Nowhere", still resolves to the
    // User folder path.
    const Case cases[]{
        {"User/x.vorn", user ("x.vorn.vorn")},
        {"User/x", user ("x.vorn")},
        {" User/x ", user ("x.vorn")},
        {"x.vorn", user ("x.vorn.vorn")},
        {"x", user ("x.vorn")},
        {"Zyrageddon", user ("Zyrageddon.vorn")},
        {"Bass Grind", store().factoryFolder.getChildFile ("Bass Grind.vorn")},
        {"Factory/Zyrageddon", store().factoryFolder.getChildFile ("Zyrageddon.vorn")},
        {"Solo", user ("Solo.vorn")}, // never a file directly in the root
        {"Nowhere", user ("Nowhere.vorn")},
        {"User/../../x", store().presetsRoot.getParentDirectory().getChildFile ("x.vorn")},
    };

    for (const auto& c : cases)
        EXPECT_EQ (ZyrAudioProcessorEditor::resolvePresetFile (store(), c.key).getFullPathName(),
                   c.file.getFullPathName())
            << c.key;

    // Round trip: presetKeyOf followed by presetFileOfKey must give back each file, including a
    // name with ".vorn " inside it and a file in a nested subfolder.
    for (const auto& file : {user ("x.vorn"), user ("x.vorn.vorn"), user ("a.vorn b.vorn"), user ("Sub/Deep.vorn"),
                             store().factoryFolder.getChildFile ("Default.vorn")})
        EXPECT_EQ (store().presetFileOfKey (store().presetKeyOf (file)), file) << file.getFileName();
}

TEST_F (PresetActions, LoadingNamesTheSlotAndKeepsTheBypass)
{
    // Both presets carry bypass 0 while bypass is switched on here, so seeing it still at 1 after
    // each load shows that loading leaves bypass alone.
    writeBytes (user ("x.vorn"), presetWithDrive ("6", "0"));
    writeBytes (user ("x.vorn.vorn"), presetWithDrive ("12", "0"));
    auto* bypass = processor->apvts.getParameter (ids::bypassOn);
    bypass->setValueNotifyingHost (1.0f);

    struct Case
    {
        const char* key;
        float drive;
        const char* slotName;
    };

    // The slot takes the key as typed, trimmed, and not the resolved file name; the drive shows
    // which file was read (6 for x.vorn, 12 for x.vorn.vorn).
    for (const Case& c : {Case{"User/x.vorn", 12.0f, "User/x.vorn"}, Case{"User/x", 6.0f, "User/x"},
                          Case{" x ", 6.0f, "x"}, Case{"x.vorn", 12.0f, "x.vorn"}})
    {
        editor->loadPresetByName (c.key);

        EXPECT_EQ (topDialog (*editor), "") << c.key;
        EXPECT_FLOAT_EQ (drive(), c.drive) << c.key;
        EXPECT_EQ (bypass->getValue(), 1.0f) << c.key;
        EXPECT_EQ (editor->slotNames[0], c.slotName) << c.key;
        EXPECT_EQ (processor->slotPreset[0], c.slotName) << c.key;
        // After a load the slot is clean in both the processor and the editor, and the editor
        // holds a baseline to compare later edits with.
        EXPECT_FALSE (processor->slotDirty[0].load()) << c.key;
        EXPECT_TRUE (editor->slotHasBaseline[0]) << c.key;
        EXPECT_FALSE (editor->slotDirty[0]) << c.key;
    }

    // Checked once, after the last of the four loads.
    EXPECT_TRUE (editor->presetLoadOverlay.isVisible());
    EXPECT_EQ (editor->presetLoadOverlay.peakAlpha, 0.4f);
    EXPECT_EQ (editor->presetLoadOverlay.repeatsLeft, 1);
}

TEST_F (PresetActions, LoadingAMissingFileChangesNothing)
{
    writeBytes (user ("Mine.vorn"), presetWithDrive ("6"));
    // Mine is loaded first so the slot has a name, then bypass is changed so the state differs
    // from the file. The XML snapshot lets each failed load be shown to alter nothing.
    // "User/Mine.vorn" fails because it resolves to Mine.vorn.vorn.
    editor->loadPresetByName ("User/Mine");
    processor->apvts.getParameter (ids::bypassOn)->setValueNotifyingHost (1.0f);
    const auto state = processor->apvts.copyState().toXmlString();

    for (const auto* key : {"User/Gone", "Gone", "Factory/Gone", "User/Mine.vorn"})
    {
        editor->loadPresetByName (key);

        EXPECT_EQ (topDialog (*editor), notLoaded) << key;
        answer (*editor, "OK");
        EXPECT_EQ (processor->apvts.copyState().toXmlString(), state) << key;
        EXPECT_EQ (editor->slotNames[0], "User/Mine") << key;
        EXPECT_EQ (processor->slotPreset[0], "User/Mine") << key;
    }
}

TEST_F (PresetActions, BlankKeyLoadsTheFirstPresetThatExists)
{
    // A key that is only blanks counts as empty and loads Factory/Default.
    editor->loadPresetByName ("  ");
    EXPECT_EQ (editor->slotNames[0], "Factory/Default");

    // Without the factory default, a user preset named Default comes next.
    ASSERT_TRUE (store().factoryFolder.getChildFile ("Default.vorn").deleteFile());
    // With the factory default gone, the empty key falls back to a user file named Default, and
    // the slot shows the bare name "Default".
    writeBytes (user ("Default.vorn"), presetWithDrive ("6"));
    editor->loadPresetByName ("");
    EXPECT_EQ (editor->slotNames[0], "Default");
    EXPECT_FLOAT_EQ (drive(), 6.0f);
}

TEST_F (PresetActions, NameDialogProposesTheCurrentPresetsName)
{
    // The factory default (in any case) and an empty slot propose "My Preset". Any other key
    // proposes the part after its folder, and a bare name proposes itself.
    for (const auto& [current, proposed] :
         {std::pair ("Factory/Default", "My Preset"), std::pair ("FACTORY/default", "My Preset"),
          std::pair ("", "My Preset"), std::pair ("User/Warm", "Warm"), std::pair ("Factory/Bass Grind", "Bass Grind"),
          std::pair ("Loose", "Loose")})
    {
        editor->slotNames[0] = current;
        editor->doSavePreset();

        auto* dialog = nameDialog (*editor);
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (topDialog (*editor), "Save Preset | Enter a name for the new preset");
        EXPECT_EQ (dialog->textEditor.getText(), proposed) << current;
        // Cancel closes the name dialog without opening any other.
        answer (*editor, "CANCEL");
        EXPECT_EQ (topDialog (*editor), "");
    }
}

TEST_F (PresetActions, SavingOverAnExistingPresetAsksFirst)
{
    writeBytes (user ("Mine.vorn"), presetWithDrive ("6"));
    setDrive (24.0f);

    editor->doSavePreset();
    // Blanks and a trailing ".vorn" in the typed name still match Mine.vorn, and the question
    // quotes the cleaned name "Mine".
    saveAs (*editor, "  Mine.vorn ");
    EXPECT_EQ (topDialog (*editor), "Overwrite Preset | \"Mine\" already exists. Overwrite it?");
    answer (*editor, "CANCEL");

    EXPECT_EQ (topDialog (*editor), "");
    // After Cancel the file keeps drive 6 and the slot keeps its name.
    EXPECT_FLOAT_EQ (driveInFile (user ("Mine.vorn")), 6.0f);
    EXPECT_EQ (editor->slotNames[0], "Factory/Default");

    // After an overwrite the file holds the new drive, the slot takes the user key and is clean,
    // and the preset list is rebuilt to include the new key.
    editor->doSavePreset();
    saveAs (*editor, "Mine");
    answer (*editor, "OVERWRITE");

    EXPECT_EQ (topDialog (*editor), "");
    EXPECT_FLOAT_EQ (driveInFile (user ("Mine.vorn")), 24.0f);
    EXPECT_EQ (editor->slotNames[0], "User/Mine");
    EXPECT_FALSE (processor->slotDirty[0].load());
    EXPECT_TRUE (editor->presetListBuilt);
    EXPECT_TRUE (std::any_of (editor->presetList.begin(), editor->presetList.end(),
                              [] (const PresetListEntry& e) { return e.key == "User/Mine"; }));
}

// "x.vorn.vorn" is typed as the preset "x.vorn": its own file, never the preset "x".
TEST_F (PresetActions, SavingANameEndingInVornWritesItsOwnFile)
{
    writeBytes (user ("x.vorn"), presetWithDrive ("6"));
    setDrive (24.0f);

    editor->doSavePreset();
    saveAs (*editor, "x.vorn.vorn");

    // Typing "x.vorn.vorn" cleans to the name "x.vorn", whose file x.vorn.vorn does not exist yet,
    // so no question is asked and x.vorn keeps drive 6.
    EXPECT_EQ (topDialog (*editor), "") << "nothing to overwrite";
    EXPECT_FLOAT_EQ (driveInFile (user ("x.vorn")), 6.0f);
    EXPECT_FLOAT_EQ (driveInFile (user ("x.vorn.vorn")), 24.0f);
    EXPECT_EQ (editor->slotNames[0], "User/x.vorn");

    // Saving the same name again asks about that file.
    editor->doSavePreset();
    saveAs (*editor, "x.vorn.vorn");
    EXPECT_EQ (topDialog (*editor), "Overwrite Preset | \"x.vorn\" already exists. Overwrite it?");
    answer (*editor, "CANCEL");

    // A factory preset's name is a different file: no question.
    editor->doSavePreset();
    // Zyrageddon exists here only in the factory folder, so saving under that name writes
    // User/Zyrageddon.vorn without a question.
    saveAs (*editor, "Zyrageddon");
    EXPECT_EQ (topDialog (*editor), "");
    EXPECT_FLOAT_EQ (driveInFile (user ("Zyrageddon.vorn")), 24.0f);
}

TEST_F (PresetActions, RefusedSavesShowTheirNoticeAndChangeNothing)
{
    editor->doSavePreset();
    // A name of only dots is refused through the dialog path.
    saveAs (*editor, " ... ");
    EXPECT_EQ (topDialog (*editor), invalidName);
    answer (*editor, "OK");

    // Direct calls: an empty name, a Factory folder name in any case, and names that climb with
    // ".." are all refused with the same notice.
    for (const auto* name : {"", "Factory/Sneaky", "factory/x", "../Escape", "Sub/../../Escape"})
    {
        editor->savePresetWithName (name);
        EXPECT_EQ (topDialog (*editor), invalidName) << name;
        answer (*editor, "OK");
    }

    // The user folder cannot be made: a file stands in its place.
    ASSERT_TRUE (store().userFolder.deleteRecursively());
    writeBytes (store().userFolder, "not a folder");
    editor->savePresetWithName ("Blocked");
    EXPECT_EQ (topDialog (*editor), notSaved);
    answer (*editor, "OK");

    // None of the refused saves renamed the slot, and the "../Escape" attempts left no file in the
    // root.
    EXPECT_EQ (editor->slotNames[0], "Factory/Default");
    EXPECT_FALSE (store().presetsRoot.getChildFile ("Escape.vorn").exists());
    EXPECT_TRUE (store().userFolder.existsAsFile());
    // Removes the file again so that later tests can create the User folder.
    store().userFolder.deleteFile();
}

// Runs in its own process as a user without write access to the User folder. Each failed check is
// printed to stderr with the dialog text, and the number of failures is returned, so the parent
// expects 0. Both a new file and an overwrite of the read-only Old must end in notSaved.
ZYR_CHILD_PROCEDURE (editorSavesWithoutWriteAccess)
{
    ZyrAudioProcessor processor;
    ZyrAudioProcessorEditor editor (processor);
    int failures = 0;

    const auto expect = [&] (bool ok, const char* what)
    {
        if (!ok)
        {
            std::fprintf (stderr, "%s (dialog: %s)\n", what, topDialog (editor).toRawUTF8());
            ++failures;
        }
    };

    editor.savePresetWithName ("New");
    expect (topDialog (editor) == notSaved, "a new preset in a read-only folder");
    answer (editor, "OK");

    editor.doSavePreset();
    saveAs (editor, "Old");
    expect (topDialog (editor).startsWith ("Overwrite Preset"), "the overwrite question");
    answer (editor, "OVERWRITE");
    expect (topDialog (editor) == notSaved, "a read-only preset");
    answer (editor, "OK");

    expect (editor.slotNames[0] == "Factory/Default", "the slot name");
    return failures;
}

TEST (PresetActionsUnprivileged, SavingIntoAReadOnlyFolderShowsTheNoticeAndChangesNothing)
{
    // Skips with the reason when no child can be run without privileges.
    if (const auto why = whyNoUnprivilegedChild(); why.isNotEmpty())
        GTEST_SKIP() << "needs a user without write access: " << why;

    // mkdtemp fills in the X characters to make a unique folder, which serves as the child's home.
    // The preset tree is built below it at the path the store uses.
    char pattern[] = "/tmp/zyr-test-readonly-XXXXXX";
    const juce::File home (::mkdtemp (pattern));
    const auto root = home.getChildFile (".config/Ostrik/ZYR/Presets");
    const auto userFolder = root.getChildFile ("User");
    writeBytes (userFolder.getChildFile ("Old.vorn"), presetWithDrive ("6"));
    root.getChildFile ("Factory").createDirectory();

    // Opens every folder from the preset root up to the temporary home to all users, so the
    // unprivileged child can reach the tree. Then Old.vorn becomes read-only and User becomes
    // 0555, so nothing can be written or added there.
    for (auto folder = root; folder != home.getParentDirectory(); folder = folder.getParentDirectory())
        ::chmod (folder.getFullPathName().toRawUTF8(), 0777);

    ::chmod (root.getChildFile ("Factory").getFullPathName().toRawUTF8(), 0777);
    ::chmod (userFolder.getChildFile ("Old.vorn").getFullPathName().toRawUTF8(), 0444);
    ::chmod (userFolder.getFullPathName().toRawUTF8(), 0555);
    // A snapshot taken before the child runs; an equal snapshot afterwards shows that the refused
    // saves changed nothing.
    const auto before = snapshot (userFolder);

    Child child;
    child.procedure = "editorSavesWithoutWriteAccess";
    // HOME points at the temporary folder so the child's store finds this tree.
    child.environment = {{"HOME", home.getFullPathName().toStdString()}};
    child.unprivileged = true;
    EXPECT_EQ (runChild (child), 0);
    EXPECT_EQ (snapshot (userFolder), before);

    ::chmod (userFolder.getFullPathName().toRawUTF8(), 0755);
    home.deleteRecursively();
}

TEST_F (PresetActions, DeletingRemovesTheUserPresetAndLoadsTheDefault)
{
    writeBytes (user ("Mine.vorn"), presetWithDrive ("6"));
    editor->loadPresetByName ("User/Mine");

    editor->confirmAndDeleteCurrent();
    // The question quotes the preset's name without its folder, and Cancel keeps the file.
    EXPECT_EQ (topDialog (*editor), "Delete Preset | Are you sure you want to permanently delete\n\"Mine\"?");
    answer (*editor, "CANCEL");
    EXPECT_TRUE (user ("Mine.vorn").existsAsFile());

    editor->confirmAndDeleteCurrent();
    answer (*editor, "DELETE");
    EXPECT_EQ (topDialog (*editor), "");
    EXPECT_FALSE (user ("Mine.vorn").exists());
    // After deleting, the slot falls back to Factory/Default.
    EXPECT_EQ (editor->slotNames[0], "Factory/Default");

    // A bare key whose file is nowhere counts as deleted.
    editor->slotNames[0] = "Phantom";
    editor->confirmAndDeleteCurrent();
    answer (*editor, "DELETE");
    EXPECT_EQ (topDialog (*editor), "");
    EXPECT_EQ (editor->slotNames[0], "Factory/Default");
}

TEST_F (PresetActions, DeletingIsRefusedOutsideTheUserFolder)
{
    // The file above the preset root that "User/../../x" resolves to; it must survive.
    const auto outside = store().presetsRoot.getParentDirectory().getChildFile ("x.vorn");
    writeBytes (outside, presetWithDrive ("6"));

    struct Case
    {
        const char* slotName;
        const char* question; // nullptr: refused at once
        const char* notice;
    };

    // Keys in Factory or in any other folder except User are refused at once with the factory
    // notice, and "../x" is refused the same way. An empty slot gets the no-selection notice.
    // "User/../../x" starts with User/, so the question is asked, but the delete then fails with
    // notDeleted.
    const Case cases[]{
        {"Factory/Zyrageddon", nullptr, "Delete Preset | Factory presets cannot be deleted."},
        {"Live/Set 1", nullptr, "Delete Preset | Factory presets cannot be deleted."},
        {"", nullptr, "Delete Preset | No preset selected. Select a preset to delete."},
        {"User/../../x", "Delete Preset | Are you sure you want to permanently delete\n\"x\"?", notDeleted},
        {"../x", nullptr, "Delete Preset | Factory presets cannot be deleted."},
    };

    const auto factoryBefore = snapshot (store().factoryFolder);

    for (const auto& c : cases)
    {
        editor->slotNames[0] = c.slotName;
        editor->confirmAndDeleteCurrent();

        if (c.question != nullptr)
        {
            EXPECT_EQ (topDialog (*editor), c.question) << c.slotName;
            answer (*editor, "DELETE");
        }

        EXPECT_EQ (topDialog (*editor), c.notice) << c.slotName;
        answer (*editor, "OK");
        // No refusal changes the slot name.
        EXPECT_EQ (editor->slotNames[0], c.slotName);
    }

    EXPECT_TRUE (outside.existsAsFile());
    EXPECT_EQ (snapshot (store().factoryFolder), factoryBefore);
}

// The question names one preset; a slot switch while it is open must not delete another.
TEST_F (PresetActions, ASlotSwitchUnderTheQuestionDeletesNothing)
{
    processor->prepareToPlay (48000.0, 64);
    writeBytes (user ("Mine.vorn"), presetWithDrive ("6"));
    writeBytes (user ("Other.vorn"), presetWithDrive ("12"));
    editor->loadPresetByName ("User/Mine");
    // Slot 1 is named in both the processor and the editor, so the switch lands on Other.
    processor->setSlotPresetName (1, "User/Other");
    editor->slotNames[1] = "User/Other";

    editor->confirmAndDeleteCurrent();
    ASSERT_EQ (topDialog (*editor), "Delete Preset | Are you sure you want to permanently delete\n\"Mine\"?");

    // Switching slots while the question about Mine is open: DELETE then ends in notDeleted and
    // both files stay, so the answer deletes neither the asked-about preset nor the newly active
    // one.
    editor->handleCommandMessage (ZyrAudioProcessorEditor::switchSlotCommand);
    ASSERT_EQ (editor->activeSlot, 1);
    ASSERT_EQ (editor->slotNames[1], "User/Other");

    answer (*editor, "DELETE");
    EXPECT_EQ (topDialog (*editor), notDeleted);
    EXPECT_TRUE (user ("Mine.vorn").existsAsFile());
    EXPECT_TRUE (user ("Other.vorn").existsAsFile());
    EXPECT_EQ (editor->slotNames[1], "User/Other");
}
