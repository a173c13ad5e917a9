/*
 * Checks what a ControlPanel puts into a TargetRegistry: which ids appear, which component each
 * one leads to, and whether a value can be read or written through it. The tests share one
 * fixture, whose panel and registry both work on the same processor's parameters. Each test calls
 * registerDemoTargets and then queries the registry. Registering again on the same registry
 * replaces what an id led to before, and the lookup test depends on this after it changes the
 * columns.
 */
#include "desktop/ControlPanel.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "tests/common/TempHome.h"
#include "ui/demo/TargetRegistry.h"
#include "ui/widgets/HorizontalButton.h"

#include <gtest/gtest.h>

using namespace tessaly::test;

namespace
{
class ControlTargets : public ::testing::Test
{
protected:
    // Members are built from top to bottom and destroyed in reverse. The temporary home therefore
    // stands before the processor starts and outlives it, and the registry and panel can take the
    // processor's parameters. Keep this order.
    TempHome home;
    ONYRLimiterAudioProcessor processor;
    TargetRegistry registry{&processor.models().parameters};
    ControlPanel panel{processor.models().parameters};
};
} // namespace

TEST_F(ControlTargets, EveryColumnAndTheHundredAndFourControlsRegisterOnTheMainTree)
{
    panel.registerDemoTargets(registry);
    const auto ids = registry.getTargetIds();
    // The count is exact, 124 ids in all, so adding or dropping a single target in the panel has
    // to be matched here.
    EXPECT_EQ(ids.size(), 13 + 7 + 104);
    EXPECT_TRUE(registry.hasTarget("panel.control.autoColumnMvp2"));
    // The prefix of an id does not tell its type: these start with "toggle" and still have to be
    // reported as sliders.
    for (const char* id :
         {"toggle.control.peakDetection", "toggle.auto.outputLeveling", "toggle.auto.mvp2.outputLeveling",
          "toggle.control.multiband", "toggle.control.softOutToggle", "toggle.control.safety"})
        EXPECT_EQ(registry.getTargetInfo(id)["type"].toString(), "slider") << id;
    // One component stands under two ids, which is why the count without columns below is one
    // higher than the number of components.
    EXPECT_EQ(registry.getComponent("toggle.global.attackReleaseScaleNew"),
              registry.getComponent("toggle.multiband.attackReleaseScaleNew"));

    auto* maxGain = processor.getMainTree().getParameter("outMaxGainDb");
    ASSERT_NE(maxGain, nullptr);
    // The registry works in the parameter's own units, while the parameter's getValue returns 0 to
    // 1. A quarter of the normalised range is converted to those units for the write and again for
    // the comparison.
    const double target = maxGain->convertFrom0to1(0.25f);
    EXPECT_TRUE(registry.setValue("control.auto.maxGain", target));
    EXPECT_NEAR(maxGain->convertFrom0to1(maxGain->getValue()), target, 1e-3);
    EXPECT_NEAR(static_cast<double>(registry.getValue("control.auto.maxGain")), target, 1e-3);

    const char* undeclared[] = {"control.global.channelLink",
                                "control.global.bufferLength",
                                "control.global.holdSamples",
                                "toggle.control.peakDetection",
                                "control.pass1.simple.makeupGain",
                                "control.pass1.enhanced.biquadCutoff",
                                "control.multiband.toneBalance",
                                "control.multiband.freqResponse",
                                "control.multiband.reconKPower",
                                "control.multiband.freqAttack",
                                "control.multiband.freqRelease",
                                "control.pass2.simple.makeupGain",
                                "control.pass2.enhanced.biquadCutoff",
                                "control.auto.refMode",
                                "control.safety.attack",
                                "control.safety.release",
                                "control.safety.knee",
                                "control.pass2.type",
                                "control.multiband.reconMethod"};
    for (const char* id : undeclared)
    {
        // The id has to exist before the next two checks mean anything: a void value and a refused
        // write should come from a target without a value, not from an unknown id.
        ASSERT_TRUE(registry.hasTarget(id)) << id;
        EXPECT_TRUE(registry.getValue(id).isVoid()) << id;
        EXPECT_FALSE(registry.setValue(id, 1.0)) << id;
    }
}

TEST_F(ControlTargets, WithoutColumnsOnlyTheDirectControlsRegister)
{
    // Registration has to step over null columns. Only the targets that do not depend on a column
    // are left.
    panel.columns.fill(nullptr);
    panel.registerDemoTargets(registry);
    EXPECT_EQ(registry.getTargetIds().size(), 21) << "twenty components, the attack/release toggle under two ids";
    for (const auto& id : registry.getTargetIds())
        EXPECT_FALSE(id.startsWith("column.") || id.startsWith("panel.")) << id;
}

TEST_F(ControlTargets, ListLookupsTakeTheFirstPresentEntryAndChildLookupsTheLastButton)
{
    auto& onyr = *panel.columns[1];
    juce::Slider second;
    // The two lists are matched by index, so a slider and its parameter id are pushed together.
    // The same parameter now stands at index 0 and at the end.
    onyr.sliders.push_back(&second);
    onyr.sliderParameters.push_back("attackLimiter1Slot1");
    auto* first = onyr.sliders[0];
    panel.registerDemoTargets(registry);
    EXPECT_EQ(registry.getComponent("control.pass1.attack"), first);
    // With the first entry null the lookup has to go on to the next match instead of returning
    // nothing.
    onyr.sliders[0] = nullptr;
    panel.registerDemoTargets(registry);
    EXPECT_EQ(registry.getComponent("control.pass1.attack"), &second);

    auto& standard = *panel.columns[3];
    HorizontalButton later("later");
    later.setName("standardAutoEnvModeL1S1");
    juce::TextButton notHorizontal("plain");
    notHorizontal.setName("standardAutoEnvModeL1S1");
    // Both buttons carry the searched name. The plain TextButton is added last but is not a
    // HorizontalButton, so the lookup passes over it and takes the one before it.
    standard.addChildComponent(later);
    standard.addChildComponent(notHorizontal);
    panel.registerDemoTargets(registry);
    EXPECT_EQ(registry.getComponent("toggle.pass1.standard.autoEnvMode"), &later);
    standard.removeChildComponent(&later);
    standard.removeChildComponent(&notHorizontal);
    // The panel outlives this function's locals, so the pointer to the local slider is taken out
    // again, along with its parameter id to keep the lists equally long.
    onyr.sliders.pop_back();
    onyr.sliderParameters.pop_back();
}
