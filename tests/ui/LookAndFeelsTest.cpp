/*
 * Paints look-and-feel classes into offscreen images and checks chosen pixels, because their
 * drawing can only be observed that way. The subjects are the small knob's disc and dot, the image
 * knob's turn and fit, the hitbox plate's hover fade, the transparent callout box and the dialog's
 * text field. It also checks how the shared instances live. The small-knob look is one object per
 * process. The callout look is a shared_ptr that lives while any holder keeps it, and it is
 * created once even when six threads ask at the same moment. Expected points are computed as
 * clockwise angles from straight up, the same convention the rotary angles use.
 */
#include "ui/LookAndFeels.h"
#include "tests/ui/WidgetTestSupport.h"
#include "ui/OstrikPanelToggleHitboxButton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace zyr::test::widgets;

namespace
{
    // Expected colours of the small knob's face and dot, compared exactly against painted pixels.
    const juce::Colour knobDisc (0xffe6e7e8), knobDot (0xff2d2d2d);

    // A point at a distance from a centre, turned clockwise from straight up by an angle.
    juce::Point<float> clockwiseFromUp (juce::Point<float> centre, float distance, float angle)
    {
        // Angle 0 points up and positive angles turn clockwise because screen y grows downwards;
        // angle pi/2 at distance 20 from (32, 40) gives (52, 40).
        return centre + juce::Point<float> (std::sin (angle), -std::cos (angle)) * distance;
    }

    juce::Colour pixelAt (const juce::Image& image, juce::Point<float> p)
    {
        // Flooring makes a point inside a pixel read that pixel instead of rounding to a
        // neighbour.
        return image.getPixelAt ((int) std::floor (p.x), (int) std::floor (p.y));
    }
}

TEST (SmallKnobLookAndFeel, DiscAndDotFollowTheValue)
{
    auto& lookAndFeel = getSharedSmallKnobLookAndFeel();
    // Equal addresses show the getter hands back a reference to one object rather than building a
    // new look-and-feel.
    EXPECT_EQ (&lookAndFeel, &getSharedSmallKnobLookAndFeel()) << "one per process";

    juce::Slider slider; // the framework's rotary range, 1.2 pi to 2.8 pi
    const auto start = slider.getRotaryParameters().startAngleRadians;
    const auto end = slider.getRotaryParameters().endAngleRadians;
    const juce::Point<float> centre (32.0f, 40.0f); // of the 64 x 80 box

    for (const auto pos : {0.0f, 0.25f, 0.5f, 1.0f})
    {
        // The slider is passed only for its properties; painting goes straight through
        // drawRotarySlider into a 64 x 80 box at the origin.
        const auto image = paintInto (64, 80,
                                      [&] (juce::Graphics& g)
                                      { lookAndFeel.drawRotarySlider (g, 0, 0, 64, 80, pos, start, end, slider); });

        // The dot: radius 4, 20 pixels from the centre, straight up at the middle of the range.
        const auto dot = clockwiseFromUp (centre, 20.0f, (pos - 0.5f) * (end - start));
        // The angle is measured from the middle of the range, so pos 0.5 puts the dot straight up
        // at (32, 20), and pos 0 turns it back by half the sweep.
        EXPECT_EQ (pixelAt (image, dot), knobDot) << pos;
        // 2.5 pixels to the side is still inside the radius-4 dot.
        EXPECT_EQ (pixelAt (image, dot + juce::Point<float> (2.5f, 0.0f)), knobDot) << pos;
        EXPECT_EQ (pixelAt (image, clockwiseFromUp (centre, 20.0f, (pos - 0.5f) * (end - start) + 0.35f)), knobDisc)
            << "7 pixels along the circle is disc again, " << pos;

        // The disc: 64 pixels across, centred in the taller box.
        EXPECT_EQ (image.getPixelAt (1, 40), knobDisc);
        EXPECT_EQ (image.getPixelAt (62, 40), knobDisc);
        EXPECT_EQ (image.getPixelAt (32, 9), knobDisc);
        EXPECT_EQ (image.getPixelAt (32, 70), knobDisc);
        // A 64-pixel disc centred at y 40 spans rows 8..72, so rows 6 and 73 stay fully
        // transparent.
        EXPECT_EQ (image.getPixelAt (32, 6).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (32, 73).getAlpha(), 0);
    }
}

