#pragma once

#include "engine/ZyrAudioProcessor.h"
#include "tests/support/BufferChecks.h"

#include <functional>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

// Small helpers for driving a processor the way a host does.
namespace zyr::test
{
    using Settings = std::vector<std::pair<const char*, float>>;

    inline Settings with (Settings base, const Settings& more)
    {
        base.insert (base.end(), more.begin(), more.end());
        return base;
    }

    inline void setParameter (ZyrAudioProcessor& processor, const char* id, float value)
    {
        auto* p = processor.apvts.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    inline void applySettings (ZyrAudioProcessor& processor, const Settings& settings)
    {
        for (const auto& [id, value] : settings)
            setParameter (processor, id, value);
    }

    // Every parameter at its layout default, whatever preset a new instance starts with.
    inline void resetToDefaults (juce::AudioProcessor& processor)
    {
        for (auto* p : processor.getParameters())
            p->setValueNotifyingHost (p->getDefaultValue());
    }

    // Mono or stereo, from the layout defaults with the settings applied, then prepared as a host
    // prepares (rate known to the processor before prepareToPlay).
    inline std::unique_ptr<ZyrAudioProcessor> makePrepared (double rate, int blockSize, int channels = 2,
                                                            const Settings& settings = {})
    {
        auto processor = std::make_unique<ZyrAudioProcessor>();

        if (channels == 1)
        {
            juce::AudioProcessor::BusesLayout mono;
            mono.inputBuses.add (juce::AudioChannelSet::mono());
            mono.outputBuses.add (juce::AudioChannelSet::mono());
            processor->setBusesLayout (mono);
        }

        resetToDefaults (*processor);
        applySettings (*processor, settings);
        processor->setRateAndBufferSizeDetails (rate, blockSize);
        processor->prepareToPlay (rate, blockSize);
        return processor;
    }

    // The values the audio thread reads, as the parameter tree holds them.
    inline ChainParameters readParameters (ZyrAudioProcessor& processor)
    {
        auto value = [&processor] (const char* id) { return processor.apvts.getRawParameterValue (id)->load(); };
        ChainParameters v;
        v.bypassOn = value (ids::bypassOn);
        v.inputGain = value (ids::inputGain);
        v.outputGain = value (ids::outputGain);
        v.globalMix = value (ids::globalMix);
        v.limiterButton = value (ids::limiterButton);
        v.channelMode = value (ids::channelMode);
        v.zyrDriveDb = value (ids::zyrDriveDb);
        v.zyrFreq = value (ids::zyrFreq);
        v.zyrAmount = value (ids::zyrAmount);
        v.filterButton = value (ids::filterButton);
        v.wetPolarity = value (ids::wetPolarity);
        v.hpfHz = value (ids::hpfHz);
        v.lpfHz = value (ids::lpfHz);
        v.msDelayForPhase = value (ids::msDelayForPhase);
        return v;
    }

    // Deterministic test signal: noise plus a sine, different on each channel.
    inline void fillNoise (juce::AudioBuffer<float>& buffer, juce::Random& random, float amplitude = 0.5f)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (c, i, amplitude * (random.nextFloat() * 2.0f - 1.0f));
    }
}
