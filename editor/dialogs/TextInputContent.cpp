/*
 * Builds the text-input dialog bodies and shows the preset-name dialog. TextInputContent styles
 * the header, message, field and buttons and leaves the confirm text empty, and PresetNameContent
 * lays them out. showPresetNameDialog sets the font, the SAVE text and the size, then in setup
 * wires both buttons and Return to the close function and focuses the field, and on close reports
 * the result with the field's text.
 */
#include "editor/dialogs/TextInputContent.h"
#include "editor/dialogs/DialogParts.h"
#include "editor/dialogs/MessageText.h"
#include "ui/Typefaces.h"

namespace VornDialog
{
    // Without a handler, Return falls back to the base TextEditor behaviour.
    void VornDialogTextEditor::returnPressed()
    {
        if (onReturnPressed)
            onReturnPressed();
        else
            juce::TextEditor::returnPressed();
    }

    TextInputContent::TextInputContent (const juce::String& title, const juce::String& message,
                                        const juce::String& initialText)
        : confirmButton ({}, montserratFont (16.0f))
        , cancelButton ("CANCEL", montserratFont (16.0f))
    {
        parts::setUpHeader (brandLabel, titleLabel, title);
        parts::setUpMessage (messageLabel, message);
        parts::styleButton (confirmButton);
        parts::styleButton (cancelButton);

        // One line, and Return never inserts a newline, so it reaches returnPressed.
        textEditor.setMultiLine (false, false);
        textEditor.setReturnKeyStartsNewLine (false);
        textEditor.setFont (montserratFont (16.0f));
        textEditor.setJustification (juce::Justification::centred);
        textEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff2d2d2d));
        textEditor.setColour (juce::TextEditor::textColourId, juce::Colours::white);
        // The look-and-feel draws its own focus outline.
        textEditor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
        textEditor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
        textEditor.setColour (juce::TextEditor::highlightColourId, juce::Colour (0x42d368ac));
        textEditor.setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::white);
        textEditor.setColour (juce::CaretComponent::caretColourId, juce::Colour (0xffd368ac));
        textEditor.setColour (juce::ScrollBar::thumbColourId, juce::Colours::white.withAlpha ((juce::uint8) 0x80));
        textEditor.setColour (juce::ScrollBar::trackColourId, juce::Colour (0xff383838));
        textEditor.setText (initialText, true);
        // Return runs onSubmit only once setup has set it; before that it does nothing.
        textEditor.onReturnPressed = [this]
        {
            if (onSubmit)
                onSubmit();
        };

        addAndMakeVisible (brandLabel);
        addAndMakeVisible (titleLabel);
        addAndMakeVisible (messageLabel);
        addAndMakeVisible (textEditor);
        addAndMakeVisible (confirmButton);
        addAndMakeVisible (cancelButton);

        // A default size; showPresetNameDialog sets its own.
        setSize (480, 384);
    }

    bool TextInputContent::allowsReturnToConfirm()
    {
        return true;
    }

    void PresetNameContent::resized()
    {
        const auto w = getWidth(), h = getHeight();
        const auto headerH = juce::jmin (h, 48);
        const auto innerW = juce::jmax (0, w - 24);
        const auto labelH = juce::jmax (0, headerH - 12);
        parts::layoutHeader (brandLabel, titleLabel, innerW, labelH);

        // The message block is 36 to 48 high (the message itself 24 to 36); with the field below
        // it, it sits centred between the header and the buttons.
        const auto m = measureMessageHeight (messageLabel, w - 24);
        // A message under 24 high still gets a 36 block; taller ones are capped at 36 plus the 12
        // margin.
        const auto block = m < 24 ? 36 : juce::jmin (m, 36) + 12;
        const auto buttonY = h - 54;
        // At 480 by 192 with a 36 block, buttonY is 138 and gap is (90 - 36 - 32) / 2 = 11, so the
        // message sits at 65, the field from 95 to 127 and the buttons at 138.
        const auto gap = juce::jmax (0, (juce::jmax (0, buttonY - headerH) - block - 32) / 2);

        messageLabel.setBounds (12, headerH + gap + 6, innerW, block - 12);
        textEditor.setBounds (24, headerH + gap + block, juce::jmax (0, w - 48), 32);

        // The same two-button centring as the confirm dialog: 102 and 250 at 480 wide.
        const auto x = (w - 276) / 2;
        confirmButton.setBounds (x, buttonY, 128, 32);
        cancelButton.setBounds (x + 148, buttonY, 128, 32);
    }

    void Factory::showPresetNameDialog (ZyrAudioProcessorEditor* editor, const juce::String& title,
                                        const juce::String& message, const juce::String& initialText,
                                        std::function<void (int, const juce::String&)> onResult)
    {
        auto body = std::make_unique<PresetNameContent> (title, message, initialText);
        // The font before the size: the label lays its text out when it gets its bounds.
        body->messageLabel.setFont (montserratFont (15.0f));
        body->confirmButton.setButtonText ("SAVE");
        // Changing the size runs resized, which lays out with the 15-point font set above.
        body->setSize (480, 192);

        auto setup = [] (VornModalContent* content, juce::Component* host, std::function<void (int)> close)
        {
            // The cast holds because the body is a PresetNameContent, which derives from
            // TextInputContent.
            auto& input = *static_cast<TextInputContent*> (content);
            input.confirmButton.onClick = [close] { close (1); };
            input.cancelButton.onClick = [close] { close (0); };
            host->setLookAndFeel (&input.lookAndFeel);
            // Typing replaces the proposed name.
            input.textEditor.grabKeyboardFocus();
            input.textEditor.selectAll();
            // Return in the field closes like the confirm button, with 1.
            input.onSubmit = [close] { close (1); };
        };

        // The text as it stands when the dialog closes.
        auto closed = [onResult = std::move (onResult)] (VornModalContent* content, int result)
        {
            // The text is read on every close, cancel included.
            if (onResult)
                onResult (result, static_cast<TextInputContent*> (content)->textEditor.getText());
        };

        showOwnedModal (editor, std::move (body), std::move (setup), std::move (closed));
    }
}
