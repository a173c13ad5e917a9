/*
 * Shows the songs of an attached AudioLibraryComponent as a filtered, sorted list and passes
 * chosen files to the host through callbacks. Rows are a snapshot: rebuildDisplayRows fills them
 * with indexes into the component's song list, the list model paints them, and fileOfRow turns a
 * row back into a file. Selection is kept twice, as row numbers for painting and as paths that
 * survive a rebuild, so a change to the song list has to be followed by refresh to bring rows,
 * selection and header buttons back in step. Select mode swaps the header and replaces the single
 * selection with ticks. Work that outlasts a call (menus, dialogs, the chooser, its file checks)
 * holds a SafePointer and copies of the files.
 */
#include "player/mobile/MobileLibraryView.h"

#include "common/DetachedThread.h"
#include "common/LocaleManager.h"
#include "common/MobileDemoTargetIds.h"
#include "common/PathConstants.h"
#include "common/TemplateConstantsV2.h"
#include "processor/player/PlaylistManager.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/dialogs/CustomConfirmDialog.h"
#include "ui/dialogs/CustomNoticeDialog.h"
#include "ui/theme/ThemeContrast.h"
#include "ui/widgets/MobileScrollBarStyle.h"
#include "ui/widgets/OnyrPopupMenuLookAndFeel.h"
#include "common/Plurals.h"

#include <algorithm>
#include <filesystem>

