/*
 * Checks the factory presets embedded in the binary and installed under the preset root of the
 * test's HOME. It covers byte-exact contents, the manifest of shipped files, seeding once and
 * refreshing with each instance, pruning of files that only an older manifest listed, and failure
 * when the folder cannot be written. expectedBytes rebuilds every file from the shipped table, so
 * the table, the embedded resources and the files on disk must all agree. The read-only case
 * constructs the processor in an unprivileged child process against a shared temporary folder and
 * compares snapshots of it before and after.
 */
#include "engine/PresetFiles.h"
#include "engine/PresetStore.h"
#include "engine/ZyrAudioProcessor.h"
#include "tests/engine/PresetTestSupport.h"
#include "tests/support/ChildProcess.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
    struct ShippedFile
    {
        const char* name;
        const char* resourceName;
        // One string per entry of columns, in the same order, copied verbatim into the file, so
        // spellings such as 0.500 and 0.5 both have to match.
        std::array<const char*, 14> values;
        // Both CRLF and LF files ship; this picks the line ending for every line of that file.
        bool crlf;
        // Size of the embedded resource, checked against what getNamedResource reports.
        int bytes;
    };

    // clang-format off
    // The shipped presets as they must reach the user's disk, byte for byte.
    const std::array<const char*, 14> columns { "bypassOn",   "channelMode", "filterButton",    "globalMix",
                                                "hpfHz",      "inputGain",   "limiterButton",   "lpfHz",
                                                "msDelayForPhase", "outputGain", "zyrDriveDb", "zyrFreq",
                                                "zyrAmount",  "wetPolarity" };

    // The table order is the manifest order; shipped[12] is Rat Parade, which a later test indexes
    // directly.
    const ShippedFile shipped[] {
        { "Bass But Bigger", "Bass_But_Bigger_vorn", { "0.0", "0.0", "0.0", "100.0", "0.0", "0.0", "1.0", "20001.0", "0.00", "-4.590000629425049", "20.35000038146973", "40.0", "1.0", "0.0" }, true, 694 },
        { "Bass Grind", "Bass_Grind_vorn", { "0.0", "0.0", "0.0", "100.0", "0.0", "0.0", "1.0", "20001.0", "0.00", "-4.590000629425049", "36.0", "1190.0", "0.5", "0.0" }, true, 683 },
        { "Clanky Bass", "Clanky_Bass_vorn", { "0.0", "0.0", "0.0", "100.0", "0.0", "0.0", "1.0", "20001.0", "0.00", "-4.590000629425049", "36.0", "3817.0", "1.0", "0.0" }, true, 683 },
        { "Default", "Default_vorn", { "0.0", "0.0", "0.0", "100.0", "0.0", "0.0", "0.0", "20001.0", "0.00", "0.0", "18.0", "1000.0", "0.500", "0.0" }, false, 652 },
        { "El Basico", "El_Basico_vorn", { "0.0", "0.0", "0.0", "100.0", "0.0", "0.0", "0.0", "20001.0", "0.00", "0.0", "16.0", "900.0", "0.400", "0.0" }, false, 651 },
        { "Fat Snare", "Fat_Snare_vorn", { "0.0", "0.0", "0.0", "100.0", "0.0", "0.0", "1.0", "20001.0", "0.00", "0.0", "18.0", "242.0", "0.5", "0.0" }, true, 667 },
        { "Guitar Presence", "Guitar_Presence_vorn", { "0.0", "0.0", "0.0", "100.0", "0.0", "0.0", "2.0", "20001.0", "0.00", "0.0", "6.71999979019165", "1000.0", "0.2750000059604645", "0.0" }, true, 695 },
        { "Huge Drum Rooms", "Huge_Drum_Rooms_vorn", { "0.0", "1.0", "0.0", "100.0", "0.0", "0.0", "1.0", "20001.0", "0.00", "0.0", "29.88999938964844", "30.0", "0.500", "0.0" }, true, 681 },
        { "Kick Click", "Kick_Click_vorn", { "0.0", "0.0", "0.0", "100.0", "0.0", "0.0", "1.0", "20001.0", "0.00", "0.0", "18.0", "4239.0", "0.4180000126361847", "0.0" }, true, 683 },
        { "Kick Drum Enlarger", "Kick_Drum_Enlarger_vorn", { "0.0", "1.0", "0.0", "100.0", "0.0", "0.0", "1.0", "20001.0", "0.00", "0.0", "18.0", "30.0", "0.500", "0.0" }, true, 668 },
        { "Low End Mess", "Low_End_Mess_vorn", { "0.0", "0.0", "0.0", "100.0", "12.0", "3.0", "1.0", "14000.0", "0.12", "-1.5", "29.0", "420.0", "0.800", "0.0" }, false, 653 },
        { "Push Dem Mids", "Push_Dem_Mids_vorn", { "0.0", "0.0", "1.0", "96.0", "20.0", "0.0", "0.0", "17000.0", "0.00", "-0.5", "22.0", "1800.0", "0.640", "0.0" }, false, 653 },
        { "Rat Parade", "Rat_Parade_vorn", { "0.0", "0.0", "0.0", "100.0", "25.0", "2.0", "0.0", "19000.0", "0.00", "-1.0", "27.0", "1400.0", "0.680", "0.0" }, false, 654 },
        { "Zyrageddon", "Zyrageddon_vorn", { "0.0", "0.0", "1.0", "100.0", "45.0", "4.0", "1.0", "17500.0", "0.00", "-3.5", "35.0", "2300.0", "0.920", "0.0" }, false, 654 },
    };
    // clang-format on

    juce::MemoryBlock expectedBytes (const ShippedFile& preset)
    {
        // The layout is an XML declaration, a blank line, the root element with its attribute, one
        // two-space-indented PARAM line per column and the closing tag, each ended the same way.
        const char* end = preset.crlf ? "\r\n" : "\n";
        juce::String text;
        text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" << end << end
             << "<ZYRParamsV1 filterOffSentinelsVersion=\"1\">" << end;

        for (size_t i = 0; i < columns.size(); ++i)
            text << "  <PARAM id=\"" << columns[i] << "\" value=\"" << preset.values[i] << "\"/>" << end;

        text << "</ZYRParamsV1>" << end;
        // Raw UTF-8 bytes with no terminator, so they compare directly with file and resource
        // contents.
        return {text.toRawUTF8(), text.getNumBytesAsUTF8()};
    }

    juce::MemoryBlock contentOf (const juce::File& file)
    {
        juce::MemoryBlock content;
        file.loadFileAsData (content);
        return content;
    }

    juce::String expectedManifest()
    {
        juce::String text;

        // Paths relative to the preset root, in table order, each ending with LF, including the
        // last.
        for (const auto& preset : shipped)
            text << "Factory/" << preset.name << ".vorn\n";

        return text;
    }

    juce::File manifestFile()
    {
        return zyr::test::presetRootOfHome().getChildFile (".Ostrik-shipped-presets-v1.txt");
    }

    // Every shipped preset on disk is the shipped file; the manifest lists exactly them.
    void expectFactoryFolderAsShipped()
    {
        // Only the shipped names are checked; other tests count the folder's files separately.
        const auto factory = zyr::test::presetRootOfHome().getChildFile ("Factory");

        for (const auto& preset : shipped)
            EXPECT_EQ (contentOf (factory.getChildFile (juce::String (preset.name) + ".vorn")), expectedBytes (preset))
                << preset.name;

        EXPECT_EQ (manifestFile().loadFileAsString(), expectedManifest());
    }

    float valueOf (ZyrAudioProcessor& processor, const char* id)
    {
        auto* parameter = processor.apvts.getParameter (id);
        // Converts the normalised value back into the parameter's own units.
        return parameter->convertFrom0to1 (parameter->getValue());
    }

    // A folder that the user "nobody" can read, outside the test's private HOME.
    struct SharedFolder
    {
        SharedFolder()
        {
            // mkdtemp replaces the X characters to create a unique directory with owner-only
            // access; the chmod lets other users traverse and read it. On failure, folder stays a
            // default File.
            char pattern[] = "/tmp/zyr-test-shared-XXXXXX";

            if (const char* made = ::mkdtemp (pattern))
            {
                folder = juce::File (made);
                ::chmod (made, 0755);
            }
        }

        ~SharedFolder()
        {
            // makeReadOnly left directories at 0555, so write access is restored to each of them
            // before deleteRecursively has to remove their entries.
            for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findDirectories))
                ::chmod (entry.getFile().getFullPathName().toRawUTF8(), 0755);

            folder.deleteRecursively();
        }

        juce::File folder;
    };

    // Leaves the folder and everything in it readable by all and writable by nobody but root.
    void makeReadOnly (const juce::File& folder)
    {
        // Files become 0444 and directories 0555; the folder itself follows after its contents.
        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
            ::chmod (entry.getFile().getFullPathName().toRawUTF8(), entry.isDirectory() ? 0555 : 0444);

        ::chmod (folder.getFullPathName().toRawUTF8(), 0555);
    }
}

