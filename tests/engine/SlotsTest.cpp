/*
 * Tests the processor's two parameter slots: which blobs a slot accepts, what a stored blob leaves
 * out, how pasting, switching and copying move parameters between the live slot and the stored
 * one, and how names, baselines and dirty flags follow. The fixture prepares each processor first,
 * because slot B is only filled by the first prepare, as the SlotsBeforePrepare test shows. The
 * helpers build blobs from the live parameter tree and read a slot's blob back as a tree.
 */
#include "engine/ParameterIds.h"
#include "engine/Slots.h"
#include "tests/engine/StateTestHelpers.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace zyr::test;

namespace
{
    struct Slots : ::testing::Test
    {
        // Without this prepare slot 1 would hold no blob, getSlotState (1) would fail and
        // selectStateB would leave A live.
        void SetUp() override { processor.prepareToPlay (48000.0, 256); }

        juce::ValueTree liveTreeWith (const char* id, double value)
        {
            auto tree = processor.apvts.copyState();
            tree.getChildWithProperty ("id", id).setProperty ("value", value, nullptr);
            return tree;
        }

        // A failed read marks the test failed but still returns whatever treeOf makes of the empty
        // blob, so the checks that follow also run.
        juce::ValueTree storedTree (int slot)
        {
            juce::MemoryBlock blob;
            EXPECT_TRUE (processor.getSlotState (slot, blob));
            return treeOf (blob);
        }

        // A valid parameter tree whose blob is exactly `size` bytes, padded with a property.
        juce::MemoryBlock blobOfSize (size_t size)
        {
            auto tree = processor.apvts.copyState();
            tree.setProperty ("padding", "", nullptr);
            const auto bare = binaryOf (tree).getSize();
            tree.setProperty ("padding", juce::String::repeatedString ("x", (int) (size - bare)), nullptr);
            return binaryOf (tree);
        }

        ZyrAudioProcessor processor;
    };
}

// The limit is inclusive: a blob of exactly detail::maxSlotBlobBytes passes, one byte more fails;
// empty input, a tree with the host state's root tag and bytes that are not binary XML all fail.
TEST_F (Slots, BlobsAreValidUpToOneMebibyteOfParameterTree)
{
    juce::XmlElement hostState ("ZYRStateV1");
    const juce::MemoryBlock notXml ("just some bytes", 15);

    struct Case
    {
        juce::MemoryBlock blob;
        bool valid;
        const char* what;
    };

    const Case cases[] {
        { {}, false, "empty" },
        { blobOfSize (detail::maxSlotBlobBytes), true, "exactly 1048576 bytes" },
        { blobOfSize (detail::maxSlotBlobBytes + 1), false, "1048577 bytes" },
        { binaryOf (hostState), false, "a host state" },
        { notXml, false, "not binary XML" },
    };

    // If the padding missed the exact sizes, the two boundary cases would not test the boundary at
    // all.
    ASSERT_EQ (cases[1].blob.getSize(), detail::maxSlotBlobBytes);
    ASSERT_EQ (cases[2].blob.getSize(), detail::maxSlotBlobBytes + 1);

    for (const auto& c : cases)
    {
        EXPECT_EQ (processor.isValidSlotState (c.blob.getData(), c.blob.getSize()), c.valid) << c.what;
        // A is live, so this writes the stored slot, and its verdict must match isValidSlotState
        // for every case.
        EXPECT_EQ (processor.setSlotState (1, c.blob), c.valid) << c.what;
    }
}

