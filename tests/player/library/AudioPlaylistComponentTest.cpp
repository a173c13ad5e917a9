// The playlist card: clamped rows, moves that carry the selected and playing marks, added and
// dropped files (duplicates ignoring case, audio extensions only), the row texts, the title across
// language changes, the shuffle button, and the playlist file it writes.

#include "player/library/AudioPlaylistComponent.h"
#include "tests/common/TempHome.h"
#include "tests/player/PlayerTestSupport.h"
#include "tests/ui/KitTestSupport.h"

#include "common/LocaleManager.h"
#include "processor/player/PlayerController.h"
#include "processor/player/PlayerJsonFile.h"
#include "processor/player/PlaylistManager.h"

#include <gtest/gtest.h>

#include <regex>

using namespace tessaly::test;
using namespace tessaly::test::player;

namespace
{
// Fixture with a card already built on a player that starts without tracks. Tests fill the list
// through setTracks() and read the results back from the card and its table.
class PlaylistCardTest : public ::testing::Test
{
protected:
    PlaylistCardTest()
    {
        LocaleManager::getInstance().initialize("en");
        PlayerController::Options options;
        options.bookmarks = &bookmarks;
        options.playlists = &playlists;
        options.runTimer = false;
        controller = std::make_unique<PlayerController>(options);
        card = std::make_unique<AudioPlaylistComponent>(*controller, bookmarks);
        // The layout and drop positions checked below depend on this size.
        card->setSize(520, 480);
    }

    ~PlaylistCardTest() override
    {
        // The card goes first, while the player and bookmarks it was given still exist; the
        // controller follows with the other members.
        card.reset();
        LocaleManager::getInstance().initialize("en");
    }

    // Makes items whose paths lie under /music and have no extension. The files need not exist,
    // because setTracks() takes the items as they are; the tests that need real files use touch().
    static std::vector<PlaylistItem> named(std::initializer_list<const char*> titles)
    {
        std::vector<PlaylistItem> items;
        for (const auto* title : titles)
        {
            PlaylistItem item;
            item.title = title;
            item.file = juce::File("/music").getChildFile(title);
            items.push_back(item);
        }
        return items;
    }

    std::vector<juce::String> titles() const
    {
        std::vector<juce::String> out;
        for (const auto& track : card->getTracks())
            out.push_back(track.title);
        return out;
    }

    // Creates a real file under the temporary home. Its content is a single letter and no audio,
    // so what the card accepts here rests on the file's name and existence.
    juce::File touch(const juce::String& name)
    {
        auto file = home.home.getChildFile("drop").getChildFile(name);
        file.getParentDirectory().createDirectory();
        file.replaceWithText("x");
        return file;
    }

    // The order matters: bookmarks is built before the playlists, controller and card that use it,
    // and the card is declared last so that it is destroyed first.
    TempHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    std::shared_ptr<FakeBookmarkPlatform> platform = std::make_shared<FakeBookmarkPlatform>();
    MacSecurityScopedBookmarks bookmarks{platform};
    PlaylistManager playlists{bookmarks};
    std::unique_ptr<PlayerController> controller;
    std::unique_ptr<AudioPlaylistComponent> card;
};
} // namespace

// An index past the end falls back to the last row, so playing 9 of 5 gives 4. A negative one
// becomes -1, meaning none, and an empty list turns both into -1.
TEST_F(PlaylistCardTest, RowsAreClampedToTheList)
{
    struct Case
    {
        int tracks, selected, playing, wantSelected, wantPlaying;
    };
    for (const auto& c : std::vector<Case>{{0, 3, 3, -1, -1}, {5, 2, 9, 2, 4}, {5, -7, -1, -1, -1}, {5, 8, 0, 4, 0}})
    {
        SCOPED_TRACE(juce::String(c.tracks) + " tracks, " + juce::String(c.selected) + "/" + juce::String(c.playing));
        std::vector<PlaylistItem> items = named({"a", "b", "c", "d", "e"});
        // Cuts the five names down to the number the case asks for, which may be zero.
        items.resize((size_t) c.tracks);
        card->setTracks(items, {}, c.selected, c.playing);
        EXPECT_EQ(card->getSelectedIndex(), c.wantSelected);
        EXPECT_EQ(card->getPlayingIndex(), c.wantPlaying);
        EXPECT_EQ(card->getTable().getActiveRow(), c.wantPlaying);
        if (c.wantSelected < 0)
            EXPECT_TRUE(card->getTable().getSelectedRows().isEmpty());
        else
            EXPECT_EQ(card->getTable().getSelectedRowList(), std::vector<int>{c.wantSelected});
        // The mark on the tracks has to agree with the playing index: set on that one row, or on
        // none when the index is -1.
        for (int i = 0; i < c.tracks; ++i)
            EXPECT_EQ(card->getTracks()[(size_t) i].isPlaying, i == c.wantPlaying) << i;
    }
}

