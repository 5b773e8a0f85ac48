#include "editor/ZyrAudioProcessorEditor.h"
#include "engine/ZyrAudioProcessor.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/ui/RescaleRig.h"
#include "ui/rescale/Editor.h"

#include <gtest/gtest.h>

#include <cstdlib>

using zyr::test::rescale::savedPercent;
using zyr::test::rescale::savePercent;

// JUCE's LV2 build step makes the editor with no display at all, only to read its size.
TEST (CreateEditor, SurfaceAroundTheEditorWorksWithNoDisplay)
{
    ::unsetenv ("DISPLAY");
    ASSERT_TRUE (juce::Desktop::getInstance().getDisplays().displays.isEmpty());

    savePercent (150);
    ZyrAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());

    auto* wrapper = dynamic_cast<vornRescale::Editor*> (editor.get());
    ASSERT_NE (wrapper, nullptr);
    auto& surface = wrapper->getSurface();
    auto* design = dynamic_cast<ZyrAudioProcessorEditor*> (surface.getContent());
    ASSERT_NE (design, nullptr);
    EXPECT_EQ (design->getLocalBounds(), juce::Rectangle<int> (512, 528));
    EXPECT_EQ (editor->getLocalBounds(), juce::Rectangle<int> (768, 792));

    // Nothing to measure: every scale is offered, and nothing is confirmed or saved.
    surface.showMenu();
    ASSERT_NE (surface.getMenu(), nullptr);
    EXPECT_EQ (surface.getMenu()->rows.size(), 4u);
    surface.applyScale (200, true);
    EXPECT_EQ (editor->getLocalBounds(), juce::Rectangle<int> (1024, 1056));

    for (int i = 0; i < 20; ++i)
        surface.timerCallback();

    EXPECT_EQ (surface.getPendingScale(), 200);
    EXPECT_EQ (savedPercent(), 150);

    const auto snapshot = editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_EQ (snapshot.getBounds(), editor->getLocalBounds());
    EXPECT_EQ (snapshot.getPixelAt (30, 1000).getAlpha(), 255) << "the design is painted scaled to the whole wrapper";

    editor.reset();
}

// The host's view is the surface around the pedal editor: at 200 % it shows the pedal drawn at
// twice its size, children and all, not a stretched 100 % picture.
TEST (CreateEditor, SurfaceShowsThePedalAtTwiceItsSize)
{
    ::unsetenv ("DISPLAY");
    savePercent (100);
    ZyrAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    auto* wrapper = dynamic_cast<vornRescale::Editor*> (editor.get());
    ASSERT_NE (wrapper, nullptr);
    auto* design = dynamic_cast<ZyrAudioProcessorEditor*> (wrapper->getSurface().getContent());
    ASSERT_NE (design, nullptr);

    wrapper->getSurface().applyScale (200, true);
    ASSERT_EQ (editor->getLocalBounds(), juce::Rectangle<int> (1024, 1056));

    const auto shown = editor->createComponentSnapshot (editor->getLocalBounds());
    const auto expected = zyr::test::editor::paintAtScale (*design, 2.0f);

    // The knobs, the LED, the footswitch and the faders, where the pedal draws them.
    int compared = 0, differing = 0;
    for (auto* child :
         std::initializer_list<juce::Component*>{&design->driveKnob, &design->amountKnob, &design->frequencyKnob,
                                                 &design->ledDisplay, &design->inputSlider, &design->outputSlider})
    {
        const auto area = child->getBounds() * 2;
        for (int y = area.getY(); y < area.getBottom(); y += 3)
            for (int x = area.getX(); x < area.getRight(); x += 3, ++compared)
            {
                const auto a = shown.getPixelAt (x, y), b = expected.getPixelAt (x, y);
                differing += std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) +
                                         std::abs (a.getBlue() - b.getBlue()) >
                                     24
                                 ? 1
                                 : 0;
            }
    }
    EXPECT_GT (compared, 1000);
    EXPECT_LT (differing, compared / 50) << differing << " of " << compared;

    editor.reset();
}
