#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <memory>

namespace juce
{
    // JUCE 7's Linux message queue step; MessageManager::runDispatchLoopUntil needs modal loops,
    // which the plug-in does not enable.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace zyr::test
{
    juce::File useTemporaryHome()
    {
        char pattern[] = "/tmp/zyr-test-home-XXXXXX";
        const char* folder = ::mkdtemp (pattern);

        if (folder == nullptr)
            std::abort();

        ::setenv ("HOME", folder, 1);
        ::unsetenv ("XDG_CONFIG_HOME");
        return juce::File (folder);
    }

    void pumpMessages (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

        do
        {
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
        } while (juce::Time::getMillisecondCounter() < end);
    }

    void settleDelayedCalls()
    {
        const auto done = std::make_shared<bool> (false);
        juce::Timer::callAfterDelay (260, [done] { *done = true; });

        for (int i = 0; i < 500 && ! *done; ++i)
            pumpMessages (10);
    }
}
