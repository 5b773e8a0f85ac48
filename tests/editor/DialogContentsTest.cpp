/*
 * Checks the sizes, captions, scrolling and answers of the confirm and preset-name dialogs. Each
 * test makes a fresh DialogRig, opens a dialog through Factory and reaches its body through the
 * rig's topmost dialog. The expected geometry is worked out here from first principles, such as a
 * separate text layout and the margin arithmetic, rather than taken from the dialog code. Clicks
 * answer at once. Key presses go through DialogRig::press, and their answers arrive only after
 * DialogRig::deliverPosted runs the posted messages, so results are checked only after that.
 */
#include "editor/dialogs/MessageText.h"
#include "tests/editor/DialogTestSupport.h"
#include "ui/Typefaces.h"

#include <cmath>

using namespace zyr::test::dialogs;
using VornDialog::ConfirmContent;
using VornDialog::Factory;
using VornDialog::PresetNameContent;

namespace
{
    // dynamic_cast on a reference throws std::bad_cast when the top dialog holds another body, so
    // a test that opened the wrong dialog fails loudly instead of reading the wrong type.
    ConfirmContent& confirmBody (DialogRig& rig)
    {
        return dynamic_cast<ConfirmContent&> (*rig.top().content);
    }

    PresetNameContent& nameBody (DialogRig& rig)
    {
        return dynamic_cast<PresetNameContent&> (*rig.top().content);
    }

    // The text's height in 16-point Montserrat at a width, laid out here without the dialog code.
    int laidOutHeight (const juce::String& text, float font, float width)
    {
        juce::AttributedString s;
        s.append (text, montserratFont (font), juce::Colours::white);
        s.setJustification (juce::Justification::centred);
        // Breaking by character lets a word wider than the width wrap, the same as the message
        // label does, so the two heights can be compared exactly.
        s.setWordWrap (juce::AttributedString::byChar);
        juce::TextLayout layout;
        layout.createLayout (s, width);
        // Rounds up, so a layout 18.2 high counts as 19; the tests then add the label's 4 pixels
        // of padding to this.
        return (int) std::ceil (layout.getHeight());
    }

    // Cycles through three words, so words (4) gives "preset overwrite the preset"; the count
    // controls how many lines the text wraps to.
    juce::String words (int count)
    {
        juce::StringArray all;

        for (int i = 0; i < count; ++i)
            all.add (i % 3 == 0 ? "preset" : (i % 3 == 1 ? "overwrite" : "the"));

        return all.joinIntoString (" ");
    }
}

// The confirm dialog is 480 wide; its height follows the message as the text engine measures it
// (JUCE 7 lays text out differently from newer versions, so the expectations come from the
// measured height, not from fixed pixels).
TEST (ConfirmDialog, HeightFollowsTheMeasuredMessage)
{
    // Selects which of the three height rules below a case is held to.
    enum Kind
    {
        oneLine,
        severalLines,
        tooLong
    };

    struct Case
    {
        const char* name;
        juce::String message;
        Kind kind;
    };

    // The ASSERTs in the switch first prove that each message really lands in its range, so a font
    // change that moves a case across a boundary fails there, not in a misleading height check.
    const Case cases[] = {
        {"one line", "Delete this preset?", oneLine},
        {"several lines", words (40), severalLines},
        {"too long", words (400), tooLong},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DialogRig rig;
        Factory::showConfirm (rig.editor.get(), "Delete preset", c.message, "Delete", "Cancel", nullptr);
        auto& body = confirmBody (rig);

        // The message area is 452 wide, its text 438 (the scroll bar keeps 14).
        const auto measured = VornDialog::measureMessageHeight (body.messageLabel, 452);
        EXPECT_EQ (measured, laidOutHeight (c.message, 16.0f, 438.0f) + 4);

        // The body is the measured height clamped to 68..248, plus 112: under 68 gives 180,
        // measured 100 gives 212, over 248 gives 360.
        switch (c.kind)
        {
            case oneLine:
                ASSERT_LT (measured, 68);
                EXPECT_EQ (body.getHeight(), 180);
                break;
            case severalLines:
                ASSERT_GE (measured, 68);
                ASSERT_LE (measured, 248);
                EXPECT_EQ (body.getHeight(), measured + 112);
                break;
            case tooLong:
                ASSERT_GT (measured, 248);
                EXPECT_EQ (body.getHeight(), 360);
                break;
        }

        EXPECT_EQ (body.getWidth(), 480);
        EXPECT_EQ (body.getBounds().getCentre(), rig.editor->getLocalBounds().getCentre());

        const auto h = body.getHeight();
        // The label takes all but 112 of the body: at height 180 that is 68, exactly the lower
        // clamp of the measured height.
        EXPECT_EQ (body.messageLabel.getBounds(), juce::Rectangle<int> (14, 46, 452, h - 100 - 12));
        EXPECT_EQ (body.messageLabel.scrollBar.isVisible(), c.kind == tooLong) << "only what does not fit scrolls";
    }
}

