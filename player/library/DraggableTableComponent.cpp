/*
 * Wraps a single-column juce::TableListBox and adds its own row selection, hover and active marks,
 * an optional selection bar and drag and drop with an insertion marker. Row count and row contents
 * come from the data source, while selectedRows in this class is the selection that painting, the
 * bar and the callbacks use; the list box is given a copy after changes. A row drag travels as
 * text, a prefix followed by row numbers, and comes back through itemDropped as a move inside the
 * list or as rows from another one. resized must run when the bar may appear or vanish, because
 * the bar takes its height from the list.
 */
#include "player/library/DraggableTableComponent.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "common/Plurals.h"

#include <algorithm>

namespace TC = TemplateConstantsV2;

namespace
{
// JUCE table columns need a non-zero id; the same id is used again in resized to set the column's
// width.
constexpr int contentColumnId = 1;

juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}
} // namespace

DraggableTableComponent::DraggableTableComponent(const juce::String& name, const juce::String& prefix)
    : dragPrefix(prefix)
{
    // This object is the list's model, so the list calls getNumRows, paintCell and the click
    // methods here.
    table = std::make_unique<juce::TableListBox>(name, this);
    applyListColours();
    table->setRowHeight(defaultRowHeight);
    // A height of zero hides the header; the column behind it still exists and carries the row
    // width.
    table->setHeaderHeight(0);
    table->setMultipleSelectionEnabled(true);
    table->getHeader().addColumn("Content", contentColumnId, 200, 80, 800,
                                 juce::TableHeaderComponent::visible | juce::TableHeaderComponent::resizable
                                     | juce::TableHeaderComponent::draggable
                                     | juce::TableHeaderComponent::appearsOnColumnMenu);
    table->getHeader().setStretchToFitActive(true);
    // The one column is as wide as the component; the vertical bar must not add a horizontal one.
    table->getViewport()->setScrollBarsShown(true, false);
    // The flag asks for events from nested children as well. The mouse is usually over a row
    // component inside the list, so the list's own events would miss most movement.
    table->addMouseListener(&hoverTracker, true);
    addAndMakeVisible(*table);
    LocaleManager::getInstance().addLocaleListener(this);
}

DraggableTableComponent::~DraggableTableComponent()
{
    // Listeners are removed and callbacks dropped while the list still exists, so neither can
    // reach this object halfway through its destruction.
    LocaleManager::getInstance().removeLocaleListener(this);
    onRowClicked = nullptr;
    onRowDoubleClicked = nullptr;
    onRowsReordered = nullptr;
    onSelectionChanged = nullptr;
    onPlaySelection = nullptr;
    onQueueSelection = nullptr;
    onAddSelectionToPlaylist = nullptr;
    onForeignRowsDropped = nullptr;
    onRowContextMenu = nullptr;
    // The tracker is a member registered by address, so it is taken off before the list goes.
    table->removeMouseListener(&hoverTracker);
    // Detaches the model before the list is destroyed, so its teardown makes no calls back here.
    table->setModel(nullptr);
    table.reset();
}

void DraggableTableComponent::applyListColours()
{
    table->setColour(juce::ListBox::backgroundColourId, TC::Button::TRANSPARENT_BG);
    table->setColour(juce::ListBox::outlineColourId, TC::Text::PRIMARY.withAlpha((juce::uint8) 0x30));
}

void DraggableTableComponent::setDataSource(DataSource* source)
{
    // A null source is allowed: getNumRows then answers 0 and updateContent empties the list.
    dataSource = source;
    table->updateContent();
}

void DraggableTableComponent::setSelectionBarEnabled(bool enabled)
{
    selectionBarEnabled = enabled;
    resized();
    repaint();
}

void DraggableTableComponent::setActiveRow(int row)
{
    // The row is not checked against the row count; a value such as -1 simply matches no row when
    // painting.
    activeRow = row;
    table->repaint();
}

// Sends nothing back, since this class reports selection changes itself through
// onSelectionChanged.
void DraggableTableComponent::applySelectionToList()
{
    table->setSelectedRows(selectedRows, juce::dontSendNotification);
}

// Unlike selectRows and clearSelection, this does not call onSelectionChanged, so an owner can set
// the selection from code without hearing its own change. A negative row leaves nothing selected.
void DraggableTableComponent::selectRow(int row)
{
    selectedRows.clear();
    // Ranges exclude their end, so a single row is {row, row + 1}.
    if (row >= 0)
        selectedRows.addRange({row, row + 1});
    anchorRow = row;
    // Called for its side effect of scrolling the row into view; applySelectionToList then sets
    // the selection itself.
    if (row >= 0)
        table->selectRow(row);
    applySelectionToList();
    table->repaint();
    resized();
}