namespace
{
juce::String libraryText(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

juce::Colour textAt(juce::uint8 alpha)
{
    return TemplateConstantsV2::Text::PRIMARY.withAlpha(alpha);
}

bool isExistingFile(const juce::File& file)
{
    // A default File has an empty path, which is what fileOfRow returns for a row without a song,
    // so it is turned away before the disk is asked. Folders fail existsAsFile.
    return file.getFullPathName().isNotEmpty() && file.existsAsFile();
}

juce::String svgPath(const char* d)
{
    // The path data is inserted unescaped, so it must not contain a double quote, and its
    // coordinates must fit the 24 by 24 view box.
    return juce::String(R"(<svg viewBox="0 0 24 24"><path fill="#fff" d=")") + d + "\"/></svg>";
}

const char* const addIcon = "M19 13h-6v6h-2v-6H5v-2h6V5h2v6h6v2z";
const char* const deleteIcon = "M6 19c0 1.1.9 2 2 2h8c1.1 0 2-.9 2-2V7H6v12zM19 4h-3.5l-1-1h-5l-1 1H5v2h14V4z";
const char* const selectAllSharpIcon =
    "M3 5h2V3H3v2zm0 8h2v-2H3v2zm4 8h2v-2H7v2zM3 9h2V7H3v2zm10-6h-2v2h2V3zm6 0v2h2V3h-2zM5 21v-2H3v2h2zm-2-4h2v-2H3v2zM9 "
    "3H7v2h2V3zm2 18h2v-2h-2v2zm8-8h2v-2h-2v2zm0 8h2v-2h-2v2zm0-12h2V7h-2v2zm0 8h2v-2h-2v2zm-4 4h2v-2h-2v2zm0-16h2V3h-2v2zM7 "
    "17h10V7H7v10zm2-8h6v6H9V9z";
const char* const closeIcon =
    "M19 6.41L17.59 5 12 10.59 6.41 5 5 6.41 10.59 12 5 17.59 6.41 19 12 13.41 17.59 19 19 17.59 13.41 12z";
const char* const selectAllTickIcon =
    "M3 5h2V3c-1.1 0-2 .9-2 2zm0 8h2v-2H3v2zm4 8h2v-2H7v2zM3 9h2V7H3v2zm10-6h-2v2h2V3zm6 0v2h2c0-1.1-.9-2-2-2zM5 "
    "21v-2H3c0 1.1.9 2 2 2zm-2-4h2v-2H3v2zM9 3H7v2h2V3zm2 18h2v-2h-2v2zm8-8h2v-2h-2v2zm0 8c1.1 0 2-.9 2-2h-2v2zm0-12h2V7h-2v2zm0 "
    "8h2v-2h-2v2zm-4 4h2v-2h-2v2zm0-16h2V3h-2v2zM10.6 16.2l-3.5-3.5 1.4-1.4 2.1 2.1 4.9-4.9 1.4 1.4z";
const char* const queueMusicIcon =
    "M15 6H3v2h12V6zm0 4H3v2h12v-2zM3 16h8v-2H3v2zM17 6v8.18c-.31-.11-.65-.18-1-.18-1.66 0-3 "
    "1.34-3 3s1.34 3 3 3 3-1.34 3-3V8h3V6h-5z";
const char* const playlistAddIcon = "M14 10H2v2h12v-2zm0-4H2v2h12V6zm4 8v-4h-2v4h-4v2h4v4h2v-4h4v-2h-4zM2 16h8v-2H2v2z";

/** The canonical form of a path (links resolved); the path itself when it cannot be resolved. */
juce::String resolvedPath(const juce::File& file)
{
    std::error_code error;
    // The error_code overload reports a missing or unreadable path instead of throwing.
    const auto canonical = std::filesystem::canonical(file.getFullPathName().toStdString(), error);
    return error ? file.getFullPathName() : juce::String(canonical.string());
}

void setMenuColours(juce::LookAndFeel& look)
{
    using namespace TemplateConstantsV2;
    // Alpha 0x80 is 128 of 255, so the menu background is about half transparent.
    look.setColour(juce::PopupMenu::backgroundColourId, Dropdown::POPUP_BG.withAlpha((juce::uint8) 0x80));
    look.setColour(juce::PopupMenu::textColourId, Dropdown::TEXT);
    look.setColour(juce::PopupMenu::highlightedBackgroundColourId, Dropdown::ITEM_HIGHLIGHT);
    look.setColour(juce::PopupMenu::highlightedTextColourId, Dropdown::TEXT);
}
} // namespace

// Reads the view's rows directly and keeps no copy. After rows changes, the list box needs
// updateContent, or its idea of the row count differs from getNumRows.
class MobileLibraryView::LibraryListModel : public juce::ListBoxModel
{
public:
    explicit LibraryListModel(MobileLibraryView& v) : view(v) {}

    int getNumRows() override { return (int) view.rows.size(); }

    void paintListBoxItem(int row, juce::Graphics& g, int rw, int rh, bool selected) override
    {
        // Between a rebuild that shortens rows and the following updateContent, the list may still
        // ask for a row that is gone.
        if (row < 0 || row >= (int) view.rows.size())
            return;
        const auto& entry = view.rows[(size_t) row];
        // In select mode the highlight follows the view's ticks, not the list box's own selection,
        // which stays untouched there.
        const bool ticked = view.selectMode ? view.selectedRows.count(row) > 0 : selected;
        // A ticked row gets the strongest shade; the others alternate, even rows slightly brighter
        // than odd ones.
        const auto shade = textAt(ticked ? 0x1f : (row % 2 == 0 ? 0x0d : 0x07));
        g.fillAll(shade);
        // The dimmed glyph and notice lines keep their dimming only as far as they read on the row.
        const auto onRow = [&shade](juce::uint8 alpha) { return Theme::readableOnFill(textAt(alpha), shade); };
        int x = 4;
        // Leaves 4 px at the left and right, and 2 px above and below. A 300 by 48 row gives w =
        // 292 and h = 44.
        const int w = std::max(0, rw - 8);
        const int h = std::max(0, rh - 4);
        int remaining = w;
        if (view.selectMode)
        {
            const int c = std::min(w, 32);
            // The max(..., 8) - 8 form yields 0 instead of a negative size on a tiny row. For a
            // 300 by 48 row, c = 32 and s = min(24, 36) = 24, so the circle starts at x = 8 and y
            // = 6 + (36 - 24) / 2 = 12, centred in both its column and the row.
            const int s = std::min(std::max(c, 8) - 8, std::max(h, 8) - 8);
            const juce::Rectangle<float> circle((float) (8 + (std::max(c, 8) - 8 - s) / 2),
                                                (float) (6 + (std::max(h, 8) - 8 - s) / 2), (float) s, (float) s);
            if (view.selectedRows.count(row) > 0)
            {
                g.setColour(TemplateConstantsV2::MobileUI::PINK_GRAD_1);
                g.fillEllipse(circle);
                g.setColour(TemplateConstantsV2::Text::PRIMARY);
                g.setFont(checkFont);
                // fromUTF8 is needed because the tick is outside ASCII, which is what String's
                // plain char constructor expects.
                g.drawText(juce::String::fromUTF8("\xe2\x9c\x93"), juce::Rectangle<int>(4, 2, c, h),
                           juce::Justification::centred, false);
            }
            else
            {
                g.setColour(textAt(0x6b));
                g.drawEllipse(circle, 1.5f);
            }
            // Each column is capped by what is left, so remaining cannot go below zero. With w =
            // 292 the tick column takes 32 and the gap 2: the next column starts at x = 38 with
            // 258 left.
            remaining -= c;
            const int gap = std::min(remaining, 2);
            x += c + gap;
            remaining -= gap;
        }
        // Type 1 is the notice row that stands in for the track list in the other display modes.
        // It has no song, so it skips the note glyph and uses the full remaining width.
        if (entry.type == 1)
        {
            g.setColour(onRow(0x85));
            g.setFont(noticeFont);
            g.drawText(entry.title, x, 2, remaining, h / 2, juce::Justification::centredLeft, true);
            g.setColour(onRow(0x6b));
            g.setFont(subtitleFont);
            // The second line takes h - h / 2, so an odd height loses no pixel: h = 45 splits into
            // 22 and 23.
            g.drawText(entry.subtitle, x, 2 + h / 2, remaining, h - h / 2, juce::Justification::centredLeft, true);
            return;
        }
        // Outside select mode a 300 px row puts the glyph at x = 4 to 40 and, after a gap of 4,
        // the text at x = 44 with 252 px left.
        const int noteColumn = std::min(remaining, 36);
        g.setColour(onRow(0x6b));
        g.setFont(noteFont);
        g.drawText(juce::String::fromUTF8("\xe2\x99\xaa"), x, 2, noteColumn, h, juce::Justification::centred, false);
        x += noteColumn;
        remaining -= noteColumn;
        const int gap = std::min(remaining, 4);
        x += gap;
        remaining -= gap;
        g.setColour(TemplateConstantsV2::Text::PRIMARY);
        g.setFont(titleFont);
        g.drawText(entry.title, x, 2, remaining, h / 2, juce::Justification::centredLeft, true);
        g.setColour(textAt(0x99));
        g.setFont(subtitleFont);
        g.drawText(entry.subtitle, x, 2 + h / 2, remaining, h - h / 2, juce::Justification::centredLeft, true);
    }

    void listBoxItemClicked(int row, const juce::MouseEvent& e) override { view.rowClicked(row, e); }
    void listBoxItemDoubleClicked(int row, const juce::MouseEvent&) override { view.rowDoubleClicked(row); }

private:
    // A plain reference is enough because the view owns the model and detaches it from the list
    // box in its destructor.
    MobileLibraryView& view;
    juce::Font checkFont{14.0f};
    juce::Font noteFont{18.0f};
    juce::Font noticeFont{14.0f, juce::Font::bold};
    juce::Font titleFont{14.0f};
    juce::Font subtitleFont{12.0f};
};

MobileLibraryView::MobileLibraryView(AudioPlayerProcessor& p) : MobileLibraryView(p, PlaylistManager::getInstance()) {}

MobileLibraryView::MobileLibraryView(AudioPlayerProcessor& p, PlaylistManager& manager) : player(p), playlists(manager)
{
    borderThickness = 1.4f;
    useMobileBacking = true;
    LocaleManager::getInstance().addLocaleListener(this);

    // The model has to exist first, since the list box is given a raw pointer to it.
    model = std::make_unique<LibraryListModel>(*this);
    listBox = std::make_unique<juce::ListBox>("Library", model.get());
    listBox->setRowHeight(rowHeight);
    addAndMakeVisible(*listBox);

    titleLabel.setFont(juce::Font(16.0f, juce::Font::bold));
    titleLabel.setJustificationType(juce::Justification::centredLeft);
    titleLabel.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(titleLabel);

    addButton =
        makeHeaderButton(svgPath(addIcon), "tooltip_mobilelibrary_add_files", [](auto& v) { v.showFilePicker(); });
    deleteButton = makeHeaderButton(svgPath(deleteIcon), "tooltip_mobilelibrary_delete_file",
                                    [](auto& v) { v.deleteSelectedLibraryFile(); });
    selectModeButton = makeHeaderButton(svgPath(selectAllSharpIcon), "mobilelibrary_select_mode",
                                        [](auto& v) { v.setSelectMode(!v.selectMode); });
    selectAllButton =
        makeHeaderButton(svgPath(selectAllTickIcon), "mobilelibrary_select_all", [](auto& v) { v.selectAllOrClear(); });
    batchQueueButton = makeHeaderButton(svgPath(queueMusicIcon), "mobilelibrary_batch_add_queue",
                                        [](auto& v) { v.addSelectedToQueue(); });
    batchPlaylistButton = makeHeaderButton(svgPath(playlistAddIcon), "mobilelibrary_batch_add_playlist", [](auto& v) {
        // A click callback carries no position, so the menu is anchored to the middle of the
        // button.
        const auto centre = v.batchPlaylistButton->getScreenBounds().getCentre();
        v.showBatchActionMenu(centre);
    });
    // These belong to select mode, which starts off; setSelectMode shows and hides them together
    // with the count label.
    for (auto* hidden : {selectAllButton.get(), batchQueueButton.get(), batchPlaylistButton.get()})
        hidden->setVisible(false);

    selectionCountLabel.setFont(juce::Font(12.0f));
    selectionCountLabel.setJustificationType(juce::Justification::centredLeft);
    selectionCountLabel.setInterceptsMouseClicks(false, false);
    addChildComponent(selectionCountLabel);

    // Must follow the creation of the buttons and the list box, which it dereferences. It fills in
    // the title and builds the first rows, which updateHeaderActionStates then reads.
    localeChanged();
    applyThemeColours();
    updateHeaderActionStates();
}

MobileLibraryView::~MobileLibraryView()
{
    // Unregistering comes first, so no new locale notification is directed at a view that is being
    // taken apart.
    LocaleManager::getInstance().removeLocaleListener(this);
    onPlayFile = nullptr;
    onAddFileToQueue = nullptr;
    onPlayFileNext = nullptr;
    onCreatePlaylistWithFile = nullptr;
    onAddFileToPlaylist = nullptr;
    onAddFilesToQueue = nullptr;
    onPlayFilesNext = nullptr;
    onCreatePlaylistWithFiles = nullptr;
    onAddFilesToPlaylist = nullptr;
    // The list box and buttons are still alive here; clearing their click handlers keeps a late
    // click from running an action during teardown.
    for (auto* b : {addButton.get(), deleteButton.get(), selectModeButton.get(), selectAllButton.get(),
                    batchQueueButton.get(), batchPlaylistButton.get()})
        b->onClick = nullptr;
    // The chooser and dialogs are released while the view's other members still exist, since their
    // callbacks work on those members.
    fileChooser.reset();
    deleteConfirmDialog.reset();
    noticeDialog.reset();
    // Takes the raw model pointer out of the list box, so it does not matter which of the two is
    // destroyed first.
    listBox->setModel(nullptr);
}

std::unique_ptr<ToggleIconButtonComponent>
MobileLibraryView::makeHeaderButton(const juce::String& svg, const char* tooltipKey,
                                    std::function<void(MobileLibraryView&)> action)
{
    auto button = std::make_unique<ToggleIconButtonComponent>();
    // The buttons act as push buttons. Select mode is shown by swapping the icon, not by a toggle
    // state.
    button->setClickingTogglesState(false);
    button->setIconFromSvg(svg);
    button->setIconPadding(7.0f);
    // The text is looked up once here, so localeChanged has to set each tooltip again when the
    // language changes.
    button->setTooltip(libraryText(tooltipKey));
    // The handler reaches the view through a SafePointer, so a click that arrives after the view
    // is gone does nothing.
    juce::Component::SafePointer<MobileLibraryView> safe(this);
    button->onClick = [safe, action = std::move(action)] {
        if (auto* live = safe.getComponent())
            action(*live);
    };
    // This makes the button a child but does not transfer ownership; the caller must store the
    // returned pointer for as long as the button is to be shown.
    addAndMakeVisible(*button);
    return button;
}

// ---- rows ------------------------------------------------------------------------------------------

juce::String MobileLibraryView::getTitleForDisplayMode(DisplayMode mode)
{
    switch (mode)
    {
        case DisplayMode::Artists: return libraryText("mobilelibrary_landing_artists_button");
        case DisplayMode::Albums: return libraryText("mobilelibrary_landing_albums_button");
        case DisplayMode::Tracks: return libraryText("mobilelibrary_landing_tracks_button");
        case DisplayMode::Folders: return libraryText("mobilelibrary_landing_folders_button");
    }
    // Reached only with a value outside the four enumerators.
    return libraryText("mobilelibrary_title");
}

juce::String MobileLibraryView::getEmptyMessageForDisplayMode(DisplayMode mode)
{
    switch (mode)
    {
        case DisplayMode::Artists: return libraryText("mobilelibrary_empty_artists");
        case DisplayMode::Albums: return libraryText("mobilelibrary_empty_albums");
        case DisplayMode::Folders: return libraryText("mobilelibrary_empty_folders");
        // Tracks shares the general message below with values outside the enumerators.
        case DisplayMode::Tracks: break;
    }
    return libraryText("mobilelibrary_empty_message");
}

std::vector<MobileLibraryView::DisplayRow>
MobileLibraryView::buildTrackRows(const std::vector<AudioLibraryComponent::SongItem>& songs, const juce::String& query,
                                  SortMode sort, const juce::String& unknownArtist)
{
    // Query and fields are both lowered, so matching ignores case. An empty query lets every song
    // through.
    const auto q = query.toLowerCase();
    std::vector<DisplayRow> built;
    built.reserve(songs.size());
    for (size_t j = 0; j < songs.size(); ++j)
    {
        const auto& song = songs[j];
        // The placeholder is substituted before filtering, so searching for its text finds the
        // songs that have no artist.
        const auto artist = song.artist.isNotEmpty() ? song.artist : unknownArtist;
        if (q.isNotEmpty() && !song.title.toLowerCase().contains(q) && !artist.toLowerCase().contains(q)
            && !song.file.getFileNameWithoutExtension().toLowerCase().contains(q))
            continue;
        // The row stores the song's index in songs, not its place in the list, so sorting the rows
        // does not break the link to the song.
        built.push_back({0, (int) j, song.title, artist});
    }
    if (sort == SortMode::byDate)
    {
        // One time per song, read once for the whole sort.
        std::vector<juce::int64> times(songs.size(), 0);
        // Only songs that passed the filter are looked up on disk. If songs 2 and 5 of 6 match,
        // slots 2 and 5 are filled and the other four stay 0, which no comparison reads.
        for (const auto& row : built)
            times[(size_t) row.songIndex] =
                songs[(size_t) row.songIndex].file.getLastModificationTime().toMilliseconds();
        // Newest first. Comparing stored times keeps the order consistent even if a file is
        // modified during the sort. std::sort is not stable, so songs with equal times may come
        // out in either order.
        std::sort(built.begin(), built.end(), [&times](const DisplayRow& a, const DisplayRow& b) {
            return times[(size_t) a.songIndex] > times[(size_t) b.songIndex];
        });
    }
    else
    {
        // Natural comparison reads digit runs as numbers and, with false, ignores case: "Track 2"
        // comes before "track 10".
        std::sort(built.begin(), built.end(),
                  [](const DisplayRow& a, const DisplayRow& b) { return a.title.compareNatural(b.title, false) < 0; });
    }
    return built;
}

void MobileLibraryView::rebuildDisplayRows()
{
    rows.clear();
    auto* component = library.getComponent();
    if (component == nullptr)
    {
        // With no library the rows are empty, and mapping still runs so that no selected row
        // number outlives the row it meant.
        mapSelectionToRows();
        return;
    }
    if (displayMode == DisplayMode::Tracks)
        rows =
            buildTrackRows(component->getSongs(), searchQuery, sortMode, libraryText("mobilelibrary_unknown_artist"));
    else
        rows.push_back({1, -1, getTitleForDisplayMode(displayMode), getEmptyMessageForDisplayMode(displayMode)});
    // Has to follow each refill of rows, because the stored row numbers refer to the previous
    // order.
    mapSelectionToRows();
}

juce::File MobileLibraryView::fileOfRow(int row) const
{
    auto* component = library.getComponent();
    // Tolerates -1, rows past the end and notice rows by returning an empty File, so callers can
    // pass selectedRow without checking it first.
    if (component == nullptr || row < 0 || row >= (int) rows.size() || rows[(size_t) row].type != 0)
        return {};
    const int index = rows[(size_t) row].songIndex;
    const auto& songs = component->getSongs();
    // The index dates from the last rebuild and the component's list may have shrunk since. The
    // check prevents a read past the end; only a rebuild makes the index match a reordered list.
    if (index < 0 || index >= (int) songs.size())
        return {};
    return songs[(size_t) index].file;
}

void MobileLibraryView::mapSelectionToRows()
{
    // Row numbers are recomputed from the paths. If an import sorts a new song in front of the
    // selected one at row 3, its path is found at row 4 and the selection moves with it.
    selectedRow = -1;
    selectedRows.clear();
    for (int r = 0; r < (int) rows.size(); ++r)
    {
        const auto path = fileOfRow(r).getFullPathName();
        if (path.isEmpty())
            continue;
        // The first row with the path wins if the same file is listed twice; the ticks below mark
        // each such row.
        if (selectedRow < 0 && path == selectedPath)
            selectedRow = r;
        if (selectedPaths.count(path) > 0)
            selectedRows.insert(r);
    }
    // A selected path without a row is forgotten. Ticked paths are kept even when no row matches,
    // so their tick returns if the row does.
    if (selectedRow < 0)
        selectedPath = {};
    if (listBox != nullptr && !selectMode)
    {
        // The first true stops the list from scrolling to the row, so a rebuild does not move the
        // user's view; the second clears other selected rows.
        if (selectedRow >= 0)
            listBox->selectRow(selectedRow, true, true);
        else
            listBox->deselectAllRows();
    }
}

// ---- the owner's operations ----------------------------------------------------------------------------

void MobileLibraryView::setDisplayMode(DisplayMode mode)
{
    // Called from another thread, it posts itself with the mode copied and returns; the rest
    // touches components and needs the message thread.
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [mode](MobileLibraryView& v) { v.setDisplayMode(mode); }, false))
        return;
    // Setting the current mode again changes nothing, so the selection is kept.
    if (mode == displayMode)
        return;
    displayMode = mode;
    selectedRow = -1;
    selectedPath = {};
    // Ticks belong to the mode being left, so they are dropped before refresh maps the selection
    // onto the new rows.
    setSelectMode(false);
    titleLabel.setText(getTitleForDisplayMode(displayMode), juce::dontSendNotification);
    refresh();
}

