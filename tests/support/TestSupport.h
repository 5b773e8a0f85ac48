#pragma once

#include <juce_events/juce_events.h>

namespace zyr::test
{
    // Points HOME at a fresh temporary folder (and unsets XDG_CONFIG_HOME), so nothing a test does
    // reaches the real user folders. Returns the folder; the test main removes it at exit.
    juce::File useTemporaryHome();

    // Runs the message loop of the calling (message) thread for about the given time.
    void pumpMessages (int milliseconds);

    // Runs every delayed call still waiting (a call-out's re-anchoring, a 250 ms fade-out), so that
    // none is left at the program's exit: one posted later with a longer delay comes after them.
    void settleDelayedCalls();
}
