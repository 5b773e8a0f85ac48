#include "tests/host/HostedTest.h"

#include <atomic>
#include <thread>
#include <vector>

using namespace zyr::host;
using namespace zyr::test;

namespace
{
    constexpr double rate = 48000.0;
    constexpr int subBlock = 32; // hosts split blocks at automation points; 32 samples is a common grain

    class HostedAutomation : public HostedTest
    {
    protected:
        // Sets a parameter as a host's automation lane does: by the text the host would parse.
        static void automate (juce::AudioPluginInstance& instance, const char* name, const char* text)
        {
            auto& p = parameterNamed (instance, name);
            p.setValue (p.getValueForText (text));
        }
    };
}

// Automation from the audio thread, as hosts play it back: on every 32-sample block, a few
// parameters jump to random values, for three seconds of noise and sine. The output must stay
// finite and free of subnormals; the host's message thread runs meanwhile.
TEST_P (HostedAutomation, RandomChangesOnEverySubBlockFromTheAudioThread)
{
    auto instance = load (rate, 512);
    ASSERT_NE (instance, nullptr);
    const auto params = ownParameters (*instance);
    const auto input = noiseAndSine (2, 3 * (int) rate, 4);
    std::atomic<int> firstBad { -1 };
    std::atomic<bool> finished { false };

    std::thread audio ([&]
    {
        juce::Random random (3);
        juce::AudioBuffer<float> block (2, subBlock);
        juce::MidiBuffer midi;

        for (int start = 0; start + subBlock <= input.getNumSamples() && firstBad < 0; start += subBlock)
        {
            for (int n = random.nextInt (4); --n >= 0;)
                params[random.nextInt (params.size())]->setValue (random.nextFloat());

            for (int c = 0; c < 2; ++c)
                block.copyFrom (c, 0, input, c, start, subBlock);

            instance->processBlock (block, midi);

            if (! isClean (block))
                firstBad = start;
        }

        finished = true;
    });

    while (! finished)
        pumpMessages (5);

    audio.join();
    EXPECT_EQ (firstBad.load(), -1) << "first block with a NaN, an Inf or a subnormal, at this sample";
}

