#include "engine/ParameterIds.h"
#include "tests/engine/StateTestHelpers.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

using namespace zyr::test;

namespace
{
    constexpr float markerA = -6.0f, markerB = 6.0f; // inputGain, which nothing else moves

    // Slot A holds inputGain -6 dB, slot B +6 dB, both with baselines; A is live.
    void setUpMarkedSlots (ZyrAudioProcessor& processor)
    {
        processor.prepareToPlay (48000.0, 64);
        setParameter (processor, ids::inputGain, markerA);
        processor.captureSlotBaseline (0);
        processor.selectStateB();
        setParameter (processor, ids::inputGain, markerB);
        processor.captureSlotBaseline (1);
        processor.selectStateA();
    }

    // Whether each slot of a saved state still holds its own marker.
    bool slotsKeepTheirMarkers (const juce::MemoryBlock& saved)
    {
        const auto state = xmlOf (saved);

        if (state == nullptr)
            return false;

        const auto a = slotTreeIn (*state, "STATE_A"), b = slotTreeIn (*state, "STATE_B");
        return a.isValid() && b.isValid() && paramIn (a, ids::inputGain) == markerA
               && paramIn (b, ids::inputGain) == markerB;
    }

    void expectMarkersInTheirSlots (ZyrAudioProcessor& processor)
    {
        processor.selectStateA();
        EXPECT_FLOAT_EQ (parameterValue (processor, ids::inputGain), markerA);
        processor.selectStateB();
        EXPECT_FLOAT_EQ (parameterValue (processor, ids::inputGain), markerB);
    }

    // Switches back and forth on this (message) thread while another thread repeats the host's
    // call; returns how often the host called.
    int switchSlotsWhileTheHostCalls (ZyrAudioProcessor& processor, int switches, std::function<void()> hostCall)
    {
        std::atomic<bool> stop { false };
        std::atomic<int> calls { 0 };

        std::thread host ([&]
        {
            while (! stop)
            {
                hostCall();
                ++calls;
            }
        });

        // However late a loaded machine starts the host's thread, the switches meet its calls.
        while (calls.load() == 0)
            std::this_thread::yield();

        for (int i = 0; i < switches; ++i)
        {
            if (i % 2 == 0)
                processor.selectStateB();
            else
                processor.selectStateA();
        }

        stop = true;
        host.join();
        return calls.load();
    }

    // Host automation of the drive from an audio-like thread, between blocks, as hosts deliver it.
    class Automation
    {
    public:
        // Returns once the first block has played: however late a loaded machine starts the
        // thread, what the test does next meets the automation.
        explicit Automation (ZyrAudioProcessor& p)
            : processor (p)
            , thread ([this] { run(); })
        {
            while (blocks.load() == 0)
                std::this_thread::yield();
        }

        ~Automation()
        {
            stop = true;
            thread.join();
        }

        std::atomic<int> blocks { 0 };

    private:
        void run()
        {
            auto& drive = parameter (processor, ids::zyrDriveDb);
            juce::AudioBuffer<float> buffer (2, 64);
            juce::MidiBuffer midi;

            for (int i = 0; ! stop; ++i)
            {
                const float value = (float) (i % 97) / 96.0f;

                if (i % 2 == 0)
                {
                    drive.setValueNotifyingHost (value);
                }
                else
                {
                    drive.setValue (value);
                    drive.sendValueChangedMessageToListeners (value);
                }

                buffer.clear();
                processor.processBlock (buffer, midi);
                ++blocks;
            }
        }

        ZyrAudioProcessor& processor;
        std::atomic<bool> stop { false };
        std::thread thread;
    };
}

