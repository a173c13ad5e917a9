// The music library: its file (missing folders kept, writes only after its own changes, unreadable
// files kept as a copy), adding folders, the audio-file test and sort orders, the background folder
// walks, the buttons and breadcrumb per view, the add-to-playlist menu, its dialogs (answered by a
// fake) and its layout.

#include "player/library/AudioLibraryComponent.h"
#include "tests/common/TempHome.h"
#include "tests/player/PlayerTestSupport.h"
#include "tests/player/PlaylistRig.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/KitTestSupport.h"
#include "ui/widgets/KitLookAndFeel.h"
#include "ui/widgets/TextFit.h"

#include "common/LocaleManager.h"
#include "common/PathConstants.h"
#include "processor/player/PlayerJsonFile.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tessaly::test;
using namespace tessaly::test::player;

namespace
{
class FakePrompts : public AudioLibraryComponent::Prompts
{
public:
    struct Log
    {
        std::function<void(const juce::File&)> folderAnswer;
        std::function<void(bool, const juce::String&)> textAnswer;
        juce::String textInitial;
        std::function<void(bool)> confirmAnswer;
        juce::String confirmMessage;
        int asked = 0;
    };
    explicit FakePrompts(Log& l) : log(l) {}
    void chooseFolder(const juce::String&, std::function<void(const juce::File&)> answer) override
    {
        ++log.asked;
        log.folderAnswer = std::move(answer);
    }
    void askForText(const juce::String&, const juce::String&, const juce::String& initial, const juce::String&,
                    const juce::String&, std::function<void(bool, const juce::String&)> answer) override
    {
        ++log.asked;
        log.textInitial = initial;
        log.textAnswer = std::move(answer);
    }
    void askToConfirm(const juce::String&, const juce::String& message, const juce::String&, const juce::String&,
                      std::function<void(bool)> answer) override
    {
        ++log.asked;
        log.confirmMessage = message;
        log.confirmAnswer = std::move(answer);
    }

private:
    Log& log;
};

class LibraryTest : public ::testing::Test
{
protected:
    LibraryTest() { LocaleManager::getInstance().initialize("en"); }
    ~LibraryTest() override { libraries.clear(); }

    AudioLibraryComponent& makeLibrary()
    {
        libraries.push_back(
            std::make_unique<AudioLibraryComponent>(playlists, bookmarks, std::make_unique<FakePrompts>(prompts)));
        auto& library = *libraries.back();
        parent.addAndMakeVisible(library);
        library.setBounds(0, 0, 260, 600);
        return library;
    }

    juce::File folderWith(const juce::String& name, std::initializer_list<const char*> files)
    {
        auto folder = home.home.getChildFile("Music").getChildFile(name);
        folder.createDirectory();
        for (const auto* file : files)
        {
            auto f = folder.getChildFile(file);
            f.getParentDirectory().createDirectory();
            f.replaceWithText("x");
        }
        return folder;
    }

    void writeLibraryFile(const juce::String& text)
    {
        const auto file = AudioLibraryComponent::getLibraryFile();
        file.getParentDirectory().createDirectory();
        file.replaceWithText(text);
    }

    static juce::String entry(const juce::String& name, const juce::String& path, int count)
    {
        return "{\"name\": \"" + name + "\", \"path\": \"" + path + "\", \"trackCount\": " + juce::String(count) + "}";
    }

    static void settle(AudioLibraryComponent& library)
    {
        ASSERT_TRUE(pumpUntil([&] { return library.isScanIdle(); }));
        pumpFor(20);
    }

    TempHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    std::shared_ptr<FakeBookmarkPlatform> platform = std::make_shared<FakeBookmarkPlatform>();
    MacSecurityScopedBookmarks bookmarks{platform};
    PlaylistManager playlists{bookmarks};
    FakePrompts::Log prompts;
    juce::Component parent;
    std::vector<std::unique_ptr<AudioLibraryComponent>> libraries;
};
} // namespace

