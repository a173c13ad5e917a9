#pragma once
// The track list of the phone-style layout: a header of icon actions over a list of two-line
// rows of the songs of an attached AudioLibraryComponent. Four display modes (only Tracks lists
// songs; the others show a notice row), a search query and two sort orders, a selected song for
// deletion, a multi-select mode with batch actions, a context menu per track, and the import of
// audio files picked in the file chooser. The view plays and edits nothing itself: every action
// leaves through a callback.
//
// The selected song and the ticked songs are kept by their files' paths, so a rebuild (a rescan,
// a new sort, a search) keeps them on the same songs; rows are mapped again after each rebuild.
// Only a file directly in the product's own "music" folder (links resolved, exact paths) can be
// deleted; the question names the file and a failed deletion is reported.
//
// Threads: the message thread; setDisplayMode, setLibraryComponent, refresh, localeChanged and
// showFilePicker post themselves when called elsewhere.

#include "common/LocaleListener.h"
#include "player/library/AudioLibraryComponent.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/RoundedPanelBase.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

class AudioPlayerProcessor;
class CustomConfirmDialog;
class CustomNoticeDialog;
class PlaylistManager;
class TargetRegistry;

class MobileLibraryView : public RoundedPanelBase, public Theme::ThemeRefreshable, public LocaleListener
{
public:
    enum class DisplayMode : int
    {
        Artists = 0,
        Albums = 1,
        Tracks = 2,
        Folders = 3
    };
    enum class SortMode : int
    {
        byDate = 0,
        byTitle = 1
    };

    struct DisplayRow
    {
        int type = 0; // 0 track, 1 notice
        int songIndex = -1;
        juce::String title;
        juce::String subtitle;
    };

    /** Answers with the chosen files, or none when cancelled. */
    using FileChooserLauncher = std::function<void(std::function<void(const juce::Array<juce::File>&)>)>;

    static constexpr int rowHeight = 56;
    // Menu item ids.
    static constexpr int menuPlayNow = 1, menuPlayNext = 2, menuAddToQueue = 3, menuNewPlaylist = 4;
    static constexpr int batchAddToQueue = 1, batchNewPlaylist = 2;
    static constexpr int savedPlaylistBase = 1000;

    explicit MobileLibraryView(AudioPlayerProcessor& player);
    /** On the given playlist manager (tests). */
    MobileLibraryView(AudioPlayerProcessor& player, PlaylistManager& playlists);
    ~MobileLibraryView() override;

    std::function<void(const juce::File&)> onPlayFile;
    std::function<void(const juce::File&)> onAddFileToQueue;
    std::function<void(const juce::File&)> onPlayFileNext;
    std::function<void(const juce::File&)> onCreatePlaylistWithFile;
    std::function<void(const juce::File&, const juce::String&)> onAddFileToPlaylist;
    std::function<void(const std::vector<juce::File>&)> onAddFilesToQueue;
    std::function<void(const std::vector<juce::File>&)> onPlayFilesNext;
    std::function<void(const std::vector<juce::File>&)> onCreatePlaylistWithFiles;
    std::function<void(const std::vector<juce::File>&, const juce::String&)> onAddFilesToPlaylist;

    /** Replaces the system's file chooser (tests); the default opens JUCE's native chooser. */
    FileChooserLauncher fileChooserLauncher;
    /** Deletes a confirmed file and answers whether it is gone (tests make it fail). */
    std::function<bool(const juce::File&)> deleteFile = [](const juce::File& f) { return f.deleteFile(); };

    void setDisplayMode(DisplayMode mode);
    void setLibraryComponent(AudioLibraryComponent* library);
    void refresh();
    void setSearchQuery(const juce::String& query);
    void setSortMode(SortMode mode);
    void updateHeaderActionStates();
    void applyThemeColours();
    void setSelectMode(bool shouldSelect);
    std::vector<juce::File> getSelectedFiles() const;
    void showTrackContextMenu(int row, juce::Point<int> screenPosition);
    void showBatchActionMenu(juce::Point<int> screenPosition);
    void handleTrackMenuResult(const juce::File& file, int result, const std::vector<juce::String>& playlistIds);
    void handleBatchMenuResult(const std::vector<juce::File>& files, int result,
                               const std::vector<juce::String>& playlistIds);
    void selectAllOrClear();
    void addSelectedToQueue();
    void showFilePicker();
    /** The kept files of a choice, imported (after the background check). */
    void importFiles(const std::vector<juce::File>& files);
    void deleteSelectedLibraryFile();
    void registerDemoTargets(TargetRegistry& registry);
    void rebuildDisplayRows();

