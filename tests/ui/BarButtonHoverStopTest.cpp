#include "tests/ui/WidgetTestSupport.h"
#include "ui/BarButton.h"
#include "ui/Typefaces.h"

#include <gtest/gtest.h>

using namespace zyr::test::widgets;

// A button that stops taking clicks (the mono channel button, a row under an opening menu) drops
// its hover at once: it looks as if it had never been hovered, and a later hover starts from rest.
TEST (BarButton, StoppingTheHoverReturnsTheButtonToRest)
{
    const auto makeButton = []
    {
        auto button = std::make_unique<BarButton> ("STEREO", montserratFont (15.0f));
        button->setBounds (0, 0, 128, 32);
        button->setVisible (true);
        button->filledStyle = true;
        return button;
    };

    auto hovered = makeButton();
    auto untouched = makeButton();

    hovered->mouseEnter (mouseAt (*hovered, {10.0f, 10.0f}));
    hovered->hoverLevel = 0.6f; // part-way through the animation
    ASSERT_TRUE (hovered->hoverAnimating);

    hovered->stopHoverAnimation();

    EXPECT_FALSE (hovered->hoverAnimating);
    EXPECT_EQ (hovered->hoverLevel, 0.0f);
    EXPECT_EQ (hovered->hoverFrom, 0.0f);
    EXPECT_EQ (hovered->hoverTo, 0.0f);
    const auto shown = paintComponent (*hovered), rest = paintComponent (*untouched);
    EXPECT_EQ (shown.getPixelAt (4, 16), rest.getPixelAt (4, 16));

    hovered->setHoverTarget (1.0f);
    EXPECT_EQ (hovered->hoverFrom, 0.0f);
}
