/*
 * Tests of the slot context menu and the call-outs around it, run on a CalloutFixture editor plus,
 * where needed, a second processor and editor in the same process. The fixture's helpers open a
 * slot's menu, click an entry and wait for the menu to close, read a parameter back out of a
 * slot's stored state, and write straight into the process-wide state clipboard. A copy in one
 * editor reaches a paste in another only through that clipboard. The tests cover layout, copy and
 * paste, reset, clipboard checks, and which call-out closes which.
 */
#include "editor/StateClipboard.h"
#include "engine/Slots.h"
#include "tests/editor/CalloutTestSupport.h"
#include "tests/engine/StateTestHelpers.h"

#include <array>
#include <vector>

using namespace zyr::test;

namespace
{
    class SlotMenu : public CalloutFixture
    {
    protected:
        // Any open menu of the second editor is dismissed first. The editor is then destroyed
        // before the processor it was built on, and only then does the base fixture tear down its
        // own editor.
        void TearDown() override
        {
            if (otherEditor != nullptr)
                otherEditor->dismissStateContextMenu();

            otherEditor.reset();
            otherProcessor.reset();
            CalloutFixture::TearDown();
        }

        // A second instance with its own editor in the same process.
        void openSecondInstance()
        {
            // The processor comes first because the editor is constructed from a reference to it.
            otherProcessor = std::make_unique<ZyrAudioProcessor>();
            otherEditor = std::make_unique<ZyrAudioProcessorEditor> (*otherProcessor);
        }

        static BarButton& slotButton (ZyrAudioProcessorEditor& e, int slot)
        {
            // Slot 0 is A; any other number gives B.
            return slot == 0 ? e.slotAButton : e.slotBButton;
        }

        // Opens the slot's menu in that editor and clicks one entry as the framework delivers it.
        static void choose (ZyrAudioProcessorEditor& e, int slot, const juce::String& entry)
        {
            // The menu is anchored to the slot's own button, and its entries sit in the first
            // child of the call-out box. A failed ASSERT here only leaves this helper, so the
            // calling test goes on.
            e.showStateContextMenuForSlot (slot, slotButton (e, slot));
            auto* box = e.stateMenuCallout.getComponent();
            ASSERT_NE (box, nullptr);
            auto* button = buttonNamed (box->getChildComponent (0), entry);
            ASSERT_NE (button, nullptr) << entry;
            button->triggerClick();
            // Every entry closes the menu once it has acted.
            ASSERT_TRUE (pumpUntil ([&] { return e.stateMenuCallout == nullptr; })) << entry << " was not clicked";
        }

        static float parameterValue (ZyrAudioProcessor& p, const char* id)
        {
            return p.apvts.getParameter (id)->getValue();
        }

        // A parameter's value in a slot's stored state, in its own units.
        static double slotValue (ZyrAudioProcessor& p, int slot, const char* id)
        {
            // The sentinel -1.0e9 comes back both when the slot state cannot be read and when no
            // child carries the id, so a missing value fails the equality checks.
            juce::MemoryBlock blob;

            if (!p.getSlotState (slot, blob))
                return -1.0e9;

            // The tree's children each hold an "id" and a "value"; the first child whose id
            // matches is used.
            const auto tree = detail::readSlotTree (blob.getData(), blob.getSize());

            for (const auto& child : tree)
                if (child["id"].toString() == id)
                    return (double) child["value"];

            return -1.0e9;
        }

        static void setClipboardBlob (const juce::MemoryBlock& blob)
        {
            auto& board = processStateClipboard();
            // The clipboard lock is held while the blob is replaced, the same lock the tests take
            // before reading the board's fields.
            const juce::ScopedLock hold (board.lock);
            detail::copyBlob (board.blob, blob);
        }

        // One value for each of the ids::numTracked parameters, in the shape of a baseline.
        static std::vector<float> filled (float value) { return std::vector<float> (ids::numTracked, value); }

        static std::vector<float> baselineOf (ZyrAudioProcessor& p, int slot)
        {
            // Copied into a std::vector so it can be compared with filled() using ==.
            const auto values = p.slotBaselineValues (slot);
            return {values.begin(), values.end()};
        }

        std::unique_ptr<ZyrAudioProcessor> otherProcessor;
        std::unique_ptr<ZyrAudioProcessorEditor> otherEditor;
    };
}

