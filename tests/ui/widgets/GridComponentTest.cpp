// The log-frequency grid: the frequency mapping as a table, the dB step rule, zoom, pan and lock,
// the warp strip and the warp parameter set on another thread, and a few painted pixels.

#include "common/ParameterModel.h"
#include "ui/widgets/GridComponent.h"
#include "processor/ConvolutionValueTreeState.h"
#include "tests/support/BareAudioProcessor.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/KitTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>
#include <limits>
#include <thread>

using namespace tessaly::test;

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinite = std::numeric_limits<float>::infinity();

// A grid whose plot is 530 x 200 px at (50, 30) with the default margins.
struct GridFixture : ::testing::Test
{
    GridFixture() { grid.setSize(600, 260); }

    float fraction(float frequency) const
    {
        const auto plot = grid.getPlotBounds();
        return (grid.frequencyToX(frequency) - plot.getX()) / plot.getWidth();
    }

    void setWarp(double warp) { grid.getWarpSlider().setValue(warp, juce::sendNotificationSync); }

    void wheel(juce::Point<float> at, float deltaY)
    {
        juce::MouseWheelDetails details{};
        details.deltaY = deltaY;
        grid.mouseWheelMove(mouseAt(grid, at), details);
    }

    // A parameter tree for the tests that bind the warp to one, declared before the grid so that
    // the grid, whose slider attachment listens to it, goes first.
    BareAudioProcessor owner;
    std::unique_ptr<juce::AudioProcessorValueTreeState> tree;
    GridComponent grid;
};

struct WheelRecorder : juce::Component
{
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++received; }
    int received = 0;
};

GridComponent::YAxisConfig dbAxis(float lo, float hi, float step, bool lockOnUser = false)
{
    return {lo, hi, step, "dB", lockOnUser};
}
} // namespace

