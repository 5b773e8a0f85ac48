/*
 * Tests how the editor caches its two slots: names, baselines and flags copied from the processor,
 * or, for a slot with no baseline, values read from the slot's stored tree. The fixture's
 * storeSlotB edits slot 1's stored tree through a callback and stores it back with no baseline, so
 * a later refreshSlotCache must parse that tree. trackedIndex maps a parameter id to its position
 * in the editor's baseline arrays. Other cases cover name fallbacks, slot numbers outside 0 and 1,
 * and initialising a slot's baseline from the live parameters.
 */
#include "engine/Slots.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/support/CommaLocale.h"

using namespace zyr::test::editor;

namespace
{
    // Linear search by id over the tracked list; -1 when the id is not among them.
    int trackedIndex (const char* id)
    {
        for (size_t i = 0; i < ids::tracked.size(); ++i)
            if (juce::String (ids::tracked[i]) == id)
                return (int) i;
        return -1;
    }

    class EditorSlotCache : public EditorFixture
    {
    protected:
        // Slot B's stored tree, changed by the caller, stored back; B keeps no baseline.
        void storeSlotB (const std::function<void (juce::ValueTree&)>& change)
        {
            juce::MemoryBlock blob;
            // ASSERT_TRUE returns from this void helper, so nothing is stored when slot 1 yields
            // no state.
            ASSERT_TRUE (processor->getSlotState (1, blob));
            auto tree = detail::readSlotTree (blob.getData(), blob.getSize());
            ASSERT_TRUE (tree.isValid());
            // The callback edits the tree in place before it is written back.
            change (tree);

            juce::MemoryBlock changed;
            // Written back as XML in the binary form that readSlotTree reads.
            juce::AudioProcessor::copyXmlToBinary (*tree.createXml(), changed);
            ASSERT_TRUE (processor->setSlotState (1, changed));
            // Both flags false and no values: the slot has no baseline, which the next line
            // checks, so the editor cannot copy one and must read the stored tree.
            processor->setSlotMeta (1, "User/B", false, false, {});
            ASSERT_FALSE (processor->slotHasBaseline[1].load());
        }

        static void setParamValue (juce::ValueTree& tree, const char* id, const juce::var& value)
        {
            // Every PARAM child with the id is changed; a missing id changes nothing.
            for (auto child : tree)
                if (child.hasType ("PARAM") && child["id"].toString() == id)
                    child.setProperty ("value", value, nullptr);
        }

        static void removeParam (juce::ValueTree& tree, const char* id)
        {
            // Counting down keeps the children not yet visited at their indices while matches are
            // removed; any child with the id goes, whatever its type.
            for (int i = tree.getNumChildren(); --i >= 0;)
                if (tree.getChild (i)["id"].toString() == id)
                    tree.removeChild (i, nullptr);
        }
    };
}

// A slot without a baseline caches its own stored values, not the live slot's: a later copy or
// paste of that slot then carries what the slot holds.
TEST_F (EditorSlotCache, SlotWithoutBaselineCachesItsStoredValues)
{
    // Live values that differ from everything stored below.
    setParam (ids::zyrDriveDb, 0.9f);
    setParam (ids::globalMix, 0.9f);
    setParam (ids::hpfHz, 0.7f);
    setParam (ids::zyrFreq, 0.9f);
    setParam (ids::inputGain, 0.8f);
    setParam (ids::zyrAmount, 0.9f);
    setParam (ids::lpfHz, 0.6f);

    storeSlotB (
        [] (juce::ValueTree& tree)
        {
            setParamValue (tree, ids::zyrDriveDb, 12.0);
            setParamValue (tree, ids::globalMix, " 45 ");
            setParamValue (tree, ids::hpfHz, "abc");
            // Far above the parameter's range, so the cached value clamps to 1.
            setParamValue (tree, ids::outputGain, 1.0e6);
            setParamValue (tree, ids::inputGain, "inf");
            setParamValue (tree, ids::zyrAmount, "0.25");
            setParamValue (tree, ids::lpfHz, "0x10");
            // Leaves no entry at all, giving the "missing" case below.
            removeParam (tree, ids::msDelayForPhase);
            // A property named after the parameter comes first.
            setParamValue (tree, ids::zyrFreq, 200.0);
            // The cases below expect 1000 from this property, not the child's 200.
            tree.setProperty (ids::zyrFreq, 1000.0, nullptr);
        });

    auto& e = makeEditor();
    {
        // A GTK host sets the user's locale for the whole process.
        const zyr::test::ScopedCommaLocale comma;
        // The locale lasts only for the refresh; the test stops here if none can be made.
        ASSERT_NE (comma.cLocaleName, nullptr) << "no decimal-comma locale installed (scripts/setup.sh makes one)";
        ASSERT_TRUE (e.refreshSlotCache (1));
    }
    // The editor marks the slot as having a baseline once it has read one from the tree, although
    // the processor's slot has none.
    EXPECT_TRUE (e.slotHasBaseline[1]);
    EXPECT_EQ (e.slotNames[1], "User/B");

    struct Case
    {
        const char* id;
        float expected;
        const char* why;
    };

    // normalised maps a plain value through the parameter's range to 0..1; live reads the current
    // normalised value, set at the top of the test.
    const auto normalised = [this] (const char* id, float v) { return param (id).convertTo0to1 (v); };
    const auto live = [this] (const char* id) { return param (id).getValue(); };

    for (const auto& c :
         {Case{ids::zyrDriveDb, normalised (ids::zyrDriveDb, 12.0f), "a stored number"},
          Case{ids::globalMix, normalised (ids::globalMix, 45.0f), "a number text, trimmed"},
          Case{ids::hpfHz, live (ids::hpfHz), "no number: the live value"}, Case{ids::outputGain, 1.0f, "clamped"},
          Case{ids::inputGain, live (ids::inputGain), "not finite: the live value"},
          Case{ids::zyrAmount, 0.25f, "a fraction text, under a decimal-comma locale"},
          Case{ids::lpfHz, live (ids::lpfHz), "hex is no decimal: the live value"},
          Case{ids::msDelayForPhase, live (ids::msDelayForPhase), "missing: the live value"},
          Case{ids::zyrFreq, normalised (ids::zyrFreq, 1000.0f), "the property first"}})
    {
        // The tolerance absorbs float rounding in the range conversion.
        EXPECT_NEAR (e.slotBaselines[1][(size_t) trackedIndex (c.id)], c.expected, 1.0e-5) << c.id << ": " << c.why;
    }
}