// Resource names use underscores, but the recorded original filename must be the preset name with
// spaces plus .vorn.
TEST (FactoryPresets, EmbeddedPresetsAreTheShippedFiles)
{
    for (const auto& preset : shipped)
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (preset.resourceName, size);
        ASSERT_NE (data, nullptr) << preset.name;
        EXPECT_EQ (size, preset.bytes) << preset.name;
        EXPECT_EQ (juce::MemoryBlock (data, (size_t) size), expectedBytes (preset)) << preset.name;
        EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename (preset.resourceName),
                      (juce::String (preset.name) + ".vorn").toRawUTF8());
    }
}

TEST (FactoryPresets, AFreshInstanceInstallsThemAndStartsOnDefault)
{
    // Raised beforehand, so the test shows that a successful construction clears it.
    factoryPresetUpdateFailed = true;
    ZyrAudioProcessor processor;

    expectFactoryFolderAsShipped();
    // Fourteen factory files, and the root holds only the manifest, Factory and User.
    EXPECT_EQ (zyr::test::fileNamesIn (zyr::test::presetRootOfHome().getChildFile ("Factory")).size(), 14);
    EXPECT_EQ (zyr::test::fileNamesIn (zyr::test::presetRootOfHome()),
               juce::StringArray ({".Ostrik-shipped-presets-v1.txt", "Factory", "User"}));
    EXPECT_FALSE (factoryPresetUpdateFailed.load());
    EXPECT_EQ (detail::factoryInstallRuns().seeds.load(), 1);

    EXPECT_EQ (processor.slotPreset[0], "Factory/Default");
    EXPECT_TRUE (processor.slotHasBaseline[0].load());
    EXPECT_FALSE (processor.slotDirty[0].load());
    // Only slot 0 gets the Default baseline; slot 1 starts without one.
    EXPECT_FALSE (processor.slotHasBaseline[1].load());
    EXPECT_EQ (valueOf (processor, "zyrDriveDb"), 18.0f);
}

