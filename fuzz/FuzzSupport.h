#pragma once

#include "engine/ZyrAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>

// libFuzzer's entry points, defined by each target.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

// Shared by the fuzz targets: a temporary HOME, the framework, processors with a past, the judge's
// verdict and the seeds that start a corpus.
namespace zyr::fuzz
{
    // A fault of the product: libFuzzer keeps the input that led here.
    [[noreturn]] inline void fail (const char* what)
    {
        std::fprintf (stderr, "fuzz judge: %s\n", what);
        std::abort();
    }

    // The preset store writes below HOME: a folder of the process's own, and the framework once.
    inline void initialise()
    {
        char pattern[] = "/tmp/zyr-fuzz-home-XXXXXX";

        if (::mkdtemp (pattern) == nullptr)
            fail ("no temporary HOME");

        ::setenv ("HOME", pattern, 1);
        ::unsetenv ("XDG_CONFIG_HOME");
        // Never shut down: the fuzzer leaves through exit(), after the framework's own statics.
        static auto* framework = new juce::ScopedJuceInitialiser_GUI();
        juce::ignoreUnused (framework);
    }

    inline juce::MemoryBlock saveState (ZyrAudioProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    inline void restoreState (ZyrAudioProcessor& processor, const juce::MemoryBlock& block)
    {
        processor.setStateInformation (block.getData(), (int) block.getSize());
    }

    // Different values in both slots, names and baselines, chosen by the seed.
    inline void givePast (ZyrAudioProcessor& processor, int seed)
    {
        juce::Random random (seed);
        processor.prepareToPlay (48000.0, 256);
        const char* names[] { "Factory/Default", "User/Été & <Co>", "User/\xf0\x9f\x8e\xb8 \"q\"", "User/a" };

        for (int slot = 0; slot < 2; ++slot)
        {
            for (auto* p : processor.getParameters())
                p->setValueNotifyingHost (random.nextFloat());

            processor.setSlotPresetName (slot, juce::String::fromUTF8 (names[random.nextInt (4)]));
            processor.captureSlotBaseline (slot);

            for (auto* p : processor.getParameters())
                if (random.nextInt (3) == 0)
                    p->setValueNotifyingHost (random.nextFloat());

            if (slot == 0)
            {
                juce::MemoryBlock blob;
                processor.getSlotState (0, blob);
                processor.setSlotState (1, blob);
                processor.selectStateB();
            }
        }

        if (random.nextBool())
            processor.selectStateA();
    }

    // Writes seeds into the folder named by ZYR_FUZZ_SEEDS, when it is set.
    template <typename WriteSeeds>
    void writeSeedsIfAsked (WriteSeeds&& write)
    {
        if (const char* folder = std::getenv ("ZYR_FUZZ_SEEDS"))
        {
            const juce::File dir (juce::File::getCurrentWorkingDirectory().getChildFile (folder));
            dir.createDirectory();
            int index = 0;
            write ([&dir, &index] (const void* data, size_t size)
                   { dir.getChildFile ("seed-" + juce::String (index++)).replaceWithData (data, size); });
        }
    }
}
