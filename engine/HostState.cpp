/*
 * Saves and restores the host state: an XML root whose attributes hold the live slot, bypass, the
 * shortcut setting and each slot's preset name, dirty flag and baseline, with STATE_A and STATE_B
 * children carrying each slot's binary parameter XML as base64. getStateInformation merges a fresh
 * snapshot into the live slot's blob under slotStateLock before encoding. setStateInformation
 * reads each slot through loadSlotFromStateTree, which validates, migrates and normalises it,
 * applies the live slot's blob, then installs names, baselines and blobs while holding
 * dirtyRecheckLock so the poller's recheck cannot run halfway through.
 */
#include "engine/HostState.h"

#include "engine/DirtyTracking.h"
#include "engine/ParamTree.h"
#include "engine/Slots.h"
#include "engine/ZyrAudioProcessor.h"
#include "xml/OutsideXml.h"

namespace
{
    // Whether the attribute's integer value is not 0, read as juce::String::getIntValue reads it
    // (white space, a sign, digits up to the first other character) but without its signed
    // overflow on "-2147483648".
    bool intAttributeIsNonZero (const juce::XmlElement& xml, const char* name)
    {
        auto p = xml.getStringAttribute (name).getCharPointer().findEndOfWhitespace();

        // The sign is skipped since only whether the value is zero matters.
        if (*p == '-')
            ++p;

        // Unsigned, so "-2147483648" reads as 2147483648 and stays non-zero without signed
        // overflow.
        uint32_t value = 0;

        for (auto c = p.getAndAdvance(); c >= '0' && c <= '9'; c = p.getAndAdvance())
            value = value * 10 + (uint32_t) (c - '0');

        return value != 0;
    }
}

namespace detail
{
    juce::String formatBaselineCsv (const std::array<float, ids::numTracked>& baseline)
    {
        juce::StringArray values;

        for (const auto v : baseline)
            values.add (juce::String ((double) v, 9));

        return values.joinIntoString (",");
    }

    bool decodeSlotBlob (const juce::String& text, juce::MemoryBlock& out)
    {
        // Example: for "12.ab..." the dot sits at 2 and the size text is "12"; with no dot,
        // indexOfChar gives -1 and the check below fails.
        const auto dot = text.indexOfChar ('.');
        const auto sizeText = text.substring (0, dot);

        if (dot < 1 || dot > 7 || ! sizeText.containsOnly ("0123456789"))
            return false;

        const auto size = sizeText.getLargeIntValue();

        // The declared size is bounded before any decoding happens.
        if (size < 1 || size > (juce::int64) maxSlotBlobBytes)
            return false;

        juce::MemoryBlock decoded;

        // The whole text, size prefix included, goes to fromBase64Encoding.
        if (! decoded.fromBase64Encoding (text))
            return false;

        out = std::move (decoded);
        return true;
    }

