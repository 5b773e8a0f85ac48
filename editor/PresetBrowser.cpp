/*
 * Builds the editor's flat preset list and shows it as a folder-grouped browser in a call-out box
 * under the preset bar. rebuildPresetList scans the presets root for .vorn files and makes a
 * naturally sorted list; showPresetCalloutMenu builds it only when presetListBuilt is false. It
 * then groups that list into rows (Factory first, other folders case-insensitively, folderless
 * keys under a "User" header, then separator, save and delete) and hands them to a
 * PresetCalloutContent. While the box is up, the three bar buttons carry "menuHoverLock" and full
 * hover. dismissPresetCallouts and updatePresetBarHoverLock release them once the box is gone.
 */
#include "editor/PresetCalloutContent.h"
#include "editor/ZyrAudioProcessorEditor.h"
#include "engine/PresetStore.h"
#include "engine/Slots.h"

#include <algorithm>

namespace
{
    // Matched ignoring case everywhere below; rebuildPresetList appends it when no scanned key
    // matches.
    const juce::String defaultPresetKey (detail::defaultSlotName);

    // Natural order with case ignored: digits compare by value, "My 9" before "My 10".
    bool naturallyBefore (const juce::String& a, const juce::String& b)
    {
        return a.compareNatural (b, false) < 0;
    }

    // Lowercases both sides first and is also handed straight to std::stable_sort for folder
    // names, so "bass 2" sorts before "Bass 10".
    bool lowerCaseNaturallyBefore (const juce::String& a, const juce::String& b)
    {
        return a.toLowerCase().compareNatural (b.toLowerCase(), false) < 0;
    }

    // The name a key shows under a folder: the text after the last "/", or the whole key when it
    // ends with "/".
    juce::String displayNameOf (const juce::String& key)
    {
        // Examples: "Factory/Warm" gives "Warm"; "Warm" has no slash, so slash is -1 and substring
        // (0) is the whole key; "Factory/" and the empty key both hit the slash == length - 1 case
        // and come back unchanged.
        const auto slash = key.lastIndexOfChar ('/');
        return slash == key.length() - 1 ? key : key.substring (slash + 1);
    }

    // The three preset-bar buttons, in the order their hover lock is set and released.
    std::array<BarButton*, 3> presetBarButtons (ZyrAudioProcessorEditor& editor)
    {
        return {&editor.previousButton, &editor.presetBox, &editor.nextButton};
    }

    // The framework's command that makes a call-out dismiss itself (and later delete itself).
    constexpr int callOutBoxDismissCommandId = 0x4f83a04b;
}

bool ZyrAudioProcessorEditor::isFactoryPresetKey (const juce::String& key)
{
    // Backslashes count as folder separators. Examples: "Pads/Warm" is factory, "user/Mine" is
    // not, and "Warm" has no folder, so it is not.
    const auto t = key.trim().replace ("\\", "/");

    if (!t.containsChar ('/'))
        return false;

    return !t.startsWithIgnoreCase ("User/");
}

void ZyrAudioProcessorEditor::rebuildPresetList()
{
    // Without a store the list stays untouched and presetListBuilt stays false, so the next menu
    // opening tries again.
    if (presetStore == nullptr)
        return;

    presetList.clear();

    // A link loop below the root would otherwise list its presets once per level until the
    // kernel's link limit.
    const auto files = presetStore->presetsRoot.findChildFiles (juce::File::findFiles, true, "*.vorn",
                                                                juce::File::FollowSymlinks::noCycles);

    for (const auto& file : files)
    {
        // Keys are trimmed, and a file whose key trims to nothing is left out.
        const auto key = presetStore->presetKeyOf (file).trim();

        if (key.isEmpty())
            continue;

        juce::String folder, name;
        // The shown name is the part after the folder when splitPresetKey succeeds; a key it
        // cannot split shows in full.
        presetList.push_back ({key, splitPresetKey (key, folder, name) ? name : key});
    }

    // Sorting whole keys keeps each folder's presets together; the stable sort keeps scan order
    // for keys that compare equal.
    std::stable_sort (presetList.begin(), presetList.end(),
                      [] (const PresetListEntry& a, const PresetListEntry& b)
                      { return naturallyBefore (a.key, b.key); });

    const auto hasDefault =
        std::any_of (presetList.begin(), presetList.end(),
                     [] (const PresetListEntry& entry) { return entry.key.equalsIgnoreCase (defaultPresetKey); });

    // Appended after the sort, so a missing default sits at the end of the list rather than in key
    // order.
    if (!hasDefault)
        presetList.push_back ({defaultPresetKey, "Default"});

    presetListBuilt = true;
}

