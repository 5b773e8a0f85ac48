#include "tests/editor/EditorTestSupport.h"
#include "ui/rescale/Editor.h"

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

using namespace zyr::test::editor;

namespace
{
    using EditorTeardown = EditorFixture;
    using EditorTeardownThreads = EditorFixture;

    // Whether the message thread finds a view half-destroyed when it runs: the editor closing, or
    // the editor gone while a child of it or a component around it is still there. Each look goes
    // through weak references, as the view's delayed calls and the framework's posted messages do.
    class HalfDestroyedWatch
    {
    public:
        explicit HalfDestroyedWatch (ZyrAudioProcessorEditor& watched)
            : editor (&watched)
        {
            views.emplace_back (&watched);
            views.emplace_back (&watched.presetBox);

            for (auto* parent = watched.getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
                views.emplace_back (parent);
        }

        // Looks once; whether anything of the view is left.
        bool look()
        {
            if (auto* e = editor.get())
            {
                sightings += e->isClosing ? 1 : 0;
                return true;
            }

            const auto left =
                std::count_if (views.begin(), views.end(), [] (const auto& view) { return view != nullptr; });
            sightings += (int) left;
            return left > 0;
        }

        int sightings = 0;

    private:
        juce::WeakReference<ZyrAudioProcessorEditor> editor;
        std::vector<juce::Component::SafePointer<juce::Component>> views;
    };

