#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <map>

// Glass cards: a translucent rounded body with two soft shadows showing through it, a light band
// at the top, a dark band at the bottom and a thin rim.

struct CardShadow
{
    juce::Colour colour; // alpha 0 switches the shadow off
    int blur = 0;        // pixels
    float spread = 0.0f; // pixels by which the shadow shape exceeds the card on every side
    float yOffset = 0.0f;
};

struct CardStyle
{
    CardShadow shadow1; // drawn first
    CardShadow shadow2;
    juce::Colour gradientTop;
    juce::Colour gradientBottom;
    juce::Colour outline;
    juce::Colour highlightTop;    // fades out downwards
    juce::Colour highlightBottom; // fades in downwards
    float cornerRadius = 0.0f;
    float lineWidth = 1.0f;
};

// The style of the information panels and the dialog bodies.
const CardStyle& panelCardStyle();

// Paints one card filling the bounds, clipped to its own rounded shape, and leaves the Graphics
// state as it found it.
void drawGlassCard (juce::Graphics& g, const CardStyle& style, juce::Rectangle<float> bounds);

// The blurred shadow of a rounded shape of the given size, from the process-wide cache. The image
// carries a margin of 2 * max (2, blur) + 6 pixels around the shape and stays valid for the life of
// the process.
const juce::Image& getCachedShadowImage (int width, int height, juce::Colour colour, int blur, float cornerRadius);

namespace detail
{
    // Blurred shadow images by shape, radius, blur and colour. Entries are never removed or
    // replaced, so a reference handed out stays valid as long as the cache.
    class ShadowImageCache
    {
    public:
        const juce::Image& get (int width, int height, juce::Colour colour, int blur, float cornerRadius);
        size_t size() const noexcept { return images.size(); }

    private:
        // width, height, radius * 100, clamped blur, ARGB
        using Key = std::array<int, 5>;
        std::map<Key, juce::Image> images;
    };

    // Created on first use and never destroyed.
    ShadowImageCache& processShadowImageCache();

    void drawGlassCard (juce::Graphics& g, const CardStyle& style, juce::Rectangle<float> bounds,
                        ShadowImageCache& cache);
}
