// The Sound home page's response card (resampling, summary, dimming, polling only while showing,
// click against drag) and its inbox cards (the table of registry states, shown changes, taps).

#include "services/inbox/InboxRegistry.h"
#include "chrome/MobileDspInboxPanel.h"
#include "chrome/MobileDspResponsePanel.h"
#include "tests/common/TempHome.h"
#include "tests/mobile/chrome/MobileChromeTestSupport.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <numeric>
#include <thread>

namespace
{
using namespace tessaly::test;

// Each value is its index plus start, so a value found after resampling tells which source point
// it came from, and starts 1000 apart keep the three curves distinguishable.
std::vector<float> ramp(size_t n, float start)
{
    std::vector<float> v(n);
    std::iota(v.begin(), v.end(), start);
    return v;
}

// Lets a test call a component's mouse handlers directly. The dragged flag is passed on as given,
// not worked out from the two points, so a caller can combine a long distance with "not dragged"
// to test one condition at a time.
juce::MouseEvent mouseEventAt(juce::Component& c, juce::Point<float> down, juce::Point<float> up, bool dragged)
{
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), up, juce::ModifierKeys(), 0.0f, 0.0f,
                            0.0f, 0.0f, 0.0f, &c, &c, juce::Time::getCurrentTime(), down, juce::Time::getCurrentTime(),
                            1, dragged);
}

TEST(MobileDspResponsePanel, ResamplingKeepsBothEndsAndCutsToTheShortest)
{
    struct Case
    {
        size_t f, l, r, expected;
    };
    // Above 96 points the curves are thinned to 96. Below that they are only cut to the shortest
    // of the three, so 50, 40 and 60 give 40; one empty curve empties them all.
    for (const auto& c :
         {Case{300, 300, 300, 96}, Case{50, 40, 60, 40}, Case{1, 1, 1, 1}, Case{0, 5, 5, 0}, Case{96, 96, 96, 96}})
    {
        auto f = ramp(c.f, 0.0f), l = ramp(c.l, 1000.0f), r = ramp(c.r, 2000.0f);
        MobileDspResponsePanel::resample(f, l, r);
        // Stops the test on a mismatch, because front() and back() below must not be called on an
        // empty vector.
        ASSERT_EQ(f.size(), c.expected) << c.f;
        EXPECT_EQ(l.size(), c.expected);
        EXPECT_EQ(r.size(), c.expected);
        if (c.expected > 1)
        {
            // The last point kept is that of the shortest source: for 50, 40 and 60 points n is
            // 40, so f ends at 39 and l at 1039.
            const auto n = std::min({c.f, c.l, c.r});
            EXPECT_EQ(f.front(), 0.0f);
            EXPECT_EQ(f.back(), static_cast<float>(n - 1)) << "the last source point is kept";
            EXPECT_EQ(l.back(), 1000.0f + static_cast<float>(n - 1));
            EXPECT_TRUE(std::is_sorted(f.begin(), f.end()));
        }
    }
}

TEST(MobileDspResponsePanel, PendingSummaryDimsWhileTheHearingEqIsOffAndPollsOnlyWhileShowing)
{
    // Declared before the cards that are given its parameter model, so it outlives them.
    ChromeTree params;
    {
        MobileDspResponsePanel card(nullptr, nullptr);
        EXPECT_FALSE(card.hasDesignedResponse());
        EXPECT_NEAR(card.getResponseCard().getAlpha(), 0.5f, 0.01f) << "no tree: half opacity";
    }

    juce::Component parent;
    MobileDspResponsePanel card(nullptr, &params.parameters);
    EXPECT_NEAR(card.getResponseCard().getAlpha(), 0.5f, 0.01f);
    EXPECT_EQ(card.getResponseCard().footerText(), "Source: Current profile");

    // Hidden: a poll changes nothing.
    params.set("hearingCorrectionEnabled", 1.0f);
    // The timer is called by hand. The switch is already on, but the card is in no window and so
    // is not showing, and the poll must leave it as it was.
    card.timerCallback();
    EXPECT_FALSE(card.isProfileEqOn());

    // A component counts as showing only when it and all its parents are visible in a window on
    // the desktop, hence a real window here.
    juce::DocumentWindow window("w", juce::Colours::black, 0);
    window.setContentNonOwned(&parent, false);
    parent.setSize(360, 200);
    parent.addAndMakeVisible(card);
    card.setBounds(0, 0, 360, 200);
    window.setVisible(true);
    // The parameter has not changed since the poll above, so the card turning on now is due to it
    // showing.
    card.timerCallback();
    EXPECT_TRUE(card.isProfileEqOn());
    EXPECT_NEAR(card.getResponseCard().getAlpha(), 1.0f, 0.01f);
    // A margin of 6 px on each side: 360 - 12 = 348 and 200 - 12 = 188.
    EXPECT_EQ(card.getResponseCard().getBounds(), juce::Rectangle<int>(6, 6, 348, 188));

    params.set("hearingCorrectionEnabled", 0.0f);
    card.timerCallback();
    EXPECT_NEAR(card.getResponseCard().getAlpha(), 0.5f, 0.01f);
    // The window does not own its content; it lets go of the parent before both are destroyed.
    window.setContentNonOwned(nullptr, false);
}

