/*
 * Tests the preset store from end to end: path normalising and the safety check, how a loaded file
 * names the live slot, how a load applies values whole while keeping the bypass, and how saves go
 * through a temporary file. Refused loads and failed saves are compared with snapshots of the live
 * state or of the folder, so any change shows. Two tests run work in other processes: an
 * unprivileged child meets missing write access, and forked copies killed at random moments show
 * that a save never tears the file. The helpers read and set parameters in their own units and
 * build preset text from PARAM elements.
 */
#include "engine/PresetStore.h"
#include "engine/ParameterIds.h"
#include "engine/PresetFiles.h"
#include "engine/ZyrAudioProcessor.h"
#include "tests/engine/PresetTestSupport.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
    // Returns the value in the parameter's own units, such as dB, not the normalised 0..1.
    // getParameter gives null for an id it does not know, so callers must pass an existing id.
    float valueOf (ZyrAudioProcessor& processor, const char* id)
    {
        auto* parameter = processor.apvts.getParameter (id);
        return parameter->convertFrom0to1 (parameter->getValue());
    }

    // Converts the real value to 0..1 before setting it, and notifies the host so that parameter
    // listeners fire as they would for any change.
    void setValue (ZyrAudioProcessor& processor, const char* id, float value)
    {
        auto* parameter = processor.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    // The whole parameter tree as XML text; two of these are compared to prove that a refused load
    // changed nothing.
    juce::String liveState (ZyrAudioProcessor& processor)
    {
        return processor.apvts.copyState().toXmlString();
    }

    // Builds preset text with LF line ends and a chosen root, so that tests can also write files
    // whose root the store must refuse.
    juce::String presetText (const juce::String& params, const juce::String& root = "ZYRParamsV1")
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<" + root + ">\n" + params + "</" + root + ">\n";
    }

    // The value is passed as text, so tests can write malformed values such as "30 dB" or "1e999".
    juce::String param (const char* id, const char* value)
    {
        return juce::String ("  <PARAM id=\"") + id + "\" value=\"" + value + "\"/>\n";
    }

    // Records, for each change of a parameter, whether the two flags were raised at that moment.
    struct FlagSpy : juce::AudioProcessorValueTreeState::Listener
    {
        // Keeps references to the two flags, so the flags must outlive the spy.
        FlagSpy (std::atomic<bool>& a, std::atomic<bool>& s)
            : applying (a)
            , suppressed (s)
        {
        }

        // Once a change arrives while either flag is down, raisedEachTime stays false for good.
        void parameterChanged (const juce::String&, float) override
        {
            ++changes;
            raisedEachTime = raisedEachTime && applying.load() && suppressed.load();
        }

        std::atomic<bool>& applying;
        std::atomic<bool>& suppressed;
        int changes = 0;
        bool raisedEachTime = true;
    };
}

// From the cases: normalising trims spaces, turns backslashes into slashes, collapses repeated
// slashes and drops leading slashes, but it keeps "." and ".." segments and a trailing slash. Only
// a path under "Factory/" that ends in a file name and has no dot segment and no ".." anywhere
// counts as safe. Case matters, so "user/" fails, and so do drive letters and User paths.
TEST (PresetStore, PathsNormaliseAndOnlyFactoryStylePathsAreSafe)
{
    struct Case
    {
        const char* path;
        const char* normalised;
        bool safe;
    };

    const Case cases[]{
        {"  Factory\\x.vorn  ", "Factory/x.vorn", true},
        {"//Factory//Sub///x.vorn", "Factory/Sub/x.vorn", true},
        {"Factory/Default.vorn", "Factory/Default.vorn", true},
        {"", "", false},
        {"x.vorn", "x.vorn", false},
        {"Factory/", "Factory/", false},
        {"Factory/../x.vorn", "Factory/../x.vorn", false},
        {"Factory/a..b.vorn", "Factory/a..b.vorn", false},
        {"C:/x.vorn", "C:/x.vorn", false},
        {"User/x.vorn", "User/x.vorn", false},
        {"user/x.vorn", "user/x.vorn", false},
        {"/User/x.vorn", "User/x.vorn", false},
        {"./User/x.vorn", "./User/x.vorn", false},
        {"Factory/./x.vorn", "Factory/./x.vorn", false},
        {"Factory/.", "Factory/.", false},
        {"./x.vorn", "./x.vorn", false},
    };

    for (const auto& c : cases)
    {
        // Both functions get the raw path, so the safety check judges the path after its own
        // normalising; "  Factory\\x.vorn  " is therefore safe.
        EXPECT_EQ (detail::normalisePresetPath (c.path), c.normalised) << c.path;
        EXPECT_EQ (detail::isSafeRelativePresetPath (c.path), c.safe) << c.path;
    }
}