TEST (FactoryPresets, ChangedAndDeletedFilesComeBackWithTheNextInstance)
{
    // Constructed and destroyed at once, only to seed the folder.
    std::make_unique<ZyrAudioProcessor>().reset();
    const auto factory = zyr::test::presetRootOfHome().getChildFile ("Factory");

    auto sameSize = contentOf (factory.getChildFile ("Fat Snare.vorn"));
    // Flips one bit at byte 100 while keeping the size, so only a comparison of the contents can
    // detect the change.
    static_cast<char*> (sameSize.getData())[100] ^= 1;
    factory.getChildFile ("Fat Snare.vorn").replaceWithData (sameSize.getData(), sameSize.getSize());
    // A valid but shortened preset replaces the shipped one.
    zyr::test::writeBytes (factory.getChildFile ("Zyrageddon.vorn"), "<ZYRParamsV1/>");
    factory.getChildFile ("Kick Click.vorn").deleteFile();
    factory.getChildFile ("Default.vorn").deleteFile();

    // The seeding ran with the first instance; the refresh of the second restores them.
    ZyrAudioProcessor processor;
    EXPECT_EQ (detail::factoryInstallRuns().seeds.load(), 1);
    // Each instance refreshes once, counting the first one.
    EXPECT_EQ (detail::factoryInstallRuns().refreshes.load(), 2);
    expectFactoryFolderAsShipped();
    EXPECT_FALSE (factoryPresetUpdateFailed.load());
}

