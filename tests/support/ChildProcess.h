#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

// Code that a test runs in a fresh copy of its own test program: to run it without root's
// permissions, or to kill it at a chosen moment. A procedure is registered by name and returns
// the child's exit code; it reads its arguments from environment variables the test sets.
namespace zyr::test
{
    struct ChildProcedure
    {
        ChildProcedure (const char* name, int (*run)());
    };

#define ZYR_CHILD_PROCEDURE(name)                                                                                      \
    static int name();                                                                                                 \
    static const zyr::test::ChildProcedure name##Registration (#name, name);                                           \
    static int name()

    // Called first by the test main: when this process was started for a procedure, runs it with
    // JUCE initialised (HOME stays as the parent set it), stores its exit code and returns true.
    bool runAsChildIfAsked (int& exitCode);

    struct Child
    {
        const char* procedure = nullptr;
        std::vector<std::pair<std::string, std::string>> environment; // added to the parent's
        bool unprivileged = false;                                    // as root: run as the user "nobody"
    };

    // Starts the child; -1 when it could not be started.
    pid_t startChild (const Child& child);

    // Waits for the child: its exit code, or 128 plus the signal that ended it.
    int waitForChild (pid_t pid);

    int runChild (const Child& child);

    // Empty when unprivileged children can run here; otherwise why not.
    juce::String whyNoUnprivilegedChild();
}
