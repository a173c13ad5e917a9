// The desktop player panel and the player engine in step: the history, up-next and playlist
// mirrors, the queue, history and transport commands, the playlist card's commands and the
// saved-playlist dialogs, and notices from other threads.

#include "tests/player/panel/PlayerPanelFixture.h"
#include "tests/ui/KitTestSupport.h"
#include "tests/ui/dialogs/BoxKeyboardCheck.h"

#include "processor/player/PlayerJsonFile.h"
#include "player/home/AudioHistoryComponent.h"
#include "player/library/AudioLibraryComponent.h"
#include "player/library/AudioPlayerComponent.h"
#include "player/library/AudioPlaylistComponent.h"
#include "ui/dialogs/CustomConfirmDialog.h"
#include "ui/dialogs/CustomInputDialog.h"
#include "ui/dialogs/CustomNotificationDialog.h"

#include <numeric>
#include <thread>

using namespace tessaly::test;
using namespace tessaly::test::player;

namespace
{
// Tests of the panel against the shared engine. Commands go in through the panel, the engine or a
// list component, and the result is read from the other side: the engine's queue as titles, or the
// rows the panel mirrors. Some tests call a sync method to mirror at once, others pump the message
// loop and let the engine's notices do it.
class PanelEngineTest : public PlayerPanelFixture
{
protected:
    /** The engine's queue as titles. */
    static std::vector<juce::String> queueTitles() { return titlesOf(engine().getQueue()); }

    static std::vector<juce::String> namesOf(std::initializer_list<const char*> names)
    {
        // Turns the literals into strings, so that two title lists can be compared as a whole.
        return std::vector<juce::String>(names.begin(), names.end());
    }

    /** A saved playlist with these songs; its index in the manager's list. */
    static int savedPlaylist(const juce::String& name, const std::vector<Track>& tracks)
    {
        std::vector<PlaylistItem> items;
        for (const auto& t : tracks)
            items.emplace_back(t.file, t.title, t.artist);
        auto& lists = PlaylistManager::getInstance();
        const auto record = lists.createPlaylistWithTracks(name, items);
        // A helper that returns a value cannot use the ASSERT form, which only works in functions
        // returning void. The id is therefore read with a fallback, and a failed creation ends in
        // -1.
        EXPECT_TRUE(record.has_value());
        const auto id = record.has_value() ? record->id : juce::String();
        // The list is loaded again before the search. The index is looked up by id, not taken as
        // the last one, so the helper does not depend on how the list is ordered. It holds only
        // until playlists are added or removed.
        lists.loadPlaylistList();
        const auto all = lists.getPlaylists();
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].id == id)
                return (int) i;
        return -1;
    }
};
} // namespace

TEST_F(PanelEngineTest, TheMirrorsShowFiftyHistoryRowsAndAHundredAfterTheCurrentEntry)
{
    auto& p = makePanel();
    auto& history = *p.getHistoryComponent();

    auto played = songs(60, "H");
    engine().setHistory(played);
    p.syncHistoryFromController();
    EXPECT_EQ(history.getHistoryItems().size(), 50u);

    struct Case
    {
        int queueSize, current;
        std::vector<juce::String> firstRows;
        size_t rows;
    };
    // Song numbers start at 0. With 151 entries and the first one current, 150 follow and the
    // mirror stops at 100. With 5 entries and index 3 current only "Q4" follows, and after the
    // last one there is nothing.
    for (const auto& c : {Case{151, 0, {"Q1", "Q2"}, 100}, Case{5, 3, {"Q4"}, 1}, Case{5, 4, {}, 0}})
    {
        engine().replaceQueue(songs(c.queueSize, "Q"), c.current, false);
        p.syncQueueFromController();
        const auto& upNext = history.getQueueItems();
        // Ends the test on a wrong size, since the loop below reads rows by index.
        ASSERT_EQ(upNext.size(), c.rows) << c.queueSize << " at " << c.current;
        for (size_t i = 0; i < c.firstRows.size(); ++i)
            EXPECT_EQ(upNext[i].title, c.firstRows[i]);
    }
}

