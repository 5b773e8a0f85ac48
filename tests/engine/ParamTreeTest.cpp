/*
 * Tests the parameter-tree helpers that guard saved parameter state: strict number parsing,
 * validation of parameter XML, normalising a ZYRParamsV1 tree against the processor's parameters,
 * setting a value by id, and migrating legacy filter boundary values. The fixture builds a real
 * processor so that its value-tree state supplies the known ids, ranges and defaults. treeOf
 * builds flat PARAM children from id/value pairs and valueOf reads one back. Each test runs a
 * table or sequence of inputs and checks either the result or that refused input left the output
 * or tree unchanged.
 */
#include "engine/ParamTree.h"
#include "engine/ParameterIds.h"
#include "engine/ZyrAudioProcessor.h"

#include <gtest/gtest.h>

using namespace detail;

namespace
{
    struct ParamTree : ::testing::Test
    {
        ZyrAudioProcessor processor;
        // The processor's parameter state; validation and normalising check ids, ranges and
        // defaults against it.
        const juce::AudioProcessorValueTreeState& parameters = processor.apvts;

        bool validates (const juce::String& xmlText)
        {
            auto xml = juce::parseXML (xmlText);
            // A case string that is not well-formed XML is reported here with its text and counts
            // as invalid, so a typo in a table entry fails visibly instead of passing as an
            // expected refusal.
            EXPECT_NE (xml, nullptr) << xmlText;
            return xml != nullptr && validateParamXml (*xml, parameters);
        }

        // Children are appended in the given order, and duplicate or unknown ids are kept as
        // written so tests can feed them; values are stored as strings, as if read from XML.
        static juce::ValueTree treeOf (std::initializer_list<std::pair<const char*, const char*>> params)
        {
            juce::ValueTree tree ("ZYRParamsV1");

            for (const auto& [id, value] : params)
            {
                juce::ValueTree p ("PARAM");
                p.setProperty ("id", id, nullptr);
                p.setProperty ("value", value, nullptr);
                tree.appendChild (p, nullptr);
            }

            return tree;
        }

        static double valueOf (const juce::ValueTree& tree, const char* id)
        {
            // Reads the first child carrying that id, so with duplicates only the earliest one is
            // seen.
            return (double) tree.getChildWithProperty ("id", id)["value"];
        }
    };
}

TEST (StrictFloat, AcceptsPlainDecimalNumbersOnly)
{
    struct Case
    {
        const char* text;
        bool ok;
        double value;
    };

    // Accepted: an optional sign, surrounding spaces, digits missing on one side of the point, and
    // exponents with a sign. Refused: units, commas, hex, a second point or sign, inner spaces,
    // inf and nan, a dangling exponent, and 1e999, which overflows a double.
    const Case cases[] {
        { "3", true, 3.0 },        { " -12.5 ", true, -12.5 }, { "+5.", true, 5.0 },  { "-.5", true, -0.5 },
        { "1e3", true, 1000.0 },   { "2.5E-2", true, 0.025 },  { "1e+2", true, 100.0 }, { "0", true, 0.0 },
        { "", false, 0 },          { ".", false, 0 },          { "-", false, 0 },     { "1e", false, 0 },
        { "1e+", false, 0 },       { "12dB", false, 0 },       { "1,5", false, 0 },   { "0x10", false, 0 },
        { "1.2.3", false, 0 },     { "--1", false, 0 },        { "1e999", false, 0 }, { "inf", false, 0 },
        { "nan", false, 0 },       { "5 5", false, 0 },        { "e5", false, 0 },
    };

    for (const auto& c : cases)
    {
        // The -99 sentinel shows whether a refused text wrote to the output.
        double out = -99.0;
        EXPECT_EQ (parseStrictFloat (c.text, out), c.ok) << "\"" << c.text << "\"";

        if (c.ok)
            EXPECT_DOUBLE_EQ (out, c.value) << c.text;
        else
            EXPECT_EQ (out, -99.0) << "a refused text must leave the output alone: " << c.text;
    }
}