void MobileLibraryView::setLibraryComponent(AudioLibraryComponent* component)
{
    if (!juce::MessageManager::existsAndIsCurrentThread())
    {
        // The component may be destroyed before the posted call runs. The SafePointer then yields
        // null, and the view is left without a library rather than with a dangling pointer.
        juce::Component::SafePointer<AudioLibraryComponent> weak(component);
        MessageThreadRelay::postToMessageThread(
            *this, [weak](MobileLibraryView& v) { v.setLibraryComponent(weak.getComponent()); }, false);
        return;
    }
    library = component;
    selectedRow = -1;
    selectedPath = {};
    if (component != nullptr)
        component->refreshSongsList();
    rebuildDisplayRows();
    refresh();
}

void MobileLibraryView::refresh()
{
    if (!juce::MessageManager::existsAndIsCurrentThread())
    {
        MessageThreadRelay::postToMessageThread(*this, [](MobileLibraryView& v) { v.refresh(); });
        return;
    }
    if (listBox != nullptr)
    {
        // Rows must be rebuilt before updateContent, which asks the model for the row count, and
        // before the header states, which depend on rows and selectedRow.
        rebuildDisplayRows();
        listBox->updateContent();
        listBox->repaint();
    }
    updateHeaderActionStates();
}

void MobileLibraryView::setSearchQuery(const juce::String& query)
{
    // Trimming turns a query of spaces into an empty one, which shows all songs. This setter does
    // not post itself and touches components, so call it on the message thread.
    searchQuery = query.trim();
    selectedRow = -1;
    selectedPath = {};
    // Ticks are cleared as well, so a batch action cannot include songs that the new query hides.
    // Select mode itself stays on.
    selectedRows.clear();
    selectedPaths.clear();
    updateHeaderActionStates();
    listBox->repaint();
    refresh();
}

