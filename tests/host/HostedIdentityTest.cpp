#include "tests/host/HostedTest.h"

#include <gtest/gtest.h>

#include <iostream>

using namespace zyr::host;

namespace
{
    constexpr auto decoyUri = "http://decoy.example/synth"; // an http:// URI sorts before ours
    constexpr auto decoyName = "Decoy Synth";
    constexpr auto olderName = "ZYR (installed earlier)";

    juce::File userLv2Folder()
    {
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".lv2");
    }

    // Bundles where every LV2 host looks, ~/.lv2 under the test program's temporary HOME, planted
    // before the first scan so that every hosted LV2 test runs beside them: another maker's
    // plug-in listed before ours, and an older ZYR installed there (as scripts/run.sh leaves one)
    // with the same version, which lilv would keep in place of the build as it met it first.
    class OtherLv2Bundles : public ::testing::Environment
    {
    public:
        void SetUp() override
        {
            juce::String manifest;
            manifest << "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
                     << "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                     << "<" << decoyUri << "> a lv2:Plugin , lv2:InstrumentPlugin ;\n"
                     << "    lv2:binary <decoy.so> ;\n"
                     << "    doap:name \"" << decoyName << "\" .\n";

            const auto decoy = userLv2Folder().getChildFile ("Decoy.lv2");
            ASSERT_TRUE (decoy.createDirectory());
            ASSERT_TRUE (decoy.getChildFile ("manifest.ttl").replaceWithText (manifest));

            const auto older = userLv2Folder().getChildFile ("ZYR.lv2");
            ASSERT_TRUE (builtIdentity (Format::lv2).bundle.copyDirectoryTo (older));
            const auto dsp = older.getChildFile ("dsp.ttl");
            const auto text = dsp.loadFileAsString();
            const juce::String builtName = "doap:name \"" ZYR_PLUGIN_NAME "\"";
            ASSERT_TRUE (text.contains (builtName));
            ASSERT_TRUE (
                dsp.replaceWithText (text.replace (builtName, "doap:name \"" + juce::String (olderName) + "\"")));
        }
    };

    [[maybe_unused]] auto* const otherLv2Bundles = ::testing::AddGlobalTestEnvironment (new OtherLv2Bundles);

    class HostedIdentity : public HostedTest
    {
    };
}

// What the LV2 format sees: the decoy listed before ours, and our URI taken from the older copy
// until the host searches the build's folder, whose bundle then replaces it.
TEST (HostedLv2Search, SearchedFolderReplacesAnOlderCopyAndOthersAreListedFirst)
{
    juce::LV2PluginFormat format;
    const auto nameOf = [&format] (const juce::String& uri)
    {
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, uri);
        return types.isEmpty() ? juce::String ("(none)") : types[0]->name;
    };

    EXPECT_EQ (nameOf (decoyUri), decoyName);
    EXPECT_EQ (nameOf (ZYR_LV2_URI), olderName);

    const juce::FileSearchPath built (builtIdentity (Format::lv2).bundle.getParentDirectory().getFullPathName());
    const auto listed = format.searchPathsForPlugins (built, false, false);

    EXPECT_GE (listed.indexOf (decoyUri), 0) << listed.joinIntoString (", ");
    EXPECT_LT (listed.indexOf (decoyUri), listed.indexOf (ZYR_LV2_URI)) << listed.joinIntoString (", ");
    EXPECT_EQ (nameOf (ZYR_LV2_URI), ZYR_PLUGIN_NAME);
}

// The instance runs the binary this build made, and no other copy of it is loaded.
TEST_P (HostedIdentity, InstanceRunsTheBinaryJustBuilt)
{
    const auto plugin = loadBuiltPlugin (format());
    ASSERT_NE (plugin.instance, nullptr) << plugin.error;

    const auto built = builtIdentity (format()).binary;
    juce::StringArray copies;

    for (const auto& copy : loadedCopiesOf (built.getFileName()))
        copies.add (copy.getFullPathName());

    EXPECT_EQ (plugin.binary.getFullPathName(), built.getFullPathName());
    EXPECT_EQ (copies.joinIntoString (", "), built.getFullPathName());
    std::cout << "hosted the " << formatName (format()) << " in " << plugin.binary.getFullPathName() << std::endl;
}

// A plug-in that is not where it is looked for is an error naming the bundle searched and what
// was found instead, never another plug-in in its place.
TEST_P (HostedIdentity, MissingPluginIsAnErrorNamingTheBundle)
{
    struct Case
    {
        Format format;
        const char* what;
        void (*change) (Identity&);
        std::vector<juce::String> reported;
    };

    const auto built = builtIdentity (format());
    const auto bundle = built.bundle.getFullPathName();
    const auto missingVst3 = built.bundle.getSiblingFile ("None.vst3").getFullPathName();

    const Case cases[] {
        { Format::lv2, "a URI nobody has", [] (Identity& i) { i.lv2Uri = "https://ostrik.audio/plugins/none"; },
          { "https://ostrik.audio/plugins/none", bundle, decoyUri, ZYR_LV2_URI } },
        { Format::lv2, "our URI by another maker", [] (Identity& i) { i.maker = "Someone Else"; },
          { "by Someone Else", bundle, ZYR_PLUGIN_NAME " by " ZYR_PLUGIN_MAKER " (" ZYR_LV2_URI ")" } },
        { Format::vst3, "a bundle that is not there",
          [] (Identity& i) { i.bundle = i.bundle.getSiblingFile ("None.vst3"); }, { missingVst3, "found nothing" } },
        { Format::vst3, "our bundle by another maker", [] (Identity& i) { i.maker = "Someone Else"; },
          { "by Someone Else", ZYR_PLUGIN_NAME " by " ZYR_PLUGIN_MAKER " (" + bundle + ")" } },
    };

    for (const auto& c : cases)
    {
        if (c.format != format())
            continue;

        auto wanted = built;
        c.change (wanted);
        const auto found = scanFor (wanted);

        EXPECT_TRUE (found.description.fileOrIdentifier.isEmpty()) << c.what << ": " << found.description.name;

        for (const auto& text : c.reported)
            EXPECT_TRUE (found.error.contains (text)) << c.what << ": \"" << text << "\" not in: " << found.error;
    }
}

ZYR_FOR_BOTH_FORMATS (HostedIdentity);
