#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace ostrik::ui
{
    // Where a per-user settings file of ours lives, for the framework's location options. On Linux
    // JUCE 7 puts the maker's folder straight into the home, where it shows; ours goes beside the
    // presets, in the framework's per-user application-data folder (~/.config unless the user's
    // ~/.config/user-dirs.dirs names another). Elsewhere it is the framework's own choice.
    juce::File settingsFileFor (const juce::PropertiesFile::Options& options);
}
