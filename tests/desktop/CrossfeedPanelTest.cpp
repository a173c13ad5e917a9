/*
 * Checks that the CrossfeedPanel's targets write to the processor's crossfeed tree and lead to the
 * sliders themselves. It then takes the panel's controls away and registers again, which has to
 * leave the panel as the only target.
 */
#include "desktop/CrossfeedPanel.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "tests/common/TempHome.h"
#include "ui/demo/TargetRegistry.h"

#include <gtest/gtest.h>

using namespace tessaly::test;

TEST(CrossfeedTargets, ControlsAreBoundToTheCrossfeedTreeAndAnchoredToTheirSliders)
{
    TempHome home;
    ONYRLimiterAudioProcessor processor;
    auto* tree = processor.getCrossfeedTree();
    ASSERT_NE(tree, nullptr);
    TargetRegistry registry{&processor.models().parameters};
    CrossfeedPanel panel(processor.models().parameters);
    panel.registerDemoTargets(registry);

    auto* enabled = tree->getParameter("cf_enabled");
    ASSERT_NE(enabled, nullptr);
    const bool before = enabled->getValue() > 0.5f;
    // Writing the opposite of the current state makes a missing write visible whatever the default
    // is: from on it writes 0.0, from off 1.0.
    EXPECT_TRUE(registry.setValue("toggle.crossfeed.enabled", before ? 0.0 : 1.0));
    EXPECT_EQ(enabled->getValue() > 0.5f, !before) << "the crossfeed tree's parameter was written";
    EXPECT_EQ(processor.getMainTree().getParameter("cf_enabled"), nullptr);

    ASSERT_NE(panel.rows[3], nullptr);
    EXPECT_EQ(registry.getComponent("control.crossfeed.cutoff"), &panel.rows[3]->slider) << "the slider, not the row";
    // The selector may be absent, and then the id has to come back with an empty parameter id.
    EXPECT_EQ(registry.getTargetInfo("control.crossfeed.targetLevel")["vtsParamId"].toString(),
              panel.targetSelector != nullptr ? "cf_targetSampleRate" : "");

    // Without its controls (their attachments go first, as they refer to them).
    TargetRegistry bare{&processor.models().parameters};
    panel.selectorAttachment.reset();
    for (auto& attachment : panel.toggleAttachments)
        attachment.reset();
    for (auto& row : panel.rows)
        row.reset();
    for (auto& toggle : panel.toggles)
        toggle.reset();
    panel.targetSelector.reset();
    // A second registry is needed because the first one still holds the ids registered while the
    // controls existed.
    panel.registerDemoTargets(bare);
    EXPECT_EQ(bare.getTargetIds(), juce::StringArray("panel.crossfeed"));
}
