/*
 * Drives the editor's animations from one timer: hover eases, overlay fades, value-text fades on
 * knobs and sliders, meter ballistics, polling of the phase-delay value, and the parameter sync.
 * timerStep takes a single millisecond stamp, so every animation in a tick uses the same time.
 * Each animation keeps its start stamp and levels in fields on its own component. The maker panel
 * closes on outside clicks seen by both the editor's mouseDown and a global desktop listener. Both
 * stamp the click by event time and screen point, so one click posts only one close. Z order and
 * the reaction to showing and hiding also live here.
 */
#include "editor/ZyrAudioProcessorEditor.h"
#include "editor/dialogs/DialogFramework.h"

#include <cmath>

namespace
{
    constexpr int hoverEaseMs = 250;
    // Minimum spacing of the bus-layout and meter half of timerStep, whatever the call rate.
    constexpr juce::uint32 throttleMs = 16;
    // How long a released control keeps showing its value before the text starts to fade.
    constexpr juce::uint32 valueHoldMs = 1500;
    constexpr juce::uint32 valueFadeMs = 250;
    constexpr juce::uint32 delayPollMs = 33;
    constexpr int panelFadeMs = 200;

    float smoothstep (float t)
    {
        // Eased 0..1 with zero slope at both ends: t 0.5 gives 0.5, and t 0.25 gives 0.15625.
        return (3.0f - 2.0f * t) * t * t;
    }

    // Fraction of a duration that has passed since a stamp, 0..1; the counter may wrap.
    float progress (juce::uint32 now, juce::uint32 since, juce::uint32 durationMs)
    {
        // Unsigned subtraction survives a wrap: since 0xFFFFFFF0 and now 5 give 21 ms elapsed.
        return std::min (1.0f, (float) (now - since) / (float) durationMs);
    }

    // The click's own time: both listeners of one click see the same, while the millisecond
    // counter may tick between their calls and make one click look like two.
    juce::uint32 stampOf (const juce::MouseEvent& event)
    {
        return (juce::uint32) event.eventTime.toMilliseconds();
    }

    // Where a click lies on the screen, through every parent's transform (the resizable surface
    // scales the whole editor), so that both listeners of one click compute the same point.
    juce::Point<int> screenPositionOf (const juce::MouseEvent& event)
    {
        // With no event component, the event's own screen position is used.
        if (event.eventComponent == nullptr)
            return event.getScreenPosition();

        return event.eventComponent->localPointToGlobal (event.position).roundToInt();
    }

    int channelsOf (const juce::Array<juce::AudioChannelSet>& buses)
    {
        return buses.isEmpty() ? 0 : buses.getReference (0).size();
    }
}

//==================================================================================================
ZyrAudioProcessorEditor::OstrikGlobalMouseCloser::OstrikGlobalMouseCloser (
    juce::WeakReference<ZyrAudioProcessorEditor> owner)
    : editor (owner)
{
}

void ZyrAudioProcessorEditor::OstrikGlobalMouseCloser::mouseDown (const juce::MouseEvent& event)
{
    auto* owner = editor.get();

    if (owner == nullptr || owner->isClosing)
        return;

    const auto position = screenPositionOf (event);
    const auto stamp = stampOf (event);

    // Nothing is posted if the other listener already posted this click, if the panel is hidden,
    // if a dialog is open, or if the click lands on the panel or its toggle hitbox. The hitbox
    // case keeps the toggle's own handling from being undone.
    if (owner->isSameCloseClick (stamp, position) || !owner->makerPanel.isVisible() || owner->openDialogCount > 0 ||
        owner->isInsideMakerPanelOrHitbox (position))
        return;

    owner->postMakerPanelClose (stamp, position);
}

//==================================================================================================
void ZyrAudioProcessorEditor::timerCallback()
{
    timerStep (juce::Time::getMillisecondCounter());
}

