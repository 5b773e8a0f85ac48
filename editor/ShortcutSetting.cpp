#include "editor/ShortcutSetting.h"
#include "editor/ZyrAudioProcessorEditor.h"

namespace vornUiShortcuts
{
    juce::File getSettingsFile (const juce::String&)
    {
        return {};
    }
    void readSetting (ZyrAudioProcessor&) {}
    void setEnabled (ZyrAudioProcessor&, bool) {}
    Subscription::~Subscription()
    {
        unsubscribe();
    }
    void Subscription::subscribe (std::atomic<int32_t>*, const juce::String&, int, std::function<void()>) {}
    void Subscription::unsubscribe() {}
}

void ZyrAudioProcessorEditor::refreshShortcutsButton() {}
