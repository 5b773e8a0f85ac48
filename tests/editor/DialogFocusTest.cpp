/*
 * Runs two procedures in a child process that show the real editor in a desktop window on a
 * virtual display and drive keyboard focus through its dialogs, plus two gtest cases that start
 * each procedure with runWindowChild and expect it to exit with 0. A procedure returns 0 when
 * every check holds, or returns through fail, which prints the reason and the class of the focused
 * component and returns 1. ShownEditor owns the processor and editor for one procedure: building
 * it puts the editor on the desktop and waits for the focus, and destroying it takes the window
 * down before freeing the editor. Keys go through the peer's handleKeyPress, so they start at
 * whatever component has the focus.
 */
#include "tests/editor/DialogTestSupport.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/host/VirtualDisplay.h"
#include "tests/support/ChildProcess.h"

#include <iostream>
#include <typeinfo>

// Keyboard focus needs a real window: these run in a child process of their own, on a virtual
// display, and deliver keys through the window's peer as the windowing system would.
namespace
{
    using zyr::test::deliverPostedMessages;
    using zyr::test::pumpUntil;

    int fail (const char* what)
    {
        // typeid on the dereferenced pointer gives the dynamic type, so the message names the
        // focused component's own class rather than juce::Component.
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        std::cerr << "dialog focus: " << what << " (focus on "
                  << (focused != nullptr ? typeid (*focused).name() : "nothing") << ")" << std::endl;
        return 1;
    }

    struct ShownEditor
    {
        ShownEditor()
        {
            editor->setOpaque (true);
            editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
            editor->setVisible (true);
            // Passing true asks for the keyboard focus as well as raising the window; the
            // constructor then waits until the editor really has it, so each procedure starts from
            // a focused window.
            editor->toFront (true);
            zyr::test::editor::waitUntilFocused (*editor);
        }

        ~ShownEditor()
        {
            // The window goes before the editor is freed, so the peer never outlives the component
            // it draws.
            editor->removeFromDesktop();
            editor.reset();
        }

        // Returns whether some component used the key; getPeer is only non-null while the editor
        // is on the desktop, which the constructor guarantees for the object's lifetime.
        bool key (const juce::KeyPress& press) const { return editor->getPeer()->handleKeyPress (press); }

        // Declared before editor, so it is built first and destroyed last; the editor is
        // constructed from it and must not outlive it.
        ZyrAudioProcessor processor;
        std::unique_ptr<ZyrAudioProcessorEditor> editor = std::make_unique<ZyrAudioProcessorEditor> (processor);
    };
}

ZYR_CHILD_PROCEDURE (presetNameDialogKeepsTheFocus)
{
    // An empty string means the virtual display is in use; anything else is the reason it could
    // not be, and the procedure fails with it.
    if (const auto whyNot = zyr::host::useVirtualDisplay(); whyNot.isNotEmpty())
        return fail (whyNot.toRawUTF8());

    ShownEditor shown;

    if (!shown.editor->hasKeyboardFocus (true) || !shown.editor->getPeer()->isFocused())
        return fail ("the editor's window did not show or get the input focus");

    std::vector<std::pair<int, juce::String>> results;
    // The callback records every answer with its text, so the checks below can prove there was
    // exactly one.
    VornDialog::Factory::showPresetNameDialog (shown.editor.get(), "Save preset", "Name your preset", "Factory Copy",
                                               [&results] (int r, const juce::String& text)
                                               { results.emplace_back (r, text); });

    // The newest host is the last one in dialogHosts, so back() is the dialog just opened.
    auto& host = *shown.editor->dialogHosts.back();
    // The reference dynamic_cast throws std::bad_cast if the body is some other content type,
    // which ends the procedure instead of reading a wrong field.
    auto& field = dynamic_cast<VornDialog::PresetNameContent&> (*host.content).textEditor;

    // The field settles its initial text through the message loop.
    if (!pumpUntil ([&] { return field.hasKeyboardFocus (false); }) || !deliverPostedMessages())
        return fail ("the text field does not have the focus");

    // "Factory Copy" has 12 characters, so the range 0 to 12 means the whole proposed name is
    // selected and typing replaces it.
    if (field.getHighlightedRegion() != juce::Range<int> (0, 12))
        return fail ("the proposed name is not all selected");

    // The editor brings the top dialog to the front with the focus whenever it reorders its
    // layers, and the window's focus-in gives the focus to the editor: the field keeps it.
    shown.editor->updateZOrder();

    if (!field.hasKeyboardFocus (false))
        return fail ("reordering the editor's layers took the focus from the text field");

    // A focus that lands on the editor itself must be passed on to the top dialog's field.
    shown.editor->grabKeyboardFocus();

    if (!field.hasKeyboardFocus (false))
        return fail ("a focus landing on the editor did not go on to the text field");

    shown.key (juce::KeyPress (juce::KeyPress::tabKey));

    if (!field.hasKeyboardFocus (false))
        return fail ("Tab took the focus away from the text field");

    // Each key carries the same character as its key code and text, with no modifiers; since the
    // whole name is selected, the first key replaces it, giving "My".
    for (const auto ch : {'M', 'y'})
        shown.key (juce::KeyPress (ch, {}, (juce::juce_wchar) ch));

    if (field.getText() != "My")
        return fail ("typing did not replace the proposed name");

    shown.key (juce::KeyPress (juce::KeyPress::escapeKey));
    // Any close that Escape might post runs here, so the check below would see it.
    deliverPostedMessages();

    if (!results.empty() || host.closing || !field.hasKeyboardFocus (false))
        return fail ("Escape in the text field closed the dialog or moved the focus");

    // The answer is checked right after the key, without running the message loop, so Return must
    // report inside its own key event.
    shown.key (juce::KeyPress (juce::KeyPress::returnKey));

    // 1 is the confirm answer, paired with the field's text at that moment.
    if (results != std::vector<std::pair<int, juce::String>>{{1, "My"}})
        return fail ("Return in the text field did not answer (1, \"My\")");

    // The host leaves dialogHosts only once its fade-out has finished, hence the pumping.
    if (!pumpUntil ([&] { return shown.editor->dialogHosts.empty(); }))
        return fail ("the dialog did not go after its fade-out");

    return 0;
}

