// The filter graph panel: impulse-response magnitudes, the automatic range, the view parameter,
// the profile caption, the user's view choice, the header and in-plot chrome layouts, and the
// responses pulled from a correction processor when it reports a design.

#include "hearing/graph/FilterGraphChrome.h"
#include "hearing/graph/FilterGraphPanel.h"
#include "processor/ConvolutionProcessor.h"
#include "processor/ConvolutionValueTreeState.h"
#include "tests/support/BareAudioProcessor.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/KitTestSupport.h"
#include "ui/demo/TargetRegistry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tessaly::test;

namespace
{
// Checks the graph panel on a real parameter tree and without a window: tests feed it data sets,
// parameter values and clicks, then read its ranges, texts and bounds. Parameter changes and
// clicks take effect through the message thread, so a test pumps messages between an action and
// its check. The fixture's panel has no processor; the last test attaches one and runs its design
// steps by hand. Pixel and dB figures follow from the sizes each test sets.
void setPlain(juce::AudioProcessorValueTreeState& tree, const char* id, float value)
{
    auto* p = tree.getParameter(id);
    p->setValueNotifyingHost(p->convertTo0to1(value));
}

// The members are declared in order of use: the tree needs its owner, the model points to the tree
// and the panel to the model. Destruction runs the other way, so the panel goes first.
struct GraphFixture : ::testing::Test
{
    GraphFixture()
    {
        // A header of 38 px: the grid's plot is 530 x 200 px.
        panel.setSize(600, 270);
    }

    /** Counts the host notifications of the view parameter. */
    struct Writes : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged(int, float) override { ++count; }
        void parameterGestureChanged(int, bool) override {}
        int count = 0;
    };

    BareAudioProcessor owner;
    std::unique_ptr<juce::AudioProcessorValueTreeState> tree = ConvolutionValueTreeState::create(owner);
    const ParameterModel parameters{ParameterTrees{nullptr, tree.get()}};
    FilterGraphPanel panel{&parameters, nullptr, false};
};

// Both ends are included: ramp(-3, 6, 8) starts at -3 and ends at 6. It needs n of at least 2,
// since the step divides by n - 1.
std::vector<float> ramp(float from, float to, int n)
{
    std::vector<float> v;
    for (int i = 0; i < n; ++i)
        v.push_back(from + (to - from) * static_cast<float>(i) / static_cast<float>(n - 1));
    return v;
}
} // namespace

TEST(FilterGraphImpulseResponse, Magnitudes)
{
    std::vector<float> f, db;
    // 3000 samples are padded to the next power of two, 4096. That gives 4096 / 2 + 1 = 2049 bins,
    // 48000 / 4096 = 11.71875 Hz apart and ending at 24000 Hz. A single unit sample has magnitude
    // 1, thus 0 dB, in each of them.
    std::vector<float> impulse(3000, 0.0f);
    impulse[0] = 1.0f;
    FilterGraphPanel::computeIRFrequencyResponse(impulse, 48000.0f, f, db);
    ASSERT_EQ(f.size(), 2049u) << "N = 4096";
    EXPECT_EQ(f[1] - f[0], 11.71875f);
    EXPECT_EQ(f.back(), 24000.0f);
    for (const float v : db)
        EXPECT_NEAR(v, 0.0f, 1e-4f);

    // 100 samples would fit into 128 points but are raised to 2048, hence 1025 bins. Silence has
    // no logarithm, so the floor stands in for minus infinity.
    FilterGraphPanel::computeIRFrequencyResponse(std::vector<float>(100, 0.0f), 48000.0f, f, db);
    EXPECT_EQ(f.size(), 1025u) << "at least 2048 points";
    EXPECT_EQ(db[0], -200.0f) << "a zero bin sits at the floor";

    // The delay turns the phase and leaves the magnitude alone. Ten samples also give 1025 bins,
    // so index 400 exists.
    std::vector<float> half(10, 0.0f);
    half[3] = 0.5f; // a delayed impulse of half the height: -6.02 dB everywhere
    FilterGraphPanel::computeIRFrequencyResponse(half, 44100.0f, f, db);
    EXPECT_NEAR(db[400], 20.0f * std::log10(0.5f), 1e-4f);

    // The vectors still hold the response from before, so this also checks that unusable input
    // empties them and does not leave old data standing.
    FilterGraphPanel::computeIRFrequencyResponse({}, 48000.0f, f, db);
    EXPECT_TRUE(f.empty() && db.empty());
    FilterGraphPanel::computeIRFrequencyResponse(impulse, 0.0f, f, db);
    EXPECT_TRUE(f.empty() && db.empty());
}

