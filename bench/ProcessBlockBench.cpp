#include "engine/ZyrAudioProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <functional>
#include <vector>

// Time per stereo frame of processBlock at 48 kHz in 512-sample blocks of noise.
namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    void setParameter (ZyrAudioProcessor& processor, const char* id, float value)
    {
        auto* p = processor.apvts.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    void run (benchmark::State& state, int numChannels, const std::function<void (ZyrAudioProcessor&)>& setUp,
              const std::function<void (ZyrAudioProcessor&, int64_t)>& everyBlock = {})
    {
        juce::ScopedJuceInitialiser_GUI juce;
        ZyrAudioProcessor processor;

        if (numChannels == 1)
        {
            juce::AudioProcessor::BusesLayout mono;
            mono.inputBuses.add (juce::AudioChannelSet::mono());
            mono.outputBuses.add (juce::AudioChannelSet::mono());
            processor.setBusesLayout (mono);
        }

        // Layout defaults, whatever preset a new instance starts with.
        for (auto* p : processor.getParameters())
            p->setValueNotifyingHost (p->getDefaultValue());

        setUp (processor);
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);

        // Noise prepared in advance: refilling a block costs one copy, not a random draw per sample.
        constexpr int noiseBlocks = 64;
        std::vector<float> noise ((size_t) (noiseBlocks * blockSize * numChannels));
        juce::Random random (1);

        for (auto& s : noise)
            s = random.nextFloat() * 2.0f - 1.0f;

        juce::AudioBuffer<float> buffer (numChannels, blockSize);
        juce::MidiBuffer midi;
        int64_t block = 0;

        for (auto _ : state)
        {
            const float* source = noise.data() + (size_t) ((block % noiseBlocks) * blockSize * numChannels);

            for (int c = 0; c < numChannels; ++c)
                buffer.copyFrom (c, 0, source + c * blockSize, blockSize);

            if (everyBlock)
                everyBlock (processor, block);

            processor.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            ++block;
        }

        state.counters["ns/frame"] = benchmark::Counter ((double) state.iterations() * blockSize,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    void everyStageActive (ZyrAudioProcessor& processor)
    {
        setParameter (processor, ids::hpfHz, 80.0f);
        setParameter (processor, ids::lpfHz, 12000.0f);
        setParameter (processor, ids::msDelayForPhase, 2.5f);
        setParameter (processor, ids::limiterButton, 1.0f);
        setParameter (processor, ids::channelMode, 1.0f);
        setParameter (processor, ids::globalMix, 70.0f);
    }
}

static void steadyDefaultSettings (benchmark::State& state)
{
    run (state, 2, [] (ZyrAudioProcessor&) {});
}

static void steadyEveryStageActive (benchmark::State& state)
{
    run (state, 2, everyStageActive);
}

// The drive target changes every block, so every block runs the ramping path.
static void rampingDriveMovingEveryBlock (benchmark::State& state)
{
    run (state, 2, [] (ZyrAudioProcessor&) {}, [] (ZyrAudioProcessor& processor, int64_t block)
         { setParameter (processor, ids::zyrDriveDb, block % 2 == 0 ? 12.0f : 24.0f); });
}

static void steadyMonoDefaultSettings (benchmark::State& state)
{
    run (state, 1, [] (ZyrAudioProcessor&) {});
}

// On a shared machine the fastest of several repetitions is the figure that says most about the
// code: run with --benchmark_repetitions=10 (and pinned to one core) for the "min" rows.
static double fastest (const std::vector<double>& v) { return *std::min_element (v.begin(), v.end()); }

BENCHMARK (steadyDefaultSettings)->ComputeStatistics ("min", fastest);
BENCHMARK (steadyEveryStageActive)->ComputeStatistics ("min", fastest);
BENCHMARK (rampingDriveMovingEveryBlock)->ComputeStatistics ("min", fastest);
BENCHMARK (steadyMonoDefaultSettings)->ComputeStatistics ("min", fastest);

BENCHMARK_MAIN();
