/*
 * Tests drawGlassCard and its shadow cache, then EphemeralOverlay's defaults and fill. The card
 * tests paint onto images and compare them pixel by pixel: over a patterned background to show
 * nothing spills outside the rounded shape, and against shadows rebuilt by hand with stackBlur to
 * show that only their alpha shows. The cache tests read detail::processShadowImageCache's size
 * and the addresses getCachedShadowImage returns; the cache lives for the whole process, so the
 * sizes are picked to be new.
 */
#include "ui/CardPainter.h"
#include "tests/ui/WidgetTestSupport.h"
#include "ui/EphemeralOverlay.h"
#include "ui/InfoPanel.h"
#include "ui/StackBlur.h"

#include <gtest/gtest.h>

using namespace zyr::test::widgets;

namespace
{
    // Signed distance from a point to a rounded rectangle; positive outside.
    float distanceOutside (juce::Point<float> p, juce::Rectangle<float> r, float radius)
    {
        // Clamped so a radius above half the shorter side measures a pill shape instead.
        radius = std::min (radius, std::min (r.getWidth(), r.getHeight()) / 2.0f);
        // How far the point lies beyond the inner rectangle of corner centres: width 200 and
        // radius 12 give a half-width of 88, so a point 110 from the centre gives qx = 22.
        const auto qx = std::abs (p.x - r.getCentreX()) - (r.getWidth() / 2.0f - radius);
        const auto qy = std::abs (p.y - r.getCentreY()) - (r.getHeight() / 2.0f - radius);
        const auto ox = std::max (qx, 0.0f), oy = std::max (qy, 0.0f);
        // Outside the inner rectangle: distance to it, minus the radius. Inside: the larger
        // (negative) q minus the radius, so any point within the card is negative.
        return std::sqrt (ox * ox + oy * oy) + std::min (std::max (qx, qy), 0.0f) - radius;
    }

    // Opaque, and different from pixel to pixel, so any change shows.
    juce::Colour patternAt (int x, int y)
    {
        // The casts wrap the products, yet horizontal neighbours always differ by 7 in red; alpha
        // 255 makes any blend over a pixel change its value.
        return juce::Colour ((juce::uint8) (x * 7), (juce::uint8) (y * 13), (juce::uint8) ((x ^ y) * 5),
                             (juce::uint8) 255);
    }

    CardStyle withoutShadows (CardStyle style)
    {
        // The first shadow keeps its colour at alpha 0 and the second becomes transparent white,
        // so only alpha can decide that nothing is cached.
        style.shadow1.colour = style.shadow1.colour.withAlpha ((juce::uint8) 0);
        style.shadow2.colour = juce::Colour (0x00ffffff);
        return style;
    }
}

TEST (CardPainter, PixelsOutsideTheRoundedCardStayUntouched)
{
    struct Case
    {
        juce::Rectangle<float> card;
        float scale;
    };

    // Whole and fractional positions, a 2x transform, and a taller card.
    const Case cases[]{
        {{40.0f, 30.0f, 200.0f, 150.0f}, 1.0f},
        {{30.5f, 20.25f, 120.0f, 80.0f}, 1.0f},
        {{40.0f, 30.0f, 200.0f, 150.0f}, 2.0f},
        {{40.0f, 30.0f, 240.0f, 344.0f}, 1.0f},
    };

    for (const auto& c : cases)
    {
        // An 80-px strip of pattern right and below the card, in device pixels.
        const int width = juce::roundToInt ((c.card.getRight() + 80.0f) * c.scale);
        const int height = juce::roundToInt ((c.card.getBottom() + 80.0f) * c.scale);
        juce::Image image (juce::Image::ARGB, width, height, false);

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixelAt (x, y, patternAt (x, y));

        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (c.scale));
            drawGlassCard (g, panelCardStyle(), c.card);
        }

        int changedInside = 0;

        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                // Pixel centre mapped back to card coordinates by undoing the scale.
                const auto centre = juce::Point<float> ((float) x + 0.5f, (float) y + 0.5f) / c.scale;
                const auto outside = distanceOutside (centre, c.card, panelCardStyle().cornerRadius);

                // A pixel whose square misses the shape entirely (half a diagonal plus rounding).
                if (outside > 0.75f / c.scale)
                {
                    ASSERT_EQ (image.getPixelAt (x, y), patternAt (x, y))
                        << "pixel " << x << ", " << y << " of card " << c.card.toString() << " at " << c.scale;
                }
                else if (outside < -2.0f && image.getPixelAt (x, y) != patternAt (x, y))
                {
                    // Counted only more than 2 px inside, so antialiased edge pixels never count
                    // either way.
                    ++changedInside;
                }
            }
        }

        // At least 90% of the card's device-pixel area must have changed, so a painter that drew
        // nothing fails.
        EXPECT_GT (changedInside, (int) (c.card.getWidth() * c.card.getHeight() * c.scale * c.scale * 0.9f));
    }
}

