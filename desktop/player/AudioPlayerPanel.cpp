/*
 * Runs the audio player as a panel that slides in from the right edge of its parent and shows one
 * main view at a time between a top bar, a navigation column and a transport card. The shared
 * PlayerController holds the queue, history, loaded playlist and transport: child callbacks turn
 * user actions into calls on it, and its listener calls lead to sync methods that copy its state
 * back into the children. Saved playlists go through the PlaylistManager. The constructor builds
 * the children first, then connects them, listens and restores stored state; the destructor
 * disconnects before it saves. Handlers reached from another thread repost themselves to the
 * message thread.
 */
#include "desktop/player/AudioPlayerPanel.h"

#include "common/LegacyDemoTargetIds.h"
#include "common/LocaleManager.h"
#include "common/PathConstants.h"
#include "common/TemplateConstantsV2.h"
#include "common/TooltipStrings.h"
#include "onboarding/StandaloneWindowLink.h"
#include "params/ParamIds.h"
#include "processor/player/AudioPlayerProcessor.h"
#include "processor/player/PlaylistItem.h"
#include "processor/player/PlaylistManager.h"
#include "player/home/AudioHistoryComponent.h"
#include "player/home/AudioHomeComponent.h"
#include "player/library/AudioLibraryComponent.h"
#include "player/library/AudioPlayerComponent.h"
#include "player/library/AudioPlaylistComponent.h"
#include "desktop/player/AudioPlayerPanelHost.h"
#include "desktop/player/AudioPlayerTopBarComponent.h"
#include "desktop/player/PlayerFileInfoPanel.h"
#include "desktop/player/PlayerLibraryLists.h"
#include "desktop/player/PlayerNavigationComponent.h"
#include "desktop/player/PlayerPanelMetrics.h"
#include "desktop/player/PlayerPanelMirrors.h"
#include "desktop/player/PlayerVolumePopup.h"
#include "player/search/AudioSearchComponent.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "settings/SystemOutputVolumeSection.h"
#include "onboarding/devices/AudioDevicesPanel.h"
#include "onboarding/CompactAudioSettingsPanel.h"
#include "ui/backgrounds/DynamicBackgroundContainer.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/dialogs/CustomConfirmDialog.h"
#include "ui/dialogs/CustomInputDialog.h"
#include "ui/dialogs/CustomNotificationDialog.h"

#include <algorithm>

namespace TC = TemplateConstantsV2;
using Track = PlayerController::Track;
using Source = PlayerController::CommandSource;

namespace
{
PlayerController& player()
{
    return PlayerController::getInstance();
}
PlaylistManager& playlists()
{
    return PlaylistManager::getInstance();
}
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

// A default-constructed File has an empty path, so the string test settles that case before the
// file system is asked. Much of the panel uses this to tell "no current track" and "the track's
// file is gone" from a playable one, treating both the same way.
bool existsAsFile(const juce::File& file)
{
    return file.getFullPathName().isNotEmpty() && file.existsAsFile();
}

// The Track constructor used here takes the file, title and artist, so the length has to be copied
// over separately or it would be lost on the way from a row to the engine.
Track trackOf(const PlaylistItem& item)
{
    Track track(item.file, item.title, item.artist);
    track.durationSeconds = item.durationSeconds;
    return track;
}

using PlayerPanelMirrors::itemOf;

// Keeps the order and the count, so a row number in the items is also the index of its track in
// the result. loadTrackAtIndex() and rebuildEngineQueueFromUpNext() rely on that when they pass
// row-based lists to the engine.
std::vector<Track> tracksOf(const std::vector<PlaylistItem>& items)
{
    std::vector<Track> tracks;
    tracks.reserve(items.size());
    for (const auto& item : items)
        tracks.push_back(trackOf(item));
    return tracks;
}

/** The index of the playlist with that id in the manager's list, or -1. */
int indexOfPlaylist(const juce::String& id)
{
    // The index is valid until the manager's list is next reloaded, so callers keep the id and
    // look the index up right before they use it. With a repeated id the first match wins.
    const auto lists = playlists().getPlaylists();
    for (size_t i = 0; i < lists.size(); ++i)
        if (lists[i].id == id)
            return (int) i;
    return -1;
}

// Returns its own copy of the first record with that id, or nothing. The copy stays usable after
// the manager reloads its list, which a reference or an index would not.
std::optional<PlaylistManager::PlaylistInfo> playlistWithId(const juce::String& id)
{
    for (auto& info : playlists().getPlaylists())
        if (info.id == id)
            return info;
    return std::nullopt;
}

// These are the style numbers given to the buttons whose overlay is open or closed. They are
// applied in setOverlayButton() together with the toggle state, so a button never shows one
// without the other.
constexpr int overlayButtonOpenStyle = 4;
constexpr int overlayButtonClosedStyle = 5;

// The toggle state is set without notification because the change comes from the overlay itself; a
// notification could run the button's handlers again and toggle the overlay back.
void setOverlayButton(ToggleIconButtonComponent& button, bool open)
{
    button.setToggleState(open, juce::dontSendNotification);
    button.setStyle(open ? overlayButtonOpenStyle : overlayButtonClosedStyle);
    button.repaint();
}

/** Runs `call` on the message thread: at once there, else posted while the panel exists. */
template <typename Call>
bool postedElsewhere(AudioPlayerPanel& panel, Call call)
{
    // False tells the caller it is already on the message thread and must go on with its own body.
    // True means the work was handed over and the caller must return at once, or it would run
    // twice, the first time on the wrong thread.
    if (juce::MessageManager::existsAndIsCurrentThread())
        return false;
    // The panel may be destroyed before the message is delivered, so the lambda keeps a
    // SafePointer and drops the call when that has become null. `call` outlives the caller's stack
    // frame, so it has to capture its data by value.
    juce::MessageManager::callAsync([safe = juce::Component::SafePointer<AudioPlayerPanel>(&panel), call]() mutable {
        if (auto* live = safe.getComponent())
            call(*live);
    });
    return true;
}

/** A handler on a child that does nothing once the panel is gone. */
template <typename... Args, typename Body>
std::function<void(Args...)> guarded(AudioPlayerPanel& panel, Body body)
{
    // The body gets the live panel as its first argument, so handlers take `p` and do not capture
    // `this`. The argument types must be spelled out at the call, as in guarded<int>(...), because
    // they cannot be deduced from the body; guarded<>(...) makes a handler without arguments.
    return [safe = juce::Component::SafePointer<AudioPlayerPanel>(&panel), body](Args... args) {
        if (auto* live = safe.getComponent())
            body(*live, args...);
    };
}
} // namespace

// ---- construction ---------------------------------------------------------------------------------

AudioPlayerPanel::AudioPlayerPanel(AudioPlayerProcessor& playerToUse, std::optional<ViewModels> modelsToUse,
                                   ONYRLimiterAudioProcessor* processorToUse)
    : playerProcessor(playerToUse), models(modelsToUse), processor(processorToUse),
      metricsTimer([this] { updateMetrics(); }), metrics(std::make_unique<PlayerPanelMetricsPresenter>())
{
    // The overlay is spread over the whole panel and kept in front of the other children, so if it
    // took clicks here it would block everything beneath it.
    dialogOverlay.setOpaque(false);
    dialogOverlay.setInterceptsMouseClicks(false, false);

    borderThickness = 1.4f;
    transparentBackground = true;
    setOpaque(false);
    // The panel starts closed and lets the mouse through. show() turns input on, and hide() turns
    // it off as the slide out begins, so what lies behind is usable again before the panel has
    // left.
    setInterceptsMouseClicks(false, false);

    // The settings are copied, changed and set back as a whole, so fields not named below keep the
    // values they already had.
    auto frost = frostedBackground.getSettings();
    frost.borderEnabled = false;
    frost.glowEnabled = false;
    frost.fallbackFillEnabled = false;
    frost.cornerRadius = 15.0f;
    frost.blurRadius = 16;
    frost.downsampleScale = 0.25f;
    frost.saturation = 1.0f;
    frost.noiseOpacity = 0.0f;
    frost.tint = TC::AudioPlayer::FROSTED_TINT;
    frost.hideDuringCapture = this;
    frostedBackground.setSettings(frost);
    frostedBackground.releaseCapturedBackground();

    // Models are optional. Without them there is no dynamic background, no device sheet, no volume
    // popup, no stored view state and no tooltips, which is why later code tests `models` and
    // those pointers before using them.
    if (models)
    {
        dynamicBackground = std::make_unique<DynamicBackgroundContainer>(models->parameters, true);
        dynamicBackground->setRoundedCorners(true, 15.0f);
        dynamicBackground->setInterceptsMouseClicks(false, false);
        addChildComponent(*dynamicBackground);
    }

    // The main children are built whether or not there are models, so the methods below can
    // dereference them without a test. They must exist before connectRequests(), wireCallbacks()
    // and restoreState() run.
    topBar = std::make_unique<AudioPlayerTopBarComponent>();
    navigation = std::make_unique<NavigationComponent>();
    homeComponent = std::make_unique<AudioHomeComponent>();
    searchComponent = std::make_unique<AudioSearchComponent>();
    homeComponent->attachProcessor(models, processor);
    playlistBrowser = std::make_unique<PlaylistBrowserComponent>();
    librarySearch = std::make_unique<LibrarySearchComponent>();
    libraryComponent = std::make_unique<AudioLibraryComponent>();
    playlistComponent = std::make_unique<AudioPlaylistComponent>();
    playerComponent = std::make_unique<AudioPlayerComponent>(playerProcessor, models ? &models->parameters : nullptr);
    historyComponent = std::make_unique<AudioHistoryComponent>();
    buildOverlays();
    fileInfoPanel = std::make_unique<PlayerFileInfoPanel>();

    // The order of adding sets the stacking order. The main views share one rectangle, so which of
    // them is seen is decided by updateMainViewVisibility() and not by this order.
    for (juce::Component* child : std::initializer_list<juce::Component*>{
             topBar.get(), navigation.get(), homeComponent.get(), searchComponent.get(), playlistBrowser.get(),
             librarySearch.get(), libraryComponent.get(), playlistComponent.get(), playerComponent.get(),
             historyComponent.get()})
        addAndMakeVisible(*child);
    // The overlays are added after the main children, so they stack above them, and with
    // addChildComponent(), so they start hidden until their toggle method shows them.
    if (audioDevicesPanel != nullptr)
        addChildComponent(*audioDevicesPanel);
    if (volumePopup != nullptr)
        addChildComponent(*volumePopup);
    addChildComponent(*fileInfoPanel);
    refreshChildTooltips();

    connectRequests();

    AudioPlayerSearchController::Callbacks search;
    search.showSearch = guarded<>(*this, [](AudioPlayerPanel& p) { p.setMainView(MainView::Search); });
    search.openPlaylist = guarded<int, bool>(
        *this, [](AudioPlayerPanel& p, int index, bool play) { p.loadPlaylistFromBrowser(index, play); });
    // The card is refilled from the engine before the view changes, so the Playlist view does not
    // open on rows from an earlier load.
    search.showLoadedPlaylist = guarded<>(*this, [](AudioPlayerPanel& p) {
        p.syncLoadedPlaylistFromController();
        p.setMainView(MainView::Playlist);
    });
    // The folder list is put back to its top level before it is shown, so a search that leads to
    // folders does not open inside the folder last visited.
    search.showFolders = guarded<>(*this, [](AudioPlayerPanel& p) {
        p.resetLibraryFolderNavigation();
        p.setMainView(MainView::Folders);
    });
    search.showQueue = guarded<>(*this, [](AudioPlayerPanel& p) { p.setMainView(MainView::Queue); });
    search.showHistory = guarded<>(*this, [](AudioPlayerPanel& p) { p.setMainView(MainView::History); });
    searchController.setCallbacks(std::move(search));
    searchController.attach(topBar.get(), searchComponent.get());

    // The timer keeps running while the panel is hidden; updateMetrics() returns at once in that
    // case, so hide() and show() need not stop and start it.
    metricsTimer.start();

    // Added last so that it lies above the children added before it. Code that brings an overlay
    // to the front afterwards must raise this again, or a dialog would end up behind that overlay.
    addAndMakeVisible(dialogOverlay);

    LocaleManager::getInstance().addLocaleListener(this);
    // The subscription lives as long as the handle stored here, and the destructor resets it. The
    // parameter's changes arrive in parameterChanged().
    if (models && models->parameters.holds(Param::demoPlayerEnabled))
        demoPlayerListening = models->parameters.handle(Param::demoPlayerEnabled).listen(*this);

    player().claimAudioProcessor(&playerProcessor, &playerProcessor, false);
    player().addListener(this);

    // The engine's own flag is the fallback; where the model holds the player parameter, that
    // value wins. restoreState() makes the same choice again, so the two places have to agree.
    playerEnabled = player().isPlayerEnabled();
    if (models && models->parameters.holds(Param::demoPlayerEnabled))
        playerEnabled = models->parameters.isOn(Param::demoPlayerEnabled);
    topBar->getPowerButton().setToggleState(playerEnabled, juce::dontSendNotification);

    // The handlers are connected before the restore, so a child that reports something while its
    // state is being set already reaches the panel. The panel is then left hidden until show().
    wireCallbacks();
    restoreState();
    setVisible(false);
}

// Without models both overlays stay null, so code that reaches them has to test the pointers
// first. The output section is handed over to the popup, which is asked for it again through
// getOutputSection().
void AudioPlayerPanel::buildOverlays()
{
    if (!models)
        return;
    audioDevicesPanel = std::make_unique<AudioDevicesPanel>(*models);
    volumePopup = std::make_unique<VolumePopup>();
    volumePopup->setOutputSection(
        std::make_unique<SystemOutputVolumeSection>(*models, SystemOutputVolumeSection::Orientation::vertical));
}

// Connects the requests that open, close or switch parts of the panel, while wireCallbacks()
// connects those that act on tracks and playlists. A callback set in either place also needs its
// line in clearChildCallbacks().
void AudioPlayerPanel::connectRequests()
{
    topBar->onPlayerEnabledToggled = guarded<bool>(*this, [](AudioPlayerPanel& p, bool on) { p.setPlayerEnabled(on); });
    topBar->onResetTransport = guarded<>(*this, [](AudioPlayerPanel& p) { p.resetTransport(); });
    topBar->onDismiss = guarded<>(*this, [](AudioPlayerPanel& p) { p.hide(); });
    topBar->onHome = guarded<>(*this, [](AudioPlayerPanel& p) { p.setMainView(MainView::Home); });
    playerComponent->onQueueClicked = guarded<>(*this, [](AudioPlayerPanel& p) { p.setMainView(MainView::Queue); });
    playerComponent->onAudioSettingsClicked =
        guarded<>(*this, [](AudioPlayerPanel& p) { p.toggleAudioDevicesPanel(); });
    playerComponent->onVolumeClicked = guarded<>(*this, [](AudioPlayerPanel& p) { p.toggleVolumePopup(); });
    playerComponent->onFileInfoClicked = guarded<>(*this, [](AudioPlayerPanel& p) { p.toggleFileInfoPanel(); });
    // The audio-settings button is lit from this report and not from toggleAudioDevicesPanel(), so
    // it follows the sheet however the sheet came to open or close.
    if (audioDevicesPanel != nullptr)
        audioDevicesPanel->onOpenStateChanged =
            guarded<bool>(*this, [](AudioPlayerPanel& p, bool open) { p.updateAudioDevicesPanelState(open); });
    if (volumePopup != nullptr)
        volumePopup->onDismissRequested = guarded<>(*this, [](AudioPlayerPanel& p) { p.hideVolumePopup(); });
    fileInfoPanel->onDismissRequested = guarded<>(*this, [](AudioPlayerPanel& p) { p.hideFileInfoPanel(); });
}

