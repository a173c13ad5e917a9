// The bookmark store over a fake platform: best records, folder coverage, normalised paths,
// moved folders, the store file and its damaged forms, and the platform of this system.

#include "tests/common/TempHome.h"
#include "tests/player/PlayerTestSupport.h"

#include "common/PathConstants.h"
#include "processor/player/PlayerJsonFile.h"

#include <gtest/gtest.h>

using namespace tessaly::test::player;

namespace
{
// The fixture and the stores share one fake platform, so data made by token() resolves inside a
// store, and a test can read the platform's counters or make it refuse a path. A test that needs
// given records writes the file before it constructs the store.
class BookmarksTest : public ::testing::Test
{
protected:
    tessaly::test::TempHome home;
    std::shared_ptr<FakeBookmarkPlatform> platform = std::make_shared<FakeBookmarkPlatform>();

    juce::File storeFile() const
    {
        return PathConstants::getProductDirectory().getChildFile("state/player_bookmarks.json");
    }

    // Returns void because ASSERT_TRUE needs that. A failed write ends this helper but not the
    // test that called it.
    void writeStore(const juce::String& json) const
    {
        storeFile().getParentDirectory().createDirectory();
        ASSERT_TRUE(storeFile().replaceWithText(json));
    }

    /** A record whose data the fake resolves to the given location. */
    juce::String token(const juce::String& location) const
    {
        const auto data = platform->createBookmark(location);
        return data.toBase64Encoding();
    }
};
} // namespace

TEST_F(BookmarksTest, PathsAreComparedNormalisedAndFoldersCoverWhatLiesBelow)
{
    struct Case
    {
        const char* path;
        const char* root;
        bool inside;
    };
    // Coverage goes by whole path components: "/Mus" begins the text of "/Music/Albums" but is no
    // folder above it. A path lies inside itself, with or without a closing slash, backslashes
    // count as slashes, and case matters.
    const Case cases[] = {
        {"/Music/Albums", "/Music", true},         {"/Music/Albums", "/Mus", false}, {"/Music", "/Music/", true},
        {"\\Music\\Al\\x.mp3", "/Music/Al", true}, {"/Music/Al", "/Music/A", false}, {"/music/a", "/Music", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MacSecurityScopedBookmarks::pathIsEqualOrInside(c.path, c.root), c.inside)
            << c.path << " in " << c.root;
    EXPECT_EQ(MacSecurityScopedBookmarks::normalisePath("C:\\Music\\a\\\\"), "C:/Music/a");
    EXPECT_EQ(MacSecurityScopedBookmarks::normalisePath("/m/a///"), "/m/a");
}

TEST_F(BookmarksTest, TheLongestMatchingRecordWinsAndTheEarlierOneOnATie)
{
    // The records overlap on purpose: "/m/a" lies within "/m", and "/x" appears twice with
    // different targets. The last one has no "directory" key, which makes it a file.
    writeStore(R"({"bookmarks": [
        {"path": "/m", "bookmark": ")"
               + token("/moved/m") + R"(", "directory": true},
        {"path": "/m/a", "bookmark": ")"
               + token("/moved/ma") + R"(", "directory": true},
        {"path": "/x", "bookmark": ")"
               + token("/first") + R"(", "directory": true},
        {"path": "/x", "bookmark": ")"
               + token("/second") + R"(", "directory": true},
        {"path": "/f.mp3", "bookmark": ")"
               + token("/g.mp3") + R"("}]})");
    MacSecurityScopedBookmarks store(platform);
    struct Case
    {
        const char* path;
        const char* resolved;
    };
    // The part of the path below the record's folder is put behind the resolved location.
    // "/m/a/x.mp3" matches both "/m" and "/m/a"; the longer one wins, and "/x.mp3" is added to
    // "/moved/ma". A path without a matching record comes back as it was.
    const Case cases[] = {
        {"/m/a/x.mp3", "/moved/ma/x.mp3"},
        {"/m/b/x.mp3", "/moved/m/b/x.mp3"},
        {"/m/a", "/moved/ma"},
        {"/m\\a\\y\\z.flac", "/moved/ma/y/z.flac"},
        {"/x/song.wav", "/first/song.wav"},
        {"/f.mp3", "/g.mp3"},
        {"/f.mp3/inner", "/f.mp3/inner"}, // a file record covers only itself
        {"/mm/x.mp3", "/mm/x.mp3"},
        {"/nothing/here.mp3/", "/nothing/here.mp3/"},
    };
    // Both sides go through juce::File, so a closing slash makes no difference here.
    for (const auto& c : cases)
        EXPECT_EQ(store.resolveFileForPath(c.path).getFullPathName(), juce::File(c.resolved).getFullPathName())
            << c.path;
    EXPECT_EQ(store.resolveFileForPath("relative/path.mp3"), juce::File());
    // Reading keeps the duplicate "/x"; the choice between the two is made when a path is
    // resolved.
    EXPECT_EQ(store.getRecords().size(), 5u);
}

