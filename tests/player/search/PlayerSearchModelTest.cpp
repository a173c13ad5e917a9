// The search rows built from the player's memory: per scope, the query match on title and
// subtitle only, the limit, one row per title, subtitle and source, the playlists' count texts,
// the folders of the known tracks and the hint row of an empty result.

#include "player/search/PlayerSearchModel.h"
#include "tests/player/ControllerFixture.h"

#include <gtest/gtest.h>

using namespace tessaly::test::player;

namespace
{
// Writes each row as source:title/subtitle, joined by " | ", so one string comparison checks the
// rows, their order and their number together.
std::string searchRowsText(const std::vector<PlayerSearchResult>& rows)
{
    std::string text;
    for (const auto& row : rows)
    {
        if (!text.empty())
            text += " | ";
        text += (row.sourceLabel + ":" + row.title + "/" + row.subtitle).toStdString();
    }
    return text;
}

class SearchModelTest : public ControllerFixture
{
protected:
    // Searches the fixture's controller and playlists. The default limit of 12 is above what most
    // tests can produce, so rows missing from a result were left out by the rules and not by the
    // limit.
    std::string search(PlayerSearchScope scope, const juce::String& query = {}, int limit = 12)
    {
        return searchRowsText(
            PlayerSearchModelBuilder::buildSearchResults(*controller, playlists, scope, query, limit));
    }

    // Makes a real file under the temporary home. With no title or artist the row must fall back
    // on the file's name and folder.
    PlayerController::Track at(const juce::String& relative, const juce::String& title = {},
                               const juce::String& artist = {})
    {
        auto file = home.home.getChildFile("Music/" + relative);
        file.getParentDirectory().createDirectory();
        file.replaceWithText("x");
        return PlayerController::Track(file, title, artist);
    }
};
} // namespace

TEST_F(SearchModelTest, SongsAndRecentListTheCurrentTrackHistoryAndQueue)
{
    const auto rock = at("rock/anthem.mp3", "Rock Anthem", "Band");
    const auto quiet = at("calm/rocking.mp3", "Quiet", "Duo"); // matches only in its file name
    const auto live = at("Live/Set 1.flac");
    controller->replaceQueue({rock, live}, 0, false);
    // The track rock is the current one, twice in the history and also in the queue. It gives
    // three rows, as the source is part of what makes a row distinct; only the second history
    // entry is dropped.
    controller->setHistory({quiet, rock, rock});

    EXPECT_EQ(search(PlayerSearchScope::Songs),
              "Song:Rock Anthem/Band | Recent:Quiet/Duo | Recent:Rock Anthem/Band | Queue:Rock Anthem/Band | "
              "Queue:Set 1/Live");
    // The query is trimmed and ignores case. Quiet is not found although its file is rocking.mp3,
    // because file names are not searched when a title is present. This scope also labels the
    // current track "Now Playing" instead of "Song".
    EXPECT_EQ(search(PlayerSearchScope::Recent, "  ROCK  "),
              "Now Playing:Rock Anthem/Band | Recent:Rock Anthem/Band | Queue:Rock Anthem/Band");
    EXPECT_EQ(search(PlayerSearchScope::Songs, "   "), search(PlayerSearchScope::Songs));
    // The match is on the text shown: Live is no artist here but the folder name that stands in
    // for one.
    EXPECT_EQ(search(PlayerSearchScope::Songs, "live"), "Queue:Set 1/Live");

    const auto rows =
        PlayerSearchModelBuilder::buildSearchResults(*controller, playlists, PlayerSearchScope::Songs, {}, 12);
    EXPECT_EQ(rows[0].kind, PlayerSearchResultKind::CurrentTrack);
    EXPECT_EQ(rows[0].action, PlayerSearchResultAction::PlayTrack);
    EXPECT_EQ(rows[0].file, rock.file);
    EXPECT_EQ(rows[1].action, PlayerSearchResultAction::PlayTrack);
    // A queue row opens the queue, while current and history rows play their track.
    EXPECT_EQ(rows[3].action, PlayerSearchResultAction::OpenQueue);
    EXPECT_TRUE(rows[3].isSelectable);
}

TEST_F(SearchModelTest, TheLimitKeepsTheFirstRowsInOrder)
{
    std::vector<PlayerController::Track> history;
    for (int i = 0; i < 10; ++i)
        history.push_back(at("h/song" + juce::String(i) + ".mp3", "Song " + juce::String(i)));
    controller->replaceQueue({at("c/current.mp3", "Song now")}, 0, false);
    controller->setHistory(history);
    // The limit counts all sources together: the current track takes one of the four places and
    // the history the other three.
    EXPECT_EQ(search(PlayerSearchScope::Songs, "song", 4),
              "Song:Song now/c | Recent:Song 0/h | Recent:Song 1/h | Recent:Song 2/h");

    // No current position: no current-track row.
    controller->clearQueue();
    EXPECT_LT(controller->getCurrentIndex(), 0);
    // "Song now" was the only title with "now" in it, so without a current track nothing matches
    // and the hint row is returned.
    EXPECT_EQ(search(PlayerSearchScope::Songs, "now"), "Local:No local songs found/Try a title, artist, or filename");
}