void AudioPlayerPanel::wireCallbacks()
{
    wireNavigationAndLibrary();
    wireHistoryAndTransport();
    wirePlaylistCard();
}

void AudioPlayerPanel::wireNavigationAndLibrary()
{
    navigation->onViewSelected = guarded<MainView>(*this, [](AudioPlayerPanel& p, MainView v) { p.setMainView(v); });
    navigation->onPlaylistsHeaderClicked =
        guarded<>(*this, [](AudioPlayerPanel& p) { p.setMainView(MainView::Playlists); });
    // Runs the library's own create handler, so both add buttons lead to the same dialog. It is
    // looked up when the click arrives, because onCreatePlaylist is set further down in this
    // method.
    navigation->onAddPlaylistClicked = guarded<>(*this, [](AudioPlayerPanel& p) {
        if (p.libraryComponent != nullptr && p.libraryComponent->onCreatePlaylist)
            p.libraryComponent->onCreatePlaylist();
    });
    navigation->onPlaylistSelected =
        guarded<int>(*this, [](AudioPlayerPanel& p, int i) { p.loadPlaylistFromBrowser(i, false); });
    navigation->onSongsDroppedOnPlaylist = guarded<int, const std::vector<int>&>(
        *this, [](AudioPlayerPanel& p, int i, const std::vector<int>& rows) { p.addSongsToSavedPlaylist(i, rows); });

    // The flag passed on is `play`: a click loads the playlist into the card and stops there,
    // while a double click also starts it at its first track. The library's playlist rows below
    // follow the same rule.
    playlistBrowser->onPlaylistRowClicked =
        guarded<int>(*this, [](AudioPlayerPanel& p, int i) { p.loadPlaylistFromBrowser(i, false); });
    playlistBrowser->onPlaylistRowDoubleClicked =
        guarded<int>(*this, [](AudioPlayerPanel& p, int i) { p.loadPlaylistFromBrowser(i, true); });
    librarySearch->onTrackActivated =
        guarded<const juce::File&>(*this, [](AudioPlayerPanel& p, const juce::File& f) { p.playSingleFile(f); });

    auto& library = *libraryComponent;
    library.onPlaylistClicked =
        guarded<int>(*this, [](AudioPlayerPanel& p, int row) { p.loadPlaylistFromBrowser(row, false); });
    library.onPlaylistDoubleClicked =
        guarded<int>(*this, [](AudioPlayerPanel& p, int row) { p.loadPlaylistFromBrowser(row, true); });
    // Files activated in the library go into the playlist card and not straight into the queue;
    // the queue has its own handler, onAddToQueue.
    library.onFilesActivated =
        guarded<const std::vector<juce::File>&>(*this, [](AudioPlayerPanel& p, const std::vector<juce::File>& files) {
            if (p.playlistComponent != nullptr)
                p.playlistComponent->addTracks(juce::Array<juce::File>(files.data(), (int) files.size()), -1);
        });
    library.onAddToQueue =
        guarded<const std::vector<juce::File>&>(*this, [](AudioPlayerPanel&, const std::vector<juce::File>& files) {
            for (const auto& file : files)
                player().enqueue(file);
        });
    library.onPlayNext = guarded<const std::vector<juce::File>&>(
        *this, [](AudioPlayerPanel& p, const std::vector<juce::File>& files) { p.playNextFiles(files); });
    library.onQueueSelectedPlaylist = guarded<>(*this, [](AudioPlayerPanel& p) { p.queueSelectedSavedPlaylist(); });
    // Expanding or collapsing changes how much room the child wants, so the whole panel is laid
    // out again and not just the child.
    library.onExpandedChanged = guarded<bool>(*this, [](AudioPlayerPanel& p, bool) {
        p.resized();
        p.repaint();
    });
    library.onCreatePlaylist = guarded<>(*this, [](AudioPlayerPanel& p) { p.showCreatePlaylistDialog(); });
    library.onDeletePlaylist = guarded<>(*this, [](AudioPlayerPanel& p) { p.showDeleteSelectedPlaylistDialog(); });
    library.onCreatePlaylistFromFiles =
        guarded<const std::vector<juce::File>&>(*this, [](AudioPlayerPanel& p, const std::vector<juce::File>& files) {
            p.showNewPlaylistFromFilesDialog(files);
        });
    library.onAddToPlaylist = guarded<const std::vector<juce::File>&, const juce::String&>(
        *this, [](AudioPlayerPanel& p, const std::vector<juce::File>& files, const juce::String& id) {
            p.addFilesToSavedPlaylist(files, id);
        });
    library.getSongsTable().setDragEnabled(true);

    // The host is looked up in the parent chain when the request comes, not stored. A panel that
    // sits in no AudioPlayerPanelHost ignores the request.
    homeComponent->onOpenHearingTest = guarded<>(*this, [](AudioPlayerPanel& p) {
        if (auto* host = p.findParentComponentOfClass<AudioPlayerPanelHost>())
            host->openTessalyFromAudioPlayerHome();
    });
    homeComponent->onFeatureAction =
        guarded<int>(*this, [](AudioPlayerPanel& p, int action) { p.chooseFeatureAction(action); });
    homeComponent->onListeningAction = guarded<int, juce::File>(
        *this, [](AudioPlayerPanel& p, int action, juce::File file) { p.chooseListeningAction(action, file); });
}

void AudioPlayerPanel::wireHistoryAndTransport()
{
    auto& history = *historyComponent;
    history.onHistoryRowDoubleClicked =
        guarded<int>(*this, [](AudioPlayerPanel& p, int row) { p.playHistoryEntry(row); });
    // The component has already changed its own rows when it reports, so the handler copies those
    // rows to the engine. The same direction, rows first and engine second, holds for
    // onQueueChanged.
    history.onHistoryCleared = guarded<>(*this, [](AudioPlayerPanel& p) { p.writeHistoryToEngine(); });
    history.onQueueRowDoubleClicked = guarded<int>(*this, [](AudioPlayerPanel& p, int row) { p.playUpNextEntry(row); });
    history.onQueueChanged = guarded<>(*this, [](AudioPlayerPanel& p) { p.rebuildEngineQueueFromUpNext(); });
    history.onCloseRequested = guarded<>(*this, [](AudioPlayerPanel& p) { p.leaveQueueOrHistory(); });
    history.onExpandedChanged = guarded<bool>(*this, [](AudioPlayerPanel& p, bool) {
        p.resized();
        p.repaint();
    });
    history.onAddHistoryToQueue = guarded<const std::vector<int>&>(
        *this, [](AudioPlayerPanel& p, const std::vector<int>& rows) { p.queueHistoryRows(rows); });
    // Shared by the history and the up-next lists, with the flag choosing which rows the numbers
    // refer to. Numbers outside the list are skipped, since a selection may be older than the rows
    // now shown. The files are collected first, so the card is given one batch.
    const auto addRowsToCard = [](AudioPlayerPanel& p, const std::vector<int>& rows, bool fromQueue) {
        if (p.historyComponent == nullptr || p.playlistComponent == nullptr)
            return;
        const auto& items = fromQueue ? p.historyComponent->getQueueItems() : p.historyComponent->getHistoryItems();
        juce::Array<juce::File> files;
        for (int row : rows)
            if (row >= 0 && row < (int) items.size())
                files.add(items[(size_t) row].file);
        p.playlistComponent->addTracks(files, -1);
    };
    history.onAddHistoryToPlaylist = guarded<const std::vector<int>&>(
        *this, [addRowsToCard](AudioPlayerPanel& p, const std::vector<int>& rows) { addRowsToCard(p, rows, false); });
    history.onAddQueueToPlaylist = guarded<const std::vector<int>&>(
        *this, [addRowsToCard](AudioPlayerPanel& p, const std::vector<int>& rows) { addRowsToCard(p, rows, true); });
    // The prefixes say where dragged rows come from: library songs or the playlist card.
    // insertDroppedIntoUpNext() compares the same strings to look the rows up, so a new source
    // needs a change in both places.
    history.queueTable.addAcceptedDragPrefix("SongItem:");
    history.queueTable.addAcceptedDragPrefix("PlaylistRow:");
    history.queueTable.onForeignRowsDropped = guarded<const juce::String&, const std::vector<int>&, int>(
        *this, [](AudioPlayerPanel& p, const juce::String& prefix, const std::vector<int>& rows, int at) {
            p.insertDroppedIntoUpNext(prefix, rows, at);
        });

    playerComponent->onPlayPauseClicked = guarded<>(*this, [](AudioPlayerPanel& p) { p.togglePlayPause(); });
    playerComponent->onPreviousClicked = guarded<>(*this, [](AudioPlayerPanel& p) { p.previousTrack(); });
    playerComponent->onNextClicked = guarded<>(*this, [](AudioPlayerPanel& p) { p.nextTrack(); });
}

void AudioPlayerPanel::wirePlaylistCard()
{
    auto& card = *playlistComponent;
    // The selection is written to the engine because syncLoadedPlaylistFromController() sets the
    // card's selection from there. Without this line the next sync would put the old selection
    // back.
    card.onTrackClicked = guarded<int>(*this, [](AudioPlayerPanel& p, int row) {
        player().setLoadedPlaylistSelectionIndex(row);
        p.saveStateToVTS();
    });
    card.onTrackDoubleClicked = guarded<int>(*this, [](AudioPlayerPanel& p, int row) { p.loadTrackAtIndex(row); });
    card.onTracksChanged = guarded<>(*this, [](AudioPlayerPanel& p) { p.storeEditedPlaylist(); });
    // Row numbers are checked against the current rows before use, so a number left over from a
    // longer list is skipped and the remaining ones are still queued.
    card.onQueueTracks = guarded<const std::vector<int>&>(*this, [](AudioPlayerPanel& p, const std::vector<int>& rows) {
        const auto& items = p.playlistComponent->getTracks();
        for (int row : rows)
            if (row >= 0 && row < (int) items.size())
                player().enqueue(trackOf(items[(size_t) row]));
    });
    card.onPlayClicked = guarded<>(*this, [](AudioPlayerPanel& p) { p.loadTrackAtIndex(0); });
    card.onShuffleToggled = guarded<int>(*this, [](AudioPlayerPanel& p, int s) { p.shuffleAndPlay(s); });
    card.onAddClicked = guarded<>(
        *this, [](AudioPlayerPanel& p) { player().enqueueMultiple(p.getLoadedPlaylistTracksFromComponent()); });
    card.onEditClicked = guarded<>(*this, [](AudioPlayerPanel& p) { p.showRenameLoadedPlaylistDialog(); });
    card.onDeleteClicked = guarded<>(*this, [](AudioPlayerPanel& p) { p.showDeleteLoadedPlaylistDialog(); });
    // The empty name makes the notice use its wording for the current playlist, as opposed to a
    // playlist it would have to name.
    card.onDuplicatesSkipped =
        guarded<const std::vector<juce::File>&>(*this, [](AudioPlayerPanel& p, const std::vector<juce::File>& files) {
            p.showDuplicateSongsNotice(files, {});
        });
    card.getTable().onRowContextMenu = guarded<int, juce::Point<int>>(
        *this, [](AudioPlayerPanel& p, int row, juce::Point<int> at) { p.showPlaylistRowMenu(row, at); });
    // The card takes library songs from outside, and dropSongsOnPlaylist() ignores other prefixes,
    // so accepting a further kind of drag needs a branch there as well.
    card.getTable().addAcceptedDragPrefix("SongItem:");
    card.getTable().onForeignRowsDropped = guarded<const juce::String&, const std::vector<int>&, int>(
        *this, [](AudioPlayerPanel& p, const juce::String& prefix, const std::vector<int>& rows, int at) {
            p.dropSongsOnPlaylist(prefix, rows, at);
        });
}

// ---- restore and destruction ----------------------------------------------------------------------

void AudioPlayerPanel::restoreState()
{
    // The children are filled from the engine first, since that works without models. The stored
    // view, width, selection and position come from the state store and are applied after the
    // return below.
    playerEnabled = player().isPlayerEnabled();
    syncLoadedPlaylistFromController();
    syncQueueFromController();
    syncHistoryFromController();
    syncTrackFromController();
    repaint();
    if (!models)
        return;

    const auto& state = models->state;
    const double storedPosition = state.get(StateKeys::playerPositionSeconds, 0.0);
    const int storedSelection = state.get(StateKeys::playerSelectedIndex, -1);
    navWidth = state.get(StateKeys::playerPanelNavWidth, defaultNavWidth);
    navPlaylistIndex = state.get(StateKeys::playerPanelNavPlaylistIndex, -1);
    // The number is checked before it is later cast to a MainView: 5 is kept, while 12 or -1
    // becomes Home. saveStateToVTS() stores 0 in place of the Search view, so a restart does not
    // reopen an empty search.
    const int storedView = state.get(StateKeys::playerPanelMainView, 0);
    mainView = storedView >= 0 && storedView <= 8 ? storedView : static_cast<int>(MainView::Home);

    // The card takes its selection from the engine, so the stored row goes to the engine first and
    // the card is then synced a second time. The sync above ran with the selection the engine had
    // before.
    player().setLoadedPlaylistSelectionIndex(storedSelection);
    syncLoadedPlaylistFromController();

    const auto current = player().getCurrentTrack();
    if (!existsAsFile(current.file))
    {
        // The bundled demonstration track is queued when there is neither a playable current file
        // nor anything in the queue. A queue that has entries is left alone even if its current
        // file is missing.
        if (player().getQueueSize() == 0)
        {
            const auto demo = PathConstants::getDemoAudioDirectory().getChildFile("Corvane_Escape.wav");
            if (demo.existsAsFile())
                player().replaceQueue({Track(demo, "Escape", "Corvane")}, 0, false);
        }
    }
    else
    {
        // Compares the processor's file with the engine's current one, ignoring case in the path.
        // When they match, the file is not loaded again and its position is not touched, so
        // opening the panel does not disturb a track already in the processor.
        const auto url = playerProcessor.getLoadedURL();
        const bool alreadyLoaded =
            url.isLocalFile() && url.getLocalFile().getFullPathName().equalsIgnoreCase(current.file.getFullPathName());
        if (!alreadyLoaded)
            playerComponent->loadAudioFile(current.file);
        playerComponent->setTrackInfo(current.title, current.artist, current.file);
        if (!alreadyLoaded)
        {
            // While the engine plays or is paused, its own position is the newer one; otherwise
            // the stored position is used. It must lie between 0 and the length, both excluded: a
            // stored 250 seconds on a track of 200 is dropped, and the track stays where loading
            // left it.
            const bool live =
                player().isPlaying() || player().getTransportState() == PlayerController::TransportState::paused;
            const double position = live ? player().getPosition() : storedPosition;
            if (position > 0.0 && position < player().getLength())
                player().seekTo(position, Source::ui);
        }
    }

    playerEnabled = player().isPlayerEnabled();
    if (models->parameters.holds(Param::demoPlayerEnabled))
        playerEnabled = models->parameters.isOn(Param::demoPlayerEnabled);
    topBar->getPowerButton().setToggleState(playerEnabled, juce::dontSendNotification);

    if (mainView == static_cast<int>(MainView::History))
        prepareHistoryTab(1);
    else if (mainView == static_cast<int>(MainView::Queue))
        prepareHistoryTab(0);
    else if (mainView == static_cast<int>(MainView::Folders))
        libraryComponent->setViewMode(AudioLibraryComponent::ViewMode::Folders);

    // In the constructor the panel has no width yet, so upperNavWidth() gives the full maximum and
    // a wide stored column survives. resized() limits it again once the real width is known.
    navWidth = juce::jlimit(minNavWidth, upperNavWidth(), navWidth);
    refreshLibrarySearchView();
    updateMainViewVisibility();
}

