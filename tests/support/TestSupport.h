#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace zyr::test
{
    // Points HOME at a fresh temporary folder (and unsets XDG_CONFIG_HOME), so nothing a test does
    // reaches the real user folders. Returns the folder; the test main removes it at exit.
    juce::File useTemporaryHome();

    // How long a wait for a state may take: a sanitizer build on a machine running three times as
    // many tests as it has cores is slow.
    inline constexpr int patientMs = 10000;

    // Runs the message loop of the calling (message) thread until the condition holds, or for at
    // most limitMs; whether it holds. A test waits for what must come (a name shown, a fade ended,
    // a window showing) this way, never for a number of milliseconds.
    bool pumpUntil (const std::function<bool()>& condition, int limitMs = patientMs);

    // Runs the message loop until no message is left: those posted so far and those they post in
    // turn (timers post theirs only when due). Whether the queue emptied within limitMs.
    bool deliverPostedMessages (int limitMs = patientMs);

    // Runs the message loop of the calling (message) thread for about the given time: for a test
    // that shows that something does not happen, once the state before it has been reached.
    void pumpMessages (int milliseconds);

    // Runs every delayed call still waiting that was posted with at most the given delay (a
    // call-out's re-anchoring, a 250 ms fade-out), so that none is left at the program's exit: one
    // posted later with a longer delay comes after them. Whether it came.
    bool settleDelayedCalls (int longestDelayMs = 250);
}
