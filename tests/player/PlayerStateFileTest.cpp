// The state file player_queue.json: what an empty controller writes, what a controller reads
// back (stored path forms, dropped entries, out-of-range values, damaged files), and the
// loaded-playlist session with its closing saves and announcements.

#include "tests/player/ControllerFixture.h"

#include "common/StoredFile.h"
#include "processor/player/MobileAudioFileManager.h"

#include <sys/stat.h>

#include <chrono>

using namespace tessaly::test::player;

namespace
{
// Most tests here put raw JSON at the state path with writeState() and then call makeController(),
// because a stored text is only read when a new controller is built. The others drive the
// fixture's controller and look at the file it leaves behind.
class StateFileTest : public ControllerFixture
{
protected:
    // Replaces the whole state file. The folder is made first because it need not exist before a
    // controller has saved. ASSERT_TRUE needs a function that returns void, and on a failed write
    // it leaves this helper, not the calling test.
    void writeState(const juce::String& json)
    {
        stateFile().getParentDirectory().createDirectory();
        ASSERT_TRUE(stateFile().replaceWithText(json));
    }

    // Builds one stored track object. The extra text goes in just before the closing brace, so it
    // has to begin with its own comma: with , "title": "Named" the result is {"path": "/x/a.mp3",
    // "title": "Named"}. The path is pasted in unescaped, so it must hold no quote or backslash.
    juce::String entry(const juce::File& file, const juce::String& extra = {})
    {
        return R"({"path": ")" + file.getFullPathName() + "\"" + extra + "}";
    }
};
} // namespace

TEST_F(StateFileTest, AnEmptyControllerWritesEveryKeyInOrder)
{
    // The controller is already built at this point, so this also shows that building one leaves
    // the disk alone.
    ASSERT_FALSE(stateFile().getParentDirectory().exists());
    controller->saveState(); // the first save creates the state folder
    const auto text = stateFile().loadFileAsString();
    ASSERT_TRUE(text.isNotEmpty());
    EXPECT_TRUE(text.contains("\r\n"));
    // With every \r\n pair removed no \n may remain, so a single bare line feed among proper line
    // ends still fails.
    EXPECT_FALSE(text.replace("\r\n", "").containsChar('\n'));
    // Starting at -1 makes a missing first key fail too, since indexOf() then returns -1 and -1 is
    // not greater than -1.
    int last = -1;
    for (const char* key :
         {"\"queue\"", "\"currentIndex\"", "\"playerEnabled\"", "\"repeatMode\"", "\"shuffleMode\"", "\"history\"",
          "\"loadedPlaylist\"", "\"id\"", "\"name\"", "\"file\"", "\"selectionIndex\"", "\"tracks\""})
    {
        // indexOf() finds the first occurrence, so the order check relies on the queue and history
        // being empty. A stored track has a "file" key of its own, which would be found ahead of
        // the session's.
        const int at = text.indexOf(key);
        EXPECT_GT(at, last) << key;
        last = at;
    }
    const auto json = stateJson();
    EXPECT_EQ(json["queue"].getArray()->size(), 0);
    EXPECT_EQ((int) json["currentIndex"], -1);
    EXPECT_FALSE((bool) json["playerEnabled"]);
    EXPECT_EQ((int) json["repeatMode"], 0);
    EXPECT_EQ((int) json["shuffleMode"], 0);
    EXPECT_EQ(json["history"].getArray()->size(), 0);
    const auto session = json["loadedPlaylist"];
    EXPECT_TRUE(session["id"].toString().isEmpty());
    EXPECT_TRUE(session["name"].toString().isEmpty());
    EXPECT_TRUE(session["file"].toString().isEmpty());
    EXPECT_EQ((int) session["selectionIndex"], -1);
    EXPECT_EQ(session["tracks"].getArray()->size(), 0);
}