// The anchor for shift-clicks stays where it was, as a set of rows names no single starting point.
void DraggableTableComponent::selectRows(const juce::SparseSet<int>& rows)
{
    selectedRows = rows;
    applySelectionToList();
    table->repaint();
    resized();
    if (onSelectionChanged)
        onSelectionChanged(selectedRows);
}

void DraggableTableComponent::clearSelection()
{
    selectedRows.clear();
    // Without an anchor, the next shift-click acts as a plain click.
    anchorRow = -1;
    table->deselectAllRows();
    table->repaint();
    resized();
    if (onSelectionChanged)
        onSelectionChanged(selectedRows);
}

void DraggableTableComponent::refresh()
{
    // Makes the list ask for the row count again, which it does not do by itself when the data
    // changes.
    table->updateContent();
    table->repaint();
    repaint();
}

// Walks the set from its lowest row up, so the result is ascending whatever the order of the
// clicks.
std::vector<int> DraggableTableComponent::getSelectedRowList() const
{
    std::vector<int> rows;
    rows.reserve((size_t) selectedRows.size());
    for (int i = 0; i < selectedRows.size(); ++i)
        rows.push_back(selectedRows[i]);
    return rows;
}

// Rows 2, 3 and 7 with the prefix "PlaylistRow:" become "PlaylistRow:2,3,7". parseRows reads this
// form back, so the two must change together.
juce::String DraggableTableComponent::describeRows(const juce::String& prefix, const juce::SparseSet<int>& rows)
{
    juce::StringArray parts;
    for (int i = 0; i < rows.size(); ++i)
        parts.add(juce::String(rows[i]));
    return prefix + parts.joinIntoString(",");
}

std::vector<int> DraggableTableComponent::parseRows(const juce::String& description, const juce::String& prefix)
{
    std::vector<int> rows;
    // A description with another prefix gives an empty list, as does one that ends right after the
    // prefix.
    if (!description.startsWith(prefix))
        return rows;
    const auto rest = description.substring(prefix.length());
    for (const auto& piece : juce::StringArray::fromTokens(rest, ",", ""))
        rows.push_back(piece.getIntValue());
    return rows;
}

int DraggableTableComponent::insertIndexAt(juce::Point<int> position) const
{
    const int rows = dataSource != nullptr ? dataSource->getNumRows() : 0;
    // Taken relative to the viewport, where the rows start, and not to the whole component.
    const int y = position.y - table->getY() - table->getViewport()->getY();
    if (y < 0)
        return 0;
    const int rowHeight = std::max(1, table->getRowHeight());
    const int dataY = y + table->getViewport()->getViewPositionY();
    // Dividing rounds down, so a point anywhere in a row gives the gap above that row. With rows
    // of 54, a scroll of 108 and y at 60, 168 / 54 gives 3. Points below the last row are capped
    // to the row count, the gap at the end.
    return std::min(dataY / rowHeight, rows);
}

// Used by both paint and mouseDown, so the drawn buttons and their click areas stay the same.
DraggableTableComponent::BarLayout DraggableTableComponent::getBarLayout() const
{
    const int w = getWidth();
    const int h = getHeight();
    const int barHeight = std::min(h, selectionBarHeight);
    const int barTop = h - barHeight;
    const int labelWidth = std::min(w, 80);
    // Space is given out from left to right, and what does not fit shrinks to zero. At width 300
    // the label gets 80, free is 212, and the buttons sit at 84 and 152, both 60 wide. At width
    // 150 free is 62, so the queue button keeps 60, the gap gets 2 and the second button 0, which
    // no click can hit.
    const int free = std::max(0, w - labelWidth - 8);
    const int queueWidth = std::min(free, 60);
    const int rest = free - queueWidth;
    const int gap = std::min(rest, 8);
    const int playlistWidth = std::min(rest - gap, 60);
    const int buttonTop = barTop + 4;
    const int buttonHeight = std::max(0, barHeight - 8);
    const int queueX = labelWidth + 4;
    const int playlistX = queueX + queueWidth + gap;

    BarLayout layout;
    layout.bar = {0, barTop, w, barHeight};
    layout.label = {0, barTop, labelWidth, barHeight};
    layout.queueButton = {queueX, buttonTop, queueWidth, buttonHeight};
    layout.playlistButton = {playlistX, buttonTop, playlistWidth, buttonHeight};
    return layout;
}

