/*
 * Builds the A/B slot's context menu: four flat buttons in a call-out box that copy the slot to
 * the other slot, copy its state to a process-wide clipboard, paste from that clipboard, or reset
 * the slot to defaults. showStateContextMenuForSlot closes any earlier menu and the preset
 * call-outs. It checks once, when the menu opens, whether the clipboard holds a pasteable state,
 * wires each button's action to the editor through a weak reference, and fades the box in. Each
 * click runs its action and then asks the editor to dismiss the menu. dismissStateContextMenu
 * fades the box out and dismisses it later, or releases it at once while the view is closing.
 */
#include "editor/StateClipboard.h"
#include "editor/ZyrAudioProcessorEditor.h"
#include "engine/Slots.h"
#include "ui/Typefaces.h"

StateClipboard& processStateClipboard()
{
    // A function-local static: created on first call and shared by every editor in the process.
    static StateClipboard clipboard;
    return clipboard;
}

namespace
{
    // The four entries of a slot's context menu, stacked in a call-out. It draws nothing itself:
    // the flat buttons are the menu.
    class VornStateMenu : public juce::Component
    {
    public:
        // Any slot other than 0 gets the "Copy B to A" label.
        explicit VornStateMenu (int slot)
            : copyToOtherButton (slot == 0 ? "Copy A to B" : "Copy B to A", montserratFont (18.0f))
            , copyStateButton ("Copy state", montserratFont (18.0f))
            , pasteStateButton ("Paste state", montserratFont (18.0f))
            , resetButton ("Reset to default", montserratFont (18.0f))
        {
            setOpaque (false);
        }

        // Empty, so only the rounded buttons are drawn and the call-out's transparent look shows
        // around them.
        void paint (juce::Graphics&) override {}

        void resized() override
        {
            int y = 0;

            for (auto* button : {&copyToOtherButton, &copyStateButton, &pasteStateButton, &resetButton})
            {
                // Each button is at most 32 tall and stacked from the top: 4 x 32 = 128 fills the
                // menu's height. A shorter menu gives the lower buttons less height, or none.
                const auto h = juce::jmin (getHeight() - y, 32);
                button->setBounds (0, y, getWidth(), juce::jmax (0, h));
                y += juce::jmax (0, h);
            }
        }

        // The corner flags round only the outer corners: the top button's top corners and the
        // bottom button's bottom corners, so the stack reads as one shape.
        void setupButton (BarButton& button, std::function<void()> action, bool topLeft, bool topRight,
                          bool bottomRight, bool bottomLeft)
        {
            addAndMakeVisible (button);
            button.drawOutline = false;
            button.forceOnText = true;
            button.flatStyle = true;
            button.textJustification = juce::Justification::centredLeft;
            button.textIndent = 16;
            button.cornerRadius = 12.0f;
            button.roundTopLeft = topLeft;
            button.roundTopRight = topRight;
            button.roundBottomRight = bottomRight;
            button.roundBottomLeft = bottomLeft;
            button.repaint();

            // A safe pointer, because the action may close and delete the menu before onClose is
            // looked up.
            const juce::Component::SafePointer<VornStateMenu> self (this);
            button.onClick = [self, action]
            {
                if (action)
                    action();

                if (auto* menu = self.getComponent())
                    if (auto close = menu->onClose)
                        close();
            };
        }

        BarButton copyToOtherButton, copyStateButton, pasteStateButton, resetButton;
        std::function<void()> onClose;
    };
}

