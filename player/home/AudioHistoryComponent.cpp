#include "player/home/AudioHistoryComponent.h"

#include "common/LocaleManager.h"
#include "common/PathConstants.h"
#include "common/TemplateConstantsV2.h"
#include "processor/player/MacSecurityScopedBookmarks.h"
#include "processor/player/MobileAudioFileManager.h"
#include "processor/player/PlayerJsonFile.h"
#include "ui/theme/ThemeContrast.h"

#include <algorithm>
#include <cmath>

namespace
{
juce::String iconSvg(const char* path)
{
    return juce::String("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
                        "<path fill=\"#FFFFFF\" d=\"")
           + path + "\"/></svg>";
}

constexpr const char* kCrossPath =
    "M19 6.41L17.59 5 12 10.59 6.41 5 5 6.41 10.59 12 5 17.59 6.41 19 12 13.41 17.59 19 19 "
    "17.59 13.41 12z";
constexpr const char* kAddToQueuePath =
    "M21 3H3c-1.11 0-2 .89-2 2v12c0 1.1.89 2 2 2h5v2h8v-2h5c1.1 0 1.99-.9 1.99-2L23 "
    "5c0-1.11-.9-2-2-2zm0 14H3V5h18v12zm-5-7v2h-3v3h-2v-3H8v-2h3V7h2v3h3z";
constexpr const char* kPlaylistAddPath =
    "M14 10H2v2h12v-2zm0-4H2v2h12V6zm4 8v-4h-2v4h-4v2h4v4h2v-4h4v-2h-4zM2 16h8v-2H2v2z";
constexpr int kButtonSize = 30;

std::vector<PlaylistItem> readItems(const juce::var& list, int limit)
{
    std::vector<PlaylistItem> items;
    const auto* array = list.getArray();
    if (array == nullptr)
        return items;
    for (int i = 0; i < std::min(array->size(), limit); ++i)
    {
        const auto& element = array->getReference(i);
        const auto file = MobileAudioFileManager::fromPortablePath(element.getProperty("file", {}).toString());
        if (file.existsAsFile())
            items.emplace_back(file, element.getProperty("title", {}).toString(),
                               element.getProperty("artist", {}).toString());
    }
    return items;
}

juce::var writeItems(const std::vector<PlaylistItem>& items)
{
    juce::Array<juce::var> list;
    for (const auto& item : items)
    {
        auto* entry = new juce::DynamicObject();
        entry->setProperty("file", item.file.getFullPathName());
        entry->setProperty("title", item.title);
        entry->setProperty("artist", item.artist);
        list.add(juce::var(entry));
    }
    return list;
}

// The palette's ink at an alpha, kept readable on the theme's surfaces.
juce::Colour inkAlpha(juce::uint8 alpha)
{
    return Theme::readableText(TemplateConstantsV2::Text::PRIMARY.withAlpha(alpha));
}
} // namespace

const juce::Font& AudioHistoryComponent::RowFonts::glyphFont(float size)
{
    if (size != cachedSize)
    {
        glyph = juce::Font(size);
        cachedSize = size;
    }
    return glyph;
}

