/*
 * Shows a music library as three switchable lists (playlists, folders, songs) over a row of
 * buttons, or as a narrow titled strip when collapsed. Each list is a table fed by a small data
 * source that reads this component's vectors or the playlist manager directly, so data has to
 * change before its table is refreshed. setViewMode picks the list, updateButtonsForView gives the
 * shared buttons their meaning there, and resized lays out what is visible. Clicks, selections and
 * menus become rows or file lists handed out through optional callbacks. Prompts and popup menus
 * answer later, so their handlers hold a SafePointer to the component.
 */
#include "player/library/AudioLibraryComponent.h"
#include "common/Plurals.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "common/TooltipStrings.h"
#include "processor/player/MacSecurityScopedBookmarks.h"
#include "player/library/AudioLibraryRows.h"
#include "player/library/LibraryScanner.h"
#include "player/library/PlayerIcons.h"
#include "ui/demo/RepostToMessageThread.h"
#include "ui/theme/ThemeContrast.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/OnyrPopupMenuLookAndFeel.h"
#include "ui/widgets/TextFit.h"

#include <algorithm>

namespace TC = TemplateConstantsV2;

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

constexpr const char* crossIcon =
    "M19 6.41L17.59 5 12 10.59 6.41 5 5 6.41 10.59 12 5 17.59 6.41 19 12 13.41 17.59 19 19 "
    "17.59 13.41 12z";
constexpr const char* addToQueueIcon = "M21 3H3c-1.11 0-2 .89-2 2v12c0 1.1.89 2 2 2h5v2h8v-2h5c1.1 0 1.99-.9 1.99-2L23 "
                                       "5c0-1.11-.9-2-2-2zm0 14H3V5h18v12zm-5-7v2h-3v3h-2v-3H8v-2h3V7h2v3h3z";
constexpr const char* addToPlaylistIcon = "M14 10H3v2h11v-2zm0-4H3v2h11V6zm4 8v-4h-2v4h-4v2h4v4h2v-4h4v-2h-4zM3 "
                                          "16h7v-2H3v2z";
/** The title at its 16 px bold: the kit's fit rule shrinks a longer translation to its floor and,
    when it is still too wide for its seventy pixels, ends it in "…" with the whole title as its
    tooltip, which is cleared here so that it follows the language. */
void fitTitleFont(juce::Label& title)
{
    // The full size has to be back before resized measures the title; otherwise a size shrunk for
    // an earlier layout would be measured and the title given too little room.
    if (title.getFont().getHeight() != 16.0f)
        title.setFont(juce::Font(16.0f, juce::Font::bold));
    title.setTooltip({});
}
} // namespace

// The three lists' data sources.

class AudioLibraryComponent::PlaylistsDataSource : public DraggableTableComponent::DataSource
{
public:
    explicit PlaylistsDataSource(AudioLibraryComponent& o) : owner(o) {}
    int getNumRows() override { return owner.playlistManager.getNumPlaylists(); }
    void paintRowContent(juce::Graphics& g, int row, int width, int height, bool, bool, bool hovered) override
    {
        // The row may be gone by the time it is painted, in which case there is no copy and the
        // row stays blank.
        const auto playlist = owner.playlistManager.getPlaylistCopy(row); // copied under the manager's lock
        if (!playlist.has_value())
            return;
        painter.paintPlaylistTile(g, height, hovered);
        // The count texts are built separately from the manager's list and can lag behind it. With
        // ten playlists and nine texts, row 9 is painted with its name alone instead of reading
        // past the end.
        const bool hasCount = row < (int) owner.playlistCountTexts.size();
        if (hasCount)
            painter.paintLines(g, width, height, playlist->name, owner.playlistCountTexts[(size_t) row], true);
        else
        {
            // Still in the upper part of the row, as it is with a count.
            painter.paintLines(g, width, height, playlist->name, {}, true);
        }
    }
    void onRowMoved(int, int) override {}

private:
    AudioLibraryComponent& owner;
    LibraryRowPainter painter;
};

// Serves two levels from one table: the added library folders while folderStack is empty, and the
// contents of the folder on top of the stack otherwise. getNumRows and paintRowContent have to
// choose by the same test, or rows would be counted in one list and read from the other.
class AudioLibraryComponent::FoldersDataSource : public DraggableTableComponent::DataSource
{
public:
    explicit FoldersDataSource(AudioLibraryComponent& o) : owner(o) {}
    int getNumRows() override
    {
        return owner.folderStack.empty() ? (int) owner.libraryFolders.size() : (int) owner.folderEntries.size();
    }
    void paintRowContent(juce::Graphics& g, int row, int width, int height, bool, bool, bool) override
    {
        // The row is checked against the list of the current level, which may be shorter than the
        // one the table last counted.
        if (row < 0 || row >= getNumRows())
            return;
        if (owner.folderStack.empty())
        {
            const auto& folder = owner.libraryFolders[(size_t) row];
            painter.paintGlyphTile(g, height, 5.0f, LibraryRowPainter::folderGlyphText());
            // A folder with 0 tracks is painted without a count line; from 1 upwards the count
            // shows under the name.
            const bool hasCount = folder.trackCount >= 1;
            painter.paintLines(g, width, height, folder.name, Plurals::format("count_songs", folder.trackCount),
                               hasCount);
            return;
        }
        const auto& entry = owner.folderEntries[(size_t) row];
        if (entry.isDirectory())
        {
            painter.paintGlyphTile(g, height, 5.0f, LibraryRowPainter::folderGlyphText());
            // folderEntryNames runs parallel to folderEntries and is read with an index checked
            // only against the latter, so the two have to be filled together and stay the same
            // length.
            painter.paintLines(g, width, height, owner.folderEntryNames[(size_t) row], {}, false);
        }
        else
        {
            painter.paintGlyphTile(g, height, 5.0f, LibraryRowPainter::noteGlyphText());
            // A file shows its name without extension, with the open folder's name beneath. back()
            // is valid here because the empty stack was dealt with above.
            painter.paintLines(g, width, height, entry.getFileNameWithoutExtension(),
                               owner.folderStack.back().getFileName(), true);
        }
    }
    void onRowMoved(int, int) override {}

private:
    AudioLibraryComponent& owner;
    LibraryRowPainter painter;
};

