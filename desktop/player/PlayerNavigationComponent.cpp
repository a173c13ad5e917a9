/*
 * Builds the player's navigation column as a flat list of rows and paints them in one scrolled
 * component. refreshRows makes the list from fixed view rows and the manager's playlists, then
 * copies it to the content, which paints, hit-tests and lays out from that copy. Row positions are
 * not stored: each pass adds up heightOf from a top margin of 6, so the passes must agree on both.
 * Clicks and song drops go to the owner's callbacks, and the column itself changes no playlist.
 */
#include "desktop/player/PlayerNavigationComponent.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "player/library/DraggableTableComponent.h"
#include "player/library/PlayerIcons.h"
#include "ui/demo/RepostToMessageThread.h"
#include "ui/theme/ThemeContrast.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <algorithm>

namespace TC = TemplateConstantsV2;
using Navigation = AudioPlayerPanel::NavigationComponent;
using MainView = AudioPlayerPanel::MainView;

namespace
{
// The drag description must start with this for a drag to be taken; the list cards in
// PlayerLibraryLists use other prefixes.
const juce::String songPrefix{"SongItem:"};

juce::Colour withAlphaByte(juce::Colour colour, int alpha)
{
    return colour.withAlpha((juce::uint8) alpha);
}

/** The dimmed primary text, made darker or lighter where the theme would leave it hard to read. */
juce::Colour rowText(int alpha)
{
    return Theme::readableText(withAlphaByte(TC::Text::PRIMARY, alpha));
}
} // namespace

// The one source of row heights. Views, playlists and the playlists header all fall to the default
// of 40.
int Navigation::heightOf(int kind) noexcept
{
    switch (kind)
    {
        case sectionHeader: return 32;
        case spacer: return 12;
        default: return 40;
    }
}

// ---------------------------------------------------------------------------------------------
// The painted rows

Navigation::Content::Content(NavigationComponent& column) : owner(column)
{
    addPlaylistButton = std::make_unique<ToggleIconButtonComponent>();
    // The button triggers an action and has no on or off state to keep.
    addPlaylistButton->setClickingTogglesState(false);
    addPlaylistButton->setIconFromSvg(PlayerIcons::svg(PlayerIcons::plus));
    addPlaylistButton->setStyle(ToggleIconButtonComponent::PlainDisc);
    addPlaylistButton->setIconPadding(6.0f);
    juce::Component::SafePointer<NavigationComponent> weak(&column);
    addPlaylistButton->onClick = [weak] {
        if (weak != nullptr && weak->onAddPlaylistClicked)
            weak->onAddPlaylistClicked();
    };
    addAndMakeVisible(*addPlaylistButton);
    // The anchors mark where rows lie and let the mouse through, so clicks on them still reach the
    // content's own mouseDown.
    for (auto* anchor : {&homeAnchor, &albumsAnchor, &artistsAnchor, &tracksAnchor, &foldersAnchor, &playlistsAnchor})
    {
        *anchor = std::make_unique<juce::Component>();
        (*anchor)->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(**anchor);
    }
}

Navigation::Content::~Content()
{
    addPlaylistButton->onClick = nullptr;
}

// With Home (40), a spacer (12) and the section header (32) first, Albums at index 3 starts at 6 +
// 84 = 90. An index beyond the list gives the bottom of the last row.
int Navigation::Content::rowTop(int index) const
{
    int top = 6;
    for (int i = 0; i < index && i < (int) rows.size(); ++i)
        top += heightOf(rows[(size_t) i].kind);
    return top;
}

// Each row owns its top pixel but not its bottom one: Home covers 6 to 45, and 46 belongs to the
// spacer after it. Spacers and section headers are returned too, so callers must check the kind;
// -1 means above or below the rows.
int Navigation::Content::rowAt(int y) const
{
    int top = 6;
    for (int i = 0; i < (int) rows.size(); ++i)
    {
        const int height = heightOf(rows[(size_t) i].kind);
        if (y >= top && y < top + height)
            return i;
        top += height;
    }
    return -1;
}

