/*
 * Runs the phone-style library screen as a set of full-size child views, of which updateVisibility
 * shows the one named by currentSubView. Changes of view go through navigateToSubView, which
 * creates the views on first need, switches and reports the change, while goBack walks the back
 * stack in reverse. The views' callbacks end in the track and playlist actions below, which work
 * on the controller and the playlist manager. Creating from files, appending, renaming and
 * deleting keep one order: change the manager, reload its list, notify, then bring the
 * controller's loaded session into line.
 */
#include "player/mobile/MobilePlayerContentView.h"

#include "common/DetachedThread.h"
#include "processor/player/PlayerStateFiles.h"

#include "common/LocaleManager.h"
#include "common/PathConstants.h"
#include "processor/player/MacSecurityScopedBookmarks.h"
#include "processor/player/PlayerController.h"
#include "processor/player/PlaylistManager.h"
#include "player/library/AudioPlaylistComponent.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "player/mobile/MobileLibraryLandingPanel.h"
#include "player/mobile/MobileNameDialog.h"
#include "player/mobile/MobilePlaylistDetailView.h"
#include "player/mobile/MobilePlaylistView.h"
#include "player/mobile/MobileQueueView.h"
#include "processor/ProcessorModels.h"
#include "ui/dialogs/CustomConfirmDialog.h"
#include "ui/dialogs/CustomInputDialog.h"

