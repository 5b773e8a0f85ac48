/*
 * Lays out, animates and paints the fader. geometryFor derives every position from the component
 * size and the thumb size. hitTest and the interaction look-and-feel read that same geometry, so
 * the framework's track matches the drawn one. The mouse handlers set pressed and the hover target
 * and switch the value text on; mouseUp hands the text over to the owner's timer through textState
 * 2. paint draws two shadow halves, the thumb and then the text.
 */
#include "ui/IOVerticalSlider.h"

#include "ui/SmallKnobTextOverlay.h"
#include "ui/Typefaces.h"

// Example with width 100, height 300 and thumb 16: textBand 60, usable 240, gap 12, top 30, span
// 210, trackHeight 210 - 32 = 178, columnX 20, centreX 50.
IOVerticalSlider::Geometry IOVerticalSlider::geometryFor (int width, int height, int thumbSize)
{
    Geometry geometry;
    geometry.textBand = juce::jmin (height, 60);
    geometry.usable = height - geometry.textBand;
    geometry.gap = juce::jmax (0, juce::roundToInt (0.75 * thumbSize));
    geometry.top = juce::jmin (geometry.usable, geometry.gap + 18);

    const int span = geometry.usable - geometry.top;
    // Leaves room below the track for the larger of thumb and radius, plus 16 pixels. The jmin
    // keeps the result at 0 or above, so a fader too short for a track gets height 0.
    geometry.trackHeight = span - juce::jmin (span, juce::jmax (thumbSize, geometry.gap + 2) + 16);
    geometry.columnX = (width - Geometry::columnWidth) / 2;
    geometry.centreX = geometry.columnX + Geometry::columnWidth / 2;
    return geometry;
}

// The column is extended above and below the track by the thumb radius, so a thumb at either end
// of the track can still be grabbed.
bool IOVerticalSlider::Geometry::contains (int x, int y) const
{
    return x >= columnX && x < columnX + columnWidth
           && y >= top - thumbRadius() && y < top + trackHeight + thumbRadius();
}

// An 80 by 60 box, centred horizontally. With the full 60-pixel band and thumb 16, its top is
// height - 92; for height 300 that is 208.
juce::Rectangle<int> IOVerticalSlider::Geometry::textBox (int width, int height, int thumbSize) const
{
    return { (width - 80) / 2, height - (textBand + (60 - textBand) / 2 + thumbSize) - 16, 80, 60 };
}

int IOVerticalSlider::IoInteractionLnf::getSliderThumbRadius (juce::Slider& slider)
{
    // Only faders get the geometry's radius; any other slider using this look-and-feel keeps the
    // version 4 radius.
    if (auto* fader = dynamic_cast<IOVerticalSlider*> (&slider))
        return fader->geometry().thumbRadius();

    return juce::LookAndFeel_V4::getSliderThumbRadius (slider);
}

juce::Slider::SliderLayout IOVerticalSlider::IoInteractionLnf::getSliderLayout (juce::Slider& slider)
{
    juce::Slider::SliderLayout layout;

    // Faders report their track as the slider bounds. Other sliders get their whole local bounds.
    // The text box bounds stay empty in both cases.
    if (auto* fader = dynamic_cast<IOVerticalSlider*> (&slider))
        layout.sliderBounds = fader->geometry().track();
    else
        layout.sliderBounds = slider.getLocalBounds();

    return layout;
}

IOVerticalSlider::IOVerticalSlider (const juce::String& labelText) : label (labelText)
{
    setLookAndFeel (&interactionLnf);
    setSliderStyle (juce::Slider::LinearVertical);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setWantsKeyboardFocus (false);
    setMouseDragSensitivity (dragPixels);
    // A press never makes the value jump; a drag moves it by the distance dragged.
    setSliderSnapsToMousePosition (false);
    // Each notified value change repaints, since paint reads the thumb position and the text from
    // getValue.
    onValueChange = [this] { repaint(); };
}

IOVerticalSlider::~IOVerticalSlider()
{
    // interactionLnf is a member, so it is detached here, before the member itself is destroyed.
    setLookAndFeel (nullptr);
}

void IOVerticalSlider::setHoverTarget (float target)
{
    // Repeated enter or press events with the same target do not restart the easing.
    if (target == hoverTo)
        return;

    const auto now = juce::Time::getMillisecondCounter();

    // A running easing is first advanced to now with the smoothstep 3c² - 2c³ over 250 ms, so the
    // new easing starts from the level the thumb visibly has. Example: 125 ms into an easing from
    // 0 to 1, c = 0.5 and hoverLevel = 0.5.
    if (hoverAnimating)
    {
        const float c = juce::jmin (1.0f, (float) (now - hoverStartMs) / 250.0f);
        hoverLevel = hoverFrom + (hoverTo - hoverFrom) * (3.0f - 2.0f * c) * c * c;
        hoverAnimating = c < 1.0f;
        repaint();
    }

    hoverFrom = hoverLevel;
    hoverTo = target;
    hoverStartMs = now;
    hoverAnimating = true;
}

