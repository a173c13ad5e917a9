// The mobile track list: notice rows per mode, search and both sorts, select mode (select all,
// the batch menu, the count), the selection following songs across rebuilds, the import of
// chosen files, and deletion only of files directly in the product's music folder.

#include "player/mobile/MobileLibraryView.h"
#include "tests/player/ControllerFixture.h"
#include "tests/ui/dialogs/BoxKeyboardCheck.h"

#include "ui/dialogs/CustomConfirmDialog.h"
#include "ui/dialogs/CustomNoticeDialog.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace tessaly::test;
using namespace tessaly::test::player;

namespace
{
// Exercises a MobileLibraryView fed by a real AudioLibraryComponent that scans small files written
// to disk. The fixture builds a player, the library and the view. folderOf writes the files,
// attach has them scanned and hands the library to the view, and rescan brings later disk changes
// into the rows. Tests then act through click and press and read back rows, selection, buttons and
// callbacks. Work finishes on the message loop, so each scan, button press or dialog answer has to
// be pumped before its result is checked. The prompts class answers nothing, so no library
// question can open a window.
class TrackListSilentPrompts : public AudioLibraryComponent::Prompts
{
public:
    void chooseFolder(const juce::String&, std::function<void(const juce::File&)>) override {}
    void askForText(const juce::String&, const juce::String&, const juce::String&, const juce::String&,
                    const juce::String&, std::function<void(bool, const juce::String&)>) override
    {
    }
    void askToConfirm(const juce::String&, const juce::String&, const juce::String&, const juce::String&,
                      std::function<void(bool)>) override
    {
    }
};

// Row numbers hold only until the next rebuild, so tests look a song up with rowOf just before
// they click it.
class TrackListTest : public ControllerFixture
{
protected:
    std::unique_ptr<AudioPlayerProcessor> trackListPlayer;
    std::unique_ptr<AudioLibraryComponent> library;
    std::unique_ptr<MobileLibraryView> view;
    juce::Component parent;
    juce::File productMusic;

    void SetUp() override
    {
        // The base comes first because the player, the library and the view below are built from
        // the playlists and bookmarks it prepares.
        ControllerFixture::SetUp();
        trackListPlayer = std::make_unique<AudioPlayerProcessor>(bookmarks);
        library =
            std::make_unique<AudioLibraryComponent>(playlists, bookmarks, std::make_unique<TrackListSilentPrompts>());
        library->setViewMode(AudioLibraryComponent::ViewMode::Songs);
        view = std::make_unique<MobileLibraryView>(*trackListPlayer, playlists);
        parent.setSize(390, 700);
        parent.addAndMakeVisible(*view);
        view->setBounds(0, 0, 390, 700);
        productMusic = PathConstants::getProductDirectory().getChildFile("music");
        productMusic.createDirectory();
    }

    void TearDown() override
    {
        // Teardown runs from user to used: the view holds the library pointer and a reference to
        // the player, and the library was built on the fixture's playlists and bookmarks. The view
        // also goes while parent is alive, and its destructor takes it out of that parent.
        view.reset();
        library.reset();
        ControllerFixture::TearDown();
        trackListPlayer.reset();
    }

    /** Files in a folder, each modified a second after the one before. */
    juce::File folderOf(const juce::File& folder, std::initializer_list<const char*> names)
    {
        folder.createDirectory();
        // Starting an hour back keeps the stamps in the past, so a test can later make a file the
        // newest by stamping it with the current time.
        auto stamp = juce::Time::getCurrentTime() - juce::RelativeTime::hours(1);
        for (const auto* name : names)
        {
            auto f = folder.getChildFile(name);
            // One letter is no audio, so there are no tags to read: the rows show the file name
            // without its extension as the title, and the text for an unknown artist.
            f.replaceWithText("x");
            f.setLastModificationTime(stamp);
            // A whole second still separates two files where file times are kept to the second.
            // The last name given is the newest, so a list sorted by date shows the names in
            // reverse.
            stamp = stamp + juce::RelativeTime::seconds(1);
        }
        return folder;
    }

