/*
 * Implements the browser shown in the call-out as a list model over visibleRows, which
 * computeVisibleRows derives from allRows by hiding preset rows under folded headers. Folder
 * states live in the editor's map when expandedFolders is set, else in ownExpandedFolders, and a
 * folder with no entry counts as expanded. Clicking a header flips its state and calls
 * applyHeightToMatchRows, which re-filters, resizes the content and its CallOutBox, pins the box's
 * top-left to the stored anchor and scrolls. Other clicks run the matching callback and then
 * onDismiss. resized lays out an optional notice above the list and performs the scroll requested
 * through scrollToCurrentPending.
 */
#include "editor/PresetCalloutContent.h"

#include "editor/dialogs/MessageText.h"
#include "engine/PresetStore.h"
#include "ui/CardPainter.h"
#include "ui/Typefaces.h"

#include <optional>

namespace VornDialog
{
    namespace
    {
        // Shown above the list only while factoryPresetUpdateFailed is set, as checked in resized.
        const juce::String noticeText ("Some factory presets couldn't be updated. If this continues, contact support.");

        juce::String folderKeyOf (const PresetRow& row)
        {
            // A header with an empty key is looked up by its shown name, the same rule the editor
            // uses when seeding the map.
            return row.key.isNotEmpty() ? row.key : row.name;
        }

        const CardStyle& presetCardStyle()
        {
            // A function-local static, built once on first use.
            static const CardStyle style = []
            {
                const auto base = juce::Colour (0xff4c4c4c);
                CardStyle s;
                s.shadow1 = {juce::Colour (0x4c000000), 36, 5.0f, 10.0f};
                s.shadow2 = {base.brighter (0.24f).withAlpha ((juce::uint8) 0x24), 24, 2.0f, 2.0f};
                s.gradientTop = base.brighter (0.16f).withAlpha ((juce::uint8) 0xe6);
                s.gradientBottom = base.darker (0.24f).withAlpha ((juce::uint8) 0xd6);
                s.outline = juce::Colours::white.withAlpha ((juce::uint8) 0x2e);
                s.highlightTop = juce::Colour (0x08ffffff);
                s.highlightBottom = juce::Colours::black.withAlpha ((juce::uint8) 0x2e);
                s.cornerRadius = 12.0f;
                s.lineWidth = 1.0f;
                return s;
            }();
            return style;
        }

        // Example for a 394 x 28 row: w20 = 374, hh = 16, s = 16, x0 = 2 + 374 - 10 = 366, y0 = 6,
        // r = 2.88. The icon spans x 366 to 382 and y 6 to 22, ending 12 px from the row's right
        // edge.
        juce::Path folderIcon (int rowWidth, int rowHeight)
        {
            const auto w20 = (float) juce::jmax (0, rowWidth - 20);
            const auto hh = (float) juce::jmax (0, rowHeight - 12);
            const auto s = juce::jmin (hh, 20.0f);
            const auto x0 = (20.0f - s) / 2.0f + w20 - 10.0f, y0 = (hh - s) / 2.0f + 6.0f;
            const auto r = juce::jmin (0.18f * s, 3.0f);
            // yb is the top of the folder body, a third of the way down; the tab rises from it to
            // 0.18 s between 0.1 s and 0.75 s across.
            const auto yb = y0 + 0.33f * s, xe = x0 + s, ye = y0 + s;

            juce::Path p;
            p.startNewSubPath (x0 + r, yb);
            p.lineTo (x0 + 0.1f * s, yb);
            p.lineTo (x0 + 0.2f * s, y0 + 0.18f * s);
            p.lineTo (x0 + 0.65f * s, y0 + 0.18f * s);
            p.lineTo (x0 + 0.75f * s, yb);
            p.lineTo (xe - r, yb);
            p.quadraticTo (xe, yb, xe, yb + r);
            p.lineTo (xe, ye - r);
            p.quadraticTo (xe, ye, xe - r, ye);
            p.lineTo (x0 + r, ye);
            p.quadraticTo (x0, ye, x0, ye - r);
            p.lineTo (x0, yb + r);
            p.quadraticTo (x0, yb, x0 + r, yb);
            return p;
        }

