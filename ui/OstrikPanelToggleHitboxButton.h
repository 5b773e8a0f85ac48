#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The invisible button over the maker's logo. It keeps a hover level that OstrikHitboxLNF turns
// into a faint plate; the editor's timer eases the level towards hoverTo over 250 ms.
class OstrikPanelToggleHitboxButton : public juce::TextButton
{
public:
    OstrikPanelToggleHitboxButton();

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;

    float hoverLevel = 0.0f;
    float hoverFrom = 0.0f;
    float hoverTo = 0.0f;
    juce::uint32 hoverStartMs = 0;
    bool hoverAnimating = false;

private:
    void startHover (float target);
};