TEST_F(LibraryTest, TheFileListsExistingFoldersAndKeepsMissingOnes)
{
    const auto a = folderWith("A", {});
    const auto inProduct = PathConstants::getProductDirectory().getChildFile("music/Inside");
    inProduct.createDirectory();
    const auto gone = home.home.getChildFile("Volumes/Drive/B").getFullPathName();
    writeLibraryFile("{\"folders\": [" + entry("A", a.getFullPathName(), 3) + ", " + entry("B", gone, 1)
                     + ", {\"name\": \"Inside\", \"path\": \"app:music/Inside\"}]}");
    auto& library = makeLibrary();
    const auto& folders = library.getLibraryFolders();
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[0].name, "A");
    EXPECT_EQ(folders[0].trackCountText, "3");
    EXPECT_EQ(folders[1].path, inProduct.getFullPathName()) << "\"app:\" resolved under the product folder";
    EXPECT_EQ(folders[1].trackCount, 0);
    EXPECT_EQ(folders[1].trackCountText, "0");

    const auto before = AudioLibraryComponent::getLibraryFile().loadFileAsString();
    libraries.clear();
    EXPECT_EQ(AudioLibraryComponent::getLibraryFile().loadFileAsString(), before)
        << "a library that changed nothing writes nothing";

    auto& again = makeLibrary();
    again.addFolder(folderWith("C", {"x.wav"}));
    settle(again);
    const auto written = PlayerJsonFile::read(AudioLibraryComponent::getLibraryFile());
    const auto* entries = written["folders"].getArray();
    ASSERT_NE(entries, nullptr);
    juce::StringArray paths;
    for (const auto& e : *entries)
        paths.add(e["path"].toString());
    EXPECT_TRUE(paths.contains(gone)) << "the missing drive's folder stays in the file";
    EXPECT_TRUE(paths.contains(folderWith("C", {}).getFullPathName()));
    EXPECT_EQ(paths.size(), 4);
}

TEST_F(LibraryTest, AnUnreadableFileIsKeptAsACopyBeforeItIsReplaced)
{
    writeLibraryFile("{\"folders\": [ broken");
    auto& library = makeLibrary();
    EXPECT_TRUE(library.getLibraryFolders().empty());
    library.addFolder(folderWith("A", {}));
    settle(library);
    const auto copies = AudioLibraryComponent::getLibraryFile().getParentDirectory().findChildFiles(
        juce::File::findFiles, false, "*.unreadable");
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(copies[0].loadFileAsString(), "{\"folders\": [ broken");
    EXPECT_EQ(PlayerJsonFile::read(AudioLibraryComponent::getLibraryFile())["folders"].size(), 1);

    writeLibraryFile("{\"folders\": 42}");
    library.loadLibrary();
    EXPECT_TRUE(library.getLibraryFolders().empty()) << "a file without a folders array empties the list";
}

TEST_F(LibraryTest, AddingAFolderCountsItsAudioFilesOnceAndRenewsTheBookmark)
{
    auto& library = makeLibrary();
    const auto jazz = folderWith("Jazz", {"b.MP3", "a.Wav", "c.txt", "notes.m4a.bak", "deep/d.flac", ".hidden.ogg"});
    library.addFolder(jazz);
    library.addFolder(home.home.getChildFile("Music/nothing-here"));
    library.addFolder(jazz.getChildFile("c.txt"));
    settle(library);
    ASSERT_EQ(library.getLibraryFolders().size(), 1u);
    EXPECT_EQ(library.getLibraryFolders()[0].trackCount, 4) << "recursive, hidden files included, last extension";

    const int bookmarksBefore = platform->creates;
    const auto upper = jazz.getParentDirectory().getChildFile("JAZZ");
    upper.createDirectory(); // a different folder on this file system, the same path ignoring case
    library.addFolder(upper);
    settle(library);
    EXPECT_EQ(library.getLibraryFolders().size(), 1u) << "the same path ignoring case is not added again";
    EXPECT_EQ(platform->creates, bookmarksBefore + 1) << "but its bookmark is renewed";

    for (const auto& [name, audio] : std::vector<std::pair<const char*, bool>>{
             {"a.WAV", true}, {"b.aif", true}, {"c.wma", true}, {"notes.m4a.bak", false}, {"readme", false}})
        EXPECT_EQ(AudioLibraryComponent::isAudioFile(juce::File("/m").getChildFile(name)), audio) << name;
}