// Paints from the songs vector in its own order, so a row number is also the index that the song
// callbacks use to find the file.
class AudioLibraryComponent::SongsDataSource : public DraggableTableComponent::DataSource
{
public:
    explicit SongsDataSource(AudioLibraryComponent& o) : owner(o) {}
    int getNumRows() override { return (int) owner.songs.size(); }
    void paintRowContent(juce::Graphics& g, int row, int width, int height, bool, bool, bool) override
    {
        if (row < 0 || row >= getNumRows())
            return;
        const auto& song = owner.songs[(size_t) row];
        painter.paintGlyphTile(g, height, 3.0f, LibraryRowPainter::noteGlyphText());
        painter.paintLines(g, width, height, song.title, song.album, true);
    }
    void onRowMoved(int, int) override {}

private:
    AudioLibraryComponent& owner;
    LibraryRowPainter painter;
};

// The application's chooser and alert boxes.

class AudioLibraryComponent::DefaultPrompts : public AudioLibraryComponent::Prompts
{
public:
    void chooseFolder(const juce::String& title, std::function<void(const juce::File&)> answer) override
    {
        // The chooser answers after this method has returned. The callback's copy of the shared
        // pointer is what keeps it alive until then; without that capture the dialog would be
        // destroyed at once.
        auto chooser =
            std::make_shared<juce::FileChooser>(title, juce::File::getSpecialLocation(juce::File::userMusicDirectory),
                                                "*.wav;*.mp3;*.aiff;*.aif;*.flac;*.ogg;*.m4a;*.wma");
        // Only directories can be picked. Cancelling still calls the answer, with an empty File,
        // so the receiver has to test for it.
        chooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                             [chooser, answer](const juce::FileChooser& done) { answer(done.getResult()); });
    }

    void askForText(const juce::String& title, const juce::String& message, const juce::String& initial,
                    const juce::String& confirm, const juce::String& cancel,
                    std::function<void(bool, const juce::String&)> answer) override
    {
        // Allocated without an owner because enterModalState, with its last argument true, deletes
        // the window once it is dismissed.
        auto* window = new juce::AlertWindow(title, message, juce::MessageBoxIconType::InfoIcon);
        window->addTextEditor("name", initial);
        if (auto* editor = window->getTextEditor("name"))
        {
            editor->setSize(200, 24);
            editor->selectAll();
        }
        window->addButton(confirm, 1, juce::KeyPress(juce::KeyPress::returnKey));
        window->addButton(cancel, 0, juce::KeyPress(juce::KeyPress::escapeKey));
        // If the window is destroyed some other way before it is answered, the pointer turns null
        // and the answer receives an empty text instead of reading a dead window.
        juce::Component::SafePointer<juce::AlertWindow> weak(window);
        window->enterModalState(true, juce::ModalCallbackFunction::create([weak, answer](int result) {
                                    const auto typed =
                                        weak != nullptr ? weak->getTextEditorContents("name") : juce::String();
                                    // The confirm button and Return give 1, cancel and Escape give
                                    // 0. The typed text is passed in both cases, so the receiver
                                    // has to look at the flag first.
                                    answer(result == 1, typed);
                                }),
                                true);
    }

    void askToConfirm(const juce::String& title, const juce::String& message, const juce::String& confirm,
                      const juce::String& cancel, std::function<void(bool)> answer) override
    {
        // OK reports 1 and cancel 0, so anything other than an explicit OK counts as a refusal.
        juce::AlertWindow::showOkCancelBox(
            juce::MessageBoxIconType::InfoIcon, title, message, confirm, cancel, nullptr,
            juce::ModalCallbackFunction::create([answer](int result) { answer(result == 1); }));
    }
};

std::unique_ptr<AudioLibraryComponent::Prompts> AudioLibraryComponent::Prompts::createDefault()
{
    return std::make_unique<DefaultPrompts>();
}

// Construction.

AudioLibraryComponent::AudioLibraryComponent()
    : AudioLibraryComponent(PlaylistManager::getInstance(), MacSecurityScopedBookmarks::getInstance(),
                            Prompts::createDefault())
{
}

// The manager and the bookmark store are held by reference and have to outlive the component; the
// prompts are owned. Taking all three as arguments lets a caller replace the process-wide
// instances and the real dialogs.
AudioLibraryComponent::AudioLibraryComponent(PlaylistManager& manager, MacSecurityScopedBookmarks& store,
                                             std::unique_ptr<Prompts> p)
    : playlistManager(manager), bookmarks(store), prompts(std::move(p)), scanner(std::make_unique<LibraryScanner>())
{
    borderThickness = 1.0f;
    applyColours();

    titleLabel.setText(text("audiolibrary_title"), juce::dontSendNotification);
    titleLabel.setFont(juce::Font(16.0f, juce::Font::bold));
    titleLabel.setJustificationType(juce::Justification::centredLeft);
    addAndMakeVisible(titleLabel);

    // The tab order has to match the values of ViewMode, because a tab index is cast to a mode in
    // onTabChanged and a mode back to an index in selectViewTab.
    viewTabs.setTabs(
        {text("audiolibrary_tab_playlists"), text("audiolibrary_tab_folders"), text("audiolibrary_tab_songs")});
    viewTabs.updateTabBounds();
    // Selected before onTabChanged is assigned, so that construction does not run setViewMode
    // while the tables have no data source yet.
    viewTabs.setSelectedIndex(1);
    viewTabs.onTabChanged = [this](int index) { setViewMode((ViewMode) index); };
    addAndMakeVisible(viewTabs);

    breadcrumbLabel.setFont(juce::Font(10.0f));
    breadcrumbLabel.setJustificationType(juce::Justification::centredLeft);
    addAndMakeVisible(breadcrumbLabel);

    // The tables receive plain pointers to these sources, so the component keeps ownership and
    // detaches them in its destructor.
    playlistsSource = std::make_unique<PlaylistsDataSource>(*this);
    foldersSource = std::make_unique<FoldersDataSource>(*this);
    songsSource = std::make_unique<SongsDataSource>(*this);
    // The flags are, in order, row dragging and the selection bar: only the songs can be dragged,
    // and only the folders start with the bar.
    const auto setUpTable = [this](DraggableTableComponent& table, DraggableTableComponent::DataSource& source,
                                   bool drag, bool bar, int rowHeight) {
        table.setDataSource(&source);
        table.setDragEnabled(drag);
        table.setSelectionBarEnabled(bar);
        table.getTable().setRowHeight(rowHeight);
        addAndMakeVisible(table);
    };
    setUpTable(playlistsTable, *playlistsSource, false, false, 48);
    setUpTable(foldersTable, *foldersSource, false, true, 54);
    setUpTable(songsTable, *songsSource, true, false, 54);

    setupButtons();
    wireTableCallbacks();

    // Listening starts once the tables, buttons and sources are in place, since both notifications
    // touch them.
    LocaleManager::getInstance().addLocaleListener(this);
    playlistManager.addListener(this);
    joinSharedLibraries();

    rebuildPlaylistCountStrings();
    loadLibrary();
    // The starting state is set field by field instead of through setViewMode, and agrees with tab
    // 1 selected above. Changing the starting view means changing the mode, the three visibilities
    // and the selected tab together.
    viewMode = ViewMode::Folders;
    selectedRow = -1;
    playlistsTable.setVisible(false);
    songsTable.setVisible(false);
    foldersTable.setVisible(true);
    updateButtonsForView();
    foldersTable.refresh();
    localeChanged();
}

