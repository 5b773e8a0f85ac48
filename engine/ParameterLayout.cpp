/*
 * Builds the parameter layout and the conversions behind it. The HPF and LPF ranges use custom
 * mapping lambdas: an off zone of 0.02 at one end of the travel, then the first half of the rest
 * linear from 10 Hz to a mid point, and the second half logarithmic from it to 20 kHz. The inverse
 * lambdas map back so positions round-trip. Typed text goes through parseParameterText, which
 * strips one unit suffix and reads a plain decimal. The snap functions keep every cutoff a whole
 * hertz or an off value.
 */
#include "engine/ParameterLayout.h"

#include "engine/DecimalText.h"
#include "engine/ParameterIds.h"

#include <cfloat>
#include <cmath>

namespace detail
{
    namespace
    {
        constexpr float hpfMidHz = 200.0f;
        constexpr float lpfMidHz = 2000.0f;
        constexpr float hpfOffZone = 0.02f;  // normalised positions below this are "Off"
        constexpr float lpfOffZone = 0.98f;  // normalised positions above this are "Off"

        // Upper half of both cutoff curves: mid point M up to 20 kHz, logarithmically.
        float logCutoff (float midHz, float t) noexcept
        {
            // t 0.5 gives the mid point and t 1 gives 20 kHz; with mid 200 Hz, t 0.75 gives 200 ·
            // 100^0.5 = 2000 Hz.
            const float exponent = 2.0f * (t - 0.5f);
            return (float) ((double) midHz * std::pow (20000.0 / (double) midHz, (double) exponent));
        }

        // t 0 gives 10 Hz and t 0.5 the mid point; with mid 200, t 0.25 gives 105 Hz.
        float linearCutoff (float midHz, float t) noexcept { return 10.0f + (midHz - 10.0f) * (2.0f * t); }

        float linearPosition (float midHz, float hz) noexcept
        {
            // The inverse of linearCutoff, scaled by 0.49, which is half of the 0.98 of travel
            // outside the off zone; the 0.0001 floor keeps the divisor positive.
            return (hz - 10.0f) / std::max (midHz - 10.0f, 0.0001f) * 0.49f;
        }

        float logPosition (float midHz, float hz) noexcept
        {
            // The share of the way from mid to 20 kHz on a log scale: 0 at mid and 1 at 20 kHz.
            return (float) (std::log ((double) hz / (double) midHz) / std::log (20000.0 / (double) midHz));
        }

        juce::String formatTwoDecimals (float value)
        {
            // A small negative such as -0.001 prints "-0.00", which is shown as "0.00" instead.
            auto text = juce::String ((double) value, 2);
            return text == "-0.00" ? juce::String ("0.00") : text;
        }

        bool textToBool (const juce::String& text)
        {
            const auto t = text.trim();
            // Only "on", "true" (any case) and "1" are true; every other text is false.
            return t.equalsIgnoreCase ("on") || t.equalsIgnoreCase ("true") || t == "1";
        }

        float textToNumber (const juce::String& text) { return parseParameterText (text); }
        // Turns typed percent into the stored fraction: "50" gives 0.5.
        float textToAmount (const juce::String& text) { return parseParameterText (text) * 0.01f; }
        float textToMix (const juce::String& text) { return juce::jlimit (0.0f, 100.0f, parseParameterText (text)); }

        float textToHpf (const juce::String& text)
        {
            // "off" in any case gives the off value; numbers are snapped, so "5" also gives off
            // and "12.6" gives 13.
            return text.trim().equalsIgnoreCase ("off") ? filterOff::hpfHz : snapHpfHz (parseParameterText (text));
        }

        float textToLpf (const juce::String& text)
        {
            return text.trim().equalsIgnoreCase ("off") ? filterOff::lpfHz : snapLpfHz (parseParameterText (text));
        }

        // Version hint 0.
        juce::ParameterID pid (const char* id) { return { id, 0 }; }

