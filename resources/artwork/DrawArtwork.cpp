// Draws the plug-in's four images into a folder: the pedal face (PEDALS_BG.png, 1024 x 1056, the
// 512 x 528 editor at two pixels per unit), the lit LED (LedImage.png), the pressed footswitch
// (ToggleImage.png) and the big knob (BigKnobImage.png). Every random pattern has a fixed seed, so
// a redraw gives the same bytes. Usage: zyr_draw_artwork <output folder> [<preview.png>]
// The preview lays the knobs, the lit LED, a pressed footswitch and rough stand-ins for the faders,
// meters and preset bar over the face, to judge the whole at 200 %.

#include "ui/Typefaces.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <iostream>
#include <tuple>

namespace
{
    using juce::Colour;
    using juce::Path;
    using juce::Point;
    using juce::Rectangle;

    constexpr float pi = juce::MathConstants<float>::pi;

    // Design units of the editor and where its parts sit on the face.
    constexpr float faceWidth = 512.0f;
    constexpr float faceHeight = 528.0f;
    // Units are scaled to pixels by this factor wherever the face is drawn: drawBackground makes a
    // 1024 x 1056 image from 512 x 528 units, and castShadow and addGrain scale their paths and
    // offsets by it, so all three must agree on it.
    constexpr float backgroundScale = 2.0f; // pixels per unit
    // Drive and amount sit 64 units either side of the face's middle (256), on one row; frequency,
    // LED and footswitch lie on that middle line below them.
    const Point<float> driveCentre{192.0f, 144.0f};
    const Point<float> amountCentre{320.0f, 144.0f};
    const Point<float> frequencyCentre{256.0f, 224.0f};
    const Point<float> ledCentre{256.0f, 320.0f};
    const Point<float> footswitchCentre{256.0f, 368.0f};
    // The knob image fills this box: knobRadius plus its 4-unit contact shadow reaches 35.5 of the
    // 40 units from the centre, and the scale ticks at 35.5 to 40.5 are on the face, not in the
    // image.
    constexpr float knobBox = 80.0f;
    // The LED glow's radius is half this box, so it fades to nothing exactly at the image's edge.
    constexpr float ledBox = 80.0f;
    // Half of this box (24) leaves room around the nut, whose corners reach footswitchNutRadius
    // (19.5) from the centre.
    constexpr float footswitchBox = 48.0f;
    // The two faders mirror each other: 512 - 444 = 68.
    constexpr float inputFaderX = 68.0f;
    constexpr float outputFaderX = 444.0f;
    // The thumb travels 176 units; drawFaderSlot spreads its eleven ticks over this span and the
    // preview places meters and thumbs by fractions of it.
    constexpr float faderTop = 176.0f; // thumb travel, top to bottom
    constexpr float faderBottom = 352.0f;

    // JUCE's default rotary range, which the big knobs use: 7 o'clock to 5 o'clock.
    constexpr float knobStartAngle = 1.2f * pi;
    // The span is 1.6 pi (288 degrees), measured clockwise from 12 o'clock; its midpoint, 2 pi,
    // points straight up, which is where drawKnob's pointer points.
    constexpr float knobEndAngle = 2.8f * pi;

    // Sizes in units shared by the face and the separate images.
    constexpr float knobRadius = 31.5f;
    constexpr float ledLensRadius = 5.5f;
    constexpr float footswitchNutRadius = 19.5f;
    constexpr float footswitchCapRadius = 10.5f;

    // The coat gradient runs from paint0 at the upper left to paint1 at the lower right, with a
    // blend of the two at 0.55.
    const Colour paint0 (0xff5b1a43); // enclosure powder coat, lit side
    const Colour paint1 (0xff32091f); // and shaded side
    const Colour ink (0xfff3ede2);    // silkscreen
    const Colour accent (0xffd368ac);

    // The same level goes to all three channels and is not clamped here, so callers keep it within
    // 0..255; drawNut's largest, 40 + 200 * 1, is 240.
    Colour grey (int level, float alpha = 1.0f)
    {
        return Colour ((juce::uint8) level, (juce::uint8) level, (juce::uint8) level, alpha);
    }

    // ---------------------------------------------------------------------------------------
    // Pixel helpers

    void boxBlur (std::vector<float>& v, int w, int h, int r)
    {
        // A radius below one leaves v unchanged.
        if (r < 1)
            return;

        // The blur is split into two passes: rows into tmp, then columns from tmp back into v,
        // each using a running window sum so a pixel costs two reads whatever r is.
        std::vector<float> tmp (v.size());

        for (int y = 0; y < h; ++y)
        {
            // The first window covers -r..r with indices clamped to the row, so the edge pixel
            // counts several times; with r = 2, pixel 0 averages v0, v0, v0, v1, v2.
            float sum = 0;
            for (int x = -r; x <= r; ++x)
                sum += v[(size_t) (y * w + juce::jlimit (0, w - 1, x))];

            for (int x = 0; x < w; ++x)
            {
                // Dividing by the full window width 2r + 1 keeps a uniform area at its value.
                tmp[(size_t) (y * w + x)] = sum / (float) (2 * r + 1);
                // Moving from x to x + 1 adds the sample entering at x + r + 1 and drops the one
                // leaving at x - r; both are clamped the same way as the first window, so the
                // repeated edge samples leave the sum as they entered it.
                sum +=
                    v[(size_t) (y * w + juce::jmin (w - 1, x + r + 1))] - v[(size_t) (y * w + juce::jmax (0, x - r))];
            }
        }

        // The same running sum down each column, reading the row pass and writing the result back
        // into v.
        for (int x = 0; x < w; ++x)
        {
            float sum = 0;
            for (int y = -r; y <= r; ++y)
                sum += tmp[(size_t) (juce::jlimit (0, h - 1, y) * w + x)];

            for (int y = 0; y < h; ++y)
            {
                v[(size_t) (y * w + x)] = sum / (float) (2 * r + 1);
                sum += tmp[(size_t) (juce::jmin (h - 1, y + r + 1) * w + x)] -
                       tmp[(size_t) (juce::jmax (0, y - r) * w + x)];
            }
        }
    }

