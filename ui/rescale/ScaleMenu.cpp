/*
 * Draws and runs the interface-size menu of Surface: a grip button opens a modal call-out box with
 * one row per scale that fits, and clicking an enabled row closes the menu and applies its scale.
 * The box moves through the menuOpening, menuOpen, menuClosing and menuClosed states.
 * startMenuFade stamps a 250 ms alpha fade and starts Surface's timer. stepMenuFade eases the
 * alpha, removes the box after a fade-out and closes it if it has lost the modal state. The grip
 * and each row run their own 16 ms timers for a 250 ms hover fade.
 */
#include "ui/rescale/Surface.h"

namespace vornRescale
{
    namespace
    {
        // One fade length serves both the menu's alpha and the hover levels; a 16 ms tick gives
        // about 60 steps a second.
        constexpr double fadeMs = 250.0;
        constexpr int fadeTimerMs = 16;
        // rowHeight and menuWidth size the box: three rows make an 80 by 104 menu, 32 units a row
        // plus 4 above and below.
        constexpr int rowHeight = 32;
        constexpr int menuWidth = 80;
        const char* const title = "Interface size";

        juce::String rowText (int scale) { return juce::String (scale) + "%"; }
    }

    //==============================================================================================
    Surface::ResizeButton::ResizeButton() : juce::Button (title)
    {
        // Two arrows on a diagonal, each an L-shaped head in a corner, at (4,4) and (20,20), with
        // a short shaft towards the middle; only their shape matters, because paintButton fits the
        // path to the button.
        gripPath.startNewSubPath (4.0f, 10.0f);
        gripPath.lineTo (4.0f, 4.0f);
        gripPath.lineTo (10.0f, 4.0f);
        gripPath.startNewSubPath (4.0f, 4.0f);
        gripPath.lineTo (10.0f, 10.0f);
        gripPath.startNewSubPath (20.0f, 14.0f);
        gripPath.lineTo (20.0f, 20.0f);
        gripPath.lineTo (14.0f, 20.0f);
        gripPath.startNewSubPath (20.0f, 20.0f);
        gripPath.lineTo (14.0f, 14.0f);

        setTooltip (title);
    }

    void Surface::ResizeButton::updateHover()
    {
        const double now = juce::Time::getMillisecondCounterHiRes();
        // The level is first brought up to date from the running fade, so a new fade starts where
        // the old one stands: 100 ms into a 0 to 1 fade the level is 0.4, and a fade back to 0
        // starts from 0.4.
        hoverLevel = hoverFrom + (hoverTo - hoverFrom) * (float) juce::jlimit (0.0, 1.0, (now - hoverStartMs) / fadeMs);

        // Lit while the menu is shown, while the mouse is over the grip or one of its children, or
        // while the grip is held down.
        const float target = (menuShown || isMouseOver (true) || getState() == buttonDown) ? 1.0f : 0.0f;

        // Only a change of target restarts the fade, so repeated calls from paintButton leave a
        // running fade alone.
        if (target != hoverTo)
        {
            hoverFrom = hoverLevel;
            hoverTo = target;
            hoverStartMs = now;
            startTimer (fadeTimerMs);
        }
    }

    void Surface::ResizeButton::timerCallback()
    {
        const double elapsed = juce::Time::getMillisecondCounterHiRes() - hoverStartMs;
        hoverLevel = hoverFrom + (hoverTo - hoverFrom) * (float) juce::jlimit (0.0, 1.0, elapsed / fadeMs);
        repaint();

        // The fraction is clamped to 1, so the last tick paints exactly the target before the
        // timer stops.
        if (elapsed >= fadeMs)
            stopTimer();
    }

    void Surface::ResizeButton::mouseEnter (const juce::MouseEvent& event)
    {
        juce::Button::mouseEnter (event);
        updateHover();
    }

    void Surface::ResizeButton::mouseExit (const juce::MouseEvent& event)
    {
        juce::Button::mouseExit (event);
        updateHover();
    }

    void Surface::ResizeButton::mouseDown (const juce::MouseEvent& event)
    {
        // pressed marks a press that reached the grip; drags and the release go to the base button
        // only for such a press.
        pressed = true;
        juce::Button::mouseDown (event);
    }

