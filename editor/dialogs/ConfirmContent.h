#pragma once

#include "editor/dialogs/DialogFramework.h"
#include "editor/dialogs/ModalMessageLabel.h"
#include "ui/BarButton.h"

namespace VornDialog
{
    // A message with a confirm button and, unless the cancel text is empty, a cancel button. It is
    // 480 wide and between 180 and 360 high, by the height of its message; a longer message scrolls.
    class ConfirmContent : public VornModalContent
    {
    public:
        ConfirmContent (const juce::String& title, const juce::String& message, const juce::String& confirmText,
                        const juce::String& cancelText);

        void resized() override;

        juce::Label brandLabel, titleLabel;
        ostrik::ui::ModalMessageLabel messageLabel;
        BarButton confirmButton, cancelButton;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConfirmContent)
    };
}
