/*
 * Mirrors the processor's parameters and preset-slot state into the editor's buttons and labels.
 * syncUiFromParameters runs on every timer tick and compares each parameter with a shown* cache.
 * It calls the matching update method only when a value changes. The update methods reread the
 * parameters themselves, so they can also be called directly. Processor change broadcasts set
 * processorChanged and trigger an async update. handleAsyncUpdate then copies the slot names,
 * dirty flags and live slot from the processor.
 */
#include "editor/ZyrAudioProcessorEditor.h"

namespace
{
    bool stateOf (const juce::RangedAudioParameter* parameter)
    {
        // Switch parameters are read normalised: above 0.5 is on, and a missing parameter counts
        // as off.
        return parameter != nullptr && parameter->getValue() > 0.5f;
    }

    void setTextIfChanged (juce::Button& button, const juce::String& text)
    {
        // This is called on every tick, so the text is set and repainted only when it differs.
        if (button.getButtonText() != text)
        {
            button.setButtonText (text);
            button.repaint();
        }
    }

    void setCustomColours (BarButton& button, juce::Colour fill, juce::Colour text)
    {
        button.useCustomColours = true;
        button.repaint();
        button.customFillColour = fill;
        button.repaint();
        button.customTextColour = text;
        button.repaint();
    }
}

void ZyrAudioProcessorEditor::syncUiFromParameters()
{
    const auto now = juce::Time::getMillisecondCounter();

    const bool bypass = stateOf (bypassParam);
    if (bypass != shownBypass)
    {
        shownBypass = bypass;
        ledDisplay.setVisible (!bypass);

        // bypassDimmingShown is kept apart from shownBypass because updateDialogStack also reads
        // it, to bring the dimming back once the last dialog closes.
        if (bypass != bypassDimmingShown)
        {
            bypassDimmingShown = bypass;
            auto& overlay = bypassDimOverlay;

            if (bypass)
            {
                // Fade in from nothing, even when a fade-out was still running.
                showBypassDimming (0.0f, now);
            }
            else
            {
                // The fade-out starts from the overlay's current alpha, so a dimming still fading
                // in turns around where it stands. If the overlay is already hidden and
                // transparent, no fade starts.
                const auto alpha = overlay.getAlpha();
                if (overlay.isVisible() || alpha > 0.001f)
                    overlay.startFade (2, 1, 250, 0.0f, 1, 1, alpha, now);
            }
            updateZOrder();
        }
    }

    const bool filterPost = stateOf (filterParam);
    const bool polarity = stateOf (polarityParam);
    if (filterPost != shownFilterPost || polarity != shownPolarity)
    {
        shownFilterPost = filterPost;
        shownPolarity = polarity;
        updateFilterAndPhaseLabels();
    }

    int limiterIndex = 0;
    // A choice parameter gives its index directly. Otherwise the float's normalised value is
    // mapped back to its range and rounded, so a linear 0..2 range at 0.5 gives 1. The result is
    // then clamped to the three modes 0..2.
    if (limiterChoiceParam != nullptr)
        limiterIndex = limiterChoiceParam->getIndex();
    else if (limiterParam != nullptr)
        limiterIndex =
            juce::roundToInt (limiterParam->getNormalisableRange().convertFrom0to1 (limiterParam->getValue()));
    limiterIndex = juce::jlimit (0, 2, limiterIndex);
    if (limiterIndex != shownLimiterIndex)
    {
        shownLimiterIndex = limiterIndex;
        updateLimiterModeDisplay();
    }

    const bool dualMono = stateOf (channelModeParam);
    if (dualMono != shownDualMono)
    {
        shownDualMono = dualMono;
        updateChannelModeButton();
    }

    // Only slots 0 and 1 are checked. Any other activeSlot value skips the dirty comparison.
    if (activeSlot == 0 || activeSlot == 1)
    {
        const bool dirty = processor.slotDirty[(size_t) activeSlot].load();
        if (dirty != slotDirty[(size_t) activeSlot])
        {
            slotDirty[(size_t) activeSlot] = dirty;
            updatePresetDisplay();
        }
    }
}

void ZyrAudioProcessorEditor::updateChannelModeButton()
{
    const auto layout = processor.getBusesLayout();
    const auto mainChannels = [] (const juce::Array<juce::AudioChannelSet>& buses)
    { return buses.isEmpty() ? 0 : buses.getReference (0).size(); };
    // Dual mono is offered only when the first input and first output buses both have two
    // channels. An empty bus list counts as zero channels.
    const bool capable = mainChannels (layout.inputBuses) == 2 && mainChannels (layout.outputBuses) == 2;

    auto& button = channelModeButton;
    // Without a parameter, the button keeps its own toggle state.
    const bool on = channelModeParam != nullptr ? stateOf (channelModeParam) : button.getToggleState();
    button.setToggleState (on, juce::dontSendNotification);

    if (capable)
    {
        button.setInterceptsMouseClicks (true, true);
        button.setClickingTogglesState (true);
        button.hoverStroke = false;
        button.textFromBrightness = true;
        setTextIfChanged (button, on ? "DUAL MONO" : "STEREO");
        button.customFillColour = on ? juce::Colour (0xffe6e7e8) : juce::Colour (0xff2d2d2d);
        button.customTextColour = on ? juce::Colour (0xff000000) : juce::Colour (0xffffffff);
    }
    else
    {
        // Dual mono needs two channels in and out: show the bus as it is and take no clicks.
        button.setClickingTogglesState (false);
        button.setInterceptsMouseClicks (false, false);
        button.hoverStroke = false;
        button.stopHoverAnimation();
        button.textFromBrightness = false;
        setTextIfChanged (button, "MONO");
        button.customFillColour = juce::Colour (0x2d2d2d).withAlpha ((juce::uint8) 0x8c);
        button.customTextColour = juce::Colour (0xff8e8e8e);
    }

    button.useCustomColours = true;
    button.repaint();
}