TEST_F(StateFileTest, EveryTrackObjectCarriesItsPathTwiceAndTheStateRoundTrips)
{
    controller->replaceQueue(tracks({"A", "B", "C"}), 1, false);
    controller->setRepeatMode(PlayerController::RepeatMode::one);
    controller->toggleShuffleMode();
    controller->setPlayerEnabled(true);
    controller->setLoadedPlaylistSession("abc", "Mix", music.getChildFile("mix.json"), tracks({"B", "C"}), 1);
    // No saveState() call precedes this read; the setters above are expected to have stored their
    // changes themselves.
    const auto queue = stateJson()["queue"];
    ASSERT_EQ(queue.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(queue[i]["path"].toString(), queue[i]["file"].toString());
    EXPECT_EQ(queue[0]["title"].toString(), "A");

    makeController();
    EXPECT_EQ(queueTitles(), "A,B,C");
    EXPECT_EQ(controller->getCurrentIndex(), 1);
    EXPECT_EQ(controller->getCurrentTrack().title, "B");
    EXPECT_EQ(controller->getRepeatMode(), PlayerController::RepeatMode::one);
    EXPECT_EQ(controller->getShuffleMode(), PlayerController::ShuffleMode::on);
    EXPECT_TRUE(controller->isPlayerEnabled());
    EXPECT_EQ(titles(controller->getHistory()), "");
    EXPECT_EQ(controller->getLoadedPlaylistId(), "abc");
    EXPECT_EQ(controller->getLoadedPlaylistName(), "Mix");
    EXPECT_EQ(controller->getLoadedPlaylistFile(), music.getChildFile("mix.json"));
    EXPECT_EQ(titles(controller->getLoadedPlaylistTracks()), "B,C");
    EXPECT_EQ(controller->getLoadedPlaylistSelectionIndex(), 1);
    EXPECT_TRUE(listener.events.empty()) << "loading announces nothing";
    EXPECT_EQ(controller->getTransportState(), PlayerController::TransportState::stopped);
}

TEST_F(StateFileTest, StoredTrackEntriesAreRebuiltWhenTheirFileExists)
{
    const auto a = song("a.mp3");
    const auto b = song("b.mp3");
    const auto c = song("c.mp3");
    // Six entries, of which two survive: a by its "path" and b by "file" alone. Dropped are the
    // one without any path, the one whose "path" is present but empty (its usable "file" is not
    // consulted), the missing file, and the music folder, which exists but is no file.
    writeState(R"({"queue": [)" + entry(a, R"(, "title": "Named", "artist": "Band")") + ", " + R"({"file": ")"
               + b.getFullPathName() + R"("}, {"title": "no path"}, )" + R"({"path": "", "file": ")"
               + c.getFullPathName() + R"("}, )" + entry(music.getChildFile("gone.mp3")) + ", " + entry(music)
               + R"(], "currentIndex": 1})");
    makeController();
    const auto queue = controller->getQueue();
    ASSERT_EQ(titles(queue), "Named,b") << "an empty \"path\" is taken as it is";
    EXPECT_EQ(queue[0].artist, "Band");
    EXPECT_TRUE(queue[1].artist.isEmpty());
    // The id is computed from the path, so an entry stored without one gets the same id as any
    // other track made for that file.
    EXPECT_EQ(queue[1].id, PlayerController::Track::idForPath(b.getFullPathName()));
    // The four dropped entries all come after b, so the stored index 1 still names it.
    EXPECT_EQ(controller->getCurrentIndex(), 1);
    EXPECT_EQ(controller->getCurrentTrack().title, "b");
}

TEST_F(StateFileTest, ADeletedFileVoidsTheCurrentIndexAndOddValuesAreIgnored)
{
    // The values are pasted in as raw JSON members after the queue, which lets a case leave keys
    // out or give them the wrong type.
    struct Case
    {
        const char* name;
        const char* values;
        int current, repeat, shuffle;
    };
    // The stored index is held against the rebuilt queue and is not shifted for the lost row: with
    // a and c left, 2 lies past the end and gives -1, while 1 stays 1. Modes outside their range
    // fall back to 0 instead of the nearest valid value, and numbers written as strings are
    // converted, so "1" gives repeat mode 1.
    const Case cases[] = {
        {"index past a deleted file", R"("currentIndex": 2, "repeatMode": 2, "shuffleMode": 1)", -1, 2, 1},
        {"index inside", R"("currentIndex": 1, "repeatMode": 1)", 1, 1, 0},
        {"repeat 3", R"("repeatMode": 3, "shuffleMode": 2)", -1, 0, 0},
        {"repeat -1", R"("repeatMode": -1, "currentIndex": -4)", -1, 0, 0},
        {"strings where numbers are", R"("repeatMode": "1", "currentIndex": "0")", 0, 1, 0},
    };
    const auto a = song("a.mp3");
    const auto b = song("b.mp3");
    const auto c = song("c.mp3");
    for (const auto& k : cases)
    {
        writeState(R"({"queue": [)" + entry(a) + ", " + entry(b) + ", " + entry(c) + "], " + k.values + "}");
        // Deleted after the state is written and before it is loaded, so the file names three
        // tracks and only two can be rebuilt.
        b.deleteFile();
        makeController();
        EXPECT_EQ(controller->getQueueSize(), 2) << k.name;
        EXPECT_EQ(controller->getCurrentIndex(), k.current) << k.name;
        EXPECT_EQ((int) controller->getRepeatMode(), k.repeat) << k.name;
        EXPECT_EQ((int) controller->getShuffleMode(), k.shuffle) << k.name;
        // Puts b back, so that the next case again begins with three files and loses one.
        song("b.mp3");
    }
}

