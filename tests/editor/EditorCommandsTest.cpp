/*
 * Tests how keys and commands reach the editor. The key listener turns letters and shifted arrows
 * into command ids, and a recorder keeps those ids instead of running them. Other tests call
 * handleCommandMessage or buttonClicked directly and then check the processor's slots and presets,
 * the gestures around each parameter change, and the preset browser's reopen guard. The last test
 * opens a real window in a child process, so keys travel the focus chain to text fields and
 * dialogs as they would in a host.
 */
#include "editor/InfoKeyListener.h"
#include "editor/ZyrAudioProcessorEditor.h"
#include "editor/dialogs/DialogFramework.h"
#include "engine/PresetStore.h"
#include "engine/ZyrAudioProcessor.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/host/VirtualDisplay.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <iostream>
#include <vector>

using Editor = ZyrAudioProcessorEditor;

namespace
{
    // Records the commands that reach the editor instead of running them.
    struct CommandRecorder : Editor
    {
        explicit CommandRecorder (ZyrAudioProcessor& p)
            : ZyrAudioProcessorEditor (p)
        {
        }

        // Keeping the id instead of running it leaves the pedal's state untouched, so the table
        // test sees only which command a key chose, and how many.
        void handleCommandMessage (int commandId) override { commands.push_back (commandId); }

        std::vector<int> commands;
    };

    // Gestures and value changes of one parameter, in the order the host would see them.
    struct GestureLog : juce::AudioProcessorParameter::Listener
    {
        // The parameter is held by reference and the listener comes off in the destructor, so a
        // log must not outlive its parameter.
        explicit GestureLog (juce::AudioProcessorParameter& p)
            : parameter (p)
        {
            parameter.addListener (this);
        }
        ~GestureLog() override { parameter.removeListener (this); }

        // The parameter index and new value are ignored: only the order of events is compared, as
        // in "begin value end".
        void parameterValueChanged (int, float) override { events.add ("value"); }
        void parameterGestureChanged (int, bool starting) override { events.add (starting ? "begin" : "end"); }

        juce::AudioProcessorParameter& parameter;
        juce::StringArray events;
    };

    // Builds a key press with the text a real window would attach. With Ctrl, 'c' gives ('c' |
    // 0x20) - 'a' + 1 = 3; 'C' is lowered by the OR with 0x20 first and also gives 3. Without Ctrl
    // the text is the character itself.
    juce::KeyPress letter (char c, juce::ModifierKeys mods = {})
    {
        // With Ctrl held, X11 reports a control character as the key's text.
        const auto text = mods.isCtrlDown() ? (juce::juce_wchar) ((c | 0x20) - 'a' + 1) : (juce::juce_wchar) c;
        return juce::KeyPress (c, mods, text);
    }

    // Maps the editor's command ids to the short names the table uses; any other id reads as
    // "none".
    juce::String describe (int command)
    {
        switch (command)
        {
            case Editor::switchSlotCommand:
                return "switch";
            case Editor::toggleBypassCommand:
                return "bypass";
            case Editor::copySlotCommand:
                return "copy";
            case Editor::toggleInfoPanelCommand:
                return "info";
            case Editor::togglePresetMenuCommand:
                return "presets";
            case Editor::previousPresetCommand:
                return "previous";
            case Editor::nextPresetCommand:
                return "next";
            default:
                return "none";
        }
    }
}

