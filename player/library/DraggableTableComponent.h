#pragma once
// The one list widget of the music views: a single-column table with a multi-row selection of its
// own, a selection bar at its bottom edge while rows are selected (count, "+Q", "+PL"), rows that
// can be dragged out as a text description and dropped back on a gap of the list (reorder), and
// drops of rows from other lists whose description prefix it was told to accept.
//
// A drag description is the list's prefix followed by the dragged rows in ascending order, joined
// by "," without spaces: rows 3, 5 and 7 of the songs list travel as "SongItem:3,5,7".
//
// Drop gaps count from the top of the data, so a drop into a scrolled list lands where the
// indicator shows it. The pointer is followed over the rows as well (hoveredRow), and the row under
// it is passed to the data source's painting.
//
// Threads: the message thread only.

#include "common/LocaleListener.h"
#include "ui/theme/ThemeRefreshable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class DraggableTableComponent : public juce::Component,
                                public Theme::ThemeRefreshable,
                                public juce::TableListBoxModel,
                                public juce::DragAndDropContainer,
                                public juce::DragAndDropTarget,
                                public LocaleListener
{
public:
    /** The rows, supplied by the owner (the table does not own it). */
    class DataSource
    {
    public:
        virtual ~DataSource() = default;
        virtual int getNumRows() = 0;
        /** Paints a row's content over the background the table has filled. */
        virtual void paintRowContent(juce::Graphics& g, int row, int width, int height, bool isSelected, bool isActive,
                                     bool isHovered) = 0;
        /** One of the table's own rows was dropped at a gap (counted before the move). */
        virtual void onRowMoved(int fromRow, int insertIndex) = 0;
    };

    static constexpr int defaultRowHeight = 28;
    static constexpr int selectionBarHeight = 32;

    DraggableTableComponent(const juce::String& name, const juce::String& dragPrefix);
    ~DraggableTableComponent() override;

    // Callbacks to the owner; each is called only when set.
    std::function<void(int row)> onRowClicked;
    std::function<void(int row)> onRowDoubleClicked;
    std::function<void(int fromRow, int insertIndex)> onRowsReordered;
    std::function<void(const juce::SparseSet<int>& selectedRows)> onSelectionChanged;
    std::function<void(const std::vector<int>& rows)> onPlaySelection;
    std::function<void(const std::vector<int>& rows)> onQueueSelection;
    std::function<void(const std::vector<int>& rows)> onAddSelectionToPlaylist;
    std::function<void(const juce::String& prefix, const std::vector<int>& rows, int insertIndex)> onForeignRowsDropped;
    std::function<void(int row, juce::Point<int> screenPosition)> onRowContextMenu;

    /** Stores the rows' source and re-reads the row count. */
    void setDataSource(DataSource* source);
    DataSource* getDataSource() const noexcept { return dataSource; }
    void setDragEnabled(bool enabled) { dragEnabled = enabled; }
    bool isDragEnabled() const noexcept { return dragEnabled; }
    void setMultiSelectEnabled(bool enabled) { multiSelectEnabled = enabled; }
    void setSelectionBarEnabled(bool enabled);
    bool isSelectionBarEnabled() const noexcept { return selectionBarEnabled; }
    void addAcceptedDragPrefix(const juce::String& prefix) { acceptedDragPrefixes.add(prefix); }
    const juce::String& getDragPrefix() const noexcept { return dragPrefix; }

    /** The owner's current row (the playing track), drawn with an accent strip; -1 for none. */
    void setActiveRow(int row);
    int getActiveRow() const noexcept { return activeRow; }

    /** The selection becomes that row alone (and it scrolls into view); no onSelectionChanged. */
    void selectRow(int row);
    /** The selection becomes these rows; then onSelectionChanged. The anchor stays. */
    void selectRows(const juce::SparseSet<int>& rows);
    /** Empties the selection and the anchor; then onSelectionChanged. */
    void clearSelection();
    /** Re-reads the rows and repaints. */
    void refresh();

    const juce::SparseSet<int>& getSelectedRows() const noexcept { return selectedRows; }
    /** The selected rows in ascending order. */
    std::vector<int> getSelectedRowList() const;
    juce::TableListBox& getTable() noexcept { return *table; }
    int getAnchorRow() const noexcept { return anchorRow; }
    int getHoveredRow() const noexcept { return hoveredRow; }
    int getDropInsertIndex() const noexcept { return dropInsertIndex; }
    bool isDragHovering() const noexcept { return dragHoverActive; }

    /** The gap under a point of this component, counted from the top of the data (0 above the
        first row, the row count below the last). */
    int insertIndexAt(juce::Point<int> position) const;

    /** Where the selection bar's parts lie for the current size. */
    struct BarLayout
    {
        juce::Rectangle<int> bar, label, queueButton, playlistButton;
    };
    BarLayout getBarLayout() const;
    bool isSelectionBarShowing() const noexcept { return selectionBarEnabled && !selectedRows.isEmpty(); }

    /** The listener the list's rows report pointer moves to (what keeps hoveredRow current). */
    juce::MouseListener& getRowPointerListener() noexcept { return hoverTracker; }

    /** The translucent shade a row is filled with over the list's ground: deeper when selected,
        a little deeper on even rows. */
    static juce::Colour rowShade(int row, bool selected);

    /** The text of a drag description: prefix then the rows ascending, comma-separated. */
    static juce::String describeRows(const juce::String& prefix, const juce::SparseSet<int>& rows);
    /** The numbers after the prefix, in order; a piece without digits reads 0. */
    static std::vector<int> parseRows(const juce::String& description, const juce::String& prefix);

    // juce::Component
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;

    void localeChanged() override;
    void refreshThemeColours() override;

    // juce::TableListBoxModel
    int getNumRows() override;
    void paintRowBackground(juce::Graphics& g, int rowNumber, int width, int height, bool rowIsSelected) override;
    void paintCell(juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool rowIsSelected) override;
    void cellClicked(int rowNumber, int columnId, const juce::MouseEvent& e) override;
    void cellDoubleClicked(int rowNumber, int columnId, const juce::MouseEvent& e) override;
    juce::var getDragSourceDescription(const juce::SparseSet<int>& currentlySelectedRows) override;

    // juce::DragAndDropTarget
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

private:
    /** Follows the pointer over the list's rows. */
    class HoverTracker : public juce::MouseListener
    {
    public:
        explicit HoverTracker(DraggableTableComponent& t) : owner(t) {}
        void mouseMove(const juce::MouseEvent& e) override;
        void mouseExit(const juce::MouseEvent& e) override;
        void mouseDrag(const juce::MouseEvent& e) override;

    private:
        DraggableTableComponent& owner;
    };

    void applySelectionToList();
    void setHoveredRow(int row);
    void updateHoverFromListPoint(juce::Point<int> pointInList);
    void applyListColours();

    DataSource* dataSource = nullptr;
    juce::String dragPrefix;
    std::unique_ptr<juce::TableListBox> table;
    juce::SparseSet<int> selectedRows;
    int anchorRow = -1;
    int activeRow = -1;
    int dropInsertIndex = -1;
    bool dragHoverActive = false;
    bool dragEnabled = true;
    bool multiSelectEnabled = true;
    bool selectionBarEnabled = true;
    int hoveredRow = -1;
    juce::StringArray acceptedDragPrefixes;
    HoverTracker hoverTracker{*this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DraggableTableComponent)
};
