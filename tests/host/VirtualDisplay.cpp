#include "tests/host/VirtualDisplay.h"

#include <juce_events/juce_events.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zyr::host
{
    namespace
    {
        pid_t server = -1;

        void endServer()
        {
            if (server > 0)
            {
                ::kill (server, SIGTERM);
                ::waitpid (server, nullptr, 0);
            }
        }

        // Starts Xvfb on the given display; returns false when it does not come up (the display
        // is taken, or there is no Xvfb).
        bool startServerOn (int display)
        {
            int fds[2];

            if (::pipe (fds) != 0)
                return false;

            server = ::fork();

            if (server < 0)
                return false;

            if (server == 0)
            {
                // Ends with the test process, even when that one crashes.
                ::prctl (PR_SET_PDEATHSIG, SIGTERM);
                ::close (fds[0]);
                const int quiet = ::open ("/dev/null", O_WRONLY);
                ::dup2 (quiet, 1);
                ::dup2 (quiet, 2);
                const auto name = ":" + std::to_string (display), fd = std::to_string (fds[1]);
                ::execlp ("Xvfb", "Xvfb", name.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24",
                          "-nolisten", "tcp", (char*) nullptr);
                ::_exit (127);
            }

            ::close (fds[1]);

            // Xvfb writes the display number once it accepts connections.
            std::string number;
            pollfd wait { fds[0], POLLIN, 0 };
            char c = 0;

            while (::poll (&wait, 1, 10000) > 0 && ::read (fds[0], &c, 1) == 1 && c != '\n')
                number += c;

            ::close (fds[0]);

            if (number.empty())
            {
                endServer();
                server = -1;
                return false;
            }

            return true;
        }

        juce::String startServer()
        {
            // Far from :0, which JUCE opens when DISPLAY is not set: the tests that run without a
            // display next to this one must not find it.
            for (int attempt = 0, display = 100 + (int) (::getpid() % 800); attempt < 20; ++attempt, ++display)
                if (startServerOn (display))
                {
                    std::atexit (endServer);
                    ::setenv ("DISPLAY", (":" + std::to_string (display)).c_str(), 1);

                    // JUCE makes Xlib thread-safe and keeps X errors from ending the process only
                    // in an application, as a DAW would; this test program has to claim to be one.
                    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
                    return {};
                }

            return "Xvfb did not start (is the package xvfb installed?)";
        }
    }

    juce::String useVirtualDisplay()
    {
        static const juce::String whyNot = startServer();
        return whyNot;
    }
}