// The name is trimmed before ".vorn" is appended in the factory folder, and both roots sit in the
// test HOME's application data folder.
TEST (PresetStore, PresetFileNamesTrimmedFactoryFiles)
{
    ZyrAudioProcessor processor;
    auto& store = *processor.getPresetStore();

    EXPECT_EQ (store.presetFile ("Default"), store.factoryFolder.getChildFile ("Default.vorn"));
    EXPECT_EQ (store.presetFile ("  Default "), store.factoryFolder.getChildFile ("Default.vorn"));
    EXPECT_EQ (store.presetsRoot, zyr::test::presetRootOfHome());
    EXPECT_EQ (store.userFolder, zyr::test::presetRootOfHome().getChildFile ("User"));
}

// The key is the path relative to the presets root with one trailing ".vorn" cut. Only the last
// one goes from "a.vorn.vorn", an inner ".vorn" stays, and ".VORN" in another case is kept. A file
// outside the root keeps a key that starts with "../".
TEST (PresetStore, LoadingNamesTheLiveSlotByTheKeyWithOnlyATrailingExtensionCut)
{
    ZyrAudioProcessor processor;
    auto& store = *processor.getPresetStore();

    struct Case
    {
        juce::File file;
        const char* key;
    };

    const auto outside = zyr::test::presetRootOfHome().getSiblingFile ("Elsewhere.vorn");

    const Case cases[]{
        {store.userFolder.getChildFile ("Warm.vorn"), "User/Warm"},
        {store.userFolder.getChildFile ("a.vorn.vorn"), "User/a.vorn"},
        {store.userFolder.getChildFile ("My.vorn Bass.vorn"), "User/My.vorn Bass"},
        {store.userFolder.getChildFile ("Loud.VORN"), "User/Loud.VORN"},
        {store.userFolder.getChildFile ("Sub/Deep.vorn"), "User/Sub/Deep"},
        {outside, "../Elsewhere"},
    };

    for (const auto& c : cases)
    {
        // Every case writes the same valid preset, so only where the file sits decides the key.
        zyr::test::writeBytes (c.file, presetText (param ("zyrDriveDb", "30")));
        ASSERT_TRUE (store.loadPresetFile (c.file)) << c.key;
        // isStateA starts true, so these loads name slot 0.
        EXPECT_EQ (processor.slotPreset[0], c.key);
        EXPECT_EQ (store.presetKeyOf (c.file), c.key);
    }

    // With state B selected, the load names slot 1 and marks it as having a baseline, while slot 0
    // keeps the last key it got.
    processor.isStateA = false;
    ASSERT_TRUE (store.loadPresetFile (store.presetFile ("Zyrageddon")));
    EXPECT_EQ (processor.slotPreset[1], "Factory/Zyrageddon");
    EXPECT_TRUE (processor.slotHasBaseline[1].load());
    EXPECT_EQ (processor.slotPreset[0], "../Elsewhere");
}

