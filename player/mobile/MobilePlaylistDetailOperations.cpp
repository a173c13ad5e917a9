// The playlist operations of the mobile playlist detail view: create, open, rename and delete
// saved playlists, the manage and sort menus, adding files, playing, shuffling and reordering.

#include "player/mobile/MobilePlaylistDetailView.h"

#include "common/DetachedThread.h"
#include "common/LocaleManager.h"
#include "player/mobile/MobileNameDialog.h"
#include "player/mobile/MobilePlaylistView.h"
#include "ui/dialogs/CustomConfirmDialog.h"
#include "ui/dialogs/CustomInputDialog.h"
#include "ui/widgets/OnyrPopupMenuLookAndFeel.h"

#include <algorithm>

namespace
{
// Looks the text up on each call, so a menu or dialog built after a language change takes the
// language in force at that moment.
juce::String operationText(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

// A default juce::File has an empty path and is turned away first; existsAsFile then rejects
// folders and files that have gone. It reads the disk, which is why addFilesToLoadedPlaylist runs
// it on a background thread for chosen files.
bool isRegularFile(const juce::File& file)
{
    return file.getFullPathName().isNotEmpty() && file.existsAsFile();
}
} // namespace

// Converts the controller's tracks into the form PlaylistManager stores, keeping their order.
// File, title and artist are the fields handed over; a track id is not, as addCheckedFiles shows
// that ids can be worked out from the path.
std::vector<PlaylistItem> MobilePlaylistDetailView::itemsOf(const std::vector<PlayerController::Track>& list)
{
    std::vector<PlaylistItem> items;
    items.reserve(list.size());
    for (const auto& track : list)
        items.push_back(PlaylistItem::stored(track.file, track.title, track.artist));
    return items;
}

// Dialogs go into the parent when the view has one, so they can cover more than the view itself. A
// view without a parent hosts its own dialogs.
juce::Component* MobilePlaylistDetailView::dialogParent()
{
    return getParentComponent() != nullptr ? getParentComponent() : this;
}

// Compares full path text and hands back a copy, so the result stays usable after the list is
// reloaded. It searches the list as last loaded and does not reload it; the callers here run
// loadPlaylistList first.
std::optional<PlaylistManager::PlaylistInfo> MobilePlaylistDetailView::findByFile(const juce::File& file) const
{
    for (const auto& info : playlists.getPlaylists())
        if (info.file.getFullPathName() == file.getFullPathName())
            return info;
    return std::nullopt;
}

// Same search by id. An id still finds its playlist after a rename has changed the name and the
// file, so the delayed dialog answers below carry an id and not a path.
std::optional<PlaylistManager::PlaylistInfo> MobilePlaylistDetailView::findById(const juce::String& id) const
{
    for (const auto& info : playlists.getPlaylists())
        if (info.id == id)
            return info;
    return std::nullopt;
}

// Brings the browser, the quick buttons and the view in line after a saved playlist was renamed,
// deleted or created. It reads the list PlaylistManager holds, so changes must have been made
// there before this call.
void MobilePlaylistDetailView::rescanAndRefresh()
{
    if (playlistBrowser != nullptr)
        playlistBrowser->scanForPlaylists();
    refreshBrowserQuickButtons();
    refreshFromPlayerState();
}

// ---- dialogs --------------------------------------------------------------------------------------------

void MobilePlaylistDetailView::promptForPlaylistName(const juce::String& title, const juce::String& message,
                                                     const juce::String& initial,
                                                     std::function<void(const juce::String&)> withName)
{
    // Returns at once; the name arrives later through withName. Callers therefore do their work
    // inside the callback and check there that the view still exists.
    MobileNameDialog::show(*this, activeInputDialog, dialogParent(),
                           {title, message, initial, operationText("playlist_dialog_btn_ok"),
                            operationText("playlist_dialog_btn_cancel"), operationText("playlist_name_new")},
                           std::move(withName));
}

void MobilePlaylistDetailView::showConfirm(const juce::String& title, const juce::String& message,
                                           std::function<void(bool)> answer)
{
    // Drops a question that is still open, so the view holds one confirmation at a time.
    activeConfirmDialog.reset();
    juce::Component::SafePointer<MobilePlaylistDetailView> safe(this);
    // The answer comes after this method has returned, when the view may already be gone; the
    // SafePointer then yields null and the answer is dropped. The holder is cleared before answer
    // runs, so a new dialog opened by the answer would not be cleared along with the old one.
    activeConfirmDialog = CustomConfirmDialog::show(
        dialogParent(), title, message,
        [safe, answer](bool confirmed) {
            auto* live = safe.getComponent();
            if (live == nullptr)
                return;
            live->activeConfirmDialog.reset();
            answer(confirmed);
        },
        operationText("playlist_dialog_btn_delete"), operationText("playlist_dialog_btn_cancel"), 0,
        DialogFrame::Confirming::destroysWhatIsStored);
}

// ---- saved playlists --------------------------------------------------------------------------------------

void MobilePlaylistDetailView::requestCreatePlaylist()
{
    juce::Component::SafePointer<MobilePlaylistDetailView> safe(this);
    // The follow-up runs only if createPlaylist delivers a playlist; otherwise the loaded session
    // stays as it was. Name and file are taken from the created entry and not from the typed text,
    // because the stored name may differ from it.
    promptForPlaylistName(operationText("playlist_dialog_create_title"),
                          operationText("playlist_dialog_create_message"), operationText("playlist_name_new"),
                          [safe](const juce::String& name) {
                              auto* live = safe.getComponent();
                              if (live == nullptr)
                                  return;
                              const auto created = live->playlists.createPlaylist(name);
                              if (!created.has_value())
                                  return;
                              const auto id = created->id, storedName = created->name;
                              const auto file = created->file;
                              // A new playlist has no tracks, so nothing can be selected and the
                              // index is -1.
                              live->controller.setLoadedPlaylistSession(id, storedName, file, {}, -1);
                              if (live->playlistBrowser != nullptr)
                                  live->playlistBrowser->scanForPlaylists();
                              live->setBrowserVisible(false);
                          });
}

void MobilePlaylistDetailView::loadPlaylistFromFile(const juce::File& file)
{
    // The playlist being left is saved before the session is replaced further down; after
    // setLoadedPlaylistSession the controller no longer holds its tracks.
    controller.autoSaveLoadedPlaylist();
    playlists.loadPlaylistList();
    juce::String id;
    auto name = file.getFileNameWithoutExtension();
    std::vector<PlaylistItem> items;
    // A file that is not in the list leaves id and items empty. The session then opens under the
    // file's own name, without tracks and without an id, and the other methods treat it as
    // unsaved.
    if (const auto info = findByFile(file))
    {
        id = info->id;
        name = info->name;
        items = playlists.loadPlaylistTracks(id);
    }
    // Entries whose file no longer exists are left out of the session. With three stored entries
    // and one missing file, two tracks load and row 0 is selected; if none remain the selection is
    // -1.
    std::vector<PlayerController::Track> loaded;
    for (const auto& item : items)
        if (isRegularFile(item.file))
            loaded.emplace_back(item.file, item.title, item.artist);
    controller.setLoadedPlaylistSession(id, name, file, loaded, loaded.empty() ? -1 : 0);
    setBrowserVisible(false);
}

void MobilePlaylistDetailView::requestQuickButton(int slot)
{
    // An empty id marks a slot without a playlist, as set by refreshBrowserQuickButtons. The range
    // test comes first because the id array is indexed with slot.
    if (slot < 0 || slot >= quickSlots || quickPlaylistIds[(size_t) slot].isEmpty())
        return;
    // The button may have been labelled some time ago, so the list is reloaded and the id looked
    // up again. A playlist deleted since then is not found and the press does nothing.
    playlists.loadPlaylistList();
    if (const auto info = findById(quickPlaylistIds[(size_t) slot]))
        loadPlaylistFromFile(info->file);
}

void MobilePlaylistDetailView::renameSavedPlaylist(const juce::File& file)
{
    // The list is read afresh before the path is matched, and an entry without an id cannot be
    // renamed. The id is captured for the callback, since the path may no longer match by the time
    // a name is entered.
    playlists.loadPlaylistList();
    const auto info = findByFile(file);
    if (!info.has_value() || info->id.isEmpty())
        return;
    const auto id = info->id;
    juce::Component::SafePointer<MobilePlaylistDetailView> safe(this);
    promptForPlaylistName(operationText("playlist_menu_rename"), operationText("playlist_dialog_rename_message"),
                          file.getFileNameWithoutExtension(), [safe, id](const juce::String& newName) {
                              auto* live = safe.getComponent();
                              if (live == nullptr)
                                  return;
                              live->finishRename(id, newName);
                          });
}

void MobilePlaylistDetailView::finishRename(const juce::String& id, const juce::String& newName)
{
    // Rename, reload, then look up: the reload must sit between the other two, or findById would
    // return the entry with its former name and file. If the id is not found, the typed name and
    // the file already loaded are used instead.
    playlists.renamePlaylist(id, newName);
    playlists.loadPlaylistList();
    // Only the playlist the prompt opened for takes the new name: its stored (unique) name and
    // the file under it, with the tracks it holds now.
    if (controller.getLoadedPlaylistId() == id)
    {
        auto file = controller.getLoadedPlaylistFile();
        auto name = newName;
        if (const auto renamed = findById(id))
        {
            file = renamed->file;
            name = renamed->name;
        }
        // Tracks and selection are passed back unchanged, so a rename alters only the session's
        // name and file.
        controller.setLoadedPlaylistSession(id, name, file, controller.getLoadedPlaylistTracks(),
                                            controller.getLoadedPlaylistSelectionIndex());
    }
    rescanAndRefresh();
}

void MobilePlaylistDetailView::deleteSavedPlaylist(const juce::File& file)
{
    // Only the id goes on to confirmDelete. Nothing is removed until the question there is
    // answered with yes.
    playlists.loadPlaylistList();
    const auto info = findByFile(file);
    if (!info.has_value())
        return;
    confirmDelete(info->id, operationText("playlist_dialog_delete_saved_msg"));
}

// Shared by deletion from the browser and from the manage menu, which differ only in the message.
// The id is fixed when the question opens, so the answer applies to that playlist even if another
// one is loaded by then.
void MobilePlaylistDetailView::confirmDelete(const juce::String& id, const juce::String& message)
{
    juce::Component::SafePointer<MobilePlaylistDetailView> safe(this);
    showConfirm(operationText("playlist_menu_delete"), message, [safe, id](bool yes) {
        auto* live = safe.getComponent();
        if (live == nullptr || !yes)
            return;
        live->playlists.deletePlaylist(id);
        live->playlists.loadPlaylistList();
        // The playlist the question was asked for goes; another one loaded meanwhile stays loaded.
        if (live->controller.getLoadedPlaylistId() == id)
            live->controller.clearLoadedPlaylistSession();
        live->rescanAndRefresh();
    });
}

// Runs then straight away when the loaded playlist has an id. Otherwise it asks for a name, stores
// the working tracks under it and runs then afterwards. If the playlist cannot be created, then is
// not called, so callers must not count on it.
void MobilePlaylistDetailView::ensureSavedPlaylistLoaded(std::function<void()> then)
{
    if (controller.getLoadedPlaylistId().isNotEmpty())
    {
        if (then)
            then();
        return;
    }
    juce::Component::SafePointer<MobilePlaylistDetailView> safe(this);
    promptForPlaylistName(
        operationText("playlist_dialog_create_title"), operationText("playlist_dialog_create_message"),
        operationText("playlist_name_new"), [safe, then](const juce::String& name) {
            auto* live = safe.getComponent();
            if (live == nullptr)
                return;
            // The working playlist's tracks go into the new playlist.
            const auto working = live->controller.getLoadedPlaylistTracks();
            const auto created = live->playlists.createPlaylistWithTracks(name, itemsOf(working));
            if (!created.has_value())
                return;
            const auto id = created->id, storedName = created->name;
            const auto file = created->file;
            const int selection = live->controller.getLoadedPlaylistSelectionIndex();
            // The session now carries the new id, so a then that calls back into
            // applyLoadedPlaylistTracks or addFilesToLoadedPlaylist takes the saved path and does
            // not prompt a second time.
            live->controller.setLoadedPlaylistSession(id, storedName, file, working, working.empty() ? -1 : selection);
            live->rescanAndRefresh();
            if (then)
                then();
        });
}

// Every change to the track list in this file, whether sorting, adding, moving or deleting, ends
// here. The list is stored first and handed to the controller afterwards, so a playlist must have
// an id before its new tracks can take effect.
void MobilePlaylistDetailView::applyLoadedPlaylistTracks(const std::vector<PlayerController::Track>& newTracks,
                                                         int selectionIndex)
{
    const auto id = controller.getLoadedPlaylistId();
    auto name = controller.getLoadedPlaylistName();
    auto file = controller.getLoadedPlaylistFile();
    // Emptying a playlist that was never saved needs no name prompt, as there is nothing to store.
    if (newTracks.empty() && id.isEmpty())
    {
        controller.setLoadedPlaylistSession({}, name, file, {}, -1);
        return;
    }
    if (id.isEmpty())
    {
        juce::Component::SafePointer<MobilePlaylistDetailView> safe(this);
        // Without an id the change waits: the current tracks are saved under a new name, then this
        // method runs again with newTracks and now finds an id. Both the tracks and the index are
        // captured by value because the caller's list is gone by then.
        ensureSavedPlaylistLoaded([safe, newTracks, selectionIndex] {
            if (auto* live = safe.getComponent())
                live->applyLoadedPlaylistTracks(newTracks, selectionIndex);
        });
        return;
    }
    // Keeps the selection inside the new list. Index 7 with five tracks becomes 4, an empty list
    // gives -1, and an incoming -1 stays as no selection.
    int index = selectionIndex;
    if (newTracks.empty())
        index = -1;
    else if (index >= (int) newTracks.size())
        index = (int) newTracks.size() - 1;
    // The entry is read back after saving, so the session takes over the name and file as stored;
    // if the id is not found, the earlier values remain.
    playlists.savePlaylistTracks(id, itemsOf(newTracks));
    playlists.loadPlaylistList();
    if (const auto info = findById(id))
    {
        name = info->name;
        file = info->file;
    }
    controller.setLoadedPlaylistSession(id, name, file, newTracks, index);
}

// ---- manage menu ---------------------------------------------------------------------------------------------

void MobilePlaylistDetailView::showManageMenu()
{
    // Rename and delete need a stored playlist, while deleting a song needs a selected row that
    // exists. Items that do not apply are shown disabled, so the menu keeps its shape.
    const bool saved = controller.getLoadedPlaylistId().isNotEmpty();
    const int selection = controller.getLoadedPlaylistSelectionIndex();
    juce::PopupMenu menu;
    menu.addItem(manageRename, operationText("playlist_menu_rename"), saved);
    menu.addItem(manageDelete, operationText("playlist_menu_delete"), saved);
    menu.addSeparator();
    menu.addItem(manageDeleteSong, operationText("playlist_menu_delete_song"),
                 selection >= 0 && selection < (int) tracks.size());
    OnyrPopupMenuLookAndFeel::applyTo(menu);
    juce::Component::SafePointer<MobilePlaylistDetailView> safe(this);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(manageButton.get()), [safe](int result) {
        if (auto* live = safe.getComponent())
            live->handleManageMenuResult(result);
    });
}

