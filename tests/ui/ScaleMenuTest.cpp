/*
 * Tests the resize grip's scale menu through a rig that drives the editor surface. Clicking the
 * grip builds one row per scale the screen reports as fitting, places a modal box inside the
 * design content, and fades it in over ticks. Escape, a click outside, lost modality or hiding the
 * editor fade it out again; the modal release is posted and only takes effect once posted messages
 * are delivered. Each test opens the menu with click(), advances fades with tick(), and delivers
 * that release with runPosted(). Rows are looked up by their scale through row().
 */
#include "tests/support/TestSupport.h"
#include "tests/ui/RescaleRig.h"
#include "tests/ui/UiEvents.h"

#include <gtest/gtest.h>

using namespace zyr::test::rescale;
using vornRescale::Surface;

namespace
{
    // An editor at 100 % whose host adopts every size, ready to open its menu.
    struct MenuRig : Rig
    {
        // Each rig is settled once when built; tests call settle() again to clear a pending scale
        // before their next step.
        MenuRig() { settle(); }

        Surface::MenuBox* box() { return surface().getMenuBox(); }
        int state() { return surface().getMenuState(); }

        // Copies raw pointers out of the menu's owned rows; the result is empty when no menu
        // exists, so size checks still work after the menu is removed.
        std::vector<Surface::Row*> rows()
        {
            std::vector<Surface::Row*> result;

            if (auto* menu = surface().getMenu())
                for (auto& row : menu->rows)
                    result.push_back (row.get());

            return result;
        }

        // Returns the first row whose scale matches, or nullptr when no row carries that scale.
        Surface::Row* row (int scale)
        {
            for (auto* r : rows())
                if (r->scale() == scale)
                    return r;

            return nullptr;
        }

        void click() { surface().getResizeButton().onClick(); }

        // Runs the posted release of the modal state.
        static void runPosted() { EXPECT_TRUE (zyr::test::deliverPostedMessages()); }
    };
}

TEST (ScaleMenu, OpensWithTheFittingScalesAndFadesIn)
{
    struct Case
    {
        int largestFitting;
        std::vector<juce::String> rows;
        bool lastEnabled;
    };

    // Each case pairs the largest scale the screen accepts with the row labels expected and
    // whether the last row can be clicked.
    const Case cases[] {
        { 200, { "75%", "100%", "150%", "200%" }, true },
        { 100, { "75%", "100%" }, true },
        { 0, { "75%" }, false }, // nothing fits: a single disabled 75 %
    };

    for (const auto& c : cases)
    {
        MenuRig rig;
        rig.screen.fits = [&c] (int scale) { return scale <= c.largestFitting; };
        rig.click();

        ASSERT_NE (rig.box(), nullptr);
        EXPECT_EQ (rig.state(), Surface::menuOpening);
        EXPECT_TRUE (rig.box()->isCurrentlyModal());
        EXPECT_TRUE (rig.surface().getResizeButton().menuShown);
        EXPECT_EQ (rig.box()->getParentComponent(), rig.surface().getContent()) << "scales with the design";

        const auto rows = rig.rows();
        const int n = (int) c.rows.size();
        ASSERT_EQ ((int) rows.size(), n);
        // The menu is 32 units per row plus 8 of padding: four rows give a height of 136.
        EXPECT_EQ (rig.surface().getMenu()->getBounds(), juce::Rectangle<int> (0, 0, 80, n * 32 + 8));
        // Left of the grip (476) with a 4-unit gap, 8 units above the design's bottom.
        EXPECT_EQ (rig.box()->getBounds(), juce::Rectangle<int> (392, 528 - (n * 32 + 8) - 8, 80, n * 32 + 8));

        for (int i = 0; i < n; ++i)
        {
            EXPECT_EQ (rows[(size_t) i]->getName(), c.rows[(size_t) i]);
            // Rows start 4 units down and stack every 32 units, so the third row sits at y 68.
            EXPECT_EQ (rows[(size_t) i]->getBounds(), juce::Rectangle<int> (0, i * 32 + 4, 80, 32));
            EXPECT_EQ (rows[(size_t) i]->isFirst, i == 0);
            EXPECT_EQ (rows[(size_t) i]->isLast, i == n - 1);
            // Only the 100 % row is marked current, because the rig starts at 100 %.
            EXPECT_EQ (rows[(size_t) i]->isCurrent, rows[(size_t) i]->scale() == 100);
        }

        EXPECT_EQ (rows.back()->isEnabled(), c.lastEnabled);
        EXPECT_EQ (rig.box()->getAlpha(), 0.0f);

        // When 100 % does not fit, the following ticks would shrink the editor, so the fade is
        // only checked in the other cases.
        if (c.largestFitting < 100)
            continue; // the current 100 % would be shrunk on the next tick

        // The fade-in takes two ticks of 125: the first gives half alpha, and the second gives
        // full alpha and the open state.
        rig.tick (125.0);
        EXPECT_NEAR (rig.box()->getAlpha(), 0.5f, 0.01f);
        EXPECT_EQ (rig.state(), Surface::menuOpening);
        rig.tick (125.0);
        EXPECT_EQ (rig.box()->getAlpha(), 1.0f);
        EXPECT_EQ (rig.state(), Surface::menuOpen);
    }
}