namespace
{
using Source = PlayerController::CommandSource;

juce::String hostText(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

// Folders fail as well as missing files, since existsAsFile is false for a directory. The track
// actions use this to drop such entries before they reach the controller.
bool isUsable(const juce::File& file)
{
    return file.getFullPathName().isNotEmpty() && file.existsAsFile();
}

// Title and artist stay empty because the callers have nothing but the path.
PlaylistItem itemOf(const juce::File& file)
{
    return PlaylistItem::stored(file, {}, {});
}

// Sets the player alone. The other pointers stay null, which makes the constructor below fall back
// to the shared instances.
MobilePlayerContentView::Services servicesOf(ProcessorModels& models)
{
    MobilePlayerContentView::Services s;
    s.player = &models.players.music();
    return s;
}
} // namespace

// ---- construction ------------------------------------------------------------------------------------

MobilePlayerContentView::MobilePlayerContentView(ProcessorModels& models) : MobilePlayerContentView(servicesOf(models))
{
}

// A null controller, playlist manager or bookmark store is replaced by the process-wide instance.
// The members are references, so whatever is passed in must outlive this view. The player has no
// such fallback: when it is null the landing page is still built, but createSubViewsIfNeeded
// creates nothing.
MobilePlayerContentView::MobilePlayerContentView(const Services& s)
    : services(s), controller(s.controller != nullptr ? *s.controller : PlayerController::getInstance()),
      playlists(s.playlists != nullptr ? *s.playlists : PlaylistManager::getInstance()),
      bookmarks(s.bookmarks != nullptr ? *s.bookmarks : MacSecurityScopedBookmarks::getInstance())
{
    cornerRadius = 5.0f;
    transparentBackground = true;
    borderThickness = 0.0f;
    createMissingStateFiles(controller);

    landingPanel = std::make_unique<MobileLibraryLandingPanel>();
    landingPanel->cardsMode = true;
    landingPanel->alternateNowPlayingIcon = true;
    landingPanel->setViewMode(MobileLibraryLandingPanel::ViewMode::Library);
    landingPanel->aiButtonShown = false;
    wireLanding();
    addAndMakeVisible(*landingPanel);
    updateVisibility();
}

// The order matters: the queue and library views were handed raw pointers to playlistComponent and
// libraryComponent. Those two are declared last, so the implicit member destruction would take
// them first and leave the views pointing at dead components. Resetting the views here lets them
// go while both still exist.
MobilePlayerContentView::~MobilePlayerContentView()
{
    activeInputDialog.reset();
    activeConfirmDialog.reset();
    playlistDetailView.reset();
    playlistsView.reset();
    libraryView.reset();
    queueView.reset();
    landingPanel.reset();
}

void MobilePlayerContentView::createMissingStateFiles(PlayerController& player)
{
    PlayerStateFiles::createMissing(player);
}

// Needs landingPanel to exist. The handlers capture a plain pointer to this view, which holds
// because the panel is owned here and is destroyed in this view's destructor.
void MobilePlayerContentView::wireLanding()
{
    auto* view = this;
    auto& landing = *landingPanel;
    landing.onNowPlaying = [view] { view->showPlaylistDetail(); };
    // Queue and History are two tabs of one sub-view. Clearing the stack makes Back lead from
    // either of them to the landing page. The views must be created before the tab is set, and
    // when the queue view is already on show the navigation returns early and the tab change is
    // all that happens.
    landing.onQueue = [view] {
        view->backStack.clear();
        view->createSubViewsIfNeeded();
        if (view->queueView != nullptr)
            view->queueView->setActiveTab(MobileQueueView::Tab::Queue);
        view->navigateToSubView(SubView::Queue, false);
    };
    landing.onHistory = [view] {
        view->backStack.clear();
        view->createSubViewsIfNeeded();
        if (view->queueView != nullptr)
            view->queueView->setActiveTab(MobileQueueView::Tab::History);
        view->navigateToSubView(SubView::Queue, false);
    };
    // Takes a display mode and returns the handler for it, so the landing entries below share one
    // body. It pushes, so Back returns to the view the listener came from.
    auto library = [view](MobileLibraryView::DisplayMode mode) {
        return [view, mode] {
            view->createSubViewsIfNeeded();
            if (view->libraryView != nullptr)
                view->libraryView->setDisplayMode(mode);
            view->navigateToSubView(SubView::Library, true);
        };
    };
    landing.onLibrary = library(MobileLibraryView::DisplayMode::Tracks);
    landing.onArtists = library(MobileLibraryView::DisplayMode::Artists);
    landing.onAlbums = library(MobileLibraryView::DisplayMode::Albums);
    landing.onTracks = library(MobileLibraryView::DisplayMode::Tracks);
    landing.onFolders = library(MobileLibraryView::DisplayMode::Folders);
    // No explicit creation is needed here, as nothing is set on the view beforehand and
    // navigateToSubView creates it.
    landing.onPlaylists = [view] { view->navigateToSubView(SubView::Playlists, true); };
}

// May be called any number of times: each object is built when its pointer is null and kept
// afterwards. Callers do so before they touch a sub-view, and still check the pointer because
// without a player this returns with nothing made.
void MobilePlayerContentView::createSubViewsIfNeeded()
{
    auto* player = services.player;
    if (player == nullptr)
        return;
    if (playlistComponent == nullptr)
        playlistComponent = std::make_unique<AudioPlaylistComponent>(controller, bookmarks);
    if (libraryComponent == nullptr)
    {
        libraryComponent = std::make_unique<AudioLibraryComponent>(playlists, bookmarks,
                                                                   AudioLibraryComponent::Prompts::createDefault());
        libraryComponent->setViewMode(AudioLibraryComponent::ViewMode::Songs);
    }
    juce::Component::SafePointer<MobilePlayerContentView> safe(this);
    // Wraps an action so that it is dropped once this view is gone, and otherwise receives the
    // live view ahead of the callback's own arguments. The generic parameter pack lets one wrapper
    // serve callbacks with no argument (create playlist), one (a file) or two (files and a
    // playlist id).
    auto guard = [safe](auto action) {
        return [safe, action](auto&&... args) {
            if (auto* live = safe.getComponent())
                action(*live, args...);
        };
    };
    if (queueView == nullptr)
    {
        queueView = std::make_unique<MobileQueueView>(*player, controller);
        // addChildComponent leaves the child hidden, as with the views below; updateVisibility
        // decides which one appears.
        addChildComponent(*queueView);
    }
    if (libraryView == nullptr)
    {
        libraryView = std::make_unique<MobileLibraryView>(*player, playlists);
        addChildComponent(*libraryView);
        auto& v = *libraryView;
        v.onPlayFile = guard([](MobilePlayerContentView& h, const juce::File& f) { h.playNow(f); });
        v.onAddFileToQueue = guard([](MobilePlayerContentView& h, const juce::File& f) { h.addToQueue(f); });
        v.onPlayFileNext = guard([](MobilePlayerContentView& h, const juce::File& f) { h.playNext(f); });
        v.onCreatePlaylistWithFile =
            guard([](MobilePlayerContentView& h, const juce::File& f) { h.createPlaylistWithFiles({f}); });
        v.onAddFileToPlaylist = guard([](MobilePlayerContentView& h, const juce::File& f, const juce::String& id) {
            h.addFilesToSavedPlaylist({f}, id);
        });
        v.onAddFilesToQueue =
            guard([](MobilePlayerContentView& h, const std::vector<juce::File>& f) { h.addFilesToQueue(f); });
        v.onPlayFilesNext =
            guard([](MobilePlayerContentView& h, const std::vector<juce::File>& f) { h.playFilesNext(f); });
        v.onCreatePlaylistWithFiles =
            guard([](MobilePlayerContentView& h, const std::vector<juce::File>& f) { h.createPlaylistWithFiles(f); });
        v.onAddFilesToPlaylist = guard([](MobilePlayerContentView& h, const std::vector<juce::File>& f,
                                          const juce::String& id) { h.addFilesToSavedPlaylist(f, id); });
    }
    if (playlistsView == nullptr)
    {
        playlistsView = std::make_unique<MobilePlaylistView>(*player, controller, playlists);
        addChildComponent(*playlistsView);
        auto& v = *playlistsView;
        v.onPlaylistSelected = guard([](MobilePlayerContentView& h, const juce::File& f) { h.openPlaylist(f); });
        v.onCreatePlaylist = guard([](MobilePlayerContentView& h) { h.createSavedPlaylist(); });
        v.onRenamePlaylist = guard([](MobilePlayerContentView& h, const juce::File& f) { h.renamePlaylist(f); });
        v.onDeletePlaylist = guard([](MobilePlayerContentView& h, const juce::File& f) { h.deletePlaylist(f); });
    }
    if (playlistDetailView == nullptr)
    {
        playlistDetailView = std::make_unique<MobilePlaylistDetailView>(*player, controller, playlists);
        addChildComponent(*playlistDetailView);
    }
    // The pointers need no check here: past the player test above, all the views and components
    // exist. The components stay owned by this class, and the views get raw pointers.
    queueView->setPlaylistComponent(playlistComponent.get());
    libraryView->setLibraryComponent(libraryComponent.get());
    // Views made just now have no bounds yet, and the host may not be resized again before they
    // are shown.
    resized();
}

// ---- navigation ------------------------------------------------------------------------------------------

void MobilePlayerContentView::resized()
{
    // Hidden views get the full area too, so a switch shows them at the right size. Null entries
    // are views not created yet.
    for (auto* c : std::initializer_list<juce::Component*>{landingPanel.get(), queueView.get(), libraryView.get(),
                                                           playlistsView.get(), playlistDetailView.get()})
        if (c != nullptr)
            c->setBounds(getLocalBounds());
}

void MobilePlayerContentView::updateVisibility()
{
    // Hides everything first, so that at most one view is visible whatever was shown before.
    for (auto* c : std::initializer_list<juce::Component*>{landingPanel.get(), queueView.get(), libraryView.get(),
                                                           playlistsView.get(), playlistDetailView.get()})
        if (c != nullptr)
            c->setVisible(false);
    // The queue, library and playlist list reload as they appear, which picks up changes made
    // while they were hidden. The detail view is shown without a reload. The landing panel needs
    // no null check because the constructor makes it before the first call.
    switch (currentSubView)
    {
        case SubView::Landing: landingPanel->setVisible(true); break;
        case SubView::Queue:
            if (queueView != nullptr)
            {
                queueView->setVisible(true);
                queueView->refresh();
            }
            break;
        case SubView::Library:
            if (libraryView != nullptr)
            {
                libraryView->setVisible(true);
                libraryView->refresh();
            }
            break;
        case SubView::Playlists:
            if (playlistsView != nullptr)
            {
                playlistsView->setVisible(true);
                playlistsView->scanForPlaylists();
            }
            break;
        case SubView::PlaylistDetail:
            if (playlistDetailView != nullptr)
                playlistDetailView->setVisible(true);
            break;
    }
}

// The one place where currentSubView changes. With push the view being left goes on the back
// stack; without it the stack is left as the caller prepared it.
void MobilePlayerContentView::navigateToSubView(SubView target, bool push)
{
    // A true result means the call was posted to the message thread, where it runs again from the
    // top, so everything below touches components on that thread alone.
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [target, push](MobilePlayerContentView& v) { v.navigateToSubView(target, push); }, false))
        return;
    // A request for the view already on show adds no stack entry and does not fire
    // onSubViewChanged, so repeated taps do not pile up steps for Back.
    if (target == currentSubView)
        return;
    // Must come before currentSubView is overwritten. Going from Landing to Library to
    // PlaylistDetail, both with push, leaves the stack as Landing, Library.
    if (push)
        backStack.push_back(currentSubView);
    currentSubView = target;
    // The target may not exist yet, and updateVisibility skips null views, so creation has to come
    // first.
    createSubViewsIfNeeded();
    updateVisibility();
    // Called when the state and visibility have already changed, so a listener that asks
    // getCurrentSubView gets the new view.
    if (onSubViewChanged)
        onSubViewChanged(target);
    resized();
    repaint();
}

