// The hearing-test card: its texts for every state of the page's summary, a language change, the
// embedded graph that follows the attached hearing-correction tree and the placeholder art in its
// place without one.

#include "player/home/PlayerHomeTessalyCard.h"

#include "common/LocaleManager.h"
#include "hearing/graph/FilterGraphPanel.h"
#include "tests/player/home/HomeTestTrees.h"

#include <gtest/gtest.h>

using namespace tessaly::test;
using Summary = PlayerHomeTessalyCard::SummaryState;

namespace
{
class TessalyCardTest : public ::testing::Test
{
protected:
    TessalyCardTest() { LocaleManager::getInstance().initialize("en"); }
    // Restores English even when a check fails midway, since the language set by a test would
    // otherwise stay in force for those that run after it.
    ~TessalyCardTest() override { LocaleManager::getInstance().initialize("en"); }
};

// The title exists only when there are tests, and the label depends on the checking flag, so a row
// cannot combine these in a way the helper does not allow. An empty date stands for an unknown
// one.
Summary tessalySummary(bool hasTests, bool requested, bool checking, int count = 0, bool local = false,
                       bool completed = false, const char* date = "")
{
    Summary s;
    s.hasTests = hasTests;
    s.requested = requested;
    s.checking = checking;
    s.testCount = count;
    s.latestLocal = local;
    s.latestCompleted = completed;
    s.title = hasTests ? "Morning" : "";
    s.dateText = date;
    s.statusText = checking ? "Checking" : "Start / Review";
    s.summaryText = "hint";
    return s;
}
} // namespace

TEST_F(TessalyCardTest, TextsFollowTheSummaryState)
{
    struct CardCase
    {
        const char* name;
        Summary state;
        const char* title;
        const char* date;
        const char* status;
        const char* count; // nullptr: no count line
    };
    // The status line follows the latest test's completed flag and not the checking flag, so a
    // running request over a completed test still reads "Completed". The count line is hidden
    // before any request and during a first one without tests; once that request ends empty, it
    // reads "No tests found".
    const CardCase cases[] = {
        {"never requested", tessalySummary(false, false, false), "Tessaly Hearing Test", "Date unavailable",
         "In Progress", nullptr},
        {"first request running", tessalySummary(false, true, true), "Tessaly Hearing Test", "Date unavailable",
         "In Progress", nullptr},
        {"running with tests shown", tessalySummary(true, true, true, 3, false, true, "07 Mar 2026"), "Morning",
         "07 Mar 2026", "Completed", "3 tests / synced"},
        {"one local test", tessalySummary(true, true, false, 1, true, false), "Morning", "Date unavailable",
         "In Progress", "1 test / local"},
        {"one synced test", tessalySummary(true, true, false, 1, false, true), "Morning", "Date unavailable",
         "Completed", "1 test / synced"},
        {"no tests found", tessalySummary(false, true, false), "Tessaly Hearing Test", "Date unavailable",
         "In Progress", "No tests found"},
    };
    // One card goes through all rows, so each state has to replace the previous texts completely;
    // the last row, for example, must drop the title "Morning". That row's state is also what the
    // language change below starts from, so its position matters.
    PlayerHomeTessalyCard card;
    EXPECT_EQ(card.getEyebrowText(), "TESSALY HEARING TEST");
    for (const auto& c : cases)
    {
        card.setSummaryState(c.state);
        EXPECT_EQ(card.getTitleText(), c.title) << c.name;
        EXPECT_EQ(card.getDateText(), c.date) << c.name;
        EXPECT_EQ(card.getStatusLineText(), c.status) << c.name;
        EXPECT_EQ(card.showsCountLine(), c.count != nullptr) << c.name;
        if (c.count != nullptr)
        {
            EXPECT_EQ(card.getCountText(), c.count) << c.name;
        }
    }

    // A language change relabels the card's own texts; the page's label and hint wait for the next summary.
    LocaleManager::getInstance().initialize("de");
    card.refreshLocalizedText();
    // Only a difference from the English text is required, which leaves the translation free to
    // change.
    EXPECT_NE(card.getEyebrowText(), "TESSALY HEARING TEST");
    EXPECT_NE(card.getCountText(), "No tests found");
    EXPECT_EQ(card.getSummaryState().statusText, "Start / Review");
}

TEST_F(TessalyCardTest, TheGraphFollowsTheAttachedTreeAndThePlaceholderTakesItsPlace)
{
    PlayerHomeTessalyCard card;
    // This size gives the graph bounds checked below: the top is 300 - 12 - 142 = 146 and the
    // width 420 - 2 * 12 = 396.
    card.setSize(420, 300);
    EXPECT_EQ(card.getGraph(), nullptr);
    EXPECT_TRUE(card.showsPlaceholderArt());

    auto tree = makeHomeCorrectionTree();
    HomeModels models{nullptr, tree.get()};
    // The data arrives before there is a graph, so the card has to hold it and hand it over once
    // the tree is attached.
    card.setPreviewData({250.0f, 1000.0f, 4000.0f}, {10.0f, 20.0f, 30.0f}, {15.0f, 25.0f, 35.0f});
    card.setParameters(&models.parameters);
    auto* graph = card.getGraph();
    ASSERT_NE(graph, nullptr);
    EXPECT_FALSE(card.showsPlaceholderArt());
    // The lowest 142 pixels inside a 12-pixel margin.
    EXPECT_EQ(graph->getBounds(), juce::Rectangle<int>(12, 146, 396, 142));
    EXPECT_EQ(graph->getCurrentView(), (int) FilterGraphPanel::hearingTest);
    const auto* set = graph->getDataSet(FilterGraphPanel::hearingTest);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->frequencies.size(), 3u);
    EXPECT_EQ(set->label, "Tessaly Results");

    // A second parameter set at another address but over the same tree: the card has to compare
    // the trees, or it would rebuild the graph needlessly.
    HomeModels again{nullptr, tree.get()};
    card.setParameters(&again.parameters);
    EXPECT_EQ(card.getGraph(), graph) << "the same tree changes nothing";

    // A profile without points clears the preview rather than keeping the old one.
    card.clearPreview();
    // The data set is fetched again because clearing may have removed it; a missing set and an
    // empty one are both accepted.
    set = graph->getDataSet(FilterGraphPanel::hearingTest);
    EXPECT_TRUE(set == nullptr || set->frequencies.empty());

    auto other = makeHomeCorrectionTree();
    HomeModels onOther{nullptr, other.get()};
    // The earlier graph pointer may no longer be valid after another tree is attached, so the
    // checks from here on ask the card again.
    card.setParameters(&onOther.parameters);
    EXPECT_NE(card.getGraph(), nullptr);
    // The card is declared before the trees and so is destroyed after them; detaching here removes
    // the graph while its tree still exists.
    card.setParameters(nullptr);
    EXPECT_EQ(card.getGraph(), nullptr);
    EXPECT_TRUE(card.showsPlaceholderArt());

    // Too narrow (52 px or less) or a graph area of 28 px or less: no placeholder art.
    const std::tuple<int, int, bool> sizes[] = {{52, 300, false}, {53, 300, true}, {300, 52, false}, {300, 53, true}};
    for (const auto& [w, h, art] : sizes)
    {
        card.setSize(w, h);
        EXPECT_EQ(card.showsPlaceholderArt(), art) << w << "x" << h;
    }
}