TEST_F(PanelEngineTest, TheCurrentTrackTwiceInTheHistoryMarksTheLaterRowAndTakesItOutOfTheSelection)
{
    auto& p = makePanel();
    auto& history = *p.getHistoryComponent();
    const auto tracks = songs(4, "T");
    engine().replaceQueue({tracks[1]}, 0, false);
    // The current track stands in rows 1 and 3 of this history.
    engine().setHistory({tracks[0], tracks[1], tracks[2], tracks[1], tracks[3]});
    p.syncHistoryFromController();
    juce::SparseSet<int> rows;
    // The end of the range is not included, so this selects rows 2 and 3.
    rows.addRange({2, 4});
    history.historyTable.selectRows(rows);

    // The second sync has a selection to work on: row 3 becomes the active row and leaves the
    // selection, which would otherwise show it in two ways at once.
    p.syncHistoryFromController();
    EXPECT_EQ(history.getCurrentHistoryRow(), 3);
    EXPECT_EQ(history.historyTable.getActiveRow(), 3);
    EXPECT_EQ(history.historyTable.getSelectedRowList(), std::vector<int>{2}) << "the other selected row stays";

    // Only the file is deleted; the engine still names this track as its current one.
    tracks[1].file.deleteFile();
    p.syncHistoryFromController();
    p.syncTrackFromController();
    EXPECT_EQ(history.getCurrentHistoryRow(), -1) << "a current track whose file is gone marks no row";
    EXPECT_NE(p.getPlayerComponent()->getTrackTitle(), "T1") << "the card shows no track";
}

TEST_F(PanelEngineTest, PlayingFromTheCardUsesItsRowsWhenTheEngineHoldsNoLoadedTracks)
{
    auto& p = makePanel();
    const auto tracks = songs(4, "C");
    std::vector<PlaylistItem> rows;
    for (const auto& t : tracks)
        rows.emplace_back(t.file, t.title, t.artist);
    p.getPlaylistComponent()->setTracks(rows, "Card", -1, -1);
    // The point of the test: with no loaded tracks in the engine, the rows on the card are the
    // only source for the queue.
    ASSERT_TRUE(engine().getLoadedPlaylistTracks().empty());

    p.loadTrackAtIndex(2);
    EXPECT_EQ(queueTitles(), namesOf({"C0", "C1", "C2", "C3"}));
    EXPECT_EQ(engine().getCurrentIndex(), 2);
    EXPECT_EQ((int) tree.state.getProperty("player_selected_index"), -1) << "saved from the card's selection";

    // The card has rows 0 to 3, so 4 is the first index past the end.
    p.loadTrackAtIndex(4);
    EXPECT_EQ(engine().getCurrentIndex(), 2) << "a row outside the playlist does nothing";
}

TEST_F(PanelEngineTest, APlaylistOpenedFromTheBrowserIsTheOneWhoseTracksAreLoaded)
{
    auto& p = makePanel();
    // A first playlist with other songs, so that a wrong index would show up in the titles.
    savedPlaylist("Alpha", songs(2, "A"));
    const int beta = savedPlaylist("Beta", songs(3, "B"));
    p.loadPlaylistFromBrowser(beta, true);
    EXPECT_EQ(engine().getLoadedPlaylistName(), "Beta");
    EXPECT_EQ(titlesOf(engine().getLoadedPlaylistTracks()), namesOf({"B0", "B1", "B2"}));
    EXPECT_EQ(p.getMainView(), AudioPlayerPanel::MainView::Playlist);
    EXPECT_EQ(p.getNavPlaylistIndex(), beta);
    EXPECT_EQ(queueTitles(), namesOf({"B0", "B1", "B2"}));

    const auto empty = savedPlaylist("Empty", {});
    // A queue of one known song, to see that opening the empty playlist does not replace or clear
    // it.
    engine().replaceQueue(songs(1, "X"), 0, false);
    p.loadPlaylistFromBrowser(empty, true);
    EXPECT_EQ(engine().getLoadedPlaylistSelectionIndex(), -1);
    EXPECT_EQ(queueTitles(), namesOf({"X0"})) << "an empty playlist starts nothing";
}

