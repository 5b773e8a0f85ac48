/*
 * Checks that the editor's controls follow the processor: preset keys split into folder and name,
 * on/off buttons take paired fill and text colours, the preset box shows the live slot's name with
 * a modified marker, and bypass drives a dimming overlay whose fade restarts correctly. Fixture
 * tests build an editor with makeEditor and call its sync methods directly, so no message loop is
 * involved. The window tests run as child procedures with a shown editor and pump messages until
 * the processor's change message has been handled asynchronously.
 */
#include "tests/editor/EditorTestSupport.h"

using namespace zyr::test::editor;

namespace
{
    using EditorDisplaySync = EditorFixture;

    // Every case below expects one of these two fills, light when on and dark when off, with white
    // or dark text depending on the tone.
    const juce::Colour light{0xffe6e7e8}, dark{0xff2d2d2d}, white{0xffffffff};

    // Fails unless the button uses custom colours at all, so a button drawn with default colours
    // cannot pass by coincidence; what labels the failing button.
    void expectColours (const BarButton& button, juce::Colour fill, juce::Colour text, const char* what)
    {
        EXPECT_TRUE (button.useCustomColours) << what;
        EXPECT_EQ (button.customFillColour, fill) << what;
        EXPECT_EQ (button.customTextColour, text) << what;
    }
}

TEST (EditorPresetKey, SplitsFolderAndName)
{
    struct Case
    {
        const char* key;
        bool split;
        const char* folder;
        const char* name;
    };

    // A key splits only when a slash sits neither first nor last. The folder is the first segment
    // and the name the last, so "User/Sub/My Lead" gives User and My Lead, and "a//b" still gives
    // a and b.
    for (const auto& c :
         {Case{"Factory/Default", true, "Factory", "Default"}, Case{"User/Sub/My Lead", true, "User", "My Lead"},
          Case{"a//b", true, "a", "b"}, Case{"Default", false, "<", ">"}, Case{"/Lead", false, "<", ">"},
          Case{"User/", false, "<", ">"}, Case{"", false, "<", ">"}})
    {
        // Sentinel values reveal whether a failed split wrote to its outputs.
        juce::String folder ("<"), name (">");
        EXPECT_EQ (ZyrAudioProcessorEditor::splitPresetKey (c.key, folder, name), c.split) << c.key;
        // When the split fails, the outputs are checked only for keys with no slash (index -1) or
        // a leading one (index 0), and there they must stay "<" and ">". For "User/" the slash is
        // at index 4, so its outputs are not checked.
        if (c.split || juce::String (c.key).indexOfChar ('/') <= 0)
        {
            EXPECT_EQ (folder, c.folder) << c.key;
            EXPECT_EQ (name, c.name) << c.key;
        }
    }
}

TEST (EditorButtonColours, PairsByStateAndTone)
{
    struct Case
    {
        bool on, dark;
        juce::Colour fill, text;
    };

    // Fill follows the on state alone. Text is white in the light tone and dark in the dark tone,
    // whatever the state.
    for (const auto& c : {Case{true, false, light, white}, Case{false, false, dark, white},
                          Case{true, true, light, dark}, Case{false, true, dark, dark}})
    {
        const auto colours = ZyrAudioProcessorEditor::makeButtonColours (c.on, c.dark);
        EXPECT_EQ (colours.fill, c.fill) << c.on << c.dark;
        EXPECT_EQ (colours.text, c.text) << c.on << c.dark;
    }
}

TEST_F (EditorDisplaySync, PresetBoxShowsTheActiveSlotsName)
{
    struct Case
    {
        const char* key;
        bool dirty;
        const char* shown;
    };

    auto& e = makeEditor();

    // The shown text has one space on each side and is trimmed first, so "  User/Padded  " shows "
    // Padded ". Keys that do not split show whole, blank or whitespace keys show Default, and a
    // dirty slot appends " *".
    for (const auto& c :
         {Case{"Factory/Default", false, " Default "}, Case{"User/Sub/My Lead", false, " My Lead "},
          Case{"  User/Padded  ", false, " Padded "}, Case{"Default", false, " Default "},
          Case{"/Lead", false, " /Lead "}, Case{"User/", false, " User/ "}, Case{"", false, " Default "},
          Case{"   ", false, " Default "}, Case{"User/Edited", true, " Edited * "}, Case{"", true, " Default * "}})
    {
        // The other slot holds a wrong name and the opposite dirty flag, so each expectation
        // passes only if the display reads the active slot alone.
        for (int slot : {0, 1})
        {
            e.activeSlot = slot;
            e.slotNames[(size_t) slot] = c.key;
            e.slotNames[(size_t) (1 - slot)] = "Other/Wrong";
            e.slotDirty[(size_t) slot] = c.dirty;
            e.slotDirty[(size_t) (1 - slot)] = !c.dirty;
            e.updatePresetDisplay();
            EXPECT_EQ (e.presetBox.getButtonText(), c.shown) << "'" << c.key << "' in slot " << slot;
        }
    }
}