TEST_F(GraphFixture, AutomaticRange)
{
    ASSERT_EQ(panel.getGrid().getPlotBounds().getHeight(), 200.0f);
    panel.setGraphData(FilterGraphPanel::targetResponse, ramp(20, 20000, 8), ramp(-3, 6, 8), ramp(-1, 2, 8), "t");
    // The two channels together span -3 to 6; 1 dB of padding on each side gives -4 to 7. The axis
    // then goes to multiples of 2: -4 is one already, 7 becomes 8.
    EXPECT_EQ(panel.getAutoRange(), juce::Range<float>(-4, 7)) << "a rising first response pads by 1";
    EXPECT_EQ(panel.getGrid().getYAxisConfig().minValue, -4.0f);
    EXPECT_EQ(panel.getGrid().getYAxisConfig().maxValue, 8.0f) << "widened to the 2 dB step";

    // Within the fitted range and balanced: no refit.
    panel.setGraphData(FilterGraphPanel::targetResponse, ramp(20, 20000, 8), ramp(-2.5f, 5.5f, 8), {0}, "t");
    // A new fit would give -3.5 to 6.5, so the unchanged -4 to 7 shows that the old range was kept
    // and the axis does not jump at small changes.
    EXPECT_EQ(panel.getAutoRange(), juce::Range<float>(-4, 7));

    // A locked grid keeps its range.
    panel.getGrid().getLockButton().lockButton.setToggleState(true, juce::sendNotificationSync);
    ASSERT_TRUE(panel.getGrid().isYAxisLocked());
    panel.setGraphData(FilterGraphPanel::targetResponse, ramp(20, 20000, 8), ramp(-30, 30, 8), ramp(0, 1, 8), "t");
    // Data from -30 to 30 would need a far lower minimum; -4 shows that the lock won over the fit.
    EXPECT_EQ(panel.getGrid().getYAxisConfig().minValue, -4.0f);

    // A data set with an empty vector is stored but not shown.
    panel.setGraphData(FilterGraphPanel::targetResponse, ramp(20, 20000, 8), ramp(0, 1, 8), {}, "t");
    ASSERT_NE(panel.getDataSet(FilterGraphPanel::targetResponse), nullptr);
    EXPECT_FALSE(panel.getDataSet(FilterGraphPanel::targetResponse)->valid);
    // The curve shown before goes as well, so the graph does not keep showing data that has been
    // replaced.
    EXPECT_TRUE(panel.getDisplayLeft().empty());
}

TEST_F(GraphFixture, ViewsFollowTheParameter)
{
    // The parameter's value is truncated: 1.7 gives view 1.
    panel.parameterChanged(Param::filterGraphData, 1.7f);
    // The change is taken up on the message thread, so the view is right only after pumping.
    pumpFor(10);
    EXPECT_EQ(panel.getCurrentView(), 1);

    // A locked range survives a view switch; unlocked, the test view shows 0 to 120 dB.
    panel.getGrid().getLockButton().lockButton.setToggleState(true, juce::sendNotificationSync);
    panel.getGrid().setYAxisRange(-20, 30, true);
    // The data is stored while view 1 is showing and turns up once view 2 is chosen, as the last
    // check of this test confirms.
    panel.setGraphData(FilterGraphPanel::hearingTest, {250, 1000}, {20, 30}, {25, 35}, "test");
    panel.setCurrentView(2);
    EXPECT_EQ(panel.getGrid().getYAxisConfig().minValue, -20.0f);
    EXPECT_EQ(panel.getGrid().getYAxisConfig().maxValue, 30.0f);
    panel.getGrid().getLockButton().lockButton.setToggleState(false, juce::sendNotificationSync);
    // The range is set on a switch of views, so the test leaves view 2 and comes back to it after
    // unlocking.
    panel.setCurrentView(0);
    panel.setCurrentView(2);
    EXPECT_EQ(panel.getGrid().getYAxisConfig().minValue, 0.0f);
    EXPECT_EQ(panel.getGrid().getYAxisConfig().maxValue, 120.0f);
    EXPECT_EQ(panel.getDisplayFrequencies(), (std::vector<float>{250, 1000}));
}

