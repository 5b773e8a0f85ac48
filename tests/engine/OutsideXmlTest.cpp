/*
 * Tests the outsideXml reader, which parses XML from outside sources. It must accept only
 * well-formed markup within depth and attribute limits, and build the same tree as juce::parseXML.
 * The corpus tests feed it every shipped preset, plus random processor states, their slot texts
 * and preset files. Hostile texts given as a host state, as slot content or as a preset file must
 * be refused whole, leaving the processor's saved state and preset folders unchanged. The last
 * tests cover the preset file size bound and slot names with characters XML cannot carry.
 */
#include "engine/HostState.h"
#include "engine/ParameterIds.h"
#include "engine/Slots.h"
#include "engine/PresetStore.h"
#include "tests/engine/PresetTestSupport.h"
#include "tests/engine/StateTestHelpers.h"
#include "tests/support/HostileXml.h"
#include "xml/OutsideXml.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

using namespace zyr::test;

namespace
{
    std::unique_ptr<juce::XmlElement> parseText (const std::string& text) { return outsideXml::parse (text.data(), text.size()); }

    // depth opening tags followed by depth closing tags, so the nesting depth is exactly depth.
    std::string nested (int depth)
    {
        return hostileXml::repeated ("<a>", depth) + hostileXml::repeated ("</a>", depth);
    }

    // The same tree: tags, attributes in their order with their values, and text elements.
    void expectSameTree (const juce::XmlElement& ours, const juce::XmlElement& framework, const juce::String& what)
    {
        // The false argument keeps attribute order significant, and the string comparison also
        // catches differences in text elements.
        EXPECT_TRUE (ours.isEquivalentTo (&framework, false)) << what;
        EXPECT_EQ (ours.toString(), framework.toString()) << what;
    }

    // Both readers on one of our own texts.
    void expectReadAsTheFrameworkReadsIt (const juce::String& text, const juce::String& what)
    {
        // The framework must accept the text first, so only texts both readers should take are
        // compared.
        const auto framework = juce::parseXML (text);
        ASSERT_NE (framework, nullptr) << what;
        const auto ours = outsideXml::parse (text.toRawUTF8(), text.getNumBytesAsUTF8());
        ASSERT_NE (ours, nullptr) << what;
        expectSameTree (*ours, *framework, what);
    }

    // A processor with a random past: parameter values, slot names, baselines, the live slot.
    void randomPast (ZyrAudioProcessor& processor, juce::Random& random)
    {
        // Names with markup characters, quotes, control characters, an empty name and entity-like
        // text, so escaping and unescaping are exercised.
        const char* names[] { "Factory/Default", "User/Été & <Co> \"quoted\" 'single'", "User/\xf0\x9f\x8e\xb8 tab\there",
                              "User/line\nbreak\r\n", "User/   spaces   ", "", "User/a=b;c&amp;d" };

        for (int slot = 0; slot < 2; ++slot)
        {
            // Every parameter gets a random value before the slot's name and optional baseline are
            // set.
            for (auto* p : processor.getParameters())
                p->setValueNotifyingHost (random.nextFloat());

            processor.setSlotPresetName (slot, juce::String::fromUTF8 (names[random.nextInt (juce::numElementsInArray (names))]));

            if (random.nextBool())
                processor.captureSlotBaseline (slot);

            // About a quarter of the parameters change after the baseline, so a slot is sometimes
            // dirty.
            for (auto* p : processor.getParameters())
                if (random.nextInt (4) == 0)
                    p->setValueNotifyingHost (random.nextFloat());

            if (slot == 0)
            {
                // B starts as a copy of A, so that switching to it applies something.
                juce::MemoryBlock blob;
                processor.getSlotState (0, blob);
                processor.setSlotState (1, blob);
                processor.selectStateB();
            }
        }

        if (random.nextBool())
            processor.selectStateA();
    }

    // Nothing of the processor changes: its saved state and its preset folders stay as they were.
    struct Unchanged
    {
        // Takes the saved bytes at construction; check requires a later save to equal them
        // exactly.
        explicit Unchanged (ZyrAudioProcessor& p) : processor (p), before (saveState (p)) {}

        void check (const std::string& what) const { EXPECT_TRUE (saveState (processor) == before) << what; }

