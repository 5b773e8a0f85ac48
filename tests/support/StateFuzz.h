/*
 * Builds corrupted versions of one valid saved state and checks that two instances either refuse
 * each one whole or accept it whole. corruptedState hands out five fixed cases first, then one of
 * five kinds of random corruption per case, each made from the valid block or its XML.
 * refusedWholeOrAcceptedWhole saves both judges once, restores each corruption into both and
 * compares their saves; after every accepted case it restores both pasts. All randomness comes
 * from one caller-owned mt19937, so the same seed gives the same sequence of cases.
 */
#pragma once

#include "engine/ParameterIds.h"
#include "tests/support/StateXml.h"

#include <functional>
#include <random>
#include <string>

// Corrupted host states for the fuzz battery that the engine's tests and the hosted tests share:
// a few fixed cases, then flipped bits, truncations, random bytes, XML edits and hostile slot
// trees made from one valid saved state.
namespace zyr::test::stateFuzz
{
    using Rng = std::mt19937;

    // Both bounds are inclusive, and a fresh distribution per call leaves the engine as the only
    // state.
    inline int randomInt (Rng& rng, int low, int high) { return std::uniform_int_distribution<int> (low, high) (rng); }

    template <typename T, size_t n>
    const T& pick (Rng& rng, const T (&items)[n])
    {
        // Braced lists at call sites bind to the array reference, so n is their length and indices
        // run from 0 to n-1.
        return items[(size_t) randomInt (rng, 0, (int) n - 1)];
    }

    namespace detail
    {
        inline juce::MemoryBlock flipBits (Rng& rng, juce::MemoryBlock block)
        {
            // Flips one to four bits and stops at once on an empty block. The same byte can be
            // drawn twice, so a later flip may undo an earlier one.
            for (int n = randomInt (rng, 1, 4); --n >= 0 && block.getSize() > 0;)
            {
                const auto byte = (size_t) randomInt (rng, 0, (int) block.getSize() - 1);
                // XOR with one shifted bit changes exactly that bit: 0x41 with bit 1 becomes 0x43.
                block[byte] = (char) (block[byte] ^ (1 << randomInt (rng, 0, 7)));
            }

            return block;
        }

        inline juce::MemoryBlock truncate (Rng& rng, const juce::MemoryBlock& block)
        {
            // Keeps a prefix of 0 to size-1 bytes, so the result is always shorter than the input;
            // from a 100-byte state at most 99 bytes remain.
            return { block.getData(), (size_t) randomInt (rng, 0, (int) block.getSize() - 1) };
        }

        inline juce::MemoryBlock randomBytes (Rng& rng, bool withHeader)
        {
            juce::MemoryBlock block ((size_t) randomInt (rng, 0, 2000));

            for (size_t i = 0; i < block.getSize(); ++i)
                block[i] = (char) randomInt (rng, 0, 255);

            // The first eight random bytes are overwritten with the binary form's leading word and
            // a length equal to the remaining bytes, written in host byte order. A reader then
            // gets past the header and meets random content.
            if (withHeader && block.getSize() >= 8)
            {
                const uint32_t header[] { 0x21324356, (uint32_t) block.getSize() - 8 };
                block.copyFrom (header, 0, sizeof (header));
            }

            return block;
        }