void Navigation::Content::resized()
{
    // Hidden first, so the button stays away while there is no playlists header, as before the
    // first rows arrive.
    addPlaylistButton->setVisible(false);
    const auto header = std::find_if(rows.begin(), rows.end(), [](const Row& r) { return r.kind == playlistsHeader; });
    if (header != rows.end())
    {
        const int top = rowTop((int) std::distance(rows.begin(), header));
        // At width 200 the button spans x 166 to 188, 4 px short of the row highlight's right
        // edge. The 9 px above it centre its 22 px in the 40-px row.
        addPlaylistButton->setBounds(std::max(getWidth() - 8, 0) - 26, top + 9, 22, 22);
        addPlaylistButton->setVisible(true);
    }
    layoutDemoTargets();
}

void Navigation::Content::layoutDemoTargets()
{
    // Cleared first, so an anchor whose row is absent covers nothing.
    for (auto* anchor : {&homeAnchor, &albumsAnchor, &artistsAnchor, &tracksAnchor, &foldersAnchor, &playlistsAnchor})
        (*anchor)->setBounds(0, 0, 0, 0);
    // The same width as the highlight in paint: 184 at a width of 200, and 0 from 16 downwards.
    const int anchorWidth = std::max(getWidth() - 8, 8) - 8;
    int top = 6;
    for (const auto& row : rows)
    {
        juce::Component* anchor = nullptr;
        if (row.kind == viewItem)
        {
            switch (static_cast<MainView>(row.view))
            {
                case MainView::Home: anchor = homeAnchor.get(); break;
                case MainView::Albums: anchor = albumsAnchor.get(); break;
                case MainView::Artists: anchor = artistsAnchor.get(); break;
                case MainView::Tracks: anchor = tracksAnchor.get(); break;
                case MainView::Folders: anchor = foldersAnchor.get(); break;
                default: break;
            }
        }
        else if (row.kind == playlistsHeader)
        {
            anchor = playlistsAnchor.get();
        }
        // 2 px below the row's top and 36 high, the area that paint highlights in a 40-px row.
        if (anchor != nullptr)
            anchor->setBounds(8, top + 2, anchorWidth, 36);
        top += heightOf(row.kind);
    }
}

void Navigation::Content::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int highlightWidth = std::max(w - 8, 8) - 8;
    int y = 6;
    for (int index = 0; index < (int) rows.size(); ++index)
    {
        const auto& row = rows[(size_t) index];
        const int h = heightOf(row.kind);
        // The row's top is kept and y moved on before the skips below, so spacers and section
        // headers still take up their height.
        const int top = y;
        y += h;
        if (row.kind == spacer)
            continue;
        if (row.kind == sectionHeader)
        {
            g.setColour(rowText(0x8C));
            g.setFont(juce::Font(14.0f, juce::Font::bold));
            g.drawText(row.label.toUpperCase(), 14, top, std::max(w - 28, 0), h, juce::Justification::centredLeft,
                       true);
            continue;
        }
        // One selection at a time: while a playlist is highlighted, no view row is, even if its
        // view is the current one. The playlists header carries a view as well and lights up like
        // the view rows.
        const bool selected = row.kind == playlistItem
                                  ? row.playlistIndex == owner.highlightedPlaylistIndex
                                  : owner.highlightedPlaylistIndex < 0 && row.view == owner.currentView;
        const bool hovered = index == hoverRow;
        // The rows may have been rebuilt since the drag last moved, so the stored row number is
        // checked against the list before use.
        const bool dropTarget = row.kind == playlistItem && dropTargetRow >= 0 && dropTargetRow < (int) rows.size()
                                && rows[(size_t) dropTargetRow].playlistIndex == row.playlistIndex;
        if (selected || hovered || dropTarget)
        {
            // The drop colour goes before selection, and selection before hover.
            g.setColour(dropTarget ? withAlphaByte(TC::CorePalette::GRADIENT_PINK_START, 0x38)
                                   : withAlphaByte(TC::Text::PRIMARY, selected ? 0x29 : 0x14));
            g.fillRoundedRectangle(8.0f, (float) top + 2.0f, (float) highlightWidth, (float) std::max(h - 4, 0), 8.0f);
        }
        if (selected || dropTarget)
        {
            // In a 40-px row the accent bar is 24 px high, from 8 px below the top to 8 px above
            // the bottom.
            const float barHeight = (float) std::max(std::max(h - 4, 0) - 12, 0);
            g.setGradientFill(juce::ColourGradient(TC::AudioBrowser::ACCENT_GRADIENT_1, 8.0f, (float) top + 8.0f,
                                                   TC::AudioBrowser::ACCENT_GRADIENT_2, 8.0f,
                                                   (float) top + 8.0f + barHeight, false));
            g.fillRoundedRectangle(8.0f, (float) top + 8.0f, 3.0f, barHeight, 1.5f);
        }
        const bool header = row.kind == playlistsHeader;
        g.setColour(rowText(selected || header ? 0xEB : 0xB8));
        g.setFont(juce::Font(16.0f, header ? juce::Font::bold : juce::Font::plain));
        if (header)
            g.drawText(row.label, 14, top, std::max(w - 28, 0), h, juce::Justification::centredLeft, true);
        else
            g.drawText(row.label, 22, top, std::max(w - 44, 0), h, juce::Justification::centredLeft, true);
    }
}

