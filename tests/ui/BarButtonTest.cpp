/*
 * Tests BarButton's mouse handling, key refusal, hover animation and painting by driving one
 * button directly with synthetic mouse events and rendering it to images. Each case builds a fresh
 * button, from makeButton or in place, sets its public style fields and then checks click counts,
 * animation fields or sampled pixels. Clicks reach the test through ClickCounts via the onClick
 * and onContextClick lambdas. Painting cases compare single pixels or search regions for a colour.
 */
#include "ui/BarButton.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/WidgetTestSupport.h"
#include "ui/Typefaces.h"

#include <gtest/gtest.h>

using namespace zyr::test::widgets;

namespace
{
    // Tallies both callbacks. makeButton's lambdas capture it by reference, so it must outlive the
    // button, as the declaration order in each test ensures.
    struct ClickCounts
    {
        int clicks = 0;
        int contextClicks = 0;
    };

    // withContextClick false leaves onContextClick empty, for the case of a right click that has
    // no handler.
    std::unique_ptr<BarButton> makeButton (ClickCounts& counts, bool withContextClick = true)
    {
        auto button = std::make_unique<BarButton> ("A", montserratFont (18.0f));
        // 34 by 34 px: the points clicked (10,10 and 5,5) lie inside, while 50,50 lies outside.
        button->setBounds (0, 0, 34, 34);
        button->setVisible (true);
        button->onClick = [&counts] { ++counts.clicks; };

        if (withContextClick)
            button->onContextClick = [&counts] (const juce::MouseEvent&) { ++counts.contextClicks; };

        return button;
    }

    // A pixel of the fill: left of the text, clear of the corners.
    juce::Colour fillOf (const juce::Image& image)
    {
        return image.getPixelAt (3, image.getHeight() / 2);
    }
}

TEST (BarButton, AContextClickNeverClicksAndTheNextLeftClickDoes)
{
    // Both a right press and a ctrl-left press count as context clicks; each gets a fresh button
    // and fresh counts.
    for (const auto& mods : {rightButton, ctrlLeft})
    {
        ClickCounts counts;
        auto button = makeButton (counts);
        const juce::Point<float> inside (10.0f, 10.0f);

        // After the release, contextClickInProgress must be clear again, or the plain click that
        // follows would also be swallowed.
        click (*button, inside, mods);
        EXPECT_EQ (counts.contextClicks, 1);
        EXPECT_EQ (counts.clicks, 0) << "the release inside the button must not click";
        EXPECT_FALSE (button->contextClickInProgress);

        // A plain left click with default modifiers clicks exactly once and raises no second
        // context click.
        click (*button, inside);
        EXPECT_EQ (counts.clicks, 1);
        EXPECT_EQ (counts.contextClicks, 1);
    }
}

TEST (BarButton, AContextClickWithoutHandlerStillSwallowsItsRelease)
{
    ClickCounts counts;
    auto button = makeButton (counts, false);
    // With toggling on, any click that got through would flip the toggle state, so staying off
    // shows the release was swallowed even with no handler.
    button->setClickingTogglesState (true);

    click (*button, {5.0f, 5.0f}, rightButton);
    EXPECT_EQ (counts.clicks, 0);
    EXPECT_FALSE (button->getToggleState());
}

TEST (BarButton, KeysNeverClickAndAreLeftForTheParents)
{
    ClickCounts counts;
    auto button = makeButton (counts);

    // Return and space, the usual activating keys, and a plain letter; false from keyPressed
    // passes each one on to the parents.
    for (const auto key : {juce::KeyPress::returnKey, juce::KeyPress::spaceKey, (int) 'A'})
        EXPECT_FALSE (button->keyPressed (juce::KeyPress (key)));

    EXPECT_EQ (counts.clicks, 0);
}