// The order matters. Everything that can call into the panel is cut off first: search, engine,
// parameter, locale, both timers and the child callbacks. The state and files are saved next,
// while the children still hold their data, and the dialogs are released last.
AudioPlayerPanel::~AudioPlayerPanel()
{
    searchController.detach();
    player().removeListener(this);
    demoPlayerListening.reset();
    LocaleManager::getInstance().removeLocaleListener(this);
    stopTimer();
    metricsTimer.stopTimer();
    clearChildCallbacks();
    saveStateToVTS();
    saveFiles();
    confirmDialog.reset();
    inputDialog.reset();
    noticeDialog.reset();
}

// The guards alone are not enough during destruction: a SafePointer becomes null in the Component
// destructor, which runs after this class's own destructor body. Clearing the callbacks here
// closes that gap, so a child that reports a change while files are saved no longer reaches the
// panel.
void AudioPlayerPanel::clearChildCallbacks()
{
    auto& card = *playlistComponent;
    card.onTrackClicked = nullptr;
    card.onTrackDoubleClicked = nullptr;
    card.onTracksChanged = nullptr;
    card.onQueueTracks = nullptr;
    card.onPlayClicked = nullptr;
    card.onShuffleToggled = nullptr;
    card.onAddClicked = nullptr;
    card.onEditClicked = nullptr;
    card.onDeleteClicked = nullptr;
    card.onDuplicatesSkipped = nullptr;
    card.getTable().onRowContextMenu = nullptr;
    card.getTable().onForeignRowsDropped = nullptr;

    navigation->onViewSelected = nullptr;
    navigation->onPlaylistsHeaderClicked = nullptr;
    navigation->onAddPlaylistClicked = nullptr;
    navigation->onPlaylistSelected = nullptr;
    navigation->onSongsDroppedOnPlaylist = nullptr;
    homeComponent->onOpenHearingTest = nullptr;
    homeComponent->onFeatureAction = nullptr;
    homeComponent->onListeningAction = nullptr;
    playlistBrowser->onPlaylistRowClicked = nullptr;
    playlistBrowser->onPlaylistRowDoubleClicked = nullptr;
    searchComponent->onResultSelected = nullptr;
    searchComponent->onScopeChanged = nullptr;
    librarySearch->onTrackActivated = nullptr;

    auto& history = *historyComponent;
    history.onHistoryRowDoubleClicked = nullptr;
    history.onHistoryCleared = nullptr;
    history.onQueueRowDoubleClicked = nullptr;
    history.onQueueChanged = nullptr;
    history.onCloseRequested = nullptr;
    history.onExpandedChanged = nullptr;
    history.onAddHistoryToQueue = nullptr;
    history.onAddHistoryToPlaylist = nullptr;
    history.onAddQueueToPlaylist = nullptr;
    history.queueTable.onForeignRowsDropped = nullptr;

    auto& library = *libraryComponent;
    library.onPlaylistClicked = nullptr;
    library.onPlaylistDoubleClicked = nullptr;
    library.onFilesActivated = nullptr;
    library.onAddToQueue = nullptr;
    library.onPlayNext = nullptr;
    library.onQueueSelectedPlaylist = nullptr;
    library.onExpandedChanged = nullptr;
    library.onCreatePlaylist = nullptr;
    library.onDeletePlaylist = nullptr;
    library.onCreatePlaylistFromFiles = nullptr;
    library.onAddToPlaylist = nullptr;

    auto& transport = *playerComponent;
    transport.onPlayPauseClicked = nullptr;
    transport.onPreviousClicked = nullptr;
    transport.onNextClicked = nullptr;
    transport.onQueueClicked = nullptr;
    transport.onAudioSettingsClicked = nullptr;
    transport.onVolumeClicked = nullptr;
    transport.onFileInfoClicked = nullptr;
    if (audioDevicesPanel != nullptr)
        audioDevicesPanel->onOpenStateChanged = nullptr;
    if (volumePopup != nullptr)
        volumePopup->onDismissRequested = nullptr;
    fileInfoPanel->onDismissRequested = nullptr;

    topBar->onPlayerEnabledToggled = nullptr;
    topBar->onResetTransport = nullptr;
    topBar->onDismiss = nullptr;
    topBar->onHome = nullptr;
}

// Called from the destructor after the callbacks are cleared. It asks the children to write their
// own contents, so it has to run while they still exist.
void AudioPlayerPanel::saveFiles()
{
    libraryComponent->saveLibraryIfChanged();
    // The folder is created before the playlist is saved because the file is written into it.
    const auto stateFolder = PathConstants::getProductDirectory().getChildFile("state");
    (void) PathConstants::createFolder(stateFolder);
    playlistComponent->savePlaylist(stateFolder.getChildFile("player_playlist.json"));
    historyComponent->saveState();
}

// Writes a snapshot of the current values and needs no arguments, so handlers call it after they
// have made their change; called earlier it would store the old values. Without models there is
// nowhere to store, and nothing happens.
void AudioPlayerPanel::saveStateToVTS()
{
    if (!models)
        return;
    const auto& state = models->state;
    state.set(StateKeys::playerPlaylistIndex, playlistComponent->getPlayingIndex());
    state.set(StateKeys::playerSelectedIndex, playlistComponent->getSelectedIndex());
    state.set(StateKeys::playerPositionSeconds, player().getPosition());
    // The stored flag is the opposite of `expanded`: an open panel stores false.
    state.set(StateKeys::playerPanelCollapsed, !expanded);
    state.set(StateKeys::playerPanelNavWidth, navWidth);
    // The Search view is stored as 0, the same value restoreState() assumes when nothing was
    // stored at all.
    state.set(StateKeys::playerPanelMainView, mainView == static_cast<int>(MainView::Search) ? 0 : mainView);
    state.set(StateKeys::playerPanelNavPlaylistIndex, navPlaylistIndex);
}

// ---- views ----------------------------------------------------------------------------------------

void AudioPlayerPanel::setMainView(MainView view)
{
    // This opening pair of lines recurs in most handlers here: off the message thread the method
    // posts itself, with its arguments captured by value, and leaves. Everything below can then
    // touch components directly.
    if (postedElsewhere(*this, [view](AudioPlayerPanel& p) { p.setMainView(view); }))
        return;
    const int v = static_cast<int>(view);
    const bool queueOrHistory = view == MainView::Queue || view == MainView::History;
    // The view to return to is remembered when the user comes from somewhere else, not when
    // switching between Queue and History. Going from Tracks to Queue to History still remembers
    // Tracks, and leaveQueueOrHistory() goes back there.
    if (queueOrHistory && mainView != static_cast<int>(MainView::Queue)
        && mainView != static_cast<int>(MainView::History))
        viewBeforeQueueOrHistory = mainView;
    mainView = v;

    // A highlighted playlist row in the navigation belongs to the Playlist view, so leaving for
    // another view drops it. loadPlaylistFromBrowser() sets it again when a playlist is opened.
    if (view != MainView::Playlist)
    {
        navPlaylistIndex = -1;
        if (view == MainView::Playlists || view == MainView::Tracks || view == MainView::Folders)
        {
            // One library component serves the Playlists, Tracks and Folders views; the view mode
            // set below picks the table. The expanded state, hidden header and switched-off
            // selection bars are set again in resized(), so a change to this setup belongs in both
            // places.
            libraryComponent->setExpanded(true);
            libraryComponent->setHeaderHidden(true);
            for (auto* table : {&libraryComponent->getPlaylistsTable(), &libraryComponent->getFoldersTable(),
                                &libraryComponent->getSongsTable()})
                table->setSelectionBarEnabled(false);
            libraryComponent->resized();
            libraryComponent->setViewMode(view == MainView::Playlists ? AudioLibraryComponent::ViewMode::Playlists
                                          : view == MainView::Folders ? AudioLibraryComponent::ViewMode::Folders
                                                                      : AudioLibraryComponent::ViewMode::Songs);
        }
        else if (queueOrHistory)
        {
            historyComponent->setExpanded(true);
            historyComponent->setTabbedLayout(true);
            // Choosing the tab does not refill it, so the list of that tab is read from the engine
            // right after, and the view opens on the current rows.
            prepareHistoryTab(view == MainView::Queue ? 0 : 1);
            if (view == MainView::Queue)
                syncQueueFromController();
            else
                syncHistoryFromController();
        }
    }
    // The search view is filled before it can become visible. The state is saved after mainView
    // and the highlight have their new values, and the layout runs last because it depends on
    // which view is chosen.
    refreshLibrarySearchView();
    updateMainViewVisibility();
    saveStateToVTS();
    resized();
    repaint();
}

// Tab 0 is the up-next queue and tab 1 the history. The component is told to lay itself out
// explicitly, as choosing a tab does not change its size and so brings no resize of its own.
void AudioPlayerPanel::prepareHistoryTab(int tab)
{
    historyComponent->showTab(tab);
    historyComponent->resized();
    historyComponent->repaint();
}

// Derives the visibility of the views and the lit buttons from mainView alone, so it can be called
// at any time after mainView changes. Albums and Artists share one component, Playlists, Tracks
// and Folders another, Queue and History a third.
void AudioPlayerPanel::updateMainViewVisibility()
{
    const auto v = getMainView();
    homeComponent->setVisible(v == MainView::Home);
    searchComponent->setVisible(v == MainView::Search);
    // The browser stays hidden whatever the view is; the Playlists view is shown by the library
    // component two lines further down.
    playlistBrowser->setVisible(false);
    playlistComponent->setVisible(v == MainView::Playlist);
    librarySearch->setVisible(v == MainView::Albums || v == MainView::Artists);
    libraryComponent->setVisible(v == MainView::Playlists || v == MainView::Tracks || v == MainView::Folders);
    historyComponent->setVisible(v == MainView::Queue || v == MainView::History);

    // These buttons show the current view. They are set without notification, so lighting one does
    // not act like a click and switch the view again.
    playerComponent->getQueueButton().setToggleState(v == MainView::Queue, juce::dontSendNotification);
    topBar->getHomeButton().setToggleState(v == MainView::Home, juce::dontSendNotification);
    topBar->getSearchButton().setToggleState(v == MainView::Search, juce::dontSendNotification);
    refreshNavigationRows();
}

// The view and the highlighted row are handed over before the repaint, so the rows are painted
// with the new values. The rows themselves are refreshed first, as the highlight is an index into
// them.
void AudioPlayerPanel::refreshNavigationRows()
{
    navigation->refreshRows();
    navigation->currentView = mainView;
    navigation->highlightedPlaylistIndex = navPlaylistIndex;
    navigation->getContent().repaint();
}

void AudioPlayerPanel::refreshLibrarySearchView()
{
    const auto v = getMainView();
    if (v == MainView::Albums || v == MainView::Artists || v == MainView::Tracks)
        librarySearch->showLibrary(*libraryComponent, v);
}

// The texts are picked by the language parameter, so this runs once in the constructor and again
// on a change of locale. Without models there is no language to read, and the children keep the
// tooltips they have.
void AudioPlayerPanel::refreshChildTooltips()
{
    if (!models)
        return;
    const int language = models->parameters.language();
    auto tip = [language](const char** table) { return TooltipStrings::getTooltipText(table, language); };
    topBar->getPowerButton().setTooltip(tip(TooltipStrings::player_power));
    topBar->getDismissButton().setTooltip(tip(TooltipStrings::player_dismiss));
    // The add button is held by pointer and may not exist, so it is tested where the other buttons
    // are used directly.
    if (auto& add = navigation->getContent().addPlaylistButton)
        add->setTooltip(tip(TooltipStrings::playlist_new));
    playlistComponent->getPlayButton().setTooltip(tip(TooltipStrings::playlist_play));
    playlistComponent->getShuffleButton().setTooltip(tip(TooltipStrings::playlist_shuffle));
    playlistComponent->getAddButton().setTooltip(tip(TooltipStrings::playlist_add_to_queue));
    playlistComponent->getEditButton().setTooltip(tip(TooltipStrings::playlist_edit));
    playlistComponent->getDeleteButton().setTooltip(tip(TooltipStrings::playlist_delete));
    historyComponent->clearHistoryButton.setTooltip(tip(TooltipStrings::history_clear));
    historyComponent->addToQueueButton.setTooltip(tip(TooltipStrings::history_add_to_queue));
    historyComponent->addToPlaylistButton.setTooltip(tip(TooltipStrings::history_add_to_playlist));
    historyComponent->clearQueueButton.setTooltip(tip(TooltipStrings::queue_clear));
    historyComponent->closeButton.setTooltip(tip(TooltipStrings::history_close));
    libraryComponent->setTooltipParameters(&models->parameters);
    libraryComponent->applyContextTooltips();
}

void AudioPlayerPanel::resetLibraryFolderNavigation()
{
    libraryComponent->showTopFolderLevel();
}

// ---- layout, painting, the divider ------------------------------------------------------------------

void AudioPlayerPanel::setTopBarInset(int inset)
{
    // A negative inset counts as 0. resized() limits it at the other end to the inner height, so a
    // very large inset cannot produce negative sizes.
    topBarInset = std::max(0, inset);
    resized();
}