    // A thread of the host's deletes the view, the editor or the wrapper around it, while the message
    // thread runs what is queued: among it a look at the view that queues the next until nothing of
    // the view is left, so the message thread looks whenever the host's thread lets it run. How often
    // it found the view half-destroyed (ThreadSanitizer also sees such a look race with the teardown).
    int deleteOnAHostThread (std::unique_ptr<juce::Component>& view, ZyrAudioProcessorEditor& editor)
    {
        const auto watch = std::make_shared<HalfDestroyedWatch> (editor);

        struct Looker
        {
            static void queue (std::shared_ptr<HalfDestroyedWatch> w)
            {
                juce::MessageManager::callAsync (
                    [w]
                    {
                        if (w->look())
                            queue (w);
                    });
            }
        };
        Looker::queue (watch);

        std::atomic<bool> done{false};
        std::thread host (
            [&]
            {
                view.reset();
                done = true;
            });

        while (!done)
            zyr::test::pumpMessages (1);

        host.join();
        return watch->sightings;
    }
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
// takes the message-manager lock before anything else: the message thread meanwhile keeps joining
// and leaving the process-wide shortcut list, which only the message thread may touch.
TEST_F (EditorTeardownThreads, DeletedOffTheMessageThread)
{
    auto otherProcessor = std::make_unique<ZyrAudioProcessor>();

    for (int round = 0; round < 4; ++round)
    {
        auto doomed = std::make_unique<ZyrAudioProcessorEditor> (*processor);
        GestureRecorder gestures (param (ids::zyrDriveDb));
        beginDrag (doomed->driveKnob, -20.0f);
        pump (20);

        std::atomic<bool> go{false}, done{false};
        std::thread host (
            [&]
            {
                while (!go)
                    std::this_thread::yield();
                doomed.reset();
                done = true;
            });

        vornUiShortcuts::Subscription neighbour;
        while (!done)
        {
            for (int i = 0; i < 200; ++i)
            {
                neighbour.subscribe (&otherProcessor->uiShortcutsEnabled, "ZYR", (int) otherProcessor->wrapperType,
                                     [] {});
                neighbour.unsubscribe();
                go = true;
            }
            pump (1);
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

// A host that deletes the view on its own thread while the preset browser, the slot menu or the
// scale menu is open, the browser's placing calls pending: the destructor closes the call-outs
// under the message-manager lock, so nothing modal is left behind, and the lock lasts until the
// view is gone whole, so the message thread never finds it half-destroyed. Whatever dismisses what
// is modal afterwards reaches nothing of the deleted view.
TEST_F (EditorTeardownThreads, CallOutsCloseWhenDeletedOffTheMessageThread)
{
    using Boxes = std::vector<juce::CallOutBox*>;

    struct Case
    {
        const char* name;
        bool inHostsView; // in the resizable wrapper that the host is given, which the host deletes
        Boxes (*open) (ZyrAudioProcessorEditor&);
    };

    const Case cases[]{
        {"preset browser", false,
         [] (ZyrAudioProcessorEditor& e)
         {
             e.showPresetCalloutMenu();
             return Boxes{e.presetCallout.getComponent()};
         }},
        {"slot menu", false,
         [] (ZyrAudioProcessorEditor& e)
         {
             e.showStateContextMenuForSlot (1, e.slotBButton);
             return Boxes{e.stateMenuCallout.getComponent()};
         }},
        {"scale menu over the preset browser", true,
         [] (ZyrAudioProcessorEditor& e)
         {
             auto& surface = dynamic_cast<vornRescale::Surface&> (*e.getParentComponent());
             e.showPresetCalloutMenu();
             surface.showMenu();
             return Boxes{e.presetCallout.getComponent(), surface.getMenuBox()};
         }},
    };

    auto& modal = *juce::ModalComponentManager::getInstance();

    for (const auto& c : cases)
    {
        std::unique_ptr<juce::Component> view;

        if (c.inHostsView)
            view.reset (processor->createEditor());
        else
            view = std::make_unique<ZyrAudioProcessorEditor> (*processor);

        auto* e = dynamic_cast<ZyrAudioProcessorEditor*> (
            c.inHostsView ? dynamic_cast<vornRescale::Editor&> (*view).getSurface().getContent() : view.get());
        ASSERT_NE (e, nullptr) << c.name;

        std::vector<juce::Component::SafePointer<juce::CallOutBox>> boxes;

        for (auto* box : c.open (*e))
        {
            ASSERT_NE (box, nullptr) << c.name;
            ASSERT_TRUE (box->isCurrentlyModal (false)) << c.name;
            boxes.emplace_back (box);
        }

        const auto halfDestroyedSightings = deleteOnAHostThread (view, *e);

        const auto anyBoxLeft = [&boxes]
        { return std::any_of (boxes.begin(), boxes.end(), [] (const auto& box) { return box != nullptr; }); };

        // Gone at once, well before a box would give up on its own for want of a window.
        for (int i = 0; i < 150 && (anyBoxLeft() || modal.getNumModalComponents() > 0); ++i)
            pump (1);
        EXPECT_FALSE (anyBoxLeft()) << c.name << ": a call-out is left";
        EXPECT_EQ (modal.getNumModalComponents(), 0) << c.name;
        EXPECT_EQ (halfDestroyedSightings, 0) << c.name;

        // A click anywhere, or the host's window losing the foreground.
        modal.cancelAllModalComponents();
        zyr::test::settleDelayedCalls();
    }
}

// Closing with the maker panel open leaves no listener on the desktop: the mouse moving and
// clicking afterwards reaches nothing of the closed editor (AddressSanitizer would see it).
ZYR_CHILD_PROCEDURE (closingWithTheMakerPanelOpenLeavesNoDesktopListener)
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

        e->toggleMakerPanel();
        zyr::test::pumpMessages (50);
        if (!e->globalCloserActive)
            return failWith ("the maker panel did not open with its desktop listener");

        window.window.clearContentComponent();
        e.reset();
    }

    // The desktop polls the pointer for its listeners while it is over a window of the process:
    // another window of the host, and the pointer moving about over it.
    juce::Component other;
    other.setBounds (0, 0, 800, 600);
    other.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    other.setVisible (true);
    if (!zyr::test::pumpUntil ([&] { return other.isShowing(); }))
        return failWith ("the other window did not show");

    for (const auto at : {juce::Point<int> (5, 5), {300, 200}, {600, 400}, {20, 500}})
    {
        juce::Desktop::getInstance().setMousePosition (at);
        zyr::test::pumpMessages (80);
    }

    other.removeFromDesktop();
    return 0;
}

TEST (EditorTeardownWindow, ClosingWithTheMakerPanelOpenLeavesNoDesktopListener)
{
    EXPECT_EQ (runWindowChild ("closingWithTheMakerPanelOpenLeavesNoDesktopListener"), 0);
}
