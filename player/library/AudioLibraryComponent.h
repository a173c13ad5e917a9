#pragma once
// The desktop music library: a rounded panel with a header (collapse button, title, three view
// tabs), a breadcrumb row, one of three lists (saved playlists, folders, songs) and up to three
// action buttons; while collapsed, a narrow strip with a vertical title.
//
// It keeps the listener's music folders in "player_library.json" (state folder of the product
// folder). Folders that are missing at load (a drive not mounted) are not listed but stay in the
// file; the file is written only after this instance changed its folders, and a file that cannot be
// read is kept as a copy before it is replaced. Every folder walk (counting a new folder, the songs
// list, folder actions) runs on one background job; results are applied on the message thread.
//
// The library plays nothing itself: files leave through the host callbacks. Only creating,
// deleting and listing saved playlists go to PlaylistManager. Dialogs and the folder chooser go
// through a Prompts object, which tests replace.
//
// Threads: the message thread (language and playlist notices from elsewhere are posted there).

#include "common/LocaleListener.h"
#include "processor/player/PlaylistManager.h"
#include "player/library/DraggableTableComponent.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/RoundedPanelBase.h"
#include "ui/widgets/SegmentedTabControl.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include "common/ParameterModel.h"

#include <functional>
#include <memory>
#include <vector>

class LibraryScanner;
class MacSecurityScopedBookmarks;