AudioHistoryComponent::AudioHistoryComponent()
{
    backgroundColour = TemplateConstantsV2::AudioBrowser::PANEL_BG;
    borderColour = TemplateConstantsV2::AudioBrowser::WHITE_25;
    borderThickness = 1.0f;

    const auto& locale = LocaleManager::getInstance();
    for (auto* label : {&historyTitle, &queueTitle})
    {
        label->setFont(juce::Font(16.0f, juce::Font::bold));
        label->setColour(juce::Label::textColourId, inkAlpha(0xB2));
        label->setJustificationType(juce::Justification::centredLeft);
        addAndMakeVisible(*label);
    }
    historyTitle.setName("historyTitle");
    historyTitle.setText(locale.getString("audiohistory_title"), juce::dontSendNotification);
    queueTitle.setName("queueTitle");
    queueTitle.setText(locale.getString("audiohistory_up_next"), juce::dontSendNotification);

    historyTable.setDataSource(&historySource);
    queueTable.setDataSource(&queueSource);
    for (auto* table : {&historyTable, &queueTable})
    {
        table->getTable().setRowHeight(32);
        table->setSelectionBarEnabled(false);
        addAndMakeVisible(*table);
    }

    const std::pair<ToggleIconButtonComponent*, const char*> buttons[] = {{&clearHistoryButton, kCrossPath},
                                                                          {&addToQueueButton, kAddToQueuePath},
                                                                          {&addToPlaylistButton, kPlaylistAddPath},
                                                                          {&clearQueueButton, kCrossPath},
                                                                          {&closeButton, kCrossPath}};
    for (const auto& [button, path] : buttons)
    {
        button->setClickingTogglesState(false);
        button->setIconFromSvg(iconSvg(path));
        addAndMakeVisible(*button);
    }
    clearHistoryButton.onClick = [this] { clearHistory(); };
    addToQueueButton.onClick = [this] {
        const auto rows = getQueueableSelectedHistoryRows();
        if (!rows.empty() && onAddHistoryToQueue)
            onAddHistoryToQueue(rows);
    };
    addToPlaylistButton.onClick = [this] {
        const auto rows = selectedTab != 0 ? getSelectedHistoryRows() : queueTable.getSelectedRowList();
        if (rows.empty())
            return;
        if (selectedTab != 0 && onAddHistoryToPlaylist)
            onAddHistoryToPlaylist(rows);
        else if (selectedTab == 0 && onAddQueueToPlaylist)
            onAddQueueToPlaylist(rows);
    };
    clearQueueButton.onClick = [this] { clearQueue(); };
    closeButton.onClick = [this] {
        if (onCloseRequested)
            onCloseRequested();
        else
            setExpanded(false);
    };

    tabSwitch.setTabs({locale.getString("audiohistory_up_next"), locale.getString("audiohistory_title")});
    tabSwitch.onTabChanged = [this](int tab) { showTab(tab); };
    addAndMakeVisible(tabSwitch);
    for (auto* target : {&upNextTabTarget, &historyTabTarget})
    {
        target->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(*target);
    }

    wireTableCallbacks();
    tabSwitch.setSelectedIndex(0);
    LocaleManager::getInstance().addLocaleListener(this);
    loadState();
    updateActionButtons();
}

AudioHistoryComponent::~AudioHistoryComponent()
{
    stopTimer();
    LocaleManager::getInstance().removeLocaleListener(this);
    saveState();
    onHistoryRowClicked = nullptr;
    onHistoryRowDoubleClicked = nullptr;
    onHistoryCleared = nullptr;
    onQueueRowClicked = nullptr;
    onQueueRowDoubleClicked = nullptr;
    onQueueChanged = nullptr;
    onCloseRequested = nullptr;
    onExpandedChanged = nullptr;
    onAddHistoryToQueue = nullptr;
    onAddHistoryToPlaylist = nullptr;
    onAddQueueToPlaylist = nullptr;
    historyTable.setDataSource(nullptr);
    queueTable.setDataSource(nullptr);
}

juce::File AudioHistoryComponent::getStateFile()
{
    return PathConstants::getProductDirectory().getChildFile("state").getChildFile("player_history.json");
}

void AudioHistoryComponent::loadState()
{
    MacSecurityScopedBookmarks::getInstance().activateAllBookmarks();
    const auto file = getStateFile();
    if (!file.existsAsFile())
        return;
    const auto root = PlayerJsonFile::read(file);
    if (root.isVoid())
        return;
    historyItems = readItems(root.getProperty("history", {}), maxHistoryItems);
    queueItems = readItems(root.getProperty("queue", {}), maxQueueItems);
    rebuildQueuePositionStrings();
    historyTable.refresh();
    queueTable.refresh();
    updateActionButtons();
}

void AudioHistoryComponent::saveState()
{
    auto* root = new juce::DynamicObject();
    root->setProperty("history", writeItems(historyItems));
    root->setProperty("queue", writeItems(queueItems));
    // Written through a temporary file that then replaces the old one: a crash part-way keeps
    // the previous lists.
    PlayerJsonFile::writeText(getStateFile(), PlayerJsonFile::toText(juce::var(root)));
}

void AudioHistoryComponent::queueEdited()
{
    rebuildQueuePositionStrings();
    queueTable.refresh();
    saveState();
    updateActionButtons();
    if (onQueueChanged)
        onQueueChanged();
}

