/*
 * Tests how the processor decides that a slot differs from its captured baseline. It covers the
 * detail helpers that quantise, compare normalised values and check the suppression window, then
 * the processor path through captureSlotBaseline, parameter changes, settlePoller, slotDirty and
 * change broadcasts. Each processor test captures or sets a baseline first, changes parameters
 * with setParameter, and reads slotDirty only after settlePoller has returned true.
 */
#include "engine/DirtyTracking.h"
#include "engine/ParameterIds.h"
#include "tests/engine/StateTestHelpers.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace zyr::test;

namespace
{
    // Counts broadcasts, so a test can check how many times listeners were told that something
    // changed.
    struct ChangeCounter : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    };
}

TEST (DirtyComparison, QuantisesToTheResolutionTheUserSees)
{
    struct Case
    {
        const char* id;
        double value;
        double expected;
    };

    const Case cases[] {
        { ids::globalMix, 50.5, 50.0 },        { ids::globalMix, 51.5, 52.0 },  // halves to even
        { ids::zyrDriveDb, 18.004, 18.0 },     { ids::zyrDriveDb, 18.006, 18.01 },
        { ids::zyrFreq, 1000.004, 1000.0 },    { ids::zyrFreq, 1000.006, 1000.01 },
        { ids::msDelayForPhase, 0.125, 0.12 }, { ids::channelMode, 0.6, 1.0 },
        { ids::hpfHz, 9.49, -1.0 },            { ids::hpfHz, 9.5, 10.0 },       // off below 10 Hz
        { ids::hpfHz, 10.5, 10.0 },            { ids::lpfHz, 20000.0, 20000.0 },
        { ids::lpfHz, 20000.5, -1.0 },         { ids::lpfHz, 20001.0, -1.0 },   // off above 20 kHz
    };

    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (detail::quantiseForComparison (c.id, c.value), c.expected) << c.id << " " << c.value;
}

// The helper receives normalised values as the tree stores them; rows marked inUnits are first
// converted through the parameter's range. Two high-pass positions in the off zone match although
// they differ, and an unknown id falls back to a plain tolerance.
TEST (DirtyComparison, ComparesNormalisedValuesInParameterUnits)
{
    ZyrAudioProcessor processor;
    const auto& parameters = processor.apvts;

    struct Case
    {
        const char* id;
        float baseline;
        float now;
        bool inUnits; // else both values are normalised already
        bool matches;
        const char* what;
    };

    const Case cases[] {
        { ids::hpfHz, 0.0f, 0.01f, false, true, "both positions are off" },
        { ids::hpfHz, 0.0f, 10.0f, true, false, "10 Hz is on" },
        { ids::lpfHz, 1.0f, 0.98f, false, false, "the top of the on zone is 20 kHz" },
        { ids::zyrFreq, 1000.0f, 1000.004f, true, true, "1000.004 Hz" },
        { ids::zyrFreq, 1000.0f, 1000.006f, true, false, "1000.006 Hz" },
        { ids::zyrDriveDb, 18.0f, 18.004f, true, true, "18.004 dB" },
        { ids::zyrDriveDb, 18.0f, 18.006f, true, false, "18.006 dB" },
        { "noSuchParameter", 0.5f, 0.5000005f, false, true, "unknown id within 0.000001" },
        { "noSuchParameter", 0.5f, 0.500002f, false, false, "unknown id beyond 0.000001" },
    };

    for (const auto& c : cases)
    {
        auto normalised = [&] (float v)
        { return c.inUnits ? parameters.getParameter (c.id)->getNormalisableRange().convertTo0to1 (v) : v; };

        EXPECT_EQ (detail::paramMatchesBaseline (parameters, c.id, normalised (c.now), normalised (c.baseline)),
                   c.matches)
            << c.what;
    }
}

