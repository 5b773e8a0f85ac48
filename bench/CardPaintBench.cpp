/*
 * Times how long drawGlassCard takes to paint one panel-style card into an ARGB image. One
 * benchmark gives each iteration a fresh shadow cache, and the other fills a single cache once
 * before timing starts. Canvas turns the three benchmark arguments (width, height, percent scale)
 * into the card rectangle, the scale factor and a cleared image of the card's size times the
 * scale. Both benchmarks report how many entries the cache gains per paint as blurs/paint.
 */
#include "ui/CardPainter.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

// One panel card at the editor's sizes (the info panel 240 x 344, the maker panel 240 x 288) at
// 100 % and 200 %: the first paint, which blurs both shadows, against a repaint from the cache.

namespace
{
    struct Canvas
    {
        // Argument 2 is a percentage, so 200 gives scale 2.0, and a 240 x 344 card then gets a 480
        // x 688 image, with both sides rounded to whole pixels.
        Canvas (const benchmark::State& state)
            : card (0.0f, 0.0f, (float) state.range (0), (float) state.range (1))
            , scale ((float) state.range (2) / 100.0f)
            , image (juce::Image::ARGB, juce::roundToInt (card.getWidth() * scale),
                     juce::roundToInt (card.getHeight() * scale), true)
        {
        }

        // Each call opens a new Graphics on the same image, so the scale transform is applied once
        // per paint and never builds up across iterations. The image is not cleared between
        // paints.
        void paint (detail::ShadowImageCache& cache)
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            detail::drawGlassCard (g, panelCardStyle(), card, cache);
        }

        juce::Rectangle<float> card;
        float scale;
        juce::Image image;
    };

    void label (benchmark::State& state)
    {
        state.SetLabel (std::to_string (state.range (0)) + " x " + std::to_string (state.range (1)) + " at " +
                        std::to_string (state.range (2)) + " %");
    }
}

static void firstPaintColdCache (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Canvas canvas (state);
    size_t blurs = 0;

    for (auto _ : state)
    {
        // A new cache in every iteration makes each paint render its shadows from nothing. The
        // entries it holds afterwards are counted as the blurs that paint needed.
        detail::ShadowImageCache cache;
        canvas.paint (cache);
        blurs += cache.size();
    }

    state.counters["blurs/paint"] = (double) blurs / (double) state.iterations();
    label (state);
}

static void repaintWarmCache (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Canvas canvas (state);
    detail::ShadowImageCache cache;
    // This untimed paint fills the cache. The counter then reports only entries added while
    // timing, which is 0 when every repaint is served from the cache.
    canvas.paint (cache);
    const auto warm = cache.size();

    for (auto _ : state)
        canvas.paint (cache);

    state.counters["blurs/paint"] = (double) (cache.size() - warm) / (double) state.iterations();
    label (state);
}

#define CARD_SIZES Args ({240, 344, 100})->Args ({240, 344, 200})->Args ({240, 288, 100})->Args ({240, 288, 200})

BENCHMARK (firstPaintColdCache)->CARD_SIZES->Unit (benchmark::kMicrosecond);
BENCHMARK (repaintWarmCache)->CARD_SIZES->Unit (benchmark::kMicrosecond);

BENCHMARK_MAIN();
