/*
 * Builds and tears down the processor instance and answers the host's fixed queries. The
 * constructor creates the parameter state, caches raw value pointers for the audio thread, and
 * listens to each tracked parameter that exists. It then creates the preset store with the two
 * apply flags, loads the factory default and starts both 16 ms timers. The destructor stops the
 * poller and any pending updates before removing listeners and the timer.
 */
#include "engine/ZyrAudioProcessor.h"

#include "engine/Meters.h"
#include "engine/ParamTree.h"
#include "engine/ParameterLayout.h"
#include "engine/PresetStore.h"

// The editor's headers, for createEditor only.
#include "editor/ZyrAudioProcessorEditor.h"
#include "ui/Typefaces.h"
#include "ui/rescale/Editor.h"

ZyrAudioProcessor::ZyrAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , apvts (*this, nullptr, "ZYRParamsV1", detail::createParameterLayout())
    , rtAsync ([this] { handleAsyncUpdate(); })
{
    // Marks the live tree as already using the filter off values (0 Hz and 20001 Hz).
    apvts.state.setProperty (detail::filterOffSentinelsVersion, 1, nullptr);

    // Cached once so the audio thread reads parameter atomics without string lookups;
    // getRawParameterValue gives null for an id the layout lacks.
    raw.inputGain = apvts.getRawParameterValue (ids::inputGain);
    raw.zyrDriveDb = apvts.getRawParameterValue (ids::zyrDriveDb);
    raw.zyrFreq = apvts.getRawParameterValue (ids::zyrFreq);
    raw.zyrAmount = apvts.getRawParameterValue (ids::zyrAmount);
    raw.outputGain = apvts.getRawParameterValue (ids::outputGain);
    raw.bypassOn = apvts.getRawParameterValue (ids::bypassOn);
    raw.limiterButton = apvts.getRawParameterValue (ids::limiterButton);
    raw.channelMode = apvts.getRawParameterValue (ids::channelMode);
    raw.filterButton = apvts.getRawParameterValue (ids::filterButton);
    raw.hpfHz = apvts.getRawParameterValue (ids::hpfHz);
    raw.lpfHz = apvts.getRawParameterValue (ids::lpfHz);
    raw.wetPolarity = apvts.getRawParameterValue (ids::wetPolarity);
    raw.msDelayForPhase = apvts.getRawParameterValue (ids::msDelayForPhase);
    raw.globalMix = apvts.getRawParameterValue (ids::globalMix);

    for (size_t i = 0; i < ids::tracked.size(); ++i)
        trackedParamIds[i] = ids::tracked[i];

    for (size_t i = 0; i < trackedParamIds.size(); ++i)
    {
        // Parameters the layout lacks stay null and get no listener, so parameterChanged hears
        // only from existing ones.
        trackedParams[i] = apvts.getParameter (trackedParamIds[i]);

        if (trackedParams[i] != nullptr)
            apvts.addParameterListener (trackedParamIds[i], this);
    }

    // The store receives pointers to the two apply flags and a callback that routes each completed
    // load to onPresetLoaded.
    presetStore = std::make_unique<PresetStore> (apvts, "Ostrik", "ZYR", &stateBeingApplied, &dirtyTrackingSuppressed,
                                                 [this] (const juce::String& presetKey) { onPresetLoaded (presetKey); });

    // Every instance starts on the factory "Default" preset, with slot A named after it.
    if (presetStore != nullptr)
    {
        const auto defaultPreset = presetStore->presetFile ("Default");

        // Without the factory file, the parameters stay at their layout defaults.
        if (defaultPreset.existsAsFile())
            presetStore->loadPresetFile (defaultPreset);
    }

    // Both clocks start at construction time, so the first meter tick measures from now rather
    // than from zero.
    lastBlockTime.store (meters::nowSeconds(), std::memory_order_relaxed);
    lastMeterTick.store (meters::nowSeconds(), std::memory_order_relaxed);

    rtAsync.startTimer (16);
    startTimer (16);
}

ZyrAudioProcessor::~ZyrAudioProcessor()
{
    // The poller is stopped and its pending flag cleared first, so handleAsyncUpdate cannot run
    // while the members it uses are destroyed.
    rtAsync.stopTimer();
    rtAsync.pending.store (false);
    cancelPendingUpdate();

    for (const auto& id : trackedParamIds)
        if (id.isNotEmpty())
            apvts.removeParameterListener (id, this);

    stopTimer();
}

const juce::String ZyrAudioProcessor::getName() const { return "ZYR"; }

void ZyrAudioProcessor::releaseResources()
{
    // A zero block size marks the processor unprepared, and queued message-thread work is dropped
    // until the next prepare.
    preparedBlockSize = 0;
    rtAsync.pending.store (false);
    cancelPendingUpdate();
    uiRefreshPending.store (false);
}

double ZyrAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool ZyrAudioProcessor::acceptsMidi() const { return false; }
bool ZyrAudioProcessor::producesMidi() const { return false; }
bool ZyrAudioProcessor::isMidiEffect() const { return false; }

// The only place the processor knows its editor: the design inside the resizable surface.
juce::AudioProcessorEditor* ZyrAudioProcessor::createEditor()
{
    return new vornRescale::Editor (*this, std::make_unique<ZyrAudioProcessorEditor> (*this), "ZYR", montserratFont (18.0f));
}

bool ZyrAudioProcessor::hasEditor() const { return true; }

// One unnamed program only: presets go through the preset store, not through host programs.
int ZyrAudioProcessor::getNumPrograms() { return 1; }
int ZyrAudioProcessor::getCurrentProgram() { return 0; }
void ZyrAudioProcessor::setCurrentProgram (int) {}
const juce::String ZyrAudioProcessor::getProgramName (int) { return {}; }
void ZyrAudioProcessor::changeProgramName (int, const juce::String&) {}

bool ZyrAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Only the count is tested, so any one- or two-channel set works as long as both sides match.
    const auto out = layouts.getMainOutputChannelSet();
    const auto in = layouts.getMainInputChannelSet();
    const int channels = out.size();
    // Stereo in with mono out fails the in == out test, while mono to mono and stereo to stereo
    // pass.
    return (channels == 1 || channels == 2) && in == out;
}

// The framework's factory entry point gives each host instance its own processor.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new ZyrAudioProcessor(); }
