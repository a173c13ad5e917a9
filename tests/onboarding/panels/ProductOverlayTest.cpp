// The product overlay: the 300 ms slide on an injected clock, show during closing, hide when
// hidden, switching tabs while fully in, the placement in small parents, the visibility and title
// of each tab, and the inbox bell's count.

#include "onboarding/TessalyProductOverlayPanel.h"

#include "services/inbox/InboxRegistry.h"
#include "processor/ProcessorModels.h"
#include "common/OnboardingDemoTargetIds.h"
#include "tests/onboarding/panels/PanelTestSupport.h"
#include "ui/demo/TargetRegistry.h"

namespace
{
using namespace tessaly::test;

using Tab = TYTabBarComponent::Tab;

// Runs the overlay by hand: the clock is a plain member and each tick is a direct timerCallback
// call, so a slide stands exactly where nowMs puts it and no message loop has to run.
class ProductOverlayTest : public OnboardingPanelTest
{
protected:
    ProductOverlayTest()
    {
        parent.setSize(920, 700);
        overlay = std::make_unique<TessalyProductOverlayPanel>(processor->models());
        overlay->setClock([this] { return nowMs; });
        parent.addChildComponent(*overlay);
        overlay->onShown = [this] { ++shownCalls; };
        overlay->onHidden = [this] { ++hiddenCalls; };
    }
    // Destroys the overlay before parent, the counters its callbacks write to and the base
    // fixture's processor, whose models it was built on.
    ~ProductOverlayTest() override { overlay.reset(); }

    /** Advances the clock to ms after the start and runs one tick. */
    void tickAt(juce::int64 ms)
    {
        // The offset counts from start, so a test that begins another slide first sets start =
        // nowMs.
        nowMs = start + ms;
        overlay->timerCallback();
    }

