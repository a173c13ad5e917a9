// The saved-playlist list: search, the three orders, the loaded playlist selected and acted on
// when nothing is selected, exact paths (two files differing in case are two playlists), the
// newest scan winning, and the header layout.

#include "player/mobile/MobilePlaylistView.h"
#include "tests/player/mobile/MobileViewFixture.h"

#include <gtest/gtest.h>

using namespace tessaly::test;
using namespace tessaly::test::player;

namespace
{
// Playlist files are written straight into the manager's folder, and the view finds them by
// scanning. Tests then read the rows through names(), or the full paths where case matters. scan()
// has to follow writePlaylists(), since the view learns of the files from its scans.
class PlaylistListTest : public MobileViewFixture<MobilePlaylistView>
{
protected:
    std::unique_ptr<MobilePlaylistView> makeView(AudioPlayerProcessor& player) override
    {
        return std::make_unique<MobilePlaylistView>(player, *controller, playlists);
    }

    /** Playlist files, each created and modified a minute after the one before. */
    void writePlaylists(std::initializer_list<const char*> names)
    {
        // Starting two hours back keeps the stamps in the past, one minute apart, for up to 120
        // names.
        auto stamp = juce::Time::getCurrentTime() - juce::RelativeTime::hours(2);
        for (const auto* name : names)
        {
            const auto file = playlists.getPlaylistsDirectory().getChildFile(juce::String(name) + ".json");
            // Derived from the name, so the same name gives the same id on each run. "Mix" and
            // "mix" hash differently and get ids of their own; the padding brings each to 32
            // characters.
            const auto id = juce::String::toHexString(juce::String(name).hashCode64()).paddedLeft('0', 32);
            file.replaceWithText(R"({"id":")" + id + R"(","name":")" + juce::String(name) + R"(","tracks":[]})");
            file.setCreationTime(stamp);
            // Has to follow the write, which would set the time to now. Later names get later
            // times, so newest first is the reverse of the argument order.
            file.setLastModificationTime(stamp);
            stamp = stamp + juce::RelativeTime::minutes(1);
        }
    }

    void scan()
    {
        view->scanForPlaylists();
        const auto expected =
            playlists.getPlaylistsDirectory().findChildFiles(juce::File::findFiles, false, "*.json").size();
        // The scan delivers its files later, so messages are pumped until the view lists as many
        // as the folder holds.
        ASSERT_TRUE(pumpUntil([&] { return view->getAllPlaylistFiles().size() == expected; }));
    }

    // The rows as shown, after the search and the sort, without the extension.
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const auto& n : view->getDisplayNames())
            out.push_back(n.toStdString());
        return out;
    }
};
} // namespace

TEST_F(PlaylistListTest, SearchAndOrders)
{
    writePlaylists({"Track 10", "Summer Mix", "Chill", "MIXTAPE", "Track 2", "track 3"});
    scan();
    EXPECT_EQ(view->getSortMode(), MobilePlaylistView::dateModified);
    struct Case
    {
        const char* query;
        int sort;
        std::vector<std::string> expected;
    };
    // The first case is the list above read backwards. The alphabetical order ignores case and
    // compares numbers by value, giving "Track 2", "track 3", "Track 10". A query is trimmed and
    // matches anywhere in the name in either case, so "  mix " finds "MIXTAPE" and "Summer Mix".
    const Case cases[] = {
        {"", MobilePlaylistView::dateModified, {"track 3", "Track 2", "MIXTAPE", "Chill", "Summer Mix", "Track 10"}},
        {"", MobilePlaylistView::alphabetical, {"Chill", "MIXTAPE", "Summer Mix", "Track 2", "track 3", "Track 10"}},
        {"  mix ", MobilePlaylistView::alphabetical, {"MIXTAPE", "Summer Mix"}},
        {"json", MobilePlaylistView::alphabetical, {}}, // the extension is not matched
    };
    for (const auto& c : cases)
    {
        view->setSortMode(c.sort);
        view->setSearchQuery(c.query);
        EXPECT_EQ(names(), c.expected) << c.query << " " << c.sort;
    }

    // Date added: the files' own creation times (which only the file system sets), newest first.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    writePlaylists({"Latest"});
    scan();
    // The last case left "json" as the query, which hides every row.
    view->setSearchQuery({});
    view->setSortMode(MobilePlaylistView::dateAdded);
    EXPECT_EQ(names().front(), "Latest");
}