TEST (ConfirmDialog, ALongMessageScrollsByTheWheelAndKeepsInsideItsText)
{
    DialogRig rig;
    Factory::showConfirm (rig.editor.get(), "Notice", words (400), "OK", {}, nullptr);
    auto& label = confirmBody (rig).messageLabel;
    auto& bar = label.scrollBar;
    ASSERT_TRUE (bar.isVisible());
    // The visible range starts at the top and is as tall as the label; the limit is the full text
    // height plus the same 4 pixels of padding.
    EXPECT_EQ (bar.getCurrentRange(), juce::Range<double> (0.0, label.getHeight()));
    EXPECT_DOUBLE_EQ (bar.getMaximumRangeLimit(), (double) label.layout.getHeight() + 4.0);

    // Builds a mouse event aimed at the label itself and calls its wheel handler directly, so no
    // window or desktop peer is needed.
    const auto wheel = [&label] (float deltaY, bool smooth)
    {
        juce::MouseWheelDetails details{};
        details.deltaY = deltaY;
        details.isSmooth = smooth;
        label.mouseWheelMove ({juce::Desktop::getInstance().getMainMouseSource(),
                               {},
                               {},
                               0.0f,
                               0.0f,
                               0.0f,
                               0.0f,
                               0.0f,
                               &label,
                               &label,
                               juce::Time::getCurrentTime(),
                               {},
                               juce::Time::getCurrentTime(),
                               1,
                               false},
                              details);
    };

    // One rough notch down scrolls 140 pixels; a smooth 0.25 then moves 128 back up, from 140 to
    // 12.
    wheel (-1.0f, false);
    EXPECT_DOUBLE_EQ (bar.getCurrentRangeStart(), 140.0);
    wheel (0.25f, true);
    EXPECT_DOUBLE_EQ (bar.getCurrentRangeStart(), 12.0);
    // Deltas far beyond the text clamp at the bottom end and then at the top.
    wheel (-100.0f, false);
    EXPECT_DOUBLE_EQ (bar.getCurrentRange().getEnd(), bar.getMaximumRangeLimit());
    wheel (100.0f, false);
    EXPECT_DOUBLE_EQ (bar.getCurrentRangeStart(), 0.0);

    // New text starts at the top again.
    wheel (-1.0f, false);
    // Setting text after scrolling down resets the view to the top.
    label.setText (words (300), juce::dontSendNotification);
    EXPECT_DOUBLE_EQ (bar.getCurrentRangeStart(), 0.0);
}

