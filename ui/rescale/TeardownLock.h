#pragma once

#include <juce_events/juce_events.h>

#include <optional>

namespace vornRescale
{
    // The first base class of a view that a host may delete off the message thread. The view's
    // destructor takes the message-manager lock here first; being the first base, this goes last, so
    // the lock lasts until every member and the component base are gone. Meanwhile the message
    // thread runs nothing: no timer, delayed call or posted message reaches a half-destroyed view,
    // and one that runs afterwards finds its weak references and safe pointers cleared.
    class TeardownLock
    {
    protected:
        TeardownLock() = default;
        ~TeardownLock() = default;

        // Takes the lock unless this thread is the message thread or holds it already. Whether this
        // thread may touch components: false only without a message manager.
        bool lockForTeardown()
        {
            auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

            if (messageManager == nullptr)
                return false;

            if (!messageManager->currentThreadHasLockedMessageManager())
                lock.emplace();

            return messageManager->currentThreadHasLockedMessageManager();
        }

    private:
        std::optional<juce::MessageManagerLock> lock;

        JUCE_DECLARE_NON_COPYABLE (TeardownLock)
    };
}