// Builds its own store with local flags and a load callback so the test can watch both; the
// processor's own store is not involved.
TEST (PresetStore, LoadAppliesThePresetWholeButKeepsTheBypass)
{
    ZyrAudioProcessor processor;
    std::atomic<bool> applying{false}, suppressed{false};
    int loads = 0;
    juce::String loadedKey;
    PresetStore store (processor.apvts, "Ostrik", "ZYR", &applying, &suppressed,
                       [&] (const juce::String& key)
                       {
                           ++loads;
                           loadedKey = key;
                       });

    // Bypass on and mix at 50 before the load: the load must keep the bypass and reset the mix to
    // its default of 100, because the file leaves the mix out.
    setValue (processor, ids::bypassOn, 1.0f);
    setValue (processor, ids::globalMix, 50.0f);

    // No marker and the lowest high-pass: applied as written, not migrated. Missing parameters
    // take their defaults; the file's bypass is ignored.
    const auto file = store.userFolder.getChildFile ("Old.vorn");
    // The file has no XML declaration, no version marker, root attributes that must not reach the
    // state, a bypass of 0, and zyrDriveDb twice with the same value. Equal duplicates are
    // accepted here, while differing ones are refused in the next test.
    zyr::test::writeBytes (file, "<ZYRParamsV1 presetName=\"x\" isStateA=\"0\">\n" + param ("bypassOn", "0.0") +
                                     param ("hpfHz", "10") + param ("zyrDriveDb", "30.004") +
                                     param ("zyrDriveDb", "30.004") + "</ZYRParamsV1>\n");

    // The spy watches two ids that both change in the load, drive to 30 and mix from 50 back to
    // 100, so it expects exactly two changes.
    FlagSpy spy (applying, suppressed);
    processor.apvts.addParameterListener (ids::zyrDriveDb, &spy);
    processor.apvts.addParameterListener (ids::globalMix, &spy);

    ASSERT_TRUE (store.loadPresetFile (file));

    // Removed before the spy leaves scope, so no listener is left pointing at it.
    processor.apvts.removeParameterListener (ids::zyrDriveDb, &spy);
    processor.apvts.removeParameterListener (ids::globalMix, &spy);

    EXPECT_EQ (valueOf (processor, ids::bypassOn), 1.0f);
    EXPECT_EQ (valueOf (processor, ids::hpfHz), 10.0f);
    // 30.004 comes back within 1e-4 of 30, not as written.
    EXPECT_NEAR (valueOf (processor, ids::zyrDriveDb), 30.0f, 1e-4);
    EXPECT_EQ (valueOf (processor, ids::globalMix), 100.0f);
    // The loaded state carries neither the marker nor any of the file's root attributes.
    EXPECT_FALSE (processor.apvts.state.hasProperty ("filterOffSentinelsVersion"));
    EXPECT_FALSE (processor.apvts.state.hasProperty ("presetName"));
    EXPECT_FALSE (processor.apvts.state.hasProperty ("isStateA"));

    // Both flags were up for every change and are down again afterwards, and the callback ran once
    // with the key relative to the root.
    EXPECT_EQ (spy.changes, 2);
    EXPECT_TRUE (spy.raisedEachTime);
    EXPECT_FALSE (applying.load());
    EXPECT_FALSE (suppressed.load());
    EXPECT_EQ (loads, 1);
    EXPECT_EQ (loadedKey, "User/Old");

    // Saved again, the file says that its cutoffs mean what they say: 10 Hz stays 10 Hz.
    const auto resaved = store.userFolder.getChildFile ("Resaved.vorn");
    // The same 10 Hz cutoff is now written with the version marker on the root.
    ASSERT_EQ (store.savePresetFile (resaved).code, PresetStore::saved);
    EXPECT_TRUE (resaved.loadFileAsString().contains ("<ZYRParamsV1 filterOffSentinelsVersion=\"1\">"));
    EXPECT_TRUE (resaved.loadFileAsString().contains ("<PARAM id=\"hpfHz\" value=\"10.0\"/>"));
}

// Text editors on other systems often begin a UTF-8 file with a byte-order mark.
TEST (PresetStore, APresetBeginningWithAByteOrderMarkLoads)
{
    ZyrAudioProcessor processor;
    auto& store = *processor.getPresetStore();
    const auto file = store.userFolder.getChildFile ("Shared.vorn");
    // The mark comes before the XML declaration; the load must skip it rather than refuse the file
    // as not XML.
    zyr::test::writeBytes (file, juce::String::fromUTF8 ("\xef\xbb\xbf") + presetText (param ("zyrDriveDb", "30")));

    ASSERT_TRUE (store.loadPresetFile (file));
    EXPECT_EQ (valueOf (processor, ids::zyrDriveDb), 30.0f);
    EXPECT_EQ (processor.slotPreset[0], "User/Shared");
}

