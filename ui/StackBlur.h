#pragma once

#include <juce_graphics/juce_graphics.h>

namespace detail
{
    // The largest radius the multiplier and shift tables cover.
    inline constexpr int maxStackBlurRadius = 254;

    // Mario Klingemann's Stack Blur, in place over every channel of an ARGB, RGB or single-channel
    // image: one pass along every row, then one along every column, each line's stack seeded by
    // repeating its first pixel. The radius is clamped to 0..254; it allocates nothing.
    void stackBlur (juce::Image& image, int radius);
}
