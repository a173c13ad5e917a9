// The history and up-next panel: its state file (limits, missing files, prefixed paths, an
// atomic rewrite), queue edits with their position labels and the gap of a drop, the playing
// row kept out of the selection, the action buttons per tab and the layouts.

#include "player/home/AudioHistoryComponent.h"
#include "tests/common/TempHome.h"
#include "tests/ui/KitTestSupport.h"

#include "common/LocaleManager.h"
#include "common/PathConstants.h"
#include "processor/player/PlayerJsonFile.h"

#include <gtest/gtest.h>

using namespace tessaly::test;

namespace
{
// Each test builds a real panel in a temporary home and reads the results from its lists, its
// child components and its state file. The helpers create music files that exist, because the
// panel drops entries whose file is missing, and write a state file for the panel to load when it
// is constructed. The home is declared before the JUCE initialiser, so it is set up first and
// removed last.
class HistoryPanelTest : public ::testing::Test
{
protected:
    void SetUp() override { LocaleManager::getInstance().initialize("en"); }

    juce::File musicFile(const juce::String& name)
    {
        auto file = PathConstants::getProductDirectory().getChildFile("music").getChildFile(name);
        file.getParentDirectory().createDirectory();
        // An existing file is left as it is, so a test may ask for the same name repeatedly, as
        // the queue tests do for each case.
        if (!file.existsAsFile())
            file.replaceWithText("x");
        return file;
    }

    // The title is given explicitly, so lists can be compared by short names without the file
    // extension.
    PlaylistItem item(const juce::String& name) { return PlaylistItem(musicFile(name + ".mp3"), name, "Artist"); }

    // Builds an entry in the stored form, from plain text, so tests can write paths that a
    // PlaylistItem could not hold, such as missing or prefixed ones.
    static juce::var entry(const juce::String& file, const juce::String& title)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty("file", file);
        object->setProperty("title", title);
        object->setProperty("artist", "A");
        return object;
    }

    // Call it before constructing the panel, which reads the file at that point.
    void writeState(const juce::Array<juce::var>& history, const juce::Array<juce::var>& queue)
    {
        auto* root = new juce::DynamicObject();
        root->setProperty("history", history);
        root->setProperty("queue", queue);
        ASSERT_TRUE(PlayerJsonFile::writeText(AudioHistoryComponent::getStateFile(), PlayerJsonFile::toText(root)));
    }

    // Joins titles, or row labels, into one string with a comma after each, the last included:
    // three rows give "A,B,C,". One comparison then covers content, order and length.
    static std::string titles(const std::vector<PlaylistItem>& items, bool labels = false)
    {
        std::string text;
        for (const auto& i : items)
            text += ((labels ? i.rowLabel : i.title) + ",").toStdString();
        return text;
    }

    TempHome home;
    juce::ScopedJuceInitialiser_GUI juceInit;
};
} // namespace

TEST_F(HistoryPanelTest, LoadsTheStateFileWithinItsLimits)
{
    juce::Array<juce::var> history, queue;
    // The first ten entries point to missing files and the other 50 to real ones.
    for (int i = 0; i < 60; ++i)
        history.add(entry(i < 10 ? "/missing/" + juce::String(i) + ".mp3"
                                 : musicFile("h" + juce::String(i) + ".mp3").getFullPathName(),
                          "H" + juce::String(i)));
    for (int i = 0; i < 120; ++i)
        queue.add(entry(musicFile("q" + juce::String(i) + ".mp3").getFullPathName(), "Q" + juce::String(i)));
    writeState(history, queue);

    AudioHistoryComponent panel;
    // The limit of 40 counts entries that could be loaded: H10 to H49 stay. If it were applied
    // before dropping the missing files, only 30 would be left.
    EXPECT_EQ(panel.getHistoryItems().size(), 40u);
    EXPECT_EQ(panel.getHistoryItems().front().title, "H10");
    ASSERT_EQ(panel.getQueueItems().size(), 100u);
    // Labels count from one, so index 99 reads "100."; the other 20 entries of the file are cut.
    EXPECT_EQ(panel.getQueueItems()[99].rowLabel, "100.");

    int changes = 0;
    panel.onQueueChanged = [&] { ++changes; };
    // A full queue refuses the new item instead of pushing out an old one, and does not report a
    // change.
    panel.addToQueue(item("extra"));
    EXPECT_EQ(panel.getQueueItems().size(), 100u);
    EXPECT_EQ(changes, 0);
}

