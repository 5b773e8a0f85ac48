/*
 * Checks the preset browser call-out: which rows it builds from the preset files on disk and in
 * what order, its size and scrolling, folding of folders, selection of the current preset, the
 * actions its rows trigger, the hover lock on the preset bar, the factory-update notice, and its
 * wheel and hover handling. Tests use the call-out fixture to add presets, rebuild the editor's
 * preset list, open the browser and read its allRows and visibleRows. describe turns rows into
 * short strings so that a whole layout compares as one vector. The editor keeps its list until
 * rebuildPresetList runs again, which is why tests rebuild after adding files. A last test opens
 * the browser in a real window on a virtual display inside a child process.
 */
#include "tests/editor/CalloutTestSupport.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/host/VirtualDisplay.h"
#include "tests/support/ChildProcess.h"
#include "tests/ui/UiEvents.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

using namespace zyr::test;

namespace
{
    using Browser = CalloutFixture;

    // The factory folder as the browser shows it: Default first, then by name.
    const std::vector<std::string> factoryRows{
        "[FACTORY]",
        "Factory/Default",
        "Factory/Bass But Bigger",
        "Factory/Bass Grind",
        "Factory/Clanky Bass",
        "Factory/El Basico",
        "Factory/Fat Snare",
        "Factory/Guitar Presence",
        "Factory/Huge Drum Rooms",
        "Factory/Kick Click",
        "Factory/Kick Drum Enlarger",
        "Factory/Low End Mess",
        "Factory/Push Dem Mids",
        "Factory/Rat Parade",
        "Factory/Zyrageddon",
    };

    // The rows that end every listing in these tests: a separator, Save and Delete.
    const std::vector<std::string> actionRows{"---", "Save Preset", "Delete Current Preset"};

    // Headers as "[NAME]", presets by key.
    std::vector<std::string> describe (const std::vector<PresetRow>& rows)
    {
        // Folder headers become "[NAME]", presets become their key, and action rows become their
        // label. Keys and shown names are therefore checked separately.
        std::vector<std::string> text;

        for (const auto& row : rows)
        {
            switch (row.kind)
            {
                case folderHeader:
                    text.push_back ("[" + row.name.toStdString() + "]");
                    break;
                case preset:
                    text.push_back (row.key.toStdString());
                    break;
                case separator:
                    text.push_back ("---");
                    break;
                case saveAction:
                    text.push_back ("Save Preset");
                    break;
                case deleteAction:
                    text.push_back ("Delete Current Preset");
                    break;
            }
        }

        return text;
    }

    // Joins the parts in the order given.
    std::vector<std::string> concat (std::initializer_list<std::vector<std::string>> parts)
    {
        std::vector<std::string> all;

        for (const auto& part : parts)
            all.insert (all.end(), part.begin(), part.end());

        return all;
    }

    const PresetRow* rowWithKey (const std::vector<PresetRow>& rows, const juce::String& key)
    {
        // Header rows carry their folder name as key, so indexOfKey ("Live") finds the LIVE
        // header.
        const auto found = std::find_if (rows.begin(), rows.end(), [&] (const PresetRow& r) { return r.key == key; });
        return found != rows.end() ? &*found : nullptr;
    }

    int indexOfKey (const std::vector<PresetRow>& rows, const juce::String& key)
    {
        const auto* row = rowWithKey (rows, key);
        // The row's index comes from its distance to the start of the vector, or -1 when no row
        // has that key.
        return row != nullptr ? (int) (row - rows.data()) : -1;
    }

    void click (VornDialog::PresetCalloutContent& content, int row)
    {
        // The row number is passed directly, so the mouse position only has to fall inside the
        // list.
        content.listBoxItemClicked (row, mouseAt (content.list, {10.0f, 10.0f}, {10.0f, 10.0f}));
    }
}

