/*
 * Builds the main editor. The constructor links each knob, slider and most buttons to its
 * parameter in the value tree, styles them and parents them into the main view or the info and
 * maker panels. It then seeds the shown state, sizes the editor to 512 x 528 and starts a 16 ms
 * timer. The attach helpers pair each control with an attachment, register sliders with the
 * gesture guard and, under AAX, tag the control with its parameter index for the automation
 * shield. resized places everything at fixed pixel positions, and paint fills the editor with the
 * background image scaled to cover it. SliderGestureGuard tracks which sliders are mid-drag so
 * that open host gestures can be ended.
 */
#include "editor/InfoKeyListener.h"
#include "editor/ZyrAudioProcessorEditor.h"
#include "editor/dialogs/DialogFramework.h"
#include "engine/PresetStore.h"
#include "ui/Typefaces.h"

#include <BinaryData.h>

#include <cmath>

namespace
{
    bool isOn (const juce::RangedAudioParameter* parameter)
    {
        // A null parameter counts as off. A normalised value above 0.5 counts as on, so a
        // two-state parameter reads on at 1.0 and off at 0.0.
        return parameter != nullptr && parameter->getValue() > 0.5f;
    }

    void styleInfoButton (BarButton& button)
    {
        button.drawOutline = false;
        button.forceOnText = false;
        button.filledStyle = true;
        button.textFromBrightness = true;
    }

    void setCorners (BarButton& button, bool topLeft, bool topRight, bool bottomRight, bool bottomLeft)
    {
        button.roundTopLeft = topLeft;
        button.roundTopRight = topRight;
        button.roundBottomRight = bottomRight;
        button.roundBottomLeft = bottomLeft;
        // The corner flags are plain fields, so the button is repainted to show the new shape.
        button.repaint();
    }
}