        std::unique_ptr<juce::AudioParameterFloat> makeFloat (const char* id, const char* name,
                                                              juce::NormalisableRange<float> range, float defaultValue,
                                                              const juce::AudioParameterFloatAttributes& attributes)
        {
            return std::make_unique<juce::AudioParameterFloat> (pid (id), name, range, defaultValue, attributes);
        }

        juce::AudioParameterFloatAttributes floatAttributes (const char* label,
                                                             juce::String (*toText) (float, int),
                                                             float (*fromText) (const juce::String&))
        {
            return juce::AudioParameterFloatAttributes()
                .withLabel (label)
                .withStringFromValueFunction (toText)
                .withValueFromStringFunction (fromText);
        }
    }

    // The text functions ignore their maximum-length argument.
    juce::String boolToText (bool on, int) { return on ? "On" : "Off"; }

    juce::String gainToText (float dB, int) { return formatTwoDecimals (dB) + " dB"; }
    juce::String delayToText (float ms, int) { return formatTwoDecimals (ms) + " ms"; }
    juce::String driveToText (float dB, int) { return juce::String ((double) dB, 1) + " dB"; }

    juce::String freqToText (float hz, int)
    {
        // 1500 shows "1.50 kHz"; below 1 kHz the value is truncated, so 999.9 shows "999 Hz".
        if (hz >= 1000.0f)
            return juce::String ((double) (hz / 1000.0f), 2) + " kHz";

        return juce::String ((int) hz) + " Hz";
    }

    // 0.5 shows "50 %".
    juce::String amountToText (float amount, int) { return juce::String (juce::roundToInt (amount * 100.0f)) + " %"; }

    juce::String mixToText (float percent, int)
    {
        return juce::String (juce::roundToInt (juce::jlimit (0.0f, 100.0f, percent))) + "%";
    }

    juce::String hpfToText (float hz, int)
    {
        // A value that rounds below 10 is in the off zone, so the off value 0 shows "Off".
        if (std::round (hz) < 10.0f)
            return "Off";

        return juce::String (juce::roundToInt (hz)) + " Hz";
    }

    juce::String lpfToText (float hz, int)
    {
        // The off value 20001 shows "Off".
        if (std::round (hz) > 20000.0f)
            return "Off";

        return juce::String (juce::roundToInt (hz)) + " Hz";
    }

    float snapHpfHz (float hz) noexcept
    {
        const float r = std::round (hz);
        // 9.4 rounds to 9 and becomes off (0), 9.6 rounds to 10 and stays, and 30000 is capped at
        // 20000.
        return r < 10.0f ? filterOff::hpfHz : std::min (r, 20000.0f);
    }

    float snapLpfHz (float hz) noexcept
    {
        const float r = std::round (hz);
        // 20000.6 rounds past 20000 and becomes off (20001), 20000.4 stays 20000, and 5 is raised
        // to 10.
        return r > 20000.0f ? filterOff::lpfHz : std::max (10.0f, r);
    }

    juce::NormalisableRange<float> makeHpfRange()
    {
        const float mid = hpfMidHz;

        auto fromNormalised = [mid] (float, float, float p)
        {
            p = juce::jlimit (0.0f, 1.0f, p);

            if (p < hpfOffZone)
                return filterOff::hpfHz;

            // The travel above the off zone is stretched to t 0..1: p 0.02 gives 10 Hz, p 0.51
            // gives t 0.5 and the 200 Hz mid point, and p 1 gives 20 kHz.
            const float t = (p - hpfOffZone) / 0.98f;
            return t <= 0.5f ? linearCutoff (mid, t) : logCutoff (mid, t);
        };

        auto toNormalised = [mid] (float, float, float v)
        {
            const float c = snapHpfHz (v);

            // Off, or anything that snaps to it, sits at 0.
            if (c <= 0.0f)
                return 0.0f;

            // A mid of 200 maps to 0.49 + 0.02 = 0.51, the same position that fromNormalised turns
            // back into 200 Hz.
            if (c <= mid)
                return linearPosition (mid, c) + hpfOffZone;

            const float r = logPosition (mid, c);
            // 2000 Hz gives r 0.5, then 0.75 · 0.98 + 0.02 = 0.755, which fromNormalised turns
            // into t 0.75 and 2000 Hz again; the clamp keeps it out of the off zone.
            return juce::jlimit (hpfOffZone, 1.0f, (r * 0.5f + 0.5f) * 0.98f + hpfOffZone);
        };

        // The snap lambda becomes the range's legal-value function, so snapToLegalValue gives
        // whole hertz or the off value.
        return { 0.0f, 20000.0f, fromNormalised, toNormalised, [] (float, float, float v) { return snapHpfHz (v); } };
    }