// For every bad input the live state text stays identical, both flags stay down, the callback
// never runs and slot 0 keeps its first key.
TEST (PresetStore, RefusedLoadsChangeNothing)
{
    ZyrAudioProcessor processor;
    std::atomic<bool> applying{false}, suppressed{false};
    int loads = 0;
    PresetStore store (processor.apvts, "Ostrik", "ZYR", &applying, &suppressed,
                       [&] (const juce::String&) { ++loads; });

    setValue (processor, ids::zyrDriveDb, 7.0f);
    const auto before = liveState (processor);
    const auto folder = store.userFolder;

    struct Case
    {
        const char* what;
        juce::String content; // empty: no file is written
    };

    // A directory with a preset's name, so the "a folder" case asks the store to load a folder.
    folder.getChildFile ("a folder.vorn").createDirectory();

    // "cut short" drops the last 30 characters, which removes the closing tag. Any unknown id,
    // value with text, non-finite value or pair of differing values for one id refuses the whole
    // file.
    const Case cases[]{
        {"missing", {}},
        {"a folder", {}},
        {"not XML", "hello, preset"},
        {"cut short", presetText (param ("zyrDriveDb", "30") + param ("hpfHz", "40")).dropLastCharacters (30)},
        {"another root", presetText (param ("zyrDriveDb", "30"), "ZYRStateV1")},
        {"root in other case", presetText (param ("zyrDriveDb", "30"), "zyrparamsv1")},
        {"unknown id", presetText (param ("zyrDriveDb", "30") + param ("rm -rf", "1"))},
        {"value with a unit", presetText (param ("zyrDriveDb", "30 dB"))},
        {"infinite value", presetText (param ("zyrDriveDb", "1e999"))},
        {"two values for one id", presetText (param ("zyrDriveDb", "30") + param ("zyrDriveDb", "31"))},
        {"nested element",
         presetText ("  <PARAM id=\"zyrDriveDb\" value=\"30\"><PARAM id=\"hpfHz\" value=\"40\"/></PARAM>\n")},
        {"text between elements", presetText (param ("zyrDriveDb", "30") + "oops\n")},
        {"missing value", presetText ("  <PARAM id=\"zyrDriveDb\"/>\n")},
        // Deep enough to exhaust the stack of a recursive parser.
        {"deeply nested", presetText (juce::String::repeatedString ("<PARAM>", 300000))},
    };

    for (const auto& c : cases)
    {
        // Each case gets its own file named after its text; "missing" and "a folder" have empty
        // content, so nothing is written for them.
        const auto file = folder.getChildFile (juce::String (c.what) + ".vorn");

        if (c.content.isNotEmpty())
            zyr::test::writeBytes (file, c.content);

        EXPECT_FALSE (store.loadPresetFile (file)) << c.what;
        // Compared with the state text from before the first case, so a change left by an earlier
        // case also fails later ones.
        EXPECT_EQ (liveState (processor), before) << c.what;
        EXPECT_FALSE (applying.load()) << c.what;
        EXPECT_FALSE (suppressed.load()) << c.what;
    }

    EXPECT_EQ (loads, 0);
    // Every case was refused, so the slot still has its first name.
    EXPECT_EQ (processor.slotPreset[0], "Factory/Default");
}