TEST (FactoryPresets, PruningDeletesOnlyWhatAnOlderVersionShipped)
{
    const auto root = zyr::test::presetRootOfHome();
    const auto factory = root.getChildFile ("Factory");
    const auto user = root.getChildFile ("User");

    zyr::test::writeBytes (factory.getChildFile ("Gone.vorn"), "old factory preset");
    zyr::test::writeBytes (factory.getChildFile ("Mine.vorn"), "never shipped");
    zyr::test::writeBytes (factory.getChildFile ("a:b.vorn"), "colon");
    zyr::test::writeBytes (root.getChildFile ("Loose.vorn"), "bare");
    zyr::test::writeBytes (user.getChildFile ("x.vorn"), "user preset");
    zyr::test::writeBytes (user.getChildFile ("Sub/y.vorn"), "user preset in a folder");
    // ToUser inside Factory is a symbolic link to User, so a path through it would reach user
    // files.
    ASSERT_TRUE (user.createSymbolicLink (factory.getChildFile ("ToUser"), true));

    // Lines that must never delete anything, however they spell their way to a user file.
    const char* hostile[]{
        "User/x.vorn",
        "user/x.vorn",
        "./User/x.vorn",
        "/User/x.vorn",
        "\\User\\x.vorn",
        "User/./x.vorn",
        "Factory/../User/x.vorn",
        "Factory/./../User/x.vorn",
        "..",
        "../Presets/User/x.vorn",
        "Factory/a:b.vorn",
        "Loose.vorn",
        "Factory/ToUser/x.vorn",
        "Factory/ToUser/Sub/y.vorn",
        "Factory/.",
        "Factory/ToUser",
    };

    // The CRLF on this line checks that the carriage return is dropped before matching, since
    // Gone.vorn must still be deleted.
    auto manifest = expectedManifest() + "Factory/Gone.vorn\r\n";

    for (const auto* line : hostile)
        manifest << line << "\n";

    zyr::test::writeBytes (manifestFile(), manifest);

    ZyrAudioProcessor processor;

    // Only the file listed in the manifest is gone; everything a hostile line names or reaches
    // survives, and the link itself stays a link.
    EXPECT_FALSE (factory.getChildFile ("Gone.vorn").exists());
    EXPECT_TRUE (factory.getChildFile ("Mine.vorn").existsAsFile());
    EXPECT_TRUE (factory.getChildFile ("a:b.vorn").existsAsFile());
    EXPECT_TRUE (root.getChildFile ("Loose.vorn").existsAsFile());
    EXPECT_TRUE (user.getChildFile ("x.vorn").existsAsFile());
    EXPECT_TRUE (user.getChildFile ("Sub/y.vorn").existsAsFile());
    EXPECT_TRUE (factory.getChildFile ("ToUser").isSymbolicLink());
    expectFactoryFolderAsShipped();
    EXPECT_FALSE (factoryPresetUpdateFailed.load());
}

TEST (FactoryPresets, WithoutAnInstallableDefaultTheInstanceKeepsTheLayoutDefaults)
{
    // A non-empty folder in the way of "Default.vorn" can be neither replaced nor saved over.
    const auto factory = zyr::test::presetRootOfHome().getChildFile ("Factory");
    // Writing a file inside Default.vorn turns that name into a non-empty directory.
    zyr::test::writeBytes (factory.getChildFile ("Default.vorn/keep.txt"), "in the way");
    zyr::test::writeBytes (manifestFile(), "Factory/Gone.vorn\n");
    zyr::test::writeBytes (factory.getChildFile ("Gone.vorn"), "old");

    ZyrAudioProcessor processor;

    EXPECT_TRUE (factoryPresetUpdateFailed.load());
    EXPECT_TRUE (factory.getChildFile ("Default.vorn").isDirectory());
    // The other shipped files are still written, but the manifest and pruning wait for a run with
    // no failure.
    EXPECT_EQ (manifestFile().loadFileAsString(), "Factory/Gone.vorn\n"); // kept until a full success
    EXPECT_TRUE (factory.getChildFile ("Gone.vorn").existsAsFile());      // no pruning after a failure
    EXPECT_EQ (contentOf (factory.getChildFile ("Rat Parade.vorn")), expectedBytes (shipped[12]));

    EXPECT_EQ (processor.slotPreset[0], "Factory/Default");
    EXPECT_FALSE (processor.slotHasBaseline[0].load());
    // With no Default file to load, slot 0 keeps the name without a baseline, and drive stays at
    // 18 from the layout defaults.
    EXPECT_EQ (valueOf (processor, "zyrDriveDb"), 18.0f);
}