// Tears down in order: language notifications stop, then the folder walk, and only then is the
// library saved, so a late scan result can no longer change what is being written. The callbacks
// are cleared after that, so that nothing calls out of a half-destroyed component.
AudioLibraryComponent::~AudioLibraryComponent()
{
    LocaleManager::getInstance().removeLocaleListener(this);
    scanner.reset(); // no folder walk outlives the library
    saveLibraryIfChanged();
    leaveSharedLibraries();
    playlistManager.removeListener(this);
    onPlaylistClicked = nullptr;
    onPlaylistDoubleClicked = nullptr;
    onFolderClicked = nullptr;
    onFolderDoubleClicked = nullptr;
    onSongClicked = nullptr;
    onSongDoubleClicked = nullptr;
    onFilesActivated = nullptr;
    onAddToQueue = nullptr;
    onPlayNext = nullptr;
    onCreatePlaylistFromFiles = nullptr;
    onAddToPlaylist = nullptr;
    onExpandedChanged = nullptr;
    onCreatePlaylist = nullptr;
    onDeletePlaylist = nullptr;
    onQueueSelectedPlaylist = nullptr;
    // These handlers capture this; clearing them drops the last way a button could call back in.
    for (auto* button : {&collapseButton, &addButton, &removeButton, &queueButton, &upButton})
        button->onClick = nullptr;
    // The tables keep plain pointers to the sources, so they are detached here, whatever order the
    // members are then destroyed in.
    for (auto* table : {&playlistsTable, &foldersTable, &songsTable})
        table->setDataSource(nullptr);
}

// Sets the panel's colours at construction and again on a theme change. backgroundColour has to
// come first, since the breadcrumb's contrast is worked out against it. The breadcrumb asks for
// alpha 0x8C (140 of 255, about 55%) against the title's 0xB2 (178, about 70%), and readableOnFill
// may adjust that.
void AudioLibraryComponent::applyColours()
{
    backgroundColour = TC::AudioBrowser::PANEL_BG;
    borderColour = TC::AudioBrowser::WHITE_25;
    titleLabel.setColour(juce::Label::textColourId, TC::Text::PRIMARY.withAlpha((juce::uint8) 0xB2));
    // The small breadcrumb stays dimmer than the title, but no dimmer than reads on the panel.
    breadcrumbLabel.setColour(juce::Label::textColourId,
                              Theme::readableOnFill(TC::Text::PRIMARY.withAlpha((juce::uint8) 0x8C), backgroundColour));
}

// Gives the five buttons their common setup. The icons and handlers of collapse and up are final,
// while those of add, remove and queue are replaced by updateButtonsForView each time the view
// changes.
void AudioLibraryComponent::setupButtons()
{
    for (auto* button : {&collapseButton, &addButton, &removeButton, &queueButton, &upButton})
    {
        // The buttons trigger actions and hold no on/off state, so a click must not leave one
        // looking switched on.
        button->setClickingTogglesState(false);
        button->setIconPadding(7.0f);
        addAndMakeVisible(*button);
    }
    collapseButton.setIconFromSvg(PlayerIcons::svg(PlayerIcons::back));
    addButton.setIconFromSvg(PlayerIcons::svg(PlayerIcons::plus));
    removeButton.setIconFromSvg(PlayerIcons::svg(crossIcon));
    queueButton.setIconFromSvg(PlayerIcons::svg(addToQueueIcon));
    upButton.setIconFromSvg(PlayerIcons::svg(PlayerIcons::back));
    collapseButton.onClick = [this] { setExpanded(false); };
    queueButton.onClick = [this] {
        if (onQueueSelectedPlaylist)
            onQueueSelectedPlaylist();
    };
    upButton.onClick = [this] { navigateUp(); };
}

namespace
{
// Joins the tracks of the given playlists in the order of the rows. A file that is in two of them
// appears twice, and playlists without tracks add nothing, so the result can be empty.
std::vector<juce::File> tracksOf(PlaylistManager& manager, const std::vector<int>& rows)
{
    std::vector<juce::File> files;
    for (int row : rows)
        for (const auto& item : manager.loadPlaylistTracks(row))
            files.push_back(item.file);
    return files;
}

// Gives a menu its place when the triggering callback carries only rows and no position.
juce::Point<int> pointerOnScreen()
{
    return juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
}
} // namespace

