#pragma once

#include "editor/dialogs/ModalTransitionHost.h"
#include "ui/LookAndFeels.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class ZyrAudioProcessorEditor;

// Dialogs drawn inside the editor: a host layer over the whole editor dims the pedal and shows a
// body (a card) in its centre. Results: 1 confirm, 0 cancel.
namespace VornDialog
{
    // Base of every dialog body: the card, and what the host asks of it.
    class VornModalContent : public juce::Component
    {
    public:
        VornModalContent();
        ~VornModalContent() override;

        // Whether Return alone confirms; Cmd or Ctrl with Return always does.
        virtual bool allowsReturnToConfirm();
        // Every 16 ms while the dialog exists, with the 32-bit millisecond counter.
        virtual void tick (juce::uint32 nowMs);

        void paint (juce::Graphics& g) override;

        // Used by the body and its children; the factories also lend it to the host.
        LookAndFeel lookAndFeel;

    private:
        JUCE_DECLARE_NON_COPYABLE (VornModalContent)
    };

    // The layer of one dialog: owns the body, answers Escape and Return, ticks the body.
    class EmbeddedDialogHost : public ostrik::ui::ModalTransitionHost, public juce::MultiTimer
    {
    public:
        explicit EmbeddedDialogHost (std::unique_ptr<VornModalContent> body);
        ~EmbeddedDialogHost() override;

        bool keyPressed (const juce::KeyPress& key) override;
        void resized() override;
        void timerCallback (int timerId) override;
        using ostrik::ui::ModalTransitionHost::timerCallback;
        // Tab moves only between the dialog's own focusable parts, never to the pedal behind it.
        std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
        // The editor brings the top dialog to the front with the focus whenever it reorders its
        // layers; the part of the dialog that had the focus (the name field) gets it back.
        void focusGained (FocusChangeType cause) override;
        void focusLost (FocusChangeType cause) override;

        // Calls closeFunction (result) from the message loop, never inside the caller.
        void requestCloseAsync (int result);

        static constexpr int tickTimerId = 1;

        std::unique_ptr<VornModalContent> content;
        std::function<void (int)> closeFunction;

    private:
        juce::Component::SafePointer<juce::Component> focusedPart;

        JUCE_DECLARE_NON_COPYABLE (EmbeddedDialogHost)
    };

    struct Factory
    {
        // Shows the body as a dialog on top of the editor (message thread only; otherwise the body
        // is dropped and nothing happens). setup gets the body, the host and the close function once
        // the dialog is up; onClose gets the body and the result once, before the fade-out, and
        // never after the editor or the dialog is gone.
        static void
        showOwnedModal (ZyrAudioProcessorEditor* editor, std::unique_ptr<VornModalContent> content,
                        std::function<void (VornModalContent*, juce::Component*, std::function<void (int)>)> setup,
                        std::function<void (VornModalContent*, int)> onClose);

        // A message with a confirm button and, when cancelText is not empty, a cancel button.
        static void showConfirm (ZyrAudioProcessorEditor* editor, const juce::String& title,
                                 const juce::String& message, const juce::String& confirmText,
                                 const juce::String& cancelText, std::function<void (int)> onResult);

        // A message with a one-line text field holding initialText, all selected; onResult gets the
        // result and the field's text at the moment of closing.
        static void showPresetNameDialog (ZyrAudioProcessorEditor* editor, const juce::String& title,
                                          const juce::String& message, const juce::String& initialText,
                                          std::function<void (int, const juce::String&)> onResult);
    };
}