void MobileLibraryView::setSortMode(SortMode mode)
{
    sortMode = mode;
    // Only the single selection is dropped. Ticked paths stay, and the refresh moves their ticks
    // to the new rows.
    selectedRow = -1;
    selectedPath = {};
    refresh();
}

juce::File MobileLibraryView::getDeletableFolder()
{
    return PathConstants::getProductDirectory().getChildFile("music");
}

bool MobileLibraryView::isDeletableFile(const juce::File& file)
{
    if (!isExistingFile(file))
        return false;
    const juce::File resolved(resolvedPath(file));
    // Both sides are resolved, so a link inside the folder that points elsewhere is refused. The
    // match is on the direct parent: music/a.mp3 qualifies, music/sub/a.mp3 does not.
    return resolved.getParentDirectory().getFullPathName() == resolvedPath(getDeletableFolder());
}

void MobileLibraryView::updateHeaderActionStates()
{
    // With no selection, selectedRow is -1, fileOfRow gives an empty File and the button is
    // disabled. With one, this asks the disk on each call.
    deleteButton->setEnabled(isDeletableFile(fileOfRow(selectedRow)));
    // In select mode this button is the way out, so its state is left alone. A search that empties
    // the list must not lock the user in.
    if (!selectMode)
        selectModeButton->setEnabled(displayMode == DisplayMode::Tracks && !rows.empty());
    else
    {
        batchQueueButton->setEnabled(!selectedRows.empty());
        batchPlaylistButton->setEnabled(!selectedRows.empty());
        selectionCountLabel.setText(Plurals::format("mobilelibrary_selected_suffix", (int) selectedRows.size()),
                                    juce::dontSendNotification);
    }
}