TEST_F (EditorDisplaySync, ButtonsFollowTheirParameters)
{
    auto& e = makeEditor();

    struct Case
    {
        float filter, polarity;
        int limiter;
        float channelMode;
    };

    for (const auto& c : {Case{1.0f, 0.0f, 0, 0.0f}, Case{0.0f, 1.0f, 1, 1.0f}, Case{1.0f, 1.0f, 2, 0.0f},
                          Case{0.0f, 0.0f, 1, 1.0f}, Case{1.0f, 0.0f, 2, 0.0f}})
    {
        SCOPED_TRACE (testing::Message() << "filter " << c.filter << " polarity " << c.polarity << " limiter "
                                         << c.limiter << " channel " << c.channelMode);
        setParam (ids::filterButton, c.filter);
        setParam (ids::wetPolarity, c.polarity);
        // The limiter parameter holds a mode index of 0 to 2. It is converted to its normalised
        // value so the stored choice matches c.limiter.
        setParam (ids::limiterButton, param (ids::limiterButton).convertTo0to1 ((float) c.limiter));
        setParam (ids::channelMode, c.channelMode);
        e.syncUiFromParameters();

        // The two-state parameters are read as on above 0.5, the same threshold the buttons are
        // expected to use.
        const bool post = c.filter > 0.5f, inverted = c.polarity > 0.5f, dual = c.channelMode > 0.5f;
        EXPECT_EQ (e.filterPlacementButton.getButtonText(), post ? "FILTERS: POST" : "FILTERS: PRE");
        expectColours (e.filterPlacementButton, post ? light : dark, white, "filter");
        EXPECT_EQ (e.polarityButton.getButtonText(), inverted ? "PH 180" : "PH 0");
        expectColours (e.polarityButton, inverted ? light : dark, white, "polarity");

        static const char* const limiterTexts[]{"OFF", "SAFE", "AGGRO"};
        EXPECT_EQ (e.limiterModeButton.getButtonText(), limiterTexts[c.limiter]);
        EXPECT_EQ ((int) e.limiterModeButton.getProperties()["modeIndex"], c.limiter);
        // Any limiter mode above OFF takes the light fill, and only AGGRO (index 2) switches its
        // text to dark.
        expectColours (e.limiterModeButton, c.limiter > 0 ? light : dark, c.limiter == 2 ? dark : white, "limiter");

        EXPECT_EQ (e.channelModeButton.getButtonText(), dual ? "DUAL MONO" : "STEREO");
        EXPECT_EQ (e.channelModeButton.getToggleState(), dual);
        // Dual mono is the one case here whose text colour is opaque black rather than the shared
        // dark or white.
        expectColours (e.channelModeButton, dual ? light : dark, dual ? juce::Colour (0xff000000) : white, "channel");
    }
}

TEST_F (EditorDisplaySync, MonoBusesShowMonoAndTakeNoClicks)
{
    auto& e = makeEditor();
    auto& button = e.channelModeButton;

    auto layout = processor->getBusesLayout();
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
    ASSERT_TRUE (processor->setBusesLayout (layout));

    // The button is refreshed explicitly, after the layout change, so the assertions see the mono
    // state.
    e.updateChannelModeButton();
    EXPECT_EQ (button.getButtonText(), "MONO");
    EXPECT_FALSE (button.getClickingTogglesState());
    // Both start true so that a query which failed to write them could not pass the checks.
    bool self = true, children = true;
    button.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
    EXPECT_FALSE (button.textFromBrightness);
    // In mono the button looks disabled: a translucent dark fill with grey text. Its text colour
    // is not derived from brightness.
    expectColours (button, juce::Colour (0x8c2d2d2d), juce::Colour (0xff8e8e8e), "mono");

    // The stereo pair is live again after the next refresh.
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    ASSERT_TRUE (processor->setBusesLayout (layout));
    e.updateChannelModeButton();
    EXPECT_EQ (button.getButtonText(), "STEREO");
    EXPECT_TRUE (button.getClickingTogglesState());
    button.getInterceptsMouseClicks (self, children);
    EXPECT_TRUE (self);
    EXPECT_TRUE (children);
}

