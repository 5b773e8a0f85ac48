// Opens the built VST3's editor in a window the way a DAW does, keeps it open for the given number
// of seconds while something outside clicks through it (scripts/scale-menu-screenshots.sh), prints
// every size the host window takes, then closes it.
// Usage: zyr_show_editor SECONDS

#include "tests/host/HostedPlugin.h"
#include "tests/host/tools/EditorWindow.h"

#include <iostream>

namespace
{
    using zyr::host::tools::HostWindow;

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

            if (const auto error = zyr::host::tools::openEditorWindow (*plugin.instance, editor, window);
                error.isNotEmpty())
                return fail (error);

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
