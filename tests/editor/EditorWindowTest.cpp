#include "editor/ZyrAudioProcessorEditor.h"
#include "engine/ZyrAudioProcessor.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/host/VirtualDisplay.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestSupport.h"
#include "ui/rescale/Editor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

// The editor in a real window on a virtual display: what needs isShowing and real mouse events.
// Each scenario runs in a child process of its own, so that no other test of this program ever
// sees a display.
namespace
{
    constexpr int noDisplay = 77;

    int failures = 0;

    void check (bool condition, const char* what, int line)
    {
        if (!condition)
        {
            std::fprintf (stderr, "EditorWindowTest.cpp:%d: %s\n", line, what);
            ++failures;
        }
    }

#define WINDOW_CHECK(condition) check ((condition), #condition, __LINE__)

    using zyr::test::pumpUntil;

    // The plug-in's view in a window, as a host shows it.
    struct Shown
    {
        explicit Shown (int percent)
            : wrapper (dynamic_cast<vornRescale::Editor*> (processor.createEditor()))
            , window ("ZYR", juce::Colours::black, 0)
        {
            wrapper->getSurface().applyScale (percent, false);
            window.setContentNonOwned (wrapper.get(), true);
            window.setVisible (true);
            editor = dynamic_cast<ZyrAudioProcessorEditor*> (wrapper->getSurface().getContent());
            pumpUntil ([this] { return editor->isShowing(); });
        }

        ~Shown()
        {
            window.clearContentComponent();
            wrapper.reset();
        }

        // A press and release of the left button at a point of the editor, delivered through the
        // window's peer as the windowing system delivers it.
        void click (juce::Point<int> inEditor)
        {
            auto* peer = window.getPeer();
            const auto at = window.getLocalPoint (editor, inEditor).toFloat();
            const auto when = juce::Time::currentTimeMillis();
            const juce::ModifierKeys down (juce::ModifierKeys::leftButtonModifier);
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, down, 1.0f, 0.0f, when);
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, {}, 1.0f, 0.0f, when + 30);
        }

        ZyrAudioProcessor processor;
        std::unique_ptr<vornRescale::Editor> wrapper;
        juce::DocumentWindow window;
        ZyrAudioProcessorEditor* editor = nullptr;
    };

    int runInWindow (const char* procedure)
    {
        return zyr::test::editor::runWindowChild (procedure);
    }

#define RUN_IN_WINDOW(procedure)                                                                                       \
    do                                                                                                                 \
    {                                                                                                                  \
        const auto code = runInWindow (procedure);                                                                     \
        if (code == noDisplay)                                                                                         \
            GTEST_SKIP() << "no virtual display (is xvfb installed?)";                                                 \
        EXPECT_EQ (code, 0) << "failed checks (see above)";                                                            \
    } while (false)
}

//==================================================================================================
ZYR_CHILD_PROCEDURE (timerRunsOnlyWhileShowing)
{
    if (zyr::host::useVirtualDisplay().isNotEmpty())
        return noDisplay;

    Shown shown (100);
    auto& editor = *shown.editor;
    WINDOW_CHECK (editor.isShowing());
    WINDOW_CHECK (editor.isTimerRunning());

    editor.setVisible (false);
    WINDOW_CHECK (!editor.isTimerRunning());

    // Audio arrives while hidden; the first tick after showing again moves no meter.
    shown.processor.inputMeterLevel = 0.9f;
    shown.processor.audioActive = true;
    editor.setVisible (true);
    WINDOW_CHECK (editor.isTimerRunning());
    WINDOW_CHECK (editor.inputMeter.shownLevel == 0.0f);

    // Taken off its window and put back, as a host docks and undocks a view.
    shown.window.clearContentComponent();
    WINDOW_CHECK (!editor.isShowing());
    WINDOW_CHECK (!editor.isTimerRunning());
    shown.window.setContentNonOwned (shown.wrapper.get(), true);
    WINDOW_CHECK (editor.isShowing());
    WINDOW_CHECK (editor.isTimerRunning());

    return failures;
}

TEST (EditorWindow, TheTimerRunsOnlyWhileTheEditorShows)
{
    RUN_IN_WINDOW ("timerRunsOnlyWhileShowing");
}

