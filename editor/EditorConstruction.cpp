#include "editor/InfoKeyListener.h"
#include "editor/ZyrAudioProcessorEditor.h"
#include "editor/dialogs/DialogFramework.h"
#include "engine/PresetStore.h"
#include "ui/Typefaces.h"

#include <BinaryData.h>

ZyrAudioProcessorEditor::ZyrAudioProcessorEditor (ZyrAudioProcessor& owner)
    : vornAaxAutomation::Editor (owner)
    , processor (owner)
    , presetStore (owner.getPresetStore())
    , presetBox ("Default", montserratFont (17.0f))
    , previousButton ("<", montserratFont (18.0f))
    , nextButton (">", montserratFont (18.0f))
    , slotAButton ("A", montserratFont (18.0f))
    , slotBButton ("B", montserratFont (18.0f))
    , expandButton ("+", montserratFont (23.0f))
    , channelModeButton ("STEREO", montserratFont (15.0f))
    , limiterModeButton ("SAFE", montserratFont (15.0f))
    , polarityButton ("PH 0", montserratFont (15.0f))
    , filterPlacementButton ("FILTERS: POST", montserratFont (15.0f))
    , calloutLookAndFeel (getSharedCalloutLookAndFeel())
    , manualButton ("MANUAL", montserratFont (15.0f))
    , websiteButton ("WEBSITE", montserratFont (15.0f))
    , shortcutsButton ("SHORTCUTS", montserratFont (15.0f))
    , globalMouseCloser (nullptr)
{
    // The weak-reference master is the class's last member: a reference to this editor can only
    // be taken once every member is built.
    globalMouseCloser.editor = this;

    backgroundImage = juce::ImageCache::getFromMemory (BinaryData::PEDALS_BG_png, BinaryData::PEDALS_BG_pngSize);
    setSize (512, 528);
}

void ZyrAudioProcessorEditor::paint (juce::Graphics& g)
{
    if (backgroundImage.isNull())
        return;

    const auto w = (float) backgroundImage.getWidth(), h = (float) backgroundImage.getHeight();
    auto transform = juce::AffineTransform();
    if (w > 0.0f && h > 0.0f)
    {
        // Cover and crop, never letterbox.
        const auto s = juce::jmax ((float) getWidth() / w, (float) getHeight() / h);
        transform = juce::AffineTransform::scale (s).translated (((float) getWidth() - w * s) / 2.0f,
                                                                 ((float) getHeight() - h * s) / 2.0f);
    }
    if (!g.getClipBounds().isEmpty())
        g.drawImageTransformed (backgroundImage, transform, false);
}
void ZyrAudioProcessorEditor::resized() {}
void ZyrAudioProcessorEditor::setupRotaryKnob (InteractiveSlider&) {}
void ZyrAudioProcessorEditor::setupSmallKnob (InteractiveSlider&) {}
void ZyrAudioProcessorEditor::attachSliderToParameter (
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>&, juce::AudioProcessorValueTreeState&,
    const juce::String&, InteractiveSlider&)
{
}
void ZyrAudioProcessorEditor::attachIoSliderToParameter (
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>&, juce::AudioProcessorValueTreeState&,
    const juce::String&, IOVerticalSlider&)
{
}
void ZyrAudioProcessorEditor::attachButtonToParameter (
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>&, juce::AudioProcessorValueTreeState&,
    const juce::String&, juce::Button&)
{
}
void ZyrAudioProcessorEditor::setupLevelMeter (SimpleVUMeter&, std::function<float()>, std::function<bool()>) {}
void ZyrAudioProcessorEditor::setAutomationTag (juce::Component&, const juce::String&) {}
