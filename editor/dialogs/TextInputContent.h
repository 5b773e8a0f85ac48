#pragma once

#include "editor/dialogs/DialogFramework.h"
#include "editor/dialogs/ModalMessageLabel.h"
#include "ui/BarButton.h"

#include <functional>

namespace VornDialog
{
    // A one-line text field whose Return can be taken over.
    class VornDialogTextEditor : public juce::TextEditor
    {
    public:
        std::function<void()> onReturnPressed;

    protected:
        void returnPressed() override;
    };

    // A message with a one-line text field and two buttons. It lays out nothing itself: the
    // concrete dialog does.
    class TextInputContent : public VornModalContent
    {
    public:
        TextInputContent (const juce::String& title, const juce::String& message, const juce::String& initialText);

        bool allowsReturnToConfirm() override;

        juce::Label brandLabel, titleLabel;
        ostrik::ui::ModalMessageLabel messageLabel;
        VornDialogTextEditor textEditor;
        BarButton confirmButton, cancelButton;
        std::function<void()> onSubmit; // Return in the text field

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextInputContent)
    };

    // The preset-name dialog's body: the message and the field centred between header and buttons.
    class PresetNameContent : public TextInputContent
    {
    public:
        using TextInputContent::TextInputContent;

        void resized() override;
    };
}