// A gap is counted in the list before the row is taken out. Moving "b" from 1 to gap 3 puts it
// before "d", which is index 2 after the removal, while the playing "c" slides from 2 to 1. Gap 9
// is clamped to the end.
TEST_F(PlaylistCardTest, MovedTracksCarryTheirSelectedAndPlayingMarks)
{
    struct Case
    {
        int from, gap;
        std::vector<juce::String> order;
        int selected, playing;
    };
    // Selected "b" (1), playing "c" (2) before each move.
    const std::vector<Case> cases = {
        {1, 3, {"a", "c", "b", "d"}, 2, 1}, {3, 0, {"d", "a", "b", "c"}, 2, 3}, {2, 9, {"a", "b", "d", "c"}, 1, 3},
        {0, 1, {"a", "b", "c", "d"}, 1, 2}, {4, 0, {"a", "b", "c", "d"}, 1, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.from) + " to gap " + juce::String(c.gap));
        card->setTracks(named({"a", "b", "c", "d"}), "Mix", 1, 2);
        int changes = 0;
        card->onTracksChanged = [&] { ++changes; };
        card->moveTrack(c.from, c.gap);
        EXPECT_EQ(titles(), c.order);
        EXPECT_EQ(card->getSelectedIndex(), c.selected);
        EXPECT_EQ(card->getPlayingIndex(), c.playing);
        EXPECT_EQ(card->getTable().getActiveRow(), c.playing);
        EXPECT_EQ(card->getTable().getSelectedRowList(), std::vector<int>{c.selected});
        EXPECT_TRUE(card->getTracks()[(size_t) c.playing].isPlaying);
        // Row 4 does not exist in a list of four, so that move does nothing and reports nothing.
        // Moving row 0 to gap 1 leaves the order as it was but is still reported.
        EXPECT_EQ(changes, c.from < 4 ? 1 : 0);
        // The number is part of the label text, so labels have to be rebuilt after a move.
        EXPECT_EQ(card->getTracks()[0].rowLabel, "1. " + c.order[0]);
    }
}

// Folders and missing files are passed over silently; a path that is already listed is passed over
// too, but reported. Files added earlier in the same call count as listed, so "A.WAV" is a
// duplicate of the "a.wav" before it.
TEST_F(PlaylistCardTest, AddedFilesSkipFoldersMissingFilesAndListedPaths)
{
    const auto lower = touch("a.wav");
    const auto upper = touch("A.WAV");
    const auto other = touch("b.mp3");
    card->setTracks(named({"x", "y"}), {}, -1, -1);
    std::vector<juce::File> skipped;
    int changes = 0;
    card->onDuplicatesSkipped = [&](const std::vector<juce::File>& files) { skipped = files; };
    card->onTracksChanged = [&] { ++changes; };
    card->addTracks({lower, upper, home.home, home.home.getChildFile("gone.wav"), other}, 1);
    EXPECT_EQ(titles(), (std::vector<juce::String>{"x", "a", "b", "y"})) << "inserted in order at the gap";
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(skipped[0], upper);
    // Two files went in with one call, and the listener hears of it once.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(card->getTracks()[1].artist, "Unknown Artist");
    EXPECT_EQ(card->getTracks()[2].rowLabel, "3. b");

    skipped.clear();
    // The file is already listed, so nothing is left to add. The skipped file is reported but the
    // change count stays at 1.
    card->addTracks({other}, -1);
    EXPECT_EQ(skipped.size(), 1u) << "reported although nothing was added";
    EXPECT_EQ(changes, 1);
}

