#include "tests/editor/RecordedView.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

// The real editor inside its resizable surface at 100 % and 200 %, painted as a window paints it
// into its backing image: the whole view, and what one timer tick with both meters moving asks
// to repaint (the tick included). Goals at 200 %: a whole view within 8 ms, a meter tick within 1 ms.

namespace
{
    // The view with its repaints recorded, and the image a window would paint it into.
    struct View
    {
        explicit View (int percent)
            : recorded (percent)
            , view (*recorded.view)
            , editor (*recorded.editor)
            , image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true)
        {
            recorded.processor.audioActive = true;
            paint (view.getLocalBounds());
        }

        void paint (const juce::RectangleList<int>& region)
        {
            juce::Graphics g (image);

            if (g.reduceClipRegion (region))
                view.paintEntireComponent (g, true);
        }

        // One 16 ms step of the editor's timer.
        void tick()
        {
            const auto now = juce::Time::getMillisecondCounter();
            editor.lastTimerTickMs = now - 16;
            editor.inputMeter.lastTickMs = editor.outputMeter.lastTickMs = now - 16;
            editor.timerCallback();
        }

        zyr::test::editor::RecordedView recorded;
        vornRescale::Editor& view;
        ZyrAudioProcessorEditor& editor;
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
    const juce::RectangleList<int> everything (view.view.getLocalBounds());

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
    double pixels = 0.0;
    view.recorded.processor.inputMeterLevel = 0.8f;
    view.recorded.processor.outputMeterLevel = 0.6f;

    for (auto _ : state)
    {
        // Both meters start from silence on every tick, so every tick moves both visibly.
        for (auto* meter : {&view.editor.inputMeter, &view.editor.outputMeter})
            meter->shownLevel = meter->lastPaintedLevel = meter->targetLevel = 0.0f;

        view.recorded.forget();
        view.tick();
        const auto asked = view.recorded.asked();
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