// Orders presets within one folder. In the Factory folder the default preset goes first: "Arp",
// "Default", "Bass" become "Default", "Arp", "Bass". Otherwise, and between two defaults, the
// case-insensitive natural order of the names decides.
bool ZyrAudioProcessorEditor::comparePresetRows (bool isFactoryFolder, const PresetListEntry& a,
                                                 const PresetListEntry& b)
{
    if (isFactoryFolder)
    {
        const auto aIsDefault = a.key.equalsIgnoreCase (defaultPresetKey);
        const auto bIsDefault = b.key.equalsIgnoreCase (defaultPresetKey);

        if (aIsDefault != bIsDefault)
            return aIsDefault;
    }

    return lowerCaseNaturallyBefore (a.name, b.name);
}

void ZyrAudioProcessorEditor::addFolderHeaderRow (std::vector<PresetRow>& rows, const juce::String& folder)
{
    // The header's key is the folder as written, which PresetCalloutContent uses to look up its
    // expanded state; only the shown name is upper-cased.
    rows.push_back ({folderHeader, folder, folder.toUpperCase(), false});
}

void ZyrAudioProcessorEditor::addPresetRow (std::vector<PresetRow>& rows, const PresetListEntry& entry)
{
    // activeSlot is clamped to 0..1 before indexing slotNames. The row is current when that slot's
    // trimmed name equals the key, ignoring case.
    const auto isCurrent = slotNames[(size_t) juce::jlimit (0, 1, activeSlot)].trim().equalsIgnoreCase (entry.key);
    rows.push_back ({preset, entry.key, entry.name, isCurrent});
}