TEST_F(GridFixture, FrequencyToX)
{
    ASSERT_EQ(grid.getPlotBounds(), juce::Rectangle<float>(50, 30, 530, 200));
    struct Case
    {
        const char* label;
        float frequency;
        float warp;
        float expected; // fraction of the plot width
    };
    const Case cases[] = {
        {"0 Hz", 0.0f, 0.0f, 0.0f},
        {"negative", -5.0f, 0.0f, 0.0f},
        {"NaN", notANumber, 0.0f, 0.0f},
        {"infinite", infinite, 0.0f, 0.0f},
        {"20 Hz", 20.0f, 0.0f, 0.0f},
        {"below 20 Hz is clamped", 5.0f, 0.0f, 0.0f},
        {"1 kHz at 35 %", 1000.0f, 0.0f, 0.35f},
        {"20 kHz", 20000.0f, 0.0f, 1.0f},
        {"above 20 kHz is clamped", 40000.0f, 0.0f, 1.0f},
        {"warp +1 puts 1 kHz at 5 %", 1000.0f, 1.0f, 0.05f},
        {"warp -1 puts 1 kHz at 69 %", 1000.0f, -1.0f, 0.69f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        setWarp(c.warp);
        EXPECT_NEAR(fraction(c.frequency), c.expected, 1e-4f);
    }
    setWarp(0.0);

    // Monotone between the ends, whatever the warp.
    for (float warp : {-1.0f, -0.3f, 0.0f, 0.6f, 1.0f})
    {
        setWarp(warp);
        float last = -1.0f;
        for (float f = 20.0f; f <= 20000.0f; f *= 1.05f)
        {
            const float x = fraction(f);
            EXPECT_GE(x, last) << "warp " << warp << " at " << f;
            last = x;
        }
    }
    setWarp(0.0);

    // Zero plot width: the left edge for everything.
    grid.setSize(50, 260);
    EXPECT_EQ(grid.frequencyToX(1000.0f), grid.getPlotBounds().getX());
}

TEST_F(GridFixture, BreakpointAndPowerModes)
{
    grid.setFrequencyBreakpoints({100.0f, 1000.0f, 10000.0f});
    const std::pair<float, float> breakpoints[] = {{100, 0.0f},   {550, 0.25f}, {1000, 0.5f}, {5500, 0.75f},
                                                   {10000, 1.0f}, {5, 0.0f},    {20000, 1.0f}};
    for (const auto& [f, expected] : breakpoints)
        EXPECT_NEAR(fraction(f), expected, 1e-5f) << f;
    grid.setFrequencyBreakpoints({500.0f});
    EXPECT_EQ(fraction(800.0f), 0.0f) << "one breakpoint maps everything to the left edge";

    grid.setXAxisConfig({}); // also clears the breakpoints
    EXPECT_NEAR(fraction(1000.0f), 0.35f, 1e-4f);

    grid.setPowerWarp(1.0f); // p = 10
    EXPECT_EQ(fraction(20.0f), 0.0f);
    EXPECT_NEAR(fraction(10010.0f), std::pow(0.5f, 10.0f), 1e-6f);
    EXPECT_NEAR(fraction(20000.0f), 1.0f, 1e-6f);
    grid.setPowerWarp(-1.0f);
    EXPECT_NEAR(fraction(10010.0f), std::pow(0.5f, 0.1f), 1e-5f);
    grid.setPowerWarp(0.0f);

    EXPECT_EQ(GridComponent::smoothLogWarp(0.4f, 0.0f, 0.3f), 0.4f) << "a knee outside 0..1 leaves u alone";
    EXPECT_NEAR(GridComponent::smoothLogWarp(0.3f, 0.3f, 0.6f), 0.6f, 1e-6f);
    EXPECT_NEAR(GridComponent::smoothLogWarp(1.0f, 0.3f, 0.6f), 1.0f, 1e-6f);

    // With minFrequency 0 the scale starts at 20 Hz and a tick at 0 Hz sits at the left edge.
    GridComponent::XAxisConfig fromZero;
    fromZero.minFrequency = 0.0f;
    grid.setXAxisConfig(fromZero);
    EXPECT_EQ(fraction(0.0f), 0.0f);
    EXPECT_NEAR(fraction(1000.0f), 0.35f, 1e-4f);

    // Unwarped, every decade of 20 Hz to 20 kHz takes a third of the width, whatever the warp.
    GridComponent::XAxisConfig even;
    even.warped = false;
    grid.setXAxisConfig(even);
    for (const float warp : {0.0f, 1.0f, -1.0f})
    {
        setWarp(warp);
        for (const auto& [f, expected] :
             {std::pair<float, float>{20.0f, 0.0f}, {200.0f, 1.0f / 3.0f}, {2000.0f, 2.0f / 3.0f}, {20000.0f, 1.0f}})
            EXPECT_NEAR(fraction(f), expected, 1e-4f) << f << " Hz, warp " << warp;
    }
    setWarp(0.0);
}

TEST_F(GridFixture, StepRule)
{
    struct Case
    {
        const char* label;
        int height; // component height; the plot is height - 60 px
        float lo, hi;
        bool exact;
        float step, shownLo, shownHi;
    };
    const Case cases[] = {
        {"span 8 by a user zoom on a 200 px plot", 260, 0, 8, true, 1, 0, 8},
        {"span 8 set by an owner", 260, 1, 9, false, 2, 0, 10},
        {"a small user span", 260, 0, 4, true, 0.5f, 0, 4},
        {"an empty range becomes min + 1, then widened", 260, 5, 5, false, 2, 4, 6},
        {"an empty exact range", 260, 5, 5, true, 0.5f, 5, 6},
        {"a reversed range", 260, 7, 3, true, 0.5f, 7, 8},
        {"span 100 on a 200 px plot", 260, 0, 100, false, 10, 0, 100},
        {"span 100 on a 64 px plot: labels would not fit", 124, 0, 100, false, 50, 0, 100},
        {"span 600", 260, -300, 300, false, 50, -300, 300},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        grid.setSize(600, c.height);
        grid.setYAxisConfig(dbAxis(0, 10, 2));
        grid.setYAxisRange(c.lo, c.hi, c.exact);
        const auto& y = grid.getYAxisConfig();
        EXPECT_EQ(y.step, c.step);
        EXPECT_EQ(y.minValue, c.shownLo);
        EXPECT_EQ(y.maxValue, c.shownHi);
        EXPECT_TRUE(grid.isRangeSetExplicitly());
    }

    // Not finite: nothing changes.
    grid.setSize(600, 260);
    grid.setYAxisRange(notANumber, 5, false);
    EXPECT_EQ(grid.getYAxisConfig().minValue, -300);

    // Another unit keeps its step.
    grid.setYAxisConfig({0, 100, 7, "%", false});
    grid.setYAxisRange(0, 8, true);
    EXPECT_EQ(grid.getYAxisConfig().step, 7);

    // A layout pass chooses the step again and widens the range to it.
    grid.setYAxisConfig(dbAxis(-3, 5, 1));
    grid.setSize(600, 100); // a 40 px plot: 2 labels at most
    EXPECT_EQ(grid.getYAxisConfig().step, 5);
    EXPECT_EQ(grid.getYAxisConfig().minValue, -5);
    EXPECT_EQ(grid.getYAxisConfig().maxValue, 5);
}

TEST_F(GridFixture, ZoomPanAndLock)
{
    grid.setYAxisConfig(dbAxis(-10, 10, 2, true));
    const juce::Point<float> axis(20, 100);
    for (int i = 0; i < 40; ++i)
        wheel(axis, 2.0f);
    EXPECT_NEAR(grid.getYAxisConfig().maxValue - grid.getYAxisConfig().minValue, 4.0f, 1e-4f);
    EXPECT_TRUE(grid.isYAxisLocked()) << "a zoom locks the axis when lockOnUserChange is set";
    EXPECT_TRUE(grid.getLockButton().lockButton.getToggleState());
    for (int i = 0; i < 80; ++i)
        wheel(axis, -2.0f);
    EXPECT_NEAR(grid.getYAxisConfig().maxValue - grid.getYAxisConfig().minValue, 200.0f, 1e-3f);
    EXPECT_NEAR(grid.getYAxisConfig().minValue + grid.getYAxisConfig().maxValue, 0.0f, 1e-3f) << "centred";

    // The lock button switches it off, which also forgets the explicit range.
    grid.getLockButton().lockButton.triggerClick();
    pumpFor(20);
    EXPECT_FALSE(grid.isYAxisLocked());
    EXPECT_FALSE(grid.isRangeSetExplicitly());

    // A drag on the axis column pans by the span times the moved share of the plot height.
    grid.setYAxisRange(0, 10, true);
    grid.mouseDown(mouseAt(grid, axis));
    ASSERT_TRUE(grid.isPanning());
    grid.mouseDrag(mouseAt(grid, axis.translated(0, 50)));
    EXPECT_NEAR(grid.getYAxisConfig().minValue, 2.5f, 1e-4f);
    EXPECT_NEAR(grid.getYAxisConfig().maxValue, 12.5f, 1e-4f);
    grid.mouseUp(mouseAt(grid, axis.translated(0, 50), {}));
    EXPECT_FALSE(grid.isPanning());

    // Compact: a press does not pan, the wheel still zooms.
    grid.setCompact(true);
    grid.mouseDown(mouseAt(grid, axis));
    EXPECT_FALSE(grid.isPanning());
    const float before = grid.getYAxisConfig().maxValue - grid.getYAxisConfig().minValue;
    wheel(axis, 1.0f);
    EXPECT_LT(grid.getYAxisConfig().maxValue - grid.getYAxisConfig().minValue, before);
    grid.setCompact(false);

    // A percent axis zooms within 10 .. 1000.
    grid.getLockButton().lockButton.setToggleState(false, juce::sendNotificationSync);
    grid.setYAxisConfig({0, 100, 10, "%", false});
    for (int i = 0; i < 80; ++i)
        wheel(axis, 2.0f);
    EXPECT_NEAR(grid.getYAxisConfig().maxValue - grid.getYAxisConfig().minValue, 10.0f, 1e-3f);
    EXPECT_FALSE(grid.isYAxisLocked()) << "no lock without lockOnUserChange";
}

TEST_F(GridFixture, WarpStripAndTheWheelElsewhere)
{
    const auto strip = grid.getWarpStripBounds();
    EXPECT_EQ(strip, juce::Rectangle<int>(45, 235, 100, 20));
    for (int i = 0; i < 20; ++i)
        wheel(strip.getCentre().toFloat(), -1.0f);
    pumpFor(20);
    EXPECT_EQ(grid.getGridWarp(), 1.0f) << "stops at +1";
    for (int i = 0; i < 40; ++i)
        wheel(strip.getCentre().toFloat(), 1.0f);
    pumpFor(20);
    EXPECT_EQ(grid.getGridWarp(), -1.0f) << "stops at -1";

    WheelRecorder parent;
    parent.setSize(600, 260);
    parent.addAndMakeVisible(grid);
    const auto rangeBefore = grid.getYAxisConfig().maxValue;
    wheel({300, 100}, 1.0f);
    EXPECT_EQ(parent.received, 1) << "the plot passes the wheel to the parent";
    EXPECT_EQ(grid.getYAxisConfig().maxValue, rangeBefore);
    parent.removeChildComponent(&grid);
}

TEST_F(GridFixture, WarpParameterFromAnotherThread)
{
    tree = ConvolutionValueTreeState::create(owner);
    auto* warp = tree->getParameter("gridWarp");
    warp->setValueNotifyingHost(warp->convertTo0to1(-0.25f));
    const ParameterModel parameters(ParameterTrees{nullptr, tree.get()});
    grid.attachWarpParameter(parameters.handle(Param::gridWarp));
    EXPECT_EQ(grid.getGridWarp(), -0.25f) << "taken at once";

    std::thread([warp] { warp->setValueNotifyingHost(warp->convertTo0to1(0.5f)); }).join();
    EXPECT_TRUE(pumpUntil([&] { return std::abs(grid.getGridWarp() - 0.5f) < 1e-4f; }));
    EXPECT_NEAR(grid.getWarpSlider().getValue(), 0.5, 1e-4);

    // The strip writes the parameter through its attachment.
    for (int i = 0; i < 2; ++i)
        wheel(grid.getWarpStripBounds().getCentre().toFloat(), -1.0f);
    pumpFor(30);
    EXPECT_NEAR(warp->convertFrom0to1(warp->getValue()), 1.0f, 1e-4f);

    // A grid gone before the posted value arrives is not touched.
    {
        GridComponent shortLived;
        shortLived.attachWarpParameter(parameters.handle(Param::gridWarp));
        std::thread([warp] { warp->setValueNotifyingHost(warp->convertTo0to1(-0.75f)); }).join();
    }
    pumpFor(30);
    EXPECT_NEAR(grid.getGridWarp(), -0.75f, 1e-4f);

    // An id that is no float parameter binds nothing.
    GridComponent unbound;
    unbound.attachWarpParameter(parameters.handle(Param::htMode));
    unbound.getWarpSlider().setValue(0.3, juce::sendNotificationSync);
    EXPECT_NEAR(warp->convertFrom0to1(warp->getValue()), -0.75f, 1e-4f);

    // Once the grid lets go of the parameter, it no longer follows it.
    grid.detachWarpParameter();
    std::thread([warp] { warp->setValueNotifyingHost(warp->convertTo0to1(0.1f)); }).join();
    pumpFor(30);
    EXPECT_NEAR(grid.getGridWarp(), -0.75f, 1e-4f);
}

TEST_F(GridFixture, PaintsTheZeroLineAndTheHover)
{
    grid.setCardStyle(true);
    grid.setYAxisConfig(dbAxis(-10, 10, 5));
    const auto image = render(grid);
    const int y0 = juce::roundToInt(grid.valueToY(0.0f)); // the 2 px zero line covers this row
    EXPECT_EQ(y0, 130);
    EXPECT_EQ(image.getPixelAt(333, y0), TemplateConstantsV2::Graph::ZERO_LINE);
    EXPECT_EQ(image.getPixelAt(333, 20).getAlpha(), 0) << "nothing above the plot away from the labels";

    grid.mouseMove(mouseAt(grid, {20, 20}, {}));
    const auto hovered = render(grid);
    EXPECT_NE(hovered.getPixelAt(10, 5), image.getPixelAt(10, 5)) << "the axis column lights up on hover";
    EXPECT_EQ(hovered.getPixelAt(300, 5), image.getPixelAt(300, 5));
}

TEST_F(GridFixture, FrequencyLabelsAtTheAxisEndsStayUnderThePlot)
{
    grid.setYAxisConfig(dbAxis(-10, 10, 5));
    const auto plot = grid.getPlotBounds().toNearestInt();
    const auto image = render(grid);
    bool lastDrawn = false, firstDrawn = false;
    // The label row, clear of the level labels that end at the plot's bottom.
    for (int y = plot.getBottom() + 10; y < plot.getBottom() + 22; ++y)
    {
        for (int x = plot.getRight() + 1; x < grid.getWidth(); ++x)
            ASSERT_EQ(image.getPixelAt(x, y).getAlpha(), 0) << "20k past the plot's right edge at " << x << "," << y;
        for (int x = 0; x < plot.getX() - 1; ++x)
            ASSERT_EQ(image.getPixelAt(x, y).getAlpha(), 0) << "20 past the plot's left edge at " << x << "," << y;
        for (int x = plot.getRight() - 24; x <= plot.getRight(); ++x)
            lastDrawn = lastDrawn || image.getPixelAt(x, y).getAlpha() > 0;
        for (int x = plot.getX(); x < plot.getX() + 16; ++x)
            firstDrawn = firstDrawn || image.getPixelAt(x, y).getAlpha() > 0;
    }
    EXPECT_TRUE(lastDrawn) << "20k is drawn, ending at the plot's right edge";
    EXPECT_TRUE(firstDrawn) << "20 is drawn, starting at the plot's left edge";
}

// On a narrow graph the frequency labels never touch ("50100200"): one that would come within a
// few pixels of its neighbour is left out, and the axis's two ends stay.
TEST_F(GridFixture, FrequencyLabelsThatWouldTouchAreLeftOut)
{
    grid.setYAxisConfig(dbAxis(-10, 10, 5));
    for (const int width : {180, 260, 600})
    {
        SCOPED_TRACE(width);
        grid.setSize(width, 160);
        const auto plot = grid.getPlotBounds().toNearestInt();
        const auto image = render(grid);
        std::vector<juce::Range<int>> runs;
        for (int x = 0; x < grid.getWidth(); ++x)
        {
            bool ink = false;
            for (int y = plot.getBottom() + 10; y < plot.getBottom() + 22 && !ink; ++y)
                ink = image.getPixelAt(x, y).getAlpha() > 40;
            if (!ink)
                continue;
            if (!runs.empty() && x - runs.back().getEnd() < 3)
                runs.back().setEnd(x + 1);
            else
                runs.push_back({x, x + 1});
        }
        ASSERT_GE(runs.size(), 2u);
        const juce::Font font(12.0f);
        for (const auto& run : runs)
            EXPECT_LE(run.getLength(), (int) std::ceil(font.getStringWidthFloat("20k")) + 1)
                << "two labels read as one at " << run.getStart();
        EXPECT_LE(runs.front().getStart(), plot.getX() + 2) << "20 stays";
        EXPECT_GE(runs.back().getEnd(), plot.getRight() - 2) << "20k stays";
    }
}
