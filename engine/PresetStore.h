#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

// The preset library on disk: the Factory and User folders under the per-user application-data
// folder, loading a preset file into the parameter tree and saving the live state into one.
// Created and destroyed with the processor; used on the message thread and in the processor's
// constructor. It takes no lock of its own.
class PresetStore
{
public:
    struct SaveResult
    {
        // 0 saved; 1 a name refused by the editor's own checks; 2 to 7 the failures below.
        int code = 0;
    };

    static constexpr int saved = 0;
    static constexpr int parentFolderNotCreated = 2;
    static constexpr int noWriteAccess = 3;
    static constexpr int temporaryFileNotOpened = 4;
    static constexpr int temporaryFileNotWritten = 5;
    static constexpr int targetNotReplaced = 6;
    static constexpr int stateNotSerialised = 7;

    // Creates the folders and installs or refreshes the factory presets. The flags (either may be
    // null) are raised while a loaded preset replaces the parameters; onLoaded gets its key.
    PresetStore (juce::AudioProcessorValueTreeState& parameters, const juce::String& makerFolder,
                 const juce::String& productFolder, std::atomic<bool>* stateBeingAppliedFlag,
                 std::atomic<bool>* dirtyTrackingSuppressedFlag,
                 std::function<void (const juce::String&)> onLoadedCallback);
    ~PresetStore();

    // The file of a factory preset name: the trimmed name plus ".vorn" inside the Factory folder.
    juce::File presetFile (const juce::String& name) const;

    // The preset key of a file: its path relative to the preset root with "/" between the parts,
    // less a trailing ".vorn" (only that one: "a.vorn.vorn" is the preset "a.vorn").
    juce::String presetKeyOf (const juce::File& file) const;

    // The file of a preset key, the inverse of presetKeyOf: a key with a folder is that path below
    // the preset root plus ".vorn" (so "User/a.vorn" is the file "a.vorn.vorn"). A bare name is
    // the user preset of that name, else the factory one, else the user file it would be.
    juce::File presetFileOfKey (const juce::String& key) const;

    // Applies a preset file whole, keeping the live bypass, or changes nothing and returns false.
    bool loadPresetFile (const juce::File& file);

    // Writes the live state through a temporary file that then replaces the target.
    SaveResult savePresetFile (const juce::File& file);

    juce::AudioProcessorValueTreeState& apvts;

private:
    std::atomic<bool>* stateBeingApplied = nullptr;
    std::atomic<bool>* dirtyTrackingSuppressed = nullptr;
    std::function<void (const juce::String&)> onLoaded;

public:
    const juce::File presetsRoot;
    const juce::File factoryFolder;
    const juce::File userFolder;

    JUCE_DECLARE_NON_COPYABLE (PresetStore)
};

// Whether the last factory preset installation of the process failed; written by every store's
// construction, read by the editor's preset browser.
extern std::atomic<bool> factoryPresetUpdateFailed;
