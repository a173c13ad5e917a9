// The library screen host: the state files it creates (and never rewrites), navigation and the back
// stack, and the track and playlist actions it carries out for its sub-views.

#include "player/mobile/MobilePlayerContentView.h"
#include "tests/player/ControllerFixture.h"
#include "tests/ui/dialogs/BoxKeyboardCheck.h"

#include "player/mobile/MobileLibraryLandingPanel.h"
#include "player/mobile/MobilePlaylistDetailView.h"
#include "player/mobile/MobileQueueView.h"
#include "ui/dialogs/CustomInputDialog.h"
#include "ui/dialogs/OpaqueTextEditor.h"
#include "tests/support/Gate.h"

#include <gtest/gtest.h>

using namespace tessaly::test;
using namespace tessaly::test::player;

namespace
{
class LibraryHostTest : public ControllerFixture
{
protected:
    std::unique_ptr<AudioPlayerProcessor> hostPlayer;
    std::unique_ptr<MobilePlayerContentView> host;
    juce::Component hostParent;
    std::vector<MobilePlayerContentView::SubView> shown;

    void SetUp() override
    {
        ControllerFixture::SetUp();
        hostPlayer = std::make_unique<AudioPlayerProcessor>(bookmarks);
        makeHost();
    }

    void TearDown() override
    {
        host.reset();
        ControllerFixture::TearDown();
        hostPlayer.reset();
    }

    void makeHost()
    {
        host.reset();
        MobilePlayerContentView::Services services;
        services.player = hostPlayer.get();
        services.controller = controller.get();
        services.playlists = &playlists;
        services.bookmarks = &bookmarks;
        host = std::make_unique<MobilePlayerContentView>(services);
        hostParent.setSize(390, 700);
        hostParent.addAndMakeVisible(*host);
        host->setBounds(0, 0, 390, 700);
        host->onSubViewChanged = [this](MobilePlayerContentView::SubView v) { shown.push_back(v); };
    }

    void answerName(const juce::String& text)
    {
        auto* dialog = host->getInputDialog();
        ASSERT_NE(dialog, nullptr);
        dialog->getTextEditor().setText(text);
        dialog->getConfirmButton().triggerClick();
        ASSERT_TRUE(pumpUntil([this] { return host->getInputDialog() == nullptr; }));
        pumpFor(5);
    }

    juce::File stateFolder() const { return PathConstants::getProductDirectory().getChildFile("state"); }
};
} // namespace

TEST_F(LibraryHostTest, StateFilesAreCreatedWhenMissingAndNeverRewritten)
{
    EXPECT_EQ(stateFolder().getChildFile("player_library.json").loadFileAsString(), R"({"folders":[]})");
    EXPECT_EQ(stateFolder().getChildFile("player_history.json").loadFileAsString(), R"({"history":[],"queue":[]})");
    const auto playlist = PlayerJsonFile::read(stateFolder().getChildFile("player_playlist.json"));
    EXPECT_EQ(playlist["name"].toString(), "PLAYLIST");
    EXPECT_EQ(playlist["id"].toString().length(), 32);
    EXPECT_EQ(playlist["created"].toString(), playlist["modified"].toString());
    EXPECT_TRUE(stateFile().existsAsFile());

    const auto library = stateFolder().getChildFile("player_library.json");
    library.replaceWithText(R"({"folders":[{"path":"/music"}]})");
    const auto history = stateFolder().getChildFile("player_history.json");
    history.replaceWithText("{\"history\":[1],\"queue\":[]}");
    makeHost();
    EXPECT_EQ(library.loadFileAsString(), R"({"folders":[{"path":"/music"}]})");
    EXPECT_EQ(history.loadFileAsString(), "{\"history\":[1],\"queue\":[]}");
}