TEST_F(HistoryPanelTest, PrefixedPathsLoadAndAreSavedAbsolute)
{
    const auto app = musicFile("a.mp3");
    const auto mobile = musicFile("m.mp3");
    // "app:" is relative to the product directory and "mobile:" to its music folder, so both lead
    // to files made by musicFile.
    writeState(
        {entry("app:music/a.mp3", "App"), entry("mobile:m.mp3", "Mobile"), entry(app.getFullPathName(), "Plain")}, {});
    {
        AudioHistoryComponent panel;
        EXPECT_EQ(titles(panel.getHistoryItems()), "App,Mobile,Plain,");
    }
    // Nothing above edits a list, so the absolute paths must come from the panel's own save. The
    // file is read after the panel's scope has ended, when that save has been made.
    const auto saved = PlayerJsonFile::read(AudioHistoryComponent::getStateFile());
    const auto* history = saved.getProperty("history", {}).getArray();
    ASSERT_NE(history, nullptr);
    ASSERT_EQ(history->size(), 3);
    EXPECT_EQ(history->getReference(0).getProperty("file", {}).toString(), app.getFullPathName());
    EXPECT_EQ(history->getReference(1).getProperty("file", {}).toString(), mobile.getFullPathName());
}

TEST_F(HistoryPanelTest, MissingOrEmptyFilesGiveEmptyListsAndSavesReplaceTheFile)
{
    const auto file = AudioHistoryComponent::getStateFile();
    // The empty text stands for no file at all, as the loop then writes nothing; the others are a
    // valid empty state, text that is not JSON, and a history of the wrong type.
    for (const auto* text : {"", "{\"history\":[],\"queue\":[]}", "not json", "{\"history\":5}"})
    {
        file.deleteRecursively();
        // Removes the folder too, so that no round sees what the panel of the round before has
        // saved.
        file.getParentDirectory().deleteRecursively();
        if (juce::String(text).isNotEmpty())
        {
            file.getParentDirectory().createDirectory();
            file.replaceWithText(text);
        }
        AudioHistoryComponent panel;
        EXPECT_TRUE(panel.getHistoryItems().empty()) << text;
        EXPECT_TRUE(panel.getQueueItems().empty()) << text;
    }

    // A save with the folder missing creates it; a second save replaces the file, leaving no
    // temporary file beside it.
    file.getParentDirectory().deleteRecursively();
    AudioHistoryComponent panel;
    panel.addToQueue(item("one"));
    EXPECT_TRUE(file.existsAsFile());
    panel.addToQueue(item("two"));
    const auto saved = PlayerJsonFile::read(file);
    EXPECT_EQ(saved.getProperty("queue", {}).getArray()->size(), 2);
    // Only the state file itself may be left after two saves.
    EXPECT_EQ(file.getParentDirectory().getNumberOfChildFiles(juce::File::findFiles), 1);
}

TEST_F(HistoryPanelTest, QueueMovesKeepTheirMeaningAndDropsConvertTheirGap)
{
    AudioHistoryComponent panel;
    const auto queueOf = [&](std::initializer_list<const char*> names) {
        std::vector<PlaylistItem> items;
        for (const auto* name : names)
            items.push_back(item(name));
        panel.replaceQueue(items);
    };
    struct Case
    {
        // Without gap, "to" is the row's index after the move: 0 to 2 gives B,C,A,D. With gap, it
        // is a place between rows counted before the move: taking A out shifts gap 2 up by one,
        // which gives B,A,C,D. So 4 is out of range for a plain move of four rows, which changes
        // nothing, but a valid gap below the last row.
        int from, to;
        bool gap;
        std::string expected;
    };
    const Case cases[] = {
        {0, 2, false, "B,C,A,D,"},
        {3, 0, false, "D,A,B,C,"},
        {0, 4, false, "A,B,C,D,"},
        {1, 1, false, "A,B,C,D,"},
        // Drops: the gap counts the rows before the move.
        {0, 2, true, "B,A,C,D,"},
        {0, 4, true, "B,C,D,A,"},
        {3, 0, true, "D,A,B,C,"},
        {1, 2, true, "A,B,C,D,"},
    };
    for (const auto& c : cases)
    {
        // Filled again for each case, since a move changes the queue the next one would start
        // from.
        queueOf({"A", "B", "C", "D"});
        if (c.gap)
            panel.moveQueueItemToGap(c.from, c.to);
        else
            panel.moveQueueItem(c.from, c.to);
        EXPECT_EQ(titles(panel.getQueueItems()), c.expected) << c.from << "->" << c.to << (c.gap ? " gap" : "");
        // Labels belong to positions, not to items, so they must be numbered afresh after each
        // move.
        EXPECT_EQ(titles(panel.getQueueItems(), true), "1.,2.,3.,4.,");
    }
}

