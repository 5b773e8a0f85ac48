#pragma once

#include "editor/ZyrAudioProcessorEditor.h"
#include "engine/ZyrAudioProcessor.h"
#include "ui/rescale/Editor.h"

#include <memory>

// The pedal editor in its resizable view at a scale, with every repaint that reaches the top of the
// view recorded, in the view's own coordinates, as a window's pending repaint area would hold it.
// For the timer tests and the paint benchmark.
namespace zyr::test::editor
{
    struct RepaintRecorder : juce::CachedComponentImage
    {
        explicit RepaintRecorder (juce::RectangleList<int>& areas)
            : recorded (areas)
        {
        }

        void paint (juce::Graphics&) override {}
        bool invalidateAll() override
        {
            everything = true;
            return false;
        }
        bool invalidate (const juce::Rectangle<int>& area) override
        {
            recorded.add (area);
            return false;
        }
        void releaseResources() override {}

        juce::RectangleList<int>& recorded;
        bool everything = false;
    };

    struct RecordedView
    {
        explicit RecordedView (int percent)
            : view (dynamic_cast<vornRescale::Editor*> (processor.createEditor()))
        {
            view->getSurface().applyScale (percent, false);
            view->setVisible (true);
            editor = dynamic_cast<ZyrAudioProcessorEditor*> (view->getSurface().getContent());
            view->setCachedComponentImage (recorder); // the view owns it
        }

        ~RecordedView() { view->setCachedComponentImage (nullptr); }

        void forget()
        {
            repainted.clear();
            recorder->everything = false;
        }

        // What was asked since the last forget, everything as the whole view.
        juce::RectangleList<int> asked() const
        {
            return recorder->everything ? juce::RectangleList<int> (view->getLocalBounds()) : repainted;
        }

        juce::Rectangle<int> areaOf (juce::Component& component) const
        {
            return view->getLocalArea (component.getParentComponent(), component.getBounds());
        }

        ZyrAudioProcessor processor;
        std::unique_ptr<vornRescale::Editor> view;
        ZyrAudioProcessorEditor* editor = nullptr;
        juce::RectangleList<int> repainted;
        RepaintRecorder* recorder = new RepaintRecorder (repainted);
    };
}
