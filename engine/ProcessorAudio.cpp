/*
 * Runs the audio path and the level meters. prepareToPlay settles a usable rate and block size,
 * resets the meters and prepares the chain, and only then sets preparedBlockSize, which
 * processBlock reads as the sign that it may run. processBlock splits blocks longer than the
 * prepared size into chunks. It passes audio through unprocessed while the parameter state is
 * being replaced, and otherwise runs the chain with a fresh parameter snapshot. Each block feeds
 * the peak meters; when blocks stop arriving, the timer decays them instead. Block and timer share
 * the meter atomics and timestamps, all with relaxed ordering.
 */
#include "engine/ZyrAudioProcessor.h"

#include "engine/Meters.h"

#include <cmath>

namespace
{

    // The one rule for a usable rate, for the host's prepare call and for every block.
    double usableRate (double rate) { return std::isfinite (rate) && rate >= 8000.0 ? rate : 44100.0; }

    float read (const std::atomic<float>* value, float fallback)
    {
        // A null pointer leaves the ChainParameters default, so an unbound parameter falls back to
        // that default.
        return value != nullptr ? value->load (std::memory_order_relaxed) : fallback;
    }
}

ChainParameters ZyrAudioProcessor::readParameters() const
{
    ChainParameters v;
    v.bypassOn = read (raw.bypassOn, v.bypassOn);
    v.inputGain = read (raw.inputGain, v.inputGain);
    v.outputGain = read (raw.outputGain, v.outputGain);
    v.globalMix = read (raw.globalMix, v.globalMix);
    v.limiterButton = read (raw.limiterButton, v.limiterButton);
    v.channelMode = read (raw.channelMode, v.channelMode);
    v.zyrDriveDb = read (raw.zyrDriveDb, v.zyrDriveDb);
    v.zyrFreq = read (raw.zyrFreq, v.zyrFreq);
    v.zyrAmount = read (raw.zyrAmount, v.zyrAmount);
    v.filterButton = read (raw.filterButton, v.filterButton);
    v.wetPolarity = read (raw.wetPolarity, v.wetPolarity);
    v.hpfHz = read (raw.hpfHz, v.hpfHz);
    v.lpfHz = read (raw.lpfHz, v.lpfHz);
    v.msDelayForPhase = read (raw.msDelayForPhase, v.msDelayForPhase);
    return v;
}

double ZyrAudioProcessor::blockSampleRate() const { return usableRate (getSampleRate()); }

void ZyrAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const double fs = usableRate (sampleRate);
    // A block size of 0 or less is prepared as 64.
    const int size = samplesPerBlock > 0 ? samplesPerBlock : 64;
    // Held at 0 while the chain is being prepared, so processBlock outputs silence until the store
    // after chain.prepare.
    preparedBlockSize = 0;
    fillEmptySlotsOnFirstPrepare();

    inputMeterPeak.store (0.0f, std::memory_order_relaxed);
    outputMeterPeak.store (0.0f, std::memory_order_relaxed);
    inputMeterLevel.store (0.0f, std::memory_order_relaxed);
    outputMeterLevel.store (0.0f, std::memory_order_relaxed);
    const double now = meters::nowSeconds();
    // Both timestamps get the same time, so the timer's first interval starts at prepare.
    lastBlockTime.store (now, std::memory_order_relaxed);
    lastMeterTick.store (now, std::memory_order_relaxed);

    chain.prepare (fs, size, readParameters());

    preparedBlockSize = size;
}

void ZyrAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();

    // Unprepared, empty or channel-less blocks are silenced rather than processed.
    if (preparedBlockSize <= 0 || numSamples <= 0 || numChannels <= 0)
    {
        buffer.clear();
        return;
    }

    juce::ScopedNoDenormals noDenormals;

    // Example: 1000 samples with 256 prepared run as chunks of 256, 256, 256 and 232. Each chunk
    // fits the prepared size, so the recursion goes only one level deep. Every chunk receives the
    // whole MIDI buffer.
    if (numSamples > preparedBlockSize)
    {
        // Views on the caller's data: no copy, and no allocation below 32 channels.
        for (int start = 0; start < numSamples; start += preparedBlockSize)
        {
            juce::AudioBuffer<float> chunk (buffer.getArrayOfWritePointers(), numChannels, start,
                                            std::min (preparedBlockSize, numSamples - start));
            processBlock (chunk, midi);
        }

        return;
    }

    const double fsB = blockSampleRate();

    // Without a play head or a position, audio counts as active.
    bool active = true;

    if (auto* head = getPlayHead())
        if (const auto position = head->getPosition())
            active = position->getIsPlaying() || position->getIsRecording();

    audioActive.store (active, std::memory_order_relaxed);

    if (stateBeingApplied.load (std::memory_order_acquire))
    {
        passThrough (buffer, fsB);
        return;
    }

    // Only the first two channels pass through the chain; any further ones are left as they came.
    float* left = buffer.getWritePointer (0);
    float* right = numChannels > 1 ? buffer.getWritePointer (1) : nullptr;
    const auto peaks = chain.process (left, right, numSamples, fsB, readParameters());

    updateMeters (peaks.input, peaks.output, numSamples, fsB);
    lastBlockTime.store (meters::nowSeconds(), std::memory_order_relaxed);
}

