#pragma once
// The playlist card: a title, a centred row of five icon buttons (play, shuffle, add, edit,
// delete) and a list with one 54-px row per track (artwork, "N. Title", artist, duration). Rows are
// reordered by dragging; audio files dragged in from the operating system are inserted at the drop
// gap. The card keeps no file of its own: its owner fills it with setTracks, answers its callbacks
// and has it write the shown list with savePlaylist.
//
// The title shows a playlist name given to setTracks; a language change relabels only the generic
// title. Moving a track moves the selected and playing marks with their tracks.
//
// Threads: the message thread only (a language change on another thread is posted there).

#include "common/LocaleListener.h"
#include "processor/player/PlaylistItem.h"
#include "player/library/AudioLibraryRows.h"
#include "player/library/DraggableTableComponent.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/RoundedPanelBase.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <functional>
#include <vector>

class MacSecurityScopedBookmarks;
class PlayerController;

class AudioPlaylistComponent : public RoundedPanelBase,
                               public Theme::ThemeRefreshable,
                               public juce::FileDragAndDropTarget,
                               public DraggableTableComponent::DataSource,
                               public LocaleListener
{
public:
    /** On the process's player controller and bookmark store. */
    AudioPlaylistComponent();
    /** On the given ones (tests). */
    AudioPlaylistComponent(PlayerController& controller, MacSecurityScopedBookmarks& bookmarks);
    ~AudioPlaylistComponent() override;

    // Callbacks to the owner; each is called only when set.
    std::function<void(int index)> onTrackClicked;
    std::function<void(int index)> onTrackDoubleClicked;
    std::function<void()> onTracksChanged;
    std::function<void(const std::vector<int>& rows)> onQueueTracks;
    std::function<void()> onPlayClicked;
    std::function<void(int state)> onShuffleToggled;
    std::function<void()> onAddClicked;
    std::function<void()> onEditClicked;
    std::function<void()> onDeleteClicked;
    std::function<void(const std::vector<juce::File>& files)> onDuplicatesSkipped;

    /** Shows the tracks; a non-empty title replaces the generic one. Both rows are clamped to the
        list (-1 for none); the selected row is selected in the list, the playing row marked. */
    void setTracks(const std::vector<PlaylistItem>& items, const juce::String& title, int selectedIndex,
                   int playingIndex);
    /** Inserts the existing files at the gap (appends for a gap outside the list), skipping
        folders, missing files and paths already listed (ignoring case); reports the skipped
        duplicates. */
    void addTracks(const juce::Array<juce::File>& files, int insertIndex);
    /** Moves a track to a gap counted before the move (the gap below a row puts it after that row). */
    void moveTrack(int fromIndex, int insertIndex);
    /** Takes a row out (the selection moves to the new last row when it was past it) and reports
        the change through onTracksChanged; false for a row outside the list. */
    bool removeTrack(int row);
    /** Fills every track's duration, "N." and "N. Title" texts. */
    void rebuildRowDisplayStrings();

    /** Writes the shown tracks as a playlist file, keeping an existing file's "id" and "created";
        through a temporary file that replaces the old one. False when nothing could be written. */
    bool savePlaylist(const juce::File& file);

    /** The playlist file's time format: local time with milliseconds and the UTC offset. */
    static juce::String formatTime(juce::Time time);
    /** The extensions a drop from the operating system may carry. */
    static bool isDroppableAudioFile(const juce::String& path);

    const std::vector<PlaylistItem>& getTracks() const noexcept { return tracks; }
    int getSelectedIndex() const noexcept { return selectedIndex; }
    int getPlayingIndex() const noexcept { return playingIndex; }
    juce::String getTitle() const { return titleLabel.getText(); }
    /** The list, for owners that install further callbacks and accepted drag prefixes. */
    DraggableTableComponent& getTable() noexcept { return table; }

    ToggleIconButtonComponent& getPlayButton() noexcept { return playButton; }
    ToggleIconButtonComponent& getShuffleButton() noexcept { return shuffleButton; }
    ToggleIconButtonComponent& getAddButton() noexcept { return addButton; }
    ToggleIconButtonComponent& getEditButton() noexcept { return editButton; }
    ToggleIconButtonComponent& getDeleteButton() noexcept { return deleteButton; }

    /** The gap of a file drag at a point of the card, counted from the top of the data. */
    int fileDropGapAt(juce::Point<int> position) const;
    int getFileDropIndex() const noexcept { return fileDropIndex; }

    void resized() override;
    void paintContent(juce::Graphics& g) override;
    void localeChanged() override;
    void refreshThemeColours() override;

    int getNumRows() override;
    void paintRowContent(juce::Graphics& g, int row, int width, int height, bool isSelected, bool isActive,
                         bool isHovered) override;
    void onRowMoved(int fromRow, int insertIndex) override;

    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void fileDragEnter(const juce::StringArray& files, int x, int y) override;
    void fileDragMove(const juce::StringArray& files, int x, int y) override;
    void fileDragExit(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;

private:
    void applyColours();

    PlayerController& controller;
    MacSecurityScopedBookmarks& bookmarks;
    std::vector<PlaylistItem> tracks;
    juce::Font rowTextFont{14.0f};
    juce::Font titleFont{16.0f};
    juce::Font activeTitleFont{16.0f, juce::Font::bold};
    LibraryRowPainter rowPainter;
    int selectedIndex = -1;
    int playingIndex = -1;
    int fileDropIndex = -1;
    bool fileDragActive = false;
    bool showsGenericTitle = true;
    juce::Label titleLabel{"title", {}};
    DraggableTableComponent table{"playlist", "PlaylistRow:"};
    ToggleIconButtonComponent playButton, shuffleButton, addButton, editButton, deleteButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AudioPlaylistComponent)
};
