#pragma once

#include "tests/support/BufferChecks.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

// What a DAW does to plug-in instances, for any juce::AudioProcessor: the engine's processor
// in-process (where the sanitizers see it) and the built plug-ins hosted.
namespace zyr::test::scenarios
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

    // One instance plays the input on an audio thread while the calling thread creates, runs and
    // destroys other instances, as when tracks come and go during playback. The audio thread waits
    // for one more instance to come and go every twenty blocks, so that both sides keep meeting
    // however slow either is (unless no instance can be made).
    inline Disturbed processWhileOthersComeAndGo (juce::AudioProcessor& playing, const Factory& make,
                                                  const juce::AudioBuffer<float>& input)
    {
        Disturbed result;
        result.output.makeCopyOf (input);
        std::atomic<bool> finished { false }, noMore { false };
        std::atomic<int> destroyed { 0 };

        std::thread audio ([&]
        {
            juce::MidiBuffer midi;

            for (int start = 0, block = 0; start < input.getNumSamples(); start += blockSize, ++block)
            {
                while (destroyed.load() < block / 20 && ! noMore)
                    std::this_thread::yield();

                juce::AudioBuffer<float> chunk (result.output.getArrayOfWritePointers(), result.output.getNumChannels(),
                                                start, std::min (blockSize, input.getNumSamples() - start));
                playing.processBlock (chunk, midi);
            }

            finished = true;
        });

        juce::AudioBuffer<float> other (input.getNumChannels(), blockSize);

        while (! finished)
        {
            auto instance = make();

            if (instance == nullptr)
            {
                noMore = true;
                break;
            }

            other.clear();
            processInBlocks (*instance, other);
            instance.reset();
            ++destroyed;
        }

        audio.join();
        result.destroyed = destroyed.load();
        return result;
    }

    struct Played
    {
        int blocks = 0;    // blocks of 64 samples played
        int firstBad = -1; // the first whose output held a NaN, an Inf or a subnormal; -1: none
    };

    // The audio thread plays blocks of noise, calling audioThreadTurn before each (where a host
    // plays back automation), until messageThreadWork, run meanwhile on the calling (message)
    // thread, returns. That work sees how many blocks have been played.
    inline Played playWhile (juce::AudioProcessor& processor, const std::function<void (int block)>& audioThreadTurn,
                             const std::function<void (const std::atomic<int>& played)>& messageThreadWork)
    {
        std::atomic<int> played { 0 }, firstBad { -1 };
        std::atomic<bool> done { false };

        std::thread audio ([&]
        {
            juce::AudioBuffer<float> block (processor.getTotalNumOutputChannels(), 64);
            juce::MidiBuffer midi;
            juce::Random random (2);

            for (int n = 0; ! done; ++n)
            {
                if (audioThreadTurn)
                    audioThreadTurn (n);

                for (int c = 0; c < block.getNumChannels(); ++c)
                    for (int i = 0; i < block.getNumSamples(); ++i)
                        block.setSample (c, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));

                processor.processBlock (block, midi);

                if (! isClean (block) && firstBad < 0)
                    firstBad = n;

                ++played;
            }
        });

        messageThreadWork (played);
        done = true;
        audio.join();
        return { played.load(), firstBad.load() };
    }

    // While the audio thread plays at least the given number of blocks, the calling (message)
    // thread sets random parameters to random values, as a DAW's mixer or an editor does, calling
    // messageThreadTurn after every eighth change (its timers).
    inline Played setParametersWhilePlaying (juce::AudioProcessor& processor, const juce::Array<juce::AudioProcessorParameter*>& params,
                                             int blocks, const std::function<void (int block)>& audioThreadTurn,
                                             const std::function<void()>& messageThreadTurn)
    {
        return playWhile (processor, audioThreadTurn, [&] (const std::atomic<int>& played)
        {
            juce::Random random (3);

            for (int i = 1; played < blocks; ++i)
            {
                auto* p = params[random.nextInt (params.size())];
                p->beginChangeGesture();
                p->setValueNotifyingHost (random.nextFloat());
                p->endChangeGesture();

                if (i % 8 == 0 && messageThreadTurn)
                    messageThreadTurn();
            }
        });
    }
}