        juce::Path tick (int c, int rowHeight)
        {
            // Example with c = 16 and rowHeight 28: bw = 12 and bh = 16, giving points (13.8,
            // 14.8), (16.8, 18.8) and (22.2, 9.2).
            const auto bw = (float) (c >= 5 ? c - 4 : 0);
            const auto bh = (float) (juce::jmax (rowHeight, 12) - 12);
            juce::Path p;
            p.startNewSubPath (0.15f * bw + 12.0f, 0.55f * bh + 6.0f);
            p.lineTo (0.4f * bw + 12.0f, 0.8f * bh + 6.0f);
            p.lineTo (0.85f * bw + 12.0f, 0.2f * bh + 6.0f);
            return p;
        }
    }

    PresetCalloutContent::PresetCalloutContent()
    {
        list.setName ("PresetList");
        addAndMakeVisible (list);
    }

    PresetCalloutContent::~PresetCalloutContent() = default;

    const std::map<juce::String, bool>& PresetCalloutContent::folderStates() const
    {
        return expandedFolders != nullptr ? *expandedFolders : ownExpandedFolders;
    }

    bool PresetCalloutContent::isFolderExpanded (const PresetRow& row) const
    {
        const auto& states = folderStates();
        const auto found = states.find (folderKeyOf (row));
        // A folder with no entry in the map counts as expanded.
        return found == states.end() || found->second;
    }

    std::vector<PresetRow> PresetCalloutContent::computeVisibleRows() const
    {
        std::vector<PresetRow> shown;
        // Each header sets the state for the presets after it. Headers, the separator and the
        // actions always show; preset rows before the first header always show.
        bool expanded = true;

        for (const auto& row : allRows)
        {
            if (row.kind == folderHeader)
                expanded = isFolderExpanded (row);
            else if (row.kind == preset && !expanded)
                continue;

            shown.push_back (row);
        }

        return shown;
    }

    int PresetCalloutContent::heightForRows (int visibleRowCount)
    {
        // Examples: 3 rows give 92 and 20 rows give 400. The 8 pixels match the 4-px inset on each
        // side in resized.
        return juce::jmin (visibleRowCount, maxShownRows) * rowHeight + 8;
    }

    int PresetCalloutContent::firstVisibleCurrentRow() const
    {
        // Returns -1 when the current preset is not visible, for example when its folder is
        // folded.
        for (size_t i = 0; i < visibleRows.size(); ++i)
            if (visibleRows[i].kind == preset && visibleRows[i].isCurrent)
                return (int) i;

        return -1;
    }

    void PresetCalloutContent::applyHeightToMatchRows()
    {
        auto* viewport = list.getViewport();
        const auto remembered = viewport->getViewPosition();
        // The flag is cleared at once, so one toggle leads to at most one scroll to its header.
        const auto pending = scrollToToggledFolderPending;
        scrollToToggledFolderPending = false;

        visibleRows = computeVisibleRows();
        // The list must learn the new row count before the view positions below are applied.
        list.updateContent();

        const auto h = juce::jmin (rowHeight * maxShownRows, rowHeight * (int) visibleRows.size()) + 8;

        if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
        {
            // Uses the anchor stored by the editor's placement when there is one, else wherever
            // the box sits now.
            const auto pos = anchorValid ? anchorPosition : box->getPosition();

            if (h != getHeight())
            {
                // The box re-centres itself on its target when its content changes size; the top
                // edge goes back to the anchor below, and once more after the box's own layout.
                setSize (getWidth(), h);
                // The box is given the content's exact size, as the editor does on launch.
                box->setBounds (box->getX(), box->getY(), getWidth(), h);
            }

            box->setTopLeftPosition (pos);
            juce::Component::SafePointer<juce::CallOutBox> safeBox (box);
            // A last correction after the box's own layout, skipped if the box has been deleted.
            juce::Timer::callAfterDelay (1,
                                         [safeBox, pos]
                                         {
                                             if (auto* b = safeBox.getComponent())
                                                 b->setTopLeftPosition (pos);
                                         });
        }
        else if (h != getHeight())
        {
            setSize (getWidth(), h);
        }

        bool scrolledToFolder = false;

        if (pending)
        {
            for (size_t i = 0; i < visibleRows.size(); ++i)
            {
                if (visibleRows[i].kind == folderHeader && folderKeyOf (visibleRows[i]) == lastToggledFolder)
                {
                    // Puts the toggled header at the top: a header at index 3 gives a view y of
                    // 84.
                    viewport->setViewPosition (remembered.x, rowHeight * (int) i);
                    scrolledToFolder = true;
                    break;
                }
            }
        }

        if (!scrolledToFolder)
            viewport->setViewPosition (remembered);

        // The current preset stays selected. Without a pending toggle, the view scrolls so the row
        // above it is at the top: row 5 gives 28 * 4 = 112, and row 0 gives 0.
        if (const auto current = firstVisibleCurrentRow(); current >= 0)
        {
            list.selectRow (current, true, true);

            if (!pending)
                viewport->setViewPosition (remembered.x, current > 0 ? rowHeight * (current - 1) : 0);
        }
        else
        {
            list.deselectAllRows();
        }

        repaint();
    }