void Navigation::Content::mouseMove(const juce::MouseEvent& e)
{
    const int row = rowAt(e.getPosition().y);
    // Moves within one row cause no repaint.
    if (row != hoverRow)
    {
        hoverRow = row;
        repaint();
    }
}

void Navigation::Content::mouseExit(const juce::MouseEvent&)
{
    hoverRow = -1;
    repaint();
}

void Navigation::Content::mouseDown(const juce::MouseEvent& e)
{
    const int index = rowAt(e.getPosition().y);
    if (index < 0)
        return;
    const auto row = rows[(size_t) index]; // the callbacks may rebuild the rows
    switch (row.kind)
    {
        case playlistsHeader:
            if (owner.onPlaylistsHeaderClicked)
                owner.onPlaylistsHeaderClicked();
            break;
        case playlistItem:
            if (owner.onPlaylistSelected)
                owner.onPlaylistSelected(row.playlistIndex);
            break;
        case viewItem:
            if (owner.onViewSelected)
                owner.onViewSelected(static_cast<MainView>(row.view));
            break;
        // Section headers and spacers do not react to clicks.
        default: break;
    }
}

bool Navigation::Content::isInterestedInDragSource(const SourceDetails& details)
{
    return details.description.toString().startsWith(songPrefix);
}

void Navigation::Content::setDropTargetFrom(juce::Point<int> position)
{
    const int row = rowAt(position.y);
    // Only playlists take songs; over any other row the mark is cleared.
    const int target = row >= 0 && rows[(size_t) row].kind == playlistItem ? row : -1;
    if (target != dropTargetRow)
    {
        dropTargetRow = target;
        repaint();
    }
}

void Navigation::Content::itemDragEnter(const SourceDetails& details)
{
    setDropTargetFrom(details.localPosition);
}

void Navigation::Content::itemDragMove(const SourceDetails& details)
{
    setDropTargetFrom(details.localPosition);
}

void Navigation::Content::itemDragExit(const SourceDetails&)
{
    dropTargetRow = -1;
    repaint();
}

void Navigation::Content::itemDropped(const SourceDetails& details)
{
    // Cleared before the checks, so the mark also goes when the drop is turned down.
    dropTargetRow = -1;
    repaint();
    const int index = rowAt(details.localPosition.y);
    const auto description = details.description.toString();
    if (index < 0 || !description.startsWith(songPrefix))
        return;
    // Copied like the row in mouseDown, as the callback may rebuild the list.
    const auto row = rows[(size_t) index];
    if (row.kind != playlistItem || row.playlistIndex < 0)
        return;
    std::vector<int> songRows;
    // Negative row numbers are left out: 3, -1, 5 becomes 3, 5. If nothing remains, the owner is
    // not called.
    for (int value : DraggableTableComponent::parseRows(description, songPrefix))
        if (value >= 0)
            songRows.push_back(value);
    if (!songRows.empty() && owner.onSongsDroppedOnPlaylist)
        owner.onSongsDroppedOnPlaylist(row.playlistIndex, songRows);
}

// ---------------------------------------------------------------------------------------------
// The column

Navigation::NavigationComponent() : NavigationComponent(PlaylistManager::getInstance()) {}