void DraggableTableComponent::setHoveredRow(int row)
{
    // Mouse movement inside one row ends here, which saves a repaint of the list for each event.
    if (row == hoveredRow)
        return;
    hoveredRow = row;
    table->repaint();
}

void DraggableTableComponent::updateHoverFromListPoint(juce::Point<int> p)
{
    // Above the list there is no row to mark. In a scrolled list such a point could otherwise be
    // matched to a row that is scrolled out of sight.
    if (p.y < 0)
    {
        setHoveredRow(-1);
        return;
    }
    setHoveredRow(table->getRowContainingPosition(p.x, p.y));
}

void DraggableTableComponent::HoverTracker::mouseMove(const juce::MouseEvent& e)
{
    // The event may come from a row deep inside the list and carry that row's coordinates, so it
    // is converted to the list's first.
    owner.updateHoverFromListPoint(e.getEventRelativeTo(owner.table.get()).getPosition());
}

void DraggableTableComponent::HoverTracker::mouseDrag(const juce::MouseEvent& e)
{
    // Follows the pointer while a button is held too, when mouseMove is not sent.
    owner.updateHoverFromListPoint(e.getEventRelativeTo(owner.table.get()).getPosition());
}

void DraggableTableComponent::HoverTracker::mouseExit(const juce::MouseEvent& e)
{
    // Moving from one row to the next leaves a row but stays over the list.
    const auto p = e.getEventRelativeTo(owner.table.get()).getPosition();
    if (!owner.table->getLocalBounds().contains(p))
        owner.setHoveredRow(-1);
}

void DraggableTableComponent::mouseMove(const juce::MouseEvent& e)
{
    updateHoverFromListPoint(e.getEventRelativeTo(table.get()).getPosition());
}

void DraggableTableComponent::mouseExit(const juce::MouseEvent&)
{
    setHoveredRow(-1);
}

// The bar's buttons are painted areas and not components, so clicks on them are matched by hand.
void DraggableTableComponent::mouseDown(const juce::MouseEvent& e)
{
    if (!isSelectionBarShowing())
        return;
    const auto p = e.getEventRelativeTo(this).getPosition();
    const auto layout = getBarLayout();
    if (p.x < 0 || p.x >= getWidth() || p.y < layout.bar.getY() || p.y >= getHeight())
        return;
    // Copied before the callbacks run, so a handler may change the selection without altering the
    // rows it was given.
    const auto rows = getSelectedRowList();
    if (layout.queueButton.contains(p))
    {
        if (onQueueSelection)
            onQueueSelection(rows);
    }
    else if (layout.playlistButton.contains(p))
    {
        if (onAddSelectionToPlaylist)
            onAddSelectionToPlaylist(rows);
        else if (onPlaySelection)
            onPlaySelection(rows);
    }
}

// Draws only the bar. It can be painted underneath the children because resized keeps the list
// clear of that strip.
void DraggableTableComponent::paint(juce::Graphics& g)
{
    if (!isSelectionBarShowing())
        return;
    const auto layout = getBarLayout();
    g.setColour(TC::AudioBrowser::PANEL_BG_SOLID);
    g.fillRect(layout.bar);
    g.setColour(TC::CorePalette::GRADIENT_PINK_START.withAlpha((juce::uint8) 0x80));
    g.fillRect(0, layout.bar.getY(), layout.bar.getWidth(), 1);

    g.setColour(TC::Text::PRIMARY.withAlpha((juce::uint8) 0xCC));
    g.setFont(juce::Font(11.0f, juce::Font::bold));
    g.drawText(Plurals::format("draggabletable_selected_suffix", selectedRows.size()), layout.label,
               juce::Justification::centred, true);

    g.setFont(juce::Font(10.0f, juce::Font::bold));
    g.setColour(TC::AudioBrowser::WHITE_12);
    g.fillRoundedRectangle(layout.queueButton.toFloat(), 4.0f);
    g.setColour(TC::Text::PRIMARY.withAlpha((juce::uint8) 0xE6));
    g.drawText(text("draggabletable_queue"), layout.queueButton, juce::Justification::centred, true);

    if (onAddSelectionToPlaylist)
    {
        g.setColour(TC::CorePalette::GRADIENT_PINK_START);
        g.fillRoundedRectangle(layout.playlistButton.toFloat(), 4.0f);
        g.setColour(TC::Text::PRIMARY.withAlpha((juce::uint8) 0xFF));
        g.drawText(text("draggabletable_playlist"), layout.playlistButton, juce::Justification::centred, true);
    }
}