// Connects the three tables to the component's callbacks. Rows are turned into files here, and an
// empty result is dropped before it reaches onFilesActivated or onAddToQueue, so their receivers
// can rely on at least one file.
void AudioLibraryComponent::wireTableCallbacks()
{
    // One selectedRow serves all three tables, so it means a row of the visible list only;
    // setViewMode resets it for that reason. It is stored before the callback runs, so code called
    // from there already sees the new row.
    playlistsTable.onRowClicked = [this](int row) {
        selectedRow = row;
        if (onPlaylistClicked)
            onPlaylistClicked(row);
    };
    foldersTable.onRowClicked = [this](int row) {
        selectedRow = row;
        if (onFolderClicked)
            onFolderClicked(row);
    };
    songsTable.onRowClicked = [this](int row) {
        selectedRow = row;
        if (onSongClicked)
            onSongClicked(row);
    };

    playlistsTable.onRowDoubleClicked = [this](int row) {
        // An owner's handler replaces the default of playing the playlist. The folder and song
        // handlers below differ: they run in addition to the built-in action.
        if (onPlaylistDoubleClicked)
        {
            onPlaylistDoubleClicked(row);
            return;
        }
        const auto files = tracksOf(playlistManager, {row});
        if (!files.empty() && onFilesActivated)
            onFilesActivated(files);
    };
    // At the top level a double click opens the library folder by starting a new stack with it;
    // deeper down it enters a subfolder or plays an audio file. Other files do nothing.
    foldersTable.onRowDoubleClicked = [this](int row) {
        if (folderStack.empty())
        {
            if (row >= 0 && row < (int) libraryFolders.size())
            {
                folderStack = {juce::File(libraryFolders[(size_t) row].path)};
                loadCurrentFolderContents();
                updateButtonsForView();
            }
        }
        else if (row >= 0 && row < (int) folderEntries.size())
        {
            // Taken as a copy, because entering a folder may refill folderEntries while the entry
            // is still in use.
            const auto entry = folderEntries[(size_t) row];
            if (entry.isDirectory())
                enterFolder(entry);
            else if (isAudioFile(entry) && onFilesActivated)
                onFilesActivated({entry});
        }
        // Runs after any navigation, so the row counts in the listing that was clicked, not in the
        // one that may now be showing.
        if (onFolderDoubleClicked)
            onFolderDoubleClicked(row);
    };
    songsTable.onRowDoubleClicked = [this](int row) {
        if (onSongDoubleClicked)
            onSongDoubleClicked(row);
        // The range is tested after the callback above, which is free to change the song list.
        if (row >= 0 && row < (int) songs.size() && onFilesActivated)
            onFilesActivated({songs[(size_t) row].file});
    };

    playlistsTable.onPlaySelection = [this](const std::vector<int>& rows) {
        // Playing takes the first selected playlist only, while queueing below takes them all:
        // with rows 2 and 5 selected, play uses 2 and queue uses 2 followed by 5. The table has to
        // pass at least one row, as front() on an empty list is undefined.
        const auto files = tracksOf(playlistManager, {rows.front()});
        if (!files.empty() && onFilesActivated)
            onFilesActivated(files);
    };
    playlistsTable.onQueueSelection = [this](const std::vector<int>& rows) {
        const auto files = tracksOf(playlistManager, rows);
        if (!files.empty() && onAddToQueue)
            onAddToQueue(files);
    };

    // Builds a row handler out of an action on files. The files are collected first and the action
    // runs when they arrive, or not at all when none are found. The library is passed to the
    // action as an argument, so the small lambdas below need no captures.
    const auto withFolderFiles =
        [this](std::function<void(AudioLibraryComponent&, const std::vector<juce::File>&)> use) {
            return [this, use](const std::vector<int>& rows) {
                collectFilesForFolderIndices(rows, [this, use](const std::vector<juce::File>& files) {
                    if (!files.empty())
                        use(*this, files);
                });
            };
        };
    foldersTable.onPlaySelection = withFolderFiles([](AudioLibraryComponent& library, const auto& files) {
        if (library.onFilesActivated)
            library.onFilesActivated(files);
    });
    foldersTable.onQueueSelection = withFolderFiles([](AudioLibraryComponent& library, const auto& files) {
        if (library.onAddToQueue)
            library.onAddToQueue(files);
    });
    foldersTable.onAddSelectionToPlaylist = withFolderFiles([](AudioLibraryComponent& library, const auto& files) {
        // The pointer is read when the files have arrived, so the menu opens where the pointer is
        // then, not where it was at the click.
        library.showAddToPlaylistMenu(files, pointerOnScreen());
    });

    // Rows beyond the list are skipped, since a selection can be older than the current songs. The
    // handlers below each keep their own copy of this helper.
    const auto songFiles = [this](const std::vector<int>& rows) {
        std::vector<juce::File> files;
        for (int row : rows)
            if (row >= 0 && row < (int) songs.size())
                files.push_back(songs[(size_t) row].file);
        return files;
    };
    songsTable.onPlaySelection = [this, songFiles](const std::vector<int>& rows) {
        const auto files = songFiles({rows.front()});
        if (!files.empty() && onFilesActivated)
            onFilesActivated(files);
    };
    songsTable.onQueueSelection = [this, songFiles](const std::vector<int>& rows) {
        const auto files = songFiles(rows);
        if (!files.empty() && onAddToQueue)
            onAddToQueue(files);
    };
    songsTable.onAddSelectionToPlaylist = [this, songFiles](const std::vector<int>& rows) {
        const auto files = songFiles(rows);
        if (!files.empty())
            showAddToPlaylistMenu(files, pointerOnScreen());
    };

    // Shared by the folder and song context menus. Ids 1 and 2 belong to the menu itself, and any
    // other result goes to handleAddToPlaylistChoice, which ignores the 0 of a dismissed menu. New
    // items must therefore stay clear of 900 and of 1000 upwards.
    const auto showRowMenu = [this](const std::vector<juce::File>& files, juce::Point<int> at) {
        juce::PopupMenu menu;
        OnyrPopupMenuLookAndFeel::applyTo(menu);
        menu.addItem(1, text("audioplayer_add_to_queue"), onAddToQueue != nullptr && !files.empty());
        menu.addItem(2, text("audioplayer_add_to_up_next"), onPlayNext != nullptr && !files.empty());
        menu.addSeparator();
        std::vector<juce::String> ids;
        populateAddToPlaylistMenu(menu, ids);
        juce::Component::SafePointer<AudioLibraryComponent> weak(this);
        // The files and playlist ids are captured by value, so the choice acts on what the menu
        // showed even if the lists change while it is open.
        menu.showMenuAsync(juce::PopupMenu::Options().withTargetScreenArea({at.x, at.y, 1, 1}),
                           [weak, files, ids](int result) {
                               auto* library = weak.getComponent();
                               if (library == nullptr || files.empty())
                                   return;
                               if (result == 1 && library->onAddToQueue)
                                   library->onAddToQueue(files);
                               else if (result == 2 && library->onPlayNext)
                                   library->onPlayNext(files);
                               else
                                   library->handleAddToPlaylistChoice(result, files, ids);
                           });
    };
    // The menu acts on the whole selection when there is one, and on the row under the pointer
    // otherwise. A click below the last row with nothing selected leaves the list empty, which
    // greys out the queue items.
    const auto menuRows = [](DraggableTableComponent& table, int row) {
        auto rows = table.getSelectedRowList();
        if (rows.empty() && row >= 0)
            rows = {row};
        return rows;
    };
    // The click position is captured with the request, so the menu opens at the clicked spot
    // however long the search takes.
    foldersTable.onRowContextMenu = [this, showRowMenu, menuRows](int row, juce::Point<int> at) {
        // The files are found in the background; the menu opens once they are known.
        collectFilesForFolderIndices(
            menuRows(foldersTable, row),
            [showRowMenu, at](const std::vector<juce::File>& files) { showRowMenu(files, at); });
    };
    songsTable.onRowContextMenu = [showRowMenu, menuRows, songFiles, this](int row, juce::Point<int> at) {
        showRowMenu(songFiles(menuRows(songsTable, row)), at);
    };
}