Navigation::NavigationComponent(PlaylistManager& playlists) : playlistManager(playlists)
{
    backgroundColour = TC::AudioBrowser::PANEL_BG;
    borderColour = TC::AudioBrowser::WHITE_25;
    borderThickness = 1.4f;
    content = std::make_unique<Content>(*this);
    // With false the viewport does not own the content; the unique_ptr does, and the destructor
    // detaches it before releasing it.
    viewport.setViewedComponent(content.get(), false);
    viewport.setScrollBarsShown(true, false, false, false);
    viewport.getVerticalScrollBar().setColour(juce::ScrollBar::thumbColourId, TC::StylizedTable::SCROLLBAR_THUMB);
    addAndMakeVisible(viewport);
    playlistManager.addListener(this);
    // Called directly, since onPlaylistsChanged ignores notices while the column has no parent.
    refreshRows();
}

Navigation::~NavigationComponent()
{
    playlistManager.removeListener(this);
    viewport.setViewedComponent(nullptr, false);
    content.reset();
}

// The 8 px are the top margin of 6 and 2 below the last row. The fixed rows add up to 296, so the
// column needs 304 px without playlists and 384 with two.
int Navigation::getRowsHeight() const
{
    int height = 8;
    for (const auto& row : rows)
        height += heightOf(row.kind);
    return height;
}

void Navigation::refreshRows()
{
    const auto text = [](const char* key) { return LocaleManager::getInstance().getString(key); };
    rows.clear();
    rows.push_back({viewItem, text("audioplayer_nav_home"), (int) MainView::Home, -1});
    // The numbers that spacers and the section header carry in the view field select nothing:
    // painting and clicking deal with these kinds before the view is read.
    rows.push_back({spacer, {}, 0, -1});
    rows.push_back({sectionHeader, text("audioplayer_nav_library"), 1, -1});
    rows.push_back({viewItem, text("audioplayer_nav_albums"), (int) MainView::Albums, -1});
    rows.push_back({viewItem, text("audioplayer_nav_artists"), (int) MainView::Artists, -1});
    rows.push_back({viewItem, text("audioplayer_nav_tracks"), (int) MainView::Tracks, -1});
    rows.push_back({viewItem, text("audioplayer_nav_folders"), (int) MainView::Folders, -1});
    rows.push_back({spacer, {}, 1, -1});
    rows.push_back({playlistsHeader, text("audioplayer_nav_playlists"), (int) MainView::Playlists, -1});
    const auto playlists = playlistManager.getPlaylists(); // one copy, taken under the manager's lock
    // The index is the playlist's place in this copy, and it is what the callbacks receive. It
    // holds only until the list changes, so a change needs new rows.
    for (int i = 0; i < (int) playlists.size(); ++i)
        rows.push_back({playlistItem, playlists[(size_t) i].name, (int) MainView::Playlist, i});

    if (content == nullptr)
        return;
    // The height comes from the column's list and the row positions from the content's, so the two
    // must be kept equal.
    content->rows = rows;
    content->setBounds(content->getX(), content->getY(), content->getWidth(), getRowsHeight());
    // setBounds runs the layout only when the size changes, and new rows can have the same total
    // height.
    content->resized();
    content->layoutDemoTargets();
    content->repaint();
    // Brings the content back to at least the viewport's height, as the line that set its bounds
    // counted the rows alone.
    resized();
}

void Navigation::resized()
{
    viewport.setBounds(getLocalBounds().reduced(6));
    // The current position is passed back in, which keeps the scroll offset. In a viewport 500 px
    // high, two playlists (384) leave the content at 500, while ten (704) make it scroll.
    if (content != nullptr)
        content->setBounds(content->getX(), content->getY(), std::max(viewport.getWidth() - 8, 0),
                           std::max(viewport.getHeight(), getRowsHeight()));
}

void Navigation::refreshThemeColours()
{
    backgroundColour = TC::AudioBrowser::PANEL_BG;
    repaint();
    borderColour = TC::AudioBrowser::WHITE_25;
    repaint();
    viewport.getVerticalScrollBar().setColour(juce::ScrollBar::thumbColourId, TC::StylizedTable::SCROLLBAR_THUMB);
    if (content != nullptr)
    {
        content->addPlaylistButton->refreshThemeColours();
        content->repaint();
    }
    repaint();
}

void Navigation::onPlaylistsChanged()
{
    // A notice from another thread ends here and is handled again on the message thread, because
    // refreshRows touches components.
    if (repostToMessageThread(this, &NavigationComponent::onPlaylistsChanged))
        return;
    if (getParentComponent() != nullptr)
        refreshRows();
}
