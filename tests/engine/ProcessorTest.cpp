/*
 * Checks the processor's fixed properties and life cycle: the bus layouts it accepts, its single
 * empty program, no tail and no MIDI, and the state it starts with. processBlock must give silence
 * before prepareToPlay and after releaseResources. The last test destroys an instance whose timers
 * still run and then pumps messages, so a sanitizer build can catch a late tick.
 */
#include "engine/ZyrAudioProcessor.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
    using Set = juce::AudioChannelSet;

    // One input bus and one output bus with the given sets.
    juce::AudioProcessor::BusesLayout layout (Set in, Set out)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    }
}

// From the cases: accepted only with exactly one input and one output bus of the same set with one
// or two channels; two discrete channels pass, but not against stereo.
TEST (Processor, AcceptsMonoAndStereoWithEqualSidesOnly)
{
    ZyrAudioProcessor processor;

    struct Case
    {
        juce::AudioProcessor::BusesLayout layout;
        bool supported;
        const char* what;
    };

    juce::AudioProcessor::BusesLayout noBuses;
    juce::AudioProcessor::BusesLayout outputOnly;
    outputOnly.outputBuses.add (Set::stereo());

    const Case cases[] {
        { layout (Set::mono(), Set::mono()), true, "mono/mono" },
        { layout (Set::stereo(), Set::stereo()), true, "stereo/stereo" },
        { layout (Set::mono(), Set::stereo()), false, "mono/stereo" },
        { layout (Set::stereo(), Set::mono()), false, "stereo/mono" },
        { layout (Set::disabled(), Set::disabled()), false, "no channels" },
        { layout (Set::createLCR(), Set::createLCR()), false, "three channels" },
        { layout (Set::quadraphonic(), Set::quadraphonic()), false, "four channels" },
        { layout (Set::discreteChannels (2), Set::discreteChannels (2)), true, "two discrete channels" },
        { layout (Set::discreteChannels (2), Set::stereo()), false, "discrete against stereo" },
        { noBuses, false, "no buses" },
        { outputOnly, false, "no input bus" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (processor.checkBusesLayoutSupported (c.layout), c.supported) << c.what;
}

// Program calls are ignored: asking for program 3 leaves 0, and names stay empty even after a
// rename.
TEST (Processor, StartsStereoWithOneEmptyProgramNoTailAndNoMidi)
{
    ZyrAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "ZYR");
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    processor.setCurrentProgram (3);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (5), "");
    processor.changeProgramName (0, "x");
    EXPECT_EQ (processor.getProgramName (0), "");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getBypassParameter(), nullptr);
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());

    // The state starts with the expected root and version marker 1, state A selected, both slots
    // on the default factory preset, and slot B without a baseline.
    EXPECT_EQ (processor.apvts.state.getType().toString(), "ZYRParamsV1");
    EXPECT_EQ ((int) processor.apvts.state.getProperty ("filterOffSentinelsVersion"), 1);
    EXPECT_TRUE (processor.isStateA.load());
    EXPECT_EQ (processor.slotPreset[0], "Factory/Default");
    EXPECT_EQ (processor.slotPreset[1], "Factory/Default");
    EXPECT_FALSE (processor.slotHasBaseline[1].load());
}

// Every sample is set to 0.25, so silence proves the buffer was cleared and a nonzero level proves
// the chain passed signal.
TEST (Processor, ClearsBlocksUntilPreparedAndAfterRelease)
{
    ZyrAudioProcessor processor;
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;

    auto fill = [&buffer]
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (c, i, 0.25f);
    };

    fill();
    processor.processBlock (buffer, midi);
    EXPECT_EQ (buffer.getMagnitude (0, 64), 0.0f);

    processor.prepareToPlay (48000.0, 64);
    fill();
    processor.processBlock (buffer, midi);
    EXPECT_GT (buffer.getMagnitude (0, 64), 0.0f);

    processor.releaseResources();
    fill();
    processor.processBlock (buffer, midi);
    EXPECT_EQ (buffer.getMagnitude (0, 64), 0.0f);
}

TEST (Processor, DestroyingAnUnpreparedInstanceStopsItsTimersAndListeners)
{
    auto processor = std::make_unique<ZyrAudioProcessor>();
    EXPECT_TRUE (processor->isTimerRunning());
    EXPECT_TRUE (processor->rtAsync.isTimerRunning());
    // Marks rtAsync as pending, so the instance is destroyed with that work still outstanding.
    processor->rtAsync.pending = true;
    processor.reset();

    // A timer left running would now tick on freed memory (caught by the sanitizer build).
    zyr::test::pumpMessages (60);
}