    juce::NormalisableRange<float> makeLpfRange()
    {
        const float mid = lpfMidHz;

        auto fromNormalised = [mid] (float, float, float p)
        {
            p = juce::jlimit (0.0f, 1.0f, p);

            // Positions above 0.98 are off; the rest maps with t = p / 0.98.
            if (p > lpfOffZone)
                return filterOff::lpfHz;

            const float t = p / 0.98f;
            // p 0 gives 10 Hz, p 0.49 gives the 2000 Hz mid point, and p 0.98 gives 20 kHz.
            return t <= 0.5f ? linearCutoff (mid, t) : logCutoff (mid, t);
        };

        auto toNormalised = [mid] (float, float, float v)
        {
            const float c = snapLpfHz (v);

            if (c >= filterOff::lpfHz)
                return 1.0f;

            // 1005 Hz maps to 995 / 1990 · 0.49 = 0.245, which fromNormalised turns back into 1005
            // Hz.
            if (c <= mid)
                return linearPosition (mid, c);

            const float r = logPosition (mid, c);
            // Capped at 0.98 so an audible cutoff never lands in the off zone.
            return juce::jlimit (0.0f, lpfOffZone, (r * 0.5f + 0.5f) * 0.98f);
        };

        // The range ends at the off value, so clamping keeps 20001 reachable.
        return { 10.0f, filterOff::lpfHz, fromNormalised, toNormalised,
                 [] (float, float, float v) { return snapLpfHz (v); } };
    }

