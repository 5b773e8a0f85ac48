/*
 * Answers the host's question of which automatable parameter lies under a click. Under AAX the
 * editor owns a transparent GestureShield that a component listener keeps over the editor's whole
 * area and in front of its other children. The shield claims a point in hitTest only when the
 * automation gesture is held with the left button, no modal component is up, and findParameterAt
 * finds a tagged or ParameterHitTest control there. mouseDown then stores that index, and
 * getControlParameterIndex returns it when asked about the shield. While findParameterAt searches,
 * a flag makes the shield itself invisible to hit-testing.
 */
#include "editor/AaxAutomation.h"

namespace vornAaxAutomation
{
    namespace
    {
        // Ctrl with Cmd (one key on Linux and Windows), no Shift, and of the buttons the left only.
        // Alt is not looked at.
        bool isAutomationGesture (juce::ModifierKeys mods)
        {
            return mods.isCtrlDown() && mods.isCommandDown() && !mods.isShiftDown() && !mods.isRightButtonDown() &&
                   !mods.isMiddleButtonDown();
        }

        bool isWithinTextEditor (juce::Component* c, const juce::Component& top)
        {
            // Walks from c up to top but not including it, so a hit anywhere inside a text editor
            // below the editor gives the click to typing rather than to the gesture.
            for (; c != nullptr && c != &top; c = c->getParentComponent())
                if (dynamic_cast<juce::TextEditor*> (c) != nullptr)
                    return true;

            return false;
        }
    }

    const juce::Identifier& parameterProperty()
    {
        static const juce::Identifier id ("vornAaxAutomationParameter");
        return id;
    }

    Editor::Editor (juce::AudioProcessor& owner)
        : juce::AudioProcessorEditor (owner)
    {
        // Only the AAX wrapper gets a shield. Elsewhere shield stays null and
        // getControlParameterIndex always answers -1.
        if (owner.wrapperType == juce::AudioProcessor::wrapperType_AAX)
            shield = std::make_unique<GestureShield> (*this);
    }

    Editor::~Editor()
    {
        // Resetting here, in the destructor body, means the shield removes its listener while the
        // editor's Component base still exists.
        shield.reset();
    }

    int Editor::getControlParameterIndex (juce::Component& component)
    {
        return shield != nullptr && &component == shield.get() ? shield->storedIndex : -1;
    }

    //==============================================================================================
    Editor::GestureShield::GestureShield (Editor& owner)
        : editor (owner)
    {
        // Once the shield is added as a child, the listener registered below keeps it sized to the
        // editor and in front when children change.
        setVisible (true);
        editor.addChildComponent (this);
        setBounds (0, 0, editor.getWidth(), editor.getHeight());
        editor.addComponentListener (this);
    }

    Editor::GestureShield::~GestureShield()
    {
        editor.removeComponentListener (this);
    }

    void Editor::GestureShield::mouseDown (const juce::MouseEvent& event)
    {
        // Cleared on every press, so an index from an earlier gesture never survives a click that
        // is not one.
        storedIndex = -1;

        const bool onlyLeft =
            event.mods.isLeftButtonDown() && !event.mods.isRightButtonDown() && !event.mods.isMiddleButtonDown();

        if (isAutomationGesture (juce::ModifierKeys::currentModifiers) && onlyLeft)
        {
            const auto [found, index] = findParameterAt (event.getPosition());
            storedIndex = found ? index : -1;
        }
    }

    bool Editor::GestureShield::hitTest (int x, int y)
    {
        // findParameterAt asks the editor for the component at the point, which hit-tests the
        // shield again. Answering false during that search lets it reach the controls beneath.
        if (searching)
            return false;

        const auto mods = juce::ModifierKeys::currentModifiers;

        if (!isAutomationGesture (mods) || !mods.isLeftButtonDown())
            return false;

        // A call-out or another modal component gets every click.
        if (juce::Component::getCurrentlyModalComponent() != nullptr)
            return false;

        return findParameterAt ({x, y}).first;
    }

    std::pair<bool, int> Editor::GestureShield::findParameterAt (juce::Point<int> position)
    {
        const juce::ScopedValueSetter<bool> searchingNow (searching, true);

        const auto atEditor = editor.getLocalPoint (this, position);
        auto* const hit = editor.getComponentAt (atEditor);

        if (hit == nullptr || isWithinTextEditor (hit, editor))
            return {false, -1};

        const auto& parameters = editor.processor.getParameters();

        const auto checked = [&parameters] (int index) -> std::pair<bool, int>
        {
            // The unsigned cast turns negative indices into huge ones, so one comparison rejects
            // both ends. An out-of-range or non-automatable index still reports found with -1, so
            // the shield takes the click but names no parameter.
            if ((unsigned) index < (unsigned) parameters.size() && parameters[index]->isAutomatable())
                return {true, index};

            return {true, -1};
        };

        // The nearest ancestor that is a ParameterHitTest or carries the tag decides. A
        // ParameterHitTest receives the point in its own coordinates.
        for (auto* k = hit; k != nullptr && k != &editor; k = k->getParentComponent())
        {
            // isEnabled is false when any parent is disabled.
            if (!k->isEnabled())
                return {false, -1};

            if (auto* multi = dynamic_cast<ParameterHitTest*> (k))
                return checked (multi->getParameterIndexAt (k->getLocalPoint (&editor, atEditor)));

            if (const auto* tag = k->getProperties().getVarPointer (parameterProperty()))
                return checked ((int) *tag);
        }

        return {false, -1};
    }

    void Editor::GestureShield::componentMovedOrResized (juce::Component&, bool, bool)
    {
        setBounds (0, 0, editor.getWidth(), editor.getHeight());
    }

    void Editor::GestureShield::componentChildrenChanged (juce::Component&)
    {
        // toFront changes the editor's child order and would call back here, and the flag stops
        // that recursion.
        if (reordering)
            return;

        // Above whatever the editor adds later.
        const juce::ScopedValueSetter<bool> reorderingNow (reordering, true);
        toFront (false);
    }
}