void MobileLibraryView::applyThemeColours()
{
    // Labels and the list box store the colours they are given, so these must be set again after a
    // theme change; row painting looks its colours up on each paint.
    titleLabel.setColour(juce::Label::textColourId, TemplateConstantsV2::Text::PRIMARY);
    selectionCountLabel.setColour(juce::Label::textColourId, textAt(0x99));
    listBox->setColour(juce::ListBox::backgroundColourId, TemplateConstantsV2::Text::COMBOBOX_BACKGROUND);
    listBox->setColour(juce::ListBox::outlineColourId, TemplateConstantsV2::Text::COMBOBOX_BACKGROUND);
    MobileScrollBarStyle::applyToViewport(*listBox->getViewport());
}

void MobileLibraryView::refreshThemeColours()
{
    applyThemeColours();
    for (auto* b : {addButton.get(), deleteButton.get(), selectModeButton.get(), selectAllButton.get(),
                    batchQueueButton.get(), batchPlaylistButton.get()})
        b->refreshThemeColours();
    repaint();
}

// ---- selection -----------------------------------------------------------------------------------------------

void MobileLibraryView::rowClicked(int row, const juce::MouseEvent& e)
{
    // Notice rows have no song and ignore clicks.
    if (library.getComponent() == nullptr || row < 0 || row >= (int) rows.size() || rows[(size_t) row].type != 0)
        return;
    if (!selectMode)
    {
        selectedRow = row;
        // The path is stored next to the row number because the number alone would point at
        // another song after a rebuild.
        selectedPath = fileOfRow(row).getFullPathName();
        // Selection and delete button are updated before the menu opens, so a popup click also
        // selects the row it acts on.
        updateHeaderActionStates();
        if (e.mods.isPopupMenu())
            showTrackContextMenu(row, e.getScreenPosition());
        return;
    }
    const auto path = fileOfRow(row).getFullPathName();
    if (path.isNotEmpty())
    {
        // Both sets change together: the rows drive painting and counts, the paths restore the
        // ticks after a rebuild.
        if (selectedRows.count(row) > 0)
        {
            selectedRows.erase(row);
            selectedPaths.erase(path);
        }
        else
        {
            selectedRows.insert(row);
            selectedPaths.insert(path);
        }
    }
    listBox->repaint();
    updateHeaderActionStates();
}

void MobileLibraryView::rowDoubleClicked(int row)
{
    const auto file = fileOfRow(row);
    // Notice rows give an empty File and so play nothing.
    if (file != juce::File() && onPlayFile)
        onPlayFile(file);
}

