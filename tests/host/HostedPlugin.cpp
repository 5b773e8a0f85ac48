#include "tests/host/HostedPlugin.h"

namespace zyr::host
{
    const char* formatName (Format format) { return format == Format::vst3 ? "VST3" : "LV2"; }

    HostedPlugin loadBuiltPlugin (Format format, double sampleRate, int blockSize)
    {
        HostedPlugin result;
        juce::OwnedArray<juce::PluginDescription> types;

        if (format == Format::vst3)
        {
            // The binary sits in ZYR.vst3/Contents/<architecture>/.
            const auto bundle = juce::File (ZYR_BUILT_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
            juce::VST3PluginFormat vst3;
            vst3.findAllTypesForFile (types, bundle.getFullPathName());
            if (types.isEmpty())
                result.error = "no VST3 plug-in in " + bundle.getFullPathName();
            else
                result.instance = vst3.createInstanceFromDescription (*types[0], sampleRate, blockSize, result.error);
        }
        else
        {
            // LV2 finds bundles by searching the folder that holds them (an absolute path).
            juce::LV2PluginFormat lv2;
            const juce::File bundle (ZYR_BUILT_LV2);
            const juce::FileSearchPath searchPath (bundle.getParentDirectory().getFullPathName());

            for (const auto& identifier : lv2.searchPathsForPlugins (searchPath, false, false))
                lv2.findAllTypesForFile (types, identifier);

            if (types.isEmpty())
                result.error = "no LV2 plug-in in " ZYR_BUILT_LV2;
            else
                result.instance = lv2.createInstanceFromDescription (*types[0], sampleRate, blockSize, result.error);
        }

        if (! types.isEmpty())
            result.description = *types[0];

        return result;
    }

    juce::Array<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& instance)
    {
        juce::Array<juce::AudioProcessorParameter*> result;

        for (auto* p : instance.getParameters())
            if (p != instance.getBypassParameter())
                result.add (p);

        return result;
    }
}