void MobilePlayerContentView::goBack()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](MobilePlayerContentView& v) { v.goBack(); }, false))
        return;
    // An open browser inside the detail view counts as a step of its own: the first Back closes
    // it, and the next one leaves the view.
    if (playlistDetailView != nullptr && currentSubView == SubView::PlaylistDetail
        && playlistDetailView->isBrowserVisible())
    {
        playlistDetailView->setBrowserVisible(false);
        return;
    }
    // Nothing to return to, as after the queue was opened from the landing page, means home, with
    // the panel put back in Library mode.
    if (backStack.empty())
    {
        landingPanel->setViewMode(MobileLibraryLandingPanel::ViewMode::Library);
        navigateToSubView(SubView::Landing, false);
        return;
    }
    // Popped before navigating and not pushed again, so Back cannot bounce between two views. With
    // Landing, Library on the stack, this shows Library and leaves Landing.
    const auto previous = backStack.back();
    backStack.pop_back();
    navigateToSubView(previous, false);
}

void MobilePlayerContentView::showLanding()
{
    // Home is a fresh start: without the clear, a later Back would return to views from before it.
    backStack.clear();
    landingPanel->setViewMode(MobileLibraryLandingPanel::ViewMode::Library);
    navigateToSubView(SubView::Landing, false);
}