void MobileLibraryView::updateSelectModeIcon()
{
    selectModeButton->setIconFromSvg(svgPath(selectMode ? closeIcon : selectAllSharpIcon));
}

void MobileLibraryView::setSelectMode(bool shouldSelect)
{
    // Repeating the current state returns early and so does not clear the ticks.
    if (shouldSelect == selectMode)
        return;
    // The flag is set first because the icon, the header states and resized below all read it.
    selectMode = shouldSelect;
    selectedRows.clear();
    selectedPaths.clear();
    for (auto* c : std::initializer_list<juce::Component*>{selectAllButton.get(), batchQueueButton.get(),
                                                           batchPlaylistButton.get(), &selectionCountLabel})
        c->setVisible(selectMode);
    updateSelectModeIcon();
    updateHeaderActionStates();
    listBox->repaint();
    // The two modes have different header layouts, and resized also hides or shows the title, add
    // and delete controls.
    resized();
}

void MobileLibraryView::selectAllOrClear()
{
    if (library.getComponent() == nullptr)
        return;
    const int n = (int) rows.size();
    // Fully ticked means clear, anything less means tick the rest: with 5 rows and 3 ticks the
    // first press ticks all 5, the second clears them. An empty list takes this branch and has
    // nothing to clear.
    if ((int) selectedRows.size() == n)
    {
        selectedRows.clear();
        selectedPaths.clear();
    }
    else if (n > 0)
    {
        for (int r = 0; r < n; ++r)
        {
            const auto path = fileOfRow(r).getFullPathName();
            if (path.isEmpty())
                continue;
            selectedRows.insert(r);
            selectedPaths.insert(path);
        }
    }
    updateHeaderActionStates();
    listBox->repaint();
}

std::vector<juce::File> MobileLibraryView::getSelectedFiles() const
{
    std::vector<juce::File> files;
    for (int r : selectedRows)
    {
        const auto file = fileOfRow(r);
        // Files that disappeared from disk since the rows were built are left out.
        if (isExistingFile(file))
            files.push_back(file);
    }
    return files;
}

void MobileLibraryView::addSelectedToQueue()
{
    const auto files = getSelectedFiles();
    if (!files.empty() && onAddFilesToQueue)
        onAddFilesToQueue(files);
    // Must come after the files are collected, because leaving select mode clears the ticks. It
    // also runs when there was nothing to send.
    setSelectMode(false);
}

// ---- menus ------------------------------------------------------------------------------------------------------

void MobileLibraryView::populateSavedPlaylistMenu(juce::PopupMenu& menu, std::vector<juce::String>& ids) const
{
    juce::PopupMenu saved;
    const auto list = playlists.getPlaylists();
    for (size_t i = 0; i < list.size(); ++i)
    {
        // Item ids and the ids vector run in parallel: the third playlist gets savedPlaylistBase +
        // 2 and its id sits at ids[2]. The caller must pass an empty vector, or the two fall out
        // of step.
        saved.addItem(savedPlaylistBase + (int) i, list[i].name);
        ids.push_back(list[i].id);
    }
    if (list.empty())
        saved.addItem(savedPlaylistBase, libraryText("mobilelibrary_ctx_no_saved"), false);
    menu.addSubMenu(libraryText("mobilelibrary_ctx_add_to_saved"), saved, true);
}

void MobileLibraryView::showMenuAt(juce::PopupMenu& menu, juce::Point<int> screenPosition,
                                   std::function<void(MobileLibraryView&, int)> onResult)
{
    // The menu opens asynchronously and keeps only a pointer to its look and feel, so that object
    // must outlive this call; being static, it does.
    static OnyrPopupMenuLookAndFeel popupLookAndFeel;
    // Applied on each opening, because the shared object would otherwise keep the colours from its
    // first use.
    setMenuColours(popupLookAndFeel);
    menu.setLookAndFeel(&popupLookAndFeel);
    juce::Component::SafePointer<MobileLibraryView> safe(this);
    menu.showMenuAsync(juce::PopupMenu::Options()
                           .withTargetScreenArea({screenPosition.x, screenPosition.y, 1, 1})
                           .withParentComponent(getTopLevelComponent()),
                       [safe, onResult](int result) {
                           // onResult also runs when the menu is dismissed, with result 0, so
                           // handlers have to cope with a result that matches no item.
                           if (auto* live = safe.getComponent())
                               onResult(*live, result);
                       });
}

void MobileLibraryView::showTrackContextMenu(int row, juce::Point<int> screenPosition)
{
    // The file itself is captured, not the row, since the rows may be rebuilt while the menu is
    // open.
    const auto file = fileOfRow(row);
    if (file == juce::File())
        return;
    juce::PopupMenu menu;
    menu.addItem(menuPlayNow, libraryText("mobilelibrary_play_now"));
    menu.addItem(menuPlayNext, libraryText("mobilelibrary_ctx_play_next"));
    menu.addItem(menuAddToQueue, libraryText("audioplayer_add_to_queue"));
    menu.addSeparator();
    menu.addItem(menuNewPlaylist, libraryText("mobileplaylist_new_playlist"));
    // The ids are copied into the callback, so a result still refers to the playlist that was
    // shown even if the playlists change in the meantime.
    std::vector<juce::String> ids;
    populateSavedPlaylistMenu(menu, ids);
    showMenuAt(menu, screenPosition,
               [file, ids](MobileLibraryView& view, int result) { view.handleTrackMenuResult(file, result, ids); });
}

void MobileLibraryView::handleTrackMenuResult(const juce::File& file, int result, const std::vector<juce::String>& ids)
{
    // Checked again because the file may have gone while the menu was open.
    if (!isExistingFile(file))
        return;
    auto raise = [&file](const std::function<void(const juce::File&)>& callback) {
        if (callback)
            callback(file);
    };
    if (result == menuPlayNow)
        raise(onPlayFile);
    else if (result == menuPlayNext)
        raise(onPlayFileNext);
    else if (result == menuAddToQueue)
        raise(onAddFileToQueue);
    else if (result == menuNewPlaylist)
        raise(onCreatePlaylistWithFile);
    else if (result >= savedPlaylistBase && result - savedPlaylistBase < (int) ids.size() && onAddFileToPlaylist)
        onAddFileToPlaylist(file, ids[(size_t) (result - savedPlaylistBase)]);
}