// Formats the count texts ahead of time, one per playlist in the manager's order, so that painting
// only looks them up by row. Has to run after every change to the playlists and before the table
// is refreshed, or names and counts would be paired wrongly.
void AudioLibraryComponent::rebuildPlaylistCountStrings()
{
    playlistCountTexts.clear();
    const auto playlists = playlistManager.getPlaylists(); // one copy taken under the manager's lock
    playlistCountTexts.reserve(playlists.size());
    for (const auto& playlist : playlists)
        playlistCountTexts.push_back(Plurals::format("count_tracks", playlist.trackCount));
}

// Switches the visible list, then the buttons, then reloads the data, and last brings the tab into
// line. It can be entered from a tab click or from code; both ways end with the tab and viewMode
// agreeing.
void AudioLibraryComponent::setViewMode(ViewMode mode)
{
    viewMode = mode;
    // The old number would point at an unrelated row of the new list.
    selectedRow = -1;
    playlistsTable.setVisible(mode == ViewMode::Playlists);
    foldersTable.setVisible(mode == ViewMode::Folders);
    songsTable.setVisible(mode == ViewMode::Songs);
    updateButtonsForView();
    switch (mode)
    {
        case ViewMode::Songs: refreshSongsList(); break;
        case ViewMode::Folders:
            // Returning to this view keeps the place in the folder tree: an open folder is read
            // again, while the top level only needs repainting.
            if (folderStack.empty())
                foldersTable.refresh();
            else
                loadCurrentFolderContents();
            break;
        case ViewMode::Playlists:
            // The list is read again from its store first, so that the listeners, the count texts
            // and the table all work from the fresh one.
            playlistManager.loadPlaylistList();
            playlistManager.notifyPlaylistsChanged();
            rebuildPlaylistCountStrings();
            playlistsTable.refresh();
            break;
        default: return;
    }
    selectViewTab((int) mode);
}

void AudioLibraryComponent::selectViewTab(int index)
{
    // The comparison with the selected tab ends the loop with setViewMode. Going from folders to
    // songs, setViewMode asks for tab 2, the tabs call setViewMode again, and this time tab 2 is
    // already selected, so nothing more happens.
    if (index >= 0 && index < viewTabs.getTabNames().size() && index != viewTabs.getSelectedIndex())
    {
        viewTabs.setSelectedIndex(index); // calls back into setViewMode
        viewTabs.repaint();
    }
}

void AudioLibraryComponent::setExpanded(bool shouldExpand)
{
    if (shouldExpand == expanded)
        return;
    // Has to be set before updateButtonsForView, which ends in resized, and that lays out or hides
    // everything according to this flag. The owner is told last, when the component is already in
    // its new state.
    expanded = shouldExpand;
    updateButtonsForView(); // the buttons of the view come back, then the layout
    repaint();
    if (onExpandedChanged)
        onExpandedChanged(expanded);
}

void AudioLibraryComponent::setHeaderHidden(bool shouldHide)
{
    headerHidden = shouldHide;
    for (auto* table : {&playlistsTable, &foldersTable, &songsTable})
        table->setSelectionBarEnabled(false);
    resized();
}

// The pointer is kept but not owned, so it has to stay valid while the component uses it. With
// null the tooltips are left as they are.
void AudioLibraryComponent::setTooltipParameters(const ParameterModel* parameters)
{
    tooltipParameters = parameters;
    applyContextTooltips();
}

std::vector<juce::File> AudioLibraryComponent::selectedSongFiles() const
{
    std::vector<juce::File> files;
    for (int row : songsTable.getSelectedRowList())
        if (row >= 0 && row < (int) songs.size())
            files.push_back(songs[(size_t) row].file);
    return files;
}

// Gives add, remove and queue their visibility, icon and action for the current view, replacing
// those of the view before. It ends in resized, which centres the visible buttons and, while
// collapsed, hides them all again. It therefore has to run after a change of view, folder or song
// count.
void AudioLibraryComponent::updateButtonsForView()
{
    switch (viewMode)
    {
        case ViewMode::Playlists:
            addButton.setVisible(true);
            addButton.setIconFromSvg(PlayerIcons::svg(PlayerIcons::plus));
            // An owner's handler takes the place of the built-in prompt; without one the component
            // creates the playlist itself. The delete button below follows the same rule.
            addButton.onClick = [this] {
                if (onCreatePlaylist)
                    onCreatePlaylist();
                else
                    createNewPlaylist();
            };
            removeButton.setVisible(true);
            removeButton.setIconFromSvg(PlayerIcons::svg(PlayerIcons::trash));
            removeButton.onClick = [this] {
                if (onDeletePlaylist)
                    onDeletePlaylist();
                else
                    deleteSelectedPlaylist();
            };
            queueButton.setVisible(true);
            queueButton.setIconFromSvg(PlayerIcons::svg(addToQueueIcon));
            queueButton.onClick = [this] {
                if (onQueueSelectedPlaylist)
                    onQueueSelectedPlaylist();
            };
            upButton.setVisible(false);
            breadcrumbLabel.setText({}, juce::dontSendNotification);
            break;
        case ViewMode::Folders:
            addButton.setVisible(true);
            addButton.setIconFromSvg(PlayerIcons::svg(PlayerIcons::plus));
            addButton.onClick = [this] { browseForFolder(); };
            removeButton.setVisible(true);
            removeButton.setIconFromSvg(PlayerIcons::svg(crossIcon));
            // selectedRow is read at the click, not when the handler is installed, so the button
            // follows the selection.
            removeButton.onClick = [this] { removeFolder(selectedRow); };
            queueButton.setVisible(false);
            // Going up makes sense only inside a folder; at the top level the breadcrumb is empty
            // as well.
            upButton.setVisible(!folderStack.empty());
            breadcrumbLabel.setText(folderStack.empty() ? juce::String() : folderStack.back().getFileName(),
                                    juce::dontSendNotification);
            break;
        case ViewMode::Songs:
            addButton.setVisible(true);
            addButton.setIconFromSvg(PlayerIcons::svg(PlayerIcons::refresh));
            addButton.onClick = [this] { refreshSongsList(); };
            // In this view the remove button adds the selected songs to the queue, and the queue
            // button below adds them to a playlist. Both disappear with the header, leaving
            // refresh alone in the row.
            removeButton.setVisible(!headerHidden);
            removeButton.setIconFromSvg(PlayerIcons::svg(addToQueueIcon));
            removeButton.onClick = [this] {
                const auto files = selectedSongFiles();
                if (!files.empty() && onAddToQueue)
                    onAddToQueue(files);
            };
            queueButton.setVisible(!headerHidden);
            queueButton.setIconFromSvg(PlayerIcons::svg(addToPlaylistIcon));
            queueButton.onClick = [this] {
                const auto files = selectedSongFiles();
                if (!files.empty())
                    showAddToPlaylistMenu(files, queueButton.getScreenBounds().getBottomLeft());
            };
            upButton.setVisible(false);
            breadcrumbLabel.setText(Plurals::format("count_songs", (int) songs.size()), juce::dontSendNotification);
            break;
    }
    applyContextTooltips();
    resized();
}

