#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <cmath>
#include <memory>

// libFuzzer target: any bytes as the host's saved state. Two processors with different pasts get
// the same input. Refused, each must be exactly as it was. Accepted, both must hold the same state,
// and that state, saved and restored, must come back the same.

using namespace zyr::fuzz;

namespace
{
    struct Judges
    {
        Judges()
        {
            givePast (first, 1);
            givePast (second, 2);
            firstPast = saveState (first);
            secondPast = saveState (second);
        }

        ZyrAudioProcessor first, second;
        juce::MemoryBlock firstPast, secondPast;
    };

    Judges* judges = nullptr;

    std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& block)
    {
        return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    }

    // Two of our own saved states hold the same: every attribute alike, and each slot the same
    // parameters. A parameter's last float bit may differ: the framework takes a restored value
    // unchanged when it equals the one held before, and otherwise converts it to 0..1 and back.
    bool sameState (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
    {
        if (a == b)
            return true;

        const auto xa = xmlOf (a), xb = xmlOf (b);

        if (xa == nullptr || xb == nullptr || xa->getNumAttributes() != xb->getNumAttributes())
            return false;

        for (int i = 0; i < xa->getNumAttributes(); ++i)
            if (xa->getAttributeName (i) != xb->getAttributeName (i) ||
                xa->getAttributeValue (i) != xb->getAttributeValue (i))
                return false;

        for (const auto* tag : {"STATE_A", "STATE_B"})
        {
            const auto* ea = xa->getChildByName (tag);
            const auto* eb = xb->getChildByName (tag);

            if ((ea == nullptr) != (eb == nullptr))
                return false;

            if (ea == nullptr)
                continue;

            juce::MemoryBlock ba, bb;

            if (!ba.fromBase64Encoding (ea->getAllSubText()) || !bb.fromBase64Encoding (eb->getAllSubText()))
                return false;

            const auto pa = xmlOf (ba), pb = xmlOf (bb);

            if (pa == nullptr || pb == nullptr || pa->getNumChildElements() != pb->getNumChildElements())
                return false;

            for (int i = 0; i < pa->getNumChildElements(); ++i)
            {
                const auto* ca = pa->getChildElement (i);
                const auto* cb = pb->getChildElement (i);

                if (ca->getStringAttribute ("id") != cb->getStringAttribute ("id"))
                    return false;

                const auto va = ca->getDoubleAttribute ("value"), vb = cb->getDoubleAttribute ("value");

                if (std::abs (va - vb) > 1.0e-6 * std::max (1.0, std::abs (va)))
                    return false;
            }
        }

        return true;
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    initialise();
    judges = new Judges();

    writeSeedsIfAsked (
        [] (auto&& write)
        {
            write (judges->firstPast.getData(), judges->firstPast.getSize());
            write (judges->secondPast.getData(), judges->secondPast.getSize());

            for (int seed = 3; seed < 8; ++seed)
            {
                ZyrAudioProcessor processor;
                givePast (processor, seed);
                const auto state = saveState (processor);
                write (state.getData(), state.getSize());
            }
        });

    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;

    auto& j = *judges;
    j.first.setStateInformation (data, (int) size);
    j.second.setStateInformation (data, (int) size);
    const auto firstNow = saveState (j.first), secondNow = saveState (j.second);

    // Refused: both as they were. Accepted: both the same, whatever each held before (an input
    // that is one processor's own past leaves that one as it was and makes the other equal to it).
    if (firstNow == j.firstPast && secondNow == j.secondPast)
        return 0;

    if (!sameState (firstNow, secondNow))
        fail ("half taken, or the result depends on what was there before");

    restoreState (j.first, firstNow);

    if (!sameState (saveState (j.first), firstNow))
        fail ("the state taken does not restore the same");

    restoreState (j.first, j.firstPast);
    restoreState (j.second, j.secondPast);

    if (!sameState (saveState (j.first), j.firstPast) || !sameState (saveState (j.second), j.secondPast))
        fail ("the past did not come back");

    return 0;
}