TEST (BarButton, MenuHoverLockHoldsTheHoverAtFull)
{
    ClickCounts counts;
    auto button = makeButton (counts);
    // menuHoverLock is an ordinary component property; while it is present the hover target is
    // pinned at 1.
    button->getProperties().set ("menuHoverLock", true);

    button->mouseExit (mouseAt (*button, {50.0f, 50.0f}));
    EXPECT_FLOAT_EQ (button->hoverTo, 0.0f) << "leaving a locked button starts no animation";

    // Even an explicit target of 0 turns into 1 while the lock is set.
    button->setHoverTarget (0.0f);
    EXPECT_FLOAT_EQ (button->hoverTo, 1.0f);

    // Once the property is removed, the same exit sets the target to 0 again.
    button->getProperties().remove ("menuHoverLock");
    button->mouseExit (mouseAt (*button, {50.0f, 50.0f}));
    EXPECT_FLOAT_EQ (button->hoverTo, 0.0f);
}

TEST (BarButton, AButtonThatIsNotShowingFreezesItsHover)
{
    ClickCounts counts;
    auto button = makeButton (counts); // no window: never showing
    button->hoverLevel = 0.4f;
    // Starting at 0.4 with target 1, any step that ran would raise the level above 0.4.
    button->setHoverTarget (1.0f);

    // The first tick finds it hidden and stops; an animation that ran on would stop at the target.
    EXPECT_TRUE (zyr::test::pumpUntil ([&] { return !button->hoverAnimating; })) << "the hover never stopped";
    EXPECT_FLOAT_EQ (button->hoverLevel, 0.4f);

    // The next animation starts from the frozen level, not from 0 or 1.
    button->setHoverTarget (0.0f);
    EXPECT_FLOAT_EQ (button->hoverFrom, 0.4f);
}

TEST (BarButton, DisabledPlainButtonsIgnoreToggleAndHover)
{
    // flat picks flatStyle; disableParent disables the parent instead of the button, to show that
    // an inherited disabled state paints the same; fill is the expected body colour.
    struct Case
    {
        bool flat;
        bool toggled;
        bool disableParent;
        juce::Colour fill;
    };

    // Toggled and untoggled plain buttons share 0xff4c4c4c and both flat rows share 0xff383838:
    // neither toggle state nor a full hover changes a disabled fill.
    const Case cases[]{
        {false, false, false, juce::Colour (0xff4c4c4c)},
        {false, true, false, juce::Colour (0xff4c4c4c)},
        {true, true, false, juce::Colour (0xff383838)},
        {true, false, true, juce::Colour (0xff383838)},
    };

    for (const auto& c : cases)
    {
        juce::Component parent;
        parent.setBounds (0, 0, 120, 40);
        BarButton button ("MMMM", montserratFont (30.0f));
        button.setBounds (0, 0, 120, 40);
        // Added to a parent, because JUCE reports a component disabled when its parent is, which
        // the last case relies on.
        parent.addAndMakeVisible (button);
        button.flatStyle = c.flat;
        // No hover stroke, so no stroke can tint the sampled pixel; hoverLevel 1 would show any
        // hover tint the disabled state failed to suppress.
        button.hoverStroke = false;
        button.hoverLevel = 1.0f;
        button.setToggleState (c.toggled, juce::dontSendNotification);
        (c.disableParent ? static_cast<juce::Component&> (parent) : button).setEnabled (false);

        const auto image = paintComponent (button);
        EXPECT_EQ (fillOf (image), c.fill) << "flat " << c.flat << " toggled " << c.toggled;
        // The dark text must appear somewhere and the light on-colour text nowhere, even for a
        // toggled button.
        EXPECT_TRUE (containsColour (image, image.getBounds(), juce::Colour (0xff1c1c1c))) << "dark text";
        EXPECT_FALSE (containsColour (image, image.getBounds(), juce::Colour (0xfff2f0e9))) << "no on-colour text";
    }
}