void MobileLibraryView::showBatchActionMenu(juce::Point<int> screenPosition)
{
    // The files are fixed when the menu opens; later changes to the ticks do not affect what the
    // chosen action receives.
    const auto files = getSelectedFiles();
    if (files.empty())
        return;
    juce::PopupMenu menu;
    menu.addItem(batchAddToQueue, libraryText("mobilelibrary_batch_add_queue"));
    menu.addItem(batchNewPlaylist, libraryText("mobileplaylist_new_playlist"));
    std::vector<juce::String> ids;
    populateSavedPlaylistMenu(menu, ids);
    showMenuAt(menu, screenPosition,
               [files, ids](MobileLibraryView& view, int result) { view.handleBatchMenuResult(files, result, ids); });
}

void MobileLibraryView::handleBatchMenuResult(const std::vector<juce::File>& files, int result,
                                              const std::vector<juce::String>& ids)
{
    if (result == batchAddToQueue && onAddFilesToQueue)
        onAddFilesToQueue(files);
    else if (result == batchNewPlaylist && onCreatePlaylistWithFiles)
        onCreatePlaylistWithFiles(files);
    else if (result >= savedPlaylistBase && result - savedPlaylistBase < (int) ids.size() && onAddFilesToPlaylist)
        onAddFilesToPlaylist(files, ids[(size_t) (result - savedPlaylistBase)]);
    // Runs for every result, including the 0 of a dismissed menu, so closing the menu ends select
    // mode and clears the ticks.
    setSelectMode(false);
}

// ---- import and deletion ---------------------------------------------------------------------------------------

void MobileLibraryView::showFilePicker()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](MobileLibraryView& v) { v.showFilePicker(); }, false))
        return;
    launchChooser();
}

void MobileLibraryView::launchChooser()
{
    juce::Component::SafePointer<MobileLibraryView> safe(this);
    auto received = [safe](const juce::Array<juce::File>& chosen) {
        // A cancelled chooser delivers an empty list.
        if (safe.getComponent() == nullptr || chosen.isEmpty())
            return;
        auto storage = std::make_shared<std::vector<juce::File>>(chosen.begin(), chosen.end());
        // The existence checks may be slow on some drives, so they run off the message thread. The
        // SafePointer is merely carried along there and not dereferenced.
        DetachedThread::launch([storage, safe] {
            std::vector<juce::File> kept;
            for (const auto& file : *storage)
                if (isExistingFile(file))
                    kept.push_back(file);
            // importFiles touches components, so the result returns to the message thread, where
            // the view is checked once more.
            juce::MessageManager::callAsync([safe, kept] {
                if (auto* live = safe.getComponent())
                    live->importFiles(kept);
            });
        });
    };
    // A launcher that is set replaces the JUCE chooser and is handed the same callback, so both
    // routes filter and import alike.
    if (fileChooserLauncher)
    {
        fileChooserLauncher(received);
        return;
    }
    // Kept as a member because launchAsync returns at once and the chooser must stay alive until
    // it reports back. Assigning a new one drops the previous chooser.
    fileChooser = std::make_unique<juce::FileChooser>(libraryText("mobilelibrary_select_files"),
                                                      juce::File::getSpecialLocation(juce::File::userMusicDirectory),
                                                      "*.wav;*.mp3;*.aiff;*.flac;*.ogg;*.m4a", true);
    fileChooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                                 | juce::FileBrowserComponent::canSelectMultipleItems,
                             [received](const juce::FileChooser& chooser) { received(chooser.getResults()); });
}

void MobileLibraryView::importFiles(const std::vector<juce::File>& files)
{
    // Also covers the case where none of the chosen files still existed when checked.
    if (files.empty())
        return;
    if (auto* component = library.getComponent())
    {
        for (const auto& file : files)
            component->addFolder(file.getParentDirectory());
        component->refreshSongsList();
    }
    // The batch callback is preferred, handing over the files in one call; without it they go one
    // by one.
    if (onAddFilesToQueue)
        onAddFilesToQueue(files);
    else
    {
        juce::Component::SafePointer<MobileLibraryView> safe(this);
        for (const auto& file : files)
            if (safe.getComponent() != nullptr && onAddFileToQueue)
                onAddFileToQueue(file);
        if (safe.getComponent() == nullptr)
            return;
    }
    // The song list was refreshed above, so the rows need new indexes into it.
    refresh();
}

void MobileLibraryView::deleteSelectedLibraryFile()
{
    const auto file = fileOfRow(selectedRow);
    // Checked again here, since the button's enabled state reflects the last header update and the
    // file may have changed since.
    if (!isDeletableFile(file))
        return;
    // A dialog left from an earlier request is removed before the new one is created.
    deleteConfirmDialog.reset();
    auto* parent = getParentComponent() != nullptr ? getParentComponent() : this;
    juce::Component::SafePointer<MobileLibraryView> safe(this);
    deleteConfirmDialog = CustomConfirmDialog::show(
        parent, libraryText("mobilelibrary_delete_title"),
        libraryText("mobilelibrary_delete_message").replace("%s", file.getFileName()),
        [safe, file](bool confirmed) {
            // The answer comes later, so the view may be gone by then; the file was copied when
            // the dialog opened and does not depend on the selection.
            auto* live = safe.getComponent();
            if (live == nullptr)
                return;
            live->deleteConfirmDialog.reset();
            if (!confirmed)
                return;
            // A file that is already gone when the user confirms does not count as a failure, so
            // no notice appears for it.
            const bool failed = file.existsAsFile() && live->deleteFile && !live->deleteFile(file);
            if (auto* component = live->library.getComponent())
                component->refreshSongsList();
            live->selectedRow = -1;
            live->selectedPath = {};
            live->refresh();
            if (failed)
            {
                live->noticeDialog.reset();
                auto* noticeParent = live->getParentComponent() != nullptr ? live->getParentComponent() : live;
                live->noticeDialog = CustomNoticeDialog::show(
                    noticeParent, libraryText("mobilelibrary_delete_title"),
                    libraryText("mobilelibrary_delete_failed").replace("%s", file.getFileName()), [] {});
            }
        },
        libraryText("mobilelibrary_delete_btn_delete"), libraryText("mobilelibrary_delete_btn_cancel"), 0,
        DialogFrame::Confirming::destroysWhatIsStored);
}