void MobilePlaylistDetailView::handleManageMenuResult(int result)
{
    // JUCE reports 0 when a menu is dismissed, which is not a valid item id, so dismissing it runs
    // none of these branches.
    if (result == manageRename)
        renameLoadedPlaylist();
    else if (result == manageDelete)
        deleteLoadedPlaylist();
    else if (result == manageDeleteSong)
        deleteSelectedSong();
}

void MobilePlaylistDetailView::renameLoadedPlaylist()
{
    // The id is read when the prompt opens and finishRename works with that id, so loading another
    // playlist meanwhile does not redirect the new name to it.
    const auto id = controller.getLoadedPlaylistId();
    if (id.isEmpty())
        return;
    const auto current = controller.getLoadedPlaylistName();
    juce::Component::SafePointer<MobilePlaylistDetailView> safe(this);
    promptForPlaylistName(operationText("playlist_menu_rename"), operationText("playlist_dialog_rename_message"),
                          current.isNotEmpty() ? current : operationText("playlist_name_new"),
                          [safe, id](const juce::String& newName) {
                              auto* live = safe.getComponent();
                              if (live == nullptr)
                                  return;
                              live->finishRename(id, newName);
                          });
}

void MobilePlaylistDetailView::deleteLoadedPlaylist()
{
    // The id is checked here as well as in the menu, because the menu answers later and the loaded
    // playlist may have changed in between.
    const auto id = controller.getLoadedPlaylistId();
    if (id.isEmpty())
        return;
    confirmDelete(id, operationText("playlist_dialog_delete_current_msg"));
}