TEST_F(SearchModelTest, PlaylistsCountTheirTracks)
{
    // This session is loaded but not in the saved list, so its row below carries the id with an
    // index of -1, while the saved playlist has index 0. One track is singular, zero is plural.
    controller->setLoadedPlaylistSession("id1", "Evening", music.getChildFile("e.json"), {track("one")}, 0);
    playlists.createPlaylist("Empty One");
    EXPECT_EQ(search(PlayerSearchScope::Playlists), "Current Playlist:Evening/1 track | Playlist:Empty One/0 tracks");
    const auto rows =
        PlayerSearchModelBuilder::buildSearchResults(*controller, playlists, PlayerSearchScope::Playlists, {}, 12);
    EXPECT_EQ(rows[0].playlistId, "id1");
    EXPECT_EQ(rows[0].playlistIndex, -1);
    EXPECT_EQ(rows[1].playlistIndex, 0);
    EXPECT_EQ(rows[1].action, PlayerSearchResultAction::OpenPlaylist);
    EXPECT_EQ(rows[1].playlistId, playlists.getPlaylists()[0].id);

    // A session without id and name gives no row, although it holds a track.
    controller->setLoadedPlaylistSession("", "", {}, {track("two")}, 0);
    EXPECT_EQ(search(PlayerSearchScope::Playlists), "Playlist:Empty One/0 tracks");
}

TEST_F(SearchModelTest, FoldersGiveOneRowPerFolder)
{
    std::vector<PlayerController::Track> history;
    // Even numbers go to rock and odd ones to jazz, so ten tracks give two rows, in the order in
    // which the folders are first met.
    for (int i = 0; i < 10; ++i)
        history.push_back(at((i % 2 == 0 ? "rock/" : "jazz/") + juce::String(i) + ".mp3", "T" + juce::String(i)));
    controller->setHistory(history);
    const auto base = home.home.getChildFile("Music").getFullPathName();
    EXPECT_EQ(search(PlayerSearchScope::Folders), "Folder:rock/" + base + "/rock | Folder:jazz/" + base + "/jazz");
    EXPECT_EQ(search(PlayerSearchScope::Folders, "ROCK"), "Folder:rock/" + base + "/rock");
    // A file directly under the root has no folder name to show, so it adds no row and the hint
    // appears.
    controller->setHistory({PlayerController::Track(juce::File("/at-root.mp3"), "Root", {})});
    EXPECT_EQ(search(PlayerSearchScope::Folders), "Folders:Browse folders/Imported music folders will appear here");
}

TEST_F(SearchModelTest, EmptyResultsGiveTheScopesHintRow)
{
    // One track is present, so the empty results below come from the query, the limit of 0 or a
    // scope with no such rows, not from an empty history.
    controller->setHistory({at("a/a.mp3", "Alpha")});
    struct Case
    {
        int scope;
        const char* query;
        int limit;
        std::string expected;
    };
    // The scopes are numbers so that 7, which is no scope, can be passed as well; it still gives
    // one hint row, with empty texts. For songs and playlists the title depends on whether there
    // is a query; the recent hint is the same either way.
    const Case cases[] = {
        {0, "", 0, "Local:Search imported songs/Filename, title, and artist results can plug in here"},
        {0, "zzz", 12, "Local:No local songs found/Try a title, artist, or filename"},
        {1, "", 12, "Playlists:Saved playlists/Playlist names will appear here when available"},
        {1, "zzz", 12, "Playlists:No playlist matches/Playlist names will appear here when available"},
        {2, "zzz", 12, "Folders:No folder matches/Imported music folders will appear here"},
        {3, "zzz", 12, "Recent:Recent listening/Played tracks and queues will appear after playback"},
        {3, "", 0, "Recent:Recent listening/Played tracks and queues will appear after playback"},
        {7, "", 12, ":/"},
    };
    for (const auto& c : cases)
    {
        const auto rows = PlayerSearchModelBuilder::buildSearchResults(*controller, playlists,
                                                                       (PlayerSearchScope) c.scope, c.query, c.limit);
        EXPECT_EQ(searchRowsText(rows), c.expected) << c.scope << " " << c.query;
        // An ASSERT, since the checks after it read rows[0].
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_TRUE(rows[0].isHint);
        EXPECT_FALSE(rows[0].isSelectable);
        EXPECT_EQ(rows[0].action, PlayerSearchResultAction::None);
    }
    EXPECT_EQ(PlayerSearchModelBuilder::scopeName((PlayerSearchScope) 7), "");
    EXPECT_EQ(PlayerSearchModelBuilder::scopeName(PlayerSearchScope::Folders), "Folders");
}

TEST_F(SearchModelTest, TrackRowsWithoutTitleTakeTheFileAndFolder)
{
    // Nothing here creates this file, and the row is still selectable: building it needs a path,
    // not an existing file. The title drops the extension.
    const auto row = PlayerSearchModelBuilder::makeTrackResult(
        PlayerController::Track(juce::File("/x/Live/Set 1.flac"), {}, {}), "Recent",
        PlayerSearchResultKind::HistoryTrack, PlayerSearchResultAction::PlayTrack);
    EXPECT_EQ(row.title, "Set 1");
    EXPECT_EQ(row.subtitle, "Live");
    EXPECT_TRUE(row.isSelectable);
    // A track with no file gets no title and the general subtitle, and cannot be selected, as
    // there is nothing to play.
    const auto empty = PlayerSearchModelBuilder::makeTrackResult(
        PlayerController::Track(), "Recent", PlayerSearchResultKind::HistoryTrack, PlayerSearchResultAction::PlayTrack);
    EXPECT_EQ(empty.title, "");
    EXPECT_EQ(empty.subtitle, "Local Library");
    EXPECT_FALSE(empty.isSelectable);
}