void ZyrAudioProcessorEditor::timerStep (juce::uint32 now)
{
    if (isClosing)
        return;

    if (panelToggleHitbox.hoverAnimating)
    {
        // With the 250 ms ease, 125 ms in gives t 0.5, and the level sits halfway between
        // hoverFrom and hoverTo.
        const auto t = progress (now, panelToggleHitbox.hoverStartMs, hoverEaseMs);
        auto& b = panelToggleHitbox;
        b.hoverLevel = b.hoverFrom + (b.hoverTo - b.hoverFrom) * smoothstep (t);

        if (t >= 1.0f)
        {
            // Snaps to the exact target so rounding cannot leave the level short.
            b.hoverLevel = b.hoverTo;
            b.hoverAnimating = false;
        }

        b.repaint();
    }

    tickOverlayFade (bypassDimOverlay, now);
    tickOverlayFade (presetLoadOverlay, now);
    tickOverlayFade (clickFlashOverlay, now);

    tickIoSliderAnimation (inputSlider, now);
    tickIoSliderAnimation (outputSlider, now);

    for (auto* overlay : {&hpfOverlay, &mixOverlay, &lpfOverlay})
        tickSmallKnobOverlay (*overlay, now);

    auto& delay = phaseDelayControl;

    if (delay.hoverAnimating)
    {
        const auto t = progress (now, delay.hoverStartMs, hoverEaseMs);
        delay.hoverLevel = delay.hoverFrom + (delay.hoverTo - delay.hoverFrom) * smoothstep (t);

        if (t >= 1.0f)
        {
            delay.hoverLevel = delay.hoverTo;
            delay.hoverAnimating = false;
        }

        delay.repaint();
    }

    // A wheel gesture has no end event of its own: it ends after a pause.
    if (delay.wheelGestureOpen && now - delay.lastWheelMs > (juce::uint32) delay.wheelIdleMs)
    {
        delay.wheelGestureOpen = false;

        if (delay.endGesture)
            delay.endGesture();
    }

    // Host automation of the delay shows here; never while the user is changing it.
    if (!delay.dragging && !delay.wheelGestureOpen && delay.getValue && now - delay.lastPollMs >= delayPollMs)
    {
        delay.lastPollMs = now;
        const auto v = delay.getValue();
        // Negative values show 0, values are capped at 6, and results are rounded to hundredths:
        // 1.2345 becomes 123.45, then 123, then 1.23. A non-finite value also ends up as 0 through
        // the isfinite check.
        const auto x = v < 0.0f ? 0.0f : std::min (v, 6.0f) * 100.0f;
        auto shown = std::round (x) * 0.01f;

        if (!std::isfinite (shown))
            shown = 0.0f;

        // The threshold is far below one 0.01 step, so any change of the shown step repaints, but
        // an unchanged value does not.
        if (std::abs (shown - delay.value) > 0.0005f)
        {
            delay.value = shown;
            delay.repaint();
        }
    }

    // The sync runs on every tick, before the throttle.
    syncUiFromParameters();

    // The throttled half runs at most once per 16 ms. followShowing stamps lastTimerTickMs just
    // before its direct call, so that call skips this half.
    if (now - lastTimerTickMs < throttleMs)
        return;

    lastTimerTickMs = now;
    audioRunning = processor.audioActive.load (std::memory_order_relaxed);

    const auto layout = processor.getBusesLayout();
    const auto in = channelsOf (layout.inputBuses), out = channelsOf (layout.outputBuses);

    // The channel button is rebuilt only when the main bus layout changes.
    if (in != lastInputChannels || out != lastOutputChannels)
    {
        lastInputChannels = in;
        lastOutputChannels = out;
        updateChannelModeButton();
    }

    advanceMeter (inputMeter, now);
    advanceMeter (outputMeter, now);
}

void ZyrAudioProcessorEditor::tickSmallKnobOverlay (SmallKnobTextOverlay& overlay, juce::uint32 now)
{
    // State 2 waits valueHoldMs after releaseMs. State 3 then fades valueAlpha to zero over
    // valueFadeMs from wherever it stood, and state 0 ends the display.
    if (overlay.textState == 2 && now - overlay.releaseMs >= valueHoldMs)
    {
        overlay.textState = 3;
        overlay.fadeStartMs = now;
        overlay.fadeStartAlpha = overlay.valueAlpha;
    }

    if (overlay.textState != 3)
        return;

    const auto f = progress (now, overlay.fadeStartMs, valueFadeMs);
    overlay.valueAlpha = overlay.fadeStartAlpha * (1.0f - f);

    if (f >= 1.0f)
    {
        overlay.textState = 0;
        overlay.valueAlpha = 0.0f;
    }

    overlay.repaint();
}

