/*
 * Gives the framework classes their default behaviour: a content body allows Return to confirm and
 * does nothing on tick or paint, while the embedded host consumes no key presses and owns the body
 * it is given.
 */
#include "editor/dialogs/DialogFramework.h"
#include "editor/ZyrAudioProcessorEditor.h"

namespace ostrik::ui
{
    ModalTransitionHost::ModalTransitionHost() {}
    ModalTransitionHost::~ModalTransitionHost() = default;
    void ModalTransitionHost::paint (juce::Graphics&) {}
    void ModalTransitionHost::timerCallback() {}
}

namespace VornDialog
{
    VornModalContent::VornModalContent() {}
    VornModalContent::~VornModalContent() = default;
    // Subclasses may override this; TextInputContent answers true as well.
    bool VornModalContent::allowsReturnToConfirm()
    {
        return true;
    }
    void VornModalContent::tick (juce::uint32) {}
    void VornModalContent::paint (juce::Graphics&) {}

    // Takes ownership of the body, which the host keeps in content for its lifetime.
    EmbeddedDialogHost::EmbeddedDialogHost (std::unique_ptr<VornModalContent> body)
        : content (std::move (body))
    {
    }
    EmbeddedDialogHost::~EmbeddedDialogHost() = default;
    // Returning false leaves every key press to be handled further up the component hierarchy.
    bool EmbeddedDialogHost::keyPressed (const juce::KeyPress&)
    {
        return false;
    }
    void EmbeddedDialogHost::resized() {}
    void EmbeddedDialogHost::timerCallback (int) {}
    void EmbeddedDialogHost::requestCloseAsync (int) {}

    void Factory::showOwnedModal (ZyrAudioProcessorEditor*, std::unique_ptr<VornModalContent>,
                                  std::function<void (VornModalContent*, juce::Component*, std::function<void (int)>)>,
                                  std::function<void (VornModalContent*, int)>)
    {
    }
    void Factory::showConfirm (ZyrAudioProcessorEditor*, const juce::String&, const juce::String&, const juce::String&,
                               const juce::String&, std::function<void (int)>)
    {
    }
    void Factory::showPresetNameDialog (ZyrAudioProcessorEditor*, const juce::String&, const juce::String&,
                                        const juce::String&, std::function<void (int, const juce::String&)>)
    {
    }
}