void MobilePlaylistDetailView::deleteSelectedSong()
{
    const int i = controller.getLoadedPlaylistSelectionIndex();
    if (i < 0 || i >= (int) tracks.size())
        return;
    const auto trackId = tracks[(size_t) i].id;
    juce::Component::SafePointer<MobilePlaylistDetailView> safe(this);
    showConfirm(operationText("playlist_menu_delete_song"),
                operationText("playlist_dialog_delete_song_prefix") + tracks[(size_t) i].title
                    + operationText("playlist_dialog_delete_song_suffix"),
                [safe, i](bool yes) {
                    auto* live = safe.getComponent();
                    if (live == nullptr || !yes)
                        return;
                    // Works on the list as it is when the answer arrives, which may be shorter
                    // than when the question opened, hence the second range test.
                    auto copy = live->tracks;
                    if (i >= (int) copy.size())
                        return;
                    copy.erase(copy.begin() + i);
                    // The selection stays on the same row number, which now holds the following
                    // song. Deleting row 4 of five leaves four songs, and min(4, 3) selects row 3;
                    // deleting the only song gives -1.
                    const int index = copy.empty() ? -1 : std::min(i, (int) copy.size() - 1);
                    live->applyLoadedPlaylistTracks(copy, index);
                });
}

// ---- sort, add, play ------------------------------------------------------------------------------------------

