#include "tests/host/HostedTest.h"

#include <vector>

using namespace zyr::host;

namespace
{
    const juce::File bundle { ZYR_BUILT_LV2 };

    juce::String run (const juce::StringArray& command, int& exitCode)
    {
        juce::ChildProcess process;

        if (! process.start (command))
        {
            exitCode = -1;
            return "could not start " + command[0];
        }

        const auto output = process.readAllProcessOutput();
        process.waitForProcessToFinish (30000);
        exitCode = (int) process.getExitCode();
        return output;
    }

    // One complaint of sord_validate: its message and the statement it is about.
    struct Complaint
    {
        juce::String message, subject, predicate, object;
    };

    // Runs sord_validate over the LV2 vocabularies and the given Turtle files (errors come as
    // "error: <message>" and the statement's three terms, one per line). The vocabularies are those
    // of Debian's lv2-dev, never all of the system's LV2 folder: another maker's plug-in installed
    // there would be validated too, and its complaints taken for ours.
    std::vector<Complaint> validate (const juce::Array<juce::File>& files, juce::String& summary)
    {
        juce::StringArray command { "sord_validate" };
        int exitCode = 0;

        for (const auto& path : juce::StringArray::fromLines (run ({ "dpkg-query", "-L", "lv2-dev" }, exitCode)))
            if (path.startsWith ("/usr/lib/lv2/") && path.endsWith (".ttl"))
                command.add (path);

        for (const auto& file : files)
            command.add (file.getFullPathName());

        const auto lines = juce::StringArray::fromLines (run (command, exitCode));
        std::vector<Complaint> complaints;
        juce::StringArray terms;

        const auto finish = [&]
        {
            if (! complaints.empty())
            {
                complaints.back().subject = terms[0];
                complaints.back().predicate = terms[1];
                complaints.back().object = terms[2];
            }

            terms.clear();
        };

        for (const auto& line : lines)
        {
            if (line.startsWith ("Found "))
                summary = line;
            else if (line.startsWith (" "))
                terms.add (line.trim());
            else if (line.isNotEmpty())
            {
                finish();
                complaints.push_back ({ line.fromFirstOccurrenceOf ("error: ", false, false) });
            }
        }

        finish();
        summary << " (" << (command.size() - 1) << " files given)";
        return complaints;
    }

    // What the validator's schemas reject although hosts rely on it, or what it rightly calls
    // loose but no host acts on. Everything else is a fault.
    bool isAccepted (const Complaint& c)
    {
        const juce::String ours = ZYR_LV2_URI;
        const auto isOurs = c.subject == ours || c.subject.startsWith (ours + ":");

        struct Rule
        {
            const char* message;
            const char* predicate;
            const char* object; // nullptr: any
        };

        const Rule rules[] {
            // Groups, enumerations and toggles of patch parameters: the schemas give pg:group and
            // lv2:portProperty the domain lv2:Port, but hosts (JUCE's LV2 host among them) read them
            // on lv2:Parameter subjects to group parameters and show choices by name.
            { "Subject not in domain <http://lv2plug.in/ns/lv2core#Port>", "http://lv2plug.in/ns/ext/port-groups#group", nullptr },
            { "Subject not in domain <http://lv2plug.in/ns/lv2core#Port>", "http://lv2plug.in/ns/lv2core#portProperty", nullptr },
            // The maker and the version: this lv2core no longer declares a plug-in a doap:Project,
            // yet lilv takes the author shown by hosts from the plug-in's doap:maintainer.
            { "Subject not in domain <http://usefulinc.com/ns/doap#Project>", "http://usefulinc.com/ns/doap#maintainer", nullptr },
            { "Subject not in domain <http://usefulinc.com/ns/doap#Project>", "http://usefulinc.com/ns/doap#release", nullptr },
            // The UI lists a feature as extension data and an interface as an optional feature;
            // hosts ask for extension data by URI and ignore optional features they do not offer.
            { "Object not in range <http://lv2plug.in/ns/lv2core#ExtensionData>", "http://lv2plug.in/ns/lv2core#extensionData",
              "http://lv2plug.in/ns/extensions/ui#noUserResize" },
            { "Object not in range <http://lv2plug.in/ns/lv2core#Feature>", "http://lv2plug.in/ns/lv2core#optionalFeature",
              "http://lv2plug.in/ns/ext/options#interface" },
            // The program preset's state key: private to the plug-in, which is the only reader.
            { "Use of undefined property", ZYR_LV2_URI ":Program", nullptr },
            { "Property <" ZYR_LV2_URI ":Program> has no label", ZYR_LV2_URI ":Program", nullptr },
        };

        for (const auto& rule : rules)
            if (c.message == rule.message && c.predicate == rule.predicate && (rule.object == nullptr || c.object == rule.object)
                && (isOurs || c.predicate.startsWith (ours)))
                return true;

        return false;
    }

