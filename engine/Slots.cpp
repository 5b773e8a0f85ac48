/*
 * Moves the A/B slot states between the live parameter tree and two stored binary-XML blobs.
 * snapshotStateBlob encodes the live parameters, and applyStateBlob decodes a blob back into them.
 * Both pass the tree through stripNonPresetProperties, so a blob never carries the bypass or
 * instance-wide properties; applyStateBlob then re-adds the live bypass. selectSlot saves the
 * leaving slot's parameters into its blob before applying the target's, so only the inactive
 * slot's blob is current, and getSlotState reads the live slot from the parameters instead.
 * slotStateLock guards the blobs and slotNameLock the names.
 */
#include "engine/Slots.h"

#include "engine/ParamTree.h"
#include "engine/ZyrAudioProcessor.h"

namespace detail
{
    void stripNonPresetProperties (juce::ValueTree& tree)
    {
        tree.removeProperty ("isStateA", nullptr);
        tree.removeProperty ("presetName", nullptr);
        removeParamChildrenWithId (tree, ids::bypassOn);
    }

    void removeParamChildrenWithId (juce::ValueTree& tree, const juce::String& id)
    {
        // Walks from the last child down so that removing index i leaves the indices below it
        // unchanged; with four children and a match at 2, children 0 and 1 are still visited at
        // their old indices.
        for (int i = tree.getNumChildren(); --i >= 0;)
        {
            const auto child = tree.getChild (i);

            if (child.hasType ("PARAM") && child["id"].toString() == id)
                tree.removeChild (i, nullptr);
        }
    }

    juce::ValueTree readSlotTree (const void* data, size_t numBytes)
    {
        // Empty and oversized input fail before any parsing, so the 1048576-byte cap bounds the
        // work done on a blob of unknown origin.
        if (numBytes == 0 || numBytes > maxSlotBlobBytes)
            return {};

        const auto xml = readBinaryXml (data, numBytes);

        if (xml == nullptr)
            return {};

        auto tree = juce::ValueTree::fromXml (*xml);
        // A readable XML tree with another root type is rejected too, so callers need only test
        // isValid.
        return tree.hasType (paramTreeType) ? tree : juce::ValueTree();
    }
}

void writeDefaultValuesIntoTree (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters)
{
    for (auto child : tree)
    {
        // Every child is recursed into, PARAM ones included, so nested groups are reached; the
        // stored value is the default converted from 0..1 into the parameter's own range, and ids
        // that no parameter knows are skipped.
        if (child.hasType ("PARAM"))
            if (auto* parameter = parameters.getParameter (child["id"].toString()))
                child.setProperty ("value", (double) parameter->convertFrom0to1 (parameter->getDefaultValue()),
                                   nullptr);

        writeDefaultValuesIntoTree (child, parameters);
    }
}

namespace
{
    juce::MemoryBlock binaryOf (const juce::ValueTree& tree)
    {
        juce::MemoryBlock blob;

        // An invalid tree or a failed XML conversion leaves the block empty, which callers treat
        // as failure.
        if (tree.isValid())
            if (const auto xml = tree.createXml())
                juce::AudioProcessor::copyXmlToBinary (*xml, blob);

        return blob;
    }

    // Slot 0 and any negative slot map to A (0), and every positive slot maps to B (1), so any int
    // is accepted as a slot.
    size_t slotIndex (int slot) { return slot > 0 ? 1 : 0; }
}

void ZyrAudioProcessor::snapshotStateBlob (juce::MemoryBlock& out)
{
    auto tree = apvts.copyState();
    // Stamps the filter-off version, as the constructor does for the live tree, so the blob
    // records which filter values it holds.
    tree.setProperty (detail::filterOffSentinelsVersion, 1, nullptr);
    detail::stripNonPresetProperties (tree);
    out = binaryOf (tree);
}

bool ZyrAudioProcessor::applyStateBlob (const juce::MemoryBlock& blob)
{
    // Both flags go up before anything is read, and FinishApply's destructor lowers them in
    // reverse order and requests a refresh on every return, including the early failure.
    stateBeingApplied.store (true);
    dirtyTrackingSuppressed.store (true);

    struct FinishApply
    {
        ZyrAudioProcessor& processor;

        ~FinishApply()
        {
            processor.dirtyTrackingSuppressed.store (false);
            processor.stateBeingApplied.store (false);
            processor.requestUiRefresh();
        }
    } finish { *this };

    auto tree = detail::readSlotTree (blob.getData(), blob.getSize());

    if (! tree.isValid())
        return false;

    // The live tree is copied before replaceState so its bypass child can be carried into the new
    // state.
    const auto live = apvts.copyState();
    detail::migrateLegacyFilterBoundaryValues (tree);
    // Stripping also drops any bypass the blob carries, so only the live bypass child appended
    // below ends up in the tree.
    detail::stripNonPresetProperties (tree);

    // The bypass is global: the live one survives every slot apply.
    for (const auto& child : live)
    {
        if (child.hasType ("PARAM") && child["id"].toString() == ids::bypassOn)
        {
            tree.appendChild (child.createCopy(), nullptr);
            break;
        }
    }

    apvts.replaceState (tree);
    return true;
}

void ZyrAudioProcessor::selectStateA() { selectSlot (0); }
void ZyrAudioProcessor::selectStateB() { selectSlot (1); }