// Letters a, b, c, i and p pick their command whatever their case and whether Ctrl or Alt is held;
// arrows step presets only with Shift alone and only Left or Right; with shortcuts off on the
// processor, nothing is taken.
TEST (EditorKeys, ShortcutTable)
{
    // A default ModifierKeys carries no flags, so "none" is a key with no modifier held.
    const juce::ModifierKeys none, shift (juce::ModifierKeys::shiftModifier), ctrl (juce::ModifierKeys::ctrlModifier),
        alt (juce::ModifierKeys::altModifier);

    struct Case
    {
        const char* what;
        juce::KeyPress key;
        bool shortcutsOn;
        const char* command; // "none": the key goes on to the host
    };

    const Case cases[]{
        {"a", letter ('a'), true, "switch"},
        {"A", letter ('A', shift), true, "switch"},
        {"Ctrl+a", letter ('a', ctrl), true, "switch"},
        {"Alt+A", letter ('A', alt), true, "switch"},
        {"b", letter ('b'), true, "bypass"},
        {"C", letter ('C', shift), true, "copy"},
        {"Ctrl+c", letter ('c', ctrl), true, "copy"},
        {"i", letter ('i'), true, "info"},
        {"P", letter ('P', shift), true, "presets"},
        {"x", letter ('x'), true, "none"},
        {"space", juce::KeyPress (' ', none, ' '), true, "none"},
        {"!", juce::KeyPress ('!', shift, '!'), true, "none"},
        {"Shift+Left", juce::KeyPress (juce::KeyPress::leftKey, shift, 0), true, "previous"},
        {"Shift+Right", juce::KeyPress (juce::KeyPress::rightKey, shift, 0), true, "next"},
        {"Left", juce::KeyPress (juce::KeyPress::leftKey, none, 0), true, "none"},
        {"Ctrl+Right", juce::KeyPress (juce::KeyPress::rightKey, ctrl, 0), true, "none"},
        {"Shift+Up", juce::KeyPress (juce::KeyPress::upKey, shift, 0), true, "none"},
        {"a, shortcuts off", letter ('a'), false, "none"},
        {"B, shortcuts off", letter ('B', shift), false, "none"},
        {"Shift+Right, shortcuts off", juce::KeyPress (juce::KeyPress::rightKey, shift, 0), false, "none"},
    };

    ZyrAudioProcessor processor;
    CommandRecorder editor (processor);
    // The listener is given the editor, and each press below also passes the editor as the
    // component the key came from.
    Editor::InfoKeyListener listener (&editor);

    for (const auto& c : cases)
    {
        editor.commands.clear();
        // The flag is set before every press, so a case with shortcuts off never inherits the
        // previous case's setting.
        processor.uiShortcutsEnabled = c.shortcutsOn ? 1 : 0;

        // A taken key must have posted a command and an ignored key must have posted none, so
        // taken and expected are checked together.
        const bool taken = listener.keyPressed (c.key, &editor);
        const juce::String expected (c.command);

        EXPECT_EQ (taken, expected != "none") << c.what;
        // Stops here if one key posted two commands, since the check below reads only the first.
        ASSERT_LE (editor.commands.size(), 1u) << c.what;
        EXPECT_EQ (editor.commands.empty() ? juce::String ("none") : describe (editor.commands.front()), expected)
            << c.what;
    }
}

// A dialog over the editor, or an editor already destroyed, must leave every key to the host.
TEST (EditorKeys, NothingIsTakenWhileADialogIsOpenOrTheEditorIsGone)
{
    ZyrAudioProcessor processor;
    auto editor = std::make_unique<CommandRecorder> (processor);
    Editor::InfoKeyListener listener (editor.get());

    // "c" under a dialog would copy this slot over the other one without a word.
    VornDialog::Factory::showConfirm (editor.get(), "Delete Preset", "Sure?", "Delete", "Cancel", nullptr);
    // The confirm dialog counts as open at once, with no message loop run, so the presses below
    // meet it straight away.
    ASSERT_EQ (editor->openDialogCount, 1);

    for (const auto& key :
         {letter ('a'), letter ('c'), juce::KeyPress (juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier, 0)})
        EXPECT_FALSE (listener.keyPressed (key, editor.get())) << key.getTextDescription();

    EXPECT_TRUE (editor->commands.empty());

    // Destroying the host directly, with no closing transition, brings the count back to zero
    // before the next press.
    editor->destroyDialogHost (editor->dialogHosts.front().get());
    ASSERT_EQ (editor->openDialogCount, 0);
    // With the dialog gone, the same 'c' is taken again, which shows the refusals above came from
    // the dialog and not from the key.
    EXPECT_TRUE (listener.keyPressed (letter ('c'), editor.get()));

    editor.reset();
    // After the editor is destroyed, a press with a null originator must still answer false.
    EXPECT_FALSE (listener.keyPressed (letter ('c'), nullptr));
}