        // Changes one thing in the state's XML: an attribute, a slot's text or the children.
        inline juce::MemoryBlock mutateXml (Rng& rng, const juce::XmlElement& state)
        {
            // Works on a copy, so the caller's valid XML stays usable for later cases.
            juce::XmlElement xml (state);
            const char* attributes[] { "isStateA", "globalBypassOn", "uiShortcutsEnabled", "slotPresetA", "slotPresetB",
                                       "slotDirtyA", "slotDirtyB", "slotHasBaselineA", "slotHasBaselineB",
                                       "slotBaselineA01", "slotBaselineB01" };
            const char* values[] { "", "0", "1", "-1", "2147483648", "-2147483648", "nan", "1e999", "true", "  ",
                                   "0.5,0.5", "x,y,z,1,2,3,4,5,6,7,8,9,10", "0,0,0,0,0,0,0,0,0,0,0,0,0",
                                   "1e-3,1,1,1,1,1,1,1,1,1,1,1,1 ", "\xc3\xa9t\xc3\xa9", "User/../../etc" };
            // The first or second child is the slot that cases 3 and above act on.
            auto* slot = xml.getChildElement (randomInt (rng, 0, 1));

            // Outcome 0 sets an attribute to an odd value and 1 removes one; 2 renames the root. 3
            // replaces one character of the slot text and 4 cuts that text. 5 duplicates the slot
            // and 6 deletes it.
            switch (randomInt (rng, 0, 6))
            {
                case 0: xml.setAttribute (pick (rng, attributes), juce::String::fromUTF8 (pick (rng, values))); break;
                case 1: xml.removeAttribute (pick (rng, attributes)); break;
                case 2: xml.setTagName (pick (rng, { "ZYRStateV2", "zyrstatev1", "ZYRParamsV1", "STATE_A" })); break;
                case 3:
                {
                    auto text = slot->getAllSubText();
                    const auto at = randomInt (rng, 0, text.length() - 1);
                    // For the text "abc" with at = 1, "a" is kept, one character from space to
                    // tilde goes in, and "c" is kept, so the length stays the same.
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
                    // The cut can fall at the full length, leaving the text unchanged.
                    slot->addTextElement (text.substring (0, randomInt (rng, 0, text.length())));
                    break;
                }
                // The copy goes after the existing children, so the state then holds an extra slot
                // element.
                case 5: xml.addChildElement (new juce::XmlElement (*slot)); break;
                // True deletes the element, so slot must not be used after this.
                default: xml.removeChildElement (slot, true); break;
            }

            return binaryOf (xml);
        }

