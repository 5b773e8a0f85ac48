/*
 * Runs the callback on a timer tick only if pending was raised; exchange clears the flag, so
 * several raises between two ticks give one call.
 */
#include "engine/MessageThreadPoller.h"

namespace ostrik::rt
{
    MessageThreadPoller::MessageThreadPoller (std::function<void()> callbackToUse)
        : callback (std::move (callbackToUse))
    {
    }

    MessageThreadPoller::~MessageThreadPoller()
    {
        stopTimer();
        pending.store (false);
        callback = nullptr;
    }

    void MessageThreadPoller::timerCallback()
    {
        if (pending.exchange (false))
            callback();
    }
}
