#pragma once
// The queue screen of the phone-style music library: two tabs (Queue, History), the tracks of the
// chosen tab and a button that clears that tab. Queue rows are reordered by dragging, moved to the
// top or removed through a context menu; a History row plays again when clicked. The player owns
// every list: the rows are copies rebuilt when it announces a change, and every edit goes back to
// it.
//
// Threads: the message thread; the public operations marked "posting" may be called from any
// thread and then run later on the message thread (nothing once the view is gone).

#include "common/LocaleListener.h"
#include "processor/player/PlayerController.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/RoundedPanelBase.h"
#include "ui/widgets/SegmentedTabControl.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class AudioPlayerProcessor;
class AudioPlaylistComponent;
class TargetRegistry;

class MobileQueueView : public RoundedPanelBase,
                        public LocaleListener,
                        public PlayerController::Listener,
                        public juce::DragAndDropContainer,
                        public juce::DragAndDropTarget
{
public:
    enum class Tab : int
    {
        Queue = 0,
        History = 1
    };

    struct QueueDisplayRow
    {
        PlayerController::Track track;
        juce::String numberText;
    };

    static constexpr int rowHeight = 44;
    static constexpr const char* dragPrefix = "MobileQueue_";
    /** Context-menu item ids. */
    static constexpr int menuMoveToTop = 1;
    static constexpr int menuRemove = 2;

    explicit MobileQueueView(AudioPlayerProcessor& player);
    /** On the given controller (tests). */
    MobileQueueView(AudioPlayerProcessor& player, PlayerController& controller);
    ~MobileQueueView() override;

    std::function<void(int index)> onTrackRemoved;
    std::function<void(int from, int to)> onTrackMoved;

    void refresh();                                       // posting
    void setActiveTab(Tab tab);                           // posting
    void setPlaylistComponent(AudioPlaylistComponent* c); // posting
    void clearActiveTab();                                // posting
    void removeTrack(int index);                          // posting
    void rebuildDisplayRows();
    void updateClearButtonForTab();
    void registerDemoTargets(TargetRegistry& registry);

    /** Opens the row's context menu at a screen position (files that exist only). */
    void showTrackContextMenu(int row, juce::Point<int> screenPosition);
    /** What a chosen item of the menu opened for the track does: it acts on the track with that
        id where it is now in the queue (the remembered row when it still holds it), and on
        nothing once the track has left the queue. */
    void handleTrackMenuResult(const juce::String& trackId, int rememberedRow, int result);
    /** The insertion index for a point in the view's coordinates. */
    int insertionIndexFor(juce::Point<int> position) const;

    Tab getActiveTab() const noexcept { return activeTab; }
    const std::vector<QueueDisplayRow>& getDisplayRows() const noexcept { return rows; }
    int getDropInsertionIndex() const noexcept { return dropInsertionIndex; }
    bool isDragActive() const noexcept { return dragActive; }
    juce::ListBox& getList() noexcept { return *list; }
    HorizontalButton& getClearButton() noexcept { return *clearButton; }
    SegmentedTabControl& getTabControl() noexcept { return *tabControl; }
    AudioPlaylistComponent* getPlaylistComponent() const noexcept;
    /** Whether a row is painted as the playing one. */
    bool isPlayingRow(int row) const;
    /** A click on a row, as the list reports it. */
    void rowClicked(int row, const juce::MouseEvent& e);

    void resized() override;
    void paintContent(juce::Graphics& g) override;
    void localeChanged() override;
    void onQueueChanged() override;
    void onHistoryChanged() override;
    void onTrackChanged(int index, const PlayerController::Track* track) override;
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

private:
    class QueueListModel;

    void moveToTop(int row);

    PlayerController& controller;
    AudioPlayerProcessor& player;
    juce::Component::SafePointer<AudioPlaylistComponent> playlistComponent;
    juce::Font emptyFont{14.0f};
    std::unique_ptr<juce::ListBox> list;
    std::unique_ptr<HorizontalButton> clearButton;
    std::unique_ptr<SegmentedTabControl> tabControl;
    Tab activeTab = Tab::Queue;
    std::vector<QueueDisplayRow> rows;
    std::unique_ptr<QueueListModel> model;
    int dropInsertionIndex = -1;
    bool dragActive = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE(MobileQueueView)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MobileQueueView)
};