TEST (BarButton, FilledStyleHoverTargets)
{
    // accent and accentHover are the shortcut role's resting and hovered fills; dark is an
    // ordinary filled base.
    const juce::Colour accent (0xffd368ac), accentHover (0xffdc91c2), dark (0xff2d2d2d);

    struct Case
    {
        const char* name;
        bool accentHover;
        const char* role;
        bool custom;
        juce::Colour base;
        float hover;
        juce::Colour expectedFill;
    };

    // The role matches in any case; the hovered accent needs both accentHover and the shortcut
    // role; on a non-accent base the role shows the plain accent; a half hover blends linearly;
    // without accentHover a dark base lightens to 0xff4c4c4c and a bright custom one to white; at
    // rest the base stays.
    const Case cases[]{
        {"shortcuts toggle", true, "shortcut", true, accent, 1.0f, accentHover},
        {"role in other case", true, "ShortCut", true, accent, 1.0f, accentHover},
        {"shortcuts toggle halfway", true, "shortcut", true, accent, 0.5f, accent.interpolatedWith (accentHover, 0.5f)},
        {"role on another fill", true, "shortcut", true, dark, 1.0f, accent},
        {"accent hover without role", true, "", true, accent, 1.0f, accent},
        {"default dark", false, "", false, dark, 1.0f, juce::Colour (0xff4c4c4c)},
        {"bright custom", false, "", true, juce::Colour (0xffe0e0e0), 1.0f, juce::Colours::white},
        {"resting", true, "shortcut", true, accent, 0.0f, accent},
    };

    for (const auto& c : cases)
    {
        BarButton button ("SHORTCUTS", montserratFont (15.0f));
        button.setBounds (0, 0, 128, 32);
        button.filledStyle = true;
        button.accentHover = c.accentHover;
        button.useCustomColours = c.custom;
        button.customFillColour = c.base;
        button.customTextColour = juce::Colour (0xff123456);
        button.textFromBrightness = true;
        button.hoverLevel = c.hover;
        button.getProperties().set ("role", c.role);
        button.setEnabled (false); // the filled style does not look at it

        const auto image = paintComponent (button);
        // coloursNear allows for blending; the message prints the fill actually painted.
        EXPECT_TRUE (coloursNear (fillOf (image), c.expectedFill)) << c.name << ": " << fillOf (image).toString();
    }
}

TEST (BarButton, TextColourFollowsStyleAndBrightness)
{
    struct Case
    {
        const char* name;
        std::function<void (BarButton&)> setUp;
        juce::Colour text;
    };

    // Plain style: dark text when off, light 0xfff2f0e9 when toggled or active. Filled: white by
    // default, the custom text colour with custom colours, black from brightness on a light fill,
    // the custom text kept on a hovered shortcut accent despite textFromBrightness, and white when
    // forceOnText overrides the custom text.
    const Case cases[]{
        {"plain off", [] (BarButton&) {}, juce::Colour (0xff1c1c1c)},
        {"plain toggled", [] (BarButton& b) { b.setToggleState (true, juce::dontSendNotification); },
         juce::Colour (0xfff2f0e9)},
        {"plain active", [] (BarButton& b) { b.active = true; }, juce::Colour (0xfff2f0e9)},
        {"filled default", [] (BarButton& b) { b.filledStyle = true; }, juce::Colours::white},
        {"filled custom",
         [] (BarButton& b)
         {
             b.filledStyle = b.useCustomColours = true;
             b.customFillColour = juce::Colour (0xff2d2d2d);
             b.customTextColour = juce::Colour (0xff10a0f0);
         },
         juce::Colour (0xff10a0f0)},
        {"brightness on a bright fill",
         [] (BarButton& b)
         {
             b.filledStyle = b.useCustomColours = b.textFromBrightness = true;
             b.customFillColour = juce::Colour (0xffe6e7e8);
         },
         juce::Colours::black},
        {"shortcut accent keeps its text",
         [] (BarButton& b)
         {
             b.filledStyle = b.useCustomColours = b.textFromBrightness = b.accentHover = true;
             b.customFillColour = juce::Colour (0xffd368ac);
             b.customTextColour = juce::Colour (0xff202020);
             b.hoverLevel = 1.0f;
             b.getProperties().set ("role", "shortcut");
         },
         juce::Colour (0xff202020)},
        {"forced light text",
         [] (BarButton& b)
         {
             b.filledStyle = b.useCustomColours = b.forceOnText = true;
             b.customFillColour = juce::Colour (0xff2d2d2d);
             b.customTextColour = juce::Colour (0xff10a0f0);
         },
         juce::Colours::white},
    };

    for (const auto& c : cases)
    {
        BarButton button ("MMMM", montserratFont (30.0f));
        button.setBounds (0, 0, 120, 40);
        // No hover stroke, so a stroke colour cannot be mistaken for text.
        button.hoverStroke = false;
        c.setUp (button);

        const auto image = paintComponent (button);
        // Searched 10 px in from the sides and 4 px from top and bottom, so the edges and corners
        // do not count.
        EXPECT_TRUE (containsColour (image, image.getBounds().reduced (10, 4), c.text)) << c.name;
    }
}