TEST_F (EditorSlotCache, SlotWithBaselineCachesTheProcessorsBaseline)
{
    std::vector<float> values (ids::numTracked);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = 0.05f * (float) (i + 1);
    // Both flags set with a full value list, so the cache must copy these one for one.
    processor->setSlotMeta (1, "User/Based", true, true, values);

    auto& e = makeEditor();
    ASSERT_TRUE (e.refreshSlotCache (1));
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_FLOAT_EQ (e.slotBaselines[1][i], values[i]) << ids::tracked[i];
    EXPECT_TRUE (e.slotDirty[1]);
    EXPECT_EQ (e.slotNames[1], "User/Based");
}

TEST_F (EditorSlotCache, EmptyNamesFallBack)
{
    auto& e = makeEditor();
    {
        const juce::SpinLock::ScopedLockType lock (processor->slotNameLock);
        // slotPreset is written under its lock; a name that is only spaces counts as empty.
        processor->slotPreset[1] = "  ";
    }
    ASSERT_TRUE (e.refreshSlotCache (1));
    EXPECT_EQ (e.slotNames[1], "Factory/Default");

    // refreshSlotName: the slot's name, else the tree's preset name, else unchanged.
    e.slotNames[1] = "User/Kept";
    // No slot name and no presetName on the tree, so the name set just above stays.
    e.refreshSlotName (1);
    EXPECT_EQ (e.slotNames[1], "User/Kept");
    // Spaces around the tree's name are trimmed, as the next check expects.
    processor->apvts.state.setProperty ("presetName", " User/From Tree ", nullptr);
    e.refreshSlotName (1);
    EXPECT_EQ (e.slotNames[1], "User/From Tree");
    // A slot name, once set, wins over the tree's presetName.
    processor->setSlotPresetName (1, "User/Named");
    e.refreshSlotName (1);
    EXPECT_EQ (e.slotNames[1], "User/Named");
}

TEST_F (EditorSlotCache, SlotsOutsideTheTwoDoNothing)
{
    auto& e = makeEditor();
    const auto names = e.slotNames;
    const auto baselines = e.slotBaselines;

    // Slots -1, 2 and 7 all lie outside 0 and 1; every call must leave the copies taken above
    // unchanged.
    for (int slot : {-1, 2, 7})
    {
        EXPECT_FALSE (e.refreshSlotCache (slot));
        e.refreshSlotName (slot);
        e.refreshSlotUi (slot);
        e.initialiseSlotBaseline (slot);
    }
    EXPECT_EQ (e.slotNames, names);
    EXPECT_EQ (e.slotBaselines, baselines);
}

TEST_F (EditorSlotCache, InitialisingTakesTheProcessorsBaseline)
{
    auto& e = makeEditor();
    // The live slot starts without a baseline in the processor.
    processor->setSlotMeta (0, "User/Live", false, false, {});
    setParam (ids::zyrDriveDb, 0.3f);
    e.slotHasBaseline[0] = false;
    e.slotNames[0] = " ";

    e.initialiseSlotBaseline (0);

    EXPECT_TRUE (processor->slotHasBaseline[0].load()) << "the live slot's baseline is taken";
    EXPECT_TRUE (e.slotHasBaseline[0]);
    EXPECT_EQ (e.slotNames[0], "Factory/Default");
    EXPECT_NEAR (e.slotBaselines[0][(size_t) trackedIndex (ids::zyrDriveDb)], 0.3f, 1.0e-5);
    // The box shows the part after the slash, with one space on each side.
    EXPECT_EQ (e.presetBox.getButtonText(), " Default ");
}

TEST_F (EditorSlotCache, SlotUiShowsTheRefreshedSlot)
{
    auto& e = makeEditor();
    processor->setSlotPresetName (0, "User/Fresh");
    e.refreshSlotUi (0);
    EXPECT_EQ (e.slotNames[0], "User/Fresh");
    // The refresh takes the new slot name and shows its last part in the box, " Fresh ".
    EXPECT_EQ (e.presetBox.getButtonText(), " Fresh ");
}
