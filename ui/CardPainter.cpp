/*
 * Paints glass cards. drawGlassCard clips to the card's rounded shape, then draws two blurred
 * shadows, a vertical body gradient, a top highlight fading downwards, a bottom band fading in,
 * and a thin rim. ShadowImageCache::get renders each distinct size, radius, blur and colour once,
 * as a black rounded rectangle at the shadow's alpha inside a margin, then blurs it. The public
 * functions share one cache that is never destroyed, so references handed out stay valid.
 */
#include "ui/CardPainter.h"

#include "ui/StackBlur.h"

#include <algorithm>

namespace
{
    // Pixels between the shadow shape and the edge of its image, on every side.
    int shadowMargin (int blur)
    {
        // The margin grows with the blur so the blurred edge fits: blur 52 gives 110 pixels, and a
        // blur of 2 or less gives 10.
        return 2 * std::max (2, blur) + 6;
    }

    void paintShadow (juce::Graphics& g, const CardShadow& shadow, float cornerRadius, juce::Rectangle<float> card,
                      detail::ShadowImageCache& cache)
    {
        if (shadow.colour.getAlpha() == 0)
            return;

        // The shadow shape is the card grown by spread on each side, rounded and at least 1 pixel:
        // a 300 by 200 card with spread 8 gives 316 by 216.
        const auto width = std::max (1, juce::roundToInt (std::max (0.0f, card.getWidth() + 2.0f * shadow.spread)));
        const auto height = std::max (1, juce::roundToInt (std::max (0.0f, card.getHeight() + 2.0f * shadow.spread)));
        const auto& image = cache.get (width, height, shadow.colour, shadow.blur, cornerRadius);

        if (! image.isValid())
            return;

        // The image is black at the shadow's alpha and composited as it is. That gives the pixels
        // of using its alpha as a mask for the context's default brush, opaque black, which is what
        // every card shows; JUCE 7's software renderer builds such a mask under a scaling transform
        // line by line, three times slower at 200 %.
        const auto margin = shadowMargin (shadow.blur);
        // The card's origin moves out by spread and down by yOffset, then back by the margin,
        // because the shape starts margin pixels inside the image.
        g.drawImageAt (image, juce::roundToInt (card.getX() - shadow.spread) - margin,
                       juce::roundToInt (card.getY() + shadow.yOffset - shadow.spread) - margin, false);
    }
}

const CardStyle& panelCardStyle()
{
    // Fields follow CardStyle's order: two shadows (colour, blur, spread, yOffset), the body
    // gradient's top and bottom, the outline, the two highlights, the corner radius and the line
    // width.
    static const CardStyle style{
        {juce::Colour (0x7a000000), 52, 8.0f, 16.0f},
        {juce::Colour (0x3b000000), 32, 4.0f, 5.0f},
        juce::Colour (0xde0f0f12),
        juce::Colour (0xd1030305),
        juce::Colour (0x33ffffff),
        juce::Colour (0x1affffff),
        juce::Colour (0x3d000000),
        12.0f,
        1.0f,
    };
    return style;
}

void drawGlassCard (juce::Graphics& g, const CardStyle& style, juce::Rectangle<float> bounds)
{
    detail::drawGlassCard (g, style, bounds, detail::processShadowImageCache());
}

const juce::Image& getCachedShadowImage (int width, int height, juce::Colour colour, int blur, float cornerRadius)
{
    return detail::processShadowImageCache().get (width, height, colour, blur, cornerRadius);
}

namespace detail
{
    const juce::Image& ShadowImageCache::get (int width, int height, juce::Colour colour, int blur, float cornerRadius)
    {
        const int w = std::max (1, width);
        const int h = std::max (1, height);
        // Values are clamped before the key is built, so blur 0 and blur 2 share an entry, and
        // sizes below 1 share the 1-pixel entry.
        const int b = std::max (2, blur);
        // The radius is kept to hundredths, so 12.0 and 12.004 share a key. The full ARGB value is
        // part of the key.
        const Key key{w, h, juce::roundToInt (cornerRadius * 100.0f), b, (int) colour.getARGB()};

        if (const auto found = images.find (key); found != images.end())
            return found->second;

        const int margin = shadowMargin (b);
        juce::Image image (juce::Image::ARGB, w + 2 * margin, h + 2 * margin, true);

        {
            // Scoped so the Graphics is gone before stackBlur works on the pixels.
            juce::Graphics g (image);
            g.setColour (juce::Colours::black.withAlpha (colour.getAlpha()));
            g.fillRoundedRectangle ((float) margin, (float) margin, (float) w, (float) h, cornerRadius);
        }

        stackBlur (image, b);
        // std::map never moves its nodes, so the returned reference survives later insertions.
        return images.emplace (key, std::move (image)).first->second;
    }

    ShadowImageCache& processShadowImageCache()
    {
        // Never deleted, so static destruction order cannot end it and its references last until
        // the process exits.
        static auto* const cache = new ShadowImageCache();
        return *cache;
    }

    void drawGlassCard (juce::Graphics& g, const CardStyle& style, juce::Rectangle<float> bounds,
                        ShadowImageCache& cache)
    {
        const auto x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();

        juce::Path shape;
        shape.addRoundedRectangle (x, y, w, h, style.cornerRadius);

        // Everything is clipped to the card, so the shadows show only through its translucent body.
        const juce::Graphics::ScopedSaveState saved (g);
        // The saved state restores the clip and fill when the function returns.
        g.reduceClipRegion (shape);

        paintShadow (g, style.shadow1, style.cornerRadius, bounds, cache);
        paintShadow (g, style.shadow2, style.cornerRadius, bounds, cache);

        if (w > 0.0f && h > 0.0f)
        {
            g.setGradientFill (juce::ColourGradient (style.gradientTop, x, y, style.gradientBottom, x, y + h, false));
            g.fillPath (shape);
        }

        const auto ix = x + 1.5f, iy = y + 1.5f;
        const auto iw = std::max (0.0f, w - 3.0f), ih = std::max (0.0f, h - 3.0f);
        const auto cx = ix + iw / 2.0f;

        // The top band is 46% of the card height, capped at the inner height: h = 200 gives 92
        // pixels.
        if (const auto t = std::min (ih, 0.46f * h); t > 0.0f && iw > 0.0f)
        {
            g.setGradientFill (juce::ColourGradient (
                style.highlightTop, cx, iy, style.highlightTop.withAlpha ((juce::uint8) 0), cx, iy + t, false));
            g.fillRect (juce::Rectangle<float> (ix, iy, iw, t));
        }

        if (const auto u = std::min (ih, 0.52f * h); u > 0.0f && iw > 0.0f)
        {
            // The bottom band is 52% and ends at the inner bottom: h = 200 gives ih = 197, u = 104
            // and v = iy + 93.
            const auto v = iy + ih - u;
            g.setGradientFill (juce::ColourGradient (style.highlightBottom.withAlpha ((juce::uint8) 0), cx, v,
                                                     style.highlightBottom, cx, iy + ih, false));
            g.fillRect (juce::Rectangle<float> (ix, v, iw, u));
        }

        g.setColour (style.outline);
        // A half-pixel inset keeps a 1-pixel rim on whole pixels inside the bounds.
        g.drawRoundedRectangle (x + 0.5f, y + 0.5f, std::max (0.0f, w - 1.0f), std::max (0.0f, h - 1.0f),
                                style.cornerRadius, style.lineWidth);
    }
}
