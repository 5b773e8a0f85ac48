#include "editor/ZyrAudioProcessorEditor.h"
#include "engine/ZyrAudioProcessor.h"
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
