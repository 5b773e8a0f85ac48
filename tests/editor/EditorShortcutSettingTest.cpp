#include "editor/ShortcutSetting.h"
#include "editor/ZyrAudioProcessorEditor.h"
#include "engine/ZyrAudioProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The keyboard-shortcut switch: the per-user file and its passing on to the other open editors.
namespace
{
    using Wrapper = juce::AudioProcessor::WrapperType;

    juce::File settingsFile()
    {
        return vornUiShortcuts::getSettingsFile ("ZYR");
    }

    void writeRaw (const juce::File& file, const char* bytes, size_t size)
    {
        file.deleteRecursively();
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithData (bytes, size));
    }

    std::unique_ptr<ZyrAudioProcessor> processorOfType (Wrapper wrapper)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
        auto processor = std::make_unique<ZyrAudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        return processor;
    }

    struct SettingFileCleaner
    {
        ~SettingFileCleaner() { settingsFile().deleteRecursively(); }
    };
}

TEST (ShortcutSetting, FileLivesInTheMakersFolderOfTheTemporaryHome)
{
    const auto file = settingsFile();
    EXPECT_EQ (file.getFileName(), "Rescale-ZYR-Shortcuts.pref");
    EXPECT_EQ (file.getParentDirectory().getFileName(), "Ostrik");
    EXPECT_TRUE (file.isAChildOf (juce::File::getSpecialLocation (juce::File::userHomeDirectory)));
}

// Only the digit and a line feed count; anything else leaves the processor's value as it was.
TEST (ShortcutSetting, ReadsOnlyAnExactDigitAndLineFeed)
{
    const SettingFileCleaner cleaner;

    struct Case
    {
        const char* name;
        std::string bytes; // written as they are
        bool asFolder;     // the path is a folder: it cannot be read as a file
        bool missing;
        int32_t expected; // from a start value of 1
    };

    const Case cases[]{
        {"on", "1\n", false, false, 3},          {"off", "0\n", false, false, 2},
        {"digit alone", "1", false, false, 1},   {"carriage return", "1\r\n", false, false, 1},
        {"two digits", "11\n", false, false, 1}, {"trailing byte", "0\nx", false, false, 1},
        {"other digit", "2\n", false, false, 1}, {"line feed first", "\n1", false, false, 1},
        {"empty", "", false, false, 1},          {"unreadable", "", true, false, 1},
        {"missing", "", false, true, 1},
    };

    ZyrAudioProcessor processor;

    for (const auto& c : cases)
    {
        const auto file = settingsFile();
        file.deleteRecursively();

        if (c.asFolder)
            ASSERT_TRUE (file.createDirectory());
        else if (!c.missing)
            writeRaw (file, c.bytes.data(), c.bytes.size());

        processor.uiShortcutsEnabled = 1;
        vornUiShortcuts::readSetting (processor);
        EXPECT_EQ (processor.uiShortcutsEnabled.load(), c.expected) << c.name;
    }
}

TEST (ShortcutSetting, SetEnabledWritesTheTwoBytesAndFixesTheSetting)
{
    const SettingFileCleaner cleaner;
    auto processor = processorOfType (juce::AudioProcessor::wrapperType_VST3);

    for (const bool on : {false, true, false})
    {
        vornUiShortcuts::setEnabled (*processor, on);
        EXPECT_EQ (processor->uiShortcutsEnabled.load(), on ? 3 : 2);

        juce::MemoryBlock written;
        ASSERT_TRUE (settingsFile().loadFileAsData (written));
        EXPECT_EQ (written.toString(), on ? "1\n" : "0\n");

        // What one instance wrote, the next one reads.
        ZyrAudioProcessor next;
        vornUiShortcuts::readSetting (next);
        EXPECT_EQ (next.uiShortcutsEnabled.load(), on ? 3 : 2);
    }

    // No temporary file is left beside the setting.
    EXPECT_EQ (
        settingsFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*Shortcuts*"),
        1);
}

