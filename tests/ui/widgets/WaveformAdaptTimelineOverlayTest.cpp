// The adaptive-gain timeline strip on the real processor's main tree and adaptive state feed: the
// placement of the strip, its bands and the evidence view, the visibility of the advanced
// controls, the 26 demonstration targets, the evaluations setter and the history reset that marks
// the feed for the overlay's lane.

#include "processor/ProcessorModels.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"
#include "ui/demo/TargetRegistry.h"
#include "ui/widgets/WaveformAdaptTimelineOverlay.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using namespace tessaly::test;
using Rect = juce::Rectangle<int>;
using Overlay = WaveformAdaptTimelineOverlay;

// Member order matters: the temporary home exists before the processor is built and outlives it.
// Overlays get raw pointers to the processor's parameters and feed, so they have to die first,
// which holds for overlays that are locals of a test body.
class AdaptStrip : public ::testing::Test
{
protected:
    TempHome home;
    std::unique_ptr<ONYRLimiterAudioProcessor> processor = std::make_unique<ONYRLimiterAudioProcessor>();
    juce::AudioProcessorValueTreeState& tree() { return processor->getMainTree(); }
    AdaptiveStateFeed& feed() { return processor->adaptiveStateFeed; }

    // The advanced flag is set before the size, so the layout that follows the resize already
    // includes the bands. Lane 1 is the default, and the history test relies on it.
    std::unique_ptr<Overlay> makeOverlay(int width, int height, bool advanced, int lane = 1)
    {
        auto overlay = std::make_unique<Overlay>(&processor->models().parameters, &feed(), lane);
        overlay->setAdvancedShown(advanced);
        overlay->setSize(width, height);
        return overlay;
    }

    // Only the number of entries matters to the callers: each push moves the feed's position on,
    // and a history reset records that position.
    void pushEntries(int count)
    {
        for (int i = 0; i < count; ++i)
            feed().push([](AdaptiveStateFeedEntry& entry) { entry.liveGain = 1.0f; });
    }

    // The pointers are borrowed from the overlay, so the list must not be used after the overlay
    // or one of these controls is gone.
    static std::vector<juce::Component*> advancedControls(const Overlay& o)
    {
        std::vector<juce::Component*> all;
        for (auto* row : o.advancedRows())
            all.push_back(row);
        all.push_back(o.baselineDropdown.get());
        all.push_back(o.clampModeToggle.get());
        all.push_back(o.shadowModeDropdown.get());
        return all;
    }

    // Runs before the fixture's members are destroyed, so messages still queued by a test are
    // delivered while the processor is alive.
    void TearDown() override { pumpFor(5); }
};

TEST_F(AdaptStrip, TooSmallAnOverlayEmptiesTheStripAndTheEvidenceView)
{
    struct Case
    {
        int width, height;
        bool empty;
    };
    // The strip is 79 pixels narrower than the overlay, so a width of 79 leaves nothing and 80
    // leaves one pixel. In height the limit falls between 90 and 91. The last case is an ordinary
    // size that must not be emptied.
    for (const Case c : {Case{79, 400, true}, Case{1200, 90, true}, Case{80, 91, false}, Case{1200, 400, false}})
    {
        SCOPED_TRACE(juce::String(c.width) + "x" + juce::String(c.height));
        for (const bool advanced : {false, true})
        {
            auto o = makeOverlay(c.width, c.height, advanced);
            EXPECT_EQ(o->controlStrip->getBounds().isEmpty(), c.empty);
            if (c.empty)
            {
                EXPECT_EQ(o->controlStrip->getBounds(), Rect());
                EXPECT_EQ(o->evidenceView->getBounds(), Rect());
                EXPECT_EQ(o->evidenceToggle->getBounds(), Rect());
            }
        }
    }
}

