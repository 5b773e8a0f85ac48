#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

namespace ostrik::rt
{
    // Hands work from any thread to the message thread without posting a message: the caller only
    // raises `pending`, and the timer runs the callback on its next tick. Safe on the audio thread,
    // unlike juce::AsyncUpdater::triggerAsyncUpdate. The owner starts the timer.
    class MessageThreadPoller : public juce::Timer
    {
    public:
        explicit MessageThreadPoller (std::function<void()> callbackToUse);
        ~MessageThreadPoller() override;

        void timerCallback() override;

        std::function<void()> callback;
        std::atomic<bool> pending { false };

    private:
        JUCE_DECLARE_NON_COPYABLE (MessageThreadPoller)
    };
}
