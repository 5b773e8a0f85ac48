/*
 * Builds and shows a confirm dialog body. The constructor sizes the body from its measured
 * message, resized places one or two centred buttons by whether cancel is visible, and showConfirm
 * wires confirm to close with 1 and cancel with 0, passing that result on to the caller.
 */
#include "editor/dialogs/ConfirmContent.h"
#include "editor/dialogs/DialogParts.h"
#include "editor/dialogs/MessageText.h"
#include "ui/Typefaces.h"

namespace VornDialog
{
    namespace
    {
        // An empty text takes the fallback, and either is upper-cased, so "Delete" becomes
        // "DELETE".
        juce::String caption (const juce::String& text, const char* fallback)
        {
            return (text.isEmpty() ? juce::String (fallback) : text).toUpperCase();
        }
    }

    ConfirmContent::ConfirmContent (const juce::String& title, const juce::String& message,
                                    const juce::String& confirmText, const juce::String& cancelText)
        : confirmButton (caption (confirmText, "OK"), montserratFont (16.0f))
        , cancelButton (caption (cancelText, "CANCEL"), montserratFont (16.0f))
    {
        parts::setUpHeader (brandLabel, titleLabel, title);
        parts::setUpMessage (messageLabel, message);
        parts::styleButton (confirmButton);
        parts::styleButton (cancelButton);

        addAndMakeVisible (brandLabel);
        addAndMakeVisible (titleLabel);
        addAndMakeVisible (messageLabel);
        addAndMakeVisible (confirmButton);
        addChildComponent (cancelButton);
        // Without a cancel text this is a one-button notice.
        cancelButton.setVisible (cancelText.isNotEmpty());

        // The message area is 452 wide; a message taller than 248 scrolls.
        const auto messageHeight = measureMessageHeight (messageLabel, 452);
        // A message under 68 high gets the minimum of 180; otherwise 112 is added to at most 248,
        // so 100 gives 212 and 300 gives 360.
        setSize (480, messageHeight < 68 ? 180 : juce::jmin (messageHeight, 248) + 112);
    }

    void ConfirmContent::resized()
    {
        const auto w = getWidth(), h = getHeight();
        const auto headerH = juce::jmin (h, 40);
        const auto innerW = juce::jmax (0, w - 24);
        const auto labelH = juce::jmax (0, headerH - 12);
        parts::layoutHeader (brandLabel, titleLabel, innerW, labelH);

        // With the 40-high header, a height of 180 gives min(140, 80) = 80, a 68-high label once
        // 12 is taken off, and 360 gives 260, the 248 the constructor measured against.
        const auto msgH = juce::jmin (h - headerH, juce::jmax (h, 100) - 100);
        messageLabel.setBounds (14, headerH + 6, juce::jmax (0, w - 28), juce::jmax (0, msgH - 12));

        const auto buttonY = h - 54;

        if (cancelButton.isVisible())
        {
            // Two 128-wide buttons with a 20 gap span 276; at 480 wide they start at 102 and 250.
            const auto x = (w - 276) / 2;
            confirmButton.setBounds (x, buttonY, 128, 32);
            cancelButton.setBounds (x + 148, buttonY, 128, 32);
        }
        else
        {
            confirmButton.setBounds ((w - 128) / 2, buttonY, 128, 32);
        }
    }

    void Factory::showConfirm (ZyrAudioProcessorEditor* editor, const juce::String& title, const juce::String& message,
                               const juce::String& confirmText, const juce::String& cancelText,
                               std::function<void (int)> onResult)
    {
        auto body = std::make_unique<ConfirmContent> (title, message, confirmText, cancelText);

        auto setup = [] (VornModalContent* content, juce::Component* host, std::function<void (int)> close)
        {
            // The cast holds because the content is the ConfirmContent made above.
            auto& confirm = *static_cast<ConfirmContent*> (content);
            confirm.confirmButton.onClick = [close] { close (1); };
            confirm.cancelButton.onClick = [close] { close (0); };
            host->setLookAndFeel (&confirm.lookAndFeel);
        };

        // The caller's callback may be empty, and then the result is dropped.
        auto closed = [onResult = std::move (onResult)] (VornModalContent*, int result)
        {
            if (onResult)
                onResult (result);
        };

        showOwnedModal (editor, std::move (body), std::move (setup), std::move (closed));
    }
}