TEST_F(AdaptStrip, TheStripSitsAboveTheFootAndGrowsTo170WithTheAdvancedBands)
{
    // 1203 x 500: strip width 1124, top 255, available height 213.
    EXPECT_EQ(makeOverlay(1203, 500, false)->controlStrip->getBounds(), Rect(67, 418, 1124, 50));
    // Both strips end at y 468, 32 above the overlay's foot: 418 + 50 and 298 + 170. The bands
    // therefore grow upwards. At 400 high the foot is 368, and 368 - 205 leaves the 163 used
    // below.
    EXPECT_EQ(makeOverlay(1203, 500, true)->controlStrip->getBounds(), Rect(67, 298, 1124, 170));
    // 1200 x 400 offers only 163: the advanced strip takes all of it.
    EXPECT_EQ(makeOverlay(1200, 400, true)->controlStrip->getBounds(), Rect(67, 205, 1121, 163));

    // The evidence view fills what the strip leaves above it; its toggle is centred near its foot.
    // 1204 x 500: strip width 1125, so the toggle's centre falls on a whole pixel.
    struct Case
    {
        bool advanced;
        Rect view, toggle;
    };
    // The view starts at 257 and ends 2 pixels above the strip: 257 + 159 = 416 against a strip
    // top of 418, or 296 against 298 with the bands. The toggle ends 6 pixels above the view's
    // foot, at 410 or 290, and shares its horizontal centre: 67 + 562.5 = 617 + 12.5.
    for (const Case c :
         {Case{false, {67, 257, 1125, 159}, {617, 385, 25, 25}}, Case{true, {67, 257, 1125, 39}, {617, 265, 25, 25}}})
    {
        auto o = makeOverlay(1204, 500, c.advanced);
        EXPECT_EQ(o->evidenceView->getBounds(), c.view);
        EXPECT_EQ(o->evidenceToggle->getBounds(), c.toggle);
    }
}

TEST_F(AdaptStrip, TheMainRowSplitsIntoSixColumnsAndABasicStripLaysOutNothingElse)
{
    // Inner width 1108: columns of 178 with gaps of 8, the last 178 wide at 938.
    auto o = makeOverlay(1203, 500, false);
    // The 24 pixel toggle is centred in the 40 pixel row, 5 + 8 = 13. The status takes the rest of
    // the first column after a gap of 5: it starts at 8 + 24 + 5 = 37 and ends at 186.
    EXPECT_EQ(o->levelingToggle->getBounds(), Rect(8, 13, 24, 24));
    EXPECT_EQ(o->statusDisplay->getBounds(), Rect(37, 5, 149, 40));
    const auto main = o->mainRows();
    for (size_t i = 0; i < main.size(); ++i)
        EXPECT_EQ(main[i]->getBounds(), Rect(194 + 186 * (int) i, 5, 178, 40)) << i;
    // The three buttons share the last column, 938 to 1116. Their widths of 28, 28 and 30 leave 92
    // spare pixels, split into four equal gaps of 23: 938 + 23 = 961, then 1012 and 1063.
    EXPECT_EQ(o->resetButton->getBounds(), Rect(961, 11, 28, 28));
    EXPECT_EQ(o->advancedToggle->getBounds(), Rect(1012, 11, 28, 28));
    EXPECT_EQ(o->collapseButton->getBounds(), Rect(1063, 10, 30, 30));
    for (auto* c : advancedControls(*o))
        EXPECT_TRUE(c->getBounds().isEmpty());

    // A first column narrower than the leveling toggle still gets all 24 pixels, centred on it,
    // and leaves no room for the status.
    auto narrow = makeOverlay(200, 500, false); // inner width 105: columns of 10
    // The column runs from 8 to 18 with its centre at 13, so the toggle starts at 13 - 12 = 1 and
    // reaches 25, already past the column's end.
    EXPECT_EQ(narrow->levelingToggle->getBounds(), Rect(1, 13, 24, 24));
    EXPECT_TRUE(narrow->statusDisplay->getBounds().isEmpty());
}

