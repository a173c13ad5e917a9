/*
 * Shows the playlist files of the manager's folder as a searchable, sortable list with new, rename
 * and delete buttons. A scan on a background thread hands its file list to the message thread,
 * where a refresh filters and sorts it into two parallel arrays that the list model paints from.
 * Clicks travel the other way: the model forwards them to the view, which passes the file to
 * callbacks set by its owner, so nothing here renames or deletes a file itself. Rename and delete
 * share one target, the selected row or else the loaded playlist. Button states follow that target
 * and are recomputed whenever the selection or the rows change.
 */
#include "player/mobile/MobilePlaylistView.h"

#include "common/DetachedThread.h"
#include "common/FolderWalk.h"
#include "common/LocaleManager.h"
#include "common/MobileDemoTargetIds.h"
#include "common/TemplateConstantsV2.h"
#include "processor/player/PlayerController.h"
#include "processor/player/PlaylistManager.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/widgets/MobileScrollBarStyle.h"

#include <algorithm>

namespace
{
juce::String playlistText(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

juce::Colour playlistTextAt(juce::uint8 alpha)
{
    return TemplateConstantsV2::Text::PRIMARY.withAlpha(alpha);
}

// Wraps bare path data in a 24 by 24 SVG document with a transparent backing square and a white
// shape. The path goes in unescaped between double quotes, so it must contain none itself.
juce::String iconDocument(const char* path)
{
    return juce::String(R"(<svg viewBox="0 0 24 24"><path d="M0 0h24v24H0z" fill="none"/><path fill="#fff" d=")") + path
           + "\"/></svg>";
}

const char* const plusPath = "M19 13h-6v6h-2v-6H5v-2h6V5h2v6h6v2z";
const char* const pencilPath =
    "M3 17.25V21h3.75L17.81 9.94l-3.75-3.75L3 17.25zM20.71 7.04c.39-.39.39-1.02 0-1.41l-2.34-2.34c-."
    "39-.39-1.02-.39-1.41 0l-1.83 1.83 3.75 3.75 1.83-1.83z";
const char* const binPath = "M6 19c0 1.1.9 2 2 2h8c1.1 0 2-.9 2-2V7H6v12zM19 4h-3.5l-1-1h-5l-1 1H5v2h14V4z";
} // namespace

// Adapter between the JUCE list box and the view. It stores no rows of its own: counts and names
// are read from the view's arrays on each call, so the list needs updateContent after they change.
class MobilePlaylistView::PlaylistListModel : public juce::ListBoxModel
{
public:
    explicit PlaylistListModel(MobilePlaylistView& v) : view(v) {}

    int getNumRows() override { return view.visibleFiles.size(); }

    void paintListBoxItem(int row, juce::Graphics& g, int rw, int rh, bool selected) override
    {
        if (row < 0 || row >= view.visibleFiles.size() || row >= view.displayNames.size())
            return;
        const int a = std::max(rw - 8, 0);
        const int hh = std::max(rh - 4, 0);
        // Selection wins over striping; otherwise odd rows are fainter than even ones.
        g.fillAll(playlistTextAt(selected ? 0x1f : (row % 2 == 1 ? 0x07 : 0x0d)));
        const int c = std::min(a, 36);
        const int p = std::min(a - c, 4);
        // Bar thickness of the three-line icon, which grows with the row but never drops below
        // 1.5. With rh 44, hh is 40 and k is 20 / 7, about 2.86; the bars start 2k apart, at y 12,
        // 17.7 and 23.4.
        const float k = std::max((float) std::max(hh - 20, 0) / 7.0f, 1.5f);
        const float length = (float) std::max(c - 14, 0);
        g.setColour(playlistTextAt(0x6b));
        for (int i = 0; i < 3; ++i)
            g.fillRoundedRectangle(11.0f, 12.0f + 2.0f * k * (float) i, length, k, k / 2.0f);
        g.setColour(TemplateConstantsV2::Text::PRIMARY);
        g.setFont(nameFont);
        // For rw 300, a is 292, c 36 and p 4, so the name starts at x 44 and is 252 wide. In very
        // narrow rows c and p shrink first to what is left, which keeps the width from going
        // negative.
        g.drawText(view.displayNames[row], c + p + 4, 2, a - c - p, hh, juce::Justification::centredLeft, true);
    }

    void listBoxItemClicked(int row, const juce::MouseEvent&) override { view.rowClicked(row); }
    void selectedRowsChanged(int lastRowSelected) override { view.rowSelectionChanged(lastRowSelected); }

private:
    MobilePlaylistView& view;
    juce::Font nameFont{14.0f};
};

MobilePlaylistView::MobilePlaylistView(AudioPlayerProcessor& p)
    : MobilePlaylistView(p, PlayerController::getInstance(), PlaylistManager::getInstance())
{
}

MobilePlaylistView::MobilePlaylistView(AudioPlayerProcessor& p, PlayerController& c, PlaylistManager& m)
    : controller(c), playlists(m), player(p)
{
    cornerRadius = 15.0f;
    LocaleManager::getInstance().addLocaleListener(this);
    borderThickness = 1.4f;
    useMobileBacking = true;

    model = std::make_unique<PlaylistListModel>(*this);
    list = std::make_unique<juce::ListBox>("Playlists", model.get());
    list->setRowHeight(rowHeight);
    list->setColour(juce::ListBox::backgroundColourId, TemplateConstantsV2::Text::COMBOBOX_BACKGROUND);
    list->setColour(juce::ListBox::outlineColourId, TemplateConstantsV2::Text::COMBOBOX_BACKGROUND);
    MobileScrollBarStyle::applyToViewport(*list->getViewport());
    addAndMakeVisible(*list);

    titleLabel.setJustificationType(juce::Justification::centredLeft);
    titleLabel.setFont(juce::Font(16.0f, juce::Font::bold));
    titleLabel.setColour(juce::Label::textColourId, TemplateConstantsV2::Text::PRIMARY);
    titleLabel.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(titleLabel);

    newButton = makeButton(plusPath, [](MobilePlaylistView& v) {
        if (v.onCreatePlaylist)
            v.onCreatePlaylist();
    });
    renameButton = makeButton(pencilPath, [](MobilePlaylistView& v) {
        // The target is looked up at click time and its existence checked again, because the file
        // may have vanished since the button was last enabled.
        const auto target = v.getTargetPlaylistFile();
        if (target.existsAsFile() && v.onRenamePlaylist)
            v.onRenamePlaylist(target);
    });
    deleteButton = makeButton(binPath, [](MobilePlaylistView& v) {
        const auto target = v.getTargetPlaylistFile();
        if (target.existsAsFile() && v.onDeletePlaylist)
            v.onDeletePlaylist(target);
    });

    // Both calls dereference the buttons, so they must come after all three have been made.
    localeChanged();
    updateButtonStates();
}

MobilePlaylistView::~MobilePlaylistView()
{
    LocaleManager::getInstance().removeLocaleListener(this);
    for (auto* b : {newButton.get(), renameButton.get(), deleteButton.get()})
        b->onClick = nullptr;
    onPlaylistSelected = nullptr;
    onCreatePlaylist = nullptr;
    onRenamePlaylist = nullptr;
    onDeletePlaylist = nullptr;
    // The list holds a raw pointer to the model, so it is detached before either member is
    // destroyed.
    list->setModel(nullptr);
}

// Builds a plain push button and adds it as a child; the caller must keep the returned pointer,
// since addAndMakeVisible takes no ownership. The action receives the view as an argument, and
// only while the view still exists, so actions need not capture it.
std::unique_ptr<ToggleIconButtonComponent>
MobilePlaylistView::makeButton(const char* path, std::function<void(MobilePlaylistView&)> action)
{
    auto button = std::make_unique<ToggleIconButtonComponent>();
    button->setClickingTogglesState(false);
    button->setIconFromSvg(iconDocument(path));
    button->setIconPadding(7.0f);
    juce::Component::SafePointer<MobilePlaylistView> safe(this);
    button->onClick = [safe, action = std::move(action)] {
        if (auto* live = safe.getComponent())
            action(*live);
    };
    addAndMakeVisible(*button);
    return button;
}

// ---- scanning and rows --------------------------------------------------------------------------------

void MobilePlaylistView::scanForPlaylists()
{
    // Numbered when requested, not when finished, so that applyScanResult can tell which of two
    // overlapping scans is the newer.
    const auto number = ++*scanCounter;
    juce::Component::SafePointer<MobilePlaylistView> safe(this);
    auto* manager = &playlists;
    // The manager may go before the job ends (a host closing the plug-in): the job holds it while
    // it scans.
    DetachedThread::launch([safe, manager, managerAlive = playlists.liveness(), number] {
        juce::Array<juce::File> files;
        {
            const auto held = managerAlive.hold();
            if (!held)
                return;
            // The manager reloads and notifies before the folder is listed, all on the scan thread
            // and while the manager is held. The hold ends with this block, before the result is
            // posted.
            manager->loadPlaylistList();
            manager->notifyPlaylistsChanged();
            const auto folder = manager->getPlaylistsDirectory();
            if (folder.isDirectory())
                files = FolderWalk::filesIn(folder, "*.json");
        }
        // A missing folder still posts an empty array, which clears the list. The view pointer is
        // checked on the message thread, where components are deleted.
        juce::MessageManager::callAsync([safe, number, files] {
            if (auto* live = safe.getComponent())
                live->applyScanResult(number, files);
        });
    });
}

// Takes over a scan's files unless a later request has already delivered. If scan 2 finishes
// first, appliedScan becomes 2 and the late scan 1 is dropped.
void MobilePlaylistView::applyScanResult(juce::uint64 scanNumber, const juce::Array<juce::File>& files)
{
    if (scanNumber < appliedScan)
        return; // a newer scan has been applied already
    appliedScan = scanNumber;
    allFiles = files;
    selectedRow = -1;
    refresh();
}

// Rebuilds the visible rows from allFiles using the current search text and sort mode, then
// selects the loaded playlist's row. A row the user had selected by hand is not kept.
void MobilePlaylistView::refresh()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](MobilePlaylistView& v) { v.refresh(); }, false))
        return;
    visibleFiles.clearQuick();
    displayNames.clearQuick();
    const auto f = searchText.toLowerCase();
    struct Entry
    {
        juce::File file;
        juce::String name;
        juce::int64 time;
    };
    std::vector<Entry> entries;
    entries.reserve((size_t) allFiles.size());
    for (const auto& file : allFiles)
    {
        const auto name = file.getFileNameWithoutExtension();
        if (f.isNotEmpty() && !name.toLowerCase().contains(f))
            continue;
        // Reading the time up front also keeps the comparison consistent if a file is written
        // during the sort.
        juce::int64 time = 0; // each file's time read once per refresh
        if (sortMode == dateAdded)
            time = file.getCreationTime().toMilliseconds();
        else if (sortMode == dateModified)
            time = file.getLastModificationTime().toMilliseconds();
        entries.push_back({file, name, time});
    }
    // Newest first for both date modes; every other mode sorts by name. Natural comparison ignores
    // case and puts "Set 2" before "Set 10".
    if (sortMode == dateAdded || sortMode == dateModified)
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            // Files written within one millisecond keep one order: by name.
            return a.time != b.time ? a.time > b.time : a.name.compareNatural(b.name, false) < 0;
        });
    else
        std::sort(entries.begin(), entries.end(),
                  [](const Entry& a, const Entry& b) { return a.name.compareNatural(b.name, false) < 0; });
    for (const auto& e : entries)
    {
        visibleFiles.add(e.file);
        displayNames.add(e.name);
    }
    list->updateContent();
    list->repaint();

    // The loaded playlist may be hidden by the search; found then stays -1 and no row is selected,
    // yet rename and delete still act on it through getTargetPlaylistFile.
    const auto loaded = controller.getLoadedPlaylistFile();
    int found = -1;
    if (loaded.existsAsFile())
        for (int i = 0; i < visibleFiles.size(); ++i)
            if (visibleFiles.getReference(i).getFullPathName() == loaded.getFullPathName())
            {
                found = i;
                break;
            }
    selectedRow = found;
    if (found >= 0)
    {
        // Selecting calls back into rowSelectionChanged, which writes selectedRow, so the value is
        // set again afterwards.
        list->selectRow(found, false, true);
        selectedRow = found;
    }
    else
        list->deselectAllRows();
    selectedRow = found;
    updateButtonStates();
    repaint();
}