        ZyrAudioProcessor& processor;
        juce::MemoryBlock before;
    };
}

TEST (OutsideXml, AcceptsWellFormedShallowMarkupOnly)
{
    struct Case
    {
        std::string text;
        bool accepted;
        const char* what;
    };

    // Accepted: framework output, nesting up to maxDepth, wide markup, references and markup
    // hidden in comments or CDATA. Refused: one level deeper, bad references or bytes, truncation,
    // mismatches, repeated attributes, two roots, empty text, a leading byte-order mark and one
    // attribute over the limit.
    const Case cases[] {
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ZYRParamsV1 filterOffSentinelsVersion=\"1\">"
          "<PARAM id=\"inputGain\" value=\"1\"/></ZYRParamsV1>",
          true, "what the framework writes" },
        { nested (outsideXml::maxDepth), true, "nested to the limit" },
        { nested (outsideXml::maxDepth + 1), false, "nested one deeper" },
        { "<r>" + hostileXml::repeated ("<a/><b x='1'></b>", 100) + "</r>", true, "wide but shallow" },
        { "<a x='&lt;b&gt;' y=\"'\">&amp;&#60;&#x3C;&quot;&apos;</a>", true, "predefined and numeric references" },
        { "<a><!-- <b><b><b> --><![CDATA[<c><c>]]><?pi <d>?></a>", true, "markup inside comments and CDATA" },
        { "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a x=\"\xc3\xa9\"/>", true, "the encoding is always UTF-8" },
        { "<a x=\"\xc3\xa9\xf0\x9f\x8e\xb8\"/>", true, "valid multi-byte characters" },
        { std::string ("<a/>\0<b><b><b>", 14), true, "text after a zero byte is not read" },
        { "<a>&#12345678901234;</a>", false, "a reference to no character" },
        { "<a>&#x110000;</a>", false, "a reference beyond the last character" },
        { "<a>&#0;</a>", false, "a reference to the zero character" },
        { "<a x='&q'></a>;'><a>", false, "an unterminated reference" },
        { "<a x=\"\xc3\"/>", false, "a truncated byte sequence" },
        { "<a x='1'", false, "a truncated tag" },
        { "< a></a>", false, "a space before the name" },
        { "<a><!-- open", false, "an unterminated comment" },
        { "<a></b>", false, "mismatched tags" },
        { "<a x='1' x='2'/>", false, "a repeated attribute" },
        { "<a/><b/>", false, "two roots" },
        { "", false, "nothing" },
        { "\xef\xbb\xbf<a/>", false, "a byte-order mark (only files skip one)" },
        { "<a " + [] { std::string s; for (int i = 0; i < outsideXml::maxAttributesPerElement; ++i) s += "a" + std::to_string (i) + "='' "; return s; }() + "/>",
          true, "as many attributes as allowed" },
        { "<a " + [] { std::string s; for (int i = 0; i <= outsideXml::maxAttributesPerElement; ++i) s += "a" + std::to_string (i) + "='' "; return s; }() + "/>",
          false, "one attribute too many" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (parseText (c.text) != nullptr, c.accepted) << c.what;

    // Files may begin with a byte-order mark.
    const std::string withMark ("\xef\xbb\xbf<a/>");
    // parseFileText skips a leading byte-order mark that parse refuses.
    EXPECT_NE (outsideXml::parseFileText (withMark.data(), withMark.size()), nullptr);
}

TEST (OutsideXml, BuildsTheTreeTheFrameworkBuilds)
{
    const char* texts[] {
        "<r a=\"1\" b=\"x &amp; y\" c=\"&#10;&#9;&#233;\">  <c/>  text &lt; more <!-- gone --> still<d e=\"\"/>\n</r>",
        "<r><![CDATA[ ]]><![CDATA[<x>]]>after</r>",
        "<r>\n  <PARAM id=\"a\" value=\"1\"/>\r\n  <PARAM id=\"b\" value=\"-4.590000629425049\"/>\r\n</r>",
    };

    for (const auto* text : texts)
        expectReadAsTheFrameworkReadsIt (text, text);
}

// Every document our own writers make reads into the tree that the framework's parser made of it.
TEST (OutsideXml, ReadsOurOwnDocumentsAsTheFrameworkDid)
{
    int factoryPresets = 0;

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const juce::String file (BinaryData::originalFilenames[i]);

        if (! file.endsWith (".vorn"))
            continue;

        int size = 0;
        const auto* data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], size);
        expectReadAsTheFrameworkReadsIt (juce::String::fromUTF8 (data, size), file);
        ++factoryPresets;
    }

    // Fourteen .vorn resources must be found, so a missed resource list does not pass silently.
    EXPECT_EQ (factoryPresets, 14);

    int slotBlobs = 0;
    // A fixed seed makes the 40 random pasts the same on every run.
    juce::Random random (20261217);
    ZyrAudioProcessor processor;
    auto& store = *processor.getPresetStore();

    for (int i = 0; i < 40; ++i)
    {
        randomPast (processor, random);
        const auto what = "state " + juce::String (i);
        const auto state = saveState (processor);
        const auto text = juce::String::fromUTF8 (hostileXml::textOf (state).c_str());
        expectReadAsTheFrameworkReadsIt (text, what);

        // The binary form that saveState produces is read directly and compared with the
        // framework's reading of the same bytes.
        const auto ours = outsideXml::parseBinary (state.getData(), state.getSize());
        ASSERT_NE (ours, nullptr) << what;
        expectSameTree (*ours, *xmlOf (state), what);

        for (const char* slot : { "STATE_A", "STATE_B" })
        {
            juce::MemoryBlock blob;
            // Slot content is base64 text whose decoded bytes are a serialized parameter tree,
            // read by the same reader.
            ASSERT_TRUE (blob.fromBase64Encoding (ours->getChildByName (slot)->getAllSubText())) << what;
            const auto slotTree = outsideXml::parseBinary (blob.getData(), blob.getSize());

            if (blob.isEmpty())
                continue; // a slot never filled

            ++slotBlobs;
            ASSERT_NE (slotTree, nullptr) << what << slot;
            expectSameTree (*slotTree, *xmlOf (blob), what + slot);
        }

        const auto file = store.userFolder.getChildFile ("Corpus " + juce::String (i) + ".vorn");
        ASSERT_EQ (store.savePresetFile (file).code, PresetStore::saved);
        expectReadAsTheFrameworkReadsIt (file.loadFileAsString(), file.getFileName());
    }

    // 40 states with two slots each: every slot is filled, since randomPast copies A into B.
    EXPECT_EQ (slotBlobs, 80);
}