TEST_F(HistoryPanelTest, RowsDroppedOnTheQueueLandWhereTheyWereDropped)
{
    AudioHistoryComponent panel;
    // The table needs a size and has to be showing, or the drop's coordinates would not correspond
    // to rows.
    panel.setSize(420, 480);
    panel.setExpanded(true);
    panel.setTabbedLayout(true);
    const auto drop = [&](int from, int gap) {
        std::vector<PlaylistItem> items;
        for (const auto* name : {"A", "B", "C", "D"})
            items.push_back(item(name));
        panel.replaceQueue(items);
        // The description carries the source row as text. With rows 32 pixels high, the point lies
        // 2 pixels below the line of the gap: gap 2 gives y = 66, in the upper half of the third
        // row, so the drop goes before C; gap 4 gives 130, just past the last row's end at 128.
        const juce::DragAndDropTarget::SourceDetails details("QueueRow:" + juce::String(from), &panel.queueTable,
                                                             {20, gap * 32 + 2});
        panel.queueTable.itemDropped(details);
        return titles(panel.getQueueItems());
    };
    EXPECT_EQ(drop(0, 2), "B,A,C,D,"); // between B and C
    EXPECT_EQ(drop(0, 4), "B,C,D,A,"); // below the last row
    EXPECT_EQ(drop(3, 0), "D,A,B,C,");
    // B leaves row 1 for the gap before D, which moves up by one when B is taken out, so B ends at
    // index 2.
    EXPECT_EQ(drop(1, 3), "A,C,B,D,");
}