// The marker has to go on top, since the list covers the area it is drawn in.
void DraggableTableComponent::paintOverChildren(juce::Graphics& g)
{
    if (!dragHoverActive || dropInsertIndex < 0)
        return;
    const auto* viewport = table->getViewport();
    const float listX = (float) table->getX();
    const float listWidth = (float) table->getWidth();
    // The gap's place in the data minus the scroll gives its place on screen: with rows of 54, gap
    // 3 and a scroll of 108, the line is 54 pixels below the top of the rows.
    const float lineY = (float) (table->getY() + viewport->getY() + table->getRowHeight() * dropInsertIndex
                                 - viewport->getViewPositionY());
    const auto accent = TC::CorePalette::GRADIENT_PINK_START;
    g.setColour(accent);
    g.fillRect(listX, lineY - 2.0f, listWidth, 4.0f);
    g.setColour(accent.withAlpha((juce::uint8) 0x4C));
    // A translucent band of 12 pixels around the 4-pixel line gives it a soft edge.
    g.fillRect(listX, lineY - 6.0f, listWidth, 12.0f);

    g.setColour(accent);
    juce::Path arrows;
    // The two arrowheads sit at the left and right ends, their tips on the list's edges and
    // pointing outwards.
    arrows.addTriangle(listX, lineY, listX + 10.0f, lineY - 6.0f, listX + 10.0f, lineY + 6.0f);
    arrows.addTriangle(listX + listWidth, lineY, listX + listWidth - 10.0f, lineY - 6.0f, listX + listWidth - 10.0f,
                       lineY + 6.0f);
    g.fillPath(arrows);
}

void DraggableTableComponent::resized()
{
    int height = getHeight();
    if (isSelectionBarShowing())
        height -= std::min(getHeight(), selectionBarHeight);
    table->setBounds(0, 0, getWidth(), std::max(0, height));
    // The width is held at 80 or more, matching the minimum the column was created with.
    table->getHeader().setColumnWidth(contentColumnId, std::max(getWidth(), 80));
}

void DraggableTableComponent::localeChanged()
{
    // A repaint is enough, because the bar looks up its texts while painting.
    repaint();
}

void DraggableTableComponent::refreshThemeColours()
{
    applyListColours();
    table->repaint();
    repaint();
}

int DraggableTableComponent::getNumRows()
{
    return dataSource != nullptr ? dataSource->getNumRows() : 0;
}

// Also called by AudioPlaylistComponent to choose text colours that read on the row, so the
// background must be painted with this same shade. A selected row has the strongest tint; the
// others alternate between two weaker ones by even and odd row.
juce::Colour DraggableTableComponent::rowShade(int row, bool selected)
{
    const auto alpha = selected ? (juce::uint8) 0x24 : (row % 2 == 0 ? (juce::uint8) 0x0E : (juce::uint8) 0x08);
    return TC::Text::PRIMARY.withAlpha(alpha);
}

// The list box's own selected flag is ignored in favour of selectedRows, here and in paintCell.
void DraggableTableComponent::paintRowBackground(juce::Graphics& g, int row, int width, int height, bool)
{
    g.setColour(rowShade(row, selectedRows.contains(row)));
    g.fillRect(0, 0, width, height);
    // The active row gets a 4-pixel stripe on its left edge over the normal shade, so it can be
    // active and selected at once.
    if (row == activeRow)
    {
        g.setColour(TC::CorePalette::GRADIENT_PINK_START.withAlpha((juce::uint8) 0x4C));
        g.fillRect(0, 0, 4, height);
    }
}

void DraggableTableComponent::paintCell(juce::Graphics& g, int row, int, int width, int height, bool)
{
    if (dataSource == nullptr)
        return;
    dataSource->paintRowContent(g, row, width, height, selectedRows.contains(row), row == activeRow, row == hoveredRow);
}