int AudioPlayerPanel::upperNavWidth() const
{
    // On a panel wider than 540 the column must leave 360 pixels for the rest: 700 wide allows
    // 340. At 540 or less the figure stays at 180. The minimum and maximum widths are applied to
    // that result. With no width yet, before the first layout, the full maximum is allowed.
    const int w = getWidth();
    return w <= 0 ? maxNavWidth : std::max(minNavWidth, std::min(maxNavWidth, std::max(w, 540) - 360));
}

// Works from the outside in: a margin of 8, the top bar, the transport card at the bottom, and the
// space left between them for navigation, divider and main view. Each height is taken out of what
// remains with std::min(), so a tiny panel gives zero sizes and not negative ones.
void AudioPlayerPanel::resized()
{
    const int W = getWidth(), H = getHeight();
    if (dynamicBackground != nullptr)
        dynamicBackground->setBounds(getLocalBounds());
    dialogOverlay.setBounds(getLocalBounds());

    const int innerW = std::max(0, W - 16), innerH = std::max(0, H - 16);
    const int inset = juce::jlimit(0, innerH, topBarInset);
    const int barH = std::min(innerH - inset, 56);

    // The provider's area is in panel coordinates, while the top bar starts at x = 8, so 8 is
    // taken off: an area at 300 becomes 292 inside the bar. An empty area is passed on as -1 and
    // 0, meaning there is no anchor.
    if (searchAreaProvider)
    {
        const auto area = searchAreaProvider();
        const bool valid = area.getWidth() > 0 && area.getHeight() > 0;
        topBar->setSearchAnchor(valid ? area.getX() - 8 : -1, valid ? area.getWidth() : 0);
    }
    topBar->setBounds(8, 8 + inset, innerW, barH);

    // A closed panel, or one with less than a tenth of its slide left, hides its children and
    // skips the rest of the layout. timerCallback() reaches this on purpose by setting the
    // progress to 0 before it calls resized().
    if (!expanded && slideProgress < 0.1f)
    {
        for (juce::Component* child : std::initializer_list<juce::Component*>{
                 navigation.get(), homeComponent.get(), searchComponent.get(), playlistBrowser.get(),
                 librarySearch.get(), libraryComponent.get(), playlistComponent.get(), playerComponent.get(),
                 historyComponent.get(), topBar.get()})
            child->setVisible(false);
        hideVolumePopup();
        hideFileInfoPanel();
        return;
    }

    // These three are hidden by the branch above and have to be shown again here. The main views
    // are not listed, because updateMainViewVisibility() below shows the right one.
    navigation->setVisible(true);
    playerComponent->setVisible(true);
    topBar->setVisible(true);
    updateMetrics();
    libraryComponent->setExpanded(true);
    libraryComponent->setHeaderHidden(true);
    for (auto* table : {&libraryComponent->getPlaylistsTable(), &libraryComponent->getFoldersTable(),
                        &libraryComponent->getSongsTable()})
        table->setSelectionBarEnabled(false);
    historyComponent->setExpanded(true);
    historyComponent->setTabbedLayout(true);
    // The panel may have become narrower since the width was chosen, so it is limited again. The
    // limited value replaces the old one and does not grow back when the panel is widened.
    navWidth = juce::jlimit(minNavWidth, upperNavWidth(), navWidth);
    updateMainViewVisibility();

    // For a panel of 1000 by 700 without inset: the bar takes 56, so y is 64 and 628 remain. The
    // gap of 8 gives y = 72 and 620, and the card's 80 leaves 540. The card is placed at 72 + 540
    // = 612 and ends at 692, 8 above the bottom. The main area is 540 - 6 = 534 high.
    int y = 8 + inset + barH;
    int rest = innerH - inset - barH;
    const int gap1 = std::min(rest, 8);
    y += gap1;
    rest -= gap1;
    const int cardH = std::min(rest, 80);
    rest -= cardH;
    playerComponent->setBounds(8, y + rest, innerW, cardH);
    const int gap2 = std::min(rest, 6);
    const int mainH = rest - gap2;

    // The device sheet covers the navigation and the main view but neither the top bar nor the
    // transport card, so the button that opens and closes it stays within reach.
    if (audioDevicesPanel != nullptr)
    {
        audioDevicesPanel->setBounds(8, y, innerW, mainH);
        if (audioDevicesPanel->isVisible())
        {
            audioDevicesPanel->toFront(false);
            dialogOverlay.toFront(false);
        }
    }

    // With an inner width of 984 and a column of 240, the navigation spans 8 to 248, the divider
    // takes the 6 pixels from 248, and the content starts at 254 and is 738 wide. On a very narrow
    // panel the column is cut to the inner width and the others become 0 wide.
    const int navW = std::min(innerW, navWidth);
    navigation->setBounds(8, y, navW, mainH);
    const int dividerW = std::min(innerW - navW, 6);
    // Kept in a member because paint() draws the line from it and isInDividerZone() tests the
    // mouse against it. The divider is not a component of its own.
    dividerBounds = {8 + navW, y, dividerW, mainH};
    const juce::Rectangle<int> content{8 + navW + dividerW, y, innerW - navW - dividerW, mainH};
    for (juce::Component* child : std::initializer_list<juce::Component*>{
             homeComponent.get(), searchComponent.get(), playlistBrowser.get(), playlistComponent.get(),
             librarySearch.get(), libraryComponent.get(), historyComponent.get()})
        child->setBounds(content);

    // Both popups are spread over the content area. The rectangle is remembered so that opening
    // one later can place it without running the whole layout again.
    volumePopupBounds = content;
    fileInfoBounds = content;
    if (volumePopupVisible && volumePopup != nullptr)
    {
        layoutVolumePopup();
        volumePopup->toFront(false);
    }
    if (fileInfoVisible)
    {
        layoutFileInfoPanel();
        fileInfoPanel->toFront(false);
    }
    // Raised after the popups above were brought to the front, so that an open dialog stays on top
    // of them.
    dialogOverlay.toFront(false);

    // The frosted picture of the parent was taken for the old size, so it is taken again, unless
    // the parent has no area to capture. The popups' own backgrounds follow, because they are
    // captured from this panel and depend on the card positions just set.
    if (expanded && getParentComponent() != nullptr)
    {
        frostedBackground.setBounds(getLocalBounds());
        if (!getParentComponent()->getLocalBounds().isEmpty())
            frostedBackground.captureBackgroundForArea(getParentComponent(), getParentComponent()->getLocalBounds());
        captureOverlayBackgrounds();
        repaint();
    }
}

// The cards know their place inside their popup, but the picture is taken from this panel, so the
// popup's position is added. A card at (8, 246) in a popup at (254, 72) is captured at (262, 318).
// Hidden popups and empty cards are skipped.
void AudioPlayerPanel::captureOverlayBackgrounds()
{
    if (volumePopupVisible && volumePopup != nullptr && !volumePopup->getCardBounds().isEmpty())
        volumePopup->getGlassCard().captureBackgroundForArea(this,
                                                             volumePopup->getCardBounds() + volumePopup->getPosition());
    if (fileInfoVisible && !fileInfoPanel->getCardBounds().isEmpty())
        fileInfoPanel->getGlassCard().captureBackgroundForArea(this, fileInfoPanel->getCardBounds()
                                                                         + fileInfoPanel->getPosition());
}

void AudioPlayerPanel::paint(juce::Graphics& g)
{
    // The background is painted first, the base class draws over it, and the divider line goes on
    // top of both.
    frostedBackground.setBounds(getLocalBounds());
    frostedBackground.paintEntireComponent(g, false);
    RoundedPanelBase::paint(g);
    if (expanded && dividerBounds.getWidth() >= 1)
    {
        g.setColour(TC::Text::PRIMARY.withAlpha((juce::uint8)(draggingDivider ? 0x52 : 0x29)));
        const float x =
            (float) dividerBounds.getX() + 2.0f + (float) (std::max(0, dividerBounds.getWidth() - 4) / 2) - 1.0f;
        g.fillRoundedRectangle(x, (float) dividerBounds.getY() + 14.0f, 2.0f,
                               (float) std::max(0, dividerBounds.getHeight() - 28), 1.0f);
    }
}

// The zone is 3 pixels wider than the divider on both sides, since 6 pixels are hard to hit. A
// divider at 248 reacts from 245 up to and including 256. The height is not extended.
bool AudioPlayerPanel::isInDividerZone(juce::Point<int> p) const
{
    const auto& d = dividerBounds;
    return p.x >= d.getX() - 3 && p.x < d.getX() - 3 + std::max(0, d.getWidth() + 6) && p.y >= d.getY()
           && p.y < d.getY() + std::max(0, d.getHeight());
}

void AudioPlayerPanel::mouseMove(const juce::MouseEvent& e)
{
    // During a drag the pointer can leave the zone, for instance once the width has reached its
    // limit. The cursor is put back when no drag is running, so it does not flicker.
    if (isInDividerZone(e.getPosition()))
        setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
    else if (!draggingDivider)
        setMouseCursor(juce::MouseCursor::NormalCursor);
}

void AudioPlayerPanel::mouseDown(const juce::MouseEvent& e)
{
    if (!isInDividerZone(e.getPosition()))
        return;
    // The starting point and the starting width are both kept, and mouseDrag() works from them and
    // not from the previous event. When the pointer runs past a limit and comes back, the divider
    // meets it again without an offset.
    draggingDivider = true;
    dragStartX = e.x;
    dragStartNavWidth = navWidth;
    setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
}

void AudioPlayerPanel::mouseDrag(const juce::MouseEvent& e)
{
    if (!draggingDivider)
        return;
    // A drag begun at x = 250 with a width of 240 and now at 300 proposes 290. The lower limit is
    // tested first, then the upper one, which depends on the current panel width; resized() then
    // moves the children.
    const int proposed = dragStartNavWidth + (e.x - dragStartX);
    navWidth = proposed < minNavWidth ? minNavWidth : std::min(upperNavWidth(), proposed);
    resized();
    repaint();
}

// The width is saved once when the button is released, as saving during mouseDrag() would write
// the state with each movement.
void AudioPlayerPanel::mouseUp(const juce::MouseEvent&)
{
    if (!draggingDivider)
        return;
    draggingDivider = false;
    setMouseCursor(juce::MouseCursor::NormalCursor);
    saveStateToVTS();
    repaint();
}

// ---- slide ----------------------------------------------------------------------------------------

void AudioPlayerPanel::show()
{
    if (postedElsewhere(*this, [](AudioPlayerPanel& p) { p.show(); }))
        return;
    // A panel that is fully open is left as it is. One that is still moving, in either direction,
    // starts its slide in from the beginning.
    if (expanded && slideProgress >= 1.0f)
        return;
    // Opening the panel claims the engine for this panel's processor, so transport commands given
    // here reach it even if another processor was claimed in the meantime.
    player().claimAudioProcessor(&playerProcessor, &playerProcessor, true);
    // `expanded` has to be true before resized() below, otherwise the layout would take its closed
    // branch and hide the children again.
    expanded = true;
    slidingIn = true;
    slideProgress = 0.0f;
    if (getAlpha() < 1.0f)
        setAlpha(1.0f);
    setInterceptsMouseClicks(true, true);
    setVisible(true);
    toFront(false);
    // At progress 0 this places the panel exactly one parent width to the right, just out of
    // sight. The timer then moves it in by the same formula.
    if (auto* parent = getParentComponent())
        setBounds(parent->getWidth() - (int) (slideProgress * (float) parent->getWidth()), 0, parent->getWidth(),
                  parent->getHeight());
    // Called explicitly because setBounds() brings no layout when the size stays the same, as on a
    // second opening, and the children are still hidden from the last time.
    resized();
    slide.start(true);
    startTimer(SlideTimeline::tickMs);
}

void AudioPlayerPanel::hide()
{
    if (postedElsewhere(*this, [](AudioPlayerPanel& p) { p.hide(); }))
        return;
    if (!expanded && slideProgress <= 0.0f)
        return;
    // The overlays are closed at once, so none of them rides along with the slide or is still
    // marked open the next time the panel is shown.
    hideAudioDevicesPanel(true);
    hideVolumePopup();
    hideFileInfoPanel();
    // Listeners are told false as the closing begins, but true when the opening has ended, in
    // timerCallback(). Code outside can therefore prepare what lies behind before the panel moves
    // away.
    if (onVisibilityChanged)
        onVisibilityChanged(false);
    // Cleared at the start of the slide, not at its end. The progress still tells how much of the
    // panel is visible until the timer finishes.
    expanded = false;
    slidingIn = false;
    setInterceptsMouseClicks(false, false);
    slide.start(false);
    startTimer(SlideTimeline::tickMs);
}

void AudioPlayerPanel::toggle()
{
    if (postedElsewhere(*this, [](AudioPlayerPanel& p) { p.toggle(); }))
        return;
    // `expanded` tells where the panel is heading, not where it is, so a toggle in the middle of a
    // slide turns it around.
    if (expanded)
        hide();
    else
        show();
}

// One tick of the slide. It either finishes the opening, finishes the closing, or moves the panel
// one step; the two finishing branches stop the timer and return, so the step code below does not
// run for them.
void AudioPlayerPanel::timerCallback()
{
    const auto step = slide.step();
    slideProgress = step.progress;
    auto* parent = getParentComponent();
    // The end of the opening. The panel is put exactly on the parent's area, the background is
    // captured at that resting place, and onShown is called last, when everything is in its final
    // state.
    if (step.finished && slidingIn)
    {
        slideProgress = 1.0f;
        stopTimer();
        if (parent != nullptr)
            setBounds(0, 0, parent->getWidth(), parent->getHeight());
        if (onVisibilityChanged)
            onVisibilityChanged(true);
        frostedBackground.setBounds(getLocalBounds());
        if (parent != nullptr && !parent->getLocalBounds().isEmpty())
            frostedBackground.captureBackgroundForArea(parent, parent->getLocalBounds());
        repaint();
        if (onShown)
            onShown();
        return;
    }
    // The end of the closing. The progress is set to 0 before resized(), which then takes its
    // closed branch and hides the children. The captured picture is released, as a closed panel
    // has no use for it.
    if (step.finished && !slidingIn)
    {
        slideProgress = 0.0f;
        stopTimer();
        setVisible(false);
        setInterceptsMouseClicks(false, false);
        frostedBackground.releaseCapturedBackground();
        resized();
        if (onHidden)
            onHidden();
        return;
    }
    // Between the ends the left edge follows the progress: with a parent 1200 wide and a progress
    // of 0.25 the panel stands at x = 900 and shows 300 pixels. The size stays that of the parent
    // throughout, so the children are not squeezed.
    if (parent != nullptr)
    {
        if (!expanded && slideProgress <= 0.0f)
        {
            setInterceptsMouseClicks(false, false);
            if (isVisible())
                setVisible(false);
        }
        else
            setBounds(parent->getWidth() - (int) (slideProgress * (float) parent->getWidth()), 0, parent->getWidth(),
                      parent->getHeight());
    }
    // While sliding in, the panel is raised above its siblings on each step, and the owner is then
    // told, so it can bring components forward that must stay above the panel.
    if (slidingIn)
    {
        toFront(false);
        if (onBroughtToFront)
            onBroughtToFront();
    }
    if (parent != nullptr)
        repaint();
}

