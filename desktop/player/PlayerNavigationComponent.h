#pragma once
// The player panel's navigation column: fixed destinations (Home; the library's Albums, Artists,
// Tracks and Folders; Playlists) followed by one row per saved playlist. It highlights what the
// panel says is current, reports clicks through its callbacks, carries the new-playlist button on
// the Playlists row and takes songs dragged from the library's songs list ("SongItem:" rows) onto
// a playlist row. The rows are painted by a scrolled inner component, which also holds six
// invisible anchors over the fixed rows for demonstration targets.
//
// The playlist rows come from one copy of PlaylistManager's list taken under its lock; a change
// told from another thread is handled on the message thread.
//
// Threads: the message thread (playlist notices from elsewhere are posted there).

#include "processor/player/PlaylistManager.h"
#include "desktop/player/AudioPlayerPanel.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/RoundedPanelBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class ToggleIconButtonComponent;

class AudioPlayerPanel::NavigationComponent : public RoundedPanelBase,
                                              public Theme::ThemeRefreshable,
                                              public PlaylistManager::Listener
{
public:
    enum RowKind
    {
        sectionHeader = 0,
        spacer = 1,
        viewItem = 2,
        playlistsHeader = 3,
        playlistItem = 4
    };

    struct Row
    {
        int kind = viewItem;
        juce::String label;
        int view = 0;           // an AudioPlayerPanel::MainView
        int playlistIndex = -1; // PlaylistManager's index for playlist rows
    };

    /** 32, 12, 40, 40, 40 by kind; any other kind 40. */
    static int heightOf(int kind) noexcept;

    class Content : public juce::Component, public juce::DragAndDropTarget
    {
    public:
        explicit Content(NavigationComponent& owner);
        ~Content() override;

        /** The row whose band holds y (the first row starts at 6), or -1. */
        int rowAt(int y) const;
        /** Where a row starts (from 6, rows stacked by their kinds' heights). */
        int rowTop(int index) const;
        void layoutDemoTargets();

        NavigationComponent& owner;
        std::vector<Row> rows;
        std::unique_ptr<ToggleIconButtonComponent> addPlaylistButton;
        std::unique_ptr<juce::Component> homeAnchor, albumsAnchor, artistsAnchor, tracksAnchor, foldersAnchor,
            playlistsAnchor;
        int hoverRow = -1;
        int dropTargetRow = -1;

        void mouseMove(const juce::MouseEvent& e) override;
        void mouseExit(const juce::MouseEvent& e) override;
        void mouseDown(const juce::MouseEvent& e) override;
        void paint(juce::Graphics& g) override;
        void resized() override;

        bool isInterestedInDragSource(const SourceDetails& details) override;
        void itemDragEnter(const SourceDetails& details) override;
        void itemDragMove(const SourceDetails& details) override;
        void itemDragExit(const SourceDetails& details) override;
        void itemDropped(const SourceDetails& details) override;

    private:
        void setDropTargetFrom(juce::Point<int> position);

        JUCE_DECLARE_NON_COPYABLE(Content)
    };

    /** On the process's playlist manager. */
    NavigationComponent();
    explicit NavigationComponent(PlaylistManager& playlists);
    ~NavigationComponent() override;

    // Callbacks to the panel; each is called only when set.
    std::function<void(AudioPlayerPanel::MainView)> onViewSelected;
    std::function<void()> onPlaylistsHeaderClicked;
    std::function<void()> onAddPlaylistClicked;
    std::function<void(int playlistIndex)> onPlaylistSelected;
    std::function<void(int playlistIndex, const std::vector<int>& songRows)> onSongsDroppedOnPlaylist;

    /** The fixed rows in the current language, then one row per saved playlist. */
    void refreshRows();
    const std::vector<Row>& getRows() const noexcept { return rows; }
    /** 8 px plus the rows' heights: what the rows need of the content's height. */
    int getRowsHeight() const;

    Content& getContent() noexcept { return *content; }
    juce::Viewport& getViewport() noexcept { return viewport; }

    /** The main view to highlight and the playlist to highlight (-1 none); written by the panel,
        which repaints the content after writing them. */
    int currentView = static_cast<int>(AudioPlayerPanel::MainView::Home);
    int highlightedPlaylistIndex = -1;

    void resized() override;
    void refreshThemeColours() override;
    void onPlaylistsChanged() override;

private:
    PlaylistManager& playlistManager;
    juce::Viewport viewport;
    std::unique_ptr<Content> content;
    std::vector<Row> rows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NavigationComponent)
};