// The limiter button cycles its choice index 0, 1, 2 and back to 0, and each click is reported as
// one gesture wrapped around one value change.
TEST (EditorCommands, LimiterStepsOffSafeAggroOffOneGestureEach)
{
    ZyrAudioProcessor processor;
    Editor editor (processor);
    auto* limiter = dynamic_cast<juce::AudioParameterChoice*> (processor.apvts.getParameter (ids::limiterButton));
    ASSERT_NE (limiter, nullptr);
    *limiter = 0;

    // The log is attached after the index is set to 0, so that setting is not among the events
    // checked.
    GestureLog log (*limiter);

    for (const int expected : {1, 2, 0, 1})
    {
        log.events.clear();
        editor.buttonClicked (&editor.limiterModeButton);

        EXPECT_EQ (limiter->getIndex(), expected);
        EXPECT_EQ (log.events.joinIntoString (" "), "begin value end");
    }
}

// Each toggle command flips bypass between 0 and 1 inside one begin and end pair.
TEST (EditorCommands, BypassToggleIsOneGesture)
{
    ZyrAudioProcessor processor;
    Editor editor (processor);
    auto* bypass = processor.apvts.getParameter (ids::bypassOn);
    GestureLog log (*bypass);

    for (const float expected : {1.0f, 0.0f})
    {
        log.events.clear();
        editor.handleCommandMessage (Editor::toggleBypassCommand);

        EXPECT_EQ (bypass->getValue(), expected);
        EXPECT_EQ (log.events.joinIntoString (" "), "begin value end");
    }
}

TEST (EditorCommands, SwitchSlotFollowsTheProcessorsLiveSlot)
{
    ZyrAudioProcessor processor;
    processor.prepareToPlay (48000.0, 64); // gives both slots a state to switch to
    Editor editor (processor);
    // The name goes on slot 1 before the switch, so the check on slotNames[1] shows the editor
    // picking up the name as it switches.
    processor.setSlotPresetName (1, "Factory/Zyrageddon");

    editor.handleCommandMessage (Editor::switchSlotCommand);
    EXPECT_FALSE (processor.isStateA.load());
    EXPECT_EQ (editor.activeSlot, 1);
    EXPECT_TRUE (editor.slotBButton.active);
    EXPECT_FALSE (editor.slotAButton.active);
    EXPECT_EQ (editor.slotNames[1], "Factory/Zyrageddon");

    // A second switch returns to A and moves the active button back.
    editor.handleCommandMessage (Editor::switchSlotCommand);
    EXPECT_TRUE (processor.isStateA.load());
    EXPECT_EQ (editor.activeSlot, 0);
    EXPECT_TRUE (editor.slotAButton.active);
    EXPECT_FALSE (editor.slotBButton.active);

    // A click on the live slot's button still selects it.
    editor.activeSlot = 1;
    // The editor's activeSlot is set to 1 while the processor is still on A; clicking A must still
    // select it and bring activeSlot back to 0.
    editor.buttonClicked (&editor.slotAButton);
    EXPECT_TRUE (processor.isStateA.load());
    EXPECT_EQ (editor.activeSlot, 0);
}

TEST (EditorCommands, LinksGoThroughTheReplaceableLauncher)
{
    ZyrAudioProcessor processor;
    Editor editor (processor);
    juce::StringArray opened;
    // Replacing the launcher records each link's text instead of opening a browser; toString
    // (false) leaves out any URL parameters.
    editor.launchUrl = [&] (const juce::URL& url) { opened.add (url.toString (false)); };

    editor.buttonClicked (&editor.manualButton);
    editor.buttonClicked (&editor.websiteButton);

    // The two links must be opened in click order, manual first, then website.
    EXPECT_EQ (opened, juce::StringArray (ZYR_MANUAL_URL, ZYR_PRODUCT_URL));
}