// ---- the player switch ----------------------------------------------------------------------------

void AudioPlayerPanel::setPlayerEnabled(bool enabled)
{
    if (postedElsewhere(*this, [enabled](AudioPlayerPanel& p) { p.setPlayerEnabled(enabled); }))
        return;
    applyDemoPlayerSwitch(enabled);
}

void AudioPlayerPanel::applyDemoPlayerSwitch(bool enabled)
{
    // Switching on claims the engine for this panel's processor first. Switching off stops the
    // player when that processor is the claimed one; if another holds the engine, its playback is
    // left alone and this panel's own switch still turns off.
    if (enabled)
    {
        player().claimAudioProcessor(&playerProcessor, &playerProcessor, true);
        player().setPlayerEnabled(true);
    }
    else if (player().getCurrentAudioProcessor() == &playerProcessor)
        player().setPlayerEnabled(false);
    // The engine is addressed before this test, so a request always reaches it. What follows
    // updates the display and is skipped when playerEnabled already has the value, for instance
    // because onPlayerEnabledChanged() has set it.
    if (enabled == playerEnabled)
        return;
    playerEnabled = enabled;
    topBar->getPowerButton().setToggleState(enabled, juce::dontSendNotification);
    playerComponent->repaint();
    repaint();
}

void AudioPlayerPanel::parameterChanged(ParamId id, float newValue)
{
    // Other parameters are ignored. The value is read as a switch with its border at 0.5: 0.5
    // itself still counts as off.
    if (!(id == Param::demoPlayerEnabled))
        return;
    const bool enabled = newValue > 0.5f;
    // Posted even when the call comes on the message thread, so the switch never runs inside the
    // parameter's own notification. The new value is captured, so the posted call does not depend
    // on reading the parameter again.
    juce::MessageManager::callAsync([safe = juce::Component::SafePointer<AudioPlayerPanel>(this), enabled] {
        if (auto* panel = safe.getComponent())
            panel->applyDemoPlayerSwitch(enabled);
    });
}

// ---- overlays -------------------------------------------------------------------------------------

juce::Rectangle<int> AudioPlayerPanel::volumeCardBounds(int w, int h, int c)
{
    // Places a card of 168 by 280 at the bottom of an area w by h, centred on c, with a margin of
    // 8. For 738 by 534 and c = 600 it lies at x = 600 - 84 = 516 and y = 534 - 280 - 8 = 246.
    // With c = 700 the right limit of 562 applies, and with c = 40 the left margin of 8.
    const int cardH = h < 288 ? h - 8 : 280;
    // When the area is barely higher than the card, the bottom margin is given up and the card
    // starts at 8. An area 200 high gives a card of 192 at y = 8.
    const int y = h - cardH < 17 ? 8 : h - cardH - 8;
    const int rightLimit = w < 185 ? 8 : w - 176;
    const int x = c < 92 ? 8 : std::min(c - 84, rightLimit);
    return {x, y, 168, cardH};
}

juce::Rectangle<int> AudioPlayerPanel::fileInfoCardBounds(int a, int b, int anchorX)
{
    // Works like the volume card, with 312 by 172 as the full size, and shrinks in width as well:
    // an area 300 wide gives a card of 284. For 738 by 534 and an anchor of 400 the card lies at x
    // = 400 - 156 = 244 and y = 354.
    const int w = a < 328 ? a - 16 : 312;
    const int h = b < 180 ? b - 8 : 172;
    // A negative anchor means there is none, and the card then goes to the right margin: in an
    // area 738 wide the centre becomes 738 - 156 - 8 = 574, which puts the left edge at 418.
    const int d = anchorX >= 0 ? anchorX : a - w / 2 - 8;
    const int y = b - h < 17 ? 8 : b - h - 8;
    const int rightLimit = a - w < 17 ? 8 : a - w - 8;
    const int x = d - w / 2 < 8 ? 8 : std::min(d - w / 2, rightLimit);
    return {x, y, w, h};
}

void AudioPlayerPanel::layoutVolumePopup()
{
    // Before the first layout the remembered area is empty, and a card computed from it would be
    // meaningless, so nothing is placed yet. resized() calls this again while the popup is open.
    if (volumePopup == nullptr || volumePopupBounds.getWidth() < 1 || volumePopupBounds.getHeight() < 1)
        return;
    // The popup gets its bounds before the button's centre is converted into its coordinates,
    // because that conversion depends on where the popup lies. The card then stands above the
    // button that opened it.
    volumePopup->setBounds(volumePopupBounds);
    auto& button = playerComponent->getVolumeButton();
    const int c = volumePopup->getLocalPoint(&button, juce::Point<int>(button.getWidth() / 2, 0)).x;
    volumePopup->setCardBounds(volumeCardBounds(volumePopupBounds.getWidth(), volumePopupBounds.getHeight(), c));
    volumePopup->repaint();
}

void AudioPlayerPanel::layoutFileInfoPanel()
{
    if (fileInfoBounds.getWidth() < 1 || fileInfoBounds.getHeight() < 1)
        return;
    // As with the volume popup, the bounds come first and the anchor second, since the anchor is
    // measured from the panel's left edge.
    fileInfoPanel->setBounds(fileInfoBounds);
    auto& button = playerComponent->getFileInfoButton();
    const int d = fileInfoPanel->getLocalPoint(&button, juce::Point<int>(button.getWidth() / 2, 0)).x;
    fileInfoPanel->setCardBounds(fileInfoCardBounds(fileInfoBounds.getWidth(), fileInfoBounds.getHeight(), d));
    fileInfoPanel->repaint();
}

void AudioPlayerPanel::toggleVolumePopup()
{
    if (postedElsewhere(*this, [](AudioPlayerPanel& p) { p.toggleVolumePopup(); }))
        return;
    if (volumePopup == nullptr)
        return;
    // The flag is the state that resized() and captureOverlayBackgrounds() go by, so it is changed
    // before either of them can run.
    volumePopupVisible = !volumePopupVisible;
    if (!volumePopupVisible)
        volumePopup->setVisible(false);
    else
    {
        // The overlays exclude one another, so the other two are closed before this one opens. The
        // card is placed before it becomes visible, and its background is captured after that,
        // because the capture needs the final card position.
        hideAudioDevicesPanel(true);
        hideFileInfoPanel();
        layoutVolumePopup();
        volumePopup->setVisible(true);
        volumePopup->toFront(false);
        captureOverlayBackgrounds();
        dialogOverlay.toFront(false);
    }
    setOverlayButton(playerComponent->getVolumeButton(), volumePopupVisible);
    // The output volume is polled while the popup is open and not otherwise. The comparison avoids
    // starting or stopping the polling twice.
    if (auto* section = volumePopup->getOutputSection();
        section != nullptr && section->isPollingActive() != volumePopupVisible)
        section->setPollingActive(volumePopupVisible);
}

void AudioPlayerPanel::hideVolumePopup()
{
    if (postedElsewhere(*this, [](AudioPlayerPanel& p) { p.hideVolumePopup(); }))
        return;
    // Returns at once when there is nothing to close, so resized(), hide() and the other overlays
    // can call it without asking first.
    if (volumePopup == nullptr || !volumePopupVisible)
        return;
    volumePopupVisible = false;
    volumePopup->setVisible(false);
    setOverlayButton(playerComponent->getVolumeButton(), false);
    if (auto* section = volumePopup->getOutputSection())
        section->setPollingActive(false);
}

void AudioPlayerPanel::toggleFileInfoPanel()
{
    if (postedElsewhere(*this, [](AudioPlayerPanel& p) { p.toggleFileInfoPanel(); }))
        return;
    fileInfoVisible = !fileInfoVisible;
    if (!fileInfoVisible)
        fileInfoPanel->setVisible(false);
    else
    {
        hideAudioDevicesPanel(true);
        hideVolumePopup();
        // The values are refreshed before the card appears, so it does not open with figures from
        // the last timer tick.
        updateMetrics();
        layoutFileInfoPanel();
        fileInfoPanel->setVisible(true);
        fileInfoPanel->toFront(false);
        captureOverlayBackgrounds();
        dialogOverlay.toFront(false);
    }
    // The file-info button has an active state of its own instead of a toggle state and style, so
    // setOverlayButton() is not used for it. It is repainted when the state really changes.
    auto& summary = playerComponent->getFileInfoButton();
    if (summary.isActive() != fileInfoVisible)
    {
        summary.setActive(fileInfoVisible);
        summary.repaint();
    }
}

void AudioPlayerPanel::hideFileInfoPanel()
{
    if (postedElsewhere(*this, [](AudioPlayerPanel& p) { p.hideFileInfoPanel(); }))
        return;
    if (!fileInfoVisible)
        return;
    fileInfoVisible = false;
    fileInfoPanel->setVisible(false);
    auto& summary = playerComponent->getFileInfoButton();
    if (summary.isActive())
    {
        summary.setActive(false);
        summary.repaint();
    }
}

void AudioPlayerPanel::toggleAudioDevicesPanel()
{
    if (postedElsewhere(*this, [](AudioPlayerPanel& p) { p.toggleAudioDevicesPanel(); }))
        return;
    if (audioDevicesPanel == nullptr)
        return;
    // Whether the sheet counts as open decides the direction, while plain visibility decides below
    // whether it is raised and the other overlays are closed. The two can differ, for instance
    // while a sheet is still on its way out.
    if (audioDevicesPanel->isSheetShown())
        audioDevicesPanel->hide();
    else
        audioDevicesPanel->show();
    if (audioDevicesPanel->isVisible())
    {
        hideVolumePopup();
        hideFileInfoPanel();
        audioDevicesPanel->toFront(false);
        dialogOverlay.toFront(false);
    }
}

// The immediate form is for callers that are about to put something else in its place or move the
// whole panel, where a slow closing would still be seen. The other form leaves the closing to the
// sheet itself.
void AudioPlayerPanel::hideAudioDevicesPanel(bool immediately)
{
    if (postedElsewhere(*this, [immediately](AudioPlayerPanel& p) { p.hideAudioDevicesPanel(immediately); }))
        return;
    if (audioDevicesPanel == nullptr)
        return;
    if (immediately)
        audioDevicesPanel->hideImmediately();
    else
        audioDevicesPanel->hide();
}

void AudioPlayerPanel::updateAudioDevicesPanelState(bool open)
{
    if (postedElsewhere(*this, [open](AudioPlayerPanel& p) { p.updateAudioDevicesPanelState(open); }))
        return;
    // The button follows the sheet's own report. When the sheet opens, it is brought to the front
    // and the dialog overlay is raised above it again.
    setOverlayButton(playerComponent->getAudioSettingsButton(), open);
    if (open && audioDevicesPanel != nullptr)
    {
        audioDevicesPanel->toFront(false);
        dialogOverlay.toFront(false);
    }
}

// ---- metrics --------------------------------------------------------------------------------------

void AudioPlayerPanel::updateMetrics()
{
    // The timer also calls this while the panel is closed, when there is nothing to show, so the
    // gathering is skipped.
    if (!isVisible())
        return;
    // In a plugin the host owns the audio device, so no window link is asked for and the gathering
    // gets a null device manager. The same null is passed when there is no standalone link.
    auto* link = StandaloneWindowLink::isPluginWrapper() ? nullptr : StandaloneWindowLink::get();
    const auto sources = PlayerPanelMetrics::gatherMetricsSources(
        &playerProcessor, link != nullptr ? &link->getAudioDeviceManager() : nullptr, processor,
        models ? &models->parameters : nullptr);
    // The transport card's button and the info panel are fed from the same gathered values, so
    // both show the same figures.
    metrics->apply(sources, &playerComponent->getFileInfoButton(), fileInfoPanel.get());
}

// ---- the engine in step ---------------------------------------------------------------------------

void AudioPlayerPanel::syncHistoryFromController()
{
    // The builder gets the rows now shown together with the engine's history, and returns the new
    // rows along with the one that is playing. Both results are set together, so the highlight
    // always refers to the list it was computed for.
    auto& history = *historyComponent;
    auto rows =
        PlayerPanelMirrors::historyRows(player().getHistory(), player().getCurrentTrack(), history.getHistoryItems());
    history.replaceHistory(std::move(rows.items));
    history.setCurrentHistoryRow(rows.playingRow);
    history.repaint();
}

void AudioPlayerPanel::syncTrackFromController()
{
    // A track whose file no longer exists is shown as no track at all, with an empty title and
    // artist, and not with details of something that cannot be played.
    const auto current = player().getCurrentTrack();
    if (existsAsFile(current.file))
        playerComponent->setTrackInfo(current.title, current.artist, current.file);
    else
        playerComponent->setTrackInfo({}, {});
    playerComponent->repaint();
}

// Mirrors at most maxUpNextRows entries, not necessarily the whole queue. mirroredUpNextCount
// records how many the user can see and edit, and rebuildEngineQueueFromUpNext() needs it to know
// how many entries an edited list replaces. It is taken before the items are moved away.
void AudioPlayerPanel::syncQueueFromController()
{
    const auto window = player().getUpNext(PlayerPanelMirrors::maxUpNextRows);
    auto items = PlayerPanelMirrors::upNextRows(window.entries, -1, historyComponent->getQueueItems());
    mirroredUpNextCount = (int) items.size();
    historyComponent->replaceQueue(std::move(items));
    historyComponent->queueTable.repaint();
}

// Rebuilds the card from the engine's loaded playlist. The card is a mirror, so a change made to
// it has to be written to the engine, as storeEditedPlaylist() does, or this method will overwrite
// it.
void AudioPlayerPanel::syncLoadedPlaylistFromController()
{
    const auto tracks = player().getLoadedPlaylistTracks();
    const auto current = player().getCurrentTrack();
    const bool currentExists = existsAsFile(current.file);
    const auto items = PlayerPanelMirrors::rowsOf(tracks, 0, tracks.size(), playlistComponent->getTracks());
    int playingRow = -1;
    // The playing row is found by the track's id and not by a queue index, as the queue can hold
    // something other than this playlist. If the same track stands in rows 1 and 4, the later one,
    // 4, is marked.
    for (size_t j = 0; j < tracks.size(); ++j)
        if (currentExists && tracks[j].id == current.id)
            playingRow = (int) j;
    auto title = player().getLoadedPlaylistName();
    // A playlist without a name gets the standard title when it is empty. With tracks in it the
    // card keeps the title it already shows.
    if (title.isEmpty())
        title = items.empty() ? text("audioplaylist_title") : playlistComponent->getTitle();
    playlistComponent->setTracks(items, title, player().getLoadedPlaylistSelectionIndex(), playingRow);
}

std::vector<Track> AudioPlayerPanel::getLoadedPlaylistTracksFromComponent() const
{
    return tracksOf(playlistComponent->getTracks());
}