TEST_F(PanelEngineTest, NextAndPreviousFollowTheRepeatModeAndThePosition)
{
    auto& p = makePanel();
    using Repeat = PlayerController::RepeatMode;
    struct Case
    {
        Repeat mode;
        int current;
    };
    // Next on the last of ten entries: with repeat off and repeat one the index stays at 9, with
    // repeat all it wraps to 0.
    for (const auto c : {Case{Repeat::off, 9}, Case{Repeat::all, 0}, Case{Repeat::one, 9}})
    {
        engine().replaceQueue(songs(10, "N"), 9, false);
        engine().setRepeatMode(c.mode);
        engine().play(Source::ui);
        p.nextTrack();
        EXPECT_EQ(engine().getCurrentIndex(), c.current) << (int) c.mode;
    }
    // Set back for the second half, which thus also shows that previous wraps from the first entry
    // to the last without repeat all.
    engine().setRepeatMode(Repeat::off);

    // Previous: back to the start past 3 s, else the entry before (wrapping from the first).
    std::vector<Track> tones{Track(songFile("P0", true), "P0", "A"), Track(songFile("P1", true), "P1", "A"),
                             Track(songFile("P2", true), "P2", "A")};
    showFully(); // the panel's player holds the claim
    struct Step
    {
        int current;
        double position;
        int expectedIndex;
        double expectedPosition;
    };
    for (const auto s : {Step{1, 3.5, 1, 0.0}, Step{0, 2.0, 2, 0.0}})
    {
        engine().replaceQueue(tones, s.current, false);
        // Loads the current track into the player that holds the claim. Only then is there a
        // length, and a position to seek to.
        engine().syncActiveProcessorToCurrentTrack(false);
        // Loading takes a while, so the test waits until the length is known, for 2 s at most. A
        // seek before that would not reach the positions wanted here.
        pumpUntil([] { return engine().getLength() > 5.0; }, 2000);
        engine().seekTo(s.position, Source::ui);
        pumpFor(5);
        // A precondition: if the seek did not arrive, the checks after the press would say nothing
        // about the button. The length is printed because a track that is not loaded is the likely
        // reason.
        ASSERT_NEAR(engine().getPosition(), s.position, 0.01) << engine().getLength();
        p.previousTrack();
        pumpFor(10);
        EXPECT_EQ(engine().getCurrentIndex(), s.expectedIndex) << s.position;
        EXPECT_NEAR(engine().getPosition(), s.expectedPosition, 0.05) << s.position;
    }
}

TEST_F(PanelEngineTest, UpNextRowsMapOntoTheEngineQueueAndEditsKeepTheEntriesBeyondTheShownOnes)
{
    auto& p = makePanel();
    auto& history = *p.getHistoryComponent();
    engine().replaceQueue(songs(10, "U"), 4, false);
    p.syncQueueFromController();
    // Up-next rows start right behind the current entry, so row 2 with entry 4 current is 4 + 1 +
    // 2 = 7.
    p.playUpNextEntry(2);
    EXPECT_EQ(engine().getCurrentIndex(), 7);
    engine().stop(Source::ui);

    // 150 entries after the current one: the list shows 100, an edit keeps the other 50.
    engine().replaceQueue(songs(151, "L"), 0, false);
    pumpFor(10);
    ASSERT_EQ(history.getQueueItems().size(), 100u);
    history.moveQueueItem(0, 1);
    // Read without pumping the loop: the edit reaches the engine's queue in the same call.
    const auto titles = queueTitles();
    ASSERT_EQ(titles.size(), 151u);
    EXPECT_EQ(titles[1], "L2");
    EXPECT_EQ(titles[2], "L1");
    // The shown rows are entries 1 to 100 of the engine's queue, so "L101" is the first one the
    // list does not show. Writing the shown rows back as the whole queue would lose it and the 49
    // behind it.
    EXPECT_EQ(titles[101], "L101");
    EXPECT_EQ(titles[150], "L150");
}

