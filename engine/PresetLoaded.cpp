/*
 * Records a loaded preset against the active slot (0 while isStateA is set, else 1): its name, a
 * 0..1 snapshot of every tracked parameter as the clean baseline, cleared dirty marks, and the
 * refresh requests.
 */
#include "engine/ZyrAudioProcessor.h"

void ZyrAudioProcessor::onPresetLoaded (const juce::String& presetKey)
{
    const size_t slot = isStateA.load() ? 0 : 1;

    {
        const juce::SpinLock::ScopedLockType lock (slotNameLock);
        const auto name = presetKey.trim();
        slotPreset[slot] = name.isEmpty() ? juce::String ("Factory/Default") : name;
    }

    // A null tracked parameter gets baseline 0, so indices stay aligned with trackedParams.
    for (size_t i = 0; i < trackedParams.size(); ++i)
        slotBaseline01[slot][i].store (
            trackedParams[i] != nullptr ? juce::jlimit (0.0f, 1.0f, trackedParams[i]->getValue()) : 0.0f);

    slotDirtyMask[slot].store (0);
    slotDirty[slot].store (false);
    slotHasBaseline[slot].store (true);
    uiRefreshPending.store (true);
    rtAsync.pending.store (true);
}