TEST (BrumeLookAndFeel, KnobImageTurnsFitsAndCentres)
{
    // A 100 x 100 knob with a red mark at the top centre.
    juce::Image knob (juce::Image::ARGB, 100, 100, true);
    {
        juce::Graphics g (knob);
        g.setColour (juce::Colours::grey);
        g.fillEllipse (0.0f, 0.0f, 100.0f, 100.0f);
        g.setColour (juce::Colours::red);
        g.fillRect (44, 0, 12, 12);
    }

    BrumeLookAndFeel lookAndFeel;
    lookAndFeel.knobImage = knob;
    juce::Slider slider;
    // A 5-radian sweep centred on straight up, so pos 0.5 gives angle 0 with the mark at the top.
    const float start = -2.5f, end = 2.5f;

    // A 80 x 120 box at (10, 20): scaled by 0.8 and centred vertically, so the knob's centre is
    // (50, 80) and the mark's centre 0.8 * 44 = 35.2 pixels from it.
    const juce::Point<float> centre (50.0f, 80.0f);

    for (const auto pos : {0.0f, 0.5f, 1.0f})
    {
        const auto image = paintInto (100, 160,
                                      [&] (juce::Graphics& g)
                                      { lookAndFeel.drawRotarySlider (g, 10, 20, 80, 120, pos, start, end, slider); });

        // Unlike the small knob, this angle counts from start, not from the middle of the range:
        // with start -2.5 and end 2.5, pos 0 gives -2.5 and pos 1 gives 2.5.
        const auto angle = start + pos * (end - start);
        const auto mark = pixelAt (image, clockwiseFromUp (centre, 35.2f, angle));
        EXPECT_GT (mark.getRed(), 200) << pos;
        EXPECT_LT (mark.getGreen(), 60) << pos;
        // Half a turn from the mark, at the same distance, lies plain grey face; red there would
        // mean the image turned the wrong way.
        EXPECT_EQ (pixelAt (image, clockwiseFromUp (centre, 35.2f, angle + juce::MathConstants<float>::pi)),
                   juce::Colours::grey);
        // The fitted knob is 80 pixels tall and centred at y 80, so it spans rows 40..120, leaving
        // rows 38 and 122 empty.
        EXPECT_EQ (image.getPixelAt (50, 38).getAlpha(), 0) << "nothing above the fitted knob";
        EXPECT_EQ (image.getPixelAt (50, 122).getAlpha(), 0) << "nothing below it";
    }

    lookAndFeel.knobImage = {};
    const auto fallback = paintInto (100, 160,
                                     [&] (juce::Graphics& g)
                                     { lookAndFeel.drawRotarySlider (g, 10, 20, 80, 120, 0.5f, start, end, slider); });
    EXPECT_GT (fallback.getPixelAt (50, 54).getAlpha(), 0) << "without an image the framework's arc is drawn";
}

TEST (HitboxLookAndFeel, APlateThatFollowsTheHoverAndNeverText)
{
    OstrikHitboxLNF lookAndFeel;

    struct Case
    {
        float hover;
        int alpha; // of the plate, 0 = nothing drawn
    };

    // The plate's alpha grows with hoverLevel up to 204 at full hover, so 0.5 gives 102; 0.001
    // still reads as 0.
    for (const auto c : {Case{0.0f, 0}, Case{0.001f, 0}, Case{0.5f, 102}, Case{1.0f, 204}})
    {
        OstrikPanelToggleHitboxButton hitbox;
        EXPECT_EQ (hitbox.getName(), "ostrikPanelToggleHitbox");
        // Wide text that would reach the scanned area if it were drawn, so the scan below can
        // catch any glyph.
        hitbox.setButtonText ("MMMM");
        hitbox.setLookAndFeel (&lookAndFeel);
        hitbox.setBounds (0, 0, 128, 64);
        hitbox.hoverLevel = c.hover;

        const auto image = paintComponent (hitbox);
        const auto centre = image.getPixelAt (64, 32);
        EXPECT_NEAR (centre.getAlpha(), c.alpha, 1) << c.hover;

        if (c.alpha > 0)
        {
            // The colour is compared at full opacity because the plate's alpha changes from case
            // to case.
            EXPECT_TRUE (coloursNear (centre.withAlpha ((juce::uint8) 255), juce::Colour (0xff1c1c1c)));
        }

        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "12-pixel rounded corner";

        // Every pixel inside the 12-pixel margin must equal the centre pixel; any drawn glyph of
        // the button text would break that.
        for (int y = 12; y < 52; ++y)
            for (int x = 12; x < 116; ++x)
                ASSERT_EQ (image.getPixelAt (x, y), centre) << "no text at " << x << ", " << y;

        // Detaching before the hitbox is destroyed keeps it from holding a pointer to this
        // test-local look-and-feel.
        hitbox.setLookAndFeel (nullptr);
    }

    // Any other button shows the full plate while the mouse is over it.
    juce::TextButton other ("other");
    other.setLookAndFeel (&lookAndFeel);
    other.setBounds (0, 0, 128, 64);
    other.setVisible (true);
    EXPECT_EQ (paintComponent (other).getPixelAt (64, 32).getAlpha(), 0);
    // After mouseEnter, called through juce::Component, the plain button should reach the same 204
    // alpha as a fully hovered hitbox.
    static_cast<juce::Component&> (other).mouseEnter (mouseAt (other, {64.0f, 32.0f}));
    EXPECT_NEAR (paintComponent (other).getPixelAt (64, 32).getAlpha(), 204, 1);
    other.setLookAndFeel (nullptr);
}