TEST_F (ParamTree, ValidationRefusesTheWholeDocumentAtTheFirstDoubt)
{
    struct Case
    {
        const char* xml;
        bool valid;
    };

    // In these cases the root and child tag names match whatever their case, but attribute names
    // do not, so ID and VALUE fail. A repeated id passes only when the values are numerically
    // equal (3 and 3.0). Conflicting repeats, nested PARAMs, other elements, stray text and values
    // beyond double range fail the whole document.
    const Case cases[] {
        { "<ZYRParamsV1/>", true },
        { "<zyrparamsv1><PARAM id='inputGain' value='1'/></zyrparamsv1>", true },
        { "<ZYRParamsV1><param id='inputGain' value='1'/></ZYRParamsV1>", true },
        { "<ZYRParamsV1><PARAM id='inputGain' value='-3.'/></ZYRParamsV1>", true },
        { "<ZYRParamsV1><PARAM id='inputGain' value='1.5e-1'/></ZYRParamsV1>", true },
        { "<ZYRParamsV1><PARAM id='inputGain' value='3'/><PARAM id='inputGain' value='3.0'/></ZYRParamsV1>", true },
        { "<ZYRParamsV1><PARAM id='inputGain' value='3'/><PARAM id='inputGain' value='4'/></ZYRParamsV1>", false },
        { "<ZYRStateV1/>", false },
        { "<ZYRParamsV1><PARAM id='inputGain' value='3 dB'/></ZYRParamsV1>", false },
        { "<ZYRParamsV1><PARAM id='noSuchThing' value='1'/></ZYRParamsV1>", false },
        { "<ZYRParamsV1><PARAM id='' value='1'/></ZYRParamsV1>", false },
        { "<ZYRParamsV1><PARAM id='inputGain'/></ZYRParamsV1>", false },
        { "<ZYRParamsV1><PARAM value='1'/></ZYRParamsV1>", false },
        { "<ZYRParamsV1><PARAM ID='inputGain' VALUE='1'/></ZYRParamsV1>", false },
        { "<ZYRParamsV1><PARAM id='inputGain' value='1'><PARAM id='inputGain' value='1'/></PARAM></ZYRParamsV1>",
          false },
        { "<ZYRParamsV1><OTHER/></ZYRParamsV1>", false },
        { "<ZYRParamsV1>text<PARAM id='inputGain' value='1'/></ZYRParamsV1>", false },
        { "<ZYRParamsV1><PARAM id='inputGain' value='1e400'/></ZYRParamsV1>", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (validates (c.xml), c.valid) << c.xml;
}

TEST_F (ParamTree, NormalisingMakesACompleteClampedSnappedTree)
{
    // Drive appears twice: only the first entry, 50, is used, and it is clamped to 36. The 5 Hz
    // HPF falls in the off zone, and bypassOn is listed for exclusion below.
    auto tree = treeOf ({ { ids::zyrDriveDb, "50" },
                          { "unknownId", "1" },
                          { ids::hpfHz, "5" },
                          { ids::zyrDriveDb, "3" },
                          { ids::bypassOn, "1" },
                          { ids::inputGain, "12.3449" } });
    juce::ValueTree other ("OTHER");
    // A child that is not a PARAM must survive normalising untouched.
    tree.appendChild (other, nullptr);

    // The third argument names ids to leave out of the result, so bypassOn is removed even though
    // it was present.
    ASSERT_TRUE (normaliseParamTree (tree, parameters, { ids::bypassOn }));

    EXPECT_DOUBLE_EQ (valueOf (tree, ids::zyrDriveDb), 36.0); // clamped; the repeat is dropped
    EXPECT_DOUBLE_EQ (valueOf (tree, ids::hpfHz), 0.0);       // its own snap: below 10 Hz is off
    EXPECT_DOUBLE_EQ (valueOf (tree, ids::inputGain), (double) 12.3449f); // no interval: kept
    EXPECT_FALSE (tree.getChildWithProperty ("id", "unknownId").isValid());
    EXPECT_FALSE (tree.getChildWithProperty ("id", ids::bypassOn).isValid());
    EXPECT_TRUE (tree.getChildWithName ("OTHER").isValid());

    // Every other parameter is added at its default, in the processor's order.
    EXPECT_DOUBLE_EQ (valueOf (tree, ids::lpfHz), 20001.0);
    EXPECT_DOUBLE_EQ (valueOf (tree, ids::globalMix), 100.0);
    EXPECT_DOUBLE_EQ (valueOf (tree, ids::zyrFreq), 1000.0);
    int params = 0;
    for (const auto& child : tree)
        params += child.hasType ("PARAM") ? 1 : 0;
    // One fewer than the full count, because bypassOn was excluded.
    EXPECT_EQ (params, ids::numParameters - 1);

    // With no exclusions, a lone drive value snaps to its 0.01 step (12.3449 becomes 12.34), and
    // bypassOn is added at its default of 0.
    auto snapped = treeOf ({ { ids::zyrDriveDb, "12.3449" } });
    ASSERT_TRUE (normaliseParamTree (snapped, parameters, {}));
    EXPECT_DOUBLE_EQ (valueOf (snapped, ids::zyrDriveDb), (double) 12.34f);
    EXPECT_DOUBLE_EQ (valueOf (snapped, ids::bypassOn), 0.0);
}

TEST_F (ParamTree, NormalisingRefusesWithoutTouchingTheTree)
{
    // The second value is not a number, so the whole call is refused, and the copy shows that the
    // valid first entry was not rewritten either.
    auto badValue = treeOf ({ { ids::inputGain, "6" }, { ids::zyrDriveDb, "lots" } });
    const auto before = badValue.createCopy();
    EXPECT_FALSE (normaliseParamTree (badValue, parameters, {}));
    EXPECT_TRUE (badValue.isEquivalentTo (before));

    // A wrong root type and an invalid tree are refused as well.
    juce::ValueTree wrongType ("ZYRStateV1");
    EXPECT_FALSE (normaliseParamTree (wrongType, parameters, {}));
    juce::ValueTree invalid;
    EXPECT_FALSE (normaliseParamTree (invalid, parameters, {}));
}

TEST_F (ParamTree, SetValueByIdUpdatesTheFirstMatchOrAppends)
{
    // With two entries for one id, only the first is overwritten; the second keeps its string "2".
    auto tree = treeOf ({ { ids::inputGain, "1" }, { ids::inputGain, "2" } });
    setParamValueById (tree, ids::inputGain, 5.0);
    EXPECT_DOUBLE_EQ ((double) tree.getChild (0)["value"], 5.0);
    EXPECT_EQ (tree.getChild (1)["value"].toString(), "2");

    // A missing id is appended as a new PARAM child at the end, holding a double rather than a
    // string.
    setParamValueById (tree, ids::globalMix, 40.0);
    ASSERT_EQ (tree.getNumChildren(), 3);
    EXPECT_EQ (tree.getChild (2).getType().toString(), "PARAM");
    EXPECT_EQ (tree.getChild (2)["id"].toString(), ids::globalMix);
    EXPECT_TRUE (tree.getChild (2)["value"].isDouble());
}

TEST_F (ParamTree, LegacyFilterBoundariesBecomeOffOnceOnly)
{
    // 10.00005 counts as the old HPF boundary of 10 and 20000 as the old LPF boundary, so they
    // become the off values 0 and 20001, and the tree is marked with filterOffSentinelsVersion 1.
    auto legacy = treeOf ({ { ids::hpfHz, "10.00005" }, { ids::lpfHz, "20000" } });
    migrateLegacyFilterBoundaryValues (legacy);
    EXPECT_DOUBLE_EQ (valueOf (legacy, ids::hpfHz), 0.0);
    EXPECT_DOUBLE_EQ (valueOf (legacy, ids::lpfHz), 20001.0);
    EXPECT_EQ ((int) legacy[filterOffSentinelsVersion], 1);

    // Values just beyond the matching tolerance are left as they are.
    auto nearMiss = treeOf ({ { ids::hpfHz, "10.001" }, { ids::lpfHz, "19999" } });
    migrateLegacyFilterBoundaryValues (nearMiss);
    EXPECT_DOUBLE_EQ (valueOf (nearMiss, ids::hpfHz), 10.001);
    EXPECT_DOUBLE_EQ (valueOf (nearMiss, ids::lpfHz), 19999.0);

    // Any marker value, 0 included, stops the migration: the property being present is what
    // counts.
    for (const char* marker : { "1", "0", "7" })
    {
        auto marked = treeOf ({ { ids::hpfHz, "10" }, { ids::lpfHz, "20000" } });
        marked.setProperty (filterOffSentinelsVersion, marker, nullptr);
        migrateLegacyFilterBoundaryValues (marked);
        EXPECT_DOUBLE_EQ (valueOf (marked, ids::hpfHz), 10.0) << marker;
        EXPECT_DOUBLE_EQ (valueOf (marked, ids::lpfHz), 20000.0) << marker;
    }

    // Nested parameter nodes are migrated as well.
    juce::ValueTree outer ("ZYRParamsV1");
    juce::ValueTree group ("GROUP");
    // The PARAM sits one level down inside a GROUP, so this checks that migration searches
    // descendants, not only direct children.
    group.appendChild (treeOf ({ { ids::hpfHz, "10" } }).getChild (0).createCopy(), nullptr);
    outer.appendChild (group, nullptr);
    migrateLegacyFilterBoundaryValues (outer);
    EXPECT_DOUBLE_EQ ((double) outer.getChild (0).getChild (0)["value"], 0.0);
}
