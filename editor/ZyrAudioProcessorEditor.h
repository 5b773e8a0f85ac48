#pragma once

#include "editor/AaxAutomation.h"
#include "editor/PresetRows.h"
#include "editor/ShortcutSetting.h"
#include "engine/ParameterIds.h"
#include "engine/ZyrAudioProcessor.h"
#include "ui/BarButton.h"
#include "ui/EphemeralOverlay.h"
#include "ui/IOVerticalSlider.h"
#include "ui/InfoPanel.h"
#include "ui/InteractiveSlider.h"
#include "ui/LookAndFeels.h"
#include "ui/MsDelayForPhaseControl.h"
#include "ui/OstrikPanelToggleHitboxButton.h"
#include "ui/SimpleVUMeter.h"
#include "ui/SmallKnobTextOverlay.h"
#include "ui/ToggleImageButton.h"
#include "ui/rescale/TeardownLock.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class PresetStore;

namespace VornDialog
{
    class EmbeddedDialogHost;
}

// The pedal editor: a fixed design of 512 x 528 units that the resizable surface scales.
// Everything here runs on the message thread, except the destructor, which copes with a host that
// deletes the view elsewhere. The members are public for the dialogs, the browser and the tests.
class ZyrAudioProcessorEditor : private vornRescale::TeardownLock,
                                public vornAaxAutomation::Editor,
                                public juce::Button::Listener,
                                public juce::ChangeListener,
                                public juce::AsyncUpdater,
                                public juce::Timer,
                                public juce::ComponentListener
{
public:
    explicit ZyrAudioProcessorEditor (ZyrAudioProcessor& owner);
    ~ZyrAudioProcessorEditor() override;

    // juce::Component
    void mouseDown (const juce::MouseEvent& event) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void handleCommandMessage (int commandId) override;

    void buttonClicked (juce::Button* button) override;
    void handleAsyncUpdate() override;
    void timerCallback() override;
    void componentVisibilityChanged (juce::Component& component) override;
    void componentBeingDeleted (juce::Component& component) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    // Commands, from the keyboard and from buttons.
    enum Commands
    {
        toggleInfoPanelCommand = 0x5a790001,
        switchSlotCommand,
        toggleBypassCommand,
        copySlotCommand,
        togglePresetMenuCommand,
        nextPresetCommand,
        previousPresetCommand
    };

    // Closes the maker panel on a click anywhere on the desktop while it is open.
    class OstrikGlobalMouseCloser : public juce::MouseListener
    {
    public:
        explicit OstrikGlobalMouseCloser (juce::WeakReference<ZyrAudioProcessorEditor> owner);
        void mouseDown (const juce::MouseEvent& event) override;

        juce::WeakReference<ZyrAudioProcessorEditor> editor;
    };

    class InfoKeyListener;

    // Construction
    void setupRotaryKnob (InteractiveSlider& knob);
    void setupSmallKnob (InteractiveSlider& knob);
    void attachSliderToParameter (std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment,
                                  juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                                  InteractiveSlider& slider);
    void attachIoSliderToParameter (std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment,
                                    juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                                    IOVerticalSlider& slider);
    void attachButtonToParameter (std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>& attachment,
                                  juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                                  juce::Button& button);
    void setupLevelMeter (SimpleVUMeter& meter, std::function<float()> levelSource, std::function<bool()> activeSource);
    // The automation tag that the AAX shield reads; other wrappers carry none.
    void setAutomationTag (juce::Component& component, const juce::String& parameterId);
    // Knows which attached sliders are mid-drag, so that closing the view can end their open
    // change gestures: the framework's attachments end none when they go.
    struct SliderGestureGuard : public juce::Slider::Listener
    {
        struct Entry
        {
            juce::Slider* slider;
            juce::RangedAudioParameter* parameter;
            bool dragging;
        };
        void track (juce::Slider& slider, juce::RangedAudioParameter* parameter);
        void sliderValueChanged (juce::Slider*) override {}
        void sliderDragStarted (juce::Slider* slider) override;
        void sliderDragEnded (juce::Slider* slider) override;
        // Ends each open gesture once.
        void endOpenGestures();
        void release (bool withUiAccess);
        std::vector<Entry> entries;
    };
    SliderGestureGuard gestureGuard;

    // Display sync
    void syncUiFromParameters();
    void updateChannelModeButton();
    void updateFilterAndPhaseLabels();
    void updateLimiterModeDisplay();
    void updatePresetDisplay();
    static bool splitPresetKey (const juce::String& key, juce::String& folder, juce::String& name);
    struct ButtonColours
    {
        juce::Colour fill, text;
    };
    static ButtonColours makeButtonColours (bool on, bool dark);
    static void applyButtonColours (BarButton& button, ButtonColours colours);

    // Timer, animations and panels
    // One step of the 16 ms timer at the given millisecond counter; timerCallback takes it now.
    void timerStep (juce::uint32 now);
    void updateZOrder();
    void toggleMakerPanel();
    void tickOverlayFade (EphemeralOverlay& overlay, juce::uint32 now);
    void tickIoSliderAnimation (IOVerticalSlider& slider, juce::uint32 now);
    void advanceMeter (SimpleVUMeter& meter);
    void advanceMeter (SimpleVUMeter& meter, juce::uint32 now);
    void flashComponent (juce::Component& target, float peakAlpha);
    void flashSlotButton (int slot);
    void setInfoPanelExpanded (bool expanded);
    void tickSmallKnobOverlay (SmallKnobTextOverlay& overlay, juce::uint32 now);
    // visibilityChanged and parentHierarchyChanged: the timer runs only while the editor shows.
    void followShowing();
    // The maker panel's outside click, seen by the editor and by the desktop closer alike.
    bool isSameCloseClick (juce::uint32 stamp, juce::Point<int> screenPosition) const;
    bool isInsideMakerPanelOrHitbox (juce::Point<int> screenPosition) const;
    void postMakerPanelClose (juce::uint32 stamp, juce::Point<int> screenPosition);

    // Commands, clicks and keys
    void cycleChoiceParameter (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId);
    void stepPreset (bool next);
    // The preset box's click: closes an open browser (no re-opening for 220 ms) or opens it.
    void togglePresetBrowser();
    // Opens a link; tests replace it so that no browser starts.
    std::function<void (const juce::URL&)> launchUrl = [] (const juce::URL& url) { url.launchInDefaultBrowser(); };

    // Shortcut setting
    void refreshShortcutsButton();

    // A/B slot cache, menu and clipboard
    void refreshSlotName (int slot);
    void initialiseSlotBaseline (int slot);
    void refreshSlotUi (int slot);
    bool refreshSlotCache (int slot);
    void showStateContextMenuForSlot (int slot, BarButton& button);
    void dismissStateContextMenu();

    // Preset list and browser
    void rebuildPresetList();
    void showPresetCalloutMenu();
    void dismissPresetCallouts();
    void refreshPresetBarHover();
    void updatePresetBarHoverLock();
    void addFolderHeaderRow (std::vector<PresetRow>& rows, const juce::String& folder);
    void addPresetRow (std::vector<PresetRow>& rows, const PresetListEntry& entry);
    static bool comparePresetRows (bool isFactoryFolder, const PresetListEntry& a, const PresetListEntry& b);
    static bool isFactoryPresetKey (const juce::String& key);

    // Preset load, save and delete
    void loadPresetByName (const juce::String& key);
    static juce::File resolvePresetFile (const PresetStore& store, const juce::String& key);
    void doSavePreset();
    void savePresetWithName (const juce::String& name);
    void confirmAndDeleteCurrent();
    // Whether the typed text gives a usable preset name, and that name.
    static bool cleanPresetName (const juce::String& text, juce::String& name);

    // Dialog stack
    void updateDialogStack();
    void releaseDialogHost (juce::Component* host);
    void destroyDialogHost (juce::Component* host);
    // While a dialog is open the keys belong to it: a focus that lands on the editor (the
    // window's own focus-in, say) goes on to the top dialog.
    void focusGained (FocusChangeType cause) override;

    //==============================================================================================
    // State and resources
    std::array<juce::String, 2> slotNames{"Factory/Default", "Factory/Default"};
    int activeSlot = 0;
    std::array<bool, 2> slotDirty{};
    std::array<std::array<float, ids::numTracked>, 2> slotBaselines{};
    std::array<bool, 2> slotHasBaseline{};
    std::array<juce::RangedAudioParameter*, ids::numTracked> trackedParams{};
    juce::RangedAudioParameter* bypassParam = nullptr;
    juce::RangedAudioParameter* filterParam = nullptr;
    juce::RangedAudioParameter* polarityParam = nullptr;
    juce::RangedAudioParameter* channelModeParam = nullptr;
    juce::RangedAudioParameter* limiterParam = nullptr;
    juce::AudioParameterChoice* limiterChoiceParam = nullptr;
    bool shownBypass = false, shownFilterPost = false, shownPolarity = false, shownDualMono = false;
    int shownLimiterIndex = -1;
    ZyrAudioProcessor& processor;
    BrumeLookAndFeel brumeLookAndFeel;
    juce::Image backgroundImage;
    PresetStore* presetStore = nullptr;
    std::vector<PresetListEntry> presetList;
    bool presetListBuilt = false;
    std::map<juce::String, bool> presetFolderExpanded;
    std::atomic<bool> processorChanged{false};
    int lastInputChannels = -1, lastOutputChannels = -1;
    vornUiShortcuts::Subscription shortcutSubscription;
    juce::uint32 lastTimerTickMs = 0;
    std::vector<std::unique_ptr<VornDialog::EmbeddedDialogHost>> dialogHosts;
    int openDialogCount = 0;
    juce::WeakReference<juce::Component> topDialogHost;
    juce::Image ledImage, toggleImage;

    // Components and what serves them
    juce::ImageComponent ledDisplay;
    InteractiveSlider driveKnob, amountKnob, frequencyKnob;
    bool audioRunning = true;
    IOVerticalSlider inputSlider{"IN"}, outputSlider{"OUT"};
    SimpleVUMeter inputMeter, outputMeter;
    ToggleImageButton bypassFootswitch{"bypassOn"};
    BarButton presetBox;
    BarButton previousButton, nextButton;
    BarButton slotAButton, slotBButton;
    BarButton expandButton;
    BarButton channelModeButton;
    BarButton limiterModeButton;
    BarButton polarityButton;
    MsDelayForPhaseControl phaseDelayControl;
    BarButton filterPlacementButton;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> driveAttachment, amountAttachment,
        frequencyAttachment, inputAttachment, outputAttachment, hpfAttachment, lpfAttachment, mixAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> bypassAttachment, polarityAttachment,
        filterAttachment, channelModeAttachment;
    juce::Component::SafePointer<juce::CallOutBox> presetCallout;
    juce::Component::SafePointer<juce::CallOutBox> stateMenuCallout;
    juce::uint32 presetReopenNotBeforeMs = 0;
    std::unique_ptr<InfoKeyListener> keyListener;
    std::shared_ptr<TransparentCalloutLookAndFeel> calloutLookAndFeel;
    std::unique_ptr<OstrikHitboxLNF> hitboxLookAndFeel;
    bool isClosing = false;
    InfoPanel makerPanel;
    OstrikPanelToggleHitboxButton panelToggleHitbox;
    InfoPanel infoPanel;
    BarButton manualButton, websiteButton, shortcutsButton;
    OstrikGlobalMouseCloser globalMouseCloser;
    juce::uint32 lastPanelCloseClickMs = 0;
    juce::Point<int> lastPanelCloseClickPos;
    bool globalCloserActive = false;
    int makerPanelClosesPosted = 0; // outside clicks that posted a close; one per click
    InteractiveSlider hpfKnob, mixKnob, lpfKnob;
    SmallKnobTextOverlay hpfOverlay, mixOverlay, lpfOverlay;
    EphemeralOverlay bypassDimOverlay, presetLoadOverlay, clickFlashOverlay;
    bool bypassDimmingShown = false;
    juce::Label versionLabel;
    juce::ComponentAnimator componentAnimator;

private:
    // Construction: the one attachment of every kind of slider.
    void attachAnySlider (std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment,
                          juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId,
                          juce::Slider& slider);

    // Display sync: the bypass dimming fades in from the given alpha, starting now.
    void showBypassDimming (float fromAlpha, juce::uint32 now);

    // Teardown: the call-outs' dismissals may come from any thread.
    // True on the message thread or under the message-manager lock; elsewhere it posts the
    // operation to the message thread, unless the view is closing, and returns false.
    bool hasUiAccessElsePost (void (ZyrAudioProcessorEditor::*operation)());
    // While the view closes, a dismissed call-out leaves the view at once.
    void releaseCalloutFromClosingView (juce::CallOutBox& box);

    JUCE_DECLARE_WEAK_REFERENCEABLE (ZyrAudioProcessorEditor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZyrAudioProcessorEditor)
};
