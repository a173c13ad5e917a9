#pragma once
// The phone-layout page of the player's loaded playlist: a header (artwork tile, name, track count,
// play and shuffle), an action row (Add Songs, Reorder, Sort, Manage), the track table and an
// empty-state text, plus a browser mode (six quick buttons for the most recently changed saved
// playlists above an embedded playlist list) that stays closed in this system.
//
// Every edit of the track list goes through applyLoadedPlaylistTracks, which writes the playlist
// file (each track with its own title and artist) and the player's loaded playlist; with no saved
// playlist loaded, a name is asked for first and the working tracks go into the new playlist. A
// rename or delete of the loaded playlist acts only while the playlist the prompt opened for is
// still the loaded one. Playlists are found by exact path.
//
// Threads: the message thread; the player and locale notices from elsewhere are posted there.

#include "common/LocaleListener.h"
#include "processor/player/PlayerController.h"
#include "processor/player/PlaylistItem.h"
#include "processor/player/PlaylistManager.h"
#include "player/library/DraggableTableComponent.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/RoundedPanelBase.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AudioPlayerProcessor;
class CustomConfirmDialog;
class CustomInputDialog;
class MobilePlaylistView;
class TargetRegistry;

class MobilePlaylistDetailView : public RoundedPanelBase,
                                 public Theme::ThemeRefreshable,
                                 public PlayerController::Listener,
                                 public LocaleListener
{
public:
    class ArtworkPanel : public RoundedPanelBase
    {
    public:
        void paintContent(juce::Graphics& g) override;
        friend class MobilePlaylistDetailView;
    };
    class TrackTableDataSource;

    static constexpr int quickSlots = 6;
    // Menu item ids.
    static constexpr int manageRename = 1, manageDelete = 2, manageDeleteSong = 3;
    static constexpr int sortAscending = 1, sortDescending = 2;

    /** Answers with the chosen files, or none when cancelled. */
    using FileChooserLauncher = std::function<void(std::function<void(const juce::Array<juce::File>&)>)>;

    explicit MobilePlaylistDetailView(AudioPlayerProcessor& player);
    /** On the given controller and playlist manager (tests). */
    MobilePlaylistDetailView(AudioPlayerProcessor& player, PlayerController& controller, PlaylistManager& playlists);
    ~MobilePlaylistDetailView() override;

    /** Replaces the system's file chooser (tests). */
    FileChooserLauncher fileChooserLauncher;

    void setBrowserVisible(bool visible);
    bool isBrowserVisible() const noexcept { return browserVisible; }
    void applyThemeColours();
    void refreshFromPlayerState();
    void refreshBrowserQuickButtons();
    void registerDemoTargets(TargetRegistry& registry);

    // Operations.
    void promptForPlaylistName(const juce::String& title, const juce::String& message, const juce::String& initial,
                               std::function<void(const juce::String&)> withName);
    void requestCreatePlaylist();
    void loadPlaylistFromFile(const juce::File& file);
    void requestQuickButton(int slot);
    void renameSavedPlaylist(const juce::File& file);
    void deleteSavedPlaylist(const juce::File& file);
    void ensureSavedPlaylistLoaded(std::function<void()> then);
    void applyLoadedPlaylistTracks(const std::vector<PlayerController::Track>& newTracks, int selectionIndex);
    void showManageMenu();
    void handleManageMenuResult(int result);
    void renameLoadedPlaylist();
    void deleteLoadedPlaylist();
    void deleteSelectedSong();
    void showSortMenu();
    void sortTracks(bool ascending);
    void addFilesToLoadedPlaylist();
    /** The kept files of a choice, appended to the loaded playlist (after the background check). */
    void addCheckedFiles(const std::vector<juce::File>& files);
    void requestPlay();
    void requestShuffle();
    /** A row dropped at a gap of the table (counted before the move). */
    void moveRow(int from, int to);

    /** The items a playlist file stores for tracks: each track's own title and artist. */
    static std::vector<PlaylistItem> itemsOf(const std::vector<PlayerController::Track>& tracks);

    const std::vector<PlayerController::Track>& getTracks() const noexcept { return tracks; }
    const std::vector<std::pair<juce::String, juce::String>>& getRowTexts() const noexcept { return rowTexts; }
    const std::array<juce::String, quickSlots>& getQuickPlaylistIds() const noexcept { return quickPlaylistIds; }
    const juce::Label& getTitleLabel() const noexcept { return titleLabel; }
    const juce::Label& getSubtitleLabel() const noexcept { return subtitleLabel; }
    const juce::Label& getArtworkCaptionLabel() const noexcept { return artworkCaptionLabel; }
    const juce::Label& getArtworkCountLabel() const noexcept { return artworkCountLabel; }
    const juce::Label& getEmptyStateLabel() const noexcept { return emptyStateLabel; }
    ToggleIconButtonComponent& getPlayButton() noexcept { return *playButton; }
    ToggleIconButtonComponent& getShuffleButton() noexcept { return *shuffleButton; }
    HorizontalButton& getAddSongsButton() noexcept { return *addSongsButton; }
    HorizontalButton& getReorderButton() noexcept { return *reorderButton; }
    HorizontalButton& getSortButton() noexcept { return *sortButton; }
    HorizontalButton& getManageButton() noexcept { return *manageButton; }
    HorizontalButton& getQuickButton(int slot) noexcept { return *quickButtons[(size_t) slot]; }
    DraggableTableComponent& getTrackTable() noexcept { return *trackTable; }
    MobilePlaylistView& getPlaylistBrowser() noexcept { return *playlistBrowser; }
    ArtworkPanel& getArtworkPanel() noexcept { return *artworkPanel; }
    CustomInputDialog* getInputDialog() const noexcept { return activeInputDialog.get(); }
    CustomConfirmDialog* getConfirmDialog() const noexcept { return activeConfirmDialog.get(); }

    void resized() override;
    void paintContent(juce::Graphics& g) override;
    void refreshThemeColours() override;
    void onTrackChanged(int index, const PlayerController::Track* track) override;
    void onLoadedPlaylistChanged() override;
    void onShuffleModeChanged(PlayerController::ShuffleMode mode) override;
    void localeChanged() override;

private:
    void applyPanelLook(RoundedPanelBase& panel);
    std::optional<PlaylistManager::PlaylistInfo> findByFile(const juce::File& file) const;
    std::optional<PlaylistManager::PlaylistInfo> findById(const juce::String& id) const;
    void showConfirm(const juce::String& title, const juce::String& message, std::function<void(bool)> answer);
    void rescanAndRefresh();
    void finishRename(const juce::String& id, const juce::String& newName);
    void confirmDelete(const juce::String& id, const juce::String& message);
    juce::Component* dialogParent();

    AudioPlayerProcessor& processor;
    PlayerController& controller;
    PlaylistManager& playlists;
    std::unique_ptr<ArtworkPanel> artworkPanel;
    RoundedPanelBase trackListPanel;
    RoundedPanelBase quickButtonPanel;
    juce::Label artworkCaptionLabel, artworkCountLabel, titleLabel, subtitleLabel, emptyStateLabel;
    std::unique_ptr<ToggleIconButtonComponent> playButton, shuffleButton;
    std::unique_ptr<HorizontalButton> addSongsButton, reorderButton, sortButton, manageButton;
    std::array<std::unique_ptr<HorizontalButton>, quickSlots> quickButtons;
    std::array<juce::String, quickSlots> quickPlaylistIds;
    std::unique_ptr<TrackTableDataSource> trackDataSource;
    std::unique_ptr<DraggableTableComponent> trackTable;
    std::unique_ptr<MobilePlaylistView> playlistBrowser;
    std::unique_ptr<CustomInputDialog> activeInputDialog;
    std::unique_ptr<CustomConfirmDialog> activeConfirmDialog;
    std::vector<PlayerController::Track> tracks;
    std::vector<std::pair<juce::String, juce::String>> rowTexts;
    bool browserVisible = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MobilePlaylistDetailView)
};
