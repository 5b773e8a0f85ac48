/*
 * Checks how the processor writes its host state as a ZYRStateV1 element and reads it back. The
 * helpers build a source processor with two named slots that hold different drive values and
 * baselines, then save it. Tests either inspect the saved attributes and children directly,
 * restore the state into a fresh processor and compare every slot detail, or edit a copy of the
 * XML before restoring to see what a missing, malformed or legacy part turns into. The last two
 * tests cover when a restored uiShortcutsEnabled replaces the processor's own value, and the size
 * and format limits on slot text.
 */
#include "engine/HostState.h"
#include "engine/ParameterIds.h"
#include "tests/engine/StateTestHelpers.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zyr::test;

namespace
{
    // Slot A live with drive 6 dB named "User/A", slot B with drive 30 dB named "User/B"; both
    // with baselines.
    void setUpTwoSlots (ZyrAudioProcessor& processor)
    {
        // Slot A is live at first, so the 6 dB drive and the first baseline capture belong to slot
        // 0. selectStateB then moves the live parameters to slot B before its 30 dB drive is set.
        processor.prepareToPlay (48000.0, 256);
        setParameter (processor, ids::zyrDriveDb, 6.0f);
        processor.setSlotPresetName (0, "User/A");
        processor.captureSlotBaseline (0);
        processor.selectStateB();
        setParameter (processor, ids::zyrDriveDb, 30.0f);
        processor.setSlotPresetName (1, "User/B");
        processor.captureSlotBaseline (1);
        // Switching back leaves A live, so a state saved from here records isStateA as 1 and
        // carries A's values as the live parameters.
        processor.selectStateA();
    }

    // Saves from a throwaway processor, so every restore case starts from the same XML. Callers
    // check the result for null before using it.
    std::unique_ptr<juce::XmlElement> twoSlotState()
    {
        ZyrAudioProcessor source;
        setUpTwoSlots (source);
        return savedState (source);
    }

    // Keeps the attributes in the element's own order, so the comparison below checks the written
    // order and not only the set of names.
    juce::StringArray attributeNames (const juce::XmlElement& xml)
    {
        juce::StringArray names;

        for (int i = 0; i < xml.getNumAttributes(); ++i)
            names.add (xml.getAttributeName (i));

        return names;
    }
}

TEST (HostState, WritesItsAttributesInOrderAndBothSlotsAsText)
{
    ZyrAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    // Slot A gets no baseline and slot B gets one with every tracked value at 0.5, so the two
    // slotHasBaseline attributes must differ.
    processor.setSlotMeta (0, "User/None", false, false, {});
    processor.setSlotMeta (1, "User/Half", false, true, std::vector<float> (ids::numTracked, 0.5f));
    const auto state = savedState (processor);
    ASSERT_NE (state, nullptr);

    EXPECT_EQ (state->getTagName(), "ZYRStateV1");
    // Each per-slot attribute is written as an A then B pair, with pluginVersion last; a
    // reordering fails here even if every value is right.
    EXPECT_EQ (attributeNames (*state),
               juce::StringArray ({ "isStateA", "globalBypassOn", "uiShortcutsEnabled", "slotPresetA", "slotPresetB",
                                    "slotDirtyA", "slotDirtyB", "slotHasBaselineA", "slotHasBaselineB",
                                    "slotBaselineA01", "slotBaselineB01", "pluginVersion" }));
    EXPECT_EQ (state->getStringAttribute ("isStateA"), "1");
    EXPECT_EQ (state->getStringAttribute ("globalBypassOn"), "0");
    EXPECT_EQ (state->getStringAttribute ("uiShortcutsEnabled"), "1");
    EXPECT_EQ (state->getStringAttribute ("slotPresetB"), "User/Half");
    EXPECT_EQ (state->getStringAttribute ("slotHasBaselineA"), "0");
    EXPECT_EQ (state->getStringAttribute ("slotHasBaselineB"), "1");
    // Each baseline entry is written with nine decimals and joined by commas, so 0.5 becomes
    // "0.500000000" repeated numTracked times.
    EXPECT_EQ (state->getStringAttribute ("slotBaselineB01"),
               juce::StringArray (std::vector<juce::String> (ids::numTracked, "0.500000000").data(), ids::numTracked)
                   .joinIntoString (","));
    EXPECT_EQ (state->getStringAttribute ("pluginVersion"), "1.5.4");

    // The two slots are child elements in A then B order, and STATE_A's content must read back as
    // a parameter tree.
    ASSERT_EQ (state->getNumChildElements(), 2);
    EXPECT_EQ (state->getChildElement (0)->getTagName(), "STATE_A");
    EXPECT_EQ (state->getChildElement (1)->getTagName(), "STATE_B");
    EXPECT_TRUE (slotTreeIn (*state, "STATE_A").hasType ("ZYRParamsV1"));
}

