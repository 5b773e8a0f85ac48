/*
 * Implements BarButton, which paints its fill, text, outline and hover stroke from public style
 * flags and animates a hover level on a 33 ms timer. Mouse enter, exit and down set a hover
 * target; timerCallback moves hoverLevel linearly towards it and repaints; paintButton turns that
 * level into fill and text colours. A context click is kept from juce::Button, and
 * contextClickInProgress makes its matching mouse-up disappear too.
 */
#include "ui/BarButton.h"

#include "ui/ContextClick.h"

namespace
{
    // Fixed colours shared by every button, built once on first use by palette().
    struct Palette
    {
        juce::Colour white{0xffffffff};
        juce::Colour black{0xff000000};
        juce::Colour accent{0xffd368ac};
        juce::Colour accentHover{0xffdc91c2};
        juce::Colour filledFill{0xff2d2d2d};
        juce::Colour filledHover{0xff4c4c4c};
        juce::Colour plainFill{0xff4c4c4c};
        juce::Colour flatRest{0xff383838};
        juce::Colour darkText{0xff1c1c1c};
        juce::Colour onText{0xfff2f0e9};
    };

    const Palette& palette()
    {
        static const Palette colours;
        return colours;
    }

    constexpr int hoverAnimationMs = 250;

    // Perceived brightness (HSP) above 0.65.
    bool isBright (juce::Colour c)
    {
        const auto r = c.getFloatRed(), g = c.getFloatGreen(), b = c.getFloatBlue();
        // White gives 1.0, which is bright. The accent 0xd368ac gives sqrt(0.241·0.684 +
        // 0.691·0.166 + 0.068·0.455) ≈ 0.56, which is not bright, so it hovers towards
        // filledHover.
        return std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b) > 0.65f;
    }
}

BarButton::BarButton (const juce::String& buttonText, const juce::Font& buttonFont)
    : juce::Button (buttonText)
    , font (buttonFont)
{
}

BarButton::~BarButton()
{
    // Stops the hover timer before the button's members are destroyed.
    stopTimer();
}

bool BarButton::hoverLocked() const
{
    // A missing property reads as false.
    return (bool) getProperties().getWithDefault ("menuHoverLock", false);
}

void BarButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::Button::mouseEnter (e);
    setHoverTarget (1.0f);
}

void BarButton::mouseExit (const juce::MouseEvent& e)
{
    juce::Button::mouseExit (e);

    // While the lock is set, leaving keeps the current level.
    if (! hoverLocked())
        setHoverTarget (0.0f);
}

void BarButton::mouseDown (const juce::MouseEvent& e)
{
    // Every press, a context click included, sends the hover towards 1.
    setHoverTarget (1.0f);

    if (isContextClick (e.mods))
    {
        // The base never sees the press, so the button is neither pressed nor clicked.
        contextClickInProgress = true;

        // The callback is optional; without one the press is still consumed.
        if (onContextClick)
            onContextClick (e);

        return;
    }

    // Cleared here, so an ordinary press after an abandoned context click is not swallowed at
    // mouse-up.
    contextClickInProgress = false;
    juce::Button::mouseDown (e);
}

void BarButton::mouseUp (const juce::MouseEvent& e)
{
    if (contextClickInProgress)
    {
        contextClickInProgress = false;
        return;
    }

    juce::Button::mouseUp (e);
}

bool BarButton::keyPressed (const juce::KeyPress&)
{
    // Return and Space do not click; every key reaches the editor's shortcut handling.
    return false;
}

void BarButton::setHoverTarget (float target)
{
    if (hoverLocked())
        target = 1.0f;

    // Starting from the current level keeps a reversal smooth: at level 0.4, an exit animates from
    // 0.4 to 0 over a full 250 ms.
    hoverFrom = hoverLevel;
    hoverTo = juce::jlimit (0.0f, 1.0f, target);
    hoverStartMs = (int) juce::Time::getMillisecondCounter();
    hoverAnimating = true;
    startTimer (33);
}

void BarButton::stopHoverAnimation()
{
    stopTimer();
    // All three are zeroed, so neither a later animation nor a paint brings the old hover back.
    hoverLevel = hoverFrom = hoverTo = 0.0f;
    hoverAnimating = false;
    repaint();
}

