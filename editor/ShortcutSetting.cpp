/*
 * Stores the keyboard-shortcut switch in a per-user file holding one digit and a line feed, and
 * mirrors it into the processor's atomic setting, where bit 0 means on and bit 1 means fixed.
 * readSetting loads the file into the processor only when its contents are exactly "0\n" or "1\n".
 * setEnabled stores the new value, rewrites the file, and then, unless the wrapper is standalone,
 * pushes the value into every other subscribed flag of the same product and wrapper type and runs
 * that subscriber's callback. Subscription objects join that list in subscribe and leave it in
 * unsubscribe or their destructor.
 */
#include "editor/ShortcutSetting.h"
#include "editor/ZyrAudioProcessorEditor.h"
#include "ui/SettingsFile.h"

namespace vornUiShortcuts
{
    namespace
    {
        const juce::String productName ("ZYR");

        // Bit 0: on. Bit 1: fixed by the file or a toggle, so a host state restore leaves it alone.
        int32_t fixedValue (bool enabled)
        {
            // Enabled gives 3 (binary 11), disabled gives 2 (binary 10), so the fixed bit is set
            // either way.
            return enabled ? 3 : 2;
        }

        // Message thread only; removal while it is being walked is allowed.
        juce::ListenerList<Subscription>& subscribers()
        {
            // A function-local static, built on first call: one list for the whole process, shared
            // by every instance loaded into it.
            static juce::ListenerList<Subscription> list;
            return list;
        }

        void writeSetting (const juce::File& file, bool enabled)
        {
            // A failed result ends the write with nothing written.
            if (!file.getParentDirectory().createDirectory())
                return;

            // The bytes go into a sibling temporary file that replaces the target only once it is
            // complete, so a reader never sees a half-written setting.
            juce::TemporaryFile temporary (file);

            {
                // This inner scope closes the stream before the temporary file replaces the
                // target.
                juce::FileOutputStream out (temporary.getFile(), 16384);

                if (!out.openedOk())
                    return;

                // Exactly two bytes: the only form that readSetting accepts.
                if (!out.write (enabled ? "1\n" : "0\n", 2))
                    return;

                out.flush();

                // Each early return leaves the target untouched; the temporary file is removed
                // when it goes out of scope.
                if (out.getStatus().failed())
                    return;
            }

            temporary.overwriteTargetFileWithTemporary();
        }
    }

    juce::File getSettingsFile (const juce::String& product)
    {
        juce::PropertiesFile::Options options;
        options.applicationName = "Rescale-" + product + "-Shortcuts";
        options.filenameSuffix = "pref";
        options.folderName = "Ostrik";
        options.osxLibrarySubFolder = "Application Support";
        options.millisecondsBeforeSaving = 3000;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        return ostrik::ui::settingsFileFor (options);
    }

    void readSetting (ZyrAudioProcessor& processor)
    {
        juce::FileInputStream in (getSettingsFile (productName));

        if (!in.openedOk())
            return;

        // Three zeroed bytes, one more than a valid file holds, so a longer file is caught by the
        // read count.
        char bytes[3] = {};

        // Exactly the digit and a line feed; a third byte means something else wrote the file.
        if (in.read (bytes, 3) != 2 || bytes[1] != '\n' || (bytes[0] != '0' && bytes[0] != '1'))
            return;

        processor.uiShortcutsEnabled.store (fixedValue (bytes[0] == '1'));
    }

    void setEnabled (ZyrAudioProcessor& processor, bool enabled)
    {
        // Cast to int so that it compares with Subscription::wrapperType.
        const auto wrapper = (int) processor.wrapperType;
        const auto value = fixedValue (enabled);

        // The caller's own processor is set first, then the file, then the other instances.
        processor.uiShortcutsEnabled.store (value);
        writeSetting (getSettingsFile (productName), enabled);

        // A standalone application is alone in its process.
        if (processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
            return;

        subscribers().call (
            [&] (Subscription& other)
            {
                // Skipped: an unset entry, the caller's own flag (already stored above), another
                // product, or another wrapper type, so two instances of different plugin formats
                // in one host are not linked.
                if (other.flag == nullptr || other.flag == &processor.uiShortcutsEnabled ||
                    other.productName != productName || other.wrapperType != wrapper)
                    return;

                other.flag->store (value);

                // The callback is optional; the flag is updated either way.
                if (other.callback)
                    other.callback();
            });
    }

    Subscription::~Subscription()
    {
        // Leaving the list here keeps it from holding a pointer to a destroyed subscription.
        unsubscribe();
    }

    void Subscription::subscribe (std::atomic<int32_t>* setting, const juce::String& product, int wrapper,
                                  std::function<void()> onChange)
    {
        // Subscribing again replaces the earlier registration instead of adding a second entry.
        unsubscribe();

        // A null setting leaves the subscription unregistered, so isRegistered returns false.
        if (setting == nullptr)
            return;

        flag = setting;
        productName = product;
        wrapperType = wrapper;
        callback = std::move (onChange);
        subscribers().add (this);
    }

    void Subscription::unsubscribe()
    {
        // A null flag means it is not in the list, which is what makes a second call do nothing.
        if (flag == nullptr)
            return;

        subscribers().remove (this);
        flag = nullptr;
        callback = nullptr;
        productName = {};
    }
}

void ZyrAudioProcessorEditor::refreshShortcutsButton()
{
    // Only bit 0 counts, so 3 and 1 both show as on, and 2 and 0 as off.
    const bool on = (processor.uiShortcutsEnabled.load() & 1) != 0;
    // No notification, so refreshing the display does not count as a click.
    shortcutsButton.setToggleState (on, juce::dontSendNotification);

    if (on)
        applyButtonColours (shortcutsButton, {juce::Colour (0xffd368ac), juce::Colours::white});
    else
        applyButtonColours (shortcutsButton, makeButtonColours (false, false));

    shortcutsButton.useCustomColours = true;
    shortcutsButton.repaint();
}
