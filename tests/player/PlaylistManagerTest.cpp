// The playlist files: unique names and file names, the natural order, renames that write the new
// file before removing the old one, appends that refuse duplicates ignoring case, deletion, the
// scan of damaged files, and the items with their durations.

#include "tests/player/ControllerFixture.h"

#include "common/PathConstants.h"
#include "processor/player/LocalAudioArtwork.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <thread>

using namespace tessaly::test::player;

namespace
{
// Each test drives the manager it inherits from ControllerFixture against real files in a
// temporary folder, then compares three views: the value a call returned, the list in memory and
// the JSON on disk. A counting listener is attached for the whole test, so a test can also check
// whether a change was announced. Tests that compare counts take a snapshot of the counter first,
// because setting up playlists already raises it.
class PlaylistTest : public ControllerFixture
{
protected:
    struct Counter : PlaylistManager::Listener
    {
        // A plain int is enough although some tests run other threads: listeners are called on the
        // message thread, which is also where the tests read the count.
        int calls = 0;
        void onPlaylistsChanged() override { ++calls; }
    } counter;

    void SetUp() override
    {
        ControllerFixture::SetUp();
        // Must follow the base SetUp, which prepares the manager this registers with.
        playlists.addListener(&counter);
    }
    void TearDown() override
    {
        // The counter is a member of this class and is destroyed before the base's members, so it
        // has to leave the listener list while both still exist.
        playlists.removeListener(&counter);
        ControllerFixture::TearDown();
    }

    std::vector<std::string> names() const
    {
        std::vector<std::string> list;
        for (const auto& p : playlists.getPlaylists())
            list.push_back(p.name.toStdString());
        return list;
    }

    juce::File folder() const { return playlists.getPlaylistsDirectory(); }

    // Title and artist stay empty, so the item falls back to the file's name and "Unknown Artist".
    // song() puts a real file into the music folder, which tests may delete afterwards to simulate
    // a missing track.
    PlaylistItem item(const juce::String& name) { return PlaylistItem(song(name), {}, {}); }
};
} // namespace

// Covers how a requested name becomes a playlist name and a file name, and what a fresh file
// holds.
TEST_F(PlaylistTest, NewPlaylistsGetUniqueNamesAndSafeFileNames)
{
    // An empty name stands for "New Playlist"; when that is taken the number starts at 2, so three
    // calls give no suffix, " 2" and " 3".
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(playlists.createPlaylist({}).has_value());
    EXPECT_EQ(names(), (std::vector<std::string>{"New Playlist", "New Playlist 2", "New Playlist 3"}));
    for (const char* file : {"New Playlist.json", "New Playlist 2.json", "New Playlist 3.json"})
        EXPECT_TRUE(folder().getChildFile(file).existsAsFile()) << file;
    // Read without pumping messages: a change made on the message thread tells its listeners
    // before the call returns, once per creation.
    EXPECT_EQ(counter.calls, 3);

    // The slash is replaced only in the file name. The playlist itself stays "a/b", so the next
    // request for "a_b" clashes with no listed name but with a_b.json on disk, and its name takes
    // the suffix.
    const auto slashed = playlists.createPlaylist("a/b");
    ASSERT_TRUE(slashed.has_value());
    EXPECT_EQ(slashed->file, folder().getChildFile("a_b.json"));
    EXPECT_EQ(playlists.createPlaylist("a_b")->name, "a_b 2") << "decided by the file on disk";
    // Each forbidden character becomes one underscore with no merging: the six after the z give
    // six underscores.
    EXPECT_EQ(playlists.getPlaylistFile("x\\y:z*?\"<>|").getFileName(), "x_y_z______.json");

    const auto record = playlists.createPlaylist("Header");
    EXPECT_EQ(record->id.length(), 32);
    EXPECT_TRUE(record->id.containsOnly("0123456789abcdef"));
    // Read back from disk, so these checks cover what was written and not just the record in
    // memory.
    const auto json = PlayerJsonFile::read(record->file);
    EXPECT_EQ(json["id"].toString(), record->id);
    EXPECT_EQ(json["name"].toString(), "Header");
    // The creation time is stored as ISO 8601 text and must come back exact to the millisecond,
    // otherwise a record would change at the next scan.
    EXPECT_EQ(juce::Time::fromISO8601(json["created"].toString()).toMilliseconds(), record->created.toMilliseconds());
    EXPECT_EQ(json["tracks"].size(), 0);
    EXPECT_TRUE(record->file.loadFileAsString().contains("\r\n"));
    EXPECT_FALSE(playlists.getPlaylistCopy(-1).has_value());
    // The count itself is the first index past the end; both sides of the range give an empty
    // optional instead of a crash.
    EXPECT_FALSE(playlists.getPlaylistCopy(playlists.getNumPlaylists()).has_value());
}

