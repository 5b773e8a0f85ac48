/*
 * Checks the strict number rules used when reading stored and typed values. Direct tests cover
 * detail::parseStrictFloat on overflow, underflow and very long digit runs,
 * detail::parseParameterText for typed values, and the legacy filter migration. Full host states
 * then carry hostile numbers, and a comma decimal locale is put in force to show that saving,
 * restoring and preset files produce exactly the same bytes as in the classic locale.
 */
#include "engine/ParamTree.h"
#include "engine/ParameterIds.h"
#include "engine/ParameterLayout.h"
#include "engine/PresetFiles.h"
#include "engine/PresetStore.h"
#include "tests/engine/PresetTestSupport.h"
#include "tests/engine/StateTestHelpers.h"
#include "tests/support/CommaLocale.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <sstream>

using namespace zyr::test;

namespace
{
    juce::String zeros (int count) { return juce::String::repeatedString ("0", count); }

    // Two slots apart from the defaults in every float parameter, with baselines, one dirty.
    void setUpUnroundSlots (ZyrAudioProcessor& processor)
    {
        processor.prepareToPlay (48000.0, 256);
        setParameter (processor, ids::zyrDriveDb, 12.34f);
        setParameter (processor, ids::inputGain, -4.59f);
        setParameter (processor, ids::zyrAmount, 0.275f);
        setParameter (processor, ids::zyrFreq, 1234.0f);
        processor.setSlotPresetName (0, "User/Comma A");
        processor.captureSlotBaseline (0);
        // Changed after A's baseline, so slot A is dirty while B stays clean.
        setParameter (processor, ids::msDelayForPhase, 2.37f);
        processor.selectStateB();
        setParameter (processor, ids::inputGain, 2.25f);
        setParameter (processor, ids::outputGain, 1.5f);
        setParameter (processor, ids::globalMix, 62.5f);
        setParameter (processor, ids::hpfHz, 1200.0f);
        processor.setSlotPresetName (1, "User/Comma B");
        processor.captureSlotBaseline (1);
        EXPECT_TRUE (settlePoller (processor));
    }

    // Only for failure messages: the saved state as readable XML.
    juce::String textOf (const juce::MemoryBlock& state)
    {
        const auto xml = xmlOf (state);
        return xml != nullptr ? xml->toString() : "(not a state)";
    }

    // Normalized values in getParameters order, so two processors compare as whole vectors.
    std::vector<float> liveValues (ZyrAudioProcessor& processor)
    {
        std::vector<float> values;

        for (auto* p : processor.getParameters())
            values.push_back (p->getValue());

        return values;
    }
}

TEST (NumberText, HugeExponentsAndLongDigitRunsFollowTheStrictRules)
{
    struct Case
    {
        juce::String text;
        bool ok;
        double value;
    };

    // Overflow to infinity is refused even when the exponent would wrap a 32-bit count; underflow
    // reads as zero with its sign kept. Long mantissas count in full: 1 followed by 400 zeros,
    // with e-390, gives 1e10.
    const Case cases[] {
        { "1e4294967297", false, 0 },  // infinite, not 1e1
        { "1e2147483648", false, 0 },
        { "-1e2147483648", false, 0 },
        { "1e309", false, 0 },
        { "1" + zeros (400), false, 0 },
        { "1e-99999999999", true, 0.0 }, // too small: 0
        { "-1e-99999999999", true, -0.0 },
        { "1e-2147483649", true, 0.0 },
        { "1e-400", true, 0.0 },
        { "0." + zeros (400) + "1", true, 0.0 },
        { "0e99999999999999999999", true, 0.0 },
        { "1e308", true, 1e308 },
        { "4.9406564584124654e-324", true, 4.9406564584124654e-324 },
        { "1" + zeros (400) + "e-390", true, 1e10 },
        { "0." + zeros (400) + "1e400", true, 0.1 },
        { zeros (30) + "12.5", true, 12.5 },
        { "0." + zeros (30) + "5", true, 5e-31 },
    };

    for (const auto& c : cases)
    {
        // The sentinel shows that a refused text leaves out untouched.
        double out = -99.0;
        const auto what = c.text.substring (0, 40) + " (" + juce::String (c.text.length()) + " characters)";
        EXPECT_EQ (detail::parseStrictFloat (c.text, out), c.ok) << what;

        if (c.ok)
        {
            EXPECT_EQ (out, c.value) << what;
            // -0.0 equals 0.0 under ==, so the sign bit is compared on its own.
            EXPECT_EQ (std::signbit (out), std::signbit (c.value)) << what;
        }
        else
        {
            EXPECT_EQ (out, -99.0) << what;
        }
    }
}

