/*
 * Tests the processor's parameter layout as a host sees it: order, names, groups, defaults and
 * choice lists, the filter cutoff curves and their off zones, snapping rules, display texts, the
 * text parser, typed-in texts, and text round trips. The fixture creates a processor. param looks
 * a parameter up by id, textFor turns a plain-unit value into the host's text, and valueFor turns
 * typed text back into a plain-unit value. Both go through the parameter's own conversion to and
 * from the 0..1 range, so range, snapping and text functions are all exercised together.
 */
#include "engine/ParameterIds.h"
#include "engine/ParameterLayout.h"
#include "engine/ZyrAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
    struct ParametersFixture : ::testing::Test
    {
        ZyrAudioProcessor processor;

        juce::RangedAudioParameter& param (const char* id)
        {
            auto* p = processor.apvts.getParameter (id);
            EXPECT_NE (p, nullptr) << id;
            return *p;
        }

        // What a host shows for a value in the parameter's own units.
        juce::String textFor (const char* id, float value)
        {
            auto& p = param (id);
            // getText takes a normalised value, so the plain value is converted first; the 0 is
            // the maximum-length argument.
            return p.getText (p.convertTo0to1 (value), 0);
        }

        // The value a typed text gives, in the parameter's own units.
        float valueFor (const char* id, const juce::String& text)
        {
            auto& p = param (id);
            // getValueForText yields a normalised value, so converting back gives plain units
            // after the parameter has clamped and snapped it.
            return p.convertFrom0to1 (p.getValueForText (text));
        }
    };

    using Parameters = ParametersFixture;
}

TEST_F (Parameters, HostSeesFourteenInOrderWithNamesGroupsAndDefaults)
{
    struct Expected
    {
        const char* id;
        const char* name;
        const char* group;
        float defaultValue;
        const char* label;
    };

    // Host order. Defaults are in plain units; the LPF default of 20001 is its off value.
    const Expected expected[] {
        { ids::bypassOn, "Bypass", "general", 0.0f, "" },
        { ids::inputGain, "Input", "general", 0.0f, "dB" },
        { ids::outputGain, "Output", "general", 0.0f, "dB" },
        { ids::zyrDriveDb, "Drive", "pedal", 18.0f, "" },
        { ids::zyrFreq, "Frequency", "pedal", 1000.0f, "" },
        { ids::zyrAmount, "Amount", "pedal", 0.5f, "" },
        { ids::limiterButton, "Limiter Mode", "advanced", 0.0f, "" },
        { ids::channelMode, "Channel Mode (ignored in mono)", "advanced", 0.0f, "" },
        { ids::hpfHz, "HPF", "advanced", 0.0f, "Hz" },
        { ids::lpfHz, "LPF", "advanced", 20001.0f, "Hz" },
        { ids::filterButton, "Filters Placement", "advanced", 0.0f, "" },
        { ids::wetPolarity, "Phase Flip", "advanced", 0.0f, "" },
        { ids::msDelayForPhase, "Delay (ms)", "advanced", 0.0f, "ms" },
        { ids::globalMix, "Global Mix", "advanced", 100.0f, "%" },
    };

    const auto& params = processor.getParameters();
    // The count must match exactly, so an added or removed parameter fails here before the
    // per-parameter checks.
    ASSERT_EQ (params.size(), (int) std::size (expected));

    // With false, only the top-level groups are returned, in creation order.
    const auto& groups = processor.getParameterTree().getSubgroups (false);
    ASSERT_EQ (groups.size(), 3);
    EXPECT_EQ (groups[0]->getName(), "General");
    EXPECT_EQ (groups[1]->getName(), "Pedal");
    EXPECT_EQ (groups[2]->getName(), "Advanced");

    for (size_t i = 0; i < std::size (expected); ++i)
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[(int) i]);
        ASSERT_NE (p, nullptr);
        SCOPED_TRACE (expected[i].id);
        EXPECT_EQ (p->getParameterID(), expected[i].id);
        EXPECT_EQ (p->getName (100), expected[i].name);
        EXPECT_EQ (p->getLabel(), expected[i].label);
        EXPECT_EQ (p->getVersionHint(), 0);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getDefaultValue()), expected[i].defaultValue);
        // The raw atomic value must start at the default too, not only the parameter object.
        EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue (expected[i].id)->load(), expected[i].defaultValue);

        const auto group = processor.getParameterTree().getGroupsForParameter (p);
        // Each parameter belongs to exactly one group.
        ASSERT_EQ (group.size(), 1);
        EXPECT_EQ (group[0]->getID(), expected[i].group);
    }

    auto& limiter = dynamic_cast<juce::AudioParameterChoice&> (param (ids::limiterButton));
    EXPECT_EQ (limiter.choices, juce::StringArray ({ "Off", "Safe", "Aggro" }));
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice&> (param (ids::channelMode)).choices,
               juce::StringArray ({ "Stereo", "Dual Mono" }));
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice&> (param (ids::filterButton)).choices,
               juce::StringArray ({ "Pre Pedal", "Post Pedal" }));
}