    juce::String describe (const Complaint& c)
    {
        return c.message + "\n    " + c.subject + "\n    " + c.predicate + "\n    " + c.object + "\n";
    }
}

// The generated bundle's Turtle, checked by sord_validate as a strict host would read it: nothing
// but the accepted complaints. Faults planted in a copy must be reported, or the check is blind.
TEST (HostedMetadata, Lv2BundleValidates)
{
    struct Case
    {
        const char* what;
        const char* planted; // appended to a copy of dsp.ttl
        const char* reported; // a text the faults must contain; nullptr: no fault
    };

    const Case cases[] {
        { "the bundle as built", nullptr, nullptr },
        { "a misspelt property", "plug:zyrDriveDb lv2:maximun 36 .", "lv2core#maximun" },
        { "a second maximum", "plug:zyrDriveDb lv2:maximum 48 .", "Functional property with 2 objects" },
        { "a port index that is not a number",
          "<" ZYR_LV2_URI "> lv2:port [ a lv2:InputPort , lv2:ControlPort ; lv2:index \"x\" ; lv2:symbol \"bad\" ; lv2:name \"Bad\" ] .",
          "XMLSchema#unsignedInt" },
    };

    for (const auto& c : cases)
    {
        juce::TemporaryFile copy ("dsp.ttl");
        auto dsp = bundle.getChildFile ("dsp.ttl");

        if (c.planted != nullptr)
        {
            ASSERT_TRUE (copy.getFile().replaceWithText (dsp.loadFileAsString() + "\n" + c.planted + "\n"));
            dsp = copy.getFile();
        }

        juce::String summary, faults;

        for (const auto& complaint : validate ({ bundle.getChildFile ("manifest.ttl"), dsp, bundle.getChildFile ("ui.ttl") }, summary))
            if (! isAccepted (complaint))
                faults << describe (complaint);

        EXPECT_TRUE (summary.startsWith ("Found ")) << c.what << ": sord_validate did not run (" << summary << ")";

        if (c.reported == nullptr)
            EXPECT_EQ (faults, "") << c.what;
        else
            EXPECT_TRUE (faults.contains (c.reported)) << c.what << " went unreported:\n" << faults;
    }
}

// What a host shows of the plug-in before loading it, as lilv reads it.
TEST (HostedMetadata, Lv2InfoShowsTheMakerAndNoFileAsItsEmail)
{
    int exitCode = 0;
    const auto info = run ({ "env", "LV2_PATH=" + bundle.getParentDirectory().getFullPathName(), "lv2info", ZYR_LV2_URI }, exitCode);
    ASSERT_EQ (exitCode, 0) << info;

    juce::StringPairArray fields;

    for (const auto& line : juce::StringArray::fromLines (info))
        if (line.startsWith ("\t") && line.containsChar (':') && ! line.startsWith ("\t\t"))
            fields.set (line.upToFirstOccurrenceOf (":", false, false).trim(), line.fromFirstOccurrenceOf (":", false, false).trim());

    EXPECT_EQ (fields["Name"], "ZYR") << info;
    EXPECT_EQ (fields["Author"], "Ostrik");
    EXPECT_EQ (fields["Author Homepage"], "https://ostrik.audio");
    // Without an address the maker's e-mail must be absent, not this file's own path.
    EXPECT_FALSE (fields.containsKey ("Author Email")) << fields["Author Email"];
}