// Digits compare as numbers and letters without case. Plain byte order would give "Mix 1", "Mix
// 10", "mix 2", as 1 sorts before 2 and capitals before small letters.
TEST_F(PlaylistTest, TheListIsInNaturalOrderIgnoringCase)
{
    for (const char* name : {"Mix 10", "mix 2", "Mix 1"})
        playlists.createPlaylist(name);
    EXPECT_EQ(names(), (std::vector<std::string>{"Mix 1", "mix 2", "Mix 10"}));
    // The first check covers inserting into the list, this one a list built from the folder; both
    // must sort alike or rows would jump after a reload.
    playlists.loadPlaylistList();
    EXPECT_EQ(names(), (std::vector<std::string>{"Mix 1", "mix 2", "Mix 10"}));
}

TEST_F(PlaylistTest, TheScanSkipsWhatItCannotList)
{
    // An empty name and an absent name are treated differently: this file is left out, while the
    // next one has no name key and is listed under its file name, "Unnamed".
    folder().getChildFile("empty name.json").replaceWithText(R"({"id": "e", "name": ""})");
    folder().getChildFile("Unnamed.json").replaceWithText(R"({"id": "u", "tracks": [{}, {}]})");
    folder().getChildFile("broken.json").replaceWithText("{{{");
    folder().getChildFile("notes.txt").replaceWithText(R"({"name": "text"})");
    // A leading dot does not hide a playlist; what counts is the .json extension and lying
    // directly in the folder, which rules out notes.txt and sub/deeper.json.
    folder().getChildFile(".hidden.json").replaceWithText(R"({"name": "Hidden"})");
    folder().getChildFile("sub").createDirectory();
    folder().getChildFile("sub/deeper.json").replaceWithText(R"({"name": "Deeper"})");
    folder().getChildFile("NoId.json").replaceWithText(R"({"name": "No id", "tracks": "none"})");
    playlists.loadPlaylistList();
    EXPECT_EQ(names(), (std::vector<std::string>{"Hidden", "No id", "Unnamed"}));
    // Indexes follow the sorted list: 0 Hidden, 1 No id, 2 Unnamed. The count is the number of
    // stored entries, so two empty objects still count as 2, while a tracks value that is no array
    // counts as 0.
    EXPECT_EQ(playlists.getPlaylistCopy(2)->trackCount, 2);
    EXPECT_EQ(playlists.getPlaylistCopy(1)->trackCount, 0);
    EXPECT_EQ(playlists.getPlaylistCopy(1)->id.length(), 32) << "a playlist without id gets one for this scan";
    // Without a stored creation time the record holds JUCE's zero time, not the time of the scan.
    EXPECT_EQ(playlists.getPlaylistCopy(1)->created, juce::Time());
}

