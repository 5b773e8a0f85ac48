/*
 * Renders the built plug-in, loaded through JUCE's hosting in each format, and checks it against a
 * reference WAV sample for sample. The instance is prepared, given the render scenario's settings
 * as a host would set them, and run through `zyr::render::process`. The output is written to the
 * renders folder as `hosted-<format>.wav` for inspection, then compared with `reference.wav` from
 * the same folder.
 */
#include "tests/host/HostedPlugin.h"
#include "tests/host/RenderScenario.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

using namespace zyr::host;

namespace
{
    juce::AudioBuffer<float> readWav (const juce::File& file)
    {
        juce::WavAudioFormat wav;
        // On success the reader owns the input stream. A missing or unreadable file leaves the
        // buffer empty, so the channel-count assertion below fails instead of the comparison.
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
        juce::AudioBuffer<float> b;

        if (reader != nullptr)
        {
            b.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
            reader->read (&b, 0, b.getNumSamples(), 0, true, true);
        }

        return b;
    }

    bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& b)
    {
        // JUCE's FileOutputStream appends to a file that already exists, so an older render is
        // deleted first rather than having new data written after it.
        file.deleteFile();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::FileOutputStream (file), zyr::render::sampleRate, 2, 32, {}, 0));
        return writer != nullptr && writer->writeFromAudioSampleBuffer (b, 0, b.getNumSamples());
    }
}

class HostedRender : public ::testing::TestWithParam<Format>
{
};

// The built plug-in, loaded as a DAW loads it, renders a WAV equal to the engine's own rendering
// of the same settings and signal.
TEST_P (HostedRender, EqualsInProcessProcessing)
{
    auto plugin = loadBuiltPlugin (GetParam(), zyr::render::sampleRate, zyr::render::blockSize);
    ASSERT_NE (plugin.instance, nullptr) << plugin.error;
    auto& instance = *plugin.instance;

    instance.prepareToPlay (zyr::render::sampleRate, zyr::render::blockSize);
    zyr::render::applySettingsAsHost (instance);
    const auto rendered = zyr::render::process (instance);
    instance.releaseResources();

    const juce::File folder (ZYR_RENDERS_DIR);
    ASSERT_TRUE (writeWav (folder.getChildFile (juce::String ("hosted-") + formatName (GetParam()) + ".wav"), rendered));

    const auto expected = readWav (folder.getChildFile ("reference.wav"));
    ASSERT_EQ (expected.getNumChannels(), 2);
    ASSERT_EQ (expected.getNumSamples(), rendered.getNumSamples());

    float worst = 0.0f, peak = 0.0f;

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < rendered.getNumSamples(); ++i)
        {
            const float d = std::abs (rendered.getSample (c, i) - expected.getSample (c, i));
            // A NaN difference would slip through std::max, since every comparison with NaN is
            // false. Any non-finite difference therefore forces a huge value that the exact check
            // cannot miss.
            worst = std::isfinite (d) ? std::max (worst, d) : 1.0e9f;
            peak = std::max (peak, std::abs (rendered.getSample (c, i)));
        }

    EXPECT_EQ (worst, 0.0f);
    // Guards against two silent renders matching trivially.
    EXPECT_GT (peak, 0.1f);
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedRender, ::testing::Values (Format::vst3, Format::lv2),
                          [] (const auto& info) { return std::string (formatName (info.param)); });
