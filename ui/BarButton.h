#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The text button of the whole interface. It paints itself, animates a hover level over 250 ms,
// offers a context click (right button or Ctrl) and lets every key travel on to its parents.
//
// Component properties it reads: "menuHoverLock" (bool, holds the hover level at 1) and "role"
// ("shortcut", in any letter case, selects the accent hover of the shortcuts toggle).
class BarButton : public juce::Button, private juce::Timer
{
public:
    BarButton (const juce::String& text, const juce::Font& font);
    ~BarButton() override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;

    // Animates the hover level towards the target (clamped to 0..1; 1 while "menuHoverLock" is set).
    void setHoverTarget (float target);

    // Ends a running hover animation at rest: no hover left, nothing scheduled.
    void stopHoverAnimation();

    // Settings: set after construction; a later change shows at the next repaint.
    std::function<void (const juce::MouseEvent&)> onContextClick;
    juce::Font font;
    bool active = false;      // plain style: light text even when the toggle state is off
    bool drawOutline = false; // a 2-pixel dark outline over the shape
    bool forceOnText = false; // always the light text colour
    float cornerRadius = 12.0f;
    bool roundTopLeft = true, roundTopRight = true, roundBottomRight = true, roundBottomLeft = true;
    bool filledStyle = false;
    bool accentHover = false;      // filled style: hover towards the accent colour
    bool useCustomColours = false; // filled style: the two colours below instead of the defaults
    juce::Colour customFillColour;
    juce::Colour customTextColour;
    bool textFromBrightness = false; // black or white text (and hover stroke) by the fill's brightness
    bool contextClickInProgress = false;
    bool flatStyle = false;  // plain style: the fill follows the hover level
    bool hoverStroke = true; // plain style: a thin light stroke that follows the hover level

    // Hover animation: linear from hoverFrom to hoverTo over 250 ms from hoverStartMs.
    float hoverLevel = 0.0f;
    float hoverFrom = 0.0f;
    float hoverTo = 0.0f;
    int hoverStartMs = 0;
    bool hoverAnimating = false;

    juce::Justification textJustification = juce::Justification::centred;
    int textIndent = 0; // horizontal inset of the text on both sides, in pixels

protected:
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    void timerCallback() override;

    juce::Path shape (float inset, float cornerSize) const;
    bool hoverLocked() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BarButton)
};
