#pragma once

#include "engine/Meters.h"
#include "engine/MessageThreadPoller.h"
#include "engine/ParameterIds.h"
#include "engine/SignalChain.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class PresetStore;

// One plug-in instance: parameters, audio chain, A/B slots, host state and preset library.
// Threads: the host's thread constructs, prepares, releases and saves; the audio thread runs
// processBlock; parameterChanged comes from any thread; timers and slot operations run on the
// message thread. Cross-thread values are single atomics; the two spin locks guard the slot blobs
// and the slot names and are never taken on the audio thread.
class ZyrAudioProcessor : public juce::AudioProcessor,
                          public juce::ChangeBroadcaster,
                          public juce::Timer,
                          public juce::AsyncUpdater,
                          public juce::AudioProcessorValueTreeState::Listener
{
public:
    ZyrAudioProcessor();
    ~ZyrAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Any thread; touches atomics only.
    void parameterChanged (const juce::String& parameterId, float newValue) override;
    // Message thread, run by rtAsync only; the AsyncUpdater base itself is never triggered.
    void handleAsyncUpdate() override;
    // Message thread, every 16 ms: lets the meters fall once the host stops sending blocks.
    void timerCallback() override;
    // The timer's meter step at a given time (seconds on the high-resolution millisecond counter).
    void advanceMeters (double nowSeconds);

    juce::AudioProcessorValueTreeState apvts;
    ostrik::rt::MessageThreadPoller rtAsync;

    // Meter values for the editor (display levels 0..1) and whether audio is arriving while the
    // host plays. Written by the audio thread and the meter timer, relaxed.
    std::atomic<float> inputMeterLevel { 0.0f };
    std::atomic<float> outputMeterLevel { 0.0f };
    std::atomic<bool> audioActive { false };

    // Slot bookkeeping the editor reads: index 0 is slot A, 1 is slot B.
    std::atomic<bool> isStateA { true };
    juce::SpinLock slotNameLock;
    std::array<juce::String, 2> slotPreset { "Factory/Default", "Factory/Default" }; // guarded by slotNameLock
    std::array<std::atomic<bool>, 2> slotDirty {};
    std::array<std::atomic<bool>, 2> slotHasBaseline {};

    // Bit 0: keyboard shortcuts on; bit 1: the value came from the per-user setting.
    std::atomic<int32_t> uiShortcutsEnabled { 1 };

    // The preset library: its folders, preset files and loads and saves for the editor.
    PresetStore* getPresetStore() const noexcept { return presetStore.get(); }

    // A/B slots, on the message thread. Slot 0 is A, any slot above 0 is B. Each operation that
    // changes a slot's name, blob, baseline or dirty flag ends with a change message.
    void selectStateA();
    void selectStateB();
    // Copies blob, name, baseline and dirty flag; onto the live slot this applies the parameters.
    bool copySlot (int from, int to);
    // The live slot is read from the parameters, the other one from its stored blob.
    bool getSlotState (int slot, juce::MemoryBlock& out);
    // Stores the blob (and applies it when the slot is live); name and baseline stay for setSlotMeta.
    bool setSlotState (int slot, const juce::MemoryBlock& blob);
    void setSlotMeta (int slot, const juce::String& name, bool dirty, bool hasBaseline,
                      const std::vector<float>& values);
    void setSlotPresetName (int slot, const juce::String& name);
    bool isValidSlotState (const void* data, size_t size) const;

    // Dirty tracking: the slot's current parameters become its clean baseline.
    void captureSlotBaseline (int slot);
    std::array<float, ids::numTracked> slotBaselineValues (int slot) const;
    // Called by the preset store after a load: names the live slot and takes its baseline.
    void onPresetLoaded (const juce::String& presetKey);

private:
    // Odd while a slot switch or a state restore changes which slot is live; counted by
    // LiveSlotChange, read by getStateInformation.
    struct LiveSlotChange
    {
        explicit LiveSlotChange (std::atomic<uint32_t>& c) : count (c) { ++count; }
        ~LiveSlotChange() { ++count; }
        std::atomic<uint32_t>& count;
    };

    int liveSlot() const noexcept;
    void requestUiRefresh() noexcept;
    void recheckSlotDirty (int slot);
    void selectSlot (int slot);
    // Host thread, inside the first prepareToPlay: empty slot blobs get the live state.
    void fillEmptySlotsOnFirstPrepare();
    // Blob of the live parameters without the bypass; empty when it cannot be made.
    void snapshotStateBlob (juce::MemoryBlock& out);
    // Replaces the parameters with the blob's, keeping the live bypass; blocks pass through meanwhile.
    bool applyStateBlob (const juce::MemoryBlock& blob);

    // Raw parameter values, read by the audio thread once per block.
    struct RawValues
    {
        std::atomic<float>* inputGain = nullptr;
        std::atomic<float>* zyrDriveDb = nullptr;
        std::atomic<float>* zyrFreq = nullptr;
        std::atomic<float>* zyrAmount = nullptr;
        std::atomic<float>* outputGain = nullptr;
        std::atomic<float>* bypassOn = nullptr;
        std::atomic<float>* limiterButton = nullptr;
        std::atomic<float>* channelMode = nullptr;
        std::atomic<float>* filterButton = nullptr;
        std::atomic<float>* hpfHz = nullptr;
        std::atomic<float>* lpfHz = nullptr;
        std::atomic<float>* wetPolarity = nullptr;
        std::atomic<float>* msDelayForPhase = nullptr;
        std::atomic<float>* globalMix = nullptr;
    };

    std::atomic<bool> dirtyRecheckPending { false };
    std::array<std::atomic<int32_t>, 2> slotDirtyMask {};
    juce::SpinLock slotStateLock;

    RawValues raw;

    std::atomic<float> inputMeterPeak { 0.0f };
    std::atomic<float> outputMeterPeak { 0.0f };
    std::atomic<double> lastBlockTime { 0.0 }; // seconds, high-resolution millisecond counter / 1000
    std::atomic<double> lastMeterTick { 0.0 };

    std::array<juce::MemoryBlock, 2> slotState; // guarded by slotStateLock
    bool firstPrepareDone = false;

    // Raised while a preset or slot state replaces the parameters: blocks pass through meanwhile.
    std::atomic<bool> stateBeingApplied { false };

    std::array<std::array<std::atomic<float>, ids::numTracked>, 2> slotBaseline01 {};
    std::array<juce::String, ids::numTracked> trackedParamIds;
    std::array<juce::RangedAudioParameter*, ids::numTracked> trackedParams {};

    // Millisecond-counter time before which parameterChanged ignores changes (a capture is running).
    std::atomic<uint32_t> dirtySuppressUntilMs { 0 };
    std::atomic<bool> uiRefreshPending { false };
    std::atomic<bool> dirtyTrackingSuppressed { false };
    std::atomic<uint32_t> liveSlotChanges { 0 };
    // Held by a host-state restore (host thread) while it replaces the slots and re-checks the live
    // one. The poller's re-check (message thread) only tries it: measured during a restore, the
    // live slot could already be the other one.
    juce::SpinLock dirtyRecheckLock;

    std::unique_ptr<PresetStore> presetStore;

    // 0 = not prepared: blocks are cleared. Written by prepare/release, which never overlap processing.
    int preparedBlockSize = 0;

    // Audio path: touched by prepareToPlay and processBlock only.
    SignalChain chain;
    meters::DecayCache meterDecayCache;

    ChainParameters readParameters() const;
    double blockSampleRate() const;
    void updateMeters (float inputPeak, float outputPeak, int numSamples, double blockRate);
    void passThrough (juce::AudioBuffer<float>& buffer, double blockRate);

    friend struct ProcessorTestAccess; // tests raise stateBeingApplied directly

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZyrAudioProcessor)
};

// Sets every known "PARAM" in the tree, at any depth, to its parameter's default (the editor's
// "Reset to default").
void writeDefaultValuesIntoTree (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters);