TEST_F(PlaylistTest, RenamingWritesTheNewFileFirstAndKeepsEveryStoredEntry)
{
    const auto road = playlists.createPlaylist("Road");
    const auto id = road->id;
    const auto oldFile = road->file;
    // Both items are built while their files exist; only afterwards is one file removed, so the
    // playlist holds an entry that cannot be resolved during the rename.
    ASSERT_EQ(playlists.addTracksToPlaylist(id, {item("a.mp3"), item("b.mp3")}).addedCount, 2);
    music.getChildFile("b.mp3").deleteFile(); // a drive that is not mounted right now

    playlists.renamePlaylist(id, "Trip");
    const auto renamed = playlists.getPlaylistCopy(0);
    ASSERT_TRUE(renamed.has_value());
    EXPECT_EQ(renamed->name, "Trip");
    EXPECT_FALSE(oldFile.exists());
    // Read as raw JSON on purpose, since loadPlaylistTracks would hide the missing entry.
    const auto tracksStored = PlayerJsonFile::read(folder().getChildFile("Trip.json"))["tracks"];
    ASSERT_EQ(tracksStored.size(), 2) << "the entry of the missing file is carried over";
    EXPECT_TRUE(tracksStored[1]["path"].toString().endsWith("b.mp3"));
    // Loading returns one item where the file stores two. A rename that rewrote the file from
    // loaded items would therefore lose b.mp3 for good.
    EXPECT_EQ(playlists.loadPlaylistTracks(id).size(), 1u);

    // To its own name: the same name and file; to another playlist's name: " 2".
    playlists.renamePlaylist(id, "Trip");
    EXPECT_EQ(playlists.getPlaylistCopy(0)->name, "Trip");
    EXPECT_TRUE(folder().getChildFile("Trip.json").existsAsFile());
    playlists.createPlaylist("Other");
    playlists.renamePlaylist(id, "Other");
    EXPECT_EQ(names(), (std::vector<std::string>{"Other", "Other 2"}));
    EXPECT_TRUE(folder().getChildFile("Other.json").existsAsFile());
    EXPECT_FALSE(folder().getChildFile("Trip.json").exists());

    const int calls = counter.calls;
    // An empty name and an unknown id are both ignored without a notification, unlike deleting by
    // an unknown id, which does notify.
    playlists.renamePlaylist(id, {});
    playlists.renamePlaylist("no such id", "X");
    EXPECT_EQ(counter.calls, calls);
}

// Covers duplicates within one call, duplicates of stored entries, and the rule that an append
// which adds nothing leaves the file and the listeners alone.
TEST_F(PlaylistTest, AppendingRefusesPathsAlreadyThereIgnoringCase)
{
    const auto list = playlists.createPlaylist("Dups");
    const auto id = list->id;
    const auto upper = song("Upper.mp3");
    const auto lowerPath = upper.getParentDirectory().getChildFile("upper.mp3");
    lowerPath.replaceWithText("x"); // a second file whose path differs only in case

    // Items are taken in order and each is also compared with those accepted before it in the same
    // call, so Upper.mp3 goes in and upper.mp3 is reported as its duplicate, with the spelling the
    // caller passed.
    auto result = playlists.addTracksToPlaylist(id, {PlaylistItem(upper, {}, {}), PlaylistItem(lowerPath, {}, {})});
    EXPECT_EQ(result.addedCount, 1);
    EXPECT_EQ(result.addedPaths, std::vector<juce::String>{upper.getFullPathName()});
    EXPECT_EQ(result.duplicatePaths, std::vector<juce::String>{lowerPath.getFullPathName()});

    // An entry whose file is missing right now still counts, and stays in the file.
    const auto gone = song("gone.mp3");
    playlists.addTracksToPlaylist(id, {PlaylistItem(gone, {}, {})});
    gone.deleteFile();
    const auto before = list->file.loadFileAsString();
    const int calls = counter.calls;
    // Both paths are refused: one by its stored entry alone, as its file no longer exists, the
    // other by a track that is still there.
    result = playlists.addTracksToPlaylist(id, {PlaylistItem(gone, {}, {}), PlaylistItem(upper, {}, {})});
    EXPECT_EQ(result.addedCount, 0);
    EXPECT_EQ(result.duplicatePaths.size(), 2u);
    EXPECT_EQ(list->file.loadFileAsString(), before) << "nothing appended: not rewritten";
    EXPECT_EQ(counter.calls, calls);

    result = playlists.addTracksToPlaylist(id, {item("new.mp3")});
    EXPECT_EQ(result.addedCount, 1);
    // Three entries: Upper.mp3, the missing gone.mp3 and new.mp3. The append extends what is
    // stored, not what can currently be loaded, and the record's count follows the same rule.
    EXPECT_EQ(PlayerJsonFile::read(list->file)["tracks"].size(), 3);
    EXPECT_EQ(playlists.getPlaylistCopy(0)->trackCount, 3);

    // An empty id with an item, and a valid id with no items: neither adds anything.
    EXPECT_EQ(playlists.addTracksToPlaylist({}, {item("x.mp3")}).addedCount, 0);
    EXPECT_EQ(playlists.addTracksToPlaylist(id, {}).addedCount, 0);

    // The optional last argument receives the outcome of the append, so the caller learns that the
    // second g1.mp3 was refused although the playlist itself was created.
    PlaylistManager::AddTracksResult outcome;
    const auto withTracks = playlists.createPlaylistWithTracks("Given", {item("g1.mp3"), item("g1.mp3")}, &outcome);
    ASSERT_TRUE(withTracks.has_value());
    EXPECT_EQ(outcome.addedCount, 1);
    EXPECT_EQ(withTracks->trackCount, 1);
}

