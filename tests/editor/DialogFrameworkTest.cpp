/*
 * Unit tests of the embedded dialog framework, driven through DialogRig without a real window:
 * press sends a key to a host, deliverPosted runs posted messages, and advance moves the
 * transition clock by milliseconds. PlainBody is a childless VornModalContent with a chosen size
 * and Return policy that can flag its deletion; openPlain shows one through
 * Factory::showOwnedModal and can keep the close function the factory hands to its setup callback,
 * and Results records each answer and whether it came on the message thread. The tests cover
 * first-answer-wins, Return with modifiers, the shared backdrop of stacked hosts, closing
 * mid-fade, default body placement, lifetime after the editor goes, closes from other threads,
 * refused shows and the bypass dimming.
 */
#include "tests/editor/DialogTestSupport.h"

#include <atomic>
#include <thread>

using namespace zyr::test::dialogs;
using VornDialog::EmbeddedDialogHost;
using VornDialog::Factory;
using VornDialog::VornModalContent;

namespace
{
    // A body with no children, a chosen Return policy and size, that tells when it is deleted.
    struct PlainBody : VornModalContent
    {
        // returnConfirms becomes allowsReturnToConfirm's answer; deleted, when given, is set by
        // the destructor so a test can see that the dialog freed its body.
        PlainBody (bool returnConfirms, int width, int height, bool* deleted = nullptr)
            : returnConfirms (returnConfirms)
            , deleted (deleted)
        {
            setSize (width, height);
        }

        ~PlainBody() override
        {
            if (deleted != nullptr)
                *deleted = true;
        }

        bool allowsReturnToConfirm() override { return returnConfirms; }

        bool returnConfirms;
        bool* deleted;
    };

    struct Results
    {
        std::vector<int> values;
        std::vector<bool> onMessageThread;

        // The callback captures this, so the Results object must outlive every answer the dialog
        // can still report.
        std::function<void (VornModalContent*, int)> recorder()
        {
            return [this] (VornModalContent*, int result)
            {
                values.push_back (result);
                // Records the thread of each report, so a test can prove that answers given off
                // the message thread are still reported on it.
                onMessageThread.push_back (juce::MessageManager::getInstance()->isThisTheMessageThread());
            };
        }
    };

    // Opens a plain dialog; the close function is kept when asked for.
    void openPlain (DialogRig& rig, Results& results, bool returnConfirms = true, int width = 300, int height = 200,
                    std::function<void (int)>* keptClose = nullptr)
    {
        // The setup callback gets the body, a component and the close function; only the close
        // function is used, and only when keptClose is given.
        Factory::showOwnedModal (
            rig.editor.get(), std::make_unique<PlainBody> (returnConfirms, width, height),
            [keptClose] (VornModalContent*, juce::Component*, std::function<void (int)> close)
            {
                if (keptClose != nullptr)
                    *keptClose = std::move (close);
            },
            results.recorder());
    }

    // The host's own backdrop (not its children) as one pixel.
    juce::Colour backdropOf (ostrik::ui::ModalTransitionHost& host)
    {
        // A cleared 4 by 4 image and paint alone, not paintEntireComponent, so only the host's own
        // backdrop is drawn; an untouched pixel stays transparent black.
        juce::Image image (juce::Image::ARGB, 4, 4, true);
        juce::Graphics g (image);
        host.paint (g);
        return image.getPixelAt (2, 2);
    }
}