TEST (CardPainter, ShadowsShowOnlyTheAlphaOfTheirColourInBlack)
{
    // The preset pop-up's second shadow is a light grey at alpha 0x24; only its alpha may show.
    CardStyle style;
    style.shadow1 = {juce::Colour (0x4c000000), 36, 5.0f, 10.0f};
    style.shadow2 = {juce::Colour (0xff4c4c4c).brighter (0.24f).withAlpha ((juce::uint8) 0x24), 24, 2.0f, 2.0f};
    style.cornerRadius = 12.0f;
    const juce::Rectangle<float> card (30.0f, 20.0f, 150.0f, 110.0f);

    // The same shadows built step by step and used as masks for an opaque black brush.
    const auto maskedShadows = [&] (juce::Graphics& g)
    {
        juce::Path shape;
        shape.addRoundedRectangle (card, style.cornerRadius);
        // Clipped to the card, the only region the comparison checks.
        g.reduceClipRegion (shape);
        g.setColour (juce::Colours::black);

        for (const auto& shadow : {style.shadow1, style.shadow2})
        {
            // The shape is the card grown by spread on every side, in a mask with a 2 * blur + 6
            // margin so the blur never reaches the mask's edge.
            const int w = juce::roundToInt (card.getWidth() + 2.0f * shadow.spread);
            const int h = juce::roundToInt (card.getHeight() + 2.0f * shadow.spread);
            const int margin = 2 * shadow.blur + 6;
            juce::Image mask (juce::Image::ARGB, w + 2 * margin, h + 2 * margin, true);
            {
                juce::Graphics mg (mask);
                // Drawn in the shadow's own colour, so the mask's alpha is that colour's alpha;
                // drawImageAt with true then fills through it with the opaque black brush, so the
                // colour's RGB never reaches the result.
                mg.setColour (shadow.colour);
                mg.fillRoundedRectangle ((float) margin, (float) margin, (float) w, (float) h, style.cornerRadius);
            }
            detail::stackBlur (mask, shadow.blur);
            // yOffset shifts only downward; spread moves every edge outward.
            g.drawImageAt (mask, juce::roundToInt (card.getX() - shadow.spread) - margin,
                           juce::roundToInt (card.getY() + shadow.yOffset - shadow.spread) - margin, true);
        }
    };

    for (const auto scale : {1.0f, 2.0f})
    {
        const auto size = juce::roundToInt (220.0f * scale);
        const auto paintScaled = [scale] (const std::function<void (juce::Graphics&)>& draw)
        {
            return [scale, draw] (juce::Graphics& g)
            {
                g.addTransform (juce::AffineTransform::scale (scale));
                draw (g);
            };
        };

        const auto painted =
            paintInto (size, size, paintScaled ([&] (juce::Graphics& g) { drawGlassCard (g, style, card); }),
                       juce::Colours::white);
        // Both start white, so a grey shadow tint would differ from the black mask result.
        const auto expected = paintInto (size, size, paintScaled (maskedShadows), juce::Colours::white);

        // The pixels wholly inside the card, within the rounding of two blends.
        for (int y = 0; y < size; ++y)
        {
            for (int x = 0; x < size; ++x)
            {
                const juce::Point<float> centre ((float) x + 0.5f, (float) y + 0.5f);

                // Only pixels more than one device pixel inside the card are compared, at most 2
                // apart per channel.
                if (distanceOutside (centre / scale, card, 12.0f) < -1.0f / scale)
                {
                    ASSERT_TRUE (coloursNear (painted.getPixelAt (x, y), expected.getPixelAt (x, y), 2))
                        << x << ", " << y << " at " << scale << ": " << painted.getPixelAt (x, y).toString() << " vs "
                        << expected.getPixelAt (x, y).toString();
                }
            }
        }
    }
}

TEST (CardPainter, ShadowsAreBlurredOnceAndThenOnlyComposited)
{
    // One cache for the whole process, shared by every test in this executable.
    auto& cache = detail::processShadowImageCache();
    juce::Image image (juce::Image::ARGB, 400, 500, true);
    juce::Graphics g (image);

    // Sizes no other test paints, so the entries are new even when tests share a process.
    const auto before = cache.size();
    drawGlassCard (g, panelCardStyle(), {20.0f, 20.0f, 239.0f, 343.0f});
    EXPECT_EQ (cache.size(), before + 2) << "one entry per shadow";

    // The same size at a fractional position elsewhere finds the same entries, so position is not
    // part of the key.
    drawGlassCard (g, panelCardStyle(), {20.0f, 20.0f, 239.0f, 343.0f});
    drawGlassCard (g, panelCardStyle(), {100.5f, 60.0f, 239.0f, 343.0f});
    EXPECT_EQ (cache.size(), before + 2) << "a repaint, also elsewhere, blurs nothing";

    drawGlassCard (g, withoutShadows (panelCardStyle()), {10.0f, 10.0f, 123.0f, 77.0f});
    EXPECT_EQ (cache.size(), before + 2) << "alpha-0 shadows add nothing";

    // Painting InfoPanel adds two entries for its size, and painting it again at scale 2 adds
    // none.
    InfoPanel panel;
    panel.setBounds (0, 0, 241, 289);
    paintComponent (panel);
    paintComponent (panel, 2.0f);
    EXPECT_EQ (cache.size(), before + 4) << "another size, at any scale, adds its own two";
}

