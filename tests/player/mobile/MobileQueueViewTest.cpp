// The queue and history view: drop positions and the moves they make, Move to Top and Remove
// through the row menu (following the track, not the row, once the queue moved), removing the
// playing entry, clearing each tab, the tabs and their texts, and the layout.

#include "player/mobile/MobileQueueView.h"
#include "tests/player/mobile/MobileViewFixture.h"

#include <gtest/gtest.h>

using namespace tessaly::test;
using namespace tessaly::test::player;

namespace
{
// Tests of the queue and history view, run against a real controller. They fill the queue, act on
// the view through its own entry points (drop, menu result, tabs, button) and read the outcome
// back from the controller. The message loop is pumped in between, because clicks and notices take
// effect only once it runs.
class QueueViewTest : public MobileViewFixture<MobileQueueView>
{
protected:
    std::unique_ptr<MobileQueueView> makeView(AudioPlayerProcessor& player) override
    {
        return std::make_unique<MobileQueueView>(player, *controller);
    }

    void fillQueue(int current)
    {
        // A current index of -1 fills the queue with no playing entry, so a test can look at moves
        // alone.
        controller->replaceQueue(tracks({"A", "B", "C", "D", "E"}), current, false);
        pumpFor(5);
    }

    /** A drop of a queue row at y pixels below the list's top edge. */
    void dropRow(int row, int yBelowListTop)
    {
        // The drop position is in the view's coordinates, hence the list's own top is added. A
        // negative offset therefore lands above the list, over whatever stands there. The row to
        // move travels only in the description text.
        const juce::DragAndDropTarget::SourceDetails details(juce::String("MobileQueue_") + juce::String(row), nullptr,
                                                             {20, view->getList().getY() + yBelowListTop});
        // The enter comes before the drop as in a real drag, so the checks after it can tell that
        // the drop ended the drag state.
        view->itemDragEnter(details);
        view->itemDropped(details);
    }
};
} // namespace

TEST_F(QueueViewTest, DropPositionsGiveTheirInsertionIndexAndMoves)
{
    struct Case
    {
        const char* what;
        int row;
        int y;
        std::string order;
        int saves; // state writes the drop caused
    };
    const int rh = MobileQueueView::rowHeight;
    // The insertion index is counted with the dragged row still in place. "C" dropped 30 px into
    // row 3 gives index 4, between "D" and "E"; taking "C" out first shifts "D" down, so "C" ends
    // at index 3. Index 3 lies just behind "C" itself: the order stays, yet a notice is sent.
    // Index 2 is its own place and does nothing at all. Drops beyond either end are held to 0 and
    // 5.
    const Case cases[] = {
        {"30 px into row 3: after it", 2, 3 * rh + 30, "A,B,D,C,E", 1},
        {"the upper half of row 3: order kept, still saved", 2, 3 * rh + 10, "A,B,C,D,E", 1},
        {"exactly half a row below a boundary rounds down", 2, 3 * rh + rh / 2, "A,B,C,D,E", 1},
        {"the upper half of row 2: nothing", 2, 2 * rh + 5, "A,B,C,D,E", 0},
        {"above the list: to the top", 2, -10, "C,A,B,D,E", 1},
        {"below the last row: to the end", 1, 20 * rh, "A,C,D,E,B", 1},
    };
    for (const auto& c : cases)
    {
        fillQueue(-1);
        // Cleared after the refill, or the notice of the refill itself would be counted as one
        // caused by the drop.
        listener.clear();
        dropRow(c.row, c.y);
        pumpFor(5);
        EXPECT_EQ(queueTitles(), c.order) << c.what;
        // Only whether a queue notice came is compared, so the number in the case serves as a yes
        // or no.
        EXPECT_EQ(listener.count("queue") > 0, c.saves > 0) << c.what;
        EXPECT_FALSE(view->isDragActive()) << c.what;
        // -1 means that no insertion mark is shown; a drop has to take it away even when it moved
        // nothing.
        EXPECT_EQ(view->getDropInsertionIndex(), -1) << c.what;
    }
    // A drag description of another kind is not accepted; History never moves anything.
    EXPECT_FALSE(view->isInterestedInDragSource({juce::String("Song_1"), nullptr, {}}));
    view->setActiveTab(MobileQueueView::Tab::History);
    fillQueue(-1);
    // The same drop moved "C" behind "D" in the first case above.
    dropRow(2, 3 * rh + 30);
    EXPECT_EQ(queueTitles(), "A,B,C,D,E");
}