    void attach(const juce::File& folder)
    {
        library->addFolder(folder);
        // The scanner can also be idle before the new folder has been taken in, so the folder list
        // must be filled as well. A failed ASSERT in a helper returns from the helper only; the
        // test that called it goes on.
        ASSERT_TRUE(pumpUntil([this] { return library->isScanIdle() && !library->getLibraryFolders().empty(); }));
        view->setLibraryComponent(library.get());
        rescan();
    }

    void rescan()
    {
        // The three steps depend on their order: the library renews its song list, the wait lets
        // the scan finish, and only then does the view build rows from it. A refresh before the
        // wait could show the old list.
        library->refreshSongsList();
        ASSERT_TRUE(pumpUntil([this] { return library->isScanIdle(); }));
        view->refresh();
    }

    std::vector<std::string> titles() const
    {
        std::vector<std::string> out;
        for (const auto& row : view->getRows())
            out.push_back(row.title.toStdString());
        return out;
    }

    // Finds the first row with exactly this title, or -1 when there is none; click would pass that
    // -1 on to the view.
    int rowOf(const juce::String& title) const
    {
        for (size_t i = 0; i < view->getRows().size(); ++i)
            if (view->getRows()[i].title == title)
                return (int) i;
        return -1;
    }

    /** A button's click, which JUCE delivers through the message loop. */
    static void press(juce::Button& button)
    {
        button.triggerClick();
        pumpFor(5);
    }

    // Calls rowClicked directly with a hand-made single click, so neither the row's position on
    // screen nor scrolling matters. With popup set, the event carries the right button, which JUCE
    // treats as a request for a context menu.
    void click(int row, bool popup = false)
    {
        const juce::ModifierKeys mods(popup ? juce::ModifierKeys::rightButtonModifier
                                            : juce::ModifierKeys::leftButtonModifier);
        const juce::MouseEvent e(juce::Desktop::getInstance().getMainMouseSource(), {}, mods, 1.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, view.get(), view.get(), juce::Time::getCurrentTime(), {},
                                 juce::Time::getCurrentTime(), 1, false);
        view->rowClicked(row, e);
    }
};
} // namespace

TEST_F(TrackListTest, NoticeRowsInTheOtherModesAndAnEmptyTrackList)
{
    view->setLibraryComponent(library.get());
    EXPECT_TRUE(view->getRows().empty());
    EXPECT_FALSE(view->getSelectModeButton().isEnabled());
    struct Case
    {
        MobileLibraryView::DisplayMode mode;
        const char* title;
    };
    // The titles are the library landing's own words, in the language (Japanese here).
    const Case cases[] = {{MobileLibraryView::DisplayMode::Artists, "mobilelibrary_landing_artists_button"},
                          {MobileLibraryView::DisplayMode::Albums, "mobilelibrary_landing_albums_button"},
                          {MobileLibraryView::DisplayMode::Folders, "mobilelibrary_landing_folders_button"}};
    // Japanese makes a title that fell back to English visible: the check below rejects any text
    // with a Latin capital letter.
    LocaleManager::getInstance().initialize("jp");
    for (const auto& c : cases)
    {
        view->setDisplayMode(c.mode);
        const auto title = LocaleManager::getInstance().getString(c.title);
        EXPECT_FALSE(title.containsAnyOf("ABCDEFGHIJKLMNOPQRSTUVWXYZ")) << title;
        ASSERT_EQ(view->getRows().size(), 1u) << c.title;
        EXPECT_EQ(view->getRows()[0].type, 1);
        EXPECT_EQ(view->getRows()[0].title, title);
        EXPECT_EQ(view->getTitleLabel().getText(), title);
        EXPECT_FALSE(view->getSelectModeButton().isEnabled()) << c.title;
        click(0);
        EXPECT_EQ(view->getSelectedRow(), -1) << "a notice row takes no click";
    }
    // The locale manager is one shared instance, and other tests here compare English texts such
    // as "0 selected".
    LocaleManager::getInstance().initialize("en");
}