// The file is written by hand, with one entry for each way a track may be stored, to test reading
// independently of what the manager writes.
TEST_F(PlaylistTest, ReadingTracksResolvesStoredFormsAndSkipsMissingFiles)
{
    const auto list = playlists.createPlaylist("Read");
    const auto id = list->id;
    const auto a = song("a.mp3");
    const auto product = PathConstants::getProductDirectory();
    // Put where a "mobile:" path points: the music folder inside the product directory.
    product.getChildFile("music/m.wav").create();
    // Four entries: a full path with tags, an empty path whose "file" key is used instead, a
    // prefixed path, and a path that does not exist.
    list->file.replaceWithText(R"({"id": ")" + id + R"(", "name": "Read", "tracks": [
        {"path": ")" + a.getFullPathName()
                               + R"(", "title": "Song A", "artist": "Band"},
        {"path": "", "file": ")"
                               + a.getFullPathName() + R"("},
        {"path": "mobile:m.wav"},
        {"path": "/nowhere/x.mp3"}]})");
    const auto items = playlists.loadPlaylistTracks(id);
    // Only the last entry is dropped, and the others keep their stored order, which the indexes
    // below rely on.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].title, "Song A");
    EXPECT_EQ(items[0].artist, "Band");
    // Without stored tags the title is the file name without its extension.
    EXPECT_EQ(items[1].title, "a");
    EXPECT_EQ(items[1].artist, "Unknown Artist");
    EXPECT_EQ(items[2].file, product.getChildFile("music/m.wav"));
    // The number picks the overload that takes a list index, the text the one that takes an id.
    // Both give an empty result for something unknown.
    EXPECT_EQ(playlists.loadPlaylistTracks(0).size(), 3u);
    EXPECT_TRUE(playlists.loadPlaylistTracks(5).empty());
    EXPECT_TRUE(playlists.loadPlaylistTracks("unknown").empty());
}

TEST_F(PlaylistTest, DeletingRemovesFileAndRecordAndAlwaysNotifiesById)
{
    const auto list = playlists.createPlaylist("Gone");
    const auto file = list->file;
    const auto id = list->id;
    // Creating the playlist has already notified, so the deletions are counted from here.
    const int calls = counter.calls;
    playlists.deletePlaylist(id);
    EXPECT_FALSE(file.exists());
    EXPECT_EQ(playlists.getNumPlaylists(), 0);
    playlists.deletePlaylist(juce::String("no such id"));
    // One call for the real deletion and one for the unknown id: deleting by id tells the
    // listeners even when nothing matched.
    EXPECT_EQ(counter.calls, calls + 2);
    playlists.deletePlaylist(3);
    EXPECT_EQ(counter.calls, calls + 2) << "an index out of range notifies nobody";
    playlists.createPlaylist("By index");
    playlists.deletePlaylist(0);
    EXPECT_EQ(playlists.getNumPlaylists(), 0);

    // Saving tracks to an id nobody has writes nothing.
    playlists.savePlaylistTracks("nobody", {item("a.mp3")});
    EXPECT_EQ(folder().findChildFiles(juce::File::findFiles, false).size(), 0);
}

// The worker only posts the notification; the listener runs later, when this thread handles its
// messages.
TEST_F(PlaylistTest, NotificationsFromOtherThreadsArriveOnTheMessageThread)
{
    std::thread worker([&] { playlists.notifyPlaylistsChanged(); });
    worker.join();
    // Taken after the join but before any message is handled. Had the worker called the listener
    // directly, the count would already include that call and the wait for one more would fail.
    const int calls = counter.calls;
    EXPECT_TRUE(tessaly::test::pumpUntil([&] { return counter.calls == calls + 1; }));
}