    SlotLoadResult loadSlotFromStateTree (const juce::XmlElement& root, int slot,
                                          const juce::AudioProcessorValueTreeState& parameters)
    {
        SlotLoadResult result;
        const bool b = slot > 0;
        const juce::XmlElement* element = nullptr;

        for (const auto* child : root.getChildIterator())
        {
            // The first child with the slot's tag, matched without regard to case, is the only one
            // read.
            if (child->getTagName().equalsIgnoreCase (b ? "STATE_B" : "STATE_A"))
            {
                element = child;
                break;
            }
        }

        if (element == nullptr)
            return result;

        const auto text = element->getAllSubText().trim();
        juce::MemoryBlock blob;

        // The text length is capped before the blob is decoded.
        if (text.isEmpty() || text.length() > maxSlotTextChars || ! decodeSlotBlob (text, blob))
            return result;

        const auto xml = readBinaryXml (blob.getData(), blob.getSize());

        if (xml == nullptr || ! validateParamXml (*xml, parameters))
            return result;

        auto tree = juce::ValueTree::fromXml (*xml);
        migrateLegacyFilterBoundaryValues (tree);

        // A slot whose tree cannot be normalised fails to load.
        if (! normaliseParamTree (tree, parameters, { ids::bypassOn }))
            return result;

        stripNonPresetProperties (tree);
        blob.reset();

        // The stored blob is rebuilt from the cleaned tree, so it never carries properties that
        // stripNonPresetProperties removed.
        if (const auto cleanXml = tree.createXml())
            juce::AudioProcessor::copyXmlToBinary (*cleanXml, blob);

        if (blob.isEmpty() || blob.getSize() > maxSlotBlobBytes)
            return result;

        result.blob = std::move (blob);
        result.presetName = root.getStringAttribute (b ? "slotPresetB" : "slotPresetA", defaultSlotName);
        result.dirty = intAttributeIsNonZero (root, b ? "slotDirtyB" : "slotDirtyA");

        const bool hasBaseline = intAttributeIsNonZero (root, b ? "slotHasBaselineB" : "slotHasBaselineA");
        const auto list = root.getStringAttribute (b ? "slotBaselineB01" : "slotBaselineA01");
        const auto entries = juce::StringArray::fromTokens (list, ",", "");
        // A stored baseline is used only when its flag is set and it has exactly one entry per
        // tracked parameter, each of which parses.
        bool storedBaseline = hasBaseline && entries.size() == ids::numTracked;

        for (int i = 0; storedBaseline && i < ids::numTracked; ++i)
        {
            double value = 0.0;
            storedBaseline = parseStrictFloat (entries[i], value);
            // Each entry is clamped to the normalised range as it is read.
            result.baseline[(size_t) i] = (float) juce::jlimit (0.0, 1.0, value);
        }

        if (! storedBaseline)
            result.dirty = false;

        for (size_t i = 0; i < ids::tracked.size(); ++i)
        {
            const juce::String id (ids::tracked[i]);
            float n = 0.0f;

            // A tracked id without a parameter keeps the value 0.
            if (auto* parameter = parameters.getParameter (id))
                n = parameter->convertTo0to1 ((float) tree.getChildWithProperty ("id", id)["value"]);

            if (! storedBaseline)
                result.baseline[i] = n;

            if (! paramMatchesBaseline (parameters, id, n, result.baseline[i]))
                result.dirtyMask |= (int32_t) (1u << i);
        }

        result.loaded = true;
        return result;
    }
}

void ZyrAudioProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    juce::XmlElement root (detail::hostStateTag);

    // Read before isStateA: a switch that starts or ends from here on changes the count.
    const auto changesBefore = liveSlotChanges.load();
    // isStateA is read after the count, so a switch that lands in between also changes the count.
    const bool aLive = isStateA.load();
    const auto* bypass = apvts.getParameter (ids::bypassOn);

    root.setAttribute ("isStateA", aLive ? 1 : 0);
    root.setAttribute ("globalBypassOn", bypass != nullptr && bypass->getValue() >= 0.5f ? 1 : 0);
    // Only bit 0 goes into the state.
    root.setAttribute ("uiShortcutsEnabled", uiShortcutsEnabled.load() & 1);

    juce::MemoryBlock snapshot;
    snapshotStateBlob (snapshot);

    std::array<juce::MemoryBlock, 2> blobs;
    {
        const juce::SpinLock::ScopedLockType lock (slotStateLock);

        // The snapshot belongs to the slot that was live when it was taken, and only when no switch
        // or restore overlapped it; otherwise that slot keeps the blob the switch stored for it.
        const bool stillLive = (changesBefore & 1) == 0 && liveSlotChanges.load() == changesBefore
                               && isStateA.load() == aLive;

        if (stillLive && ! snapshot.isEmpty())
            detail::copyBlob (slotState[aLive ? 0 : 1], snapshot);

        // The blobs are copied under the lock so the base64 encoding below runs without it.
        detail::copyBlob (blobs[0], slotState[0]);
        detail::copyBlob (blobs[1], slotState[1]);
    }

    std::array<juce::String, 2> names;
    {
        const juce::SpinLock::ScopedLockType lock (slotNameLock);
        // The names are copied under their own lock.
        names = slotPreset;
    }

    // A key may hold characters that no XML document carries (a file named by hand); written as
    // they are, they would make the whole state unreadable.
    root.setAttribute ("slotPresetA", outsideXml::withWritableCharacters (names[0]));
    root.setAttribute ("slotPresetB", outsideXml::withWritableCharacters (names[1]));
    root.setAttribute ("slotDirtyA", slotDirty[0].load() ? 1 : 0);
    root.setAttribute ("slotDirtyB", slotDirty[1].load() ? 1 : 0);
    root.setAttribute ("slotHasBaselineA", slotHasBaseline[0].load() ? 1 : 0);
    root.setAttribute ("slotHasBaselineB", slotHasBaseline[1].load() ? 1 : 0);
    root.setAttribute ("slotBaselineA01", detail::formatBaselineCsv (slotBaselineValues (0)));
    root.setAttribute ("slotBaselineB01", detail::formatBaselineCsv (slotBaselineValues (1)));

    root.createNewChildElement ("STATE_A")->addTextElement (blobs[0].toBase64Encoding());
    root.createNewChildElement ("STATE_B")->addTextElement (blobs[1].toBase64Encoding());
    root.setAttribute ("pluginVersion", "1.5.4");

    copyXmlToBinary (root, destination);
}

void ZyrAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // An empty, null or oversized state is ignored, leaving the current state as it is.
    if (data == nullptr || sizeInBytes < 1 || sizeInBytes > detail::maxHostStateBytes)
        return;

    const auto xml = detail::readBinaryXml (data, (size_t) sizeInBytes);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (detail::hostStateTag))
        return;

    auto a = detail::loadSlotFromStateTree (*xml, 0, apvts);
    auto b = detail::loadSlotFromStateTree (*xml, 1, apvts);

    // When neither slot loads, nothing is changed.
    if (! a.loaded && ! b.loaded)
        return;

    // A state without the attribute makes A live.
    bool aLive = xml->getBoolAttribute ("isStateA", true);

    // With one slot missing, both slots take the loaded one and it becomes live.
    if (! b.loaded)
    {
        b = a;
        aLive = true;
    }
    else if (! a.loaded)
    {
        a = b;
        aLive = false;
    }

    const std::array<const detail::SlotLoadResult*, 2> slots { &a, &b };
    const auto live = aLive ? 0 : 1;
    // Held to the end of the function, covering the recheck below.
    const juce::SpinLock::ScopedLockType noPollerRecheck (dirtyRecheckLock);

    {
        const LiveSlotChange change { liveSlotChanges };

        // A failed apply returns before any name, baseline or blob changes.
        if (! applyStateBlob (slots[(size_t) live]->blob))
            return;

        {
            const juce::SpinLock::ScopedLockType lock (slotNameLock);

            for (size_t s = 0; s < 2; ++s)
            {
                const auto name = slots[s]->presetName.trim();
                // A blank name falls back to the default slot name.
                slotPreset[s] = name.isEmpty() ? juce::String (detail::defaultSlotName) : name;
            }
        }

        // A choice the user made in the editor (bit 1) outranks the project's.
        const int32_t shortcuts = ! xml->hasAttribute ("uiShortcutsEnabled")
                                      || intAttributeIsNonZero (*xml, "uiShortcutsEnabled")
                                      ? 1
                                      : 0;

        // The project's setting is written only while bit 1 is clear; a failed exchange reloads
        // current and checks bit 1 again.
        for (auto current = uiShortcutsEnabled.load(); (current & 2) == 0;)
            if (uiShortcutsEnabled.compare_exchange_weak (current, shortcuts))
                break;

        for (size_t s = 0; s < 2; ++s)
        {
            for (size_t i = 0; i < ids::numTracked; ++i)
                slotBaseline01[s][i].store (slots[s]->baseline[i]);

            // Every loaded slot has a baseline, stored or taken from its values.
            slotHasBaseline[s].store (true);
            slotDirtyMask[s].store (slots[s]->dirtyMask);
            slotDirty[s].store (slots[s]->dirty);
        }

        {
            const juce::SpinLock::ScopedLockType lock (slotStateLock);
            detail::copyBlob (slotState[0], a.blob);
            detail::copyBlob (slotState[1], b.blob);
        }

        // The live slot is switched last, after the data of both slots is in place.
        isStateA.store (aLive);
    }

    // The mask taken from the state is checked again against the parameters as the apply left
    // them.
    recheckSlotDirty (live);
    // Clears any suppression still running from an earlier baseline capture.
    dirtySuppressUntilMs.store (0);

    if (auto* bypass = apvts.getParameter (ids::bypassOn); bypass != nullptr && xml->hasAttribute ("globalBypassOn"))
        bypass->setValueNotifyingHost (xml->getBoolAttribute ("globalBypassOn") ? 1.0f : 0.0f);

    requestUiRefresh();
}
