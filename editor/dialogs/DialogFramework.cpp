#include "editor/dialogs/DialogFramework.h"
#include "editor/ZyrAudioProcessorEditor.h"
#include "ui/CardPainter.h"

#include <algorithm>
#include <atomic>

namespace VornDialog
{
    VornModalContent::VornModalContent()
    {
        setLookAndFeel (&lookAndFeel);
    }

    VornModalContent::~VornModalContent()
    {
        setLookAndFeel (nullptr);
    }

    bool VornModalContent::allowsReturnToConfirm()
    {
        return true;
    }

    void VornModalContent::tick (juce::uint32) {}

    void VornModalContent::paint (juce::Graphics& g)
    {
        drawGlassCard (g, panelCardStyle(), getLocalBounds().toFloat());
    }

    EmbeddedDialogHost::EmbeddedDialogHost (std::unique_ptr<VornModalContent> body)
        : content (std::move (body))
    {
        if (content != nullptr)
            contentHolder->addAndMakeVisible (*content);

        setInterceptsMouseClicks (true, true);
        setMouseClickGrabsKeyboardFocus (false);
        setWantsKeyboardFocus (true);
        juce::MultiTimer::startTimer (tickTimerId, 16);
    }

    EmbeddedDialogHost::~EmbeddedDialogHost()
    {
        juce::MultiTimer::stopTimer (tickTimerId);
        // The look-and-feel usually belongs to the body: let go of it before the body goes.
        setLookAndFeel (nullptr);
        closeFunction = nullptr;
        content.reset();
    }

    bool EmbeddedDialogHost::keyPressed (const juce::KeyPress& key)
    {
        // Nothing reaches the editor while the dialog fades out.
        if (closing)
            return true;

        if (key.isKeyCode (juce::KeyPress::escapeKey))
        {
            requestCloseAsync (0);
            return true;
        }

        if (key.isKeyCode (juce::KeyPress::returnKey))
        {
            if (content == nullptr)
                return false;

            const auto mods = key.getModifiers();

            if (content->allowsReturnToConfirm() || mods.isCommandDown() || mods.isCtrlDown())
            {
                requestCloseAsync (1);
                return true;
            }

            return false;
        }

        return false;
    }

    void EmbeddedDialogHost::resized()
    {
        const auto w = getWidth(), h = getHeight();
        contentHolder->setBounds (0, 0, w, h);

        if (content != nullptr)
        {
            // A body that never got a size still shows.
            const auto bw = content->getWidth() < 1 ? 480 : content->getWidth();
            const auto bh = content->getHeight() < 1 ? 384 : content->getHeight();
            content->setBounds ((w - bw) / 2, (h - bh) / 2, bw, bh);
        }
    }

    void EmbeddedDialogHost::timerCallback (int)
    {
        if (content != nullptr)
            content->tick (juce::Time::getMillisecondCounter());
    }

    namespace
    {
        // Cycles through the dialog's focusable parts in child order; with none, the dialog itself
        // keeps the focus. It never answers nothing, which would let the framework look further
        // out, among the pedal's controls.
        class DialogFocusTraverser : public juce::ComponentTraverser
        {
        public:
            explicit DialogFocusTraverser (juce::Component& dialogToUse)
                : dialog (dialogToUse)
            {
            }

            juce::Component* getDefaultComponent (juce::Component*) override
            {
                const auto all = getAllComponents (&dialog);
                return all.empty() ? &dialog : all.front();
            }

            juce::Component* getNextComponent (juce::Component* current) override { return step (current, 1); }
            juce::Component* getPreviousComponent (juce::Component* current) override { return step (current, -1); }

            std::vector<juce::Component*> getAllComponents (juce::Component*) override
            {
                std::vector<juce::Component*> found;
                collect (dialog, found);
                return found;
            }

        private:
            static void collect (juce::Component& parent, std::vector<juce::Component*>& found)
            {
                for (auto* child : parent.getChildren())
                    if (child->isVisible() && child->isEnabled())
                    {
                        if (child->getWantsKeyboardFocus())
                            found.push_back (child);

                        collect (*child, found);
                    }
            }