void AudioPlayerPanel::loadTrackAtIndex(int index)
{
    // The engine's list comes first, and the card's rows stand in when the engine has none loaded.
    // An index outside that list does nothing, which also covers the play button on an empty card,
    // since it asks for index 0.
    auto tracks = player().getLoadedPlaylistTracks();
    if (tracks.empty())
        tracks = getLoadedPlaylistTracksFromComponent();
    if (index < 0 || index >= (int) tracks.size())
        return;
    // The whole playlist becomes the queue and playback starts inside it, so next and previous
    // move through the same list the user clicked in.
    player().replaceQueue(tracks, index, true);
    player().setLoadedPlaylistSelectionIndex(index);
    saveStateToVTS();
}

void AudioPlayerPanel::loadPlaylistFromBrowser(int index, bool play)
{
    // The record is copied once and its tracks are loaded by the copied id, so a reload of the
    // list in between never pairs one playlist's id and file with another's tracks.
    const auto info = playlists().getPlaylistCopy(index);
    std::vector<Track> tracks;
    if (info.has_value())
        tracks = tracksOf(playlists().loadPlaylistTracks(info->id));
    // An index without a record still loads a session, an empty one with no id, no name and the
    // selection -1, and the view switches all the same. A playlist with tracks starts with its
    // first row selected.
    player().setLoadedPlaylistSession(info ? info->id : juce::String(), info ? info->name : juce::String(),
                                      info ? info->file : juce::File(), tracks, tracks.empty() ? -1 : 0);
    // The highlight and the view are set here directly, and the card, the visibility and the
    // layout follow in that order. Starting playback comes after them, so the card already shows
    // the playlist when its first track becomes current.
    navPlaylistIndex = index;
    mainView = static_cast<int>(MainView::Playlist);
    syncLoadedPlaylistFromController();
    updateMainViewVisibility();
    resized();
    repaint();
    if (play && !tracks.empty())
        loadTrackAtIndex(0);
    saveStateToVTS();
}

// ---- listeners ------------------------------------------------------------------------------------

void AudioPlayerPanel::onQueueChanged()
{
    if (postedElsewhere(*this, [](AudioPlayerPanel& p) { p.onQueueChanged(); }))
        return;
    syncQueueFromController();
    saveStateToVTS();
}

void AudioPlayerPanel::onTrackChanged(int, const Track*)
{
    // The posted call passes 0 and a null pointer on purpose: the track pointer may no longer be
    // valid when the message arrives. The handler does not use its arguments and reads the current
    // track from the engine instead.
    if (postedElsewhere(*this, [](AudioPlayerPanel& p) { p.onTrackChanged(0, nullptr); }))
        return;
    // A new current track changes more than the title: it moves the marked row in the playlist,
    // shortens up next and can add to the history. All four mirrors are therefore refreshed before
    // the state is saved.
    syncTrackFromController();
    syncLoadedPlaylistFromController();
    syncQueueFromController();
    syncHistoryFromController();
    saveStateToVTS();
}

void AudioPlayerPanel::onTransportStateChanged(PlayerController::TransportState)
{
    if (postedElsewhere(*this, [](AudioPlayerPanel& p) { p.onTransportStateChanged({}); }))
        return;
    playerComponent->repaint();
}

void AudioPlayerPanel::onRepeatModeChanged(PlayerController::RepeatMode)
{
    if (postedElsewhere(*this, [](AudioPlayerPanel& p) { p.onRepeatModeChanged({}); }))
        return;
    playerComponent->repaint();
}

void AudioPlayerPanel::onPlayerEnabledChanged(bool enabled)
{
    if (postedElsewhere(*this, [enabled](AudioPlayerPanel& p) { p.onPlayerEnabledChanged(enabled); }))
        return;
    playerEnabled = enabled;
    topBar->getPowerButton().setToggleState(enabled, juce::dontSendNotification);
    repaint();
    // The outside world hears true when the player is on and the engine is claimed by this panel's
    // processor. A player switched on for another processor is reported as false.
    if (onPlayerActiveChanged)
        onPlayerActiveChanged(enabled && player().getCurrentAudioProcessor() == &playerProcessor);
}

void AudioPlayerPanel::onHistoryChanged()
{
    if (postedElsewhere(*this, [](AudioPlayerPanel& p) { p.onHistoryChanged(); }))
        return;
    syncHistoryFromController();
}

void AudioPlayerPanel::onLoadedPlaylistChanged()
{
    if (postedElsewhere(*this, [](AudioPlayerPanel& p) { p.onLoadedPlaylistChanged(); }))
        return;
    syncLoadedPlaylistFromController();
    saveStateToVTS();
}

void AudioPlayerPanel::localeChanged()
{
    if (postedElsewhere(*this, [](AudioPlayerPanel& p) { p.localeChanged(); }))
        return;
    // Texts set from here are looked up again, because a component keeps the string it was given.
    // The tooltips follow the language parameter and not the locale manager, so they are renewed
    // by their own method.
    topBar->setTitle(text("audioplayerpanel_title"));
    topBar->refreshLocalizedText();
    refreshNavigationRows();
    playlistBrowser->getTitleLabel().setText(text("audioplayer_nav_playlists"), juce::dontSendNotification);
    playlistBrowser->repaint();
    librarySearch->setMode(librarySearch->getMode());
    librarySearch->repaint();
    if (volumePopup != nullptr)
        if (auto* section = volumePopup->getOutputSection())
            section->applyStrings();
    refreshChildTooltips();
    repaint();
}

void AudioPlayerPanel::refreshThemeColours()
{
    // The base class keeps its own copy of the colour, so it has to be assigned again; a repaint
    // alone would draw the border in the old one.
    borderColour = TC::RoundedPanel::BORDER_GRADIENT_1;
    repaint();
    std::vector<Theme::ThemeRefreshable*> children{
        topBar.get(),          navigation.get(),       homeComponent.get(),    searchComponent.get(),
        playlistBrowser.get(), librarySearch.get(),    libraryComponent.get(), playlistComponent.get(),
        playerComponent.get(), historyComponent.get(), fileInfoPanel.get()};
    // The two optional overlays join the list when they exist, because the loop below calls into
    // each entry without testing it.
    if (audioDevicesPanel != nullptr)
        children.push_back(audioDevicesPanel.get());
    if (volumePopup != nullptr)
        children.push_back(volumePopup.get());
    for (auto* child : children)
        child->refreshThemeColours();
    if (dynamicBackground != nullptr)
        dynamicBackground->repaint();
    updateMetrics();
    // The captured pictures still contain the old colours, so they are taken again. The parent's
    // picture comes first and the popup cards' second, as those are captured from this panel,
    // which shows the first one.
    if (expanded && getParentComponent() != nullptr && !getParentComponent()->getLocalBounds().isEmpty())
        frostedBackground.captureBackgroundForArea(getParentComponent(), getParentComponent()->getLocalBounds());
    captureOverlayBackgrounds();
    repaint();
}

// ---- the transport restart ------------------------------------------------------------------------

void AudioPlayerPanel::resetTransport()
{
    // In the standalone the audio device is restarted first, unless a restart is already running.
    // In a plugin there is no link, and the method goes straight on to the playback session. A
    // failed restart is shown to the user but does not end the method.
    if (auto* link = StandaloneWindowLink::isPluginWrapper() ? nullptr : StandaloneWindowLink::get();
        link != nullptr && !link->isRestartingAudioDevice())
    {
        const auto result = link->restartAudioDevice();
        if (result.failed())
        {
            // The old dialog is destroyed before the new one is created. Without this line the new
            // one would be built while the old one still sits in the overlay. The other dialogs of
            // this panel are replaced in the same way.
            noticeDialog.reset();
            noticeDialog = CustomNotificationDialog::show(
                &dialogOverlay, text("audio_settings_restart_failed_title"), result.getErrorMessage(),
                guarded<>(*this, [](AudioPlayerPanel& p) { p.noticeDialog.reset(); }));
            dialogOverlay.toFront(false);
        }
    }
    auto* claimed = player().getCurrentAudioProcessor();
    if (claimed == nullptr)
        return;
    // The source answers one question: is there anything to restart? The processor's loaded URL
    // counts, and failing that a current track whose file exists. With neither, the session is
    // left alone. The source itself is not passed on.
    auto source = claimed->getLoadedURL();
    if (source.isEmpty())
    {
        const auto current = player().getCurrentTrack();
        if (existsAsFile(current.file))
            source = juce::URL(current.file);
    }
    if (source.isEmpty())
        return;
    player().resetPlaybackSession(Source::ui);
}

// ---- saved-playlist dialogs -----------------------------------------------------------------------

void AudioPlayerPanel::reloadPlaylistList()
{
    // The list is read again before listeners are told, so whoever reacts to the notice finds the
    // new records.
    playlists().loadPlaylistList();
    playlists().notifyPlaylistsChanged();
}

void AudioPlayerPanel::refreshLibraryPlaylists()
{
    libraryComponent->getPlaylistsTable().refresh();
    libraryComponent->getPlaylistsTable().repaint();
}

void AudioPlayerPanel::showCreatePlaylistDialog()
{
    inputDialog.reset();
    inputDialog = CustomInputDialog::show(
        &dialogOverlay, text("audiolibrary_create_playlist_title"), text("audiolibrary_create_playlist_message"),
        text("audiolibrary_default_playlist_name"),
        guarded<bool, juce::String>(*this,
                                    [](AudioPlayerPanel& p, bool ok, juce::String name) {
                                        // The dialog is finished once it has answered, so it is
                                        // released before the answer is judged, on cancel as well
                                        // as on ok. The name was passed by value and does not go
                                        // with it.
                                        p.inputDialog.reset();
                                        if (!ok || name.isEmpty())
                                            return;
                                        playlists().createPlaylist(name);
                                        p.reloadPlaylistList();
                                        p.refreshLibraryPlaylists();
                                    }),
        text("common_ok"), text("common_cancel"), text("audiolibrary_default_playlist_name"));
}

void AudioPlayerPanel::showNewPlaylistFromFilesDialog(const std::vector<juce::File>& files)
{
    // Without files there is nothing to make a playlist from, so no dialog appears. The list
    // itself is copied into the handler, since the caller's vector may be gone by the time the
    // user answers.
    if (files.empty())
        return;
    inputDialog.reset();
    inputDialog = CustomInputDialog::show(
        &dialogOverlay, text("playlist_dialog_create_title"), text("playlist_dialog_create_message"),
        text("playlist_name_new"),
        guarded<bool, juce::String>(*this,
                                    [files](AudioPlayerPanel& p, bool ok, juce::String entered) {
                                        p.inputDialog.reset();
                                        const auto name = entered.trim();
                                        if (!ok || name.isEmpty())
                                            return;
                                        std::vector<PlaylistItem> items;
                                        // The files are tested when the answer comes, not when the
                                        // dialog opens, so those removed in the meantime are left
                                        // out.
                                        for (const auto& file : files)
                                            if (existsAsFile(file))
                                                items.emplace_back(file, juce::String(), juce::String());
                                        if (const auto record = playlists().createPlaylistWithTracks(name, items))
                                        {
                                            // The id is kept across the reload because the new
                                            // playlist's place in the list is not known before it.
                                            // The index is then looked up in the fresh list and
                                            // used at once.
                                            const auto id = record->id;
                                            p.reloadPlaylistList();
                                            p.loadPlaylistFromBrowser(indexOfPlaylist(id), false);
                                        }
                                    }),
        text("playlist_dialog_btn_ok"), text("playlist_dialog_btn_cancel"), text("playlist_name_new"));
}

void AudioPlayerPanel::showRenameLoadedPlaylistDialog()
{
    const auto currentName = playlistComponent->getTitle();
    inputDialog.reset();
    inputDialog = CustomInputDialog::show(
        &dialogOverlay, text("audioplaylist_edit"),
        text("audiolibrary_rename_playlist_message").replace("%s", currentName), currentName,
        guarded<bool, juce::String>(
            *this,
            [](AudioPlayerPanel& p, bool ok, juce::String name) {
                p.inputDialog.reset();
                if (!ok || name.isEmpty())
                    return;
                // The card's rows, the id and the selection are collected before anything is
                // renamed, so the session set afterwards carries over exactly what the user had
                // loaded.
                const auto tracks = p.getLoadedPlaylistTracksFromComponent();
                const auto id = player().getLoadedPlaylistId();
                const int selection = p.playlistComponent->getSelectedIndex();
                // An empty id marks a playlist that was never saved. Renaming it changes the title
                // of the loaded session, with no file and no record involved.
                if (id.isEmpty())
                {
                    player().setLoadedPlaylistSession({}, name, {}, tracks, selection);
                    return;
                }
                playlists().renamePlaylist(id, name);
                p.reloadPlaylistList();
                // The record is read again after the rename and takes precedence, as its name and
                // file are what the manager now holds. If it can no longer be found, the typed
                // name and the session's present file are used instead.
                if (const auto record = playlistWithId(id))
                    player().setLoadedPlaylistSession(record->id, record->name, record->file, tracks, selection);
                else
                    player().setLoadedPlaylistSession(id, name, player().getLoadedPlaylistFile(), tracks, selection);
            }),
        text("common_ok"), text("common_cancel"), text("audiolibrary_default_playlist_name"));
}

void AudioPlayerPanel::showDeleteSelectedPlaylistDialog()
{
    const auto record = playlists().getPlaylistCopy(libraryComponent->getSelectedRow());
    if (!record.has_value())
        return;
    confirmDialog.reset();
    // The answer acts on the playlist the message named, found again by its id.
    confirmDialog = CustomConfirmDialog::show(&dialogOverlay, text("audiolibrary_delete_playlist_title"),
                                              text("audiolibrary_delete_playlist_message").replace("%s", record->name),
                                              guarded<bool>(*this,
                                                            [id = record->id](AudioPlayerPanel& p, bool ok) {
                                                                p.confirmDialog.reset();
                                                                // Between the question and the answer the playlist
                                                                // may have been deleted elsewhere. The id is then no
                                                                // longer in the list, and nothing is done.
                                                                if (!ok || id.isEmpty() || indexOfPlaylist(id) < 0)
                                                                    return;
                                                                playlists().deletePlaylist(id);
                                                                p.reloadPlaylistList();
                                                                p.refreshLibraryPlaylists();
                                                                // Deleting the playlist that is also loaded would
                                                                // leave the card showing a record that no longer
                                                                // exists, so its session is cleared too.
                                                                if (id == player().getLoadedPlaylistId())
                                                                    player().clearLoadedPlaylistSession();
                                                            }),
                                              text("common_ok"), text("common_cancel"), 0,
                                              DialogFrame::Confirming::destroysWhatIsStored);
}