void AudioHistoryComponent::addToQueue(const PlaylistItem& item)
{
    if ((int) queueItems.size() >= maxQueueItems)
        return;
    queueItems.push_back(item);
    queueEdited();
}

int AudioHistoryComponent::addToQueue(const std::vector<PlaylistItem>& items, int at)
{
    int added = 0;
    for (const auto& item : items)
    {
        if ((int) queueItems.size() >= maxQueueItems)
            break;
        if (at >= 0 && at < (int) queueItems.size())
            queueItems.insert(queueItems.begin() + at, item);
        else
            queueItems.push_back(item);
        if (at >= 0)
            ++at; // the next one after it
        ++added;
    }
    if (added > 0)
        queueEdited();
    return added;
}

void AudioHistoryComponent::moveQueueItem(int from, int to)
{
    const auto size = (int) queueItems.size();
    if (from < 0 || from >= size || to < 0 || to >= size || to == from)
        return;
    auto item = std::move(queueItems[(size_t) from]);
    queueItems.erase(queueItems.begin() + from);
    queueItems.insert(queueItems.begin() + to, std::move(item));
    queueEdited();
}

void AudioHistoryComponent::moveQueueItemToGap(int from, int gap)
{
    // The gap counts the rows before the move; below the dragged row it is one past the final index.
    moveQueueItem(from, from < gap ? gap - 1 : gap);
}

void AudioHistoryComponent::clearQueue()
{
    queueItems.clear();
    queueEdited();
}

void AudioHistoryComponent::clearHistory()
{
    historyItems.clear();
    historyTable.refresh();
    saveState();
    updateActionButtons();
    if (onHistoryCleared)
        onHistoryCleared();
}

std::vector<int> AudioHistoryComponent::getSelectedHistoryRows() const
{
    return historyTable.getSelectedRowList();
}

std::vector<int> AudioHistoryComponent::getQueueableSelectedHistoryRows() const
{
    std::vector<int> rows;
    for (const auto row : getSelectedHistoryRows())
        if (row >= 0 && row < (int) historyItems.size() && row != currentHistoryRow)
            rows.push_back(row);
    return rows;
}

void AudioHistoryComponent::rebuildQueuePositionStrings()
{
    for (size_t i = 0; i < queueItems.size(); ++i)
        queueItems[i].rowLabel = juce::String((int) i + 1) + ".";
}

void AudioHistoryComponent::updateActionButtons()
{
    if (!(expanded && tabbedLayout))
    {
        addToQueueButton.setVisible(false);
        addToPlaylistButton.setVisible(false);
        return;
    }
    if (selectedTab == 1)
    {
        const bool queueable = !getQueueableSelectedHistoryRows().empty();
        const bool any = !getSelectedHistoryRows().empty();
        addToQueueButton.setVisible(queueable);
        addToQueueButton.setEnabled(queueable);
        addToPlaylistButton.setVisible(any);
        addToPlaylistButton.setEnabled(any);
        return;
    }
    const bool any = !queueTable.getSelectedRows().isEmpty();
    addToQueueButton.setVisible(false);
    addToPlaylistButton.setVisible(any);
    addToPlaylistButton.setEnabled(any);
}

void AudioHistoryComponent::applyHistorySelectionRule(const juce::SparseSet<int>& selection)
{
    if (currentHistoryRow >= 0 && selection.contains(currentHistoryRow))
    {
        auto remaining = selection;
        remaining.removeRange({currentHistoryRow, currentHistoryRow + 1});
        if (!remaining.isEmpty())
            historyTable.selectRows(remaining);
        else
            historyTable.clearSelection();
    }
}

void AudioHistoryComponent::wireTableCallbacks()
{
    historyTable.onRowClicked = [this](int row) {
        updateActionButtons();
        if (onHistoryRowClicked)
            onHistoryRowClicked(row);
    };
    historyTable.onRowDoubleClicked = [this](int row) {
        if (onHistoryRowDoubleClicked)
            onHistoryRowDoubleClicked(row);
    };
    historyTable.onSelectionChanged = [this](const juce::SparseSet<int>& selection) {
        applyHistorySelectionRule(selection);
        updateActionButtons();
    };
    queueTable.onRowClicked = [this](int row) {
        updateActionButtons();
        if (onQueueRowClicked)
            onQueueRowClicked(row);
    };
    queueTable.onRowDoubleClicked = [this](int row) {
        if (onQueueRowDoubleClicked)
            onQueueRowDoubleClicked(row);
    };
    queueTable.onSelectionChanged = [this](const juce::SparseSet<int>&) { updateActionButtons(); };
}