TEST_F(AdaptStrip, TheAdvancedBandsCentreTheDropdownsAndTheFiveSliderColumns)
{
    auto o = makeOverlay(1203, 500, true);
    // Dropdowns two columns (364) wide, a quarter of the spare 380 to their left, half between.
    EXPECT_EQ(o->baselineDropdown->getBounds(), Rect(103, 55, 364, 30));
    // Centred between the dropdowns: the space from 467 to 657 has its middle at 562, and half of
    // 25 to the left of it is 549 after rounding down.
    EXPECT_EQ(o->clampModeToggle->getBounds(), Rect(549, 57, 25, 25));
    EXPECT_EQ(o->shadowModeDropdown->getBounds(), Rect(657, 55, 364, 30));
    const auto advanced = o->advancedRows();
    for (int k = 0; k < 5; ++k)
    {
        // Five columns with four gaps take 922 of the inner 1108 pixels. Half of the remaining 186
        // is the left margin, so the first column starts at 8 + 93 = 101. Entries 0 to 4 fill the
        // upper band and 5 to 9 the lower one.
        EXPECT_EQ(advanced[(size_t) k]->getBounds(), Rect(101 + 186 * k, 94, 178, 32)) << k;
        EXPECT_EQ(advanced[(size_t) k + 5]->getBounds(), Rect(101 + 186 * k, 134, 178, 32)) << k;
    }

    // A missing control takes no width: the next one moves into its place (after the gap).
    o->grDbRow.reset();
    // Removing a row does not resize the overlay, so the layout has to be asked for. The band
    // still starts at 101 and the missing row still costs its gap of 8, which gives 109 rather
    // than 101.
    o->layoutControlStrip();
    EXPECT_EQ(o->peakThresholdRow->getBounds(), Rect(109, 94, 178, 32));
    EXPECT_EQ(o->rampRateRow->getBounds(), Rect(295, 94, 178, 32));
}

TEST_F(AdaptStrip, TheAdvancedControlsShowOnlyWithTheStripEnabledAndTheBandsShown)
{
    struct Case
    {
        bool enabled, advanced;
    };
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}})
    {
        SCOPED_TRACE(juce::String((int) c.enabled) + juce::String((int) c.advanced));
        auto o = makeOverlay(1200, 500, c.advanced);
        o->setControlStripEnabled(c.enabled);
        EXPECT_EQ(o->controlStrip->isVisible(), c.enabled);
        // The toggle reflects the advanced flag even while the strip is disabled, so the bands'
        // choice survives hiding the strip.
        EXPECT_EQ(o->advancedToggle->getToggleState(), c.advanced);
        for (auto* control : advancedControls(*o))
            EXPECT_EQ(control->isVisible(), c.enabled && c.advanced);
        // isVisible reports a component's own flag, not whether its parents are shown. Hiding the
        // strip is enough to hide these rows, so their flags stay set.
        for (auto* row : o->mainRows())
            EXPECT_TRUE(row->isVisible());
        EXPECT_TRUE(o->levelingToggle->isVisible());
    }
}