    void PresetCalloutContent::paint (juce::Graphics& g)
    {
        drawGlassCard (g, presetCardStyle(), getLocalBounds().toFloat());
    }

    void PresetCalloutContent::resized()
    {
        // A 4-px inset on every side: a width of 406 gives d = 398; both values floor at 0.
        const auto d = juce::jmax (0, getWidth() - 8), e = juce::jmax (0, getHeight() - 8);

        if (factoryPresetUpdateFailed.load())
        {
            if (noticeLabel.getParentComponent() != this)
                addChildComponent (noticeLabel);

            noticeLabel.setVisible (true);
            noticeLabel.setFont (juce::Font (14.0f));
            noticeLabel.setColour (juce::Label::textColourId, juce::Colours::white);
            noticeLabel.setText (noticeText, juce::dontSendNotification);

            // The notice gets its measured height, capped at the inner height and at half of it:
            // with e = 392 and a measured 40, l = 40 and the list gets the other 352.
            const auto l = juce::jmin (e, measureMessageHeight (noticeLabel, d), e / 2);
            noticeLabel.setBounds (4, 4, d, l);
            list.setBounds (4, 4 + l, d, e - l);
        }
        else
        {
            noticeLabel.setVisible (false);
            list.setBounds (4, 4, d, e);
        }

        // Runs once, after the first layout gives the list its bounds; the flag is cleared first.
        if (scrollToCurrentPending)
        {
            scrollToCurrentPending = false;

            if (const auto current = firstVisibleCurrentRow(); current >= 0)
            {
                list.selectRow (current, true, true);
                auto* viewport = list.getViewport();
                viewport->setViewPosition (viewport->getViewPositionX(), current > 0 ? rowHeight * (current - 1) : 0);
            }
        }
    }

    int PresetCalloutContent::getNumRows()
    {
        return (int) visibleRows.size();
    }