// The playlists never change here, so each copy must show the same three names in the same order;
// anything else would be a list seen half built.
TEST_F(PlaylistTest, CopiesOfTheListStayWholeWhileAnotherThreadReloadsIt)
{
    for (const char* name : {"Alpha", "Beta", "Gamma"})
        playlists.createPlaylist(name);
    std::atomic<bool> stop{false};
    std::thread reloader([&] {
        while (!stop.load())
            playlists.loadPlaylistList();
    });
    for (int round = 0; round < 200; ++round)
    {
        // A copy, which the reloader cannot alter while it is examined. A reference into the live
        // list could dangle as soon as a reload replaces it.
        const auto all = playlists.getPlaylists();
        ASSERT_EQ(all.size(), 3u);
        EXPECT_EQ(all[1].name, "Beta");
        const auto one = playlists.getPlaylistCopy(2);
        ASSERT_TRUE(one.has_value());
        EXPECT_EQ(one->name, "Gamma");
        EXPECT_FALSE(playlists.getPlaylistCopy(3).has_value());
        EXPECT_FALSE(playlists.getPlaylistCopy(-1).has_value());
    }
    stop.store(true);
    // The thread uses stop and the manager by reference, so it must have ended before either goes
    // out of scope.
    reloader.join();
}

// Scans on another thread, back to back, while this thread creates, renames, fills and deletes
// playlists and reads the list: every change holds in the list whenever a scan ends, however the
// scan's reading of the files fell between the steps of the change (a rename writes its new file
// before it removes the old one), and no file gets an id that is not its record's.
TEST_F(PlaylistTest, ChangesMadeWhileTheListIsScannedAllHold)
{
    // These are never touched again. They make each scan read at least 60 files, and they give a
    // lower bound that holds at every moment of the run.
    for (int i = 0; i < 60; ++i)
        playlists.createPlaylist("Kept " + juce::String(i));
    std::atomic<bool> stop{false};
    std::atomic<int> scans{0};
    std::thread scanner([&] {
        while (!stop.load())
        {
            playlists.loadPlaylistList();
            ++scans;
        }
    });
    std::vector<juce::String> created;
    for (int round = 0; round < 40; ++round)
    {
        const auto made = playlists.createPlaylistWithTracks("Made " + juce::String(round), {item("m.mp3")});
        ASSERT_TRUE(made.has_value());
        created.push_back(made->id);
        playlists.renamePlaylist(made->id, "Renamed " + juce::String(round));
        // Replaces the single m.mp3 entry with two others, so a final count of 2 shows that the
        // save held and that no scan put back the older count.
        playlists.savePlaylistTracks(made->id, {item("s1.mp3"), item("s2.mp3")});
        // Each fourth round deletes the playlist of the round before: round 3 deletes 2, round 7
        // deletes 6, up to round 39 deleting 38, ten in all.
        if (round % 4 == 3)
            playlists.deletePlaylist(created[(size_t) round - 1]);
        const auto copy = playlists.getPlaylists(); // copies, whatever the scan does meanwhile
        ASSERT_GE(copy.size(), 60u);
    }
    // The changes may finish before the scanner has got far, so the test waits until at least
    // three complete scans have run.
    while (scans.load() < 3)
        std::this_thread::yield();
    stop.store(true);
    scanner.join();

    // Run twice: first on the list as the changes and scans left it, then on one rebuilt from the
    // files alone. A change held only in memory, or only on disk, fails one of the two.
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        const auto all = playlists.getPlaylists();
        std::map<juce::String, PlaylistManager::PlaylistInfo> byId;
        for (const auto& record : all)
        {
            // emplace reports false when the id is already in the map, which would mean two
            // records for one playlist, for example from the two files that exist for a moment
            // during a rename.
            EXPECT_TRUE(byId.emplace(record.id, record).second) << "one record per id: " << record.name;
            EXPECT_EQ(PlayerJsonFile::read(record.file)["id"].toString(), record.id) << record.name;
        }
        EXPECT_EQ(all.size(), 60u + 30u) << "60 kept, 40 made, 10 deleted";
        for (int round = 0; round < 40; ++round)
        {
            const auto found = byId.find(created[(size_t) round]);
            // The rounds whose playlists were deleted: 2, 6 and so on up to 38. Their ids must not
            // come back through a scan that had read the file before it was removed.
            if (round % 4 == 2)
            {
                EXPECT_EQ(found, byId.end()) << round;
                continue;
            }
            ASSERT_NE(found, byId.end()) << round;
            EXPECT_EQ(found->second.name, "Renamed " + juce::String(round));
            EXPECT_EQ(found->second.file.getFileName(), "Renamed " + juce::String(round) + ".json");
            EXPECT_EQ(found->second.trackCount, 2);
        }
    };
    check("as the changes left the list");
    const auto files = folder().findChildFiles(juce::File::findFiles, false, "*.json");
    EXPECT_EQ(files.size(), 90) << "no file of a rename stays behind, none is made twice";
    playlists.loadPlaylistList();
    check("after one more scan");
}