TEST_F(AdaptStrip, TheTwentySixTargetsSkipMissingComponentsButKeepTheOverlayPanels)
{
    const juce::StringArray overlayPanels{"panel.adaptGainIn", "panel.adaptGain.ramp", "panel.adaptGain.accelPlot"};
    const juce::StringArray all{"panel.adaptGainIn",
                                "panel.adaptGain.ramp",
                                "panel.adaptGain.accelPlot",
                                "panel.adaptGain.topBar",
                                "panel.adaptGain.dropdowns",
                                "panel.adaptGain.status",
                                "toggle.adaptGain.leveling",
                                "button.adaptGain.reset",
                                "button.adaptGain.accelHistoryReset",
                                "control.adaptGain.targetPercent",
                                "control.adaptGain.bend",
                                "control.adaptGain.grEngagementEvals",
                                "control.adaptGain.grEngagementDb",
                                "control.adaptGain.maxDrive",
                                "control.adaptGain.rampRate",
                                "control.adaptGain.evalInterval",
                                "control.adaptGain.velocityFloor",
                                "control.adaptGain.peakThreshold",
                                "control.adaptGain.weightA1Momentary",
                                "control.adaptGain.weightBRms",
                                "control.adaptGain.weightBMomentary",
                                "control.adaptGain.weightCRms",
                                "control.adaptGain.weightCMomentary",
                                "control.adaptGain.baseline",
                                "control.adaptGain.shadowMode",
                                "toggle.adaptGain.clampMode"};
    ASSERT_EQ(all.size(), 26);

    {
        auto o = makeOverlay(1200, 400, true);
        TargetRegistry registry(&processor->models().parameters);
        o->registerDemoTargets(registry);
        for (const auto& id : all)
            EXPECT_TRUE(registry.hasTarget(id)) << id;
        EXPECT_EQ(registry.getComponent("panel.adaptGain.topBar"), o->controlStrip.get());
        EXPECT_EQ(registry.getComponent("button.adaptGain.reset"), o->resetButton.get());
        // Two ids lead to the same button, but triggering them does different things: one resets
        // the gain, the other the history.
        EXPECT_EQ(registry.getComponent("button.adaptGain.accelHistoryReset"), o->resetButton.get());
        // The dropdown targets are the lists' inner combo boxes.
        EXPECT_EQ(registry.getComponent("control.adaptGain.baseline"), &o->baselineDropdown->getComboBox());
        EXPECT_EQ(registry.getComponent("control.adaptGain.shadowMode"), &o->shadowModeDropdown->getComboBox());
        EXPECT_EQ(registry.getComponent("control.adaptGain.bend"), o->bendRow.get());
    }

    // With every component gone only the overlay's own panels remain.
    auto o = makeOverlay(1200, 400, true);
    // Registration has to cope with null members. An id whose component is gone is not registered
    // at all, while the three overlay panels point at the overlay itself and so remain.
    o->controlStrip.reset();
    o->levelingToggle.reset();
    o->statusDisplay.reset();
    o->targetPercentRow.reset();
    o->bendRow.reset();
    o->grEvalsRow.reset();
    o->maxDriveRow.reset();
    o->resetButton.reset();
    for (auto* row : {&o->grDbRow, &o->peakThresholdRow, &o->rampRateRow, &o->evalIntervalRow, &o->velocityFloorRow,
                      &o->weightA1MomentaryRow, &o->weightBRmsRow, &o->weightBMomentaryRow, &o->weightCRmsRow,
                      &o->weightCMomentaryRow})
        row->reset();
    o->baselineDropdown.reset();
    o->clampModeToggle.reset();
    o->shadowModeDropdown.reset();
    TargetRegistry registry(&processor->models().parameters);
    o->registerDemoTargets(registry);
    for (const auto& id : all)
        EXPECT_EQ(registry.hasTarget(id), overlayPanels.contains(id)) << id;
    for (const auto& id : overlayPanels)
        EXPECT_EQ(registry.getComponent(id), o.get()) << id;
}

TEST_F(AdaptStrip, TheEvaluationsTargetRoundsAndClampsToOneToTen)
{
    auto o = makeOverlay(1200, 400, true);
    TargetRegistry registry(&processor->models().parameters);
    o->registerDemoTargets(registry);
    auto* parameter = tree().getParameter("adaptGrEngagementEvals");
    ASSERT_NE(parameter, nullptr);

    struct Case
    {
        double given;
        float written;
    };
    // Values are rounded and limited before they are written: 3.5 becomes 4, 12.5 becomes 10, and
    // 0 and -3 become 1. An out-of-range value still counts as set, so setValue returns true.
    for (const Case c : {Case{0.0, 1.0f}, Case{12.5, 10.0f}, Case{3.5, 4.0f}, Case{-3.0, 1.0f}, Case{6.2, 6.0f}})
    {
        SCOPED_TRACE(c.given);
        EXPECT_TRUE(registry.setValue("control.adaptGain.grEngagementEvals", c.given));
        // getValue is normalised to 0..1, so it is converted back to the parameter's own range
        // before comparing.
        EXPECT_FLOAT_EQ(parameter->convertFrom0to1(parameter->getValue()), c.written);
        EXPECT_EQ((int) registry.getValue("control.adaptGain.grEngagementEvals"), (int) c.written);
    }

    // Raw values above ten read back as ten.
    parameter->setValueNotifyingHost(parameter->convertTo0to1(14.0f));
    EXPECT_EQ((int) registry.getValue("control.adaptGain.grEngagementEvals"), 10);

    // Once the overlay is gone the getter gives nothing and the setter writes nothing.
    o.reset();
    // The registry outlives the overlay here, so the registered functions must notice that it is
    // gone. The 14 set above has to survive the attempt to write 2.
    EXPECT_TRUE(registry.getValue("control.adaptGain.grEngagementEvals").isVoid());
    registry.setValue("control.adaptGain.grEngagementEvals", 2.0);
    EXPECT_FLOAT_EQ(parameter->convertFrom0to1(parameter->getValue()), 14.0f);
}