// A parameter that jumps must glide, not click. With a steady 100 Hz sine in, the output before
// and after a jump is steady: peaks Y0 and Y1, and steps at most r times its peak (r = 2 pi 100 /
// 48000 for a sine, more for a saturated wave). While it glides, a smooth output keeps that shape:
// its steps stay within r P, P being its peak meanwhile, and a smoother that spreads the jump over
// S updates adds at most (Y0 + Y1) / S to any step. So no step may exceed 2 (r P + (Y0 + Y1) / S).
// S is the shortest ramp, 0.02 s: 960 updates at 48 kHz for values smoothed per sample, 30 for the
// drive, the focus frequency and the filter cutoffs, which the chain refreshes every 32 samples.
// The factor 2 leaves room for ramps in decibels, the filters' transients and the pitch shift of
// a moving delay. A jump that is not smoothed moves the output by a large part of its peak at once.
TEST_P (HostedAutomation, ParameterJumpsGlideWithoutClicks)
{
    struct Jump
    {
        const char* name;
        const char* from;
        const char* to;
        bool stepped;                                           // refreshed every 32 samples
        std::vector<std::pair<const char*, const char*>> setup; // other settings for the case
        float level = 0.1f;                                     // of the sine; the right channel gets a quarter
    };

    const Jump jumps[] {
        { "Input", "-12", "12", false, {} },
        { "Output", "-12", "12", false, {} },
        { "Drive", "12", "24", true, {} },
        { "Frequency", "1000", "3000", true, {} },
        { "Amount", "0 %", "100 %", false, {} },
        { "Limiter Mode", "Off", "Safe", false, { { "Output", "12" } }, 0.5f },
        { "Channel Mode (ignored in mono)", "Stereo", "Dual Mono", false, { { "Limiter Mode", "Safe" }, { "Output", "12" } }, 0.5f },
        { "HPF", "Off", "200", true, {} },
        { "LPF", "20001", "300", true, {} },
        { "Filters Placement", "Pre Pedal", "Post Pedal", false, { { "HPF", "400" }, { "Drive", "30" } }, 0.5f },
        { "Phase Flip", "Off", "On", false, {} },
        { "Delay (ms)", "0", "6", false, {} },
        { "Global Mix", "0", "100", false, {} },
        { "Bypass", "Off", "On", false, {} },
    };

    constexpr int period = 480;                        // samples of the 100 Hz sine
    constexpr int settleSamples = 12000;               // 0.25 s before the first jump
    constexpr int spacing = 4800;                      // 0.1 s between jumps
    const int offsets[] { 0, 4 * subBlock, 8 * subBlock, 12 * subBlock }; // quarter-period apart

    for (const auto& jump : jumps)
    {
        auto instance = load (rate, 512);
        ASSERT_NE (instance, nullptr);

        for (const auto& [name, text] : jump.setup)
            automate (*instance, name, text);

        automate (*instance, jump.name, jump.from);

        std::vector<int> jumpAt;

        for (int j = 0; j < 4; ++j)
            jumpAt.push_back (settleSamples + j * spacing + offsets[j]);

        const int length = jumpAt.back() + spacing;
        juce::AudioBuffer<float> out (2, length);
        juce::AudioBuffer<float> block (2, subBlock);
        juce::MidiBuffer midi;

        for (int start = 0, next = 0; start < length; start += subBlock)
        {
            if (next < 4 && start == jumpAt[(size_t) next])
                automate (*instance, jump.name, next++ % 2 == 0 ? jump.to : jump.from);

            for (int i = 0; i < subBlock; ++i)
            {
                const auto v = jump.level * (float) std::sin (juce::MathConstants<double>::twoPi * 100.0 * (start + i) / rate);
                block.setSample (0, i, v);
                block.setSample (1, i, 0.25f * v);
            }

            instance->processBlock (block, midi);

            for (int c = 0; c < 2; ++c)
                out.copyFrom (c, start, block, c, 0, subBlock);
        }

        // The largest step and peak in [begin, end), both channels.
        const auto measure = [&out] (int begin, int end)
        {
            float step = 0.0f, peak = 0.0f;

            for (int c = 0; c < 2; ++c)
                for (int i = begin; i < end; ++i)
                {
                    step = std::max (step, std::abs (out.getSample (c, i) - out.getSample (c, i - 1)));
                    peak = std::max (peak, std::abs (out.getSample (c, i)));
                }

            return std::pair { step, peak };
        };

        // Steady windows: the period before each jump and the last one; before jumps 0 and 2 and
        // at the end the value is "from", before jumps 1 and 3 it is "to".
        float steadyStep = 0.0f, peakFrom = 0.0f, peakTo = 0.0f;

        for (int j = 0; j <= 4; ++j)
        {
            const int end = j < 4 ? jumpAt[(size_t) j] : length;
            const auto [step, peak] = measure (end - period, end);
            steadyStep = std::max (steadyStep, step);
            (j % 2 == 0 ? peakFrom : peakTo) = std::max (j % 2 == 0 ? peakFrom : peakTo, peak);
        }

        const float updates = jump.stepped ? 30.0f : 960.0f;
        const float shape = steadyStep / std::max (peakFrom, peakTo);

        for (int j = 0; j < 4; ++j)
        {
            const auto [step, peak] = measure (jumpAt[(size_t) j], jumpAt[(size_t) j] + spacing - period);
            const float bound = 2.0f * (shape * peak + (peakFrom + peakTo) / updates);
            EXPECT_LE (step, bound) << jump.name << " from " << (j % 2 == 0 ? jump.from : jump.to) << " to "
                                    << (j % 2 == 0 ? jump.to : jump.from) << ": steady steps up to " << steadyStep
                                    << ", peaks " << peakFrom << " and " << peakTo << ", " << peak << " while gliding";
        }
    }
}

ZYR_FOR_BOTH_FORMATS (HostedAutomation);