TEST_F (Slots, StoredBlobsLeaveOutTheBypassAndTheInstanceProperties)
{
    auto tree = liveTreeWith (ids::zyrDriveDb, 7.0);
    tree.setProperty ("isStateA", true, nullptr);
    tree.setProperty ("presetName", "User/Old", nullptr);
    juce::ValueTree bypass ("PARAM");
    bypass.setProperty ("id", ids::bypassOn, nullptr).setProperty ("value", 1.0, nullptr);
    tree.appendChild (bypass, nullptr);

    ASSERT_TRUE (processor.setSlotState (1, binaryOf (tree)));
    const auto stored = storedTree (1);

    // Instance properties and the bypass are dropped on the way in; the drive value of 7 is kept.
    EXPECT_FALSE (stored.hasProperty ("isStateA"));
    EXPECT_FALSE (stored.hasProperty ("presetName"));
    EXPECT_FALSE (hasParam (stored, ids::bypassOn));
    EXPECT_DOUBLE_EQ (paramIn (stored, ids::zyrDriveDb), 7.0);

    // The live slot is read from the parameters, without the bypass as well.
    setParameter (processor, ids::bypassOn, 1.0f);
    const auto live = storedTree (0);
    EXPECT_FALSE (hasParam (live, ids::bypassOn));
    // The live slot's blob carries the filterOffSentinelsVersion property set to 1.
    EXPECT_EQ ((int) live["filterOffSentinelsVersion"], 1);
}

TEST_F (Slots, PastingIntoTheStoredSlotChangesNoParameter)
{
    processor.setSlotPresetName (1, "User/B");
    ASSERT_TRUE (processor.setSlotState (1, binaryOf (liveTreeWith (ids::zyrDriveDb, 3.0))));
    // A paste into the stored slot leaves the live drive at its default of 18 and keeps the slot's
    // own name.
    EXPECT_FLOAT_EQ (parameterValue (processor, ids::zyrDriveDb), 18.0f);
    EXPECT_EQ (processor.slotPreset[1], "User/B");

    setParameter (processor, ids::bypassOn, 1.0f);
    processor.setSlotPresetName (0, "User/A");
    processor.captureSlotBaseline (0);
    const auto baseline = processor.slotBaselineValues (0);

    auto pasted = liveTreeWith (ids::zyrDriveDb, 4.0);
    // With the bypass taken out of the paste, a bypass of 1 afterwards can only be the live value
    // that was kept.
    detail::removeParamChildrenWithId (pasted, ids::bypassOn);
    ASSERT_TRUE (processor.setSlotState (0, binaryOf (pasted)));
    EXPECT_FLOAT_EQ (parameterValue (processor, ids::zyrDriveDb), 4.0f);
    EXPECT_FLOAT_EQ (parameterValue (processor, ids::bypassOn), 1.0f) << "the live bypass is kept";
    EXPECT_EQ (processor.slotPreset[0], "User/A");
    // Pasting into the live slot moves the drive to 4 but keeps the slot's name and its baseline.
    EXPECT_EQ (processor.slotBaselineValues (0), baseline);
}

TEST_F (Slots, SwitchingAwayAndBackRestoresEachSlotWhileTheBypassStaysGlobal)
{
    setParameter (processor, ids::zyrDriveDb, 6.0f);
    setParameter (processor, ids::hpfHz, 120.0f);

    processor.selectStateB();
    ASSERT_FALSE (processor.isStateA.load());
    EXPECT_FLOAT_EQ (parameterValue (processor, ids::zyrDriveDb), 18.0f) << "B was filled by the first prepare";
    setParameter (processor, ids::zyrDriveDb, 33.0f);
    setParameter (processor, ids::bypassOn, 1.0f);

    processor.selectStateA();
    ASSERT_TRUE (processor.isStateA.load());
    EXPECT_FLOAT_EQ (parameterValue (processor, ids::zyrDriveDb), 6.0f);
    EXPECT_FLOAT_EQ (parameterValue (processor, ids::hpfHz), 120.0f);
    // The bypass set while B was live is still on in A, since it belongs to neither slot.
    EXPECT_FLOAT_EQ (parameterValue (processor, ids::bypassOn), 1.0f);
    EXPECT_DOUBLE_EQ (paramIn (storedTree (1), ids::zyrDriveDb), 33.0);

    processor.selectStateA(); // already live: nothing happens
    processor.selectStateB();
    EXPECT_FLOAT_EQ (parameterValue (processor, ids::zyrDriveDb), 33.0f);
    EXPECT_FLOAT_EQ (parameterValue (processor, ids::bypassOn), 1.0f);
}

