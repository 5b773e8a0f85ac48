#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <utility>

// Answers the host's "which parameter is under the mouse" query. Only the AAX wrapper asks it,
// with Ctrl and Cmd held: there a transparent shield over the editor catches exactly those clicks.
namespace vornAaxAutomation
{
    // The component property that carries an attached control's parameter index (AAX only).
    const juce::Identifier& parameterProperty();

    // For a control that covers several parameters.
    class ParameterHitTest
    {
    public:
        virtual ~ParameterHitTest() = default;
        virtual int getParameterIndexAt (juce::Point<int> position) = 0;
    };

    class Editor : public juce::AudioProcessorEditor
    {
    public:
        explicit Editor (juce::AudioProcessor& owner);
        ~Editor() override;

        int getControlParameterIndex (juce::Component& component) override;

        class GestureShield : public juce::Component, private juce::ComponentListener
        {
        public:
            explicit GestureShield (Editor& owner);
            ~GestureShield() override;

            void mouseDown (const juce::MouseEvent& event) override;
            void mouseDrag (const juce::MouseEvent&) override {}
            void mouseUp (const juce::MouseEvent&) override {}
            void mouseDoubleClick (const juce::MouseEvent&) override {}
            bool hitTest (int x, int y) override;

            // (found, index) for a point in the shield's coordinates.
            std::pair<bool, int> findParameterAt (juce::Point<int> position);

            int storedIndex = -1;

        private:
            void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
            void componentChildrenChanged (juce::Component&) override;

            Editor& editor;
            bool searching = false;
            bool reordering = false;
        };

        GestureShield* getGestureShield() const noexcept { return shield.get(); }

    private:
        std::unique_ptr<GestureShield> shield;
    };
}