TEST(MobileDspResponsePanel, AClickTogglesTheSizeAndADragDoesNot)
{
    MobileDspResponsePanel card(nullptr, nullptr);
    card.setBounds(0, 0, 300, 120);
    int calls = 0;
    card.onExpandedChanged = [&] { ++calls; };

    // Press and release both lie inside the card, so it is the dragged flag alone that rules this
    // one out.
    card.mouseUp(mouseEventAt(card, {40, 40}, {200, 40}, true));
    EXPECT_FALSE(card.isExpanded());
    EXPECT_EQ(calls, 0);
    card.mouseUp(mouseEventAt(card, {40, 40}, {40, 40}, false));
    EXPECT_TRUE(card.isExpanded());
    card.mouseUp(mouseEventAt(card, {40, 40}, {40, 40}, false));
    EXPECT_FALSE(card.isExpanded());
    EXPECT_EQ(calls, 2);
    // Here the flag says it was no drag, but x = 400 lies outside the 300 px wide card, so the
    // release point alone rules it out.
    card.mouseUp(mouseEventAt(card, {40, 40}, {400, 40}, false));
    EXPECT_EQ(calls, 2) << "released outside the card";
}

/** A registry on a temporary home with its tips set by each case. */
struct InboxFixture
{
    InboxFixture()
    {
        LocaleManager::getInstance().loadLocale("en");
        Inbox::Registry::Config config;
        config.product = "tessaly";
        config.isSignedIn = [] { return false; };
        // An empty catalog and a signed-out user leave the registry without content of its own;
        // each test then writes messages and tips straight into its fields.
        config.tipCatalog = [] { return std::vector<ProTips::Tip>{}; };
        registry = std::make_unique<Inbox::Registry>(migrations, config);
    }

    static Inbox::Message message(const char* title, bool read = false, bool dismissed = false, int priority = 0)
    {
        Inbox::Message m;
        // The title doubles as the slug, so messages in one case need different titles.
        m.slug = title;
        m.title = title;
        m.read = read;
        m.dismissed = dismissed;
        m.priority = priority;
        return m;
    }

    // The order matters: the home must exist before the registry is made, and the migrations
    // passed to the registry must outlive it.
    TempHome home;
    Migration::Registry migrations;
    std::unique_ptr<Inbox::Registry> registry;
};

TEST(MobileDspInboxPanel, TextsAndShownFollowTheRegistryStates)
{
    struct Case
    {
        const char* name;
        std::vector<Inbox::Message> messages;
        std::vector<const char*> tips, readTips;
        bool standing;
        juce::String title, subtitle;
        bool shown;
    };
    using F = InboxFixture;
    // Unread messages come first and set both the count and the subtitle, which is the first
    // unread title. Unread tips count only when there are no such messages. The standing form
    // ignores the counts: its texts depend on whether there are tips, and it stays shown with
    // nothing unread.
    const std::vector<Case> cases{
        {"important",
         {F::message("Update ready", false, false, 1)},
         {},
         {},
         false,
         "1 new message",
         "IMPORTANT: Update ready",
         true},
        {"read and dismissed skipped",
         {F::message("Old", true), F::message("Gone", false, true), F::message("Fresh"), F::message("Next")},
         {},
         {},
         false,
         "2 new messages",
         "Fresh",
         true},
        {"two unread tips", {}, {"a", "b", "c"}, {"a"}, false, "2 new pro tips", "Inbox", true},
        {"messages win over tips",
         {F::message("Hello")},
         {"a", "b", "c", "d", "e"},
         {},
         false,
         "1 new message",
         "Hello",
         true},
        {"nothing unread",
         {F::message("Old", true)},
         {"a"},
         {"a"},
         false,
         "0 new messages",
         "News, replies and updates for your account.",
         false},
        {"standing with tips",
         {F::message("Hello")},
         {"a"},
         {},
         true,
         "Inbox and pro tips",
         "Messages and tips for getting the most out of your sound.",
         true},
        {"standing without tips", {}, {}, {}, true, "Inbox", "News, replies and updates for your account.", true},
    };
    for (const auto& c : cases)
    {
        InboxFixture f;
        f.registry->displayMessages = c.messages;
        f.registry->tips.clear();
        // All tips share the title key "inbox_title", which reads "Inbox" in English; that is the
        // subtitle expected for the case with two unread tips.
        for (const char* id : c.tips)
            f.registry->tips.push_back({id, "inbox_title", {}, {}, {}, {}, {}});
        f.registry->readTips = std::set<juce::String>(c.readTips.begin(), c.readTips.end());
        // Built after the registry is filled, so the checks see what the constructor reads, with
        // no notification needed.
        MobileDspInboxPanel panel(f.registry.get(), c.standing);
        EXPECT_EQ(panel.getCard().getModel().title, c.title) << c.name;
        EXPECT_EQ(panel.getCard().getModel().subtitle, c.subtitle) << c.name;
        EXPECT_EQ(panel.getCard().getModel().icon, 9);
        EXPECT_EQ(panel.isShown(), c.shown) << c.name;
        EXPECT_EQ(panel.getLabelText(), "INBOX");
        EXPECT_EQ(panel.getCard().getName(), c.standing ? "mobileSoundInboxStandingCard" : "mobileSoundInboxCard");
    }

    // Without a registry: the zero-count texts, shown only in the standing form.
    MobileDspInboxPanel ordinary(nullptr, false), standing(nullptr, true);
    EXPECT_EQ(ordinary.getCard().getModel().title, "0 new messages");
    EXPECT_FALSE(ordinary.isShown());
    EXPECT_EQ(standing.getCard().getModel().title, "Inbox");
    EXPECT_TRUE(standing.isShown());
}