void ZyrAudioProcessorEditor::tickOverlayFade (EphemeralOverlay& overlay, juce::uint32 now)
{
    // An overlay that is hidden and effectively transparent costs nothing per tick.
    if (!overlay.isVisible() && overlay.getAlpha() <= 0.001f)
        return;

    // No repaint of its own: the overlay is not opaque, so one redraws everything below it, and
    // what it shows changes only with its visibility and its component alpha (kept in 8 bits),
    // whose setters repaint when they change something. The bypass dimming at rest costs nothing.
    if (overlay.phase == 1)
    {
        // Phase 1 fades out. A zero fade-out time finishes at once.
        const auto d =
            overlay.fadeOutMs < 1 ? 1.0f : progress (now, overlay.phaseStartMs, (juce::uint32) overlay.fadeOutMs);
        overlay.setAlpha ((1.0f - d) * overlay.startAlpha);

        if (d >= 1.0f)
        {
            // Mode 1 does not hide the overlay when its fade-out ends.
            if (overlay.mode == 1)
                return;

            // The count is tested before it is decremented. If repeatsLeft is 2 when the first
            // cycle ends, a second fade-in runs and the count drops to 1. When that cycle ends the
            // test fails, the count drops to 0 and the overlay hides. That gives two flashes for
            // flashSlotButton.
            if (overlay.mode == 0 && overlay.repeatsLeft-- >= 2)
            {
                overlay.phaseStartMs = now;
                overlay.startAlpha = 0.0f;
                overlay.phase = 0;
                overlay.setAlpha (0.0f);
            }
            else
            {
                overlay.setAlpha (0.0f);
                overlay.setVisible (false);
            }
        }
    }
    else
    {
        const auto d =
            overlay.fadeInMs < 1 ? 1.0f : progress (now, overlay.phaseStartMs, (juce::uint32) overlay.fadeInMs);
        // Phase 0 fades linearly from startAlpha to peakAlpha, or jumps there if fadeInMs is below
        // 1.
        overlay.setAlpha (overlay.startAlpha + (overlay.peakAlpha - overlay.startAlpha) * d);

        if (d >= 1.0f)
        {
            // Mode 1 holds at its peak. Mode 0 turns at the peak into a fade-out that starts at
            // full peak alpha.
            if (overlay.mode == 1)
            {
                overlay.setAlpha (overlay.peakAlpha);
            }
            else if (overlay.mode == 0)
            {
                overlay.phase = 1;
                overlay.phaseStartMs = now;
                overlay.startAlpha = overlay.peakAlpha;
            }
        }
    }
}

void ZyrAudioProcessorEditor::tickIoSliderAnimation (IOVerticalSlider& slider, juce::uint32 now)
{
    if (slider.hoverAnimating)
    {
        const auto c = progress (now, slider.hoverStartMs, hoverEaseMs);
        slider.hoverLevel = slider.hoverFrom + (slider.hoverTo - slider.hoverFrom) * smoothstep (c);
        // The hover ends when c reaches 1. smoothstep(1) is 1, so the level lands on hoverTo.
        slider.hoverAnimating = c < 1.0f;
        slider.repaint();
    }

    // State 2 holds the value text for valueHoldMs. State 3 fades textAlpha to 0 and then clears
    // valueShown. State 4 fades textAlpha back to 1 without the value, and state 0 is idle.
    switch (slider.textState)
    {
        case 2:
            if (now - slider.textStateMs >= valueHoldMs)
            {
                slider.textState = 3;
                slider.textStateMs = now;
            }
            break;

        case 3:
        {
            const auto c = progress (now, slider.textStateMs, valueFadeMs);
            slider.textAlpha = 1.0f - c;

            if (c >= 1.0f)
            {
                slider.valueShown = false;
                slider.textState = 4;
                slider.textStateMs = now;
            }

            slider.repaint();
            break;
        }

        case 4:
        {
            const auto c = progress (now, slider.textStateMs, valueFadeMs);
            slider.textAlpha = c;
            slider.repaint();

            if (c >= 1.0f)
                slider.textState = 0;

            break;
        }

        default:
            break;
    }
}

void ZyrAudioProcessorEditor::advanceMeter (SimpleVUMeter& meter)
{
    advanceMeter (meter, juce::Time::getMillisecondCounter());
}

