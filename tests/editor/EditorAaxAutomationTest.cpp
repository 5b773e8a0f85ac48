#include "editor/AaxAutomation.h"
#include "editor/ZyrAudioProcessorEditor.h"
#include "engine/ParameterIds.h"
#include "engine/ZyrAudioProcessor.h"

#include <gtest/gtest.h>

#include <memory>

// The host's "which parameter is under the mouse": only in AAX, and only for a Ctrl (Cmd) click
// with the left button, caught by the shield over the editor.
namespace
{
    using Wrapper = juce::AudioProcessor::WrapperType;
    using Mods = juce::ModifierKeys;

    constexpr int left = Mods::leftButtonModifier;
    constexpr int right = Mods::rightButtonModifier;
    constexpr int ctrl = Mods::ctrlModifier; // Cmd is the same key here
    constexpr int shift = Mods::shiftModifier;
    constexpr int alt = Mods::altModifier;

    std::unique_ptr<ZyrAudioProcessor> processorOfType (Wrapper wrapper)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = wrapper;
        auto processor = std::make_unique<ZyrAudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Undefined;
        return processor;
    }

    int indexOf (ZyrAudioProcessor& processor, const char* id)
    {
        return processor.apvts.getParameter (id)->getParameterIndex();
    }

    // A press as the framework delivers it: the component under the point gets the mouse-down (only
    // the shield's matters here), then the host asks which parameter that component stands for.
    int hostIsTold (vornAaxAutomation::Editor& editor, juce::Point<int> at, int mods)
    {
        const auto before = Mods::currentModifiers;
        Mods::currentModifiers = Mods (mods);
        auto* target = editor.getComponentAt (at);
        int answer = -1;

        if (target != nullptr && target == editor.getGestureShield())
        {
            const auto local = target->getLocalPoint (&editor, at).toFloat();
            const auto now = juce::Time::getCurrentTime();
            target->mouseDown ({juce::Desktop::getInstance().getMainMouseSource(), local, Mods (mods), 1.0f, 0.0f, 0.0f,
                                0.0f, 0.0f, target, target, now, local, now, 1, false});
        }

        if (target != nullptr)
            answer = editor.getControlParameterIndex (*target);

        Mods::currentModifiers = before;
        return answer;
    }
}

TEST (AaxAutomation, OnlyTheAaxEditorHasAShieldAndTags)
{
    const std::pair<Wrapper, bool> cases[]{
        {juce::AudioProcessor::wrapperType_AAX, true},        {juce::AudioProcessor::wrapperType_VST3, false},
        {juce::AudioProcessor::wrapperType_LV2, false},       {juce::AudioProcessor::wrapperType_Standalone, false},
        {juce::AudioProcessor::wrapperType_Undefined, false},
    };

    for (const auto& [wrapper, aax] : cases)
    {
        auto processor = processorOfType (wrapper);
        ZyrAudioProcessorEditor editor (*processor);
        const auto& tag = vornAaxAutomation::parameterProperty();

        EXPECT_EQ (editor.getGestureShield() != nullptr, aax) << (int) wrapper;
        EXPECT_EQ (editor.driveKnob.getProperties().contains (tag), aax) << (int) wrapper;
        EXPECT_EQ (editor.limiterModeButton.getProperties().contains (tag), aax) << (int) wrapper;
        EXPECT_EQ (editor.phaseDelayControl.getProperties().contains (tag), aax) << (int) wrapper;

        if (aax)
        {
            EXPECT_EQ ((int) editor.driveKnob.getProperties()[tag], indexOf (*processor, ids::zyrDriveDb));
            EXPECT_EQ ((int) editor.bypassFootswitch.getProperties()[tag], indexOf (*processor, ids::bypassOn));
            EXPECT_EQ ((int) editor.phaseDelayControl.getProperties()[tag], indexOf (*processor, ids::msDelayForPhase));

            auto* shield = editor.getGestureShield();
            EXPECT_EQ (shield->getBounds(), editor.getLocalBounds());
            EXPECT_EQ (editor.getIndexOfChildComponent (shield), editor.getNumChildComponents() - 1) << "on top";
        }
    }
}

