// The account view: the drawer look and its hand-down to the account page, the pages that
// switchSubView shows, and the targets that follow the page shown.

#include "common/LocaleManager.h"
#include "common/MobileDemoTargetIds.h"
#include "chrome/MobileAccountContentView.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "tests/common/TempHome.h"
#include "tests/support/MessagePump.h"
#include "ui/demo/TargetRegistry.h"

#include <gtest/gtest.h>

namespace
{
using namespace tessaly::test;

// Both tests drive one real view built on a real processor's models, 390 by 640. They reach its
// pages by number through switchSubView: 0 is the account page, 1 the settings, and 2 a page that
// shows neither.
struct AccountView : ::testing::Test
{
    AccountView()
    {
        LocaleManager::getInstance().loadLocale("en");
        view = std::make_unique<MobileAccountContentView>(processor.models());
        view->setBounds(0, 0, 390, 640);
    }
    ~AccountView() override
    {
        // The view goes first and the queue is pumped after it, so calls it left waiting run while
        // the processor and the temporary home still exist.
        view.reset();
        pumpFor(10);
    }
    // Declared before the processor, so the temporary home is in place when the processor is
    // constructed and outlives it.
    TempHome home;
    ONYRLimiterAudioProcessor processor;
    std::unique_ptr<MobileAccountContentView> view;
};

TEST_F(AccountView, DrawerStyleReachesTheAccountPageAndSwitchSubViewShowsOnePage)
{
    EXPECT_FALSE(view->isDrawerStyle());
    EXPECT_TRUE(view->paintsSurface());
    view->setDrawerStyle(true);
    EXPECT_TRUE(view->isDrawerStyle());
    EXPECT_TRUE(view->getAccountPanel()->drawerStyle);
    EXPECT_FALSE(view->paintsSurface()) << "no fill and no border in a drawer";
    view->setDrawerStyle(false);
    EXPECT_FALSE(view->getAccountPanel()->drawerStyle);
    EXPECT_TRUE(view->paintsSurface());

    std::vector<int> told;
    view->onSubViewChanged = [&](MobileAccountContentView::SubView v) { told.push_back(v); };
    // Two steps up from a panel: first the viewport's inner content holder, then the viewport
    // itself, whose own visible flag the page switch sets.
    auto* accountViewport = view->getAccountPanel()->getParentComponent()->getParentComponent();
    auto* settingsViewport = view->getSettingsPanel()->getParentComponent()->getParentComponent();
    struct Case
    {
        int page;
        bool account, settings;
    };
    for (const auto& c : {Case{1, false, true}, Case{0, true, false}, Case{2, false, false}})
    {
        view->switchSubView(static_cast<MobileAccountContentView::SubView>(c.page));
        EXPECT_EQ(accountViewport->isVisible(), c.account) << c.page;
        EXPECT_EQ(settingsViewport->isVisible(), c.settings) << c.page;
    }
    EXPECT_EQ(told, (std::vector<int>{1, 0, 2}));
    // Page 2 is showing by now, so the settings panel must keep at least the view's height even
    // while hidden.
    EXPECT_GE(view->getSettingsPanel()->getHeight(), 640);
}

TEST_F(AccountView, TargetsFollowThePageShown)
{
    namespace Ids = MobileDemoTargetIds;
    // Each call registers into a fresh registry, so ids from the page asked for before cannot
    // linger in the result.
    auto targetsFor = [&](int page) {
        view->switchSubView(static_cast<MobileAccountContentView::SubView>(page));
        TargetRegistry registry(nullptr);
        view->registerDemoTargets(registry);
        return registry.getTargetIds();
    };
    const auto account = targetsFor(0);
    EXPECT_TRUE(account.contains(Ids::Panel::accountView));
    EXPECT_FALSE(account.contains(Ids::Panel::settingsPanel));
    const auto settings = targetsFor(1);
    EXPECT_TRUE(settings.contains(Ids::Panel::accountView));
    EXPECT_TRUE(settings.contains(Ids::Panel::settingsPanel));
    EXPECT_TRUE(settings.contains(Ids::Control::settingsLanguage));
    // The view's own id is the one target both pages share; every other account id must be gone.
    for (const auto& id : account)
        if (id != Ids::Panel::accountView)
        {
            EXPECT_FALSE(settings.contains(id)) << id << ": an account-page target while settings are shown";
        }
    // Without this the loop above could pass by having nothing to compare.
    EXPECT_GT(account.size(), 1) << "the account page's own targets";
    const auto neither = targetsFor(2);
    EXPECT_EQ(neither, juce::StringArray{Ids::Panel::accountView});
}
} // namespace
