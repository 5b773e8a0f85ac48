#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace ostrik::ui
{
    // A transparent layer over the whole editor that dims what lies behind it and fades one child
    // (contentHolder) in and out over 250 ms. Of the layers of one editor, only the one that took
    // the backdrop over last paints it. Message thread.
    class ModalTransitionHost : public juce::Component, public juce::Timer
    {
    public:
        ModalTransitionHost();
        ~ModalTransitionHost() override;

        void paint (juce::Graphics& g) override;
        void timerCallback() override;

        // Milliseconds of the high-resolution counter, or of the clock a test has set.
        static double now();
        static std::function<double()> clockForTests;

        static constexpr double transitionMs = 250.0;

        std::unique_ptr<juce::Component> contentHolder;
        std::function<void()> onTransitionFinished; // called once when a closing transition ends
        double transitionStartMs = 0.0;
        float closeStartAlpha = 1.0f;
        float backdropFrom = 0.0f;
        float backdropLevel = 0.0f; // 0..1; the backdrop is black at 0.55 times this
        bool closing = false;       // never cleared
        bool backdropEnabled = true;

    private:
        JUCE_DECLARE_NON_COPYABLE (ModalTransitionHost)
    };
}