ZyrAudioProcessorEditor::ZyrAudioProcessorEditor (ZyrAudioProcessor& owner)
    : vornAaxAutomation::Editor (owner)
    , processor (owner)
    , presetStore (owner.getPresetStore())
    , presetBox ("Default", montserratFont (17.0f))
    , previousButton ("<", montserratFont (18.0f))
    , nextButton (">", montserratFont (18.0f))
    , slotAButton ("A", montserratFont (18.0f))
    , slotBButton ("B", montserratFont (18.0f))
    , expandButton ("+", montserratFont (23.0f))
    , channelModeButton ("STEREO", montserratFont (15.0f))
    , limiterModeButton ("SAFE", montserratFont (15.0f))
    , polarityButton ("PH 0", montserratFont (15.0f))
    , filterPlacementButton ("FILTERS: POST", montserratFont (15.0f))
    , calloutLookAndFeel (getSharedCalloutLookAndFeel())
    , manualButton ("MANUAL", montserratFont (15.0f))
    , websiteButton ("WEBSITE", montserratFont (15.0f))
    , shortcutsButton ("SHORTCUTS", montserratFont (15.0f))
    , globalMouseCloser (nullptr)
{
    // The weak-reference master is the class's last member: a reference to this editor can only
    // be taken once every member is built.
    globalMouseCloser.editor = this;

    // The timer stays stopped until the end of construction, where the members it reads are all
    // set up before startTimer (16).
    stopTimer();
    preloadEmbeddedTypefaces();
    brumeLookAndFeel.knobImage =
        juce::ImageCache::getFromMemory (BinaryData::BigKnobImage_png, BinaryData::BigKnobImage_pngSize);

    bypassFootswitch.setClickingTogglesState (true);
    bypassFootswitch.setWantsKeyboardFocus (false);
    phaseDelayControl.setOpaque (false);
    phaseDelayControl.setWantsKeyboardFocus (false);
    phaseDelayControl.setMouseClickGrabsKeyboardFocus (false);

    // Shortcut setting: the per-user file first, then the list that passes a toggle on. The
    // standalone app has one editor only and does not join.
    vornUiShortcuts::readSetting (processor);
    if (processor.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
    {
        shortcutSubscription.subscribe (&processor.uiShortcutsEnabled, "ZYR", (int) processor.wrapperType,
                                        [this] { refreshShortcutsButton(); });
    }

    // Neither control goes through an attach helper: the limiter button has no attachment, and the
    // delay field uses callbacks. Each is therefore tagged for the AAX shield here.
    setAutomationTag (limiterModeButton, ids::limiterButton);
    setAutomationTag (phaseDelayControl, ids::msDelayForPhase);

    setLookAndFeel (&brumeLookAndFeel);
    preloadEmbeddedTypefaces();

    auto& tree = processor.apvts;
    bypassParam = tree.getParameter (ids::bypassOn);
    filterParam = tree.getParameter (ids::filterButton);
    polarityParam = tree.getParameter (ids::wetPolarity);
    channelModeParam = tree.getParameter (ids::channelMode);
    limiterParam = tree.getParameter (ids::limiterButton);
    // dynamic_cast yields null if the limiter parameter is not an AudioParameterChoice.
    limiterChoiceParam = dynamic_cast<juce::AudioParameterChoice*> (limiterParam);
    // trackedParams follows the order of ids::tracked, and an id the tree does not know leaves
    // null in its slot.
    for (size_t i = 0; i < ids::tracked.size(); ++i)
        trackedParams[i] = tree.getParameter (ids::tracked[i]);

    // Opposite to the parameters, so that the first sync refreshes every display.
    shownBypass = !isOn (bypassParam);
    shownFilterPost = !isOn (filterParam);
    shownPolarity = !isOn (polarityParam);
    shownDualMono = !isOn (channelModeParam);
    // -1 is never a valid choice index, so like the inverted flags above it differs from whatever
    // the parameter holds.
    shownLimiterIndex = -1;

    processor.addChangeListener (this);
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (true);
    keyListener = std::make_unique<InfoKeyListener> (this);
    addKeyListener (keyListener.get());

    backgroundImage = juce::ImageCache::getFromMemory (BinaryData::PEDALS_BG_png, BinaryData::PEDALS_BG_pngSize);
    ledImage = juce::ImageCache::getFromMemory (BinaryData::LedImage_png, BinaryData::LedImage_pngSize);
    toggleImage = juce::ImageCache::getFromMemory (BinaryData::ToggleImage_png, BinaryData::ToggleImage_pngSize);

    setupRotaryKnob (driveKnob);
    attachSliderToParameter (driveAttachment, tree, ids::zyrDriveDb, driveKnob);
    setupRotaryKnob (amountKnob);
    attachSliderToParameter (amountAttachment, tree, ids::zyrAmount, amountKnob);
    setupRotaryKnob (frequencyKnob);
    attachSliderToParameter (frequencyAttachment, tree, ids::zyrFreq, frequencyKnob);

    for (auto* slider : {&inputSlider, &outputSlider})
    {
        addAndMakeVisible (*slider);
        slider->thumbSize = 16;
        slider->repaint();
    }
    attachIoSliderToParameter (inputAttachment, tree, ids::inputGain, inputSlider);
    attachIoSliderToParameter (outputAttachment, tree, ids::outputGain, outputSlider);

    addAndMakeVisible (inputMeter);
    addAndMakeVisible (outputMeter);
    // Each meter is placed behind the slider that overlaps it. resized repeats this after setting
    // their bounds.
    inputMeter.toBehind (&inputSlider);
    outputMeter.toBehind (&outputSlider);
    // The level is read from the processor's atomic with relaxed ordering each time the meter
    // asks. The active source reports audioRunning.
    setupLevelMeter (
        inputMeter, [this] { return processor.inputMeterLevel.load (std::memory_order_relaxed); },
        [this] { return audioRunning; });
    setupLevelMeter (
        outputMeter, [this] { return processor.outputMeterLevel.load (std::memory_order_relaxed); },
        [this] { return audioRunning; });

    addAndMakeVisible (ledDisplay);
    ledDisplay.setImage (ledImage);
    // The LED display lets clicks fall through to whatever lies beneath it.
    ledDisplay.setInterceptsMouseClicks (false, false);

    addAndMakeVisible (bypassFootswitch);
    bypassFootswitch.setOnImage (toggleImage);
    bypassFootswitch.offImage = toggleImage;
    bypassFootswitch.setDrawOnlyWhileDown (true);
    bypassFootswitch.repaint();
    attachButtonToParameter (bypassAttachment, tree, ids::bypassOn, bypassFootswitch);

    for (auto* panel : {&infoPanel, &makerPanel})
    {
        addAndMakeVisible (*panel);
        panel->setOpaque (false);
        // Each panel is added and then hidden at once, so both start closed. The maker panel opens
        // through the hitbox, and the info panel through the expand button.
        panel->setVisible (false);
    }

    addAndMakeVisible (panelToggleHitbox);
    panelToggleHitbox.setButtonText ({});
    // All four colours are fully transparent, so the hitbox draws nothing itself and only catches
    // clicks in its area at the top left.
    for (auto id : {juce::TextButton::buttonColourId, juce::TextButton::buttonOnColourId,
                    juce::TextButton::textColourOffId, juce::TextButton::textColourOnId})
        panelToggleHitbox.setColour (id, juce::Colour (0x00000000));
    panelToggleHitbox.setWantsKeyboardFocus (false);
    hitboxLookAndFeel = std::make_unique<OstrikHitboxLNF>();
    panelToggleHitbox.setLookAndFeel (hitboxLookAndFeel.get());
    panelToggleHitbox.onClick = [this] { toggleMakerPanel(); };

    for (auto* button : {&manualButton, &websiteButton, &shortcutsButton})
    {
        makerPanel.addAndMakeVisible (*button);
        button->addListener (this);
        button->drawOutline = false;
        button->forceOnText = false;
        button->filledStyle = true;
        button->accentHover = true;
        button->textFromBrightness = true;
        button->repaint();
    }
    shortcutsButton.getProperties().set ("role", "shortcut");
    shortcutsButton.setButtonText ("SHORTCUTS");
    refreshShortcutsButton();

    infoPanel.addAndMakeVisible (channelModeButton);
    channelModeButton.addListener (this);
    channelModeButton.setClickingTogglesState (true);
    channelModeButton.drawOutline = false;
    channelModeButton.forceOnText = false;
    channelModeButton.filledStyle = true;
    channelModeButton.textJustification = juce::Justification::centred;
    channelModeButton.cornerRadius = 12.0f;
    setCorners (channelModeButton, true, true, true, true);
    channelModeButton.hoverStroke = false;
    attachButtonToParameter (channelModeAttachment, tree, ids::channelMode, channelModeButton);

    infoPanel.addAndMakeVisible (limiterModeButton);
    limiterModeButton.addListener (this);
    styleInfoButton (limiterModeButton);

    infoPanel.addAndMakeVisible (polarityButton);
    polarityButton.addListener (this);
    polarityButton.setClickingTogglesState (true);
    styleInfoButton (polarityButton);
    attachButtonToParameter (polarityAttachment, tree, ids::wetPolarity, polarityButton);

    // The delay field reaches its parameter through callbacks; each looks the parameter up anew.
    infoPanel.addAndMakeVisible (phaseDelayControl);
    // Callbacks from any earlier binding are cleared before the four below are installed.
    phaseDelayControl.detachCallbacks();
    phaseDelayControl.getValue = [this]() -> float
    {
        // Converts the stored normalised value back to milliseconds, or returns 0 if the parameter
        // is missing.
        if (auto* p = processor.apvts.getParameter (ids::msDelayForPhase))
            return p->getNormalisableRange().convertFrom0to1 (p->getValue());
        return 0.0f;
    };
    phaseDelayControl.setValue = [this] (float ms)
    {
        if (auto* p = processor.apvts.getParameter (ids::msDelayForPhase))
            p->setValueNotifyingHost (p->getNormalisableRange().convertTo0to1 (juce::jlimit (0.0f, 6.0f, ms)));
    };
    phaseDelayControl.beginGesture = [this]
    {
        if (auto* p = processor.apvts.getParameter (ids::msDelayForPhase))
            p->beginChangeGesture();
    };
    phaseDelayControl.endGesture = [this]
    {
        if (auto* p = processor.apvts.getParameter (ids::msDelayForPhase))
            p->endChangeGesture();
    };
    {
        // Clamps the shown value to 0 to 6 and rounds it to hundredths: 2.347 becomes 234.7,
        // rounds to 235, and is shown as 2.35. A NaN reading passes both comparisons unchanged and
        // comes out NaN, which the isfinite check turns into 0.
        const auto v = phaseDelayControl.getValue();
        const auto x = v < 0.0f ? 0.0f : juce::jmin (v, 6.0f) * 100.0f;
        const auto shown = std::round (x) * 0.01f;
        phaseDelayControl.value = std::isfinite (shown) ? shown : 0.0f;
        phaseDelayControl.repaint();
    }

    infoPanel.addAndMakeVisible (filterPlacementButton);
    filterPlacementButton.addListener (this);
    filterPlacementButton.setClickingTogglesState (true);
    styleInfoButton (filterPlacementButton);
    attachButtonToParameter (filterAttachment, tree, ids::filterButton, filterPlacementButton);

    // Bundles each small info-panel knob with its attachment, parameter, suffix, overlay and
    // label, so one loop can set all three knobs up the same way.
    struct SmallKnob
    {
        InteractiveSlider& knob;
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment;
        const char* parameterId;
        const char* suffix;
        SmallKnobTextOverlay& overlay;
        const char* label;
        int percentMode;
    };
    // Only mix uses percentMode 1 with a % suffix. hpf and lpf use 0 with Hz.
    const SmallKnob smallKnobs[]{
        {hpfKnob, hpfAttachment, ids::hpfHz, "Hz", hpfOverlay, "hpf", 0},
        {mixKnob, mixAttachment, ids::globalMix, "%", mixOverlay, "mix", 1},
        {lpfKnob, lpfAttachment, ids::lpfHz, "Hz", lpfOverlay, "lpf", 0},
    };
    for (const auto& k : smallKnobs)
    {
        setupSmallKnob (k.knob);
        k.knob.setLookAndFeel (&getSharedSmallKnobLookAndFeel());
        k.knob.setTextValueSuffix (k.suffix);
        attachSliderToParameter (k.attachment, tree, k.parameterId, k.knob);
        infoPanel.addAndMakeVisible (k.knob);
        infoPanel.addAndMakeVisible (k.overlay);
        k.overlay.labelText = k.label;
        k.overlay.percentMode = k.percentMode;
        // The overlay keeps a pointer to its knob, from which valueText is read.
        k.overlay.slider = &k.knob;
        k.overlay.repaint();
    }

    // The value shows only while the knob is dragged by the mouse: host automation leaves the label.
    for (const auto& k : smallKnobs)
    {
        auto* overlay = &k.overlay;
        // textState 1 marks a mouse drag in progress. The value is frozen into text at the start
        // of the drag and again on each change during it.
        k.knob.onDragStart = [overlay]
        {
            overlay->textState = 1;
            overlay->valueAlpha = 1.0f;
            overlay->frozenValueText = overlay->valueText();
            overlay->repaint();
        };
        k.knob.onValueChange = [overlay]
        {
            // Value changes outside a drag, such as from the host, leave the overlay text
            // untouched.
            if (overlay->textState == 1)
            {
                overlay->frozenValueText = overlay->valueText();
                overlay->repaint();
            }
        };
        k.knob.onDragEnd = [overlay]
        {
            // On release, textState becomes 2 and the release time is stored, with the last value
            // kept at full alpha. Nothing changes if no drag start was seen.
            const auto now = juce::Time::getMillisecondCounter();
            if (overlay->textState == 1)
            {
                overlay->textState = 2;
                overlay->releaseMs = now;
                overlay->frozenValueText = overlay->valueText();
                overlay->valueAlpha = 1.0f;
                overlay->repaint();
            }
        };
    }

    infoPanel.addAndMakeVisible (versionLabel);
    versionLabel.setText (juce::String ("ZYR v") + JucePlugin_VersionString, juce::dontSendNotification);
    versionLabel.setFont (montserratBoldFont (16.0f));
    versionLabel.setColour (juce::Label::textColourId, juce::Colour (0xFFFFFFFF));
    versionLabel.setJustificationType (juce::Justification::centred);
    versionLabel.setInterceptsMouseClicks (false, false);

    for (auto* button : {&previousButton, &nextButton, &presetBox, &slotAButton, &slotBButton, &expandButton})
    {
        addAndMakeVisible (*button);
        button->addListener (this);
    }
    // The arrow buttons never take keyboard focus, so a click on them leaves focus with the
    // editor, which asks for it.
    for (auto* button : {&previousButton, &nextButton})
    {
        button->forceOnText = true;
        button->setWantsKeyboardFocus (false);
    }
    presetBox.textJustification = juce::Justification::centred;
    presetBox.forceOnText = true;
    // The preset box fires on mouse down, not on release.
    presetBox.setTriggeredOnMouseDown (true);

    // The A and B buttons mirror the processor's state flag. activeSlot is 0 for A and 1 for B.
    const bool stateA = processor.isStateA.load();
    slotAButton.active = stateA;
    slotBButton.active = !stateA;
    slotAButton.repaint();
    slotBButton.repaint();
    activeSlot = stateA ? 0 : 1;
    slotAButton.onContextClick = [this] (const juce::MouseEvent&) { showStateContextMenuForSlot (0, slotAButton); };
    slotBButton.onContextClick = [this] (const juce::MouseEvent&) { showStateContextMenuForSlot (1, slotBButton); };
    expandButton.setClickingTogglesState (true);
    expandButton.onClick = [this] { setInfoPanelExpanded (expandButton.getToggleState()); };

    // All six header buttons first get rounded corners on every side. The lines below then join
    // them into pills: the preset box becomes square, < and A round only on the left, > and B only
    // on the right, and + stays round.
    for (auto* button : {&previousButton, &nextButton, &presetBox, &slotAButton, &slotBButton, &expandButton})
    {
        button->drawOutline = false;
        button->flatStyle = true;
        button->cornerRadius = 12.0f;
        setCorners (*button, true, true, true, true);
    }
    presetBox.cornerRadius = 0.0f;
    setCorners (presetBox, false, false, false, false);
    setCorners (previousButton, true, false, false, true);
    setCorners (slotAButton, true, false, false, true);
    setCorners (nextButton, false, true, true, false);
    setCorners (slotBButton, false, true, true, false);

    for (auto* overlay : {&bypassDimOverlay, &presetLoadOverlay, &clickFlashOverlay})
    {
        addAndMakeVisible (*overlay);
        overlay->setVisible (false);
    }
    bypassDimOverlay.fillColour = juce::Colour (0xFF000000);
    bypassDimOverlay.cornerRadius = 0.0f;
    presetLoadOverlay.fillColour = juce::Colour (0xFFFFFFFF);
    presetLoadOverlay.cornerRadius = 0.0f;
    presetLoadOverlay.roundTopLeft = presetLoadOverlay.roundTopRight = false;
    presetLoadOverlay.roundBottomRight = presetLoadOverlay.roundBottomLeft = false;

    // Slot bookkeeping is reset before both caches are refreshed. If the active slot still has no
    // baseline afterwards, its name and baseline are set up here.
    slotDirty = {};
    slotBaselines = {};
    slotHasBaseline = {};
    refreshSlotCache (0);
    refreshSlotCache (1);
    if (!slotHasBaseline[(size_t) activeSlot])
    {
        refreshSlotName (activeSlot);
        initialiseSlotBaseline (activeSlot);
    }

    updatePresetDisplay();

    const auto layout = processor.getBusesLayout();
    // Channel counts of the first input and output bus, or 0 when a side has no bus. A mono layout
    // gives 1 and 1.
    lastInputChannels = layout.inputBuses.isEmpty() ? 0 : layout.inputBuses.getReference (0).size();
    lastOutputChannels = layout.outputBuses.isEmpty() ? 0 : layout.outputBuses.getReference (0).size();
    updateChannelModeButton();

    // setSize lays the components out through resized before the first sync and the first timer
    // tick.
    setSize (512, 528);
    syncUiFromParameters();

    // lastTimerTickMs is stamped right before the direct call, so that first tick sees almost no
    // elapsed time and still shows the current state without waiting 16 ms.
    lastTimerTickMs = juce::Time::getMillisecondCounter();
    startTimer (16);
    timerCallback();
}

void ZyrAudioProcessorEditor::paint (juce::Graphics& g)
{
    if (backgroundImage.isNull())
        return;

    // Scales by the larger of the two ratios and centres the overflow. For example, a 1024 x 1024
    // image in 512 x 528 gives s = max (0.5, 0.515625) = 0.515625: the image is 528 px wide and 8
    // px is cropped from each side.
    const auto w = (float) backgroundImage.getWidth(), h = (float) backgroundImage.getHeight();
    auto transform = juce::AffineTransform();
    if (w > 0.0f && h > 0.0f)
    {
        // Cover and crop, never letterbox.
        const auto s = juce::jmax ((float) getWidth() / w, (float) getHeight() / h);
        transform = juce::AffineTransform::scale (s).translated (((float) getWidth() - w * s) / 2.0f,
                                                                 ((float) getHeight() - h * s) / 2.0f);
    }
    // Skips the transformed draw when the clip is empty.
    if (!g.getClipBounds().isEmpty())
        g.drawImageTransformed (backgroundImage, transform, false);
}

void ZyrAudioProcessorEditor::resized()
{
    // Header row at y 15, 34 px high: < at 134 to 168, preset box 168 to 344, > 344 to 378, an 8
    // px gap, A 386 to 420, B 420 to 454, another 8 px gap, and + 462 to 496.
    previousButton.setBounds (134, 15, 34, 34);
    presetBox.setBounds (168, 15, 176, 34);
    nextButton.setBounds (presetBox.getRight(), 15, 34, 34);
    slotAButton.setBounds (nextButton.getRight() + 8, 15, 34, 34);
    slotBButton.setBounds (slotAButton.getRight(), 15, 34, 34);
    expandButton.setBounds (slotBButton.getRight() + 8, 15, 34, 34);

    driveKnob.setBounds (152, 104, 80, 80);
    amountKnob.setBounds (280, 104, 80, 80);
    frequencyKnob.setBounds (216, 184, 80, 80);
    ledDisplay.setBounds (216, 280, 80, 80);
    bypassFootswitch.setBounds (232, 344, 48, 48);

    inputMeter.setBounds (64, 176, 8, 176);
    outputMeter.setBounds (440, 176, 8, 176);
    inputSlider.setBounds (28, 146, 80, 298);
    outputSlider.setBounds (404, 146, 80, 298);
    inputMeter.toBehind (&inputSlider);
    outputMeter.toBehind (&outputSlider);

    panelToggleHitbox.setBounds (16, 0, 128, 64);
    makerPanel.setBounds (8, 72, 240, 288);
    // Panel children are placed in their panel's own coordinates, not the editor's.
    manualButton.setBounds (56, 152, 128, 32);
    websiteButton.setBounds (56, 192, 128, 32);
    shortcutsButton.setBounds (56, 232, 128, 32);

    infoPanel.setBounds (256, 72, 240, 344);
    channelModeButton.setBounds (56, 24, 128, 32);
    limiterModeButton.setBounds (56, 64, 128, 32);
    polarityButton.setBounds (56, 104, 60, 32);
    phaseDelayControl.setBounds (124, 104, 60, 32);
    filterPlacementButton.setBounds (56, 144, 128, 32);
    hpfKnob.setBounds (16, 200, 64, 64);
    mixKnob.setBounds (88, 200, 64, 64);
    lpfKnob.setBounds (160, 200, 64, 64);
    hpfOverlay.setBounds (16, 272, 64, 16);
    mixOverlay.setBounds (88, 272, 64, 16);
    lpfOverlay.setBounds (160, 272, 64, 16);
    versionLabel.setBounds (16, 304, 208, 16);

    // The dim overlay covers everything below the 64 px header. jmax keeps its height at 0 rather
    // than negative when the editor is shorter than 64 px.
    bypassDimOverlay.setBounds (0, 64, getWidth(), juce::jmax (0, getHeight() - 64));

    updateZOrder();
}

// Large knobs are added to the editor itself. The small knobs share the same styling but are
// parented into the info panel by the constructor.
void ZyrAudioProcessorEditor::setupRotaryKnob (InteractiveSlider& knob)
{
    addAndMakeVisible (knob);
    setupSmallKnob (knob);
}

void ZyrAudioProcessorEditor::setupSmallKnob (InteractiveSlider& knob)
{
    knob.setWantsKeyboardFocus (false);
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    knob.repaint();
}

void ZyrAudioProcessorEditor::attachSliderToParameter (
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment,
    juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, InteractiveSlider& slider)
{
    attachAnySlider (attachment, tree, parameterId, slider);
}

void ZyrAudioProcessorEditor::attachIoSliderToParameter (
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment,
    juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, IOVerticalSlider& slider)
{
    attachAnySlider (attachment, tree, parameterId, slider);
}

// Shared by both slider kinds. The attachment keeps the slider and parameter in step, the guard
// tracks the slider's drags, and under AAX the slider gets its automation tag.
void ZyrAudioProcessorEditor::attachAnySlider (
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment,
    juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, juce::Slider& slider)
{
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (tree, parameterId, slider);
    gestureGuard.track (slider, tree.getParameter (parameterId));
    setAutomationTag (slider, parameterId);
}

void ZyrAudioProcessorEditor::attachButtonToParameter (
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>& attachment,
    juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId, juce::Button& button)
{
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (tree, parameterId, button);
    setAutomationTag (button, parameterId);
}

void ZyrAudioProcessorEditor::setupLevelMeter (SimpleVUMeter& meter, std::function<float()> levelSource,
                                               std::function<bool()> activeSource)
{
    meter.levelSource = std::move (levelSource);
    meter.activeSource = std::move (activeSource);
    meter.lastTickMs = juce::Time::getMillisecondCounter();
    meter.inactiveTicks = 3;
    meter.targetLevel = 0.0f;
    meter.shownLevel = 0.0f;
    meter.holdSeconds = 0.0f;
    meter.lastPaintedLevel = -1.0f;

    // repaint is called only on the message thread. Setting up from any other thread still stores
    // the sources and resets the levels.
    if (juce::MessageManager::existsAndIsCurrentThread())
        meter.repaint();
}

void ZyrAudioProcessorEditor::setAutomationTag (juce::Component& component, const juce::String& parameterId)
{
    // Only the AAX shield reads these tags, so other wrappers leave the properties alone.
    if (processor.wrapperType != juce::AudioProcessor::wrapperType_AAX)
        return;

    auto& tags = component.getProperties();
    // Any old tag is removed first, so a missing or non-automatable parameter leaves the control
    // untagged instead of pointing at a stale index.
    tags.remove (vornAaxAutomation::parameterProperty());
    if (auto* parameter = processor.apvts.getParameter (parameterId))
        if (parameter->isAutomatable())
            tags.set (vornAaxAutomation::parameterProperty(), parameter->getParameterIndex());
}

//==================================================================================================
void ZyrAudioProcessorEditor::SliderGestureGuard::track (juce::Slider& slider, juce::RangedAudioParameter* parameter)
{
    // Sliders without a parameter are not tracked, since there would be no gesture to end.
    if (parameter == nullptr)
        return;

    entries.push_back ({&slider, parameter, false});
    slider.addListener (this);
}

void ZyrAudioProcessorEditor::SliderGestureGuard::sliderDragStarted (juce::Slider* slider)
{
    // The dragging flag follows the slider's own drag callbacks, and every entry for that slider
    // is updated.
    for (auto& entry : entries)
        if (entry.slider == slider)
            entry.dragging = true;
}

void ZyrAudioProcessorEditor::SliderGestureGuard::sliderDragEnded (juce::Slider* slider)
{
    for (auto& entry : entries)
        if (entry.slider == slider)
            entry.dragging = false;
}

void ZyrAudioProcessorEditor::SliderGestureGuard::endOpenGestures()
{
    // Ends the host gesture for each slider still marked as dragging and clears the mark, so a
    // gesture opened by a drag is not left open.
    for (auto& entry : entries)
    {
        if (entry.dragging)
        {
            entry.dragging = false;
            entry.parameter->endChangeGesture();
        }
    }
}

void ZyrAudioProcessorEditor::SliderGestureGuard::release (bool withUiAccess)
{
    // Listeners are removed only when the sliders may be touched. The entries are cleared either
    // way, so later drag callbacks find nothing to update.
    if (withUiAccess)
        for (auto& entry : entries)
            entry.slider->removeListener (this);

    entries.clear();
}
