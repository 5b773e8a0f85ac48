#pragma once

#include "tests/support/BufferChecks.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

// How a DAW creates, runs and destroys plug-in instances, for any juce::AudioProcessor: the
// engine's processor in-process (where the sanitizers see it) and the built plug-ins hosted.
namespace zyr::test::lifetime
{
    constexpr int blockSize = 512;

    // A new instance, prepared at 48 kHz for blocks of blockSize; null when it cannot be made.
    using Factory = std::function<std::unique_ptr<juce::AudioProcessor>()>;

    inline void processInBlocks (juce::AudioProcessor& processor, juce::AudioBuffer<float>& audio)
    {
        juce::MidiBuffer midi;

        for (int start = 0; start < audio.getNumSamples(); start += blockSize)
        {
            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start,
                                            std::min (blockSize, audio.getNumSamples() - start));
            processor.processBlock (block, midi);
        }
    }

    // Each cycle creates an instance, plays the input through it, releases and destroys it.
    // Returns how many cycles failed: no instance, or output with a NaN, an Inf or a subnormal.
    inline int createAndDestroy (const Factory& make, int cycles, const juce::AudioBuffer<float>& input)
    {
        int failed = 0;

        for (int cycle = 0; cycle < cycles; ++cycle)
        {
            auto instance = make();
            juce::AudioBuffer<float> audio;
            audio.makeCopyOf (input);

            if (instance != nullptr)
            {
                processInBlocks (*instance, audio);
                instance->releaseResources();
            }

            if (instance == nullptr || ! isClean (audio))
                ++failed;
        }

        return failed;
    }

    // All instances play the same input at once, block by block, spread over the given number of
    // threads as a DAW's workers run its tracks. Returns each instance's output.
    inline std::vector<juce::AudioBuffer<float>> processAtOnce (const std::vector<juce::AudioProcessor*>& instances,
                                                                int threads, const juce::AudioBuffer<float>& input)
    {
        std::vector<juce::AudioBuffer<float>> outputs (instances.size());

        for (auto& output : outputs)
            output.makeCopyOf (input);

        std::vector<std::thread> workers;

        for (int t = 0; t < threads; ++t)
            workers.emplace_back ([&, t]
            {
                juce::MidiBuffer midi;

                for (int start = 0; start < input.getNumSamples(); start += blockSize)
                    for (size_t i = (size_t) t; i < instances.size(); i += (size_t) threads)
                    {
                        juce::AudioBuffer<float> block (outputs[i].getArrayOfWritePointers(), outputs[i].getNumChannels(),
                                                        start, std::min (blockSize, input.getNumSamples() - start));
                        instances[i]->processBlock (block, midi);
                    }
            });

        for (auto& worker : workers)
            worker.join();

        return outputs;
    }

    struct Disturbed
    {
        juce::AudioBuffer<float> output;
        int destroyed = 0; // instances created and destroyed while it played
    };

    // One instance plays the input on an audio thread, a block about every millisecond, while the
    // calling thread creates, runs and destroys other instances, as when tracks come and go during
    // playback.
    inline Disturbed processWhileOthersComeAndGo (juce::AudioProcessor& playing, const Factory& make,
                                                  const juce::AudioBuffer<float>& input)
    {
        Disturbed result;
        result.output.makeCopyOf (input);
        std::atomic<bool> finished { false };

        std::thread audio ([&]
        {
            juce::MidiBuffer midi;

            for (int start = 0; start < input.getNumSamples(); start += blockSize)
            {
                juce::AudioBuffer<float> block (result.output.getArrayOfWritePointers(), result.output.getNumChannels(),
                                                start, std::min (blockSize, input.getNumSamples() - start));
                playing.processBlock (block, midi);
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }

            finished = true;
        });

        juce::AudioBuffer<float> other (input.getNumChannels(), blockSize);

        while (! finished)
            if (auto instance = make())
            {
                other.clear();
                processInBlocks (*instance, other);
                instance.reset();
                ++result.destroyed;
            }

        audio.join();
        return result;
    }
}