TEST (AaxAutomation, ACtrlLeftClickOnDriveReportsItsIndexAndNothingElseDoes)
{
    auto processor = processorOfType (juce::AudioProcessor::wrapperType_AAX);
    ZyrAudioProcessorEditor editor (*processor);
    editor.setVisible (true); // as the host shows it: an invisible editor is hit nowhere
    const auto drive = editor.driveKnob.getBounds().getCentre();
    const auto bareFace = juce::Point<int> (256, 470); // the pedal face below the footswitch: no control
    const int driveIndex = indexOf (*processor, ids::zyrDriveDb);

    struct Case
    {
        const char* name;
        juce::Point<int> at;
        int mods;
        int expected;
    };

    const Case cases[]{
        {"ctrl left on drive", drive, ctrl | left, driveIndex},
        {"alt is not looked at", drive, ctrl | alt | left, driveIndex},
        {"a plain click", drive, left, -1},
        {"shift added", drive, ctrl | shift | left, -1},
        {"the right button", drive, ctrl | right, -1},
        {"both buttons", drive, ctrl | left | right, -1},
        {"no control there", bareFace, ctrl | left, -1},
        {"the footswitch", editor.bypassFootswitch.getBounds().getCentre(), ctrl | left,
         indexOf (*processor, ids::bypassOn)},
    };

    for (const auto& c : cases)
        EXPECT_EQ (hostIsTold (editor, c.at, c.mods), c.expected) << c.name;

    // A disabled control, or one inside a disabled parent, stands for nothing.
    editor.driveKnob.setEnabled (false);
    EXPECT_EQ (hostIsTold (editor, drive, ctrl | left), -1) << "disabled";
    editor.driveKnob.setEnabled (true);

    // While something is modal (a call-out, a menu), every click goes past the shield.
    {
        juce::Component modal;
        modal.enterModalState (false);
        EXPECT_EQ (hostIsTold (editor, drive, ctrl | left), -1) << "modal";
        modal.exitModalState (0);
    }

    EXPECT_EQ (hostIsTold (editor, drive, ctrl | left), driveIndex) << "after the modal";

    // A text field over the knob (the preset-name dialog's) is never reported, even with a tag.
    {
        juce::TextEditor field;
        field.getProperties().set (vornAaxAutomation::parameterProperty(), driveIndex);
        editor.addAndMakeVisible (field);
        field.setBounds (editor.driveKnob.getBounds());
        EXPECT_EQ (editor.getIndexOfChildComponent (editor.getGestureShield()), editor.getNumChildComponents() - 1)
            << "the shield stays above children added later";
        EXPECT_EQ (hostIsTold (editor, drive, ctrl | left), -1) << "text field";
        editor.removeChildComponent (&field);
    }

    // The shield follows the editor's size.
    editor.setSize (600, 700);
    EXPECT_EQ (editor.getGestureShield()->getBounds(), juce::Rectangle<int> (600, 700));
}

TEST (AaxAutomation, OtherWrappersReportNoParameter)
{
    for (const auto wrapper : {juce::AudioProcessor::wrapperType_VST3, juce::AudioProcessor::wrapperType_LV2,
                               juce::AudioProcessor::wrapperType_Standalone})
    {
        auto processor = processorOfType (wrapper);
        ZyrAudioProcessorEditor editor (*processor);
        editor.setVisible (true);
        EXPECT_EQ (hostIsTold (editor, editor.driveKnob.getBounds().getCentre(), ctrl | left), -1) << (int) wrapper;
        EXPECT_EQ (editor.getControlParameterIndex (editor.driveKnob), -1);
    }
}

// A control that covers several parameters answers for itself; an index that is no parameter of
// the processor is caught by the shield but reported as none.
TEST (AaxAutomation, AMultiParameterControlAnswersForItsPoint)
{
    struct Split : juce::Component, vornAaxAutomation::ParameterHitTest
    {
        int leftIndex = 0, rightIndex = 0;
        int getParameterIndexAt (juce::Point<int> p) override { return p.x < getWidth() / 2 ? leftIndex : rightIndex; }
    };

    auto processor = processorOfType (juce::AudioProcessor::wrapperType_AAX);
    vornAaxAutomation::Editor editor (*processor);
    editor.setSize (200, 100);
    editor.setVisible (true);
    Split split;
    split.leftIndex = indexOf (*processor, ids::hpfHz);
    split.rightIndex = processor->getParameters().size(); // one past the end
    editor.addAndMakeVisible (split);
    split.setBounds (20, 20, 100, 40);

    EXPECT_EQ (hostIsTold (editor, {30, 30}, ctrl | left), split.leftIndex);
    EXPECT_EQ (hostIsTold (editor, {110, 30}, ctrl | left), -1);
    EXPECT_EQ (hostIsTold (editor, {110, 30}, left), -1);

    split.leftIndex = -5;
    EXPECT_EQ (hostIsTold (editor, {30, 30}, ctrl | left), -1);
    editor.removeChildComponent (&split);
}