class AudioLibraryComponent : public RoundedPanelBase,
                              public Theme::ThemeRefreshable,
                              public juce::FileDragAndDropTarget,
                              public PlaylistManager::Listener,
                              public LocaleListener
{
public:
    enum class ViewMode : int
    {
        Playlists = 0,
        Folders = 1,
        Songs = 2
    };

    struct LibraryFolder
    {
        juce::String name;
        juce::String path;
        int trackCount = 0;
        juce::String trackCountText;
    };

    struct SongItem
    {
        juce::File file;
        juce::String title;
        juce::String artist; // always empty here
        juce::String album;  // the library folder's name
        juce::Image artwork; // never filled here
    };

    /** The folder chooser and the alert boxes; every answer is asynchronous. */
    class Prompts
    {
    public:
        virtual ~Prompts() = default;
        /** Answers with the chosen folder, or an empty File when cancelled. */
        virtual void chooseFolder(const juce::String& title, std::function<void(const juce::File&)> answer) = 0;
        /** A text field under the message; answers whether confirmed, and the text. */
        virtual void askForText(const juce::String& title, const juce::String& message, const juce::String& initial,
                                const juce::String& confirm, const juce::String& cancel,
                                std::function<void(bool, const juce::String&)> answer) = 0;
        virtual void askToConfirm(const juce::String& title, const juce::String& message, const juce::String& confirm,
                                  const juce::String& cancel, std::function<void(bool)> answer) = 0;
        /** The application's own: JUCE's file chooser and alert windows. */
        static std::unique_ptr<Prompts> createDefault();
    };

    /** On the process's playlist manager and bookmark store. */
    AudioLibraryComponent();
    /** On the given ones and prompts (tests). */
    AudioLibraryComponent(PlaylistManager& playlists, MacSecurityScopedBookmarks& bookmarks,
                          std::unique_ptr<Prompts> prompts);
    ~AudioLibraryComponent() override;

    // Callbacks to the host; each is called only when set.
    std::function<void(int row)> onPlaylistClicked;
    std::function<void(int row)> onPlaylistDoubleClicked;
    std::function<void(int row)> onFolderClicked;
    std::function<void(int row)> onFolderDoubleClicked;
    std::function<void(int row)> onSongClicked;
    std::function<void(int row)> onSongDoubleClicked;
    std::function<void(const std::vector<juce::File>&)> onFilesActivated;
    std::function<void(const std::vector<juce::File>&)> onAddToQueue;
    std::function<void(const std::vector<juce::File>&)> onPlayNext;
    std::function<void(const std::vector<juce::File>&)> onCreatePlaylistFromFiles;
    std::function<void(const std::vector<juce::File>&, const juce::String& playlistId)> onAddToPlaylist;
    std::function<void(bool expanded)> onExpandedChanged;
    std::function<void()> onCreatePlaylist;        // replaces the library's own dialog
    std::function<void()> onDeletePlaylist;        // replaces the library's own dialog
    std::function<void()> onQueueSelectedPlaylist; // the host queues the playlist at getSelectedRow

    // The music folders and the file.
    static juce::File getLibraryFile();
    /** By the last extension, ignoring case: wav, mp3, aiff, aif, flac, ogg, m4a, wma. */
    static bool isAudioFile(const juce::File& file);
    void loadLibrary();
    /** Writes the folders (and the stored folders that were missing at load) and tells the other
        libraries to reload. */
    void saveLibrary();
    /** saveLibrary, only when this library changed its folders since it last wrote the file:
        another library (in this process or another) may have written it since. */
    void saveLibraryIfChanged();
    /** Adds an existing folder (renewing its bookmark even when it is listed already); its tracks
        are counted in the background, then it is listed and the file written. */
    void addFolder(const juce::File& folder);
    /** Removes the library folder at a top-level row and writes the file. */
    void removeFolder(int row);
    /** Rebuilds the songs list from every library folder in the background. whenApplied, when
        given, runs on the message thread once a songs list has been applied (the newest walk's,
        when a later request superseded this one); never after the library is gone. */
    void refreshSongsList(std::function<void()> whenApplied = {});
    void loadCurrentFolderContents();
    void enterFolder(const juce::File& folder);
    void navigateUp();
    /** Back to the top level of the music folders (the folder walk is forgotten). */
    void showTopFolderLevel();
    /** The audio files behind rows of the folders list, found in the background, then handed on. */
    void collectFilesForFolderIndices(const std::vector<int>& rows,
                                      std::function<void(const std::vector<juce::File>&)> then);

    const std::vector<LibraryFolder>& getLibraryFolders() const noexcept { return libraryFolders; }
    const std::vector<SongItem>& getSongs() const noexcept { return songs; }
    const std::vector<juce::File>& getFolderStack() const noexcept { return folderStack; }
    const std::vector<juce::File>& getFolderEntries() const noexcept { return folderEntries; }
    const std::vector<juce::String>& getPlaylistCountTexts() const noexcept { return playlistCountTexts; }
    /** No folder walk pending or running. */
    bool isScanIdle() const;

    // The view.
    void setViewMode(ViewMode mode);
    ViewMode getViewMode() const noexcept { return viewMode; }
    int getSelectedRow() const noexcept { return selectedRow; }
    void setExpanded(bool shouldExpand);
    bool isExpanded() const noexcept { return expanded; }
    void setHeaderHidden(bool shouldHide);
    void setTooltipParameters(const ParameterModel* parameters);
    void rebuildPlaylistCountStrings();
    void updateButtonsForView();
    void applyContextTooltips();

    // Header actions.
    void browseForFolder();
    void createNewPlaylist();
    void deleteSelectedPlaylist();
    void showAddToPlaylistMenu(const std::vector<juce::File>& files, juce::Point<int> screenPoint);
    /** Item 900 (new playlist) and a submenu of the saved playlists (1000 + position, or a
        disabled 1000 when there is none); fills playlistIds in item order. */
    void populateAddToPlaylistMenu(juce::PopupMenu& menu, std::vector<juce::String>& playlistIds);
    /** What a chosen menu item does with the files (900, 1000 + i; anything else nothing). */
    void handleAddToPlaylistChoice(int result, const std::vector<juce::File>& files,
                                   const std::vector<juce::String>& playlistIds);

    DraggableTableComponent& getPlaylistsTable() noexcept { return playlistsTable; }
    DraggableTableComponent& getFoldersTable() noexcept { return foldersTable; }
    DraggableTableComponent& getSongsTable() noexcept { return songsTable; }
    ToggleIconButtonComponent& getCollapseButton() noexcept { return collapseButton; }
    ToggleIconButtonComponent& getAddButton() noexcept { return addButton; }
    ToggleIconButtonComponent& getRemoveButton() noexcept { return removeButton; }
    ToggleIconButtonComponent& getQueueButton() noexcept { return queueButton; }
    ToggleIconButtonComponent& getUpButton() noexcept { return upButton; }
    const juce::Label& getTitleLabel() const noexcept { return titleLabel; }
    const juce::Label& getBreadcrumbLabel() const noexcept { return breadcrumbLabel; }
    SegmentedTabControl& getViewTabs() noexcept { return viewTabs; }

    void mouseDown(const juce::MouseEvent& e) override;
    void resized() override;
    void paintContent(juce::Graphics& g) override;
    void localeChanged() override;
    void onPlaylistsChanged() override;
    void refreshThemeColours() override;
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;

private:
    class PlaylistsDataSource;
    class FoldersDataSource;
    class SongsDataSource;
    class DefaultPrompts;

    void setupButtons();
    void wireTableCallbacks();
    void applyColours();
    void selectViewTab(int index);
    void listFolderContents();
    std::vector<juce::File> selectedSongFiles() const;
    static void notifySharedLibraryChanged(const AudioLibraryComponent* saver);
    void joinSharedLibraries();
    void leaveSharedLibraries();

    PlaylistManager& playlistManager;
    MacSecurityScopedBookmarks& bookmarks;
    std::unique_ptr<Prompts> prompts;

    std::vector<LibraryFolder> libraryFolders;
    std::vector<SongItem> songs;
    std::vector<std::function<void()>> songsWaiters;
    std::vector<juce::File> folderStack;
    std::vector<juce::File> folderEntries;
    std::vector<juce::String> folderEntryNames;
    std::vector<juce::String> playlistCountTexts;
    /** Entries of the file whose folder was missing at load, written back unchanged. */
    std::vector<juce::var> unavailableEntries;
    bool foldersChangedHere = false;
    bool fileWasUnreadable = false;
    ViewMode viewMode = ViewMode::Folders;
    int selectedRow = -1;

    juce::Label titleLabel{"title", {}};
    SegmentedTabControl viewTabs;
    juce::Label breadcrumbLabel{"breadcrumb", {}};
    DraggableTableComponent playlistsTable{"playlists", "PlaylistItem:"};
    DraggableTableComponent foldersTable{"folders", "FolderItem:"};
    DraggableTableComponent songsTable{"songs", "SongItem:"};
    ToggleIconButtonComponent collapseButton, addButton, removeButton, queueButton, upButton;
    std::unique_ptr<PlaylistsDataSource> playlistsSource;
    std::unique_ptr<FoldersDataSource> foldersSource;
    std::unique_ptr<SongsDataSource> songsSource;
    bool expanded = false;
    juce::Font collapsedTitleFont{11.0f, juce::Font::bold};
    juce::Font collapsedArrowFont{12.0f};
    bool headerHidden = false;
    const ParameterModel* tooltipParameters = nullptr;
    std::unique_ptr<LibraryScanner> scanner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AudioLibraryComponent)
};