// Hostile texts as the whole host state, as both slots of a real state and as a preset file: each is
// refused whole, and nothing changes.
TEST (OutsideXml, HostileTextsAreRefusedWholeWithNothingChanged)
{
    ZyrAudioProcessor source, processor;
    juce::Random random (7);
    randomPast (source, random);
    // Both processors draw from the same generator in turn, so their pasts differ and a restore of
    // the source would be visible.
    randomPast (processor, random);
    const auto realState = saveState (source);
    const auto realXml = xmlOf (realState);
    ASSERT_NE (realXml, nullptr);

    auto& store = *processor.getPresetStore();
    const auto realPreset = store.userFolder.getChildFile ("Real.vorn");
    ASSERT_EQ (store.savePresetFile (realPreset).code, PresetStore::saved);
    const auto presetText = realPreset.loadFileAsString().toStdString();
    const auto presetFolders = snapshot (store.presetsRoot);
    const Unchanged unchanged (processor);

    // Each hostile variant of the real state is refused by the reader, and restoring it must leave
    // the processor's saved state unchanged.
    for (const auto& c : hostileXml::cases ("ZYRStateV1", hostileXml::textOf (realState)))
    {
        EXPECT_EQ (parseText (c.text), nullptr) << c.what;
        const auto state = hostileXml::binaryOfText (c.text);
        restoreState (processor, state);
        unchanged.check ("as the host state: " + c.what);
    }

    for (const auto& c : hostileXml::cases ("ZYRParamsV1", presetText))
    {
        EXPECT_EQ (parseText (c.text), nullptr) << c.what;

        // Only texts under the slot size limit are placed in the slots, so the refusal comes from
        // the content and not from the size.
        if (c.text.size() < detail::maxSlotBlobBytes)
        {
            auto state = *realXml;

            for (const char* slot : { "STATE_A", "STATE_B" })
            {
                auto* element = state.getChildByName (slot);
                element->deleteAllTextElements();
                element->addTextElement (hostileXml::binaryOfText (c.text).toBase64Encoding());
            }

            restoreState (processor, state);
            unchanged.check ("as both slots: " + c.what);
        }

        const auto file = store.userFolder.getChildFile ("Hostile.vorn");
        // The same text as a preset file must fail to load and change nothing.
        ASSERT_TRUE (file.replaceWithData (c.text.data(), c.text.size()));
        EXPECT_FALSE (store.loadPresetFile (file)) << c.what;
        unchanged.check ("as a preset file: " + c.what);
        file.deleteFile();
    }

    // No hostile load may add, remove or alter anything under the preset folders.
    EXPECT_EQ (snapshot (store.presetsRoot), presetFolders);

    // The binary form takes no byte-order mark, as before.
    restoreState (processor, hostileXml::binaryOfText ("\xef\xbb\xbf" + hostileXml::textOf (realState)));
    unchanged.check ("a byte-order mark in the binary form");
    restoreState (processor, realState);
    // A real state does change the processor, so the unchanged checks above are not vacuous.
    EXPECT_FALSE (saveState (processor) == unchanged.before) << "the real state itself is taken";
}