TEST_F(HistoryPanelTest, SeveralRowsAddedTogetherAreSavedAndToldOnceInTheirOrder)
{
    struct Case
    {
        const char* what;
        int at;
        const char* queue;
    };
    // An index of -1 appends, and so does 2, the size of the queue before the call; an index
    // inside the queue keeps the new rows together, in their order, ahead of the row that was
    // there.
    const Case cases[] = {
        {"appended", -1, "A,B,X,Y,Z,"}, {"at a row", 1, "A,X,Y,Z,B,"}, {"past the last row", 2, "A,B,X,Y,Z,"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        AudioHistoryComponent panel;
        panel.replaceQueue({item("A"), item("B")});
        int changes = 0;
        panel.onQueueChanged = [&] { ++changes; };
        // Returns how many items were added, which a queue near its limit could make fewer than
        // were passed.
        EXPECT_EQ(panel.addToQueue({item("X"), item("Y"), item("Z")}, c.at), 3);
        EXPECT_EQ(changes, 1) << "one change for the burst";
        EXPECT_EQ(titles(panel.getQueueItems()), c.queue);
        EXPECT_EQ(titles(panel.getQueueItems(), true), "1.,2.,3.,4.,5.,");
        const auto saved = PlayerJsonFile::read(AudioHistoryComponent::getStateFile());
        EXPECT_EQ(saved["queue"].size(), 5);
    }
}

TEST_F(HistoryPanelTest, ThePlayingRowNeverStaysSelected)
{
    AudioHistoryComponent panel;
    panel.setSize(420, 480);
    panel.setExpanded(true);
    panel.setTabbedLayout(true);
    panel.showTab(1);
    panel.replaceHistory({item("a"), item("b"), item("c"), item("d")});
    panel.setCurrentHistoryRow(2);

    juce::SparseSet<int> oneToThree;
    // Ranges exclude their end, so this selects rows 1, 2 and 3; row 2 is playing and is taken out
    // again.
    oneToThree.addRange({1, 4});
    panel.historyTable.selectRows(oneToThree);
    EXPECT_EQ(panel.getSelectedHistoryRows(), (std::vector<int>{1, 3}));
    EXPECT_TRUE(panel.addToQueueButton.isVisible());

    juce::SparseSet<int> two;
    two.addRange({2, 3});
    // Here the playing row is the only one chosen, so the selection ends up empty and the button
    // that depends on it hides.
    panel.historyTable.selectRows(two);
    EXPECT_TRUE(panel.getSelectedHistoryRows().empty());
    EXPECT_FALSE(panel.addToQueueButton.isVisible());

    // Selecting first, then marking the row playing, also drops it.
    panel.setCurrentHistoryRow(-1);
    panel.historyTable.selectRows(two);
    panel.setCurrentHistoryRow(2);
    EXPECT_TRUE(panel.getSelectedHistoryRows().empty());

    // Clearing keeps the index; a replacement that no longer holds it resets it.
    panel.clearHistory();
    EXPECT_EQ(panel.getCurrentHistoryRow(), 2);
    // The index 2 kept by clearing lies outside a list of one row, so it must not go on marking a
    // row.
    panel.replaceHistory({item("a")});
    EXPECT_EQ(panel.getCurrentHistoryRow(), -1);
}

TEST_F(HistoryPanelTest, ActionButtonsFollowTheTabAndTheSelection)
{
    AudioHistoryComponent panel;
    panel.setSize(420, 480);
    panel.replaceHistory({item("a"), item("b")});
    panel.replaceQueue({item("q")});
    std::vector<std::string> calls;
    // Each handler records a short code and the number of rows it was given, so one list shows
    // which action ran, in what order and with how many rows.
    panel.onAddHistoryToQueue = [&](const std::vector<int>& rows) {
        calls.push_back("hq" + std::to_string(rows.size()));
    };
    panel.onAddHistoryToPlaylist = [&](const std::vector<int>& rows) {
        calls.push_back("hp" + std::to_string(rows.size()));
    };
    panel.onAddQueueToPlaylist = [&](const std::vector<int>& rows) {
        calls.push_back("qp" + std::to_string(rows.size()));
    };

    // Collapsed: nothing is shown; a click expands.
    EXPECT_FALSE(panel.historyTable.isVisible());
    panel.mouseDown(mouseAt(panel, {5.0f, 5.0f}));
    EXPECT_TRUE(panel.isExpanded());
    // Without the tabbed layout both lists are visible at once, so there is no tab switch.
    EXPECT_TRUE(panel.historyTable.isVisible() && panel.queueTable.isVisible());
    EXPECT_FALSE(panel.addToQueueButton.isVisible());
    EXPECT_FALSE(panel.tabSwitch.isVisible());

    panel.setTabbedLayout(true);
    juce::SparseSet<int> first;
    first.addRange({0, 1});
    panel.historyTable.selectRows(first);
    // A history row is selected, but the buttons follow the list that is showing, and that is
    // still up-next.
    EXPECT_FALSE(panel.addToQueueButton.isVisible()); // up-next tab
    EXPECT_FALSE(panel.addToPlaylistButton.isVisible());
    panel.queueTable.selectRows(first);
    EXPECT_TRUE(panel.addToPlaylistButton.isVisible());
    click(panel.addToPlaylistButton);
    // Up-next row: add-to-playlist then clear-queue, centred as a group of 66.
    EXPECT_EQ(panel.addToPlaylistButton.getX(), (404 - 66) / 2 + 8);
    // The 420 pixel panel leaves 404 between margins of 8. Two buttons of 30 with a gap of 6 make
    // 66, so the first starts at 177 and the second 36 further on, at 213.
    EXPECT_EQ(panel.clearQueueButton.getX(), (404 - 66) / 2 + 8 + 36);

    // A second click gives the same call again, which shows that using the button does not clear
    // the selection.
    click(panel.addToPlaylistButton);
    panel.showTab(1);
    EXPECT_EQ(panel.tabSwitch.getSelectedIndex(), 1);
    EXPECT_TRUE(panel.historyTable.isVisible());
    EXPECT_FALSE(panel.queueTable.isVisible());
    // The history row selected before the switch is still selected, so its buttons appear as soon
    // as the tab is shown.
    EXPECT_TRUE(panel.addToQueueButton.isVisible());
    click(panel.addToQueueButton);
    click(panel.addToPlaylistButton);
    EXPECT_EQ(calls, (std::vector<std::string>{"qp1", "qp1", "hq1", "hp1"}));
    // Three buttons on this tab: 3 times 30 and two gaps of 6 make 102, so the first starts at
    // 159.
    EXPECT_EQ(panel.addToQueueButton.getX(), (404 - 102) / 2 + 8);

    // The tab targets cover the switch's halves.
    EXPECT_EQ(panel.upNextTabTarget.getWidth() + panel.historyTabTarget.getWidth(), panel.tabSwitch.getWidth());
    EXPECT_EQ(panel.historyTabTarget.getX(), panel.tabSwitch.getX() + panel.tabSwitch.getWidth() / 2);

    // The close button collapses unless the owner takes the request.
    bool closeAsked = false;
    // Once a handler is set, the button only asks and the panel stays open; collapsing is then
    // left to the owner.
    panel.onCloseRequested = [&] { closeAsked = true; };
    click(panel.closeButton);
    EXPECT_TRUE(closeAsked);
    EXPECT_TRUE(panel.isExpanded());
    panel.onCloseRequested = nullptr;
    click(panel.closeButton);
    EXPECT_FALSE(panel.isExpanded());
}

TEST_F(HistoryPanelTest, TheQueuePulseFadesInTwentyFourTicks)
{
    AudioHistoryComponent panel;
    panel.pulseQueueButton();
    EXPECT_FLOAT_EQ(panel.getQueuePulse(), 1.0f);
    int ticks = 0;
    // The cap ends the loop if the pulse never reaches zero, so the test fails instead of hanging.
    while (panel.getQueuePulse() > 0.0f && ticks < 100)
    {
        // Called directly, so the count depends neither on the timer's interval nor on a running
        // message loop.
        panel.timerCallback();
        ++ticks;
    }
    EXPECT_EQ(ticks, 24);
}