// What the browser lists for a layout of preset files on disk, and in which order.
TEST_F (Browser, ListsEveryPresetGroupedAndOrdered)
{
    struct Case
    {
        const char* what;
        std::vector<juce::String> files;
        std::vector<std::string> rows;
        std::vector<std::pair<juce::String, juce::String>> names; // key, shown name
        // A root preset whose name matches a factory preset ("default") is left out of the rows
        // but must stay in presetList for previous and next.
        juce::String listedButHidden;                             // for previous and next only
    };

    // Within a folder the order is natural and ignores case (my 1, My 9, My 10). Other folders
    // follow Factory, sorted by name regardless of case (aux before Live). Files directly in the
    // root come under a second USER header after the User folder's, and a nested folder's files
    // list under their top folder with the leaf name shown.
    const Case cases[]{
        {"factory presets only", {}, concat ({factoryRows, actionRows}), {{"Factory/Default", "Default"}}, {}},
        {"natural order, case ignored",
         {"User/My 10.vorn", "User/My 9.vorn", "User/my 1.vorn"},
         concat ({factoryRows, {"[USER]", "User/my 1", "User/My 9", "User/My 10"}, actionRows}),
         {{"User/My 9", "My 9"}},
         {}},
        {"other folders sort after the factory one",
         {"Live/Set 1.vorn", "aux/Bus.vorn", "User/Lead.vorn"},
         concat ({factoryRows, {"[AUX]", "aux/Bus", "[LIVE]", "Live/Set 1", "[USER]", "User/Lead"}, actionRows}),
         {{"Live/Set 1", "Set 1"}},
         {}},
        {"root presets under a second USER header, less the factory names",
         {"Solo.vorn", "default.vorn", "User/Mine.vorn"},
         concat ({factoryRows, {"[USER]", "User/Mine", "[USER]", "Solo"}, actionRows}),
         {{"Solo", "Solo"}},
         "default"},
        {"only a trailing .vorn leaves the key",
         {"User/x.vorn.vorn"},
         concat ({factoryRows, {"[USER]", "User/x.vorn"}, actionRows}),
         {{"User/x.vorn", "x.vorn"}},
         {}},
        {"a nested folder shows under its top folder",
         {"User/Live/Lead.vorn"},
         concat ({factoryRows, {"[USER]", "User/Live/Lead"}, actionRows}),
         {{"User/Live/Lead", "Lead"}},
         {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case starts without user presets, and the rebuild is needed because the list is
        // otherwise kept from the last build.
        clearUserPresets();

        for (const auto& file : c.files)
            addPreset (file);

        editor->rebuildPresetList();
        auto* content = openBrowser();
        ASSERT_NE (content, nullptr);

        EXPECT_EQ (describe (content->allRows), c.rows);

        for (const auto& [key, name] : c.names)
        {
            const auto* row = rowWithKey (content->allRows, key);
            ASSERT_NE (row, nullptr) << key;
            EXPECT_EQ (row->name, name);
        }

        if (c.listedButHidden.isNotEmpty())
        {
            const auto& list = editor->presetList;
            EXPECT_TRUE (std::any_of (list.begin(), list.end(),
                                      [&] (const PresetListEntry& e) { return e.key == c.listedButHidden; }));
        }

        closeBrowser();
    }
}

TEST_F (Browser, FactoryPresetsOnlyFillFourteenRowsAndScroll)
{
    auto* content = openBrowser();
    ASSERT_NE (content, nullptr);

    // 18 rows are 15 factory rows plus 3 action rows. At 28 pixels each, the 400-pixel box holds
    // 14 rows: 14 × 28 = 392, plus 8 for the 4-pixel margins top and bottom. That is why the
    // scroll bar shows.
    EXPECT_EQ (content->visibleRows.size(), 18u);
    EXPECT_EQ (content->getBounds().getWidth(), 406);
    EXPECT_EQ (content->getHeight(), 400);
    EXPECT_EQ (browserBox()->getHeight(), 400);
    EXPECT_EQ (content->list.getRowHeight(), 28);
    EXPECT_EQ (content->list.getName(), "PresetList");
    EXPECT_TRUE (content->list.getVerticalScrollBar().isVisible()) << "18 rows in a list 14 rows high";
}

// A link loop below the root lists each preset file once.
TEST_F (Browser, SymbolicLinkLoopListsEachFileOnce)
{
    addPreset ("User/a.vorn");
    addPreset ("User/Deep/b.vorn");
    // Deep/up links back to the User folder, making a loop that a naive walk would follow forever.
    const auto link = store->userFolder.getChildFile ("Deep/up");
    ASSERT_TRUE (store->userFolder.createSymbolicLink (link, true));
    ASSERT_TRUE (link.isSymbolicLink());

    editor->rebuildPresetList();

    std::vector<juce::String> keys;

    for (const auto& entry : editor->presetList)
        keys.push_back (entry.key);

    EXPECT_EQ (std::count (keys.begin(), keys.end(), "User/a"), 1);
    EXPECT_EQ (std::count (keys.begin(), keys.end(), "User/Deep/b"), 1);
    // 16 = the 14 factory presets + a + b, so nothing was listed twice through the link.
    EXPECT_EQ (keys.size(), 16u);
}

TEST_F (Browser, MissingDefaultIsAddedAndListBuiltOnce)
{
    ASSERT_TRUE (store->factoryFolder.getChildFile ("Default.vorn").deleteFile());
    editor->rebuildPresetList();
    ASSERT_FALSE (editor->presetList.empty());
    // With Factory/Default gone from disk, the rebuild still appends an entry for it, at the end
    // of presetList.
    EXPECT_EQ (editor->presetList.back().key, "Factory/Default");
    EXPECT_EQ (editor->presetList.back().name, "Default");
    EXPECT_TRUE (editor->presetListBuilt);

    // Files added later show only after the next rebuild.
    addPreset ("User/Later.vorn");
    auto* content = openBrowser();
    ASSERT_NE (content, nullptr);
    EXPECT_EQ (rowWithKey (content->allRows, "User/Later"), nullptr);
}

// The current preset's row carries the tick, is selected and has one row of context above it.
TEST_F (Browser, CurrentRowIsSelectedWithOneRowAbove)
{
    for (int i = 1; i <= 20; ++i)
        addPreset ("User/My " + juce::String (i) + ".vorn");

    // Blanks and lower case in the slot name still match the row User/My 3, so the match trims and
    // ignores case.
    editor->slotNames[0] = " user/my 3 ";
    editor->activeSlot = 0;
    editor->rebuildPresetList();
    auto* content = openBrowser();
    ASSERT_NE (content, nullptr);

    const auto current = indexOfKey (content->visibleRows, "User/My 3");
    ASSERT_GT (current, 1);
    EXPECT_TRUE (content->visibleRows[(size_t) current].isCurrent);
    EXPECT_EQ (std::count_if (content->visibleRows.begin(), content->visibleRows.end(),
                              [] (const PresetRow& r) { return r.isCurrent; }),
               1);
    EXPECT_EQ (content->list.getSelectedRow(), current);
    // Scrolled so the current row is second from the top: 28 × (current − 1).
    EXPECT_EQ (content->list.getViewport()->getViewPositionY(), 28 * (current - 1));
}

// Header clicks fold a folder: the box shrinks with its top edge in place, the clicked header
// scrolls to the top, and the folder stays folded when the browser opens again.
TEST_F (Browser, FoldingShrinksFromTheTopAndIsKept)
{
    // Folding Factory leaves 9 visible rows: the FACTORY header, the USER header, A to D and the 3
    // action rows. The height is then 9 × 28 + 8 = 260, while allRows keeps 15 + 5 + 3 = 23.
    for (const auto* name : {"A", "B", "C", "D"})
        addPreset (juce::String ("User/") + name + ".vorn");

    editor->rebuildPresetList();
    auto* content = openBrowser();
    ASSERT_NE (content, nullptr);
    ASSERT_EQ (content->getHeight(), 400);
    const auto top = browserBox()->getY();

    ASSERT_EQ (content->visibleRows[0].name, "FACTORY");
    click (*content, 0);

    EXPECT_EQ (content->visibleRows.size(), 9u);
    EXPECT_EQ (content->getHeight(), 260);
    EXPECT_EQ (browserBox()->getHeight(), 260);
    EXPECT_EQ (browserBox()->getY(), top);
    EXPECT_EQ (content->list.getSelectedRow(), -1);
    EXPECT_TRUE (browserBox() != nullptr) << "a header click leaves the browser open";
    // The box's position is set again by a delayed call after the framework's own layout, so it is
    // checked once more after those calls settle.
    EXPECT_TRUE (settleDelayedCalls (16)) << "the re-anchoring did not run";
    ASSERT_NE (browserBox(), nullptr);
    EXPECT_EQ (browserBox()->getY(), top) << "after the framework's own layout";

    closeBrowser();
    // The fold state is kept in the editor per folder name, so it outlasts the closed browser.
    EXPECT_FALSE (editor->presetFolderExpanded.at ("Factory"));

    content = openBrowser();
    ASSERT_NE (content, nullptr);
    EXPECT_EQ (content->getHeight(), 260);
    EXPECT_EQ (content->allRows.size(), 23u);
    EXPECT_EQ (rowWithKey (content->visibleRows, "Factory/Default"), nullptr);

    // Unfolding again.
    click (*content, 0);
    EXPECT_EQ (content->getHeight(), 400);
    EXPECT_TRUE (editor->presetFolderExpanded.at ("Factory"));
}

TEST_F (Browser, ClickedHeaderScrollsToTheTop)
{
    addPreset ("Live/Set 1.vorn");
    addPreset ("Live/Set 2.vorn");

    for (int i = 1; i <= 20; ++i)
        addPreset ("User/My " + juce::String (i) + ".vorn");

    editor->rebuildPresetList();
    auto* content = openBrowser();
    ASSERT_NE (content, nullptr);
    const auto live = indexOfKey (content->visibleRows, "Live");
    // The FACTORY header and its 14 presets take rows 0 to 14, so LIVE is row 15.
    ASSERT_EQ (live, 15);

    click (*content, live);

    EXPECT_EQ (content->visibleRows[(size_t) live].name, "LIVE");
    // The clicked header scrolls to the top: 28 × 15.
    EXPECT_EQ (content->list.getViewport()->getViewPositionY(), 28 * live);
    EXPECT_EQ (content->getHeight(), 400);
}

// The current preset inside a folded folder: nothing is marked or selected.
TEST_F (Browser, CurrentPresetInAFoldedFolderSelectsNothing)
{
    editor->slotNames[0] = "Factory/Rat Parade";
    editor->presetFolderExpanded["Factory"] = false;
    auto* content = openBrowser();
    ASSERT_NE (content, nullptr);
    EXPECT_EQ (content->list.getSelectedRow(), -1);
    // Only the FACTORY header and the 3 action rows show: 4 × 28 + 8.
    EXPECT_EQ (content->getHeight(), 4 * 28 + 8);
}

TEST (PresetKeys, FactoryKeys)
{
    // Any key with a folder other than User counts as factory, whatever the separator; User
    // matches in any case and after trimming. Bare names and the empty key are not factory, and
    // "Users/x" is, because its folder is not User.
    const std::pair<const char*, bool> cases[]{
        {"Factory/Default", true},
        {"Live/Set 1", true},
        {"Factory\\Default", true},
        {"User/x", false},
        {"user/x", false},
        {" User\\x ", false},
        {"x", false},
        {"", false},
        {"Users/x", true},
    };

    for (const auto& [key, factory] : cases)
        EXPECT_EQ (ZyrAudioProcessorEditor::isFactoryPresetKey (key), factory) << key;
}

// "Delete Current Preset" is greyed and only closes the browser while a factory preset is current.
TEST_F (Browser, DeleteIsGreyedForAFactoryPreset)
{
    addPreset ("User/Mine.vorn");
    editor->rebuildPresetList();

    for (const auto* current : {"Factory/Default", "User/Mine"})
    {
        SCOPED_TRACE (current);
        const bool deletable = juce::String (current).startsWith ("User/");
        editor->slotNames[0] = current;
        auto* content = openBrowser();
        ASSERT_NE (content, nullptr);
        EXPECT_EQ (content->canDeleteCurrent, deletable);

        // The row's text: white when it can delete, else the dark fill colour.
        const auto row = (int) content->visibleRows.size() - 1;
        ASSERT_EQ (content->visibleRows[(size_t) row].kind, deleteAction);
        // Draws the delete row into an image 398 wide, the list's width inside the 406-pixel box,
        // and counts bright, nearly opaque pixels to tell white text from grey.
        juce::Image image (juce::Image::ARGB, 398, 28, true);
        {
            juce::Graphics g (image);
            content->paintListBoxItem (row, g, 398, 28, false);
        }
        int white = 0;

        for (int y = 0; y < 28; ++y)
            for (int x = 0; x < 398; ++x)
                if (const auto p = image.getPixelAt (x, y); p.getAlpha() > 200 && p.getBrightness() > 0.9f)
                    ++white;

        EXPECT_EQ (white > 0, deletable);

        int deletes = 0;
        // Replaces the delete handler with a counter; the box watched before the click must be
        // destroyed whether or not delete ran.
        content->onDelete = [&deletes] { ++deletes; };
        const auto box = watchBrowser();
        click (*content, row);
        EXPECT_EQ (deletes, deletable ? 1 : 0);
        EXPECT_EQ (browserBox(), nullptr) << "the click closes the browser either way";
        expectDeleted (box);
    }
}

TEST_F (Browser, RowsCallTheirActionsAndClose)
{
    auto* content = openBrowser();
    ASSERT_NE (content, nullptr);
    juce::StringArray calls;
    content->onPresetChosen = [&] (const juce::String& key) { calls.add ("load " + key); };
    content->onSave = [&] { calls.add ("save"); };

    const auto box = watchBrowser();
    // A preset row calls onPresetChosen with its key and closes the browser.
    click (*content, indexOfKey (content->visibleRows, "Factory/Rat Parade"));
    EXPECT_EQ (calls, juce::StringArray ("load Factory/Rat Parade"));
    EXPECT_EQ (browserBox(), nullptr);
    expectDeleted (box);

    content = openBrowser();
    ASSERT_NE (content, nullptr);
    content->onSave = [&] { calls.add ("save"); };
    // The third row from the end is the separator and the second is Save.
    click (*content, (int) content->visibleRows.size() - 3);
    EXPECT_NE (browserBox(), nullptr) << "the separator does nothing";
    click (*content, (int) content->visibleRows.size() - 2);
    EXPECT_EQ (calls, juce::StringArray ("load Factory/Rat Parade", "save"));
    EXPECT_EQ (browserBox(), nullptr);
}

// The preset-bar buttons keep their hovered look exactly while the browser is open.
TEST_F (Browser, HoverLockHeldWhileOpen)
{
    // Counts the bar buttons whose menuHoverLock property is set.
    const auto locked = [this]
    {
        int n = 0;

        for (auto* b : {&editor->previousButton, &editor->presetBox, &editor->nextButton})
            n += (bool) b->getProperties().getWithDefault ("menuHoverLock", false) ? 1 : 0;

        return n;
    };

    ASSERT_NE (openBrowser(), nullptr);
    EXPECT_EQ (locked(), 3);
    EXPECT_FLOAT_EQ (editor->presetBox.hoverTo, 1.0f);

    closeBrowser();
    EXPECT_EQ (locked(), 0);
    // After closing, the box's hover target drops to 0 because the mouse is not over the bar in
    // this test.
    EXPECT_FLOAT_EQ (editor->presetBox.hoverTo, 0.0f) << "the mouse is not over the bar";
}

// When the factory presets could not be refreshed, a notice sits above the list.
TEST_F (Browser, NoticeWhenTheFactoryUpdateFailed)
{
    struct Restore
    {
        // Clears the global failure flag when the test scope ends, even when an ASSERT leaves the
        // loop early.
        ~Restore() { factoryPresetUpdateFailed = false; }
    } restore;

    for (const bool failed : {true, false})
    {
        SCOPED_TRACE (failed ? "failed" : "installed");
        factoryPresetUpdateFailed = failed;
        auto* content = openBrowser();
        ASSERT_NE (content, nullptr);
        const auto& notice = content->noticeLabel;
        // The height inside the 4-pixel margins at the top and bottom.
        const auto inner = content->getHeight() - 8;

        EXPECT_EQ (notice.isVisible(), failed);

        if (failed)
        {
            EXPECT_EQ (notice.getParentComponent(), content);
            EXPECT_EQ (notice.getText(),
                       "Some factory presets couldn't be updated. If this continues, contact support.");
            EXPECT_GT (notice.getHeight(), 14);
            EXPECT_LE (notice.getHeight(), inner / 2);
            // The notice takes the top of the inner area, and the list starts below it and loses
            // the same height.
            EXPECT_EQ (content->list.getBounds(),
                       juce::Rectangle<int> (4, 4 + notice.getHeight(), 398, inner - notice.getHeight()));
        }
        else
        {
            EXPECT_EQ (content->list.getBounds(), juce::Rectangle<int> (4, 4, 398, inner));
        }

        closeBrowser();
    }
}

// Without a preset store the browser still offers the default preset and the actions.
TEST_F (Browser, NoPresetStore)
{
    editor->presetStore = nullptr;
    editor->rebuildPresetList();
    // With no store, nothing is listed and the list is not marked as built.
    EXPECT_TRUE (editor->presetList.empty());
    EXPECT_FALSE (editor->presetListBuilt);

    auto* content = openBrowser();
    ASSERT_NE (content, nullptr);
    // The browser still offers Factory/Default under a USER header, followed by the actions.
    EXPECT_EQ (describe (content->allRows), concat ({{"[USER]", "Factory/Default"}, actionRows}));
    EXPECT_EQ (content->allRows[1].name, "Default");
}

// A smooth wheel event that reaches the list as listener of its rows is left to the viewport.
TEST_F (Browser, SmoothWheelFromTheRowsIsLeftToTheViewport)
{
    auto* content = openBrowser();
    ASSERT_NE (content, nullptr);
    auto& list = content->list;
    auto* rows = list.getViewport()->getViewedComponent();
    ASSERT_NE (rows, nullptr);

    juce::MouseWheelDetails wheel{};
    wheel.deltaY = -0.5f;

    for (const bool smooth : {true, false})
    {
        SCOPED_TRACE (smooth ? "smooth" : "discrete");
        list.getViewport()->setViewPosition (0, 0);
        wheel.isSmooth = smooth;
        // A smooth event sent from the rows component must leave the view where it was; a discrete
        // one must scroll it.
        list.mouseWheelMove (mouseAt (*rows, {10.0f, 10.0f}, {10.0f, 10.0f}), wheel);
        EXPECT_TRUE (deliverPostedMessages()); // the scroll bar tells the viewport asynchronously
        EXPECT_EQ (list.getViewport()->getViewPositionY() > 0, !smooth);
    }
}

TEST_F (Browser, HoveredRowFollowsTheMouse)
{
    auto* content = openBrowser();
    ASSERT_NE (content, nullptr);
    auto& list = content->list;

    // y = 61 falls in row 2 (56 to 83).
    list.mouseMove (mouseAt (list, {20.0f, 28.0f * 2 + 5}, {20.0f, 28.0f * 2 + 5}));
    EXPECT_EQ (list.hoveredRow, 2);
    list.getViewport()->setViewPosition (0, 28);
    // Scrolled by 28, y = 5 lands in row 1.
    list.mouseMove (mouseAt (list, {20.0f, 5.0f}, {20.0f, 5.0f}));
    EXPECT_EQ (list.hoveredRow, 1) << "the scroll offset counts";
    // A point left of the list clears the hover, and so does leaving the list.
    list.mouseMove (mouseAt (list, {-3.0f, 5.0f}, {-3.0f, 5.0f}));
    EXPECT_EQ (list.hoveredRow, -1);
    list.mouseMove (mouseAt (list, {20.0f, 5.0f}, {20.0f, 5.0f}));
    list.mouseExit (mouseAt (list, {20.0f, 5.0f}, {20.0f, 5.0f}));
    EXPECT_EQ (list.hoveredRow, -1);
}

//==================================================================================================
// In a real window on a virtual display, in a child process of its own so that no other test of
// this program sees a display: the browser stays open while the process is in front, the bar keeps
// its hover while the mouse leaves it, and the framework's own dismissal (Escape) releases the
// lock, after which the buttons not under the mouse fade out.
ZYR_CHILD_PROCEDURE (browserHoverLockInAWindow)
{
    // 77 tells the parent that no virtual display could be used, and the parent skips the test.
    if (zyr::host::useVirtualDisplay().isNotEmpty())
        return 77;

    int failures = 0;
    const auto check = [&failures] (bool ok, const char* what)
    {
        if (!ok)
        {
            std::fprintf (stderr, "browser window: %s\n", what);
            ++failures;
        }
    };

    ZyrAudioProcessor processor;
    auto editor = std::make_unique<ZyrAudioProcessorEditor> (processor);
    // The window does not own the editor, which is why the content is cleared before the editor is
    // destroyed at the end.
    juce::DocumentWindow window ("ZYR", juce::Colours::black, 0);
    window.setContentNonOwned (editor.get(), true);
    window.setTopLeftPosition (40, 40);
    window.setVisible (true);
    window.toFront (true);

    // In front: a call-out of a process without the input focus closes itself.
    check (zyr::test::editor::waitUntilFocused (window), "the window shows with the input focus");
    auto* peer = window.getPeer();
    check (peer != nullptr && editor->isShowing(), "the editor shows");

    if (peer == nullptr)
        return 1;

    // Converts a point in the editor to window coordinates and feeds a raw mouse event through the
    // peer; the modifiers decide whether it is a move or a press.
    const auto mouseTo = [&] (juce::Point<int> inEditor, juce::ModifierKeys mods)
    {
        const auto at = window.getLocalPoint (editor.get(), inEditor).toFloat();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, mods, 1.0f, 0.0f,
                                juce::Time::currentTimeMillis());
    };

    const std::array<BarButton*, 3> bar{&editor->previousButton, &editor->presetBox, &editor->nextButton};
    const auto barAt = [&bar] (float level)
    { return std::all_of (bar.begin(), bar.end(), [level] (BarButton* b) { return b->hoverLevel == level; }); };

    // A press on the preset box opens the browser; then the mouse goes down to the pedal face.
    const auto onBox = editor->presetBox.getBounds().getCentre();
    // Move onto the preset box, press and release there, then move to a point off the bar.
    mouseTo (onBox, {});
    mouseTo (onBox, juce::ModifierKeys::leftButtonModifier);
    mouseTo (onBox, {});
    mouseTo ({500, 500}, {});

    check (pumpUntil ([&] { return editor->presetCallout != nullptr && editor->presetCallout->isShowing(); }),
           "the browser opens");
    check (pumpUntil ([&] { return barAt (1.0f); }), "the bar is highlighted");
    // Longer than a call-out of a process in the background lives.
    pumpMessages (400);

    auto* box = editor->presetCallout.getComponent();
    check (box != nullptr && box->isShowing(), "the browser is still open 400 ms later");
    // Opened at its anchor with the browser's 406 × 400 size.
    check (box != nullptr && box->getBounds() == juce::Rectangle<int> (54, 55, 406, 400), "at its anchor");
    check (barAt (1.0f), "the bar stays highlighted while the browser is open");

    if (box == nullptr)
        return 1;

    // Escape is sent through the peer, as a real key press would be.
    check (peer->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey)), "Escape reaches the box");
    check (pumpUntil ([&] { return editor->presetCallout == nullptr; }), "Escape closes the browser");
    check (pumpUntil ([&] { return barAt (0.0f); }), "the bar fades out");

    for (auto* button : bar)
        check (!(bool) button->getProperties().getWithDefault ("menuHoverLock", false), "the lock is released");

    window.clearContentComponent();
    editor.reset();
    return failures;
}

TEST (BrowserWindow, HoverLockHeldWhileOpenAndReleasedByEscape)
{
    // libX11 builds its locale tables once, for the first window title, and JUCE unloads the
    // library before a sanitizer's leak check: only the caller names them.
    const auto suppressions =
        juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("lsan-browser-window.supp");
    // Writes a leak-sanitizer suppression file for the setTitle frame and passes it to the child
    // through LSAN_OPTIONS. fast_unwind_on_malloc=0 gives full stacks so the frame can match, and
    // print_suppressions=0 keeps the output quiet.
    suppressions.replaceWithText ("leak:juce::XWindowSystem::setTitle\n");
    const auto code = runChild ({"browserHoverLockInAWindow",
                                 {{"LSAN_OPTIONS", "suppressions=" + suppressions.getFullPathName().toStdString() +
                                                       ":print_suppressions=0:fast_unwind_on_malloc=0"}}});

    // The child returns 77 when it had no virtual display.
    if (code == 77)
        GTEST_SKIP() << "no virtual display (is xvfb installed?)";

    EXPECT_EQ (code, 0) << "failed checks (see above)";
}