void AudioHistoryComponent::setExpanded(bool shouldBeExpanded)
{
    if (shouldBeExpanded == expanded)
        return;
    expanded = shouldBeExpanded;
    resized();
    repaint();
    if (onExpandedChanged)
        onExpandedChanged(expanded);
}

void AudioHistoryComponent::setTabbedLayout(bool tabbed)
{
    tabbedLayout = tabbed;
    resized();
}

void AudioHistoryComponent::showTab(int tab)
{
    const auto next = tab != 0 ? 1 : 0;
    if (next == selectedTab)
        return;
    selectedTab = next;
    if (tabSwitch.getTabNames().size() > next)
        tabSwitch.setSelectedIndex(next);
    resized();
    repaint();
}

void AudioHistoryComponent::setCurrentHistoryRow(int row)
{
    currentHistoryRow = row >= 0 && row < (int) historyItems.size() ? row : -1;
    historyTable.setActiveRow(currentHistoryRow);
    historyTable.repaint();
    applyHistorySelectionRule(historyTable.getSelectedRows());
}

void AudioHistoryComponent::replaceHistory(std::vector<PlaylistItem> items)
{
    if ((int) items.size() > maxHistoryItems)
        items.resize((size_t) maxHistoryItems);
    historyItems = std::move(items);
    if (currentHistoryRow >= (int) historyItems.size())
        currentHistoryRow = -1;
    historyTable.refresh();
    updateActionButtons();
}

void AudioHistoryComponent::replaceQueue(std::vector<PlaylistItem> items)
{
    if ((int) items.size() > maxQueueItems)
        items.resize((size_t) maxQueueItems);
    queueItems = std::move(items);
    rebuildQueuePositionStrings();
    queueTable.refresh();
    updateActionButtons();
}

void AudioHistoryComponent::pulseQueueButton()
{
    queuePulse = 1.0f;
    startTimer(16);
    repaint();
}

void AudioHistoryComponent::timerCallback()
{
    if (!(queuePulse > 0.0f))
    {
        stopTimer();
        return;
    }
    queuePulse -= 1.0f / 24.0f;
    if (queuePulse <= 0.0f)
    {
        queuePulse = 0.0f;
        stopTimer();
    }
    repaint();
}

void AudioHistoryComponent::mouseDown(const juce::MouseEvent&)
{
    if (!expanded)
        setExpanded(true);
}

void AudioHistoryComponent::layoutColumns(juce::Rectangle<int> area)
{
    for (auto* c : std::initializer_list<juce::Component*>{&historyTitle, &queueTitle, &historyTable, &queueTable,
                                                           &clearHistoryButton, &clearQueueButton, &closeButton})
        c->setVisible(true);
    addToQueueButton.setVisible(false);
    addToPlaylistButton.setVisible(false);
    tabSwitch.setVisible(false);
    upNextTabTarget.setBounds({});
    historyTabTarget.setBounds({});

    const auto w = area.getWidth(), h = area.getHeight();
    const auto header = std::min(h, kButtonSize);
    closeButton.setBounds(8, 8 - (kButtonSize - header) / 2, kButtonSize, kButtonSize);
    auto rest = area.withTrimmedTop(header);
    rest.removeFromTop(std::min(rest.getHeight(), 4));
    const auto c = std::min(w, (w - 12) / 2);
    const auto gap = std::min(w - c, 12);
    const auto layoutColumn = [&](juce::Rectangle<int> column, juce::Label& label, DraggableTableComponent& table,
                                  juce::Component& button) {
        label.setBounds(column.removeFromTop(std::min(column.getHeight(), 30)));
        column.removeFromTop(std::min(column.getHeight(), 4));
        const auto buttonRow = column.removeFromBottom(std::min(column.getHeight(), 30));
        column.removeFromBottom(std::min(column.getHeight(), 4));
        table.setBounds(column);
        button.setBounds(buttonRow.getCentreX() - kButtonSize / 2, buttonRow.getCentreY() - kButtonSize / 2,
                         kButtonSize, kButtonSize);
    };
    layoutColumn(rest.withWidth(c), historyTitle, historyTable, clearHistoryButton);
    layoutColumn(rest.withTrimmedLeft(c + gap), queueTitle, queueTable, clearQueueButton);
}