void AudioPlayerPanel::showDeleteLoadedPlaylistDialog()
{
    confirmDialog.reset();
    // The playlist loaded when the dialog opened is the one deleted, whatever is loaded later.
    const auto id = player().getLoadedPlaylistId();
    confirmDialog = CustomConfirmDialog::show(
        &dialogOverlay, text("audiolibrary_delete_playlist_title"), text("audioplaylist_delete_confirm"),
        guarded<bool>(*this,
                      [id](AudioPlayerPanel& p, bool ok) {
                          p.confirmDialog.reset();
                          if (!ok)
                              return;
                          // A playlist that was never saved has an empty id, so there is no record
                          // to delete, but its session is still cleared below. If another playlist
                          // was loaded while the dialog was open, the ids differ and that session
                          // stays.
                          if (id.isNotEmpty() && indexOfPlaylist(id) >= 0)
                          {
                              playlists().deletePlaylist(id);
                              p.reloadPlaylistList();
                          }
                          if (id == player().getLoadedPlaylistId())
                              player().clearLoadedPlaylistSession();
                      }),
        text("common_ok"), text("common_cancel"), 0, DialogFrame::Confirming::destroysWhatIsStored);
}

void AudioPlayerPanel::addItemsToSavedPlaylist(const juce::String& id, const juce::String& name,
                                               const std::vector<PlaylistItem>& items)
{
    // Tracks already in the playlist come back as duplicate paths, and the rest are added. The
    // notice below therefore does not mean the whole action failed: of five songs with two
    // duplicates, three can still have been added.
    const auto result = playlists().addTracksToPlaylist(id, items);
    reloadPlaylistList();
    refreshNavigationRows();
    if (!result.duplicatePaths.empty())
    {
        std::vector<juce::File> duplicates;
        for (const auto& path : result.duplicatePaths)
            duplicates.emplace_back(path);
        showDuplicateSongsNotice(duplicates, name);
    }
    // When the changed playlist is also the loaded one, the card is filled from the stored tracks
    // and the engine is then given the card's rows. Without the second step the next sync would
    // bring the shorter list back.
    if (result.addedCount > 0 && id == player().getLoadedPlaylistId())
    {
        playlistComponent->setTracks(playlists().loadPlaylistTracks(id), {}, -1, -1);
        player().setLoadedPlaylistTracks(getLoadedPlaylistTracksFromComponent());
    }
}

void AudioPlayerPanel::addFilesToSavedPlaylist(const std::vector<juce::File>& files, const juce::String& playlistId)
{
    if (files.empty() || playlistId.isEmpty())
        return;
    // Files that no longer exist are left out. The items carry no title or artist, as nothing but
    // the file is known here, in contrast to addSongsToSavedPlaylist(), which has the library's
    // song data.
    std::vector<PlaylistItem> items;
    for (const auto& file : files)
        if (existsAsFile(file))
            items.emplace_back(file, juce::String(), juce::String());
    // The record is needed for its name, which appears in the notice about duplicates. An unknown
    // id gives an empty name, and the notice then uses its wording for the current playlist.
    const auto record = playlistWithId(playlistId);
    addItemsToSavedPlaylist(playlistId, record ? record->name : juce::String(), items);
}

void AudioPlayerPanel::addSongsToSavedPlaylist(int playlistIndex, const std::vector<int>& songRows)
{
    // The index comes from a drop on a navigation row. The record is copied at once, and the work
    // goes on with its id, so a reload in between does not redirect the songs to another playlist.
    const auto record = playlists().getPlaylistCopy(playlistIndex);
    if (!record.has_value())
        return;
    const auto& songs = libraryComponent->getSongs();
    std::vector<PlaylistItem> items;
    for (int row : songRows)
        if (row >= 0 && row < (int) songs.size())
            items.emplace_back(songs[(size_t) row].file, songs[(size_t) row].title, songs[(size_t) row].artist);
    addItemsToSavedPlaylist(record->id, record->name, items);
}

void AudioPlayerPanel::showDuplicateSongsNotice(const std::vector<juce::File>& files, const juce::String& playlistName)
{
    if (files.empty())
        return;
    // Two choices, named or current playlist and one song or several, pick one of four texts.
    // Three files for a playlist called Evening give the text for several songs and a named
    // playlist, with 3 for {count} and Evening for {playlist}. A single song is named by its file
    // name without the extension.
    const bool named = playlistName.isNotEmpty();
    juce::String message;
    if (files.size() == 1)
        message = text(named ? "audioplaylist_duplicate_single_named" : "audioplaylist_duplicate_single_current")
                      .replace("{song}", files.front().getFileNameWithoutExtension());
    else
        message = text(named ? "audioplaylist_duplicate_multiple_named" : "audioplaylist_duplicate_multiple_current")
                      .replace("{count}", juce::String((int) files.size()));
    message = message.replace("{playlist}", playlistName);
    noticeDialog.reset();
    noticeDialog =
        CustomNotificationDialog::show(&dialogOverlay, text("audioplaylist_duplicate_title"), message,
                                       guarded<>(*this, [](AudioPlayerPanel& p) { p.noticeDialog.reset(); }));
}

// ---- queue, history and transport -----------------------------------------------------------------

void AudioPlayerPanel::playHistoryEntry(int row)
{
    const auto& items = historyComponent->getHistoryItems();
    // trackOf() makes a copy before the engine is called. Playing a track changes the history, and
    // the sync that follows replaces the list `items` refers to.
    if (row >= 0 && row < (int) items.size())
        player().playNow(trackOf(items[(size_t) row]), Source::ui);
}

void AudioPlayerPanel::playUpNextEntry(int row)
{
    // A row in up next is not an index into the engine's queue, as the queue also holds the
    // current track and what came before it. The conversion needs the current index at the time of
    // the click.
    player().playTrackAtIndex(PlayerPanelMirrors::engineIndexOfUpNextRow(row, player().getCurrentIndex()), Source::ui);
}

// Suppose 5 entries are mirrored, 3 more wait behind them and the user removes one row: 4 rows are
// sent to replace 5, and the 3 stay behind them. mirroredUpNextCount must still be the count from
// before the edit here; the sync at the end sets it anew.
void AudioPlayerPanel::rebuildEngineQueueFromUpNext()
{
    // The engine's entries past the mirrored ones stay, unchanged, after the edited list.
    player().replaceQueueKeepingCurrent(tracksOf(historyComponent->getQueueItems()), mirroredUpNextCount);
    syncQueueFromController();
}

// The engine keeps a fixed number of history entries, so a longer list is cut, keeping those at
// its beginning. After the component was cleared, an empty list goes to the engine, which clears
// the history there too.
void AudioPlayerPanel::writeHistoryToEngine()
{
    auto tracks = tracksOf(historyComponent->getHistoryItems());
    if ((int) tracks.size() > PlayerController::historySize)
        tracks.resize((size_t) PlayerController::historySize);
    player().setHistory(tracks);
}

void AudioPlayerPanel::leaveQueueOrHistory()
{
    const int v = viewBeforeQueueOrHistory;
    // If the remembered view is itself Queue or History, going back to it would not leave the
    // stacked views at all, so Home is used instead.
    const bool stacked = v == static_cast<int>(MainView::Queue) || v == static_cast<int>(MainView::History);
    setMainView(stacked ? MainView::Home : static_cast<MainView>(v));
}

void AudioPlayerPanel::queueHistoryRows(const std::vector<int>& rows)
{
    // The rows are copied out before the queue is changed. Numbers outside the list are skipped,
    // and the button pulses when at least one track was really added.
    std::vector<PlaylistItem> chosen;
    const auto& items = historyComponent->getHistoryItems();
    for (int row : rows)
        if (row >= 0 && row < (int) items.size())
            chosen.push_back(items[(size_t) row]);
    // Added together: the engine's queue is rebuilt once for all of them.
    if (!chosen.empty() && historyComponent->addToQueue(chosen) > 0)
        historyComponent->pulseQueueButton();
}

void AudioPlayerPanel::insertDroppedIntoUpNext(const juce::String& prefix, const std::vector<int>& rows,
                                               int insertIndex)
{
    // The prefix decides which list the row numbers refer to. Library songs are added with their
    // file alone, while rows from the playlist card keep their title, artist and length. With
    // another prefix nothing is collected.
    std::vector<PlaylistItem> source;
    if (prefix == "SongItem:")
    {
        const auto& songs = libraryComponent->getSongs();
        for (int row : rows)
            if (row >= 0 && row < (int) songs.size())
                source.emplace_back(songs[(size_t) row].file, juce::String(), juce::String());
    }
    else if (prefix == "PlaylistRow:")
    {
        const auto& cardRows = playlistComponent->getTracks();
        for (int row : rows)
            if (row >= 0 && row < (int) cardRows.size())
                source.push_back(cardRows[(size_t) row]);
    }
    // Each at the drop index (the next one further), or at the end when dropped past the last
    // row; one rebuild of the engine's queue for all of them.
    historyComponent->addToQueue(source, insertIndex);
}

void AudioPlayerPanel::togglePlayPause()
{
    if (player().isPlaying())
        player().pause(Source::ui);
    else
        player().play(Source::ui);
}

void AudioPlayerPanel::previousTrack()
{
    // Asking for 0 entries gives the queue size and the current index without copying tracks, and
    // both come from the same call, so they belong together.
    const auto window = player().getUpNext(0);
    if (window.queueSize == 0)
        return;
    // Once the track has run past the threshold, the button restarts it; pressed again soon after,
    // the position is below the threshold and it goes to the track before.
    if (player().getPosition() > PlayerController::previousRestartThresholdSeconds)
    {
        player().seekTo(0.0, Source::ui);
        return;
    }
    const int i = window.currentIndex;
    // Steps back one entry and wraps at the start. In a queue of 5, index 3 goes to 2, while index
    // 0, or -1 for no current track, goes to 4. The wrap does not depend on the repeat mode,
    // unlike the one in nextTrack().
    player().playTrackAtIndex((i < 1 ? window.queueSize : i) - 1, Source::ui);
}

void AudioPlayerPanel::nextTrack()
{
    const auto window = player().getUpNext(0);
    if (window.queueSize == 0)
        return;
    int j = window.currentIndex + 1;
    // In a queue of 5 at index 4 the next index would be 5. With repeat-all it becomes 0, and
    // otherwise playback stops. Without a current track the index is -1, so the first entry is
    // played.
    if (j >= window.queueSize)
    {
        if (player().getRepeatMode() != PlayerController::RepeatMode::all)
        {
            player().stop(Source::ui);
            return;
        }
        j = 0;
    }
    player().playTrackAtIndex(j, Source::ui);
}

// ---- navigation, library, home --------------------------------------------------------------------

void AudioPlayerPanel::playSingleFile(const juce::File& file)
{
    // A file that has vanished leaves the queue as it is. Otherwise the queue is replaced by this
    // one file, titled by its file name because no other details are at hand, and the loaded
    // playlist is not touched.
    if (!existsAsFile(file))
        return;
    player().replaceQueue({Track(file, file.getFileNameWithoutExtension(), text("audioplaylist_unknown_artist"))}, 0,
                          true);
    saveStateToVTS();
}

void AudioPlayerPanel::queueSelectedSavedPlaylist()
{
    // The record is copied and its tracks are read by id, so the selection may change afterwards.
    // The tracks go behind what is already queued, and the loaded playlist stays the same.
    const auto record = playlists().getPlaylistCopy(libraryComponent->getSelectedRow());
    if (!record.has_value())
        return;
    for (const auto& item : playlists().loadPlaylistTracks(record->id))
        player().enqueue(trackOf(item));
}

// Goes through the files backwards because each enqueueNext() puts its file directly after the
// current track. A, B and C are inserted as C, B, A and then stand, and play, as A, B, C.
void AudioPlayerPanel::playNextFiles(const std::vector<juce::File>& files)
{
    for (auto it = files.rbegin(); it != files.rend(); ++it)
        player().enqueueNext(*it);
}

void AudioPlayerPanel::chooseListeningAction(int action, const juce::File& file)
{
    // The numbers come from the home component's onListeningAction, and unknown ones do nothing.
    // Action 1 is the one that uses the file; for action 2 the card is refilled before it is
    // shown.
    switch (action)
    {
        case 1:
            if (existsAsFile(file))
                player().playNow(file, Source::ui);
            break;
        case 2:
            syncLoadedPlaylistFromController();
            setMainView(MainView::Playlist);
            break;
        case 3: setMainView(MainView::Queue); break;
        case 4: setMainView(MainView::Tracks); break;
        default: break;
    }
}

void AudioPlayerPanel::chooseFeatureAction(int action)
{
    // The features live outside the player, so the host opens them. Without a host in the parent
    // chain the request is dropped, as are action numbers not listed below.
    auto* host = findParentComponentOfClass<AudioPlayerPanelHost>();
    if (host == nullptr)
        return;
    switch (action)
    {
        case 1: host->openHearingPersonalizationFromAudioPlayerHome(); break;
        case 2: host->openAdaptiveDriveFromAudioPlayerHome(); break;
        case 3: host->openCrossfeedFromAudioPlayerHome(); break;
        case 4: host->openHeadphoneCorrectionFromAudioPlayerHome(); break;
        case 5: host->openAIFromAudioPlayerHome(AudioPlayerPanelHost::aiPanelModeAuto); break;
        case 6: host->openAccountFromAudioPlayerHome(); break;
        case 7: host->openLearnFromAudioPlayerHome(); break;
        case 8: host->openAudioSettingsFromAudioPlayerHome(); break;
        default: break;
    }
}

// ---- the playlist card ----------------------------------------------------------------------------

void AudioPlayerPanel::storeEditedPlaylist()
{
    // The id is read before the session is replaced and is used for both steps. The engine's
    // session gets the edited rows first, so a later sync does not undo the edit; the saved
    // playlist is written when there is an id, and an unsaved one lives in the session alone.
    const auto id = player().getLoadedPlaylistId();
    player().setLoadedPlaylistSession(id, playlistComponent->getTitle(), player().getLoadedPlaylistFile(),
                                      getLoadedPlaylistTracksFromComponent(), playlistComponent->getSelectedIndex());
    if (id.isNotEmpty())
        playlists().savePlaylistTracks(id, playlistComponent->getTracks());
}

void AudioPlayerPanel::shuffleAndPlay(int shuffleState)
{
    // State 0 means shuffle was switched off, which leaves the present order alone. An empty card
    // has nothing to play.
    if (shuffleState == 0 || playlistComponent->getTracks().empty())
        return;
    auto tracks = getLoadedPlaylistTracksFromComponent();
    juce::Random random;
    // Walks from the last track to the second and swaps each with one at or before it, which gives
    // every order the same chance when the numbers are even. randomBelow can replace the generator
    // to make the order predictable, and its result is limited to 0 to i, so it cannot index
    // outside the list.
    for (int i = (int) tracks.size() - 1; i >= 1; --i)
    {
        const int j = randomBelow ? randomBelow(i + 1) : random.nextInt(i + 1);
        std::swap(tracks[(size_t) i], tracks[(size_t) juce::jlimit(0, i, j)]);
    }
    // The loaded playlist and the queue are given the same order, so the marked row in the card
    // and the position in the queue move together. Playback starts at the first shuffled track.
    player().setLoadedPlaylistTracks(tracks);
    player().replaceQueue(tracks, 0, true);
}