TEST (NumberText, TypedValuesReadLongDigitRunsWhole)
{
    // Typed values allow no exponent, and an infinite result yields 0. Every digit is read, so 0.
    // followed by 30 zeros and a 5 gives 5e-31.
    const std::pair<juce::String, float> cases[] {
        { "0." + zeros (30) + "5", 5e-31f }, // every digit counts, not the first 18
        { "-0." + zeros (40) + "1", -1e-41f },
        { "1" + zeros (1020), 0.0f }, // infinite: 0
        { "12345678901234567890123", 1.2345679e22f },
        { "1e3", 0.0f }, // no exponent in a typed value
    };

    for (const auto& [text, value] : cases)
        EXPECT_EQ (detail::parseParameterText (text), value) << text.substring (0, 40);
}

// "1e1" is high-pass 10 and maps to 0; "2.0e4" is low-pass 20000 and maps to 20001. Any text that
// does not read strictly is kept, yet the marker is set to 1 in every case.
TEST (NumberText, TheFilterMigrationReadsValueTextsStrictly)
{
    // NaN: the text stays as it was.
    const std::tuple<const char*, const char*, double> cases[] {
        { ids::hpfHz, "1e1", 0.0 },       // the lowest high-pass: off
        { ids::lpfHz, "2.0e4", 20001.0 }, // the highest low-pass: off
        { ids::hpfHz, "1e-99999999999", NAN },
        { ids::lpfHz, "1e4294967297", NAN },
        { ids::hpfHz, "10 Hz", NAN },
    };

    for (const auto& [id, text, migrated] : cases)
    {
        juce::ValueTree tree ("ZYRParamsV1");
        juce::ValueTree param ("PARAM");
        param.setProperty ("id", id, nullptr);
        param.setProperty ("value", text, nullptr);
        tree.appendChild (param, nullptr);

        detail::migrateLegacyFilterBoundaryValues (tree);

        const auto value = tree.getChildWithProperty ("id", id)["value"];

        if (std::isnan (migrated))
            EXPECT_TRUE (value.isString() && value.toString() == text) << id << " " << text;
        else
            EXPECT_TRUE (value.isDouble() && (double) value == migrated) << id << " " << text;

        EXPECT_EQ ((int) tree["filterOffSentinelsVersion"], 1);
    }
}

// B is live in the saved state, so a restored global mix of 62.5 shows the state was applied. An
// input gain of 1.5 left from before shows the state was refused whole.
TEST (NumberText, HostileNumbersInAHostStateAreReadByTheRules)
{
    ZyrAudioProcessor source;
    setUpUnroundSlots (source);
    const auto saved = savedState (source);
    ASSERT_NE (saved, nullptr);

    // The text replaces the input gain of both slots, or the first baseline entry of both.
    struct Case
    {
        const char* text;
        bool inBaseline;
        bool restored;
        float inputGain; // after the restore
    };

    // A tiny value reads as 0 and restores; an infinite value refuses the whole state. In the
    // baselines neither blocks the restore, and the input gain comes from B's live 2.25.
    const Case cases[] {
        { "1e-99999999999", false, true, 0.0f },
        { "-1e-99999999999", false, true, 0.0f },
        { "1e4294967297", false, false, 1.5f },
        { "1e2147483648", false, false, 1.5f },
        { "1e-99999999999", true, true, 2.25f },
        { "1e4294967297", true, true, 2.25f },
    };

    for (const auto& c : cases)
    {
        auto state = std::make_unique<juce::XmlElement> (*saved);

        for (const auto* tag : { "STATE_A", "STATE_B" })
        {
            if (c.inBaseline)
            {
                // Character 6 of "STATE_A" or "STATE_B" is the slot letter, giving slotBaselineA01
                // or slotBaselineB01.
                const juce::String name = juce::String ("slotBaseline") + tag[6] + "01";
                auto entries = juce::StringArray::fromTokens (state->getStringAttribute (name), ",", "");
                entries.set (0, c.text);
                state->setAttribute (name, entries.joinIntoString (","));
            }
            else
            {
                auto tree = slotTreeIn (*state, tag);
                tree.getChildWithProperty ("id", ids::inputGain).setProperty ("value", c.text, nullptr);
                setSlotTreeIn (*state, tag, tree);
            }
        }

        ZyrAudioProcessor target;
        // Any input gain other than 1.5 after the restore must have come from the state.
        setParameter (target, ids::inputGain, 1.5f);
        restoreState (target, *state);

        const auto what = juce::String (c.text) + (c.inBaseline ? " in the baselines" : " as a value");
        EXPECT_EQ (parameterValue (target, ids::globalMix) == 62.5f, c.restored) << what;
        EXPECT_NEAR (parameterValue (target, ids::inputGain), c.inputGain, 1.0e-5f) << what;

        if (c.inBaseline)
        {
            // A tiny entry reads as 0 and the stored baseline stands; an infinite one drops it.
            const bool stored = juce::String (c.text).contains ("e-");
            EXPECT_EQ (target.slotBaselineValues (1)[0], stored ? 0.0f : source.slotBaselineValues (1)[0]) << what;
        }
    }
}

