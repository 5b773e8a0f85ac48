#include "tests/host/HostedTest.h"
#include "tests/host/VirtualDisplay.h"
#include "tests/support/HostScenarios.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <thread>

using namespace zyr::host;
using namespace zyr::test;

namespace
{
    void savePercent (int percent)
    {
        // The plug-in's per-user scale setting, where and as the plug-in itself writes it.
        juce::PropertiesFile::Options options;
        options.applicationName = "Rescale-ZYR";
        options.filenameSuffix = "settings";
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        const auto file = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                              .getChildFile ("Ostrik/Rescale-ZYR.settings");
        juce::PropertiesFile settings (file, options);
        settings.setValue ("percent", percent);
        settings.saveIfNeeded();
    }
}

// With no display, as a host that only asks for the editor's size: the built plug-in's editor
// opens at the scale the user kept.
TEST (HostedEditor, OpensAtTheSavedScaleWithNoDisplay)
{
    const std::pair<int, juce::Rectangle<int>> cases[] {
        { 100, { 512, 528 } },
        { 150, { 768, 792 } },
        { 125, { 512, 528 } },
    };

    for (const auto& [percent, size] : cases)
    {
        savePercent (percent);
        auto plugin = loadBuiltPlugin (Format::vst3);
        ASSERT_NE (plugin.instance, nullptr) << plugin.error;
        ASSERT_TRUE (plugin.instance->hasEditor());

        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getLocalBounds(), size) << percent;

        editor.reset();
    }
}

namespace
{
    // The editor in a window of its own, as a DAW shows it, on a virtual display.
    class HostedEditorWindow : public HostedTest
    {
    protected:
        void SetUp() override
        {
            const auto whyNot = useVirtualDisplay();
            ASSERT_TRUE (whyNot.isEmpty()) << whyNot;
        }

        struct Shown
        {
            explicit Shown (juce::AudioPluginInstance& instance)
                : editor (instance.createEditorIfNeeded()),
                  window ("ZYR", juce::Colours::black, juce::DocumentWindow::closeButton)
            {
                if (editor != nullptr)
                {
                    window.setContentNonOwned (editor.get(), true);
                    window.setVisible (true);
                }
            }

            ~Shown() { window.clearContentComponent(); }

            std::unique_ptr<juce::AudioProcessorEditor> editor;
            juce::DocumentWindow window;
        };
    };
}

// The editor opens while the audio thread plays and automation moves every parameter, and is
// closed again during it: fifty times, each time shown long enough for the message loop to paint
// it and run its timers.
TEST_P (HostedEditorWindow, OpensAndClosesFiftyTimesDuringPlaybackAndAutomation)
{
    auto instance = load (48000.0, 64);
    ASSERT_NE (instance, nullptr);
    const auto params = ownParameters (*instance);
    juce::Random automation (12);
    int shownWithASize = 0;

    const auto played = scenarios::playWhile (
        *instance,
        [&] (int)
        {
            params[automation.nextInt (params.size())]->setValue (automation.nextFloat());
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        },
        [&] (const std::atomic<int>&)
        {
            for (int i = 0; i < 50; ++i)
            {
                Shown shown (*instance);
                pumpMessages (40);

                if (shown.editor != nullptr && ! shown.editor->getLocalBounds().isEmpty())
                    ++shownWithASize;
            }
        });

    EXPECT_EQ (shownWithASize, 50);
    EXPECT_GT (played.blocks, 50);
    EXPECT_EQ (played.firstBad, -1) << "first block with a NaN, an Inf or a subnormal";
}

// Two instances show their editors at the same time, and close them in the order they opened.
TEST_P (HostedEditorWindow, TwoInstancesShowTheirEditorsAtOnce)
{
    auto first = load(), second = load();
    ASSERT_TRUE (first != nullptr && second != nullptr);

    auto one = std::make_unique<Shown> (*first);
    auto two = std::make_unique<Shown> (*second);
    ASSERT_TRUE (one->editor != nullptr && two->editor != nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return one->editor->isShowing() && two->editor->isShowing(); }))
        << "both editors show";
    pumpMessages (300); // both paint and run their timers meanwhile

    parameterNamed (*first, "Drive").setValueNotifyingHost (0.9f);
    parameterNamed (*second, "Drive").setValueNotifyingHost (0.1f);
    settle (*first);
    settle (*second);
    pumpMessages (100);

    one.reset();
    pumpMessages (50);
    two.reset();
    pumpMessages (50);
}

ZYR_FOR_BOTH_FORMATS (HostedEditorWindow);