void ZyrAudioProcessor::selectSlot (int slot)
{
    const auto target = slotIndex (slot);
    const auto leaving = 1 - target;

    // Selecting the slot that is already live does nothing and leaves both blobs as they are.
    if ((size_t) liveSlot() == target)
        return;

    // Keeps liveSlotChanges odd from here until this method returns, whichever way it leaves.
    const LiveSlotChange change { liveSlotChanges };
    juce::MemoryBlock incoming;
    {
        // Saving the leaving slot and copying the target happen under one lock hold, so no other
        // holder of the lock sees one without the other; the apply below runs after the lock is
        // released.
        const juce::SpinLock::ScopedLockType lock (slotStateLock);
        snapshotStateBlob (slotState[leaving]);
        detail::copyBlob (incoming, slotState[target]);
    }

    if (! applyStateBlob (incoming))
        return;

    isStateA.store (target == 0);

    // A slot reached for the first time takes its just-applied parameters as its baseline; the
    // second test then re-checks dirtiness whenever a baseline exists, whether old or just
    // captured.
    if (! slotHasBaseline[target].load())
        captureSlotBaseline ((int) target);

    if (slotHasBaseline[target].load())
        recheckSlotDirty ((int) target);

    // Ends any running suppression window so that parameterChanged counts changes from now on.
    dirtySuppressUntilMs.store (0);
    requestUiRefresh();
}

bool ZyrAudioProcessor::getSlotState (int slot, juce::MemoryBlock& out)
{
    const auto s = slotIndex (slot);

    // The live slot's stored blob may lag behind the parameters, so it is read from them.
    if ((size_t) liveSlot() == s)
    {
        snapshotStateBlob (out);
        // An empty snapshot means the tree could not be encoded, so it fails before the parse
        // check.
        return ! out.isEmpty() && isValidSlotState (out.getData(), out.getSize());
    }

    {
        const juce::SpinLock::ScopedLockType lock (slotStateLock);
        detail::copyBlob (out, slotState[s]);
    }

    // A never-filled slot holds an empty blob, which readSlotTree rejects, so this returns false.
    return isValidSlotState (out.getData(), out.getSize());
}

bool ZyrAudioProcessor::setSlotState (int slot, const juce::MemoryBlock& blob)
{
    const auto s = slotIndex (slot);
    auto tree = detail::readSlotTree (blob.getData(), blob.getSize());

    if (! tree.isValid())
        return false;

    detail::stripNonPresetProperties (tree);
    // Re-encoding after stripping stores only preset content; the size is checked again because
    // the new encoding can differ in length from the input.
    const auto clean = binaryOf (tree);

    if (clean.isEmpty() || clean.getSize() > detail::maxSlotBlobBytes)
        return false;

    {
        const juce::SpinLock::ScopedLockType lock (slotStateLock);
        detail::copyBlob (slotState[s], clean);
    }

    // A stored-only slot needs just a refresh, while the live one must also push the blob into the
    // parameters.
    if ((size_t) liveSlot() != s)
    {
        requestUiRefresh();
        return true;
    }

    return applyStateBlob (clean);
}

void ZyrAudioProcessor::setSlotMeta (int slot, const juce::String& name, bool dirty, bool hasBaseline,
                                     const std::vector<float>& values)
{
    const auto s = slotIndex (slot);
    setSlotPresetName ((int) s, name);

    for (size_t i = 0; i < ids::numTracked; ++i)
        slotBaseline01[s][i].store (i < values.size() ? juce::jlimit (0.0f, 1.0f, values[i]) : 0.0f);

    slotHasBaseline[s].store (hasBaseline);
    // A slot without a baseline is never marked dirty, whatever the caller passes.
    slotDirty[s].store (dirty && hasBaseline);
    requestUiRefresh();
}

void ZyrAudioProcessor::setSlotPresetName (int slot, const juce::String& name)
{
    const auto trimmed = name.trim();
    {
        const juce::SpinLock::ScopedLockType lock (slotNameLock);
        // A name that trims to nothing, such as "  ", falls back to defaultSlotName.
        slotPreset[slotIndex (slot)] = trimmed.isEmpty() ? juce::String (detail::defaultSlotName) : trimmed;
    }
    requestUiRefresh();
}

bool ZyrAudioProcessor::copySlot (int from, int to)
{
    // Both ends on the same side (0 and -3 are both A; 1 and 5 are both B) leaves nothing to copy,
    // and this is reported as success.
    if ((from > 0) == (to > 0))
        return true;

    juce::MemoryBlock blob;

    if (! getSlotState (from, blob))
        return false;

    const auto f = slotIndex (from);
    // The source's baseline, name and flags are read before setSlotState touches the target, so
    // the copy reflects the source as it was when the blob was taken.
    const auto values = slotBaselineValues (from);
    juce::String name;
    {
        const juce::SpinLock::ScopedLockType lock (slotNameLock);
        name = slotPreset[f].trim();
    }
    const bool dirty = slotDirty[f].load();
    const bool hasBaseline = slotHasBaseline[f].load();

    if (! setSlotState (to, blob))
        return false;

    setSlotMeta (to, name.isEmpty() ? juce::String (detail::defaultSlotName) : name, dirty, hasBaseline,
                 { values.begin(), values.end() });
    return true;
}

bool ZyrAudioProcessor::isValidSlotState (const void* data, size_t size) const
{
    // Decodes the whole tree only to test it, applying the same size cap and root check as a real
    // load.
    return detail::readSlotTree (data, size).isValid();
}

void ZyrAudioProcessor::fillEmptySlotsOnFirstPrepare()
{
    // Runs once per instance; a later prepare after a release keeps whatever the slots hold.
    if (firstPrepareDone)
        return;

    juce::MemoryBlock snapshot;
    snapshotStateBlob (snapshot);
    {
        const juce::SpinLock::ScopedLockType lock (slotStateLock);

        // Only empty slots are filled, so blobs already restored from host state survive; with
        // none restored, both slots start as copies of the live state.
        for (auto& blob : slotState)
            if (blob.isEmpty())
                detail::copyBlob (blob, snapshot);
    }

    firstPrepareDone = true;
    requestUiRefresh();
}