TEST_F(TrackListTest, SearchAndBothSortOrders)
{
    attach(folderOf(music.getChildFile("lib"), {"Track 10.wav", "Track 2.wav", "Intro.wav", "Mix Tape.wav"}));
    // By date, newest first.
    EXPECT_EQ(titles(), (std::vector<std::string>{"Mix Tape", "Intro", "Track 2", "Track 10"}));
    view->setSortMode(MobileLibraryView::SortMode::byTitle);
    // Numbers inside titles compare by value: 2 comes before 10. A plain character comparison
    // would put "Track 10" first, because '1' sorts before '2'.
    EXPECT_EQ(titles(), (std::vector<std::string>{"Intro", "Mix Tape", "Track 2", "Track 10"}));

    struct Case
    {
        const char* query;
        std::vector<std::string> expected;
    };
    // The spaces around the query are trimmed and case is ignored. The title order set above stays
    // in force while searching, so "Track 2" is still ahead of "Track 10".
    const Case cases[] = {{"  track ", {"Track 2", "Track 10"}},
                          {"MIX", {"Mix Tape"}},
                          {"unknown", {"Intro", "Mix Tape", "Track 2", "Track 10"}}, // the shown artist text
                          {"nothing like it", {}}};
    for (const auto& c : cases)
    {
        // Each query searches the whole list again, not the last result: "MIX" finds "Mix Tape"
        // although the query before it had left only the two tracks.
        view->setSearchQuery(c.query);
        EXPECT_EQ(titles(), c.expected) << c.query;
    }
}

TEST_F(TrackListTest, SelectModeSelectAllTwiceClearsAndTheBatchMenuAlwaysLeaves)
{
    attach(folderOf(music.getChildFile("lib"), {"a.wav", "b.wav", "c.wav"}));
    press(view->getSelectModeButton());
    ASSERT_TRUE(view->isSelectMode());
    EXPECT_FALSE(view->getTitleLabel().isVisible());
    EXPECT_EQ(view->getSelectionCountLabel().getText(), "0 selected");
    EXPECT_FALSE(view->getBatchQueueButton().isEnabled());

    press(view->getSelectAllButton());
    EXPECT_EQ(view->getSelectionCountLabel().getText(), "3 selected");
    EXPECT_TRUE(view->getBatchPlaylistButton().isEnabled());
    press(view->getSelectAllButton());
    EXPECT_TRUE(view->getSelectedRows().empty()) << "select all twice clears";

    click(0, true); // a right click only ticks the row
    EXPECT_EQ(view->getSelectedRows().size(), 1u);
    // Ticks and the single selected row are separate state; ticking in select mode leaves the
    // latter at -1.
    EXPECT_EQ(view->getSelectedRow(), -1);

    // Every batch result, a dismissed menu too, leaves select mode.
    std::vector<juce::File> created;
    view->onCreatePlaylistWithFiles = [&created](const std::vector<juce::File>& f) { created = f; };
    // The list is taken while the row is ticked and passed to both calls below, so the second does
    // not depend on which ticks survive leaving select mode.
    const auto files = view->getSelectedFiles();
    // 0 is what a JUCE popup menu returns when it is dismissed without a choice.
    view->handleBatchMenuResult(files, 0, {});
    EXPECT_FALSE(view->isSelectMode());
    view->setSelectMode(true);
    view->handleBatchMenuResult(files, MobileLibraryView::batchNewPlaylist, {});
    EXPECT_EQ(created, files);
    EXPECT_FALSE(view->isSelectMode());
}