TEST_F(PlaylistCardTest, DropsFromTheSystemAddOnlyAudioFiles)
{
    const auto song = touch("song.mp3");
    const auto notes = touch("notes.txt");
    const auto flac = touch("take.FLAC");
    card->setTracks(named({"x", "y", "z"}), {}, -1, -1);
    // One audio file among the dragged ones is enough to show interest; the others are sorted out
    // at the drop.
    EXPECT_TRUE(card->isInterestedInFileDrag({notes.getFullPathName(), song.getFullPathName()}));
    EXPECT_FALSE(card->isInterestedInFileDrag({notes.getFullPathName()}));
    // Neither extension is on the accepted list. The paths do not exist, so the answer comes from
    // the names alone.
    EXPECT_FALSE(card->isInterestedInFileDrag({"/m/a.aif", "/m/b.wma"}));

    const int tableTop = card->getTable().getY();
    // Rows are 54 px high, so this point lies 10 px into row 1, which means the gap before that
    // row.
    card->fileDragEnter({}, 20, tableTop + 54 + 10);
    EXPECT_EQ(card->getFileDropIndex(), 1);
    // The text file and the relative path are dropped from the list although the latter ends in
    // .wav. The remaining two keep their order, and "take.FLAC" shows that the case of the
    // extension does not matter.
    card->filesDropped({notes.getFullPathName(), song.getFullPathName(), flac.getFullPathName(), "relative.wav"}, 20,
                       tableTop + 54 + 10);
    EXPECT_EQ(titles(), (std::vector<juce::String>{"x", "song", "take", "y", "z"}));
    // The drop has to clear the marked gap, or the insertion line would stay on the list.
    EXPECT_EQ(card->getFileDropIndex(), -1);
    // Points outside the rows are clamped: above the list gives gap 0, and 54 * 40 px down gives
    // 5, the number of tracks.
    EXPECT_EQ(card->fileDropGapAt({20, tableTop - 5}), 0);
    EXPECT_EQ(card->fileDropGapAt({20, tableTop + 54 * 40}), 5);
}

// Durations are cut to whole seconds, so 187.9 reads 3:07. The buttons run from 173 to 317 + 30 =
// 347, whose middle is 260, half of 520. The table keeps 8 px free at the sides and the bottom:
// 520 - 16 = 504 and 42 + 430 = 472.
TEST_F(PlaylistCardTest, RowTextsAndLayout)
{
    auto items = named({"Song", "Silent"});
    items[0].durationSeconds = 187.9;
    card->setTracks(items, {}, -1, -1);
    EXPECT_EQ(card->getTracks()[0].durationText, "3:07");
    EXPECT_EQ(card->getTracks()[0].rowLabel, "1. Song");
    EXPECT_EQ(card->getTracks()[1].durationText, "");

    // 520 wide: the buttons are centred over the title, the list below the header.
    EXPECT_EQ(card->getPlayButton().getBounds(), juce::Rectangle<int>(173, 8, 30, 30));
    EXPECT_EQ(card->getDeleteButton().getBounds(), juce::Rectangle<int>(317, 8, 30, 30));
    EXPECT_EQ(card->getTable().getBounds(), juce::Rectangle<int>(8, 42, 504, 430));
    EXPECT_EQ(card->getTable().getTable().getRowHeight(), 54);
}

// A title given through setTracks() belongs to the user's list and must survive a language change;
// the generic one is looked up again in the new language.
TEST_F(PlaylistCardTest, ALanguageChangeRelabelsOnlyTheGenericTitle)
{
    EXPECT_EQ(card->getTitle(), "PLAYLIST");
    LocaleManager::getInstance().initialize("de");
    card->localeChanged();
    EXPECT_EQ(card->getTitle(), LocaleManager::getInstance().getString("audioplaylist_title"));
    // Makes sure the German text differs from the English one, since otherwise the check above
    // would hold without a relabelling.
    EXPECT_NE(card->getTitle(), "PLAYLIST");
    card->setTracks(named({"a"}), "Road Trip", 0, -1);
    card->localeChanged();
    EXPECT_EQ(card->getTitle(), "Road Trip");
}

// The button drives the player, and the callback reports the new state as 1 or 0 after each click.
TEST_F(PlaylistCardTest, TheShuffleButtonSetsThePlayersMode)
{
    std::vector<int> reported;
    card->onShuffleToggled = [&](int state) { reported.push_back(state); };
    EXPECT_FALSE(card->getShuffleButton().getToggleState());
    click(card->getShuffleButton());
    EXPECT_EQ(controller->getShuffleMode(), PlayerController::ShuffleMode::on);
    click(card->getShuffleButton());
    EXPECT_EQ(controller->getShuffleMode(), PlayerController::ShuffleMode::off);
    EXPECT_EQ(reported, (std::vector<int>{1, 0}));

    controller->setShuffleMode(PlayerController::ShuffleMode::on);
    // Built on the same player after its mode was changed from code, so the button's state can
    // come from nowhere but the player.
    AudioPlaylistComponent second(*controller, bookmarks);
    EXPECT_TRUE(second.getShuffleButton().getToggleState()) << "a new card shows the player's mode";
}

