/*
 * Checks the navigation panel's demo targets: which ids are registered, when a written value turns
 * into a click, and what the ids do once the panel is gone. The first two tests use a bare panel
 * wired by hand to the processor's parameters, and the last one registers the panel of a full
 * editor so that the effect on the waveform overlay shows as well. Card clicks are waited for
 * through the message loop, while the power toggle and the c5 card are checked straight after the
 * write.
 */
#include "processor/ProcessorModels.h"
#include "desktop/EditorPanels.h"
#include "desktop/ONYRLimiterAudioProcessorEditorV2.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"
#include "ui/demo/TargetRegistry.h"

#include <gtest/gtest.h>

using namespace tessaly::test;

namespace
{
class NavigationTargets : public ::testing::Test
{
protected:
    // The panel is already built by its member initialiser here; without an editor around it, the
    // test has to hand it the parameters itself.
    NavigationTargets() { panel->parameters = &processor.models().parameters; }
    float nav(const char* id) { return processor.getMainTree().getRawParameterValue(id)->load(); }
    // Takes the normalised value, 0 to 1, and notifies listeners. An unknown id would give a null
    // pointer here, so ids must exist in the main tree.
    void setNav(const char* id, float v) { processor.getMainTree().getParameter(id)->setValueNotifyingHost(v); }

    TempHome home;
    ONYRLimiterAudioProcessor processor;
    TargetRegistry registry{&processor.models().parameters};
    std::unique_ptr<NavigationPanel> panel = std::make_unique<NavigationPanel>();
};
} // namespace

TEST_F(NavigationTargets, TwentyEntriesWithEveryCardAndNoneForAnEmptySlot)
{
    panel->registerDemoTargets(registry);
    EXPECT_EQ(registry.getTargetIds().size(), 20);
    EXPECT_FALSE(registry.hasTarget("button.nav.c4"));
    EXPECT_EQ(registry.getTargetInfo("button.nav.inspector")["vtsParamId"].toString(), "right_column_open");

    // A fresh registry is needed because the first one already holds the c2 ids. Emptying the
    // second slot drops both its card and its power toggle, so 20 targets become 18.
    TargetRegistry second{&processor.models().parameters};
    panel->slots[1] = nullptr;
    panel->registerDemoTargets(second);
    EXPECT_EQ(second.getTargetIds().size(), 18);
    EXPECT_FALSE(second.hasTarget("button.nav.c2"));
    EXPECT_FALSE(second.hasTarget("toggle.nav.limiterPower"));
}

TEST_F(NavigationTargets, RouteCardsClickOnlyWhenTheWrittenStateDiffersAndPowerSwitchesOnlyOnChange)
{
    panel->registerDemoTargets(registry);
    int clicks = 0;
    panel->graphsCard.onClick = [&clicks] { ++clicks; };
    // The card's state is read from this parameter, so writing 1 next is no change and writing 0
    // after it is one.
    setNav("nav1_button", 1.0f);
    EXPECT_EQ(static_cast<double>(registry.getValue("button.nav.c1")), 1.0);
    registry.setValue("button.nav.c1", 1);
    pumpFor(30);
    EXPECT_EQ(clicks, 0) << "writing the state the card has clicks nothing";
    registry.setValue("button.nav.c1", 0);
    ASSERT_TRUE(pumpUntil([&clicks] { return clicks == 1; }));

    int powerCalls = 0;
    panel->limiterCard.onPowerToggled = [&powerCalls](bool) { ++powerCalls; };
    // The starting power state is read, not assumed, so the first write is a repeat and the second
    // a change whatever the default is.
    const bool start = panel->limiterCard.getPowerState();
    registry.setValue("toggle.nav.limiterPower", start);
    EXPECT_EQ(powerCalls, 0);
    registry.setValue("toggle.nav.limiterPower", !start);
    EXPECT_EQ(powerCalls, 1);
    EXPECT_EQ(static_cast<bool>(registry.getValue("toggle.nav.limiterPower")), !start);

    // The ids stay in the registry after the panel is destroyed. Reading must give false, and the
    // trigger followed by a run of the message loop must not reach the dead card.
    panel.reset();
    EXPECT_FALSE(static_cast<bool>(registry.getValue("toggle.nav.limiterPower")));
    registry.trigger("button.nav.c2");
    pumpFor(20);
}

TEST_F(NavigationTargets, C5SwitchesTheAdaptiveInputStrictlyAboveHalf)
{
    ONYRLimiterAudioProcessorEditorV2 editor(processor);
    auto& column = *editor.navigationPanel;
    column.registerDemoTargets(registry);
    // 0.51 and 0.5 sit on either side of the threshold: the first opens the input view, the second
    // counts as off and collapses it again.
    registry.setValue("button.nav.c5", 0.51);
    EXPECT_TRUE(column.inputCard.getToggleState());
    EXPECT_EQ(nav("nav5_button"), 1.0f);
    EXPECT_FALSE(editor.waveformContainer->overlay->collapsed) << "the adaptive-gain input view opened";
    registry.setValue("button.nav.c5", 0.5);
    EXPECT_FALSE(column.inputCard.getToggleState());
    EXPECT_EQ(nav("nav5_button"), 0.0f);
    EXPECT_TRUE(editor.waveformContainer->overlay->collapsed);
    EXPECT_FALSE(static_cast<bool>(registry.getValue("button.nav.c5")));

    // The card is off at this point. Two triggers leave it on, so a trigger switches it on and
    // does not flip it; flipping twice would end at off.
    registry.trigger("button.nav.c5");
    registry.trigger("button.nav.c5");
    EXPECT_TRUE(column.inputCard.getToggleState());
    EXPECT_EQ(nav("nav5_button"), 1.0f);
    EXPECT_TRUE(static_cast<bool>(registry.getValue("button.nav.c5")));
}
