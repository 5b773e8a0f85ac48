/*
 * Manages the stack of modal dialog hosts that the editor owns in dialogHosts, with the last host
 * treated as the top. releaseDialogHost destroys a plain host at once, or starts a closing fade on
 * a ModalTransitionHost whose finish callback later calls destroyDialogHost. destroyDialogHost
 * removes and deletes the host, then calls updateDialogStack. That refreshes the cached count and
 * top pointer, restores the bypass dimming, and returns keyboard focus to the new top. focusGained
 * sends focus back to that top dialog.
 */
#include "editor/ZyrAudioProcessorEditor.h"
#include "editor/dialogs/DialogFramework.h"

#include <algorithm>

void ZyrAudioProcessorEditor::updateDialogStack()
{
    // updateZOrder, flashComponent, the mouse handlers and focusGained read these cached values,
    // so this must run after every change to dialogHosts.
    openDialogCount = (int) dialogHosts.size();
    topDialogHost = dialogHosts.empty() ? nullptr : dialogHosts.back().get();

    if (openDialogCount > 0)
    {
        // Only the dialog's backdrop dims the pedal while a dialog is open.
        bypassDimOverlay.setVisible (false);
    }
    else if (bypassDimmingShown && !isClosing)
    {
        // The display sync shows the dimming only when the bypass changes; with the bypass still
        // on, it comes back here, at rest.
        showBypassDimming (0.72f, juce::Time::getMillisecondCounter());
        updateZOrder();
    }

    if (auto* top = topDialogHost.get())
    {
        // The top host is stretched over the whole editor, so its backdrop covers the pedal at any
        // editor size.
        top->setBounds (getLocalBounds());
        top->toFront (true);
        top->grabKeyboardFocus();
    }
}

void ZyrAudioProcessorEditor::releaseDialogHost (juce::Component* host)
{
    auto* transition = dynamic_cast<ostrik::ui::ModalTransitionHost*> (host);

    if (transition == nullptr)
    {
        destroyDialogHost (host);
        return;
    }

    // A second release during the fade is ignored, so the finish callback is installed only once.
    if (transition->closing)
        return;

    transition->closing = true;
    // Weak references: if the editor or the host is deleted before the fade ends, the callback
    // does nothing.
    transition->onTransitionFinished = [editor = juce::WeakReference<ZyrAudioProcessorEditor> (this),
                                        hostRef = juce::WeakReference<juce::Component> (host)]
    {
        if (auto* owner = editor.get(); owner != nullptr && hostRef.get() != nullptr)
            owner->destroyDialogHost (hostRef.get());
    };

    auto* holder = transition->contentHolder.get();
    // The close fade starts from the content's current alpha, so closing while the dialog is still
    // opening does not jump. With no content holder it starts at zero.
    transition->closeStartAlpha = holder != nullptr ? holder->getAlpha() : 0.0f;
    transition->backdropFrom = transition->backdropLevel;

    // The next open dialog down keeps the dimming where it stands, rather than fading it out and
    // in again.
    if (transition->backdropEnabled)
    {
        const auto& children = getChildren();

        // Scans children from front to back. The first other host that is not itself closing takes
        // over the backdrop at this host's level, and this host stops drawing its own, so only one
        // backdrop dims at a time.
        for (int i = children.size(); --i >= 0;)
            if (auto* other = dynamic_cast<ostrik::ui::ModalTransitionHost*> (children[i]);
                other != nullptr && other != transition && !other->closing)
            {
                other->backdropEnabled = true;
                other->backdropLevel = other->backdropFrom = transition->backdropLevel;
                transition->backdropEnabled = false;
                other->repaint();
                break;
            }
    }

    // Disabled content takes no clicks or keys while it fades out.
    if (holder != nullptr)
        holder->setEnabled (false);

    transition->transitionStartMs = ostrik::ui::ModalTransitionHost::now();
    transition->startTimer (16);
}

void ZyrAudioProcessorEditor::destroyDialogHost (juce::Component* host)
{
    const auto found = std::find_if (dialogHosts.begin(), dialogHosts.end(),
                                     [host] (const auto& owned) { return owned.get() == host; });

    // An unknown or already destroyed host returns without effect, so a late finish callback
    // changes nothing.
    if (found == dialogHosts.end())
        return;

    host->setLookAndFeel (nullptr);
    removeChildComponent (host);
    // The owner is moved out and erased before the host is deleted, so the vector no longer holds
    // it while its destructor runs.
    auto doomed = std::move (*found);
    dialogHosts.erase (found);
    doomed.reset();
    updateDialogStack();
}

void ZyrAudioProcessorEditor::focusGained (FocusChangeType)
{
    if (isClosing || openDialogCount < 1)
        return;

    if (auto* top = topDialogHost.get(); top != nullptr && top->isShowing())
        top->grabKeyboardFocus();
}
