// Renders the hosted tests' scenario through the engine in-process and writes it as a 32-bit
// float WAV: the expected output of the built plug-ins. Run by the build, with a temporary HOME.
#include "engine/ZyrAudioProcessor.h"
#include "tests/host/RenderScenario.h"
#include "tests/support/TestSupport.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

// Takes one argument, the folder to write reference.wav into. It exits with 2 without that
// argument, with 1 when the file cannot be written, and with 0 on success.
int main (int argc, char** argv)
{
    if (argc != 2)
        return 2;

    const auto home = zyr::test::useTemporaryHome();
    int result = 1;

    {
        // This scope ends the JUCE runtime and the processor before the temporary home is deleted
        // below.
        juce::ScopedJuceInitialiser_GUI juce;
        ZyrAudioProcessor processor;
        processor.setRateAndBufferSizeDetails (zyr::render::sampleRate, zyr::render::blockSize);
        processor.prepareToPlay (zyr::render::sampleRate, zyr::render::blockSize);
        zyr::render::resetToDefaults (processor);

        // Unlike applySettingsAsHost, this sets each plain value through the parameter's own
        // range. Parameters that are not ranged, and names that match nothing, are skipped.
        for (const auto& s : zyr::render::settings())
            for (auto* p : processor.getParameters())
                if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged != nullptr && p->getName (100) == s.name)
                    ranged->setValueNotifyingHost (ranged->convertTo0to1 (s.plain));

        const auto out = zyr::render::process (processor);

        const juce::File file = juce::File (argv[1]).getChildFile ("reference.wav");
        file.getParentDirectory().createDirectory();
        // A FileOutputStream on an existing file writes at its end, so an old reference is removed
        // first.
        file.deleteFile();
        juce::WavAudioFormat wav;

        // The result becomes 0 only when a writer was created and every sample was written.
        if (std::unique_ptr<juce::AudioFormatWriter> writer { wav.createWriterFor (new juce::FileOutputStream (file),
                                                                                   zyr::render::sampleRate, 2, 32, {}, 0) })
            result = writer->writeFromAudioSampleBuffer (out, 0, out.getNumSamples()) ? 0 : 1;
    }

    home.deleteRecursively();
    return result;
}