TEST_F (EditorDisplaySync, BypassDimsAndRestartsItsFadeFromNothing)
{
    auto& e = makeEditor();
    auto& overlay = e.bypassDimOverlay;
    ASSERT_FALSE (overlay.isVisible());

    // Turning bypass on hides the LED display and starts the overlay in mode 1, the fade-in.
    setParam (ids::bypassOn, 1.0f);
    e.syncUiFromParameters();
    EXPECT_FALSE (e.ledDisplay.isVisible());
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_EQ (overlay.mode, 1);

    // Half way through the fade-in, bypass goes off: it fades out from where it is.
    overlay.setAlpha (0.4f);
    setParam (ids::bypassOn, 0.0f);
    e.syncUiFromParameters();
    EXPECT_TRUE (e.ledDisplay.isVisible());
    EXPECT_EQ (overlay.mode, 2);
    // Mode 2 with phase 1 is a fade-out starting from the alpha set just before, 0.4, rather than
    // from full.
    EXPECT_EQ (overlay.phase, 1);
    EXPECT_NEAR (overlay.startAlpha, 0.4f, 0.01f);
    EXPECT_TRUE (overlay.isVisible());

    // On again while fading out: the fade-in starts from alpha 0.
    overlay.setAlpha (0.3f);
    setParam (ids::bypassOn, 1.0f);
    e.syncUiFromParameters();
    EXPECT_EQ (overlay.mode, 1);
    EXPECT_EQ (overlay.phase, 0);
    // The restarted fade-in starts from zero and resets the overlay's alpha as well, whatever
    // alpha the fade-out had reached.
    EXPECT_FLOAT_EQ (overlay.startAlpha, 0.0f);
    EXPECT_FLOAT_EQ (overlay.getAlpha(), 0.0f);
}

TEST_F (EditorDisplaySync, BypassOffWithNothingShownOnlyKeepsItHidden)
{
    auto& e = makeEditor();
    // The editor believes bypass is shown, but the overlay is idle at alpha 0 and the parameter is
    // off. The sync must only hide the overlay and clear the flag, without starting a fade-out
    // (mode stays 0).
    e.shownBypass = true;
    e.bypassDimmingShown = true;
    e.bypassDimOverlay.mode = 0;
    e.bypassDimOverlay.setAlpha (0.0f);
    e.syncUiFromParameters();
    EXPECT_FALSE (e.bypassDimOverlay.isVisible());
    EXPECT_EQ (e.bypassDimOverlay.mode, 0);
    EXPECT_FALSE (e.bypassDimmingShown);
}

TEST_F (EditorDisplaySync, ModifiedMarkerFollowsTheLiveSlot)
{
    auto& e = makeEditor();
    e.slotNames[0] = "User/Lead";
    e.updatePresetDisplay();
    ASSERT_EQ (e.presetBox.getButtonText(), " Lead ");

    // The sync takes the dirty flags from the processor. A flag on the other slot must leave the
    // marker off.
    processor->slotDirty[1] = true; // not the live slot
    e.syncUiFromParameters();
    EXPECT_EQ (e.presetBox.getButtonText(), " Lead ");

    processor->slotDirty[0] = true;
    e.syncUiFromParameters();
    EXPECT_EQ (e.presetBox.getButtonText(), " Lead * ");
    processor->slotDirty[0] = false;
    e.syncUiFromParameters();
    EXPECT_EQ (e.presetBox.getButtonText(), " Lead ");
}

TEST_F (EditorDisplaySync, ChangeMessagesOnlyFlagAnUpdate)
{
    auto& e = makeEditor();
    juce::ChangeBroadcaster stranger;

    // A message from any broadcaster other than the processor is ignored.
    e.changeListenerCallback (&stranger);
    EXPECT_FALSE (e.processorChanged);
    EXPECT_FALSE (e.isUpdatePending());

    // The processor's message only sets the flag and posts an async update. The test cancels that
    // update and clears the flag so nothing runs later.
    e.changeListenerCallback (processor.get());
    EXPECT_TRUE (e.processorChanged);
    EXPECT_TRUE (e.isUpdatePending());
    e.cancelPendingUpdate();
    e.processorChanged = false;

    // While the editor is closing, even the processor's message is dropped.
    e.isClosing = true;
    e.changeListenerCallback (processor.get());
    EXPECT_FALSE (e.processorChanged);
    e.isClosing = false;
}

