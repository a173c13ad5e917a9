/*
 * Checks the desktop module panels mostly through the string ids they register in a TargetRegistry
 * that points at a real processor's parameters. A test writes or triggers an id, lets the message
 * loop run where the click may be posted, and reads a counter hooked to the button's onClick. The
 * overlay test swaps the panel's clock for a local variable and calls the timer callback by hand,
 * so its fade needs no waiting. The language test changes the shared LocaleManager, so the table
 * must be loaded before panels are built, and it ends with English loaded.
 */
#include "processor/ProcessorModels.h"
#include "common/LocaleManager.h"
#include "desktop/MeterSections.h"
#include "desktop/ModulePanels.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"
#include "ui/demo/TargetRegistry.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace tessaly::test;

namespace
{
/** A registry on a real processor's trees. */
class ModuleTargets : public ::testing::Test
{
protected:
    ModuleTargets() : registry(&processor.models().parameters) { window.setSize(800, 600); }
    // Members are built in this order and destroyed in reverse: home exists before the processor,
    // and the processor before the registry, which keeps a pointer into its parameters.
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
    // The index is captured by value because the loop variable is gone when the click arrives; the
    // array is captured by reference so the counts can be read afterwards.
    for (size_t i = 0; i < 6; ++i)
        graph.selectorButtons[i]->onClick = [&clicks, i] { ++clicks[i]; };
    registry.trigger("button.macroGraph.selectorA");
    pumpFor(20);
    // The selectors are ordered 1, 2, 3, 4, A, B, so selectorA is index 4 and only the fifth
    // counter moves.
    EXPECT_EQ(clicks, (std::array<int, 6>{0, 0, 0, 0, 1, 0}));

    LimiterSlotPanel slot;
    window.addAndMakeVisible(slot);
    slot.setBounds(0, 200, 800, 200);
    slot.registerDemoTargets(registry);
    int pass2 = 0;
    slot.pass2NavButton->onClick = [&pass2] { ++pass2; };
    auto* parameter = processor.getMainTree().getParameter("pass2NavButton");
    ASSERT_NE(parameter, nullptr);
    // Puts the parameter at off first, so that the write of 0 below matches the present state and
    // must not click, while the later write of 1 is a real change and clicks once.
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
    // Held by pointer so the panel can be destroyed halfway through the test while the registry
    // still knows its ids.
    auto overlay = std::make_unique<DeviceOverlayPanel>();
    juce::int64 now = 1000;
    // The lambda reads the variable by reference, so assigning it moves the panel's time.
    overlay->clock = [&now] { return now; };
    window.addChildComponent(*overlay);

    overlay->hide();
    EXPECT_FALSE(overlay->isFadeRunning()) << "hidden and transparent: nothing";

    // Sets up a half-faded panel by hand. It already counts as not shown, but its opacity is above
    // zero, so hide() still has something to fade and takes its start time, 2000, from the clock.
    overlay->shown = false;
    overlay->opacity = 0.5f;
    now = 2000;
    overlay->hide();
    EXPECT_TRUE(overlay->isFadeRunning());
    EXPECT_EQ(overlay->animationStartMs, 2000);
    // The elapsed time now equals the fade length exactly. One timer call at that point must
    // finish the fade, with opacity at exactly zero and the component invisible.
    now = 2000 + DeviceOverlayPanel::fadeMs;
    overlay->timerCallback();
    EXPECT_EQ(overlay->opacity, 0.0f);
    EXPECT_FALSE(overlay->isVisible());

    overlay->show();
    EXPECT_TRUE(overlay->isShowing());
    // No time passes and no timer call is made after this hide, so the showing flag and the
    // content must change at once, without waiting for the fade.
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
    // The toggle was on just before the panel was destroyed. The registry outlives it, and a read
    // of the id must now convert to false instead of reaching the dead button.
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

TEST_F(ModuleTargets, ModuleWordsComeFromTheTablesAndFollowTheLanguage)
{
    auto& locale = LocaleManager::getInstance();
    // Loaded before the panels are built: nothing calls relabel before the first checks, so the
    // words must come from construction.
    locale.loadLocale("jp");
    LimiterSlotPanel slot;
    MacroGraphPanel graph;
    MacroDesktopPanel desktop;
    MacroPresetSelectorPanel presets;
    MacroCurveEditor curve;
    DriveReductionEditor drive;
    MultibandEditorPanel multiband;
    DeviceOverlayPanel device;
    // The raw pointers stay valid because the panels that own the buttons are declared earlier and
    // live until the test ends.
    const std::vector<std::pair<HorizontalButton*, const char*>> words = {
        {slot.globalNavButton.get(), "desktop_limiter_global"},
        {slot.pass2NavButton.get(), "desktop_limiter_pass2"},
        {slot.autoNavButton.get(), "desktop_limiter_auto"},
        {slot.safetyNavButton.get(), "desktop_limiter_safety"},
        {graph.addParamButton.get(), "desktop_macro_add"},
        {graph.deleteParamButton.get(), "desktop_macro_delete"},
        {desktop.applyButton.get(), "desktop_macro_apply"},
        {presets.assignButton.get(), "desktop_macro_assign"},
        {presets.clearButton.get(), "desktop_macro_clear"},
        {curve.copyButton.get(), "desktop_macro_copy"},
        {curve.pasteButton.get(), "desktop_macro_paste"},
        {curve.linearButton.get(), "desktop_macro_linear"},
        {drive.simpleTab.get(), "desktop_algorithm_simple"},
        {multiband.enhancedTab.get(), "desktop_algorithm_enhanced"},
        {device.closeButton.get(), "desktop_device_close"},
        {device.persistToggle.get(), "desktop_device_remember"},
    };
    for (const auto& [button, key] : words)
    {
        EXPECT_EQ(button->getButtonText(), locale.getString(key)) << key;
        // Equality alone would also pass if the lookup gave the same bracketed text on both sides,
        // so such a text is ruled out separately.
        EXPECT_FALSE(button->getButtonText().startsWith("[")) << key;
    }
    juce::StringArray selectors;
    for (auto& selector : graph.selectorButtons)
        selectors.add(selector->getButtonText());
    EXPECT_EQ(selectors.joinIntoString(" "), "1 2 3 4 A B") << "symbols read alike in every language";
    EXPECT_EQ(slot.pass2NavButton->getButtonText(), juce::String::fromUTF8("パス2"));
    EXPECT_EQ(slot.getTitle(), juce::String::fromUTF8("リミッター"));
    EXPECT_EQ(multiband.getTitle(), juce::String::fromUTF8("マルチバンド"));

    // Toggled on, a button keeps its word; relabelling follows the new language.
    slot.pass2NavButton->setToggleState(true, juce::dontSendNotification);
    EXPECT_EQ(slot.pass2NavButton->getButtonText(), juce::String::fromUTF8("パス2"));
    locale.loadLocale("en");
    slot.relabel();
    graph.relabel();
    device.relabel();
    EXPECT_EQ(graph.selectorButtons[4]->getButtonText(), "A");
    EXPECT_EQ(slot.pass2NavButton->getButtonText(), "PASS 2");
    EXPECT_EQ(slot.getTitle(), "LIMITER");
    EXPECT_EQ(device.persistToggle->getButtonText(), "REMEMBER");
}