// A choice takes a round trip: the panel writes the parameter, and the view changes when the
// parameter reports back. This keeps the graphs on one tree in step, and a choice equal to the
// present value writes nothing.
TEST_F(GraphFixture, UserChoiceWritesTheParameterOnlyWhenItDiffers)
{
    Writes writes;
    tree->getParameter("filterGraphData")->addListener(&writes);
    std::vector<int> changes;
    panel.onViewChanged = [&](int v) { changes.push_back(v); };

    panel.applyViewFromUser(0);
    EXPECT_EQ(writes.count, 0) << "already there: only the controls are synced";
    panel.applyViewFromUser(5);
    EXPECT_EQ(writes.count, 1);
    EXPECT_EQ(panel.getCurrentView(), 0) << "the view follows when the change comes back";
    pumpFor(20);
    EXPECT_EQ(panel.getCurrentView(), 2) << "clamped to the three pills";
    EXPECT_EQ(panel.getHeaderBar().viewPills.getSelectedIndex(), 2);
    // One report, with the clamped 2 and not the 5 asked for; the choice of the view already
    // showing reported nothing.
    EXPECT_EQ(changes, std::vector<int>{2});
    // The counter is a local and goes before the fixture's tree, so it must not stay registered
    // there.
    tree->getParameter("filterGraphData")->removeListener(&writes);

    // A graph bound to the same tree follows the choice made in another.
    FilterGraphPanel other(&parameters, nullptr, false);
    other.applyViewFromUser(1);
    pumpFor(20);
    EXPECT_EQ(panel.getCurrentView(), 1);

    // A preview with two views switches by itself and never writes the shared parameter.
    FilterGraphPanel preview(&parameters, nullptr, true);
    preview.setVisibleViewCount(2);
    preview.applyViewFromUser(5);
    // Index 5 is held to the last of two views, 1. There is no pumping before this check, because
    // a preview does not wait for the parameter.
    EXPECT_EQ(preview.getCurrentView(), 1);
    EXPECT_EQ(preview.getHeaderBar().getViewLabels().size(), 2);
    EXPECT_EQ(panel.getCurrentView(), 1);
}