TEST_F(LibraryHostTest, NavigationKeepsABackStackAndTheShownViewAskedAgainChangesNothing)
{
    using SV = MobilePlayerContentView::SubView;
    auto& landing = host->getLandingPanel();
    EXPECT_TRUE(landing.isVisible());
    landing.onTracks();
    EXPECT_EQ(host->getCurrentSubView(), SV::Library);
    EXPECT_TRUE(host->getLibraryView()->isVisible());
    landing.onPlaylists();
    landing.onNowPlaying();
    EXPECT_EQ(host->getBackStack(), (std::vector<SV>{SV::Landing, SV::Library, SV::Playlists}));
    EXPECT_EQ(shown, (std::vector<SV>{SV::Library, SV::Playlists, SV::PlaylistDetail}));

    host->showPlaylistDetail(); // already shown: nothing
    EXPECT_EQ(host->getBackStack().size(), 3u);
    EXPECT_EQ(shown.size(), 3u);

    host->goBack();
    EXPECT_EQ(host->getCurrentSubView(), SV::Playlists);
    host->goBack();
    host->goBack();
    EXPECT_EQ(host->getCurrentSubView(), SV::Landing);
    EXPECT_TRUE(host->getBackStack().empty());
    host->goBack(); // the landing page with nothing behind it
    EXPECT_EQ(host->getCurrentSubView(), SV::Landing);
    EXPECT_EQ(landing.getViewMode(), MobileLibraryLandingPanel::ViewMode::Library);

    // History and the queue empty the stack; showSubView is the queue on its Queue tab.
    landing.onTracks();
    landing.onHistory();
    EXPECT_TRUE(host->getBackStack().empty());
    EXPECT_EQ(host->getQueueView()->getActiveTab(), MobileQueueView::Tab::History);
    host->showSubView(SV::Playlists);
    EXPECT_EQ(host->getCurrentSubView(), SV::Queue);
    EXPECT_EQ(host->getQueueView()->getActiveTab(), MobileQueueView::Tab::Queue);

    // From another thread the navigation happens on the message thread.
    std::thread([this] { host->navigateToSubView(SV::Playlists, true); }).join();
    EXPECT_EQ(host->getCurrentSubView(), SV::Queue);
    ASSERT_TRUE(pumpUntil([this] { return host->getCurrentSubView() == SV::Playlists; }));
}

TEST_F(LibraryHostTest, TrackActions)
{
    const auto a = song("a.mp3"), b = song("b.mp3"), c = song("c.mp3");
    const auto upper = song("A.mp3"); // another file on Linux
    controller->replaceQueue({PlayerController::Track(a, {}, {}), PlayerController::Track(b, {}, {})}, 1, false);

    host->playNow(a);
    EXPECT_EQ(controller->getCurrentIndex(), 0) << "a queued file is jumped to";
    EXPECT_EQ(controller->getQueueSize(), 2);
    host->playNow(upper);
    EXPECT_EQ(controller->getQueueSize(), 3) << "a name differing in case is another file";
    EXPECT_EQ(controller->getCurrentIndex(), 2);

    host->playNext(c);
    EXPECT_EQ(queueTitles(), "a,b,A,c");
    host->addFilesToQueue({music, music.getChildFile("missing.mp3")});
    EXPECT_EQ(controller->getQueueSize(), 4);

    // A selection of folders only opens no dialog; a name of spaces changes nothing.
    host->createPlaylistWithFiles({music});
    EXPECT_EQ(host->getInputDialog(), nullptr);
    host->createPlaylistWithFiles({a, b});
    answerName("    ");
    EXPECT_EQ(playlists.getNumPlaylists(), 0);
    host->createPlaylistWithFiles({a, b});
    int opened = 0;
    host->onPlaylistOpened = [&opened] { ++opened; };
    answerName(" Pair ");
    ASSERT_EQ(playlists.getNumPlaylists(), 1);
    EXPECT_EQ(controller->getLoadedPlaylistName(), "Pair");
    EXPECT_EQ(titles(controller->getLoadedPlaylistTracks()), "a,b");
    EXPECT_EQ(host->getCurrentSubView(), MobilePlayerContentView::SubView::PlaylistDetail);
    EXPECT_EQ(opened, 1);
}

