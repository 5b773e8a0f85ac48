/*
 * Fills the panel's bounds with a glass card in the panel style.
 */
#include "ui/InfoPanel.h"

#include "ui/CardPainter.h"

void InfoPanel::paint (juce::Graphics& g)
{
    drawGlassCard (g, panelCardStyle(), getLocalBounds().toFloat());
}
