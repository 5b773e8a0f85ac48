#include "editor/ZyrAudioProcessorEditor.h"
#include "engine/ZyrAudioProcessor.h"
#include "ui/rescale/Editor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

// The real editor inside its resizable surface at 100 % and 200 %, painted as a window paints it
// into its backing image: the whole view, and what one timer tick with both meters moving asks
// to repaint (the tick included). Goals at 200 %: a whole view within 8 ms, a meter tick within 1 ms.

namespace
{
    // Collects what the view is asked to repaint, in its own coordinates, as a window would.
    struct RepaintCollector : juce::CachedComponentImage
    {
        explicit RepaintCollector (juce::RectangleList<int>& areas)
            : collected (areas)
        {
        }

        void paint (juce::Graphics&) override {}
        bool invalidateAll() override
        {
            collected.add (getBoundsOfEverything());
            return false;
        }
        bool invalidate (const juce::Rectangle<int>& area) override
        {
            collected.add (area);
            return false;
        }
        void releaseResources() override {}

        juce::Rectangle<int> getBoundsOfEverything() const { return {0, 0, 1 << 15, 1 << 15}; }

        juce::RectangleList<int>& collected;
    };

    struct View
    {
        explicit View (int percent)
            : view (dynamic_cast<vornRescale::Editor*> (processor.createEditor()))
        {
            view->getSurface().applyScale (percent, false);
            view->setVisible (true);
            editor = dynamic_cast<ZyrAudioProcessorEditor*> (view->getSurface().getContent());
            image = juce::Image (juce::Image::ARGB, view->getWidth(), view->getHeight(), true);
            processor.audioActive = true;
            paint (view->getLocalBounds());
        }

        ~View()
        {
            view->setCachedComponentImage (nullptr);
            view.reset();
        }

        void paint (const juce::RectangleList<int>& region)
        {
            juce::Graphics g (image);

            if (g.reduceClipRegion (region))
                view->paintEntireComponent (g, true);
        }

        // One 16 ms step of the editor's timer.
        void tick()
        {
            const auto now = juce::Time::getMillisecondCounter();
            editor->lastTimerTickMs = now - 16;
            editor->inputMeter.lastTickMs = editor->outputMeter.lastTickMs = now - 16;
            editor->timerCallback();
        }

        ZyrAudioProcessor processor;
        std::unique_ptr<vornRescale::Editor> view;
        ZyrAudioProcessorEditor* editor = nullptr;
        juce::Image image;
    };

    void label (benchmark::State& state)
    {
        state.SetLabel (std::to_string (state.range (0)) + " %");
    }
}

static void wholeView (benchmark::State& state)
{
    View view ((int) state.range (0));
    const juce::RectangleList<int> everything (view.view->getLocalBounds());

    for (auto _ : state)
    {
        view.paint (everything);
        benchmark::DoNotOptimize (view.image.getPixelAt (0, 0));
    }

    label (state);
}

static void meterTick (benchmark::State& state)
{
    View view ((int) state.range (0));
    juce::RectangleList<int> asked;
    view.view->setCachedComponentImage (new RepaintCollector (asked));
    double pixels = 0.0;
    view.processor.inputMeterLevel = 0.8f;
    view.processor.outputMeterLevel = 0.6f;

    for (auto _ : state)
    {
        // Both meters start from silence on every tick, so every tick moves both visibly.
        for (auto* meter : {&view.editor->inputMeter, &view.editor->outputMeter})
            meter->shownLevel = meter->lastPaintedLevel = meter->targetLevel = 0.0f;

        asked.clear();
        view.tick();
        view.paint (asked);

        for (const auto& area : asked)
            pixels += (double) area.getWidth() * area.getHeight();
    }

    state.counters["repainted px/tick"] = pixels / (double) state.iterations();
    label (state);
}

BENCHMARK (wholeView)->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond);
BENCHMARK (meterTick)->Arg (100)->Arg (200)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    // The processor installs its factory presets: into a home of its own, never the user's.
    char pattern[] = "/tmp/zyr-bench-home-XXXXXX";
    const char* home = ::mkdtemp (pattern);

    if (home == nullptr)
        return 1;

    ::setenv ("HOME", home, 1);
    ::unsetenv ("XDG_CONFIG_HOME");
    ::unsetenv ("DISPLAY");

    int result = 0;

    {
        juce::ScopedJuceInitialiser_GUI juce;
        benchmark::Initialize (&argc, argv);

        if (!benchmark::ReportUnrecognizedArguments (argc, argv))
            benchmark::RunSpecifiedBenchmarks();
        else
            result = 1;

        benchmark::Shutdown();
    }

    juce::File (home).deleteRecursively();
    return result;
}
