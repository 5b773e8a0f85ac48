#include "tests/host/HostedPlugin.h"

#include <gtest/gtest.h>

using namespace zyr::host;

namespace
{
    void savePercent (int percent)
    {
        // The plug-in's per-user scale setting, as the plug-in itself writes it.
        juce::PropertiesFile::Options options;
        options.applicationName = "Rescale-ZYR";
        options.filenameSuffix = "settings";
        options.folderName = "Ostrik";
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        juce::PropertiesFile settings (options);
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