//==================================================================================================
// On a display: the change message reaches a showing editor.
namespace
{
    // The state a host saved while slot B was live and named.
    juce::MemoryBlock stateWithSlotBLive (const juce::String& nameB)
    {
        // A separate processor builds the saved state, so the processor under test changes only
        // through setStateInformation.
        ZyrAudioProcessor other;
        other.prepareToPlay (48000.0, 512);
        other.selectStateB();
        other.setSlotPresetName (1, nameB);
        juce::MemoryBlock state;
        other.getStateInformation (state);
        return state;
    }
}

ZYR_CHILD_PROCEDURE (hostRestoreSwitchesTheShownSlot)
{
    juce::String whyNot;
    auto processor = windowChildProcessor (whyNot);
    if (processor == nullptr)
        return failWith (whyNot);

    auto e = std::make_unique<ZyrAudioProcessorEditor> (*processor);
    {
        EditorWindow window (*e);
        if (!waitUntilShowing (*e) || e->activeSlot != 0)
            return failWith ("the editor did not show with slot A");

        const auto state = stateWithSlotBLive ("User/Restored");
        processor->setStateInformation (state.getData(), (int) state.getSize());
        // The restore reaches the editor only through its async change handling, so messages are
        // pumped until both the slot and the name have arrived.
        zyr::test::pumpUntil ([&] { return e->activeSlot == 1 && e->presetBox.getButtonText() == " Restored "; });

        // isStateA false means the restore made slot B live in the processor itself, not just in
        // the editor.
        if (processor->isStateA.load())
            return failWith ("the restore did not make slot B live");
        if (e->activeSlot != 1 || e->slotAButton.active || !e->slotBButton.active)
            return failWith ("the editor still shows slot A");
        if (e->presetBox.getButtonText() != " Restored ")
            return failWith ("preset box: '" + e->presetBox.getButtonText() + "'");
    }
    // The window leaves its scope first, and only then is the editor it showed destroyed.
    e.reset();
    return 0;
}

ZYR_CHILD_PROCEDURE (emptyNameInAChangeLeavesTheShownName)
{
    juce::String whyNot;
    auto processor = windowChildProcessor (whyNot);
    if (processor == nullptr)
        return failWith (whyNot);

    auto e = std::make_unique<ZyrAudioProcessorEditor> (*processor);
    {
        EditorWindow window (*e);
        if (!waitUntilShowing (*e))
            return failWith ("the editor did not show");

        processor->setSlotPresetName (0, "User/Kept");
        if (!zyr::test::pumpUntil ([&] { return e->presetBox.getButtonText() == " Kept "; }))
            return failWith ("the name did not arrive: '" + e->presetBox.getButtonText() + "'");

        {
            // The name is cleared under the processor's slot-name lock, bypassing
            // setSlotPresetName, so the change message below has to be sent by hand.
            const juce::SpinLock::ScopedLockType lock (processor->slotNameLock);
            processor->slotPreset[0] = {};
        }
        e->changeListenerCallback (processor.get());
        // The flag is cleared and no update is pending only once the handler has run, so the
        // checks that follow see its result.
        if (!zyr::test::pumpUntil ([&] { return !e->processorChanged.load() && !e->isUpdatePending(); }))
            return failWith ("the change was not taken up");
        if (e->slotNames[0] != "User/Kept" || e->presetBox.getButtonText() != " Kept ")
            return failWith ("an empty name replaced the shown one");
    }
    e.reset();
    return 0;
}

TEST (EditorDisplaySyncWindow, HostRestoreSwitchesTheShownSlot)
{
    // Runs the named procedure in a child process that can open a window; zero means every check
    // in it passed.
    EXPECT_EQ (runWindowChild ("hostRestoreSwitchesTheShownSlot"), 0);
}

TEST (EditorDisplaySyncWindow, EmptyNameInAChangeLeavesTheShownName)
{
    EXPECT_EQ (runWindowChild ("emptyNameInAChangeLeavesTheShownName"), 0);
}
