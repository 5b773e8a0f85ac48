#pragma once

#include "editor/PresetCalloutContent.h"
#include "editor/ZyrAudioProcessorEditor.h"
#include "engine/PresetStore.h"
#include "engine/ZyrAudioProcessor.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

// A processor and its editor over a preset folder that holds only the factory presets; each test
// lays out the user presets it needs. The editor is not on the desktop: its call-outs open as its
// children, and dismiss themselves about 200 ms later because no window of the process is in
// front, so the tests look at them before pumping that long.
namespace zyr::test
{
    class CalloutFixture : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ::unsetenv ("DISPLAY");
            processor = std::make_unique<ZyrAudioProcessor>();
            store = processor->getPresetStore();
            ASSERT_NE (store, nullptr);
            root = store->presetsRoot;
            clearUserPresets();
            ASSERT_TRUE (store->factoryFolder.getChildFile ("Default.vorn").loadFileAsData (presetData));
            editor = std::make_unique<ZyrAudioProcessorEditor> (*processor);
        }

        void TearDown() override
        {
            if (editor != nullptr)
            {
                editor->dismissPresetCallouts();
                editor->dismissStateContextMenu();
            }

            editor.reset();
            settleDelayedCalls();
            clearUserPresets();
            processor.reset();
        }

        // Everything below the root but the factory presets and their manifest.
        void clearUserPresets()
        {
            for (const auto& child :
                 root.findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false, "*",
                                      juce::File::FollowSymlinks::no))
                if (child != store->factoryFolder)
                    child.deleteRecursively (false);

            store->userFolder.createDirectory();
        }

        // A preset file (a copy of the factory default) at a path relative to the preset root.
        void addPreset (const juce::String& relativePath)
        {
            const auto file = root.getChildFile (relativePath);
            ASSERT_TRUE (file.getParentDirectory().createDirectory());
            ASSERT_TRUE (file.replaceWithData (presetData.getData(), presetData.getSize())) << relativePath;
        }

        juce::CallOutBox* browserBox() const { return editor->presetCallout.getComponent(); }

        VornDialog::PresetCalloutContent* browser() const
        {
            auto* box = browserBox();
            return box != nullptr ? dynamic_cast<VornDialog::PresetCalloutContent*> (box->getChildComponent (0))
                                  : nullptr;
        }

        VornDialog::PresetCalloutContent* openBrowser()
        {
            editor->showPresetCalloutMenu();
            return browser();
        }

        // Closes the browser and lets the framework delete it.
        void closeBrowser()
        {
            const auto box = watchBrowser();
            editor->dismissPresetCallouts();
            expectDeleted (box);
        }

        // The browser now open, to see it deleted once closed.
        juce::Component::SafePointer<juce::CallOutBox> watchBrowser() const { return browserBox(); }

        // Lets the framework delete a closed browser.
        static void expectDeleted (const juce::Component::SafePointer<juce::CallOutBox>& box)
        {
            EXPECT_TRUE (pumpUntil ([&] { return box == nullptr; })) << "the closed browser was not deleted";
        }

        juce::Component* slotMenu() const
        {
            auto* box = editor->stateMenuCallout.getComponent();
            return box != nullptr ? box->getChildComponent (0) : nullptr;
        }

        static BarButton* buttonNamed (juce::Component* parent, const juce::String& text)
        {
            if (parent != nullptr)
                for (auto* child : parent->getChildren())
                    if (auto* button = dynamic_cast<BarButton*> (child);
                        button != nullptr && button->getButtonText() == text)
                        return button;

            return nullptr;
        }

        std::unique_ptr<ZyrAudioProcessor> processor;
        PresetStore* store = nullptr;
        juce::File root;
        juce::MemoryBlock presetData;
        std::unique_ptr<ZyrAudioProcessorEditor> editor;
    };
}
