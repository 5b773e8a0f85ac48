/*
 * Tests the rescaling wrapper that shows a fixed 512 x 528 design at 75, 100, 150 or 200 percent.
 * It covers the plain helpers that choose a scale, check a display and read a scale back from the
 * host's size, and the saved percent that sets the first size. It also covers the surface's
 * timer-driven handshake with the host. Most tests build a Rig, request a size with applyScale,
 * and then advance the fake clock with tick. The ticks show whether the surface confirms and saves
 * the size the holder adopted or gives the request up. The settings file sits at one fixed path on
 * disk, so several tests delete or write it before relying on it.
 */
#include "tests/ui/RescaleRig.h"

#include <gtest/gtest.h>

using namespace zyr::test::rescale;
using vornRescale::Surface;

namespace
{
    // The design size times each scale: 512 x 528 at 0.75 is 384 x 396, and at 1.5 it is 768 x
    // 792.
    const juce::Rectangle<int> at75 { 384, 396 }, at100 { 512, 528 }, at150 { 768, 792 }, at200 { 1024, 1056 };

    // A properties file whose "percent" is 150, with `depth` elements nested inside its value.
    juce::String deeplyNestedSettings (int depth = 200000)
    {
        // Each <a> adds one level of nesting inside the value, so by default the parser must go
        // 200000 levels deep before it finds the end.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE name=\"percent\" val=\"150\">"
               + juce::String::repeatedString ("<a>", depth) + juce::String::repeatedString ("</a>", depth)
               + "</VALUE></PROPERTIES>";
    }

    void writeSettings (const juce::String& text)
    {
        settingsFile().getParentDirectory().createDirectory();
        // An ASSERT inside a void helper only returns from the helper, so a failed write is
        // reported but the calling test goes on.
        ASSERT_TRUE (settingsFile().replaceWithText (text));
    }

    std::function<bool (int)> upTo (int largest)
    {
        // Accepts every scale up to largest: upTo (100) accepts 75 and 100 but not 150, and upTo
        // (0) accepts none.
        return [largest] (int scale) { return scale <= largest; };
    }
}

TEST (RescaleScales, ChoosesTheLargestThatFitsNotAboveTheRequest)
{
    struct Case
    {
        int requested, largestFitting, chosen;
    };

    // The chosen scale is the largest offered one that fits and is not above the request, as in {
    // 200, 150, 150 }. Requests for a scale that is not offered fall back to 100 if it fits, else
    // 75. 75 is returned even when nothing fits.
    const Case cases[] {
        { 200, 200, 200 }, { 150, 200, 150 }, { 100, 200, 100 }, { 75, 200, 75 },
        { 200, 150, 150 }, { 200, 100, 100 }, { 200, 0, 75 }, { 150, 0, 75 },
        { 125, 200, 100 }, { 0, 200, 100 }, { -5, 200, 100 }, { 300, 200, 100 }, // not offered: 100 ...
        { 125, 75, 75 },                                                          // ... or 75
    };

    for (const auto& c : cases)
        EXPECT_EQ (vornRescale::detail::chooseScale (c.requested, upTo (c.largestFitting)), c.chosen)
            << c.requested << " with up to " << c.largestFitting << " fitting";
}