void AudioPlayerPanel::showPlaylistRowMenu(int row, juce::Point<int> screenPosition)
{
    const auto& rows = playlistComponent->getTracks();
    // The track's id is taken while the menu opens, because the rows can change before the user
    // chooses. A row outside the list gives an empty id, and the result handler then does nothing.
    const auto trackId = row >= 0 && row < (int) rows.size()
                             ? Track::idForPath(rows[(size_t) row].file.getFullPathName())
                             : juce::String();
    juce::PopupMenu menu;
    // The item numbers 1 to 4 are the cases of applyPlaylistRowMenuResult(), so the two lists have
    // to be changed together. A menu dismissed without a choice returns 0, which matches none of
    // them.
    menu.addItem(1, text("audioplayer_play"));
    menu.addSeparator();
    menu.addItem(2, text("audioplayer_add_to_queue"));
    menu.addItem(3, text("audioplayer_add_to_up_next"));
    menu.addSeparator();
    menu.addItem(4, text("audioplayer_remove_from_playlist"));
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetScreenArea({screenPosition.x, screenPosition.y, 1, 1}),
                       guarded<int>(*this, [row, trackId](AudioPlayerPanel& p, int result) {
                           p.applyPlaylistRowMenuResult(result, row, trackId);
                       }));
}

void AudioPlayerPanel::applyPlaylistRowMenuResult(int result, int row, const juce::String& trackId)
{
    // The row the menu opened on is found again by its track: rows changed while the menu was
    // open never make it act on another track, and a track gone since does nothing.
    const auto& rows = playlistComponent->getTracks();
    // Compares by the id derived from the file path, the same way the id was made when the menu
    // opened. It indexes without a check, so the callers test the range first.
    auto matches = [&](int r) { return Track::idForPath(rows[(size_t) r].file.getFullPathName()) == trackId; };
    int found = -1;
    // The original row is tried first, so with the same track in several rows the one that was
    // clicked is used. If the rows have moved, the first row holding that track is taken.
    if (row >= 0 && row < (int) rows.size() && matches(row))
        found = row;
    else
        for (int r = 0; r < (int) rows.size() && found < 0; ++r)
            if (matches(r))
                found = r;
    if (found < 0 || trackId.isEmpty())
        return;
    switch (result)
    {
        case 1: loadTrackAtIndex(found); break;
        case 2: player().enqueue(trackOf(rows[(size_t) found])); break;
        case 3:
        {
            // Inserts directly after the current track: with index 2 the new one goes to 3.
            // Without a current track the index is negative, and it goes to the front.
            const int i = player().getCurrentIndex();
            player().insertIntoQueue(trackOf(rows[(size_t) found]), i < 0 ? 0 : i + 1);
            break;
        }
        case 4: playlistComponent->removeTrack(found); break;
        default: break;
    }
}

void AudioPlayerPanel::dropSongsOnPlaylist(const juce::String& prefix, const std::vector<int>& rows, int insertIndex)
{
    // Rows with another prefix would be numbers into a different list, so they are ignored and not
    // looked up among the songs.
    if (prefix != "SongItem:")
        return;
    const auto& songs = libraryComponent->getSongs();
    juce::Array<juce::File> files;
    for (int row : rows)
        if (row >= 0 && row < (int) songs.size())
            files.add(songs[(size_t) row].file);
    playlistComponent->addTracks(files, insertIndex);
}

// ---- demonstration targets ------------------------------------------------------------------------

namespace
{
/** The main view a demonstration value names: 0 to 9 as a number (truncated), or a view's word. */
std::optional<AudioPlayerPanel::MainView> mainViewNamed(const juce::var& value)
{
    using V = AudioPlayerPanel::MainView;
    if (value.isInt() || value.isInt64() || value.isDouble() || value.isBool())
    {
        const double number = static_cast<double>(value);
        // Truncation goes towards zero, so -0.5 gives 0 and 9.9 gives 9, while -1 and 10 are
        // refused. The condition is written as a negation so that a value that is not a number
        // fails it as well.
        if (!(number > -1.0 && number < 10.0))
            return std::nullopt;
        return static_cast<V>((int) number);
    }
    if (!value.isString())
        return std::nullopt;
    // Case and surrounding spaces do not matter, so " Queue " finds the queue. Some views answer
    // to two words, and a word that is not in the table gives no view.
    const auto word = value.toString().trim().toLowerCase();
    static const std::pair<const char*, V> words[] = {{"home", V::Home},           {"playlistbrowser", V::Playlists},
                                                      {"playlists", V::Playlists}, {"playlistdetail", V::Playlist},
                                                      {"playlist", V::Playlist},   {"albums", V::Albums},
                                                      {"artists", V::Artists},     {"tracks", V::Tracks},
                                                      {"folders", V::Folders},     {"queue", V::Queue},
                                                      {"history", V::History},     {"search", V::Search}};
    for (const auto& [name, view] : words)
        if (word == name)
            return view;
    return std::nullopt;
}

template <typename Owner>
std::function<void()> callsOf(Owner& owner, std::function<void()> Owner::*callback)
{
    return DemoTargetRegistration::callbackAction(owner, callback);
}

// Presses the button itself instead of calling a handler, so a button that changes its own state
// on a click, such as repeat or shuffle, goes through that change as well. Nothing happens when
// the button is gone.
std::function<void()> clicks(juce::Button& button)
{
    return [safe = juce::Component::SafePointer<juce::Button>(&button)] {
        if (auto* live = safe.getComponent())
            live->triggerClick();
    };
}
} // namespace

void AudioPlayerPanel::registerDemoTargets(TargetRegistry& registry)
{
    namespace P = LegacyDemoTargetIds::Panel;
    namespace B = LegacyDemoTargetIds::Button;
    namespace C = LegacyDemoTargetIds::Control;
    using LegacyDemoRegistration::registerButton;
    using LegacyDemoRegistration::registerPanel;
    // The navigation rows and the history tabs use this, so a demonstration changes the view
    // through setMainView() and the lit buttons, the tab and the stored state follow as they do
    // for the user.
    const auto view = [this](MainView v) { return guarded<>(*this, [v](AudioPlayerPanel& p) { p.setMainView(v); }); };

    registerPanel(registry, P::audioPlayer, this, {});
    registerPanel(registry, P::audioPlayerTopBar, topBar.get(), {});
    if (topBar != nullptr)
    {
        auto& bar = *topBar;
        registerButton(registry, B::audioPower, &bar.getPowerButton(), clicks(bar.getPowerButton()), {});
        registerButton(registry, B::audioReset, &bar.getResetTransportButton(),
                       callsOf(bar, &AudioPlayerTopBarComponent::onResetTransport), {});
        registerButton(registry, B::audioDismiss, &bar.getDismissButton(),
                       callsOf(bar, &AudioPlayerTopBarComponent::onDismiss), {});
        registerButton(registry, B::audioHomeNav, &bar.getHomeButton(),
                       callsOf(bar, &AudioPlayerTopBarComponent::onHome), {});
        registerButton(registry, B::audioSearchNav, &bar.getSearchButton(),
                       callsOf(bar, &AudioPlayerTopBarComponent::onSearchRequested), {});
    }
    if (navigation != nullptr)
    {
        auto& rows = navigation->getContent();
        registerButton(registry, B::audioNavHome, rows.homeAnchor.get(), view(MainView::Home), {});
        registerButton(registry, B::audioNavAlbums, rows.albumsAnchor.get(), view(MainView::Albums), {});
        registerButton(registry, B::audioNavArtists, rows.artistsAnchor.get(), view(MainView::Artists), {});
        registerButton(registry, B::audioNavTracks, rows.tracksAnchor.get(), view(MainView::Tracks), {});
        registerButton(registry, B::audioNavFolders, rows.foldersAnchor.get(), view(MainView::Folders), {});
        registerButton(registry, B::audioNavPlaylists, rows.playlistsAnchor.get(), view(MainView::Playlists), {});
    }
    registerPanel(registry, P::audioPlayerHome, homeComponent.get(), {});
    registerPanel(registry, P::audioPlayerSearch, searchComponent.get(), {});
    registerPanel(registry, P::audioPlayerLibrary, libraryComponent.get(), {});
    registerPanel(registry, P::audioPlayerPlaylist, playlistComponent.get(), {});
    registerPanel(registry, P::audioPlayerTransport, playerComponent.get(), {});
    registerPanel(registry, P::audioPlayerHistory, historyComponent.get(), {});

    // The registry may outlive the panel, so the getter and setter hold a SafePointer. Once the
    // panel is gone the getter returns an empty value and the setter does nothing; a value that
    // names no view is ignored too.
    const juce::Component::SafePointer<AudioPlayerPanel> safe(this);
    LegacyDemoRegistration::registerState(
        registry, LegacyDemoTargetIds::State::audioPlayerMainView,
        [safe]() -> juce::var { return safe != nullptr ? juce::var((int) safe->mainView) : juce::var(); },
        [safe](const juce::var& value) {
            if (const auto v = mainViewNamed(value); v.has_value() && safe != nullptr)
                safe->setMainView(*v);
        });

    auto& card = *playerComponent;
    registerButton(registry, B::audioPlayPause, &card.getPlayPauseButton(),
                   callsOf(card, &AudioPlayerComponent::onPlayPauseClicked), {});
    registerButton(registry, B::audioPrev, &card.getPreviousButton(),
                   callsOf(card, &AudioPlayerComponent::onPreviousClicked), {});
    registerButton(registry, B::audioNext, &card.getNextButton(), callsOf(card, &AudioPlayerComponent::onNextClicked),
                   {});
    registerButton(registry, B::audioRepeat, &card.getRepeatButton(), clicks(card.getRepeatButton()), {});
    registerButton(registry, B::audioQueue, &card.getQueueButton(),
                   callsOf(card, &AudioPlayerComponent::onQueueClicked), {});
    registerButton(registry, B::audioDevicesBtn, &card.getAudioSettingsButton(),
                   callsOf(card, &AudioPlayerComponent::onAudioSettingsClicked), {});
    registerButton(registry, B::audioVolumeBtn, &card.getVolumeButton(),
                   callsOf(card, &AudioPlayerComponent::onVolumeClicked), {});

    auto& list = *playlistComponent;
    registerButton(registry, B::playlistPlay, &list.getPlayButton(),
                   callsOf(list, &AudioPlaylistComponent::onPlayClicked), {});
    registerButton(registry, B::playlistShuffle, &list.getShuffleButton(), clicks(list.getShuffleButton()), {});
    registerButton(registry, B::playlistAddAllToQueue, &list.getAddButton(),
                   callsOf(list, &AudioPlaylistComponent::onAddClicked), {});
    registerButton(registry, B::playlistEdit, &list.getEditButton(),
                   callsOf(list, &AudioPlaylistComponent::onEditClicked), {});
    registerButton(registry, B::playlistDelete, &list.getDeleteButton(),
                   callsOf(list, &AudioPlaylistComponent::onDeleteClicked), {});

    auto& history = *historyComponent;
    // The two clear targets call the component's own methods and not its buttons, so they need a
    // guard of their own.
    const juce::Component::SafePointer<AudioHistoryComponent> safeHistory(&history);
    registerButton(registry, B::historyAddToQueue, &history.addToQueueButton, clicks(history.addToQueueButton), {});
    registerButton(registry, B::historyAddToPlaylist, &history.addToPlaylistButton, clicks(history.addToPlaylistButton),
                   {});
    registerButton(registry, B::historyClearHistory, &history.clearHistoryButton,
                   [safeHistory] {
                       if (safeHistory != nullptr)
                           safeHistory->clearHistory();
                   },
                   {});
    registerButton(registry, B::historyClearQueue, &history.clearQueueButton,
                   [safeHistory] {
                       if (safeHistory != nullptr)
                           safeHistory->clearQueue();
                   },
                   {});
    registerButton(registry, B::historyClose, &history.closeButton,
                   callsOf(history, &AudioHistoryComponent::onCloseRequested), {});
    // The tabs switch the main view and do not call showTab() themselves, so mainView and the
    // visible tab cannot drift apart.
    registerButton(registry, B::historyQueueTab, &history.upNextTabTarget, view(MainView::Queue), {});
    registerButton(registry, B::historyHistoryTab, &history.historyTabTarget, view(MainView::History), {});

    auto& library = *libraryComponent;
    const juce::Component::SafePointer<AudioLibraryComponent> safeLibrary(&library);
    registerButton(registry, B::libraryClose, &library.getCollapseButton(), clicks(library.getCollapseButton()), {});
    registerButton(registry, B::libraryPrimary, &library.getAddButton(), clicks(library.getAddButton()), {});
    registerButton(registry, B::librarySecondary, &library.getRemoveButton(), clicks(library.getRemoveButton()), {});
    registerButton(registry, B::libraryQueue, &library.getQueueButton(),
                   callsOf(library, &AudioLibraryComponent::onQueueSelectedPlaylist), {});
    registerButton(registry, B::libraryBack, &library.getUpButton(),
                   [safeLibrary] {
                       if (safeLibrary != nullptr)
                           safeLibrary->navigateUp();
                   },
                   {});

    // The device sheet and the volume popup exist when there are models, so their targets are
    // missing from the registry otherwise.
    if (audioDevicesPanel != nullptr)
    {
        auto& sheet = *audioDevicesPanel;
        // The sliding surface is registered when the sheet has one, and the sheet component as a
        // whole stands in when it does not.
        registerPanel(registry, P::audioDevicesDrawer,
                      sheet.sheetSurface != nullptr ? static_cast<juce::Component*>(sheet.sheetSurface.get()) : &sheet,
                      {});
        if (sheet.outputSection != nullptr)
            sheet.outputSection->registerDemoTargets(
                registry, P::audioDevicesOutputSection, {}, C::audioDevicesOutputVolume,
                "Adjust the desktop system output volume shown above the shared audio settings controls.");
        if (sheet.audioSettings != nullptr)
            sheet.audioSettings->registerDemoTargets(
                registry,
                {P::audioPlayerAudioSettings, B::audioPlayerAudioSettingsClose, P::audioPlayerAudioSettingsViewport,
                 P::audioPlayerAudioSettingsDeviceSelector, C::audioPlayerAudioSettingsMuteInput,
                 C::audioPlayerAudioSettingsOutputDevice, C::audioPlayerAudioSettingsInputDevice,
                 C::audioPlayerAudioSettingsSampleRate, C::audioPlayerAudioSettingsBufferSize});
    }
    if (volumePopup != nullptr)
        if (auto* section = volumePopup->getOutputSection())
            section->registerDemoTargets(registry, P::audioPlayerVolumePopup, C::audioPlayerOutputVolume);
}
