/*
 * Lets a test program run a named procedure in a fresh copy of itself. Procedures register by name
 * through ChildProcedure, and startChild re-executes the current executable with that name in
 * ZYR_TEST_CHILD_PROCEDURE. In the copy, runAsChildIfAsked finds the procedure and runs it. A
 * child marked unprivileged is started through setpriv as the user nobody when the parent runs as
 * root. waitForChild turns the way the child ended into one exit code.
 */
#include "tests/support/ChildProcess.h"

#include <juce_events/juce_events.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zyr::test
{
    namespace
    {
        constexpr auto procedureVariable = "ZYR_TEST_CHILD_PROCEDURE";
        constexpr uid_t nobody = 65534;

        // The map is a function-local static, so ChildProcedure objects constructed before main
        // find it already built, whatever their initialisation order.
        std::map<std::string, int (*)()>& procedures()
        {
            static std::map<std::string, int (*)()> registry;
            return registry;
        }

        std::string findProgram (const char* name)
        {
            // Only these fixed system folders are searched, never PATH.
            for (const char* folder : {"/usr/bin", "/bin", "/usr/sbin", "/sbin"})
            {
                const auto path = std::string (folder) + "/" + name;

                if (::access (path.c_str(), X_OK) == 0)
                    return path;
            }

            return {};
        }

        ZYR_CHILD_PROCEDURE (reportUnprivileged)
        {
            // Returns 0 exactly when the child is no longer running as root.
            return ::geteuid() != 0 ? 0 : 1;
        }
    }

    ChildProcedure::ChildProcedure (const char* name, int (*run)())
    {
        procedures()[name] = run;
    }

    bool runAsChildIfAsked (int& exitCode)
    {
        const char* name = std::getenv (procedureVariable);

        if (name == nullptr)
            return false;

        const auto found = procedures().find (name);

        if (found == procedures().end())
        {
            // 125 marks a procedure name that this program has not registered.
            exitCode = 125;
            return true;
        }

        juce::ScopedJuceInitialiser_GUI juce;
        exitCode = found->second();
        return true;
    }

    pid_t startChild (const Child& child)
    {
        std::vector<std::string> arguments;

        // Only root has to drop privileges. A parent that is not root starts the child directly,
        // and the child is already unprivileged.
        if (child.unprivileged && ::geteuid() == 0)
        {
            const auto setpriv = findProgram ("setpriv");

            if (setpriv.empty())
                return -1;

            const auto id = std::to_string (nobody);
            arguments = {setpriv, "--reuid", id, "--regid", id, "--clear-groups"};
        }

        arguments.push_back (
            juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName().toStdString());

        // A map lets child.environment override inherited variables of the same name, and the
        // procedure name overrides both. Entries without '=' are dropped.
        std::map<std::string, std::string> variables;

        for (char** entry = environ; *entry != nullptr; ++entry)
        {
            const std::string text (*entry);
            const auto equals = text.find ('=');

            if (equals != std::string::npos)
                variables[text.substr (0, equals)] = text.substr (equals + 1);
        }

        for (const auto& [name, value] : child.environment)
            variables[name] = value;

        variables[procedureVariable] = child.procedure;

        std::vector<std::string> environment;

        for (const auto& [name, value] : variables)
            environment.push_back (name + "=" + value);

        std::vector<char*> argv, envp;

        for (auto& argument : arguments)
            argv.push_back (argument.data());

        for (auto& entry : environment)
            envp.push_back (entry.data());

        argv.push_back (nullptr);
        envp.push_back (nullptr);

        pid_t pid = -1;

        // argv[0] is an absolute path, so posix_spawn needs no PATH search. The string vectors
        // above keep the text that argv and envp point to alive until the call returns.
        if (::posix_spawn (&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
            return -1;

        return pid;
    }

    int waitForChild (pid_t pid)
    {
        int status = 0;

        // The wait is retried when a signal interrupts it.
        while (::waitpid (pid, &status, 0) < 0)
            if (errno != EINTR)
                return -1;

        if (WIFEXITED (status))
            return WEXITSTATUS (status);

        // A child killed by a signal reports 128 plus the signal number: SIGTERM (15) gives 143.
        return WIFSIGNALED (status) ? 128 + WTERMSIG (status) : -1;
    }

    int runChild (const Child& child)
    {
        const auto pid = startChild (child);
        return pid < 0 ? -1 : waitForChild (pid);
    }

    juce::String whyNoUnprivilegedChild()
    {
        // The reason is worked out on the first call only. Later calls return the cached result.
        static const juce::String reason = []() -> juce::String
        {
            if (::geteuid() == 0 && findProgram ("setpriv").empty())
                return "running as root and setpriv is missing, so no child can drop root's permissions";

            Child probe;
            probe.procedure = "reportUnprivileged";
            probe.unprivileged = true;

            // runChild also returns -1 when no child could be spawned, and that case ends here
            // too.
            if (runChild (probe) != 0)
                return "the test program cannot run as the user nobody here (is it readable by others?)";

            return {};
        }();

        return reason;
    }
}