TEST_F(PanelEngineTest, DropsAndHistoryRowsGoIntoTheUpNextList)
{
    auto& p = makePanel();
    auto& history = *p.getHistoryComponent();
    engine().replaceQueue(songs(4, "Q"), 0, false);
    pumpFor(10);
    auto card = songs(8, "S");
    std::vector<PlaylistItem> rows;
    for (const auto& t : card)
        rows.emplace_back(t.file, t.title, t.artist);
    p.getPlaylistComponent()->setTracks(rows, "Card", -1, -1);

    // Position 1 counts up-next rows. The current entry "Q0" stands before them in the engine, so
    // there the two songs arrive at index 2. They keep the order in which they were dragged.
    p.insertDroppedIntoUpNext("PlaylistRow:", {5, 6}, 1);
    EXPECT_EQ(titlesOf(history.getQueueItems()), namesOf({"Q1", "S5", "S6", "Q2", "Q3"}));
    EXPECT_EQ(queueTitles(), namesOf({"Q0", "Q1", "S5", "S6", "Q2", "Q3"}));
    p.insertDroppedIntoUpNext("FolderItem:", {0}, 0);
    EXPECT_EQ(history.getQueueItems().size(), 5u) << "another prefix changes nothing";

    // 99 up next plus three history rows: one fits, and the Queue tab flashes.
    engine().replaceQueue(songs(100, "F"), 0, false);
    pumpFor(10);
    engine().setHistory(songs(3, "H"));
    p.syncHistoryFromController();
    ASSERT_EQ(history.getQueueItems().size(), 99u);
    p.queueHistoryRows({0, 1, 2});
    EXPECT_EQ(history.getQueueItems().size(), 100u);
    // The rows are taken in the order given, so the first one gets the last free place and the
    // other two are left out.
    EXPECT_EQ(history.getQueueItems().back().title, "H0");
    EXPECT_FLOAT_EQ(history.getQueuePulse(), 1.0f);
}

TEST_F(PanelEngineTest, LibraryFilesPlayNextInOrderAndASingleTrackReplacesTheQueue)
{
    auto& p = makePanel();
    engine().replaceQueue(songs(6, "E"), 4, false);
    const auto abc = songs(3, "N");
    p.playNextFiles({abc[0].file, abc[1].file, abc[2].file});
    // The files go in as a block behind the current entry "E4". Inserting them one by one at the
    // same place would turn their order round.
    EXPECT_EQ(queueTitles(), namesOf({"E0", "E1", "E2", "E3", "E4", "N0", "N1", "N2", "E5"}));

    p.playSingleFile(abc[1].file);
    const auto queue = engine().getQueue();
    ASSERT_EQ(queue.size(), 1u);
    // Only a file was handed over, so the title is its name without the extension, and the artist
    // is the localised text for an unknown one.
    EXPECT_EQ(queue[0].title, "N1");
    EXPECT_EQ(queue[0].artist, LocaleManager::getInstance().getString("audioplaylist_unknown_artist"));
    EXPECT_EQ(engine().getCurrentIndex(), 0);
}

TEST_F(PanelEngineTest, AShuffleIsAPermutationOfTheCardAndPlaysItsFirstEntry)
{
    auto& p = makePanel();
    auto tracks = songs(5, "R");
    std::vector<PlaylistItem> rows;
    for (const auto& t : tracks)
        rows.emplace_back(t.file, t.title, t.artist);
    p.getPlaylistComponent()->setTracks(rows, "Card", -1, -1);
    // Replaces the random numbers with fixed ones. A truly random order of five songs would come
    // out unchanged once in 120 runs, and the check that the order differs would then fail by
    // chance.
    p.randomBelow = [](int bound) { return bound / 2; };

    p.shuffleAndPlay(0);
    EXPECT_TRUE(engine().getQueue().empty()) << "shuffle off changes nothing";

    p.shuffleAndPlay(1);
    auto shuffled = queueTitles();
    EXPECT_NE(shuffled, namesOf({"R0", "R1", "R2", "R3", "R4"}));
    // The shuffled order becomes the loaded playlist as well as the queue, so the two stay in
    // step.
    EXPECT_EQ(titlesOf(engine().getLoadedPlaylistTracks()), shuffled);
    // Sorted, the titles must be the five of the card again: none lost, none twice.
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, namesOf({"R0", "R1", "R2", "R3", "R4"}));
    EXPECT_EQ(engine().getCurrentIndex(), 0);
}