    void Surface::ResizeButton::mouseDrag (const juce::MouseEvent& event)
    {
        if (pressed)
            juce::Button::mouseDrag (event);
    }

    void Surface::ResizeButton::mouseUp (const juce::MouseEvent& event)
    {
        if (pressed)
        {
            pressed = false;
            juce::Button::mouseUp (event);
        }
        else
        {
            // The release of the click that dismissed the modal menu: it must not reopen it.
            setState (isMouseOver (true) ? buttonOver : buttonNormal);
        }

        // Re-evaluated once the state has settled, since buttonDown no longer holds.
        updateHover();
    }

    void Surface::ResizeButton::paintButton (juce::Graphics& g, bool, bool)
    {
        // Every repaint re-checks the hover target, which also catches state changes that arrive
        // without a mouse event.
        updateHover();

        // Half of the 1.75 stroke width: the path's bounds grow by it, so the stroked edges, not
        // just the centre line, fit inside the 6-unit margin.
        const float halfStroke = 0.875f;
        const auto source = gripPath.getBounds().expanded (halfStroke);
        const auto target = getLocalBounds().toFloat().reduced (6.0f);
        const auto transform = juce::RectanglePlacement (juce::RectanglePlacement::centred).getTransformToFit (source, target);

        // Alpha runs from 0.72 at rest to 1.0 fully hovered, and is 0.86 halfway.
        g.setColour (juce::Colours::white.withAlpha (juce::jlimit (0.0f, 1.0f, 0.72f + 0.28f * hoverLevel)));
        g.strokePath (gripPath, juce::PathStrokeType (1.75f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt), transform);
    }

    //==============================================================================================
    Surface::Row::Row (int scale, const juce::Font& rowFont) : juce::Button (rowText (scale)), font (rowFont)
    {
        // Name and text are both the label, such as "125%"; the name is what showMenu compares and
        // what paintButton draws.
        setButtonText (rowText (scale));
    }

    void Surface::Row::animateHoverTo (float target)
    {
        hoverFrom = hoverLevel;
        hoverTo = target;
        hoverStartMs = juce::Time::getMillisecondCounter();
        startTimer (fadeTimerMs);
    }

    void Surface::Row::mouseEnter (const juce::MouseEvent& event)
    {
        juce::Button::mouseEnter (event);
        animateHoverTo (1.0f);
    }

    void Surface::Row::mouseExit (const juce::MouseEvent& event)
    {
        juce::Button::mouseExit (event);
        animateHoverTo (0.0f);
    }

    void Surface::Row::timerCallback()
    {
        // step is the fraction of the 250 ms that has elapsed, clamped to 1; the timer stops after
        // the final level is painted.
        const float step = juce::jmin (1.0f, (float) (juce::Time::getMillisecondCounter() - hoverStartMs) / (float) fadeMs);
        hoverLevel = hoverFrom + (hoverTo - hoverFrom) * step;
        repaint();

        if (step >= 1.0f)
            stopTimer();
    }

