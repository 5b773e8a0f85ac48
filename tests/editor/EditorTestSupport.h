#pragma once

#include "editor/ZyrAudioProcessorEditor.h"
#include "engine/ZyrAudioProcessor.h"
#include "tests/host/VirtualDisplay.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/WidgetTestSupport.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>

// A processor with the pedal editor on it, and the mouse and paint helpers that editor tests share.
// Runs without a display: painting and simulated mouse events work; isShowing, focus, call-outs and
// the desktop mouse listener need a real window (see EditorWindow below).
namespace zyr::test::editor
{
    //==============================================================================================
    // Mouse events, as the framework would deliver them to the component.
    inline juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> at,
                                        juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                                        int clicks = 1, juce::Point<float> downAt = {-1.0f, -1.0f})
    {
        if (downAt.x < 0.0f)
            downAt = at;

        return widgets::mouseAt (component, at, mods, clicks, downAt, at != downAt);
    }

    using widgets::ctrlLeft;
    using widgets::leftButton;
    using widgets::rightButton;
    using widgets::shiftLeft;

    // Press and release at the component's centre (or at a local point).
    inline void click (juce::Component& component, juce::ModifierKeys mods = leftButton)
    {
        const auto at = component.getLocalBounds().getCentre().toFloat();
        component.mouseDown (mouseEvent (component, at, mods));
        component.mouseUp (mouseEvent (component, at, mods.withoutMouseButtons()));
    }

    inline void clickAt (juce::Component& component, juce::Point<float> at, juce::ModifierKeys mods = leftButton)
    {
        component.mouseDown (mouseEvent (component, at, mods));
        component.mouseUp (mouseEvent (component, at, mods.withoutMouseButtons()));
    }

    // Starts a vertical drag on a slider and moves it by dy pixels; the mouse stays down.
    inline void beginDrag (juce::Slider& slider, float dy)
    {
        const auto start = slider.getLocalBounds().getCentre().toFloat();
        slider.mouseDown (mouseEvent (slider, start));
        slider.mouseDrag (mouseEvent (slider, start.translated (0.0f, dy), leftButton, 1, start));
    }

    inline void dragTo (juce::Slider& slider, float dy)
    {
        const auto start = slider.getLocalBounds().getCentre().toFloat();
        slider.mouseDrag (mouseEvent (slider, start.translated (0.0f, dy), leftButton, 1, start));
    }

    inline void endDrag (juce::Slider& slider, float dy)
    {
        const auto start = slider.getLocalBounds().getCentre().toFloat();
        slider.mouseUp (mouseEvent (slider, start.translated (0.0f, dy), {}, 1, start));
    }

    //==============================================================================================
    // The component and its children painted at a scale (1 = 100 %, 2 = 200 %).
    inline juce::Image paintAtScale (juce::Component& component, float scale = 1.0f,
                                     juce::Colour background = juce::Colours::transparentBlack)
    {
        juce::Image image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt ((float) component.getWidth() * scale)),
                           juce::jmax (1, juce::roundToInt ((float) component.getHeight() * scale)), true);
        juce::Graphics g (image);
        g.fillAll (background);
        g.addTransform (juce::AffineTransform::scale (scale));
        component.paintEntireComponent (g, true);
        return image;
    }

    // Bounds of a child in the editor's coordinates (children of the panels included).
    inline juce::Rectangle<int> boundsInEditor (juce::Component& editor, juce::Component& child)
    {
        return editor.getLocalArea (child.getParentComponent(), child.getBounds());
    }

    //==============================================================================================
    // Records the gestures the host would see.
    struct GestureRecorder : juce::AudioProcessorParameter::Listener
    {
        explicit GestureRecorder (juce::AudioProcessorParameter& p)
            : parameter (p)
        {
            parameter.addListener (this);
        }
        ~GestureRecorder() override { parameter.removeListener (this); }

        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool starting) override { (starting ? begins : ends)++; }

        juce::AudioProcessorParameter& parameter;
        int begins = 0, ends = 0;
    };

    //==============================================================================================
    // A processor (prepared, as a host does before opening a view) and the pedal editor on it.
    // The editor is made directly, without the resizable surface; makeEditor may be called again
    // after closeEditor. The wrapper type can be chosen before the processor is made.
    class EditorFixture : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ::unsetenv ("DISPLAY");
            useTemporaryHome();
            juce::AudioProcessor::setTypeOfNextNewPlugin (wrapperType);
            processor = std::make_unique<ZyrAudioProcessor>();
            juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
            processor->setRateAndBufferSizeDetails (48000.0, 512);
            processor->prepareToPlay (48000.0, 512);
        }

        void TearDown() override
        {
            editor.reset();
            processor.reset();
        }

        ZyrAudioProcessorEditor& makeEditor()
        {
            editor = std::make_unique<ZyrAudioProcessorEditor> (*processor);
            return *editor;
        }

        void closeEditor() { editor.reset(); }

        juce::RangedAudioParameter& param (const char* id) { return *processor->apvts.getParameter (id); }

        // Sets a parameter's normalised value as the host would.
        void setParam (const char* id, float normalised) { param (id).setValueNotifyingHost (normalised); }

        // Delivers the posted messages (attachments, async updates, change messages).
        static void pump (int milliseconds = 30) { pumpMessages (milliseconds); }

        juce::AudioProcessor::WrapperType wrapperType = juce::AudioProcessor::wrapperType_Undefined;
        std::unique_ptr<ZyrAudioProcessor> processor;
        std::unique_ptr<ZyrAudioProcessorEditor> editor;
    };

    //==============================================================================================
    // Window tests run in a child process of this test program (ZYR_CHILD_PROCEDURE), each on a
    // virtual display of its own: the other tests of the program run without a display. libX11
    // builds its locale tables once, for the first window title, and JUCE unloads the library
    // before a sanitizer's leak check, so only the caller names them.
    inline int runWindowChild (const char* procedure)
    {
        static const auto suppressions = []
        {
            auto file =
                juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("lsan-window.supp");
            file.replaceWithText ("leak:juce::XWindowSystem::setTitle\n");
            return file;
        }();

        const auto lsan = "suppressions=" + suppressions.getFullPathName().toStdString() +
                          ":print_suppressions=0:fast_unwind_on_malloc=0";
        return runChild ({procedure, {{"LSAN_OPTIONS", lsan}}});
    }

    // In a window child: a failed check, told on stderr; the child's exit code.
    inline int failWith (const juce::String& what)
    {
        std::cerr << what << std::endl;
        return 1;
    }

    // In a window child: a processor prepared as a host does, on a display of the child's own.
    inline std::unique_ptr<ZyrAudioProcessor> windowChildProcessor (juce::String& whyNot)
    {
        whyNot = zyr::host::useVirtualDisplay();
        if (whyNot.isNotEmpty())
            return {};

        auto processor = std::make_unique<ZyrAudioProcessor>();
        processor->setRateAndBufferSizeDetails (48000.0, 512);
        processor->prepareToPlay (48000.0, 512);
        return processor;
    }

    // In a window child: waits for the component to show; whether it does.
    inline bool waitUntilShowing (juce::Component& component)
    {
        return pumpUntil ([&] { return component.isShowing(); });
    }

    // In a window child: waits until the component's window has the input focus and the window's
    // focus-in has given it to the component or one of its children; whether it has.
    inline bool waitUntilFocused (juce::Component& component)
    {
        return pumpUntil (
            [&]
            {
                auto* peer = component.getPeer();
                return component.isShowing() && peer != nullptr && peer->isFocused() &&
                       component.hasKeyboardFocus (true);
            });
    }

    //==============================================================================================
    // A desktop window around a component, for tests that run on a display (isShowing, focus,
    // call-outs). The test must have a display first (DISPLAY set by the test program's runner).
    struct EditorWindow
    {
        explicit EditorWindow (juce::Component& content)
            : window ("ZYR", juce::Colours::black, juce::DocumentWindow::closeButton)
        {
            window.setUsingNativeTitleBar (false);
            window.setContentNonOwned (&content, true);
            window.setTopLeftPosition (40, 40);
            window.setVisible (true);
            window.toFront (true);
        }

        ~EditorWindow() { window.clearContentComponent(); }

        juce::DocumentWindow window;
    };
}