TEST (ConfirmDialog, CaptionsAreUpperCaseAndAnEmptyCancelLeavesOneCentredButton)
{
    struct Case
    {
        juce::String confirmText, cancelText;
        juce::String confirmCaption, cancelCaption;
        bool twoButtons;
    };

    // An empty confirm text is captioned OK and an empty cancel text CANCEL, but only the case
    // with an empty cancel text hides the cancel button; the {} / "No" row still shows two
    // buttons.
    const Case cases[] = {
        {"Delete", "Cancel", "DELETE", "CANCEL", true},
        {"overwrite", "keep both", "OVERWRITE", "KEEP BOTH", true},
        {{}, "No", "OK", "NO", true},
        {{}, {}, "OK", "CANCEL", false},
        {"Got it", {}, "GOT IT", "CANCEL", false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("\"" + c.confirmText + "\" / \"" + c.cancelText + "\"");

        // Both keys close every variant: Return with 1, Escape with 0.
        for (const auto& [key, expected] : {std::pair{returnKey, 1}, std::pair{escape, 0}})
        {
            DialogRig rig;
            std::vector<int> results;
            Factory::showConfirm (rig.editor.get(), "Title", "Message", c.confirmText, c.cancelText,
                                  [&results] (int r) { results.push_back (r); });
            auto& body = confirmBody (rig);

            EXPECT_EQ (body.confirmButton.getButtonText(), c.confirmCaption);
            EXPECT_EQ (body.cancelButton.getButtonText(), c.cancelCaption);
            EXPECT_EQ (body.cancelButton.isVisible(), c.twoButtons);

            // Buttons are 32 high and sit 54 above the bottom edge, leaving 22 below them.
            const auto y = body.getHeight() - 54;

            if (c.twoButtons)
            {
                // Two 128-wide buttons with a 20 gap span 276 pixels, centred in 480 from x 102;
                // the second starts at 102 + 148 = 250.
                EXPECT_EQ (body.confirmButton.getBounds(), juce::Rectangle<int> (102, y, 128, 32));
                EXPECT_EQ (body.cancelButton.getBounds(), juce::Rectangle<int> (250, y, 128, 32));
            }
            else
            {
                // A lone button is centred: (480 - 128) / 2 = 176.
                EXPECT_EQ (body.confirmButton.getBounds(), juce::Rectangle<int> (176, y, 128, 32));
            }

            // press reports the key as handled; the answer itself is posted, hence deliverPosted
            // before the check.
            EXPECT_TRUE (DialogRig::press (rig.top(), key));
            DialogRig::deliverPosted();
            EXPECT_EQ (results, std::vector<int>{expected});
        }
    }
}

TEST (ConfirmDialog, TheButtonsAnswerAndTheHostDrawsWithTheBodysLook)
{
    for (const auto confirm : {true, false})
    {
        DialogRig rig;
        std::vector<int> results;
        Factory::showConfirm (rig.editor.get(), "Delete preset", "Delete it?", "Delete", "Cancel",
                              [&results] (int r) { results.push_back (r); });
        auto& body = confirmBody (rig);
        // The dialog host and the message label are compared by address with the body's own
        // look-and-feel object.
        EXPECT_EQ (&rig.top().getLookAndFeel(), &body.lookAndFeel);
        EXPECT_EQ (&body.messageLabel.getLookAndFeel(), &body.lookAndFeel);

        (confirm ? body.confirmButton : body.cancelButton).onClick();
        // Unlike the keys, onClick reports its answer without any delivery step.
        EXPECT_EQ (results, std::vector<int>{confirm ? 1 : 0}) << "a click answers at once";
    }
}

TEST (ConfirmDialog, TheBrandKeepsItsWidthAndTheTitleFollowsIt)
{
    for (const auto& title : {juce::String ("Delete preset"), juce::String::repeatedString ("Overwrite ", 20)})
    {
        DialogRig rig;
        Factory::showConfirm (rig.editor.get(), title, "Message", "OK", {}, nullptr);
        auto& body = confirmBody (rig);
        // The brand's slot is its measured bold width plus 10; the title starts right after it and
        // ends at 468, keeping 12 pixels on each side of 480.
        const auto brandWidth = VornDialog::measureTextWidth ("Ostrik  |", montserratBoldFont (16.0f)) + 10;

        EXPECT_EQ (body.brandLabel.getText(), "Ostrik  |");
        EXPECT_GT (brandWidth, 10);
        EXPECT_EQ (body.brandLabel.getBounds(), juce::Rectangle<int> (12, 6, brandWidth, 28));
        EXPECT_EQ (body.titleLabel.getBounds(), juce::Rectangle<int> (12 + brandWidth, 6, 456 - brandWidth, 28))
            << "a long title is cut by its label, the dialog does not grow";
        EXPECT_EQ (body.getWidth(), 480);
    }
}

TEST (MessageText, WidthIsTheGlyphsWithoutSurroundingSpace)
{
    const juce::Font font = montserratFont (16.0f);
    const auto word = VornDialog::measureTextWidth ("Ostrik", font);
    EXPECT_GT (word, 0);
    // Surrounding spaces are trimmed, while the inner space makes two words measure more than
    // twice one.
    EXPECT_EQ (VornDialog::measureTextWidth ("  Ostrik  ", font), word);
    EXPECT_GT (VornDialog::measureTextWidth ("Ostrik Ostrik", font), 2 * word);
    EXPECT_EQ (VornDialog::measureTextWidth ({}, font), 0);

    juce::Label label;
    label.setFont (font);
    label.setText ("Ostrik", juce::dontSendNotification);
    // Width 10 is compared with a layout one pixel wide, where each of the six letters sits on its
    // own line.
    EXPECT_EQ (VornDialog::measureMessageHeight (label, 10), laidOutHeight ("O\ns\nt\nr\ni\nk", 16.0f, 1.0f) + 4)
        << "a width under 16 lays out at 1: a character a line";
}

// Text engines of JUCE 7 break lines only between words; a word wider than the message (a long
// preset name without spaces) still wraps, at characters, instead of running out of the dialog.
TEST (MessageText, AWordWiderThanTheLineWrapsAtCharacters)
{
    DialogRig rig;
    // Seventy W characters make a single word far wider than the 438-pixel text area.
    const auto word = juce::String::repeatedString ("W", 70);
    Factory::showConfirm (rig.editor.get(), "Delete preset", "Delete the preset \"" + word + "\"?", "Delete", "Cancel",
                          nullptr);
    auto& body = confirmBody (rig);
    auto& label = body.messageLabel;
    const auto& layout = label.layout;

    ASSERT_EQ (label.getWidth(), 452);
    EXPECT_LE (layout.getWidth(), 438.0f);
    const auto wordWidth = label.getFont().getStringWidthFloat (word);
    ASSERT_GT (wordWidth, 438.0f);
    // A word 1000 wide needs ceil (1000 / 438) = 3 lines, plus at least one more for the words
    // around it.
    EXPECT_GE (layout.getNumLines(), (int) std::ceil (wordWidth / 438.0f) + 1) << "the word, and the text around it";
    EXPECT_EQ (VornDialog::measureMessageHeight (label, 452), (int) std::ceil (layout.getHeight()) + 4);
    // The same clamp as in the height test, written as a single expression.
    EXPECT_EQ (body.getHeight(), juce::jmax (180, juce::jmin ((int) std::ceil (layout.getHeight()) + 4, 248) + 112));

    // Ordinary text keeps breaking between words only.
    label.setText ("Delete the preset?", juce::dontSendNotification);
    // setText rebuilds the layout, so the line count reflects the new short text.
    EXPECT_EQ (label.layout.getNumLines(), 1);
}

// The name dialog: 480 x 192, the proposed name all selected so that typing replaces it, and the
// text read when the dialog closes.
TEST (PresetNameDialog, AnswersWithTheTextTheFieldHoldsWhenItCloses)
{
    struct Case
    {
        const char* name;
        std::function<void (DialogRig&, PresetNameContent&)> answer;
        int expected;
    };

    // Sends the key straight to the text editor and returns whether it consumed the key, bypassing
    // the dialog's own key handling.
    const auto inField = [] (PresetNameContent& body, const juce::KeyPress& key)
    { return body.textEditor.keyPressed (key); };

    const Case cases[] = {
        {"Return in the field", [&] (DialogRig&, PresetNameContent& body) { EXPECT_TRUE (inField (body, returnKey)); },
         1},
        {"SAVE", [] (DialogRig&, PresetNameContent& body) { body.confirmButton.onClick(); }, 1},
        {"CANCEL", [] (DialogRig&, PresetNameContent& body) { body.cancelButton.onClick(); }, 0},
        {"Ctrl+Return reaching the dialog",
         [] (DialogRig& rig, PresetNameContent&)
         {
             EXPECT_TRUE (DialogRig::press (
                 rig.top(), juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier, 0)));
         },
         1},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DialogRig rig;
        std::vector<std::pair<int, juce::String>> results;
        Factory::showPresetNameDialog (rig.editor.get(), "Save preset", "Name your preset", "Factory Copy",
                                       [&results] (int r, const juce::String& text)
                                       { results.emplace_back (r, text); });
        auto& body = nameBody (rig);
        // The field settles its initial text through the message loop; the user types after that.
        DialogRig::deliverPosted();
        // The proposed name "Factory Copy" is 12 characters long, so the whole of it is selected
        // and typing replaces it.
        EXPECT_EQ (body.textEditor.getHighlightedRegion(), juce::Range<int> (0, 12));

        for (const auto ch : {'M', 'y'})
            EXPECT_TRUE (inField (body, juce::KeyPress (ch, {}, (juce::juce_wchar) ch)));

        EXPECT_EQ (body.textEditor.getText(), "My") << "typing replaces the proposed name";

        // Escape belongs to the field: it only drops the selection, the dialog stays open.
        EXPECT_TRUE (inField (body, escape));
        // Delivers anything Escape may have posted, so an unexpected answer would show up in
        // results.
        DialogRig::deliverPosted();
        EXPECT_TRUE (results.empty());
        EXPECT_FALSE (rig.top().closing);

        // The text is extended after Escape, so each answer must read the field as it is at
        // closing time.
        body.textEditor.insertTextAtCaret (" Sound");
        c.answer (rig, body);
        DialogRig::deliverPosted();
        ASSERT_EQ (results.size(), 1u);
        // CANCEL also reports the field's text, with result 0.
        EXPECT_EQ (results[0], std::make_pair (c.expected, juce::String ("My Sound")));
        EXPECT_TRUE (rig.top().closing);
    }
}

