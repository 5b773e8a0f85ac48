#include "editor/InfoKeyListener.h"
#include "editor/ShortcutSetting.h"
#include "editor/ZyrAudioProcessorEditor.h"
#include "engine/PresetStore.h"

// The maker's pages behind "MANUAL" and "WEBSITE"; the build sets them.
#ifndef ZYR_MANUAL_URL
#define ZYR_MANUAL_URL "https://ostrik.audio/zyr/manual"
#endif
#ifndef ZYR_PRODUCT_URL
#define ZYR_PRODUCT_URL "https://ostrik.audio/zyr"
#endif

namespace
{
    constexpr juce::uint32 presetReopenGuardMs = 220;

    void setActive (BarButton& button, bool active)
    {
        if (button.active == active)
            return;

        button.active = active;
        button.repaint();
    }

    bool hasTextEditorFocus()
    {
        for (auto* c = juce::Component::getCurrentlyFocusedComponent(); c != nullptr; c = c->getParentComponent())
            if (dynamic_cast<juce::TextEditor*> (c) != nullptr)
                return true;

        return false;
    }

    // The letter a key stands for, case folded. Ctrl turns letters into control characters on
    // some platforms; the key code still names the letter there.
    juce::juce_wchar foldedLetter (const juce::KeyPress& key)
    {
        auto c = key.getTextCharacter();

        if (c > 0 && c < 0x20)
        {
            const auto code = key.getKeyCode();
            c = (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') ? (juce::juce_wchar) code : 0;
        }

        return c & ~(juce::juce_wchar) 0x20;
    }
}

ZyrAudioProcessorEditor::InfoKeyListener::InfoKeyListener (juce::WeakReference<ZyrAudioProcessorEditor> owner)
    : editor (owner)
{
}

bool ZyrAudioProcessorEditor::InfoKeyListener::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    auto* e = editor.get();

    if (e == nullptr)
        return false;

    // Keys a dialog leaves alone belong to the host, never to the pedal behind the dialog.
    if (e->openDialogCount > 0)
        return false;

    if (hasTextEditorFocus())
        return false;

    if ((e->processor.uiShortcutsEnabled.load() & 1) == 0)
        return false;

    int command = 0;

    switch (foldedLetter (key))
    {
        case 'A':
            command = switchSlotCommand;
            break;
        case 'B':
            command = toggleBypassCommand;
            break;
        case 'C':
            command = copySlotCommand;
            break;
        case 'I':
            command = toggleInfoPanelCommand;
            break;
        case 'P':
            command = togglePresetMenuCommand;
            break;
        default:
            break;
    }

    if (command == 0 && key.getModifiers().isShiftDown())
    {
        if (key.getKeyCode() == juce::KeyPress::leftKey)
            command = previousPresetCommand;
        else if (key.getKeyCode() == juce::KeyPress::rightKey)
            command = nextPresetCommand;
    }

    if (command == 0)
        return false;

    e->handleCommandMessage (command);
    return true;
}

void ZyrAudioProcessorEditor::handleCommandMessage (int commandId)
{
    switch (commandId)
    {
        case toggleInfoPanelCommand:
        {
            const auto expanded = expandButton.getToggleState();
            expandButton.setToggleState (!expanded, juce::dontSendNotification);
            setInfoPanelExpanded (!expanded);
            break;
        }

        case switchSlotCommand:
        {
            int target = 0;

            if (processor.isStateA.load())
            {
                processor.selectStateB();
                target = 1;
            }
            else
            {
                processor.selectStateA();
            }

            setActive (slotAButton, target == 0);
            setActive (slotBButton, target == 1);
            activeSlot = target;
            refreshSlotName (target);
            initialiseSlotBaseline (target);
            updatePresetDisplay();
            break;
        }

        case toggleBypassCommand:
            if (auto* bypass = processor.apvts.getParameter (ids::bypassOn))
            {
                bypass->beginChangeGesture();
                bypass->setValueNotifyingHost (bypass->getValue() < 0.5f ? 1.0f : 0.0f);
                bypass->endChangeGesture();
            }
            break;

        case copySlotCommand:
        {
            const auto other = 1 - activeSlot;
            bool copied = false;

            try
            {
                copied = processor.copySlot (activeSlot, other);
            }
            catch (...)
            {
                copied = false;
            }

            if (copied)
            {
                refreshSlotUi (other);
                flashSlotButton (other);
            }
            else
            {
                flashSlotButton (-1);
            }
            break;
        }

        case togglePresetMenuCommand:
            togglePresetBrowser();
            break;

        case nextPresetCommand:
            buttonClicked (&nextButton);
            break;

        case previousPresetCommand:
            buttonClicked (&previousButton);
            break;

        default:
            break;
    }
}

void ZyrAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;

    if (auto* bar = dynamic_cast<BarButton*> (button); bar != nullptr && bar != &presetBox)
        flashComponent (*bar, 0.4f);

    if (button == &slotAButton || button == &slotBButton)
    {
        const int slot = button == &slotAButton ? 0 : 1;

        if (slot == 0)
            processor.selectStateA();
        else
            processor.selectStateB();

        setActive (slotAButton, slot == 0);
        setActive (slotBButton, slot == 1);
        activeSlot = slot;
        refreshSlotName (slot);
        initialiseSlotBaseline (slot);
        updatePresetDisplay();
    }
    else if (button == &previousButton || button == &nextButton)
    {
        stepPreset (button == &nextButton);
    }
    else if (button == &manualButton || button == &websiteButton)
    {
        if (launchUrl)
            launchUrl (juce::URL (button == &manualButton ? ZYR_MANUAL_URL : ZYR_PRODUCT_URL));
    }
    else if (button == &shortcutsButton)
    {
        vornUiShortcuts::setEnabled (processor, (processor.uiShortcutsEnabled.load() & 1) == 0);
        refreshShortcutsButton();
    }
    else if (button == &limiterModeButton)
    {
        cycleChoiceParameter (processor.apvts, ids::limiterButton);
        updateLimiterModeDisplay();
    }
    else if (button == &channelModeButton)
    {
        // After the click has been handled whole, the attachment's toggle of channelMode included.
        juce::WeakReference<ZyrAudioProcessorEditor> weakThis (this);
        juce::MessageManager::callAsync (
            [weakThis]
            {
                if (auto* editor = weakThis.get())
                    editor->updateChannelModeButton();
            });
    }
    else if (button == &presetBox)
    {
        togglePresetBrowser();
    }
}

void ZyrAudioProcessorEditor::togglePresetBrowser()
{
    if (isClosing)
        return;

    const auto now = juce::Time::getMillisecondCounter();

    if (presetCallout != nullptr)
    {
        dismissPresetCallouts();
        presetReopenNotBeforeMs = now + presetReopenGuardMs;
    }
    else if (now >= presetReopenNotBeforeMs)
    {
        showPresetCalloutMenu();
    }
}

void ZyrAudioProcessorEditor::cycleChoiceParameter (juce::AudioProcessorValueTreeState& tree,
                                                    const juce::String& parameterId)
{
    auto* parameter = tree.getParameter (parameterId);

    if (parameter == nullptr)
        return;

    int index = 0;

    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
        index = choice->getIndex();
    else
        index = juce::roundToInt (parameter->convertFrom0to1 (parameter->getValue()));

    const auto next = (juce::jlimit (0, 2, index) + 1) % 3;

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) next));
    parameter->endChangeGesture();
}

void ZyrAudioProcessorEditor::stepPreset (bool next)
{
    if (!presetListBuilt)
        rebuildPresetList();

    if (presetStore == nullptr || presetList.empty())
        return;

    auto current = slotNames[(size_t) juce::jlimit (0, 1, activeSlot)].trim();

    if (current.isEmpty())
        current = presetList.front().key;

    int found = -1;

    for (size_t i = 0; i < presetList.size(); ++i)
    {
        if (presetList[i].key == current || presetList[i].key.equalsIgnoreCase (current))
        {
            found = (int) i;
            break;
        }
    }

    const auto count = (int) presetList.size();
    const auto index = (2 * (next ? 1 : 0) + juce::jmax (found, 0) + count - 1) % count;

    loadPresetByName (presetList[(size_t) index].key);
}
