#include "tests/host/HostedTest.h"
#include "tests/host/RenderScenario.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/LockCounter.h"

#include <atomic>
#include <thread>
#include <vector>

using namespace zyr::host;
using namespace zyr::test;

namespace
{
    using Settings = std::vector<std::pair<const char*, const char*>>;

    // Locks the frameworks take on the audio thread around one process call that carries no
    // parameter change: JUCE's VST3 host guards its parameter-change and event lists (three) and
    // JUCE's VST3 wrapper takes the processor's callback lock (one); JUCE's LV2 wrapper takes the
    // callback lock (one). A change travelling with a block adds JUCE's parameter-listener locks.
    int frameworkLocksPerBlock (Format format) { return format == Format::vst3 ? 4 : 1; }

    class HostedRealTime : public HostedTest
    {
    protected:
        static void apply (juce::AudioPluginInstance& instance, const Settings& settings)
        {
            for (const auto& [name, text] : settings)
            {
                auto& p = parameterNamed (instance, name);
                p.setValue (p.getValueForText (text));
            }
        }
    };
}

// Every path the audio thread takes, in both formats: no allocation and no lock of the plug-in's
// own on any block. JUCE's hosting and its VST3 wrapper allocate on their first process call, so
// the first block of each instance only warms up.
TEST_P (HostedRealTime, ProcessingAllocatesAndLocksNothingOnEveryPath)
{
    if (! allocationCountingAvailable() || ! lockCountingAvailable())
        GTEST_SKIP() << "counting is off in sanitizer builds";

    const Settings everyStage { { "Drive", "27" },       { "Frequency", "1500" },   { "Limiter Mode", "Safe" },
                                { "HPF", "90" },         { "LPF", "12000" },        { "Phase Flip", "On" },
                                { "Delay (ms)", "1.5" }, { "Global Mix", "85" },    { "Channel Mode (ignored in mono)", "Dual Mono" } };
    const Settings moved { { "Drive", "33" },        { "Frequency", "300" },  { "Limiter Mode", "Aggro" },
                           { "HPF", "Off" },         { "LPF", "20001" },      { "Phase Flip", "Off" },
                           { "Delay (ms)", "5" },    { "Global Mix", "40" },  { "Channel Mode (ignored in mono)", "Stereo" },
                           { "Input", "6" },         { "Output", "-6" },      { "Amount", "20 %" },
                           { "Filters Placement", "Post Pedal" },             { "Bypass", "On" } };

    struct Path
    {
        const char* what;
        Settings settings;
        Settings alternate; // every other block, back and forth: the ramping path
        int channels = 2;
        int blockSize = 512; // prepared for 512
    };

    const Path paths[] {
        { "steady, defaults", {}, {} },
        { "steady, every stage", everyStage, {} },
        { "steady, bypassed", { { "Bypass", "On" } }, {} },
        { "ramping, every parameter", everyStage, moved },
        { "mono, ramping", everyStage, moved, 1 },
        { "blocks longer than prepared", everyStage, moved, 2, 2048 },
    };

    for (const auto& path : paths)
    {
        if (path.channels == 1 && format() == Format::lv2)
            continue; // JUCE's LV2 wrapper offers stereo only

        if (path.blockSize > 512 && format() == Format::vst3)
            continue; // JUCE's VST3 wrapper corrupts its memory on such a block

        auto instance = load (48000.0, 512, false);
        ASSERT_NE (instance, nullptr);

        if (path.channels == 1)
        {
            juce::AudioProcessor::BusesLayout mono;
            mono.inputBuses.add (juce::AudioChannelSet::mono());
            mono.outputBuses.add (juce::AudioChannelSet::mono());
            ASSERT_TRUE (instance->setBusesLayout (mono));
        }

        apply (*instance, path.settings);
        instance->prepareToPlay (48000.0, 512);

        juce::AudioBuffer<float> buffer (path.channels, path.blockSize);
        juce::MidiBuffer midi;
        int64_t allocations = 0;
        juce::String lockedBlocks;

        for (int block = 0; block < 40; ++block)
        {
            const bool changes = ! path.alternate.empty() && block % 2 == 1;

            if (changes)
                apply (*instance, block % 4 == 1 ? path.alternate : path.settings);

            buffer.makeCopyOf (noiseAndSine (path.channels, path.blockSize, block), true);
            ScopedLockCounter locks;
            ScopedAllocationCounter counter;
            instance->processBlock (buffer, midi);

            if (block == 0)
                continue;

            allocations += counter.count();

            if (! changes && locks.count() != frameworkLocksPerBlock (format()))
                lockedBlocks << " " << block << " (" << (int) locks.count() << ")";
        }

        EXPECT_EQ (allocations, 0) << path.what;
        EXPECT_EQ (lockedBlocks, "") << path.what << ": blocks with other than " << frameworkLocksPerBlock (format())
                                     << " locks";
    }
}

// A host restores a project (or the user loads a preset) on the message thread while the audio
// thread plays: the blocks meanwhile, passed through while the state is applied, allocate nothing
// either. (Locks are not counted here: the restore's parameter changes reach the audio thread's
// JUCE listeners at moments no test can predict.)
TEST_P (HostedRealTime, RestoringAStateWhilePlayingAllocatesNothingOnTheAudioThread)
{
    if (! allocationCountingAvailable())
        GTEST_SKIP() << "allocation counting is off in sanitizer builds";

    auto instance = load();
    ASSERT_NE (instance, nullptr);
    zyr::render::applySettingsAsHost (*instance);
    settle (*instance);
    const auto saved = saveHostState (*instance);
    parameterNamed (*instance, "Drive").setValueNotifyingHost (0.1f);
    settle (*instance);
    const auto other = saveHostState (*instance);

    std::atomic<bool> stop { false };
    std::atomic<int64_t> allocations { 0 };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;

        while (! stop)
        {
            buffer.makeCopyOf (noiseAndSine (2, 512, blocks), true);
            ScopedAllocationCounter counter;
            instance->processBlock (buffer, midi);
            allocations += counter.count();
            ++blocks;
        }
    });

    // A hundred restores, and more until the audio thread has played among them, however late a
    // loaded machine lets it run.
    for (int i = 0; i < 100 || blocks.load() <= 10; ++i)
    {
        const auto& state = i % 2 == 0 ? saved : other;
        instance->setStateInformation (state.getData(), (int) state.getSize());
        pumpMessages (1);
    }

    stop = true;
    audio.join();
    EXPECT_GT (blocks.load(), 10);
    EXPECT_EQ (allocations.load(), 0);
}

ZYR_FOR_BOTH_FORMATS (HostedRealTime);