void BarButton::timerCallback()
{
    // Off screen the level freezes mid-way, and hoverAnimating is cleared to match.
    if (! isShowing())
    {
        // Frozen where it is; the next setHoverTarget starts from here.
        stopTimer();
        hoverAnimating = false;
        return;
    }

    // Both values come from the same millisecond counter, so the unsigned difference is the
    // elapsed time: 125 ms into a 0 to 1 animation gives p = 0.5.
    const auto elapsed = juce::Time::getMillisecondCounter() - (juce::uint32) hoverStartMs;
    const auto p = std::min (1.0f, (float) elapsed / (float) hoverAnimationMs);
    hoverLevel = hoverFrom + (hoverTo - hoverFrom) * p;

    if (p >= 1.0f)
    {
        // Snaps to the exact target, so float rounding leaves no residue.
        hoverLevel = hoverTo;
        hoverAnimating = false;
        stopTimer();
    }

    repaint();
}

juce::Path BarButton::shape (float inset, float cornerSize) const
{
    // The inset shrinks the shape on every side; the size is clamped at 0 for buttons smaller than
    // twice the inset.
    const auto w = std::max (0.0f, (float) getWidth() - 2.0f * inset);
    const auto h = std::max (0.0f, (float) getHeight() - 2.0f * inset);
    juce::Path path;

    // Rounds only with a positive radius and at least one corner on. JUCE takes bottom-left before
    // bottom-right, hence the argument order.
    if (cornerSize > 0.0f && (roundTopLeft || roundTopRight || roundBottomRight || roundBottomLeft))
        path.addRoundedRectangle (inset, inset, w, h, cornerSize, cornerSize, roundTopLeft, roundTopRight,
                                  roundBottomLeft, roundBottomRight);
    else
        path.addRectangle (inset, inset, w, h);

    return path;
}

void BarButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto& colours = palette();
    auto hv = juce::jlimit (0.0f, 1.0f, hoverLevel);
    juce::Colour fill, textColour;

    if (filledStyle)
    {
        const auto base = useCustomColours ? customFillColour : colours.filledFill;
        const auto text0 = useCustomColours ? customTextColour : colours.white;
        // The accent case needs accentHover, the role "shortcut" and a base exactly equal to the
        // accent; it then hovers to the lighter accentHover.
        const bool accentCase =
            accentHover && getProperties()["role"].toString().equalsIgnoreCase ("shortcut") && base == colours.accent;
        // Other filled buttons hover towards the accent if accentHover is set; otherwise bright
        // bases go towards white and dark ones towards filledHover.
        const auto target = accentCase        ? colours.accentHover
                            : accentHover     ? colours.accent
                            : isBright (base) ? colours.white
                                              : colours.filledHover;

        fill = base.interpolatedWith (target, hv);

        // Text by brightness follows the interpolated fill, so it may switch between black and
        // white partway through the animation.
        if (textFromBrightness && ! forceOnText && ! accentCase)
            textColour = isBright (fill) ? colours.black : colours.white;
        else
            textColour = forceOnText ? colours.white : text0;
    }
    else
    {
        // isEnabled is false when a parent is disabled too.
        const bool disabled = ! isEnabled();

        if (disabled)
            hv = 0.0f;

        // A plain button that is not flat keeps plainFill at any hover level; only its stroke
        // below shows the hover.
        fill = flatStyle ? colours.flatRest.interpolatedWith (colours.plainFill, hv) : colours.plainFill;

        if (disabled)
            textColour = colours.darkText;
        else
            textColour = (getToggleState() || active || forceOnText) ? colours.onText : colours.darkText;
    }

    g.setColour (fill);
    g.fillPath (shape (0.0f, cornerRadius));

    const auto w = getWidth(), h = getHeight();
    g.setColour (textColour);
    g.setFont (font);
    // The text area is inset by textIndent on both sides, with its width clamped at 0.
    g.drawText (getButtonText(), juce::Rectangle<int> (textIndent, 0, std::max (0, w - 2 * textIndent), h),
                textJustification, true);

    if (drawOutline)
    {
        g.setColour (colours.darkText);
        // A 2-pixel stroke centred 1 pixel in, with the radius reduced by 1, lies wholly inside
        // the bounds and follows the fill's curve.
        g.strokePath (shape (1.0f, std::max (0.0f, cornerRadius - 1.0f)),
                      juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    if (! filledStyle && ! flatStyle && hoverLevel > 0.001f && hoverStroke)
    {
        const auto strokeColour =
            textFromBrightness ? (isBright (fill) ? colours.black : colours.white) : colours.white;
        // The stroke's alpha follows the hover level, for example half opacity halfway through the
        // animation.
        g.setColour (strokeColour.withAlpha (juce::jmin (1.0f, hoverLevel)));
        // A 1-pixel stroke at inset 0.5 covers exactly the outermost ring of pixels.
        g.strokePath (shape (0.5f, std::max (0.0f, cornerRadius - 0.5f)),
                      juce::PathStrokeType (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}
