#include "editor/dialogs/DialogParts.h"
#include "editor/dialogs/MessageText.h"
#include "ui/Typefaces.h"

namespace VornDialog::parts
{
    namespace
    {
        const juce::Colour headerTextColour{0xfff2f0e9};
    }

    void setUpHeader (juce::Label& brandLabel, juce::Label& titleLabel, const juce::String& title)
    {
        brandLabel.setText (brandText, juce::dontSendNotification);
        brandLabel.setFont (montserratBoldFont (16.0f));
        titleLabel.setText (title, juce::dontSendNotification);
        titleLabel.setFont (montserratFont (16.0f));

        for (auto* label : {&brandLabel, &titleLabel})
        {
            label->setColour (juce::Label::textColourId, headerTextColour);
            label->setJustificationType (juce::Justification::centredLeft);
        }
    }

    void setUpMessage (ostrik::ui::ModalMessageLabel& messageLabel, const juce::String& message)
    {
        messageLabel.setFont (montserratFont (16.0f));
        messageLabel.setColour (juce::Label::textColourId, juce::Colours::white);
        messageLabel.setJustificationType (juce::Justification::centred);
        messageLabel.setText (message, juce::dontSendNotification);
    }

    void styleButton (BarButton& button)
    {
        // No outline and the default colours: a dark fill that hovers to the accent, white text.
        button.filledStyle = true;
        button.accentHover = true;
        button.forceOnText = true;
        // The text field, or else the dialog, keeps the keys: a focused button would pass typing
        // on to the editor.
        button.setWantsKeyboardFocus (false);
    }

    void layoutHeader (juce::Label& brandLabel, juce::Label& titleLabel, int innerWidth, int labelHeight)
    {
        const auto brandWidth = juce::jmin (innerWidth, measureTextWidth (brandText, montserratBoldFont (16.0f)) + 10);
        brandLabel.setBounds (12, 6, brandWidth, labelHeight);
        titleLabel.setBounds (12 + brandWidth, 6, innerWidth - brandWidth, labelHeight);
    }
}