TEST (SlotThreads, AutomationDuringSwitchesCapturesAndSavesLeavesAConsistentEnd)
{
    ZyrAudioProcessor processor;
    setUpMarkedSlots (processor);
    int mixedSaves = 0;

    {
        Automation automation (processor);

        for (int i = 0; i < 400; ++i)
        {
            if (i % 2 == 0)
                processor.selectStateB();
            else
                processor.selectStateA();

            if (i % 5 == 0)
                processor.captureSlotBaseline (processor.isStateA.load() ? 0 : 1);

            if (i % 3 == 0 && ! slotsKeepTheirMarkers (saveState (processor)))
                ++mixedSaves;

            processor.rtAsync.timerCallback();

            if (i % 50 == 0)
                pumpMessages (1);
        }

        EXPECT_GT (automation.blocks.load(), 0);
    }

    EXPECT_EQ (mixedSaves, 0);

    // With the automation gone, the tracking settles on the truth.
    const int live = processor.isStateA.load() ? 0 : 1;
    processor.captureSlotBaseline (live);
    setParameter (processor, ids::zyrDriveDb, 35.0f);
    processor.rtAsync.timerCallback();
    EXPECT_TRUE (processor.slotDirty[(size_t) live].load());

    processor.captureSlotBaseline (live);
    processor.rtAsync.timerCallback();
    EXPECT_FALSE (processor.slotDirty[(size_t) live].load());

    expectMarkersInTheirSlots (processor);
}

// A host may save on its own thread while the user switches slots in the editor: the save must
// never store one slot's parameters as the other slot's blob.
TEST (SlotThreads, HostSavesDuringSlotSwitchesNeverMixUpTheSlots)
{
    ZyrAudioProcessor processor;
    setUpMarkedSlots (processor);
    std::atomic<int> mixedSaves { 0 };

    const auto saves = switchSlotsWhileTheHostCalls (processor, 600, [&]
    {
        if (! slotsKeepTheirMarkers (saveState (processor)))
            ++mixedSaves;
    });

    EXPECT_GT (saves, 0);
    EXPECT_EQ (mixedSaves.load(), 0);
    expectMarkersInTheirSlots (processor);
}

// A host may also restore a project while the user switches slots: nothing may break for good.
TEST (SlotThreads, HostRestoresDuringSlotSwitchesLeaveARestorableInstance)
{
    ZyrAudioProcessor processor;
    setUpMarkedSlots (processor);
    const auto saved = saveState (processor);

    EXPECT_GT (switchSlotsWhileTheHostCalls (processor, 300, [&] { restoreState (processor, saved); }), 0);

    restoreState (processor, saved);
    EXPECT_EQ (saveState (processor), saved);
}

// The message thread's poller re-checks the live slot while a host restores a project on its own
// thread. It must not re-check across the restore: with the live slot changing under it, it would
// measure the slot that is now stored against the new live parameters and overwrite the flag the
// project gave it.
TEST (SlotThreads, PollerDuringAHostRestoreKeepsTheRestoredDirtyFlags)
{
    ZyrAudioProcessor processor;
    setUpMarkedSlots (processor);
    const auto base = savedState (processor);
    ASSERT_NE (base, nullptr);

    // Two projects: one with A live and B stored, one the other way round. The stored slot is
    // dirty, against a baseline equal to the live slot's parameters, so that a re-check of it
    // against those would call it clean.
    const auto project = [&base] (int live)
    {
        juce::XmlElement state (*base);
        const auto* liveTag = live == 0 ? "slotBaselineA01" : "slotBaselineB01";
        const auto* storedTag = live == 0 ? "slotBaselineB01" : "slotBaselineA01";
        state.setAttribute ("isStateA", live == 0 ? "1" : "0");
        state.setAttribute (live == 0 ? "slotDirtyB" : "slotDirtyA", "1");
        state.setAttribute (storedTag, state.getStringAttribute (liveTag));
        return binaryOf (state);
    };

    const juce::MemoryBlock projects[] { project (0), project (1) };
    std::atomic<bool> stop { false };
    std::atomic<int> ticks { 0 };
    int wrongFlags = 0;

    std::thread host ([&]
    {
        for (int i = 0; i < 2000; ++i)
        {
            const int live = i % 2;
            restoreState (processor, projects[live]);

            // Two more ticks: any re-check that overlapped the restore has stored its result.
            for (const int until = ticks.load() + 2; ticks.load() < until && ! stop;)
                std::this_thread::yield();

            if (! processor.slotDirty[(size_t) (1 - live)].load())
                ++wrongFlags;
        }

        stop = true;
    });

    while (! stop)
    {
        processor.rtAsync.timerCallback();
        ++ticks;
    }

    host.join();
    EXPECT_EQ (wrongFlags, 0) << "restores after which the stored slot was no longer dirty";
}