TEST_F(StateFileTest, TheSessionSelectionIsLimitedAndOddSessionsAreIgnored)
{
    // The session is raw JSON, not an object with fixed fields, so that a case can also store an
    // array or a plain string in its place.
    struct Case
    {
        const char* name;
        juce::String session;
        int tracks, selection;
        const char* id;
    };
    const auto a = song("a.mp3");
    const juce::String three = "[" + entry(a) + ", " + entry(song("b.mp3")) + ", " + entry(song("c.mp3")) + "]";
    // Unlike the queue's current index, a selection past the end moves to the last row: 7 with
    // three tracks becomes 2. Anything below -1 becomes -1, and without tracks even 1 becomes -1.
    // A numeric id is read as text, so 12 gives "12".
    const Case cases[] = {
        {"selection past the end", R"({"id": "p1", "name": "N", "tracks": )" + three + R"(, "selectionIndex": 7})", 3,
         2, "p1"},
        {"selection below -1", R"({"id": 12, "tracks": )" + three + R"(, "selectionIndex": -5})", 3, -1, "12"},
        {"no selection key", R"({"tracks": )" + three + "}", 3, -1, ""},
        {"no tracks", R"({"id": "p2", "selectionIndex": 1})", 0, -1, "p2"},
        {"an array", "[]", 0, -1, ""},
        {"a string", "\"Mix\"", 0, -1, ""},
    };
    for (const auto& c : cases)
    {
        writeState(R"({"loadedPlaylist": )" + c.session + "}");
        makeController();
        EXPECT_EQ((int) controller->getLoadedPlaylistTracks().size(), c.tracks) << c.name;
        EXPECT_EQ(controller->getLoadedPlaylistSelectionIndex(), c.selection) << c.name;
        EXPECT_EQ(controller->getLoadedPlaylistId(), c.id) << c.name;
    }
}

TEST_F(StateFileTest, ADamagedFileIsSetAsideAndAFolderInTheWayStaysWithTheQueueBesideIt)
{
    // An empty file holds nothing, and an array is read as a state without keys: each stays as it
    // is until the queue changes.
    for (const char* text : {"", "[1, 2]"})
    {
        writeState(text);
        makeController();
        EXPECT_EQ(controller->getQueueSize(), 0) << text;
        // Destroys the controller before the file is compared, so a save made on its way out would
        // show up here.
        controller.reset();
        EXPECT_EQ(stateFile().loadFileAsString(), juce::String(text));
        EXPECT_FALSE(stateFile().getSiblingFile("player_queue.json.unreadable").exists()) << text;
    }

    // One that holds no state is kept aside, byte for byte, and the empty queue takes its place.
    for (const char* text : {"{not json", "42"})
    {
        SCOPED_TRACE(text);
        // What StoredFile remembers is static and outlives a controller. Forgetting it makes each
        // round behave like a fresh start.
        StoredFile::forgetHolds();
        const auto copy = stateFile().getSiblingFile("player_queue.json.unreadable");
        // Without this the second round could find the first round's copy and not show that it
        // made its own.
        copy.deleteFile();
        writeState(text);
        makeController();
        EXPECT_EQ(controller->getQueueSize(), 0);
        EXPECT_EQ(controller->getCurrentIndex(), -1);
        controller.reset();
        EXPECT_EQ(copy.loadFileAsString(), juce::String(text));
        EXPECT_TRUE(juce::JSON::parse(stateFile().loadFileAsString())["queue"].isArray())
            << stateFile().loadFileAsString();
    }
    StoredFile::forgetHolds();

    // A folder in its place stays, with what is in it; the queue goes beside it, and is read from
    // there at the next start.
    stateFile().deleteFile();
    // The folder gets a file inside, so that removing and recreating the folder would be noticed
    // as well.
    ASSERT_TRUE(stateFile().createDirectory());
    ASSERT_TRUE(stateFile().getChildFile("inside.txt").replaceWithText("kept"));
    makeController();
    controller->enqueue(song("a.mp3"));
    controller->saveState();
    EXPECT_TRUE(stateFile().isDirectory());
    EXPECT_EQ(stateFile().getChildFile("inside.txt").loadFileAsString(), "kept");
    EXPECT_TRUE(StoredFile::besideOf(stateFile()).existsAsFile());
    StoredFile::forgetHolds(); // as at the next start
    makeController();
    // The state path is still a folder, so this one track can only have come from the file beside
    // it.
    EXPECT_EQ(controller->getQueueSize(), 1);
    // Clears the shared memory once more, so that tests running later in the same process do not
    // inherit the folder case.
    StoredFile::forgetHolds();
}