// The menu of A and of B: four entries in order, the ends rounded, 32 pixels each.
TEST_F (SlotMenu, EntriesAndShape)
{
    // The first entry names the copy to the other slot: A's menu copies to B, B's menu copies to
    // A.
    const std::array<const char*, 2> firstEntry{"Copy A to B", "Copy B to A"};

    for (int slot = 0; slot < 2; ++slot)
    {
        SCOPED_TRACE (slot);
        editor->showStateContextMenuForSlot (slot, slotButton (*editor, slot));
        auto* menu = slotMenu();
        ASSERT_NE (menu, nullptr);
        EXPECT_EQ (menu->getBounds().getWidth(), 160);
        // Four entries of 32 pixels give the 128-pixel height.
        EXPECT_EQ (menu->getHeight(), 128);

        const std::array<const char*, 4> entries{firstEntry[(size_t) slot], "Copy state", "Paste state",
                                                 "Reset to default"};
        // The corners are in the order top-left, top-right, bottom-right, bottom-left. Only the
        // first entry rounds its top and only the last its bottom, so the column as a whole has
        // rounded ends.
        const std::array<std::array<bool, 4>, 4> corners{{{true, true, false, false},
                                                          {false, false, false, false},
                                                          {false, false, false, false},
                                                          {false, false, true, true}}};

        for (size_t i = 0; i < entries.size(); ++i)
        {
            auto* button = buttonNamed (menu, entries[i]);
            ASSERT_NE (button, nullptr) << entries[i];
            // Entry i starts at y = 32 * i; "Paste state", at i = 2, spans y 64 to 96.
            EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (0, 32 * (int) i, 160, 32));
            const std::array<bool, 4> rounded{button->roundTopLeft, button->roundTopRight, button->roundBottomRight,
                                              button->roundBottomLeft};
            EXPECT_EQ (rounded, corners[i]) << entries[i];
            EXPECT_EQ (button->textIndent, 16);
        }

        // The menu is closed before the other slot's menu is opened.
        editor->dismissStateContextMenu();
    }
}

// Copy state in one instance, paste into another instance's slot B: B gets the state, the name,
// the modified flag and the baseline.
TEST_F (SlotMenu, CopyAndPasteBetweenInstances)
{
    openSecondInstance();
    processor->apvts.getParameter (ids::zyrDriveDb)->setValueNotifyingHost (0.9f);
    processor->setSlotMeta (0, "User/Mine", true, true, filled (0.25f));
    // Drive is read back from slot A's stored state, so the check after the paste compares values
    // in the same units.
    const auto drive = slotValue (*processor, 0, ids::zyrDriveDb);

    choose (*editor, 0, "Copy state");
    {
        auto& board = processStateClipboard();
        const juce::ScopedLock hold (board.lock);
        EXPECT_EQ (board.name, "User/Mine");
        EXPECT_TRUE (board.dirty);
        EXPECT_TRUE (board.hasBaseline);
    }

    // The paste goes through the other editor, so the state crosses instances only via the
    // process-wide clipboard.
    choose (*otherEditor, 1, "Paste state");

    EXPECT_DOUBLE_EQ (slotValue (*otherProcessor, 1, ids::zyrDriveDb), drive);
    EXPECT_NE (slotValue (*otherProcessor, 0, ids::zyrDriveDb), drive) << "A stays as it was";
    EXPECT_EQ (otherProcessor->slotPreset[1], "User/Mine");
    EXPECT_TRUE (otherProcessor->slotDirty[1].load());
    EXPECT_TRUE (otherProcessor->slotHasBaseline[1].load());
    EXPECT_EQ (baselineOf (*otherProcessor, 1), filled (0.25f));
    EXPECT_EQ (otherEditor->slotNames[1], "User/Mine");
    EXPECT_FLOAT_EQ (otherEditor->clickFlashOverlay.peakAlpha, 0.35f);
}

TEST_F (SlotMenu, CopyToTheOtherSlot)
{
    processor->apvts.getParameter (ids::zyrFreq)->setValueNotifyingHost (0.8f);
    processor->setSlotPresetName (0, "User/Live Take");
    choose (*editor, 0, "Copy A to B");

    // B's frequency must equal A's as stored, whatever units the stored state uses.
    EXPECT_DOUBLE_EQ (slotValue (*processor, 1, ids::zyrFreq), slotValue (*processor, 0, ids::zyrFreq));
    EXPECT_EQ (processor->slotPreset[1], "User/Live Take");
    EXPECT_EQ (editor->slotNames[1], "User/Live Take");
}

