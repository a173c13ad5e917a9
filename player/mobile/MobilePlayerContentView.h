#pragma once
// The host of the phone-style music library screen: it owns the landing page, the queue and
// history, the track list, the saved-playlist list and the playlist detail, shows one of them at
// a time, keeps a back stack of where the listener came from, and carries out the track and
// playlist actions those views ask for (play now or next, queue, new playlists from tracks,
// appends to saved playlists on a background job, open, create, rename and delete playlists).
// At construction it creates the player state files that are missing; it rewrites none.
//
// Threads: the message thread; navigateToSubView and goBack post themselves when called
// elsewhere.

#include "player/mobile/MobileLibraryView.h"
#include "ui/widgets/RoundedPanelBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

class AudioPlayerProcessor;
class AudioPlaylistComponent;
class CustomConfirmDialog;
class CustomInputDialog;
class MacSecurityScopedBookmarks;
class MobileLibraryLandingPanel;
class MobilePlaylistDetailView;
class MobilePlaylistView;
class MobileQueueView;
class ProcessorModels;
class PlayerController;
class PlaylistManager;

class MobilePlayerContentView : public RoundedPanelBase
{
public:
    enum class SubView : int
    {
        Landing = 0,
        Queue = 1,
        Library = 2,
        Playlists = 3,
        PlaylistDetail = 4
    };

    /** What a host of its own uses in place of the process's services (tests). */
    struct Services
    {
        AudioPlayerProcessor* player = nullptr; // no sub-views beyond the landing page when null
        PlayerController* controller = nullptr;
        PlaylistManager* playlists = nullptr;
        MacSecurityScopedBookmarks* bookmarks = nullptr;
    };

    /** On the processor's music player. */
    explicit MobilePlayerContentView(ProcessorModels& models);
    explicit MobilePlayerContentView(const Services& services);
    ~MobilePlayerContentView() override;

    std::function<void(SubView)> onSubViewChanged;
    std::function<void()> onPlaylistOpened;

    void resized() override;
    void paintContent(juce::Graphics&) override {}
    void updateVisibility();
    void createSubViewsIfNeeded();
    void navigateToSubView(SubView target, bool push);
    void goBack();
    void showLanding();
    void showSubView(SubView ignored);
    void showLibraryMode(MobileLibraryView::DisplayMode ignored);
    void showPlaylistDetail();

    // The track actions of the track list.
    void playNow(const juce::File& file);
    void addToQueue(const juce::File& file);
    void playNext(const juce::File& file);
    void createPlaylistWithFiles(const std::vector<juce::File>& files);
    void addFilesToSavedPlaylist(const std::vector<juce::File>& files, const juce::String& playlistId);
    void addFilesToQueue(const std::vector<juce::File>& files);
    void playFilesNext(const std::vector<juce::File>& files);
    // The playlist actions of the saved-playlist list.
    void openPlaylist(const juce::File& playlistFile);
    void createSavedPlaylist();
    void renamePlaylist(const juce::File& playlistFile);
    void deletePlaylist(const juce::File& playlistFile);

    SubView getCurrentSubView() const noexcept { return currentSubView; }
    const std::vector<SubView>& getBackStack() const noexcept { return backStack; }
    MobileLibraryLandingPanel& getLandingPanel() noexcept { return *landingPanel; }
    MobileQueueView* getQueueView() const noexcept { return queueView.get(); }
    MobileLibraryView* getLibraryView() const noexcept { return libraryView.get(); }
    MobilePlaylistView* getPlaylistsView() const noexcept { return playlistsView.get(); }
    MobilePlaylistDetailView* getPlaylistDetailView() const noexcept { return playlistDetailView.get(); }
    AudioLibraryComponent* getLibraryComponent() const noexcept { return libraryComponent.get(); }
    CustomInputDialog* getInputDialog() const noexcept { return activeInputDialog.get(); }
    CustomConfirmDialog* getConfirmDialog() const noexcept { return activeConfirmDialog.get(); }

    /** Creates the player state files of the product's state folder that are missing. */
    static void createMissingStateFiles(PlayerController& controller);

private:
    void wireLanding();
    void refreshQueue();
    void openInDetail(bool rescan);
    void askForName(std::function<void(const juce::String&)> withName);
    std::optional<std::pair<juce::String, juce::String>> findPlaylist(const juce::File& file) const;
    juce::Component* dialogParent();

    Services services;
    PlayerController& controller;
    PlaylistManager& playlists;
    MacSecurityScopedBookmarks& bookmarks;
    SubView currentSubView = SubView::Landing;
    std::vector<SubView> backStack;
    std::unique_ptr<MobileLibraryLandingPanel> landingPanel;
    std::unique_ptr<MobileQueueView> queueView;
    std::unique_ptr<MobileLibraryView> libraryView;
    std::unique_ptr<MobilePlaylistView> playlistsView;
    std::unique_ptr<MobilePlaylistDetailView> playlistDetailView;
    std::unique_ptr<CustomInputDialog> activeInputDialog;
    std::unique_ptr<CustomConfirmDialog> activeConfirmDialog;
    std::unique_ptr<AudioPlaylistComponent> playlistComponent;
    std::unique_ptr<AudioLibraryComponent> libraryComponent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MobilePlayerContentView)
};