TEST_F(PanelEngineTest, TheRowMenuActsOnTheTrackItOpenedOnEvenWhenTheRowsMoved)
{
    auto& p = makePanel();
    const auto tracks = songs(4, "M");
    const int index = savedPlaylist("Menu", tracks);
    p.loadPlaylistFromBrowser(index, false);
    auto& card = *p.getPlaylistComponent();
    const auto idOf = [&card](int row) {
        // The id comes from the full path of the file, so it stays the same wherever the row
        // moves.
        return Track::idForPath(card.getTracks()[(size_t) row].file.getFullPathName());
    };

    const auto m1 = idOf(1);
    // The target counts positions before the row is taken out, so 4 is behind the last of four
    // rows and the order becomes M0, M2, M3, M1. Row 1, which the menu was opened on, now holds
    // M2.
    card.moveTrack(1, 4); // M1 is now the last row; the menu still names it
    // Result 4 is the removal and 3, further down, is up next. The row passed along is out of
    // date; the id decides.
    p.applyPlaylistRowMenuResult(4, 1, m1);
    EXPECT_EQ(titlesOf(card.getTracks()), namesOf({"M0", "M2", "M3"}));
    EXPECT_EQ(titlesOf(PlaylistManager::getInstance().loadPlaylistTracks(index)), namesOf({"M0", "M2", "M3"}))
        << "the edited playlist is stored";

    p.applyPlaylistRowMenuResult(4, 1, m1);
    EXPECT_EQ(card.getTracks().size(), 3u) << "a track gone since the menu opened is left alone";

    engine().replaceQueue(songs(3, "Q"), 1, false);
    // Row 2 of the card is now M3. With entry 1 current it goes to index 2, before "Q2", and the
    // queue is not replaced.
    p.applyPlaylistRowMenuResult(3, 2, idOf(2));
    EXPECT_EQ(queueTitles(), namesOf({"Q0", "Q1", "M3", "Q2"})) << "up next goes after the current entry";
}

TEST_F(PanelEngineTest, AddingToASavedPlaylistSkipsDuplicatesAndTellsOnce)
{
    auto& p = makePanel();
    showFully(); // its notices stand over it where it shows
    const auto road = songs(2, "Road");
    savedPlaylist("Road", road);
    const auto extra = songFile("Extra");
    const auto id = PlaylistManager::getInstance().getPlaylists()[0].id;

    // The same path in another letter case counts as the same song (the file exists here too, in
    // the temporary home: the folders above it keep their case).
    const auto root = home.root.getFullPathName();
    ASSERT_TRUE(road[0].file.getFullPathName().startsWith(root + "/"));
    // Only the part below the temporary home is put in capitals, and the file is really created
    // there, so that this path can be told from a missing file on systems where letter case
    // matters.
    const juce::File shouting(root + road[0].file.getFullPathName().substring(root.length()).toUpperCase());
    ASSERT_TRUE(shouting.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE(shouting.replaceWithText("x"));
    p.addFilesToSavedPlaylist({shouting, road[1].file, extra}, id);
    pumpFor(5);
    // Three files were given: two count as present already and only "Extra" is added to the two
    // stored ones. The two skipped songs share one notice that gives their number.
    EXPECT_EQ(PlaylistManager::getInstance().loadPlaylistTracks(id).size(), 3u);
    auto* notice = p.getNoticeDialog();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->getMessage().contains("2 selected songs are already in \"Road\"")) << notice->getMessage();

    p.showDuplicateSongsNotice({extra}, {});
    // Fetched anew, because the second notice replaces the first and the earlier pointer must not
    // be used any more. A single duplicate is named by its title instead of being counted.
    auto* second = p.getNoticeDialog();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->getMessage().contains("\"Extra\" is already in this playlist")) << second->getMessage();
    EXPECT_EQ(p.getDialogOverlay().getNumChildComponents(), 2)
        << "a second notice replaces the first (it and the sheet behind it)";
    second->onClose();
    // The dialog is taken down by the message loop and not inside its own close call, so the
    // pointer is gone only after this.
    pumpFor(10);
    EXPECT_EQ(p.getNoticeDialog(), nullptr);
}