// Previous and next step through the preset list, wrapping at both ends.
TEST (EditorCommands, PreviousAndNextWrapAround)
{
    ZyrAudioProcessor processor;
    Editor editor (processor);

    const std::vector<PresetListEntry> three{
        {"Factory/Bass Grind", "Bass Grind"}, {"Factory/Default", "Default"}, {"Factory/Zyrageddon", "Zyrageddon"}};
    const std::vector<PresetListEntry> one{{"Factory/Default", "Default"}};

    struct Case
    {
        const std::vector<PresetListEntry>* list;
        const char* current;
        bool next;
        const char* loaded;
    };

    // The current name is matched after trimming and without regard to case. A name that matches
    // no row, or an empty name, is treated as standing on the first row: next gives the second row
    // and previous wraps to the last. With one row, both directions land on it.
    const Case cases[]{
        {&three, "Factory/Default", true, "Factory/Zyrageddon"},
        {&three, "Factory/Default", false, "Factory/Bass Grind"},
        {&three, "Factory/Zyrageddon", true, "Factory/Bass Grind"},
        {&three, "Factory/Bass Grind", false, "Factory/Zyrageddon"},
        {&three, "  factory/ZYRAGEDDON ", true, "Factory/Bass Grind"}, // trimmed, case ignored
        {&three, "User/Unknown", true, "Factory/Default"},             // no match: the second row
        {&three, "User/Unknown", false, "Factory/Zyrageddon"},         // no match: the last row
        {&three, "", true, "Factory/Default"},                         // empty: from the first row
        {&three, "", false, "Factory/Zyrageddon"},
        {&one, "Factory/Default", true, "Factory/Default"},
        {&one, "User/Unknown", false, "Factory/Default"},
    };

    for (const auto& c : cases)
    {
        editor.presetList = *c.list;
        // The list and its built flag are set for each case, and the current name goes on slot 0,
        // where each step writes its result.
        editor.presetListBuilt = true;
        editor.slotNames[0] = c.current;

        editor.handleCommandMessage (c.next ? Editor::nextPresetCommand : Editor::previousPresetCommand);

        EXPECT_EQ (editor.slotNames[0], c.loaded) << c.current << (c.next ? " next" : " previous");
    }

    // With the list emptied, the next button leaves the name as it was.
    editor.presetList.clear();
    editor.slotNames[0] = "Factory/Default";
    editor.buttonClicked (&editor.nextButton);
    EXPECT_EQ (editor.slotNames[0], "Factory/Default") << "an empty list does nothing";
}

// Closing the browser from the preset box (or P) keeps it from re-opening for 220 ms.
TEST (EditorCommands, PresetBoxClosesTheBrowserAndWaitsBeforeReopening)
{
    ZyrAudioProcessor processor;
    Editor editor (processor);

    // The first click on the box opens the browser as a call-out.
    editor.buttonClicked (&editor.presetBox);
    ASSERT_NE (editor.presetCallout.getComponent(), nullptr);

    const auto before = juce::Time::getMillisecondCounter();
    editor.handleCommandMessage (Editor::togglePresetMenuCommand);
    const auto after = juce::Time::getMillisecondCounter();
    EXPECT_EQ (editor.presetCallout.getComponent(), nullptr);
    // The guard's end is bounded by the counter read just before and just after the command, since
    // the editor took its own reading between the two.
    const auto guardEnd = editor.presetReopenNotBeforeMs;
    EXPECT_GE (guardEnd, before + 220u);
    EXPECT_LE (guardEnd, after + 220u);

    // A click inside the guard must not open the browser again.
    editor.buttonClicked (&editor.presetBox);

    // A loaded machine may take longer than the guard to get here.
    if (juce::Time::getMillisecondCounter() < guardEnd)
        EXPECT_EQ (editor.presetCallout.getComponent(), nullptr) << "within 220 ms";
    else
        editor.dismissPresetCallouts();

    // Pumping in 10 ms steps waits out the guard while posted messages keep running.
    while (juce::Time::getMillisecondCounter() < guardEnd)
        zyr::test::pumpMessages (10);

    // Once the guard has passed, the P command opens the browser again.
    editor.handleCommandMessage (Editor::togglePresetMenuCommand);
    EXPECT_NE (editor.presetCallout.getComponent(), nullptr) << "after 220 ms";

    editor.dismissPresetCallouts();
    editor.isClosing = true;
    // Clearing the guard leaves isClosing as the only thing that can keep the click below from
    // opening the browser.
    editor.presetReopenNotBeforeMs = 0;
    editor.buttonClicked (&editor.presetBox);
    EXPECT_EQ (editor.presetCallout.getComponent(), nullptr) << "never while closing";
    editor.isClosing = false;
    // Lets pending delayed calls run before the editor goes out of scope.
    zyr::test::settleDelayedCalls();
}

TEST (EditorCommands, CopyPutsTheLiveSlotOnTheOtherOne)
{
    ZyrAudioProcessor processor;
    processor.prepareToPlay (48000.0, 64);
    Editor editor (processor);
    processor.setSlotPresetName (0, "Factory/Zyrageddon");
    processor.apvts.getParameter (ids::zyrDriveDb)->setValueNotifyingHost (0.75f);

    editor.handleCommandMessage (Editor::copySlotCommand);

    EXPECT_EQ (processor.slotPreset[1], "Factory/Zyrageddon");
    juce::MemoryBlock a, b;
    // Both slot states must be readable before they can be compared byte for byte.
    ASSERT_TRUE (processor.getSlotState (0, a) && processor.getSlotState (1, b));
    EXPECT_EQ (a, b);
}

