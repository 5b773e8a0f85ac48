#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <string>

// Files and folders for the preset tests; everything lives under the test's temporary HOME or in
// a shared folder of its own.
namespace zyr::test
{
    // Where the preset store of this HOME keeps its presets.
    inline juce::File presetRootOfHome()
    {
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
            .getChildFile ("Ostrik/ZYR/Presets");
    }

    inline void writeBytes (const juce::File& file, const juce::String& text)
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithData (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }

    // Every file below the folder, hidden ones included: relative path to content.
    inline std::map<juce::String, std::string> snapshot (const juce::File& folder)
    {
        std::map<juce::String, std::string> files;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
        {
            juce::MemoryBlock content;

            if (entry.getFile().existsAsFile())
                entry.getFile().loadFileAsData (content);

            files[entry.getFile().getRelativePathFrom (folder) + (entry.isDirectory() ? "/" : "")] =
                content.toString().toStdString();
        }

        return files;
    }

    inline juce::StringArray fileNamesIn (const juce::File& folder)
    {
        juce::StringArray names;

        for (const auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (file.getFileName());

        names.sort (false);
        return names;
    }
}
