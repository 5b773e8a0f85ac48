/*
 * Declares the dialog framework: a full-size layer that dims the editor and fades one child, a
 * base class for dialog bodies, a host that owns a body, and a factory. showOwnedModal takes the
 * body, a setup callback that receives the body, the host component and a close function taking a
 * result, and a close callback that receives the body and that result. The confirm and preset-name
 * dialogs use setup to wire their buttons to close with 1 or 0.
 */
#pragma once

#include "ui/LookAndFeels.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// Only pointers to the editor are used here, so a forward declaration is enough.
class ZyrAudioProcessorEditor;

namespace ostrik::ui
{
    // A transparent full-size layer that dims what lies behind it and fades one child in and out.
    class ModalTransitionHost : public juce::Component, public juce::Timer
    {
    public:
        ModalTransitionHost();
        ~ModalTransitionHost() override;

        void paint (juce::Graphics& g) override;
        void timerCallback() override;

        std::unique_ptr<juce::Component> contentHolder;
        std::function<void()> onTransitionFinished;
        double transitionStartMs = 0.0; // high-resolution millisecond counter
        float closeStartAlpha = 1.0f;
        float backdropFrom = 0.0f;
        float backdropLevel = 0.0f;
        bool closing = false;
        bool backdropEnabled = true;
    };
}

namespace VornDialog
{
    // Base of every dialog body: the card, and what the host asks of it.
    class VornModalContent : public juce::Component
    {
    public:
        VornModalContent();
        ~VornModalContent() override;

        virtual bool allowsReturnToConfirm();
        virtual void tick (juce::uint32 nowMs);

        void paint (juce::Graphics& g) override;

        // The setup callbacks install this on the host, so the body owns the look-and-feel that
        // the host's children use.
        LookAndFeel lookAndFeel;
    };

    class EmbeddedDialogHost : public ostrik::ui::ModalTransitionHost, public juce::MultiTimer
    {
    public:
        explicit EmbeddedDialogHost (std::unique_ptr<VornModalContent> body);
        ~EmbeddedDialogHost() override;

        bool keyPressed (const juce::KeyPress& key) override;
        void resized() override;
        void timerCallback (int timerId) override;
        using ostrik::ui::ModalTransitionHost::timerCallback;

        void requestCloseAsync (int result);

        std::unique_ptr<VornModalContent> content;
        std::function<void (int)> closeFunction;
    };

    struct Factory
    {
        static void
        showOwnedModal (ZyrAudioProcessorEditor* editor, std::unique_ptr<VornModalContent> content,
                        std::function<void (VornModalContent*, juce::Component*, std::function<void (int)>)> setup,
                        std::function<void (VornModalContent*, int)> onClose);

        // The callback receives 1 when confirm is clicked and 0 for cancel.
        static void showConfirm (ZyrAudioProcessorEditor* editor, const juce::String& title,
                                 const juce::String& message, const juce::String& confirmText,
                                 const juce::String& cancelText, std::function<void (int)> onResult);

        // The callback receives the same 1 or 0 together with the field's text at close.
        static void showPresetNameDialog (ZyrAudioProcessorEditor* editor, const juce::String& title,
                                          const juce::String& message, const juce::String& initialText,
                                          std::function<void (int, const juce::String&)> onResult);
    };
}