// Tooltips depend on both the view and the language, so they are set again whenever
// updateButtonsForView runs, which includes a language change. The queue button gets none in the
// folder view, where it is hidden.
void AudioLibraryComponent::applyContextTooltips()
{
    if (tooltipParameters == nullptr)
        return;
    const int language = tooltipParameters->language();
    const auto tip = [language](const char** table) { return TooltipStrings::getTooltipText(table, language); };
    upButton.setTooltip(tip(TooltipStrings::library_back));
    collapseButton.setTooltip(tip(TooltipStrings::library_close));
    switch (viewMode)
    {
        case ViewMode::Playlists:
            addButton.setTooltip(tip(TooltipStrings::playlist_new));
            removeButton.setTooltip(tip(TooltipStrings::playlist_delete));
            queueButton.setTooltip(tip(TooltipStrings::library_playlist_add_to_queue));
            break;
        case ViewMode::Folders:
            addButton.setTooltip(tip(TooltipStrings::library_add_folder));
            removeButton.setTooltip(tip(TooltipStrings::library_remove_folder));
            break;
        case ViewMode::Songs:
            addButton.setTooltip(tip(TooltipStrings::library_refresh));
            removeButton.setTooltip(tip(TooltipStrings::library_add_to_queue));
            queueButton.setTooltip(tip(TooltipStrings::library_add_to_playlist));
            break;
    }
}

void AudioLibraryComponent::browseForFolder()
{
    juce::Component::SafePointer<AudioLibraryComponent> weak(this);
    prompts->chooseFolder(text("audiolibrary_select_folder"), [weak](const juce::File& chosen) {
        // Cancelling arrives as an empty path. The component may also have been deleted while the
        // dialog was open, which the weak pointer shows.
        if (weak != nullptr && chosen.getFullPathName().isNotEmpty() && chosen.isDirectory())
            weak->addFolder(chosen);
    });
}

void AudioLibraryComponent::createNewPlaylist()
{
    juce::Component::SafePointer<AudioLibraryComponent> weak(this);
    prompts->askForText(text("audiolibrary_create_playlist_title"), text("audiolibrary_create_playlist_message"),
                        text("audiolibrary_default_playlist_name"), text("audiolibrary_create_button"),
                        text("audiolibrary_cancel_button"), [weak](bool confirmed, const juce::String& name) {
                            auto* library = weak.getComponent();
                            if (!confirmed || library == nullptr)
                                return;
                            // Confirming with an empty field is not treated as a cancel: the
                            // playlist gets the default name.
                            library->playlistManager.createPlaylist(
                                name.isNotEmpty() ? name : text("audiolibrary_default_playlist_name"));
                            // The counts come before the refresh, because the new row looks up its
                            // text by index as soon as it is painted.
                            library->rebuildPlaylistCountStrings();
                            library->playlistsTable.refresh();
                        });
}

void AudioLibraryComponent::deleteSelectedPlaylist()
{
    if (selectedRow < 0)
        return;
    // Fails for a row that no longer exists, so no question is asked about a missing playlist. The
    // copy supplies both the name for the message and the id for the deletion.
    const auto playlist = playlistManager.getPlaylistCopy(selectedRow);
    if (!playlist.has_value())
        return;
    const auto message = text("audiolibrary_delete_playlist_message").replace("%s", playlist->name);
    // The answer deletes the playlist the message named, found by its id, whatever the list
    // holds by then; nothing when it is gone.
    const auto id = playlist->id;
    juce::Component::SafePointer<AudioLibraryComponent> weak(this);
    prompts->askToConfirm(text("audiolibrary_delete_playlist_title"), message, text("audiolibrary_delete_button"),
                          text("audiolibrary_cancel_button"), [weak, id](bool confirmed) {
                              auto* library = weak.getComponent();
                              if (!confirmed || library == nullptr)
                                  return;
                              const auto all = library->playlistManager.getPlaylists();
                              const bool present =
                                  std::any_of(all.begin(), all.end(), [&](const auto& p) { return p.id == id; });
                              if (!present)
                                  return;
                              library->playlistManager.deletePlaylist(id);
                              library->selectedRow = -1;
                              library->rebuildPlaylistCountStrings();
                              library->playlistsTable.refresh();
                          });
}

// Adds "new playlist" as id 900 and the saved playlists as 1000 plus their index, and fills
// playlistIds in the same order. handleAddToPlaylistChoice relies on these numbers, so both have
// to change together. Entries without a callback to serve them are shown disabled.
void AudioLibraryComponent::populateAddToPlaylistMenu(juce::PopupMenu& menu, std::vector<juce::String>& playlistIds)
{
    menu.addItem(900, text("mobileplaylist_new_playlist"), onCreatePlaylistFromFiles != nullptr);
    playlistIds.clear();
    juce::PopupMenu saved;
    const auto playlists = playlistManager.getPlaylists();
    for (size_t i = 0; i < playlists.size(); ++i)
    {
        playlistIds.push_back(playlists[i].id);
        saved.addItem(1000 + (int) i, playlists[i].name, onAddToPlaylist != nullptr);
    }
    // A disabled placeholder keeps the submenu from being empty. It shares id 1000 with a first
    // playlist, but playlistIds is empty then, so the id could not select anything.
    if (playlists.empty())
        saved.addItem(1000, text("mobilelibrary_ctx_no_saved"), false);
    menu.addSubMenu(text("mobilelibrary_ctx_add_to_saved"), saved,
                    onCreatePlaylistFromFiles != nullptr || onAddToPlaylist != nullptr);
}

