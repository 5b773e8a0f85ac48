#pragma once

#include <juce_core/juce_core.h>

// One preset of the editor's flat list, which previous/next step through.
struct PresetListEntry
{
    juce::String key;  // "Factory/Default", "User/My Sound", or a bare name
    juce::String name; // what the row shows
};

enum PresetRowKind
{
    folderHeader = 0,
    preset = 1,
    separator = 2,
    saveAction = 3,
    deleteAction = 4
};

// One row of the preset browser.
struct PresetRow
{
    PresetRowKind kind = preset;
    juce::String key;
    juce::String name;
    bool isCurrent = false;
};
