#pragma once
// The desktop music player's panel: a rounded panel that slides in over its host editor with a top
// bar, a navigation column, one main view at a time (home, library lists, the loaded playlist,
// albums and artists, queue and history, search), the transport card and three overlays (the
// audio-devices sheet, the output-volume popup and the file-information sheet). The panel keeps
// no player state of its own: the process's PlayerController and PlaylistManager are the source,
// and every mirror rebuilds a child's list from them. Its inner components have headers of their
// own:
//   NavigationComponent       desktop/player/PlayerNavigationComponent.h
//   LibrarySearchComponent    desktop/player/PlayerLibraryLists.h
//   PlaylistBrowserComponent  desktop/player/PlayerLibraryLists.h
//   VolumePopup               desktop/player/PlayerVolumePopup.h
// The inner components own no player state: the panel tells them what is current and carries out
// what they report through their callbacks.
//
// The panel is built hidden; show slides it in from its parent's right edge in 300 ms (8 ms ticks
// on the slide timeline's clock, which tests replace and tick by hand), hide slides it out. Without
// a parameter tree it has no dynamic background, no audio-devices sheet and no volume popup.
// Its destructor writes the state properties, the library (when its folders changed here: the
// file is shared with every other library), "player_playlist.json" and the history, each file
// atomically.
//
// Threads: the message thread. Player, playlist, language and parameter notices from elsewhere,
// and setMainView, show, hide, toggle, setPlayerEnabled and the overlay toggles called elsewhere,
// are posted there and dropped once the panel is gone.

#include "common/LocaleListener.h"
#include "processor/player/PlayerController.h"
#include "desktop/player/AudioPlayerSearchController.h"
#include "ui/dialogs/DialogOverlayLayer.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/FrostedGlassCard.h"
#include "ui/widgets/RoundedPanelBase.h"
#include "ui/widgets/SlideTimeline.h"

#include "common/ViewModels.h"
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AudioDevicesPanel;
class AudioHistoryComponent;
class AudioHomeComponent;
class AudioLibraryComponent;
class AudioPlayerComponent;
class AudioPlayerProcessor;
class AudioPlayerTopBarComponent;
class AudioPlaylistComponent;
class AudioSearchComponent;
class CustomConfirmDialog;
class CustomInputDialog;
class CustomNotificationDialog;
class DynamicBackgroundContainer;
class ONYRLimiterAudioProcessor;
class PlayerFileInfoPanel;
class PlayerPanelMetricsPresenter;
class TargetRegistry;
struct PlaylistItem;

