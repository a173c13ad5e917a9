#include "desktop/MeterSections.h"
#include "desktop/ModulePanels.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"
#include "ui/demo/TargetRegistry.h"

#include <gtest/gtest.h>

using namespace tessaly::test;

namespace
{
/** A registry on a real processor's trees. */
class ModuleTargets : public ::testing::Test
{
protected:
    ModuleTargets() : registry(&processor.getMainTree(), processor.getConvolutionTree(), nullptr, nullptr)
    {
        window.setSize(800, 600);
    }
    TempHome home;
    ONYRLimiterAudioProcessor processor;
    TargetRegistry registry;
    juce::Component window;
};
} // namespace

TEST_F(ModuleTargets, SelectorTargetsClickTheirIndexAndLimiterNavigationGoesThroughItsParameter)
{
    MacroGraphPanel graph;
    window.addAndMakeVisible(graph);
    graph.setBounds(0, 0, 800, 200);
    graph.registerDemoTargets(registry);
    std::array<int, 6> clicks{};
    for (size_t i = 0; i < 6; ++i)
        graph.selectorButtons[i]->onClick = [&clicks, i] { ++clicks[i]; };
    registry.trigger("button.macroGraph.selectorA");
    pumpFor(20);
    EXPECT_EQ(clicks, (std::array<int, 6>{0, 0, 0, 0, 1, 0}));

    LimiterSlotPanel slot;
    window.addAndMakeVisible(slot);
    slot.setBounds(0, 200, 800, 200);
    slot.registerDemoTargets(registry);
    int pass2 = 0;
    slot.pass2NavButton->onClick = [&pass2] { ++pass2; };
    auto* parameter = processor.getMainTree().getParameter("pass2NavButton");
    ASSERT_NE(parameter, nullptr);
    parameter->setValueNotifyingHost(0.0f);
    registry.setValue("button.limiterSlot.pass2Nav", 0);
    pumpFor(20);
    EXPECT_EQ(pass2, 0) << "already off: nothing";
    registry.setValue("button.limiterSlot.pass2Nav", 1);
    pumpFor(20);
    EXPECT_EQ(pass2, 1);
}

TEST_F(ModuleTargets, DeviceOverlayHideFadesAndThePersistToggleNotifiesAtOnce)
{
    auto overlay = std::make_unique<DeviceOverlayPanel>();
    juce::int64 now = 1000;
    overlay->clock = [&now] { return now; };
    window.addChildComponent(*overlay);

    overlay->hide();
    EXPECT_FALSE(overlay->isFadeRunning()) << "hidden and transparent: nothing";

    overlay->shown = false;
    overlay->opacity = 0.5f;
    now = 2000;
    overlay->hide();
    EXPECT_TRUE(overlay->isFadeRunning());
    EXPECT_EQ(overlay->animationStartMs, 2000);
    now = 2000 + DeviceOverlayPanel::fadeMs;
    overlay->timerCallback();
    EXPECT_EQ(overlay->opacity, 0.0f);
    EXPECT_FALSE(overlay->isVisible());

    overlay->show();
    EXPECT_TRUE(overlay->isShowing());
    overlay->hide();
    EXPECT_FALSE(overlay->isShowing());
    EXPECT_FALSE(overlay->content->isVisible());

    overlay->registerDemoTargets(registry);
    bool heard = false;
    overlay->persistToggle->onClick = [&heard] { heard = true; };
    registry.setValue("toggle.device.persist", 1);
    EXPECT_TRUE(overlay->persistToggle->getToggleState());
    EXPECT_TRUE(heard) << "the setter notifies before it returns";
    EXPECT_TRUE(static_cast<bool>(registry.getValue("toggle.device.persist")));
    overlay.reset();
    EXPECT_FALSE(static_cast<bool>(registry.getValue("toggle.device.persist")));

    MeterContainerWithSliders meters;
    window.addAndMakeVisible(meters);
    meters.registerDriveRowTarget(registry, "button.meter.driveRowToggle");
    registry.trigger("button.meter.driveRowToggle"); // no callback: nothing
    int rows = 0;
    meters.onDriveRow = [&rows] { ++rows; };
    registry.trigger("button.meter.driveRowToggle");
    EXPECT_EQ(rows, 1);
}