// ---- layout, painting, texts ------------------------------------------------------------------------------------

void MobileLibraryView::resized()
{
    // A 15 px margin on each side. At a width of 390, cw is 360 and right is 375.
    const int cw = std::max(0, getWidth() - 30);
    const int ch = std::max(0, getHeight() - 30);
    const int hh = std::min(ch, 34);
    const int right = 15 + cw;
    // Places buttons from the right edge inwards. A full area of 120 holds three at 36 plus two
    // gaps of 6: with right = 375 they start at 339, 297 and 255. In an area of 100 the third is
    // squeezed to 16; widths and gaps are capped by what is left, so none turns negative.
    auto placeRightToLeft = [hh, right](int areaWidth, std::initializer_list<ToggleIconButtonComponent*> buttons) {
        int x = right;
        int left = areaWidth;
        bool first = true;
        for (auto* b : buttons)
        {
            if (!first)
            {
                const int gap = std::min(left, 6);
                x -= gap;
                left -= gap;
            }
            first = false;
            const int bw = std::min(36, left);
            x -= bw;
            left -= bw;
            b->setBounds(x, 15, bw, hh);
        }
    };
    if (!selectMode)
    {
        const int aw = std::min(cw, 120);
        titleLabel.setBounds(15, 15, cw - aw, hh);
        // The first in the list ends up rightmost, so delete sits at the edge.
        placeRightToLeft(aw, {deleteButton.get(), addButton.get(), selectModeButton.get()});
    }
    else
    {
        const int sw = std::min(cw, 36);
        // In select mode the same button moves to the left edge and serves as the close button.
        selectModeButton->setBounds(15, 15, sw, hh);
        const int aw = std::min(cw - sw, 120);
        placeRightToLeft(aw, {batchPlaylistButton.get(), batchQueueButton.get(), selectAllButton.get()});
        const int labelX = 15 + sw + 6;
        // The label fills the space between the close button and the batch buttons: with cw = 360
        // it starts at 57 and is 375 - 120 - 57 = 198 wide.
        selectionCountLabel.setBounds(labelX, 15, std::max(0, right - aw - labelX), hh);
    }
    // These three are hidden in select mode; the controls that replace them are switched in
    // setSelectMode.
    titleLabel.setVisible(!selectMode);
    addButton->setVisible(!selectMode);
    deleteButton->setVisible(!selectMode);
    const int g = std::min(ch - hh, 8);
    // At a height of 600, ch is 570, so the list starts at 15 + 34 + 8 = 57 and is 528 high,
    // ending 15 px above the bottom edge.
    listBox->setBounds(15, 15 + hh + g, cw, ch - hh - g);
}

void MobileLibraryView::paintContent(juce::Graphics& g)
{
    // Rows are empty without a library, or in Tracks mode when no song matches; the other modes
    // have their notice row.
    if (!rows.empty())
        return;
    g.setColour(textAt(0x66));
    g.setFont(emptyFont);
    // Line breaks become spaces because drawText draws a single line. At a height of 600 the text
    // area runs from 104 to 540.
    g.drawText(getEmptyMessageForDisplayMode(displayMode).replace("\n", " "),
               juce::Rectangle<int>(0, 104, getWidth(), std::max(0, std::max(0, getHeight() - 120) - 44)),
               juce::Justification::centred, true);
}

void MobileLibraryView::localeChanged()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](MobileLibraryView& v) { v.localeChanged(); }, false))
        return;
    // Static, so shared by all instances of the view; it is used past the thread check above.
    static bool relabelling = false;
    MessageThreadRelay::runGuarded(relabelling, [this] {
        titleLabel.setText(getTitleForDisplayMode(displayMode), juce::dontSendNotification);
        addButton->setTooltip(libraryText("tooltip_mobilelibrary_add_files"));
        deleteButton->setTooltip(libraryText("tooltip_mobilelibrary_delete_file"));
        selectModeButton->setTooltip(libraryText("mobilelibrary_select_mode"));
        selectAllButton->setTooltip(libraryText("mobilelibrary_select_all"));
        batchQueueButton->setTooltip(libraryText("mobilelibrary_batch_add_queue"));
        batchPlaylistButton->setTooltip(libraryText("mobilelibrary_batch_add_playlist"));
        // Rows carry translated text, such as the unknown artist name and the notices, so they
        // must be built again. In date order the sort is also redone.
        rebuildDisplayRows();
        listBox->updateContent();
        listBox->repaint();
        repaint();
    });
}

void MobileLibraryView::registerDemoTargets(TargetRegistry& registry)
{
    using namespace MobileDemoRegistration;
    registerPanel(registry, MobileDemoTargetIds::Panel::library, this,
                  "Mobile library view for browsing tracks and importing local audio files.");
    // The registered action may be run after the view is gone, so it holds a SafePointer rather
    // than this.
    juce::Component::SafePointer<MobileLibraryView> safe(this);
    registerButton(
        registry, MobileDemoTargetIds::Button::libraryAddFiles, addButton.get(),
        [safe] {
            if (auto* live = safe.getComponent())
                live->showFilePicker();
        },
        "Import local audio files into the mobile library.");
}
