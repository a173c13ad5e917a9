#pragma once
// The desktop player's history and up-next panel: the play history and the queue of tracks to
// play next, side by side or one at a time under a two-tab switch, with buttons that clear a list,
// add history rows to the queue and hand selected rows on to a playlist. It keeps both lists as
// playlist items and stores them in state/player_history.json (its own file), read back when it
// is built and rewritten atomically at its own edits and when it goes.
//
// Message thread only.

#include "common/LocaleListener.h"
#include "processor/player/PlaylistItem.h"
#include "player/library/DraggableTableComponent.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/RoundedPanelBase.h"
#include "ui/widgets/SegmentedTabControl.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <functional>
#include <vector>

class AudioHistoryComponent : public RoundedPanelBase,
                              public Theme::ThemeRefreshable,
                              public LocaleListener,
                              private juce::Timer
{
public:
    static constexpr int maxHistoryItems = 50;
    static constexpr int maxQueueItems = 100;

    AudioHistoryComponent();
    ~AudioHistoryComponent() override;

    void mouseDown(const juce::MouseEvent& event) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;
    void paintContent(juce::Graphics& g) override;
    void localeChanged() override;
    void refreshThemeColours() override;
    void timerCallback() override;

    void addToQueue(const PlaylistItem& item);
    /** Adds the items as addToQueue adds each, those that fit, in order: at index `at` onwards when
        it lies inside the queue, else at the end; the queue is saved and told of once. Returns
        how many were added. */
    int addToQueue(const std::vector<PlaylistItem>& items, int at = -1);
    /** Moves the item at `from` to the final index `to` of the queue. */
    void moveQueueItem(int from, int to);
    /** A drop of the queue's own row `from` on gap `gap` (counted before the move). */
    void moveQueueItemToGap(int from, int gap);
    void clearQueue();
    void clearHistory();
    void saveState();
    static juce::File getStateFile();
    std::vector<int> getSelectedHistoryRows() const;
    std::vector<int> getQueueableSelectedHistoryRows() const;
    void updateActionButtons();
    void rebuildQueuePositionStrings();
    void setExpanded(bool shouldBeExpanded);
    bool isExpanded() const noexcept { return expanded; }
    void setTabbedLayout(bool tabbed);
    void showTab(int tab);
    int getSelectedTab() const noexcept { return selectedTab; }
    void setCurrentHistoryRow(int row);
    int getCurrentHistoryRow() const noexcept { return currentHistoryRow; }
    void replaceHistory(std::vector<PlaylistItem> items);
    void replaceQueue(std::vector<PlaylistItem> items);
    void pulseQueueButton();
    float getQueuePulse() const noexcept { return queuePulse; }

    const std::vector<PlaylistItem>& getHistoryItems() const noexcept { return historyItems; }
    const std::vector<PlaylistItem>& getQueueItems() const noexcept { return queueItems; }

    std::function<void(int row)> onHistoryRowClicked;
    std::function<void(int row)> onHistoryRowDoubleClicked;
    std::function<void()> onHistoryCleared;
    std::function<void(int row)> onQueueRowClicked;
    std::function<void(int row)> onQueueRowDoubleClicked;
    std::function<void()> onQueueChanged;
    std::function<void()> onCloseRequested;
    std::function<void(bool expanded)> onExpandedChanged;
    std::function<void(const std::vector<int>& rows)> onAddHistoryToQueue;
    std::function<void(const std::vector<int>& rows)> onAddHistoryToPlaylist;
    std::function<void(const std::vector<int>& rows)> onAddQueueToPlaylist;

    juce::Label historyTitle, queueTitle;
    DraggableTableComponent historyTable{"history", "HistoryRow:"};
    DraggableTableComponent queueTable{"queue", "QueueRow:"};
    ToggleIconButtonComponent clearHistoryButton, addToQueueButton, addToPlaylistButton, clearQueueButton, closeButton;
    SegmentedTabControl tabSwitch;
    juce::Component upNextTabTarget, historyTabTarget;

private:
    class RowFonts
    {
    public:
        const juce::Font& glyphFont(float size);

    private:
        juce::Font glyph;
        float cachedSize = -1.0f;
    };

    class HistoryDataSource : public DraggableTableComponent::DataSource
    {
    public:
        explicit HistoryDataSource(AudioHistoryComponent& owner) : owner(owner) {}
        int getNumRows() override;
        void paintRowContent(juce::Graphics& g, int row, int width, int height, bool isSelected, bool isCurrentRow,
                             bool isHovered) override;
        void onRowMoved(int, int) override {}

    private:
        AudioHistoryComponent& owner;
        juce::Font titleFont{10.0f};
        juce::Font markerFont{8.0f, juce::Font::bold};
        RowFonts fonts;
    };

    class QueueDataSource : public DraggableTableComponent::DataSource
    {
    public:
        explicit QueueDataSource(AudioHistoryComponent& owner) : owner(owner) {}
        int getNumRows() override;
        void paintRowContent(juce::Graphics& g, int row, int width, int height, bool isSelected, bool isCurrentRow,
                             bool isHovered) override;
        void onRowMoved(int from, int gap) override { owner.moveQueueItemToGap(from, gap); }

    private:
        AudioHistoryComponent& owner;
        juce::Font positionFont{9.0f};
        juce::Font titleFont{10.0f};
        RowFonts fonts;
    };

    static void paintArtworkTile(juce::Graphics& g, RowFonts& fonts, int height);
    void wireTableCallbacks();
    void applyHistorySelectionRule(const juce::SparseSet<int>& selection);
    void loadState();
    void queueEdited();
    void layoutColumns(juce::Rectangle<int> area);
    void layoutTabbed(juce::Rectangle<int> area);

    std::vector<PlaylistItem> historyItems;
    std::vector<PlaylistItem> queueItems;
    bool expanded = false;
    bool tabbedLayout = false;
    int selectedTab = 0;
    int currentHistoryRow = -1;
    float queuePulse = 0.0f;
    HistoryDataSource historySource{*this};
    QueueDataSource queueSource{*this};
};
