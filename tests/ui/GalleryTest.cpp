/*
 * Renders each toolkit widget in its main states onto labelled sheets and writes them as PNGs at
 * two scales into a gallery folder beside the test program, for a person to look at. A Sheet owns
 * the widgets placed on it, parents them to itself or to a given panel, and paints the captions
 * collected by add() or caption(). Each sheet function builds one Sheet, sets its widgets' fields
 * directly, calls writeSheet() and, where it installed stack-local look-and-feels, clears them
 * from the children before returning. The single test creates the folder and then runs the four
 * sheet functions in turn.
 */
#include "tests/ui/WidgetTestSupport.h"
#include "ui/BarButton.h"
#include "ui/CardPainter.h"
#include "ui/EphemeralOverlay.h"
#include "ui/InfoPanel.h"
#include "ui/LookAndFeels.h"
#include "ui/MsDelayForPhaseControl.h"
#include "ui/OstrikPanelToggleHitboxButton.h"
#include "ui/ToggleImageButton.h"

#include <gtest/gtest.h>

// Writes PNGs of every toolkit widget in its main states, at 100 % and 200 %, into "gallery" next to
// the test program, for a person to look at.

using namespace zyr::test::widgets;

namespace
{
    // A labelled sheet of widgets on a pedal-grey ground.
    class Sheet : public juce::Component
    {
    public:
        // The size is fixed here because paintComponent() renders the component at whatever bounds
        // it has.
        Sheet (int width, int height) { setSize (width, height); }

        // Takes ownership of the widget, places it at the given bounds inside the parent (or the
        // sheet itself when the parent is null), and returns a typed reference so callers can go
        // on configuring it.
        template <typename Widget>
        Widget& add (std::unique_ptr<Widget> widget, juce::Rectangle<int> bounds, const juce::String& caption = {},
                     juce::Component* parent = nullptr)
        {
            // The reference is taken before the pointer is moved into the owned list, because the
            // moved-from unique_ptr would be null afterwards.
            auto& ref = *widget;
            ref.setBounds (bounds);
            (parent != nullptr ? parent : this)->addAndMakeVisible (ref);

            // Captions are stored in sheet coordinates as a 14 px band 2 px below the widget, so a
            // caption for a widget inside a panel would land in the wrong place; callers add those
            // with caption() instead.
            if (caption.isNotEmpty())
                captions.push_back ({caption, bounds.withY (bounds.getBottom() + 2).withHeight (14)});

            // The sheet keeps the widgets alive for as long as it is painted; the vector holds
            // them as plain Components, so each widget's type is known only through the reference
            // returned below.
            owned.push_back (std::move (widget));
            return ref;
        }

        void caption (const juce::String& text, juce::Rectangle<int> area) { captions.push_back ({text, area}); }

        // Only the ground and the captions are painted here; the children paint themselves over
        // this.
        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colour (0xff8f8f8c));
            g.setColour (juce::Colour (0xff1c1c1c));
            g.setFont (montserratFont (11.0f));

