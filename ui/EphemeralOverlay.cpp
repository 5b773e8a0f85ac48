/*
 * Paints a flat fill and keeps the fade record that its owner drives. The overlay starts hidden,
 * fully transparent and transparent to clicks. startFade fills the record and shows the overlay at
 * its starting alpha. paint fills the bounds with fillColour, rounding only the corners that are
 * switched on.
 */
#include "ui/EphemeralOverlay.h"

EphemeralOverlay::EphemeralOverlay()
{
    // Neither the overlay nor any child takes clicks, so the component beneath keeps working while
    // the overlay is shown.
    setInterceptsMouseClicks (false, false);
    setVisible (false);
    setAlpha (0.0f);
}

void EphemeralOverlay::startFade (int newMode, int newFadeInMs, int newFadeOutMs, float newPeakAlpha, int newPhase,
                                  int repeats, float fromAlpha, juce::uint32 nowMs)
{
    mode = newMode;
    fadeInMs = newFadeInMs;
    fadeOutMs = newFadeOutMs;
    peakAlpha = newPeakAlpha;
    phase = newPhase;
    repeatsLeft = repeats;
    phaseStartMs = nowMs;
    startAlpha = fromAlpha;
    setAlpha (fromAlpha);
    setVisible (true);
    repaint();
}

void EphemeralOverlay::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (fillColour);

    // A radius of 0 or less, or no rounded corner at all, falls back to a plain rectangle.
    if (cornerRadius <= 0.0f || ! (roundTopLeft || roundTopRight || roundBottomRight || roundBottomLeft))
    {
        g.fillRect (bounds);
        return;
    }

    juce::Path shape;
    // JUCE's parameter order puts bottom-left before bottom-right, which the call follows.
    shape.addRoundedRectangle (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), cornerRadius,
                               cornerRadius, roundTopLeft, roundTopRight, roundBottomLeft, roundBottomRight);
    g.fillPath (shape);
}