// Uses no fixture, only a temporary home, JUCE and the locale, because an item reads its duration
// by itself when it is constructed.
TEST(PlaylistItemTest, DurationsComeFromTheAudioFile)
{
    tessaly::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI juceInit;
    LocaleManager::getInstance().initialize("en");
    ToneFile shape;
    shape.rate = 8000.0;
    shape.channels = 1;
    shape.bits = 16;
    // 125.9 seconds at 8000 frames per second are 1007200 frames, so the duration read back has a
    // known fraction.
    shape.frames = (int) (125.9 * 8000.0);
    const auto tone = writeTone(home.root.getChildFile("long.wav"), shape);
    const PlaylistItem item(tone, {}, "Band");
    EXPECT_NEAR(item.durationSeconds, 125.9, 1.0e-6);
    // The fraction is cut off, not rounded: 125.9 seconds are 2 minutes and 5.9 seconds, shown as
    // 2:05 and not 2:06.
    EXPECT_EQ(item.durationText, "2:05");
    EXPECT_EQ(item.title, "long");
    EXPECT_EQ(item.artist, "Band");
    EXPECT_FALSE(item.artwork.isValid());

    const auto text = home.root.getChildFile("notes.flac");
    // The extension promises audio but the content is text. The item is still built, with a zero
    // duration and an empty text in place of 0:00.
    text.replaceWithText("not audio");
    const PlaylistItem unreadable(text, "T", {});
    EXPECT_EQ(unreadable.durationSeconds, 0.0);
    EXPECT_TRUE(unreadable.durationText.isEmpty());
    EXPECT_EQ(unreadable.artist, "Unknown Artist");
    EXPECT_EQ(PlaylistItem::formatDuration(59.99), "0:59");
    // There is no hours field, so minutes run past 59; a negative length gives no text at all.
    EXPECT_EQ(PlaylistItem::formatDuration(3600.0), "60:00");
    EXPECT_EQ(PlaylistItem::formatDuration(-1.0), "");
}