void MobilePlaylistDetailView::showSortMenu()
{
    juce::PopupMenu menu;
    menu.addItem(sortAscending, operationText("playlist_sort_az"));
    menu.addItem(sortDescending, operationText("playlist_sort_za"));
    OnyrPopupMenuLookAndFeel::applyTo(menu);
    juce::Component::SafePointer<MobilePlaylistDetailView> safe(this);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(sortButton.get()), [safe](int result) {
        // The result is tested against both items before sorting. Without that test a dismissed
        // menu would count as not ascending and sort from Z to A.
        if (auto* live = safe.getComponent(); live != nullptr && (result == sortAscending || result == sortDescending))
            live->sortTracks(result == sortAscending);
    });
}

void MobilePlaylistDetailView::sortTracks(bool ascending)
{
    if (tracks.empty())
        return;
    auto copy = tracks;
    const int selection = controller.getLoadedPlaylistSelectionIndex();
    // Sorting changes row numbers, so the selected song is remembered by its id and looked up
    // again afterwards. An empty string means that nothing was selected.
    const auto remembered =
        selection >= 0 && selection < (int) copy.size() ? copy[(size_t) selection].id : juce::String();
    // Sorts pairs of lower-case title and old position, so each title is converted once and the
    // tracks themselves are not moved about. For "beta", "Alpha" the keys are (beta, 0) and
    // (alpha, 1); ascending order gives positions 1, 0.
    std::vector<std::pair<juce::String, size_t>> keys;
    keys.reserve(copy.size());
    for (size_t i = 0; i < copy.size(); ++i)
        keys.emplace_back(copy[i].title.toLowerCase(), i);
    std::sort(keys.begin(), keys.end(), [ascending](const auto& a, const auto& b) {
        const int c = a.first.compare(b.first);
        // Both directions use a strict comparison, as std::sort requires. Negating the ascending
        // test for the other direction would claim that equal titles come before each other.
        return ascending ? c < 0 : c > 0;
    });
    std::vector<PlayerController::Track> sorted;
    sorted.reserve(copy.size());
    for (const auto& key : keys)
        sorted.push_back(copy[key.second]);
    int index = -1;
    if (remembered.isNotEmpty())
        for (size_t i = 0; i < sorted.size(); ++i)
            if (sorted[i].id == remembered)
            {
                index = (int) i;
                break;
            }
    applyLoadedPlaylistTracks(sorted, index);
}

