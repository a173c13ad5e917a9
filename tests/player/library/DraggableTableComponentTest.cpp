// The music views' list: its click table (plain, shift ranges from one anchor, toggles, context
// clicks), drop gaps counted from the top of the data, own-row moves, foreign drops, the drag
// description, the selection bar's buttons and the hover over the rows.

#include "player/library/DraggableTableComponent.h"
#include "tests/ui/KitTestSupport.h"

#include "common/LocaleManager.h"

#include <gtest/gtest.h>

using namespace tessaly::test;

namespace
{
// Data source that records what the table asks of it. A reported move is noted but not carried
// out, so the row order never changes and tests see the plain numbers the table sent.
struct Rows : DraggableTableComponent::DataSource
{
    int count = 12;
    std::vector<std::pair<int, int>> moves;
    // Stays -1 until a row is painted as hovered, which tells "never painted" from row 0.
    int lastHoveredPainted = -1;

    int getNumRows() override { return count; }
    void paintRowContent(juce::Graphics&, int row, int, int, bool, bool, bool hovered) override
    {
        if (hovered)
            lastHoveredPainted = row;
    }
    // The second number is the gap in the list before the row is taken out, not the row's later
    // index.
    void onRowMoved(int from, int to) override { moves.emplace_back(from, to); }
};

// Fixture with a table of twelve rows that counts row clicks and selection notices. The data
// source is declared before the table, so it outlives it.
class TableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LocaleManager::getInstance().initialize("en");
        table.setDataSource(&rows);
        table.setSize(320, 400);
        table.onRowClicked = [this](int) { ++clicks; };
        table.onSelectionChanged = [this](const juce::SparseSet<int>&) { ++selectionNotices; };
    }

    // Passes the click straight to the table's handler. The row comes from the argument; the mouse
    // position is the same for every call and picks nothing.
    void clickRow(int row, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        table.cellClicked(row, 1, mouseAt(table, {10.0f, 10.0f}, mods));
    }

    std::vector<int> selection() const { return table.getSelectedRowList(); }

    // Describes a drag that starts in this same table, with the pointer at the given height.
    juce::DragAndDropTarget::SourceDetails drag(const juce::String& description, int y)
    {
        return {description, &table, {20, y}};
    }

    Rows rows;
    DraggableTableComponent table{"songs", "SongItem:"};
    int clicks = 0;
    int selectionNotices = 0;
};

constexpr auto left = juce::ModifierKeys::leftButtonModifier;
// A real click carries its button along with the keys, so the left button is part of the shift and
// command values.
constexpr auto shift = juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier;
// Outside Apple systems JUCE gives the command modifier the same bit as control, so there this
// value is also a control click.
constexpr auto command = juce::ModifierKeys::commandModifier | juce::ModifierKeys::leftButtonModifier;
constexpr auto right = juce::ModifierKeys::rightButtonModifier;
} // namespace