TEST_F(QueueViewTest, InsertionIndexCountsFromTheListTopEdge)
{
    fillQueue(-1);
    const int top = view->getList().getY();
    struct Case
    {
        int y;
        int index;
    };
    // The position is rounded to the nearest row boundary, and a tie goes to the upper one. The
    // numbers fit rows of 44 px: 22 px is exactly half and stays at 0, 23 px gives 1, and 74 px
    // lies nearer to 88 than to 44 and gives 2. Far below the list the index stops at 5, the
    // number of entries.
    const Case cases[] = {{top - 1, 0}, {top, 0}, {top + 22, 0}, {top + 23, 1}, {top + 44 + 30, 2}, {top + 5000, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(view->insertionIndexFor({10, c.y}), c.index) << c.y - top;
}

TEST_F(QueueViewTest, RowMenuActsOnTheTrackItWasOpenedFor)
{
    // Move to Top on the playing row 3 makes it index 0 and keeps it playing.
    fillQueue(3);
    const auto rowThree = controller->getQueue()[3].id;
    view->handleTrackMenuResult(rowThree, 3, MobileQueueView::menuMoveToTop);
    pumpFor(5);
    EXPECT_EQ(queueTitles(), "D,A,B,C,E");
    EXPECT_EQ(controller->getCurrentIndex(), 0);

    // The menu of row 4 ("E") stays open while the queue moves: Remove still removes "E".
    fillQueue(-1);
    // The id is taken before the move, as an open menu would hold it. After the move the order is
    // E,A,B,C,D and row 4 holds "D", so acting on the row number would remove the wrong track.
    const auto e = controller->getQueue()[4].id;
    controller->moveTrack(4, 0);
    view->handleTrackMenuResult(e, 4, MobileQueueView::menuRemove);
    pumpFor(5);
    EXPECT_EQ(queueTitles(), "A,B,C,D");

    // The track left the queue meanwhile: nothing happens.
    fillQueue(-1);
    const auto c = controller->getQueue()[2].id;
    controller->removeFromQueue(2);
    // Row 2 now holds "D". Falling back to the row when the id is not found would remove or move
    // it.
    view->handleTrackMenuResult(c, 2, MobileQueueView::menuRemove);
    view->handleTrackMenuResult(c, 2, MobileQueueView::menuMoveToTop);
    EXPECT_EQ(queueTitles(), "A,B,D,E");

    // Move to Top on the first row and a dismissed menu do nothing.
    listener.clear();
    const auto a = controller->getQueue()[0].id;
    view->handleTrackMenuResult(a, 0, MobileQueueView::menuMoveToTop);
    // 0 is the result a popup menu gives when it is dismissed without a choice.
    view->handleTrackMenuResult(controller->getQueue()[1].id, 1, 0);
    EXPECT_EQ(listener.count("queue"), 0);
}

TEST_F(QueueViewTest, RemovingThePlayingEntryPlaysItsSuccessorAndTheOnlyEntryStops)
{
    struct Case
    {
        const char* what;
        std::vector<const char*> names;
        int current;
        int removed;
        int expectedIndex;
        std::string expectedTitle;
    };
    // The current index stays where it is when the playing entry goes, so the successor slides
    // into it: without "B", index 1 is "C". With the last entry gone, index 2 no longer exists and
    // becomes 1. Removing an entry before the playing one lowers the index from 2 to 1 for the
    // same track.
    const Case cases[] = {
        {"the playing entry: its successor", {"A", "B", "C"}, 1, 1, 1, "C"},
        {"the playing last entry: the new last", {"A", "B", "C"}, 2, 2, 1, "B"},
        {"before the playing one: same track, index lowered", {"A", "B", "C"}, 2, 0, 1, "C"},
        {"the only entry: stops", {"A"}, 0, 0, -1, ""},
    };
    for (const auto& c : cases)
    {
        std::vector<PlayerController::Track> list;
        for (auto* n : c.names)
            list.push_back(track(n));
        controller->replaceQueue(list, c.current, false);
        // -2 is neither a row nor the -1 of "none", so a callback that never came cannot pass for
        // one.
        int told = -2;
        view->onTrackRemoved = [&told](int i) { told = i; };
        view->removeTrack(c.removed);
        pumpFor(5);
        EXPECT_EQ(told, c.removed) << c.what;
        EXPECT_EQ(controller->getCurrentIndex(), c.expectedIndex) << c.what;
        if (c.expectedIndex >= 0)
            EXPECT_EQ(controller->getCurrentTrack().title.toStdString(), c.expectedTitle) << c.what;
        else
            EXPECT_EQ(controller->getTransportState(), PlayerController::TransportState::stopped) << c.what;
    }
}

TEST_F(QueueViewTest, TabsClearTheirOwnListAndRelabelTheButton)
{
    fillQueue(0);
    controller->setHistory(tracks({"H1", "H2"}));
    pumpFor(5);
    EXPECT_EQ(view->getDisplayRows().size(), 5u);
    EXPECT_EQ(view->getDisplayRows()[4].numberText, "5");
    EXPECT_EQ(view->getClearButton().getButtonText(), "Clear Queue");

    view->getTabControl().setSelectedIndex(1);
    EXPECT_EQ(view->getActiveTab(), MobileQueueView::Tab::History);
    EXPECT_EQ(view->getDisplayRows().size(), 2u);
    EXPECT_EQ(view->getClearButton().getButtonText(), "Clear History");
    view->getClearButton().triggerClick();
    // A triggered click is delivered by the message loop, so nothing is cleared until it has run.
    pumpFor(10);
    EXPECT_TRUE(controller->getHistory().empty());
    EXPECT_EQ(controller->getQueueSize(), 5) << "clearing the history leaves the queue";

    view->setActiveTab(MobileQueueView::Tab::Queue);
    EXPECT_EQ(view->getTabControl().getSelectedIndex(), 0) << "switching from code moves the control";
    view->getClearButton().triggerClick();
    pumpFor(10);
    EXPECT_EQ(controller->getQueueSize(), 0);
    EXPECT_EQ(controller->getCurrentIndex(), -1);
    EXPECT_TRUE(view->getDisplayRows().empty());

    LocaleManager::getInstance().initialize("de");
    pumpFor(10);
    EXPECT_EQ(view->getTabControl().getTabNames()[0],
              LocaleManager::getInstance().getString("mobilelibrary_landing_queue_button"));
    EXPECT_EQ(view->getClearButton().getButtonText(), LocaleManager::getInstance().getString("mobilequeue_clear"));
    EXPECT_NE(view->getClearButton().getButtonText(), "Clear Queue");
    // The language belongs to a shared instance and would carry over into later tests, which
    // compare English texts. The checks above do not end the test on failure, so this line is
    // still reached.
    LocaleManager::getInstance().initialize("en");
}

TEST_F(QueueViewTest, LayoutAndThePlayingHighlight)
{
    view->resized();
    // The view is 390 by 700 with a margin of 15 on all sides, which leaves 360 by 670. The tabs
    // take 34 px and a gap of 8, so the list starts at 15 + 42 = 57. The lowest 44 px, from 641 to
    // 685, belong to the button, which is inset by 4 px above and below and by 8 px at the sides:
    // 645, 36 high. The list ends at 637, 4 px above that strip.
    EXPECT_EQ(view->getTabControl().getBounds(), juce::Rectangle<int>(15, 15, 360, 34));
    EXPECT_EQ(view->getList().getBounds(), juce::Rectangle<int>(15, 57, 360, 670 - 42 - 44 - 4));
    EXPECT_EQ(view->getClearButton().getBounds(), juce::Rectangle<int>(23, 57 + 670 - 42 - 44 + 4, 344, 36));

    fillQueue(2);
    EXPECT_TRUE(view->isPlayingRow(2));
    EXPECT_FALSE(view->isPlayingRow(1));
    controller->playTrackAtIndex(3, PlayerController::CommandSource::ui);
    pumpFor(5);
    EXPECT_TRUE(view->isPlayingRow(3));
}