    /** The rows of the songs for a query and an order; each file's time is read once. */
    static std::vector<DisplayRow> buildTrackRows(const std::vector<AudioLibraryComponent::SongItem>& songs,
                                                  const juce::String& query, SortMode sort,
                                                  const juce::String& unknownArtist);
    static juce::String getTitleForDisplayMode(DisplayMode mode);
    static juce::String getEmptyMessageForDisplayMode(DisplayMode mode);
    /** The product's own music folder, the one place songs may be deleted from. */
    static juce::File getDeletableFolder();
    /** Whether a file lies directly in that folder (both resolved, exact paths). */
    static bool isDeletableFile(const juce::File& file);

    /** A click on a row, as the list reports it. */
    void rowClicked(int row, const juce::MouseEvent& e);
    void rowDoubleClicked(int row);

    DisplayMode getDisplayMode() const noexcept { return displayMode; }
    SortMode getSortMode() const noexcept { return sortMode; }
    const juce::String& getSearchQuery() const noexcept { return searchQuery; }
    const std::vector<DisplayRow>& getRows() const noexcept { return rows; }
    int getSelectedRow() const noexcept { return selectedRow; }
    const std::set<int>& getSelectedRows() const noexcept { return selectedRows; }
    bool isSelectMode() const noexcept { return selectMode; }
    juce::ListBox& getListBox() noexcept { return *listBox; }
    const juce::Label& getTitleLabel() const noexcept { return titleLabel; }
    const juce::Label& getSelectionCountLabel() const noexcept { return selectionCountLabel; }
    ToggleIconButtonComponent& getAddButton() noexcept { return *addButton; }
    ToggleIconButtonComponent& getDeleteButton() noexcept { return *deleteButton; }
    ToggleIconButtonComponent& getSelectModeButton() noexcept { return *selectModeButton; }
    ToggleIconButtonComponent& getSelectAllButton() noexcept { return *selectAllButton; }
    ToggleIconButtonComponent& getBatchQueueButton() noexcept { return *batchQueueButton; }
    ToggleIconButtonComponent& getBatchPlaylistButton() noexcept { return *batchPlaylistButton; }
    CustomConfirmDialog* getDeleteConfirmDialog() const noexcept { return deleteConfirmDialog.get(); }
    CustomNoticeDialog* getNoticeDialog() const noexcept { return noticeDialog.get(); }
    juce::FileChooser* getFileChooser() const noexcept { return fileChooser.get(); }

    void resized() override;
    void paintContent(juce::Graphics& g) override;
    void localeChanged() override;
    void refreshThemeColours() override;

private:
    class LibraryListModel;

    juce::File fileOfRow(int row) const;
    void mapSelectionToRows();
    void populateSavedPlaylistMenu(juce::PopupMenu& menu, std::vector<juce::String>& ids) const;
    std::unique_ptr<ToggleIconButtonComponent> makeHeaderButton(const juce::String& svg, const char* tooltipKey,
                                                                std::function<void(MobileLibraryView&)> action);
    void updateSelectModeIcon();
    /** Shows a menu in the kit's look at a screen point; the result reaches the view while it exists. */
    void showMenuAt(juce::PopupMenu& menu, juce::Point<int> screenPosition,
                    std::function<void(MobileLibraryView&, int)> onResult);
    void launchChooser();

    AudioPlayerProcessor& player;
    PlaylistManager& playlists;
    juce::Component::SafePointer<AudioLibraryComponent> library;
    juce::Font emptyFont{14.0f};
    DisplayMode displayMode = DisplayMode::Tracks;
    SortMode sortMode = SortMode::byDate;
    juce::String searchQuery;
    std::vector<DisplayRow> rows;
    std::unique_ptr<LibraryListModel> model;
    std::unique_ptr<juce::ListBox> listBox;
    juce::Label titleLabel;
    std::unique_ptr<ToggleIconButtonComponent> addButton, deleteButton, selectModeButton, selectAllButton,
        batchQueueButton, batchPlaylistButton;
    std::unique_ptr<CustomConfirmDialog> deleteConfirmDialog;
    std::unique_ptr<CustomNoticeDialog> noticeDialog;
    int selectedRow = -1;
    juce::String selectedPath; // the file behind selectedRow
    bool selectMode = false;
    std::set<int> selectedRows;
    std::set<juce::String> selectedPaths; // the files behind selectedRows
    juce::Label selectionCountLabel;
    std::unique_ptr<juce::FileChooser> fileChooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MobileLibraryView)
};