void ZyrAudioProcessorEditor::showPresetCalloutMenu()
{
    if (isClosing)
        return;

    dismissStateContextMenu();

    if (!presetListBuilt)
        rebuildPresetList();

    // Group by folder; keys without a folder are loose.
    std::map<juce::String, std::vector<PresetListEntry>> groups;
    std::vector<PresetListEntry> loose;

    for (const auto& entry : presetList)
    {
        juce::String folder, name;

        // Grouped entries are rebuilt with the name splitPresetKey returns; loose entries keep the
        // name they had.
        if (splitPresetKey (entry.key, folder, name))
            groups[folder].push_back ({entry.key, name});
        else
            loose.push_back (entry);
    }

    for (auto& [folder, entries] : groups)
    {
        // Any spelling of "Factory" gets the default-first order.
        const auto isFactoryFolder = folder.equalsIgnoreCase ("Factory");
        std::stable_sort (entries.begin(), entries.end(),
                          [isFactoryFolder] (const auto& a, const auto& b)
                          { return comparePresetRows (isFactoryFolder, a, b); });
    }

    std::stable_sort (loose.begin(), loose.end(),
                      [] (const PresetListEntry& a, const PresetListEntry& b)
                      { return naturallyBefore (a.key, b.key); });

    // Only when presetList is empty, i.e. rebuildPresetList returned early for lack of a store;
    // the default row still shows.
    if (loose.empty() && groups.empty())
        loose.push_back ({defaultPresetKey, "Default"});

    std::vector<juce::String> folders;

    for (const auto& group : groups)
        folders.push_back (group.first);

    // std::map orders its keys case-sensitively, so the folder names are re-sorted
    // case-insensitively here.
    std::stable_sort (folders.begin(), folders.end(), lowerCaseNaturallyBefore);

    const auto factory = std::find_if (folders.begin(), folders.end(),
                                       [] (const juce::String& f) { return f.equalsIgnoreCase ("Factory"); });

    // rotate moves only the Factory entry to the front and keeps the rest in order: [Alpha,
    // Factory, Zeta] becomes [Factory, Alpha, Zeta].
    if (factory != folders.end())
        std::rotate (folders.begin(), factory, factory + 1);

    // A loose preset that a factory preset already shows under the same name stays out of the
    // browser (previous and next still reach it).
    if (const auto exactFactory = groups.find ("Factory"); exactFactory != groups.end())
    {
        // Only the folder spelled exactly "Factory" is consulted. Its shown names are collected
        // case-insensitively without duplicates, so "Factory/Warm" removes a loose "warm".
        juce::StringArray factoryNames;

        for (const auto& entry : exactFactory->second)
            factoryNames.addIfNotAlreadyThere (displayNameOf (entry.key), true);

        loose.erase (std::remove_if (loose.begin(), loose.end(),
                                     [&factoryNames] (const PresetListEntry& entry)
                                     { return factoryNames.contains (displayNameOf (entry.key), true); }),
                     loose.end());
    }

    // Final order of the loose rows under the "User" header.
    std::stable_sort (loose.begin(), loose.end(),
                      [] (const PresetListEntry& a, const PresetListEntry& b)
                      { return lowerCaseNaturallyBefore (a.key, b.key); });

    std::vector<PresetRow> rows;

    for (const auto& folder : folders)
    {
        addFolderHeaderRow (rows, folder);

        for (const auto& entry : groups[folder])
            addPresetRow (rows, entry);
    }

    if (!loose.empty())
    {
        // This header's key is "User", the same key a real "User" folder's header has, so the two
        // share one expanded state.
        addFolderHeaderRow (rows, "User");

        for (const auto& entry : loose)
            addPresetRow (rows, entry);
    }

    // Separator, save and delete always end the rows, even when there are no presets.
    rows.push_back ({separator, {}, {}, false});
    rows.push_back ({saveAction, {}, {}, false});
    rows.push_back ({deleteAction, {}, {}, false});

    // Delete is offered unless the active slot's name counts as a factory key.
    const auto canDeleteCurrent = !isFactoryPresetKey (slotNames[(size_t) juce::jlimit (0, 1, activeSlot)]);

    auto content = std::make_unique<VornDialog::PresetCalloutContent>();
    // Both start as the full list; applyHeightToMatchRows below re-filters visibleRows against the
    // folder states.
    content->allRows = rows;
    content->visibleRows = rows;
    // The content points at the editor's map rather than owning one, so folder states outlast each
    // opening of the call-out.
    content->expandedFolders = &presetFolderExpanded;

    // Every callback goes through this weak reference, so a click that arrives after the editor is
    // gone does nothing.
    const juce::WeakReference<ZyrAudioProcessorEditor> self (this);
    content->onPresetChosen = [self] (const juce::String& key)
    {
        if (auto* editor = self.get())
            editor->loadPresetByName (key);
    };
    content->onSave = [self]
    {
        if (auto* editor = self.get())
            editor->doSavePreset();
    };
    content->onDelete = [self]
    {
        if (auto* editor = self.get())
            editor->confirmAndDeleteCurrent();
    };
    content->onDismiss = [self]
    {
        if (auto* editor = self.get())
            editor->dismissPresetCallouts();
    };
    content->canDeleteCurrent = canDeleteCurrent;
    content->setOpaque (false);

    auto& list = content->list;
    list.setModel (content.get());
    list.setMultipleSelectionEnabled (false);
    list.setRowHeight (VornDialog::PresetCalloutContent::rowHeight);
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    list.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    list.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId,
                                           juce::Colours::white.withAlpha ((juce::uint8) 0x80));
    list.getVerticalScrollBar().setColour (juce::ScrollBar::trackColourId, juce::Colour (0xff383838));

    // emplace leaves existing entries alone, so a folder keeps its earlier state and only new
    // folders start expanded.
    for (const auto& row : content->allRows)
        if (row.kind == folderHeader)
            presetFolderExpanded.emplace (row.key.isNotEmpty() ? row.key : row.name, true);

    // The box does not exist yet, so this call only filters the rows and sets the content's
    // height.
    content->applyHeightToMatchRows();

    for (const auto& row : content->visibleRows)
    {
        if (row.kind == preset && row.isCurrent)
        {
            // The index is the row's position in visibleRows, taken by pointer difference.
            const auto index = (int) (&row - content->visibleRows.data());
            list.selectRow (index, true, true);
            // The scroll itself waits for resized, when the list has its bounds.
            content->scrollToCurrentPending = true;
            break;
        }
    }

    content->setWantsKeyboardFocus (true);

    // Locking all three buttons keeps the preset bar highlighted as one while the menu is open.
    for (auto* button : presetBarButtons (*this))
    {
        button->getProperties().set ("menuHoverLock", true);
        button->setHoverTarget (1.0f);
    }

    // Example: 20 visible rows give min (20, 14) * 28 + 8 = 400 pixels; 406 is the fixed width.
    const auto h = VornDialog::PresetCalloutContent::heightForRows ((int) content->visibleRows.size());
    content->setSize (406, h);

    // The top-left corner goes 80 px left of the previous button and 6 px below the preset box;
    // the area is a 1-px strip along the preset box's bottom edge.
    const juce::Point<int> anchor (previousButton.getX() - 80, presetBox.getBottom() + 6);
    const juce::Rectangle<int> area (previousButton.getX() - 80, presetBox.getY() + presetBox.getHeight(), 406, 1);
    // The box takes ownership of the content at launch, so later access goes through this weak
    // reference.
    juce::WeakReference<VornDialog::PresetCalloutContent> contentRef (content.get());

    auto& box = juce::CallOutBox::launchAsynchronously (std::move (content), area, this);
    box.setLookAndFeel (calloutLookAndFeel.get());
    box.setArrowSize (0.0f);
    // The editor listens for component changes on the box.
    box.addComponentListener (this);
    box.setSize (406, h);

    // The framework places the box around the target area; its top-left belongs at the anchor,
    // and goes back there after the framework's own layout passes.
    const auto placeAtAnchor =
        [anchor] (ZyrAudioProcessorEditor& editor, juce::CallOutBox& b, VornDialog::PresetCalloutContent* c)
    {
        // Converts the anchor from editor coordinates into the box's parent, or into screen
        // coordinates when the box has no parent.
        const auto inParent = b.getParentComponent() != nullptr
                                  ? b.getParentComponent()->getLocalPoint (&editor, anchor)
                                  : editor.localPointToGlobal (anchor);
        b.setTopLeftPosition (inParent);

        if (c != nullptr)
        {
            // Stored so applyHeightToMatchRows can put the box back here after a folder is
            // toggled.
            c->anchorPosition = inParent;
            c->anchorValid = true;
        }
    };

    placeAtAnchor (*this, box, contentRef.get());

    const juce::Component::SafePointer<juce::CallOutBox> boxRef (&box);

    // Two more placements, at 1 ms and 16 ms. Both do nothing if the editor or the box has gone.
    for (const int delayMs : {1, 16})
        juce::Timer::callAfterDelay (delayMs,
                                     [self, boxRef, contentRef, placeAtAnchor]
                                     {
                                         auto* editor = self.get();
                                         auto* b = boxRef.getComponent();

                                         if (editor != nullptr && b != nullptr)
                                             placeAtAnchor (*editor, *b, contentRef.get());
                                     });

    // Starts invisible and fades to full opacity over 250 ms without moving.
    box.setAlpha (0.0f);
    box.setVisible (true);
    juce::Desktop::getInstance().getAnimator().animateComponent (&box, box.getBounds(), 1.0f, 250, false, 1.0, 1.0);

    // Kept so dismissPresetCallouts and updatePresetBarHoverLock can find the box.
    presetCallout = &box;
    updateZOrder();
}