    void PresetCalloutContent::paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height,
                                                 bool rowIsSelected)
    {
        // The list can ask for rows outside the current count, and those are skipped.
        if (rowNumber < 0 || rowNumber >= (int) visibleRows.size())
            return;

        const auto& row = visibleRows[(size_t) rowNumber];
        const auto dark = juce::Colour (0xff1c1c1c);
        const auto hover = juce::Colour (0xff8e8e8e).withAlpha ((juce::uint8) 0xd9);
        const bool hovered = list.hoveredRow == rowNumber;
        const auto w20 = juce::jmax (0, width - 20);
        const auto fullHeight = juce::jmax (0, height);

        std::optional<juce::Colour> fill;
        const bool isAction = row.kind == saveAction || row.kind == deleteAction;

        // A current preset is always dark; other presets only light up on hover.
        if (row.kind == preset)
        {
            if (row.isCurrent)
                fill = dark;
            else if (hovered)
                fill = hover;
        }
        else if (isAction)
        {
            // A selected action shows dark, except Delete while deletion is not allowed, which
            // then only reacts to hover.
            const bool selectedShowsDark = rowIsSelected && (row.kind == saveAction || canDeleteCurrent);

            if (selectedShowsDark)
                fill = dark;
            else if (hovered)
                fill = hover;
        }

        if (fill.has_value())
        {
            g.setColour (*fill);
            // A rounded fill inset 4 px left and right and 2 px top and bottom.
            g.fillRoundedRectangle (4.0f, 2.0f, (float) juce::jmax (0, width - 8), (float) juce::jmax (0, height - 4),
                                    12.0f);
        }

        const auto strokeStyle = [] (float thickness)
        { return juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded); };

        switch (row.kind)
        {
            case folderHeader:
                g.setFont (montserratBoldFont (18.0f));
                g.setColour (juce::Colours::white);
                // The text width stops 26 px short of w20, keeping it clear of the folder icon at
                // the right.
                g.drawText (row.name, 10, 0, juce::jmax (0, w20 - 26), fullHeight, juce::Justification::centredLeft,
                            true);
                // The icon is brighter when the folder is expanded and dim when it is folded.
                g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (isFolderExpanded (row) ? 0xe6 : 0x73)));
                g.strokePath (folderIcon (width, height), strokeStyle (1.6f));
                break;

            case preset:
                g.setFont (montserrat17Font());
                g.setColour (juce::Colours::white);

                if (row.isCurrent)
                {
                    // The tick takes up to 16 px at the left and the name starts after it;
                    // non-current names are padded with spaces instead.
                    const auto c = juce::jmin (w20, 16);
                    g.drawText ("  " + row.name, c + 10, 0, w20 - c, fullHeight, juce::Justification::centredLeft,
                                true);
                    g.strokePath (tick (c, height), strokeStyle (2.0f));
                }
                else
                {
                    g.drawText ("       " + row.name, 10, 0, w20, fullHeight, juce::Justification::centredLeft, true);
                }
                break;

            case separator:
                g.setColour (juce::Colour (0xff000000));
                // A black 1-px line across the middle of the row, 8 px in from each side.
                g.drawLine (8.0f, (float) (height / 2), (float) (width - 8), (float) (height / 2), 1.0f);
                break;

            case saveAction:
                g.setFont (montserrat17Font());
                g.setColour (juce::Colours::white);
                g.drawText ("Save Preset", 10, 0, w20, fullHeight, juce::Justification::centredLeft, true);
                break;

            case deleteAction:
                g.setFont (montserrat17Font());
                // The disabled Delete label is drawn in the same dark grey as the selected fill.
                g.setColour (canDeleteCurrent ? juce::Colours::white : juce::Colour (0xff1c1c1c));
                g.drawText ("Delete Current Preset", 10, 0, w20, fullHeight, juce::Justification::centredLeft, true);
                break;
        }
    }

    void PresetCalloutContent::listBoxItemClicked (int rowNumber, const juce::MouseEvent&)
    {
        if (rowNumber < 0 || rowNumber >= (int) visibleRows.size())
            return;

        // A copy: the callbacks below may rebuild or delete the rows.
        const auto row = visibleRows[(size_t) rowNumber];
        juce::WeakReference<PresetCalloutContent> self (this);

        // Checks the content is still alive and calls a copy of onDismiss, since the chosen action
        // may already have deleted the content.
        const auto dismissStep = [self]
        {
            if (auto* content = self.get())
                if (auto callback = content->onDismiss)
                    callback();
        };

        switch (row.kind)
        {
            case folderHeader:
            {
                const auto k = folderKeyOf (row);
                // The flipped state goes into the editor's map when there is one, so it outlasts
                // the call-out; the toggled key and pending flag make applyHeightToMatchRows
                // scroll to this header.
                const auto expand = !isFolderExpanded (row);
                auto& states = expandedFolders != nullptr ? *expandedFolders : ownExpandedFolders;
                states[k] = expand;
                lastToggledFolder = k;
                scrollToToggledFolderPending = true;
                applyHeightToMatchRows();
                // A header click leaves no row selected.
                list.deselectAllRows();
                break;
            }

            case preset:
                list.selectRow (rowNumber, true, true);

                // Called through a copy, so the callback can destroy this content without
                // destroying the function that is running.
                if (auto callback = onPresetChosen)
                    callback (row.key);

                dismissStep();
                break;

            case separator:
                list.deselectAllRows();
                break;

            case saveAction:
                if (auto callback = onSave)
                    callback();

                dismissStep();
                break;

            case deleteAction:
                // A disabled Delete still dismisses the call-out but runs nothing.
                if (canDeleteCurrent)
                    if (auto callback = onDelete)
                        callback();

                dismissStep();
                break;
        }
    }
}
