#include "ui/EphemeralOverlay.h"

EphemeralOverlay::EphemeralOverlay()
{
    setInterceptsMouseClicks (false, false);
    setVisible (false);
    setAlpha (0.0f);
}

void EphemeralOverlay::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (fillColour);

    if (cornerRadius <= 0.0f || ! (roundTopLeft || roundTopRight || roundBottomRight || roundBottomLeft))
    {
        g.fillRect (bounds);
        return;
    }

    juce::Path shape;
    shape.addRoundedRectangle (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), cornerRadius,
                               cornerRadius, roundTopLeft, roundTopRight, roundBottomLeft, roundBottomRight);
    g.fillPath (shape);
}