TEST (PresetStore, SaveWritesTheLiveStateThroughATemporaryFile)
{
    ZyrAudioProcessor processor;
    auto& store = *processor.getPresetStore();

    setValue (processor, ids::zyrDriveDb, 12.5f);
    setValue (processor, ids::bypassOn, 1.0f);
    // Two state properties the saved file must leave out.
    processor.apvts.state.setProperty ("isStateA", true, nullptr);
    processor.apvts.state.setProperty ("presetName", "User/x", nullptr);

    // The folder does not exist yet: the save creates it.
    const auto file = store.userFolder.getChildFile ("New/Saved.vorn");
    EXPECT_EQ (store.savePresetFile (file).code, PresetStore::saved);

    // Only the final file is left in the new folder, with no temporary file beside it.
    EXPECT_EQ (zyr::test::fileNamesIn (file.getParentDirectory()), juce::StringArray ("Saved.vorn"));
    const auto text = file.loadFileAsString();
    // Saves use CRLF line ends and put the version marker on the root; the next checks also rule
    // out any bare LF.
    EXPECT_TRUE (text.startsWith (
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<ZYRParamsV1 filterOffSentinelsVersion=\"1\""));
    EXPECT_TRUE (text.endsWith ("</ZYRParamsV1>\r\n"));
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    EXPECT_FALSE (text.contains ("isStateA"));
    EXPECT_FALSE (text.contains ("presetName"));
    EXPECT_TRUE (text.contains ("<PARAM id=\"bypassOn\" value=\"1.0\"/>"));
    // One PARAM child for each parameter, so every parameter is written, the bypass included.
    EXPECT_EQ (juce::XmlDocument::parse (text)->getNumChildElements(), ids::numParameters);

    // What was saved comes back, the bypass apart.
    setValue (processor, ids::zyrDriveDb, 3.0f);
    setValue (processor, ids::bypassOn, 0.0f);
    // The load restores the drive of 12.5 but keeps the live bypass of 0.
    ASSERT_TRUE (store.loadPresetFile (file));
    EXPECT_EQ (valueOf (processor, ids::zyrDriveDb), 12.5f);
    EXPECT_EQ (valueOf (processor, ids::bypassOn), 0.0f);
    EXPECT_EQ (processor.slotPreset[0], "User/New/Saved");

    // A second save replaces the file in one step.
    setValue (processor, ids::zyrDriveDb, 20.0f);
    // The file exists now, and replacing it still leaves Saved.vorn as the only entry.
    EXPECT_EQ (store.savePresetFile (file).code, PresetStore::saved);
    EXPECT_TRUE (file.loadFileAsString().contains ("<PARAM id=\"zyrDriveDb\" value=\"20.0\"/>"));
    EXPECT_EQ (zyr::test::fileNamesIn (file.getParentDirectory()), juce::StringArray ("Saved.vorn"));
}

TEST (PresetStore, FailedSavesReportTheirCodeAndLeaveNoTrace)
{
    ZyrAudioProcessor processor;
    auto& store = *processor.getPresetStore();
    const auto user = store.userFolder;

    // A plain file where the save needs a folder, and a folder bearing the target's name that
    // holds a file which must survive.
    zyr::test::writeBytes (user.getChildFile ("AFile"), "not a folder");
    zyr::test::writeBytes (user.getChildFile ("Full.vorn/inside.txt"), "keep me");

    struct Case
    {
        juce::File target;
        int code;
    };

    const Case cases[]{
        {user.getChildFile ("AFile/x.vorn"), PresetStore::parentFolderNotCreated},
        {user.getChildFile ("Full.vorn"), PresetStore::targetNotReplaced},
    };

    // Taken after the setup, so anything the failed saves create or change under User, temporary
    // files included, shows as a difference.
    const auto before = zyr::test::snapshot (user);

    for (const auto& c : cases)
        EXPECT_EQ (store.savePresetFile (c.target).code, c.code) << c.target.getFullPathName();

    EXPECT_EQ (zyr::test::snapshot (user), before);
}

// Zero size and null data are both refused before anything is written, so the target never
// appears.
TEST (PresetStore, WritingAtomicallyNeedsDataAndChecksTheResult)
{
    const auto target = zyr::test::presetRootOfHome().getChildFile ("Factory/Sub/x.vorn");
    const char bytes[] = "some bytes";

    EXPECT_FALSE (detail::writeFileAtomically (target, bytes, 0));
    EXPECT_FALSE (detail::writeFileAtomically (target, nullptr, 4));
    EXPECT_FALSE (target.exists());

    // sizeof counts the terminating NUL, so the expected size is 11 bytes, and the missing
    // Factory/Sub folders are created on the way.
    EXPECT_TRUE (detail::writeFileAtomically (target, bytes, sizeof (bytes)));
    EXPECT_EQ (target.getSize(), (juce::int64) sizeof (bytes));
    EXPECT_EQ (zyr::test::fileNamesIn (target.getParentDirectory()), juce::StringArray ("x.vorn"));
}

// Runs in the unprivileged child with the shared folder taken from ZYR_TEST_FOLDER. It tries a
// read-only file in a writable folder, a new file in a read-only folder and a read-only file in a
// read-only folder. Each must give noWriteAccess, and the return value is the number that did not,
// with each one printed to stderr.
ZYR_CHILD_PROCEDURE (saveWithoutWriteAccess)
{
    ZyrAudioProcessor processor;
    auto& store = *processor.getPresetStore();
    const juce::File folder (std::getenv ("ZYR_TEST_FOLDER"));
    int failures = 0;

    for (const auto* name : {"writable folder/ReadOnly.vorn", "read-only folder/New.vorn", "read-only folder/Old.vorn"})
    {
        const auto code = store.savePresetFile (folder.getChildFile (name)).code;

        if (code != PresetStore::noWriteAccess)
        {
            std::fprintf (stderr, "%s: code %d\n", name, code);
            ++failures;
        }
    }

    return failures;
}