TEST_F(TrackListTest, SelectionFollowsTheSongsAcrossRebuilds)
{
    const auto folder = folderOf(music.getChildFile("lib"), {"a.wav", "b.wav", "c.wav"});
    attach(folder);
    // Pick "b" for deletion and tick "a" and "c" in select mode... then the dates change.
    click(rowOf("b"));
    ASSERT_EQ(view->getSelectedRow(), rowOf("b"));
    // Newest first, the rows are c, b, a, with "b" at row 1. Three days back makes it the oldest,
    // so the rows become c, a, b and it moves to row 2; a remembered index would now point at "a".
    folder.getChildFile("b.wav").setLastModificationTime(juce::Time::getCurrentTime() - juce::RelativeTime::days(3));
    rescan();
    EXPECT_EQ(view->getSelectedRow(), rowOf("b")) << "the selected song, not the row index";

    view->setSelectMode(true);
    click(rowOf("a"));
    click(rowOf("c"));
    folder.getChildFile("a.wav").setLastModificationTime(juce::Time::getCurrentTime());
    // Only the listed name is written, so the other files keep their stamps. Meanwhile "a" has
    // become the newest and moves to row 0.
    folderOf(folder, {"d.wav"});
    rescan();
    std::vector<juce::String> picked;
    for (const auto& f : view->getSelectedFiles())
        picked.push_back(f.getFileName());
    // Sorted by name because the test is about which files stay ticked, not the order in which the
    // view returns them.
    std::sort(picked.begin(), picked.end());
    EXPECT_EQ(picked, (std::vector<juce::String>{"a.wav", "c.wav"}));

    // A ticked file that vanished is left out.
    folder.getChildFile("c.wav").deleteFile();
    std::vector<juce::File> queued;
    view->onAddFilesToQueue = [&queued](const std::vector<juce::File>& f) { queued = f; };
    // No rescan has run since the deletion, so the row of "c" is still there and ticked. The
    // missing file has to be dropped when the button is pressed.
    press(view->getBatchQueueButton());
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].getFileName(), "a.wav");
    EXPECT_FALSE(view->isSelectMode());
}

TEST_F(TrackListTest, ThreeChosenFilesOfOneFolderAddItOnceAndQueueInOrder)
{
    view->setLibraryComponent(library.get());
    const auto folder = folderOf(music.getChildFile("picked"), {"x.wav", "y.wav", "z.wav", "gone.wav"});
    std::function<void(const juce::Array<juce::File>&)> answer;
    int launches = 0;
    // Stands in for the system's file chooser and keeps the callback, so the test decides when the
    // answer arrives and can change the disk before it.
    view->fileChooserLauncher = [&](std::function<void(const juce::Array<juce::File>&)> a) {
        ++launches;
        answer = std::move(a);
    };
    std::vector<juce::File> queued;
    int calls = 0;
    view->onAddFilesToQueue = [&](const std::vector<juce::File>& f) {
        ++calls;
        queued = f;
    };
    press(view->getAddButton());
    ASSERT_EQ(launches, 1);
    answer({}); // cancelled
    // Gives a wrongly queued call time to arrive before the count is checked.
    pumpFor(50);
    EXPECT_EQ(calls, 0);

    view->showFilePicker();
    folder.getChildFile("gone.wav").deleteFile();
    // The order is deliberately not alphabetical: z, gone, x, y must reach the queue as z, x, y,
    // with the file deleted since the chooser opened left out.
    answer({folder.getChildFile("z.wav"), folder.getChildFile("gone.wav"), folder.getChildFile("x.wav"),
            folder.getChildFile("y.wav")});
    ASSERT_TRUE(pumpUntil([&] { return calls == 1; }));
    std::vector<juce::String> names;
    for (const auto& f : queued)
        names.push_back(f.getFileName());
    EXPECT_EQ(names, (std::vector<juce::String>{"z.wav", "x.wav", "y.wav"}));
    ASSERT_TRUE(pumpUntil([this] { return library->isScanIdle() && !library->getLibraryFolders().empty(); }));
    // Further pumping lets a second add of the same folder show up, since the wait above already
    // ends at the first.
    pumpFor(50);
    EXPECT_EQ(library->getLibraryFolders().size(), 1u);
}