// Every name gives a file inside the folder that survives a restart, however odd the name:
// cleaned, shortened (with a digest, so long names that share their beginning stay apart) and
// unique.
TEST_F(PlaylistTest, EveryNameGivesItsOwnFileThatSurvivesARestart)
{
    const juce::String longName = juce::String::repeatedString("Long name ", 30); // 300 characters
    // Among these, longName and longName + "2" share their first 300 characters, so cutting them
    // short would give one file for both, and "a/b" and "a_b" become equal once cleaned. The
    // repeated character takes three bytes in UTF-8, 600 in total, which is why the length check
    // below counts bytes, not characters.
    const juce::String names[] = {
        "~",
        "~/escape",
        "..",
        ".",
        ".hidden",
        " ",
        juce::String::fromUTF8("tab\tand\x01"
                               "control"),
        longName,
        longName + "2",
        juce::String::repeatedString(juce::String::fromUTF8("\xe6\x97\xa5"), 200),
        "a/b",
        "a_b",
        "x\\y",
    };
    std::vector<juce::String> ids;
    for (const auto& name : names)
    {
        SCOPED_TRACE(name.toStdString());
        const auto record = playlists.createPlaylist(name);
        ASSERT_TRUE(record.has_value());
        // A name such as ".." or "~/escape" must not lead out of the playlists folder.
        EXPECT_EQ(record->file.getParentDirectory(), folder());
        EXPECT_TRUE(record->file.existsAsFile());
        EXPECT_LE(record->file.getFileName().getNumBytesAsUTF8(), 170u);
        EXPECT_TRUE(PathConstants::isSafeChildName(record->file.getFileName()));
        ids.push_back(record->id);
    }
    // As many files as names: no creation wrote over the file of an earlier one.
    EXPECT_EQ(folder().findChildFiles(juce::File::findFiles, false, "*.json").size(), (int) std::size(names));

    // A restart finds every one of them under its id, with its whole name.
    playlists.loadPlaylistList();
    ASSERT_EQ(playlists.getNumPlaylists(), (int) std::size(names));
    const auto listed = playlists.getPlaylists(); // a copy: the list as it stands
    for (size_t i = 0; i < ids.size(); ++i)
    {
        const auto found = std::find_if(listed.begin(), listed.end(), [&](const auto& p) { return p.id == ids[i]; });
        ASSERT_NE(found, listed.end()) << i;
        // Compares the first three characters only, because a clash may add a suffix: "a_b" is
        // listed as "a_b 2". The blank name is compared with an empty start, which always matches,
        // so for it only the id counts.
        EXPECT_TRUE(found->name.startsWith(names[i].trim().isEmpty() ? juce::String() : names[i].substring(0, 3))) << i;
    }
}

// Two files holding one id (a copy made beside a playlist's file): the copy gets a new id at the
// next scan, written into it, so deleting or renaming one never touches the other; an unreadable
// file is kept aside, not listed, and never written over.
TEST_F(PlaylistTest, DuplicateIdsAreMadeUniqueAndUnreadableFilesAreKeptAside)
{
    const auto alpha = playlists.createPlaylist("Alpha");
    const auto alphaId = alpha->id;
    ASSERT_EQ(playlists.addTracksToPlaylist(alphaId, {item("a.mp3")}).addedCount, 1);
    // The copy holds the same id and the same stored name as Alpha.json; just the file names
    // differ.
    ASSERT_TRUE(folder().getChildFile("Alpha.json").copyFileTo(folder().getChildFile("Alpha copy.json")));
    // Cut off inside the name, as a file would be after an interrupted write.
    const juce::String damaged = "{\"id\": \"x\", \"name\": \"Bro";
    ASSERT_TRUE(folder().getChildFile("Broken.json").replaceWithText(damaged));

    // The second scan checks that the first one settled things: the ids must stay distinct and no
    // further copy of the broken file may appear.
    for (int scan = 0; scan < 2; ++scan)
        playlists.loadPlaylistList();
    ASSERT_EQ(playlists.getNumPlaylists(), 2);
    const auto listed = playlists.getPlaylists(); // a copy: the list as it stands
    const auto& first = listed[0];
    const auto& second = listed[1];
    EXPECT_NE(first.id, second.id);
    // The order of the two in the list is not assumed; the file name tells which is which.
    const auto original = first.file.getFileName() == "Alpha.json" ? first : second;
    const auto copy = first.file.getFileName() == "Alpha.json" ? second : first;
    EXPECT_EQ(original.id, alphaId) << "the file its name gives keeps the id";
    EXPECT_EQ(PlayerJsonFile::read(copy.file)["id"].toString(), copy.id) << "the new id is written into the copy";
    EXPECT_EQ(copy.file.getFileName(), "Alpha copy.json") << "which keeps its name";

    // The unreadable file: kept aside once (however often it is scanned), itself untouched.
    EXPECT_EQ(folder().getChildFile("Broken.json.unreadable").loadFileAsString(), damaged);
    EXPECT_FALSE(folder().getChildFile("Broken.json(2).unreadable").exists());
    // Broken.json is not listed, yet its name is still taken, because uniqueness is decided on
    // disk. Otherwise the new playlist would replace the damaged data.
    EXPECT_EQ(playlists.createPlaylist("Broken")->file.getFileName(), "Broken 2.json");
    EXPECT_EQ(folder().getChildFile("Broken.json").loadFileAsString(), damaged);

    // Works only because the ids now differ: with a shared id, deleting the copy could have
    // removed Alpha.json and its track instead.
    playlists.deletePlaylist(copy.id);
    EXPECT_FALSE(folder().getChildFile("Alpha copy.json").exists());
    EXPECT_TRUE(folder().getChildFile("Alpha.json").existsAsFile());
    EXPECT_EQ(playlists.loadPlaylistTracks(alphaId).size(), 1u);
    playlists.renamePlaylist(alphaId, "Beta");
    EXPECT_TRUE(folder().getChildFile("Beta.json").existsAsFile());
}