TEST_F(LibraryTest, SongsAreSortedNaturallyAndScannedOffTheMessageThread)
{
    auto& library = makeLibrary();
    library.addFolder(folderWith("Album", {"Track 10.wav", "track 2.mp3", "Track 1.flac", "cover.jpg"}));
    settle(library);
    library.setViewMode(AudioLibraryComponent::ViewMode::Songs);
    settle(library);
    std::vector<juce::String> titles;
    for (const auto& song : library.getSongs())
        titles.push_back(song.title);
    EXPECT_EQ(titles, (std::vector<juce::String>{"Track 1", "track 2", "Track 10"}));
    EXPECT_EQ(library.getSongs()[0].album, "Album");
    EXPECT_EQ(library.getBreadcrumbLabel().getText(), "3 songs");

    // A large tree: the walk runs while the message thread goes on handling messages.
    auto big = home.home.getChildFile("Music/Big");
    for (int folder = 0; folder < 40; ++folder)
        for (int file = 0; file < 100; ++file)
            big.getChildFile("f" + juce::String(folder)).getChildFile(juce::String(file) + ".wav").create();
    library.addFolder(big);
    // The walk of a new folder may not have begun when addFolder returns: wait for its songs, not
    // for an idle scan.
    ASSERT_TRUE(pumpUntil([&] { return library.getSongs().size() == 4003u; }, 30000)) << library.getSongs().size();
    settle(library);
    big.getChildFile("f0/new.wav").create();
    library.refreshSongsList();
    EXPECT_EQ(library.getSongs().size(), 4003u) << "the call returns before the walk is done";
    int handled = 0;
    juce::MessageManager::callAsync([&] { ++handled; });
    ASSERT_TRUE(pumpUntil([&] { return library.getSongs().size() == 4004u; }, 30000));
    EXPECT_EQ(handled, 1);

    // A result that arrives after the library is gone does nothing.
    library.refreshSongsList();
    libraries.clear();
    pumpFor(50);
}

TEST_F(LibraryTest, BrowsingFoldersAndTheButtonsOfEachView)
{
    auto& library = makeLibrary();
    library.setExpanded(true);
    const auto rock = folderWith("Rock", {"Live/x.wav", "Early/y.wav", "Intro.wav", "notes.txt"});
    library.addFolder(rock);
    settle(library);

    struct Shown
    {
        bool add, remove, queue, up;
        juce::String breadcrumb;
    };
    const auto shown = [&] {
        return Shown{library.getAddButton().isVisible(), library.getRemoveButton().isVisible(),
                     library.getQueueButton().isVisible(), library.getUpButton().isVisible(),
                     library.getBreadcrumbLabel().getText()};
    };
    const auto expect = [&](const Shown& want, const char* where) {
        const auto got = shown();
        EXPECT_EQ(got.add, want.add) << where;
        EXPECT_EQ(got.remove, want.remove) << where;
        EXPECT_EQ(got.queue, want.queue) << where;
        EXPECT_EQ(got.up, want.up) << where;
        EXPECT_EQ(got.breadcrumb, want.breadcrumb) << where;
    };
    expect({true, true, false, false, ""}, "folders, top level");
    library.getFoldersTable().onRowDoubleClicked(0);
    expect({true, true, false, true, "Rock"}, "inside a folder");
    std::vector<juce::String> names;
    for (const auto& entry : library.getFolderEntries())
        names.push_back(entry.getFileName());
    EXPECT_EQ(names, (std::vector<juce::String>{"Early", "Live", "Intro.wav"}));
    library.navigateUp();
    expect({true, true, false, false, ""}, "back up");
    library.navigateUp();
    expect({true, true, false, false, ""}, "up at the top does nothing");

    library.setViewMode(AudioLibraryComponent::ViewMode::Playlists);
    expect({true, true, true, false, ""}, "playlists");
    library.setViewMode(AudioLibraryComponent::ViewMode::Songs);
    settle(library);
    expect({true, true, true, false, "3 songs"}, "songs");
    library.setHeaderHidden(true);
    library.updateButtonsForView();
    expect({true, false, false, false, "3 songs"}, "songs without header");

    auto& one = makeLibrary();
    one.setExpanded(true);
    one.setViewMode(AudioLibraryComponent::ViewMode::Songs);
    settle(one);
    EXPECT_EQ(one.getSongs().size(), 3u) << "the second library reloaded the file the first wrote";
    EXPECT_EQ(one.getLibraryFolders().size(), 1u);

    // One song keeps the suffix as it is.
    one.removeFolder(0);
    one.addFolder(folderWith("Solo", {"only.wav"}));
    settle(one);
    one.refreshSongsList();
    settle(one);
    EXPECT_EQ(one.getBreadcrumbLabel().getText(), "1 song");
}