    // A large base makes elapsed time differ from absolute time: a slide that read the clock as
    // its elapsed time would be over at the first tick.
    juce::int64 start = 5'000'000;
    juce::int64 nowMs = start;
    juce::Component parent;
    std::unique_ptr<TessalyProductOverlayPanel> overlay;
    int shownCalls = 0, hiddenCalls = 0;
};

TEST_F(ProductOverlayTest, TheSlideTakes300MsAndEndsExactlyOnItsEdges)
{
    overlay->show(Tab::Marketing);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_TRUE(overlay->isTimerRunning());
    tickAt(0);
    EXPECT_FLOAT_EQ(overlay->getProgress(), 0.0f);
    // At progress 0 the card's left edge sits on the parent's right edge, just out of sight.
    EXPECT_EQ(overlay->getX(), 920);
    tickAt(150);
    const float half = overlay->getProgress();
    EXPECT_GT(half, 0.5f); // the curve eases out
    EXPECT_LT(half, 1.0f);
    tickAt(299);
    EXPECT_LT(overlay->getProgress(), 1.0f);
    EXPECT_EQ(shownCalls, 0);
    tickAt(317); // a late tick still lands on 1
    EXPECT_FLOAT_EQ(overlay->getProgress(), 1.0f);
    EXPECT_FALSE(overlay->isTimerRunning());
    EXPECT_EQ(shownCalls, 1);
    // Fully in, the 420-pixel card ends at the right edge, 920 - 420 = 500, and fills the height
    // below the 40-pixel inset, 700 - 40 = 660.
    EXPECT_EQ(overlay->getBounds(), juce::Rectangle<int>(500, 40, 420, 660));

    // The last tick left the clock at 317, so the slide-out's offsets count from there.
    start = nowMs;
    overlay->hide();
    tickAt(150);
    EXPECT_LT(overlay->getProgress(), 0.5f);
    tickAt(300);
    EXPECT_FLOAT_EQ(overlay->getProgress(), 0.0f);
    EXPECT_FALSE(overlay->isVisible());
    // The tab is hidden together with the card at the end of the slide-out, not left visible
    // inside a hidden parent.
    EXPECT_FALSE(overlay->marketingTab->isVisible());
    EXPECT_EQ(hiddenCalls, 1);

    overlay->hide(); // hidden already: nothing starts
    EXPECT_FALSE(overlay->isTimerRunning());
}

TEST_F(ProductOverlayTest, ShowDuringClosingStartsAgainFromTheRightEdge)
{
    overlay->show(Tab::Marketing);
    tickAt(300);
    start = nowMs;
    overlay->hide();
    tickAt(100);
    // The slide-out must still be under way here, or the restart from 0 below would prove nothing.
    ASSERT_GT(overlay->getProgress(), 0.0f);
    start = nowMs;
    overlay->show(Tab::Marketing);
    EXPECT_TRUE(overlay->isOpening());
    tickAt(0);
    EXPECT_FLOAT_EQ(overlay->getProgress(), 0.0f);
    tickAt(300);
    EXPECT_FLOAT_EQ(overlay->getProgress(), 1.0f);

    // Hide halfway through a slide-in restarts the slide-out from fully in.
    start = nowMs;
    overlay->hide();
    // A show while fully in starts no slide, so the hide just before it, at the same clock value,
    // is what makes this one slide in from 0.
    overlay->show(Tab::Marketing);
    tickAt(100);
    start = nowMs;
    overlay->hide();
    tickAt(0);
    EXPECT_FLOAT_EQ(overlay->getProgress(), 1.0f);
}

TEST_F(ProductOverlayTest, SwitchingTabsWhileFullyInNeedsNoSlide)
{
    overlay->show(Tab::Marketing);
    tickAt(300);
    EXPECT_EQ(overlay->titleLabel.getText(), "LEARN MORE");
    EXPECT_TRUE(overlay->marketingTab->isVisible());
    overlay->show(Tab::Account);
    EXPECT_FALSE(overlay->isTimerRunning());
    EXPECT_EQ(overlay->titleLabel.getText(), "ACCOUNT");
    EXPECT_FALSE(overlay->marketingTab->isVisible());
    EXPECT_TRUE(overlay->accountTopBar->isVisible());
    EXPECT_TRUE(overlay->accountContent->isVisible());

    // A tab other than 1 or 2 shows nothing but keeps the marketing title.
    overlay->show(static_cast<Tab>(0));
    EXPECT_EQ(overlay->titleLabel.getText(), "LEARN MORE");
    EXPECT_FALSE(overlay->marketingTab->isVisible());
    EXPECT_FALSE(overlay->accountContent->isVisible());

    TargetRegistry registry(nullptr);
    // The tab value 0 above left both tabs hidden, so the account tab is shown again before its
    // targets are registered.
    overlay->show(Tab::Account);
    overlay->registerDemoTargets(registry);
    namespace Ids = OnboardingDemoTargetIds::Onboarding::Overlay;
    for (const auto& id :
         {Ids::tessalyAccount, Ids::tessalyCloseBtn, Ids::tessalyProductAccountTopBar, Ids::tessalyProductAccountView})
        EXPECT_TRUE(registry.getTargetIds().contains(id)) << id;
    EXPECT_FALSE(registry.getTargetIds().contains(Ids::tessalyMarketingPanel));
}

TEST_F(ProductOverlayTest, TheCardFitsSmallParentsAndLargeInsets)
{
    struct Case
    {
        int parentWidth, parentHeight, inset;
        juce::Rectangle<int> bounds;
    };
    // The width is the smaller of 420 and the parent's: 300 gives x = 0. A 30-pixel parent under a
    // 40-pixel inset would give a height of -10, which is held at 1. With no inset the card takes
    // the full 700.
    const Case cases[] = {
        {300, 700, 40, {0, 40, 300, 660}},
        {920, 30, 40, {500, 30, 420, 1}},
        {920, 700, 0, {500, 0, 420, 700}},
    };
    overlay->show(Tab::Marketing);
    // Placement also depends on the slide's progress, so the card is brought fully in before its
    // bounds are compared.
    tickAt(300);
    for (const auto& c : cases)
    {
        parent.setSize(c.parentWidth, c.parentHeight);
        overlay->topInset = c.inset;
        overlay->placeInParent();
        EXPECT_EQ(overlay->getBounds(), c.bounds) << c.parentWidth << "x" << c.parentHeight;
    }
}

TEST_F(ProductOverlayTest, ClosingAndReturnHomeHandTheChoiceBack)
{
    int closes = 0, homes = 0;
    overlay->onCloseRequested = [&] { ++closes; };
    overlay->onReturnHome = [&] { ++homes; };
    overlay->show(Tab::Marketing);
    tickAt(300);
    click(*overlay->closeButton);
    EXPECT_EQ(closes, 1);
    // The state turns to hidden with the click itself; no tick has run since, so the slide-out has
    // not moved yet.
    EXPECT_FALSE(overlay->isShownState());

    // The clock has not moved since the close, so this show interrupts the closing. The callback
    // is then called directly, as the marketing tab would call it.
    overlay->show(Tab::Marketing);
    overlay->marketingTab->onReturnHome();
    EXPECT_EQ(homes, 1);
    EXPECT_FALSE(overlay->isShownState());

    // Without a parent the close button does nothing.
    parent.removeChildComponent(overlay.get());
    // The overlay is still owned by the fixture after its removal, so calling the handler on it is
    // valid; the count of 1 from the first click must not change.
    overlay->closeButton->onClick();
    EXPECT_EQ(closes, 1);
}

TEST_F(ProductOverlayTest, TheBellCountsUnreadMessagesAndTipsAndPulsesForAnImportantOne)
{
    auto* registry = processor->getInboxRegistry();
    ASSERT_NE(registry, nullptr);
    Inbox::Registry& inbox = *registry;
    const auto message = [](bool read, bool dismissed, int priority) {
        Inbox::Message m;
        m.read = read;
        m.dismissed = dismissed;
        m.priority = priority;
        return m;
    };
    const auto tip = [](const char* id) {
        ProTips::Tip t;
        t.id = id;
        return t;
    };
    // The count is the messages neither read nor dismissed plus the tips whose id is not in
    // readTips. In the last case that is one message plus tip b, so 2. The pulse needs a message
    // that is itself counted: in the second case both messages of priority 1 are left out, and the
    // remaining one has priority 0.
    struct Case
    {
        const char* name;
        std::vector<Inbox::Message> messages;
        std::vector<ProTips::Tip> tips;
        std::set<juce::String> readTips;
        int count;
        bool pulse;
    };
    const Case cases[] = {
        {"nothing", {}, {}, {}, 0, false},
        {"read and dismissed left out",
         {message(true, false, 1), message(false, true, 1), message(false, false, 0)},
         {},
         {},
         1,
         false},
        {"important unread pulses", {message(false, false, 1)}, {}, {}, 1, true},
        {"every tip unread", {}, {tip("a"), tip("b")}, {}, 2, false},
        {"read tips left out", {message(false, false, 0)}, {tip("a"), tip("b")}, {"a"}, 2, false},
    };
    for (const auto& c : cases)
    {
        // All three lists are replaced for each case, so nothing carries over from the case
        // before.
        inbox.displayMessages = c.messages;
        inbox.tips = c.tips;
        inbox.readTips = c.readTips;
        EXPECT_EQ(MobileTopBarAccountComponent::unreadBell(inbox), std::make_pair(c.count, c.pulse)) << c.name;
    }
}
} // namespace