TEST(MobileDspInboxPanel, ANotificationFlipsShownOnceAndOnlyTheChevronZoneOpens)
{
    InboxFixture f;
    f.registry->displayMessages = {InboxFixture::message("Hello")};
    auto panel = std::make_unique<MobileDspInboxPanel>(f.registry.get(), false);
    int shownChanges = 0, opens = 0;
    panel->onShownChanged = [&] { ++shownChanges; };
    panel->onOpenInbox = [&] { ++opens; };
    ASSERT_TRUE(panel->isShown());

    // Changing the message tells the panel nothing; it follows only at notify().
    f.registry->displayMessages.front().read = true;
    f.registry->notify();
    EXPECT_FALSE(panel->isShown());
    // Still nothing unread, so the second notification changes no state and must not be reported.
    f.registry->notify();
    EXPECT_EQ(shownChanges, 1);

    panel->setBounds(0, 0, 360, 122);
    EXPECT_EQ(panel->getLabelArea(), juce::Rectangle<int>(12, 8, 336, 20));
    EXPECT_EQ(panel->getCard().getBounds(), juce::Rectangle<int>(8, 36, 344, 78));
    panel->setBounds(0, 0, 360, 60);
    // The card starts at y = 36 and wants 78 px. At a height of 122 that leaves 8 px below it; at
    // 60 only 60 - 36 = 24 remain, and the bottom margin goes.
    EXPECT_EQ(panel->getCard().getBounds().getHeight(), 24) << "the card takes only the height left";

    // Back to full height, because the taps below land at y = 39, the middle of a 78 px card but
    // outside one of 24 px.
    panel->setBounds(0, 0, 360, 122);
    auto& card = panel->getCard();
    auto tap = [&](float x) {
        const juce::Point<float> p{x, 39.0f};
        card.mouseDown(mouseEventAt(card, p, p, false));
        card.mouseUp(mouseEventAt(card, p, p, false));
        pumpFor(10); // the click is posted
    };
    tap(170.0f);
    EXPECT_EQ(opens, 0) << "the middle of the card";
    // 344 - 10 = 334, close to the right edge where the chevron is.
    tap(static_cast<float>(card.getWidth() - 10));
    EXPECT_EQ(opens, 1);

    // The registry outlives the panel: a notification afterwards reaches nobody.
    panel.reset();
    // A panel still registered here would be called after its destruction, so it has to remove
    // itself from the listeners when it goes.
    f.registry->notify();
    EXPECT_TRUE(f.registry->listeners.empty());
}
} // namespace

namespace
{
using namespace tessaly::test;

TEST(MobileDspCards, LanguageChangesFromAnotherThreadArePostedAndSkippedOnceTheCardIsGone)
{
    InboxFixture f;
    f.registry->displayMessages = {InboxFixture::message("Hello")};
    auto inbox = std::make_unique<MobileDspInboxPanel>(f.registry.get(), false);
    auto response = std::make_unique<MobileDspResponsePanel>(nullptr, nullptr);
    // No notify() follows, so the panel can learn of this only through the refresh that the
    // language change posts.
    f.registry->displayMessages.front().read = true; // seen only by the next refresh
    // Joining makes sure both calls have returned before the check. The message queue has not been
    // pumped yet, so a panel already changed would mean the work ran on the other thread.
    std::thread([&] {
        inbox->localeChanged();
        response->localeChanged();
    }).join();
    EXPECT_TRUE(inbox->isShown()) << "nothing runs on the calling thread";
    pumpFor(20);
    EXPECT_FALSE(inbox->isShown());

    std::thread([&] {
        inbox->localeChanged();
        response->localeChanged();
    }).join();
    // The cards must go before the queue is pumped; the other way round the posted calls would
    // still find them and the test would prove nothing.
    inbox.reset();
    response.reset();
    pumpFor(20); // the posted calls find nothing to run on
}
} // namespace