TEST_F(StateFileTest, StoredPathFormsResolveFromTheirFolders)
{
    const auto product = PathConstants::getProductDirectory();
    const auto shared = PathConstants::getSharedDirectory();
    struct Case
    {
        juce::String stored;
        juce::File expected;
    };
    // One slash or backslash after "app:" is optional, so all three spellings give the same file.
    // "mobile:" leads to the product's music folder, not to the product folder itself:
    // "mobile:x/y.flac" becomes music/x/y.flac. An absolute path passes through unchanged, and an
    // empty one gives an empty File. Nothing is created for these cases beforehand, so the
    // function works on the text alone.
    const Case cases[] = {
        {"app:/Music/a.mp3", product.getChildFile("Music/a.mp3")},
        {"app:\\Music/a.mp3", product.getChildFile("Music/a.mp3")},
        {"app:Music/a.mp3", product.getChildFile("Music/a.mp3")},
        {"mobile:x/y.flac", product.getChildFile("music/x/y.flac")},
        {"shared:z.wav", shared.getChildFile("z.wav")},
        {"/abs/song.ogg", juce::File("/abs/song.ogg")},
        {"", juce::File()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MobileAudioFileManager::fromPortablePath(c.stored, bookmarks), c.expected) << c.stored;
    EXPECT_NE(MobileAudioFileManager::fromPortablePath("App:/Music/a.mp3", bookmarks),
              product.getChildFile("Music/a.mp3"))
        << "prefixes are matched case-sensitively";

    // A bookmarked folder that moved takes its stored tracks with it.
    const auto oldFolder = home.home.getChildFile("OldMusic");
    const auto newFolder = home.home.getChildFile("NewMusic");
    // The bookmark has to be stored before the move, since moveFolder() only redirects bookmarks
    // that its table already holds.
    ASSERT_TRUE(bookmarks.storeBookmarkForPath(oldFolder, true));
    newFolder.createDirectory();
    // The fake platform's move changes its table and not the disk, so the song is put into the new
    // folder by hand.
    ASSERT_TRUE(newFolder.getChildFile("song.wav").replaceWithText("x"));
    platform->moveFolder(oldFolder.getFullPathName(), newFolder.getFullPathName());
    // Nothing exists at the first entry's stored path. It survives only if the bookmark is
    // followed before the file is looked for.
    writeState(R"({"queue": [)" + entry(oldFolder.getChildFile("song.wav")) + R"(, {"path": "app:Music/a.mp3"}]})");
    product.getChildFile("Music").createDirectory();
    product.getChildFile("Music/a.mp3").replaceWithText("x");
    makeController();
    const auto queue = controller->getQueue();
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0].file, newFolder.getChildFile("song.wav"));
    EXPECT_EQ(queue[1].file, product.getChildFile("Music/a.mp3"));
}