TEST_F(PanelEngineTest, RenamingAndDeletingActOnThePlaylistNamedWhenTheDialogOpened)
{
    auto& p = makePanel();
    const int mix = savedPlaylist("Mix", songs(2, "X"));
    p.loadPlaylistFromBrowser(mix, false);

    p.showRenameLoadedPlaylistDialog();
    auto* rename = p.getInputDialog();
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(rename->getTextEditor().getText(), "Mix");
    rename->getTextEditor().setText("Mix 2");
    click(rename->getConfirmButton());
    pumpFor(10);
    EXPECT_EQ(p.getInputDialog(), nullptr);
    // The new name has to reach both places: the session of the loaded playlist and the stored
    // list.
    EXPECT_EQ(engine().getLoadedPlaylistName(), "Mix 2");
    EXPECT_EQ(PlaylistManager::getInstance().getPlaylists()[0].name, "Mix 2");

    // The loaded playlist changes while the confirmation is open: the one it named is deleted.
    const int other = savedPlaylist("Other", songs(1, "O"));
    p.showDeleteLoadedPlaylistDialog();
    // The question was asked about "Mix 2". The dialog has to keep the playlist it named: asking
    // again on confirm which one is loaded would delete "Other".
    p.loadPlaylistFromBrowser(other, false);
    click(p.getConfirmDialog()->getConfirmButton());
    pumpFor(10);
    const auto left = PlaylistManager::getInstance().getPlaylists();
    // Ends the test if the wrong number is left, since the next line reads the first entry.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].name, "Other");
    EXPECT_EQ(engine().getLoadedPlaylistName(), "Other") << "the session of another playlist stays";

    // Deleting the loaded playlist from the library clears the session.
    p.setMainView(AudioPlayerPanel::MainView::Playlists);
    // Chooses the row through the table's own click callback, so the library's selection is set
    // the way a click sets it.
    p.getLibraryComponent()->getPlaylistsTable().onRowClicked(0);
    ASSERT_EQ(p.getLibraryComponent()->getSelectedRow(), 0);
    p.showDeleteSelectedPlaylistDialog();
    ASSERT_NE(p.getConfirmDialog(), nullptr);
    click(p.getConfirmDialog()->getConfirmButton());
    pumpFor(10);
    EXPECT_TRUE(PlaylistManager::getInstance().getPlaylists().empty());
    // "Other" was the loaded playlist this time, so deleting it must not leave a session that
    // points at nothing.
    EXPECT_TRUE(engine().getLoadedPlaylistId().isEmpty());
}

TEST_F(PanelEngineTest, NoticesFromAnotherThreadMirrorOnlyOnceTheLoopRunsAndNotAtAllOnceThePanelIsGone)
{
    auto& p = makePanel();
    auto& history = *p.getHistoryComponent();
    engine().replaceQueue(songs(3, "T"), 0, false);
    pumpFor(10);
    // Empties only the mirror. The engine still holds three songs, so rows that come back can only
    // have come from the notice.
    history.replaceQueue({});
    std::thread([&p] { p.onQueueChanged(); }).join();
    // The notice has returned on its own thread, but a component may only be changed on the
    // message thread, so the list must still be empty here.
    EXPECT_TRUE(history.getQueueItems().empty());
    pumpFor(10);
    // Three songs less the current one.
    EXPECT_EQ(history.getQueueItems().size(), 2u);

    // The thread gets the plain pointer and is joined before the panel is destroyed. What it
    // posted is still waiting then, and has to find out for itself that the panel is gone.
    auto* gone = panel.get();
    std::thread([gone] {
        gone->onTrackChanged(0, nullptr);
        gone->onHistoryChanged();
    }).join();
    panel.reset();
    pumpFor(20); // the posted calls find no panel
    SUCCEED();
}