// The argument has no effect: this opens the Queue sub-view on its Queue tab, with an empty back
// stack.
void MobilePlayerContentView::showSubView(SubView)
{
    backStack.clear();
    createSubViewsIfNeeded();
    if (queueView != nullptr)
        queueView->setActiveTab(MobileQueueView::Tab::Queue);
    navigateToSubView(SubView::Queue, false);
}

// The argument has no effect here either: the library opens in Folders mode. Unlike showSubView
// this pushes, so Back returns to the previous view.
void MobilePlayerContentView::showLibraryMode(MobileLibraryView::DisplayMode)
{
    createSubViewsIfNeeded();
    if (libraryView != nullptr)
        libraryView->setDisplayMode(MobileLibraryView::DisplayMode::Folders);
    navigateToSubView(SubView::Library, true);
}

// Closes the browser first, so the view opens on the playlist itself and the next Back leaves it
// at once.
void MobilePlayerContentView::showPlaylistDetail()
{
    createSubViewsIfNeeded();
    if (playlistDetailView != nullptr)
        playlistDetailView->setBrowserVisible(false);
    navigateToSubView(SubView::PlaylistDetail, true);
}

// ---- track actions -----------------------------------------------------------------------------------------

void MobilePlayerContentView::refreshQueue()
{
    if (queueView != nullptr)
        queueView->refresh();
}

