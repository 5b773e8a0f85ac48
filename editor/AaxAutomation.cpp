#include "editor/AaxAutomation.h"

namespace vornAaxAutomation
{
    const juce::Identifier& parameterProperty()
    {
        static const juce::Identifier id ("vornAaxAutomationParameter");
        return id;
    }

    Editor::Editor (juce::AudioProcessor& owner)
        : juce::AudioProcessorEditor (owner)
    {
    }
    Editor::~Editor() = default;
    int Editor::getControlParameterIndex (juce::Component&)
    {
        return -1;
    }

    Editor::GestureShield::GestureShield (Editor& owner)
        : editor (owner)
    {
    }
    Editor::GestureShield::~GestureShield() = default;
    void Editor::GestureShield::mouseDown (const juce::MouseEvent&) {}
    bool Editor::GestureShield::hitTest (int, int)
    {
        return false;
    }
    std::pair<bool, int> Editor::GestureShield::findParameterAt (juce::Point<int>)
    {
        return {false, -1};
    }
    void Editor::GestureShield::componentMovedOrResized (juce::Component&, bool, bool) {}
    void Editor::GestureShield::componentChildrenChanged (juce::Component&) {}
}
