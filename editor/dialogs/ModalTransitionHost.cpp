#include "editor/dialogs/ModalTransitionHost.h"

namespace ostrik::ui
{
    std::function<double()> ModalTransitionHost::clockForTests;

    double ModalTransitionHost::now()
    {
        return clockForTests ? clockForTests() : juce::Time::getMillisecondCounterHiRes();
    }

    ModalTransitionHost::ModalTransitionHost()
        : contentHolder (std::make_unique<juce::Component>())
    {
        setOpaque (false);
        // Nothing behind a dialog can be clicked; the keys come here, but a click takes no focus.
        setInterceptsMouseClicks (true, true);
        setWantsKeyboardFocus (true);
        setMouseClickGrabsKeyboardFocus (false);

        contentHolder->setAlpha (0.0f);
        addAndMakeVisible (*contentHolder);
    }

    ModalTransitionHost::~ModalTransitionHost()
    {
        stopTimer();
        setLookAndFeel (nullptr);
        onTransitionFinished = nullptr;
        contentHolder.reset();
    }

    void ModalTransitionHost::paint (juce::Graphics& g)
    {
        if (backdropEnabled)
            g.fillAll (juce::Colours::black.withAlpha (0.55f * backdropLevel));
    }

    void ModalTransitionHost::timerCallback()
    {
        const auto t = juce::jlimit (0.0, 1.0, (now() - transitionStartMs) / transitionMs);
        const auto s = (float) ((3.0 - 2.0 * t) * t * t);

        if (contentHolder != nullptr)
        {
            const auto alpha = closing ? (1.0f - s) * closeStartAlpha : s;

            // Only a change a pixel can show repaints the body.
            if (juce::roundToInt (contentHolder->getAlpha() * 255.0f) != juce::roundToInt (alpha * 255.0f))
                contentHolder->setAlpha (alpha);
        }

        backdropLevel = closing ? (1.0f - s) * backdropFrom : backdropFrom + (1.0f - backdropFrom) * s;
        repaint();

        if (t >= 1.0)
        {
            stopTimer();

            if (closing && onTransitionFinished)
            {
                // This usually deletes the host: nothing of it may be touched afterwards.
                auto finished = std::move (onTransitionFinished);
                onTransitionFinished = nullptr;
                finished();
            }
        }
    }
}
