// The response-graph card: the graph on the processor's correction tree with the compact header,
// ticks counted and the response refreshed only while visible, the demonstration targets (view
// clamped, no callback for the same view, no parameter written, channels set one at a time) and
// the carousel page that frames the card.

#include "common/LocaleManager.h"
#include "common/MobileDemoTargetIds.h"
#include "hearing/graph/FilterGraphPanel.h"
#include "mobile/sound/MobileCarouselPage_FilterGraph.h"
#include "mobile/sound/MobileDspFilterGraphPanel.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"
#include "ui/demo/TargetRegistry.h"

#include <gtest/gtest.h>

namespace
{
using namespace tessaly::test;

// Checks the graph card on the convolution and other models of a real processor, calling its timer
// callback by hand so that ticks are exact. One test covers layout and tick counting, one drives
// the graph through registered targets, and one hands the card to the carousel page and takes it
// back. The target test follows a single graph through a sequence, so each step starts from the
// state the previous one left.
struct GraphCard : ::testing::Test
{
    GraphCard() { LocaleManager::getInstance().loadLocale("en"); }
    TempHome home;
    ONYRLimiterAudioProcessor processor;
};

TEST_F(GraphCard, HeaderTicksAndRefreshOnlyWhileVisible)
{
    MobileDspFilterGraphPanel card(processor.models());
    ASSERT_NE(card.getGraph(), nullptr);
    card.setBounds(0, 0, 360, 420);
    EXPECT_EQ(card.getGraph()->getBounds(), card.getLocalBounds());
    EXPECT_TRUE(card.getGraph()->getHeaderBar().largePills);
    EXPECT_EQ(card.getGraph()->getHeaderBar().layoutMode, 2);

    // The hidden run comes first because the counter is still zero: a single tick counted while
    // hidden would show up here and again in the total below.
    card.setVisible(false);
    for (int i = 0; i < 12; ++i)
        card.timerCallback();
    EXPECT_EQ(card.getTickCount(), 0) << "hidden cards count nothing";
    card.setVisible(true);
    for (int i = 0; i < MobileDspFilterGraphPanel::ticksPerRefresh; ++i)
        card.timerCallback();
    // The literal 6 ties the count to the refresh period, so a new ticksPerRefresh value needs
    // this line changed too.
    EXPECT_EQ(card.getTickCount(), 6);
}

TEST_F(GraphCard, TargetsClampTheViewAndSetOneChannelAtATime)
{
    MobileDspFilterGraphPanel card(processor.models());
    auto* graph = card.getGraph();
    ASSERT_NE(graph, nullptr);
    card.setBounds(0, 0, 360, 420);
    // Built without parameters, so the view and channel targets have to work through what the card
    // registers and not through a parameter lookup.
    TargetRegistry registry(nullptr);
    card.registerDemoTargets(registry);
    namespace Ids = MobileDemoTargetIds;
    ASSERT_TRUE(registry.hasTarget(Ids::Panel::filterGraphPanel));
    // Binds one id to the registry so the steps below read as plain sets and gets. It holds a
    // reference and must not outlive the registry.
    struct Target
    {
        TargetRegistry& registry;
        juce::String id;
        void setter(const juce::var& v) const { registry.setValue(id, v); }
        juce::var getter() const { return registry.getValue(id); }
    };
    const Target selectorTarget{registry, Ids::Control::filterGraphDataSelector},
        leftTarget{registry, Ids::Control::filterGraphLeftChannel},
        rightTarget{registry, Ids::Control::filterGraphRightChannel};
    const auto* selector = &selectorTarget;
    const auto* left = &leftTarget;
    const auto* right = &rightTarget;
    // Checked up front because the helper drops setValue's result, so a write to a missing target
    // would pass unnoticed.
    ASSERT_TRUE(registry.hasTarget(selector->id) && registry.hasTarget(left->id) && registry.hasTarget(right->id));

    int viewCalls = 0;
    graph->onViewChanged = [&](int) { ++viewCalls; };
    // Taken before any write, to compare with the value after all four view changes.
    const float writtenView = processor.getConvolutionTree()->getRawParameterValue("filterGraphData")->load();
    struct Case
    {
        int value, view, calls;
    };
    // The calls column is a running total, so the order matters: 7 is clamped to view 2 and
    // reports once, 2 is the same view and stays silent, -1 becomes 0 and reports again, and 0 is
    // silent.
    for (const auto& c : {Case{7, 2, 1}, Case{2, 2, 1}, Case{-1, 0, 2}, Case{0, 0, 2}})
    {
        selector->setter(c.value);
        EXPECT_EQ(graph->getCurrentView(), c.view) << c.value;
        EXPECT_EQ(selector->getter(), juce::var(c.view));
        EXPECT_EQ(viewCalls, c.calls) << c.value;
    }
    EXPECT_EQ(processor.getConvolutionTree()->getRawParameterValue("filterGraphData")->load(), writtenView)
        << "the target writes no parameter";

    left->setter(false);
    EXPECT_FALSE(graph->isShowingLeft());
    EXPECT_TRUE(graph->isShowingRight());
    // Both channels are switched off between these two writes; bringing left back must not bring
    // right back with it.
    right->setter(false);
    left->setter(true);
    EXPECT_TRUE(graph->isShowingLeft());
    EXPECT_FALSE(graph->isShowingRight());
    EXPECT_EQ(right->getter(), juce::var(false));
}

TEST_F(GraphCard, ThePageFramesOnlyTheGraphCard)
{
    MobileDspFilterGraphPanel card(processor.models());
    juce::Component other;
    MobileCarouselPage_FilterGraph page;
    page.setSize(390, 500);
    // The setter accepts any component pointer but adopts only a graph card, so a plain component
    // is left without a parent.
    page.setGraphPanel(&other);
    EXPECT_EQ(other.getParentComponent(), nullptr);
    page.setGraphPanel(&card);
    EXPECT_EQ(card.getParentComponent(), &page);
    // Margins of 15 apply left, right and top only: 390 - 30 = 360 wide and 500 - 15 = 485 high,
    // down to the page's lower edge.
    EXPECT_EQ(card.getBounds(), juce::Rectangle<int>(15, 15, 360, 485));
    // Null is the way to take the card back; the page lets go of it without deleting it.
    page.setGraphPanel(nullptr);
    EXPECT_EQ(card.getParentComponent(), nullptr);
}
} // namespace