void ZyrAudioProcessorEditor::advanceMeter (SimpleVUMeter& meter, juce::uint32 now)
{
    if (!meter.levelSource)
        return;

    // A hidden meter only keeps its stamp current, so its first visible tick does not see one huge
    // time step.
    if (!meter.isVisible())
    {
        meter.lastTickMs = now;
        return;
    }

    // The first tick, with no stamp yet, assumes one 60 Hz frame.
    const auto dt = meter.lastTickMs == 0 ? 1.0f / 60.0f : (float) (now - meter.lastTickMs) * 0.001f;
    meter.lastTickMs = now;

    const auto raw = meter.levelSource();
    // Non-finite levels read as silence, and the rest are clamped to 0..1.
    auto v = std::isfinite (raw) ? juce::jlimit (0.0f, 1.0f, raw) : 0.0f;

    // Silence while the audio is stopped drops to zero after a short grace, not along the slow fall.
    if (meter.activeSource && !meter.activeSource() && v <= 0.0005f)
    {
        // While the source reports inactive and the level is at most 0.0005, the first two ticks
        // only count. On the third tick the target is forced to zero, and inactiveTicks stays 3
        // until sound or activity returns.
        if (meter.inactiveTicks < 2)
        {
            ++meter.inactiveTicks;
        }
        else
        {
            meter.inactiveTicks = 3;
            v = 0.0f;
        }
    }
    else
    {
        meter.inactiveTicks = 0;
    }

    // Capping the step at 0.25 s keeps one late tick from moving the meter in a single jump.
    const auto dtc = std::min (dt, 0.25f);
    meter.targetLevel = v;
    const auto shown = meter.shownLevel;

    // A peak stays for 0.1 s before it falls; the hold counts down only while the level is below.
    if (v >= shown)
    {
        meter.holdSeconds = 0.1f;
    }
    else if (meter.holdSeconds > 0.0f)
    {
        meter.holdSeconds = std::max (0.0f, meter.holdSeconds - dtc);
        // While the hold runs, the target stays at the shown level, so the needle does not fall.
        v = meter.targetLevel = shown;
    }

    // Attack uses a 40 ms time constant and release 420 ms. At one 60 Hz frame, a is about 0.34
    // rising and 0.039 falling.
    const auto tau = v > shown ? 0.04f : 0.42f;
    auto a = 1.0f - std::exp (-dtc / tau);
    a = std::isfinite (a) ? juce::jlimit (0.0f, 1.0f, a) : 1.0f;
    auto level = shown + (v - shown) * a;

    // Slew limits allow a rise of at most 24 per second and a fall of at most 5 per second, so one
    // 60 Hz frame falls at most about 0.083.
    level = std::min (level, shown + 24.0f * dtc);
    level = std::max (level, shown - 5.0f * dtc);
    level = std::isfinite (level) ? juce::jlimit (0.0f, 1.0f, level) : 0.0f;
    meter.shownLevel = level;

    // Crossing the near-zero line always repaints, so the meter fully clears or appears. Other
    // changes need at least 0.002.
    const bool crossed = (meter.lastPaintedLevel <= 0.0005f) != (level <= 0.0005f);

    if (crossed || std::abs (level - meter.lastPaintedLevel) >= 0.002f)
    {
        meter.lastPaintedLevel = level;
        meter.repaint();
    }
}

//==================================================================================================
void ZyrAudioProcessorEditor::flashComponent (juce::Component& target, float peakAlpha)
{
    auto& overlay = clickFlashOverlay;
    overlay.fillColour = juce::Colours::white;

    // A BarButton target lends its corner shape so the flash matches it. Any other target gets 12
    // px rounded corners.
    if (auto* button = dynamic_cast<BarButton*> (&target))
    {
        overlay.cornerRadius = button->cornerRadius;
        overlay.roundTopLeft = button->roundTopLeft;
        overlay.roundTopRight = button->roundTopRight;
        overlay.roundBottomRight = button->roundBottomRight;
        overlay.roundBottomLeft = button->roundBottomLeft;
    }
    else
    {
        overlay.cornerRadius = 12.0f;
        overlay.roundTopLeft = overlay.roundTopRight = overlay.roundBottomRight = overlay.roundBottomLeft = true;
    }

    overlay.repaint();

    // The flash lies over its target, so it lives beside it.
    auto* parent = target.getParentComponent() != nullptr ? target.getParentComponent() : this;

    if (overlay.getParentComponent() != parent)
    {
        if (auto* old = overlay.getParentComponent())
            old->removeChildComponent (&overlay);

        // Made visible first because addChildComponent adds a child without changing its
        // visibility.
        overlay.setVisible (true);
        parent->addChildComponent (overlay);
    }

    // The target's bounds are in its parent's coordinates, the same space the overlay now lives
    // in.
    overlay.setBounds (target.getBounds());
    overlay.toFront (false);

    overlay.startFade (0, 60, 260, juce::jlimit (0.0f, 1.0f, peakAlpha), 0, 1, 0.0f,
                       juce::Time::getMillisecondCounter());
    overlay.toFront (false);

    // A flash never covers an open dialog: the top dialog host goes back above it.
    if (openDialogCount > 0)
        if (auto* host = topDialogHost.get())
            host->toFront (true);
}

