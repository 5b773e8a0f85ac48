/*
 * Builds mouse events by hand and paints a single component into an image, so UI tests can drive
 * and inspect widgets without real input.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zyr::test
{
    // A mouse event on a component as the framework would deliver it, pressed at downAt.
    inline juce::MouseEvent mouseAt (juce::Component& component, juce::Point<float> at, juce::Point<float> downAt,
                                     juce::ModifierKeys mods = {}, int clicks = 1)
    {
        const auto now = juce::Time::getCurrentTime();
        // The left-button flag is always added to mods. The event counts as a drag whenever at
        // differs from downAt, and the event time and press time are both now.
        return { juce::Desktop::getInstance().getMainMouseSource(), at, mods.withFlags (juce::ModifierKeys::leftButtonModifier),
                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                 juce::MouseInputSource::defaultTiltY, &component, &component, now, downAt, now, clicks, at != downAt };
    }

    // Paints a component alone into a fresh transparent image of its size.
    inline juce::Image paintAlone (juce::Component& component)
    {
        // jmax keeps the image at least 1 by 1, so a component that has not been sized yet still
        // paints.
        juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
        juce::Graphics g (image);
        component.paintEntireComponent (g, true);
        return image;
    }

    inline bool samePixels (const juce::Image& a, const juce::Image& b)
    {
        // Images with different bounds never match; this check also keeps getPixelAt inside b.
        if (a.getBounds() != b.getBounds())
            return false;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    }
}