TEST_F (Slots, SwitchingGivesAFirstBaselineOrRechecksTheStoredOne)
{
    ASSERT_FALSE (processor.slotHasBaseline[1].load());
    processor.selectStateB();
    EXPECT_TRUE (processor.slotHasBaseline[1].load());
    EXPECT_FALSE (processor.slotDirty[1].load());

    // A's baseline says drive 18, its stored blob says 9: live again, it is modified.
    processor.selectStateA();
    processor.captureSlotBaseline (0);
    processor.selectStateB();
    // A is stored now, so this rewrites its blob with drive 9 and moves no parameter.
    ASSERT_TRUE (processor.setSlotState (0, binaryOf (liveTreeWith (ids::zyrDriveDb, 9.0))));
    processor.selectStateA();
    EXPECT_TRUE (processor.slotDirty[0].load());
}

// Before any prepare, selecting B leaves A live and slot 1 holds no blob; the first prepare copies
// the live amount 0.25 into B, and a prepare after releaseResources does not copy the later 0.75.
TEST (SlotsBeforePrepare, SlotBCannotBeSelectedUntilTheFirstPrepareFillsIt)
{
    ZyrAudioProcessor processor;
    processor.selectStateB();
    EXPECT_TRUE (processor.isStateA.load());

    juce::MemoryBlock blob;
    EXPECT_FALSE (processor.getSlotState (1, blob));

    setParameter (processor, ids::zyrAmount, 0.25f);
    processor.prepareToPlay (44100.0, 128);
    ASSERT_TRUE (processor.getSlotState (1, blob));
    EXPECT_NEAR (paramIn (treeOf (blob), ids::zyrAmount), 0.25, 1e-6);

    // Later prepares leave the slots alone.
    setParameter (processor, ids::zyrAmount, 0.75f);
    processor.releaseResources();
    processor.prepareToPlay (44100.0, 128);
    ASSERT_TRUE (processor.getSlotState (1, blob));
    EXPECT_NEAR (paramIn (treeOf (blob), ids::zyrAmount), 0.25, 1e-6);

    processor.selectStateB();
    EXPECT_FALSE (processor.isStateA.load());
}

TEST_F (Slots, CopyingCarriesBlobNameBaselineAndDirtyFlag)
{
    // Copying a slot onto itself, and copying from index 2, both return true; after the second,
    // slot 1 holds the name Factory/Default and no baseline.
    EXPECT_TRUE (processor.copySlot (0, 0));
    EXPECT_TRUE (processor.copySlot (1, 2));
    EXPECT_EQ (processor.slotPreset[1], "Factory/Default");
    EXPECT_FALSE (processor.slotHasBaseline[1].load());

    processor.captureSlotBaseline (0);
    processor.setSlotPresetName (0, "User/Lead");
    setParameter (processor, ids::globalMix, 40.0f);
    // setParameter does not set the dirty flag; the poller sets it, so it has to run before the
    // flag is read.
    ASSERT_TRUE (settlePoller (processor));
    ASSERT_TRUE (processor.slotDirty[0].load());

    // Copying live A onto stored B carries the live parameters (mix 40), the name, the baseline
    // and the dirty flag.
    ASSERT_TRUE (processor.copySlot (0, 1));
    EXPECT_EQ (processor.slotPreset[1], "User/Lead");
    EXPECT_TRUE (processor.slotDirty[1].load());
    EXPECT_TRUE (processor.slotHasBaseline[1].load());
    EXPECT_EQ (processor.slotBaselineValues (1), processor.slotBaselineValues (0));
    EXPECT_DOUBLE_EQ (paramIn (storedTree (1), ids::globalMix), 40.0);

    // Onto the live slot the source's parameters become the live ones.
    ASSERT_TRUE (processor.setSlotState (1, binaryOf (liveTreeWith (ids::globalMix, 70.0))));
    // Copying B onto live A writes B's mix of 70 into the live parameters.
    ASSERT_TRUE (processor.copySlot (1, 0));
    EXPECT_FLOAT_EQ (parameterValue (processor, ids::globalMix), 70.0f);
}

