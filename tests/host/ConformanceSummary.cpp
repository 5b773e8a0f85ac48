// After every hosted test, one line in the test log says which conformance check it belongs to,
// for which format, and whether it passed:
//     conformance check 2 (audio processing), LV2: passed [Formats/HostedAudio.EveryRate.../LV2]
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

// Present only when the program runs under LeakSanitizer: a leak check that reports and goes on
// (the one at exit still follows).
extern "C" int __lsan_do_recoverable_leak_check() __attribute__ ((weak));

namespace
{
    struct Check
    {
        const char* suite;
        int number;
        const char* title;
        const char* format = nullptr; // for suites that are not run for each format
    };

    constexpr Check checks[] {
        { "HostedScan", 1, "scan and instantiate" },
        { "HostedIdentity", 1, "scan and instantiate" },
        { "HostedLv2Search", 1, "scan and instantiate", "LV2" },
        { "HostedMetadata", 1, "scan and instantiate", "LV2" },
        { "HostedAudio", 2, "audio processing" },
        { "HostedRender", 2, "audio processing" },
        { "HostedAutomation", 3, "automation" },
        { "HostedThreading", 4, "parameter thread safety" },
        { "HostedState", 5, "state restoration" },
        { "HostedBadState", 6, "bad state" },
        { "HostedProgramsAndBuses", 7, "programs and buses" },
        { "HostedLifetime", 8, "lifetime" },
        { "HostedRealTime", 9, "real-time safety" },
        { "HostedEditor", 10, "editor", "VST3" },
        { "HostedEditorWindow", 10, "editor" },
    };

    class ConformanceSummary : public testing::EmptyTestEventListener
    {
        void OnTestEnd (const testing::TestInfo& test) override
        {
            // Parameterised suites are named "Formats/<suite>" and their tests "<test>/<format>".
            std::string suite = test.test_suite_name();
            suite = suite.substr (suite.find ('/') + 1);
            const std::string name = test.name();
            const auto slash = name.rfind ('/');
            const auto* result = test.result();
            const bool leakChecked = __lsan_do_recoverable_leak_check != nullptr;
            const bool leaked = leakChecked && __lsan_do_recoverable_leak_check() != 0;

            for (const auto& check : checks)
                if (suite == check.suite)
                    std::printf ("conformance check %d (%s), %s%s: %s [%s.%s]\n", check.number, check.title,
                                 check.format != nullptr ? check.format : name.substr (slash + 1).c_str(),
                                 leakChecked ? ", under LeakSanitizer" : "",
                                 result->Failed() || leaked ? "FAILED" : (result->Skipped() ? "skipped" : "passed"),
                                 test.test_suite_name(), name.c_str());

            std::fflush (stdout);
        }
    };

    const bool registered = []
    {
        testing::UnitTest::GetInstance()->listeners().Append (new ConformanceSummary);
        return true;
    }();
}