// Runs in the child process; each nonzero return names a different failure, and the parent expects
// 0.
ZYR_CHILD_PROCEDURE (constructOnReadOnlyPresetRoot)
{
    ZyrAudioProcessor processor;

    if (!factoryPresetUpdateFailed.load())
    {
        std::fprintf (stderr, "the failure flag was not raised\n");
        return 1;
    }

    // The Default file already on disk must still load even though nothing can be written.
    if (processor.slotPreset[0] != "Factory/Default" || !processor.slotHasBaseline[0].load())
    {
        std::fprintf (stderr, "the Default preset on disk was not loaded\n");
        return 2;
    }

    return 0;
}

TEST (FactoryPresets, AReadOnlyPresetRootChangesNothingAndRaisesTheFlag)
{
    // Skips when the environment cannot start a child as a user without write access.
    if (const auto why = zyr::test::whyNoUnprivilegedChild(); why.isNotEmpty())
        GTEST_SKIP() << "needs a user without write access: " << why;

    SharedFolder shared;
    const auto home = shared.folder.getChildFile ("home");
    // The preset root the child should find under this HOME.
    const auto root = home.getChildFile (".config/Ostrik/ZYR/Presets");
    const auto factory = root.getChildFile ("Factory");

    // An older install with everything a refresh would touch: a changed, a missing and a
    // no-longer-shipped factory preset, a stale manifest and a user preset.
    factory.createDirectory();

    for (const auto& preset : shipped)
        factory.getChildFile (juce::String (preset.name) + ".vorn")
            .replaceWithData (expectedBytes (preset).getData(), expectedBytes (preset).getSize());
    zyr::test::writeBytes (factory.getChildFile ("Fat Snare.vorn"), "<ZYRParamsV1/>");
    factory.getChildFile ("Kick Click.vorn").deleteFile();
    zyr::test::writeBytes (factory.getChildFile ("Gone.vorn"), "old");
    zyr::test::writeBytes (root.getChildFile (".Ostrik-shipped-presets-v1.txt"), "Factory/Gone.vorn\n");
    zyr::test::writeBytes (root.getChildFile ("User/Mine.vorn"), "user");
    // Everything under home becomes read-only only after the whole older install has been written.
    makeReadOnly (home);

    // Any file the child created, changed or deleted would make the later snapshot differ from
    // this one.
    const auto before = zyr::test::snapshot (shared.folder);

    zyr::test::Child child;
    child.procedure = "constructOnReadOnlyPresetRoot";
    // HOME points into the shared folder, and the child runs without privileges, so it can read
    // but not write there.
    child.environment = {{"HOME", home.getFullPathName().toStdString()}};
    child.unprivileged = true;
    EXPECT_EQ (zyr::test::runChild (child), 0);

    EXPECT_EQ (zyr::test::snapshot (shared.folder), before);
}

TEST (PresetStoreThreads, TwoInstancesConstructedAtOnceSeedOnceAndBothRefresh)
{
    std::atomic<int> waiting{2};
    std::unique_ptr<ZyrAudioProcessor> first, second;

    auto construct = [&waiting] (std::unique_ptr<ZyrAudioProcessor>& processor)
    {
        // A countdown barrier: each thread decrements it and spins until both have arrived, so the
        // two constructors start together.
        --waiting;

        while (waiting.load() > 0)
            std::this_thread::yield();

        processor = std::make_unique<ZyrAudioProcessor>();
    };

    std::thread a (construct, std::ref (first));
    std::thread b (construct, std::ref (second));
    a.join();
    b.join();

    // Despite the overlap, seeding happens once while each instance still refreshes.
    EXPECT_EQ (detail::factoryInstallRuns().seeds.load(), 1);
    EXPECT_EQ (detail::factoryInstallRuns().refreshes.load(), 2);
    EXPECT_FALSE (factoryPresetUpdateFailed.load());
    expectFactoryFolderAsShipped();
    EXPECT_EQ (zyr::test::fileNamesIn (zyr::test::presetRootOfHome().getChildFile ("Factory")).size(), 14);

    // Both instances end up on Factory/Default with a baseline, whichever finished first.
    for (auto* processor : {first.get(), second.get()})
    {
        EXPECT_EQ (processor->slotPreset[0], "Factory/Default");
        EXPECT_TRUE (processor->slotHasBaseline[0].load());
    }
}