TEST (ScaleMenu, ClickOnTheGripWhileAScaleIsPendingDoesNothing)
{
    MenuRig rig;
    // A pending scale makes the grip click a no-op, so no box is built.
    rig.surface().applyScale (150, true);
    rig.click();
    EXPECT_EQ (rig.state(), Surface::menuClosed);
    EXPECT_EQ (rig.box(), nullptr);

    // Nor while another component is modal.
    rig.settle();
    juce::Component dialog;
    // A non-blocking modal dialog also blocks opening; once it leaves modality the same click
    // opens the menu.
    dialog.enterModalState (false);
    rig.click();
    EXPECT_EQ (rig.state(), Surface::menuClosed);
    dialog.exitModalState (0);
    rig.click();
    EXPECT_EQ (rig.state(), Surface::menuOpening);
}

TEST (ScaleMenu, EscapeFadesItOutAndReleasesTheModalStateLater)
{
    MenuRig rig;
    rig.click();
    rig.tick (250.0);
    ASSERT_EQ (rig.state(), Surface::menuOpen);

    // Escape is consumed and starts the fade-out; any other key is refused and leaves the state
    // alone.
    EXPECT_TRUE (rig.box()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (rig.box()->keyPressed (juce::KeyPress ('a')));
    EXPECT_EQ (rig.state(), Surface::menuClosing);
    bool clicksOnBox = true, clicksOnRows = true;
    // During the fade-out the box takes no clicks, either on itself or on its rows.
    rig.box()->getInterceptsMouseClicks (clicksOnBox, clicksOnRows);
    EXPECT_FALSE (clicksOnBox || clicksOnRows);
    EXPECT_FALSE (rig.surface().getResizeButton().menuShown);
    EXPECT_EQ (rig.surface().getResizeButton().hoverTo, 0.0f) << "the grip's highlight fades with the menu";
    EXPECT_TRUE (rig.box()->isCurrentlyModal()) << "released asynchronously";

    // Delivering the posted release ends modality, but the box stays until its fade-out is done.
    rig.runPosted();
    ASSERT_NE (rig.box(), nullptr);
    EXPECT_FALSE (rig.box()->isCurrentlyModal());

    // The fade-out also takes 250 in total; at the end the box and the menu are both destroyed.
    rig.tick (125.0);
    EXPECT_NEAR (rig.box()->getAlpha(), 0.5f, 0.01f);
    rig.tick (125.0);
    EXPECT_EQ (rig.state(), Surface::menuClosed);
    EXPECT_EQ (rig.box(), nullptr);
    EXPECT_EQ (rig.surface().getMenu(), nullptr);
}

TEST (ScaleMenu, GripDuringTheFadeOutReopensTheSameBoxFromItsAlpha)
{
    MenuRig rig;
    rig.click();
    rig.tick (250.0);
    auto* box = rig.box();
    auto* firstRow = rig.rows().front();

    rig.click(); // closes
    EXPECT_EQ (rig.state(), Surface::menuClosing);
    // 100 of the 250 fade-out leaves alpha at 1 - 100 / 250 = 0.6.
    rig.tick (100.0);
    EXPECT_NEAR (box->getAlpha(), 0.6f, 0.01f);

    // Reopening keeps the same box and rows and fades in from the current alpha rather than from
    // zero.
    rig.click(); // reopens while fading out
    EXPECT_EQ (rig.state(), Surface::menuOpening);
    EXPECT_EQ (rig.box(), box);
    EXPECT_EQ (rig.rows().front(), firstRow);
    rig.runPosted(); // the close's posted release must not end the reopened menu
    EXPECT_TRUE (box->isCurrentlyModal());

    rig.tick (125.0);
    // The fade-in runs from 0.6 to 1 over the full 250, so 125 in gives 0.6 + 0.4 * 0.5 = 0.8.
    EXPECT_NEAR (box->getAlpha(), 0.8f, 0.01f);
    rig.tick (125.0);
    EXPECT_EQ (rig.state(), Surface::menuOpen);

    // With other scales fitting now, the next opening rebuilds the menu.
    rig.click();
    // The menu is caught mid fade-out; the fitting scales change before the grip is clicked again.
    rig.tick (100.0);
    rig.screen.fits = [] (int scale) { return scale <= 100; };
    rig.click();
    EXPECT_EQ (rig.rows().size(), 2u);
    // A rebuilt menu starts again from alpha 0 instead of reusing the fading box.
    EXPECT_EQ (rig.box()->getAlpha(), 0.0f);
}

TEST (ScaleMenu, RowThatNoLongerFitsClosesTheMenuAndRequestsNothing)
{
    MenuRig rig;
    rig.click();
    rig.tick (250.0);
    auto* row150 = rig.row (150);
    ASSERT_NE (row150, nullptr);

    rig.screen.fits = [] (int scale) { return scale <= 100; };
    // The request count is recorded first so the test can show that the click asked the holder for
    // nothing.
    const int requests = rig.holder.requests;
    row150->onClick();

    EXPECT_EQ (rig.state(), Surface::menuClosing);
    EXPECT_EQ (rig.surface().getPendingScale(), 0);
    EXPECT_EQ (rig.holder.requests, requests);
    // The editor keeps its 100 % size of 512 by 528.
    EXPECT_EQ (rig.size(), juce::Rectangle<int> (512, 528));
}

TEST (ScaleMenu, RowClickAsksForTheScaleAndSavesItOnceAdopted)
{
    MenuRig rig;
    rig.click();
    rig.tick (250.0);
    rig.row (200)->onClick();

    EXPECT_EQ (rig.state(), Surface::menuClosing);
    // At 200 % the 512 by 528 design doubles to 1024 by 1056 straight away; the scale is saved
    // only after settle().
    EXPECT_EQ (rig.size(), juce::Rectangle<int> (1024, 1056));
    rig.settle();
    EXPECT_EQ (savedPercent(), 200);

    // A stale click after the menu closed does nothing.
    rig.tick (250.0);
    rig.click();
    rig.tick (250.0);
    // The row pointer is taken while the menu is open; the next grip click starts its fade-out
    // before that row is clicked.
    auto* row75 = rig.row (75);
    rig.click();
    row75->onClick();
    EXPECT_EQ (rig.surface().getPendingScale(), 0);
}

TEST (ScaleMenu, LosingTheModalStateOrAClickOutsideClosesIt)
{
    {
        MenuRig rig;
        rig.click();
        rig.tick (250.0);
        rig.box()->exitModalState (0); // something else ended it
        // A tick notices that the box lost its modal state and starts the fade-out.
        rig.tick();
        EXPECT_EQ (rig.state(), Surface::menuClosing);
    }
    {
        MenuRig rig;
        rig.click();
        // A click outside while the box is modal closes the menu at once, even before it has
        // finished fading in.
        rig.box()->inputAttemptWhenModal();
        EXPECT_EQ (rig.state(), Surface::menuClosing);
    }
    {
        // Hidden with the menu open: removed at once.
        MenuRig rig;
        rig.click();
        // When the editor is off screen, the next tick drops the menu without any fade.
        rig.screen.onScreen = false;
        rig.tick();
        EXPECT_EQ (rig.state(), Surface::menuClosed);
        EXPECT_EQ (rig.box(), nullptr);
    }
}

TEST (ScaleMenu, GripReleaseWithoutItsOwnPressDoesNotClick)
{
    MenuRig rig;
    auto& grip = rig.surface().getResizeButton();
    int clicks = 0;
    grip.onClick = [&clicks] { ++clicks; };

    // The grip's centre, in its own coordinates.
    const juce::Point<float> centre { 14.0f, 14.0f };
    // The release that follows the click which dismissed the modal menu.
    grip.mouseUp (zyr::test::mouseAt (grip, centre, centre));
    EXPECT_EQ (clicks, 0);
    // The unmatched release also leaves the grip in its normal state.
    EXPECT_EQ (grip.getState(), juce::Button::buttonNormal);

    // A press followed by its own release counts as exactly one click.
    grip.mouseDown (zyr::test::mouseAt (grip, centre, centre));
    grip.mouseUp (zyr::test::mouseAt (grip, centre, centre));
    EXPECT_EQ (clicks, 1);
    EXPECT_EQ (grip.getName(), "Interface size");
    EXPECT_EQ (grip.getTooltip(), "Interface size");
}

TEST (ScaleMenu, PaintsTheCurrentRowWithItsMarker)
{
    MenuRig rig;
    rig.click();
    // Each row is painted on its own, so only that row's pixels are compared.
    const auto current = zyr::test::paintAlone (*rig.row (100));
    const auto other = zyr::test::paintAlone (*rig.row (150));

    // The pink marker at x 10..12, centred; light text only on the current row.
    EXPECT_EQ (current.getPixelAt (11, 16), juce::Colour (0xffd366ac));
    // The same pixel on a row that is not current stays fully transparent.
    EXPECT_EQ (other.getPixelAt (11, 16).getAlpha(), 0);
}
