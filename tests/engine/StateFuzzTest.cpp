#include "engine/ParameterIds.h"
#include "tests/engine/StateTestHelpers.h"
#include "tests/support/StateFuzz.h"

#include <gtest/gtest.h>

using namespace zyr::test;

namespace
{
    // A past for a processor: slot names, values, dirty flags and which slot is live.
    void givePast (ZyrAudioProcessor& processor, float drive, const char* nameA, const char* nameB, bool bLive)
    {
        processor.prepareToPlay (48000.0, 256);
        setParameter (processor, ids::zyrDriveDb, drive);
        processor.setSlotPresetName (0, nameA);
        processor.captureSlotBaseline (0);
        setParameter (processor, ids::hpfHz, 80.0f + drive);
        processor.selectStateB();
        setParameter (processor, ids::zyrFreq, 100.0f * drive);
        processor.setSlotPresetName (1, nameB);
        processor.captureSlotBaseline (1);
        setParameter (processor, ids::globalMix, drive);

        if (! bLive)
            processor.selectStateA();
    }

    void expectParametersInRange (ZyrAudioProcessor& processor)
    {
        for (auto* base : processor.getParameters())
        {
            auto* p = dynamic_cast<juce::RangedAudioParameter*> (base);
            const auto value = processor.apvts.getRawParameterValue (p->getParameterID())->load();
            EXPECT_TRUE (std::isfinite (value)) << p->getParameterID();
            EXPECT_GE (value, p->getNormalisableRange().start) << p->getParameterID();
            EXPECT_LE (value, p->getNormalisableRange().end) << p->getParameterID();
        }
    }
}

// Two instances with different pasts get the same input. Refused, each must be exactly as it was;
// accepted, both must end up identical, since a whole restore leaves nothing of the past behind.
TEST (StateFuzz, CorruptedStatesAreRefusedWholeOrAcceptedWhole)
{
    ZyrAudioProcessor first, second, source;
    givePast (first, 4.0f, "User/One", "User/Two", true);
    givePast (second, 11.0f, "Factory/Other", "User/Three", false);
    givePast (source, 25.0f, "User/Source A", "User/Source B", true);

    const auto firstPast = saveState (first);
    const auto secondPast = saveState (second);
    const auto valid = saveState (source);
    const auto validXml = xmlOf (valid);
    ASSERT_NE (validXml, nullptr);

    stateFuzz::Rng rng (20240611);
    constexpr int numCases = 3000;
    const auto judge = [] (ZyrAudioProcessor& p)
    {
        return stateFuzz::Judge { [&p] (const juce::MemoryBlock& b) { restoreState (p, b); }, [&p] { return saveState (p); } };
    };

    const auto outcome = stateFuzz::refusedWholeOrAcceptedWhole (
        judge (first), judge (second), firstPast, secondPast, numCases, rng, valid, *validXml,
        [] (const juce::MemoryBlock& b) { return b; }, [&first] { expectParametersInRange (first); });
    EXPECT_EQ (outcome.failure, "");

    // Both ways must have been taken often enough for the test to mean something.
    EXPECT_GT (outcome.accepted, numCases / 20);
    EXPECT_GT (outcome.refused, numCases / 5);
}