TEST (CommaLocale, AHostStateIsWrittenAndRestoredExactly)
{
    ZyrAudioProcessor source;
    setUpUnroundSlots (source);
    const auto inClassicLocale = saveState (source);

    // Saving in the classic locale first gives the bytes that every later save must reproduce.
    const ScopedCommaLocale comma;
    std::ostringstream formatted;
    formatted << 1234.5;
    // Shows the stream locale really formats with a comma and grouping, so a passing comparison is
    // not vacuous.
    ASSERT_EQ (formatted.str(), "1.234,5") << "the comma locale is not in force";

    // The C-level decimal point is checked only when the helper reports a C locale name.
    if (comma.cLocaleName != nullptr)
    {
        EXPECT_STREQ (std::localeconv()->decimal_point, ",") << comma.cLocaleName;
    }

    const auto inCommaLocale = saveState (source);
    EXPECT_TRUE (inCommaLocale == inClassicLocale) << "the locale changed what was written:\n"
                                                   << textOf (inCommaLocale);

    ZyrAudioProcessor restored;
    restoreState (restored, inCommaLocale);

    EXPECT_EQ (liveValues (restored), liveValues (source));
    EXPECT_FALSE (restored.isStateA.load());

    for (size_t s = 0; s < 2; ++s)
    {
        EXPECT_EQ (restored.slotPreset[s], source.slotPreset[s]) << s;
        EXPECT_EQ (restored.slotDirty[s].load(), source.slotDirty[s].load()) << s;

        for (size_t i = 0; i < ids::numTracked; ++i)
            EXPECT_NEAR (restored.slotBaselineValues ((int) s)[i], source.slotBaselineValues ((int) s)[i], 1e-9)
                << s << " " << i;
    }

    const auto savedAgain = saveState (restored);
    // Restoring and saving again under the comma locale must also give the classic bytes.
    EXPECT_TRUE (savedAgain == inClassicLocale) << "saved again:\n" << textOf (savedAgain);
}

TEST (CommaLocale, APresetIsSavedAndLoadedExactly)
{
    ZyrAudioProcessor source;
    setUpUnroundSlots (source);
    auto& store = *source.getPresetStore();
    const auto file = store.userFolder.getChildFile ("Comma.vorn");
    ASSERT_EQ (store.savePresetFile (file).code, PresetStore::saved);
    const auto inClassicLocale = file.loadFileAsString();

    const ScopedCommaLocale comma;

    // A preset folder installed afresh under the locale: the shipped files, byte for byte.
    presetRootOfHome().deleteRecursively();
    ZyrAudioProcessor installer;

    for (const auto& shipped : detail::shippedPresets)
    {
        const auto resource = detail::findResourceByName (shipped.fileName);
        juce::MemoryBlock onDisk;
        const auto installed = presetRootOfHome().getChildFile (shipped.relativePath);
        ASSERT_TRUE (installed.loadFileAsData (onDisk)) << shipped.fileName;
        EXPECT_TRUE (onDisk == juce::MemoryBlock (resource.data, (size_t) resource.size)) << shipped.fileName;
    }

    ASSERT_EQ (store.savePresetFile (file).code, PresetStore::saved);
    // The same preset saved again under the comma locale must match the classic-locale text
    // exactly.
    EXPECT_EQ (file.loadFileAsString(), inClassicLocale) << "the locale changed what was written";

    ZyrAudioProcessor loaded;
    ASSERT_TRUE (loaded.getPresetStore()->loadPresetFile (file));
    EXPECT_EQ (liveValues (loaded), liveValues (source));
}