TEST (PresetStore, SavingWithoutWriteAccessGivesCodeThreeAndChangesNothing)
{
    // Skipped, with the reason, when no unprivileged child can be started.
    if (const auto why = zyr::test::whyNoUnprivilegedChild(); why.isNotEmpty())
        GTEST_SKIP() << "needs a user without write access: " << why;

    // mkdtemp replaces the X's in place, so pattern then holds the created path; 0755 lets the
    // child enter it.
    char pattern[] = "/tmp/zyr-test-shared-XXXXXX";
    const juce::File shared (::mkdtemp (pattern));
    ::chmod (pattern, 0755);

    // The first folder is writable by everyone: only the file's own permission refuses the save.
    const auto writable = shared.getChildFile ("writable folder");
    const auto readOnly = shared.getChildFile ("read-only folder");
    zyr::test::writeBytes (writable.getChildFile ("ReadOnly.vorn"), "old");
    zyr::test::writeBytes (readOnly.getChildFile ("Old.vorn"), "old");
    ::chmod (writable.getFullPathName().toRawUTF8(), 0777);
    ::chmod (writable.getChildFile ("ReadOnly.vorn").getFullPathName().toRawUTF8(), 0444);
    ::chmod (readOnly.getChildFile ("Old.vorn").getFullPathName().toRawUTF8(), 0444);
    ::chmod (readOnly.getFullPathName().toRawUTF8(), 0555);
    // A world-writable HOME for the child, so its store can create its own folders there; entries
    // under it are dropped from the comparison below.
    shared.getChildFile ("home").createDirectory();
    ::chmod (shared.getChildFile ("home").getFullPathName().toRawUTF8(), 0777);

    auto before = zyr::test::snapshot (shared);

    zyr::test::Child child;
    child.procedure = "saveWithoutWriteAccess";
    child.environment = {{"HOME", shared.getChildFile ("home").getFullPathName().toStdString()},
                         {"ZYR_TEST_FOLDER", shared.getFullPathName().toStdString()}};
    child.unprivileged = true;
    // runChild returns the child procedure's count of failures, so 0 means all three saves gave
    // noWriteAccess.
    EXPECT_EQ (zyr::test::runChild (child), 0);

    auto after = zyr::test::snapshot (shared);

    // Only the child's own HOME may change.
    for (auto* files : {&before, &after})
        for (auto entry = files->begin(); entry != files->end();)
            entry = entry->first.startsWith ("home/") ? files->erase (entry) : std::next (entry);

    EXPECT_EQ (after, before);

    ::chmod (readOnly.getFullPathName().toRawUTF8(), 0755);
    // Write access to the read-only folder was restored just before, so this can remove the
    // folder's file.
    shared.deleteRecursively();
}