TEST_F(BookmarksTest, StoringKeepsOneRecordPerPathAndKindAndOpensLastingAccess)
{
    MacSecurityScopedBookmarks store(platform);
    const juce::File folder("/music/albums");
    ASSERT_TRUE(store.storeBookmarkForPath(folder, true));
    // Storing a folder also opens access to it, without a separate activation.
    EXPECT_EQ(store.getActiveAccessCount(), 1);
    const auto fileText = storeFile().loadFileAsString();
    const int createsBefore = platform->creates;

    // A song inside the folder is covered: nothing is created or saved.
    storeFile().deleteFile();
    // True here means that access is already provided for, not that a record was added. The store
    // file was deleted first so that a save would show.
    EXPECT_TRUE(store.storeBookmarkForPath(folder.getChildFile("a/song.mp3"), false));
    EXPECT_EQ(platform->creates, createsBefore);
    EXPECT_FALSE(storeFile().exists());

    // The same folder again: one record with the newer data, no second access.
    ASSERT_TRUE(store.storeBookmarkForPath(juce::File("/music/albums/"), true));
    auto records = store.getRecords();
    ASSERT_EQ(records.size(), 1u);
    // The closing slash is gone, so both spellings of the folder lead to one record.
    EXPECT_EQ(records[0].path, "/music/albums");
    EXPECT_TRUE(records[0].directory);
    EXPECT_NE(storeFile().loadFileAsString(), fileText);
    EXPECT_EQ(store.getActiveAccessCount(), 1);

    // The same path as a file and as a folder is two records.
    ASSERT_TRUE(store.storeBookmarkForPath(juce::File("/music/single"), false));
    // The file record does not stand in for the folder, because a file record covers nothing below
    // its path.
    ASSERT_TRUE(store.storeBookmarkForPath(juce::File("/music/single"), true));
    EXPECT_EQ(store.getRecords().size(), 3u);

    // A failing creation stores nothing.
    platform->failingPaths.insert("/music/broken.mp3");
    EXPECT_FALSE(store.storeBookmarkForPath(juce::File("/music/broken.mp3"), false));
    EXPECT_EQ(store.getRecords().size(), 3u);

    // The file: multi-line JSON, CR LF, keys path, bookmark, directory.
    const auto text = storeFile().loadFileAsString();
    EXPECT_TRUE(text.contains("\r\n"));
    // With the CR LF pairs taken out, a remaining line feed would be one written without its
    // carriage return.
    EXPECT_FALSE(text.replace("\r\n", "").containsChar('\n'));
    EXPECT_LT(text.indexOf("\"path\""), text.indexOf("\"bookmark\""));
    EXPECT_LT(text.indexOf("\"bookmark\""), text.indexOf("\"directory\""));
    // A second store on the same file has to find what the first one saved, including the two
    // records that share a path.
    MacSecurityScopedBookmarks reread(platform);
    EXPECT_EQ(reread.getRecords().size(), 3u);
}

TEST_F(BookmarksTest, AMovedFolderResolvesToItsNewPlaceUnderItsOldPath)
{
    MacSecurityScopedBookmarks store(platform);
    ASSERT_TRUE(store.storeBookmarkForPath(juce::File("/Music/A"), true));
    const auto oldData = store.getRecords()[0].bookmark;
    platform->moveFolder("/Music/A", "/Volumes/B/A");
    // With the file gone, its return after the next call proves a save.
    storeFile().deleteFile();

    EXPECT_EQ(store.resolveFileForPath("/Music/A/x/song.mp3"), juce::File("/Volumes/B/A/x/song.mp3"));
    const auto records = store.getRecords();
    ASSERT_EQ(records.size(), 1u);
    // The record keeps the old path as its key and renews just the data. Callers that still hold
    // the old path go on finding the song.
    EXPECT_EQ(records[0].path, "/Music/A");
    EXPECT_NE(records[0].bookmark, oldData);
    EXPECT_TRUE(storeFile().existsAsFile()) << "the fresh data is written";

    // Scoped access goes to the new place and ends when the object goes.
    const int stops = platform->stops;
    {
        // The song has no record of its own. The folder's record covers it, so access is opened on
        // the folder's new location.
        auto access = store.startAccessing(juce::File("/Music/A/x/song.mp3"));
        ASSERT_NE(access, nullptr);
        EXPECT_EQ(access->getPath(), "/Volumes/B/A");
        EXPECT_TRUE(access->isStarted());
    }
    // Compared with the count taken before, so that stops from earlier steps do not matter.
    EXPECT_EQ(platform->stops, stops + 1);
    EXPECT_EQ(store.startAccessing(juce::File("/Elsewhere/x.mp3")), nullptr);
    platform->refusedPaths.insert("/Volumes/B/A");
    // The record still resolves, but the platform refuses to start access. The caller gets null,
    // as it does for a path without a record.
    EXPECT_EQ(store.startAccessing(juce::File("/Music/A/x/song.mp3")), nullptr);
}

