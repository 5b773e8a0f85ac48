#pragma once

#include "editor/ZyrAudioProcessorEditor.h"
#include "editor/dialogs/ConfirmContent.h"
#include "editor/dialogs/DialogFramework.h"
#include "editor/dialogs/TextInputContent.h"

#include <gtest/gtest.h>

// Reads and answers the editor's dialogs the way a user would: by their texts and buttons.
namespace zyr::test
{
    // The dialogs that are still open (not fading out), oldest first.
    inline std::vector<VornDialog::EmbeddedDialogHost*> openDialogs (ZyrAudioProcessorEditor& editor)
    {
        std::vector<VornDialog::EmbeddedDialogHost*> open;

        for (auto& host : editor.dialogHosts)
            if (host != nullptr && !host->closing)
                open.push_back (host.get());

        return open;
    }

    // "title | message" of the top open dialog; "" when none is open.
    inline juce::String topDialog (ZyrAudioProcessorEditor& editor)
    {
        const auto open = openDialogs (editor);

        if (open.empty())
            return {};

        auto* body = open.back()->content.get();

        if (auto* confirm = dynamic_cast<VornDialog::ConfirmContent*> (body))
            return confirm->titleLabel.getText() + " | " + confirm->messageLabel.getText();

        if (auto* input = dynamic_cast<VornDialog::TextInputContent*> (body))
            return input->titleLabel.getText() + " | " + input->messageLabel.getText();

        return "?";
    }

    inline VornDialog::TextInputContent* nameDialog (ZyrAudioProcessorEditor& editor)
    {
        const auto open = openDialogs (editor);
        return open.empty() ? nullptr : dynamic_cast<VornDialog::TextInputContent*> (open.back()->content.get());
    }

    // Clicks the button of the top open dialog whose caption is the given one.
    inline void answer (ZyrAudioProcessorEditor& editor, const juce::String& caption)
    {
        const auto open = openDialogs (editor);
        ASSERT_FALSE (open.empty()) << "no dialog to answer with " << caption;

        auto* body = open.back()->content.get();
        std::vector<BarButton*> buttons;

        if (auto* confirm = dynamic_cast<VornDialog::ConfirmContent*> (body))
            buttons = {&confirm->confirmButton, &confirm->cancelButton};
        else if (auto* input = dynamic_cast<VornDialog::TextInputContent*> (body))
            buttons = {&input->confirmButton, &input->cancelButton};

        for (auto* button : buttons)
        {
            if (button->isVisible() && button->getButtonText() == caption)
            {
                ASSERT_TRUE (button->onClick != nullptr);
                button->onClick();
                return;
            }
        }

        FAIL() << "no button " << caption << " in " << topDialog (editor);
    }

    // Types the name into the open preset-name dialog and clicks SAVE.
    inline void saveAs (ZyrAudioProcessorEditor& editor, const juce::String& name)
    {
        auto* dialog = nameDialog (editor);
        ASSERT_NE (dialog, nullptr) << "no name dialog open";
        dialog->textEditor.setText (name);
        answer (editor, "SAVE");
    }
}
