#include "editor/ShortcutSetting.h"
#include "engine/PresetStore.h"
#include "engine/ZyrAudioProcessor.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/RescaleRig.h"

#include <gtest/gtest.h>

#include <memory>

// The scale and the shortcut switch are kept beside the presets, in the user's configuration
// folder, and come back from there; nothing appears in the home itself.
TEST (SettingsLocation, BothSettingsLiveBesideThePresets)
{
    const auto home = zyr::test::useTemporaryHome();
    const auto makerFolder = home.getChildFile (".config/Ostrik");

    {
        // The surface saves a scale once its host has taken the new size.
        zyr::test::rescale::Rig rig;
        rig.surface().applyScale (150, true);
        rig.settle();

        ZyrAudioProcessor processor;
        ASSERT_EQ (processor.getPresetStore()->presetsRoot, makerFolder.getChildFile ("ZYR/Presets"));
        vornUiShortcuts::setEnabled (processor, false);
    }

    EXPECT_TRUE (makerFolder.getChildFile ("Rescale-ZYR.settings").existsAsFile());
    EXPECT_EQ (makerFolder.getChildFile ("Rescale-ZYR-Shortcuts.pref").loadFileAsString(), "0\n");

    ZyrAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> view (processor.createEditor());
    EXPECT_EQ (view->getLocalBounds(), juce::Rectangle<int> (768, 792));
    EXPECT_EQ (processor.uiShortcutsEnabled.load(), 2);
    view.reset();

    EXPECT_FALSE (home.getChildFile ("Ostrik").exists());
    EXPECT_EQ (home.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles), 0)
        << "nothing visible in the home";
    home.deleteRecursively();
}