void ZyrAudioProcessorEditor::updateFilterAndPhaseLabels()
{
    const bool filterPost = stateOf (filterParam);
    const bool polarity = stateOf (polarityParam);
    setTextIfChanged (filterPlacementButton, filterPost ? "FILTERS: POST" : "FILTERS: PRE");
    setTextIfChanged (polarityButton, polarity ? "PH 180" : "PH 0");
    applyButtonColours (filterPlacementButton, makeButtonColours (filterPost, false));
    applyButtonColours (polarityButton, makeButtonColours (polarity, false));
}

void ZyrAudioProcessorEditor::updateLimiterModeDisplay()
{
    int index = 0;
    if (limiterChoiceParam != nullptr)
        index = limiterChoiceParam->getIndex();
    else if (limiterParam != nullptr)
        index = juce::roundToInt (limiterParam->getNormalisableRange().convertFrom0to1 (limiterParam->getValue()));
    index = juce::jlimit (0, 2, index);

    limiterModeButton.getProperties().set ("modeIndex", index);
    static const char* const texts[]{"OFF", "SAFE", "AGGRO"};
    setTextIfChanged (limiterModeButton, texts[index]);
    // OFF gets the off fill. SAFE and AGGRO get the light on fill, and only AGGRO also gets dark
    // text.
    applyButtonColours (limiterModeButton, makeButtonColours (index == 1 || index == 2, index == 2));
}

void ZyrAudioProcessorEditor::updatePresetDisplay()
{
    const auto slot = (size_t) juce::jlimit (0, 1, activeSlot);
    // A blank slot name falls back to Factory/Default, which splits to show "Default".
    auto key = slotNames[slot].trim();
    if (key.isEmpty())
        key = "Factory/Default";

    juce::String folder, name;
    // When the key splits, only the part after the last slash is shown, so "Factory/Warm" shows
    // "Warm". A key without a usable slash is shown whole.
    auto display = splitPresetKey (key, folder, name) ? name : key;
    if (display.isEmpty())
        display = "Default";
    // A trailing asterisk marks unsaved changes in the live slot.
    if (slotDirty[slot])
        display << " *";

    setTextIfChanged (presetBox, " " + display + " ");
}

bool ZyrAudioProcessorEditor::splitPresetKey (const juce::String& key, juce::String& folder, juce::String& name)
{
    // Fails with no slash, a leading slash or a trailing slash. The folder runs up to the first
    // slash and the name starts after the last, so "A/B/C" gives folder "A" and name "C".
    const auto n = key.indexOfChar ('/');
    if (n <= 0 || n == key.length() - 1)
        return false;

    folder = key.substring (0, n);
    name = key.substring (key.lastIndexOfChar ('/') + 1);
    return folder.isNotEmpty() && name.isNotEmpty();
}

ZyrAudioProcessorEditor::ButtonColours ZyrAudioProcessorEditor::makeButtonColours (bool on, bool dark)
{
    // The fill is light when on and dark when off. The text is dark when dark is set, and white
    // otherwise.
    return {on ? juce::Colour (0xffe6e7e8) : juce::Colour (0xff2d2d2d),
            dark ? juce::Colour (0xff2d2d2d) : juce::Colour (0xffffffff)};
}

void ZyrAudioProcessorEditor::applyButtonColours (BarButton& button, ButtonColours colours)
{
    setCustomColours (button, colours.fill, colours.text);
}

void ZyrAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (isClosing)
        return;

    // Only the processor's own broadcasts count, and only while a message manager exists, since
    // the async update needs one.
    if (source == static_cast<juce::ChangeBroadcaster*> (&processor) &&
        juce::MessageManager::getInstanceWithoutCreating() != nullptr)
    {
        // The flag survives a dropped update: followShowing triggers again when the view is shown.
        processorChanged = true;
        triggerAsyncUpdate();
    }
}

void ZyrAudioProcessorEditor::handleAsyncUpdate()
{
    // While the view is hidden the flag stays set, so the refresh is only put off.
    if (isClosing || !isShowing())
        return;

    // Clearing the flag here merges several broadcasts into one refresh.
    if (!processorChanged.exchange (false))
        return;

    std::array<juce::String, 2> names;
    {
        // Only the copy is made under the spin lock, so the lock is held briefly.
        const juce::SpinLock::ScopedLockType lock (processor.slotNameLock);
        names = processor.slotPreset;
    }

    // A host state restore may have changed the live slot behind our back.
    const bool stateA = processor.isStateA.load();
    activeSlot = stateA ? 0 : 1;
    // Each slot button repaints only when its active flag changes. B is active exactly when A is
    // not.
    if (slotAButton.active != stateA)
    {
        slotAButton.active = stateA;
        slotAButton.repaint();
    }
    if (slotBButton.active == stateA)
    {
        slotBButton.active = !stateA;
        slotBButton.repaint();
    }

    // Empty names from the processor leave the editor's current names in place.
    for (size_t i = 0; i < 2; ++i)
        if (names[i].isNotEmpty())
            slotNames[i] = names[i];

    for (size_t i = 0; i < 2; ++i)
        slotDirty[i] = processor.slotDirty[i].load();

    updatePresetDisplay();
    repaint();
}

void ZyrAudioProcessorEditor::showBypassDimming (float fromAlpha, juce::uint32 now)
{
    bypassDimOverlay.startFade (1, 250, 1, 0.72f, 0, 1, fromAlpha, now);
}