// A FIFO (or a folder) named like a track is no track: the playlist's items, the artwork reader
// and an item of it return at once instead of waiting for a writer.
TEST_F(PlaylistTest, SpecialFilesNamedLikeTracksNeverBlock)
{
    const auto fifo = music.getChildFile("pipe.mp3");
    // getChildFile only forms a path, and mkfifo fails if the parent folder does not exist, so the
    // folder is created first.
    music.createDirectory();
    // Opening a FIFO for reading normally waits until someone opens it for writing. Nobody does
    // here, so readers have to check the file's type before opening it.
    ASSERT_EQ(::mkfifo(fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto folderTrack = music.getChildFile("folder.mp3");
    ASSERT_TRUE(folderTrack.createDirectory());
    const auto list = playlists.createPlaylist("Specials");
    const auto id = list->id;
    // Written directly into the file, so the special paths reach the loader whatever an append
    // would make of them.
    ASSERT_TRUE(list->file.replaceWithText("{\"id\": \"" + id + "\", \"name\": \"Specials\", \"tracks\": [{\"path\": \""
                                           + fifo.getFullPathName() + "\"}, {\"path\": \""
                                           + folderTrack.getFullPathName() + "\"}, {\"path\": \""
                                           + song("real.mp3").getFullPathName() + "\"}]}"));

    const auto start = std::chrono::steady_clock::now();
    const auto items = playlists.loadPlaylistTracks(id);
    // The artwork reader and the item's constructor get the FIFO directly, since the loader may
    // have filtered it out before either saw it.
    EXPECT_TRUE(LocalAudioArtwork::loadEncodedArtworkData(fifo).isEmpty());
    const PlaylistItem direct(fifo, {}, {});
    EXPECT_EQ(direct.durationSeconds, 0.0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].file.getFileName(), "real.mp3");
}

// Appends of one playlist on several background jobs each read, extend and write the file whole,
// so none of them loses what another added; a save between them keeps the file readable.
TEST_F(PlaylistTest, ConcurrentAppendsToOnePlaylistLoseNothing)
{
    const auto created = playlists.createPlaylistWithTracks("Busy", {item("base.mp3")});
    ASSERT_TRUE(created.has_value());
    const auto id = created->id;
    const auto file = created->file;
    std::vector<PlaylistItem> each;
    // The items are built here, before the jobs start, so that the jobs do nothing but append. All
    // paths differ, so none can be refused as a duplicate.
    for (int i = 0; i < 24; ++i)
        each.push_back(item("added " + juce::String(i) + ".mp3"));
    std::vector<std::thread> jobs;
    for (int t = 0; t < 4; ++t)
        jobs.emplace_back([&, t] {
            // Job t takes every fourth item from t on, for instance 1, 5, 9, 13, 17 and 21 for job
            // 1: six appends each, with no item used twice.
            for (int i = t; i < 24; i += 4)
                playlists.addTracksToPlaylist(id, {each[(size_t) i]});
        });
    for (auto& job : jobs)
        job.join();
    const auto stored = PlayerJsonFile::read(file)["tracks"];
    // The base track and 24 appended ones. Had two jobs read the same state, the later write would
    // have dropped the other's entry and the count would be lower.
    ASSERT_EQ(stored.size(), 25) << "every append survives";
    playlists.loadPlaylistList();
    EXPECT_EQ(playlists.getPlaylistCopy(0)->trackCount, 25);
}