// Plays the file from where it already stands in the queue, at its first match, or appends it and
// plays it there. Files that are not usable are ignored.
void MobilePlayerContentView::playNow(const juce::File& file)
{
    if (!isUsable(file))
        return;
    const auto queue = controller.getQueue();
    for (size_t i = 0; i < queue.size(); ++i)
        if (queue[i].file == file) // exact paths: two names differing in case are two files here
        {
            controller.playTrackAtIndex((int) i, Source::ui);
            refreshQueue();
            return;
        }
    const int before = controller.getQueueSize();
    controller.enqueue(PlayerController::Track(file, {}, {}));
    const int after = controller.getQueueSize();
    // Guards against an enqueue that did not add anything, since after - 1 would then be some
    // other track. When the queue grows from 3 to 4, index 3 is played.
    if (after > before)
        controller.playTrackAtIndex(after - 1, Source::ui);
    refreshQueue();
}

// Does not look for the file in the queue first, unlike playNow, and does not start playback
// itself.
void MobilePlayerContentView::addToQueue(const juce::File& file)
{
    if (!isUsable(file))
        return;
    controller.enqueue(PlayerController::Track(file, {}, {}));
    refreshQueue();
}

void MobilePlayerContentView::playNext(const juce::File& file)
{
    if (!isUsable(file))
        return;
    // With an empty queue there is no track to come after, so the file is played at once.
    if (controller.getQueueSize() == 0)
        controller.playNow(file, Source::ui);
    else
        controller.enqueueNext(file);
    refreshQueue();
}

void MobilePlayerContentView::addFilesToQueue(const std::vector<juce::File>& files)
{
    if (files.empty())
        return;
    std::vector<PlayerController::Track> tracks;
    // Unusable files are left out and the rest go over in one call, in their given order.
    for (const auto& f : files)
        if (isUsable(f))
            tracks.emplace_back(f, juce::String(), juce::String());
    controller.enqueueMultiple(tracks);
    refreshQueue();
}

void MobilePlayerContentView::playFilesNext(const std::vector<juce::File>& files)
{
    if (files.empty())
        return;
    if (controller.getQueueSize() == 0)
    {
        bool first = true;
        for (const auto& f : files)
        {
            if (!isUsable(f))
            {
                first = false;
                continue;
            }
            if (first)
                controller.playNow(f, Source::ui);
            else
                controller.enqueue(f);
            first = false;
        }
    }
    else
    {
        // Walks backwards because the file inserted last ends up nearest to the current track. For
        // files B and C it calls enqueueNext with C and then with B, so B plays first.
        for (auto it = files.rbegin(); it != files.rend(); ++it)
            if (isUsable(*it))
                controller.enqueueNext(*it);
    }
    refreshQueue();
}

// Dialogs go over the parent so that they can cover more than this view. A view without a parent
// hosts them itself.
juce::Component* MobilePlayerContentView::dialogParent()
{
    return getParentComponent() != nullptr ? getParentComponent() : this;
}

// The suggested name serves both as the initial text and as the placeholder, so it is still
// visible after the field is cleared. A prompt already held in activeInputDialog is replaced.
void MobilePlayerContentView::askForName(std::function<void(const juce::String&)> withName)
{
    MobileNameDialog::show(*this, activeInputDialog, dialogParent(),
                           {hostText("playlist_dialog_create_title"), hostText("playlist_dialog_create_message"),
                            hostText("playlist_name_new"), hostText("playlist_dialog_btn_ok"),
                            hostText("playlist_dialog_btn_cancel"), hostText("playlist_name_new")},
                           std::move(withName));
}

// Final step of opening or creating a playlist; the controller's session has to be set before it.
// With rescan the list view, if it exists, picks up a playlist just created. onPlaylistOpened
// fires even when the detail view was already on show and navigation did nothing.
void MobilePlayerContentView::openInDetail(bool rescan)
{
    if (rescan && playlistsView != nullptr)
        playlistsView->scanForPlaylists();
    createSubViewsIfNeeded();
    if (playlistDetailView != nullptr)
        playlistDetailView->setBrowserVisible(false);
    navigateToSubView(SubView::PlaylistDetail, true);
    if (onPlaylistOpened)
        onPlaylistOpened();
}

