#include "tests/editor/EditorTestSupport.h"

#include <thread>

using namespace zyr::test::editor;

namespace
{
    using EditorTeardown = EditorFixture;
    using EditorTeardownThreads = EditorFixture;
}

// Closing the view mid-drag must not leave the host's change gesture open: hosts that record
// automation would otherwise stay in touch mode for that parameter.
TEST_F (EditorTeardown, ClosingMidDragEndsTheGestureOnce)
{
    struct Case
    {
        const char* id;
        juce::Slider& (*slider) (ZyrAudioProcessorEditor&);
    };

    const Case cases[]{
        {ids::zyrDriveDb, [] (ZyrAudioProcessorEditor& e) -> juce::Slider& { return e.driveKnob; }},
        {ids::inputGain, [] (ZyrAudioProcessorEditor& e) -> juce::Slider& { return e.inputSlider; }},
        {ids::hpfHz, [] (ZyrAudioProcessorEditor& e) -> juce::Slider& { return e.hpfKnob; }},
        {ids::globalMix, [] (ZyrAudioProcessorEditor& e) -> juce::Slider& { return e.mixKnob; }},
    };

    for (const auto& c : cases)
    {
        auto& e = makeEditor();
        e.infoPanel.setVisible (true);
        GestureRecorder gestures (param (c.id));

        beginDrag (c.slider (e), -30.0f);
        ASSERT_EQ (gestures.begins, 1) << c.id;
        ASSERT_EQ (gestures.ends, 0) << c.id;

        closeEditor();
        EXPECT_EQ (gestures.ends, 1) << c.id;
        pump();
        EXPECT_EQ (gestures.ends, 1) << c.id;
    }
}

TEST_F (EditorTeardown, ClosingAfterADragEndsNothingMore)
{
    auto& e = makeEditor();
    GestureRecorder gestures (param (ids::zyrAmount));

    beginDrag (e.amountKnob, -30.0f);
    endDrag (e.amountKnob, -30.0f);
    ASSERT_EQ (gestures.begins, 1);
    ASSERT_EQ (gestures.ends, 1);

    closeEditor();
    EXPECT_EQ (gestures.ends, 1);
}

TEST_F (EditorTeardown, ClosingMidDelayDragEndsItsGesture)
{
    auto& e = makeEditor();
    e.infoPanel.setVisible (true);
    GestureRecorder gestures (param (ids::msDelayForPhase));

    auto& delay = e.phaseDelayControl;
    const auto centre = delay.getLocalBounds().getCentre().toFloat();
    delay.mouseDown (mouseEvent (delay, centre));
    delay.mouseDrag (mouseEvent (delay, centre.translated (0.0f, -40.0f), leftButton, 1, centre));
    ASSERT_EQ (gestures.begins, 1);

    closeEditor();
    EXPECT_EQ (gestures.ends, 1);
}

TEST_F (EditorTeardown, ClosedEditorHearsNothingMore)
{
    auto& e = makeEditor();
    e.changeListenerCallback (processor.get()); // an update posted just before closing
    closeEditor();

    // Parameter changes, change messages and the posted update arrive after the close.
    setParam (ids::zyrDriveDb, 0.2f);
    setParam (ids::bypassOn, 1.0f);
    processor->setSlotPresetName (0, "User/After");
    processor->sendChangeMessage();
    pump (60);
    SUCCEED();
}

TEST_F (EditorTeardown, TheOtherEditorOfTheProcessKeepsWorking)
{
    auto other = std::make_unique<ZyrAudioProcessor>();
    other->prepareToPlay (48000.0, 512);
    auto second = std::make_unique<ZyrAudioProcessorEditor> (*other);
    makeEditor();

    closeEditor();
    other->apvts.getParameter (ids::filterButton)->setValueNotifyingHost (0.0f);
    second->syncUiFromParameters();
    EXPECT_EQ (second->filterPlacementButton.getButtonText(), "FILTERS: PRE");
    EXPECT_NE (second->calloutLookAndFeel, nullptr);

    second.reset();
    other.reset();
}

// A host that deletes the view on its own thread, after taking it off its window. The destructor
// takes the message-manager lock first; the message thread meanwhile keeps opening and closing
// another editor, whose shortcut subscription shares the process-wide list.
TEST_F (EditorTeardownThreads, DeletedOffTheMessageThread)
{
    for (int round = 0; round < 4; ++round)
    {
        auto doomed = std::make_unique<ZyrAudioProcessorEditor> (*processor);
        auto otherProcessor = std::make_unique<ZyrAudioProcessor>();
        GestureRecorder gestures (param (ids::zyrDriveDb));
        beginDrag (doomed->driveKnob, -20.0f);
        pump (20);

        std::atomic<bool> done{false};
        std::thread host (
            [&]
            {
                doomed.reset();
                done = true;
            });

        while (! done)
        {
            auto neighbour = std::make_unique<ZyrAudioProcessorEditor> (*otherProcessor);
            pump (2);
            neighbour.reset();
        }
        host.join();

        EXPECT_EQ (gestures.begins, 1);
        EXPECT_EQ (gestures.ends, 1);

        // Whatever was posted for the deleted editor finds nothing.
        processor->sendChangeMessage();
        setParam (ids::zyrDriveDb, 0.4f);
        pump (40);
    }
}
