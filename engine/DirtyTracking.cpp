/*
 * Tracks, for each of the two slots, which tracked parameters differ from a captured baseline.
 * parameterChanged updates one bit of the live slot's slotDirtyMask and its slotDirty flag, and
 * always schedules a full recheck; handleAsyncUpdate later runs that recheck through
 * recheckSlotDirty and turns pending refresh requests into a change message. captureSlotBaseline
 * writes a new baseline while dirtySuppressUntilMs makes parameterChanged ignore changes. Any
 * change of a slot's dirty flag requests a UI refresh, and dirtyRecheckLock stops the deferred
 * recheck while another holder has the lock.
 */
#include "engine/DirtyTracking.h"

#include "engine/ZyrAudioProcessor.h"

namespace detail
{
    // Example: an hpfHz of 9.4 rounds to 9, below 10, so it reads as off (-1); 9.6 rounds to 10
    // and compares as 10.
    double quantiseForComparison (const juce::String& id, double value)
    {
        // Halves round away from zero where the value decides "off", to even where it is shown.
        if (id == ids::hpfHz)
            return std::round ((float) value) < 10.0f ? -1.0 : (double) juce::roundToInt (value);

        // Example: 20000.4 compares as 20000, while 20000.6 rounds above 20000 and reads as off
        // (-1).
        if (id == ids::lpfHz)
            return std::round ((float) value) > 20000.0f ? -1.0 : (double) juce::roundToInt (value);

        // Example: a mix of 49.6 and one of 50.4 both compare as 50, so moving between them does
        // not mark the slot.
        if (id == ids::globalMix || id == ids::limiterButton || id == ids::filterButton || id == ids::wetPolarity
            || id == ids::channelMode)
            return (double) juce::roundToInt (value);

        // Example: 0.124 becomes 12 and 0.126 becomes 13 hundredths, so they differ; 0.121 and
        // 0.124 both give 0.12.
        return (double) juce::roundToInt (value * 100.0) / 100.0;
    }

    bool paramMatchesBaseline (const juce::AudioProcessorValueTreeState& parameters, const juce::String& id,
                               float normalisedNow, float normalisedBaseline)
    {
        if (auto* parameter = parameters.getParameter (id))
        {
            // The range itself, not the parameter: its custom cutoff curves apply, its snapping does not.
            const auto& range = parameter->getNormalisableRange();
            return quantiseForComparison (id, range.convertFrom0to1 (normalisedNow))
                   == quantiseForComparison (id, range.convertFrom0to1 (normalisedBaseline));
        }

        // Fallback for an id the state has no parameter for.
        return std::abs (normalisedNow - normalisedBaseline) <= 0.000001f;
    }

    bool dirtySuppressionActive (uint32_t untilMs, uint32_t nowMs) noexcept
    {
        // Example: with untilMs 5 and nowMs 0xFFFFFFF0 after a wrap, the unsigned difference is
        // 21, which is positive, so the capture still holds.
        return untilMs != 0 && (int32_t) (untilMs - nowMs) > 0;
    }
}

namespace
{
    // Normalised values are clamped before they are compared or stored as a baseline.
    float clamped01 (float v) { return juce::jlimit (0.0f, 1.0f, v); }
}

// Slot 0 is A, slot 1 is B.
int ZyrAudioProcessor::liveSlot() const noexcept { return isStateA.load() ? 0 : 1; }

void ZyrAudioProcessor::requestUiRefresh() noexcept
{
    // handleAsyncUpdate consumes this flag and sends the change message; rtAsync.pending is raised
    // with it, as it is with every pending flag here.
    uiRefreshPending.store (true);
    rtAsync.pending.store (true);
}

