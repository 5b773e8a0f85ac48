#include "fuzz/FuzzSupport.h"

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
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    initialise();
    judges = new Judges();

    writeSeedsIfAsked ([] (auto&& write)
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

    if (firstNow != secondNow)
        fail ("half taken, or the result depends on what was there before");

    restoreState (j.first, firstNow);

    if (saveState (j.first) != firstNow)
        fail ("the state taken does not restore the same");

    restoreState (j.first, j.firstPast);
    restoreState (j.second, j.secondPast);

    if (saveState (j.first) != j.firstPast || saveState (j.second) != j.secondPast)
        fail ("the past did not come back");

    return 0;
}