TEST_F (Parameters, CutoffCurvesHitTheirLandmarksAndOffZones)
{
    struct Case
    {
        const char* id;
        float normalised;
        float hz;
    };

    // The HPF reads 0 (off) below 0.02, 10 Hz at 0.02, 200 Hz at 0.51 and 20000 Hz at 1. The LPF
    // runs 10 Hz at 0, 2000 Hz at 0.49 and 20000 Hz at 0.98, and is off (20001) above that, so the
    // two off zones sit at opposite ends.
    const Case cases[] {
        { ids::hpfHz, 0.0f, 0.0f },       { ids::hpfHz, 0.019f, 0.0f },    { ids::hpfHz, 0.02f, 10.0f },
        { ids::hpfHz, 0.51f, 200.0f },    { ids::hpfHz, 1.0f, 20000.0f },  { ids::lpfHz, 0.0f, 10.0f },
        { ids::lpfHz, 0.49f, 2000.0f },   { ids::lpfHz, 0.98f, 20000.0f }, { ids::lpfHz, 0.981f, 20001.0f },
        { ids::lpfHz, 1.0f, 20001.0f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (param (c.id).convertFrom0to1 (c.normalised), c.hz) << c.id << " at " << c.normalised;

    // The inverse maps the off values and landmarks back to the same positions.
    EXPECT_FLOAT_EQ (param (ids::lpfHz).convertTo0to1 (20001.0f), 1.0f);
    EXPECT_FLOAT_EQ (param (ids::hpfHz).convertTo0to1 (0.0f), 0.0f);
    EXPECT_NEAR (param (ids::hpfHz).convertTo0to1 (200.0f), 0.51f, 1e-6f);
    EXPECT_NEAR (param (ids::lpfHz).convertTo0to1 (2000.0f), 0.49f, 1e-6f);

    // Every stored cutoff is an off value or a whole number of hertz in 10..20000, and maps back.
    for (const char* id : { ids::hpfHz, ids::lpfHz })
    {
        auto& p = param (id);

        // 2001 evenly spaced positions across the full range, both ends included.
        for (int i = 0; i <= 2000; ++i)
        {
            const float hz = p.convertFrom0to1 ((float) i / 2000.0f);
            // Either off value is accepted for either filter; a non-off value must be a whole
            // number of hertz.
            const bool off = hz == filterOff::hpfHz || hz == filterOff::lpfHz;
            ASSERT_TRUE (off || (hz >= 10.0f && hz <= 20000.0f && hz == std::round (hz))) << id << " " << hz;
            // The round trip checks that convertTo0to1 exactly inverts each value the curve can
            // produce.
            ASSERT_FLOAT_EQ (p.convertFrom0to1 (p.convertTo0to1 (hz)), hz) << id;
        }
    }
}

TEST_F (Parameters, SnappingFollowsEachParametersRule)
{
    struct Case
    {
        const char* id;
        float value;
        float stored;
    };

    // HPF: 9.4 snaps to off, 9.5 rounds up to 10, and values above the range clamp to 20000. LPF:
    // 20000.5 rounds to off and 3 clamps to 10. Drive keeps 0.01, frequency whole hertz and amount
    // 0.001. A 7 ms delay is stored as 6, and input gain of -40 clamps to -30.
    const Case cases[] {
        { ids::hpfHz, 9.4f, 0.0f },          { ids::hpfHz, 9.5f, 10.0f },       { ids::hpfHz, 25000.0f, 20000.0f },
        { ids::lpfHz, 20000.4f, 20000.0f },  { ids::lpfHz, 20000.5f, 20001.0f }, { ids::lpfHz, 3.0f, 10.0f },
        { ids::zyrDriveDb, 12.3449f, 12.34f }, { ids::zyrFreq, 999.4f, 999.0f }, { ids::zyrAmount, 0.1234f, 0.123f },
        { ids::msDelayForPhase, 7.0f, 6.0f }, { ids::inputGain, -40.0f, -30.0f },
    };

    for (const auto& c : cases)
    {
        auto& p = param (c.id);
        // The tolerance allows for the trip through a normalised float.
        EXPECT_NEAR (p.convertFrom0to1 (p.convertTo0to1 (c.value)), c.stored, 1e-4f) << c.id << " " << c.value;
    }
}

TEST_F (Parameters, ValueTexts)
{
    struct Case
    {
        const char* id;
        float value;
        const char* text;
    };

    // Gains show two decimals, and -0.004 shows as 0.00, not -0.00. Frequency shows whole hertz
    // below 1000 and kHz with two decimals from 1000 up. Amount shows as a percent with a space,
    // while global mix has none and rounds 49.5 to 50.
    const Case cases[] {
        { ids::bypassOn, 1.0f, "On" },
        { ids::bypassOn, 0.0f, "Off" },
        { ids::wetPolarity, 1.0f, "On" },
        { ids::inputGain, -0.004f, "0.00 dB" },
        { ids::inputGain, -0.006f, "-0.01 dB" },
        { ids::outputGain, 12.5f, "12.50 dB" },
        { ids::msDelayForPhase, 2.5f, "2.50 ms" },
        { ids::zyrDriveDb, 18.0f, "18.0 dB" },
        { ids::zyrFreq, 999.0f, "999 Hz" },
        { ids::zyrFreq, 1000.0f, "1.00 kHz" },
        { ids::zyrFreq, 30.0f, "30 Hz" },
        { ids::zyrAmount, 0.5f, "50 %" },
        { ids::globalMix, 100.0f, "100%" },
        { ids::globalMix, 49.5f, "50%" },
        { ids::hpfHz, 0.0f, "Off" },
        { ids::hpfHz, 200.0f, "200 Hz" },
        { ids::lpfHz, 20001.0f, "Off" },
        { ids::lpfHz, 20000.0f, "20000 Hz" },
        { ids::limiterButton, 2.0f, "Aggro" },
        { ids::channelMode, 1.0f, "Dual Mono" },
        { ids::filterButton, 1.0f, "Post Pedal" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (textFor (c.id, c.value), c.text) << c.id << " " << c.value;

    // The text functions themselves, given values the parameter would have snapped first.
    EXPECT_EQ (detail::amountToText (0.125f, 0), "12 %"); // roundToInt: halves to even
    EXPECT_EQ (detail::freqToText (999.9f, 0), "999 Hz");  // truncated
    EXPECT_EQ (detail::hpfToText (12.5f, 0), "12 Hz");     // on by std::round, shown by roundToInt
    EXPECT_EQ (detail::hpfToText (9.5f, 0), "10 Hz");
    EXPECT_EQ (detail::hpfToText (9.4f, 0), "Off");
    EXPECT_EQ (detail::lpfToText (20000.5f, 0), "Off");
    EXPECT_EQ (detail::gainToText (-0.0f, 0), "0.00 dB");
}

TEST (ParameterText, ParserTable)
{
    struct Case
    {
        const char* text;
        float value;
    };

    // Units (dB, %, ms, sec, s, x, Hz, kHz) may follow the number with or without a space and in
    // any case, and kHz multiplies by 1000. Unlike the strict parser, exponents are refused here.
    // Any text that does not read as one number with at most one unit gives 0.
    const Case cases[] {
        { "  -12.5 dB  ", -12.5f }, { "12dB", 12.0f }, { "50%", 50.0f },     { "50 %", 50.0f },  { "+3", 3.0f },
        { "5.", 5.0f },             { "-.5", -0.5f },  { "10 ms", 10.0f },   { "10 MS", 10.0f }, { "3 sec", 3.0f },
        { "2s", 2.0f },             { "4x", 4.0f },    { "1,5", 0.0f },      { "1e3", 0.0f },    { "--1", 0.0f },
        { "1.2.3", 0.0f },          { "abc", 0.0f },   { "%", 0.0f },        { "+", 0.0f },      { ".", 0.0f },
        { "", 0.0f },               { "1 2", 0.0f },   { "5 dB dB", 0.0f },
        // Shown frequencies read back: "Hz" and "kHz" (any case) are units too.
        { "200 Hz", 200.0f },       { "1.2 kHz", 1200.0f }, { "1.20KHZ", 1200.0f }, { "5000 hz", 5000.0f },
        { "Hz", 0.0f },             { "1 Hz Hz", 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (detail::parseParameterText (c.text), c.value) << "\"" << c.text << "\"";

    // Beyond a float the number is held at the largest float; beyond a double it is no number.
    EXPECT_FLOAT_EQ (detail::parseParameterText (juce::String::repeatedString ("9", 39)), FLT_MAX);
    EXPECT_FLOAT_EQ (detail::parseParameterText ("-" + juce::String::repeatedString ("9", 39)), -FLT_MAX);
    EXPECT_FLOAT_EQ (detail::parseParameterText (juce::String::repeatedString ("9", 400)), 0.0f);
}

TEST_F (Parameters, TypedTexts)
{
    struct Case
    {
        const char* id;
        const char* text;
        float value;
    };

    // "off" in any case or spacing gives each filter its own off value. Junk parses as 0 and is
    // then clamped to the range minimum, so the LPF gives 10 and frequency gives 30. A bare amount
    // is read as a percent, so 50 gives 0.5 and 0.5 gives 0.005. Toggles accept only true, on or 1
    // in any case; yes, 2 and even 1.0 give 0.
    const Case cases[] {
        { ids::hpfHz, "off", 0.0f },           { ids::hpfHz, "  OFF ", 0.0f },       { ids::hpfHz, "9.4", 0.0f },
        { ids::hpfHz, "200 Hz", 200.0f },      { ids::hpfHz, "1.5 kHz", 1500.0f },   { ids::hpfHz, "junk", 0.0f },
        { ids::lpfHz, "Off", 20001.0f },       { ids::lpfHz, "20000.4", 20000.0f },  { ids::lpfHz, "20000.5", 20001.0f },
        { ids::lpfHz, "5000 Hz", 5000.0f },    { ids::lpfHz, "junk", 10.0f },        { ids::zyrFreq, "1.2 kHz", 1200.0f },
        { ids::zyrFreq, "junk", 30.0f },       { ids::zyrAmount, "50 %", 0.5f },     { ids::zyrAmount, "50", 0.5f },
        { ids::zyrAmount, "0.5", 0.005f },     { ids::globalMix, "150", 100.0f },    { ids::inputGain, "-6 dB", -6.0f },
        { ids::inputGain, "junk", 0.0f },      { ids::zyrDriveDb, "99", 36.0f },     { ids::msDelayForPhase, "2.5ms", 2.5f },
        { ids::bypassOn, "True", 1.0f },       { ids::bypassOn, "TRUE", 1.0f },      { ids::bypassOn, "  on ", 1.0f },
        { ids::bypassOn, "1", 1.0f },          { ids::bypassOn, "yes", 0.0f },       { ids::bypassOn, "2", 0.0f },
        { ids::wetPolarity, "1.0", 0.0f },     { ids::limiterButton, "Safe", 1.0f }, { ids::channelMode, "Dual Mono", 1.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (valueFor (c.id, c.text), c.value, 1e-5f) << c.id << " \"" << c.text << "\"";
}

// Whatever a parameter shows, typed back in, gives a value that shows the same text.
TEST_F (Parameters, EveryShownTextReadsBackToTheSameText)
{
    for (auto* base : processor.getParameters())
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (base);
        ASSERT_NE (p, nullptr);

        // 4001 normalised positions per parameter. Reading each shown text back must give a value
        // that shows the same text, so the parser accepts every displayed form, including Off, kHz
        // and choice names.
        for (int i = 0; i <= 4000; ++i)
        {
            const float normalised = (float) i / 4000.0f;
            const auto shown = p->getText (normalised, 0);
            const auto again = p->getText (p->getValueForText (shown), 0);
            ASSERT_EQ (again, shown) << p->getParameterID() << " at " << normalised;
        }
    }
}