// The selected row wins, then the loaded playlist if its file exists, else an empty File, for
// which existsAsFile is false.
juce::File MobilePlaylistView::getTargetPlaylistFile() const
{
    if (selectedRow >= 0 && selectedRow < visibleFiles.size())
        return visibleFiles[selectedRow];
    const auto loaded = controller.getLoadedPlaylistFile();
    return loaded.existsAsFile() ? loaded : juce::File();
}

bool MobilePlaylistView::hasTargetPlaylist() const
{
    return getTargetPlaylistFile().existsAsFile();
}

void MobilePlaylistView::updateButtonStates()
{
    const bool target = hasTargetPlaylist();
    renameButton->setEnabled(target);
    deleteButton->setEnabled(target);
}

void MobilePlaylistView::setSearchQuery(const juce::String& query)
{
    // Surrounding spaces are dropped, so a blank query shows all files. The row index is cleared
    // because it refers to the old filtering.
    searchText = query.trim();
    selectedRow = -1;
    refresh();
}

void MobilePlaylistView::setSortMode(int mode)
{
    sortMode = mode;
    selectedRow = -1;
    refresh();
}

void MobilePlaylistView::rowClicked(int row)
{
    // The array returns the file by value, so the callback may trigger a refresh without
    // invalidating its argument.
    if (row >= 0 && row < visibleFiles.size() && onPlaylistSelected)
        onPlaylistSelected(visibleFiles[row]);
}

