#pragma once

#include "editor/HoverListBox.h"
#include "editor/PresetRows.h"
#include "editor/dialogs/ModalMessageLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <vector>

namespace VornDialog
{
    // The preset browser inside its call-out: folder headers that fold, preset rows, a separator
    // and the save and delete actions, over a glass card. The call-out box owns it; the callbacks
    // are the only way back to the editor, and each is called through a copy, so the content may
    // be deleted while one runs.
    class PresetCalloutContent : public juce::Component, public juce::ListBoxModel
    {
    public:
        PresetCalloutContent();
        ~PresetCalloutContent() override;

        void paint (juce::Graphics& g) override;
        void resized() override;

        int getNumRows() override;
        void paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
        void listBoxItemClicked (int row, const juce::MouseEvent& event) override;

        // Shows the rows of the expanded folders, fits the height to them (the top edge stays where
        // it was placed) and scrolls as the last action asks.
        void applyHeightToMatchRows();
        bool isFolderExpanded (const PresetRow& row) const;

        // The rows of allRows that show, given the folders' expanded states.
        std::vector<PresetRow> computeVisibleRows() const;
        // The content's height for that many visible rows: at most 14 rows show, more scroll.
        static int heightForRows (int visibleRowCount);

        static constexpr int rowHeight = 28;
        static constexpr int maxShownRows = 14;

        ostrik::ui::ModalMessageLabel noticeLabel;
        std::vector<PresetRow> visibleRows;
        std::vector<PresetRow> allRows;
        std::map<juce::String, bool>* expandedFolders = nullptr;
        std::map<juce::String, bool> ownExpandedFolders;
        std::function<void (const juce::String&)> onPresetChosen;
        std::function<void()> onSave;
        std::function<void()> onDelete;
        std::function<void()> onDismiss;
        bool canDeleteCurrent = false;
        juce::Point<int> anchorPosition;
        bool anchorValid = false;
        bool scrollToCurrentPending = false;
        juce::String lastToggledFolder;
        bool scrollToToggledFolderPending = false;
        HoverListBox list;

    private:
        const std::map<juce::String, bool>& folderStates() const;
        int firstVisibleCurrentRow() const;
        void dismiss();

        JUCE_DECLARE_WEAK_REFERENCEABLE (PresetCalloutContent)
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetCalloutContent)
    };
}
