// The player panel's album, artist and track list and its playlist browser: the grouping and its
// order, the songs taken from the library's background walk (newest request shown, nothing after
// destruction), double clicks, layout, and the browser following the playlist list from any thread.

#include "desktop/player/PlayerLibraryLists.h"
#include "tests/player/PlaylistRig.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/KitTestSupport.h"

#include "common/LocaleManager.h"

#include <gtest/gtest.h>

#include <thread>

using namespace tessaly::test;
using namespace tessaly::test::player;

namespace
{
using SearchCard = AudioPlayerPanel::LibrarySearchComponent;
using BrowserCard = AudioPlayerPanel::PlaylistBrowserComponent;
using ListView = AudioPlayerPanel::MainView;
using Song = AudioLibraryComponent::SongItem;

// Runs the library search card and the playlist browser against a playlist manager and music
// folders supplied by the test rig. Grouping is checked as a plain function of a song list, while
// the card tests request a view and pump the message loop until the background results are in.
// Rows are compared as title and subtitle pairs through one helper. The lifetime tests destroy a
// card, library or browser with work still outstanding and then pump, so a late delivery would
// reach a dead object there.
std::vector<std::pair<juce::String, juce::String>> listLines(const std::vector<SearchCard::Entry>& entries)
{
    std::vector<std::pair<juce::String, juce::String>> lines;
    for (const auto& entry : entries)
        lines.emplace_back(entry.title, entry.subtitle);
    return lines;
}

/** Prompts nobody answers: these tests never open a dialog. */
class SilentListPrompts : public AudioLibraryComponent::Prompts
{
public:
    void chooseFolder(const juce::String&, std::function<void(const juce::File&)>) override {}
    // The callback is dropped without being called, so code that waited for an answer would never
    // go on.
    void askForText(const juce::String&, const juce::String&, const juce::String&, const juce::String&,
                    const juce::String&, std::function<void(bool, const juce::String&)>) override
    {
    }
    void askToConfirm(const juce::String&, const juce::String&, const juce::String&, const juce::String&,
                      std::function<void(bool)>) override
    {
    }
};

// Members are destroyed in reverse order: the library goes first, then the parent that shows it,
// and last the rig whose playlists and bookmarks it was built with. Keep the rig at the top and
// the library at the bottom.
class LibraryListsTest : public ::testing::Test
{
protected:
    LibraryListsTest() { LocaleManager::getInstance().initialize("en"); }

    // The fixture keeps ownership, since the parent only shows the component. That lets a test
    // destroy the library early through the member; the returned reference is dead from then on.
    AudioLibraryComponent& makeListLibrary()
    {
        library = std::make_unique<AudioLibraryComponent>(playlists, bookmarks, std::make_unique<SilentListPrompts>());
        parent.addAndMakeVisible(*library);
        return *library;
    }

    // Creating a file also creates its missing parent folders, so the folder exists only when at
    // least one file is asked for. The files are empty, with names counting from "Song 0.wav".
    juce::File musicFolder(const juce::String& name, int files)
    {
        auto folder = rig.home.home.getChildFile("Music").getChildFile(name);
        for (int i = 0; i < files; ++i)
            folder.getChildFile("Song " + juce::String(i) + ".wav").create();
        return folder;
    }

    PlaylistRig rig;
    PlaylistManager& playlists = rig.playlists;
    MacSecurityScopedBookmarks& bookmarks = rig.bookmarks;
    juce::Component parent;
    std::unique_ptr<AudioLibraryComponent> library;
};
} // namespace