// Whatever arrives after the first answer (a second Escape, a button, posted or not) changes
// nothing, and while the dialog fades out every key is swallowed.
TEST (DialogKeys, OnlyTheFirstAnswerCounts)
{
    struct Case
    {
        const char* name;
        std::function<void (DialogRig&, VornDialog::ConfirmContent&)> answer;
        int expected;
    };

    // Each case gives two answers; the expected value is the first one that takes effect: Escape
    // twice gives 0, Escape followed by the confirm button before Escape's posted message runs
    // gives 1, and cancel followed by Return gives 0.
    const Case cases[] = {
        {"Escape twice",
         [] (DialogRig& rig, VornDialog::ConfirmContent&)
         {
             EXPECT_TRUE (DialogRig::press (rig.top(), escape));
             EXPECT_TRUE (DialogRig::press (rig.top(), escape));
         },
         0},
        {"Escape, then the confirm button before Escape's message arrives",
         [] (DialogRig& rig, VornDialog::ConfirmContent& body)
         {
             EXPECT_TRUE (DialogRig::press (rig.top(), escape));
             body.confirmButton.onClick();
         },
         1},
        {"the cancel button, then Return",
         [] (DialogRig& rig, VornDialog::ConfirmContent& body)
         {
             body.cancelButton.onClick();
             EXPECT_TRUE (DialogRig::press (rig.top(), returnKey));
         },
         0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DialogRig rig;
        // The editor's child count before any dialog, so the end of each case can check that the
        // host has been removed again.
        const auto pedalChildren = rig.editor->getNumChildComponents();
        std::vector<int> results;
        Factory::showConfirm (rig.editor.get(), "Delete preset", "Delete it?", "Delete", "Cancel",
                              [&results] (int r) { results.push_back (r); });
        ASSERT_EQ (rig.open(), 1u);
        auto& body = dynamic_cast<VornDialog::ConfirmContent&> (*rig.top().content);

        c.answer (rig, body);
        // Runs whatever the answers posted, so a second answer, if it were reported, would appear
        // before the check.
        DialogRig::deliverPosted();
        EXPECT_EQ (results, std::vector<int>{c.expected});
        EXPECT_TRUE (rig.top().closing);

        // Fading out: every key is swallowed, nothing more is reported.
        for (const auto& key : {escape, returnKey, juce::KeyPress ('a')})
            EXPECT_TRUE (DialogRig::press (rig.top(), key));

        DialogRig::deliverPosted();
        EXPECT_EQ (results.size(), 1u);

        // 250 ms takes the fade-out to its end, after which the host, the count and the top
        // pointer must all be cleared.
        rig.advance (250.0);
        EXPECT_EQ (rig.open(), 0u);
        EXPECT_EQ (rig.editor->openDialogCount, 0);
        EXPECT_EQ (rig.editor->topDialogHost.get(), nullptr);
        EXPECT_EQ (rig.editor->getNumChildComponents(), pedalChildren);
    }
}

TEST (DialogKeys, ReturnConfirmsWhenTheBodyAllowsItAndCtrlReturnAlways)
{
    struct Case
    {
        bool bodyAllowsReturn;
        juce::ModifierKeys mods;
        bool confirms;
    };

    // With the body allowing Return, plain and Ctrl+Return confirm; with it refusing, plain, Shift
    // and Alt Return are ignored, while Ctrl and Command still confirm.
    const Case cases[] = {
        {true, {}, true},
        {true, juce::ModifierKeys::ctrlModifier, true},
        {false, {}, false},
        {false, juce::ModifierKeys::shiftModifier, false},
        {false, juce::ModifierKeys::altModifier, false},
        {false, juce::ModifierKeys::ctrlModifier, true},
        {false, juce::ModifierKeys::commandModifier, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::KeyPress (juce::KeyPress::returnKey, c.mods, 0).getTextDescription().toStdString() +
                      (c.bodyAllowsReturn ? ", body allows Return" : ", body refuses Return"));
        DialogRig rig;
        Results results;
        openPlain (rig, results, c.bodyAllowsReturn);

        // press returns false when the dialog does not use the key, which is what lets the key
        // continue to the editor.
        EXPECT_EQ (DialogRig::press (rig.top(), juce::KeyPress (juce::KeyPress::returnKey, c.mods, 0)), c.confirms)
            << "a Return the dialog does not use goes on to the editor";
        DialogRig::deliverPosted();
        EXPECT_EQ (results.values, c.confirms ? std::vector<int>{1} : std::vector<int>{});
        // closing is set only when an answer was reported, so an ignored Return leaves the dialog
        // fully open.
        EXPECT_EQ (rig.top().closing, c.confirms);
    }
}

TEST (DialogKeys, OtherKeysGoOnToTheEditorAndNothingClosesInsideTheKeyEvent)
{
    DialogRig rig;
    Results results;
    openPlain (rig, results);

    // Letters, shifted letters, shifted arrows, Space and Tab are all left unused by a body with
    // no children.
    for (const auto& key : {juce::KeyPress ('a'), juce::KeyPress ('A', juce::ModifierKeys::shiftModifier, 'A'),
                            juce::KeyPress (juce::KeyPress::leftKey, juce::ModifierKeys::shiftModifier, 0),
                            juce::KeyPress (juce::KeyPress::spaceKey), juce::KeyPress (juce::KeyPress::tabKey)})
        EXPECT_FALSE (DialogRig::press (rig.top(), key)) << key.getTextDescription();

    EXPECT_TRUE (DialogRig::press (rig.top(), escape));
    // Escape is consumed at once, but its answer and the start of the close are both posted.
    EXPECT_TRUE (results.values.empty()) << "Escape closes from the message loop, not inside the key event";
    EXPECT_FALSE (rig.top().closing);

    DialogRig::deliverPosted();
    EXPECT_EQ (results.values, std::vector<int>{0});
}

// The dimming never darkens twice: a dialog opened over another continues from the level the first
// stood at and takes the backdrop over; closing it hands the backdrop back at its current level.
TEST (DialogBackdrop, ASecondDialogTakesTheBackdropOverAndGivesItBackWhereItStands)
{
    DialogRig rig;
    Results first, second;
    openPlain (rig, first);
    auto& lower = rig.host (0);
    // A new host starts with no dimming and owns the backdrop while it is the only one.
    EXPECT_FLOAT_EQ (lower.backdropLevel, 0.0f);
    EXPECT_TRUE (lower.backdropEnabled);

    rig.advance (125.0); // halfway: smoothstep (0.5) = 0.5
    EXPECT_FLOAT_EQ (lower.backdropLevel, 0.5f);

    openPlain (rig, second);
    ASSERT_EQ (rig.open(), 2u);
    auto& upper = rig.host (1);
    // The second host starts its fade from the level the first one stood at instead of from 0, and
    // the first stops painting, so the dimming never doubles.
    EXPECT_FLOAT_EQ (upper.backdropFrom, 0.5f);
    EXPECT_FLOAT_EQ (upper.backdropLevel, 0.5f);
    EXPECT_TRUE (upper.backdropEnabled);
    EXPECT_FALSE (lower.backdropEnabled);
    EXPECT_EQ (rig.editor->openDialogCount, 2);
    EXPECT_EQ (rig.editor->topDialogHost.get(), &upper);
    EXPECT_EQ (rig.editor->getChildren().getLast(), &upper);

    rig.advance (125.0); // upper halfway from 0.5 to 1
    // Halfway through its own fade the upper host is at 0.5 + 0.5 × smoothstep (0.5) = 0.75.
    EXPECT_FLOAT_EQ (upper.backdropLevel, 0.75f);
    EXPECT_EQ (backdropOf (lower), juce::Colour()) << "only one host paints the backdrop";
    // The painted colour is black with alpha 0.55 times the level: 0.55 × 0.75 ≈ 0.41.
    EXPECT_EQ (backdropOf (upper), juce::Colours::black.withAlpha (0.55f * 0.75f));

    EXPECT_TRUE (DialogRig::press (upper, escape));
    DialogRig::deliverPosted();
    EXPECT_EQ (second.values, std::vector<int>{0});
    // Closing the upper host hands the backdrop down at once, at the level it had reached (0.75),
    // not at the level the lower one left off.
    EXPECT_TRUE (lower.backdropEnabled);
    EXPECT_FALSE (upper.backdropEnabled);
    EXPECT_FLOAT_EQ (lower.backdropLevel, 0.75f);
    EXPECT_EQ (backdropOf (lower), juce::Colours::black.withAlpha (0.55f * 0.75f));
    EXPECT_EQ (backdropOf (upper), juce::Colour());

    // After the upper host's full fade-out it is gone and the lower one is again last among the
    // editor's children and the top host.
    rig.advance (250.0);
    ASSERT_EQ (rig.open(), 1u);
    EXPECT_EQ (&rig.top(), &lower);
    EXPECT_EQ (rig.editor->openDialogCount, 1);
    EXPECT_EQ (rig.editor->topDialogHost.get(), &lower);
    EXPECT_EQ (rig.editor->getChildren().getLast(), &lower);
    EXPECT_FLOAT_EQ (lower.backdropLevel, 0.75f) << "the remaining dialog keeps the level, no fade out and in";
    EXPECT_FALSE (lower.closing);
    EXPECT_TRUE (first.values.empty());
}

// Closing during the opening fade continues from the current alpha and level, and the fading body
// takes no clicks.
TEST (DialogTransitions, ACloseDuringTheOpeningFadesOutFromWhereItStood)
{
    DialogRig rig;
    Results results;
    openPlain (rig, results);
    auto& host = rig.top();
    auto& holder = *host.contentHolder;
    // The body holder fades in from alpha 0.
    EXPECT_EQ (holder.getAlpha(), 0.0f);

    rig.advance (125.0);
    const auto halfway = holder.getAlpha();
    // The tolerance is one step of 1/255, as the component's alpha is held in 8 bits.
    EXPECT_NEAR (halfway, 0.5f, 1.0f / 255.0f);

    EXPECT_TRUE (DialogRig::press (host, escape));
    DialogRig::deliverPosted();
    ASSERT_EQ (results.values, std::vector<int>{0}) << "the answer comes before the fade-out";
    EXPECT_TRUE (host.closing);
    // The fading body is disabled, so it takes no clicks while fading out.
    EXPECT_FALSE (holder.isEnabled());
    // The close fade starts from the alpha and backdrop level reached so far, here about 0.5 each,
    // rather than from full.
    EXPECT_FLOAT_EQ (host.closeStartAlpha, halfway);
    EXPECT_FLOAT_EQ (host.backdropFrom, 0.5f);

    rig.advance (125.0);
    // Halfway through the close the alpha is halfway × 0.5 and the level 0.5 × 0.5 = 0.25; the
    // host is still present.
    EXPECT_NEAR (holder.getAlpha(), halfway * 0.5f, 1.0f / 255.0f);
    EXPECT_FLOAT_EQ (host.backdropLevel, 0.25f);
    EXPECT_EQ (rig.open(), 1u);

    // Together with the earlier 125 ms, the close fade has run its full 250 ms and the host is
    // removed; no second answer was reported.
    rig.advance (125.0);
    EXPECT_EQ (rig.open(), 0u);
    EXPECT_EQ (results.values.size(), 1u);
}

TEST (DialogBodies, AnUnsizedBodyShowsAt480By384InTheMiddle)
{
    DialogRig rig;
    Results results;
    openPlain (rig, results, true, 0, 0);

    ASSERT_EQ (rig.editor->getLocalBounds(), juce::Rectangle<int> (512, 528));
    EXPECT_EQ (rig.top().getBounds(), rig.editor->getLocalBounds());
    EXPECT_EQ (rig.top().contentHolder->getBounds(), rig.editor->getLocalBounds());
    // A 0 × 0 body is given 480 × 384 and centred in the 512 × 528 editor: (512 − 480) / 2 = 16
    // and (528 − 384) / 2 = 72.
    EXPECT_EQ (rig.top().content->getBounds(), juce::Rectangle<int> (16, 72, 480, 384));
}

// Posted calls hold weak references or copies, never the host or the editor: an answer that
// arrives after the editor has gone does nothing (AddressSanitizer watches the unit tests).
TEST (DialogLifetime, AnAnswerAfterTheEditorIsGoneIsNeverReported)
{
    struct Case
    {
        const char* name;
        std::function<void (DialogRig&, std::function<void (int)>&)> beforeDeleting, afterDeleting;
    };

    // The cases differ in when the answer is given relative to the editor's deletion: posted
    // before it, called directly after it, called from another thread after it, or posted from
    // another thread before it.
    const Case cases[] = {
        {"Escape pressed, editor deleted before the message loop runs",
         [] (DialogRig& rig, std::function<void (int)>&) { DialogRig::press (rig.top(), escape); }, nullptr},
        {"the close function called after the editor is gone", nullptr,
         [] (DialogRig&, std::function<void (int)>& close) { close (1); }},
        {"the close function called from another thread after the editor is gone", nullptr,
         [] (DialogRig&, std::function<void (int)>& close) { std::thread ([&close] { close (1); }).join(); }},
        {"the close function called from another thread, editor deleted before its message arrives",
         [] (DialogRig&, std::function<void (int)>& close) { std::thread ([&close] { close (1); }).join(); }, nullptr},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DialogRig rig;
        Results results;
        bool bodyDeleted = false;
        std::function<void (int)> close;
        Factory::showOwnedModal (
            rig.editor.get(), std::make_unique<PlainBody> (true, 300, 200, &bodyDeleted),
            [&close] (VornModalContent*, juce::Component*, std::function<void (int)> f) { close = std::move (f); },
            results.recorder());
        // The setup callback must have run during showOwnedModal and handed over the close
        // function, or the cases below have nothing to call.
        ASSERT_TRUE (close != nullptr);

        if (c.beforeDeleting)
            c.beforeDeleting (rig, close);

        rig.editor.reset();
        // Deleting the editor must delete the body with it, even while an answer is still queued.
        EXPECT_TRUE (bodyDeleted);

        if (c.afterDeleting)
            c.afterDeleting (rig, close);

        DialogRig::deliverPosted();
        // No case may report an answer once the editor is gone, whether or not a message was
        // already posted.
        EXPECT_TRUE (results.values.empty());
    }
}

TEST (DialogThreads, ACloseFromOtherThreadsReportsOnceOnTheMessageThread)
{
    DialogRig rig;
    Results results;
    std::function<void (int)> close;
    openPlain (rig, results, true, 300, 200, &close);

    std::atomic<bool> go{false};
    std::vector<std::thread> threads;

    // Four threads each hold their own copy of the close function and answer 0, 1, 0, 1 (i % 2).
    for (int i = 0; i < 4; ++i)
        threads.emplace_back (
            [&, copy = close, i]
            {
                // Each thread spins until go is set, so all four calls come close together.
                while (!go.load())
                    std::this_thread::yield();

                copy (i % 2);
            });

    go = true;

    for (auto& t : threads)
        t.join();

    // None of the calls reported anything yet, since a call off the message thread posts the rest.
    EXPECT_TRUE (results.values.empty()) << "off the message thread the rest is posted";
    DialogRig::deliverPosted();
    ASSERT_EQ (results.values.size(), 1u);
    // Only one of the four reports, and it comes on the message thread; which value wins is not
    // checked.
    EXPECT_TRUE (results.onMessageThread[0]);
    EXPECT_TRUE (rig.top().closing);

    // A later close on the message thread is ignored, as the dialog has already answered.
    close (1);
    DialogRig::deliverPosted();
    EXPECT_EQ (results.values.size(), 1u);
}

TEST (DialogStack, NothingIsShownWithoutAnEditorOrOffTheMessageThread)
{
    DialogRig rig;
    Results results;
    const auto pedalChildren = rig.editor->getNumChildComponents();

    bool deleted = false;
    // With no editor the body is still deleted rather than leaked, and no dialog is shown.
    Factory::showOwnedModal (nullptr, std::make_unique<PlainBody> (true, 10, 10, &deleted), nullptr,
                             results.recorder());
    EXPECT_TRUE (deleted);

    deleted = false;
    std::thread (
        [&]
        {
            // Shown off the message thread, the body is deleted again and no host is added to the
            // editor.
            Factory::showOwnedModal (rig.editor.get(), std::make_unique<PlainBody> (true, 10, 10, &deleted), nullptr,
                                     results.recorder());
        })
        .join();
    EXPECT_TRUE (deleted);
    EXPECT_EQ (rig.open(), 0u);
    EXPECT_EQ (rig.editor->getNumChildComponents(), pedalChildren);

    // A null body shows nothing either, and none of these refusals reports an answer.
    Factory::showOwnedModal (rig.editor.get(), nullptr, nullptr, results.recorder());
    EXPECT_EQ (rig.open(), 0u);

    // A host the editor does not own is left alone.
    juce::Component stranger;
    rig.editor->addChildComponent (stranger);
    // stranger is a child of the editor but not one of its dialog hosts, so destroyDialogHost must
    // leave it in place, as the count below checks.
    rig.editor->destroyDialogHost (&stranger);
    EXPECT_EQ (rig.editor->getNumChildComponents(), pedalChildren + 1);
    rig.editor->removeChildComponent (&stranger);
    EXPECT_TRUE (results.values.empty());
}

// The display sync shows the bypass dimming only when the bypass changes; a dialog hides it, so
// the editor brings it back when the last dialog closes, at rest.
TEST (DialogDimming, TheBypassDimmingComesBackWhenTheLastDialogCloses)
{
    for (const bool bypassed : {true, false})
    {
        SCOPED_TRACE (bypassed ? "bypass on" : "bypass off");
        DialogRig rig;
        auto& dimming = rig.editor->bypassDimOverlay;

        // The bypass parameter is set on or off, then syncUiFromParameters decides whether the
        // dimming overlay is shown.
        rig.processor.apvts.getParameter (ids::bypassOn)->setValueNotifyingHost (bypassed ? 1.0f : 0.0f);
        rig.editor->syncUiFromParameters();
        ASSERT_EQ (rig.editor->bypassDimmingShown, bypassed);
        ASSERT_EQ (dimming.isVisible(), bypassed);
        // Faded in, as the editor's timer leaves it.
        dimming.setAlpha (dimming.peakAlpha);

        Results results;
        openPlain (rig, results);
        openPlain (rig, results);
        // Either open dialog hides the overlay; the dialog's backdrop dims the pedal instead.
        EXPECT_FALSE (dimming.isVisible());

        // Each pass cancels the top dialog and lets it fade out; the overlay may come back only
        // after the last one closes, and only when bypassed.
        for (int open = 2; open > 0; --open)
        {
            DialogRig::press (rig.top(), escape);
            DialogRig::deliverPosted();
            rig.advance (250.0);
            ASSERT_EQ (rig.open(), (size_t) open - 1);
            EXPECT_EQ (dimming.isVisible(), bypassed && open == 1);
        }

        if (bypassed)
        {
            // The restored overlay is at rest: mode 1, shown at its peak alpha, with the fade's
            // start equal to the peak so the next timer step does not move it.
            EXPECT_EQ (dimming.mode, 1);
            EXPECT_NEAR (dimming.getAlpha(), 0.72f, 1.0f / 255.0f);
            EXPECT_FLOAT_EQ (dimming.peakAlpha, 0.72f);
            EXPECT_FLOAT_EQ (dimming.startAlpha, 0.72f) << "at rest: the next fade step keeps it where it is";
        }
    }
}
