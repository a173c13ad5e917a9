// The player panel's navigation column: its rows and layout, what it highlights for the panel's
// state, the clicks and song drops it reports, and following the playlist list from any thread.

#include "desktop/player/PlayerNavigationComponent.h"
#include "tests/player/PlaylistRig.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/KitTestSupport.h"

#include "common/LocaleManager.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <gtest/gtest.h>

#include <thread>

using namespace tessaly::test;
using namespace tessaly::test::player;

namespace
{
using NavColumn = AudioPlayerPanel::NavigationComponent;
using NavView = AudioPlayerPanel::MainView;

// Drives the navigation column the way the panel and the mouse would: state is written into its
// fields, while mouse and drag events go straight to its content component. Positions come from
// the content's own row tops, so most tests need no pixel offsets of their own, and one test pins
// those offsets down. Nine fixed rows come first, so playlist n is row 9 + n throughout. The
// column is declared last in the fixture and is therefore destroyed before its parent and the
// playlist manager. Changes to the playlists reach the rows only when the message loop is pumped
// or the rows are refreshed.
class NavigationTest : public ::testing::Test
{
protected:
    NavigationTest() { LocaleManager::getInstance().initialize("en"); }

    NavColumn& makeColumn(int playlistCount, int width = 240, int height = 600)
    {
        // The playlists exist before the column is built, so its first set of rows already holds
        // them and callers need not pump.
        for (int i = 0; i < playlistCount; ++i)
            playlists.createPlaylist("Mix " + juce::String(i));
        column = std::make_unique<NavColumn>(playlists);
        parent.addAndMakeVisible(*column);
        column->setBounds(0, 0, width, height);
        return *column;
    }

    /** The top of a row of the content (rows start at 6). */
    int navRowTop(int row) { return column->getContent().rowTop(row); }

    // Only the height varies, because rows span the column. The source is held by pointer, so it
    // must outlive the details.
    static juce::DragAndDropTarget::SourceDetails navDrag(const char* description, juce::Component& source, int y)
    {
        return {juce::var(description), &source, {40, y}};
    }

    PlaylistRig rig;
    PlaylistManager& playlists = rig.playlists;
    juce::Component parent;
    std::unique_ptr<NavColumn> column;
};
} // namespace

TEST_F(NavigationTest, FixedRowsThenOneRowPerPlaylistWithTheirLayout)
{
    auto& nav = makeColumn(0, 240, 200);
    const auto& rows = nav.getRows();
    ASSERT_EQ(rows.size(), 9u);
    std::vector<int> kinds;
    for (const auto& row : rows)
        kinds.push_back(row.kind);
    // The numbers are row kinds: 2 is a view that can be chosen, 1 a spacer, 0 the Library header
    // and 3 the Playlists header.
    EXPECT_EQ(kinds, (std::vector<int>{2, 1, 0, 2, 2, 2, 2, 1, 3}));
    EXPECT_EQ(rows[0].label, "Home");
    EXPECT_EQ(rows[8].label, "Playlists");

    // 8 + 40 + 12 + 32 + 4 x 40 + 12 + 40; the Playlists row starts at 262.
    auto& content = nav.getContent();
    EXPECT_EQ(nav.getRowsHeight(), 304);
    EXPECT_EQ(content.getHeight(), 304) << "taller than the 188-px viewport";
    EXPECT_EQ(content.getWidth(), 220) << "the viewport's width less the scroll bar's 8 px";
    // Rows start at 6, and the eight above take 40 + 12 + 32 + 160 + 12 = 256, which gives 262.
    // The button is centred in its 40 px row: 262 + (40 - 22) / 2 = 271.
    EXPECT_EQ(navRowTop(8), 262);
    EXPECT_TRUE(content.addPlaylistButton->isVisible());
    EXPECT_EQ(content.addPlaylistButton->getBounds(), juce::Rectangle<int>(186, 271, 22, 22));
    // An anchor is its row less 2 px above and below, hence 8 and 36 for a row that starts at 6
    // and is 40 high.
    EXPECT_EQ(content.homeAnchor->getBounds(), juce::Rectangle<int>(8, 8, 204, 36));
    EXPECT_EQ(content.foldersAnchor->getBounds(), juce::Rectangle<int>(8, 6 + 40 + 12 + 32 + 3 * 40 + 2, 204, 36));
    EXPECT_EQ(content.playlistsAnchor->getBounds(), juce::Rectangle<int>(8, 264, 204, 36));
    bool anchorClicks = true, anchorChildClicks = true;
    content.homeAnchor->getInterceptsMouseClicks(anchorClicks, anchorChildClicks);
    EXPECT_FALSE(anchorClicks || anchorChildClicks) << "clicks go through the anchors to the rows";

    // A tall column stretches the content over its viewport.
    nav.setSize(240, 600);
    EXPECT_EQ(content.getHeight(), 588);

    // Below 8 px of width: the button goes to -26 and the anchors have no width.
    nav.setSize(20, 600);
    EXPECT_EQ(content.getWidth(), 0);
    EXPECT_EQ(content.addPlaylistButton->getX(), -26);
    EXPECT_EQ(content.albumsAnchor->getWidth(), 0);
}