TEST_F(BookmarksTest, ActivatingTwiceOpensNoSecondAccess)
{
    writeStore(R"({"bookmarks": [
        {"path": "/lib", "bookmark": ")"
               + token("/lib") + R"(", "directory": true},
        {"path": "/lib/inner", "bookmark": ")"
               + token("/lib/inner") + R"(", "directory": true},
        {"path": "/song.flac", "bookmark": ")"
               + token("/song.flac") + R"("}]})");
    MacSecurityScopedBookmarks store(platform);
    store.activateAllBookmarks();
    EXPECT_EQ(store.getActiveAccessCount(), 2) << "/lib/inner lies inside the open /lib";
    store.activateAllBookmarks();
    EXPECT_EQ(store.getActiveAccessCount(), 2);
    // The platform's own count shows that the second activation did not start access again and
    // that "/lib/inner" was not tried.
    EXPECT_EQ(platform->starts, 2);
}

TEST_F(BookmarksTest, DamagedStoreFilesGiveNoRecordsAndOddElementsAreDropped)
{
    struct Case
    {
        const char* name;
        juce::String json;
        size_t records;
        bool directory;
    };
    // Two kinds of damage are told apart. A broken document or an element with an empty path or
    // bookmark leaves no record, while a bookmark text that does not decode is kept as a record
    // and fails later, on use.
    const Case cases[] = {
        {"not JSON", "{{{", 0, false},
        {"bookmarks not an array", R"({"bookmarks": {"path": "/a"}})", 0, false},
        {"no directory key reads as a file", R"({"bookmarks": [{"path": "/a/", "bookmark": "x"}]})", 1, false},
        {"empty path or bookmark", R"({"bookmarks": [{"path": "", "bookmark": "x"}, {"path": "/b", "bookmark": ""}]})",
         0, false},
        {"a negative count", R"({"bookmarks": [{"path": "/c", "bookmark": "-5.abc", "directory": true}]})", 1, true},
        {"a count the text cannot hold", R"({"bookmarks": [{"path": "/d", "bookmark": "2000000000.ab"}]})", 1, false},
    };
    for (const auto& c : cases)
    {
        writeStore(c.json);
        MacSecurityScopedBookmarks store(platform);
        const auto records = store.getRecords();
        // Stops the test on a wrong count, since the lines below read the first record.
        ASSERT_EQ(records.size(), c.records) << c.name;
        if (records.empty())
            continue;
        EXPECT_EQ(records[0].directory, c.directory) << c.name;
        // Data that does not decode helps nobody: the path stays as it is.
        EXPECT_EQ(store.resolveFileForPath(records[0].path + "/x.mp3"), juce::File(records[0].path + "/x.mp3"))
            << c.name;
        EXPECT_EQ(store.startAccessing(juce::File(records[0].path)), nullptr) << c.name;
    }
    // A folder standing at the file's path: nothing read, saves write nothing.
    storeFile().deleteFile();
    storeFile().createDirectory();
    MacSecurityScopedBookmarks store(platform);
    // The result speaks for the bookmark and not for the save: it is true although the folder at
    // the file's path keeps anything from being written.
    EXPECT_TRUE(store.storeBookmarkForPath(juce::File("/e"), true));
    EXPECT_TRUE(storeFile().isDirectory());
}

// On this system the bookmark data is just the path, so it resolves to the same place and does not
// go stale.
TEST(PathBookmarkPlatform, KeepsThePathAsItsDataAndGrantsAccess)
{
    PathBookmarkPlatform platform;
    const auto data = platform.createBookmark("/home/me/Music/a b.flac");
    const auto resolved = platform.resolveBookmark(data);
    EXPECT_TRUE(resolved.resolved);
    EXPECT_EQ(resolved.path, "/home/me/Music/a b.flac");
    EXPECT_FALSE(resolved.stale);
    EXPECT_TRUE(platform.startAccessing("/anything"));
    // An empty path gives empty data, and empty data does not resolve, so nothing in does not come
    // back as a valid location.
    EXPECT_EQ(platform.createBookmark({}).getSize(), 0u);
    EXPECT_FALSE(platform.resolveBookmark({}).resolved);
}