// Keys as the window delivers them, through the focus chain; needs a real window, so it runs in a
// child process on a display of its own.
ZYR_CHILD_PROCEDURE (shortcutsFromTheWindow)
{
    // Printing the reason and returning 1 makes the child's exit code the test's result, while
    // stderr says which check failed.
    const auto fail = [] (const char* what)
    {
        std::cerr << "shortcuts: " << what << std::endl;
        return 1;
    };

    // An empty string means the virtual display is in use; anything else is the reason it could
    // not be.
    if (const auto whyNot = zyr::host::useVirtualDisplay(); whyNot.isNotEmpty())
        return fail (whyNot.toRawUTF8());

    ZyrAudioProcessor processor;
    processor.prepareToPlay (48000.0, 64);
    processor.uiShortcutsEnabled = 1;
    Editor editor (processor);
    // A text field on the editor itself, to check that typing into it is not taken as shortcuts.
    juce::TextEditor inlineField;
    editor.addAndMakeVisible (inlineField);
    inlineField.setBounds (10, 10, 100, 24);

    editor.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor.setVisible (true);
    editor.toFront (true);

    // Keys go to whatever holds the focus, so the checks below mean nothing until the window has
    // it.
    if (!zyr::test::editor::waitUntilFocused (editor))
        return fail ("the editor's window did not show or get the input focus");

    // Sends a letter through the window's peer, the way the platform delivers it, and reports
    // whether anything took it.
    const auto key = [&] (juce::juce_wchar c) { return editor.getPeer()->handleKeyPress (letter ((char) c)); };
    auto* bypass = processor.apvts.getParameter (ids::bypassOn);
    int result = 0;

    editor.grabKeyboardFocus();
    key ('a');

    // 'a' should move the pedal to slot B, so a processor still on A is a failure; result is set
    // and the later checks still run.
    if (processor.isStateA.load())
        result = fail ("A with the focus on the editor did not switch the slot");

    // Typing into a text field is never taken, nor the keys the field leaves alone (Ctrl+B).
    inlineField.grabKeyboardFocus();
    key ('b');
    editor.getPeer()->handleKeyPress (letter ('b', juce::ModifierKeys::ctrlModifier));

    // The field must hold exactly "b", and bypass must still be off after both the plain and the
    // Ctrl press.
    if (bypass->getValue() > 0.5f || inlineField.getText() != "b")
        result = fail ("B typed into a text field reached the editor");

    // A dialog without a text field passes the keys it does not use on; the editor lets them go.
    editor.grabKeyboardFocus();
    processor.setSlotPresetName (1, "User/Live");
    // Slot B is live after the 'a' above, so a copy that got through would put "User/Live" on slot
    // 0, which the check below would see.
    processor.setSlotPresetName (0, "User/Other");
    VornDialog::Factory::showConfirm (&editor, "Delete Preset", "Sure?", "Delete", "Cancel", nullptr);

    // The dialog takes the focus through the message loop, so the test pumps until its host holds
    // it.
    if (editor.dialogHosts.empty() ||
        !zyr::test::pumpUntil ([&] { return editor.dialogHosts.back()->hasKeyboardFocus (true); }))
        return fail ("the dialog did not take the focus");

    // Each letter, in either case, must be refused while the dialog has the focus; the first one
    // taken ends the child.
    for (const auto c : {'a', 'b', 'c', 'A', 'C'})
        if (key (c))
            return fail ("a key under the dialog was taken");

    // Beyond refusing the keys, nothing may have changed: the slot, bypass and slot 0's preset all
    // stay as they were.
    if (processor.isStateA.load() || bypass->getValue() > 0.5f || processor.slotPreset[0] != "User/Other")
        result = fail ("a key under the dialog reached the pedal");

    editor.removeFromDesktop();
    return result;
}

TEST (EditorKeys, InAWindowTextFieldsAndDialogsKeepTheirKeys)
{
    // The child procedure is run by name in its own process, and its exit code must be 0.
    EXPECT_EQ (zyr::test::runChild ({"shortcutsFromTheWindow"}), 0);
}
