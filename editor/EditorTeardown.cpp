#include "editor/InfoKeyListener.h"
#include "editor/ZyrAudioProcessorEditor.h"
#include "editor/dialogs/DialogFramework.h"

ZyrAudioProcessorEditor::~ZyrAudioProcessorEditor()
{
    // A host may delete the view off the message thread: the lock comes first, because the shortcut
    // list and every component below belong to the message thread. It holds until the component
    // base is gone too, so none of the view's delayed calls runs in between.
    const bool uiAccess = lockForTeardown();
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    const bool onMessageThread = messageManager != nullptr && messageManager->isThisTheMessageThread();

    if (shortcutSubscription.isRegistered())
        shortcutSubscription.unsubscribe();

    isClosing = true;

    if (uiAccess && globalCloserActive)
        juce::Desktop::getInstance().removeGlobalMouseListener (&globalMouseCloser);
    globalCloserActive = false;

    inputMeter.detachSources();
    outputMeter.detachSources();

    InteractiveSlider* const smallKnobs[]{&hpfKnob, &mixKnob, &lpfKnob};
    const auto clearKnobCallbacks = [&smallKnobs]
    {
        for (auto* knob : smallKnobs)
        {
            knob->onDragStart = nullptr;
            knob->onDragEnd = nullptr;
            knob->onValueChange = nullptr;
        }
    };
    const auto releaseAttachments = [this]
    {
        // A drag cut short by the close would leave the host's gesture open.
        gestureGuard.endOpenGestures();

        for (auto* attachment : {&driveAttachment, &amountAttachment, &frequencyAttachment, &inputAttachment,
                                 &outputAttachment, &hpfAttachment, &lpfAttachment, &mixAttachment})
            attachment->reset();
        for (auto* attachment : {&bypassAttachment, &polarityAttachment, &filterAttachment, &channelModeAttachment})
            attachment->reset();
    };

    if (uiAccess)
    {
        stopTimer();
        cancelPendingUpdate();
        componentAnimator.cancelAllAnimations (false);

        expandButton.onClick = nullptr;
        slotAButton.onContextClick = nullptr;
        slotBButton.onContextClick = nullptr;
        panelToggleHitbox.onClick = nullptr;
        clearKnobCallbacks();
        phaseDelayControl.detachCallbacks();

        for (auto* button : {&previousButton, &nextButton, &presetBox, &slotAButton, &slotBButton, &expandButton,
                             &manualButton, &websiteButton, &shortcutsButton, &channelModeButton, &limiterModeButton,
                             &polarityButton, &filterPlacementButton})
            button->removeListener (this);

        releaseAttachments();
        gestureGuard.release (true);

        dismissPresetCallouts();
        dismissStateContextMenu();

        if (onMessageThread)
        {
            stopTimer();
            inputMeter.detachSources();
            outputMeter.detachSources();
            clearKnobCallbacks();
            for (auto* knob : smallKnobs)
                knob->setLookAndFeel (nullptr);
            for (auto* overlay : {&hpfOverlay, &mixOverlay, &lpfOverlay})
            {
                overlay->textState = 0;
                overlay->valueAlpha = 0.0f;
                overlay->repaint();
            }
        }

        for (auto& host : dialogHosts)
        {
            host->setLookAndFeel (nullptr);
            removeChildComponent (host.get());
        }
        while (!dialogHosts.empty())
            dialogHosts.pop_back();
        updateDialogStack();
    }
    else
    {
        presetCallout = nullptr;
        stateMenuCallout = nullptr;
        while (!dialogHosts.empty())
            dialogHosts.pop_back();
        topDialogHost = nullptr;
        openDialogCount = 0;
        releaseAttachments();
        gestureGuard.release (false);
    }

    processor.removeChangeListener (this);

    if (uiAccess)
        removeKeyListener (keyListener.get());
    keyListener.reset();

    if (uiAccess)
    {
        panelToggleHitbox.setLookAndFeel (nullptr);
        hitboxLookAndFeel.reset();
        setLookAndFeel (nullptr);
    }
}

bool ZyrAudioProcessorEditor::hasUiAccessElsePost (void (ZyrAudioProcessorEditor::*operation)())
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager == nullptr)
        return false;

    // The message thread, or a host's thread closing the view under the message-manager lock.
    if (messageManager->currentThreadHasLockedMessageManager())
        return true;

    // While the view closes, the destructor takes everything down itself.
    if (!isClosing)
    {
        const juce::WeakReference<ZyrAudioProcessorEditor> self (this);
        juce::MessageManager::callAsync (
            [self, operation]
            {
                if (auto* editor = self.get())
                    (editor->*operation)();
            });
    }

    return false;
}

void ZyrAudioProcessorEditor::releaseCalloutFromClosingView (juce::CallOutBox& box)
{
    // Its posted dismissal runs on the message thread, which may be while a host's thread is still
    // destroying the view: from here on the box and the view know nothing of each other.
    if (isClosing)
        if (auto* parent = box.getParentComponent())
            parent->removeChildComponent (&box);
}