        // Puts a hostile "PARAM" (or a hostile root) into one slot's parameter tree or into both.
        inline juce::MemoryBlock hostileSlots (Rng& rng, const juce::XmlElement& state)
        {
            juce::XmlElement xml (state);
            const char* idChoices[] { ids::inputGain, ids::hpfHz, ids::lpfHz, ids::bypassOn, ids::channelMode,
                                      "noSuchParameter", "", "INPUTGAIN" };
            const char* valueChoices[] { "nan", "inf", "-inf", "1e999", "-1e999", "abc", "", "12dB", "0x10", "1,5",
                                         "99999999", "-99999999", "1e-320", "5", "-0", "20001", " 3 " };
            // Values 0 and 1 pick a single slot and 2 picks both; the loop skips the slot that was
            // not chosen.
            const auto which = randomInt (rng, 0, 2); // A, B or both

            for (int slot = 0; slot < 2; ++slot)
            {
                if (which != 2 && which != slot)
                    continue;

                const auto* tag = slot == 0 ? "STATE_A" : "STATE_B";
                // The tree is edited as a value and written back into the XML by setSlotTreeIn
                // below.
                auto tree = slotTreeIn (xml, tag);
                juce::ValueTree param ("PARAM");
                param.setProperty ("id", pick (rng, idChoices), nullptr)
                    .setProperty ("value", pick (rng, valueChoices), nullptr);

                // Adds a PARAM at the top, adds one inside a random existing child, adds one
                // lacking id or value, adds a child with an unexpected tag, or replaces the whole
                // tree with one under a wrong root that holds the PARAM.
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

        inline juce::MemoryBlock fixedCase (int index, const juce::MemoryBlock& valid)
        {
            juce::MemoryBlock oversized (valid);
            // Grows the copy to 4194305 bytes, one byte more than 4 MiB, with the added bytes
            // zeroed.
            oversized.setSize (4194305, true);

            switch (index)
            {
                // An empty block.
                case 0: return {};
                case 1: return oversized;
                case 2: return binaryOf (juce::XmlElement ("ZYRParamsV1"));
                case 3: return binaryOf (juce::XmlElement ("ZYRStateV1"));
                default: return binaryOf (*juce::parseXML ("<ZYRStateV1><STATE_A>2000000000.AAAA</STATE_A></ZYRStateV1>"));
            }
        }
    }

    // Case index 0 to 4: the fixed cases; from 5 on, a random corruption of the valid state.
    inline juce::MemoryBlock corruptedState (Rng& rng, int caseIndex, const juce::MemoryBlock& valid,
                                             const juce::XmlElement& validXml)
    {
        using namespace detail;

        // Indices below 5 map to -1, so each fixed case runs once, in order, without drawing from
        // rng. Later indices draw 0 to 5, and both 4 and 5 reach hostileSlots, which therefore
        // comes up twice as often as each other kind.
        switch (caseIndex < 5 ? -1 : randomInt (rng, 0, 5))
        {
            case -1: return fixedCase (caseIndex, valid);
            case 0: return flipBits (rng, valid);
            case 1: return truncate (rng, valid);
            case 2: return randomBytes (rng, randomInt (rng, 0, 1) == 1);
            case 3: return mutateXml (rng, validXml);
            default: return hostileSlots (rng, validXml);
        }
    }

    // One of the two instances that judge each corrupted state.
    struct Judge
    {
        std::function<void (const juce::MemoryBlock&)> restore; // hands it a state, as a host does
        std::function<juce::MemoryBlock()> save;                // what it holds, as its own state
    };

    struct Outcome
    {
        // Refused counts cases that both instances left unchanged. Accepted counts cases that both
        // changed, including one that then fails a later check.
        int accepted = 0, refused = 0;
        std::string failure; // empty, or the first case that went wrong and how
    };

    // Two instances with different pasts (restored from firstPast and secondPast) get the same
    // corrupted states, each wrapped as they are handed over. Refused, each must be exactly as it
    // was; accepted, both must end up identical, since a whole restore leaves nothing of the past
    // behind (onAccepted may look further), and then each gets its past back.
    inline Outcome refusedWholeOrAcceptedWhole (const Judge& first, const Judge& second, const juce::MemoryBlock& firstPast,
                                                const juce::MemoryBlock& secondPast, int numCases, Rng& rng,
                                                const juce::MemoryBlock& valid, const juce::XmlElement& validXml,
                                                const std::function<juce::MemoryBlock (const juce::MemoryBlock&)>& wrap,
                                                const std::function<void()>& onAccepted = {})
    {
        Outcome outcome;
        // Taken once before the loop. Every case compares against these saves, and the pasts are
        // restored after each accepted case.
        const auto firstHeld = first.save(), secondHeld = second.save();

        for (int i = 0; i < numCases; ++i)
        {
            // The loop index doubles as the fixed-case index, so the first five iterations are
            // always the fixed cases.
            const auto input = wrap (corruptedState (rng, i, valid, validXml));
            first.restore (input);
            second.restore (input);
            const auto firstNow = first.save(), secondNow = second.save();
            // A change means a change in the saved bytes: a restore whose save comes out
            // byte-identical counts as refused.
            const bool firstChanged = firstNow != firstHeld, secondChanged = secondNow != secondHeld;
            // Only records the message; the comma expressions below return the outcome right after
            // it.
            const auto fail = [&outcome, i] (const char* how) { outcome.failure = "case " + std::to_string (i) + ": " + how; };

            // One instance changed and the other did not, so the decision depended on the
            // instance's own history.
            if (firstChanged != secondChanged)
                return fail ("one instance took the state, the other did not"), outcome;

            if (! firstChanged)
            {
                ++outcome.refused;
                continue;
            }

            ++outcome.accepted;

            // Both accepted, so their different pasts must have left no trace and their saves must
            // match byte for byte.
            if (firstNow != secondNow)
                return fail ("the result depends on what was there before"), outcome;

            if (onAccepted)
                onAccepted();

            // Refused cases skip this because nothing changed. Accepted ones need their pasts
            // back, so that the next case is judged against the held saves.
            first.restore (firstPast);
            second.restore (secondPast);

            if (first.save() != firstHeld || second.save() != secondHeld)
                return fail ("the past did not come back"), outcome;
        }

        // Reached only when every case passed, with failure left empty.
        return outcome;
    }
}
