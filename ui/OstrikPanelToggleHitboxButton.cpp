/*
 * Starts the hover fade of the logo hitbox button. Each mouse event first lets the base button
 * update its state, then records the current level, the target and a millisecond stamp, and raises
 * hoverAnimating for whatever steps the level.
 */
#include "ui/OstrikPanelToggleHitboxButton.h"

OstrikPanelToggleHitboxButton::OstrikPanelToggleHitboxButton()
{
    setName ("ostrikPanelToggleHitbox");
}

void OstrikPanelToggleHitboxButton::startHover (float target)
{
    hoverFrom = hoverLevel;
    hoverTo = target;
    hoverStartMs = juce::Time::getMillisecondCounter();
    hoverAnimating = true;
}

void OstrikPanelToggleHitboxButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::TextButton::mouseEnter (e);
    startHover (1.0f);
}

void OstrikPanelToggleHitboxButton::mouseExit (const juce::MouseEvent& e)
{
    juce::TextButton::mouseExit (e);
    startHover (0.0f);
}

void OstrikPanelToggleHitboxButton::mouseDown (const juce::MouseEvent& e)
{
    juce::TextButton::mouseDown (e);
    startHover (1.0f);
}