ZYR_CHILD_PROCEDURE (confirmDialogAnswersKeysFromTheWindow)
{
    if (const auto whyNot = zyr::host::useVirtualDisplay(); whyNot.isNotEmpty())
        return fail (whyNot.toRawUTF8());

    ShownEditor shown;

    if (!shown.editor->hasKeyboardFocus (true) || !shown.editor->getPeer()->isFocused())
        return fail ("the editor's window did not show or get the input focus");

    std::vector<int> results;
    auto& hosts = shown.editor->dialogHosts;
    // Opens one confirm dialog and pumps until the newest host holds the focus, so each of the two
    // calls below starts from a settled stack.
    const auto open = [&]
    {
        VornDialog::Factory::showConfirm (shown.editor.get(), "Delete preset", "Delete it?", "Delete", "Cancel",
                                          [&results] (int r) { results.push_back (r); });
        pumpUntil ([&] { return !hosts.empty() && hosts.back()->hasKeyboardFocus (true); });
    };

    open();
    open();

    auto& upper = *hosts.back();

    if (!upper.hasKeyboardFocus (true))
        return fail ("the top dialog does not have the focus");

    // Tab and then Shift+Tab; both must cycle inside the top dialog and never reach the one
    // beneath or the editor.
    for (const auto shift : {false, true})
        shown.key (juce::KeyPress (juce::KeyPress::tabKey, shift ? juce::ModifierKeys::shiftModifier : 0, 0));

    if (!upper.hasKeyboardFocus (true))
        return fail ("Tab moved the focus out of the top dialog");

    shown.key (juce::KeyPress (juce::KeyPress::escapeKey));
    // Escape's answer arrives through the message loop, so the check waits for it.
    pumpUntil ([&] { return !results.empty(); });

    // 0 is the cancel answer, and only the top dialog may have given it.
    if (results != std::vector<int>{0})
        return fail ("Escape did not cancel the top dialog");

    // The cancelled host stays in the list until its fade-out ends; then the remaining one must
    // take the focus back.
    pumpUntil ([&] { return hosts.size() == 1; });
    auto& lower = *hosts.front();

    if (hosts.size() != 1 || !lower.hasKeyboardFocus (true))
        return fail ("the remaining dialog did not get the focus back");

    shown.key (juce::KeyPress (juce::KeyPress::returnKey));
    pumpUntil ([&] { return results.size() == 2; });

    if (results != std::vector<int>{0, 1})
        return fail ("Return did not confirm the remaining dialog");

    return 0;
}

TEST (DialogFocus, TheNameDialogKeepsTheFocusInItsTextField)
{
    // The procedure runs in its own child process; its exit code 0 is the only thing checked here.
    EXPECT_EQ (zyr::test::editor::runWindowChild ("presetNameDialogKeepsTheFocus"), 0);
}

TEST (DialogFocus, StackedDialogsAnswerKeysFromTheWindowAndHandTheFocusDown)
{
    EXPECT_EQ (zyr::test::editor::runWindowChild ("confirmDialogAnswersKeysFromTheWindow"), 0);
}
