// Opens the built VST3's editor in a window the way a DAW does while a pulsing tone plays through
// the plug-in, so that its meters move; for scripts/editor-screenshots.sh. Closes after the given
// number of seconds.
// Usage: zyr_play_editor SECONDS

#include "tests/host/HostedPlugin.h"
#include "tests/host/tools/EditorWindow.h"

#include <atomic>
#include <cmath>
#include <iostream>
#include <thread>

namespace
{
    using zyr::host::tools::HostWindow;

    // This is a JUCE application rather than a console program, so the editor's window lives on
    // JUCE's message loop. It starts an audio thread that feeds the plug-in blocks at sound-card
    // pace, and a 50 ms timer ends the run.
    class PlayEditor : public juce::JUCEApplication, private juce::Timer
    {
    public:
        const juce::String getApplicationName() override { return "zyr_play_editor"; }
        const juce::String getApplicationVersion() override { return "1"; }
        bool moreThanOneInstanceAllowed() override { return true; }

        void initialise (const juce::String& commandLine) override
        {
            // A missing, zero, negative or non-numeric argument gives 10 seconds. end is the
            // millisecond counter value after which the timer quits.
            const int seconds = commandLine.trim().getIntValue();
            end = juce::Time::getMillisecondCounter() + (juce::uint32) (seconds > 0 ? seconds : 10) * 1000;

            plugin = zyr::host::loadBuiltPlugin (zyr::host::Format::vst3, sampleRate, blockSize);

            if (plugin.instance == nullptr)
                return fail ("could not load the VST3: " + plugin.error);

            // The plug-in is prepared before the audio thread starts, because play calls
            // processBlock at once. The thread keeps running while the editor opens, as it would
            // in a DAW.
            plugin.instance->prepareToPlay (sampleRate, blockSize);
            audio = std::thread ([this] { play(); });

            // When the editor fails, quit still leads to shutdown, which stops the audio thread
            // that is already running.
            if (const auto error = zyr::host::tools::openEditorWindow (*plugin.instance, editor, window);
                error.isNotEmpty())
                return fail (error);

            startTimer (50);
        }

        void shutdown() override
        {
            // The window shows the editor without owning it, so the window goes first. The audio
            // thread is joined before releaseResources, so no processBlock is still running when
            // the plug-in releases its resources.
            stopTimer();
            window = nullptr;
            editor = nullptr;
            playing = false;

            if (audio.joinable())
                audio.join();

            // The instance is null only when loading failed, and in that case no audio thread was
            // started.
            if (plugin.instance != nullptr)
                plugin.instance->releaseResources();

            plugin.instance = nullptr;
        }

        void systemRequestedQuit() override { quit(); }
        void anotherInstanceStarted (const juce::String&) override {}

    private:
        // A 220 Hz tone that swells and fades twice a second, paced like a sound card.
        void play()
        {
            // The buffer has as many channels as the larger of input and output, so processBlock
            // has room for both. Every channel gets the same sample.
            juce::AudioBuffer<float> block (
                juce::jmax (plugin.instance->getTotalNumInputChannels(), plugin.instance->getTotalNumOutputChannels()),
                blockSize);
            juce::MidiBuffer midi;
            double phase = 0.0, time = 0.0;
            auto next = std::chrono::steady_clock::now();
            // 512 samples at 48 kHz give 10666 microseconds (10666.7 truncated). Sleeping until an
            // accumulated deadline keeps the time spent processing from adding drift.
            const auto period = std::chrono::microseconds ((int) (1.0e6 * blockSize / sampleRate));

            while (playing)
            {
                for (int i = 0; i < blockSize; ++i)
                {
                    // The envelope is a 2 Hz raised cosine: it rises from 0 to 1 and back every
                    // half second, so the tone peaks at 0.6.
                    const auto envelope = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * 2.0 * time);
                    const auto sample = (float) (0.6 * envelope * std::sin (phase));
                    for (int c = 0; c < block.getNumChannels(); ++c)
                        block.setSample (c, i, sample);
                    phase += juce::MathConstants<double>::twoPi * 220.0 / sampleRate;
                    time += 1.0 / sampleRate;
                }

                plugin.instance->processBlock (block, midi);
                next += period;
                std::this_thread::sleep_until (next);
            }
        }

        void fail (const juce::String& message)
        {
            std::cerr << message << std::endl;
            setApplicationReturnValue (1);
            quit();
        }

        void timerCallback() override
        {
            if (juce::Time::getMillisecondCounter() > end)
                quit();
        }

        static constexpr double sampleRate = 48000.0;
        static constexpr int blockSize = 512;

        zyr::host::HostedPlugin plugin;
        std::unique_ptr<juce::AudioProcessorEditor> editor;
        std::unique_ptr<HostWindow> window;
        std::atomic<bool> playing{true};
        std::thread audio;
        juce::uint32 end = 0;
    };
}

START_JUCE_APPLICATION (PlayEditor)
