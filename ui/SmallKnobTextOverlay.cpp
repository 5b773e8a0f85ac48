/*
 * Paints a knob's label and value cross-faded by valueAlpha, words the value from the slider, and
 * strips the minus from number texts that show zero.
 */
#include "ui/SmallKnobTextOverlay.h"

#include "ui/Typefaces.h"

SmallKnobTextOverlay::SmallKnobTextOverlay()
{
    setOpaque (false);
    setInterceptsMouseClicks (false, false);
}

void SmallKnobTextOverlay::paint (juce::Graphics& g)
{
    preloadEmbeddedTypefaces();
    g.setColour (juce::Colours::white);
    g.setFont (montserratFont (16.0f));

    const auto area = getLocalBounds();

    auto drawWithOpacity = [&] (float opacity, const juce::String& text)
    {
        if (opacity <= 0.001f)
            return;

        juce::Graphics::ScopedSaveState state (g);
        g.setOpacity (opacity);
        g.drawText (text, area, juce::Justification::centred, false);
    };

    // The two opacities add to 1: at valueAlpha 0.3 the label draws at 0.7 and the value at 0.3,
    // and a text below 0.001 is skipped.
    drawWithOpacity (juce::jlimit (0.0f, 1.0f, 1.0f - valueAlpha), labelText);
    drawWithOpacity (juce::jlimit (0.0f, 1.0f, valueAlpha), frozenValueText.isNotEmpty() ? frozenValueText : valueText());
}

juce::String SmallKnobTextOverlay::valueText() const
{
    if (slider == nullptr)
        return {};

    const double value = slider->getValue();
    const int rounded = juce::roundToInt (value);

    if (percentMode == 1)
        return juce::String (rounded) + "%";

    if (slider->textFromValueFunction == nullptr)
        return juce::String (rounded) + "hz";

    // A value text of "250" becomes "250hz"; one already ending in hz in any case, such as "1.20
    // kHz", is kept as it is.
    const auto text = slider->textFromValueFunction (value).trim();

    if (text.equalsIgnoreCase ("off"))
        return "OFF";

    if (text.endsWithIgnoreCase ("hz"))
        return text;

    return text + "hz";
}

juce::String stripNegativeZero (const juce::String& text)
{
    if (! text.startsWithChar ('-'))
        return text;

    bool sawZero = false;

    for (auto p = text.getCharPointer() + 1; ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (c == '0')
            sawZero = true;
        else if (c >= '1' && c <= '9')
            return text;
        else if (c != '.' && c != ',')
            break;
    }

    // "-0" ends its scan with a zero seen and returns "0"; "-.0" also saw a zero but keeps its
    // minus, because its second character is '.'.
    if (sawZero && text[1] == '0')
        return text.substring (1);

    return text;
}