void AudioHistoryComponent::layoutTabbed(juce::Rectangle<int> area)
{
    historyTitle.setVisible(false);
    queueTitle.setVisible(false);
    tabSwitch.setVisible(true);
    closeButton.setVisible(true);

    const auto w = area.getWidth();
    auto header = area.removeFromTop(std::min(area.getHeight(), kButtonSize));
    closeButton.setBounds(header.removeFromRight(std::min(w, kButtonSize)));
    header.removeFromRight(std::min(header.getWidth(), 6));
    tabSwitch.setBounds(header);
    const auto half = header.getWidth() / 2;
    upNextTabTarget.setBounds(header.withWidth(half));
    historyTabTarget.setBounds(header.withTrimmedLeft(half));

    area.removeFromTop(std::min(area.getHeight(), 4));
    const auto buttonRow = area.removeFromBottom(std::min(area.getHeight(), kButtonSize));
    area.removeFromBottom(std::min(area.getHeight(), 4));
    const auto buttonY = buttonRow.getCentreY() - kButtonSize / 2;
    const bool historyTab = selectedTab == 1;
    historyTable.setVisible(historyTab);
    queueTable.setVisible(!historyTab);
    clearHistoryButton.setVisible(historyTab);
    clearQueueButton.setVisible(!historyTab);
    (historyTab ? historyTable : queueTable).setBounds(area);
    if (historyTab)
    {
        const auto x = (w - 102) / 2 + 8;
        addToQueueButton.setBounds(x, buttonY, kButtonSize, kButtonSize);
        addToPlaylistButton.setBounds(x + 36, buttonY, kButtonSize, kButtonSize);
        clearHistoryButton.setBounds(x + 72, buttonY, kButtonSize, kButtonSize);
    }
    else
    {
        const auto x = (w - 66) / 2 + 8;
        addToPlaylistButton.setBounds(x, buttonY, kButtonSize, kButtonSize);
        clearQueueButton.setBounds(x + 36, buttonY, kButtonSize, kButtonSize);
    }
}

void AudioHistoryComponent::resized()
{
    if (!expanded)
    {
        for (auto* child : getChildren())
            child->setVisible(false);
        upNextTabTarget.setBounds({});
        historyTabTarget.setBounds({});
        return;
    }
    const auto area = juce::Rectangle<int>(8, 8, std::max(0, getWidth() - 16), std::max(0, getHeight() - 16));
    if (tabbedLayout)
        layoutTabbed(area);
    else
        layoutColumns(area);
    upNextTabTarget.setVisible(true);
    historyTabTarget.setVisible(true);
    updateActionButtons();
}

void AudioHistoryComponent::paintContent(juce::Graphics& g)
{
    if (expanded)
        return;
    const auto w = (float) getWidth(), h = (float) getHeight();
    g.setColour(inkAlpha(0xB2));
    g.setFont(juce::Font(11.0f, juce::Font::bold));
    {
        juce::Graphics::ScopedSaveState saved(g);
        g.addTransform(juce::AffineTransform::rotation(-juce::MathConstants<float>::halfPi, w / 2.0f, h / 2.0f));
        g.drawText(LocaleManager::getInstance().getString("audiohistory_title"),
                   juce::Rectangle<float>(h, w).withCentre({w / 2.0f, h / 2.0f}), juce::Justification::centred, true);
    }
    g.setFont(juce::Font(12.0f));
    g.drawText(juce::String::fromUTF8("\xe2\x97\x80"), juce::Rectangle<float>(0.0f, 0.0f, w, std::min(h, 20.0f)),
               juce::Justification::centred, false);
}

void AudioHistoryComponent::paintOverChildren(juce::Graphics& g)
{
    if (queuePulse > 0.0f && addToQueueButton.isVisible())
    {
        const auto bounds = addToQueueButton.getBounds().toFloat();
        g.setColour(TemplateConstantsV2::Text::PRIMARY.withAlpha(0.35f * queuePulse));
        g.fillRoundedRectangle(bounds, bounds.getHeight() / 2.0f);
    }
}

