#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <functional>

class ZyrAudioProcessor;

// The keyboard-shortcut switch: a per-user file holding "1\n" or "0\n", and the process-wide list
// of open editors that a toggle is passed on to. The list is used on the message thread only.
namespace vornUiShortcuts
{
    juce::File getSettingsFile (const juce::String& productName);

    // Reads the file into the processor's setting (3 or 2); anything but "0\n" or "1\n" changes nothing.
    void readSetting (ZyrAudioProcessor& processor);

    // Sets, writes and passes on the setting to the other editors of the same product and wrapper type.
    void setEnabled (ZyrAudioProcessor& processor, bool enabled);

    class Subscription
    {
    public:
        Subscription() = default;
        ~Subscription();

        // Joins the process-wide list.
        void subscribe (std::atomic<int32_t>* setting, const juce::String& product, int wrapper,
                        std::function<void()> onChange);
        // Leaves the list; safe to call twice.
        void unsubscribe();
        bool isRegistered() const noexcept { return flag != nullptr; }

        std::atomic<int32_t>* flag = nullptr;
        juce::String productName;
        int wrapperType = 0;
        std::function<void()> callback;

        JUCE_DECLARE_NON_COPYABLE (Subscription)
    };
}