TEST_F(NavigationTest, PlaylistRowsFollowTheListAndTheLanguage)
{
    auto& nav = makeColumn(3);
    ASSERT_EQ(nav.getRows().size(), 12u);
    const auto list = playlists.getPlaylists();
    for (int i = 0; i < 3; ++i)
    {
        const auto& row = nav.getRows()[(size_t) (9 + i)];
        EXPECT_EQ(row.kind, NavColumn::playlistItem);
        EXPECT_EQ(row.label, list[(size_t) i].name);
        EXPECT_EQ(row.playlistIndex, i);
        EXPECT_EQ(row.view, (int) NavView::Playlist);
    }
    EXPECT_EQ(nav.getContent().rows.size(), 12u) << "the content paints the same rows";

    LocaleManager::getInstance().initialize("de");
    // The labels are read when the rows are built, so a change of language shows only after this
    // call.
    nav.refreshRows();
    EXPECT_EQ(nav.getRows()[0].label, "Startseite");
    EXPECT_EQ(nav.getRows()[3].label, "Alben");
    EXPECT_EQ(nav.getRows()[9].label, list[0].name) << "playlists keep their own names";
    // The locale manager is one shared instance, so the language is put back for whatever runs
    // next.
    LocaleManager::getInstance().initialize("en");
}

TEST_F(NavigationTest, HighlightsWhatThePanelSaysIsCurrent)
{
    auto& nav = makeColumn(3);
    auto& content = nav.getContent();
    struct Case
    {
        const char* name;
        NavView view;
        int playlist;
        int hover;
        std::vector<int> lit;
    };
    // At most one row is lit without a hover, and a highlighted playlist wins over the view:
    // Albums with playlist 0 lights row 9, not row 3. A hover lights only rows that can be
    // clicked.
    const std::vector<Case> cases = {
        {"a highlighted playlist alone", NavView::Playlist, 2, -1, {11}},
        {"the Playlists header without a playlist", NavView::Playlists, -1, -1, {8}},
        {"a highlighted playlist outshines the header", NavView::Playlists, 1, -1, {10}},
        {"and the view rows", NavView::Albums, 0, -1, {9}},
        {"a library view", NavView::Albums, -1, -1, {3}},
        {"Home", NavView::Home, -1, -1, {0}},
        {"Queue lights nothing", NavView::Queue, -1, -1, {}},
        {"History lights nothing", NavView::History, -1, -1, {}},
        {"Search lights nothing", NavView::Search, -1, -1, {}},
        {"hovering a spacer", NavView::Queue, -1, 1, {}},
        {"hovering the Library header", NavView::Queue, -1, 2, {}},
        {"hovering a playlist", NavView::Queue, -1, 10, {10}},
    };
    for (const auto& c : cases)
    {
        nav.currentView = (int) c.view;
        nav.highlightedPlaylistIndex = c.playlist;
        content.hoverRow = c.hover;
        const auto image = render(content);
        std::vector<int> lit;
        // Unlit rows stay transparent at this spot, so any alpha means a highlight. A lower sample
        // could hit the label's text and count every row as lit.
        for (int row = 0; row < (int) content.rows.size(); ++row)
            if (image.getPixelAt(30, navRowTop(row) + 4).getAlpha() > 0) // above the text, inside a highlight
                lit.push_back(row);
        EXPECT_EQ(lit, c.lit) << c.name;
    }
}

TEST_F(NavigationTest, ClicksReportTheirRow)
{
    auto& nav = makeColumn(3);
    std::vector<juce::String> log;
    nav.onViewSelected = [&](NavView view) { log.push_back("view " + juce::String((int) view)); };
    nav.onPlaylistsHeaderClicked = [&] { log.push_back("playlists"); };
    nav.onPlaylistSelected = [&](int index) { log.push_back("playlist " + juce::String(index)); };
    nav.onAddPlaylistClicked = [&] { log.push_back("add"); };
    auto& content = nav.getContent();
    // These include the edges: 39 px into row 6 is its last pixel, and the very top of row 8
    // already belongs to it. With three playlists the last row is 11, so row 12 lies past the end,
    // and y 2 is above the first row at 6.
    const std::vector<std::pair<int, const char*>> cases = {
        {navRowTop(0) + 20, "view 0"},     {navRowTop(1) + 5, nullptr},   {navRowTop(2) + 10, nullptr},
        {navRowTop(3) + 20, "view 3"},     {navRowTop(6) + 39, "view 6"}, {navRowTop(8), "playlists"},
        {navRowTop(10) + 1, "playlist 1"}, {navRowTop(12) + 1, nullptr},  {2, nullptr},
    };
    for (const auto& [y, expected] : cases)
    {
        log.clear();
        content.mouseDown(mouseAt(content, {60.0f, (float) y}));
        EXPECT_EQ(log, expected == nullptr ? std::vector<juce::String>{} : std::vector<juce::String>{expected})
            << "y " << y;
    }
    log.clear();
    click(*content.addPlaylistButton);
    EXPECT_EQ(log, std::vector<juce::String>{"add"});

    nav.onViewSelected = nullptr;
    // Without a handler the click must pass quietly. Calling an empty std::function would throw.
    content.mouseDown(mouseAt(content, {60.0f, (float) navRowTop(0) + 20}));

    // The pointer is followed over the rows.
    content.mouseMove(mouseAt(content, {60.0f, (float) navRowTop(4) + 3}, {}));
    EXPECT_EQ(content.hoverRow, 4);
    // Leaving must reset the row to -1, or the last one would stay lit with no pointer over it.
    content.mouseExit(mouseAt(content, {60.0f, -5.0f}, {}));
    EXPECT_EQ(content.hoverRow, -1);
}