// Turns a menu id back into an action. With three playlists, 1002 gives index 2, the third id,
// while 1003 fails the range test. A dismissed menu returns 0 and matches neither branch.
void AudioLibraryComponent::handleAddToPlaylistChoice(int result, const std::vector<juce::File>& files,
                                                      const std::vector<juce::String>& playlistIds)
{
    if (result == 900 && onCreatePlaylistFromFiles)
        onCreatePlaylistFromFiles(files);
    else if (result >= 1000 && result - 1000 < (int) playlistIds.size() && onAddToPlaylist)
        onAddToPlaylist(files, playlistIds[(size_t) (result - 1000)]);
}

void AudioLibraryComponent::showAddToPlaylistMenu(const std::vector<juce::File>& files, juce::Point<int> screenPoint)
{
    if (files.empty())
        return;
    juce::PopupMenu menu;
    OnyrPopupMenuLookAndFeel::applyTo(menu);
    std::vector<juce::String> ids;
    populateAddToPlaylistMenu(menu, ids);
    juce::Component::SafePointer<AudioLibraryComponent> weak(this);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetScreenArea({screenPoint.x, screenPoint.y, 1, 1}),
                       [weak, files, ids](int result) {
                           if (auto* library = weak.getComponent())
                               library->handleAddToPlaylistChoice(result, files, ids);
                       });
}

// While collapsed the child components are hidden, so a click anywhere on the strip lands here and
// opens the library.
void AudioLibraryComponent::mouseDown(const juce::MouseEvent&)
{
    if (!expanded)
        setExpanded(true);
}

// Hands out the height from the top down: header, breadcrumb row, button row, and the rest to the
// list. Each step takes at most what is left, so no size turns negative, and on a low panel the
// list is the first to shrink to nothing.
void AudioLibraryComponent::resized()
{
    if (!expanded)
    {
        for (auto* c : std::initializer_list<juce::Component*>{
                 &titleLabel, &viewTabs, &breadcrumbLabel, &playlistsTable, &foldersTable, &songsTable, &collapseButton,
                 &addButton, &removeButton, &queueButton, &upButton})
            c->setVisible(false);
        return;
    }
    // The collapsed branch hid everything, so what each expanded layout shows is turned on again
    // here. The remove, queue and up buttons depend on the view and are restored by
    // updateButtonsForView instead.
    playlistsTable.setVisible(viewMode == ViewMode::Playlists);
    foldersTable.setVisible(viewMode == ViewMode::Folders);
    songsTable.setVisible(viewMode == ViewMode::Songs);
    breadcrumbLabel.setVisible(true);
    addButton.setVisible(true);
    // Eight pixels of margin on each side. A 300 by 400 panel gives G = 284 and K = 384; below 16
    // pixels both stop at 0.
    const int G = std::max(getWidth() - 16, 0);
    int K = std::max(getHeight() - 16, 0);
    int y = 8;
    if (headerHidden)
    {
        collapseButton.setVisible(false);
        titleLabel.setVisible(false);
        viewTabs.setVisible(false);
    }
    else
    {
        collapseButton.setVisible(true);
        titleLabel.setVisible(true);
        viewTabs.setVisible(true);
        const int R = std::min(K, 30);
        // The button stays 30 pixels tall even in a shorter row and is centred on it: with R = 20
        // its top is at 8 - 5 = 3, so both have their middle at 18.
        collapseButton.setBounds(8, 8 - (30 - R) / 2, 30, 30);
        const int J = G - std::min(G, 34);
        fitTitleFont(titleLabel);
        // The title takes what its text needs at its size, the tabs what is left, when each tab's
        // name then reads whole; otherwise (a long title or long names: German BIBLIOTHEK beside
        // PLAYLISTS) the tabs take a row of their own under the title, the panel's width.
        const auto tabsHold = [this](int width) {
            // The width is shared equally, so the longest name decides. Among three tabs 166
            // pixels leave 55 each, and a bold name may be at most 47 wide, as 8 are kept for
            // spacing. The lower limit of 1 avoids dividing by zero when there are no tabs.
            const auto& names = viewTabs.getTabNames();
            const juce::Font font(viewTabs.fontHeight, juce::Font::bold);
            for (const auto& name : names)
                if (font.getStringWidthFloat(name) + 8.0f > (float) (width / std::max(names.size(), 1)))
                    return false;
            return true;
        };
        // At least 70 pixels, otherwise the text's width rounded up plus the label's own border
        // and 2 spare pixels, so that rounding does not cut the last letter.
        const int titleWanted =
            std::max(70, (int) std::ceil(titleLabel.getFont().getStringWidthFloat(titleLabel.getText()))
                             + titleLabel.getBorderSize().getLeftAndRight() + 2);
        // For G = 284, J is 250. A title wanting 80 leaves a gap of 4 and 166 for the tabs; if the
        // names fit, the tabs start at 126 and end at 292, the right margin. If not, the title
        // takes all 250.
        const int gap = std::min(std::max(J - titleWanted, 0), 4);
        const bool oneRow = titleWanted + gap < J && tabsHold(J - titleWanted - gap);
        const int titleWidth = oneRow ? titleWanted : J;
        titleLabel.setBounds(8 + std::min(G, 34), 8, titleWidth, R);
        int rowGap = std::min(K - R, 4);
        if (oneRow)
            viewTabs.setBounds(titleLabel.getRight() + gap, 8, J - titleWidth - gap, R);
        else
        {
            // The title row is used up first, so the tabs get only the height that remains below
            // it.
            K -= R + rowGap;
            viewTabs.setBounds(8, 8 + R + rowGap, G, std::min(K, R));
        }
        viewTabs.updateTabBounds();
        rowGap = std::min(K - viewTabs.getHeight(), 4);
        // Both layouts meet here: K becomes the height left under the header and y its top. At 384
        // high, one row leaves 350 from y = 42, and two rows leave 316 from y = 76.
        K -= viewTabs.getHeight() + rowGap;
        y = viewTabs.getBottom() + rowGap;
    }
    const int B = std::min(K, 30);
    if (viewMode == ViewMode::Folders && !folderStack.empty())
    {
        // The up button sits at the left of the breadcrumb row, centred on it like the collapse
        // button above; the text moves right by up to 34 pixels to make room.
        upButton.setBounds(8, y - (30 - B) / 2, 30, 30);
        breadcrumbLabel.setBounds(8 + std::min(G, 34), y, G - std::min(G, 34), B);
    }
    else
        breadcrumbLabel.setBounds(8, y, G, B);
    int rest = K - B;
    const int breadcrumbGap = std::min(rest, 4);
    rest -= breadcrumbGap;
    y += B + breadcrumbGap;
    // The button row is reserved before the list. With K = 350 and y = 42, the list gets 282
    // pixels from y = 76 and the buttons start at 362, ending at 392, the bottom margin of a panel
    // 400 high.
    const int buttonRow = std::min(rest, 30);
    int area = rest - buttonRow;
    const int listGap = std::min(area, 4);
    area -= listGap;
    const int buttonY = y + area + listGap;

    std::vector<ToggleIconButtonComponent*> shown;
    // Relies on the visibility set by updateButtonsForView, so that has to happen before the
    // layout.
    for (auto* button : {&addButton, &removeButton, &queueButton})
        if (button->isVisible())
            shown.push_back(button);
    // Centres a row of 30 pixel buttons with 6 between them; the added 6 makes up for the gap the
    // last one does not need. Three buttons in G = 284 start at 8 + (284 - 102) / 2 = 99 and end
    // at 201, around the middle of a 300 pixel panel.
    int x = 8 + (G - 36 * (int) shown.size() + 6) / 2;
    for (auto* button : shown)
    {
        button->setBounds(x, buttonY - (30 - buttonRow) / 2, 30, 30);
        x += 36;
    }
    for (auto* table : {&playlistsTable, &foldersTable, &songsTable})
        table->setBounds(8, y, G, area);
}

