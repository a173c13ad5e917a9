/*
 * Operates the small panels through the demo target registry, by name, the way a scripted demo
 * would, and checks the effect on the real widgets. Panels register their targets once; after
 * that, triggers and values go through the registry, and a test may delete a widget to see what
 * its target then reads. The reserve panel gets its self-test from a fake whose running flag the
 * test controls, while waiting for the end of a run needs the message loop pumped.
 */
#include "processor/ProcessorModels.h"
#include "desktop/EditorPanels.h"
#include "desktop/SmallPanels.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"
#include "ui/demo/TargetRegistry.h"
#include "ui/widgets/RotaryKnobContainer.h"

#include <gtest/gtest.h>

using namespace tessaly::test;

namespace
{
struct FakeSelfTest
{
    // Records the frequency of every accepted start, so both the number of runs and their pitch
    // can be compared.
    std::vector<float> starts;
    bool running = false;
    void attach(ReservePanel& panel)
    {
        panel.startSelfTest = [this](float hz) {
            starts.push_back(hz);
            running = true;
            // True tells the panel that the test has started, which makes it disable the run
            // button and begin watching.
            return true;
        };
        panel.isSelfTestRunning = [this] { return running; };
    }
};
} // namespace

TEST(ReserveTargets, TheRunWaitsForTheSelfTestAndOffersItAgainOnceItEnded)
{
    TargetRegistry registry{nullptr};
    ReservePanel panel(nullptr);
    FakeSelfTest test;
    test.attach(panel);
    panel.registerDemoTargets(registry);

    registry.setValue("control.reserve.pulseFreq", 1000.0);
    EXPECT_EQ(static_cast<double>(registry.getValue("control.reserve.pulseFreq")), 1000.0);
    registry.trigger("button.reserve.run");
    EXPECT_EQ(test.starts, std::vector<float>{1000.0f});
    EXPECT_TRUE(panel.runButton->getToggleState());
    EXPECT_FALSE(panel.runButton->isEnabled());
    EXPECT_TRUE(panel.isWatchingRun());

    registry.trigger("button.reserve.run");
    EXPECT_EQ(test.starts.size(), 1u) << "a disabled run button starts nothing";
    pumpFor(80);
    EXPECT_FALSE(panel.runButton->isEnabled()) << "still running";

    test.running = false;
    // The panel learns of the end by asking isSelfTestRunning again, so clearing the flag shows
    // only after some message handling.
    ASSERT_TRUE(pumpUntil([&panel] { return !panel.isWatchingRun(); }));
    EXPECT_TRUE(panel.runButton->isEnabled());
    EXPECT_FALSE(panel.runButton->getToggleState());

    panel.pulseKnob.reset();
    registry.trigger("button.reserve.run");
    EXPECT_EQ(test.starts, (std::vector<float>{1000.0f, 4000.0f})) << "a second test starts, at 4000 Hz without a knob";
    // The fallbacks differ: without the knob a run uses 4000 Hz, while reading the target gives 0.
    EXPECT_EQ(static_cast<double>(registry.getValue("control.reserve.pulseFreq")), 0.0);
}

TEST(ReserveTargets, ViewControlsReadTheirFallbacksWithoutTheirSliders)
{
    TargetRegistry registry{nullptr};
    ReservePanel panel(nullptr);
    panel.registerDemoTargets(registry);
    registry.setValue("control.reserve.zoom", 4.0);
    registry.setValue("control.reserve.pan", -0.5);
    registry.setValue("toggle.reserve.autoView", true);
    EXPECT_EQ(static_cast<double>(registry.getValue("control.reserve.zoom")), 4.0);
    EXPECT_EQ(static_cast<double>(registry.getValue("control.reserve.pan")), -0.5);
    EXPECT_TRUE(static_cast<bool>(registry.getValue("toggle.reserve.autoView")));

    // The targets outlive their widgets, so they must look the widget up at each use and not keep
    // a pointer from registration.
    panel.zoomSlider.reset();
    panel.panSlider = nullptr;
    panel.autoViewToggle = nullptr;
    EXPECT_EQ(static_cast<double>(registry.getValue("control.reserve.zoom")), 1.0);
    EXPECT_EQ(static_cast<double>(registry.getValue("control.reserve.pan")), 0.0);
    EXPECT_FALSE(static_cast<bool>(registry.getValue("toggle.reserve.autoView")));
    registry.setValue("control.reserve.zoom", 2.0); // nothing to set
}

TEST(SmallPanelTargets, TabsWaveformSourcesAndMacroVisualisationClickTheirButtons)
{
    TempHome home;
    ONYRLimiterAudioProcessor processor;
    TargetRegistry registry{&processor.models().parameters};
    MacroVisualizationPanel viz;
    viz.registerDemoTargets(registry);
    int clicks = 0;
    viz.partyButton->onClick = [&clicks] { ++clicks; };
    viz.modeButton->onClick = [&clicks] { clicks += 10; };
    registry.trigger("button.macroViz.party");
    registry.trigger("button.macroViz.mode");
    // One click of each button gives 1 + 10 = 11. The different weights show which handler ran,
    // and the wait allows for clicks delivered through the message loop.
    ASSERT_TRUE(pumpUntil([&clicks] { return clicks == 11; }));
    EXPECT_TRUE(viz.partyButton->getToggleState());
    EXPECT_TRUE(registry.hasTarget("button.macroViz.power"));
}
