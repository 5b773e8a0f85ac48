#pragma once

#include "ui/rescale/Editor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

// A wrapped design, a fake screen and clock, and a fake host holder around the resizable editor,
// so its scaling runs without a display and without waiting.
namespace zyr::test::rescale
{
    struct FakeProcessor : juce::AudioProcessor
    {
        const juce::String getName() const override { return "Fake"; }
        void prepareToPlay (double, int) override {}
        void releaseResources() override {}
        using juce::AudioProcessor::processBlock;
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        double getTailLengthSeconds() const override { return 0.0; }
        bool acceptsMidi() const override { return false; }
        bool producesMidi() const override { return false; }
        juce::AudioProcessorEditor* createEditor() override { return nullptr; }
        bool hasEditor() const override { return false; }
        int getNumPrograms() override { return 1; }
        int getCurrentProgram() override { return 0; }
        void setCurrentProgram (int) override {}
        const juce::String getProgramName (int) override { return {}; }
        void changeProgramName (int, const juce::String&) override {}
        void getStateInformation (juce::MemoryBlock&) override {}
        void setStateInformation (const void*, int) override {}
    };

    // The fixed design: 512 x 528 units.
    struct Design : juce::AudioProcessorEditor
    {
        explicit Design (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p) { setSize (512, 528); }
    };

    struct Screen
    {
        bool onScreen = true;
        std::function<bool (int)> fits = [] (int) { return true; };
        double now = 10000.0;

        vornRescale::Environment environment()
        {
            return { [this] { return onScreen; }, [this] (int s) { return fits (s); }, [this] { return now; } };
        }
    };

    // The framework's component that holds the editor and asks the host for its size.
    struct Holder : juce::Component, juce::ComponentListener
    {
        enum Mode
        {
            adopts,      // the host takes every requested size
            keepsItsSize // the host ignores requests
        };

        void componentMovedOrResized (juce::Component& wrapper, bool, bool wasResized) override
        {
            if (! wasResized)
                return;

            ++requests;

            if (mode == adopts)
                setSize (wrapper.getWidth() + extraWidth, wrapper.getHeight() + extraHeight);
        }

        Mode mode = adopts;
        int extraWidth = 0, extraHeight = 0; // what the holder adds around the editor
        int requests = 0;
    };

    struct Rig
    {
        explicit Rig (Holder::Mode mode = Holder::adopts, int extraHeight = 0)
        {
            holder.mode = mode;
            holder.extraHeight = extraHeight;
            open();
        }

        void open()
        {
            editor = std::make_unique<vornRescale::Editor> (processor, std::make_unique<Design> (processor), "ZYR",
                                                            juce::Font (18.0f), screen.environment());
            holder.setSize (editor->getWidth() + holder.extraWidth, editor->getHeight() + holder.extraHeight);
            holder.addAndMakeVisible (*editor);
            editor->addComponentListener (&holder);
        }

        vornRescale::Surface& surface() { return editor->getSurface(); }
        juce::Rectangle<int> size() const { return editor->getLocalBounds(); }

        // One tick of the surface's timer, the given time after the last.
        void tick (double afterMs = 200.0)
        {
            screen.now += afterMs;
            surface().timerCallback();
        }

        // Ticks until the host's size has settled and the pending request is confirmed.
        void settle()
        {
            for (int i = 0; i < 3 && surface().getPendingScale() != 0; ++i)
                tick();
        }

        FakeProcessor processor;
        Screen screen;
        Holder holder;
        std::unique_ptr<vornRescale::Editor> editor;
    };

    inline juce::File settingsFile()
    {
        return vornRescale::detail::settingsFile ("Rescale-ZYR");
    }

    // The saved "percent", or -1 without a settings file.
    inline int savedPercent()
    {
        if (! settingsFile().existsAsFile())
            return -1;

        juce::PropertiesFile settings (settingsFile(), vornRescale::detail::settingsOptions ("Rescale-ZYR"));
        return settings.getIntValue ("percent", -1);
    }

    inline void savePercent (const juce::var& value)
    {
        juce::PropertiesFile settings (settingsFile(), vornRescale::detail::settingsOptions ("Rescale-ZYR"));
        settings.setValue ("percent", value);
        settings.saveIfNeeded();
    }
}