// When the maker's folder cannot be made, the file is skipped, but the instance and the other
// open editors still follow the toggle.
TEST (ShortcutSetting, AnUnwritableFolderStillChangesTheSettingInMemoryAndElsewhere)
{
    const SettingFileCleaner cleaner;
    const auto folder = settingsFile().getParentDirectory();
    folder.deleteRecursively();
    ASSERT_TRUE (folder.getParentDirectory().createDirectory());
    ASSERT_TRUE (folder.replaceWithText ("in the way"));

    auto first = processorOfType (juce::AudioProcessor::wrapperType_VST3);
    auto second = processorOfType (juce::AudioProcessor::wrapperType_VST3);
    int refreshed = 0;
    vornUiShortcuts::Subscription other;
    other.subscribe (&second->uiShortcutsEnabled, "ZYR", juce::AudioProcessor::wrapperType_VST3, [&] { ++refreshed; });

    vornUiShortcuts::setEnabled (*first, false);

    EXPECT_EQ (first->uiShortcutsEnabled.load(), 2);
    EXPECT_EQ (second->uiShortcutsEnabled.load(), 2);
    EXPECT_EQ (refreshed, 1);
    EXPECT_EQ (folder.loadFileAsString(), "in the way");
    folder.deleteFile();
}

// The list reaches only subscriptions of the same product and wrapper type, never the caller's
// own, and none at all from a standalone application.
TEST (ShortcutSetting, ATogglePassesOnToTheSameProductAndWrapperTypeOnly)
{
    const SettingFileCleaner cleaner;
    auto vst3 = processorOfType (juce::AudioProcessor::wrapperType_VST3);
    auto standalone = processorOfType (juce::AudioProcessor::wrapperType_Standalone);

    struct Entry
    {
        const char* name;
        const char* product;
        Wrapper wrapper;
        bool ownFlag; // subscribed with the toggling processor's own setting
        bool reachedFromVst3;
    };

    const Entry entries[]{
        {"same kind", "ZYR", juce::AudioProcessor::wrapperType_VST3, false, true},
        {"another same kind", "ZYR", juce::AudioProcessor::wrapperType_VST3, false, true},
        {"own editor", "ZYR", juce::AudioProcessor::wrapperType_VST3, true, false},
        {"other format", "ZYR", juce::AudioProcessor::wrapperType_LV2, false, false},
        {"other product", "QRX", juce::AudioProcessor::wrapperType_VST3, false, false},
    };

    std::vector<std::atomic<int32_t>> flags (std::size (entries));
    std::vector<int> calls (std::size (entries), 0);
    std::vector<std::unique_ptr<vornUiShortcuts::Subscription>> subscriptions;

    for (size_t i = 0; i < std::size (entries); ++i)
    {
        flags[i] = 1;
        subscriptions.push_back (std::make_unique<vornUiShortcuts::Subscription>());
        subscriptions.back()->subscribe (entries[i].ownFlag ? &vst3->uiShortcutsEnabled : &flags[i], entries[i].product,
                                         entries[i].wrapper, [&calls, i] { ++calls[i]; });
    }

    vornUiShortcuts::setEnabled (*vst3, false);

    for (size_t i = 0; i < std::size (entries); ++i)
    {
        if (entries[i].ownFlag)
            continue;

        EXPECT_EQ (flags[i].load(), entries[i].reachedFromVst3 ? 2 : 1) << entries[i].name;
        EXPECT_EQ (calls[i], entries[i].reachedFromVst3 ? 1 : 0) << entries[i].name;
    }

    // A standalone application writes the file and tells nobody.
    std::fill (calls.begin(), calls.end(), 0);
    vornUiShortcuts::setEnabled (*standalone, true);
    EXPECT_EQ (settingsFile().loadFileAsString(), "1\n");
    EXPECT_EQ (std::count (calls.begin(), calls.end(), 0), (long) calls.size());

    // A subscription that leaves the list is no longer reached, and leaving twice is harmless.
    subscriptions[0]->unsubscribe();
    subscriptions[0]->unsubscribe();
    EXPECT_FALSE (subscriptions[0]->isRegistered());
    std::fill (calls.begin(), calls.end(), 0);
    vornUiShortcuts::setEnabled (*vst3, true);
    EXPECT_EQ (calls[0], 0);
    EXPECT_EQ (calls[1], 1);
}