void ZyrAudioProcessor::passThrough (juce::AudioBuffer<float>& buffer, double fsB)
{
    // The parameters are being replaced: no smoother, filter or delay moves meanwhile.
    const float dB = raw.inputGain != nullptr ? raw.inputGain->load (std::memory_order_relaxed) : 0.0f;
    // Only the input meter uses the input gain; the audio itself is not scaled. Example: 6 dB
    // gives k of about 1.995.
    const float k = std::pow (10.0f, dB / 20.0f);
    float inputPeak = 0.0f, outputPeak = 0.0f;

    for (int c = 0; c < std::min (buffer.getNumChannels(), 2); ++c)
    {
        float* data = buffer.getWritePointer (c);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            // Non-finite samples are written back as 0, so they do not reach the host.
            const float s = std::isfinite (data[i]) ? data[i] : 0.0f;
            data[i] = s;

            // Scaled to match the chain, whose input peak is taken after input gain; an
            // overflowing product is left out of the peak.
            if (const float in = std::abs (k * s); std::isfinite (in))
                inputPeak = std::max (inputPeak, in);

            // The output peak is the sample as written, since nothing else is applied here.
            outputPeak = std::max (outputPeak, std::abs (s));
        }
    }

    updateMeters (inputPeak, outputPeak, buffer.getNumSamples(), fsB);
    lastBlockTime.store (meters::nowSeconds(), std::memory_order_relaxed);
}

void ZyrAudioProcessor::updateMeters (float inputPeak, float outputPeak, int numSamples, double fsB)
{
    const float k = meterDecayCache.get (fsB, numSamples);

    const float heldIn = meters::holdPeak (inputMeterPeak.load (std::memory_order_relaxed), inputPeak, k);
    inputMeterPeak.store (heldIn, std::memory_order_relaxed);
    inputMeterLevel.store (meters::levelFromPeak (heldIn), std::memory_order_relaxed);

    const float heldOut = meters::holdPeak (outputMeterPeak.load (std::memory_order_relaxed), outputPeak, k);
    outputMeterPeak.store (heldOut, std::memory_order_relaxed);
    outputMeterLevel.store (meters::levelFromPeak (heldOut), std::memory_order_relaxed);
}

void ZyrAudioProcessor::timerCallback() { advanceMeters (meters::nowSeconds()); }

void ZyrAudioProcessor::advanceMeters (double now)
{
    // Seconds since the last block finished.
    const double since = now - lastBlockTime.load (std::memory_order_relaxed);

    // After 0.2 s without a block, audio is marked inactive, whatever the play head said.
    if (since >= 0.2)
        audioActive.store (false, std::memory_order_relaxed);

    // Blocks are arriving and keep the meters themselves.
    if (since < 0.05)
    {
        lastMeterTick.store (now, std::memory_order_relaxed);
        return;
    }

    const double lastTick = lastMeterTick.load (std::memory_order_relaxed);
    // A last tick of 0 (no prepare yet) is replaced by one 60 Hz frame.
    const double dt = lastTick > 0.0 ? now - lastTick : 1.0 / 60.0;
    lastMeterTick.store (now, std::memory_order_relaxed);

    const auto k = (float) meters::timerDecay (dt);
    const float in = inputMeterPeak.load (std::memory_order_relaxed) * k;
    const float out = outputMeterPeak.load (std::memory_order_relaxed) * k;

    // Once both decayed peaks fall below 1e-5 (−100 dB), all four meter values are zeroed rather
    // than decayed further.
    if (in < 1.0e-5f && out < 1.0e-5f)
    {
        for (auto* value : { &inputMeterPeak, &outputMeterPeak, &inputMeterLevel, &outputMeterLevel })
            value->store (0.0f, std::memory_order_relaxed);

        return;
    }

    inputMeterPeak.store (in, std::memory_order_relaxed);
    outputMeterPeak.store (out, std::memory_order_relaxed);
    inputMeterLevel.store (meters::levelFromPeak (in), std::memory_order_relaxed);
    outputMeterLevel.store (meters::levelFromPeak (out), std::memory_order_relaxed);
}