TEST_F(LibraryTest, TheAddToPlaylistMenuNamesItsItemsByFixedIds)
{
    auto& library = makeLibrary();
    std::vector<juce::String> ids;
    juce::PopupMenu empty;
    library.populateAddToPlaylistMenu(empty, ids);
    const auto itemsOf = [](const juce::PopupMenu& menu) {
        std::vector<std::tuple<int, juce::String, bool>> items;
        for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        {
            const auto& item = it.getItem();
            if (item.itemID != 0)
                items.emplace_back(item.itemID, item.text, item.isEnabled);
        }
        return items;
    };
    using Items = std::vector<std::tuple<int, juce::String, bool>>;
    EXPECT_EQ(itemsOf(empty), (Items{{900, "+ New Playlist", false}, {1000, "No saved playlists", false}}));
    EXPECT_TRUE(ids.empty());

    playlists.createPlaylist("Beta");
    playlists.createPlaylist("Alpha");
    std::vector<juce::File> created;
    std::pair<std::vector<juce::File>, juce::String> added;
    library.onCreatePlaylistFromFiles = [&](const std::vector<juce::File>& f) { created = f; };
    library.onAddToPlaylist = [&](const std::vector<juce::File>& f, const juce::String& id) { added = {f, id}; };
    juce::PopupMenu menu;
    library.populateAddToPlaylistMenu(menu, ids);
    EXPECT_EQ(itemsOf(menu), (Items{{900, "+ New Playlist", true}, {1000, "Alpha", true}, {1001, "Beta", true}}));
    ASSERT_EQ(ids.size(), 2u);

    const std::vector<juce::File> files{juce::File("/m/a.wav")};
    library.handleAddToPlaylistChoice(900, files, ids);
    EXPECT_EQ(created, files);
    library.handleAddToPlaylistChoice(1001, files, ids);
    EXPECT_EQ(added.second, ids[1]);
    added = {};
    library.handleAddToPlaylistChoice(1002, files, ids);
    library.handleAddToPlaylistChoice(0, files, ids);
    EXPECT_TRUE(added.second.isEmpty());
}

TEST_F(LibraryTest, PlaylistDialogsCreateUniqueNamesAndDeleteTheNamedPlaylist)
{
    auto& library = makeLibrary();
    library.setViewMode(AudioLibraryComponent::ViewMode::Playlists);
    playlists.createPlaylist("New Playlist");
    library.getAddButton().onClick();
    EXPECT_EQ(prompts.textInitial, "New Playlist");
    prompts.textAnswer(true, "");
    const auto names = [&] {
        std::vector<juce::String> out;
        for (const auto& p : playlists.getPlaylists())
            out.push_back(p.name);
        return out;
    };
    EXPECT_EQ(names(), (std::vector<juce::String>{"New Playlist", "New Playlist 2"}));
    library.getAddButton().onClick();
    prompts.textAnswer(false, "Ignored");
    EXPECT_EQ(names().size(), 2u);

    playlists.createPlaylist("Zed");
    library.getPlaylistsTable().onRowClicked(1); // "New Playlist 2"
    library.getRemoveButton().onClick();
    EXPECT_EQ(prompts.confirmMessage, "Delete playlist 'New Playlist 2'?");
    playlists.deletePlaylist(0); // the list changes while the dialog is open: row 1 is now "Zed"
    prompts.confirmAnswer(true);
    EXPECT_EQ(names(), (std::vector<juce::String>{"Zed"})) << "the named playlist went, not the one now at its row";
    EXPECT_EQ(library.getSelectedRow(), -1);

    library.getPlaylistsTable().onRowClicked(0);
    library.getRemoveButton().onClick();
    playlists.deletePlaylist(0);
    playlists.createPlaylist("Other");
    prompts.confirmAnswer(true);
    EXPECT_EQ(names(), (std::vector<juce::String>{"Other"})) << "a playlist that is gone deletes nothing";

    const int asked = prompts.asked;
    int hostCreates = 0;
    library.onCreatePlaylist = [&] { ++hostCreates; };
    library.updateButtonsForView();
    library.getAddButton().onClick();
    EXPECT_EQ(hostCreates, 1);
    EXPECT_EQ(prompts.asked, asked) << "the host's callback replaces the dialog";
}