// The id and the creation time live in the file on disk. Saving reads them back from an existing
// file and keeps them, while the name, the tracks and the modified time are written anew.
TEST_F(PlaylistCardTest, TheWrittenFileKeepsItsIdentityAcrossSaves)
{
    // The two folders do not exist yet, so the first save has to create them.
    const auto file = home.home.getChildFile("new/folder/player_playlist.json");
    auto items = named({"One"});
    items[0].durationSeconds = 12.5;
    card->setTracks(items, {}, -1, -1);
    ASSERT_TRUE(card->savePlaylist(file));
    const auto first = PlayerJsonFile::read(file);
    const auto id = first["id"].toString();
    // The id is 32 lower-case hexadecimal digits without dashes.
    EXPECT_TRUE(std::regex_match(id.toStdString(), std::regex("[0-9a-f]{32}"))) << id;
    EXPECT_EQ(first["name"].toString(), "PLAYLIST") << "the shown title, not the file's name";
    const auto* tracks = first["tracks"].getArray();
    ASSERT_NE(tracks, nullptr);
    ASSERT_EQ(tracks->size(), 1);
    EXPECT_EQ((*tracks)[0]["path"].toString(), "/music/One");
    // Both keys carry the same full path, so a reader can use either one.
    EXPECT_EQ((*tracks)[0]["file"].toString(), "/music/One");
    EXPECT_DOUBLE_EQ((double) (*tracks)[0]["duration"], 12.5);
    // The times have exactly three digits for milliseconds and end in Z or an offset with a colon.
    const std::regex time(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(Z|[+-]\d\d:\d\d))");
    EXPECT_TRUE(std::regex_match(first["created"].toString().toStdString(), time)) << first["created"].toString();

    // Times are written in whole milliseconds. Without a pause both saves could carry the same
    // one, and the strict comparison of the modified times below would fail.
    juce::Thread::sleep(5);
    card->setTracks({}, "Evening", -1, -1);
    ASSERT_TRUE(card->savePlaylist(file));
    const auto second = PlayerJsonFile::read(file);
    EXPECT_EQ(second["id"].toString(), id);
    EXPECT_EQ(second["created"].toString(), first["created"].toString());
    EXPECT_EQ(second["name"].toString(), "Evening");
    // An empty list is written as an empty array and not left out, so the pointer has to be there
    // before it is asked for its size.
    ASSERT_NE(second["tracks"].getArray(), nullptr);
    EXPECT_TRUE(second["tracks"].getArray()->isEmpty());
    EXPECT_GT(juce::Time::fromISO8601(second["modified"].toString()),
              juce::Time::fromISO8601(first["modified"].toString()));

    // An old file with an empty id, or one that is not JSON, gets a fresh identity.
    for (const char* old : {"{\"id\": \"\", \"created\": \"2020-01-01T00:00:00.000Z\"}", "not json"})
    {
        file.replaceWithText(old);
        ASSERT_TRUE(card->savePlaylist(file));
        const auto renewed = PlayerJsonFile::read(file);
        // The same card wrote the earlier id, yet it must not return. This shows that the identity
        // comes from the file and is not remembered by the card.
        EXPECT_NE(renewed["id"].toString(), id);
        EXPECT_EQ(renewed["id"].toString().length(), 32);
    }
}

// The hour, the minutes and the offset depend on the time zone of the machine, so the pattern
// leaves them open and fixes the seconds and milliseconds. Reading the text back then proves that
// the instant itself is unchanged.
TEST(PlaylistFileTimes, AreLocalTimeWithMillisecondsAndTheOffset)
{
    const auto instant = juce::Time::fromISO8601("2026-03-01T14:05:09.250+01:00");
    const auto text = AudioPlaylistComponent::formatTime(instant);
    EXPECT_TRUE(std::regex_match(text.toStdString(), std::regex(R"(2026-03-01T\d\d:\d\d:09\.250(Z|[+-]\d\d:\d\d))")))
        << text;
    EXPECT_EQ(juce::Time::fromISO8601(text).toMilliseconds(), instant.toMilliseconds());
}
