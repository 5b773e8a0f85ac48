/*
 * Paints a button with one of two images scaled to cover its bounds, picking by toggle state and
 * falling back to the other image when one is null.
 */
#include "ui/ToggleImageButton.h"

ToggleImageButton::ToggleImageButton (const juce::String& name)
    : juce::Button (name)
{
}

void ToggleImageButton::setOnImage (const juce::Image& image)
{
    onImage = image;

    if (offImage.isNull())
        offImage = image;

    repaint();
}

void ToggleImageButton::setDrawOnlyWhileDown (bool shouldDrawOnlyWhileDown)
{
    drawOnlyWhileDown = shouldDrawOnlyWhileDown;
    repaint();
}

void ToggleImageButton::paintButton (juce::Graphics& g, bool, bool down)
{
    if (drawOnlyWhileDown && ! down)
        return;

    auto image = getToggleState() ? onImage : offImage;

    if (image.isNull())
        image = getToggleState() ? offImage : onImage;

    if (image.isNull())
        return;

    g.setOpacity (down ? 0.85f : 1.0f);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    const auto iw = (float) image.getWidth(), ih = (float) image.getHeight();
    auto transform = juce::AffineTransform();

    if (iw > 0.0f && ih > 0.0f)
    {
        const auto w = (float) getWidth(), h = (float) getHeight();
        // The larger ratio fills both sides: a 200x100 image in a 100x100 button gets s = max
        // (0.5, 1) = 1 and moves left by 50, so 50 pixels are cut from each side.
        const auto s = std::max (w / iw, h / ih);
        transform = juce::AffineTransform::scale (s).translated ((w - iw * s) / 2.0f, (h - ih * s) / 2.0f);
    }

    g.drawImageTransformed (image, transform, false);
}