TEST_F(NavigationTest, SongsDroppedOnAPlaylistRowAreReported)
{
    auto& nav = makeColumn(3);
    auto& content = nav.getContent();
    juce::Component source;
    std::vector<std::pair<int, std::vector<int>>> drops;
    nav.onSongsDroppedOnPlaylist = [&](int index, const std::vector<int>& rows) { drops.push_back({index, rows}); };

    EXPECT_TRUE(content.isInterestedInDragSource(navDrag("SongItem:3,5", source, 0)));
    EXPECT_FALSE(content.isInterestedInDragSource(navDrag("PlaylistRow:1", source, 0)));
    // The prefix is matched with its case, so the same word in lower case is refused.
    EXPECT_FALSE(content.isInterestedInDragSource(navDrag("songitem:1", source, 0)));

    content.itemDragEnter(navDrag("SongItem:3,5", source, navRowTop(10) + 10));
    EXPECT_EQ(content.dropTargetRow, 10);
    content.itemDragMove(navDrag("SongItem:3,5", source, navRowTop(0) + 10));
    EXPECT_EQ(content.dropTargetRow, -1) << "only playlist rows take songs";

    struct Case
    {
        const char* description;
        int row;
        std::vector<std::pair<int, std::vector<int>>> expected;
    };
    // Row 10 is playlist 1, because 10 - 9 = 1. In "-2,x,4" the negative number is dropped, x
    // reads as 0 and 4 is kept. When no row number is left, as with "-1", nothing is reported.
    const std::vector<Case> cases = {
        {"SongItem:3,5", 10, {{1, {3, 5}}}},
        {"SongItem:3,5", 0, {}},
        {"SongItem:-2,x,4", 11, {{2, {0, 4}}}},
        {"SongItem:-1", 9, {}},
        {"PlaylistRow:1", 10, {}},
    };
    for (const auto& c : cases)
    {
        drops.clear();
        // Entering first sets the target row when songs are over a playlist, so the -1 checked
        // after the drop shows that it was cleared.
        content.itemDragEnter(navDrag(c.description, source, navRowTop(c.row) + 10));
        content.itemDropped(navDrag(c.description, source, navRowTop(c.row) + 10));
        EXPECT_EQ(drops, c.expected) << c.description << " on row " << c.row;
        EXPECT_EQ(content.dropTargetRow, -1) << "every drop clears the highlight";
    }
}

TEST_F(NavigationTest, FollowsThePlaylistListFromAnyThread)
{
    auto& nav = makeColumn(2);
    std::thread([&] { playlists.createPlaylist("From elsewhere"); }).join();
    // Nine fixed rows and two playlists make 11, so 12 is reached only when the new playlist has
    // come through.
    ASSERT_TRUE(pumpUntil([&] { return nav.getRows().size() == 12u; }));

    // Rows keep painting while another thread reloads the list.
    {
        const PlaylistReloader reloader(playlists); // tells the listeners, posted to the message thread
        for (int frame = 0; frame < 30; ++frame)
        {
            (void) render(nav);
            // Rebuilding the rows here, on top of the posted notices, makes the column read the
            // list while the other thread is reloading it.
            nav.refreshRows();
            pumpFor(1);
        }
    }
    // Lets the remaining notices arrive before counting. Reloading must neither lose nor double a
    // playlist, so the count is still 9 + 3.
    pumpFor(20);
    EXPECT_EQ(nav.getRows().size(), 12u);

    // A column off its parent ignores the notice; a notice posted before the column went does nothing.
    parent.removeChildComponent(&nav);
    playlists.createPlaylist("Unseen");
    pumpFor(20);
    EXPECT_EQ(nav.getRows().size(), 12u);
    std::thread([&] { playlists.createPlaylist("Late"); }).join();
    column.reset();
    pumpFor(20);
}