// The destructor leaves the state properties, the library, the loaded playlist and the history
// written, each file whole, in what it holds.
TEST_F(PanelEngineTest, TheDestructorWritesTheStateAndTheFilesAtomically)
{
    auto& p = makePanel();
    showFully();
    engine().replaceQueue(songs(4, "Q"), 1, false);
    engine().setHistory(songs(2, "H"));
    pumpFor(10);
    // Copied now, because the reference to the panel and its components is dead once the panel is
    // destroyed further down.
    const auto upNext = titlesOf(p.getHistoryComponent()->getQueueItems());
    const auto shownHistory = titlesOf(p.getHistoryComponent()->getHistoryItems());
    ASSERT_EQ(upNext, namesOf({"Q2", "Q3"}));
    ASSERT_FALSE(shownHistory.empty());

    // The library's folders change, so its file is the panel's to keep.
    const auto folder = PathConstants::getProductDirectory().getChildFile("Albums/Blue");
    ASSERT_TRUE(folder.getChildFile("one.wav").create().wasOk());
    ASSERT_TRUE(folder.getChildFile("two.flac").create().wasOk());
    p.getLibraryComponent()->addFolder(folder);
    // The folder is taken in with a delay, so the test waits until the library lists it.
    // Destroying the panel earlier would leave nothing changed to write.
    ASSERT_TRUE(pumpUntil([&] { return p.getLibraryComponent()->getLibraryFolders().size() == 1; }));

    const auto tracks = songs(2, "D");
    std::vector<PlaylistItem> rows;
    for (const auto& t : tracks)
        rows.emplace_back(t.file, t.title, t.artist);
    // Row 1 is the selected one, the value expected in the saved state below.
    p.getPlaylistComponent()->setTracks(rows, "Working", 1, -1);
    p.setMainView(AudioPlayerPanel::MainView::Queue);
    panel.reset();

    // The view is saved as a number, and 7 is what the Queue view chosen above gives.
    EXPECT_EQ((int) tree.state.getProperty("player_panel_main_view"), 7);
    EXPECT_EQ((int) tree.state.getProperty("player_selected_index"), 1);
    EXPECT_EQ((int) tree.state.getProperty("player_panel_nav_width"), AudioPlayerPanel::defaultNavWidth);
    EXPECT_FALSE((bool) tree.state.getProperty("player_panel_collapsed"));

    const auto stateFolder = PathConstants::getProductDirectory().getChildFile("state");
    // Reads the titles of a list of saved entries. A missing list gives an empty result, which
    // then fails the comparison instead of ending the run.
    const auto titlesIn = [](const juce::var& list) {
        std::vector<juce::String> titles;
        if (const auto* entries = list.getArray())
            for (const auto& entry : *entries)
                titles.push_back(entry["title"].toString());
        return titles;
    };

    const auto library = PlayerJsonFile::read(stateFolder.getChildFile("player_library.json"));
    ASSERT_EQ(library["folders"].size(), 1);
    EXPECT_EQ(library["folders"][0]["name"].toString(), "Blue");
    EXPECT_EQ(library["folders"][0]["path"].toString(), folder.getFullPathName());
    // Both files are empty, so this count does not depend on whether they hold audio.
    EXPECT_EQ((int) library["folders"][0]["trackCount"], 2);

    const auto playlist = PlayerJsonFile::read(stateFolder.getChildFile("player_playlist.json"));
    EXPECT_EQ(playlist["name"].toString(), "Working");
    EXPECT_EQ(titlesIn(playlist["tracks"]), namesOf({"D0", "D1"}));

    const auto history = PlayerJsonFile::read(stateFolder.getChildFile("player_history.json"));
    // The queue in this file is the up-next list as shown, "Q2" and "Q3", not the engine's whole
    // queue of four.
    EXPECT_EQ(titlesIn(history["queue"]), upNext);
    EXPECT_EQ(titlesIn(history["history"]), shownHistory);

    // The controller writes its own file (player_queue.json) on a thread of its own, and may be
    // writing it right now: once its save is through, no temporary file of anyone's stays.
    PlayerController::getInstance().flushSave();
    for (const auto& file : stateFolder.findChildFiles(juce::File::findFiles, false))
        EXPECT_TRUE(file.getFileName().endsWith(".json")) << "no temporary file stays: " << file.getFileName();
}

