#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A flat fill laid over another component to dim, tint or flash it. Its owner sets the fade record,
// the bounds, the visibility and the component alpha; the overlay itself only paints the fill.
class EphemeralOverlay : public juce::Component
{
public:
    EphemeralOverlay();

    void paint (juce::Graphics& g) override;

    // Starts a fade: fills in the record, sets the component alpha it starts from, shows, repaints.
    void startFade (int newMode, int newFadeInMs, int newFadeOutMs, float newPeakAlpha, int newPhase, int repeats,
                    float fromAlpha, juce::uint32 nowMs);

    // The fade record.
    int mode = 0; // 0 flash (fade in, fade out, repeat), 1 fade in and stay, 2 fade out and hide
    int fadeInMs = 50;
    int fadeOutMs = 300;
    float peakAlpha = 0.2f;  // component alpha at the end of the fade-in
    float startAlpha = 0.0f; // component alpha at the start of the current phase
    int phase = 0;           // 0 fading in, 1 fading out
    int repeatsLeft = 0;     // flashes still to run, the current one included
    juce::uint32 phaseStartMs = 0;

    bool roundTopLeft = true, roundTopRight = true, roundBottomRight = true, roundBottomLeft = true;
    float cornerRadius = 12.0f; // 0 or less: square
    juce::Colour fillColour{0x33ffffff};
};