// Slot A is changed after its baseline (low-pass 3000 Hz) and slot B is changed and left live, so
// both dirty flags and the live choice must survive the round trip.
TEST (HostState, RoundTripBringsBackEverySlotDetail)
{
    ZyrAudioProcessor source;
    setUpTwoSlots (source);
    setParameter (source, ids::lpfHz, 3000.0f); // A modified
    source.selectStateB();
    setParameter (source, ids::bypassOn, 1.0f);
    setParameter (source, ids::globalMix, 45.0f); // B modified, and live
    // Replaces slot A's metadata with a short baseline list holding a nine-digit fraction, which
    // must come back within 1e-9.
    source.setSlotMeta (0, "User/A", true, true, { 0.1f, 0.123456789f, 0.9f });
    // The poller must report settled before slotDirty is read, since B's parameter changes must
    // already have marked it dirty.
    ASSERT_TRUE (settlePoller (source));
    ASSERT_TRUE (source.slotDirty[1].load());

    const auto saved = saveState (source);
    ZyrAudioProcessor restored;
    restoreState (restored, saved);

    // B was live when saved, so the restored processor selects B and its live parameters carry B's
    // drive, mix and bypass.
    EXPECT_FALSE (restored.isStateA.load());
    EXPECT_FLOAT_EQ (parameterValue (restored, ids::zyrDriveDb), 30.0f);
    EXPECT_FLOAT_EQ (parameterValue (restored, ids::globalMix), 45.0f);
    EXPECT_FLOAT_EQ (parameterValue (restored, ids::bypassOn), 1.0f);

    for (int s = 0; s < 2; ++s)
    {
        EXPECT_EQ (restored.slotPreset[(size_t) s], source.slotPreset[(size_t) s]) << s;
        EXPECT_EQ (restored.slotDirty[(size_t) s].load(), source.slotDirty[(size_t) s].load()) << s;
        EXPECT_TRUE (restored.slotHasBaseline[(size_t) s].load()) << s;

        for (size_t i = 0; i < ids::numTracked; ++i)
            EXPECT_NEAR (restored.slotBaselineValues (s)[i], source.slotBaselineValues (s)[i], 1e-9) << s << " " << i;
    }

    // The slot that is not live is restored from its text: it keeps both its baseline drive of 6
    // dB and the later low-pass change.
    juce::MemoryBlock a;
    ASSERT_TRUE (restored.getSlotState (0, a));
    EXPECT_DOUBLE_EQ (paramIn (treeOf (a), ids::zyrDriveDb), 6.0);
    EXPECT_DOUBLE_EQ (paramIn (treeOf (a), ids::lpfHz), 3000.0);

    // A second save of the restored processor must match byte for byte, so nothing the writer
    // emits is lost or reformatted by the reader.
    EXPECT_EQ (saveState (restored), saved) << "saving again gives the same bytes";
}