TEST(LibrarySearchEntries, GroupsByCodePointOrderOrListsTracks)
{
    LocaleManager::getInstance().initialize("en");
    const auto song = [](const char* title, const char* artist, const char* album) {
        return Song{juce::File("/music/" + juce::String(title) + ".wav"), title, artist, album, {}};
    };
    // The albums "b" and "B" differ only in case and must stay two groups. "Three" has neither
    // artist nor album, which exercises the unknown groups and the empty subtitle.
    const std::vector<Song> songs = {song("One", "", "b"), song("Two", "", "B"), song("Three", "", ""),
                                     song("Four", "Zed", "a")};
    struct Case
    {
        const char* name;
        ListView view;
        std::vector<std::pair<juce::String, juce::String>> lines;
    };
    // Groups sort by character code: B (66), U (85), a (97), b (98), which puts "Unknown Album" in
    // second place. Tracks are not sorted and keep the order of the input.
    const std::vector<Case> cases = {
        {"albums: upper case first, the unknown group among the others",
         ListView::Albums,
         {{"B", "1 track"}, {"Unknown Album", "1 track"}, {"a", "1 track"}, {"b", "1 track"}}},
        {"artists", ListView::Artists, {{"Unknown Artist", "3 tracks"}, {"Zed", "1 track"}}},
        {"tracks: the artist, else the album",
         ListView::Tracks,
         {{"One", "b"}, {"Two", "B"}, {"Three", ""}, {"Four", "Zed"}}},
        {"folders", ListView::Folders, {}},
        {"home", ListView::Home, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(listLines(SearchCard::entriesFor(c.view, songs)), c.lines) << c.name;

    const auto tracks = SearchCard::entriesFor(ListView::Tracks, songs);
    EXPECT_TRUE(tracks[0].isTrack);
    EXPECT_EQ(tracks[0].file, songs[0].file);
    EXPECT_FALSE(SearchCard::entriesFor(ListView::Albums, songs)[0].isTrack);
    // A group stands for several songs, so its entry carries no file.
    EXPECT_EQ(SearchCard::entriesFor(ListView::Albums, songs)[0].file, juce::File());
}

TEST_F(LibraryListsTest, TheCardShowsTheLibrarysSongsOnceTheWalkIsIn)
{
    auto& lib = makeListLibrary();
    lib.addFolder(musicFolder("Jazz", 3));
    lib.addFolder(musicFolder("Folk", 2));
    // Both conditions matter: the folders must be listed and the scan finished before the card
    // asks for songs, or the counts below could vary.
    ASSERT_TRUE(pumpUntil([&] { return lib.isScanIdle() && lib.getLibraryFolders().size() == 2u; }));

    auto card = std::make_unique<SearchCard>();
    parent.addAndMakeVisible(*card);
    card->setBounds(0, 0, 520, 480);
    // A marker row that no view would produce, so rows left untouched can be told from rows filled
    // again.
    card->setEntries({{"kept", "", {}, false}});
    card->showLibrary(lib, ListView::Folders);
    EXPECT_EQ(card->getEntries().size(), 1u) << "other views leave the rows as they are";

    card->showLibrary(lib, ListView::Albums);
    EXPECT_EQ(card->getTitleLabel().getText(), "Albums");
    EXPECT_EQ(card->getEntries().size(), 1u) << "the walk runs in the background";
    int handled = 0;
    // Posted right after the request, this message must have been handled by the time the songs
    // are in: the loop keeps serving others meanwhile.
    juce::MessageManager::callAsync([&] { ++handled; });
    ASSERT_TRUE(pumpUntil([&] { return card->isUpToDate(); }));
    EXPECT_EQ(handled, 1);
    // Jazz was added first, yet Folk leads, so the order comes from the sorting and not from the
    // folder list. The empty files take their album from the folder name.
    EXPECT_EQ(listLines(card->getEntries()),
              (std::vector<std::pair<juce::String, juce::String>>{{"Folk", "2 tracks"}, {"Jazz", "3 tracks"}}));
    EXPECT_NE(card->getTable().getTable().getComponentForRowNumber(1), nullptr) << "the list re-read its rows";

    // A newer request supersedes an older one.
    card->showLibrary(lib, ListView::Albums);
    card->showLibrary(lib, ListView::Tracks);
    ASSERT_TRUE(pumpUntil([&] { return card->isUpToDate(); }));
    // Extra time for a late Albums answer to arrive. It would replace the 3 + 2 = 5 tracks with
    // two groups.
    pumpFor(20);
    EXPECT_EQ(card->getEntries().size(), 5u);
    EXPECT_TRUE(card->getEntries()[0].isTrack);
    EXPECT_EQ(card->getTitleLabel().getText(), "Tracks");

    // Results that arrive after the card or the library is gone do nothing.
    card->showLibrary(lib, ListView::Artists);
    card.reset();
    pumpFor(50);
    auto second = std::make_unique<SearchCard>();
    second->showLibrary(lib, ListView::Artists);
    // The second card never had any rows, so an empty list afterwards shows that nothing was
    // delivered once the library had gone.
    library.reset();
    pumpFor(50);
    EXPECT_TRUE(second->getEntries().empty());
}

TEST_F(LibraryListsTest, DoubleClicksPlayOnlyExistingTrackFiles)
{
    auto folder = musicFolder("Jazz", 1);
    SearchCard card;
    std::vector<juce::File> played;
    card.onTrackActivated = [&](const juce::File& file) { played.push_back(file); };
    // Only the first row qualifies. The others are a group, a track whose file is missing, and a
    // folder marked as a track; the loop below adds one index past the end and -1.
    card.setEntries({{"Song", "Jazz", folder.getChildFile("Song 0.wav"), true},
                     {"Jazz", "1 tracks", {}, false},
                     {"Gone", "", folder.getChildFile("missing.wav"), true},
                     {"Folder", "", folder, true}});
    for (int row : {0, 1, 2, 3, 4, -1})
        card.getTable().onRowDoubleClicked(row);
    EXPECT_EQ(played, std::vector<juce::File>{folder.getChildFile("Song 0.wav")});
}

TEST_F(LibraryListsTest, CardsLayTheirTitleOverTheList)
{
    SearchCard card;
    // With 10 px insets, 480 px of height leaves 460: a title of 30, a gap of 6 and 424 for the
    // list. At 40 px only 20 remain, so the title shrinks to 20 and the list gets nothing. At 10
    // px both sizes stop at zero.
    for (const auto& [size, title, table] :
         std::vector<std::tuple<juce::Point<int>, juce::Rectangle<int>, juce::Rectangle<int>>>{
             {{520, 480}, {10, 10, 500, 30}, {10, 46, 500, 424}},
             {{520, 40}, {10, 10, 500, 20}, {10, 30, 500, 0}},
             {{10, 10}, {10, 10, 0, 0}, {10, 10, 0, 0}}})
    {
        card.setSize(size.x, size.y);
        EXPECT_EQ(card.getTitleLabel().getBounds(), title) << size.toString();
        EXPECT_EQ(card.getTable().getBounds(), table) << size.toString();
    }
    EXPECT_EQ(card.getTable().getTable().getRowHeight(), 54);
    EXPECT_FALSE(card.getTable().isDragEnabled());
    EXPECT_FALSE(card.getTable().isSelectionBarEnabled());

    // Queue comes last on purpose: it has no title of its own here, so the label must go back to
    // "Library" and not keep the title of an earlier mode.
    for (const auto mode : {ListView::Albums, ListView::Artists, ListView::Tracks, ListView::Folders, ListView::Queue})
        card.setMode(mode);
    EXPECT_EQ(card.getTitleLabel().getText(), "Library");

    // Rows too low for their margins paint no background and no lines.
    card.setEntries({{"Title", "1 tracks", {}, false}});
    const auto image =
        paintInto(200, 4, [&](juce::Graphics& g) { card.paintRowContent(g, 0, 200, 4, true, false, true); });
    EXPECT_TRUE(differenceBounds(image, juce::Image(juce::Image::ARGB, 200, 4, true)).isEmpty());
}

TEST_F(LibraryListsTest, TheBrowserReadsEachRowFromTheManager)
{
    playlists.createPlaylist("Evening");
    auto browser = std::make_unique<BrowserCard>(playlists);
    parent.addAndMakeVisible(*browser);
    browser->setBounds(0, 0, 520, 480);
    EXPECT_EQ(browser->getTitleLabel().getText(), "Playlists");
    // The playlist was created before the browser, so its row must be there without any message
    // being pumped.
    EXPECT_EQ(browser->getNumRows(), 1);
    std::vector<juce::String> log;
    browser->onPlaylistRowClicked = [&](int i) { log.push_back("click " + juce::String(i)); };
    browser->onPlaylistRowDoubleClicked = [&](int i) { log.push_back("double " + juce::String(i)); };
    browser->getTable().onRowClicked(0);
    browser->getTable().onRowDoubleClicked(0);
    EXPECT_EQ(log, (std::vector<juce::String>{"click 0", "double 0"}));

    // A row beyond the list (a playlist deleted before the list refreshed) paints the placeholder.
    const auto beyond =
        paintInto(300, 54, [&](juce::Graphics& g) { browser->paintRowContent(g, 7, 300, 54, false, false, false); });
    const juce::Image blank(juce::Image::ARGB, 300, 54, true);
    EXPECT_FALSE(
        differenceBounds(beyond.getClippedImage({0, 4, 300, 28}), blank.getClippedImage({0, 4, 300, 28})).isEmpty())
        << "a name line";
    EXPECT_TRUE(
        differenceBounds(beyond.getClippedImage({0, 32, 300, 18}), blank.getClippedImage({0, 32, 300, 18})).isEmpty())
        << "no count line";

    // Another thread changes and reloads the list while rows paint.
    std::thread([&] { playlists.createPlaylist("Morning"); }).join();
    ASSERT_TRUE(pumpUntil([&] { return browser->getTable().getTable().getComponentForRowNumber(1) != nullptr; }))
        << "the list re-reads its rows when told";
    {
        const PlaylistReloader reloader(playlists); // tells the listeners, posted to the message thread
        // Painting and pumping alternate, so notices from the reloads are handled between frames
        // while the other thread goes on changing the list.
        for (int frame = 0; frame < 30; ++frame)
        {
            (void) render(*browser);
            pumpFor(1);
        }
    }

    std::thread([&] { playlists.createPlaylist("Late"); }).join();
    // Nothing is pumped between the change and this reset, so a notice still in the queue finds
    // the browser gone and must do nothing.
    browser.reset();
    pumpFor(20);
}
