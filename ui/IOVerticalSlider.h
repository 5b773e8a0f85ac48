#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A vertical gain fader: a white round thumb with soft shadows that grows on hover, and under its
// travel the label or, while moved and for a while after, the value. No track is drawn. The
// editor's timer runs the hover and text animations from the public state below.
class IOVerticalSlider : public juce::Slider
{
public:
    // Where things lie in a fader of a given size; the layout, the hit test and the paint all
    // read this one computation, so what is drawn is what the mouse grabs.
    struct Geometry
    {
        int textBand = 0;   // band at the bottom kept for the text
        int usable = 0;     // height above that band
        int gap = 0;        // three quarters of the thumb size
        int top = 0;        // top of the track
        int trackHeight = 0;
        int columnX = 0;    // left edge of the 60-pixel column that holds the track
        int centreX = 0;    // the track's centre line

        static constexpr int columnWidth = 60;

        int thumbRadius() const { return gap + 2; }
        juce::Rectangle<int> track() const { return { columnX, top, columnWidth, trackHeight }; }
        bool contains (int x, int y) const;
        juce::Rectangle<int> textBox (int width, int height, int thumbSize) const;
    };

    static Geometry geometryFor (int width, int height, int thumbSize);
    Geometry geometry() const { return geometryFor (getWidth(), getHeight(), thumbSize); }

    // Tells the framework where the track lies and how large the thumb is, so that its drag and
    // hit logic match the drawing.
    class IoInteractionLnf : public juce::LookAndFeel_V4
    {
    public:
        int getSliderThumbRadius (juce::Slider& slider) override;
        juce::Slider::SliderLayout getSliderLayout (juce::Slider& slider) override;
    };

    explicit IOVerticalSlider (const juce::String& labelText);
    ~IOVerticalSlider() override;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    bool hitTest (int x, int y) override;
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;

    // Starts easing the hover level towards 0 or 1 from where it is now.
    void setHoverTarget (float target);

    float hoverLevel = 0.0f;
    float hoverFrom = 0.0f;
    float hoverTo = 0.0f;
    juce::uint32 hoverStartMs = 0;
    bool hoverAnimating = false;
    bool pressed = false;
    IoInteractionLnf interactionLnf;
    juce::String label;
    int thumbSize = 16;
    int dragPixels = 500;
    int dragPixelsFine = 4000;
    bool valueShown = false;
    float textAlpha = 1.0f;
    int textState = 0; // 0 label, 1 value while pressed, 2 released, 3 value fading out, 4 label fading in
    juce::uint32 textStateMs = 0;

private:
    void showValue();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IOVerticalSlider)
};
