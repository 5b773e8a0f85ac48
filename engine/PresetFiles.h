#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

class PresetStore;

// File helpers of the preset store and the factory installation.
namespace detail
{
    // Trimmed, "\" turned into "/", no leading "/" and no "//".
    juce::String normalisePresetPath (juce::String path);

    // A normalised path that names a file inside a sub-folder of the preset root other than the
    // user folder: no empty, "." or ".." segment, no ":", not ending in "/", not under "User/".
    // Manifest lines pass through it before anything is deleted.
    bool isSafeRelativePresetPath (const juce::String& path);

    // Writes the bytes to a temporary file beside the target that then replaces it; true only
    // when the target holds exactly `size` bytes afterwards. Nothing is written for size 0.
    bool writeFileAtomically (const juce::File& target, const void* data, size_t size);

    // A non-empty XML text whose root converts to a tree of the store's parameter-tree type.
    bool isLoadablePresetFile (const PresetStore& store, const juce::String& text);

    // An embedded resource by resource name, else by original file name in any letter case.
    struct Resource
    {
        const char* data = nullptr;
        int size = 0;
    };

    Resource findResourceByName (const juce::String& name);

    // The shipped factory presets: original file name and path relative to the preset root.
    struct ShippedPreset
    {
        const char* fileName;
        const char* relativePath;
    };

    extern const ShippedPreset shippedPresets[14];

    inline constexpr auto shippedManifestName = ".Ostrik-shipped-presets-v1.txt";

    // Seeds (first store of the process only), refreshes and checks the Factory folder, then
    // makes sure "Default.vorn" exists. Records its outcome in factoryPresetUpdateFailed.
    void installFactoryPresets (PresetStore& store);

    // How often this process ran the seeding and the refresh; lets tests see who did what.
    struct FactoryInstallRuns
    {
        std::atomic<int> seeds{0};
        std::atomic<int> refreshes{0};
    };

    FactoryInstallRuns& factoryInstallRuns();
}