TEST (BarButton, CornerFlagsAndRadiusShapeTheButton)
{
    // The same corner cases run on EphemeralOverlay below, with its own threshold.
    for (const auto& c : cornerCases)
    {
        BarButton button ({}, montserratFont (15.0f));
        button.setBounds (0, 0, 60, 34);
        applyCorners (button, c);

        // JUCE's path filling leaves the last column at about 253.
        expectCorners (paintComponent (button), c, 240);
    }
}

TEST (BarButton, OutlineAndHoverStrokeLieOnTheEdge)
{
    const juce::Colour fill (0xff4c4c4c);

    struct Case
    {
        const char* name;
        bool outline;
        float hover;
        bool flat;
        juce::Colour edge; // the outermost column, covered by both strokes
    };

    // The outline paints the edge column dark; the hover stroke paints it white in proportion to
    // hoverLevel; at rest or in the flat style the edge keeps the fill.
    const Case cases[]{
        {"outline", true, 0.0f, false, juce::Colour (0xff1c1c1c)},
        {"hover stroke", false, 1.0f, false, juce::Colours::white},
        {"hover stroke halfway", false, 0.5f, false, fill.interpolatedWith (juce::Colours::white, 0.5f)},
        {"no stroke at rest", false, 0.0f, false, fill},
        {"no stroke when flat", false, 1.0f, true, fill},
    };

    for (const auto& c : cases)
    {
        BarButton button ({}, montserratFont (15.0f));
        button.setBounds (0, 0, 60, 34);
        // No rounding, so column 0 at mid-height row 17 lies on the straight edge.
        button.cornerRadius = 0.0f;
        button.drawOutline = c.outline;
        button.hoverLevel = c.hover;
        button.flatStyle = c.flat;

        const auto image = paintComponent (button);
        EXPECT_TRUE (coloursNear (image.getPixelAt (0, 17), c.edge))
            << c.name << ": " << image.getPixelAt (0, 17).toString();
        // Column 20 lies inside both strokes and there is no text, so every case must still show
        // the plain fill there.
        EXPECT_EQ (image.getPixelAt (20, 17), fill) << c.name;
    }
}

TEST (BarButton, AnIndentWiderThanHalfTheButtonDrawsNoText)
{
    BarButton button ("MMMM", montserratFont (30.0f));
    button.setBounds (0, 0, 120, 40);
    // An indent of 61 on a 120-px button is more than half its width; the area checked below, 12
    // px in from the sides and 4 from top and bottom, must then be pure fill.
    button.textIndent = 61;

    const auto image = paintComponent (button);

    for (int y = 4; y < 36; ++y)
        for (int x = 12; x < 108; ++x)
            ASSERT_EQ (image.getPixelAt (x, y), juce::Colour (0xff4c4c4c)) << x << ", " << y;
}
