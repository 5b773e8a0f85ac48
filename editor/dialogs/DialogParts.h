#pragma once

#include "editor/dialogs/ModalMessageLabel.h"
#include "ui/BarButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

// What the ready-made dialog bodies share: the header (a bold brand prefix, then the title), the
// message and the button style.
namespace VornDialog::parts
{
    inline constexpr const char* brandText = "Ostrik  |";

    void setUpHeader (juce::Label& brandLabel, juce::Label& titleLabel, const juce::String& title);
    void setUpMessage (ostrik::ui::ModalMessageLabel& messageLabel, const juce::String& message);
    void styleButton (BarButton& button);

    // Places the title right after the brand prefix, which keeps its measured width plus 10.
    void layoutHeader (juce::Label& brandLabel, juce::Label& titleLabel, int innerWidth, int labelHeight);
}