// Paste is offered only for a valid clipboard, and checks it again when clicked.
TEST_F (SlotMenu, InvalidClipboardDisablesPaste)
{
    // The lambda opens B's menu and leaves it open. The loop dismisses it; the last check clicks
    // inside it.
    const auto pasteEnabled = [this]
    {
        editor->showStateContextMenuForSlot (1, editor->slotBButton);
        auto* paste = buttonNamed (slotMenu(), "Paste state");
        const auto enabled = paste != nullptr && paste->isEnabled();
        return enabled;
    };

    juce::MemoryBlock valid;
    ASSERT_TRUE (processor->getSlotState (0, valid));
    juce::MemoryBlock garbage ("not a state", 11);
    juce::MemoryBlock otherType;
    // A well-formed binary XML state whose tree is not a slot state.
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("ZYRStateV1"), otherType);

    // Only the last case holds a real slot state. blob == valid is true just for it, so only then
    // is Paste expected to be enabled.
    const std::pair<const char*, juce::MemoryBlock> cases[]{
        {"empty", {}}, {"garbage", garbage}, {"another tree", otherType}, {"a slot state", valid}};

    for (const auto& [what, blob] : cases)
    {
        SCOPED_TRACE (what);
        setClipboardBlob (blob);
        EXPECT_EQ (pasteEnabled(), blob == valid);
        editor->dismissStateContextMenu();
    }

    // Valid when the menu opened, spoilt before the click: B keeps its state.
    processor->apvts.getParameter (ids::zyrDriveDb)->setValueNotifyingHost (0.95f);
    juce::MemoryBlock changed;
    ASSERT_TRUE (processor->getSlotState (0, changed));
    // The clipboard holds the changed A state while the menu opens, which enables Paste; garbage
    // then replaces it before the click.
    setClipboardBlob (changed);
    const auto before = slotValue (*processor, 1, ids::zyrDriveDb);
    ASSERT_TRUE (pasteEnabled());
    setClipboardBlob (garbage);
    buttonNamed (slotMenu(), "Paste state")->triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return editor->stateMenuCallout == nullptr; })) << "the paste was not clicked";
    // The check made on click rejects the garbage, so B keeps the drive it had before.
    EXPECT_DOUBLE_EQ (slotValue (*processor, 1, ids::zyrDriveDb), before);
}

// Reset to default: the defaults, named "Factory/Default", clean, with the defaults as baseline.
TEST_F (SlotMenu, ResetToDefault)
{
    // The bypass is switched on, away from its default, so the test can show that the reset leaves
    // it alone.
    auto& bypass = *processor->apvts.getParameter (ids::bypassOn);
    bypass.setValueNotifyingHost (1.0f);
    processor->apvts.getParameter (ids::zyrDriveDb)->setValueNotifyingHost (0.9f);
    processor->apvts.getParameter (ids::globalMix)->setValueNotifyingHost (0.3f);
    processor->setSlotMeta (0, "User/Loud", true, true, filled (0.7f));

    choose (*editor, 0, "Reset to default");

    std::vector<float> defaults;

    // Defaults are gathered in ids::tracked order, which is the order the baseline is compared in.
    for (const auto* id : ids::tracked)
    {
        auto* parameter = processor->apvts.getParameter (id);
        defaults.push_back (parameter->getDefaultValue());
        EXPECT_FLOAT_EQ (parameterValue (*processor, id), parameter->getDefaultValue()) << id;
    }

    EXPECT_FLOAT_EQ (bypass.getValue(), 1.0f) << "the bypass is not part of a slot";
    EXPECT_EQ (processor->slotPreset[0], "Factory/Default");
    EXPECT_FALSE (processor->slotDirty[0].load());
    EXPECT_TRUE (processor->slotHasBaseline[0].load());
    EXPECT_EQ (baselineOf (*processor, 0), defaults);
    EXPECT_EQ (editor->slotNames[0], "Factory/Default");
    EXPECT_FALSE (editor->slotDirty[0]);
    // The flash after a reset peaks at 0.3, whereas the paste test expects 0.35.
    EXPECT_FLOAT_EQ (editor->clickFlashOverlay.peakAlpha, 0.3f);
}