void MobilePlayerContentView::createPlaylistWithFiles(const std::vector<juce::File>& files)
{
    // Filtered before the prompt, so the answer works on a fixed copy of the list and not on the
    // caller's vector.
    std::vector<juce::File> kept;
    for (const auto& f : files)
        if (isUsable(f))
            kept.push_back(f);
    if (kept.empty())
        return; // no dialog for folders or missing files alone
    juce::Component::SafePointer<MobilePlayerContentView> safe(this);
    askForName([safe, kept](const juce::String& name) {
        auto* live = safe.getComponent();
        if (live == nullptr)
            return;
        // The same files are needed in two forms: items for the saved playlist and tracks for the
        // controller's session.
        std::vector<PlaylistItem> items;
        std::vector<PlayerController::Track> tracks;
        for (const auto& f : kept)
        {
            items.push_back(itemOf(f));
            tracks.emplace_back(f, juce::String(), juce::String());
        }
        // When creation fails, the loaded session and the current view stay as they were.
        const auto created = live->playlists.createPlaylistWithTracks(name, items);
        if (!created.has_value())
            return;
        const auto id = created->id, storedName = created->name;
        const auto file = created->file;
        live->playlists.loadPlaylistList();
        live->playlists.notifyPlaylistsChanged();
        // Selects index 0, which exists because kept was not empty.
        live->controller.setLoadedPlaylistSession(id, storedName, file, tracks, 0);
        live->openInDetail(true);
    });
}

void MobilePlayerContentView::addFilesToSavedPlaylist(const std::vector<juce::File>& files,
                                                      const juce::String& playlistId)
{
    if (files.empty() || playlistId.isEmpty())
        return;
    // Read before the job starts and used there as a first filter; the id is compared again once
    // the job is done.
    const bool loaded = controller.getLoadedPlaylistId() == playlistId;
    std::vector<juce::String> paths;
    for (const auto& f : files)
        paths.push_back(f.getFullPathName());
    // The job captures the manager and the controller, not this view, so it can finish after the
    // view is gone. Both must outlive it.
    auto* manager = &playlists;
    auto* player = &controller;
    // File checks and the playlist update run off the message thread. The controller is not
    // touched from the job itself but in the callback it posts.
    DetachedThread::launch([manager, player, paths, playlistId, loaded] {
        std::vector<PlaylistItem> items;
        for (const auto& p : paths)
            if (isUsable(juce::File(p)))
                items.push_back(itemOf(juce::File(p)));
        // The manager serialises this playlist's read-modify-write against saves elsewhere.
        const auto result = manager->addTracksToPlaylist(playlistId, items);
        manager->loadPlaylistList();
        manager->notifyPlaylistsChanged();
        // If the playlist was not loaded at the start, or nothing was added, there is no session
        // to extend.
        if (!loaded || result.addedPaths.empty())
            return;
        const auto added = result.addedPaths;
        juce::MessageManager::callAsync([player, playlistId, added] {
            // The listener may have opened another playlist while the job ran; without this test
            // the tracks would land in that one.
            if (player->getLoadedPlaylistId() != playlistId)
                return;
            // Uses the paths the manager reports as added, not the ones requested, so the session
            // gets no entry the saved playlist did not take.
            for (const auto& p : added)
                player->addLoadedPlaylistTrack(juce::File(p), -1);
        });
    });
}

// ---- playlist actions --------------------------------------------------------------------------------------

std::optional<std::pair<juce::String, juce::String>> MobilePlayerContentView::findPlaylist(const juce::File& file) const
{
    // Compares the path strings, so a path spelled with different case does not match. The list is
    // as of the last loadPlaylistList.
    for (const auto& info : playlists.getPlaylists())
        if (info.file.getFullPathName() == file.getFullPathName())
            return std::make_pair(info.id, info.name);
    return std::nullopt;
}