TEST_F(StateFileTest, SessionChangesLimitTheSelectionSaveAndAnnounce)
{
    // Three rows allow selections from -1 to 2: 5 is limited to 2 and -3 to -1, and with no rows
    // only -1 is left.
    controller->setLoadedPlaylistSession("id", "Mix", juce::File(), tracks({"A", "B", "C"}), 5);
    EXPECT_EQ(controller->getLoadedPlaylistSelectionIndex(), 2);
    controller->setLoadedPlaylistSession("id", "Mix", juce::File(), tracks({"A", "B", "C"}), -3);
    EXPECT_EQ(controller->getLoadedPlaylistSelectionIndex(), -1);
    controller->setLoadedPlaylistSession("id", "Mix", juce::File(), {}, 1);
    EXPECT_EQ(controller->getLoadedPlaylistSelectionIndex(), -1);
    // Each call announces once, even though the id and name are the same every time.
    EXPECT_EQ(listener.count("loaded"), 3);

    controller->setLoadedPlaylistSession("id", "Mix", juce::File(), tracks({"A", "B", "C", "D", "E"}), 4);
    // Replacing the rows limits the old selection again: 4 of five rows becomes 1, the last of
    // two.
    controller->setLoadedPlaylistTracks(tracks({"A", "B"}));
    EXPECT_EQ(controller->getLoadedPlaylistSelectionIndex(), 1);
    controller->setLoadedPlaylistTracks({});
    EXPECT_EQ(controller->getLoadedPlaylistSelectionIndex(), -1);

    // The same selection after limiting: no save, no announcement.
    controller->setLoadedPlaylistTracks(tracks({"A", "B"}));
    controller->setLoadedPlaylistSelectionIndex(1);
    listener.clear();
    // With the file gone, any save would bring it back, which is how the missing save is detected.
    // Here 9 is limited to 1, the selection already set.
    stateFile().deleteFile();
    controller->setLoadedPlaylistSelectionIndex(9);
    EXPECT_TRUE(listener.events.empty());
    EXPECT_FALSE(stateFile().exists());
    controller->setLoadedPlaylistSelectionIndex(0);
    EXPECT_EQ(listener.events, std::vector<std::string>{"loaded"});
    EXPECT_EQ((int) stateJson()["loadedPlaylist"]["selectionIndex"], 0);

    // Adding a file: a missing one changes nothing; an existing one is appended.
    listener.clear();
    controller->addLoadedPlaylistTrack(music.getChildFile("missing.mp3"), 0);
    // The music folder does exist, so this shows that existing is not enough: the path must be a
    // file.
    controller->addLoadedPlaylistTrack(music, 0);
    EXPECT_TRUE(listener.events.empty());
    // Z lands at the end in spite of the 0 passed with it, and its title is the file name without
    // the extension.
    controller->addLoadedPlaylistTrack(song("Z.flac"), 0);
    EXPECT_EQ(titles(controller->getLoadedPlaylistTracks()), "A,B,Z");
    EXPECT_EQ(controller->getLoadedPlaylistSelectionIndex(), 0);
    EXPECT_EQ(listener.events, std::vector<std::string>{"loaded"});

    controller->clearLoadedPlaylistSession();
    const auto session = stateJson()["loadedPlaylist"];
    EXPECT_TRUE(session["id"].toString().isEmpty());
    EXPECT_TRUE(session["name"].toString().isEmpty());
    EXPECT_TRUE(session["file"].toString().isEmpty());
    EXPECT_EQ((int) session["selectionIndex"], -1);
    EXPECT_EQ(session["tracks"].size(), 0);
}

TEST_F(StateFileTest, ASessionRowBecomesTheQueueShuffledOnlyWhenAsked)
{
    controller->setLoadedPlaylistSession("id", "Mix", juce::File(), tracks({"A", "B", "C"}), -1);
    // Shuffling needs both the flag and the shuffle mode. Here the mode is still off, so the flag
    // alone changes nothing and no random number is drawn.
    controller->playLoadedPlaylistTrack(1, true);
    EXPECT_EQ(queueTitles(), "A,B,C");
    EXPECT_EQ(controller->getCurrentIndex(), 1);
    EXPECT_EQ(randomCalls, 0);

    controller->setShuffleMode(PlayerController::ShuffleMode::on);
    // The reverse case: the mode is on, but the call does not ask for shuffling.
    controller->playLoadedPlaylistTrack(1, false);
    EXPECT_EQ(queueTitles(), "A,B,C");
    controller->playLoadedPlaylistTrack(1, true);
    // The random source always says 0: swap(2, 0) gives C,B,A, then swap(1, 0) gives B,C,A.
    EXPECT_EQ(queueTitles(), "B,C,A");
    // Row 1 was B, and B stands first after the shuffle, so the current index follows the track
    // asked for and not its old row.
    EXPECT_EQ(controller->getCurrentIndex(), 0);
    EXPECT_EQ(randomCalls, 2);
    EXPECT_EQ(titles(controller->getLoadedPlaylistTracks()), "A,B,C") << "the session's rows stay";

    controller->setLoadedPlaylistSession("id", "One", juce::File(), tracks({"S"}), 0);
    controller->playLoadedPlaylistTrack(0, true);
    EXPECT_EQ(queueTitles(), "S");
    // The count is still the 2 from the three-track shuffle, because a single track needs no swap.
    EXPECT_EQ(randomCalls, 2);
    // With one row, 1 and -1 are both out of range; such a call leaves the queue as it was.
    controller->playLoadedPlaylistTrack(1, true);
    controller->playLoadedPlaylistTrack(-1, true);
    EXPECT_EQ(queueTitles(), "S");
}