// The host restores a state while the editor is open; a copy taken afterwards carries the restored
// baseline, not the one the editor showed before, and the pasted slot's modified flag is right.
TEST_F (SlotMenu, CopyAfterAHostRestoreCarriesTheRestoredBaseline)
{
    openSecondInstance();
    // The editor shows slot A's old state before the host restores a new one.
    editor->refreshSlotUi (0);

    ZyrAudioProcessor source;
    source.setSlotMeta (0, "User/Restored", true, true, filled (0.6f));
    juce::MemoryBlock state;
    // A separate processor serialises a full state whose slot A carries the "User/Restored" name
    // and a baseline of 0.6.
    source.getStateInformation (state);

    processor->setStateInformation (state.getData(), (int) state.getSize());
    // The restored slot data only reaches the processor once its poller has run, so this waits for
    // that before the baseline is checked.
    ASSERT_TRUE (settlePoller (*processor));
    ASSERT_EQ (baselineOf (*processor, 0), filled (0.6f));

    choose (*editor, 0, "Copy state");
    {
        auto& board = processStateClipboard();
        const juce::ScopedLock hold (board.lock);
        EXPECT_EQ (board.values, filled (0.6f));
        EXPECT_TRUE (board.hasBaseline);
    }

    choose (*otherEditor, 1, "Paste state");
    EXPECT_EQ (baselineOf (*otherProcessor, 1), filled (0.6f));
    EXPECT_EQ (otherProcessor->slotPreset[1], "User/Restored");
}

// Only one call-out at a time: the slot menu closes the browser, the browser closes the menu, and
// B's menu closes A's.
TEST_F (SlotMenu, OneCalloutAtATime)
{
    // The preset browser is opened first, so opening the slot menu has a call-out to close.
    ASSERT_NE (openBrowser(), nullptr);
    const juce::Component::SafePointer<juce::CallOutBox> browserShown (browserBox());

    editor->showStateContextMenuForSlot (1, editor->slotBButton);
    // The editor drops its pointer to the browser at once, even though the box itself only goes
    // away once posted messages are delivered.
    EXPECT_EQ (editor->presetCallout.getComponent(), nullptr);
    ASSERT_NE (slotMenu(), nullptr);
    // Posted messages only: a browser that timed out would have needed a timer.
    EXPECT_TRUE (deliverPostedMessages());
    EXPECT_EQ (browserShown.getComponent(), nullptr) << "the browser is gone, well before it would time out";

    const juce::Component::SafePointer<juce::CallOutBox> menuOfB (editor->stateMenuCallout.getComponent());
    // Opening A's menu while B's is up hides B's box and replaces the editor's pointer with A's
    // new box.
    editor->showStateContextMenuForSlot (0, editor->slotAButton);
    ASSERT_NE (menuOfB.getComponent(), nullptr);
    EXPECT_FALSE (menuOfB->isVisible()) << "B's menu fades out";
    EXPECT_NE (editor->stateMenuCallout.getComponent(), menuOfB.getComponent());
    // The new menu really is A's, since its first entry is "Copy A to B".
    ASSERT_NE (buttonNamed (slotMenu(), "Copy A to B"), nullptr);

    const juce::Component::SafePointer<juce::CallOutBox> menuOfA (editor->stateMenuCallout.getComponent());
    // Opening the browser clears the menu pointer at once, while A's box stays alive but hidden
    // until it has faded out.
    ASSERT_NE (openBrowser(), nullptr);
    EXPECT_EQ (editor->stateMenuCallout.getComponent(), nullptr);
    ASSERT_NE (menuOfA.getComponent(), nullptr);
    EXPECT_FALSE (menuOfA->isVisible());
    EXPECT_NE (browserBox(), nullptr);
}

// Closing the view with a call-out open, or with the menu fading out, leaves nothing behind.
TEST_F (SlotMenu, TeardownWithCalloutsOpen)
{
    enum Open
    {
        menu,
        browser,
        fadingMenu
    };

    for (const auto open : {menu, browser, fadingMenu})
    {
        SCOPED_TRACE ((int) open);

        // Each pass destroys the editor at its end, so a fresh one is built on the same processor
        // for the next pass.
        if (editor == nullptr)
            editor = std::make_unique<ZyrAudioProcessorEditor> (*processor);

        if (open == browser)
            editor->showPresetCalloutMenu();
        else
            editor->showStateContextMenuForSlot (1, editor->slotBButton);

        const juce::Component::SafePointer<juce::CallOutBox> box (
            open == browser ? editor->presetCallout.getComponent() : editor->stateMenuCallout.getComponent());
        ASSERT_NE (box.getComponent(), nullptr);

        // The menu is dismissed so that the editor is destroyed while the box is still fading out.
        if (open == fadingMenu)
            editor->dismissStateContextMenu();

        // Destroying the editor must leave no box alive once the posted messages have been
        // delivered.
        editor.reset();
        EXPECT_TRUE (deliverPostedMessages());
        EXPECT_EQ (box.getComponent(), nullptr);
        EXPECT_TRUE (settleDelayedCalls()); // the re-anchoring and fade timers find nothing
    }
}