TEST (HitboxLookAndFeel, TheHitboxAnimatesTowardsItsMouseState)
{
    OstrikPanelToggleHitboxButton hitbox;
    hitbox.setBounds (0, 0, 128, 64);
    hitbox.setVisible (true);
    int clicks = 0;
    hitbox.onClick = [&clicks] { ++clicks; };

    hitbox.hoverLevel = 0.3f;
    // Entering starts an animation from the current hoverLevel of 0.3 towards 1.
    hitbox.mouseEnter (mouseAt (hitbox, {5.0f, 5.0f}));
    EXPECT_TRUE (hitbox.hoverAnimating);
    EXPECT_FLOAT_EQ (hitbox.hoverFrom, 0.3f);
    EXPECT_FLOAT_EQ (hitbox.hoverTo, 1.0f);

    // Leaving retargets the same animation to 0 without restarting it from a fixed value.
    hitbox.mouseExit (mouseAt (hitbox, {500.0f, 5.0f}));
    EXPECT_FLOAT_EQ (hitbox.hoverTo, 0.0f);

    // After a click inside the button the target is 1 again, and onClick has run exactly once.
    click (hitbox, {5.0f, 5.0f});
    EXPECT_FLOAT_EQ (hitbox.hoverTo, 1.0f);
    EXPECT_EQ (clicks, 1);
}

TEST (CalloutLookAndFeel, SharedWhileHeldAndRecreatedAfterwards)
{
    auto first = getSharedCalloutLookAndFeel();
    auto second = getSharedCalloutLookAndFeel();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first, second);

    // The weak_ptr watches the instance without keeping it alive, so expired() tells whether it
    // was destroyed.
    std::weak_ptr<TransparentCalloutLookAndFeel> watch = first;
    first.reset();
    EXPECT_FALSE (watch.expired()) << "the second editor still holds it";
    second.reset();
    EXPECT_TRUE (watch.expired()) << "destroyed with the last holder";

    // After the last holder lets go, the getter builds a new instance, and the test's copy is its
    // only owner.
    const auto next = getSharedCalloutLookAndFeel();
    ASSERT_NE (next, nullptr);
    EXPECT_EQ (next.use_count(), 1);
}

TEST (CalloutLookAndFeel, ABoxShowsOnlyItsContent)
{
    juce::Component parent, content;
    parent.setBounds (0, 0, 300, 300);
    content.setSize (100, 60);
    auto lookAndFeel = getSharedCalloutLookAndFeel();
    parent.setLookAndFeel (lookAndFeel.get());

    {
        juce::CallOutBox box (content, {100, 20, 20, 20}, &parent);
        box.setLookAndFeel (lookAndFeel.get());
        // With no arrow and the transparent look, the box should match the content's size exactly
        // and draw nothing of its own.
        box.setArrowSize (0.0f);
        box.updatePosition ({100, 20, 20, 20}, parent.getLocalBounds());

        EXPECT_EQ (box.getWidth(), content.getWidth()) << "no border space";
        EXPECT_EQ (content.getPosition(), juce::Point<int> (0, 0));

        // The empty content component paints nothing, so a fully transparent image means the box
        // drew no background, frame or arrow.
        const auto image = paintComponent (box);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << "no frame or arrow at " << x << ", " << y;

        box.setLookAndFeel (nullptr);
    }

    // The parent drops the look-and-feel before the shared_ptr goes out of scope, so it never
    // points at a destroyed object.
    parent.setLookAndFeel (nullptr);
}

TEST (DialogLookAndFeel, RoundedFieldsWithoutOutlineWhenUnfocused)
{
    VornDialog::LookAndFeel lookAndFeel;
    EXPECT_EQ (lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId), juce::Colour (0xff4c4c4c));

    juce::TextEditor field;
    field.setLookAndFeel (&lookAndFeel);
    // A distinct fill colour lets the field's background be recognised in the pixels.
    field.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff336699));
    field.setBounds (0, 0, 200, 40);

    const auto image = paintComponent (field);
    EXPECT_EQ (image.getPixelAt (100, 20), juce::Colour (0xff336699));
    // Row 0 is where an outline would be drawn; it must show the fill instead while the field has
    // no focus.
    EXPECT_EQ (image.getPixelAt (100, 0), juce::Colour (0xff336699)) << "no outline without the focus";
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "12-pixel rounded corner";
    EXPECT_FALSE (containsColour (image, image.getBounds(), juce::Colours::white));

    field.setLookAndFeel (nullptr);
}

TEST (CalloutLookAndFeelThreads, EditorsOpeningAtOnceShareOneInstance)
{
    constexpr int editors = 6;
    std::vector<std::shared_ptr<TransparentCalloutLookAndFeel>> held (editors);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;

    for (int i = 0; i < editors; ++i)
        threads.emplace_back (
            [&, i]
            {
                // Each thread checks in and then spins until all six are running, so the six
                // getter calls land as close together as possible.
                ready.fetch_add (1);
                while (ready.load() < editors)
                    std::this_thread::yield();

                // Each thread writes only its own slot, so the vector needs no lock, and join
                // makes the writes visible before the checks.
                held[(size_t) i] = getSharedCalloutLookAndFeel();
            });

    for (auto& t : threads)
        t.join();

    for (const auto& p : held)
        EXPECT_EQ (p, held.front());

    // A use count of six shows that every slot shares one control block.
    EXPECT_EQ (held.front().use_count(), editors);
}