TEST_F(LibraryTest, LayoutFollowsTheWidth)
{
    auto& library = makeLibrary();
    library.setExpanded(true);
    library.setViewMode(AudioLibraryComponent::ViewMode::Playlists);
    EXPECT_EQ(library.getAddButton().getX(), 79);
    EXPECT_EQ(library.getRemoveButton().getX(), 115);
    EXPECT_EQ(library.getQueueButton().getX(), 151);
    EXPECT_EQ(library.getCollapseButton().getBounds(), juce::Rectangle<int>(8, 8, 30, 30));

    library.setSize(60, 600);
    EXPECT_EQ(library.getTitleLabel().getX(), 42);
    EXPECT_EQ(library.getTitleLabel().getWidth(), 10);

    library.setExpanded(false);
    EXPECT_FALSE(library.getAddButton().isVisible());
    EXPECT_FALSE(library.getPlaylistsTable().isVisible());
    library.mouseDown(mouseAt(library, {20.0f, 100.0f}));
    EXPECT_TRUE(library.isExpanded());
    EXPECT_TRUE(library.getQueueButton().isVisible()) << "expanding brings the view's buttons back";
}

TEST_F(LibraryTest, TheHeaderShowsItsTitleAndEveryTabWholeAtTheirSizesInEveryLanguage)
{
    auto& library = makeLibrary();
    library.setExpanded(true);
    library.setSize(260, 600);
    KitLookAndFeel kit; // as the program draws labels: by the fit rule
    library.setLookAndFeel(&kit);
    // (juce::SettableTooltipClient::getTooltip is not const.)
    const auto tooltipOf = [](const juce::Label& label) { return const_cast<juce::Label&>(label).getTooltip(); };
    bool twoRows = false;
    for (const char* language : {"de", "en", "ru", "es", "fr", "pt", "jp"})
    {
        SCOPED_TRACE(language);
        LocaleManager::getInstance().loadLocale(language);
        library.localeChanged();
        library.resized();
        (void) render(library);
        const auto& title = library.getTitleLabel();
        EXPECT_EQ(title.getFont().getHeight(), 16.0f);
        const auto area = title.getBorderSize().subtractedFrom(title.getLocalBounds()).toFloat();
        const auto placed = TextFit::layout(title.getText(), title.getFont(), area.getWidth(), area.getHeight(),
                                            std::numeric_limits<int>::max());
        EXPECT_FALSE(placed.cut || placed.shrunk) << title.getText() << " reads whole at its size";
        EXPECT_EQ(tooltipOf(title), juce::String()) << "a title shown whole needs no tooltip";

        // Each tab's name within its tab, at the tabs' size; the tabs beside the title or under it.
        auto& tabs = library.getViewTabs();
        const juce::Font font(tabs.fontHeight, juce::Font::bold);
        for (int i = 0; i < tabs.getTabNames().size(); ++i)
            EXPECT_LE(font.getStringWidthFloat(tabs.getTabNames()[i]),
                      (float) tabs.getTabBounds()[(size_t) i].getWidth() - 8.0f)
                << tabs.getTabNames()[i];
        EXPECT_FALSE(tabs.getBounds().intersects(title.getBounds()));
        EXPECT_LE(tabs.getRight(), library.getWidth() - 8);
        twoRows = twoRows || tabs.getY() >= title.getBottom();
    }
    EXPECT_TRUE(twoRows) << "at 260 px, German BIBLIOTHEK and PLAYLISTS take two rows";
    library.setSize(600, 600);
    EXPECT_EQ(library.getViewTabs().getY(), library.getTitleLabel().getY()) << "a wide header keeps one row";
    library.setLookAndFeel(nullptr);
}

TEST_F(LibraryTest, PlaylistRowsPaintWhileTheListIsReloadedOnAnotherThread)
{
    for (int i = 0; i < 12; ++i)
        playlists.createPlaylist("List " + juce::String(i));
    auto& library = makeLibrary();
    library.setExpanded(true);
    library.setViewMode(AudioLibraryComponent::ViewMode::Playlists);
    {
        const PlaylistReloader reloader(playlists); // tells the listeners, posted to the message thread
        for (int frame = 0; frame < 40; ++frame)
        {
            (void) render(library);
            library.rebuildPlaylistCountStrings();
            pumpFor(1);
        }
    }
    pumpFor(20);
    EXPECT_EQ(library.getPlaylistCountTexts().size(), 12u);
    EXPECT_EQ(library.getPlaylistCountTexts()[0], "0 tracks");
}