void MobilePlaylistDetailView::addFilesToLoadedPlaylist()
{
    juce::Component::SafePointer<MobilePlaylistDetailView> safe(this);
    if (controller.getLoadedPlaylistId().isEmpty())
    {
        // Files can only be added to a stored playlist. After one has been created the method
        // starts again from the top, now with an id, and goes on to the file choice.
        ensureSavedPlaylistLoaded([safe] {
            if (auto* live = safe.getComponent())
                live->addFilesToLoadedPlaylist();
        });
        return;
    }
    // Takes the chosen files from either source below. An empty choice, as after cancelling, ends
    // here.
    auto received = [safe](const juce::Array<juce::File>& chosen) {
        if (chosen.isEmpty())
            return;
        auto results = std::make_shared<std::vector<juce::File>>(chosen.begin(), chosen.end());
        // The disk checks run on a separate thread so that slow storage does not hold up the
        // interface. The result returns through callAsync, and the view is looked up only there,
        // on the message thread.
        DetachedThread::launch([safe, results] {
            std::vector<juce::File> kept;
            for (const auto& f : *results)
                if (isRegularFile(f))
                    kept.push_back(f);
            juce::MessageManager::callAsync([safe, kept] {
                if (auto* live = safe.getComponent())
                    live->addCheckedFiles(kept);
            });
        });
    };
    // A launcher that has been set replaces the JUCE file chooser and feeds the same callback.
    if (fileChooserLauncher)
    {
        fileChooserLauncher(received);
        return;
    }
    auto chooser = std::make_shared<juce::FileChooser>(operationText("playlist_file_chooser_title"),
                                                       juce::File::getSpecialLocation(juce::File::userMusicDirectory),
                                                       "*.wav;*.mp3;*.aiff;*.flac;*.m4a;*.ogg", true);
    // The callback captures chooser itself: the shared pointer keeps the FileChooser alive after
    // this method returns, until the asynchronous dialog has finished.
    chooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                             | juce::FileBrowserComponent::canSelectMultipleItems,
                         [chooser, received](const juce::FileChooser& c) { received(c.getResults()); });
}