void ZyrAudioProcessorEditor::dismissPresetCallouts()
{
    // Goes on only when hasUiAccessElsePost returns true; that helper is handed this same method.
    if (!hasUiAccessElsePost (&ZyrAudioProcessorEditor::dismissPresetCallouts))
        return;

    if (auto* box = presetCallout.getComponent())
    {
        // Finishing the animation and dropping the listener and look-and-feel detaches the box
        // from the editor before the posted command dismisses it.
        juce::Desktop::getInstance().getAnimator().cancelAnimation (box, true);
        box->removeComponentListener (this);
        box->setLookAndFeel (nullptr);
        releaseCalloutFromClosingView (*box);
        box->postCommandMessage (callOutBoxDismissCommandId);
    }

    // Cleared before the hover update, so updatePresetBarHoverLock sees no box and releases the
    // lock.
    presetCallout = nullptr;
    updatePresetBarHoverLock();
}

void ZyrAudioProcessorEditor::refreshPresetBarHover()
{
    // JUCE 7 keeps Desktop::getMousePositionFloat private; the main mouse source says the same.
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
    // Only buttons not under the pointer lose their hover; the one under it keeps it.
    const juce::Point<int> at (juce::roundToInt (mouse.x), juce::roundToInt (mouse.y));

    for (auto* button : presetBarButtons (*this))
        if (!button->getScreenBounds().contains (at))
            button->setHoverTarget (0.0f);
}

void ZyrAudioProcessorEditor::updatePresetBarHoverLock()
{
    // While the call-out still shows, the buttons stay locked.
    if (auto* box = presetCallout.getComponent(); box != nullptr && box->isShowing())
        return;

    for (auto* button : presetBarButtons (*this))
        button->getProperties().set ("menuHoverLock", false);

    // When closing, hover animations stop instead of following the mouse.
    if (isClosing)
    {
        for (auto* button : presetBarButtons (*this))
            button->stopHoverAnimation();
    }
    else
    {
        refreshPresetBarHover();
    }
}