void DraggableTableComponent::cellClicked(int row, int, const juce::MouseEvent& e)
{
    const bool popupClick = e.mods.isRightButtonDown() || e.mods.isCtrlDown();
    // Without a menu handler the click goes on below as an ordinary one, where ctrl counts as a
    // toggle key.
    if (popupClick && onRowContextMenu && row >= 0)
    {
        // A click inside the selection keeps it, so a menu can act on several rows; a click
        // outside first selects just that row.
        if (!selectedRows.contains(row))
        {
            selectedRows.clear();
            selectedRows.addRange({row, row + 1});
            anchorRow = row;
            applySelectionToList();
            table->repaint();
        }
        onRowContextMenu(row, e.getScreenPosition());
        return;
    }

    if (dataSource == nullptr || row < 0 || row >= getNumRows())
        return;

    const bool toggleKey = e.mods.isCommandDown() || e.mods.isCtrlDown();
    // Extends from the anchor, which stays put so that further shift-clicks span from the same
    // row. With anchor 5 and a click on 2, the range {2, 6} covers rows 2 to 5. Holding the toggle
    // key as well adds the span to what was selected.
    if (multiSelectEnabled && e.mods.isShiftDown() && anchorRow >= 0)
    {
        if (!toggleKey)
            selectedRows.clear();
        selectedRows.addRange({std::min(row, anchorRow), std::max(row, anchorRow) + 1});
    }
    else if (multiSelectEnabled && toggleKey)
    {
        if (selectedRows.contains(row))
            selectedRows.removeRange({row, row + 1});
        else
            selectedRows.addRange({row, row + 1});
        // The clicked row becomes the anchor even when this click deselected it.
        anchorRow = row;
    }
    else
    {
        selectedRows.clear();
        selectedRows.addRange({row, row + 1});
        anchorRow = row;
    }

    // The list box applies a click to its own selection too, so selectedRows is pushed over that
    // result.
    applySelectionToList();
    table->repaint();
    // The bar may have to appear or vanish now. This comes before the callbacks, so handlers find
    // both the selection and the layout settled.
    resized();
    repaint();
    if (onRowClicked)
        onRowClicked(row);
    if (onSelectionChanged)
        onSelectionChanged(selectedRows);
}

void DraggableTableComponent::cellDoubleClicked(int row, int, const juce::MouseEvent&)
{
    // The row is checked against the current count, because the single click that came before may
    // have led the owner to change the list.
    if (row >= 0 && row < getNumRows() && onRowDoubleClicked)
        onRowDoubleClicked(row);
}

juce::var DraggableTableComponent::getDragSourceDescription(const juce::SparseSet<int>& rows)
{
    if (!dragEnabled || rows.isEmpty())
        return {};
    return describeRows(dragPrefix, rows);
}

bool DraggableTableComponent::isInterestedInDragSource(const SourceDetails& details)
{
    const auto description = details.description.toString();
    // Rows of this list's own kind are taken only while dragging is enabled; accepted prefixes
    // from elsewhere do not depend on that.
    if (dragEnabled && description.startsWith(dragPrefix))
        return true;
    for (const auto& prefix : acceptedDragPrefixes)
        if (description.startsWith(prefix))
            return true;
    return false;
}

void DraggableTableComponent::itemDragEnter(const SourceDetails& details)
{
    dragHoverActive = true;
    // localPosition is relative to this component, which is the coordinate space insertIndexAt
    // expects.
    dropInsertIndex = insertIndexAt(details.localPosition);
    repaint();
}

void DraggableTableComponent::itemDragMove(const SourceDetails& details)
{
    dropInsertIndex = insertIndexAt(details.localPosition);
    repaint();
}

void DraggableTableComponent::itemDragExit(const SourceDetails&)
{
    dragHoverActive = false;
    dropInsertIndex = -1;
    repaint();
}

void DraggableTableComponent::itemDropped(const SourceDetails& details)
{
    // The gap is worked out again from the drop point instead of reusing the one from the last
    // move.
    const int insertIndex = insertIndexAt(details.localPosition);
    const auto description = details.description.toString();
    if (description.startsWith(dragPrefix))
    {
        // Reads the first row number only: "PlaylistRow:4,6" gives 4.
        const int fromRow =
            description.substring(dragPrefix.length()).upToFirstOccurrenceOf(",", false, false).getIntValue();
        // The count is checked at the time of the drop, as the rows may have changed during the
        // drag. Equal numbers mean the gap right above the dragged row, where nothing would move.
        if (dataSource != nullptr && fromRow >= 0 && fromRow < dataSource->getNumRows() && fromRow != insertIndex)
        {
            // The data source moves its data first, so onRowsReordered runs after the new order is
            // in place.
            dataSource->onRowMoved(fromRow, insertIndex);
            if (onRowsReordered)
                onRowsReordered(fromRow, insertIndex);
        }
    }
    else if (onForeignRowsDropped)
    {
        for (const auto& prefix : acceptedDragPrefixes)
        {
            if (description.startsWith(prefix))
            {
                onForeignRowsDropped(prefix, parseRows(description, prefix), insertIndex);
                // The first matching prefix wins, so a drop is reported once even if a second
                // prefix would match too.
                break;
            }
        }
    }
    // A drop ends the hover just as leaving does, so the marker is cleared even when the
    // description led to no move.
    dragHoverActive = false;
    dropInsertIndex = -1;
    repaint();
}
