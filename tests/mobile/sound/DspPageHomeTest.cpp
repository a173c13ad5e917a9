// The Sound home page on the real processor's trees: the essentials panel's height in a tall and a
// short page, collapsing to the prompt strip, the one-time section build, the hidden top inbox card
// and the intro target.

#include "processor/ProcessorModels.h"
#include "common/LocaleManager.h"
#include "common/MobileDemoTargetIds.h"
#include "chrome/MobileDspInboxPanel.h"
#include "chrome/MobileDspModulesPanel.h"
#include "chrome/MobileDspTopPanel.h"
#include "mobile/sound/DspPageHome.h"
#include "mobile/sound/MobileDspIntroPanel.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"
#include "ui/demo/TargetRegistry.h"
#include "ui/widgets/MobileStepperPreferences.h"

#include <gtest/gtest.h>

namespace
{
using namespace tessaly::test;

// Drives the home page against a real processor and reads the resulting layout back from its
// content component. The fixture builds the page in a fixed order: locale and stored intro
// preference first, then the strip, the sections, the inbox and finally the main panel. The tests
// then resize or collapse the page and compare child bounds and visibility, or reach it through a
// target registry as a demonstration would. The strip and main panel are owned by the fixture, so
// the page only borrows them and has to go first.
struct SoundHomePage : ::testing::Test
{
    SoundHomePage()
    {
        LocaleManager::getInstance().initialize("en");
        MobileStepperPreferences::setSoundIntroCollapsed(true);
        strip = std::make_unique<MobileDspTopPanel>();
        page = std::make_unique<DspPageHome>();
        page->setTopPanel(strip.get());
        page->attachSectionPanels(processor.models().parameters, processor.getConvolutionProcessor());
        page->attachInbox(processor.getInboxRegistry());
        page->setMainPanel(&mainPanel);
    }
    ~SoundHomePage() override
    {
        // Deleting the page before the pump means messages it left queued are delivered while the
        // processor and JUCE are still alive, but with no page behind them.
        page.reset();
        pumpFor(10);
    }

    /** The sum of every section's height and gap but the essentials panel's. */
    int othersHeight()
    {
        // Hidden children add neither height nor gap. The extra 10 at the end is the one gap that
        // belongs to no child, since n children stacked with space above and below need n + 1
        // gaps.
        int total = 0;
        for (auto* child : page->getContent().getChildren())
            if (child->isVisible() && child != &mainPanel)
                total += child->getHeight() + 10;
        return total + 10;
    }

    // Declared first so that it is destroyed last: each component and the processor below needs
    // JUCE's message manager during its own teardown.
    juce::ScopedJuceInitialiser_GUI juceInit;
    TempHome home;
    ONYRLimiterAudioProcessor processor;
    juce::Component mainPanel;
    std::unique_ptr<MobileDspTopPanel> strip;
    std::unique_ptr<DspPageHome> page;
};
} // namespace

TEST_F(SoundHomePage, TheEssentialsPanelFillsATallPageAnd404InAShortOne)
{
    page->setSize(360, 700);
    EXPECT_EQ(mainPanel.getHeight(), 404);
    EXPECT_GT(page->getContent().getHeight(), 700);
    // The strip keeps 15 px on both sides and ends at 10 + 60 = 70, so the panel starts at 80. The
    // width is taken from the content, not from the page's 360, because the two may differ.
    EXPECT_EQ(strip->getBounds(), juce::Rectangle<int>(15, 10, page->getContent().getWidth() - 30, 60));
    EXPECT_EQ(mainPanel.getY(), strip->getBottom() + 10);

    page->setSize(360, 2600);
    EXPECT_EQ(page->getContent().getHeight(), 2600);
    EXPECT_GT(mainPanel.getHeight(), 404);
    // The panel takes up all the slack: its height, its own gap and the other sections add up to
    // exactly the page, leaving nothing to scroll.
    EXPECT_EQ(mainPanel.getHeight() + 10 + othersHeight(), 2600);
}

TEST_F(SoundHomePage, CollapsingLeavesOnlyTheStripScrolledUp)
{
    page->setSize(360, 500);
    // Scrolling down first gives the zero check below its meaning; an untouched view would already
    // be at the top.
    page->getViewport().setViewPosition(0, 300);
    page->setCollapsed(true);
    EXPECT_EQ(page->getViewport().getViewPositionY(), 0);
    EXPECT_EQ(page->getContent().getHeight(), 500); // 70, or the page when taller
    for (auto* child : page->getContent().getChildren())
        EXPECT_EQ(child->isVisible(), child == strip.get()) << child->getName();
    page->setCollapsed(false);
    EXPECT_TRUE(page->getIntro()->isVisible());
    if (auto* inbox = page->getTopInbox())
    {
        // Expanding must not simply show every child: the inbox card goes back to what its own
        // state asks for.
        EXPECT_EQ(inbox->isVisible(), inbox->isShown());
    }
}

TEST_F(SoundHomePage, SectionsAreBuiltOnceAndTheIntroTargetOnlyActsOnAChange)
{
    auto* intro = page->getIntro();
    // A different model and a null convolution processor make the second attach distinguishable;
    // the unchanged pointer shows that it did not replace the intro panel.
    const ParameterModel another(ParameterTrees{&processor.getMainTree()});
    page->attachSectionPanels(another, nullptr);
    EXPECT_EQ(page->getIntro(), intro);

    // Starting at -1 tells a callback that never ran from one that passed index 0.
    int moduleSheet = -1, essentials = 0;
    page->onOpenModuleSheet = [&](int index) { moduleSheet = index; };
    page->onOpenHearingEssentials = [&] { ++essentials; };
    TargetRegistry registry(&processor.models().parameters);
    page->registerDemoTargets(registry);
    namespace Ids = MobileDemoTargetIds;
    registry.trigger(Ids::Button::moduleCrossfeed);
    EXPECT_EQ(moduleSheet, 4);
    registry.trigger(Ids::Button::moduleHearingEssentials);
    EXPECT_EQ(essentials, 1);

    page->setSize(360, 700);
    // The baseline needs a laid-out page. The fixture stored the intro as collapsed, so writing
    // false repeats the current state and must keep this height, while true opens it, stores the
    // preference and makes it taller.
    const auto introHeight = intro->getHeight();
    EXPECT_FALSE((bool) registry.getValue(Ids::Control::soundIntroOpen));
    registry.setValue(Ids::Control::soundIntroOpen, false);
    EXPECT_EQ(intro->getHeight(), introHeight);
    registry.setValue(Ids::Control::soundIntroOpen, true);
    EXPECT_FALSE(MobileStepperPreferences::isSoundIntroCollapsed());
    EXPECT_GT(intro->getHeight(), introHeight); // the page laid itself out again
}