    float parseParameterText (juce::String text)
    {
        text = text.trim();

        struct Suffix
        {
            const char* text;
            bool exactCase;
            double scale;
        };

        // Hosts and our own controls show "Hz" and "kHz", so a typed copy of a shown text reads back.
        static constexpr Suffix suffixes[] { { "%", true, 1.0 },    { "db", false, 1.0 }, { "ms", false, 1.0 },
                                             { "sec", false, 1.0 }, { "s", false, 1.0 },  { "x", false, 1.0 },
                                             { "khz", false, 1000.0 }, { "hz", false, 1.0 } };
        double scale = 1.0;

        // Suffixes are tried in order and only the first match is stripped, so "ms" is caught
        // before "s" and "kHz" before "Hz": "1.5 kHz" reads 1500 and "5ms" reads 5. Only "%" must
        // match case.
        for (const auto& suffix : suffixes)
        {
            const bool matches = suffix.exactCase ? text.endsWith (suffix.text) : text.endsWithIgnoreCase (suffix.text);

            if (matches)
            {
                text = text.dropLastCharacters ((int) std::strlen (suffix.text)).trim();
                scale = suffix.scale;
                break;
            }
        }

        // A bare unit such as "dB" reads 0.
        if (text.isEmpty())
            return 0.0f;

        // A sign first, digits with one point at most, nothing else: no exponent, no comma.
        double value = 0.0;

        // Unreadable text gives 0 rather than an error, so "abc" reads as 0.
        if (! readDecimal (text, false, value))
            return 0.0f;

        value *= scale;

        if (! std::isfinite (value))
            return 0.0f;

        // Clamped to the float range so the cast stays finite.
        return (float) juce::jlimit (-(double) FLT_MAX, (double) FLT_MAX, value);
    }

    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
    {
        // Bool parameters show On and Off and read back through textToBool.
        const auto boolAttributes = juce::AudioParameterBoolAttributes()
                                        .withStringFromValueFunction (boolToText)
                                        .withValueFromStringFunction (textToBool);
        // Gains span ±30 dB with no step and a linear skew.
        const auto gainAttributes = floatAttributes ("dB", gainToText, textToNumber);

        auto general = std::make_unique<juce::AudioProcessorParameterGroup> (
            "general", "General", "/",
            std::make_unique<juce::AudioParameterBool> (pid (ids::bypassOn), "Bypass", false, boolAttributes),
            makeFloat (ids::inputGain, "Input", { -30.0f, 30.0f, 0.0f, 1.0f }, 0.0f, gainAttributes),
            makeFloat (ids::outputGain, "Output", { -30.0f, 30.0f, 0.0f, 1.0f }, 0.0f, gainAttributes));

        // 0.4242341 = ln 0.5 / ln (970 / 4970): 1000 Hz sits in the middle of the travel.
        auto pedal = std::make_unique<juce::AudioProcessorParameterGroup> (
            "pedal", "Pedal", "/",
            makeFloat (ids::zyrDriveDb, "Drive", { 0.0f, 36.0f, 0.01f, 1.0f }, 18.0f,
                       floatAttributes ("", driveToText, textToNumber)),
            makeFloat (ids::zyrFreq, "Frequency", { 30.0f, 5000.0f, 1.0f, 0.4242341f }, 1000.0f,
                       floatAttributes ("", freqToText, textToNumber)),
            makeFloat (ids::zyrAmount, "Amount", { 0.0f, 1.0f, 0.001f, 1.0f }, 0.5f,
                       floatAttributes ("", amountToText, textToAmount)));

        // Choice indices: the limiter uses 0 Off, 1 Safe and 2 Aggro, matching the Limiter's mode
        // index, and the channel mode uses 0 Stereo and 1 Dual Mono. Both cutoffs default to their
        // off values.
        auto advanced = std::make_unique<juce::AudioProcessorParameterGroup> (
            "advanced", "Advanced", "/",
            std::make_unique<juce::AudioParameterChoice> (pid (ids::limiterButton), "Limiter Mode",
                                                          juce::StringArray { "Off", "Safe", "Aggro" }, 0),
            std::make_unique<juce::AudioParameterChoice> (pid (ids::channelMode), "Channel Mode (ignored in mono)",
                                                          juce::StringArray { "Stereo", "Dual Mono" }, 0),
            makeFloat (ids::hpfHz, "HPF", makeHpfRange(), filterOff::hpfHz, floatAttributes ("Hz", hpfToText, textToHpf)),
            makeFloat (ids::lpfHz, "LPF", makeLpfRange(), filterOff::lpfHz, floatAttributes ("Hz", lpfToText, textToLpf)),
            std::make_unique<juce::AudioParameterChoice> (pid (ids::filterButton), "Filters Placement",
                                                          juce::StringArray { "Pre Pedal", "Post Pedal" }, 0),
            std::make_unique<juce::AudioParameterBool> (pid (ids::wetPolarity), "Phase Flip", false, boolAttributes),
            makeFloat (ids::msDelayForPhase, "Delay (ms)", { 0.0f, 6.0f, 0.01f, 1.0f }, 0.0f,
                       floatAttributes ("ms", delayToText, textToNumber)),
            makeFloat (ids::globalMix, "Global Mix", { 0.0f, 100.0f, 0.0f, 1.0f }, 100.0f,
                       floatAttributes ("%", mixToText, textToMix)));

        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add (std::move (general), std::move (pedal), std::move (advanced));
        return layout;
    }
}
