/*
 * Builds a simple editor of four rotary knobs, two IO faders with meters behind them, and a mix
 * knob with a text overlay, all attached to the processor's parameter tree. A 16 ms timer polls
 * the meter levels from the processor's atomics and repaints a meter only when its level has
 * visibly moved. The same timer returns the fader and mix value texts to their labels once
 * valueHoldMs has passed since release. The mix overlay uses textState 1 while dragging, 2 after
 * release with a timestamp, and 0 when it shows its label again.
 */
#include "editor/PlaceholderEditor.h"

#include "ui/Typefaces.h"

namespace
{
    // This is how long a value text stays visible after the control is released before it goes
    // back to its label.
    constexpr juce::uint32 valueHoldMs = 1500;
}

PlaceholderEditor::PlaceholderEditor (ZyrAudioProcessor& owner) : juce::AudioProcessorEditor (owner), zyr (owner)
{
    preloadEmbeddedTypefaces();
    auto& tree = zyr.apvts;

    auto knob = [&] (InteractiveSlider& slider, const char* id, std::unique_ptr<SliderAttachment>& attachment)
    {
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        // The knobs take no keyboard focus, so key presses are not taken by them.
        slider.setWantsKeyboardFocus (false);
        addAndMakeVisible (slider);
        // The attachment is created after the slider is set up, and it keeps the slider and the
        // parameter with the given id in sync for as long as the attachment lives.
        attachment = std::make_unique<SliderAttachment> (tree, id, slider);
    };

    knob (driveKnob, ids::zyrDriveDb, driveAttachment);
    knob (amountKnob, ids::zyrAmount, amountAttachment);
    knob (frequencyKnob, ids::zyrFreq, frequencyAttachment);
    knob (mixKnob, ids::globalMix, mixAttachment);

    mixOverlay.slider = &mixKnob;
    mixOverlay.labelText = "mix";
    mixOverlay.percentMode = 1;
    addAndMakeVisible (mixOverlay);
    // Starting a drag shows the value at full opacity at once.
    mixKnob.onDragStart = [this] { mixOverlay.textState = 1; mixOverlay.valueAlpha = 1.0f; mixOverlay.repaint(); };
    mixKnob.onValueChange = [this] { mixOverlay.repaint(); };
    // Releasing the knob stamps the time; timerCallback clears the text once valueHoldMs has
    // elapsed.
    mixKnob.onDragEnd = [this] { mixOverlay.textState = 2; mixOverlay.releaseMs = juce::Time::getMillisecondCounter(); };

    auto meter = [&] (SimpleVUMeter& m, std::atomic<float>& level)
    {
        // The lambda reads the processor's atomic by reference, and a relaxed load is enough
        // because the value is only displayed.
        m.levelSource = [&level] { return level.load (std::memory_order_relaxed); };
        addAndMakeVisible (m);
    };

    meter (inputMeter, zyr.inputMeterLevel);
    meter (outputMeter, zyr.outputMeterLevel);

    addAndMakeVisible (inputSlider);
    addAndMakeVisible (outputSlider);
    inputAttachment = std::make_unique<SliderAttachment> (tree, ids::inputGain, inputSlider);
    outputAttachment = std::make_unique<SliderAttachment> (tree, ids::outputGain, outputSlider);

    setSize (512, 528);
    // A 16 ms interval polls roughly 60 times a second.
    startTimer (16);
}

PlaceholderEditor::~PlaceholderEditor()
{
    // Stopping the timer first means no callback can run while the meters are being detached.
    stopTimer();
    inputMeter.detachSources();
    outputMeter.detachSources();
}

void PlaceholderEditor::paint (juce::Graphics& g)
{
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff3a3d44), 0.0f, juce::Colour (0xff1d1e22), (float) getHeight()));
    g.fillAll();
    g.setColour (juce::Colours::white);
    g.setFont (jostFont (36.0f));
    g.drawText ("ZYR", 0, 20, getWidth(), 48, juce::Justification::centred, false);
}

void PlaceholderEditor::resized()
{
    driveKnob.setBounds (152, 104, 80, 80);
    amountKnob.setBounds (280, 104, 80, 80);
    frequencyKnob.setBounds (216, 184, 80, 80);
    mixKnob.setBounds (224, 300, 64, 64);
    mixOverlay.setBounds (224, 372, 64, 16);
    inputMeter.setBounds (64, 176, 8, 176);
    outputMeter.setBounds (440, 176, 8, 176);
    inputSlider.setBounds (28, 146, 80, 298);
    outputSlider.setBounds (404, 146, 80, 298);
    // Each meter lies inside its fader's bounds, for example x 64 to 72 within 28 to 108, so it is
    // placed behind the fader to keep the fader drawn on top.
    inputMeter.toBehind (&inputSlider);
    outputMeter.toBehind (&outputSlider);
}

void PlaceholderEditor::timerCallback()
{
    const auto now = juce::Time::getMillisecondCounter();

    for (auto* m : { &inputMeter, &outputMeter })
    {
        if (m->levelSource == nullptr)
            continue;

        // The source value is clamped to the range 0 to 1 before it is compared or shown.
        const float level = juce::jlimit (0.0f, 1.0f, m->levelSource());

        // Changes of 0.002 or less are ignored, which saves a repaint on nearly every tick when
        // the signal is steady.
        if (std::abs (level - m->shownLevel) > 0.002f)
        {
            m->shownLevel = level;
            m->repaint();
        }
    }

    // The value texts go back to their labels a while after release, without the fades.
    for (auto* fader : { &inputSlider, &outputSlider })
    {
        // For example, a fader released at 10000 ms is cleared on the first tick where now reaches
        // 11500.
        if (fader->textState == 2 && now - fader->textStateMs >= valueHoldMs)
        {
            fader->textState = 0;
            fader->valueShown = false;
            fader->repaint();
        }
    }

    if (mixOverlay.textState == 2 && now - mixOverlay.releaseMs >= valueHoldMs)
    {
        mixOverlay.textState = 0;
        mixOverlay.valueAlpha = 0.0f;
        mixOverlay.repaint();
    }
}
