#pragma once

#include <array>

// Parameter ids as hosts, presets and saved projects store them: never rename one.
namespace ids
{
    inline constexpr auto bypassOn = "bypassOn";
    inline constexpr auto inputGain = "inputGain";
    inline constexpr auto outputGain = "outputGain";
    inline constexpr auto zyrDriveDb = "zyrDriveDb";
    inline constexpr auto zyrFreq = "zyrFreq";
    inline constexpr auto zyrAmount = "zyrAmount";
    inline constexpr auto limiterButton = "limiterButton";
    inline constexpr auto channelMode = "channelMode";
    inline constexpr auto hpfHz = "hpfHz";
    inline constexpr auto lpfHz = "lpfHz";
    inline constexpr auto filterButton = "filterButton";
    inline constexpr auto wetPolarity = "wetPolarity";
    inline constexpr auto msDelayForPhase = "msDelayForPhase";
    inline constexpr auto globalMix = "globalMix";

    inline constexpr int numParameters = 14;
    inline constexpr int numTracked = 13;

    // Every parameter but the bypass, in the order of the dirty bits, the baselines, the host
    // state's baseline lists and the clipboard's value list.
    inline constexpr std::array<const char*, numTracked> tracked {
        inputGain,     outputGain,  zyrDriveDb, zyrAmount,       zyrFreq,   limiterButton, filterButton,
        hpfHz,         lpfHz,       wetPolarity, msDelayForPhase, globalMix, channelMode,
    };
}

// Off values of the two filter cutoffs; every audible cutoff is a whole number of hertz in 10..20000.
namespace filterOff
{
    inline constexpr float hpfHz = 0.0f;
    inline constexpr float lpfHz = 20001.0f;
}
