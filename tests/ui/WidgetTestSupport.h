/*
 * Feeds synthetic mouse events straight to a component's handlers, paints components or free
 * drawing code into images, and inspects those images for exact or near colours. The corner
 * helpers form a set: cornerCases lists radius and corner switches, applyCorners copies one case
 * into any widget with matching fields, and expectCorners checks the painted image against that
 * same case.
 */
#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Mouse events and painting for widget tests that run without a display.
namespace zyr::test::widgets
{
    // An event from the main mouse source at a position local to the component.
    inline juce::MouseEvent mouseAt (juce::Component& component, juce::Point<float> position,
                                     juce::ModifierKeys mods = {}, int clicks = 1, juce::Point<float> downPosition = {},
                                     bool dragged = false)
    {
        const auto now = juce::Time::getCurrentTime();
        // mods are passed unchanged, so callers must add a button flag themselves (see the
        // constants below). downPosition defaults to the origin, dragged must be set explicitly,
        // and the event time equals the press time.
        return {juce::Desktop::getInstance().getMainMouseSource(),
                position,
                mods,
                juce::MouseInputSource::defaultPressure,
                juce::MouseInputSource::defaultOrientation,
                juce::MouseInputSource::defaultRotation,
                juce::MouseInputSource::defaultTiltX,
                juce::MouseInputSource::defaultTiltY,
                &component,
                &component,
                now,
                downPosition,
                now,
                clicks,
                dragged};
    }

    // Button masks for mouseAt and click; each left variant pairs the left button with one
    // modifier key.
    inline const juce::ModifierKeys leftButton{juce::ModifierKeys::leftButtonModifier};
    inline const juce::ModifierKeys rightButton{juce::ModifierKeys::rightButtonModifier};
    inline const juce::ModifierKeys ctrlLeft{juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier};
    inline const juce::ModifierKeys altLeft{juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier};
    inline const juce::ModifierKeys shiftLeft{juce::ModifierKeys::leftButtonModifier |
                                              juce::ModifierKeys::shiftModifier};

    // A left click: press and release at the same point.
    inline void click (juce::Component& component, juce::Point<float> at, juce::ModifierKeys mods = leftButton)
    {
        // Calls the handlers directly, so no window or peer is needed; both halves report one
        // click at the same point.
        component.mouseDown (mouseAt (component, at, mods, 1, at));
        component.mouseUp (mouseAt (component, at, mods, 1, at));
    }

    // The component and its children painted over a background at a scale.
    inline juce::Image paintComponent (juce::Component& component, float scale = 1.0f,
                                       juce::Colour background = juce::Colours::transparentBlack)
    {
        // The image size is the component size times scale, rounded: a 100 by 30 component at 1.5
        // gives 150 by 45. The transform is added after the fill, so the background covers the
        // whole image.
        juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) component.getWidth() * scale),
                           juce::roundToInt ((float) component.getHeight() * scale), true);
        juce::Graphics g (image);
        g.fillAll (background);
        g.addTransform (juce::AffineTransform::scale (scale));
        component.paintEntireComponent (g, true);
        return image;
    }

    // Runs any drawing code on a fresh image of the given size, after the background has been
    // filled.
    inline juce::Image paintInto (int width, int height, const std::function<void (juce::Graphics&)>& draw,
                                  juce::Colour background = juce::Colours::transparentBlack)
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        g.fillAll (background);
        draw (g);
        return image;
    }

    // True when some pixel of the area has exactly this colour.
    inline bool containsColour (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
    {
        // Clipping the area to the image first keeps getPixelAt in range; an area lying wholly
        // outside yields false.
        area = area.getIntersection (image.getBounds());

        // The comparison is exact ARGB, so blended edge pixels do not count as the colour.
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y) == colour)
                    return true;

        return false;
    }

    // Every channel, alpha included, may differ by at most tolerance: with 2, 100 against 102
    // passes but 100 against 103 fails.
    inline bool coloursNear (juce::Colour a, juce::Colour b, int tolerance = 2)
    {
        return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance &&
               std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
    }

    // Corner radius and the four corner switches of a rounded shape.
    struct CornerCase
    {
        float radius;
        bool topLeft, topRight, bottomRight, bottomLeft;
    };

    // Seven cases: all corners rounded; the left and right ends of a bar; a square bottom right; a
    // square top left; radius 0 with every switch on, which must still paint square; and every
    // switch off.
    inline const CornerCase cornerCases[]{
        {12.0f, true, true, true, true},   {12.0f, true, false, false, true}, // left end of a bar
        {12.0f, false, true, true, false}, {12.0f, true, true, false, true},  // right end; one square
        {12.0f, false, true, true, true},  {0.0f, true, true, true, true},    {12.0f, false, false, false, false},
    };

    // Works for any widget that exposes cornerRadius and the four round flags, such as BarButton.
    template <typename Widget>
    void applyCorners (Widget& widget, const CornerCase& c)
    {
        widget.cornerRadius = c.radius;
        widget.roundTopLeft = c.topLeft;
        widget.roundTopRight = c.topRight;
        widget.roundBottomRight = c.bottomRight;
        widget.roundBottomLeft = c.bottomLeft;
    }

    // The outermost pixel of each corner is filled (alpha above the threshold) exactly where the
    // corner is square.
    inline void expectCorners (const juce::Image& image, const CornerCase& c, int filledAlpha)
    {
        const auto filled = [&] (int x, int y) { return image.getPixelAt (x, y).getAlpha() > filledAlpha; };
        // A corner counts as rounded only when the radius is positive and its switch is on, so
        // with radius 0 all four corners must be filled.
        const bool round = c.radius > 0.0f;
        // Only the four outermost pixels are sampled, so the shape must fill the image edge to
        // edge.
        const int right = image.getWidth() - 1, bottom = image.getHeight() - 1;

        EXPECT_EQ (filled (0, 0), ! (round && c.topLeft)) << "top left, radius " << c.radius;
        EXPECT_EQ (filled (right, 0), ! (round && c.topRight)) << "top right, radius " << c.radius;
        EXPECT_EQ (filled (right, bottom), ! (round && c.bottomRight)) << "bottom right, radius " << c.radius;
        EXPECT_EQ (filled (0, bottom), ! (round && c.bottomLeft)) << "bottom left, radius " << c.radius;
    }
}