TEST (RescaleScales, FitsAUserAreaWithRoomForTheFrame)
{
    struct Case
    {
        juce::Rectangle<int> userArea;
        int scale;
        double ratio;
        bool fits;
    };

    // The frame needs 72 pixels of height and 32 of width: 864 - 72 = 792 just fits 150 percent,
    // and 799 - 32 = 767 does not. The ratio multiplies the design, so x2 at 100 percent needs
    // 1056 rows.
    const Case cases[] {
        { { 1280, 800 }, 100, 1.0, true },
        { { 1280, 800 }, 150, 1.0, false }, // 800 - 72 = 728 < 792
        { { 1280, 864 }, 150, 1.0, true },  // exactly 792 left
        { { 1280, 863 }, 150, 1.0, false },
        { { 799, 2000 }, 150, 1.0, false }, // 767 < 768
        { { 1280, 800 }, 100, 2.0, false }, // the host already doubles the design
        { { 2560, 1440 }, 200, 1.0, true },
        { { 20, 20 }, 75, 1.0, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (vornRescale::detail::fitsUserArea (c.userArea, 512, 528, c.scale, c.ratio), c.fits)
            << c.userArea.toString() << " at " << c.scale << " x" << c.ratio;

    // The display that holds most of the window decides; on equal overlap the later one.
    juce::Array<juce::Rectangle<int>> displays;
    displays.add ({ 0, 0, 1280, 800 });
    displays.add ({ 1280, 0, 2560, 1440 });
    // A window at x 1000 overlaps display 0 by 280 of its 512 pixels; at x 1100 by only 180. At x
    // 1024 each display holds 256, and the later index wins. With no displays the result is -1.
    EXPECT_EQ (vornRescale::detail::displayIndexFor (displays, { 1000, 100, 512, 528 }), 0);
    EXPECT_EQ (vornRescale::detail::displayIndexFor (displays, { 1100, 100, 512, 528 }), 1);
    EXPECT_EQ (vornRescale::detail::displayIndexFor (displays, { 1024, 100, 512, 528 }), 1);
    EXPECT_EQ (vornRescale::detail::displayIndexFor ({}, { 0, 0, 10, 10 }), -1);
}

TEST (RescaleScales, HostSizeStandsForAScale)
{
    struct Case
    {
        juce::Rectangle<int> holder, wrapper;
        int scale;
    };

    // The holder may be up to one pixel off the exact scaled size in each dimension, but the
    // wrapper must match exactly. 0 means no scale matches, as for a holder 30 pixels taller than
    // the wrapper.
    const Case cases[] {
        { at150, at150, 150 },     { at75, at75, 75 },       { at200, at200, 200 },
        { { 769, 793 }, at150, 150 },                        // the holder within a pixel
        { { 767, 791 }, at150, 150 },
        { { 770, 792 }, at150, 0 },                          // two pixels off
        { at150, { 769, 792 }, 0 },                          // the wrapper itself one pixel off
        { at150, { 768, 791 }, 0 },
        { { 512, 558 }, at100, 0 },                          // a window that adds a 30-pixel bar
    };

    for (const auto& c : cases)
        EXPECT_EQ (vornRescale::detail::scaleForHostSize (c.holder, c.wrapper, 512, 528), c.scale)
            << c.holder.toString() << " / " << c.wrapper.toString();
}

TEST (RescaleSettings, SavedPercentDecidesTheFirstSize)
{
    struct Case
    {
        const char* what;
        std::function<void()> prepare;
        juce::Rectangle<int> size;
    };

    // Only an exact decimal text of an offered scale counts. deeplyNestedSettings (31) puts 31
    // levels of <a> under PROPERTIES and VALUE, 33 in all, and that file is still treated as
    // unreadable.
    const Case cases[] {
        { "no settings file", [] {}, at100 },
        { "125 is no offered scale", [] { savePercent (125); }, at100 },
        { "75", [] { savePercent (75); }, at75 },
        { "150", [] { savePercent (150); }, at150 },
        // Not yet on a display: asked for without any display check.
        { "200", [] { savePercent (200); }, at200 },
        { "a text", [] { savePercent ("big"); }, at100 },
        { "a file that is no settings file", [] { settingsFile().replaceWithText ("percent=150"); }, at100 },
        // Only the exact texts count: a lenient number reader wraps or stops at the first letter.
        { "the text 75", [] { savePercent ("75"); }, at75 },
        { "150abc", [] { savePercent ("150abc"); }, at100 },
        { "4294967446", [] { savePercent ("4294967446"); }, at100 },
        { "150.9", [] { savePercent ("150.9"); }, at100 },
        { "200 with spaces around it", [] { savePercent (" 200 "); }, at100 },
        { "a settings file nested deep", [] { writeSettings (deeplyNestedSettings()); }, at100 },
        { "a settings file nested 33 deep", [] { writeSettings (deeplyNestedSettings (31)); }, at100 },
    };

    for (const auto& c : cases)
    {
        // Deleting first keeps one case's file from leaking into the next.
        settingsFile().deleteFile();
        c.prepare();

        FakeProcessor processor;
        vornRescale::Editor editor (processor, std::make_unique<Design> (processor), "ZYR", juce::Font (18.0f));
        EXPECT_EQ (editor.getLocalBounds(), c.size) << c.what;
        // The first size stays a pending request, in percent of the design width: at150 is 768
        // wide, and 768 * 100 / 512 = 150.
        EXPECT_EQ (editor.getSurface().getPendingScale(), c.size.getWidth() * 100 / 512) << c.what;
        EXPECT_EQ (settingsFile().getFileName(), "Rescale-ZYR.settings");
        EXPECT_EQ (settingsFile().getParentDirectory().getFileName(), "Ostrik");
    }
}

// A settings file that cannot be read counts as none, and the next saved scale replaces it.
TEST (RescaleSettings, UnreadableFileIsReplacedByTheNextSave)
{
    // The unreadable file makes the rig start at 100, just as with no file at all.
    writeSettings (deeplyNestedSettings());

    Rig rig;
    rig.settle();
    ASSERT_EQ (rig.surface().getCurrentScale(), 100);

    // true lets the confirmed scale be saved; the tests that pass false end with no file written.
    rig.surface().applyScale (150, true);
    rig.tick();
    rig.tick();
    ASSERT_EQ (rig.surface().getConfirmedScale(), 150);
    EXPECT_EQ (savedPercent(), 150);
    // Under 200 bytes shows the deeply nested file was replaced entirely by the save.
    EXPECT_LT (settingsFile().getSize(), 200);
    settingsFile().deleteFile();
}

TEST (RescaleSurface, SavedScaleThatDoesNotFitOpensSmaller)
{
    savePercent (150);
    FakeProcessor processor;
    Screen screen;
    // Only 75 and 100 fit, so the saved 150 opens at 100.
    screen.fits = upTo (100);
    vornRescale::Editor editor (processor, std::make_unique<Design> (processor), "ZYR", juce::Font (18.0f), screen.environment());

    EXPECT_EQ (editor.getLocalBounds(), at100);
    EXPECT_EQ (editor.getSurface().getPendingScale(), 100);
    EXPECT_EQ (savedPercent(), 150) << "start-up requests are never saved";

    // The design is scaled uniformly to the wrapper's size, the grip with it.
    editor.setSize (768, 792);
    EXPECT_EQ (editor.getSurface().getContent()->getTransform(), juce::AffineTransform::scale (1.5f));
    // The grip's 28 x 28 bounds stay in design units, and its transform scales it by 1.5 together
    // with the content.
    EXPECT_EQ (editor.getSurface().getResizeButton().getBounds(), juce::Rectangle<int> (476, 494, 28, 28));
    EXPECT_EQ (editor.getSurface().getResizeButton().getTransform(), juce::AffineTransform::scale (1.5f));
}

TEST (RescaleSurface, HostThatAdoptsTheSizeConfirmsOnTheSecondTickAndSavesOnce)
{
    Rig rig;
    rig.settle();
    ASSERT_EQ (rig.surface().getCurrentScale(), 100);
    ASSERT_EQ (savedPercent(), -1);

    rig.surface().applyScale (150, true);
    // The editor resizes at once and the adopting holder follows, yet the scale stays pending
    // until the ticks confirm it.
    EXPECT_EQ (rig.size(), at150);
    EXPECT_EQ (rig.holder.getLocalBounds(), at150);

    rig.tick();
    EXPECT_EQ (rig.surface().getPendingScale(), 150) << "the host gets one more tick to settle";
    EXPECT_EQ (savedPercent(), -1);

    // The second tick still finds the holder at the requested size, so 150 is confirmed, made
    // current and written.
    rig.tick();
    EXPECT_EQ (rig.surface().getPendingScale(), 0);
    EXPECT_EQ (rig.surface().getConfirmedScale(), 150);
    EXPECT_EQ (rig.surface().getCurrentScale(), 150);
    EXPECT_EQ (savedPercent(), 150);

    // Written once: later ticks leave the file alone.
    ASSERT_TRUE (settingsFile().deleteFile());
    for (int i = 0; i < 10; ++i)
        rig.tick();
    EXPECT_EQ (savedPercent(), -1);

    // A scale is kept for the next editor.
    savePercent (150);
    // A new editor reads the saved file and opens directly at 150.
    rig.editor.reset();
    rig.open();
    EXPECT_EQ (rig.size(), at150);
}

TEST (RescaleSurface, HostThatKeepsItsSizeIsGivenUpAfter1500Milliseconds)
{
    Rig rig (Holder::keepsItsSize);
    rig.settle();
    ASSERT_EQ (rig.surface().getCurrentScale(), 100);

    rig.surface().applyScale (150, true);
    EXPECT_EQ (rig.size(), at150);

    // Seven 200 ms ticks bring the wait to 1400 ms, still short of the limit.
    for (int i = 0; i < 7; ++i)
        rig.tick(); // 1400 ms

    EXPECT_EQ (rig.surface().getPendingScale(), 150);
    EXPECT_EQ (rig.size(), at150);

    // 100 ms more reaches 1500 ms. The request is dropped, the holder's unchanged size makes 100
    // current again, and the editor is sized back to match.
    rig.tick (100.0);
    EXPECT_EQ (rig.surface().getPendingScale(), 0);
    EXPECT_EQ (rig.surface().getCurrentScale(), 100);
    EXPECT_EQ (rig.surface().getConfirmedScale(), 100);
    EXPECT_EQ (rig.size(), at100) << "the host's real size is asked for again";

    for (int i = 0; i < 5; ++i)
        rig.tick();

    EXPECT_EQ (savedPercent(), -1);
}

TEST (RescaleSurface, HostSizeOfNoScaleLeavesTheScaleUnknown)
{
    Rig rig (Holder::keepsItsSize);
    // 600 x 600 matches no scale of the 512 x 528 design, so nothing can be read from the host's
    // size.
    rig.holder.setSize (600, 600);
    const int requests = rig.holder.requests;

    for (int i = 0; i < 10; ++i)
        rig.tick();

    EXPECT_EQ (rig.surface().getPendingScale(), 0);
    EXPECT_EQ (rig.surface().getCurrentScale(), 0);
    // With no known scale, the surface has nothing to ask the host for, so the request count stays
    // the same.
    EXPECT_EQ (rig.holder.requests, requests) << "nothing to ask for again";
}

TEST (RescaleSurface, TransformOfTheHostIsDividedOut)
{
    Rig rig (Holder::keepsItsSize);
    // The editor is drawn at twice its size; dividing the 1024 x 1056 holder by that factor
    // matches 100 percent.
    rig.editor->setTransform (juce::AffineTransform::scale (2.0f));
    rig.holder.setSize (1024, 1056);
    EXPECT_EQ (rig.surface().scaleFromHostSize(), 100);

    // 1026 / 2 = 513 keeps the holder within a pixel, but the wrapper is 513 wide and must match
    // exactly, so no scale results.
    rig.editor->setSize (513, 528); // the holder still within a pixel, the wrapper not exact
    rig.holder.setSize (1026, 1056);
    EXPECT_EQ (rig.surface().scaleFromHostSize(), 0);

    rig.screen.onScreen = false;
    rig.editor->setSize (512, 528);
    EXPECT_EQ (rig.surface().scaleFromHostSize(), 0) << "no window, no host size";
}

TEST (RescaleSurface, StandaloneWindowWithItsNoticeBarConfirmsAndKeepsTheScale)
{
    struct Case
    {
        juce::AudioProcessor::WrapperType wrapper;
        int confirmed, saved;
    };

    // The holder adds a 30-pixel bar above the editor, as JUCE 7's standalone window does.
    const Case cases[] {
        { juce::AudioProcessor::wrapperType_Standalone, 150, 150 },
        { juce::AudioProcessor::wrapperType_VST3, 0, -1 }, // a plug-in holder that size is no scale
    };

    for (const auto& c : cases)
    {
        settingsFile().deleteFile();
        // Sets the wrapper type the next processor reports, then resets it so later processors
        // report no wrapper type.
        juce::AudioProcessor::setTypeOfNextNewPlugin (c.wrapper);
        Rig rig (Holder::adopts, 30);
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        ASSERT_EQ (rig.processor.wrapperType, c.wrapper);

        rig.surface().applyScale (150, true);
        // The holder stays 30 pixels taller than the editor, so 150 percent makes it 768 x 822.
        EXPECT_EQ (rig.holder.getLocalBounds(), juce::Rectangle<int> (768, 822));

        for (int i = 0; i < 10; ++i)
            rig.tick();

        // The extra bar is allowed only for a standalone app; under VST3 that holder size matches
        // no scale, so nothing is confirmed or saved.
        EXPECT_EQ (rig.surface().getCurrentScale(), c.confirmed);
        EXPECT_EQ (savedPercent(), c.saved);
    }
}

TEST (RescaleSurface, ShrinksOnceToFitASmallerDisplayWithoutSaving)
{
    Rig rig;
    // false: this 200 percent request is never saved, which the final savedPercent check relies
    // on.
    rig.surface().applyScale (200, false);
    rig.settle();
    ASSERT_EQ (rig.surface().getCurrentScale(), 200);
    // The menu is opened so the test can see the shrink closing it.
    rig.surface().showMenu();

    rig.screen.fits = upTo (100); // moved to a smaller display
    const int requests = rig.holder.requests;
    // A single tick notices that 200 no longer fits, requests 100 once and starts closing the
    // menu.
    rig.tick();
    EXPECT_EQ (rig.size(), at100);
    EXPECT_EQ (rig.holder.requests, requests + 1);
    EXPECT_EQ (rig.surface().getMenuState(), Surface::menuClosing);

    rig.settle();
    EXPECT_EQ (rig.surface().getCurrentScale(), 100);

    // Back on a display where 200 fits, the editor does not grow again, and the request count
    // stays one higher.
    rig.screen.fits = upTo (200); // and back: it stays small
    for (int i = 0; i < 10; ++i)
        rig.tick();

    EXPECT_EQ (rig.size(), at100);
    EXPECT_EQ (rig.holder.requests, requests + 1);
    EXPECT_EQ (savedPercent(), -1);

    // Nothing fits at all: 75 is the floor.
    rig.screen.fits = upTo (0);
    // With no scale fitting, the floor of 75 applies.
    rig.tick();
    EXPECT_EQ (rig.size(), at75);
}

TEST (RescaleSurface, ContentResizeRescalesTheNewDesignSize)
{
    Rig rig;
    rig.surface().applyScale (150, false);
    rig.settle();
    rig.surface().showMenu();

    // Resizing the design to 400 x 200 closes the menu and rescales the new size at the current
    // 150 percent, which gives 600 x 300.
    rig.surface().getContent()->setSize (400, 200);
    EXPECT_EQ (rig.surface().getMenuBox(), nullptr);
    EXPECT_EQ (rig.size(), juce::Rectangle<int> (600, 300));
    rig.settle();
    EXPECT_EQ (rig.surface().getCurrentScale(), 150);
}

TEST (RescaleEditor, ForwardsHostQueriesToTheWrappedEditor)
{
    struct Tagged : Design
    {
        using Design::Design;
        // Returns 7 for itself and 3 for any other component, so the result shows which component
        // reached the design.
        int getControlParameterIndex (juce::Component& c) override { return &c == this ? 7 : 3; }
        // Inverts its argument, so true for false proves the call reached this design.
        bool supportsHostMIDIControllerPresence (bool available) override { return ! available; }
        void setControlHighlight (ParameterControlHighlightInfo info) override { highlighted = info.parameterIndex; }
        int highlighted = -1;
    };

    struct HostContext : juce::AudioProcessorEditorHostContext
    {
        std::unique_ptr<juce::HostProvidedContextMenu> getContextMenuForParameter (const juce::AudioProcessorParameter*) const override
        {
            return nullptr;
        }
    };

    FakeProcessor processor;
    auto design = std::make_unique<Tagged> (processor);
    auto* inner = design.get();
    vornRescale::Editor editor (processor, std::move (design), "ZYR", juce::Font (18.0f));

    EXPECT_EQ (editor.getControlParameterIndex (*inner), 7);
    // Asked about the wrapper itself, the design sees a component other than itself and answers 3.
    EXPECT_EQ (editor.getControlParameterIndex (editor), 3);
    EXPECT_TRUE (editor.supportsHostMIDIControllerPresence (false));
    EXPECT_EQ (editor.getSurface().getContent(), inner);

    editor.setControlHighlight ({ 5, true });
    EXPECT_EQ (inner->highlighted, 5);

    // Only the wrapper gets the host's context from the framework; its timer hands it on.
    HostContext context;
    // The context reaches the design only when the wrapper's timer runs; clearing it is passed on
    // the same way.
    editor.setHostContext (&context);
    editor.timerCallback();
    EXPECT_EQ (inner->getHostContext(), &context);
    editor.setHostContext (nullptr);
    editor.timerCallback();
    EXPECT_EQ (inner->getHostContext(), nullptr);
}
