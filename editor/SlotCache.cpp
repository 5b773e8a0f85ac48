/*
 * Keeps the editor's cached A/B slot names, dirty flags and baseline values in step with the
 * processor. refreshSlotUi first tries refreshSlotCache, which decodes the slot's stored state
 * blob and fills the baseline either from the processor or from the values stored in the blob
 * itself. When that fails, it falls back to the name, the flags and any processor baseline.
 * initialiseSlotBaseline does a one-time setup, asking the processor to capture a baseline if it
 * has none. The helpers look up a parameter's number in a value tree, either as a plain property
 * or as a "PARAM" node's value.
 */
#include "editor/ZyrAudioProcessorEditor.h"
#include "engine/ParamTree.h"
#include "engine/Slots.h"

#include <cmath>

namespace
{
    bool validSlot (int slot)
    {
        // Any other value, negative ones included, turns each editor method in this file into a
        // no-op.
        return slot == 0 || slot == 1;
    }

    std::array<juce::String, 2> copySlotNames (ZyrAudioProcessor& processor)
    {
        // The array is returned by value, so the spin lock is held only while the two names are
        // copied.
        const juce::SpinLock::ScopedLockType lock (processor.slotNameLock);
        return processor.slotPreset;
    }

    // A number, or a text that is a number once trimmed; finite only.
    bool readNumber (const juce::var& value, double& out)
    {
        // A bool counts as a number: true reads as 1.0.
        if (value.isInt() || value.isInt64() || value.isDouble() || value.isBool())
        {
            out = (double) value;
            // NaN and infinity are rejected even when they are stored as doubles.
            return std::isfinite (out);
        }

        // The same reader as host states and presets: a host's decimal-comma locale changes nothing.
        return value.isString() && detail::parseStrictFloat (value.toString(), out);
    }

    // Depth-first, the node's own properties before its children's.
    bool findProperty (const juce::ValueTree& tree, const juce::Identifier& name, double& out)
    {
        // A property with this name that is not a number does not stop the search: the children
        // are tried next.
        if (tree.hasProperty (name) && readNumber (tree.getProperty (name), out))
            return true;

        for (const auto& child : tree)
            if (findProperty (child, name, out))
                return true;

        return false;
    }

    // The stored value of the first "PARAM" node with that id.
    bool findParamValue (const juce::ValueTree& tree, const juce::String& id, double& out)
    {
        for (const auto& child : tree)
        {
            // The first matching node ends the loop over its siblings, whether or not its value
            // reads as a number.
            if (child.hasType ("PARAM") && child.getProperty ("id").toString() == id)
                return readNumber (child.getProperty ("value"), out);

            if (findParamValue (child, id, out))
                return true;
        }

        return false;
    }
}

void ZyrAudioProcessorEditor::refreshSlotName (int slot)
{
    if (!validSlot (slot))
        return;

    // The processor's trimmed slot name wins when it is not empty.
    const auto name = copySlotNames (processor)[(size_t) slot].trim();
    if (name.isNotEmpty())
    {
        slotNames[(size_t) slot] = name;
        return;
    }

    // Otherwise the live state's preset name is used; if both are empty, the cached name stays as
    // it was.
    const auto presetName = processor.apvts.state.getProperty ("presetName").toString().trim();
    if (presetName.isNotEmpty())
        slotNames[(size_t) slot] = presetName;
}

void ZyrAudioProcessorEditor::initialiseSlotBaseline (int slot)
{
    if (!validSlot (slot))
        return;

    const auto i = (size_t) slot;
    // The setup runs only while the cache has no baseline; later calls only update the display.
    if (!slotHasBaseline[i])
    {
        if (slotNames[i].trim().isEmpty())
            slotNames[i] = detail::defaultSlotName;

        // The processor captures its own baseline first, so the cache and the processor agree
        // afterwards.
        if (!processor.slotHasBaseline[i].load())
            processor.captureSlotBaseline (slot);

        slotBaselines[i] = processor.slotBaselineValues (slot);
        slotDirty[i] = processor.slotDirty[i].load();
        slotHasBaseline[i] = processor.slotHasBaseline[i].load();
    }

    updatePresetDisplay();
}

void ZyrAudioProcessorEditor::refreshSlotUi (int slot)
{
    if (!validSlot (slot))
        return;

    const auto i = (size_t) slot;
    // The full refresh fails when the slot has no blob, the blob does not decode, or it has the
    // wrong type. In the fallback, cached baselines are replaced only when the processor has one.
    if (!refreshSlotCache (slot))
    {
        refreshSlotName (slot);
        slotDirty[i] = processor.slotDirty[i].load();
        slotHasBaseline[i] = processor.slotHasBaseline[i].load();
        if (slotHasBaseline[i])
            slotBaselines[i] = processor.slotBaselineValues (slot);
    }

    updatePresetDisplay();
    repaint();
}

bool ZyrAudioProcessorEditor::refreshSlotCache (int slot)
{
    if (!validSlot (slot))
        return false;

    const auto i = (size_t) slot;
    juce::MemoryBlock blob;
    if (!processor.getSlotState (slot, blob))
        return false;

    auto tree = detail::readSlotTree (blob.getData(), blob.getSize());
    // A blob that decodes to a tree of another type counts as a failure too.
    if (!tree.isValid() || !tree.hasType (detail::paramTreeType))
        return false;
    detail::stripNonPresetProperties (tree);

    const auto name = copySlotNames (processor)[i].trim();
    // An empty name falls back to the default here, unlike refreshSlotName, which tries the live
    // preset name.
    slotNames[i] = name.isNotEmpty() ? name : juce::String (detail::defaultSlotName);

    if (processor.slotHasBaseline[i].load())
    {
        slotBaselines[i] = processor.slotBaselineValues (slot);
    }
    else
    {
        // No baseline yet: the slot's own stored values, so that a copy or paste carries this
        // slot and not whatever is live.
        for (size_t p = 0; p < trackedParams.size(); ++p)
        {
            auto* parameter = trackedParams[p];
            if (parameter == nullptr)
            {
                // An unset tracked parameter reads as 0.
                slotBaselines[i][p] = 0.0f;
                continue;
            }

            double stored = 0.0;
            // A property named after the id anywhere in the tree is tried first, then a "PARAM"
            // node's value. The stored value is in the parameter's own range, so it goes through
            // convertTo0to1 and is clamped to 0..1.
            if (findProperty (tree, ids::tracked[p], stored) || findParamValue (tree, ids::tracked[p], stored))
                slotBaselines[i][p] = juce::jlimit (0.0f, 1.0f, parameter->convertTo0to1 ((float) stored));
            else
                slotBaselines[i][p] = parameter->getValue();
        }
    }

    // After success the cache always has a baseline, even when the processor has none.
    slotHasBaseline[i] = true;
    slotDirty[i] = processor.slotDirty[i].load();
    return true;
}