// A refresh that closes another editor (its subscription leaves mid-walk) ends the walk safely.
TEST (ShortcutSetting, ASubscriptionLeavingDuringTheWalkIsSkipped)
{
    const SettingFileCleaner cleaner;
    auto processor = processorOfType (juce::AudioProcessor::wrapperType_VST3);
    std::atomic<int32_t> a{1}, b{1};
    auto first = std::make_unique<vornUiShortcuts::Subscription>();
    auto second = std::make_unique<vornUiShortcuts::Subscription>();
    int secondCalls = 0;

    // The list is walked newest first or oldest first; either way one of them removes the other.
    first->subscribe (&a, "ZYR", juce::AudioProcessor::wrapperType_VST3, [&] { second.reset(); });
    second->subscribe (&b, "ZYR", juce::AudioProcessor::wrapperType_VST3,
                       [&]
                       {
                           ++secondCalls;
                           first.reset();
                       });

    vornUiShortcuts::setEnabled (*processor, false);
    EXPECT_EQ ((first == nullptr) + (second == nullptr), 1);
    EXPECT_LE (secondCalls, 1);
}

// Editors subscribe themselves: a toggle in one shows at once on the button of another editor of
// the same format, but not in a standalone editor, which never subscribes.
TEST (ShortcutSetting, EditorsOfOneWrapperTypeShowEachOthersToggle)
{
    const SettingFileCleaner cleaner;
    auto first = processorOfType (juce::AudioProcessor::wrapperType_VST3);
    auto second = processorOfType (juce::AudioProcessor::wrapperType_VST3);
    auto standalone = processorOfType (juce::AudioProcessor::wrapperType_Standalone);

    auto firstEditor = std::make_unique<ZyrAudioProcessorEditor> (*first);
    auto secondEditor = std::make_unique<ZyrAudioProcessorEditor> (*second);
    auto standaloneEditor = std::make_unique<ZyrAudioProcessorEditor> (*standalone);

    EXPECT_TRUE (firstEditor->shortcutSubscription.isRegistered());
    EXPECT_FALSE (standaloneEditor->shortcutSubscription.isRegistered());
    EXPECT_TRUE (secondEditor->shortcutsButton.getToggleState());

    vornUiShortcuts::setEnabled (*first, false);
    firstEditor->refreshShortcutsButton();

    EXPECT_EQ (second->uiShortcutsEnabled.load(), 2);
    EXPECT_FALSE (secondEditor->shortcutsButton.getToggleState());
    EXPECT_EQ (secondEditor->shortcutsButton.customFillColour, juce::Colour (0xff2d2d2d));
    EXPECT_EQ (standalone->uiShortcutsEnabled.load(), 1);
    EXPECT_TRUE (standaloneEditor->shortcutsButton.getToggleState());

    vornUiShortcuts::setEnabled (*first, true);
    EXPECT_TRUE (secondEditor->shortcutsButton.getToggleState());
    EXPECT_EQ (secondEditor->shortcutsButton.customFillColour, juce::Colour (0xffd368ac));
    EXPECT_TRUE (secondEditor->shortcutsButton.useCustomColours);

    // A closed editor is no longer reached; the open one still is.
    secondEditor.reset();
    vornUiShortcuts::setEnabled (*first, false);
    EXPECT_EQ (second->uiShortcutsEnabled.load(), 3);

    auto reopened = std::make_unique<ZyrAudioProcessorEditor> (*second);
    EXPECT_EQ (second->uiShortcutsEnabled.load(), 2) << "an editor that opens reads the file";
    EXPECT_FALSE (reopened->shortcutsButton.getToggleState());
}