TEST_F (Slots, MetadataIsTrimmedClampedAndConsistent)
{
    struct NameCase
    {
        const char* given;
        const char* stored;
    };

    // A name that is empty or only whitespace becomes Factory/Default; any other name is stored
    // trimmed.
    for (const auto& c : { NameCase { "   ", "Factory/Default" }, NameCase { "", "Factory/Default" },
                           NameCase { "  User/Crunch \t", "User/Crunch" } })
    {
        processor.setSlotPresetName (1, c.given);
        EXPECT_EQ (processor.slotPreset[1], c.stored) << "\"" << c.given << "\"";
    }

    // Arguments are name, dirty, has-baseline and values: a dirty flag asked for without a
    // baseline is stored as clean.
    processor.setSlotMeta (1, "User/Five", true, false, { 0.5f, 2.0f, -1.0f, 0.25f, 0.75f });
    EXPECT_EQ (processor.slotPreset[1], "User/Five");
    EXPECT_FALSE (processor.slotDirty[1].load()) << "a dirty flag needs a baseline";
    EXPECT_FALSE (processor.slotHasBaseline[1].load());

    // Baseline values are clamped into 0 to 1: 2.0 becomes 1.0 and -1.0 becomes 0.0, while
    // in-range values stay.
    const std::array<float, ids::numTracked> expected { 0.5f, 1.0f, 0.0f, 0.25f, 0.75f };
    EXPECT_EQ (processor.slotBaselineValues (1), expected);

    // With a baseline, the dirty flag is kept, even with no values given, and the empty name again
    // falls back to Factory/Default.
    processor.setSlotMeta (1, "", true, true, {});
    EXPECT_TRUE (processor.slotDirty[1].load());
    EXPECT_EQ (processor.slotPreset[1], "Factory/Default");
}

TEST_F (Slots, DefaultValuesReachEveryKnownParameterAtAnyDepth)
{
    auto tree = liveTreeWith (ids::zyrDriveDb, 3.0);
    tree.getChildWithProperty ("id", ids::lpfHz).setProperty ("value", 900.0, nullptr);

    juce::ValueTree group ("GROUP");
    juce::ValueTree nested ("PARAM");
    nested.setProperty ("id", ids::globalMix, nullptr).setProperty ("value", 10.0, nullptr);
    juce::ValueTree unknown ("PARAM");
    unknown.setProperty ("id", "noSuchParameter", nullptr).setProperty ("value", 5.0, nullptr);
    group.appendChild (nested, nullptr);
    group.appendChild (unknown, nullptr);
    tree.appendChild (group, nullptr);

    // Every PARAM whose id is known is reset to its default at any depth: drive goes back to 18,
    // lpfHz to 20001 and the nested mix to 100, while the unknown id keeps its 5.
    writeDefaultValuesIntoTree (tree, processor.apvts);

    EXPECT_DOUBLE_EQ (paramIn (tree, ids::zyrDriveDb), 18.0);
    EXPECT_DOUBLE_EQ (paramIn (tree, ids::lpfHz), 20001.0);
    EXPECT_DOUBLE_EQ ((double) tree.getChildWithName ("GROUP").getChild (0)["value"], 100.0);
    EXPECT_DOUBLE_EQ ((double) tree.getChildWithName ("GROUP").getChild (1)["value"], 5.0);
}
