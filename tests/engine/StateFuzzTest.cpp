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
    int accepted = 0, refused = 0;
    constexpr int numCases = 3000;

    for (int i = 0; i < numCases; ++i)
    {
        const auto input = stateFuzz::corruptedState (rng, i, valid, *validXml);

        first.setStateInformation (input.getData(), (int) input.getSize());
        second.setStateInformation (input.getData(), (int) input.getSize());
        const auto firstNow = saveState (first);
        const auto secondNow = saveState (second);
        const bool firstChanged = firstNow != firstPast;
        const bool secondChanged = secondNow != secondPast;

        ASSERT_EQ (firstChanged, secondChanged) << "case " << i << ": one instance took the state, the other did not";

        if (! firstChanged)
        {
            ++refused;
            continue;
        }

        ++accepted;
        ASSERT_EQ (firstNow, secondNow) << "case " << i << ": the result depends on what was there before";
        expectParametersInRange (first);

        restoreState (first, firstPast);
        restoreState (second, secondPast);
        ASSERT_EQ (saveState (first), firstPast);
        ASSERT_EQ (saveState (second), secondPast);
    }

    // Both ways must have been taken often enough for the test to mean something.
    EXPECT_GT (accepted, numCases / 20);
    EXPECT_GT (refused, numCases / 5);
}