// Receives -1 when nothing is selected, which makes the loaded playlist the target again.
void MobilePlaylistView::rowSelectionChanged(int lastRowSelected)
{
    selectedRow = lastRowSelected;
    updateButtonStates();
}

// ---- layout, painting, texts -------------------------------------------------------------------------

void MobilePlaylistView::resized()
{
    // Lays the buttons out from the right edge in a strip of at most 120: three of 36 with gaps of
    // 6. At width 390, w is 360 and right 375, giving delete at x 339, rename at 297 and new at
    // 255, where the title ends. When space runs out, new shrinks away first and delete last: at w
    // 60 they get 0, 18 and 36.
    const int w = std::max(getWidth() - 30, 0);
    const int h = std::max(getHeight() - 30, 0);
    const int t = std::min(h, 34);
    const int area = std::min(w, 120);
    const int right = w + 15;
    int r = area;
    const int d = std::min(w, 36);
    deleteButton->setBounds(right - d, 15, d, t);
    r = area - d;
    r -= std::min(r, 6);
    const int e = std::min(r, 36);
    renameButton->setBounds(right - area + r - e, 15, e, t);
    r -= e;
    r -= std::min(r, 6);
    const int n = std::min(r, 36);
    newButton->setBounds(right - area + r - n, 15, n, t);
    titleLabel.setBounds(15, 15, w - area, t);
    const int g = std::min(h - t, 8);
    list->setBounds(15, 15 + t + g, w, h - t - g);
}

