#include "ui/SimpleVUMeter.h"

SimpleVUMeter::SimpleVUMeter() : lastTickMs (juce::Time::getMillisecondCounter())
{
    setOpaque (false);
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

bool SimpleVUMeter::hitTest (int, int) { return false; }

void SimpleVUMeter::detachSources()
{
    levelSource = nullptr;
    activeSource = nullptr;
    targetLevel = 0.0f;
    shownLevel = 0.0f;
    holdSeconds = 0.0f;
    lastPaintedLevel = -1.0f;
    lastTickMs = 0;
    inactiveTicks = 3;

    if (juce::MessageManager::existsAndIsCurrentThread())
        repaint();
}

void SimpleVUMeter::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    g.setColour (juce::Colour (0xff2d2d2d));
    g.fillRoundedRectangle (0.0f, 0.0f, width, height, 3.0f);

    // A NaN would pass the clamp and both floors below into the bar's geometry.
    const float level = std::isfinite (shownLevel) ? juce::jlimit (0.0f, 1.0f, shownLevel) : 0.0f;

    if (level <= 0.0005f)
        return;

    const float bar = level * height;

    if (bar <= 0.5f)
        return;

    // A smoothstep of the level mapped to 0.18..1.
    const float alpha = juce::jlimit (0.0f, 1.0f, (3.0f - 2.0f * level) * level * level * 0.82f + 0.18f);
    const auto red = juce::Colour (0xffc01c2c).withAlpha (alpha);
    const auto white = juce::Colours::white.withAlpha (alpha);
    const float span = juce::jmax (height, 1.0f);

    // Only the top 8 pixels of the meter are red, white from 24: red shows near full level only.
    juce::ColourGradient gradient (red, width / 2.0f, 0.0f, white, width / 2.0f, height, false);
    gradient.addColour (juce::jmin (1.0, 8.0 / span), red);
    gradient.addColour (juce::jmin (1.0, 24.0 / span), white);

    const juce::Rectangle<float> barArea (0.0f, height - bar, width, bar);
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (barArea.getSmallestIntegerContainer());
    g.setGradientFill (gradient);
    g.fillRoundedRectangle (barArea, 3.0f);
}