void AudioHistoryComponent::paintArtworkTile(juce::Graphics& g, RowFonts& fonts, int height)
{
    const auto s = (float) height - 4.0f;
    const juce::Rectangle<float> tile(4.0f, 2.0f, s, s);
    g.setColour(TemplateConstantsV2::AudioBrowser::WHITE_12);
    g.fillRoundedRectangle(tile, 2.0f);
    g.setColour(inkAlpha(0x73));
    g.setFont(fonts.glyphFont(0.45f * s));
    g.drawText(juce::String::fromUTF8("\xe2\x99\xab"), tile, juce::Justification::centred, false);
}

int AudioHistoryComponent::HistoryDataSource::getNumRows()
{
    return (int) owner.historyItems.size();
}

void AudioHistoryComponent::HistoryDataSource::paintRowContent(juce::Graphics& g, int row, int width, int height, bool,
                                                               bool isCurrentRow, bool)
{
    if (row < 0 || row >= (int) owner.historyItems.size())
        return;
    paintArtworkTile(g, fonts, height);
    const auto s = height - 4;
    const bool marked = isCurrentRow || row == owner.currentHistoryRow;
    g.setFont(titleFont);
    g.setColour(Theme::readableText(TemplateConstantsV2::Text::PRIMARY.withAlpha(marked ? 1.0f : 0.95f)));
    g.drawText(owner.historyItems[(size_t) row].title, s + 8, 0, width - (s + 8) - (marked ? 32 : 4), height,
               juce::Justification::centredLeft, true);
    if (!marked)
        return;
    const juce::Rectangle<float> pill((float) width - 24.0f, 6.0f, 18.0f, (float) height - 12.0f);
    g.setColour(TemplateConstantsV2::AudioBrowser::ACCENT_GRADIENT_1.withAlpha((juce::uint8) 0x38));
    g.fillRoundedRectangle(pill, ((float) height - 12.0f) / 2.0f);
    g.setColour(inkAlpha(0xF2));
    g.setFont(markerFont);
    g.drawText(juce::String::fromUTF8("\xe2\x96\xb6"), pill, juce::Justification::centred, false);
    g.setColour(TemplateConstantsV2::Text::PRIMARY.withAlpha((juce::uint8) 0x2E)); // a rule, not text
    g.fillRect(6, height - 1, width - 12, 1);
}

int AudioHistoryComponent::QueueDataSource::getNumRows()
{
    return (int) owner.queueItems.size();
}

void AudioHistoryComponent::QueueDataSource::paintRowContent(juce::Graphics& g, int row, int width, int height, bool,
                                                             bool, bool)
{
    if (row < 0 || row >= (int) owner.queueItems.size())
        return;
    paintArtworkTile(g, fonts, height);
    const auto s = height - 4;
    const auto& item = owner.queueItems[(size_t) row];
    g.setFont(positionFont);
    g.setColour(inkAlpha(0x99));
    g.drawText(item.rowLabel, s + 8, 0, 18, height, juce::Justification::centredRight, false);
    g.setFont(titleFont);
    g.setColour(inkAlpha(0xF2));
    g.drawText(item.title, s + 28, 0, width - (s + 28) - 4, height, juce::Justification::centredLeft, true);
}

void AudioHistoryComponent::localeChanged()
{
    const auto& locale = LocaleManager::getInstance();
    historyTitle.setText(locale.getString("audiohistory_title"), juce::dontSendNotification);
    queueTitle.setText(locale.getString("audiohistory_up_next"), juce::dontSendNotification);
    tabSwitch.setTabs({locale.getString("audiohistory_up_next"), locale.getString("audiohistory_title")});
    tabSwitch.setSelectedIndex(selectedTab);
    repaint();
}

void AudioHistoryComponent::refreshThemeColours()
{
    backgroundColour = TemplateConstantsV2::AudioBrowser::PANEL_BG;
    borderColour = TemplateConstantsV2::AudioBrowser::WHITE_25;
    for (auto* label : {&historyTitle, &queueTitle})
        label->setColour(juce::Label::textColourId, inkAlpha(0xB2));
    historyTable.refreshThemeColours();
    queueTable.refreshThemeColours();
    for (auto* button : {&clearHistoryButton, &addToQueueButton, &addToPlaylistButton, &clearQueueButton, &closeButton})
        button->refreshThemeColours();
    repaint();
}
