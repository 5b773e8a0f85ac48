/*
 * Draws the pedal's knobs, the logo hit box, call-out boxes and dialog bodies by overriding a few
 * version 4 look-and-feel methods. It also provides the two shared instances. The small-knob look
 * is a function-static object. The call-out look is held weakly and built again whenever no
 * shared_ptr to it remains.
 */
#include "ui/LookAndFeels.h"

#include "ui/OstrikPanelToggleHitboxButton.h"

void BrumeLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                         float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    // An unset or zero-sized image falls back to the framework's knob, which also keeps the scale
    // below from dividing by zero.
    if (knobImage.isNull() || knobImage.getWidth() < 1 || knobImage.getHeight() < 1)
    {
        juce::LookAndFeel_V4::drawRotarySlider (g, x, y, width, height, sliderPos, rotaryStartAngle, rotaryEndAngle,
                                                slider);
        return;
    }

    const auto iw = (float) knobImage.getWidth(), ih = (float) knobImage.getHeight();
    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    // One scale for both axes keeps the aspect ratio and fits the image to the tighter side.
    // Example: a 200 by 200 image in a 100 by 80 box gives s = 0.4, an 80 by 80 knob shifted 10
    // pixels to the right.
    const auto s = std::min ((float) width / iw, (float) height / ih);

    // The rotation turns about the image centre before scaling and centring, so the knob turns in
    // place.
    const auto transform =
        juce::AffineTransform::rotation (angle, iw / 2.0f, ih / 2.0f)
            .scaled (s)
            .translated ((float) x + ((float) width - iw * s) / 2.0f, (float) y + ((float) height - ih * s) / 2.0f);

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImageTransformed (knobImage, transform, false);
}

void OstrikWhiteSmallKnobVectorLNF::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                                      float sliderPos, float rotaryStartAngle, float rotaryEndAngle,
                                                      juce::Slider&)
{
    // The disc's diameter is the smaller side of the box, centred in it.
    const auto m = (float) std::min (width, height);
    const auto r = m / 2.0f;
    const auto c = juce::Point<float> ((float) x + (float) width / 2.0f, (float) y + (float) height / 2.0f);

    g.setColour (juce::Colour (0xffe6e7e8));
    g.fillEllipse (c.x - r, c.y - r, m, m);

    // Measured from the middle of the range, so the dot points up there and turns clockwise.
    const auto phi = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle) -
                     (rotaryStartAngle + rotaryEndAngle) / 2.0f - 1.5707964f;
    const auto d = r * 0.125f;
    // The dot's radius is an eighth of the disc's radius, at 0.625 of the radius from the centre.
    // At mid-range phi is -π/2, so (cos, sin) = (0, -1) puts the dot straight above the centre,
    // since screen y grows downwards.
    const auto p = c + juce::Point<float> (std::cos (phi), std::sin (phi)) * (0.625f * r);

    g.setColour (juce::Colour (0xff2d2d2d));
    g.fillEllipse (p.x - d, p.y - d, 2.0f * d, 2.0f * d);
}

OstrikWhiteSmallKnobVectorLNF& getSharedSmallKnobLookAndFeel()
{
    // A function-local static, constructed on the first call.
    static OstrikWhiteSmallKnobVectorLNF lookAndFeel;
    return lookAndFeel;
}

void OstrikHitboxLNF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                            bool isMouseOverButton, bool isButtonDown)
{
    float a = 1.0f;

    // The logo hit box is drawn at its own hoverLevel. Any other button gets a full plate only
    // while it is hovered or pressed.
    if (auto* hitbox = dynamic_cast<OstrikPanelToggleHitboxButton*> (&button))
    {
        a = hitbox->hoverLevel;

        // Written as a negated comparison, so a NaN level also draws nothing.
        if (! (a > 0.001f))
            return;
    }
    else if (! isMouseOverButton && ! isButtonDown)
    {
        return;
    }

    // The plate's alpha is 0.8 times the level, capped at 1.
    g.setColour (juce::Colour (0xff1c1c1c).withAlpha (juce::jmin (1.0f, 0.8f * a)));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) button.getWidth(), (float) button.getHeight(), 12.0f);
}

// Empty, so no text button using this look-and-feel ever draws its text.
void OstrikHitboxLNF::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) {}

// The empty body leaves the box's background, frame and arrow undrawn.
void TransparentCalloutLookAndFeel::drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&,
                                                              juce::Image&)
{
}

int TransparentCalloutLookAndFeel::getCallOutBoxBorderSize (const juce::CallOutBox&)
{
    // No border, so the content fills the whole box.
    return 0;
}

std::shared_ptr<TransparentCalloutLookAndFeel> getSharedCalloutLookAndFeel()
{
    // The spin lock guards the weak pointer. A live instance is returned as it is; otherwise a new
    // one is made and only weakly remembered, so it is destroyed with its last holder.
    static juce::SpinLock lock;
    static std::weak_ptr<TransparentCalloutLookAndFeel> shared;

    const juce::SpinLock::ScopedLockType scope (lock);

    if (auto existing = shared.lock())
        return existing;

    auto created = std::make_shared<TransparentCalloutLookAndFeel>();
    shared = created;
    return created;
}

namespace VornDialog
{
    LookAndFeel::LookAndFeel()
    {
        setColour (juce::ResizableWindow::backgroundColourId, juce::Colour::fromString ("FF4c4c4c"));
    }

    void LookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
    {
        // The fill uses the editor's own background colour, with the same 12-pixel corners as the
        // outline.
        g.setColour (editor.findColour (juce::TextEditor::backgroundColourId));
        g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 12.0f);
    }

    void LookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
    {
        // Only an editor that has focus, itself or through a child, gets the outline.
        if (! editor.hasKeyboardFocus (true))
            return;

        juce::Path outline;
        outline.addRoundedRectangle (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f, 12.0f);
        g.setColour (juce::Colours::white);
        g.strokePath (outline, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    // Empty bodies here and in the title bar leave dialog windows without a drawn border or title
    // bar.
    void LookAndFeel::drawResizableWindowBorder (juce::Graphics&, int, int, const juce::BorderSize<int>&,
                                                 juce::ResizableWindow&)
    {
    }

    void LookAndFeel::drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int, int, int, int,
                                                  const juce::Image*, bool)
    {
    }
}