TEST (PresetStore, SavesKilledAtRandomMomentsLeaveNeitherATornFileNorAStrayPreset)
{
    ZyrAudioProcessor processor;
    auto& store = *processor.getPresetStore();
    const auto target = store.userFolder.getChildFile ("Contested.vorn");

    // What a preset browser lists: every "*.vorn" below the root, hidden files included.
    auto listing = [&store]
    {
        juce::StringArray paths;

        // Searches recursively, gives paths relative to the root and sorts them case-sensitively,
        // so two listings can be compared as joined text.
        for (const auto& file : store.presetsRoot.findChildFiles (juce::File::findFiles, true, "*.vorn"))
            paths.add (file.getRelativePathFrom (store.presetsRoot));

        paths.sort (false);
        return paths;
    };

    // The two versions the killed copies alternate between, written by the same code.
    juce::String versions[2];

    // Two real saves, with drive 10 and then 30, record the exact text of each version for
    // comparison after the kills.
    for (int i = 0; i < 2; ++i)
    {
        setValue (processor, ids::zyrDriveDb, i == 0 ? 10.0f : 30.0f);
        ASSERT_EQ (store.savePresetFile (target).code, PresetStore::saved);
        versions[i] = target.loadFileAsString();
    }

    ASSERT_NE (versions[0], versions[1]);

    // Kills are spread over the next few saves, however fast a save is on this build and load.
    const auto before = std::chrono::steady_clock::now();

    // Four timed saves give the mean time of one save, at least 1 µs. If the four took 2000 µs,
    // saveMicroseconds is 500 and the sleep after the first save is 0 to 2999 µs.
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ (store.savePresetFile (target).code, PresetStore::saved);

    const auto saveMicroseconds = (int) std::max<std::int64_t> (1, std::chrono::duration_cast<std::chrono::microseconds> (
                                                                       std::chrono::steady_clock::now() - before).count() / 4);

    // The listing and User file names before any kill; each round must end with these again.
    const auto presets = listing();
    ASSERT_TRUE (presets.contains ("User/Contested.vorn"));
    const auto userFiles = zyr::test::fileNamesIn (store.userFolder);
    juce::Random random (20240611);
    int newVersionSeen = 0;
    int leftoversSeen = 0;

    for (int round = 0; round < 60; ++round)
    {
        // Each round starts from version 0 on disk.
        zyr::test::writeBytes (target, versions[0]);
        int started[2];
        ASSERT_EQ (::pipe (started), 0);
        // fork copies the whole process, processor and store included. The copy never leaves its
        // loop except by _exit(1) on a failed save or by the kill.
        const auto pid = ::fork();
        ASSERT_GE (pid, 0);

        if (pid == 0)
        {
            // The copy of this process saves the two versions in turn until it is killed, and
            // tells when its first save is done.
            ::close (started[0]);

            for (int i = 0;; ++i)
            {
                // Even passes save version 1 (drive 30) and odd passes version 0 (drive 10).
                setValue (processor, ids::zyrDriveDb, i % 2 == 0 ? 30.0f : 10.0f);

                if (store.savePresetFile (target).code != PresetStore::saved)
                    ::_exit (1);

                // One byte after the first save tells the parent that at least one save has
                // finished.
                if (i == 0 && ::write (started[1], "s", 1) != 1)
                    ::_exit (1);
            }
        }

        ::close (started[1]);
        char signal = 0;
        // read blocks until the byte arrives or the pipe closes because the child exited; only a
        // received byte counts as done.
        const bool firstSaveDone = ::read (started[0], &signal, 1) == 1;
        ::close (started[0]);

        // Past the first save, the kill lands somewhere in the next few saves.
        std::this_thread::sleep_for (std::chrono::microseconds (random.nextInt (6 * saveMicroseconds)));
        ::kill (pid, SIGKILL);
        // The child must have died of SIGKILL, reported as 128 plus the signal, so a child that
        // called _exit(1) fails the round.
        ASSERT_EQ (zyr::test::waitForChild (pid), 128 + SIGKILL) << "round " << round;
        ASSERT_TRUE (firstSaveDone) << "round " << round;

        const auto text = target.loadFileAsString();
        // Whenever the kill landed, the file holds one whole version.
        ASSERT_TRUE (text == versions[0] || text == versions[1]) << "round " << round << ":\n" << text;
        newVersionSeen += text == versions[1] ? 1 : 0;

        // At most the temporary file of the killed save stays: hidden and not named as a preset.
        ASSERT_EQ (listing().joinIntoString ("\n"), presets.joinIntoString ("\n")) << "round " << round;

        // Any new file in User must be hidden and must not end in ".vorn"; each one is counted and
        // deleted so every round starts from the same folder.
        for (const auto& file : store.userFolder.findChildFiles (juce::File::findFiles, false, "*"))
        {
            if (! userFiles.contains (file.getFileName()))
            {
                EXPECT_TRUE (file.getFileName().startsWithChar ('.') && ! file.getFileName().endsWith (".vorn"))
                    << "round " << round << ": " << file.getFileName();
                file.deleteFile();
                ++leftoversSeen;
            }
        }
    }

    // Some kills landed while a temporary file existed.
    EXPECT_GT (leftoversSeen, 0);

    // Both versions were seen, so the kills did land at different points of the saves.
    EXPECT_GT (newVersionSeen, 0);
    // Fewer than 60 shows that version 0 also survived some rounds.
    EXPECT_LT (newVersionSeen, 60);
}