TEST_F(PlaylistListTest, TheLoadedPlaylistIsSelectedAndTheTargetWhenNothingIs)
{
    // The first two names are separate files only where the file system tells case apart.
    writePlaylists({"Mix", "mix", "Other"});
    const auto dir = playlists.getPlaylistsDirectory();
    controller->setLoadedPlaylistSession("id", "mix", dir.getChildFile("mix.json"), {}, -1);
    scan();
    // An ASSERT, because the row is used as an index below and would be -1 with nothing selected.
    ASSERT_GE(view->getSelectedRow(), 0);
    EXPECT_EQ(view->getVisibleFiles()[view->getSelectedRow()], dir.getChildFile("mix.json"))
        << "the file of that exact name, not the one differing in case";

    juce::File renamed, deleted;
    view->onRenamePlaylist = [&renamed](const juce::File& f) { renamed = f; };
    view->onDeletePlaylist = [&deleted](const juce::File& f) { deleted = f; };
    view->setSearchQuery("other"); // the loaded playlist is not shown
    EXPECT_EQ(view->getSelectedRow(), -1);
    // Nothing is selected, yet the buttons stay enabled because the loaded playlist is the target.
    // Both clicks are posted and reach the callbacks during the pump.
    EXPECT_TRUE(view->getRenameButton().isEnabled());
    view->getRenameButton().triggerClick();
    view->getDeleteButton().triggerClick();
    pumpFor(10);
    EXPECT_EQ(renamed, dir.getChildFile("mix.json"));
    EXPECT_EQ(deleted, dir.getChildFile("mix.json"));

    // A row click passes its file; with no loaded playlist and nothing selected there is no target.
    juce::File opened;
    view->onPlaylistSelected = [&opened](const juce::File& f) { opened = f; };
    // The query "other" still applies, so row 0 is Other.json.
    view->rowClicked(0);
    EXPECT_EQ(opened, dir.getChildFile("Other.json"));
    controller->clearLoadedPlaylistSession();
    view->refresh();
    EXPECT_FALSE(view->hasTargetPlaylist());
    EXPECT_FALSE(view->getDeleteButton().isEnabled());
}

TEST_F(PlaylistListTest, TheNewestScanWins)
{
    writePlaylists({"A", "B"});
    const auto dir = playlists.getPlaylistsDirectory();
    // The first argument is the number of the scan. Handing results in directly fixes the order in
    // which they arrive: 2, then the late 1, which is dropped and leaves two files, then 3, which
    // replaces the list with one.
    view->applyScanResult(2, {dir.getChildFile("A.json"), dir.getChildFile("B.json")});
    view->applyScanResult(1, {dir.getChildFile("A.json")}); // an older scan finishing late
    EXPECT_EQ(view->getAllPlaylistFiles().size(), 2);
    view->applyScanResult(3, {dir.getChildFile("B.json")});
    EXPECT_EQ(view->getAllPlaylistFiles().size(), 1);

    // Scans started one after another: the list is the one of the last.
    writePlaylists({"C"});
    for (int i = 0; i < 4; ++i)
        view->scanForPlaylists();
    ASSERT_TRUE(pumpUntil([this] { return view->getAllPlaylistFiles().size() == 3; }));
    // Leaves time for results of the earlier scans to come in; the count must stay at A, B and C.
    pumpFor(50);
    EXPECT_EQ(view->getAllPlaylistFiles().size(), 3);
}

TEST_F(PlaylistListTest, HeaderButtonsFromTheRight)
{
    // Positions count from the right edge: at 390 the buttons start at 339, 297 and 255, which is
    // 42 apart. The title gets what remains, 240 at 390 and exactly 0 at 150, the narrowest width
    // at which New still has its full 36.
    for (int w : {390, 200, 150})
    {
        view->setSize(w, 700);
        EXPECT_EQ(view->getDeleteButton().getX(), w - 51) << w;
        EXPECT_EQ(view->getRenameButton().getX(), w - 93) << w;
        EXPECT_EQ(view->getNewButton().getX(), w - 135) << w;
        EXPECT_EQ(view->getNewButton().getWidth(), 36) << w;
        EXPECT_EQ(view->getTitleLabel().getWidth(), w - 150) << w;
    }
    // Below 150 the title stays at 0 and does not go negative. New, the leftmost button, gives way
    // first while Delete keeps its width.
    view->setSize(120, 700);
    EXPECT_EQ(view->getTitleLabel().getWidth(), 0);
    EXPECT_LT(view->getNewButton().getWidth(), 36);
    EXPECT_EQ(view->getDeleteButton().getWidth(), 36);
    // At this height nothing is left under the header, and the list's height must be 0, not less.
    view->setSize(390, 72);
    EXPECT_EQ(view->getList().getHeight(), 0);
}