TEST_F(StateFileTest, TheSessionWritesItsTracksToItsPlaylist)
{
    // The playlist must really exist, because the session is saved through the id and file that it
    // was created with.
    const auto created = playlists.createPlaylist("Road");
    ASSERT_TRUE(created.has_value());
    const auto id = created->id;
    const auto file = created->file;
    // Each track's own title and artist are written, not the file's name and a stand-in artist.
    controller->setLoadedPlaylistSession(id, "Road", file,
                                         {PlayerController::Track(song("a.mp3"), "Open Road", "The Drivers"),
                                          PlayerController::Track(song("b.mp3"), {}, {})},
                                         0);
    controller->autoSaveLoadedPlaylist();
    const auto stored = PlayerJsonFile::read(file)["tracks"];
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0]["title"].toString(), "Open Road");
    EXPECT_EQ(stored[0]["artist"].toString(), "The Drivers");
    EXPECT_EQ(stored[1]["title"].toString(), "b");
    EXPECT_EQ(stored[1]["artist"].toString(), "") << "an unknown artist stays unknown";
    // The list held in memory has to follow as well, not just the file. Index 0 is the playlist
    // created above.
    EXPECT_EQ(playlists.getPlaylistCopy(0)->trackCount, 2);

    // With every track removed the playlist file is left as it is.
    const auto before = file.loadFileAsString();
    // This empties the session only. The save that follows must not carry the empty list over to
    // the playlist.
    controller->setLoadedPlaylistTracks({});
    controller->autoSaveLoadedPlaylist();
    EXPECT_EQ(file.loadFileAsString(), before);
}

// A state file that cannot be read (cut in half, say) is kept aside before the next save replaces
// it, so the queue, the history and the playlist session it held can still be recovered; a
// FIFO named like a stored track is dropped without waiting.
TEST_F(StateFileTest, AnUnreadableStateIsKeptAsideBeforeTheNextSaveReplacesIt)
{
    const auto state = stateFile();
    controller->enqueue(song("a.mp3"));
    controller->enqueue(song("b.mp3"));
    controller->saveState();
    const auto whole = state.loadFileAsString();
    // Half of the text lacks its closing brackets and so cannot be parsed.
    const auto half = whole.substring(0, whole.length() / 2);
    writeState(half);

    makeController();
    EXPECT_EQ(controller->getQueueSize(), 0);
    const auto kept = state.getSiblingFile("player_queue.json.unreadable");
    // Checked before anything is saved, so the copy must have been made while loading.
    EXPECT_EQ(kept.loadFileAsString(), half);
    controller->enqueue(song("c.mp3"));
    controller->saveState();
    EXPECT_EQ(kept.loadFileAsString(), half) << "the copy outlives the save";
    EXPECT_NE(state.loadFileAsString(), half);

    const auto fifo = music.getChildFile("pipe.mp3");
    // Opening a FIFO for reading normally blocks until something opens it for writing, and nothing
    // here does. Loading therefore has to recognise it without opening it, or makeController()
    // would hang.
    ASSERT_EQ(::mkfifo(fifo.getFullPathName().toRawUTF8(), 0600), 0);
    writeState("{\"queue\": [" + entry(fifo) + ", " + entry(song("d.mp3")) + "]}");
    const auto start = std::chrono::steady_clock::now();
    makeController();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // Only d is left, so the FIFO was dropped and did not end the reading of the entries after it.
    EXPECT_EQ(controller->getQueueSize(), 1);
}