// A zero target means no suppression at any uptime; otherwise suppression is active only while the
// target is strictly later than now, so 1000 at 1000 already counts as expired.
TEST (DirtyComparison, ZeroMeansNoCaptureAtAnyUptime)
{
    constexpr uint32_t halfRange = 0x80000000u; // about 25 days of uptime

    struct Case
    {
        uint32_t until;
        uint32_t now;
        bool active;
    };

    const Case cases[] {
        { 0, 1000, false },
        { 0, halfRange + 5, false }, // 0 - now would look like a time in the future
        { 0, 0xfffffff0u, false },
        { 1200, 1000, true },
        { 1000, 1000, false },
        { 999, 1000, false },
        { halfRange + 205, halfRange + 5, true },
        { 0xb8, 0xfffffff0u, true }, // the target wrapped past zero
        { 0xfffffff0u, 0xb8, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (detail::dirtySuppressionActive (c.until, c.now), c.active) << c.until << " at " << c.now;
}

// One message when the slot turns dirty and one when it turns clean again; 18 dB is the drive
// value at capture, so returning to it clears the bit.
TEST (DirtyTracking, KnobMovedAwayAndBackGivesExactlyTwoChangeMessages)
{
    ChangeCounter changes;
    ZyrAudioProcessor processor;
    processor.addChangeListener (&changes);
    processor.captureSlotBaseline (0);
    ASSERT_TRUE (settlePoller (processor));
    // Capture and the first settle may already broadcast, so the count starts from zero only after
    // them.
    changes.count = 0;

    setParameter (processor, ids::zyrDriveDb, 24.0f);
    ASSERT_TRUE (settlePoller (processor));
    EXPECT_TRUE (processor.slotDirty[0].load());
    EXPECT_EQ (changes.count, 1);

    setParameter (processor, ids::zyrDriveDb, 30.0f); // still modified: nothing new to tell
    ASSERT_TRUE (settlePoller (processor));
    EXPECT_EQ (changes.count, 1);

    setParameter (processor, ids::zyrDriveDb, 18.0f);
    ASSERT_TRUE (settlePoller (processor));
    EXPECT_FALSE (processor.slotDirty[0].load());
    EXPECT_EQ (changes.count, 2);

    processor.removeChangeListener (&changes);
}

TEST (DirtyTracking, BypassAndSlotsWithoutBaselineNeverBecomeDirty)
{
    ZyrAudioProcessor processor;
    // Slot 0 is given metadata with no baseline, so the changes that follow cannot mark it.
    processor.setSlotMeta (0, "User/Unmeasured", false, false, {});

    setParameter (processor, ids::zyrDriveDb, 30.0f);
    setParameter (processor, ids::hpfHz, 400.0f);
    ASSERT_TRUE (settlePoller (processor));
    EXPECT_FALSE (processor.slotDirty[0].load());

    processor.captureSlotBaseline (0);
    // Bypass alone does not make slot 0 dirty, and slot 1 never had a baseline captured.
    setParameter (processor, ids::bypassOn, 1.0f);
    ASSERT_TRUE (settlePoller (processor));
    EXPECT_FALSE (processor.slotDirty[0].load());
    EXPECT_FALSE (processor.slotDirty[1].load());

    // A real parameter change after the bypass still marks slot 0.
    setParameter (processor, ids::hpfHz, 500.0f);
    ASSERT_TRUE (settlePoller (processor));
    EXPECT_TRUE (processor.slotDirty[0].load());
}

TEST (DirtyTracking, ChangesWhileAStateIsAppliedWaitForTheNextRecheck)
{
    ZyrAudioProcessor processor;
    processor.captureSlotBaseline (0);

    auto tree = processor.apvts.copyState();
    // The copied tree differs from the live state only in zyrAmount, which is found by its id
    // property.
    tree.getChildWithProperty ("id", ids::zyrAmount).setProperty ("value", 0.9, nullptr);
    ASSERT_TRUE (processor.setSlotState (0, binaryOf (tree)));
    EXPECT_FLOAT_EQ (parameterValue (processor, ids::zyrAmount), 0.9f);
    EXPECT_FALSE (processor.slotDirty[0].load()) << "no dirty bit may change during the apply";

    // The change made during the apply is picked up by the next poll, since 0.9 differs from the
    // baseline.
    ASSERT_TRUE (settlePoller (processor));
    EXPECT_TRUE (processor.slotDirty[0].load());
}

TEST (DirtyTracking, CaptureAndPresetLoadLeaveACleanBaselineOfTheLiveState)
{
    ZyrAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    // Slot 1 becomes the active one, so the preset load below must touch slot 1 and leave slot 0
    // alone.
    processor.selectStateB();
    processor.captureSlotBaseline (1);
    setParameter (processor, ids::outputGain, -7.0f);
    ASSERT_TRUE (settlePoller (processor));
    ASSERT_TRUE (processor.slotDirty[1].load());

    // The name is trimmed, the baseline is recaptured from the live values and the dirty bit is
    // cleared at once.
    processor.onPresetLoaded ("  User/Warm ");
    EXPECT_EQ (processor.slotPreset[1], "User/Warm");
    EXPECT_EQ (processor.slotPreset[0], "Factory/Default");
    EXPECT_FALSE (processor.slotDirty[1].load());
    EXPECT_TRUE (processor.slotHasBaseline[1].load());
    // Element 1 is compared with outputGain's normalised value, so the baseline holds the live -7
    // dB.
    EXPECT_FLOAT_EQ (processor.slotBaselineValues (1)[1], parameter (processor, ids::outputGain).getValue());

    ASSERT_TRUE (settlePoller (processor));
    EXPECT_FALSE (processor.slotDirty[1].load());
}

TEST (DirtyTracking, ParameterChangedAllocatesNothing)
{
    if (! allocationCountingAvailable())
        GTEST_SKIP() << "the sanitizer's allocator replaces the counter";

    ZyrAudioProcessor processor;
    processor.captureSlotBaseline (0);
    // The id string and parameter lookup are built before counting, so constructing them cannot
    // add to the count.
    const juce::String driveId (ids::zyrDriveDb);
    auto& drive = parameter (processor, ids::zyrDriveDb);

    ScopedAllocationCounter counter;

    for (const float value : { 0.9f, 0.5f, 0.1f, 0.5f })
    {
        // setValue is inside the counted scope too, so it must not allocate either.
        drive.setValue (value); // as a host's automation thread does, without the listeners
        processor.parameterChanged (driveId, 0.0f);
    }

    EXPECT_EQ (counter.count(), 0);
}