// Draws only the collapsed strip; when expanded, the child components show everything.
void AudioLibraryComponent::paintContent(juce::Graphics& g)
{
    if (expanded)
        return;
    const float W = (float) getWidth();
    const float H = (float) getHeight();
    g.setColour(TC::Text::PRIMARY.withAlpha((juce::uint8) 0xB2));
    {
        juce::Graphics::ScopedSaveState saved(g);
        // The text box is laid out H wide and W high around the component's centre, and the
        // quarter turn then makes it cover the strip exactly. At 30 by 400 the box starts at
        // (-185, 185) and measures 400 by 30 before the turn.
        g.addTransform(juce::AffineTransform::rotation(juce::MathConstants<float>::halfPi, W / 2.0f, H / 2.0f));
        g.setFont(collapsedTitleFont);
        g.drawText(text("audiolibrary_title"), juce::Rectangle<float>(W / 2.0f - H / 2.0f, H / 2.0f - W / 2.0f, H, W),
                   juce::Justification::centred, true);
    }
    // Drawn after the saved graphics state is restored, so the arrow is not rotated with the
    // title. It takes at most the top 20 pixels.
    g.setFont(collapsedArrowFont);
    g.drawText(juce::CharPointer_UTF8("\xe2\x96\xb6"), juce::Rectangle<float>(0.0f, 0.0f, W, std::min(H, 20.0f)),
               juce::Justification::centred, false);
}

void AudioLibraryComponent::localeChanged()
{
    if (repostToMessageThread(this, &AudioLibraryComponent::localeChanged))
        return;
    // Stops a nested call from starting the update again, as the tabs and buttons call back into
    // this component. A plain flag is enough, because calls from other threads have been reposted
    // by this point.
    static bool isUpdating = false;
    if (getParentComponent() == nullptr || isUpdating)
        return;
    isUpdating = true;
    titleLabel.setText(text("audiolibrary_title"), juce::dontSendNotification);
    fitTitleFont(titleLabel);
    viewTabs.setTabs(
        {text("audiolibrary_tab_playlists"), text("audiolibrary_tab_folders"), text("audiolibrary_tab_songs")});
    viewTabs.updateTabBounds();
    // Replacing the tabs may change which one is selected, so the one for the current view is
    // chosen again. updateButtonsForView then renews the breadcrumb, the tooltips and the layout
    // for the new text widths.
    selectViewTab((int) viewMode);
    updateButtonsForView();
    repaint();
    isUpdating = false;
}

// Keeps this view in step with changes made to the playlists elsewhere. It touches components, so
// a call from another thread is passed on to the message thread.
void AudioLibraryComponent::onPlaylistsChanged()
{
    if (repostToMessageThread(this, &AudioLibraryComponent::onPlaylistsChanged))
        return;
    if (selectedRow >= playlistManager.getNumPlaylists())
    {
        selectedRow = -1;
        playlistsTable.clearSelection();
    }
    // The texts have to match the new list before the table asks for its rows again.
    rebuildPlaylistCountStrings();
    playlistsTable.refresh();
    repaint();
}

// The tables and buttons hold colours of their own, so each is told to refresh; applying the
// panel's colours alone would leave them in the old theme.
void AudioLibraryComponent::refreshThemeColours()
{
    applyColours();
    for (auto* table : {&playlistsTable, &foldersTable, &songsTable})
        table->refreshThemeColours();
    for (auto* button : {&collapseButton, &addButton, &removeButton, &queueButton, &upButton})
        button->refreshThemeColours();
    repaint();
}

// One folder among the dragged items is enough to accept the drag; filesDropped then sorts out the
// rest. The absolute path test comes first because juce::File expects an absolute path.
bool AudioLibraryComponent::isInterestedInFileDrag(const juce::StringArray& files)
{
    return std::any_of(files.begin(), files.end(), [](const juce::String& path) {
        return juce::File::isAbsolutePath(path) && juce::File(path).isDirectory();
    });
}

// Repeats the test for each item, since an accepted drag can be mixed: one folder and three files
// add just the folder.
void AudioLibraryComponent::filesDropped(const juce::StringArray& files, int, int)
{
    for (const auto& path : files)
        if (juce::File::isAbsolutePath(path) && juce::File(path).isDirectory())
            addFolder(juce::File(path));
}