TEST_F(LibraryHostTest, PlaylistActions)
{
    // An unlisted playlist file opens an empty session named after it.
    const auto stray = playlists.getPlaylistsDirectory().getChildFile("Loose.json");
    stray.replaceWithText("not json");
    host->openPlaylist(stray);
    EXPECT_TRUE(controller->getLoadedPlaylistId().isEmpty());
    EXPECT_EQ(controller->getLoadedPlaylistName(), "Loose");
    EXPECT_EQ(controller->getLoadedPlaylistSelectionIndex(), -1);
    EXPECT_EQ(host->getCurrentSubView(), MobilePlayerContentView::SubView::PlaylistDetail);

    // A background add to the loaded playlist appends only the paths the store really added.
    const auto created = playlists.createPlaylistWithTracks("Road", {PlaylistItem(song("x.mp3"), "X", {})});
    ASSERT_TRUE(created.has_value());
    const auto id = created->id;
    const auto file = created->file;
    host->openPlaylist(file);
    ASSERT_EQ(controller->getLoadedPlaylistId(), id);
    host->addFilesToSavedPlaylist({song("x.mp3"), song("y.mp3"), music, song("z.mp3")}, id);
    ASSERT_TRUE(pumpUntil([this] { return controller->getLoadedPlaylistTracks().size() == 3; }));
    pumpFor(50);
    EXPECT_EQ(titles(controller->getLoadedPlaylistTracks()), "X,y,z");
    EXPECT_EQ(PlayerJsonFile::read(file)["tracks"].size(), 3);
}

namespace
{
// Bookmarks whose resolving waits at a gate once armed: a playlist write that activates them is
// held there, halfway through its manager's work.
class HeldBookmarks : public FakeBookmarkPlatform
{
public:
    Resolution resolveBookmark(const juce::MemoryBlock& data) override
    {
        if (armed.exchange(false))
            gate.enterAndWait();
        return FakeBookmarkPlatform::resolveBookmark(data);
    }

    std::atomic<bool> armed{false};
    Gate gate;
};
} // namespace

TEST_F(LibraryHostTest, APlaylistManagerThatGoesWhileAnAddWritesWaitsForTheWriteAndIsNotTouchedAfter)
{
    // A manager of its own, which goes while the add that the view started writes into it (a host
    // closing the plug-in); under the sanitizer a job that used it after it went ends the run.
    const auto held = std::make_shared<HeldBookmarks>();
    MacSecurityScopedBookmarks store(held);
    auto manager = std::make_unique<PlaylistManager>(store);
    const auto created = manager->createPlaylistWithTracks("Road", {PlaylistItem(song("x.mp3"), "X", {})});
    ASSERT_TRUE(created.has_value());
    // A folder whose access is refused stays unresolved: every write of a playlist resolves it again.
    held->refusedPaths.insert(music.getFullPathName().toStdString());
    ASSERT_TRUE(store.storeBookmarkForPath(music, true));

    MobilePlayerContentView::Services services;
    services.player = hostPlayer.get();
    services.controller = controller.get();
    services.playlists = manager.get();
    services.bookmarks = &store;
    auto view = std::make_unique<MobilePlayerContentView>(services);
    ASSERT_TRUE(DetachedThread::waitUntilIdle(10000));

    held->armed = true;
    view->addFilesToSavedPlaylist({song("y.mp3")}, created->id);
    ASSERT_TRUE(held->gate.waitForEntered(1)) << "the add did not reach the manager's write";
    view.reset();
    auto opener = held->gate.openLater();
    manager.reset(); // waits for the write under way
    opener.join();
    ASSERT_TRUE(DetachedThread::waitUntilIdle(10000));
    pumpFor(20);
    EXPECT_EQ(PlayerJsonFile::read(created->file)["tracks"].size(), 2) << "the write was cut off";
}

TEST_F(LibraryHostTest, ASavedPlaylistIsDeletedOnlyOnceTheKeyboardIsMovedToDelete)
{
    // The host in a window on the desktop, its question answered with the window's keys.
    const auto created = playlists.createPlaylist("Evening");
    ASSERT_TRUE(created.has_value());
    const auto file = created->file;
    hostParent.addToDesktop(0);
    hostParent.setVisible(true);
    checkOnlyAMoveToTheConfirmDestroys(
        hostParent,
        [&]() -> juce::Component* {
            host->deletePlaylist(file);
            return host->getConfirmDialog();
        },
        [&] { return file.existsAsFile(); }, LocaleManager::getInstance().getString("common_cancel"));
    hostParent.removeFromDesktop();
}
