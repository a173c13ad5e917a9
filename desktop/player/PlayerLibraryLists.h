#pragma once
// Two list cards of the player panel on the shared drag-and-drop list, each a title line over a
// list of 54-px rows with two lines of text:
// - LibrarySearchComponent: the library's songs grouped by album or artist ("Unknown Album" and
//   "Unknown Artist" for empty keys; groups in exact, case-sensitive code-point order, so "B"
//   comes before "a"), or as a flat list of tracks. It takes the songs from the library component,
//   whose folder walk runs on the library's background job; the rows follow once the walk's result
//   has been applied on the message thread, and only the newest request is shown.
// - PlaylistBrowserComponent: the saved playlists with their track counts, each row read from
//   PlaylistManager under its lock when it is painted (a row beyond the list reads "Playlist");
//   change notices from another thread are handled on the message thread.
//
// Threads: the message thread (playlist notices from elsewhere are posted there).

#include "processor/player/PlaylistManager.h"
#include "player/library/AudioLibraryComponent.h"
#include "player/library/DraggableTableComponent.h"
#include "desktop/player/AudioPlayerPanel.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/RoundedPanelBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/** What both cards share: the panel surface, a title line (16 pt bold) over a list of 54-px rows
    without drag-out or selection bar, 10 px inside the card with a 6-px gap. Each card makes itself
    the list's data source once it is fully built. */
class PlayerListCard : public RoundedPanelBase,
                       public Theme::ThemeRefreshable,
                       public DraggableTableComponent::DataSource
{
public:
    PlayerListCard(const juce::String& tableName, const juce::String& dragPrefix);
    ~PlayerListCard() override;

    DraggableTableComponent& getTable() noexcept { return *table; }
    juce::Label& getTitleLabel() noexcept { return titleLabel; }

    void resized() override;
    void refreshThemeColours() override;
    /** Rows never move in these lists. */
    void onRowMoved(int fromRow, int insertIndex) override;

protected:
    /** A row's highlight (selected or hovered), then its two lines of text. */
    static void paintTwoLineRow(juce::Graphics& g, int width, int height, bool isSelected, bool isHovered, int top,
                                int inner, const juce::String& first, const juce::String& second);

    juce::Label titleLabel;
    std::unique_ptr<DraggableTableComponent> table;

private:
    JUCE_DECLARE_NON_COPYABLE(PlayerListCard)
};

class AudioPlayerPanel::LibrarySearchComponent : public PlayerListCard
{
public:
    struct Entry
    {
        juce::String title;
        juce::String subtitle;
        juce::File file;
        bool isTrack = false;
    };

    LibrarySearchComponent();
    ~LibrarySearchComponent() override;

    /** A track row was double-clicked and its file exists (not a directory). */
    std::function<void(const juce::File&)> onTrackActivated;

    /** The grouping shown, with its title in the current language (Albums, Artists, Tracks,
        Folders; "Library" for any other view). */
    void setMode(AudioPlayerPanel::MainView view);
    AudioPlayerPanel::MainView getMode() const noexcept { return static_cast<AudioPlayerPanel::MainView>(mode); }

    /** The rows of a view over the library's songs: one per song (Tracks), one per album or artist
        with its count (Albums, Artists); nothing for other views. */
    static std::vector<Entry> entriesFor(AudioPlayerPanel::MainView view,
                                         const std::vector<AudioLibraryComponent::SongItem>& songs);

    /** For Albums, Artists and Tracks: the title at once, then the library rescans its folders in
        the background and the rows follow when the songs are in (a later call supersedes an earlier
        one). Other views leave the card as it is. */
    void showLibrary(AudioLibraryComponent& library, AudioPlayerPanel::MainView view);
    /** No library request of this card is waiting for its songs. */
    bool isUpToDate() const noexcept { return appliedRequest == latestRequest; }

    void setEntries(std::vector<Entry> newEntries);
    const std::vector<Entry>& getEntries() const noexcept { return entries; }

    int getNumRows() override;
    void paintRowContent(juce::Graphics& g, int row, int width, int height, bool isSelected, bool isActive,
                         bool isHovered) override;

private:
    int mode = static_cast<int>(AudioPlayerPanel::MainView::Tracks);
    std::vector<Entry> entries;
    int latestRequest = 0;
    int appliedRequest = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LibrarySearchComponent)
};

class AudioPlayerPanel::PlaylistBrowserComponent : public PlayerListCard, public PlaylistManager::Listener
{
public:
    /** On the process's playlist manager. */
    PlaylistBrowserComponent();
    /** Registers with the manager, which then reloads its list and tells its listeners. */
    explicit PlaylistBrowserComponent(PlaylistManager& playlists);
    ~PlaylistBrowserComponent() override;

    std::function<void(int playlistIndex)> onPlaylistRowClicked;
    std::function<void(int playlistIndex)> onPlaylistRowDoubleClicked;

    int getNumRows() override;
    void paintRowContent(juce::Graphics& g, int row, int width, int height, bool isSelected, bool isActive,
                         bool isHovered) override;
    void onPlaylistsChanged() override;

private:
    PlaylistManager& playlistManager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PlaylistBrowserComponent)
};
