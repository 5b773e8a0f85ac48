#pragma once

#include "editor/ZyrAudioProcessorEditor.h"
#include "editor/dialogs/ConfirmContent.h"
#include "editor/dialogs/DialogFramework.h"
#include "editor/dialogs/TextInputContent.h"
#include "engine/ZyrAudioProcessor.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zyr::test::dialogs
{
    // An editor with no window, and the dialogs' transition clock in the test's hand: time moves
    // only by advance(), which then steps every running transition once.
    struct DialogRig
    {
        DialogRig()
        {
            ostrik::ui::ModalTransitionHost::clockForTests = [this] { return clockMs; };
        }

        ~DialogRig()
        {
            editor.reset();
            ostrik::ui::ModalTransitionHost::clockForTests = nullptr;
        }

        VornDialog::EmbeddedDialogHost& host (size_t index) const { return *editor->dialogHosts.at (index); }
        VornDialog::EmbeddedDialogHost& top() const { return *editor->dialogHosts.back(); }
        size_t open() const { return editor->dialogHosts.size(); }

        void advance (double milliseconds)
        {
            clockMs += milliseconds;
            std::vector<juce::WeakReference<juce::Component>> hosts;

            for (auto& owned : editor->dialogHosts)
                hosts.emplace_back (owned.get());

            // A step may end a closing transition and delete its host.
            for (auto& ref : hosts)
                if (auto* h = dynamic_cast<ostrik::ui::ModalTransitionHost*> (ref.get());
                    h != nullptr && h->isTimerRunning())
                    h->timerCallback();
        }

        // Runs what the dialogs posted (Escape and Return close through the message loop).
        static void deliverPosted() { EXPECT_TRUE (deliverPostedMessages()) << "the message queue never emptied"; }

        static bool press (juce::Component& target, const juce::KeyPress& key) { return target.keyPressed (key); }

        double clockMs = 1000.0;
        ZyrAudioProcessor processor;
        std::unique_ptr<ZyrAudioProcessorEditor> editor = std::make_unique<ZyrAudioProcessorEditor> (processor);
    };

    inline const juce::KeyPress escape{juce::KeyPress::escapeKey};
    inline const juce::KeyPress returnKey{juce::KeyPress::returnKey};
}