void MobilePlayerContentView::openPlaylist(const juce::File& playlistFile)
{
    // Saves the loaded playlist before setLoadedPlaylistSession below replaces it.
    controller.autoSaveLoadedPlaylist();
    // findPlaylist searches the manager's list, so the list is reloaded first.
    playlists.loadPlaylistList();
    playlists.notifyPlaylistsChanged();
    juce::String id;
    // Fallback for a file the manager does not list: the session then opens with the file's base
    // name, an empty id and no tracks.
    auto name = playlistFile.getFileNameWithoutExtension();
    std::vector<PlayerController::Track> tracks;
    if (const auto found = findPlaylist(playlistFile))
    {
        id = found->first;
        name = found->second;
        for (const auto& item : playlists.loadPlaylistTracks(id))
            if (isUsable(item.file))
                tracks.emplace_back(item.file, item.title, item.artist);
    }
    // An index of -1 stands for no selection, as there is no first track in an empty playlist.
    controller.setLoadedPlaylistSession(id, name, playlistFile, tracks, tracks.empty() ? -1 : 0);
    openInDetail(false);
}

// Asks for no name: the playlist gets the localised default one and opens empty with no selection.
// The session loaded before is saved first, since the new one takes its place.
void MobilePlayerContentView::createSavedPlaylist()
{
    controller.autoSaveLoadedPlaylist();
    const auto created = playlists.createPlaylist(hostText("audiolibrary_default_playlist_name"));
    if (!created.has_value())
        return;
    const auto id = created->id, name = created->name;
    const auto file = created->file;
    controller.setLoadedPlaylistSession(id, name, file, {}, -1);
    openInDetail(true);
}

void MobilePlayerContentView::renamePlaylist(const juce::File& playlistFile)
{
    const auto found = findPlaylist(playlistFile);
    if (!found.has_value())
        return;
    // The answer comes later, when the list may have been reloaded, so the playlist is remembered
    // by id and not by its name or file.
    const auto id = found->first;
    juce::Component::SafePointer<MobilePlayerContentView> safe(this);
    MobileNameDialog::show(*this, activeInputDialog, dialogParent(),
                           {hostText("playlist_menu_rename"), hostText("playlist_dialog_rename_message"), found->second,
                            hostText("customnotificationdialog_ok"), hostText("common_cancel"), found->second},
                           [safe, id](const juce::String& name) {
                               auto* live = safe.getComponent();
                               if (live == nullptr)
                                   return;
                               live->playlists.renamePlaylist(id, name);
                               live->playlists.loadPlaylistList();
                               live->playlists.notifyPlaylistsChanged();
                               // The loaded session carries the name and file too. Both are taken
                               // from the reloaded list, while the tracks and the selected index
                               // are passed back unchanged.
                               if (live->controller.getLoadedPlaylistId() == id)
                                   for (const auto& info : live->playlists.getPlaylists())
                                       if (info.id == id)
                                           live->controller.setLoadedPlaylistSession(
                                               id, info.name, info.file, live->controller.getLoadedPlaylistTracks(),
                                               live->controller.getLoadedPlaylistSelectionIndex());
                               if (live->playlistsView != nullptr)
                                   live->playlistsView->scanForPlaylists();
                           });
}

// Looks the playlist up before asking, so a file that is not in the list brings up no dialog.
void MobilePlayerContentView::deletePlaylist(const juce::File& playlistFile)
{
    const auto found = findPlaylist(playlistFile);
    if (!found.has_value())
        return;
    const auto id = found->first;
    activeConfirmDialog.reset();
    juce::Component::SafePointer<MobilePlayerContentView> safe(this);
    activeConfirmDialog = CustomConfirmDialog::show(
        dialogParent(), hostText("playlist_menu_delete"), hostText("playlist_dialog_delete_saved_msg"),
        [safe, id](bool yes) {
            auto* live = safe.getComponent();
            if (live == nullptr)
                return;
            live->activeConfirmDialog.reset();
            if (!yes)
                return;
            live->playlists.deletePlaylist(id);
            live->playlists.loadPlaylistList();
            live->playlists.notifyPlaylistsChanged();
            // Deleting the loaded playlist also ends its session, so the controller does not go on
            // holding a playlist that was removed.
            if (live->controller.getLoadedPlaylistId() == id)
                live->controller.clearLoadedPlaylistSession();
            if (live->playlistsView != nullptr)
                live->playlistsView->scanForPlaylists();
        },
        hostText("mobilelibrary_delete_btn_delete"), hostText("common_cancel"), 0,
        DialogFrame::Confirming::destroysWhatIsStored);
}
