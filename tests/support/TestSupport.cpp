/*
 * Implements the temporary HOME set-up and the message-loop helpers the tests wait with. Each
 * helper steps JUCE's Linux system queue one message at a time and checks the millisecond counter
 * against a deadline. settleDelayedCalls builds on pumpUntil.
 */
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
        // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array;
        // juce::File copies the path before the array goes out of scope.
        const char* folder = ::mkdtemp (pattern);

        // There is no fallback: the program stops rather than run with the real HOME.
        if (folder == nullptr)
            std::abort();

        ::setenv ("HOME", folder, 1);
        ::unsetenv ("XDG_CONFIG_HOME");
        return juce::File (folder);
    }

    bool pumpUntil (const std::function<bool()>& condition, int limitMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) limitMs;

        // The condition is checked before each step, so one already true returns at once without
        // dispatching anything.
        while (!condition())
        {
            if (juce::Time::getMillisecondCounter() >= end)
                return false;

            // False means nothing was pending; the 1 ms sleep keeps the loop from spinning while
            // it waits for a timer or another thread.
            if (!juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
        }

        return true;
    }

    bool deliverPostedMessages (int limitMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) limitMs;

        // Ends as soon as a step finds the queue empty; false only if messages were still arriving
        // when time ran out.
        while (juce::dispatchNextMessageOnSystemQueue (true))
            if (juce::Time::getMillisecondCounter() >= end)
                return false;

        return true;
    }

    void pumpMessages (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

        // A do-while, so at least one step runs even for zero milliseconds.
        do
        {
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
        } while (juce::Time::getMillisecondCounter() < end);
    }

    bool settleDelayedCalls (int longestDelayMs)
    {
        const auto done = std::make_shared<bool> (false);
        // The extra 10 ms orders this call after any waiting one posted with up to longestDelayMs.
        // The flag is shared, so the lambda stays valid if pumpUntil gives up and the timer fires
        // later.
        juce::Timer::callAfterDelay (longestDelayMs + 10, [done] { *done = true; });
        return pumpUntil ([done] { return *done; });
    }
}
