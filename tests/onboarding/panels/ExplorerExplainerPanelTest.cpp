// The explorer explainer: the compact and normal layouts, the 450 px feature column, a panel too
// short for its content, the imported pathway's texts and the two choices.

#include "onboarding/ExplorerExplainerPanel.h"

#include "common/OnboardingDemoTargetIds.h"
#include "tests/onboarding/panels/PanelTestSupport.h"
#include "ui/demo/TargetRegistry.h"

namespace
{
using namespace tessaly::test;

// The host outlives the panel and carries the compact flag that the panel's layout follows. The
// panel has no size until a test sets one.
class ExplorerExplainerPanelTest : public ::testing::Test
{
protected:
    ExplorerExplainerPanelTest() { host.addAndMakeVisible(panel); }
    EnglishTexts english;
    CompactHost host;
    ExplorerExplainerPanel panel;
};

TEST_F(ExplorerExplainerPanelTest, TheFeatureColumnIs450WideAndCentredFrom451Up)
{
    struct Case
    {
        int panelWidth;
        int itemX, itemWidth;
    };
    // The inner width is the panel's less 2 x 40.
    const Case cases[] = {{530, 40, 450}, {531, 40, 451}, {700, 40 + 85, 450}, {400, 40, 320}};
    // Whatever exceeds 450 is halved in whole pixels and taken off both sides. At 700 the inner
    // width is 620, so 170 / 2 = 85 moves the column to 125. At 531 half of 1 is 0, so the item
    // keeps all 451 px. At 400 the inner 320 is below the limit and is used whole.
    for (const auto& c : cases)
    {
        panel.setBounds(0, 0, c.panelWidth, 900);
        for (auto* item : {panel.hearingItem.get(), panel.soundItem.get(), panel.anytimeItem.get()})
        {
            EXPECT_EQ(item->getX(), c.itemX) << c.panelWidth;
            EXPECT_EQ(item->getWidth(), c.itemWidth) << c.panelWidth;
        }
    }
    // The last case leaves the panel 400 px wide, so these checks also show that a narrow panel
    // alone does not bring in the compact layout.
    EXPECT_FALSE(panel.isTransparent());
    EXPECT_FLOAT_EQ(panel.getBorderThickness(), 1.0f);
    EXPECT_TRUE(panel.soundItem->isVisible());
    // Two columns: 220 x 48 buttons under their descriptions.
    EXPECT_EQ(panel.essentialsButton->getWidth(), 220);
    EXPECT_EQ(panel.essentialsButton->getY(), panel.advancedButton->getY());
    EXPECT_LT(panel.essentialsButton->getX(), panel.advancedButton->getX());
}

TEST_F(ExplorerExplainerPanelTest, TheCompactLayoutDropsTheFrameAndTheMiddleItemAndStacksTheChoices)
{
    // The flag is set before the bounds, so the layout that the resize triggers already sees a
    // compact host.
    host.compact = true;
    panel.setBounds(0, 0, 390, 760);
    EXPECT_TRUE(panel.isTransparent());
    EXPECT_FLOAT_EQ(panel.getBorderThickness(), 0.0f);
    EXPECT_FALSE(panel.soundItem->isVisible());
    // The compact margin is 20 px, not 40: 390 - 2 x 20 = 350.
    EXPECT_EQ(panel.hearingItem->getWidth(), 350);
    for (auto* button : {panel.essentialsButton.get(), panel.advancedButton.get()})
    {
        EXPECT_EQ(button->getWidth(), 200);
        EXPECT_EQ(button->getHeight(), 48);
        // Centred in the inner width: 20 + 175 - 100 = 95.
        EXPECT_EQ(button->getX(), 20 + 350 / 2 - 100);
    }
    EXPECT_GT(panel.advancedButton->getY(), panel.essentialsButton->getBottom());
    EXPECT_GT(panel.advancedDescription.getY(), panel.essentialsButton->getY());
}

TEST_F(ExplorerExplainerPanelTest, NegativeSlackStartsTheStackAtTheMarginAndClipsTheRest)
{
    panel.setBounds(0, 0, 880, 240);
    // The content is taller than 240 px, so centring it would give a negative offset. The stack
    // starts at the 40 px margin instead, and the title keeps its full height.
    EXPECT_EQ(panel.titleLabel.getY(), 40);
    EXPECT_EQ(panel.titleLabel.getHeight(), 50);
    int lowest = 0;
    for (auto* child : panel.getChildren())
    {
        // Rows that no longer fit must shrink to zero height and never go negative, and none may
        // start below the panel's bottom edge.
        EXPECT_GE(child->getHeight(), 0);
        lowest = juce::jmax(lowest, child->getY());
    }
    EXPECT_LE(lowest, 240);
    EXPECT_EQ(panel.modeTitleLabel.getHeight(), 0);

    // With room to spare the stack is centred: the title moves down.
    panel.setBounds(0, 0, 880, 1400);
    EXPECT_GT(panel.titleLabel.getY(), 40);
}

TEST_F(ExplorerExplainerPanelTest, TheImportedPathwayChangesTheSubtitleAndTwoItems)
{
    // Taken before the switch, because the middle item is the one whose title must not change.
    const auto soundTitle = panel.soundItem->title;
    EXPECT_EQ(panel.subtitleLabel.getText(), "Here's what we do to make your music sound better");
    panel.setImportPathway(true);
    EXPECT_EQ(panel.subtitleLabel.getText(), "Your sound is built from the hearing test you brought");
    EXPECT_EQ(panel.hearingItem->title, "Built From Your Hearing Test");
    EXPECT_EQ(panel.anytimeItem->title, "Highest Pitches Are Estimated");
    EXPECT_EQ(panel.anytimeItem->description, "Take the Tessaly hearing test at any time to measure them");
    EXPECT_EQ(panel.soundItem->title, soundTitle);
    // Switching back has to restore the normal texts on the same item objects.
    panel.setImportPathway(false);
    EXPECT_EQ(panel.hearingItem->title, "Personalized to Your Hearing");
    EXPECT_EQ(panel.essentialsButton->getButtonText(), "ESSENTIALS");
}

TEST_F(ExplorerExplainerPanelTest, TheChoicesReachTheEditorAndATriggerAfterDeletionDoesNothing)
{
    panel.setBounds(0, 0, 880, 700);
    click(*panel.essentialsButton); // no callback yet
    int essentials = 0, advanced = 0;
    panel.onChooseEssentials = [&] { ++essentials; };
    panel.onChooseAdvanced = [&] { ++advanced; };
    click(*panel.essentialsButton);
    TargetRegistry registry(nullptr);
    panel.registerDemoTargets(registry);
    EXPECT_TRUE(registry.trigger(OnboardingDemoTargetIds::Onboarding::Explorer::advancedBtn));
    pumpFor(10);
    // The click made before the callbacks were set is not kept for later, so only the second one
    // counts.
    EXPECT_EQ(essentials, 1);
    EXPECT_EQ(advanced, 1);

    // A separate registry keeps the short-lived panel's targets from replacing those of the
    // fixture's panel.
    TargetRegistry other(nullptr);
    {
        ExplorerExplainerPanel doomed;
        doomed.registerDemoTargets(other);
    }
    // The registry still holds the target although its panel is deleted. The press must reach
    // nothing, and the pump after it runs anything it may have posted.
    other.trigger(OnboardingDemoTargetIds::Onboarding::Explorer::simpleBtn);
    pumpFor(10);
}
} // namespace