TEST_F(AdaptStrip, TheResetTargetClicksTheButtonAndTheHistoryResetMarksTheLaneAndCollapses)
{
    auto o = makeOverlay(1200, 500, true);
    int resets = 0;
    o->onResetAdaptiveGain = [&] { ++resets; };
    TargetRegistry registry(&processor->models().parameters);
    o->registerDemoTargets(registry);

    // The trigger goes through a button click that arrives by message, hence the pump before the
    // count is read.
    EXPECT_TRUE(registry.trigger("button.adaptGain.reset"));
    EXPECT_TRUE(pumpUntil([&] { return resets == 1; }));
    EXPECT_FALSE(o->collapsed);

    // Show the evidence with an event, fill the history, then move the feed on.
    o->evidenceToggle->triggerClick();
    EXPECT_TRUE(pumpUntil([&] { return o->evidenceView->isVisible(); }));
    o->evidenceView->addEvent(0.5f, "event");
    // The fill values differ from what a reset leaves behind (series 1 goes to 3, the others to
    // 0), so untouched series would be caught.
    std::fill(o->history.series[0].begin(), o->history.series[0].end(), 2.0f);
    std::fill(o->history.series[1].begin(), o->history.series[1].end(), 1.0f);
    o->history.events.push_back(42);
    // The feed has to be past 0, because 0 is also what an unwritten mark reads; otherwise lane
    // 1's mark could not be told from those of lanes 0 and 2.
    pushEntries(37);
    const int marked = (int) feed().position();
    ASSERT_GT(marked, 0);

    EXPECT_TRUE(registry.trigger("button.adaptGain.accelHistoryReset"));
    EXPECT_TRUE(pumpUntil([&] { return o->collapsed; }));
    EXPECT_EQ(resets, 1); // the history reset does not reset the gain
    EXPECT_EQ(feed().getResetMark(1), marked);
    EXPECT_EQ(feed().getResetMark(0), 0);
    EXPECT_EQ(feed().getResetMark(2), 0);
    EXPECT_TRUE(o->collapseButton->getToggleState());
    EXPECT_FALSE(o->controlStrip->hasRoundedCorners());
    EXPECT_FALSE(o->evidenceShown);
    EXPECT_FALSE(o->evidenceView->isVisible());
    EXPECT_FALSE(o->evidenceToggle->isVisible());
    EXPECT_EQ(o->evidenceView->getEventCount(), 0);
    EXPECT_EQ(o->evidenceView->getMarkerCount(), 0u);
    EXPECT_TRUE(o->history.events.empty());
    for (size_t s = 0; s < o->history.series.size(); ++s)
        for (const float v : o->history.series[s])
            ASSERT_EQ(v, s == 1 ? 3.0f : 0.0f) << s;
    // The advanced bands keep their state.
    EXPECT_TRUE(o->advancedToggle->getToggleState());
    // Collapsing leaves the row's own visible flag alone, as it does the advanced toggle.
    EXPECT_TRUE(o->grDbRow->isVisible());

    // Lanes 2 and 3 have marks of their own; any other lane writes the general mark.
    struct Case
    {
        int lane, mark;
    };
    for (const Case c : {Case{2, 2}, Case{3, 3}, Case{0, 0}, Case{7, 0}})
    {
        SCOPED_TRACE(c.lane);
        // Moves the position on before each reset, so a mark left by an earlier case cannot pass.
        // Lanes 0 and 7 both write mark 0, and the second write must replace the first.
        pushEntries(5);
        auto other = makeOverlay(1200, 500, false, c.lane);
        other->resetHistory();
        EXPECT_EQ(feed().getResetMark(c.mark), (int) feed().position());
    }
    // The resets from the other lanes have left lane 1's mark where its own reset put it.
    EXPECT_EQ(feed().getResetMark(1), marked);
}
} // namespace
