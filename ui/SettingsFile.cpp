/*
 * On Linux and BSD, moves a per-user settings file that would sit under the home folder to the
 * same relative path inside the application-data folder.
 */
#include "ui/SettingsFile.h"

namespace ostrik::ui
{
    juce::File settingsFileFor (const juce::PropertiesFile::Options& options)
    {
        const auto file = options.getDefaultFile();

       #if JUCE_LINUX || JUCE_BSD
        const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

        if (! options.commonToAllUsers && file.isAChildOf (home))
            return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                .getChildFile (file.getRelativePathFrom (home));
       #endif

        return file;
    }
}