//==================================================================================================
ZYR_CHILD_PROCEDURE (outsideClickClosesMakerPanelOnce)
{
    if (zyr::host::useVirtualDisplay().isNotEmpty())
        return noDisplay;

    // At 200 %: the panel's screen area is twice its design size, so a position compared without
    // the surface's transform lands elsewhere.
    Shown shown (200);
    auto& editor = *shown.editor;
    WINDOW_CHECK (shown.wrapper->getWidth() == 1024);

    const auto openPanel = [&]
    {
        if (!editor.makerPanel.isVisible())
            editor.toggleMakerPanel();

        WINDOW_CHECK (editor.makerPanel.isVisible());
        WINDOW_CHECK (editor.globalCloserActive);
    };

    // Posted closes for a click, and whether the panel is still open once they have run.
    const auto clickAt = [&] (juce::Point<int> at)
    {
        const auto before = editor.makerPanelClosesPosted;
        shown.click (at);
        WINDOW_CHECK (zyr::test::deliverPostedMessages());
        return std::pair (editor.makerPanelClosesPosted - before, editor.makerPanel.isVisible());
    };

    openPanel();

    // Inside the panel, right of its unscaled width: stays open.
    WINDOW_CHECK (clickAt (editor.makerPanel.getBounds().getCentre()) == std::pair (0, true));

    // The bare pedal face: the editor and the desktop listener both see it, one close is posted.
    const juce::Point<int> bareFace (400, 480);
    WINDOW_CHECK (editor.getComponentAt (bareFace) == &editor);
    WINDOW_CHECK (clickAt (bareFace) == std::pair (1, false));
    WINDOW_CHECK (!editor.globalCloserActive);

    // A knob outside the panel takes the click itself; the desktop listener still closes the panel.
    openPanel();
    WINDOW_CHECK (clickAt (editor.amountKnob.getBounds().getCentre()) == std::pair (1, false));

    // No close while a dialog is open.
    openPanel();
    editor.openDialogCount = 1;
    WINDOW_CHECK (clickAt (bareFace) == std::pair (0, true));
    editor.openDialogCount = 0;

    // Closed by other means, the panel leaves no listener behind: a later click posts nothing.
    editor.toggleMakerPanel();
    WINDOW_CHECK (!editor.globalCloserActive);
    WINDOW_CHECK (clickAt (bareFace) == std::pair (0, false));

    return failures;
}

TEST (EditorWindow, AnOutsideClickClosesTheMakerPanelOnce)
{
    RUN_IN_WINDOW ("outsideClickClosesMakerPanelOnce");
}

//==================================================================================================
// A change message that arrives while the editor is hidden is shown once it is visible again.
ZYR_CHILD_PROCEDURE (changeWhileHiddenShowsWhenShown)
{
    if (zyr::host::useVirtualDisplay().isNotEmpty())
        return noDisplay;

    Shown shown (100);
    auto& editor = *shown.editor;
    auto& processor = shown.processor;
    const auto live = processor.isStateA.load() ? 0 : 1;

    editor.setVisible (false);
    {
        const juce::SpinLock::ScopedLockType lock (processor.slotNameLock);
        processor.slotPreset[(size_t) live] = "User/While Hidden";
    }
    processor.sendChangeMessage();
    WINDOW_CHECK (pumpUntil ([&] { return editor.processorChanged.load(); }));
    // The update the change posted has found the editor hidden.
    WINDOW_CHECK (zyr::test::deliverPostedMessages());
    WINDOW_CHECK (editor.presetBox.getButtonText() != " While Hidden ");

    editor.setVisible (true);
    WINDOW_CHECK (pumpUntil ([&] { return editor.presetBox.getButtonText() == " While Hidden "; }));
    WINDOW_CHECK (!editor.processorChanged.load());

    return failures;
}

TEST (EditorWindow, AChangeWhileHiddenShowsOnceVisible)
{
    RUN_IN_WINDOW ("changeWhileHiddenShowsWhenShown");
}

//==================================================================================================
// Reopened while its close is still fading out, a panel stays open: the fade's end must not hide
// it again.
ZYR_CHILD_PROCEDURE (panelReopenedDuringItsFadeStaysOpen)
{
    if (zyr::host::useVirtualDisplay().isNotEmpty())
        return noDisplay;

    Shown shown (100);
    auto& editor = *shown.editor;
    auto& animator = editor.componentAnimator;

    // A fade has ended when the animator lets go of the panel, at the alpha it faded to.
    const auto fadedIn = [&] (juce::Component& panel)
    { return !animator.isAnimating (&panel) && panel.isVisible() && panel.getAlpha() > 0.99f; };
    const auto fadedOut = [&] (juce::Component& panel)
    { return !animator.isAnimating (&panel) && !panel.isVisible() && panel.getAlpha() < 0.01f; };

    editor.setInfoPanelExpanded (true);
    WINDOW_CHECK (pumpUntil ([&] { return fadedIn (editor.infoPanel); }));
    editor.setInfoPanelExpanded (false);
    editor.setInfoPanelExpanded (true);
    // Longer than the close's fade, which must not hide the panel when it would have ended.
    zyr::test::pumpMessages (400);
    WINDOW_CHECK (editor.infoPanel.isVisible());
    WINDOW_CHECK (editor.infoPanel.getAlpha() > 0.99f);

    editor.toggleMakerPanel();
    WINDOW_CHECK (pumpUntil ([&] { return fadedIn (editor.makerPanel); }));
    editor.toggleMakerPanel();
    editor.toggleMakerPanel();
    zyr::test::pumpMessages (400);
    WINDOW_CHECK (editor.makerPanel.isVisible());
    WINDOW_CHECK (editor.makerPanel.getAlpha() > 0.99f);
    WINDOW_CHECK (editor.globalCloserActive);

    // Closed and left alone, it fades out and stays closed; opened again, it fades back in.
    editor.toggleMakerPanel();
    WINDOW_CHECK (pumpUntil ([&] { return fadedOut (editor.makerPanel); }));
    editor.toggleMakerPanel();
    WINDOW_CHECK (editor.makerPanel.getAlpha() < 0.01f);
    WINDOW_CHECK (pumpUntil ([&] { return fadedIn (editor.makerPanel); }));

    return failures;
}

TEST (EditorWindow, APanelReopenedDuringItsFadeStaysOpen)
{
    RUN_IN_WINDOW ("panelReopenedDuringItsFadeStaysOpen");
}