TEST_F(TrackListTest, OnlyFilesDirectlyInTheProductMusicFolderCanBeDeleted)
{
    const auto outside = folderOf(music.getChildFile("lib"), {"keep.wav"});
    folderOf(productMusic, {"own.wav", "locked.wav"});
    const auto otherCase = PathConstants::getProductDirectory().getChildFile("MUSIC");
    folderOf(otherCase, {"twin.wav"});
    const auto nested = folderOf(productMusic.getChildFile("sub"), {"deep.wav"});
    const auto linkFolder = home.home.getChildFile("linked");
    ASSERT_EQ(::symlink(productMusic.getFullPathName().toRawUTF8(), linkFolder.getFullPathName().toRawUTF8()), 0);

    struct Case
    {
        juce::File file;
        bool deletable;
    };
    // The link case has "linked" as its parent by name, yet resolves to the music folder and so
    // counts. The last case is the music folder itself, which is no file inside it.
    const Case cases[] = {{productMusic.getChildFile("own.wav"), true},
                          {linkFolder.getChildFile("own.wav"), true}, // links resolved
                          {outside.getChildFile("keep.wav"), false},
                          {otherCase.getChildFile("twin.wav"), false}, // another folder on Linux
                          {nested.getChildFile("deep.wav"), false},
                          {productMusic, false}};
    for (const auto& c : cases)
        EXPECT_EQ(MobileLibraryView::isDeletableFile(c.file), c.deletable) << c.file.getFullPathName();

    library->addFolder(outside);
    attach(productMusic);
    click(rowOf("keep"));
    EXPECT_FALSE(view->getDeleteButton().isEnabled());
    // Called directly, past the disabled button, to show that the method itself refuses such a
    // file and opens no question.
    view->deleteSelectedLibraryFile();
    EXPECT_EQ(view->getDeleteConfirmDialog(), nullptr);

    // Cancel keeps everything; confirm deletes the named file and clears the selection.
    click(rowOf("own"));
    ASSERT_TRUE(view->getDeleteButton().isEnabled());
    press(view->getDeleteButton());
    ASSERT_NE(view->getDeleteConfirmDialog(), nullptr);
    EXPECT_TRUE(view->getDeleteConfirmDialog()->getMessageText().contains("own.wav"));
    view->getDeleteConfirmDialog()->getCancelButton().triggerClick();
    pumpUntil([this] { return view->getDeleteConfirmDialog() == nullptr; });
    // Cancelling keeps the selection too, so the same song can be deleted below without another
    // click.
    EXPECT_EQ(view->getSelectedRow(), rowOf("own"));
    EXPECT_TRUE(view->getDeleteButton().isEnabled());

    view->deleteSelectedLibraryFile();
    view->getDeleteConfirmDialog()->getConfirmButton().triggerClick();
    ASSERT_TRUE(pumpUntil([this] { return view->getDeleteConfirmDialog() == nullptr; }));
    EXPECT_FALSE(productMusic.getChildFile("own.wav").exists());
    EXPECT_TRUE(otherCase.getChildFile("twin.wav").exists());
    EXPECT_EQ(view->getSelectedRow(), -1);
    EXPECT_FALSE(view->getDeleteButton().isEnabled());
    EXPECT_EQ(view->getNoticeDialog(), nullptr);

    // A deletion that fails is reported.
    rescan();
    click(rowOf("locked"));
    // Replaces the deletion step with one that reports failure, which needs no file permissions to
    // be changed.
    view->deleteFile = [](const juce::File&) { return false; };
    view->deleteSelectedLibraryFile();
    ASSERT_NE(view->getDeleteConfirmDialog(), nullptr);
    view->getDeleteConfirmDialog()->getConfirmButton().triggerClick();
    ASSERT_TRUE(pumpUntil([this] { return view->getDeleteConfirmDialog() == nullptr; }));
    ASSERT_NE(view->getNoticeDialog(), nullptr);
    EXPECT_TRUE(view->getNoticeDialog()->getMessageText().contains("locked.wav"));
}

TEST_F(TrackListTest, ASongIsDeletedOnlyOnceTheKeyboardIsMovedToDelete)
{
    // The library in a window on the desktop, its question answered with the window's keys.
    folderOf(productMusic, {"own.wav"});
    attach(productMusic);
    // A desktop window gives the component a native peer, which it needs to take keyboard focus
    // and receive keys.
    parent.addToDesktop(0);
    parent.setVisible(true);
    const auto song = productMusic.getChildFile("own.wav");
    // The helper is given the window, a way to open the question, a test that the song still
    // exists, and the text of the cancel button. The opener selects the row and presses delete
    // itself, so it relies on no earlier selection.
    checkOnlyAMoveToTheConfirmDestroys(
        parent,
        [&]() -> juce::Component* {
            click(rowOf("own"));
            press(view->getDeleteButton());
            return view->getDeleteConfirmDialog();
        },
        [&] { return song.existsAsFile(); }, LocaleManager::getInstance().getString("mobilelibrary_delete_btn_cancel"));
    // parent is a fixture member and outlives this body, so its window is closed here, before
    // TearDown takes the view away.
    parent.removeFromDesktop();
}
