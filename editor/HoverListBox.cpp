/*
 * Tracks which list row is under the mouse so a hover highlight can be drawn. The list box
 * registers itself as a mouse listener on the viewport's viewed component, including that
 * component's children, so moves over the row components reach it as well as moves over the list
 * itself. updateHoveredRow turns a pointer position into a row index and repaints only the old and
 * new rows. attachToViewedComponent runs at construction and on every resize, and it moves the
 * listener whenever the viewed component changes.
 */
#include "editor/HoverListBox.h"

namespace VornDialog
{
    HoverListBox::HoverListBox()
    {
        attachToViewedComponent();
    }

    HoverListBox::~HoverListBox()
    {
        // The weak reference is empty once the viewed component is gone, so the destructor
        // detaches only from a component that still exists.
        if (auto* viewed = viewedComponent.get())
            viewed->removeMouseListener (this);
    }

    void HoverListBox::mouseMove (const juce::MouseEvent& event)
    {
        updateHoveredRow (event);
    }
    void HoverListBox::mouseDrag (const juce::MouseEvent& event)
    {
        updateHoveredRow (event);
    }

    void HoverListBox::updateHoveredRow (const juce::MouseEvent& event)
    {
        // Events can come from a row component, so the position is first converted into the list's
        // own coordinates.
        const auto p = event.getEventRelativeTo (this).getPosition();
        int row = -1;

        if (p.x >= 0 && p.x < getWidth())
        {
            const auto* view = getViewport();
            const auto offset = view != nullptr ? view->getViewPositionY() : 0;
            const auto top = view != nullptr ? view->getY() : 0;
            // The minimum of 1 keeps the division below from ever dividing by zero.
            const auto height = juce::jmax (1, getRowHeight());
            const auto numRows = getModel() != nullptr ? getModel()->getNumRows() : 0;
            // For example, with a row height of 22, a viewport top of 0, a scroll offset of 44 and
            // a pointer y of 10, the row is (10 + 44 - 0) / 22 = 2.
            row = (p.y + offset - top) / height;

            // A position below the last row counts as no hover.
            if (row >= numRows)
                row = -1;
        }

        // Nothing is repainted unless the hovered row changed.
        if (row == hoveredRow)
            return;

        const auto previous = hoveredRow;
        hoveredRow = row;
        // repaintRow ignores -1, so moving onto or off the list repaints just one row.
        repaintRow (previous);
        repaintRow (row);
    }

    void HoverListBox::mouseExit (const juce::MouseEvent&)
    {
        if (hoveredRow == -1)
            return;

        const auto previous = hoveredRow;
        hoveredRow = -1;
        repaintRow (previous);
    }

    void HoverListBox::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
    {
        // A trackpad's smooth scroll arrives twice: once through the viewport, which scrolls, and
        // once here as listener of the rows. Taking both would scroll twice as far.
        if (wheel.isSmooth)
            if (const auto* viewed = getViewport() != nullptr ? getViewport()->getViewedComponent() : nullptr)
                if (event.eventComponent == viewed || viewed->isParentOf (event.eventComponent))
                    return;

        // Wheel events that are not smooth, and smooth events from the list itself, scroll
        // normally.
        juce::ListBox::mouseWheelMove (event, wheel);
    }

    void HoverListBox::resized()
    {
        juce::ListBox::resized();
        attachToViewedComponent();
    }

    void HoverListBox::attachToViewedComponent()
    {
        auto* view = getViewport();
        auto* viewed = view != nullptr ? view->getViewedComponent() : nullptr;

        // Returning early when the component is unchanged keeps the listener from being added
        // twice.
        if (viewed == nullptr || viewed == viewedComponent.get())
            return;

        if (auto* old = viewedComponent.get())
            old->removeMouseListener (this);

        // Passing true makes the listener receive events from the row components inside the viewed
        // component.
        viewed->addMouseListener (this, true);
        viewedComponent = viewed;
    }

    void HoverListBox::repaintRow (int row)
    {
        if (row < 0)
            return;

        const auto* view = getViewport();
        auto area = getRowPosition (row, true);

        // Clipping to the viewport keeps a partly scrolled row from repainting outside the visible
        // list.
        if (view != nullptr)
            area = area.getIntersection (view->getBounds());

        repaint (area);
    }
}