void ZyrAudioProcessorEditor::flashSlotButton (int slot)
{
    // Anything but 0 or 1 means the slot that is not live.
    if (slot != 0 && slot != 1)
        slot = processor.isStateA.load() ? 1 : 0;

    flashComponent (slot == 1 ? slotBButton : slotAButton, 0.4f);
    // Set after the fade starts, giving the slot button the two flashes counted in
    // tickOverlayFade.
    clickFlashOverlay.repeatsLeft = 2;
}

void ZyrAudioProcessorEditor::setInfoPanelExpanded (bool expanded)
{
    expandButton.setButtonText (expanded ? "-" : "+");

    if (expanded)
    {
        // The panel shows current parameter values from its first frame.
        syncUiFromParameters();
        // A close still fading out would hide the panel again when it ends.
        componentAnimator.cancelAnimation (&infoPanel, false);
        infoPanel.setVisible (true);

        // The panel was just made visible, so this fades it in from zero over 200 ms whenever its
        // alpha is not already 1.
        if (!(infoPanel.isVisible() && juce::approximatelyEqual (infoPanel.getAlpha(), 1.0f)))
        {
            infoPanel.setAlpha (0.0f);
            infoPanel.setVisible (true);
            componentAnimator.animateComponent (&infoPanel, infoPanel.getBounds(), 1.0f, panelFadeMs, false, 1.0, 1.0);
        }
    }
    else
    {
        if (infoPanel.isShowing())
            componentAnimator.animateComponent (&infoPanel, infoPanel.getBounds(), 0.0f, panelFadeMs, true, 1.0, 1.0);

        infoPanel.setVisible (false);
    }

    updateZOrder();
}

//==================================================================================================
void ZyrAudioProcessorEditor::toggleMakerPanel()
{
    if (makerPanel.isVisible())
    {
        if (makerPanel.isShowing())
            componentAnimator.animateComponent (&makerPanel, makerPanel.getBounds(), 0.0f, panelFadeMs, true, 1.0, 1.0);

        makerPanel.setVisible (false);

        // The global listener is registered only while the maker panel is open.
        if (globalCloserActive)
        {
            juce::Desktop::getInstance().removeGlobalMouseListener (&globalMouseCloser);
            globalCloserActive = false;
        }
    }
    else
    {
        componentAnimator.cancelAnimation (&makerPanel, false);
        makerPanel.setVisible (true);

        if (!(makerPanel.isVisible() && juce::approximatelyEqual (makerPanel.getAlpha(), 1.0f)))
        {
            makerPanel.setAlpha (0.0f);
            makerPanel.setVisible (true);
            componentAnimator.animateComponent (&makerPanel, makerPanel.getBounds(), 1.0f, panelFadeMs, false, 1.0,
                                                1.0);
        }

        if (!globalCloserActive)
        {
            juce::Desktop::getInstance().addGlobalMouseListener (&globalMouseCloser);
            globalCloserActive = true;
        }
    }

    updateZOrder();
}

bool ZyrAudioProcessorEditor::isSameCloseClick (juce::uint32 stamp, juce::Point<int> screenPosition) const
{
    // The same event time and screen point mean the same click reached the second listener.
    return stamp == lastPanelCloseClickMs && screenPosition == lastPanelCloseClickPos;
}

bool ZyrAudioProcessorEditor::isInsideMakerPanelOrHitbox (juce::Point<int> screenPosition) const
{
    return makerPanel.getScreenBounds().contains (screenPosition) ||
           panelToggleHitbox.getScreenBounds().contains (screenPosition);
}