TEST_F(GraphFixture, CaptionNamesTheProfiles)
{
    struct Case
    {
        const char* label;
        float mode;
        const char* name0;
        const char* name1;
        const char* caption;
    };
    // The first row, step by step: the folders go, leaving "My Profile [id=srv-1].csv", then the
    // extension, then the marker with the space before it. In mode 0 the second name is ignored;
    // in mode 1 it joins the caption, but without a first name there is no caption at all.
    const Case cases[] = {
        {"folders, extension and id marker go", 0, "Server/synced/My Profile [id=srv-1].csv", "Other.csv",
         "P1: My Profile"},
        {"a backslash path", 0, "C:\\lib\\User\\Home.csv", "", "P1: Home"},
        {"a name whose only dot is its first character keeps it", 0, ".hidden", "", "P1: .hidden"},
        {"a marker at the start is kept", 0, " [id=anon-1]", "", "P1: [id=anon-1]"},
        {"two profiles", 1, "A.csv", "User/B [id=anon-2].csv", "P1: A  |  P2: B"},
        {"two profiles, the second empty", 1, "A.csv", "", "P1: A"},
        {"only the second name set", 1, "", "B.csv", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        setPlain(*tree, "htMode", c.mode);
        tree->state.setProperty("htProfile0Name", c.name0, nullptr);
        tree->state.setProperty("htProfile1Name", c.name1, nullptr);
        // The panel hears of the mode and the names through the message thread, so the caption is
        // read after a short pump.
        pumpFor(5);
        EXPECT_EQ(panel.getCaptionText(), juce::String(c.caption));
    }

    // The caption sits right-aligned 8 px inside the plot, 6 px below its top.
    tree->state.setProperty("htProfile0Name", "Short", nullptr);
    const auto plot = panel.getGrid().getPlotBounds();
    const auto bounds = panel.getCaptionBounds();
    // The right edge, top and height are fixed; the width hangs on the text and its font, so it is
    // not checked.
    EXPECT_EQ(bounds.getRight(), juce::roundToInt(plot.getRight()) - 8);
    EXPECT_EQ(bounds.getY(), juce::roundToInt(plot.getY()) + 6);
    EXPECT_EQ(bounds.getHeight(), 16);
}

TEST_F(GraphFixture, HeaderLayouts)
{
    auto& header = panel.getHeaderBar();
    EXPECT_EQ(header.getHeight(), 38);
    // The 18 px lock sits in the middle of a 26 px cell that starts at 8: 8 + (26 - 18) / 2 = 12
    // across, and (38 - 18) / 2 = 10 down. The view pills follow 8 px after that cell.
    EXPECT_EQ(header.lockSlotBounds, juce::Rectangle<int>(12, 10, 18, 18));
    EXPECT_EQ(panel.getGrid().getLockButton().getBounds(), header.lockSlotBounds);
    EXPECT_EQ(header.rightToggle.getRight(), 600 - 8);
    EXPECT_EQ(header.leftToggle.getRight(), header.rightToggle.getX() - 8);
    EXPECT_EQ(header.viewPills.getX(), 8 + 26 + 8);

    // Narrower than the full layout's minimum: stacked, 32 + 6 px without a caption.
    const int minimum = header.fullLayoutMinimumWidth();
    panel.setSize(minimum - 1, 270);
    EXPECT_EQ(header.getHeight(), 38);
    // Both layouts are 38 px high here, so the height cannot tell them apart and the mode itself
    // is checked.
    EXPECT_EQ(header.resolvedMode(panel.getWidth()), GraphHeaderBar::stacked);
    panel.setSize(minimum, 270);
    EXPECT_EQ(header.resolvedMode(panel.getWidth()), GraphHeaderBar::full);

    panel.setLargeHeaderPills();
    EXPECT_EQ(header.getHeight(), 48);
    panel.setHeaderLayoutMode(GraphHeaderBar::hidden);
    EXPECT_EQ(header.getHeight(), 0);
    EXPECT_EQ(panel.getGrid().getPlotBounds().getY(), 24.0f) << "no header: a 24 px top margin";
}

TEST_F(GraphFixture, InPlotChrome)
{
    panel.setSize(360, 220);
    panel.setInPlotChrome();
    panel.ensureInPlotChrome();
    panel.setShowSettingsButton(true);
    auto* chrome = panel.getChrome();
    ASSERT_NE(chrome, nullptr);
    EXPECT_EQ(panel.getHeaderBar().getHeight(), 0);
    EXPECT_TRUE(panel.getGrid().isCompact());
    const auto plot = panel.getGrid().getPlotBounds().toNearestInt();
    // The margins leave a plot of 312 by 194 px, the base of the popover sizes further down.
    EXPECT_EQ(plot, juce::Rectangle<int>(38, 8, 360 - 38 - 10, 220 - 8 - 18));
    EXPECT_EQ(chrome->chip.getPosition(), juce::Point<int>(plot.getX() + 8, plot.getY() + 9));
    EXPECT_EQ(chrome->gear.getBounds(), juce::Rectangle<int>(plot.getRight() - 8 - 28, plot.getY() + 8, 28, 28));
    EXPECT_TRUE(panel.getCaptionBounds().isEmpty()) << "no caption over the plot in the chrome form";

    // The chip steps through the views.
    EXPECT_EQ(chrome->chip.getButtonText(), panel.viewLabels()[0]);
    setPlain(*tree, "filterGraphData", 2);
    pumpFor(20);
    EXPECT_EQ(chrome->chip.getButtonText(), panel.viewLabels()[2]);
    // From the last view the chip goes round to the first, 2 to 0. triggerClick() posts the click,
    // so it takes effect while pumping.
    chrome->chip.triggerClick();
    pumpFor(20);
    EXPECT_EQ(panel.getCurrentView(), 0);

    // The gear opens the popover: 0.55 of a 312 px plot is 172, raised to 200.
    chrome->gear.triggerClick();
    pumpFor(20);
    ASSERT_TRUE(panel.isPopoverOpen());
    EXPECT_TRUE(chrome->popover.isVisible());
    EXPECT_EQ(chrome->popover.getWidth(), 200);
    // The plot is 194 px high; less 16 that is 178, so the cap of 150 applies.
    EXPECT_EQ(chrome->popover.getHeight(), std::min(plot.getHeight() - 16, 150));
    chrome->close.triggerClick();
    pumpFor(20);
    EXPECT_FALSE(panel.isPopoverOpen());
    // Closing by the popover's own button must also release the gear, or the gear would still look
    // pressed and its next click would count as a close.
    EXPECT_FALSE(chrome->gear.getToggleState());

    panel.setSize(800, 420); // a 752 px plot: 0.55 of it is 414, held to 320
    chrome->gear.triggerClick();
    pumpFor(20);
    EXPECT_EQ(chrome->popover.getWidth(), 320);

    // The channel toggles of the chrome and of the header stay in step.
    chrome->left.triggerClick();
    pumpFor(20);
    EXPECT_FALSE(panel.isShowingLeft());
    // The header has no height in this form, yet its toggle has to follow, so that it is right
    // when the header is shown again.
    EXPECT_FALSE(panel.getHeaderBar().leftToggle.getToggleState());
}

TEST_F(GraphFixture, DemonstrationTargets)
{
    BareAudioProcessor mainOwner;
    // The registry's model is given a main tree as well; it can be empty, as the graph's own
    // parameters are in the other one.
    juce::AudioProcessorValueTreeState main(mainOwner, nullptr, "Parameters", {});
    const ParameterModel registryParameters(ParameterTrees{&main, tree.get(), nullptr, nullptr});
    TargetRegistry registry(&registryParameters);
    panel.registerDemoTargets(registry);
    for (const char* id : {"panel.filterGraph", "control.filterGraph.data", "button.filterGraph.leftChannel",
                           "button.filterGraph.rightChannel"})
        EXPECT_TRUE(registry.hasTarget(id)) << id;

    // The preview gets a registry of its own: in the shared one, the panel's targets of the same
    // names would answer for it.
    TargetRegistry previewRegistry(&registryParameters);
    FilterGraphPanel preview(&parameters, nullptr, true);
    preview.registerDemoTargets(previewRegistry);
    EXPECT_TRUE(previewRegistry.hasTarget("button.filterGraph.leftChannel"));
    EXPECT_FALSE(previewRegistry.hasTarget("control.filterGraph.data")) << "a preview has no view control";

    // Triggering by name has to act like a click on the button: the right channel, on until now,
    // goes off.
    registry.trigger("button.filterGraph.rightChannel");
    pumpFor(20);
    EXPECT_FALSE(panel.isShowingRight());
}

TEST(FilterGraphWithProcessor, PullsTheResponsesWhenADesignIsPublished)
{
    BareAudioProcessor owner;
    auto tree = ConvolutionValueTreeState::create(owner);
    setPlain(*tree, "firSize", 0); // 4096 taps
    setPlain(*tree, "stdHq", 0);
    ConvolutionProcessor processor(*tree);
    processor.initializeParameterManager();
    const ParameterModel parameters{ParameterTrees{nullptr, tree.get()}};
    // The panel exists before the processor is prepared, so the first design has to reach it by
    // the processor's report. Declared last, it also goes before the processor and the tree it
    // points to.
    FilterGraphPanel panel(&parameters, &processor, false);
    panel.setSize(600, 270);

    processor.prepareToPlay(48000, 512);
    // The data sets may not exist yet while polling, so each pointer is checked before its valid
    // flag. Both curves must be there: the target alone would end the wait too early.
    const auto loaded = [&] {
        const auto* target = panel.getDataSet(FilterGraphPanel::targetResponse);
        const auto* filter = panel.getDataSet(FilterGraphPanel::filterResponse);
        return target != nullptr && target->valid && filter != nullptr && filter->valid;
    };
    // The test itself moves the design along on each pass and pumps in between, so that the panel
    // can take up the result. The long limit is for slow machines; the wait ends as soon as both
    // curves are in.
    EXPECT_TRUE(pumpUntil(
        [&] {
            processor.serviceDesignPipeline();
            return loaded();
        },
        60000));
    const auto* filter = panel.getDataSet(FilterGraphPanel::filterResponse);
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->label, "IR Response");
    // The same rule as for a plain impulse response: 4096 / 2 + 1 = 2049 bins.
    EXPECT_EQ(filter->frequencies.size(), 2049u) << "4096 taps: N = 4096";
    // The right channel has to match the frequencies point for point, since both channels share
    // one frequency vector.
    EXPECT_EQ(filter->right.size(), filter->frequencies.size());
    EXPECT_EQ(panel.getDataSet(FilterGraphPanel::targetResponse)->label, "Target Correction");
    EXPECT_EQ(panel.getDataSet(FilterGraphPanel::hearingTest)->label, "Hearing Test");
}