void MobilePlaylistDetailView::addCheckedFiles(const std::vector<juce::File>& files)
{
    if (files.empty())
        return;
    // Reads the controller's list now, not when the chooser opened, so changes made during the
    // file check are kept.
    auto list = controller.getLoadedPlaylistTracks();
    for (const auto& file : files)
    {
        const auto id = PlayerController::Track::idForPath(file.getFullPathName());
        // Each accepted file joins list at once, so the test catches files already in the playlist
        // as well as the same path occurring twice in one choice.
        if (std::any_of(list.begin(), list.end(), [&id](const auto& t) { return t.id == id; }))
            continue;
        list.emplace_back(file, juce::String(), juce::String());
    }
    const int selection = controller.getLoadedPlaylistSelectionIndex();
    // New files go to the end, so an existing selection still points at the same song. With
    // nothing selected, the first row is chosen.
    applyLoadedPlaylistTracks(list, selection >= 0 ? selection : (list.empty() ? -1 : 0));
}

void MobilePlaylistDetailView::requestPlay()
{
    if (tracks.empty())
        return;
    const int selection = controller.getLoadedPlaylistSelectionIndex();
    // Falls back to the first track when no valid row is selected; the empty list was ruled out
    // above, so row 0 exists.
    controller.playLoadedPlaylistTrack(selection >= 0 && selection < (int) tracks.size() ? selection : 0, true);
}

void MobilePlaylistDetailView::requestShuffle()
{
    // Decides by the controller's mode and not by the button's own toggle state. The button is set
    // to match in refreshFromPlayerState.
    controller.setShuffleMode(controller.getShuffleMode() != PlayerController::ShuffleMode::on
                                  ? PlayerController::ShuffleMode::on
                                  : PlayerController::ShuffleMode::off);
}

// Moves one track and keeps the selection on the song that had it. The target to is a gap in the
// list as it stood before the move, not a final row number.
void MobilePlaylistDetailView::moveRow(int from, int to)
{
    if (from < 0 || from >= (int) tracks.size())
        return;
    auto copy = tracks;
    const int selection = controller.getLoadedPlaylistSelectionIndex();
    const auto remembered =
        selection >= 0 && selection < (int) copy.size() ? copy[(size_t) selection].id : juce::String();
    const auto moved = copy[(size_t) from];
    copy.erase(copy.begin() + from);
    // Removing the row shifts later gaps down by one. In A B C D, moving row 1 to gap 3 leaves A C
    // D and inserts at 2, giving A C B D. Moving row 3 to gap 0 needs no correction and gives D A
    // B C. Targets outside the list are limited to its ends.
    const int insertAt = juce::jlimit(0, (int) copy.size(), from < to ? to - 1 : to);
    copy.insert(copy.begin() + insertAt, moved);
    int index = -1;
    if (remembered.isNotEmpty())
        for (size_t i = 0; i < copy.size(); ++i)
            if (copy[i].id == remembered)
            {
                index = (int) i;
                break;
            }
    applyLoadedPlaylistTracks(copy, index);
}