            juce::Component* step (juce::Component* current, int direction)
            {
                const auto all = getAllComponents (&dialog);

                if (all.empty())
                    return &dialog;

                const auto at = std::find (all.begin(), all.end(), current);

                if (at == all.end())
                    return direction > 0 ? all.front() : all.back();

                const auto size = (int) all.size();
                return all[(size_t) ((std::distance (all.begin(), at) + direction + size) % size)];
            }

            juce::Component& dialog;
        };
    }

    std::unique_ptr<juce::ComponentTraverser> EmbeddedDialogHost::createKeyboardFocusTraverser()
    {
        return std::make_unique<DialogFocusTraverser> (*this);
    }

    void EmbeddedDialogHost::focusGained (FocusChangeType)
    {
        if (auto* part = focusedPart.getComponent(); part != nullptr && isParentOf (part) && part->isShowing())
            part->grabKeyboardFocus();
    }

    void EmbeddedDialogHost::focusLost (FocusChangeType)
    {
        // The focus is already where it went.
        if (auto* now = getCurrentlyFocusedComponent(); now != nullptr && isParentOf (now))
            focusedPart = now;
    }

    void EmbeddedDialogHost::requestCloseAsync (int result)
    {
        if (!closeFunction)
            return;

        // A copy, not this: the host may be gone when the message arrives.
        juce::MessageManager::callAsync ([close = closeFunction, result] { close (result); });
    }

    namespace
    {
        // The close function of one dialog: all its copies share `fired`, so only the first call
        // of any of them acts. Callable from any thread.
        std::function<void (int)> makeCloseFunction (juce::WeakReference<ZyrAudioProcessorEditor> editor,
                                                     juce::WeakReference<juce::Component> host, VornModalContent* body,
                                                     std::function<void (VornModalContent*, int)> onClose)
        {
            auto fired = std::make_shared<std::atomic<bool>> (false);

            return [fired, editor, host, body, onClose] (int result)
            {
                if (fired->exchange (true))
                    return;

                auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

                if (messageManager == nullptr)
                    return;

                auto finish = [editor, host, body, onClose, result]
                {
                    if (editor.get() == nullptr || host.get() == nullptr)
                        return;

                    if (onClose)
                        onClose (body, result);

                    // onClose may have closed the editor.
                    if (auto* owner = editor.get(); owner != nullptr && host.get() != nullptr)
                        owner->releaseDialogHost (host.get());
                };

                if (messageManager->isThisTheMessageThread())
                    finish();
                else
                    juce::MessageManager::callAsync (std::move (finish)); // dropped when refused at shutdown
            };
        }
    }

    void
    Factory::showOwnedModal (ZyrAudioProcessorEditor* editor, std::unique_ptr<VornModalContent> content,
                             std::function<void (VornModalContent*, juce::Component*, std::function<void (int)>)> setup,
                             std::function<void (VornModalContent*, int)> onClose)
    {
        if (editor == nullptr || content == nullptr || !juce::MessageManager::existsAndIsCurrentThread())
            return;

        auto* body = content.get();
        auto owned = std::make_unique<EmbeddedDialogHost> (std::move (content));
        auto* host = owned.get();

        const auto close =
            makeCloseFunction (editor, juce::WeakReference<juce::Component> (host), body, std::move (onClose));
        host->closeFunction = close;

        editor->addAndMakeVisible (*host);
        host->setBounds (0, 0, editor->getWidth(), editor->getHeight());
        host->toFront (true);
        host->grabKeyboardFocus();
        editor->dialogHosts.push_back (std::move (owned));
        editor->updateDialogStack();

        // Take the backdrop over where it stands, so that stacking never darkens twice.
        for (auto* child : editor->getChildren())
            if (auto* other = dynamic_cast<ostrik::ui::ModalTransitionHost*> (child);
                other != nullptr && other != host && other->backdropEnabled)
            {
                host->backdropFrom = other->backdropLevel;
                other->backdropEnabled = false;
                other->repaint();
            }

        host->backdropLevel = host->backdropFrom;
        host->transitionStartMs = ostrik::ui::ModalTransitionHost::now();
        host->juce::Timer::startTimer (16);

        if (setup)
            setup (body, host, close);
    }
}
