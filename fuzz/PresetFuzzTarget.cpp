#include "engine/ParameterIds.h"
#include "engine/PresetStore.h"
#include "fuzz/FuzzSupport.h"

#include <BinaryData.h>

#include <cmath>

// libFuzzer target: any bytes as a preset file. Refused, the processor must be exactly as it was.
// Loaded, the parameters it gave, saved as a preset and loaded into another processor, must come
// back the same.

using namespace zyr::fuzz;

namespace
{
    struct Judges
    {
        Judges()
        {
            givePast (first, 1);
            givePast (second, 2);

            // A preset never changes the bypass: both keep the same one, so that they can agree.
            for (auto* processor : {&first, &second})
                if (auto* bypass = processor->apvts.getParameter (ids::bypassOn))
                    bypass->setValueNotifyingHost (0.0f);

            firstPast = saveState (first);
            secondPast = saveState (second);
        }

        ZyrAudioProcessor first, second;
        juce::MemoryBlock firstPast, secondPast;
    };

    Judges* judges = nullptr;

    // The parameter values only: a saved preset always carries the marker property of the current
    // tree form, whatever the loaded one carried.
    juce::String parametersOf (ZyrAudioProcessor& processor)
    {
        juce::String text;

        for (const auto& param : processor.apvts.copyState())
            if (param.hasType ("PARAM"))
                text << param["id"].toString() << "=" << param["value"].toString() << "\n";

        return text;
    }

    // The framework keeps each parameter as a float between 0 and 1, and its value in the tree is
    // converted back from that: on a skewed range a value need not survive a second conversion to
    // the last bit. A millionth of the range is far below anything audible or shown.
    bool sameParameters (ZyrAudioProcessor& a, ZyrAudioProcessor& b)
    {
        const auto& pa = a.getParameters();
        const auto& pb = b.getParameters();

        if (pa.size() != pb.size())
            return false;

        for (int i = 0; i < pa.size(); ++i)
            if (std::abs (pa[i]->getValue() - pb[i]->getValue()) > 1.0e-6f)
                return false;

        return true;
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    initialise();
    judges = new Judges();

    writeSeedsIfAsked (
        [] (auto&& write)
        {
            for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
            {
                if (!juce::String (BinaryData::originalFilenames[i]).endsWith (".vorn"))
                    continue;

                int size = 0;
                const auto* data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], size);
                write (data, (size_t) size);
            }

            for (auto* processor : {&judges->first, &judges->second})
            {
                auto& store = *processor->getPresetStore();
                const auto file = store.userFolder.getChildFile ("Seed.vorn");

                if (store.savePresetFile (file).code == PresetStore::saved)
                {
                    juce::MemoryBlock bytes;
                    file.loadFileAsData (bytes);
                    write (bytes.getData(), bytes.getSize());
                }

                file.deleteFile();
            }
        });

    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& j = *judges;
    auto& store = *j.first.getPresetStore();
    const auto input = store.userFolder.getChildFile ("Input.vorn");

    if (!input.replaceWithData (data, size))
        fail ("could not write the input file");

    if (!store.loadPresetFile (input))
    {
        if (saveState (j.first) != j.firstPast)
            fail ("a refused preset changed the processor");

        return 0;
    }

    const auto loaded = parametersOf (j.first);
    const auto resaved = store.userFolder.getChildFile ("Resaved.vorn");

    if (store.savePresetFile (resaved).code != PresetStore::saved)
        fail ("a loaded preset could not be saved");

    if (!j.second.getPresetStore()->loadPresetFile (resaved))
        fail ("a loaded preset, saved again, does not load");

    if (!sameParameters (j.first, j.second))
    {
        std::fprintf (stderr, "first:\n%s\nsecond:\n%s\n", loaded.toRawUTF8(), parametersOf (j.second).toRawUTF8());
        fail ("a loaded preset, saved again, does not load the same");
    }

    restoreState (j.first, j.firstPast);
    restoreState (j.second, j.secondPast);

    if (saveState (j.first) != j.firstPast || saveState (j.second) != j.secondPast)
        fail ("the past did not come back");

    return 0;
}