void MobilePlaylistView::paintContent(juce::Graphics& g)
{
    // Also true when a search matches nothing, so the same text covers an empty folder and an
    // empty result.
    if (!visibleFiles.isEmpty())
        return;
    g.setColour(playlistTextAt(0x66));
    g.setFont(emptyFont);
    g.drawFittedText(playlistText("mobileplaylist_empty_message"),
                     juce::Rectangle<int>(0, 104, getWidth(), std::max(std::max(getHeight() - 120, 0) - 44, 0)),
                     juce::Justification::centred, 2);
}

void MobilePlaylistView::localeChanged()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](MobilePlaylistView& v) { v.localeChanged(); }, false))
        return;
    // Static, so all instances share the flag; it is reached only after the thread check above.
    static bool relabelling = false;
    MessageThreadRelay::runGuarded(relabelling, [this] {
        titleLabel.setText(playlistText("mobileplaylist_title"), juce::dontSendNotification);
        newButton->setTooltip(playlistText("tooltip_mobileplaylist_new_playlist"));
        renameButton->setTooltip(playlistText("tooltip_mobileplaylist_rename"));
        deleteButton->setTooltip(playlistText("tooltip_mobileplaylist_delete"));
        repaint();
    });
}

void MobilePlaylistView::registerDemoTargets(TargetRegistry& registry)
{
    using namespace MobileDemoRegistration;
    registerPanel(registry, MobileDemoTargetIds::Panel::playlist, this,
                  "Mobile playlist browser for viewing and creating playlists.");
    juce::Component::SafePointer<MobilePlaylistView> safe(this);
    // The demo action calls the create callback directly instead of clicking the button, and does
    // nothing once the view is gone.
    registerButton(
        registry, MobileDemoTargetIds::Button::playlistNew, newButton.get(),
        [safe] {
            if (auto* live = safe.getComponent(); live != nullptr && live->onCreatePlaylist)
                live->onCreatePlaylist();
        },
        "Create a new playlist from the mobile playlists view.");
}
