/*
 * Renders the editor with dialogs over it at 100 and 200 % scale, writes each render as a PNG
 * beside the test executable, and checks one probe pixel on the pedal face against the dimming it
 * should show. paintAt draws the whole component tree into a scaled image, save writes it,
 * expectDimmedBy compares each channel with the pedal's value times 1 − alpha, and bypass turns
 * the bypass parameter on and sets the dimming overlay to its peak alpha. Each scale runs three
 * scenes: a confirm over a bypassed pedal and the pedal after it closes, a confirm stacked on a
 * name dialog, and the name dialog with its proposed name selected.
 */
#include "tests/editor/DialogTestSupport.h"

#include <cmath>

using namespace zyr::test::dialogs;
using VornDialog::Factory;

// The dialogs over the pedal, written as PNGs into the build tree (dialog-snapshots/) at 100 and
// 200 % for a person to look at; the checks are what a look would judge: one backdrop dims the
// pedal, never two, and the bypass dimming gives way to it.
namespace
{
    juce::Image paintAt (juce::Component& component, float scale)
    {
        // The image is the component's size times the scale, rounded: 512 × 528 at 200 % gives
        // 1024 × 1056.
        juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) component.getWidth() * scale),
                           juce::roundToInt ((float) component.getHeight() * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        // true ignores the editor's own alpha level; its children are drawn as they stand, dialogs
        // and overlays included.
        component.paintEntireComponent (g, true);
        return image;
    }

    void save (const juce::Image& image, const juce::String& name)
    {
        const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                                .getParentDirectory()
                                .getChildFile ("dialog-snapshots");
        folder.createDirectory();
        const auto file = folder.getChildFile (name + ".png");
        // juce::FileOutputStream writes at the end of a file that exists already, so the old
        // snapshot is deleted first to be replaced rather than appended to.
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
        juce::PNGImageFormat().writeImageToStream (image, out);
    }

    // Each channel of the pedal's pixel under black at the given alpha.
    void expectDimmedBy (juce::Colour shown, juce::Colour pedal, float alpha)
    {
        // With alpha 0.55, a channel of 200 becomes 200 × 0.45 = 90; the 2.5 tolerance allows for
        // rounding in the drawn image.
        const auto dim = [alpha] (juce::uint8 c) { return (float) c * (1.0f - alpha); };
        EXPECT_NEAR (shown.getRed(), dim (pedal.getRed()), 2.5f);
        EXPECT_NEAR (shown.getGreen(), dim (pedal.getGreen()), 2.5f);
        EXPECT_NEAR (shown.getBlue(), dim (pedal.getBlue()), 2.5f);
    }

    // Bypass on, with the dimming faded in as far as the editor's timer takes it.
    void bypass (DialogRig& rig)
    {
        rig.processor.apvts.getParameter (ids::bypassOn)->setValueNotifyingHost (1.0f);
        rig.editor->syncUiFromParameters();
        auto& dimming = rig.editor->bypassDimOverlay;
        ASSERT_TRUE (rig.editor->bypassDimmingShown);
        ASSERT_TRUE (dimming.isVisible());
        ASSERT_EQ (dimming.mode, 1);
        dimming.setAlpha (dimming.peakAlpha);
    }
}

TEST (DialogSnapshots, DialogsOverThePedalAt100And200Percent)
{
    for (const auto percent : {100, 200})
    {
        SCOPED_TRACE (percent);
        const auto scale = (float) percent / 100.0f;
        const auto suffix = "-" + juce::String (percent);
        // Under the dialog backdrop, outside every body: the pedal face near the bottom left.
        const auto probe = juce::Point<float> (20.0f, 500.0f) * scale;
        const auto pixelOf = [&probe] (const juce::Image& image)
        { return image.getPixelAt ((int) probe.x, (int) probe.y); };

        {
            DialogRig rig;
            // The pedal's own colour there, before any dimming, is the reference for every dimmed
            // pixel in this scene.
            const auto pedal = pixelOf (paintAt (*rig.editor, scale));
            bypass (rig);
            const auto bypassed = pixelOf (paintAt (*rig.editor, scale));

            Factory::showConfirm (rig.editor.get(), "Delete preset",
                                  "Delete the preset \"My Sound\"? This cannot be undone.", "Delete", "Cancel",
                                  nullptr);
            rig.advance (250.0);
            EXPECT_FALSE (rig.editor->bypassDimOverlay.isVisible()) << "the dialog's backdrop takes over the dimming";
            const auto confirm = paintAt (*rig.editor, scale);
            save (confirm, "confirm-bypassed" + suffix);
            // Even with bypass on, the pixel shows only the backdrop's 0.55, not the bypass
            // dimming on top of it.
            expectDimmedBy (pixelOf (confirm), pedal, 0.55f);

            DialogRig::press (rig.top(), escape);
            DialogRig::deliverPosted();
            rig.advance (250.0);
            ASSERT_EQ (rig.open(), 0u);
            const auto after = paintAt (*rig.editor, scale);
            save (after, "after-confirm-bypassed" + suffix);
            // After the dialog has gone, the pixel must match the bypassed render taken before it
            // opened.
            EXPECT_EQ (pixelOf (after), bypassed) << "the bypass dimming is back where it was";
        }

        {
            DialogRig rig;
            const auto pedal = pixelOf (paintAt (*rig.editor, scale));
            Factory::showPresetNameDialog (rig.editor.get(), "Save preset", "Name your preset", "Factory Copy",
                                           nullptr);
            rig.advance (250.0);
            Factory::showConfirm (rig.editor.get(), "Overwrite preset",
                                  "A preset named \"Factory Copy\" exists already. Overwrite it?", "Overwrite",
                                  "Cancel", nullptr);
            rig.advance (250.0);
            const auto stacked = paintAt (*rig.editor, scale);
            save (stacked, "stacked" + suffix);
            // Two stacked dialogs still dim by 0.55 once, because only the top host paints the
            // backdrop.
            expectDimmedBy (pixelOf (stacked), pedal, 0.55f);
        }

        {
            DialogRig rig;
            Factory::showPresetNameDialog (rig.editor.get(), "Save preset", "Name your preset", "Factory Copy",
                                           nullptr);
            // The field settles its initial text and selection through the message loop, so posted
            // messages run before the selection is checked.
            DialogRig::deliverPosted();
            rig.advance (250.0);
            auto& field = dynamic_cast<VornDialog::PresetNameContent&> (*rig.top().content).textEditor;
            // All 12 characters of "Factory Copy" are selected in the snapshot.
            ASSERT_EQ (field.getHighlightedRegion(), juce::Range<int> (0, 12));
            save (paintAt (*rig.editor, scale), "name-selected" + suffix);
        }
    }
}