TEST (HostState, RestoresWhatTheStateSaysAndFillsInWhatItLacks)
{
    const auto base = twoSlotState();
    ASSERT_NE (base, nullptr);

    // Reads a slot tree from the unedited base state, applies the change and returns the tree for
    // setSlotTreeIn to write into the case's copy.
    auto slotTreeWith = [&] (const char* tag, std::function<void (juce::ValueTree&)> change)
    {
        auto tree = slotTreeIn (*base, tag);
        change (tree);
        return tree;
    };

    // Both slots at the lowest high-pass and the highest low-pass setting, with or without the marker.
    auto filterBoundaries = [&] (bool marked)
    {
        // marked is captured by value because the returned function outlives this call; the
        // reference capture only reaches slotTreeWith, which lives for the whole test.
        return [&, marked] (juce::XmlElement& x)
        {
            for (const auto* tag : { "STATE_A", "STATE_B" })
            {
                setSlotTreeIn (x, tag, slotTreeWith (tag, [marked] (auto& t)
                {
                    // Without the marker a tree counts as legacy, and the restore maps 10 and
                    // 20000 to 0 and 20001. With the marker the same values stay as they are.
                    if (! marked)
                        t.removeProperty ("filterOffSentinelsVersion", nullptr);

                    t.getChildWithProperty ("id", ids::hpfHz).setProperty ("value", 10.0, nullptr);
                    t.getChildWithProperty ("id", ids::lpfHz).setProperty ("value", 20000.0, nullptr);
                }));
            }
        };
    };

    // In the live parameters and in the stored slot B.
    auto expectFilters = [] (double hpf, double lpf)
    {
        // hpf and lpf are copied into the returned check, which runs after expectFilters has
        // returned.
        return [=] (ZyrAudioProcessor& p)
        {
            EXPECT_DOUBLE_EQ (parameterValue (p, ids::hpfHz), hpf);
            EXPECT_DOUBLE_EQ (parameterValue (p, ids::lpfHz), lpf);

            juce::MemoryBlock b;
            ASSERT_TRUE (p.getSlotState (1, b));
            EXPECT_DOUBLE_EQ (paramIn (treeOf (b), ids::hpfHz), hpf);
            EXPECT_DOUBLE_EQ (paramIn (treeOf (b), ids::lpfHz), lpf);
            // The stored slot B carries the marker after restore whether or not the incoming tree
            // had it.
            EXPECT_EQ ((int) treeOf (b)["filterOffSentinelsVersion"], 1);
        };
    };

    // Each case edits a copy of the base XML with change, then inspects the restored processor
    // with check; what labels failures.
    struct Case
    {
        const char* what;
        std::function<void (juce::XmlElement&)> change;
        std::function<void (ZyrAudioProcessor&)> check;
    };

    const Case cases[] {
        { "no STATE_B: A everywhere and live, whatever isStateA says",
          [] (auto& x)
          {
              // With STATE_B gone, A's content fills both slots and goes live even though isStateA
              // is 0. B's name, baseline and stored tree all become copies of A's.
              x.removeChildElement (x.getChildByName ("STATE_B"), true);
              x.setAttribute ("isStateA", "0");
          },
          [] (auto& p)
          {
              EXPECT_TRUE (p.isStateA.load());
              EXPECT_FLOAT_EQ (parameterValue (p, ids::zyrDriveDb), 6.0f);
              EXPECT_EQ (p.slotPreset[1], "User/A");
              EXPECT_EQ (p.slotBaselineValues (1), p.slotBaselineValues (0));
              juce::MemoryBlock b;
              ASSERT_TRUE (p.getSlotState (1, b));
              EXPECT_DOUBLE_EQ (paramIn (treeOf (b), ids::zyrDriveDb), 6.0);
          } },
        { "STATE_A unreadable: B everywhere and live",
          [] (auto& x) { x.getChildByName ("STATE_A")->getFirstChildElement()->setText ("9999999.AAAA"); },
          [] (auto& p)
          {
              // STATE_A's text no longer decodes, so B is the only readable slot: it fills slot A
              // as well and goes live.
              EXPECT_FALSE (p.isStateA.load());
              EXPECT_FLOAT_EQ (parameterValue (p, ids::zyrDriveDb), 30.0f);
              EXPECT_EQ (p.slotPreset[0], "User/B");
          } },
        { "isStateA 0: B live", [] (auto& x) { x.setAttribute ("isStateA", "0"); },
          [] (auto& p)
          {
              EXPECT_FALSE (p.isStateA.load());
              EXPECT_FLOAT_EQ (parameterValue (p, ids::zyrDriveDb), 30.0f);
          } },
        { "no isStateA: A live", [] (auto& x) { x.removeAttribute ("isStateA"); },
          [] (auto& p) { EXPECT_TRUE (p.isStateA.load()); } },
        { "12 baseline entries: A clean with its own values as baseline",
          [] (auto& x)
          {
              // Twelve entries are fewer than numTracked, so the list is dropped. Slot A is then
              // clean with its own live values as baseline, despite slotDirtyA being 1; entry 2 is
              // the drive's normalized value.
              x.setAttribute ("slotBaselineA01", "0.1,0.1,0.1,0.1,0.1,0.1,0.1,0.1,0.1,0.1,0.1,0.1");
              x.setAttribute ("slotDirtyA", "1");
          },
          [] (auto& p)
          {
              EXPECT_FALSE (p.slotDirty[0].load());
              EXPECT_TRUE (p.slotHasBaseline[0].load());
              EXPECT_FLOAT_EQ (p.slotBaselineValues (0)[2], parameter (p, ids::zyrDriveDb).getValue());
          } },
        { "a baseline entry with a unit", [] (auto& x)
          { x.setAttribute ("slotBaselineA01", "0.1,0.1,0.1,0.1,0.1,0.1,0.1,0.1,0.1,0.1,0.1,0.1,0.1dB"); },
          [] (auto& p) { EXPECT_FLOAT_EQ (p.slotBaselineValues (0)[2], parameter (p, ids::zyrDriveDb).getValue()); } },
        { "a stored baseline that differs from the parameters",
          [] (auto& x)
          {
              // Thirteen entries with the last at 2: the restored entry is held at 1.0. Because
              // this baseline no longer matches the live parameters, slot A reads as dirty despite
              // slotDirtyA being 0.
              x.setAttribute ("slotBaselineA01", "0,0,0,0,0,0,0,0,0,0,0,0,2");
              x.setAttribute ("slotDirtyA", "0");
          },
          [] (auto& p)
          {
              EXPECT_TRUE (p.slotDirty[0].load()) << "the live slot is re-checked";
              EXPECT_FLOAT_EQ (p.slotBaselineValues (0)[12], 1.0f);
          } },
        { "dirty flags read as integers",
          [] (auto& x)
          {
              // The flag is read as an integer, so even the lowest 32-bit value counts as set. The
              // malformed slotHasBaselineB must not stop slot B reading as dirty.
              x.setAttribute ("slotDirtyB", "-2147483648");
              x.setAttribute ("slotHasBaselineB", " 7x");
          },
          [] (auto& p) { EXPECT_TRUE (p.slotDirty[1].load()); } },
        { "root in other letter case", [] (auto& x) { x.setTagName ("zyrSTATEv1"); },
          [] (auto& p) { EXPECT_EQ (p.slotPreset[1], "User/B"); } },
        { "a bare parameter tree as root", [] (auto& x) { x.setTagName ("ZYRParamsV1"); },
          [] (auto& p) { EXPECT_EQ (p.slotPreset[1], "Factory/Default"); } },
        { "blank names", [] (auto& x)
          {
              // A name of only spaces and a missing name both fall back to Factory/Default.
              x.setAttribute ("slotPresetA", "  ");
              x.removeAttribute ("slotPresetB");
          },
          [] (auto& p)
          {
              EXPECT_EQ (p.slotPreset[0], "Factory/Default");
              EXPECT_EQ (p.slotPreset[1], "Factory/Default");
          } },
        { "legacy slot trees without the marker", filterBoundaries (false), expectFilters (0.0, 20001.0) },
        { "marked slot trees at the filter boundaries", filterBoundaries (true), expectFilters (10.0, 20000.0) },
        { "a bypass inside the slot tree",
          [&] (auto& x)
          {
              // Slot A's tree gains a bypass parameter, but globalBypassOn 0 decides the live
              // bypass. The stored slot B tree must carry no bypass entry.
              setSlotTreeIn (x, "STATE_A", slotTreeWith ("STATE_A", [] (auto& t)
              {
                  juce::ValueTree bypass ("PARAM");
                  bypass.setProperty ("id", ids::bypassOn, nullptr).setProperty ("value", 1.0, nullptr);
                  t.appendChild (bypass, nullptr);
              }));
              x.setAttribute ("globalBypassOn", "0");
          },
          [] (auto& p)
          {
              EXPECT_FLOAT_EQ (parameterValue (p, ids::bypassOn), 0.0f);
              juce::MemoryBlock b;
              ASSERT_TRUE (p.getSlotState (1, b));
              EXPECT_FALSE (hasParam (treeOf (b), ids::bypassOn));
          } },
        { "no globalBypassOn: the bypass stays", [] (auto& x) { x.removeAttribute ("globalBypassOn"); },
          [] (auto& p) { EXPECT_FLOAT_EQ (parameterValue (p, ids::bypassOn), 1.0f); } },
        { "globalBypassOn: the bypass follows", [] (auto& x) { x.setAttribute ("globalBypassOn", "0"); },
          [] (auto& p) { EXPECT_FLOAT_EQ (parameterValue (p, ids::bypassOn), 0.0f); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case gets its own copy, so no edit leaks into the next case.
        auto state = std::make_unique<juce::XmlElement> (*base);
        c.change (*state);

        ZyrAudioProcessor processor;
        processor.prepareToPlay (48000.0, 256);
        // Bypass is switched on before each restore, so the cases can tell whether globalBypassOn
        // turned it off or left it as it was.
        setParameter (processor, ids::bypassOn, 1.0f);
        restoreState (processor, *state);
        c.check (processor);
    }
}

TEST (HostState, ShortcutSettingComesFromTheStateUnlessTheUserChoseIt)
{
    const auto base = twoSlotState();

    struct Case
    {
        int32_t before;
        const char* attribute; // null: absent
        int32_t after;
    };

    // Traced cases: before 1 with "0" gives 0; before 0 with no attribute gives 1; before 1 with
    // "5" keeps 1; a before value of 2 or 3 is kept whatever the state says.
    const Case cases[] {
        { 1, "0", 0 }, { 0, "1", 1 }, { 0, nullptr, 1 }, { 1, "5", 1 }, { 3, "0", 3 }, { 2, "1", 2 },
    };

    for (const auto& c : cases)
    {
        auto state = std::make_unique<juce::XmlElement> (*base);

        if (c.attribute != nullptr)
            state->setAttribute ("uiShortcutsEnabled", c.attribute);
        else
            state->removeAttribute ("uiShortcutsEnabled");

        ZyrAudioProcessor processor;
        // Set before the restore, with no prepareToPlay, so only the restore can change it.
        processor.uiShortcutsEnabled = c.before;
        restoreState (processor, *state);
        EXPECT_EQ (processor.uiShortcutsEnabled.load(), c.after)
            << c.before << " " << (c.attribute != nullptr ? c.attribute : "absent");
    }
}

TEST (HostState, SlotTextIsDecodedOnlyWithinTheSizeLimits)
{
    // The framework's own encoding of three bytes, in its size-dot-data form, must be accepted.
    juce::MemoryBlock small ("abc", 3);

    struct Case
    {
        juce::String text;
        bool ok;
    };

    // The size before the dot must be an unsigned decimal from 1 to 1048576. A sign, zero, a
    // missing size or dot, or a larger size is refused, while "1048576." with no data passes.
    const Case cases[] {
        { small.toBase64Encoding(), true },
        { "2000000000.AAAA", false }, // the framework would allocate what the text claims
        { "1048577.AAAA", false },
        { "-5.AAAA", false },
        { "0.", false },
        { "+3.AAAA", false },
        { ".AAAA", false },
        { "AAAA", false },
        { "1048576.", true },
    };

    for (const auto& c : cases)
    {
        juce::MemoryBlock out;
        EXPECT_EQ (detail::decodeSlotBlob (c.text, out), c.ok) << c.text;
    }
}