class AudioPlayerPanel : public RoundedPanelBase,
                         public Theme::ThemeRefreshable,
                         private juce::Timer,
                         public ParameterListener,
                         public PlayerController::Listener,
                         public LocaleListener
{
public:
    /** The main view showing; stored as its number. */
    enum class MainView : int
    {
        Home = 0,
        Playlists = 1,
        Playlist = 2,
        Albums = 3,
        Artists = 4,
        Tracks = 5,
        Folders = 6,
        Queue = 7,
        History = 8,
        Search = 9
    };

    class NavigationComponent;
    class LibrarySearchComponent;
    class PlaylistBrowserComponent;
    class VolumePopup;

    /** Calls its update every 250 ms once started; tests call timerCallback themselves. */
    class MetricsUpdateTimer : public juce::Timer
    {
    public:
        static constexpr int intervalMs = 250;

        explicit MetricsUpdateTimer(std::function<void()> updateToCall) : update(std::move(updateToCall)) {}
        ~MetricsUpdateTimer() override { stopTimer(); }

        /** Runs one update, then refreshes every intervalMs. */
        void start()
        {
            timerCallback();
            startTimer(intervalMs);
        }
        void timerCallback() override
        {
            if (update)
                update();
        }

    private:
        std::function<void()> update;
    };

    /** Where the volume popup's 168-px card goes in an area of w by h for a volume button centred
        at anchorX (the popup's coordinates). */
    static juce::Rectangle<int> volumeCardBounds(int w, int h, int anchorX);
    /** Where the file-information card goes in an area of w by h; anchorX is the summary button's
        centre, or below 0 without one. */
    static juce::Rectangle<int> fileInfoCardBounds(int w, int h, int anchorX);

    static constexpr int minNavWidth = 180;
    static constexpr int maxNavWidth = 360;
    static constexpr int defaultNavWidth = 240;

    /** The models and the processor may be absent. Message thread. */
    AudioPlayerPanel(AudioPlayerProcessor& player, std::optional<ViewModels> models,
                     ONYRLimiterAudioProcessor* processor);
    ~AudioPlayerPanel() override;

    // Filled by the host; the panel never fills them itself.
    std::function<void()> onShown;
    std::function<void()> onHidden;
    std::function<void(bool)> onPlayerActiveChanged;
    std::function<void(bool)> onVisibilityChanged;
    std::function<void()> onBroughtToFront;
    /** Where the host wants the top bar's home-and-search cluster, in the panel's coordinates. */
    std::function<juce::Rectangle<int>()> searchAreaProvider;

    // ---- visibility, overlays, the player switch ------------------------------------------------
    void show();
    void hide();
    void toggle();
    void setPlayerEnabled(bool enabled);
    void toggleVolumePopup();
    void hideVolumePopup();
    void toggleFileInfoPanel();
    void hideFileInfoPanel();
    void toggleAudioDevicesPanel();
    void hideAudioDevicesPanel(bool immediately);
    void updateAudioDevicesPanelState(bool open);
    void layoutVolumePopup();
    void layoutFileInfoPanel();

    // ---- views ----------------------------------------------------------------------------------
    void setMainView(MainView view);
    void updateMainViewVisibility();
    void refreshChildTooltips();
    void refreshLibrarySearchView();

    // ---- the engine in step ---------------------------------------------------------------------
    void syncHistoryFromController();
    void syncTrackFromController();
    void syncQueueFromController();
    void syncLoadedPlaylistFromController();
    std::vector<PlayerController::Track> getLoadedPlaylistTracksFromComponent() const;
    void loadTrackAtIndex(int index);
    void loadPlaylistFromBrowser(int index, bool play);
    void saveStateToVTS();
    void updateMetrics();
    /** Reopens the standalone device with its setup and resets the playback session. */
    void resetTransport();

    /** The panel's demonstration targets (sub-panels, buttons, navigation rows, the two volume
        controls and the main-view state). */
    void registerDemoTargets(TargetRegistry& registry);

    // ---- state, for the host and tests ----------------------------------------------------------
    MainView getMainView() const noexcept { return static_cast<MainView>(mainView); }
    MainView getViewBeforeQueueOrHistory() const noexcept { return static_cast<MainView>(viewBeforeQueueOrHistory); }
    int getNavPlaylistIndex() const noexcept { return navPlaylistIndex; }
    int getNavWidth() const noexcept { return navWidth; }
    bool isExpanded() const noexcept { return expanded; }
    bool isSlidingIn() const noexcept { return slidingIn; }
    float getSlideProgress() const noexcept { return slideProgress; }
    bool isSliding() const noexcept { return isTimerRunning(); }
    bool isPlayerEnabled() const noexcept { return playerEnabled; }
    bool isVolumePopupOpen() const noexcept { return volumePopupVisible; }
    bool isFileInfoOpen() const noexcept { return fileInfoVisible; }
    juce::Rectangle<int> getDividerBounds() const noexcept { return dividerBounds; }
    juce::Rectangle<int> getMainViewArea() const noexcept { return volumePopupBounds; }
    void setTopBarInset(int inset);
    /** The slide's clock; tests put their own in place and call timerCallback. */
    SlideTimeline& getSlideTimeline() noexcept { return slide; }
    MetricsUpdateTimer& getMetricsTimer() noexcept { return metricsTimer; }
    void timerCallback() override;

    AudioPlayerTopBarComponent* getTopBar() const noexcept { return topBar.get(); }
    NavigationComponent* getNavigation() const noexcept { return navigation.get(); }
    AudioHomeComponent* getHomeComponent() const noexcept { return homeComponent.get(); }
    AudioSearchComponent* getSearchComponent() const noexcept { return searchComponent.get(); }
    PlaylistBrowserComponent* getPlaylistBrowser() const noexcept { return playlistBrowser.get(); }
    LibrarySearchComponent* getLibrarySearch() const noexcept { return librarySearch.get(); }
    AudioLibraryComponent* getLibraryComponent() const noexcept { return libraryComponent.get(); }
    AudioPlaylistComponent* getPlaylistComponent() const noexcept { return playlistComponent.get(); }
    AudioPlayerComponent* getPlayerComponent() const noexcept { return playerComponent.get(); }
    AudioHistoryComponent* getHistoryComponent() const noexcept { return historyComponent.get(); }
    AudioDevicesPanel* getAudioDevicesPanel() const noexcept { return audioDevicesPanel.get(); }
    VolumePopup* getVolumePopup() const noexcept { return volumePopup.get(); }
    PlayerFileInfoPanel* getFileInfoPanel() const noexcept { return fileInfoPanel.get(); }
    DialogOverlayLayer& getDialogOverlay() noexcept { return dialogOverlay; }
    CustomConfirmDialog* getConfirmDialog() const noexcept { return confirmDialog.get(); }
    CustomInputDialog* getInputDialog() const noexcept { return inputDialog.get(); }
    CustomNotificationDialog* getNoticeDialog() const noexcept { return noticeDialog.get(); }
    AudioPlayerSearchController& getSearchController() noexcept { return searchController; }

    // ---- commands (the children's callbacks lead here) ------------------------------------------
    void showCreatePlaylistDialog();
    void showNewPlaylistFromFilesDialog(const std::vector<juce::File>& files);
    void showRenameLoadedPlaylistDialog();
    void showDeleteSelectedPlaylistDialog();
    void showDeleteLoadedPlaylistDialog();
    void addFilesToSavedPlaylist(const std::vector<juce::File>& files, const juce::String& playlistId);
    void addSongsToSavedPlaylist(int playlistIndex, const std::vector<int>& songRows);
    void showDuplicateSongsNotice(const std::vector<juce::File>& files, const juce::String& playlistName);
    void playHistoryEntry(int row);
    void playUpNextEntry(int row);
    void rebuildEngineQueueFromUpNext();
    void writeHistoryToEngine();
    void leaveQueueOrHistory();
    void queueHistoryRows(const std::vector<int>& rows);
    void insertDroppedIntoUpNext(const juce::String& prefix, const std::vector<int>& rows, int insertIndex);
    void togglePlayPause();
    void previousTrack();
    void nextTrack();
    void playSingleFile(const juce::File& file);
    void queueSelectedSavedPlaylist();
    void playNextFiles(const std::vector<juce::File>& files);
    void chooseListeningAction(int action, const juce::File& file);
    void chooseFeatureAction(int action);
    void storeEditedPlaylist();
    void shuffleAndPlay(int state);
    /** The playlist card's row menu's answer (1 play, 2 queue, 3 up next, 4 remove). */
    void applyPlaylistRowMenuResult(int result, int row, const juce::String& trackId);
    void dropSongsOnPlaylist(const juce::String& prefix, const std::vector<int>& rows, int insertIndex);
    /** The random source of shuffleAndPlay: a number in [0, bound); empty, a seeded juce::Random. */
    std::function<int(int)> randomBelow;

    // ---- Component, theme, listeners ------------------------------------------------------------
    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void refreshThemeColours() override;
    void parameterChanged(ParamId id, float newValue) override;
    void onQueueChanged() override;
    void onTrackChanged(int index, const PlayerController::Track* track) override;
    void onTransportStateChanged(PlayerController::TransportState state) override;
    void onPlayerEnabledChanged(bool enabled) override;
    void onRepeatModeChanged(PlayerController::RepeatMode mode) override;
    void onHistoryChanged() override;
    void onLoadedPlaylistChanged() override;
    void localeChanged() override;

private:
    void buildOverlays();
    void connectRequests();
    void wireCallbacks();
    void wireNavigationAndLibrary();
    void wireHistoryAndTransport();
    void wirePlaylistCard();
    void restoreState();
    void clearChildCallbacks();
    void saveFiles();
    void applyPlayerEnabled(bool enabled);
    void applyDemoPlayerSwitch(bool enabled);
    void resetLibraryFolderNavigation();
    void prepareHistoryTab(int tab);
    void captureOverlayBackgrounds();
    int upperNavWidth() const;
    bool isInDividerZone(juce::Point<int> p) const;
    void showPlaylistRowMenu(int row, juce::Point<int> screenPosition);
    void refreshNavigationRows();
    void refreshLibraryPlaylists();
    void reloadPlaylistList();
    void addItemsToSavedPlaylist(const juce::String& id, const juce::String& name,
                                 const std::vector<PlaylistItem>& items);

    AudioPlayerProcessor& playerProcessor;
    std::optional<ViewModels> models;
    ONYRLimiterAudioProcessor* processor;

    std::unique_ptr<AudioPlayerTopBarComponent> topBar;
    std::unique_ptr<NavigationComponent> navigation;
    std::unique_ptr<AudioHomeComponent> homeComponent;
    std::unique_ptr<AudioSearchComponent> searchComponent;
    std::unique_ptr<PlaylistBrowserComponent> playlistBrowser;
    std::unique_ptr<LibrarySearchComponent> librarySearch;
    std::unique_ptr<AudioLibraryComponent> libraryComponent;
    std::unique_ptr<AudioPlaylistComponent> playlistComponent;
    std::unique_ptr<AudioPlayerComponent> playerComponent;
    std::unique_ptr<AudioHistoryComponent> historyComponent;
    std::unique_ptr<AudioDevicesPanel> audioDevicesPanel;
    std::unique_ptr<VolumePopup> volumePopup;
    std::unique_ptr<PlayerFileInfoPanel> fileInfoPanel;
    FrostedGlassCard frostedBackground;
    std::unique_ptr<DynamicBackgroundContainer> dynamicBackground;

    bool expanded = false;
    float slideProgress = 0.0f;
    bool slidingIn = false;
    bool playerEnabled = false;
    int mainView = static_cast<int>(MainView::Home);
    int viewBeforeQueueOrHistory = static_cast<int>(MainView::Home);
    int navPlaylistIndex = -1;
    int topBarInset = 0;
    int navWidth = defaultNavWidth;
    bool draggingDivider = false;
    int dragStartX = 0;
    int dragStartNavWidth = defaultNavWidth;
    juce::Rectangle<int> dividerBounds;
    bool volumePopupVisible = false;
    juce::Rectangle<int> volumePopupBounds;
    bool fileInfoVisible = false;
    juce::Rectangle<int> fileInfoBounds;
    SlideTimeline slide;
    DialogOverlayLayer dialogOverlay;
    std::unique_ptr<CustomConfirmDialog> confirmDialog;
    std::unique_ptr<CustomInputDialog> inputDialog;
    std::unique_ptr<CustomNotificationDialog> noticeDialog;
    AudioPlayerSearchController searchController;
    MetricsUpdateTimer metricsTimer;
    int mirroredUpNextCount = 0; // engine entries after the current one that the up-next list shows
    std::unique_ptr<PlayerPanelMetricsPresenter> metrics;
    ParameterListening demoPlayerListening; // "demoPlayerEnabled", while the panel lives

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AudioPlayerPanel)
};