void ZyrAudioProcessor::parameterChanged (const juce::String& parameterId, float)
{
    // Whatever happens below, the next poller tick re-checks the whole live slot.
    struct RecheckOnExit
    {
        ZyrAudioProcessor& processor;

        ~RecheckOnExit()
        {
            processor.dirtyRecheckPending.store (true);
            processor.rtAsync.pending.store (true);
        }
    } recheckOnExit { *this };

    // The early returns still leave the full recheck scheduled by recheckOnExit.
    if (dirtyTrackingSuppressed.load() || stateBeingApplied.load())
        return;

    if (detail::dirtySuppressionActive (dirtySuppressUntilMs.load(), juce::Time::getMillisecondCounter()))
        return;

    size_t f = 0;

    // The address check skips the string comparison when the caller passes the stored id object
    // itself.
    while (f < trackedParamIds.size() && &parameterId != &trackedParamIds[f] && parameterId != trackedParamIds[f])
        ++f;

    // Untracked ids and tracked ids whose parameter is missing change no bit.
    if (f == trackedParamIds.size() || trackedParams[f] == nullptr)
        return;

    const auto s = (size_t) liveSlot();

    if (! slotHasBaseline[s].load())
        return;

    const float v = clamped01 (trackedParams[f]->getValue());
    // Bit f of the int32 mask, so f must stay below 32.
    const auto bit = (int32_t) (1u << f);

    // The dirty flag is exchanged, so of two racing updaters exactly one sees a transition.
    if (detail::paramMatchesBaseline (apvts, parameterId, v, slotBaseline01[s][f].load()))
    {
        // fetch_and returns the old mask; clearing the bit again gives the mask as it is after
        // this change.
        const auto mask = slotDirtyMask[s].fetch_and (~bit) & ~bit;

        // exchange returns the old flag, so a refresh is requested only when the flag actually
        // flips.
        if (slotDirty[s].exchange (mask != 0) != (mask != 0))
            requestUiRefresh();
    }
    else
    {
        slotDirtyMask[s].fetch_or (bit);

        if (! slotDirty[s].exchange (true))
            requestUiRefresh();
    }
}

void ZyrAudioProcessor::handleAsyncUpdate()
{
    if (dirtyRecheckPending.exchange (false))
    {
        // setStateInformation holds this lock while it restores a state.
        const juce::SpinLock::ScopedTryLockType noRestore (dirtyRecheckLock);

        if (! noRestore.isLocked())
        {
            // A host is restoring a state: the next tick re-checks.
            dirtyRecheckPending.store (true);
            rtAsync.pending.store (true);
        }
        else if (const auto s = liveSlot(); slotHasBaseline[(size_t) s].load())
        {
            recheckSlotDirty (s);
        }
    }

    if (uiRefreshPending.exchange (false))
        sendChangeMessage();
}

void ZyrAudioProcessor::recheckSlotDirty (int slot)
{
    // Any slot above 0 means B; every other value means A.
    const auto s = (size_t) (slot > 0 ? 1 : 0);
    int32_t mask = 0;

    for (size_t i = 0; i < trackedParams.size(); ++i)
    {
        if (trackedParams[i] == nullptr)
            continue;

        const float v = clamped01 (trackedParams[i]->getValue());

        if (! detail::paramMatchesBaseline (apvts, trackedParamIds[i], v, slotBaseline01[s][i].load()))
            mask |= (int32_t) (1u << i);
    }

    // The rebuilt mask replaces the old one whole, dropping any bit that parameterChanged left
    // stale.
    slotDirtyMask[s].store (mask);

    if (slotDirty[s].exchange (mask != 0) != (mask != 0))
        requestUiRefresh();
}

void ZyrAudioProcessor::captureSlotBaseline (int slot)
{
    // Changes that arrive while the baseline is being written are ignored; 0 would mean "none".
    auto target = juce::Time::getMillisecondCounter() + 200;
    // The counter may wrap to 0, which would read as "no capture".
    target = target == 0 ? 1 : target;

    // Only extends a suppression: if one already lasts past target, it is kept; on a failed
    // exchange, current is reloaded and checked again.
    for (auto current = dirtySuppressUntilMs.load(); ! detail::dirtySuppressionActive (current, target);)
        if (dirtySuppressUntilMs.compare_exchange_weak (current, target))
            break;

    const auto s = (size_t) (slot > 0 ? 1 : 0);

    for (size_t i = 0; i < trackedParams.size(); ++i)
        slotBaseline01[s][i].store (trackedParams[i] != nullptr ? clamped01 (trackedParams[i]->getValue()) : 0.0f);

    slotHasBaseline[s].store (true);
    slotDirtyMask[s].store (0);
    slotDirty[s].store (false);

    // Suppression ends as soon as the baseline is written instead of running out after 200 ms.
    dirtySuppressUntilMs.store (0);
    requestUiRefresh();
}

void ZyrAudioProcessor::onPresetLoaded (const juce::String& presetKey)
{
    const auto s = liveSlot();
    // The name is set before the baseline, so the refresh shows the new preset as unmodified.
    setSlotPresetName (s, presetKey);
    captureSlotBaseline (s);
    requestUiRefresh();
}

std::array<float, ids::numTracked> ZyrAudioProcessor::slotBaselineValues (int slot) const
{
    const auto s = (size_t) (slot > 0 ? 1 : 0);
    std::array<float, ids::numTracked> values {};

    for (size_t i = 0; i < values.size(); ++i)
        values[i] = slotBaseline01[s][i].load();

    return values;
}