    void Surface::Row::paintButton (juce::Graphics& g, bool, bool)
    {
        const auto area = getLocalBounds().toFloat();

        if (hoverLevel > 0.0f)
        {
            juce::Path background;
            // Only the top corners of the first row and the bottom corners of the last are
            // rounded, matching the menu's 12-unit corners so the hover plate does not cut across
            // them.
            background.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), 12.0f, 12.0f,
                                            isFirst, isFirst, isLast, isLast);
            g.setColour (juce::Colour (0xff4c4c4c).withAlpha (juce::jmin (1.0f, hoverLevel)));
            g.fillPath (background);
        }

        if (isCurrent)
        {
            g.setColour (juce::Colour (0xffd366ac));
            // A 2 by 16 marker at x 10, centred vertically: in a 32-unit row its top is at 8.
            g.fillRoundedRectangle (10.0f, (area.getHeight() - 16.0f) / 2.0f, 2.0f, 16.0f, 1.0f);
        }

        // Disabled rows look the same; they only ignore clicks.
        g.setColour (juce::Colour (isCurrent ? 0xfff2f0e9 : 0xffa0a0a0));
        g.setFont (font);
        g.drawText (getName(), getLocalBounds(), juce::Justification::centred, false);
    }

    //==============================================================================================
    void Surface::Menu::paint (juce::Graphics& g)
    {
        g.setColour (juce::Colour (0xff383838));
        g.fillRoundedRectangle (getLocalBounds().toFloat(), 12.0f);
    }

    //==============================================================================================
    Surface::MenuBox::MenuBox (Surface& ownerSurface, Menu& menuToShow, juce::Rectangle<int> target, juce::Component* parent)
        : juce::CallOutBox (menuToShow, target, parent), owner (&ownerSurface)
    {
    }

    bool Surface::MenuBox::keyPressed (const juce::KeyPress& key)
    {
        // Other keys are returned unhandled.
        if (key.getKeyCode() != juce::KeyPress::escapeKey)
            return false;

        owner->closeMenu();
        return true;
    }

    void Surface::MenuBox::inputAttemptWhenModal()
    {
        // A click outside the modal box is routed through closeMenu, so the box fades out like any
        // other close.
        owner->closeMenu();
    }

    //==============================================================================================
    void Surface::toggleMenu()
    {
        // A second click on the grip while the menu is opening or open closes it.
        if (menuState == menuOpening || menuState == menuOpen)
        {
            closeMenu();
            return;
        }

        // Nothing opens while pendingScale is non-zero.
        if (pendingScale != 0)
            return;

        // Another modal component blocks the menu; the menu's own box does not.
        if (auto* modal = juce::Component::getCurrentlyModalComponent(); modal != nullptr && modal != getMenuBox())
            return;

        // This includes a click during the fade-out, which reopens the menu from where it is.
        showMenu();
    }

    void Surface::showMenu()
    {
        std::vector<int> list;

        // Only scales that fit are listed; when none does, 75 is listed alone, and its row is
        // disabled if it does not fit either.
        for (const int s : scales)
            if (scaleFits (s))
                list.push_back (s);

        if (list.empty())
            list.push_back (75);

        // The existing box is reused when its rows name the same scales in the same order;
        // otherwise it is torn down and built again.
        bool keep = getMenuBox() != nullptr && menu != nullptr && menu->rows.size() == list.size();

        for (size_t i = 0; keep && i < list.size(); ++i)
            keep = menu->rows[i]->getName() == rowText (list[i]);

        if (! keep)
        {
            removeMenu();

            const int count = (int) list.size();
            menu = std::make_unique<Menu>();
            // With three rows the height is 3 * 32 + 8 = 104, and the rows sit at y 4, 36 and 68.
            menu->setBounds (0, 0, menuWidth, count * rowHeight + 8);

            for (int i = 0; i < count; ++i)
            {
                const int scale = list[(size_t) i];
                auto row = std::make_unique<Row> (scale, font);
                row->isCurrent = scale == currentScale;
                row->isFirst = i == 0;
                row->isLast = i == count - 1;
                row->setEnabled (scaleFits (scale));
                row->setBounds (0, i * rowHeight + 4, menuWidth, rowHeight);
                // The surface may be gone, or the menu already closing, when the click arrives;
                // after closeMenu the scale is checked again in case it no longer fits.
                row->onClick = [surface = juce::Component::SafePointer<Surface> (this), scale]
                {
                    if (surface == nullptr || (surface->menuState != menuOpening && surface->menuState != menuOpen))
                        return;

                    surface->closeMenu();

                    if (surface != nullptr && surface->scaleFits (scale))
                        surface->applyScale (scale, true);
                };
                menu->addAndMakeVisible (*row);
                menu->rows.push_back (std::move (row));
            }

            // A child of the wrapped design, so the box scales with it.
            menuBox = std::make_unique<MenuBox> (*this, *menu, resizeButton.getBounds(), content.get());
            menuBoxRef = menuBox.get();
            menuBox->setLookAndFeel (&menuLook);
            menuBox->setArrowSize (0.0f);
            // Sized again without the border and arrow it was built with.
            menuBox->updatePosition (resizeButton.getBounds(), content->getLocalBounds());
            menuBox->addComponentListener (this);
            placeMenuBox();
            // A new box starts invisible and fades in; a reused one fades from its current alpha.
            menuBox->setAlpha (0.0f);
        }

        // Reused rows are given the current scale and their fit again, since both may have changed
        // since the box was built.
        for (auto& row : menu->rows)
        {
            row->isCurrent = row->scale() == currentScale;
            row->repaint();
            row->setEnabled (scaleFits (row->scale()));
        }

        menuBox->setInterceptsMouseClicks (true, true);
        menuBox->setVisible (true);

        // A box reopened during its fade-out may still be modal, because the deferred exit in
        // closeMenu skips itself once the state is no longer menuClosing.
        if (! menuBox->isCurrentlyModal (false))
            menuBox->enterModalState (true);

        menuState = menuOpening;
        setGripMenuShown (true);
        startMenuFade (1.0f);
    }

    void Surface::closeMenu()
    {
        if (getMenuBox() == nullptr || (menuState != menuOpening && menuState != menuOpen))
            return;

        // Clicks stop reaching the box at once, while it stays on screen for the fade-out.
        menuState = menuClosing;
        menuBox->setInterceptsMouseClicks (false, false);
        setGripMenuShown (false);
        startMenuFade (0.0f);

        // Released later, so the click or key that closed the menu is not handed on.
        juce::MessageManager::callAsync ([surface = juce::Component::SafePointer<Surface> (this)]
        {
            // Skipped if the menu was reopened or removed before this runs.
            if (surface != nullptr && surface->menuState == menuClosing && surface->getMenuBox() != nullptr)
                surface->menuBox->exitModalState (0);
        });
    }

    void Surface::removeMenu()
    {
        if (auto* box = getMenuBox())
        {
            // The listener and look-and-feel are detached and the modal state ended before the box
            // is destroyed, and menuBoxRef is cleared along with it.
            box->removeComponentListener (this);
            box->setLookAndFeel (nullptr);
            box->exitModalState (0);
            box->setVisible (false);
            menuBoxRef = nullptr;
        }

        menuBox.reset();
        menu.reset();

        menuState = menuClosed;
        setGripMenuShown (false);
    }

    void Surface::setGripMenuShown (bool shown)
    {
        resizeButton.menuShown = shown;
        resizeButton.updateHover();
        resizeButton.repaint();
    }

    void Surface::startMenuFade (float targetAlpha)
    {
        // Fades start from the current alpha, so closing halfway through an opening fade goes from
        // about 0.5 down to 0 over a full 250 ms.
        fadeFrom = menuBox->getAlpha();
        fadeTo = targetAlpha;
        fadeStartMs = now();
        startTimer (fadeTimerMs);
    }

    void Surface::placeMenuBox()
    {
        auto* box = getMenuBox();

        if (box == nullptr)
            return;

        // Left of the grip with a 4-unit gap, its bottom 8 units above the design's bottom.
        const juce::Rectangle<int> place (resizeButton.getX() - 84, contentHeight - box->getHeight() - 8, menuWidth, box->getHeight());

        // With the grip at x 900 the box spans x 816 to 896: 84 is the 80-unit width plus the
        // 4-unit gap.
        if (box->getBounds() != place)
            box->setBounds (place);
    }

    void Surface::stepMenuFade()
    {
        auto* box = getMenuBox();

        if (box == nullptr)
            return;

        if (menuState == menuOpening || menuState == menuClosing)
        {
            // t is the fraction of the 250 ms that has elapsed since startMenuFade.
            const double t = juce::jlimit (0.0, 1.0, (now() - fadeStartMs) / fadeMs);
            box->setAlpha (fadeFrom + (fadeTo - fadeFrom) * (float) t);

            if (t >= 1.0)
            {
                // A finished fade-out destroys the box; a finished fade-in only marks it open.
                if (menuState == menuClosing)
                    removeMenu();
                else
                    menuState = menuOpen;

                // After a fade, Surface's timer falls back to 200 ms.
                startTimer (200);
            }
        }
        else if (menuState == menuOpen && ! box->isCurrentlyModal())
        {
            // Something else took or ended the modal state.
            closeMenu();
        }
    }
}