TEST (PresetNameDialog, LayoutAt480By192)
{
    for (const auto& message : {juce::String ("Name your preset"), juce::String ("x"), words (60)})
    {
        SCOPED_TRACE (message);
        DialogRig rig;
        Factory::showPresetNameDialog (rig.editor.get(), "Save preset", message, "Name", nullptr);
        auto& body = nameBody (rig);

        EXPECT_EQ (body.getBounds(), juce::Rectangle<int> (16, 168, 480, 192));
        EXPECT_EQ (body.messageLabel.getFont().getHeight(), 15.0f);
        EXPECT_EQ (body.confirmButton.getButtonText(), "SAVE");
        EXPECT_EQ (body.cancelButton.getButtonText(), "CANCEL");
        EXPECT_EQ (body.confirmButton.getBounds(), juce::Rectangle<int> (102, 138, 128, 32));
        EXPECT_EQ (body.cancelButton.getBounds(), juce::Rectangle<int> (250, 138, 128, 32));

        // The message (24 to 36 high) and the field, centred together between header and buttons.
        const auto m = laidOutHeight (message, 15.0f, 442.0f) + 4;
        // A message under 24 high still gets a block of 36 (a 24-high label plus 12); otherwise
        // the label is capped at 36. With m 20: block 36, gap (138 - 48 - 36 - 32) / 2 = 11, label
        // at y 65, field at y 95, ending at 127. With m 60: block 48, gap 5, field ending at 133.
        const auto block = m < 24 ? 36 : juce::jmin (m, 36) + 12;
        const auto gap = (138 - 48 - block - 32) / 2;
        EXPECT_EQ (body.messageLabel.getBounds(), juce::Rectangle<int> (12, 48 + gap + 6, 456, block - 12));
        EXPECT_GE (body.messageLabel.getHeight(), 24);
        EXPECT_LE (body.messageLabel.getHeight(), 36);
        EXPECT_EQ (body.textEditor.getBounds(), juce::Rectangle<int> (24, 48 + gap + block, 432, 32));
        EXPECT_LE (body.textEditor.getBottom(), 138);
    }
}