    // A soft shadow of a shape on the face, all sizes in units: three box blurs approximate a gaussian.
    void castShadow (juce::Image& image, const Path& shape, Colour colour, float blur, Point<float> offset)
    {
        // Paths arrive in units; the mask and the image are in pixels.
        auto shapeInPixels = shape;
        shapeInPixels.applyTransform (juce::AffineTransform::scale (backgroundScale));
        const auto offsetPixels = offset * backgroundScale;
        const float blurPixels = blur * backgroundScale;
        const int w = image.getWidth(), h = image.getHeight();
        // A single-channel mask the size of the image, cleared, so the shape's coverage can be
        // read back pixel by pixel.
        juce::Image mask (juce::Image::SingleChannel, w, h, true, juce::SoftwareImageType());

        {
            // This Graphics lives in its own block so its drawing into the mask ends before
            // BitmapData reads the mask.
            juce::Graphics g (mask);
            g.setColour (juce::Colours::white);
            g.fillPath (shapeInPixels, juce::AffineTransform::translation (offsetPixels));
        }

        // Coverage per pixel, 0 outside the shape and 1 inside, with fractions along anti-aliased
        // edges.
        std::vector<float> v ((size_t) (w * h));
        {
            const juce::Image::BitmapData data (mask, juce::Image::BitmapData::readOnly);

            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    v[(size_t) (y * w + x)] = data.getPixelColour (x, y).getFloatAlpha();
        }

        // Three passes of a box of radius r come close to a gaussian of about 3r, so r is the blur
        // divided by three, never below one: the knobs' 5 units are 10 pixels, giving r = 3; the
        // screws' 1.2 units are 2.4 pixels, giving r = 1.
        const int r = juce::jmax (1, juce::roundToInt (blurPixels / 3.0f));

        for (int pass = 0; pass < 3; ++pass)
            boxBlur (v, w, h, r);

        // The blurred coverage scales the colour's own alpha, so the colour sets the darkest
        // point: grey (0, 0.75f) never exceeds 0.75 opacity.
        juce::Image shadow (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        {
            juce::Image::BitmapData data (shadow, juce::Image::BitmapData::writeOnly);

            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    data.setPixelColour (x, y, colour.withMultipliedAlpha (v[(size_t) (y * w + x)]));
        }

        // Shadow and image are the same size, so drawing at 0, 0 lines every pixel up; the shadow
        // lands over whatever was already drawn, which is why callers cast it before the part that
        // casts it.
        juce::Graphics g (image);
        g.drawImageAt (shadow, 0, 0);
    }

    // Adds grain: every pixel inside the area (in units) moves by a small random amount of brightness.
    void addGrain (juce::Image& image, const Path& area, float amount, int seed)
    {
        // The area is given in units and scaled like the face.
        auto areaInPixels = area;
        areaInPixels.applyTransform (juce::AffineTransform::scale (backgroundScale));
        juce::Image mask (juce::Image::SingleChannel, image.getWidth(), image.getHeight(), true,
                          juce::SoftwareImageType());
        {
            juce::Graphics g (mask);
            g.setColour (juce::Colours::white);
            g.fillPath (areaInPixels);
        }

        // A fixed seed gives the same grain on every run.
        juce::Random random (seed);
        juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
        const juce::Image::BitmapData m (mask, juce::Image::BitmapData::readOnly);

        // Pixels are visited row by row over the whole image.
        for (int y = 0; y < image.getHeight(); ++y)
        {
            for (int x = 0; x < image.getWidth(); ++x)
            {
                // The random value is drawn before the mask test, so the sequence advances once
                // for every pixel of the image and the noise at a pixel depends only on the seed
                // and its position, not on the shape of the area; n lies in [-amount, amount).
                const float n = (random.nextFloat() - 0.5f) * 2.0f * amount;
                // The mask's alpha scales the shift, so anti-aliased edge pixels get only part of
                // it.
                const float a = m.getPixelColour (x, y).getFloatAlpha();

                if (a <= 0.0f)
                    continue;

                const auto c = data.getPixelColour (x, y);
                // Each channel moves by the same amount and is clamped to 0..255; alpha is kept.
                // With amount 0.011, a pixel fully inside moves by at most about 2.8 levels.
                auto shift = [n, a] (juce::uint8 v)
                { return (juce::uint8) juce::jlimit (0, 255, juce::roundToInt ((float) v + n * 255.0f * a)); };
                data.setPixelColour (
                    x, y, Colour (shift (c.getRed()), shift (c.getGreen()), shift (c.getBlue()), c.getAlpha()));
            }
        }
    }

    // The circle's bounding box is the square of side 2r around c.
    Path circle (Point<float> c, float r)
    {
        Path p;
        p.addEllipse (c.x - r, c.y - r, 2 * r, 2 * r);
        return p;
    }

    Path ring (Point<float> c, float outer, float inner)
    {
        Path p = circle (c, outer);
        // Even-odd filling makes the inner ellipse cut a hole; with non-zero winding two ellipses
        // drawn the same way would both fill.
        p.setUsingNonZeroWinding (false);
        p.addEllipse (c.x - inner, c.y - inner, 2 * inner, 2 * inner);
        return p;
    }

    // Vertices sit at 30 degrees plus multiples of 60, measured with cos and sin and y pointing
    // down, so one vertex points straight down and one straight up, with flat sides left and
    // right; r reaches the vertices.
    Path hexagon (Point<float> c, float r)
    {
        Path p;

        for (int i = 0; i < 6; ++i)
        {
            const float a = pi / 6.0f + (float) i * pi / 3.0f;
            const Point<float> q (c.x + r * std::cos (a), c.y + r * std::sin (a));

            if (i == 0)
                p.startNewSubPath (q);
            else
                p.lineTo (q);
        }

        p.closeSubPath();
        return p;
    }

    // The kerning factor is extra space after each letter, as a fraction of the height.
    juce::Font font (juce::Typeface::Ptr typeface, float height, float kerning = 0.0f)
    {
        juce::Font f (typeface);
        f.setHeight (height);
        f.setExtraKerningFactor (kerning);
        return f;
    }

    // Centres the text on a point, horizontally on its width and vertically on the span from
    // ascent to descent.
    void drawText (juce::Graphics& g, const juce::String& text, const juce::Font& f, Point<float> centre, Colour colour)
    {
        g.setColour (colour);
        g.setFont (f);
        // Letter spacing adds space after the last letter too; centre on the letters.
        const float trailing = f.getExtraKerningFactor() * f.getHeight();
        // For the product name, 64 high with factor 0.12, the trailing space is 7.68 units.
        const float width = (float) f.getStringWidthFloat (text) - trailing;
        // The baseline sits (ascent - descent) / 2 below the centre so the middle of the letters'
        // box lands on it; drawSingleLineText takes whole numbers, so positions snap to whole
        // units, which are two pixels on the face.
        g.drawSingleLineText (text, juce::roundToInt (centre.x - width / 2.0f),
                              juce::roundToInt (centre.y + f.getAscent() / 2.0f - f.getDescent() / 2.0f + 0.5f));
    }

    // ---------------------------------------------------------------------------------------
    // Parts drawn both on the face and in the separate images, in units around a centre.

    void drawNut (juce::Graphics& g, Point<float> c)
    {
        // The chamfer runs from the outer hexagon (19.5 units to a vertex) in to the flat top at
        // 80 %, 15.6 units.
        const float r = footswitchNutRadius;
        const float inner = r * 0.80f;

        // Six facets of the chamfer, lit from the upper left.
        for (int i = 0; i < 6; ++i)
        {
            // Each facet spans two neighbouring vertices of the same hexagon hexagon() draws,
            // outer edge at r and inner edge at inner.
            const float a0 = pi / 6.0f + (float) i * pi / 3.0f;
            const float a1 = a0 + pi / 3.0f;
            Path facet;
            facet.startNewSubPath (c.x + r * std::cos (a0), c.y + r * std::sin (a0));
            facet.lineTo (c.x + r * std::cos (a1), c.y + r * std::sin (a1));
            facet.lineTo (c.x + inner * std::cos (a1), c.y + inner * std::sin (a1));
            facet.lineTo (c.x + inner * std::cos (a0), c.y + inner * std::sin (a0));
            facet.closeSubPath();

            // The normal is the facet's middle direction; cos (normal - 1.25 pi) is 1 for a facet
            // facing up and left (1.25 pi with y down) and -1 for one facing down and right. For
            // the facet from 210 to 270 degrees, the normal is 240, light is about 0.98, and the
            // outer shade comes to 237.
            const float normal = (a0 + a1) / 2.0f;
            const float light = 0.5f + 0.5f * std::cos (normal - 1.25f * pi); // light from the upper left
            const auto outerShade = grey (juce::roundToInt (40.0f + 200.0f * light));
            const auto innerShade = grey (juce::roundToInt (80.0f + 150.0f * light));
            // Adding pi / 2 turns the cos/sin angle into the clockwise-from-12-o'clock angle that
            // getPointOnCircumference expects, so both points lie along the facet's normal and the
            // gradient runs across the chamfer from outside to inside.
            const auto mid0 = c.getPointOnCircumference (r, normal + pi / 2.0f);
            const auto mid1 = c.getPointOnCircumference (inner, normal + pi / 2.0f);
            g.setGradientFill (juce::ColourGradient (outerShade, mid0.x, mid0.y, innerShade, mid1.x, mid1.y, false));
            g.fillPath (facet);
        }

        const auto top = hexagon (c, inner);
        // A diagonal gradient from upper left to lower right, with a darker band near its middle
        // so the flat top reads as polished metal.
        juce::ColourGradient chrome (grey (235), c.x - inner, c.y - inner, grey (95), c.x + inner, c.y + inner, false);
        chrome.addColour (0.42, grey (196));
        chrome.addColour (0.5, grey (120));
        chrome.addColour (0.62, grey (170));
        g.setGradientFill (chrome);
        g.fillPath (top);

        // Fine turning marks on the nut's face.
        for (float rr = 3.0f; rr < inner; rr += 0.75f)
        {
            // Rings whose whole part is even are faintly white and odd ones faintly black, so the
            // 0.75-unit steps alternate in groups.
            g.setColour (grey ((int) rr % 2 == 0 ? 255 : 0, 0.05f));
            g.drawEllipse (c.x - rr, c.y - rr, 2 * rr, 2 * rr, 0.35f);
        }

        // A dark outline on the outer hexagon and a fine light edge on the top.
        g.setColour (grey (30, 0.55f));
        g.strokePath (hexagon (c, r), juce::PathStrokeType (0.6f));
        g.setColour (grey (255, 0.35f));
        g.strokePath (top, juce::PathStrokeType (0.35f));
    }

    void drawFootswitchCap (juce::Graphics& g, Point<float> c, bool pressed)
    {
        // The bushing reaches 2.2 units past the plunger.
        const float bushing = footswitchCapRadius + 2.2f;

        // Threaded bushing around the plunger, with the gap the plunger moves in.
        g.setGradientFill (juce::ColourGradient (grey (150), c.x - bushing, c.y - bushing, grey (55), c.x + bushing,
                                                 c.y + bushing, false));
        g.fillPath (circle (c, bushing));
        g.setColour (grey (10, 0.9f));
        // The near-black disc just larger than the plunger shows as the gap between plunger and
        // bushing.
        g.fillPath (circle (c, footswitchCapRadius + 0.9f));

        // A pressed plunger is drawn 7 % smaller (about 9.77 units instead of 10.5).
        const float r = pressed ? footswitchCapRadius * 0.93f : footswitchCapRadius;
        // Every grey of the dome is multiplied by lift, so the pressed top runs from about 172
        // down instead of 245.
        const float lift = pressed ? 0.7f : 1.0f; // a pressed plunger sits lower and catches less light

        // Chrome mirrors its surroundings: bright sky above, a dark horizon, the lit floor below.
        juce::ColourGradient dome (grey (juce::roundToInt (245 * lift)), c.x, c.y - r,
                                   grey (juce::roundToInt (150 * lift)), c.x, c.y + r, false);
        // Stops from the top: bright at 0.38, the dark horizon at 0.5, then lighter again towards
        // 0.85 and the bottom.
        dome.addColour (0.38, grey (juce::roundToInt (200 * lift)));
        dome.addColour (0.5, grey (juce::roundToInt (62 * lift)));
        dome.addColour (0.6, grey (juce::roundToInt (95 * lift)));
        dome.addColour (0.85, grey (juce::roundToInt (185 * lift)));
        g.setGradientFill (dome);
        g.fillPath (circle (c, r));

        // Turned rings of the chrome cap.
        for (float k : {0.78f, 0.56f, 0.3f})
        {
            // Each ring is a dark groove with a fainter light line shifted down and right, dimmed
            // by lift when pressed.
            g.setColour (grey (0, 0.22f));
            g.drawEllipse (c.x - r * k, c.y - r * k, 2 * r * k, 2 * r * k, 0.45f);
            g.setColour (grey (255, 0.25f * lift));
            g.drawEllipse (c.x - r * k + 0.35f, c.y - r * k + 0.45f, 2 * r * k, 2 * r * k, 0.3f);
        }

        // A soft highlight at the upper left of the dome, then a dark outline at its edge.
        g.setColour (grey (255, 0.55f * lift));
        g.fillEllipse (c.x - r * 0.55f, c.y - r * 0.62f, r * 0.5f, r * 0.3f);
        g.setColour (grey (0, 0.6f));
        g.drawEllipse (c.x - r, c.y - r, 2 * r, 2 * r, 0.5f);

        if (pressed)
        {
            // The rim of the bushing shades the sunken plunger.
            juce::ColourGradient shade (grey (0, 0.0f), c.x, c.y, grey (0, 0.4f), c.x + r, c.y, true);
            g.setGradientFill (shade);
            g.fillPath (circle (c, r));
        }
    }

    // A countersunk cross-head screw; the angle of its slot varies from screw to screw.
    void drawScrew (juce::Graphics& g, Point<float> c, float angle)
    {
        // The same 4.6-unit radius drawBackground uses for the screws' shadows.
        const float r = 4.6f;
        g.setGradientFill (juce::ColourGradient (grey (230), c.x - r, c.y - r, grey (70), c.x + r, c.y + r, false));
        g.fillPath (circle (c, r));
        g.setGradientFill (juce::ColourGradient (grey (110), c.x - r, c.y - r, grey (215), c.x + r, c.y + r, false));
        g.fillPath (circle (c, r * 0.78f));

        // Two slots a quarter turn apart make the cross; each is turned about the screw's centre.
        for (float a : {angle, angle + pi / 2.0f})
        {
            Path slot;
            slot.addRoundedRectangle (c.x - 0.65f, c.y - r * 0.62f, 1.3f, r * 1.24f, 0.4f);
            slot.applyTransform (juce::AffineTransform::rotation (a, c.x, c.y));
            g.setColour (grey (25));
            g.fillPath (slot);
        }

        g.setColour (grey (0, 0.6f));
        g.drawEllipse (c.x - r, c.y - r, 2 * r, 2 * r, 0.4f);
    }

    void drawLedLens (juce::Graphics& g, Point<float> c, bool lit)
    {
        const float r = ledLensRadius;

        if (lit)
        {
            // The lit lens: a radial gradient centred slightly up and left of the lens, pale at
            // the centre through orange and red to deep red at distance r from the centre along
            // both axes.
            juce::ColourGradient lens (Colour (0xfffff0e8), c.x - r * 0.15f, c.y - r * 0.2f, Colour (0xffc40a0a),
                                       c.x + r, c.y + r, true);
            lens.addColour (0.25, Colour (0xffff8a70));
            lens.addColour (0.55, Colour (0xffff2a1a));
            g.setGradientFill (lens);
        }
        else
        {
            // The unlit lens uses the same form in dark reds.
            juce::ColourGradient lens (Colour (0xff6a1410), c.x - r * 0.3f, c.y - r * 0.35f, Colour (0xff1c0303),
                                       c.x + r, c.y + r, true);
            g.setGradientFill (lens);
        }

        g.fillPath (circle (c, r));
        // The highlight is brighter on the lit lens.
        g.setColour (grey (255, lit ? 0.8f : 0.45f));
        g.fillEllipse (c.x - r * 0.55f, c.y - r * 0.62f, r * 0.55f, r * 0.35f);
    }

    // The big knob without its contact shadow, pointing up: the editor turns the whole image.
    void drawKnob (juce::Graphics& g, Point<float> c)
    {
        // Everything is drawn in units around c; the face and the knob image both call this, so
        // they match.
        const float r = knobRadius;

        // Knurled grip: fine ridges around the side, each lit along its crest.
        g.setColour (grey (10));
        g.fillPath (circle (c, r));
        // 72 ridges, one every 5 degrees.
        constexpr int ridges = 72;
        const float grip = 4.5f;

        for (int i = 0; i < ridges; ++i)
        {
            const float a0 = (float) i * 2.0f * pi / ridges;
            // Each ridge covers 1.1 pi / 72, 55 % of its 5-degree pitch, so the dark disc shows
            // between ridges.
            const float a1 = a0 + 1.1f * pi / ridges;
            Path ridge;
            // Pie angles run clockwise from 12 o'clock, as do the crest's; the inner proportion
            // (31.5 - 4.5) / 31.5, about 0.857, makes each ridge a band 4.5 units deep at the rim.
            ridge.addPieSegment (c.x - r, c.y - r, 2 * r, 2 * r, a0, a1, (r - grip) / r);
            const Point<float> crest = c.getPointOnCircumference (r - grip / 2.0f, (a0 + a1) / 2.0f);
            // A small radial gradient centred on the crest, lit there and dark 1.2 units away,
            // draws each ridge as a rounded ridge.
            g.setGradientFill (
                juce::ColourGradient (grey (78), crest.x, crest.y, grey (22), crest.x + 1.2f, crest.y, true));
            g.fillPath (ridge);
        }

        g.setColour (grey (0, 0.85f));
        g.drawEllipse (c.x - r, c.y - r, 2 * r, 2 * r, 0.6f);

        // Satin top with a bevelled edge and faint lathe marks.
        const float top = r - grip - 0.6f;
        g.setGradientFill (juce::ColourGradient (grey (62), c.x, c.y - top, grey (8), c.x, c.y + top, false));
        // A disc 0.9 larger than the top, lit above and dark below, shows as the bevel around the
        // top drawn next.
        g.fillPath (circle (c, top + 0.9f));
        juce::ColourGradient face (grey (40), c.x, c.y, grey (27), c.x + top, c.y, true);
        g.setGradientFill (face);
        g.fillPath (circle (c, top - 0.5f));
        // A fixed seed gives every knob, on the face and in the image, the same lathe marks.
        juce::Random random (3);

        for (float rr = 1.0f; rr < top - 0.5f; rr += 0.38f)
        {
            g.setColour (grey (random.nextBool() ? 255 : 0, 0.012f + 0.02f * random.nextFloat()));
            g.drawEllipse (c.x - rr, c.y - rr, 2 * rr, 2 * rr, 0.25f);
        }

        // Pointer, pointing up at the knob's zero angle: an engraved, filled line.
        Path pointer;
        // The pointer starts 1.8 units in from the top's edge and runs 55 % of its radius, about
        // 14.5 units, towards the centre.
        pointer.addRoundedRectangle (c.x - 1.4f, c.y - top + 1.8f, 2.8f, top * 0.55f, 1.4f);
        g.setColour (grey (0, 0.7f));
        // The dark copy drawn 0.45 lower first shows under the ink pointer as its engraved edge.
        g.fillPath (pointer, juce::AffineTransform::translation (0.0f, 0.45f));
        g.setColour (ink);
        g.fillPath (pointer);
    }

    // ---------------------------------------------------------------------------------------
    // The face

    void drawKnobScale (juce::Graphics& g, Point<float> c, const juce::String& label, bool labelBelow)
    {
        // Eleven ticks split the knob range into ten steps of 0.16 pi (28.8 degrees).
        constexpr int ticks = 11;

        for (int i = 0; i < ticks; ++i)
        {
            const float t = (float) i / (float) (ticks - 1);
            const float a = knobStartAngle + t * (knobEndAngle - knobStartAngle);
            // Majors at the start, the middle (i = 5) and the end.
            const bool major = i == 0 || i == ticks - 1 || i == ticks / 2;
            // Ticks start 4 units beyond the knob's rim and reach 9 units out for majors, 7 for
            // the others.
            const float r0 = knobRadius + 4.0f;
            const float r1 = knobRadius + (major ? 9.0f : 7.0f);
            // Sine and minus cosine measure the angle clockwise from 12 o'clock, as JUCE's rotary
            // range does, so the middle tick (2 pi) points straight up.
            const Point<float> d (std::sin (a), -std::cos (a));
            g.setColour (ink.withAlpha (major ? 0.95f : 0.7f));
            g.drawLine ({c + d * r0, c + d * r1}, major ? 1.6f : 1.1f);
        }

        const auto f = font (getMontserratBoldTypeface(), 10.5f, 0.16f);
        // The label sits 15 units below the rim when below (the frequency knob), otherwise 16
        // above.
        const float y = labelBelow ? c.y + knobRadius + 15.0f : c.y - knobRadius - 16.0f;
        drawText (g, label, f, {c.x, y}, ink);
    }

    void drawFaderSlot (juce::Graphics& g, float x, bool scaleOnLeft)
    {
        // The slot extends 14 units past each end of the thumb travel (162 to 366) and is 16 wide;
        // a corner radius of 8 rounds its ends fully.
        const Rectangle<float> slot (x - 8.0f, faderTop - 14.0f, 16.0f, faderBottom - faderTop + 28.0f);

        // A milled slot: dark floor, shaded upper lip, lit lower lip.
        g.setColour (grey (6));
        g.fillRoundedRectangle (slot, 8.0f);
        // A gradient from black to clear over the top 14 units of the slot darkens its upper lip.
        juce::ColourGradient lip (grey (0, 0.9f), slot.getX(), slot.getY(), grey (0, 0.0f), slot.getX(),
                                  slot.getY() + 14.0f, false);
        g.setGradientFill (lip);
        g.fillRoundedRectangle (slot.reduced (0.5f), 7.5f);
        // A faint light outline just outside the slot, then a darker one further out.
        g.setColour (grey (255, 0.18f));
        g.drawRoundedRectangle (slot.expanded (0.6f), 8.6f, 0.7f);
        g.setColour (grey (0, 0.6f));
        g.drawRoundedRectangle (slot.expanded (1.5f), 9.5f, 0.8f);

        // Level scale beside the slot, 6 dB apart from -30 to +30 dB.
        const float tickX = scaleOnLeft ? x - 14.0f : x + 14.0f;
        const float dir = scaleOnLeft ? -1.0f : 1.0f;

        // i runs 0 to 10 over the travel, 17.6 units apart; the majors at i = 0, 5 and 10 fall on
        // the -30, 0 and +30 labels.
        for (int i = 0; i <= 10; ++i)
        {
            const float y = faderBottom - (float) i / 10.0f * (faderBottom - faderTop);
            const bool major = i % 5 == 0;
            g.setColour (ink.withAlpha (major ? 0.9f : 0.55f));
            g.drawLine (tickX, y, tickX + dir * (major ? 7.0f : 4.0f), y, major ? 1.3f : 0.9f);
        }

        const auto f = font (getMontserratBoldTypeface(), 7.5f, 0.05f);
        // Labels sit a further 14 units out, +30 at the top of the travel.
        const float textX = tickX + dir * 14.0f;
        drawText (g, "+30", f, {textX, faderTop}, ink.withAlpha (0.85f));
        drawText (g, "0", f, {textX, (faderTop + faderBottom) / 2.0f}, ink.withAlpha (0.85f));
        drawText (g, "-30", f, {textX, faderBottom}, ink.withAlpha (0.85f));
    }

    void drawLogo (juce::Graphics& g, Point<float> centre)
    {
        // The maker's mark: a ring cut by a slash, then the name.
        const Point<float> mark (centre.x - 38.0f, centre.y);
        g.setColour (accent);
        g.fillPath (ring (mark, 9.0f, 5.8f));
        Path slash;
        // The slash is a 3-unit-wide filled shape; stroking its outline 2 units wide in near-black
        // first leaves a dark border around it once the accent fill covers the inside, cutting it
        // cleanly across the ring.
        slash.addLineSegment ({mark.x - 6.0f, mark.y + 9.5f, mark.x + 6.0f, mark.y - 9.5f}, 3.0f);
        g.setColour (Colour (0xff101012));
        g.strokePath (slash, juce::PathStrokeType (2.0f));
        g.setColour (accent);
        g.fillPath (slash);

        const auto f = font (getJostBlackTypeface(), 19.0f, 0.08f);
        g.setColour (ink);
        g.setFont (f);
        // The name starts 14 units right of the mark's centre, its baseline 0.36 of the ascent
        // below the centre line.
        g.drawSingleLineText ("OSTRIK", juce::roundToInt (mark.x + 14.0f),
                              juce::roundToInt (centre.y + f.getAscent() * 0.36f));
    }

    juce::Image drawBackground()
    {
        // 1024 by 1056 pixels.
        const int w = juce::roundToInt (faceWidth * backgroundScale);
        const int h = juce::roundToInt (faceHeight * backgroundScale);
        juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        // Drawing into the face goes through this transform so that sizes and positions stay in
        // units.
        const auto toPixels = juce::AffineTransform::scale (backgroundScale);

        // The body is inset one unit so its anti-aliased edge stays inside the image.
        const Rectangle<float> body (1.0f, 1.0f, faceWidth - 2.0f, faceHeight - 2.0f);
        Path bodyPath;
        bodyPath.addRoundedRectangle (body, 16.0f);

        {
            juce::Graphics g (image);
            // The corners outside the rounded body stay this near-black.
            g.fillAll (Colour (0xff0a090b));
            g.addTransform (toPixels);

            juce::ColourGradient coat (paint0, 60.0f, 0.0f, paint1, faceWidth - 40.0f, faceHeight, false);
            coat.addColour (0.55, paint0.interpolatedWith (paint1, 0.55f));
            g.setGradientFill (coat);
            g.fillPath (bodyPath);
        }

        // Powder coat: fine grain, then a sprinkle of metal flake.
        addGrain (image, bodyPath, 0.011f, 7);

        {
            juce::Graphics g (image);
            // The clip takes the body in units through toPixels while g itself is not yet
            // transformed, so the flakes below are placed and sized in pixels, one pixel each.
            g.reduceClipRegion (bodyPath, toPixels);
            juce::Random random (11);

            for (int i = 0; i < 26000; ++i)
            {
                const float x = random.nextFloat() * (float) w, y = random.nextFloat() * (float) h;
                // Alpha runs from 0.04 to 0.26; multiplying two random values makes faint flakes
                // far more common than bright ones.
                const float a = 0.04f + 0.22f * random.nextFloat() * random.nextFloat();
                g.setColour ((random.nextBool() ? Colour (0xffffd8ef) : Colour (0xffffffff)).withAlpha (a));
                g.fillRect (x, y, 1.0f, 1.0f);
            }

            // From here on g draws in units.
            g.addTransform (toPixels);

            // Light from the upper left across the whole face.
            juce::ColourGradient sheen (grey (255, 0.13f), 0.0f, 0.0f, grey (255, 0.0f), faceWidth * 0.7f,
                                        faceHeight * 0.75f, false);
            sheen.addColour (0.35, grey (255, 0.07f));
            g.setGradientFill (sheen);
            g.fillPath (bodyPath);
            // A radial gradient from clear at the middle of the face to 35 % black at its corner,
            // about 368 units away.
            juce::ColourGradient vignette (grey (0, 0.0f), faceWidth * 0.5f, faceHeight * 0.5f, grey (0, 0.35f), 0.0f,
                                           0.0f, true);
            g.setGradientFill (vignette);
            g.fillPath (bodyPath);

            // Rounded edge of the die-cast enclosure: a band that turns away from the light below
            // and to the right, with a bright line where it meets the flat face.
            constexpr int steps = 20;
            constexpr float rim = 9.0f;

            for (int i = 0; i < steps; ++i)
            {
                // Insets step by 0.45 units while each stroke is 0.55 wide, so neighbouring bands
                // overlap and leave no gaps; the corner radius shrinks with the inset so the bands
                // stay parallel to the body's corners.
                const float inset = rim * (float) i / steps;
                Path band;
                band.addRoundedRectangle (body.reduced (inset + 0.25f), 16.0f - inset);
                // k falls from 1 on the outermost band to about 0.08 on the innermost, so the edge
                // fades into the face.
                const float k = std::cos (0.5f * pi * (float) i / steps); // steepest at the outer edge
                juce::ColourGradient edge (grey (255, 0.22f * k), 0.0f, 0.0f, grey (0, 0.65f * k), faceWidth * 0.4f,
                                           faceHeight, false);
                edge.addColour (0.45, grey (255, 0.02f * k));
                g.setGradientFill (edge);
                g.strokePath (band, juce::PathStrokeType (rim / steps + 0.1f));
            }

            Path crest;
            // The bright line follows the inner end of the rim band, 9 units in.
            crest.addRoundedRectangle (body.reduced (rim), 16.0f - rim);
            juce::ColourGradient crestLight (grey (255, 0.22f), 0.0f, 0.0f, grey (255, 0.03f), faceWidth, faceHeight,
                                             false);
            g.setGradientFill (crestLight);
            g.strokePath (crest, juce::PathStrokeType (0.6f));
            g.setColour (grey (0, 0.85f));
            g.strokePath (bodyPath, juce::PathStrokeType (0.8f));

            // Silkscreen frame of the control area.
            g.setColour (ink.withAlpha (0.8f));
            // The frame spans 16 to 496 across and 72 to 514 down.
            g.drawRoundedRectangle ({16.0f, 72.0f, faceWidth - 32.0f, faceHeight - 86.0f}, 12.0f, 1.0f);
        }

        // Four screws, 30 units in from each side.
        for (auto c : {Point<float> (30.0f, 86.0f),
                       {faceWidth - 30.0f, 86.0f},
                       {30.0f, faceHeight - 28.0f},
                       {faceWidth - 30.0f, faceHeight - 28.0f}})
        {
            // The shadow goes down before the screw so the screw covers its own part of it.
            castShadow (image, circle (c, 4.6f), grey (0, 0.7f), 1.2f, {0.6f, 1.1f});
            juce::Graphics g (image);
            g.addTransform (toPixels);
            // The slot angle is derived from the position (30 * 7 + 86 = 296 radians for the first
            // screw), so each screw differs and every run repeats them.
            drawScrew (g, c, c.x * 7.0f + c.y);
        }

        // The bar: a recessed black panel with the maker's logo.
        const Rectangle<float> bar (8.0f, 8.0f, faceWidth - 16.0f, 48.0f);
        {
            Path barPath;
            // A light shadow of a slightly larger outline, moved down by one unit, shows as a
            // bright lip below the recessed bar.
            barPath.addRoundedRectangle (bar.expanded (1.5f), 14.0f);
            castShadow (image, barPath, grey (255, 0.25f), 1.0f, {0.0f, 1.0f});

            juce::Graphics g (image);
            g.addTransform (toPixels);
            g.setGradientFill (juce::ColourGradient (Colour (0xff0c0c0e), 0.0f, bar.getY(), Colour (0xff19181b), 0.0f,
                                                     bar.getBottom(), false));
            g.fillRoundedRectangle (bar, 13.0f);
            // The top 8 units of the bar darken towards its upper edge.
            juce::ColourGradient innerShadow (grey (0, 0.85f), 0.0f, bar.getY(), grey (0, 0.0f), 0.0f,
                                              bar.getY() + 8.0f, false);
            g.setGradientFill (innerShadow);
            g.fillRoundedRectangle (bar, 13.0f);
            g.setColour (grey (0, 0.9f));
            g.drawRoundedRectangle (bar, 13.0f, 1.0f);
            // The logo's centre line, 32, is the middle of the bar (8 + 48 / 2).
            drawLogo (g, {80.0f, 32.0f});
        }

        // Shadows that the knobs and the footswitch cast on the coat.
        for (auto c : {driveCentre, amountCentre, frequencyCentre})
            castShadow (image, circle (c, knobRadius), grey (0, 0.75f), 5.0f, {2.5f, 4.5f});

        // The nut casts a tighter shadow than the knobs: 3 units of blur and a shorter offset.
        castShadow (image, hexagon (footswitchCentre, footswitchNutRadius), grey (0, 0.8f), 3.0f, {1.5f, 3.0f});

        {
            // A fresh Graphics, since each castShadow above composes with its own.
            juce::Graphics g (image);
            g.addTransform (toPixels);

            // The knobs as they come from the factory; the editor lays its turning knobs over them.
            for (auto c : {driveCentre, amountCentre, frequencyCentre})
                drawKnob (g, c);

            // Drive and amount are labelled above their knobs, frequency below.
            drawKnobScale (g, driveCentre, "DRIVE", false);
            drawKnobScale (g, amountCentre, "AMOUNT", false);
            drawKnobScale (g, frequencyCentre, "FREQ", true);

            // The input scale sits left of its slot and the output scale right of its own, both
            // away from the middle.
            drawFaderSlot (g, inputFaderX, true);
            drawFaderSlot (g, outputFaderX, false);

            // LED in its chrome bezel.
            g.setColour (grey (0, 0.6f));
            // A dark disc offset down and right shades the bezel; the bezel has a radius of 8.5
            // units and the dark ring inside it 6.3, around the 5.5-unit lens.
            g.fillPath (circle (ledCentre.translated (0.6f, 1.2f), ledLensRadius + 3.4f));
            g.setGradientFill (juce::ColourGradient (grey (240), ledCentre.x - 8, ledCentre.y - 8, grey (70),
                                                     ledCentre.x + 8, ledCentre.y + 8, false));
            g.fillPath (circle (ledCentre, ledLensRadius + 3.0f));
            g.setColour (grey (15));
            g.fillPath (circle (ledCentre, ledLensRadius + 0.8f));
            // The face carries the unlit lens; the lit one comes from LedImage.
            drawLedLens (g, ledCentre, false);

            drawNut (g, footswitchCentre);
            // The face carries the raised footswitch; ToggleImage holds the pressed one.
            drawFootswitchCap (g, footswitchCentre, false);

            // The product's name.
            const auto name = font (getJostBlackTypeface(), 64.0f, 0.12f);
            // A half-transparent black copy, offset 1.2 right and 1.6 down, is drawn first as the
            // name's shadow.
            drawText (g, "ZYR", name, {256.0f + 1.2f, 452.0f + 1.6f}, grey (0, 0.45f));
            drawText (g, "ZYR", name, {256.0f, 452.0f}, ink);
            g.setColour (accent);
            // The accent line runs from 210 to 302, centred on 256.
            g.fillRect (210.0f, 486.0f, 92.0f, 2.0f);
            drawText (g, "FOCUSED SATURATION", font (getMontserratBoldTypeface(), 8.0f, 0.3f), {256.0f, 498.0f},
                      ink.withAlpha (0.85f));
        }

        return image;
    }

    // ---------------------------------------------------------------------------------------
    // The separate images

    // A square image of `pixels` for a box of `units` in the editor, drawn in units around its centre.
    template <typename Draw>
    juce::Image drawSquareImage (int pixels, float units, Draw&& draw)
    {
        // The image starts transparent.
        juce::Image image (juce::Image::ARGB, pixels, pixels, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        // The scale maps the box in units onto the image: 121 / 80 for the knob, 120 / 80 for the
        // LED, 96 / 48 for the footswitch.
        g.addTransform (juce::AffineTransform::scale ((float) pixels / units));
        draw (g, Point<float> (units / 2.0f, units / 2.0f));
        return image;
    }

    juce::Image drawKnobImage()
    {
        // 121 pixels for an 80-unit box.
        return drawSquareImage (121, knobBox,
                                [] (juce::Graphics& g, Point<float> c)
                                {
                                    // Contact shadow all round, so it looks the same at every angle.
                                    const float r = knobRadius;
                                    // The contact shadow is a radial gradient out to r + 4 (35.5
                                    // units); being round, it looks the same whatever angle the
                                    // editor turns the image to.
                                    juce::ColourGradient contact (grey (0, 0.55f), c.x, c.y, grey (0, 0.0f),
                                                                  c.x + r + 4.0f, c.y, true);
                                    // A second stop at 30.5 / 35.5, about 0.86, keeps the shadow
                                    // at full strength to just inside the rim and fades it over
                                    // the last 5 units.
                                    contact.addColour ((double) (r - 1.0f) / (r + 4.0f), grey (0, 0.55f));
                                    g.setGradientFill (contact);
                                    g.fillPath (circle (c, r + 4.0f));
                                    drawKnob (g, c);
                                });
    }

    juce::Image drawLedImage()
    {
        return drawSquareImage (120, ledBox,
                                [] (juce::Graphics& g, Point<float> c)
                                {
                                    // Glow spilling over the coat, strongest next to the lens.
                                    const Colour red (0xffff3020);
                                    // The glow reaches half the box, 40 units, where it fades to
                                    // nothing.
                                    juce::ColourGradient glow (red.withAlpha (0.65f), c.x, c.y, red.withAlpha (0.0f),
                                                               c.x + ledBox / 2.0f, c.y, true);
                                    glow.addColour (0.12, Colour (0xffff3a24).withAlpha (0.5f));
                                    glow.addColour (0.3, Colour (0xffff2a18).withAlpha (0.18f));
                                    glow.addColour (0.6, Colour (0xffff2010).withAlpha (0.05f));
                                    g.setGradientFill (glow);
                                    g.fillPath (circle (c, ledBox / 2.0f));
                                    drawLedLens (g, c, true);
                                });
    }

    juce::Image drawToggleImage()
    {
        return drawSquareImage (96, footswitchBox,
                                [] (juce::Graphics& g, Point<float> c)
                                {
                                    // The nut then the pressed cap, as on the face but pressed.
                                    drawNut (g, c);
                                    drawFootswitchCap (g, c, true);
                                });
    }

    // The face with the separate images laid on as the editor does, at 200 %.
    juce::Image drawPreview (const juce::Image& background, const juce::Image& knob, const juce::Image& led,
                             const juce::Image& toggle)
    {
        // The preview is drawn onto a copy, so the background image passed in is left as it was.
        juce::Image preview = background.createCopy();
        juce::Graphics g (preview);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        // The face is in pixels, two per unit; box positions in units are multiplied by s.
        const float s = backgroundScale;

        // Each knob is shown at a fraction of its range: 0, 0.5 and 0.85.
        const std::pair<Point<float>, float> knobs[]{
            {driveCentre, 0.0f}, {amountCentre, 0.5f}, {frequencyCentre, 0.85f}};

        for (const auto& [centre, position] : knobs)
        {
            // A position of 0.5 gives 1.2 pi + 0.8 pi = 2 pi, the pointer straight up.
            const float angle = knobStartAngle + position * (knobEndAngle - knobStartAngle);
            // k scales the 121-pixel image into the 160-pixel box on the face, about 1.32.
            const float k = knobBox * s / (float) knob.getWidth();
            // The transform turns the image about its own centre, then scales it, then moves it to
            // the box's top-left corner on the face, in that order.
            g.drawImageTransformed (
                knob, juce::AffineTransform::rotation (angle, knob.getWidth() / 2.0f, knob.getHeight() / 2.0f)
                          .scaled (k)
                          .translated ((centre.x - knobBox / 2.0f) * s, (centre.y - knobBox / 2.0f) * s));
        }

        // The LED image goes into its 80-unit box, 160 pixels on the face.
        g.drawImage (led,
                     {(ledCentre.x - ledBox / 2.0f) * s, (ledCentre.y - ledBox / 2.0f) * s, ledBox * s, ledBox * s});

        // Rough stand-ins for the widgets the editor draws itself: meters, fader thumbs, the bar.
        g.addTransform (juce::AffineTransform::scale (s));

        for (auto [x, level, thumb, label] :
             {std::tuple (inputFaderX, 0.55f, 0.5f, "IN"), std::tuple (outputFaderX, 0.4f, 0.42f, "OUT")})
        {
            // A dark meter track on the slot's centre line, with a lighter fill rising from the
            // bottom to the given level.
            g.setColour (Colour (0xff2d2d2d));
            g.fillRoundedRectangle (x - 4.0f, faderTop, 8.0f, faderBottom - faderTop, 3.0f);
            g.setColour (juce::Colours::white.withAlpha (0.8f));
            g.fillRoundedRectangle (x - 4.0f, faderBottom - level * (faderBottom - faderTop), 8.0f,
                                    level * (faderBottom - faderTop), 3.0f);
            // Thumb fractions are measured up from the bottom of the travel, like the meter
            // levels.
            const float y = faderBottom - thumb * (faderBottom - faderTop);
            g.setColour (grey (0, 0.35f));
            // A dark ellipse a little larger and lower than the thumb serves as its shadow.
            g.fillEllipse (x - 14.0f, y - 6.0f, 28.0f, 24.0f);
            g.setColour (juce::Colours::white);
            g.fillEllipse (x - 12.0f, y - 12.0f, 24.0f, 24.0f);
            g.setFont (font (getMontserratMediumTypeface(), 18.0f));
            // The label sits in an 80 by 60 box just below the travel.
            g.drawText (label, juce::Rectangle<float> (x - 40.0f, faderBottom, 80.0f, 60.0f),
                        juce::Justification::centred);
        }

        // Buttons of the preset bar, each 34 units high from 15 down, inside the bar's 8 to 56.
        for (auto [x, width, text] :
             {std::tuple (134.0f, 34.0f, "<"), std::tuple (168.0f, 176.0f, "Default"), std::tuple (344.0f, 34.0f, ">"),
              std::tuple (386.0f, 34.0f, "A"), std::tuple (420.0f, 34.0f, "B"), std::tuple (462.0f, 34.0f, "+")})
        {
            g.setColour (Colour (0xff383838));
            g.fillRect (x, 15.0f, width, 34.0f);
            g.setColour (Colour (0xfff2f0e9));
            g.setFont (font (getMontserratMediumTypeface(), 17.0f));
            g.drawText (text, juce::Rectangle<float> (x, 15.0f, width, 34.0f), juce::Justification::centred);
        }

        // Scaling by 1 / s undoes the scale added above, returning to pixels.
        g.addTransform (juce::AffineTransform::scale (1.0f / s));
        // The pressed footswitch is laid at 85 % opacity over the raised one on the face.
        g.setOpacity (0.85f);
        g.drawImage (toggle, {(footswitchCentre.x - footswitchBox / 2.0f) * s,
                              (footswitchCentre.y - footswitchBox / 2.0f) * s, footswitchBox * s, footswitchBox * s});
        return preview;
    }

    bool writePng (const juce::Image& image, const juce::File& file)
    {
        // The file is deleted first because a FileOutputStream on an existing file writes after
        // its old content.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        return out.openedOk() && png.writeImageToStream (image, out);
    }
}

int main (int argc, char** argv)
{
    // Without an output folder the tool prints its usage and exits with 2.
    if (argc < 2)
    {
        std::cerr << "usage: zyr_draw_artwork <output folder> [<preview.png>]\n";
        return 2;
    }

    // JUCE's GUI side stays initialised while the images are drawn.
    juce::ScopedJuceInitialiser_GUI juce;
    // A relative folder is taken from the current directory; an absolute one is used as given.
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    // The result of createDirectory is not checked; if the folder is missing, the writes below
    // fail and the tool reports it.
    folder.createDirectory();

    const auto background = drawBackground();
    const auto knob = drawKnobImage();
    const auto led = drawLedImage();
    const auto toggle = drawToggleImage();

    // && stops at the first image that fails, leaving the later ones unwritten.
    bool ok = writePng (background, folder.getChildFile ("PEDALS_BG.png")) &&
              writePng (knob, folder.getChildFile ("BigKnobImage.png")) &&
              writePng (led, folder.getChildFile ("LedImage.png")) &&
              writePng (toggle, folder.getChildFile ("ToggleImage.png"));

    // The preview is written only when all four images were, to the path given relative to the
    // current directory, not to the output folder.
    if (argc > 2)
        ok = ok && writePng (drawPreview (background, knob, led, toggle),
                             juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));

    // The message names the output folder even when only the preview failed.
    if (!ok)
        std::cerr << "could not write the images into " << folder.getFullPathName() << "\n";

    // 0 when every file was written, 1 otherwise.
    return ok ? 0 : 1;
}