void ZyrAudioProcessorEditor::postMakerPanelClose (juce::uint32 stamp, juce::Point<int> screenPosition)
{
    // Stamped, so that the other listener of the same click posts nothing.
    lastPanelCloseClickMs = stamp;
    lastPanelCloseClickPos = screenPosition;
    ++makerPanelClosesPosted;

    // The close runs later, after both listeners have handled the click. Its conditions are
    // checked again when it runs.
    juce::MessageManager::callAsync (
        [weak = juce::WeakReference<ZyrAudioProcessorEditor> (this)]
        {
            if (auto* editor = weak.get())
                if (!editor->isClosing && editor->makerPanel.isVisible())
                    editor->toggleMakerPanel();
        });
}

void ZyrAudioProcessorEditor::mouseDown (const juce::MouseEvent& event)
{
    const auto position = screenPositionOf (event);
    const auto stamp = stampOf (event);

    if (isClosing || isSameCloseClick (stamp, position))
        return;

    // A click outside the open panel, with no dialog up, closes the panel and goes no further.
    if (makerPanel.isVisible() && openDialogCount < 1 && !isInsideMakerPanelOrHitbox (position))
    {
        postMakerPanelClose (stamp, position);
        return;
    }

    // A click on the bare pedal gives the keyboard shortcuts a place to arrive.
    if (event.eventComponent == this && !hasKeyboardFocus (true))
        grabKeyboardFocus();
}

//==================================================================================================
void ZyrAudioProcessorEditor::updateZOrder()
{
    // The dimming is hidden whenever a dialog host exists, even during teardown.
    if (!dialogHosts.empty())
        bypassDimOverlay.setVisible (false);

    if (isClosing)
        return;

    if (infoPanel.isVisible())
        infoPanel.toFront (false);

    if (makerPanel.isVisible())
        makerPanel.toFront (false);

    if (openDialogCount > 0)
        if (auto* host = topDialogHost.get())
            host->toFront (true);

    // Each call moves its layer to the top, so later entries end higher. Of these layers,
    // clickFlashOverlay ends topmost, then the showing callouts go above it, and the top dialog
    // host goes last of all.
    for (auto* layer : std::initializer_list<juce::Component*>{
             &bypassDimOverlay, &makerPanel, &infoPanel, &previousButton, &nextButton, &presetBox, &slotAButton,
             &slotBButton, &expandButton, &presetLoadOverlay, &clickFlashOverlay})
        layer->toFront (false);

    for (auto* callout : {presetCallout.getComponent(), stateMenuCallout.getComponent()})
        if (callout != nullptr && callout->isShowing())
            callout->toFront (true);

    if (openDialogCount > 0)
    {
        if (auto* host = topDialogHost.get())
        {
            host->setBounds (0, 0, getWidth(), getHeight());
            host->toFront (true);
        }
    }
}

void ZyrAudioProcessorEditor::visibilityChanged()
{
    followShowing();
}

void ZyrAudioProcessorEditor::parentHierarchyChanged()
{
    followShowing();
}

void ZyrAudioProcessorEditor::followShowing()
{
    if (isClosing)
        return;

    if (isShowing())
    {
        updateChannelModeButton();
        startTimer (16);
        // The stamp set here makes the direct timerCallback below run the animations and sync but
        // skip the throttled half.
        lastTimerTickMs = juce::Time::getMillisecondCounter();
        timerCallback();

        // A change message that came while hidden was kept for now.
        if (processorChanged.load())
            triggerAsyncUpdate();
    }
    else
    {
        // A hidden editor runs no timer at all.
        stopTimer();
    }
}

void ZyrAudioProcessorEditor::componentVisibilityChanged (juce::Component& component)
{
    // Only callout boxes matter here.
    if (isClosing || dynamic_cast<juce::CallOutBox*> (&component) == nullptr)
        return;

    // The hover-lock update waits for a 1 ms timer instead of running inside the visibility
    // callback.
    juce::Timer::callAfterDelay (1,
                                 [weak = juce::WeakReference<ZyrAudioProcessorEditor> (this)]
                                 {
                                     if (auto* editor = weak.get())
                                         if (!editor->isClosing)
                                             editor->updatePresetBarHoverLock();
                                 });
}

void ZyrAudioProcessorEditor::componentBeingDeleted (juce::Component& component)
{
    // During teardown the destructor clears the callouts itself.
    if (isClosing)
        return;

    // A stored callout pointer that matches the deleted component is cleared before the hover lock
    // is recomputed.
    if (presetCallout.getComponent() == &component)
        presetCallout = nullptr;

    if (stateMenuCallout.getComponent() == &component)
        stateMenuCallout = nullptr;

    updatePresetBarHoverLock();
}
