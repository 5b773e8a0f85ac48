#include "engine/ParameterIds.h"
#include "tests/engine/StateTestHelpers.h"

#include <gtest/gtest.h>

#include <random>

using namespace zyr::test;

namespace
{
    using Rng = std::mt19937;

    int randomInt (Rng& rng, int low, int high) { return std::uniform_int_distribution<int> (low, high) (rng); }

    template <typename T, size_t n>
    const T& pick (Rng& rng, const T (&items)[n])
    {
        return items[(size_t) randomInt (rng, 0, (int) n - 1)];
    }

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

    juce::MemoryBlock flipBits (Rng& rng, juce::MemoryBlock block)
    {
        for (int n = randomInt (rng, 1, 4); --n >= 0 && block.getSize() > 0;)
        {
            const auto byte = (size_t) randomInt (rng, 0, (int) block.getSize() - 1);
            block[byte] = (char) (block[byte] ^ (1 << randomInt (rng, 0, 7)));
        }

        return block;
    }

    juce::MemoryBlock truncate (Rng& rng, const juce::MemoryBlock& block)
    {
        return { block.getData(), (size_t) randomInt (rng, 0, (int) block.getSize() - 1) };
    }

    juce::MemoryBlock randomBytes (Rng& rng, bool withHeader)
    {
        juce::MemoryBlock block ((size_t) randomInt (rng, 0, 2000));

        for (size_t i = 0; i < block.getSize(); ++i)
            block[i] = (char) randomInt (rng, 0, 255);

        if (withHeader && block.getSize() >= 8)
        {
            const uint32_t header[] { 0x21324356, (uint32_t) block.getSize() - 8 };
            block.copyFrom (header, 0, sizeof (header));
        }

        return block;
    }

    // Changes one thing in the state's XML: an attribute, a slot's text or the children.
    juce::MemoryBlock mutateXml (Rng& rng, const juce::XmlElement& state)
    {
        juce::XmlElement xml (state);
        const char* attributes[] { "isStateA", "globalBypassOn", "uiShortcutsEnabled", "slotPresetA", "slotPresetB",
                                   "slotDirtyA", "slotDirtyB", "slotHasBaselineA", "slotHasBaselineB",
                                   "slotBaselineA01", "slotBaselineB01" };
        const char* values[] { "", "0", "1", "-1", "2147483648", "-2147483648", "nan", "1e999", "true", "  ",
                               "0.5,0.5", "x,y,z,1,2,3,4,5,6,7,8,9,10", "0,0,0,0,0,0,0,0,0,0,0,0,0",
                               "1e-3,1,1,1,1,1,1,1,1,1,1,1,1 ", "\xc3\xa9t\xc3\xa9", "User/../../etc" };
        auto* slot = xml.getChildElement (randomInt (rng, 0, 1));

        switch (randomInt (rng, 0, 6))
        {
            case 0: xml.setAttribute (pick (rng, attributes), juce::String::fromUTF8 (pick (rng, values))); break;
            case 1: xml.removeAttribute (pick (rng, attributes)); break;
            case 2: xml.setTagName (pick (rng, { "ZYRStateV2", "zyrstatev1", "ZYRParamsV1", "STATE_A" })); break;
            case 3:
            {
                auto text = slot->getAllSubText();
                const auto at = randomInt (rng, 0, text.length() - 1);
                text = text.substring (0, at) + juce::String::charToString ((juce::juce_wchar) randomInt (rng, 32, 126))
                       + text.substring (at + 1);
                slot->deleteAllTextElements();
                slot->addTextElement (text);
                break;
            }
            case 4:
            {
                const auto text = slot->getAllSubText();
                slot->deleteAllTextElements();
                slot->addTextElement (text.substring (0, randomInt (rng, 0, text.length())));
                break;
            }
            case 5: xml.addChildElement (new juce::XmlElement (*slot)); break;
            default: xml.removeChildElement (slot, true); break;
        }

        return binaryOf (xml);
    }

    // Puts a hostile "PARAM" (or a hostile root) into one slot's parameter tree or into both.
    juce::MemoryBlock hostileSlots (Rng& rng, const juce::XmlElement& state)
    {
        juce::XmlElement xml (state);
        const char* idChoices[] { ids::inputGain, ids::hpfHz, ids::lpfHz, ids::bypassOn, ids::channelMode,
                                  "noSuchParameter", "", "INPUTGAIN" };
        const char* valueChoices[] { "nan", "inf", "-inf", "1e999", "-1e999", "abc", "", "12dB", "0x10", "1,5",
                                     "99999999", "-99999999", "1e-320", "5", "-0", "20001", " 3 " };
        const auto which = randomInt (rng, 0, 2); // A, B or both

        for (int slot = 0; slot < 2; ++slot)
        {
            if (which != 2 && which != slot)
                continue;

            const auto* tag = slot == 0 ? "STATE_A" : "STATE_B";
            auto tree = slotTreeIn (xml, tag);
            juce::ValueTree param ("PARAM");
            param.setProperty ("id", pick (rng, idChoices), nullptr)
                .setProperty ("value", pick (rng, valueChoices), nullptr);

            switch (randomInt (rng, 0, 4))
            {
                case 0: tree.appendChild (param, nullptr); break;
                case 1:
                    tree.getChild (randomInt (rng, 0, tree.getNumChildren() - 1)).appendChild (param, nullptr);
                    break;
                case 2:
                    param.removeProperty (randomInt (rng, 0, 1) == 0 ? "id" : "value", nullptr);
                    tree.appendChild (param, nullptr);
                    break;
                case 3:
                    tree.appendChild (juce::ValueTree (pick (rng, { "OTHER", "ZYRParamsV1", "param" })), nullptr);
                    break;
                default:
                    tree = juce::ValueTree (pick (rng, { "ZYRStateV1", "zyrparamsv1", "PARAMS" }));
                    tree.appendChild (param, nullptr);
                    break;
            }

            setSlotTreeIn (xml, tag, tree);
        }

        return binaryOf (xml);
    }

    juce::MemoryBlock fixedCase (int index, const juce::MemoryBlock& valid)
    {
        juce::MemoryBlock oversized (valid);
        oversized.setSize (4194305, true);

        switch (index)
        {
            case 0: return {};
            case 1: return oversized;
            case 2: return binaryOf (juce::XmlElement ("ZYRParamsV1"));
            case 3: return binaryOf (juce::XmlElement ("ZYRStateV1"));
            default: return binaryOf (*juce::parseXML ("<ZYRStateV1><STATE_A>2000000000.AAAA</STATE_A></ZYRStateV1>"));
        }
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

    Rng rng (20240611);
    int accepted = 0, refused = 0;
    constexpr int numCases = 3000;

    for (int i = 0; i < numCases; ++i)
    {
        juce::MemoryBlock input;

        switch (i < 5 ? -1 : randomInt (rng, 0, 5))
        {
            case -1: input = fixedCase (i, valid); break;
            case 0: input = flipBits (rng, valid); break;
            case 1: input = truncate (rng, valid); break;
            case 2: input = randomBytes (rng, randomInt (rng, 0, 1) == 1); break;
            case 3: input = mutateXml (rng, *validXml); break;
            default: input = hostileSlots (rng, *validXml); break;
        }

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
