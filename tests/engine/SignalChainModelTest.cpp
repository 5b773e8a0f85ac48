#include "tests/engine/ChainTestSupport.h"
#include "tests/engine/ReferenceChain.h"

#include <gtest/gtest.h>

using namespace zyr::test;

namespace
{
    struct Change
    {
        int atBlock;
        Settings settings;
    };

    struct Scenario
    {
        const char* name;
        double rate;
        int preparedBlock;
        int hostBlock; // may exceed the prepared size: the processor then works in chunks
        int channels;
        int blocks;
        Settings initial;
        std::vector<Change> changes;
    };

    const Settings everyStage { { ids::inputGain, 6.0f },   { ids::outputGain, -2.0f },     { ids::zyrDriveDb, 30.0f },
                                { ids::zyrFreq, 2500.0f },  { ids::zyrAmount, 0.8f },       { ids::hpfHz, 120.0f },
                                { ids::lpfHz, 9000.0f },    { ids::msDelayForPhase, 2.37f }, { ids::wetPolarity, 1.0f },
                                { ids::limiterButton, 1.0f }, { ids::channelMode, 1.0f },   { ids::globalMix, 80.0f } };

    // Output of the processor against the plain per-sample chain, block by block.
    float worstDifference (const Scenario& s)
    {
        juce::ScopedNoDenormals noDenormals; // as the processor runs its blocks
        auto processor = makePrepared (s.rate, s.preparedBlock, s.channels, s.initial);
        ReferenceChain model;
        model.prepare (s.rate, s.preparedBlock, readParameters (*processor));

        const double blockRate = std::isfinite (s.rate) && s.rate >= 8000.0 ? s.rate : 44100.0;
        juce::AudioBuffer<float> buffer (s.channels, s.hostBlock), expected (s.channels, s.hostBlock);
        juce::MidiBuffer midi;
        juce::Random random (7);
        float worst = 0.0f;

        for (int block = 0; block < s.blocks; ++block)
        {
            for (const auto& change : s.changes)
                if (change.atBlock == block)
                    applySettings (*processor, change.settings);

            fillNoise (buffer, random, 0.7f);
            buffer.setSample (0, block % s.hostBlock, 1.0f);
            expected.makeCopyOf (buffer);
            processor->processBlock (buffer, midi);

            for (int start = 0; start < s.hostBlock; start += s.preparedBlock)
            {
                const int n = std::min (s.preparedBlock, s.hostBlock - start);
                model.process (expected.getWritePointer (0, start), s.channels > 1 ? expected.getWritePointer (1, start) : nullptr,
                               n, blockRate, readParameters (*processor));
            }

            worst = std::max (worst, maxAbsDifference (buffer, expected));
        }

        return worst;
    }
}

// The processor's chain (both channels together, stage by stage, its own tanh) against the chain
// computed one sample and one channel at a time with JUCE's filters and std::tanh.
TEST (SignalChain, MatchesThePlainPerSampleChainWithinAMillionth)
{
    const Settings moving { { ids::zyrDriveDb, 33.0f },    { ids::zyrFreq, 4000.0f },     { ids::hpfHz, 500.0f },
                            { ids::lpfHz, 3000.0f },       { ids::filterButton, 1.0f },   { ids::wetPolarity, 1.0f },
                            { ids::msDelayForPhase, 5.0f }, { ids::limiterButton, 2.0f }, { ids::channelMode, 1.0f },
                            { ids::globalMix, 50.0f },     { ids::zyrAmount, 0.3f },      { ids::inputGain, 9.0f } };

    const Scenario scenarios[] {
        { "defaults", 48000.0, 512, 512, 2, 8, {}, {} },
        { "every stage, filters before", 48000.0, 512, 512, 2, 8, everyStage, {} },
        { "every stage, filters after, linked Aggro", 44100.0, 100, 100, 2, 40,
          with (everyStage, { { ids::filterButton, 1.0f }, { ids::channelMode, 0.0f }, { ids::limiterButton, 2.0f } }), {} },
        { "mono, Dual Mono selected", 48000.0, 256, 256, 1, 12, everyStage, {} },
        { "8 kHz with cutoffs above half the rate", 8000.0, 128, 128, 2, 30,
          with (everyStage, { { ids::hpfHz, 20000.0f }, { ids::zyrFreq, 5000.0f }, { ids::lpfHz, 3000.0f } }), {} },
        { "everything moving, small blocks", 48000.0, 64, 64, 2, 120, {},
          { { 3, moving }, { 40, { { ids::bypassOn, 1.0f } } }, { 60, { { ids::bypassOn, 0.0f }, { ids::hpfHz, 0.0f } } },
            { 80, { { ids::channelMode, 0.0f }, { ids::filterButton, 0.0f }, { ids::lpfHz, 20001.0f } } },
            { 100, { { ids::limiterButton, 0.0f } } } } },
        { "everything moving, mono", 96000.0, 200, 200, 1, 60, {}, { { 2, moving }, { 30, { { ids::filterButton, 0.0f } } } } },
        { "moving in blocks longer than prepared", 192000.0, 256, 1000, 2, 16, {}, { { 1, moving } } },
    };

    for (const auto& s : scenarios)
        EXPECT_LE (worstDifference (s), 1.0e-6f) << s.name;
}

// A ramp ends exactly on its target: once the ramps are over, an instance whose settings moved
// computes what an instance with those settings from the start computes. Silence in between brings
// both to the same (zero) filter state: the low cutoffs of the pedal's high-passes amplify float
// rounding so much that two different pasts never agree better than about 1e-4.
TEST (SignalChain, RampingPathLandsOnTheSteadyPath)
{
    const Settings final = with (everyStage, { { ids::filterButton, 1.0f } });
    auto settled = makePrepared (48000.0, 512, 2, final);
    auto moved = makePrepared (48000.0, 512, 2);
    applySettings (*moved, final);

    juce::AudioBuffer<float> a (2, 512), b (2, 512);
    juce::MidiBuffer midi;
    juce::Random random (3);
    float worst = 0.0f;

    for (int block = 0; block < 400; ++block)
    {
        const bool silence = block >= 10 && block < 300;

        if (silence)
            a.clear();
        else
            fillNoise (a, random);

        b.makeCopyOf (a);
        settled->processBlock (a, midi);
        moved->processBlock (b, midi);

        if (block >= 300)
            worst = std::max (worst, maxAbsDifference (a, b));
    }

    EXPECT_LE (worst, 1.0e-6f);
}