void ZyrAudioProcessorEditor::showStateContextMenuForSlot (int slot, BarButton& button)
{
    if (isClosing || slot < 0 || slot > 1)
        return;

    // Also a box that is not showing (the editor hidden): it is still modal until dismissed.
    if (stateMenuCallout != nullptr)
        dismissStateContextMenu();

    // Only one call-out is open at a time.
    dismissPresetCallouts();

    auto& clipboard = processStateClipboard();
    // The blob is copied out under the clipboard lock and validated after the lock is released, so
    // no processor call runs while the lock is held.
    juce::MemoryBlock clipped;
    {
        const juce::ScopedLock hold (clipboard.lock);
        detail::copyBlob (clipped, clipboard.blob);
    }
    const auto canPaste = processor.isValidSlotState (clipped.getData(), clipped.getSize());

    const auto other = 1 - slot;
    // A weak reference, so a click that arrives after the editor has gone does nothing.
    const juce::WeakReference<ZyrAudioProcessorEditor> self (this);
    auto menu = std::make_unique<VornStateMenu> (slot);

    menu->setupButton (
        menu->copyToOtherButton,
        [self, slot, other]
        {
            if (auto* editor = self.get())
            {
                // The target slot is refreshed and flashed only when the copy succeeded.
                if (editor->processor.copySlot (slot, other))
                {
                    editor->refreshSlotUi (other);
                    editor->flashSlotButton (other);
                }
            }
        },
        true, true, false, false);

    menu->setupButton (
        menu->copyStateButton,
        [self, slot]
        {
            auto* editor = self.get();
            juce::MemoryBlock blob;

            if (editor == nullptr || !editor->processor.getSlotState (slot, blob))
                return;

            // The cache's baseline can be stale after a host restore with the editor open: the
            // change message refreshes only names and dirty flags.
            editor->refreshSlotUi (slot);

            const auto s = (size_t) slot;
            const auto name = editor->slotNames[s].trim();
            // The values are copied before taking the lock, so the lock covers only the field
            // assignments.
            const std::vector<float> values (editor->slotBaselines[s].begin(), editor->slotBaselines[s].end());
            auto& board = processStateClipboard();
            {
                const juce::ScopedLock hold (board.lock);
                detail::copyBlob (board.blob, blob);
                // A blank name is stored as the default slot name, so a paste always carries a
                // name.
                board.name = name.isEmpty() ? juce::String (detail::defaultSlotName) : name;
                board.dirty = editor->slotDirty[s];
                board.hasBaseline = editor->slotHasBaseline[s];
                board.values = values;
            }

            editor->flashSlotButton (slot);
        },
        false, false, false, false);

    menu->setupButton (
        menu->pasteStateButton,
        [self, slot]
        {
            auto* editor = self.get();

            if (editor == nullptr)
                return;

            juce::MemoryBlock blob;
            juce::String name;
            bool dirty = false, hasBaseline = false;
            std::vector<float> values;
            auto& board = processStateClipboard();
            {
                const juce::ScopedLock hold (board.lock);
                detail::copyBlob (blob, board.blob);
                name = board.name;
                dirty = board.dirty;
                hasBaseline = board.hasBaseline;
                values = board.values;
            }

            // Checked again: another instance may have copied since the menu opened.
            if (!editor->processor.isValidSlotState (blob.getData(), blob.getSize()) ||
                !editor->processor.setSlotState (slot, blob))
                return;

            // A blank clipboard name becomes the default slot name.
            editor->processor.setSlotMeta (slot, name.trim().isEmpty() ? juce::String (detail::defaultSlotName) : name,
                                           dirty, hasBaseline, values);
            editor->refreshSlotUi (slot);
            editor->flashComponent (slot == 0 ? editor->slotAButton : editor->slotBButton, 0.35f);
        },
        false, false, false, false);

    menu->setupButton (
        menu->resetButton,
        [self, slot]
        {
            auto* editor = self.get();

            if (editor == nullptr)
                return;

            auto& p = editor->processor;
            auto tree = p.apvts.copyState();
            // The live state with every parameter set to its default: the reset slot holds a
            // complete default state, not an empty one.
            writeDefaultValuesIntoTree (tree, p.apvts);
            detail::stripNonPresetProperties (tree);

            juce::MemoryBlock blob;

            if (const auto xml = tree.createXml())
                juce::AudioProcessor::copyXmlToBinary (*xml, blob);

            // If no XML was made or nothing was written, the reset does nothing.
            if (blob.isEmpty())
                return;

            std::vector<float> values;

            // The values are in trackedParams order, the same order as the baselines.
            for (auto* parameter : editor->trackedParams)
                values.push_back (parameter != nullptr ? juce::jlimit (0.0f, 1.0f, parameter->getDefaultValue())
                                                       : 0.0f);

            if (!p.setSlotState (slot, blob))
                return;

            // The reset slot is marked clean, with the default values as its baseline.
            p.setSlotMeta (slot, detail::defaultSlotName, false, true, values);
            editor->refreshSlotUi (slot);
            editor->flashComponent (slot == 0 ? editor->slotAButton : editor->slotBButton, 0.3f);
        },
        false, false, true, true);

    menu->pasteStateButton.setEnabled (canPaste);
    menu->onClose = [self]
    {
        if (auto* editor = self.get())
            editor->dismissStateContextMenu();
    };
    // 160 x 128 holds four buttons of 32 each.
    menu->setSize (160, 128);

    // The button's bounds are taken into the editor's coordinates and moved up 12.
    const auto area = getLocalArea (button.getParentComponent(), button.getBounds()).translated (0, -12);
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (menu), area, this);
    box.setLookAndFeel (calloutLookAndFeel.get());
    box.setArrowSize (0.0f);
    // The editor listens to the box so that it hears when the box is hidden or deleted.
    box.addComponentListener (this);
    // The box starts fully transparent and fades to opaque over 250 ms.
    box.setAlpha (0.0f);
    box.setVisible (true);
    juce::Desktop::getInstance().getAnimator().animateComponent (&box, box.getBounds(), 1.0f, 250, false, 1.0, 1.0);

    // A safe pointer, which clears itself if the box is deleted elsewhere.
    stateMenuCallout = &box;
    updateZOrder();

    // An open dialog is brought back in front of the new box.
    if (openDialogCount > 0)
        if (auto* host = topDialogHost.get())
            host->toFront (true);
}

void ZyrAudioProcessorEditor::dismissStateContextMenu()
{
    // Off the message thread without the lock, the call is posted or dropped and this one returns.
    if (!hasUiAccessElsePost (&ZyrAudioProcessorEditor::dismissStateContextMenu))
        return;

    if (auto* box = stateMenuCallout.getComponent())
    {
        auto& animator = juce::Desktop::getInstance().getAnimator();
        // The fade-in is cancelled so it does not fight the fade-out.
        animator.cancelAnimation (box, false);
        box->removeComponentListener (this);
        // The box takes no more clicks while it goes.
        box->setInterceptsMouseClicks (false, false);

        if (isClosing)
        {
            // While closing there is no delay, and the look and feel, which belongs to the
            // departing editor, is detached first.
            box->setLookAndFeel (nullptr);
            releaseCalloutFromClosingView (*box);
            box->dismiss();
        }
        else
        {
            if (box->isShowing())
                animator.animateComponent (box, box->getBounds(), 0.0f, 250, true, 1.0, 1.0);

            box->setVisible (false);

            const juce::Component::SafePointer<juce::CallOutBox> fading (box);
            // The box is dismissed after 250 ms, the length of the fade; the safe pointer skips a
            // box that is already gone.
            juce::Timer::callAfterDelay (250,
                                         [fading]
                                         {
                                             if (auto* b = fading.getComponent())
                                             {
                                                 b->setLookAndFeel (nullptr);
                                                 b->dismiss();
                                             }
                                         });
        }
    }

    // Cleared in every case, including when the box had already been deleted.
    stateMenuCallout = nullptr;
}