// The library file is shared with every other library (the plug-in's and the application's too):
// a panel that changed no folder leaves what another one wrote meanwhile as it is.
TEST_F(PanelEngineTest, APanelWhoseFoldersDidNotChangeLeavesTheLibraryFileAsItIs)
{
    makePanel();
    // Lets the work that the panel posted at its start finish, so that it cannot touch the file
    // after the test has written it.
    pumpFor(10);
    const auto elsewhere = PathConstants::getProductDirectory().getChildFile("Elsewhere");
    ASSERT_TRUE(elsewhere.createDirectory().wasOk());
    // The plain pointers are taken over by the values made from them below, which count
    // references, so neither object is deleted here.
    auto* root = new juce::DynamicObject();
    auto* entry = new juce::DynamicObject();
    entry->setProperty("name", "Elsewhere");
    entry->setProperty("path", elsewhere.getFullPathName());
    entry->setProperty("trackCount", 0);
    root->setProperty("folders", juce::Array<juce::var>{juce::var(entry)});
    const auto libraryFile = AudioLibraryComponent::getLibraryFile();
    ASSERT_TRUE(PlayerJsonFile::writeText(libraryFile, PlayerJsonFile::toText(juce::var(root))));
    // Read back from the file, so the comparison covers the text down to its layout: a panel that
    // rewrote the same folders in another form would be noticed too.
    const auto written = libraryFile.loadFileAsString();

    panel.reset();
    EXPECT_EQ(libraryFile.loadFileAsString(), written);
}

TEST_F(PanelEngineTest, APlaylistIsDeletedOnlyOnceTheKeyboardIsMovedToDelete)
{
    // The panel shown in a window on the desktop, each question answered with the window's keys.
    auto& p = makePanel();
    // Keyboard focus needs a real window, so the host is put on the desktop before the panel is
    // shown.
    host.addToDesktop(0);
    showFully();
    // Asks the manager anew on each call, since the helper uses it both before and after keys are
    // pressed.
    const auto count = [] { return PlaylistManager::getInstance().getPlaylists().size(); };
    const auto cancel = LocaleManager::getInstance().getString("common_cancel");
    const int mix = savedPlaylist("Mix", songs(2, "X"));
    savedPlaylist("Other", songs(1, "O"));
    {
        // The same helper runs twice in this test; the label tells in a failure which of the two
        // dialogs it was.
        SCOPED_TRACE("the loaded playlist");
        p.loadPlaylistFromBrowser(mix, false);
        checkOnlyAMoveToTheConfirmDestroys(
            host,
            [&]() -> juce::Component* {
                p.showDeleteLoadedPlaylistDialog();
                return p.getConfirmDialog();
            },
            [&] { return count() == 2u; }, cancel);
    }
    {
        SCOPED_TRACE("the playlist chosen in the library");
        p.setMainView(AudioPlayerPanel::MainView::Playlists);
        checkOnlyAMoveToTheConfirmDestroys(
            host,
            [&]() -> juce::Component* {
                // The row is chosen as part of opening the dialog, so the question has a selected
                // playlist to name whenever the helper opens it.
                p.getLibraryComponent()->getPlaylistsTable().onRowClicked(0);
                p.showDeleteSelectedPlaylistDialog();
                return p.getConfirmDialog();
            },
            [&] { return count() == 1u; }, cancel);
    }
    // Each round ends with its playlist deleted: two before the first, one before the second, none
    // now.
    EXPECT_EQ(count(), 0u);
    // The window is taken off the desktop before the fixture destroys the panel and its host.
    host.removeFromDesktop();
}
