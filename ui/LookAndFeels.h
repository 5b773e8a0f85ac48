#pragma once

#include "ui/Typefaces.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The few drawing methods that give the framework's own components the pedal's look; everything
// else is the framework's version 4 look.

// The big knobs: the knob image, rotated with the value, fitted into the box and centred.
class BrumeLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    juce::Image knobImage; // empty: the framework's own knob
};

// The small knobs: a light disc with a dark dot that points straight up at the middle of the range.
class OstrikWhiteSmallKnobVectorLNF : public juce::LookAndFeel_V4
{
public:
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;
};

// The one small-knob look-and-feel of the process, shared by the knobs of every editor. It is
// created on first use rather than at static initialisation, where the framework's colours may
// not exist yet, and lives until the process ends.
OstrikWhiteSmallKnobVectorLNF& getSharedSmallKnobLookAndFeel();

// The invisible hit box over the maker's logo: a faint dark plate that follows its hover level,
// and never any text.
class OstrikHitboxLNF : public juce::LookAndFeel_V4
{
public:
    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool isMouseOverButton, bool isButtonDown) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool isMouseOverButton,
                         bool isButtonDown) override;
};

// Call-out boxes that show only their content (which draws its own card): no frame, arrow or border.
class TransparentCalloutLookAndFeel : public VornGlobalLNF
{
public:
    void drawCallOutBoxBackground (juce::CallOutBox& box, juce::Graphics& g, const juce::Path& path,
                                   juce::Image& cachedImage) override;
    int getCallOutBoxBorderSize (const juce::CallOutBox& box) override;
};

// The call-out look-and-feel shared by all open editors of the process: created by the first,
// destroyed with the last holder, created anew by the next editor. Message thread.
std::shared_ptr<TransparentCalloutLookAndFeel> getSharedCalloutLookAndFeel();

namespace VornDialog
{
    // Dialog bodies: rounded text fields with a white outline while focused, and no window frame.
    class LookAndFeel : public VornGlobalLNF
    {
    public:
        LookAndFeel();

        void fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
        void drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
        void drawResizableWindowBorder (juce::Graphics& g, int w, int h, const juce::BorderSize<int>& border,
                                        juce::ResizableWindow& window) override;
        void drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w, int h, int titleSpaceX,
                                         int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;
    };
}
