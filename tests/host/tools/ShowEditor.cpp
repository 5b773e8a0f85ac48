// Opens the built VST3's editor in a window the way a DAW does, keeps it open for the given number
// of seconds while something outside clicks through it (scripts/scale-menu-screenshots.sh), prints
// every size the host window takes, then closes it.
// Usage: zyr_show_editor SECONDS

#include "tests/host/HostedPlugin.h"

#include <iostream>

namespace
{
    // A host window that takes the size the plug-in's view asks for.
    struct HostWindow : juce::DocumentWindow
    {
        HostWindow() : juce::DocumentWindow ("ZYR VST3", juce::Colours::darkgrey, juce::DocumentWindow::closeButton) {}
        void closeButtonPressed() override { juce::JUCEApplicationBase::quit(); }
    };

    // An application, not a console program: only then does JUCE keep X errors of the embedded
    // view from ending the process.
    class ShowEditor : public juce::JUCEApplication, private juce::Timer
    {
    public:
        const juce::String getApplicationName() override { return "zyr_show_editor"; }
        const juce::String getApplicationVersion() override { return "1"; }
        bool moreThanOneInstanceAllowed() override { return true; }

        void initialise (const juce::String& commandLine) override
        {
            const int seconds = commandLine.trim().getIntValue();
            end = juce::Time::getMillisecondCounter() + (juce::uint32) (seconds > 0 ? seconds : 30) * 1000;

            plugin = zyr::host::loadBuiltPlugin (zyr::host::Format::vst3);

            if (plugin.instance == nullptr)
                return fail ("could not load the VST3: " + plugin.error);

            editor.reset (plugin.instance->createEditorIfNeeded());

            if (editor == nullptr)
                return fail ("the VST3 has no editor");

            window = std::make_unique<HostWindow>();
            window->setUsingNativeTitleBar (false);
            window->setResizable (false, false);
            window->setContentNonOwned (editor.get(), true);
            window->setTopLeftPosition (40, 40);
            window->setVisible (true);
            startTimer (50);
        }

        void shutdown() override
        {
            stopTimer();
            window = nullptr;
            editor = nullptr;
            plugin.instance = nullptr;
            std::cout << "closed" << std::endl;
        }

        void systemRequestedQuit() override { quit(); }
        void anotherInstanceStarted (const juce::String&) override {}

    private:
        void fail (const juce::String& message)
        {
            std::cerr << message << std::endl;
            setApplicationReturnValue (1);
            quit();
        }

        void timerCallback() override
        {
            if (editor->getLocalBounds() != lastSize)
            {
                lastSize = editor->getLocalBounds();
                std::cout << "editor " << lastSize.getWidth() << "x" << lastSize.getHeight() << std::endl;
            }

            if (juce::Time::getMillisecondCounter() > end)
                quit();
        }

        zyr::host::HostedPlugin plugin;
        std::unique_ptr<juce::AudioProcessorEditor> editor;
        std::unique_ptr<HostWindow> window;
        juce::Rectangle<int> lastSize;
        juce::uint32 end = 0;
    };
}

START_JUCE_APPLICATION (ShowEditor)