            // Each caption area is widened to at least 120 px, keeping its centre, so a label
            // under a narrow widget such as a 34 px button does not wrap or get cut; ellipses are
            // turned off.
            for (const auto& [text, area] : captions)
                g.drawText (text, area.withSizeKeepingCentre (std::max (area.getWidth(), 120), area.getHeight()),
                            juce::Justification::centredTop, false);
        }

    private:
        // The sheet's owned widgets, in the order they were added.
        std::vector<std::unique_ptr<juce::Component>> owned;
        // Caption text and its area in sheet coordinates, painted in insertion order.
        std::vector<std::pair<juce::String, juce::Rectangle<int>>> captions;
    };

    // Builds a BarButton with its font at the given height and applies the optional set-up before
    // the button is placed, so every state is set before the first paint.
    std::unique_ptr<BarButton> barButton (const juce::String& text, float height,
                                          const std::function<void (BarButton&)>& setUp = {})
    {
        auto button = std::make_unique<BarButton> (text, montserratFont (height));

        if (setUp)
            setUp (*button);

        return button;
    }

    // A knob face with a pointer, as the big knob artwork is drawn: 160 x 160.
    juce::Image syntheticKnob()
    {
        // Transparent image, so the corners outside the knob face stay clear.
        juce::Image image (juce::Image::ARGB, 160, 160, true);
        juce::Graphics g (image);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3a3a3a), 80.0f, 10.0f, juce::Colour (0xff111111),
                                                 80.0f, 150.0f, false));
        g.fillEllipse (6.0f, 6.0f, 148.0f, 148.0f);
        g.setColour (juce::Colour (0xff5a5a5a));
        g.drawEllipse (6.0f, 6.0f, 148.0f, 148.0f, 3.0f);
        g.setColour (juce::Colour (0xfff2f0e9));
        g.fillRoundedRectangle (76.0f, 14.0f, 8.0f, 44.0f, 4.0f);
        return image;
    }

    // A footswitch cap: 96 x 96.
    juce::Image syntheticFootswitch()
    {
        juce::Image image (juce::Image::ARGB, 96, 96, true);
        juce::Graphics g (image);
        g.setColour (juce::Colour (0xffc8c8c8));
        g.fillEllipse (4.0f, 4.0f, 88.0f, 88.0f);
        g.setColour (juce::Colour (0xff707070));
        g.fillEllipse (20.0f, 20.0f, 56.0f, 56.0f);
        return image;
    }

    // The folder sits next to the running executable, wherever the test is run from.
    juce::File galleryFolder()
    {
        return juce::File::getSpecialLocation (juce::File::currentExecutableFile)
            .getParentDirectory()
            .getChildFile ("gallery");
    }

    void writeSheet (juce::Component& sheet, const juce::String& name)
    {
        for (const auto percent : {100, 200})
        {
            const auto image = paintComponent (sheet, (float) percent / 100.0f);
            const auto file = galleryFolder().getChildFile (name + "@" + juce::String (percent) + ".png");
            // JUCE's FileOutputStream appends to an existing file, so the old image is deleted
            // first; otherwise a rerun would leave the previous PNG's bytes at the start.
            file.deleteFile();

            juce::FileOutputStream out (file);
            // A failed ASSERT here returns from writeSheet only, so the remaining sheets are still
            // written.
            ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
            ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
            out.flush();
            // A size of at least 1000 bytes suggests the PNG holds real content rather than an
            // empty or truncated image.
            EXPECT_GT (file.getSize(), 1000) << file.getFullPathName();
        }
    }

    // Bar buttons in three groups: the preset bar as the editor sets it up, then eight plain and
    // eight filled states in two 4 x 2 grids.
    void barButtonSheet()
    {
        Sheet sheet (520, 330);

        // The preset bar as the editor sets it up.
        auto barStyle = [] (bool left, bool right, bool square)
        {
            // Captures the three flags by value, so each returned set-up is independent of the
            // call that built it.
            return [=] (BarButton& b)
            {
                b.flatStyle = true;
                b.forceOnText = true;
                b.roundTopLeft = b.roundBottomLeft = left;
                b.roundTopRight = b.roundBottomRight = right;
                b.cornerRadius = square ? 0.0f : 12.0f;
            };
        };
        // The preset bar's pieces sit edge to edge: 134 + 34 = 168, 168 + 176 = 344, so only the
        // outer ends get rounded corners.
        sheet.add (barButton ("<", 18.0f, barStyle (true, false, false)), {134, 15, 34, 34});
        sheet.add (barButton ("Factory/Default", 17.0f, barStyle (false, false, true)), {168, 15, 176, 34},
                   "preset bar at rest");
        sheet.add (barButton (">", 18.0f, barStyle (false, true, false)), {344, 15, 34, 34});
        sheet.add (barButton ("A", 18.0f,
                              [&] (BarButton& b)
                              {
                                  barStyle (true, false, false) (b);
                                  b.forceOnText = false;
                                  b.active = true;
                              }),
                   {386, 15, 34, 34});
        sheet.add (barButton ("B", 18.0f,
                              [&] (BarButton& b)
                              {
                                  barStyle (false, true, false) (b);
                                  b.forceOnText = false;
                                  b.hoverLevel = 1.0f;
                              }),
                   {420, 15, 34, 34}, "B hovered");
        sheet.add (barButton ("+", 23.0f,
                              [&] (BarButton& b)
                              {
                                  barStyle (true, true, false) (b);
                                  b.forceOnText = false;
                              }),
                   {462, 15, 34, 34});

        // Plain style.
        const std::pair<const char*, std::function<void (BarButton&)>> plain[]{
            {"plain off", [] (BarButton&) {}},
            {"plain on", [] (BarButton& b) { b.setToggleState (true, juce::dontSendNotification); }},
            {"hover stroke 0.5", [] (BarButton& b) { b.hoverLevel = 0.5f; }},
            {"hover stroke 1", [] (BarButton& b) { b.hoverLevel = 1.0f; }},
            {"outline", [] (BarButton& b) { b.drawOutline = true; }},
            {"disabled, on",
             [] (BarButton& b)
             {
                 b.setToggleState (true, juce::dontSendNotification);
                 b.setEnabled (false);
             }},
            {"flat at rest", [] (BarButton& b) { b.flatStyle = true; }},
            {"flat hovered",
             [] (BarButton& b)
             {
                 b.flatStyle = b.active = true;
                 b.hoverLevel = 1.0f;
             }},
        };

        // Grid placement: column i % 4 at 16 + 128 per column, row i / 4 at 80 + 60 per row; for i
        // = 5 that is x 144, y 140.
        for (int i = 0; i < 8; ++i)
            sheet.add (barButton ("STEREO", 15.0f, plain[i].second), {16 + (i % 4) * 128, 80 + (i / 4) * 60, 112, 32},
                       plain[i].first);

        // Filled style.
        const auto accent = juce::Colour (0xffd368ac);
        const std::pair<const char*, std::function<void (BarButton&)>> filled[]{
            {"filled", [] (BarButton&) {}},
            {"filled hovered", [] (BarButton& b) { b.hoverLevel = 1.0f; }},
            {"shortcuts on",
             [=] (BarButton& b)
             {
                 b.useCustomColours = b.accentHover = b.textFromBrightness = true;
                 b.customFillColour = accent;
                 b.customTextColour = juce::Colours::white;
                 b.getProperties().set ("role", "shortcut");
             }},
            {"shortcuts on, hovered",
             [=] (BarButton& b)
             {
                 b.useCustomColours = b.accentHover = b.textFromBrightness = true;
                 b.customFillColour = accent;
                 b.customTextColour = juce::Colours::white;
                 b.hoverLevel = 1.0f;
                 b.getProperties().set ("role", "shortcut");
             }},
            {"shortcuts off, hovered",
             [] (BarButton& b)
             {
                 b.useCustomColours = b.accentHover = b.textFromBrightness = true;
                 b.customFillColour = juce::Colour (0xff2d2d2d);
                 b.hoverLevel = 1.0f;
                 b.getProperties().set ("role", "shortcut");
             }},
            {"bright, by brightness",
             [] (BarButton& b)
             {
                 b.useCustomColours = b.textFromBrightness = true;
                 b.customFillColour = juce::Colour (0xffe6e7e8);
             }},
            {"bright, hovered",
             [] (BarButton& b)
             {
                 b.useCustomColours = b.textFromBrightness = true;
                 b.customFillColour = juce::Colour (0xffe6e7e8);
                 b.hoverLevel = 1.0f;
             }},
            {"long text", [] (BarButton& b) { b.setButtonText ("A VERY LONG PRESET NAME"); }},
        };

        // The set-up captures filled by reference, which holds because barButton() runs it before
        // returning. Every cell gets filledStyle first, so each case only adds its own fields on
        // top.
        for (int i = 0; i < 8; ++i)
            sheet.add (barButton ("SHORTCUTS", 15.0f,
                                  [&, i] (BarButton& b)
                                  {
                                      b.filledStyle = true;
                                      filled[i].second (b);
                                  }),
                       {16 + (i % 4) * 128, 200 + (i / 4) * 60, 112, 32}, filled[i].first);

        writeSheet (sheet, "bar-buttons");
    }

    // Rotary knobs drawn by the Brume look-and-feel, with and without a knob image, and the small
    // knobs both inside an InfoPanel and on their own.
    void knobSheet()
    {
        Sheet sheet (520, 300);
        // Declared after the sheet, so destroyed before it; the clean-up at the end of this
        // function clears these look-and-feels from the sliders first.
        BrumeLookAndFeel brume;
        brume.knobImage = syntheticKnob();
        // Its knobImage is left unset, so the fallback drawing path is shown.
        BrumeLookAndFeel brumeWithoutImage;

        const std::pair<double, const char*> big[]{{0.0, "big knob min"}, {0.5, "mid"}, {1.0, "max"}};

        for (int i = 0; i < 3; ++i)
        {
            auto& knob = sheet.add (std::make_unique<juce::Slider>(), {16 + i * 100, 16, 80, 80}, big[i].second);
            knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            knob.setLookAndFeel (&brume);
            // A juce::Slider's default range is 0 to 10, so multiplying the fraction by 10 gives
            // the minimum, middle and maximum: 0, 5 and 10.
            knob.setValue (big[i].first * 10.0, juce::dontSendNotification);
        }

        auto& wide = sheet.add (std::make_unique<juce::Slider>(), {316, 16, 120, 80}, "in a wide box");
        wide.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        wide.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        wide.setLookAndFeel (&brume);
        wide.setValue (7.0, juce::dontSendNotification);

        auto& fallback = sheet.add (std::make_unique<juce::Slider>(), {440, 16, 70, 80}, "no image");
        fallback.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        fallback.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        fallback.setLookAndFeel (&brumeWithoutImage);
        fallback.setValue (5.0, juce::dontSendNotification);

        // The small knobs on their panel, as in the info panel.
        auto& panel = sheet.add (std::make_unique<InfoPanel>(), {16, 130, 240, 96});
        const std::pair<double, const char*> small[]{{0.0, "small min"}, {0.5, "mid"}, {1.0, "max"}};

        for (int i = 0; i < 3; ++i)
        {
            // These knobs are children of the panel, so their bounds are in panel coordinates and
            // they get no caption from add().
            auto& knob = sheet.add (std::make_unique<juce::Slider>(), {16 + i * 72, 16, 64, 64}, {}, &panel);
            knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            knob.setLookAndFeel (&getSharedSmallKnobLookAndFeel());
            knob.setValue (small[i].first * 10.0, juce::dontSendNotification);
            // The caption is placed in sheet coordinates: the panel's x of 16 plus the knob's x,
            // and 2 px below the panel's bottom at 130 + 96.
            sheet.caption (small[i].second, {16 + 16 + i * 72, 130 + 96 + 2, 64, 14});
        }

        auto& tall = sheet.add (std::make_unique<juce::Slider>(), {290, 130, 64, 80}, "small, 64 x 80");
        tall.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        tall.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        tall.setLookAndFeel (&getSharedSmallKnobLookAndFeel());
        tall.setValue (2.5, juce::dontSendNotification);

        writeSheet (sheet, "knobs");

        // Clears every look-and-feel installed above before the local look-and-feels are
        // destroyed; the panel's children are not children of the sheet, so they need their own
        // pass.
        for (auto* child : sheet.getChildren())
            child->setLookAndFeel (nullptr);
        for (auto* child : panel.getChildren())
            child->setLookAndFeel (nullptr);
    }

    // Two InfoPanels at the editor's sizes with buttons inside, and three overlay variants laid
    // over bar buttons.
    void cardSheet()
    {
        Sheet sheet (780, 420);

        // The maker panel and the info panel at the editor's sizes, with buttons inside.
        auto& maker = sheet.add (std::make_unique<InfoPanel>(), {24, 24, 240, 288}, "InfoPanel 240 x 288");
        const char* names[]{"MANUAL", "WEBSITE", "SHORTCUTS"};

        for (int i = 0; i < 3; ++i)
            sheet.add (barButton (names[i], 15.0f,
                                  [i] (BarButton& b)
                                  {
                                      b.filledStyle = true;
                                      // Only the middle button, WEBSITE, is hovered.
                                      b.hoverLevel = i == 1 ? 1.0f : 0.0f;
                                  }),
                       {56, 152 + 40 * i, 128, 32}, {}, &maker);

        auto& info = sheet.add (std::make_unique<InfoPanel>(), {288, 24, 240, 344}, "InfoPanel 240 x 344");
        sheet.add (barButton ("STEREO", 15.0f), {56, 24, 128, 32}, {}, &info);
        sheet.add (
            barButton ("SAFE", 15.0f, [] (BarButton& b) { b.setToggleState (true, juce::dontSendNotification); }),
            {56, 64, 128, 32}, {}, &info);
        sheet.add (barButton ("PH 0", 15.0f), {56, 104, 60, 32}, {}, &info);
        // add() returns the typed control, so its value can be set in the same expression.
        sheet.add (std::make_unique<MsDelayForPhaseControl>(), {124, 104, 60, 32}, {}, &info).value = 1.25f;
        sheet.add (barButton ("FILTERS: POST", 15.0f), {56, 144, 128, 32}, {}, &info);

        // Overlays over a button: the click flash, one square corner, radius 0 and the dimming.
        struct OverlayCase
        {
            const char* caption;
            juce::Colour colour;
            float radius;
            bool squareTopLeft;
            float alpha;
        };

        const OverlayCase overlays[]{
            {"flash overlay", juce::Colour (0x33ffffff), 12.0f, false, 1.0f},
            {"one square corner", juce::Colours::white, 12.0f, true, 0.5f},
            {"radius 0", juce::Colours::black, 0.0f, false, 0.5f},
        };

        for (int i = 0; i < 3; ++i)
        {
            const juce::Rectangle<int> area (552, 24 + i * 70, 128, 32);
            sheet.add (barButton ("STEREO", 15.0f), area, overlays[i].caption);
            // Added after its button with the same area, so it is the later sibling and paints on
            // top; only the button carries the caption.
            auto& overlay = sheet.add (std::make_unique<EphemeralOverlay>(), area);
            overlay.fillColour = overlays[i].colour;
            overlay.cornerRadius = overlays[i].radius;
            overlay.roundTopLeft = ! overlays[i].squareTopLeft;
            overlay.setAlpha (overlays[i].alpha);
            overlay.setVisible (true);
        }

        writeSheet (sheet, "cards");
    }

    // Delay controls, the footswitch, an image button, the logo hit box and a dialog text field.
    void smallControlSheet()
    {
        Sheet sheet (520, 260);

        struct DelayCase
        {
            float value, hover;
            bool dragging;
            const char* caption;
        };

        const DelayCase delays[]{{0.0f, 0.0f, false, "0 ms"},
                                 {0.0f, 1.0f, false, "0 ms hovered"},
                                 {1.25f, 0.0f, false, "1.25 ms"},
                                 {1.25f, 1.0f, false, "hovered"},
                                 {6.0f, 0.0f, true, "dragging"}};

        // The five delay cases sit 100 px apart in one row.
        for (int i = 0; i < 5; ++i)
        {
            auto& delay =
                sheet.add (std::make_unique<MsDelayForPhaseControl>(), {16 + i * 100, 16, 60, 32}, delays[i].caption);
            delay.value = delays[i].value;
            delay.hoverLevel = delays[i].hover;
            delay.dragging = delays[i].dragging;
        }

        // The footswitch: invisible at rest, its image at 85 % while held.
        const auto cap = syntheticFootswitch();

        for (int i = 0; i < 2; ++i)
        {
            auto& footswitch = sheet.add (std::make_unique<ToggleImageButton> ("bypassOn"), {16 + i * 100, 84, 48, 48},
                                          i == 0 ? "footswitch" : "held");
            footswitch.setOnImage (cap);
            footswitch.setDrawOnlyWhileDown (true);

            // Holds the second footswitch down with a press at its centre (24, 24 of 48 x 48),
            // since it draws its image only while down. The call goes through juce::Component,
            // whose mouseDown is public.
            if (i == 1)
                static_cast<juce::Component&> (footswitch).mouseDown (mouseAt (footswitch, {24.0f, 24.0f}));
        }

        // A 96 x 48 button showing the 96 x 96 image with draw-only-while-down left unset, so the
        // cap appears cropped.
        auto& always =
            sheet.add (std::make_unique<ToggleImageButton> ("toggle"), {216, 84, 96, 48}, "image button, cropped");
        always.setOnImage (cap);

        // The logo hit box at three hover levels.
        OstrikHitboxLNF hitboxLook;

        for (int i = 0; i < 3; ++i)
        {
            // The captions read "hit box 0.0", "hit box 0.5" and "hit box 1.0", matching the hover
            // levels set below.
            auto& hitbox = sheet.add (std::make_unique<OstrikPanelToggleHitboxButton>(), {16 + i * 140, 160, 128, 64},
                                      "hit box " + juce::String (i * 0.5f, 1));
            hitbox.setLookAndFeel (&hitboxLook);
            hitbox.hoverLevel = (float) i * 0.5f;
        }

        // A dialog's text field.
        VornDialog::LookAndFeel dialogLook;
        auto& field = sheet.add (std::make_unique<juce::TextEditor>(), {440, 84, 70, 32}, "dialog field");
        field.setLookAndFeel (&dialogLook);
        field.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff2d2d2d));
        field.setColour (juce::TextEditor::textColourId, juce::Colours::white);
        field.setFont (montserratFont (15.0f));
        field.setText ("Preset");

        writeSheet (sheet, "small-controls");

        // The hit-box and dialog look-and-feels are destroyed before the sheet, so every child's
        // look-and-feel is cleared first.
        for (auto* child : sheet.getChildren())
            child->setLookAndFeel (nullptr);
    }
}

TEST (Gallery, WritesEveryWidgetAt100And200Percent)
{
    // createDirectory() also succeeds when the folder already exists, so reruns pass this check.
    ASSERT_TRUE (galleryFolder().createDirectory());

    barButtonSheet();
    knobSheet();
    cardSheet();
    smallControlSheet();
}