// A shift click replaces the range instead of adding to it: from anchor 5, a click on 8 selects 5
// to 8, and one on 2 then leaves 2 to 5. A toggle moves the anchor to its row even when it
// deselects that row, so command on 1, 3 and 1 leaves {3} with anchor 1.
TEST_F(TableTest, ClicksFollowTheTableOfModifiers)
{
    struct Click
    {
        int row;
        int mods;
    };
    struct Case
    {
        const char* name;
        bool contextCallback;
        std::vector<Click> clicks;
        std::vector<int> selected;
        int anchor;
        int contextCalls;
    };
    const std::vector<Case> cases = {
        {"plain", false, {{4, left}}, {4}, 4, 0},
        {"shift without an anchor is a plain click", false, {{3, shift}}, {3}, 3, 0},
        {"two shift clicks extend from one anchor", false, {{5, left}, {8, shift}, {2, shift}}, {2, 3, 4, 5}, 5, 0},
        {"command toggles", false, {{1, left}, {3, command}, {1, command}}, {3}, 1, 0},
        {"control without a context callback toggles",
         false,
         {{1, left}, {2, juce::ModifierKeys::ctrlModifier | left}},
         {1, 2},
         2,
         0},
        {"control with a context callback opens the menu",
         true,
         {{1, left}, {6, juce::ModifierKeys::ctrlModifier | left}},
         {6},
         6,
         1},
        {"a context click on a selected row keeps the selection",
         true,
         {{1, left}, {2, shift}, {2, right}},
         {1, 2},
         1,
         1},
        {"a context click on an unselected row selects it alone", true, {{1, left}, {2, shift}, {7, right}}, {7}, 7, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new table for each case, since a selection or anchor left by the previous one would
        // change what a shift click does.
        DraggableTableComponent fresh("t", "T:");
        fresh.setDataSource(&rows);
        int contextCalls = 0;
        int contextRow = -1;
        int rowClicks = 0;
        int notices = 0;
        fresh.onRowClicked = [&](int) { ++rowClicks; };
        fresh.onSelectionChanged = [&](const juce::SparseSet<int>&) { ++notices; };
        // Installed only where the case asks for it, because its mere presence decides whether a
        // control click toggles the row or opens the menu.
        if (c.contextCallback)
            fresh.onRowContextMenu = [&](int row, juce::Point<int>) {
                ++contextCalls;
                contextRow = row;
            };
        for (const auto& click : c.clicks)
            fresh.cellClicked(click.row, 1, mouseAt(fresh, {5.0f, 5.0f}, juce::ModifierKeys(click.mods)));
        EXPECT_EQ(fresh.getSelectedRowList(), c.selected);
        EXPECT_EQ(fresh.getAnchorRow(), c.anchor);
        EXPECT_EQ(contextCalls, c.contextCalls);
        if (c.contextCalls > 0)
        {
            // In the cases with a context click it is the last one, so the reported row must be
            // the last one clicked.
            EXPECT_EQ(contextRow, c.clicks.back().row);
        }
        // Every click that is not a context click gives exactly one row click and one notice. With
        // plain 1, shift 2 and right 7 that makes 3 - 1 = 2, although the right click also changed
        // the selection.
        const int plainClicks = (int) c.clicks.size() - c.contextCalls;
        EXPECT_EQ(rowClicks, plainClicks) << "context clicks report no row click";
        EXPECT_EQ(notices, plainClicks) << "nor a selection change";
        // The table keeps its own selection and passes it on to the inner list, so the two could
        // drift apart.
        EXPECT_EQ(fresh.getTable().getSelectedRows(), fresh.getSelectedRows()) << "the list shows the selection";
    }
}

TEST_F(TableTest, ClicksOutsideTheRowsAndDoubleClicksLeaveTheSelection)
{
    clickRow(2);
    // The rows run from 0 to 11, so 12 is the first number past the end.
    clickRow(12);
    clickRow(-1);
    EXPECT_EQ(selection(), std::vector<int>{2});
    int doubled = -1;
    table.onRowDoubleClicked = [&](int row) { doubled = row; };
    table.cellDoubleClicked(5, 1, mouseAt(table, {5.0f, 5.0f}));
    EXPECT_EQ(doubled, 5);
    EXPECT_EQ(selection(), std::vector<int>{2});

    table.selectRow(4);
    EXPECT_EQ(selection(), std::vector<int>{4});
    EXPECT_EQ(table.getAnchorRow(), 4);
    // Earlier clicks and selectRow() may have been counted already, so the check compares with the
    // count just before the call.
    const int noticesBefore = selectionNotices;
    table.clearSelection();
    EXPECT_TRUE(selection().empty());
    EXPECT_EQ(table.getAnchorRow(), -1);
    EXPECT_EQ(selectionNotices, noticesBefore + 1);
}

// Rows are 28 px high. With four rows the data ends at 112, so a point at 162 is below it and
// gives gap 4, and 31 lies 3 px into row 1 and gives gap 1.
TEST_F(TableTest, DropGapsCountFromTheTopOfTheData)
{
    rows.count = 4;
    table.refresh();
    EXPECT_EQ(table.insertIndexAt({20, 4 * 28 + 50}), 4) << "below the last row";
    EXPECT_EQ(table.insertIndexAt({20, -3}), 0) << "above the first row";
    EXPECT_EQ(table.insertIndexAt({20, 28 + 3}), 1);

    rows.count = 100;
    // The table does not watch its source, so a changed row count has to be followed by refresh().
    table.refresh();
    table.getTable().getViewport()->setViewPosition(0, 28 * 50);
    // The scroll only holds if the list really has the new length; otherwise the view would stop
    // early and the numbers below would mean nothing.
    ASSERT_EQ(table.getTable().getViewport()->getViewPositionY(), 28 * 50);
    // The point at 10 in the view is 1400 + 10 = 1410 px from the top of the data, which falls
    // into row 50.
    EXPECT_EQ(table.insertIndexAt({20, 10}), 50) << "a scrolled list counts the rows above its view";

    table.itemDragEnter(drag("SongItem:1", 10));
    EXPECT_TRUE(table.isDragHovering());
    EXPECT_EQ(table.getDropInsertIndex(), 50);
    // Dropping ends the hover and clears the marked gap as well as moving the row; the checks
    // below cover all three.
    table.itemDropped(drag("SongItem:3", 10));
    ASSERT_EQ(rows.moves.size(), 1u);
    EXPECT_EQ(rows.moves[0], std::make_pair(3, 50));
    EXPECT_FALSE(table.isDragHovering());
    EXPECT_EQ(table.getDropInsertIndex(), -1);
}

// When several rows are dragged within their own table, the first number in the description
// decides and the others are ignored.
TEST_F(TableTest, OwnRowsMoveOnlyTheFirstAndNeverOntoTheirOwnGap)
{
    rows.count = 4;
    table.refresh();
    int reorders = 0;
    table.onRowsReordered = [&](int, int) { ++reorders; };
    // Row 2 dropped 5 px into row 2 would go before itself, so nothing is moved.
    table.itemDropped(drag("SongItem:2", 2 * 28 + 5));
    EXPECT_TRUE(rows.moves.empty()) << "its own gap";
    // The pointer is in row 3, so row 1 moves to gap 3; rows 2 and 3 stay out of it.
    table.itemDropped(drag("SongItem:1,2,3", 3 * 28 + 5));
    ASSERT_EQ(rows.moves.size(), 1u);
    EXPECT_EQ(rows.moves[0], std::make_pair(1, 3));
    table.itemDropped(drag("SongItem:9", 5));
    EXPECT_EQ(rows.moves.size(), 1u) << "a row outside the data";
    // The callback comes with the one real move and not with the two refused drops.
    EXPECT_EQ(reorders, 1);
}

// A table accepts its own prefix and those added to it, compared with case. Switching dragging off
// makes it refuse its own rows too.
TEST_F(TableTest, DropsAreAcceptedByPrefixAndForeignRowsReportTheirNumbers)
{
    DraggableTableComponent playlist("playlist", "PlaylistRow:");
    playlist.setDataSource(&rows);
    playlist.setSize(320, 400);
    playlist.addAcceptedDragPrefix("SongItem:");
    juce::String prefix;
    std::vector<int> dropped;
    int gap = -1;
    playlist.onForeignRowsDropped = [&](const juce::String& p, const std::vector<int>& r, int g) {
        prefix = p;
        dropped = r;
        gap = g;
    };
    EXPECT_TRUE(playlist.isInterestedInDragSource({"SongItem:3,5", &table, {}}));
    EXPECT_TRUE(playlist.isInterestedInDragSource({"PlaylistRow:1", &playlist, {}}));
    EXPECT_FALSE(playlist.isInterestedInDragSource({"FolderItem:1", &table, {}}));
    EXPECT_FALSE(playlist.isInterestedInDragSource({"songitem:1", &table, {}})) << "case matters";
    playlist.setDragEnabled(false);
    EXPECT_FALSE(playlist.isInterestedInDragSource({"PlaylistRow:1", &playlist, {}}));

    // Rows with another table's prefix are handed to the callback with that prefix, so the
    // receiver knows what the numbers refer to. The entry that is no number becomes 0 and keeps
    // its place. The point at 57 px gives gap 2.
    playlist.itemDropped({"SongItem:3,x,7", &table, {5, 2 * 28 + 1}});
    EXPECT_EQ(prefix, "SongItem:");
    EXPECT_EQ(dropped, (std::vector<int>{3, 0, 7}));
    EXPECT_EQ(gap, 2);
}

// The rows are picked in the order 7, 3, 5, but the sparse set keeps its ranges sorted, so the
// description lists them ascending.
TEST_F(TableTest, DraggedRowsTravelAsPrefixAndAscendingNumbers)
{
    juce::SparseSet<int> picked;
    for (int row : {7, 3, 5})
        picked.addRange({row, row + 1});
    EXPECT_EQ(table.getDragSourceDescription(picked).toString(), "SongItem:3,5,7");
    // JUCE's list starts no drag when the description is void, so this is how an empty selection
    // and a table with dragging off prevent one.
    EXPECT_TRUE(table.getDragSourceDescription({}).isVoid());
    table.setDragEnabled(false);
    EXPECT_TRUE(table.getDragSourceDescription(picked).isVoid());
}

TEST_F(TableTest, TheSelectionBarShortensTheListAndRoutesItsButtons)
{
    std::vector<int> queued, played, added;
    table.onQueueSelection = [&](const std::vector<int>& r) { queued = r; };
    table.onPlaySelection = [&](const std::vector<int>& r) { played = r; };
    // The callbacks were set after the table got its size, so the layout is run again before the
    // height is checked.
    table.resized();
    EXPECT_EQ(table.getTable().getHeight(), 400);
    clickRow(2);
    clickRow(4, command);
    // The bar takes 32 px from the bottom of the list while rows are selected: 400 - 32 = 368.
    EXPECT_EQ(table.getTable().getHeight(), 368);

    const auto layout = table.getBarLayout();
    // The bar starts where the shortened list ends. The buttons are 24 px high and centred in it,
    // 368 + 4 = 372, with 8 px between them: 84 + 60 + 8 = 152.
    EXPECT_EQ(layout.bar, juce::Rectangle<int>(0, 368, 320, 32));
    EXPECT_EQ(layout.queueButton, juce::Rectangle<int>(84, 372, 60, 24));
    EXPECT_EQ(layout.playlistButton, juce::Rectangle<int>(152, 372, 60, 24));
    // The buttons are areas of the table and not child components, so a press on the table itself
    // is matched against the layout.
    table.mouseDown(mouseAt(table, {90.0f, 380.0f}));
    EXPECT_EQ(queued, (std::vector<int>{2, 4}));
    table.mouseDown(mouseAt(table, {160.0f, 380.0f}));
    EXPECT_EQ(played, (std::vector<int>{2, 4})) << "no playlist callback: the area plays";
    table.onAddSelectionToPlaylist = [&](const std::vector<int>& r) { added = r; };
    played.clear();
    table.mouseDown(mouseAt(table, {160.0f, 380.0f}));
    EXPECT_EQ(added, (std::vector<int>{2, 4}));
    EXPECT_TRUE(played.empty());

    const auto image = render(table);
    // The point lies inside the queue button, which spans x 84 to 144 and y 372 to 396. Only its
    // opacity is checked, so a change of colours does not break the test.
    EXPECT_EQ(image.getPixelAt(100, 384).getAlpha() > 0, true) << "the queue button is drawn";

    table.clearSelection();
    EXPECT_EQ(table.getTable().getHeight(), 400);
    table.setSelectionBarEnabled(false);
    clickRow(1);
    EXPECT_EQ(table.getTable().getHeight(), 400) << "no bar, no room for it";
}

// The label takes the whole 60 px and both buttons shrink to zero width. All three callbacks are
// set, so a press that still hit a button would be counted.
TEST_F(TableTest, ASixtyPixelTableHasNoRoomForBarButtons)
{
    int calls = 0;
    table.onQueueSelection = [&](const std::vector<int>&) { ++calls; };
    table.onPlaySelection = [&](const std::vector<int>&) { ++calls; };
    table.onAddSelectionToPlaylist = [&](const std::vector<int>&) { ++calls; };
    table.setSize(60, 200);
    clickRow(1);
    const auto layout = table.getBarLayout();
    EXPECT_EQ(layout.label.getWidth(), 60);
    EXPECT_EQ(layout.queueButton.getWidth(), 0);
    EXPECT_EQ(layout.playlistButton.getWidth(), 0);
    // Presses along the bar every 3 px, at a height that lies in its 32 px from 168 to 200.
    for (int x = 0; x < 60; x += 3)
        table.mouseDown(mouseAt(table, {(float) x, 190.0f}));
    EXPECT_EQ(calls, 0);
}

TEST_F(TableTest, ThePointerIsFollowedOverTheRows)
{
    table.refresh();
    // A list has components just for the rows in view, so row 3 has to be laid out before it can
    // be asked for.
    auto* rowComponent = table.getTable().getComponentForRowNumber(3);
    ASSERT_NE(rowComponent, nullptr);
    auto& listener = table.getRowPointerListener();
    // The event's position is relative to the row component, so it has to be converted to the list
    // first: 3 * 28 + 10 = 94, which is in row 3.
    listener.mouseMove(mouseAt(*rowComponent, {30.0f, 10.0f}));
    EXPECT_EQ(table.getHoveredRow(), 3);
    // At 29 the pointer is just below the 28 px row but still inside the list. Clearing the hover
    // here would make it flicker between two rows.
    listener.mouseExit(mouseAt(*rowComponent, {30.0f, 29.0f}));
    EXPECT_EQ(table.getHoveredRow(), 3) << "still over the list, on its way to the next row";
    (void) render(table);
    EXPECT_EQ(rows.lastHoveredPainted, 3) << "the row under the pointer paints as hovered";
    // The table is 400 px high, so 450 is outside it and the hover ends.
    listener.mouseExit(mouseAt(table, {30.0f, 450.0f}));
    EXPECT_EQ(table.getHoveredRow(), -1);
    rows.count = 100;
    table.refresh();
    table.getTable().getViewport()->setViewPosition(0, 28 * 2);
    // This event comes from the list itself and not from a row. With two rows scrolled away, 56 +
    // 10 = 66 px falls into row 2.
    listener.mouseMove(mouseAt(table.getTable(), {30.0f, 10.0f}));
    EXPECT_EQ(table.getHoveredRow(), 2) << "the scroll position counts";
}