TEST (CardPainter, ShadowImagesCarryTheirMarginAndShareNearKeys)
{
    struct Case
    {
        int width, height, blur;
        int margin;
    };

    // margin = 2 * max (2, blur) + 6; a blur above 254 still sizes the margin
    for (const auto& c : {Case{100, 50, 0, 10}, Case{100, 50, 52, 110}, Case{0, 0, 32, 70}, Case{10, 10, 300, 606}})
    {
        // Zero width or height counts as 1, so the 0 by 0 case with blur 32 is 1 + 2 * 70 = 141 px
        // square.
        const auto& image = getCachedShadowImage (c.width, c.height, juce::Colour (0x7a000000), c.blur, 12.0f);
        EXPECT_EQ (image.getWidth(), std::max (1, c.width) + 2 * c.margin) << c.blur;
        EXPECT_EQ (image.getHeight(), std::max (1, c.height) + 2 * c.margin) << c.blur;
    }

    const juce::Colour colour (0x3b000000);
    const auto* blurTwo = &getCachedShadowImage (80, 40, colour, 2, 12.0f);
    // Compared by address: the same pointer means the same entry. Blurs below 2 are raised to 2
    // and radii 12 and 12.004 share a key, while 12.01 and an alpha one step higher get their own.
    EXPECT_EQ (&getCachedShadowImage (80, 40, colour, 0, 12.0f), blurTwo) << "blurs 0, 1 and 2 share";
    EXPECT_EQ (&getCachedShadowImage (80, 40, colour, 1, 12.004f), blurTwo) << "radii within 0.005 share";
    EXPECT_NE (&getCachedShadowImage (80, 40, colour, 2, 12.01f), blurTwo);
    EXPECT_NE (&getCachedShadowImage (80, 40, colour.withAlpha ((juce::uint8) 0x3c), 2, 12.0f), blurTwo);
}

TEST (CardPainter, AShadowIsTheShapeSoftenedIntoItsMargin)
{
    // The cached margin for a blur above 2: 2 * 20 + 6 = 46.
    const int blur = 20, margin = 2 * blur + 6, w = 100, h = 60;
    const auto& image = getCachedShadowImage (w, h, juce::Colour (0x80000000), blur, 12.0f);

    // The centre lies 30 px from the top and bottom, beyond the blur of 20, so it keeps the
    // colour's full alpha of 0x80.
    EXPECT_NEAR (image.getPixelAt (margin + w / 2, margin + h / 2).getAlpha(), 0x80, 2) << "solid in the middle";
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (margin + w / 2, 0).getAlpha(), 0) << "the margin holds the whole blur";

    // Softened across the edge of the shape, the same on opposite sides.
    const auto top = image.getPixelAt (margin + w / 2, margin).getAlpha();
    EXPECT_GT (top, 0x10);
    EXPECT_LT (top, 0x70);
    // margin + h - 1 is the shape's last row, the mirror of its first.
    EXPECT_NEAR (image.getPixelAt (margin + w / 2, margin + h - 1).getAlpha(), top, 3);
    EXPECT_NEAR (image.getPixelAt (margin, margin + h / 2).getAlpha(),
                 image.getPixelAt (margin + w - 1, margin + h / 2).getAlpha(), 3);
}

TEST (EphemeralOverlay, StartsHiddenAndLetsClicksThrough)
{
    // A new overlay is hidden and fully transparent, and neither it nor its children take mouse
    // clicks.
    EphemeralOverlay overlay;
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_FLOAT_EQ (overlay.getAlpha(), 0.0f);

    bool self = true, children = true;
    // Both flags start true, so the call must itself set them false.
    overlay.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
}

TEST (EphemeralOverlay, FillFollowsCornerFlagsAndRadius)
{
    for (const auto& c : cornerCases)
    {
        EphemeralOverlay overlay;
        overlay.setBounds (0, 0, 80, 40);
        applyCorners (overlay, c);

        const auto image = paintComponent (overlay);
        // The centre shows white at alpha 0x33; the corner threshold is 0x20 since so faint a fill
        // never nears the 240 used for the opaque button.
        EXPECT_TRUE (coloursNear (image.getPixelAt (40, 20), juce::Colour (0x33ffffff)));
        expectCorners (image, c, 0x20);
    }
}