void IOVerticalSlider::showValue()
{
    // Called on each press and drag event, so a text state from an earlier release is set back to
    // 1 at full opacity.
    valueShown = true;
    textAlpha = 1.0f;
    textState = 1;
    repaint();
}

void IOVerticalSlider::mouseEnter (const juce::MouseEvent& event)
{
    juce::Slider::mouseEnter (event);
    // A disabled fader eases to 0 rather than growing.
    setHoverTarget (isEnabled() ? 1.0f : 0.0f);
}

void IOVerticalSlider::mouseExit (const juce::MouseEvent& event)
{
    juce::Slider::mouseExit (event);

    // The thumb stays large while the drag that left it goes on.
    if (! pressed)
        setHoverTarget (0.0f);
}

void IOVerticalSlider::mouseDown (const juce::MouseEvent& event)
{
    pressed = true;
    setHoverTarget (isEnabled() ? 1.0f : 0.0f);
    setMouseDragSensitivity (event.mods.isShiftDown() ? dragPixelsFine : dragPixels);
    // The sensitivity is set before the framework's press handler runs, so the drag that it starts
    // uses the chosen range.
    juce::Slider::mouseDown (event);
    showValue();
}

void IOVerticalSlider::mouseDrag (const juce::MouseEvent& event)
{
    setMouseDragSensitivity (event.mods.isShiftDown() ? dragPixelsFine : dragPixels);

    // A disabled fader still shows its value on a drag, but the value does not move.
    if (isEnabled())
        juce::Slider::mouseDrag (event);

    showValue();
}

void IOVerticalSlider::mouseUp (const juce::MouseEvent& event)
{
    juce::Slider::mouseUp (event);
    pressed = false;
    // isMouseOver(true) checks where the pointer is now, because a drag that left the fader kept
    // the thumb large until release.
    setHoverTarget (isMouseOver (true) && isEnabled() ? 1.0f : 0.0f);
    // State 2 with its timestamp is where the owner's timer takes over the text fade.
    textState = 2;
    textStateMs = juce::Time::getMillisecondCounter();
}

bool IOVerticalSlider::hitTest (int x, int y)
{
    // Points outside the column and the padded track are not hits, matching the area the mouse can
    // grab.
    return geometry().contains (x, y);
}

void IOVerticalSlider::enablementChanged()
{
    juce::Slider::enablementChanged();

    if (! isEnabled())
    {
        // Clearing pressed here means a later exit shrinks the thumb even when the fader was
        // disabled mid-drag.
        pressed = false;
        setHoverTarget (0.0f);
    }
}

void IOVerticalSlider::paint (juce::Graphics& g)
{
    const int width = getWidth();
    const int height = getHeight();
    const auto geo = geometry();

    const double minimum = getMinimum();
    const double maximum = getMaximum();
    // Normalised value from 0 to 1; an empty or inverted range draws the thumb at the bottom.
    const float position = maximum > minimum ? (float) juce::jlimit (0.0, 1.0, (getValue() - minimum) / (maximum - minimum))
                                             : 0.0f;

    // With thumb 16 the diameter is 24 at rest and 32 at full hover.
    const float diameter = 1.5f * (float) thumbSize + 8.0f * hoverLevel;
    const float cx = (float) geo.centreX;
    // yc is the thumb centre: the track bottom at position 0 and the track top at 1.
    const float yc = (float) (geo.top + geo.trackHeight) - position * (float) geo.trackHeight;
    const float t = yc - diameter / 2.0f;
    // The shadows are split at the thumb centre: a faint one clipped to above this line and a
    // darker one clipped to below it.
    const int splitY = juce::roundToInt (yc);

    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (0, 0, width, splitY);
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::black.withAlpha ((juce::uint8) 0x0d), t + 0.09f * diameter,
                                                           juce::Colours::transparentBlack, t - 0.36f * diameter));
        g.fillEllipse (cx - 0.675f * diameter, t - 0.36f * diameter, 1.35f * diameter, 0.45f * diameter);
    }

    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (0, splitY, width, height - splitY);
        // The darker shadow sits under the lower part of the thumb and fades out downwards.
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::black.withAlpha ((juce::uint8) 0x66), t + 0.91f * diameter,
                                                           juce::Colours::transparentBlack, t + 1.36f * diameter));
        g.fillEllipse (cx - 0.675f * diameter, t + 0.91f * diameter, 1.35f * diameter, 0.45f * diameter);
    }

    g.setColour (juce::Colours::white);
    g.fillEllipse (cx - diameter / 2.0f, t, diameter, diameter);

    // While valueShown is set, the text is the formatted value passed through stripNegativeZero;
    // otherwise it is the label.
    const auto text = valueShown ? stripNegativeZero (getTextFromValue (getValue())) : label;
    // Clamped because textAlpha is written by the owner's timer.
    const float alpha = juce::jlimit (0.0f, 1.0f, textAlpha);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) juce::roundToInt (alpha * 255.0f)));
    g.setFont (montserratFont (18.0f));
    g.drawText (text, geo.textBox (width, height, thumbSize), juce::Justification::centred, false);
}