// A preset file is never larger than a host state may be; a larger one is refused before reading.
TEST (OutsideXml, PresetFileAboveTheHostStateBoundIsRefused)
{
    ZyrAudioProcessor processor;
    auto& store = *processor.getPresetStore();
    setParameter (processor, ids::zyrDriveDb, 20.0f);
    const auto file = store.userFolder.getChildFile ("Large.vorn");
    ASSERT_EQ (store.savePresetFile (file).code, PresetStore::saved);
    setParameter (processor, ids::zyrDriveDb, 5.0f);

    const auto text = file.loadFileAsString().toStdString();
    // Spaces pad the file to exactly maxHostStateBytes, which is still accepted and loads the 20
    // dB drive.
    auto padded = text + std::string ((size_t) detail::maxHostStateBytes - text.size(), ' ');
    ASSERT_TRUE (file.replaceWithData (padded.data(), padded.size()));
    EXPECT_TRUE (store.loadPresetFile (file)) << "exactly at the bound";
    EXPECT_FLOAT_EQ (parameterValue (processor, ids::zyrDriveDb), 20.0f);

    setParameter (processor, ids::zyrDriveDb, 5.0f);
    // One byte more is refused before reading, so the drive stays at 5 dB.
    padded += ' ';
    ASSERT_TRUE (file.replaceWithData (padded.data(), padded.size()));
    EXPECT_FALSE (store.loadPresetFile (file)) << "one byte above";
    EXPECT_FLOAT_EQ (parameterValue (processor, ids::zyrDriveDb), 5.0f);
}

// A preset key may come from a file named by hand, with characters that no XML document carries.
// The framework would write them as references that the reader refuses, and the project would
// restore nothing: they are saved as replacement characters instead.
TEST (OutsideXml, SlotNamesWithUnwritableCharactersStillSaveAReadableState)
{
    ZyrAudioProcessor source, restored;
    source.prepareToPlay (48000.0, 256);
    setParameter (source, ids::zyrDriveDb, 21.0f);
    // The name holds control character 1, a tab and U+FFFF. Only the tab can be written in XML.
    source.setSlotPresetName (0, juce::String ("User/a") + juce::String::charToString (1) + "b\tc"
                                     + juce::String::charToString (0xffff));
    const auto state = saveState (source);
    ASSERT_NE (outsideXml::parseBinary (state.getData(), state.getSize()), nullptr);

    restoreState (restored, state);
    EXPECT_FLOAT_EQ (parameterValue (restored, ids::zyrDriveDb), 21.0f);
    // Characters 1 and U+FFFF become U+FFFD and the tab is kept, while the drive still restores.
    EXPECT_EQ (savedState (restored)->getStringAttribute ("slotPresetA"), juce::String ("User/a") + juce::String::charToString (0xfffd) + "b\tc"
                                                   + juce::String::charToString (0xfffd));
}
