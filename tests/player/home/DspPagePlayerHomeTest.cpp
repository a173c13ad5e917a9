// The phone-style home page: its column of cards and the page height, swipes and taps on the cards,
// the hearing-test summary's sign-in retry and one-time error dialog against the local server,
// parameter changes from another thread, and the page going away with work pending.

#include "player/home/DspPagePlayerHome.h"

#include "services/inbox/InboxRegistry.h"
#include "account/signin/CustomErrorDialog.h"
#include "common/DetachedThread.h"
#include "processor/migration/MigrationRegistry.h"
#include "chrome/MobileDspInboxPanel.h"
#include "player/home/PlayerHomeAdaptDriveCard.h"
#include "net/TempSession.h"
#include "player/home/PlayerHomeCards.h"
#include "player/home/PlayerHomeTessalyCard.h"
#include "tests/player/ControllerFixture.h"
#include "tests/player/home/HomeTestTrees.h"
#include "tests/support/LocalHttpServer.h"
#include "ui/demo/DemoFrequencyResponseCard.h"

#include <gtest/gtest.h>

#include <thread>

using namespace tessaly::test;
using namespace tessaly::test::player;

namespace
{
// Runs the page against a local server and four parameter trees. makePage attaches no models, so a
// test can set the token, the server's reply or tree properties before the page's first request.
class MobileHomeTest : public ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        // Set before a page exists, so that its requests go to the local server.
        home.set("TESSALY_API_BASE_URL", server.baseUrl());
        TempSession::setToken({});
        // The default reply is an empty list; a test that needs another registers the same route
        // again, as the 503 test does.
        server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(200, "[]"));
    }
    void TearDown() override
    {
        // The order matters. The page goes first so that it starts no more work, then detached
        // threads get up to 8 s to finish, and the short pump runs whatever they posted while the
        // fixture is still up. The token is static state and would otherwise carry over into the
        // next test.
        page.reset();
        TempSession::setToken({});
        DetachedThread::waitUntilIdle(8000);
        pumpFor(20);
        ControllerFixture::TearDown();
    }

    DspPagePlayerHome& makePage(int width = 390, int height = 844)
    {
        page = std::make_unique<DspPagePlayerHome>(controller.get());
        page->setSize(width, height);
        return *page;
    }

    void attachTrees() { page->setModels(&models.parameters, &models.state); }

    /** Presses the content at down, drags to each point, releases at the last. */
    void gesture(juce::Point<float> down, std::initializer_list<juce::Point<float>> path)
    {
        auto& content = *page->getContent();
        const auto now = juce::Time::getCurrentTime();
        // Both the event and the originating component are the content. The press point goes into
        // every event as the mouse-down position, so the page can measure a drag from where it
        // began.
        const auto event = [&](juce::Point<float> at, bool dragged) {
            return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                                    juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f,
                                    0.0f, &content, &content, now, down, now, 1, dragged);
        };
        content.mouseDown(event(down, false));
        juce::Point<float> last = down;
        for (const auto& p : path)
        {
            content.mouseDrag(event(p, true));
            last = p;
        }
        // The dragged flag is set only when the release point differs from the press. A tap that
        // moved 0 px still sends one drag event, but its release reads as undragged.
        content.mouseUp(event(last, last != down));
    }

    // Returns the first region with this action, or null. The pointer goes into the page's own
    // list, so look the region up again after anything that may lay the page out anew.
    const DspPagePlayerHome::SwipeRegion* regionOf(int action) const
    {
        for (const auto& r : page->getSwipeRegions())
            if (r.action == action)
                return &r;
        return nullptr;
    }

    LocalHttpServer server;
    // Trees come before the models that point at them, and the page comes last, so destruction
    // runs page, models, trees.
    std::unique_ptr<HomeTree> main = makeHomeMainTree(), correction = makeHomeCorrectionTree(),
                              crossfeed = makeHomeCrossfeedTree(), postDsp = makeHomePostDSPTree();
    HomeModels models{main.get(), correction.get(), crossfeed.get(), postDsp.get()};
    HomeModels mainOnly{main.get()};
    // A second set over the same trees but with no post-DSP place, for switching the page's models
    // while it is in use.
    HomeModels withoutPostDsp{main.get(), correction.get(), crossfeed.get()};
    std::unique_ptr<DspPagePlayerHome> page;
};
} // namespace

TEST_F(MobileHomeTest, TheColumnAndThePageHeightFollowTheCardsAndTheInbox)
{
    auto& p = makePage();
    auto& content = *p.getContent();
    EXPECT_EQ(content.getWidth(), p.getViewport()->getMaximumVisibleWidth());
    // 844 is the page height from makePage: the content may be taller than the page but not
    // shorter.
    EXPECT_EQ(content.getHeight(), std::max(p.getPreferredContentHeight(content.getWidth()), 844));
    EXPECT_EQ(p.getHeroCard()->getBounds(), juce::Rectangle<int>(15, 45, content.getWidth() - 30, 150));
    // The continue block starts after the 36-px gap, its 18-px title and an 8-px gap.
    ASSERT_NE(p.getContinueCard(0), nullptr);
    EXPECT_EQ(p.getContinueCard(0)->getY(), 45 + 150 + 36 + 18 + 8);
    EXPECT_EQ(p.getContinueCard(0)->getHeight(), 86);
    // The second continue card is optional, so its place is checked only when it exists and shows.
    // The step is a card and a gap: 86 + 8 = 94.
    if (p.getContinueCard(1) != nullptr && p.getContinueCard(1)->isVisible())
    {
        EXPECT_EQ(p.getContinueCard(1)->getY() - p.getContinueCard(0)->getY(), 94);
    }
    const int continueCount = (int) p.getContinueModels().size();
    // 257 is the first continue card's top, 45 + 150 + 36 + 18 + 8. There is one gap fewer than
    // there are cards: two cards end at 257 + 172 + 8 = 437, which puts the current-sound card at
    // 517.
    const int continueBottom = 257 + continueCount * 86 + (continueCount - 1) * 8;
    EXPECT_EQ(p.getCurrentSoundCard()->getY(), continueBottom + 80);
    EXPECT_EQ(p.getCurrentSoundCard()->getHeight(), 180);
    // A lower bound, not an exact height, so the cards after it are placed from its real bottom
    // instead of a fixed number.
    EXPECT_GE(p.getTessalyCard()->getHeight(), 270);
    EXPECT_EQ(p.getTessalyCard()->getY(), p.getCurrentSoundCard()->getBottom() + 80);
    EXPECT_GE(p.getHearingCard()->getHeight(), 252);
    EXPECT_EQ(p.getAdaptDriveCard()->getY(), p.getHearingCard()->getBottom() + 8);
    EXPECT_FALSE(p.getFeatureCard(1)->isVisible()) << "the Balance model has no card on this page";
    const auto* setup = p.getFeatureCard(DspPagePlayerHome::featureSlots[2] - 3);
    ASSERT_NE(setup, nullptr);
    EXPECT_GE(setup->getHeight(), 96);
    const int heightWithoutInbox = p.getPreferredContentHeight(content.getWidth());
    // The setup card is the last in the column, and 15 px below it end the page. The inbox checks
    // further down are measured against this height.
    EXPECT_EQ(heightWithoutInbox, setup->getBottom() + 15);
    // Every region lies on its card and inside the content.
    for (const auto& r : p.getSwipeRegions())
        EXPECT_TRUE(content.getLocalBounds().contains(r.bounds)) << r.action;

    // An inbox with an unread message adds its 136-px block on top and the standing card's section.
    Migration::Registry migrations;
    // Signed out and with an empty tip catalog, so that the message put in by hand below is what
    // the panel has to show.
    Inbox::Registry::Config config;
    config.product = "tessaly";
    config.isSignedIn = [] { return false; };
    config.tipCatalog = [] { return std::vector<ProTips::Tip>{}; };
    Inbox::Registry inbox(migrations, config);
    Inbox::Message unread;
    unread.slug = unread.title = "Hello";
    inbox.displayMessages = {unread};
    p.attachInbox(&inbox);
    ASSERT_NE(p.getInboxPanel(), nullptr);
    ASSERT_TRUE(p.getInboxPanel()->isVisible());
    EXPECT_EQ(p.getInboxPanel()->getBounds().getY(), 15);
    EXPECT_EQ(p.getInboxPanel()->getHeight(), 124);
    // The hero moves from 45 to 181. The 136 px are the panel's 124 and another 12.
    EXPECT_EQ(p.getHeroCard()->getY(), 45 + 136);
    // The standing card's section takes the same 80 px of spacing as the sections above, plus the
    // card's own height.
    const int standingBlock = 80 + p.getInboxStandingCard()->getHeight();
    EXPECT_EQ(p.getPreferredContentHeight(content.getWidth()), heightWithoutInbox + 136 + standingBlock);
    const auto* standingRegion = regionOf(9);
    ASSERT_NE(standingRegion, nullptr);

    // The panel reports no content: it hides and the top part shrinks by 136 px.
    inbox.displayMessages.front().read = true;
    // Marking the message read changes the registry's data only; the test calls the refresh itself
    // to make the panel look again.
    p.getInboxPanel()->refreshFromRegistry();
    EXPECT_FALSE(p.getInboxPanel()->isVisible());
    EXPECT_EQ(p.getHeroCard()->getY(), 45);
    // Only the 136 px on top are given back: the standing card's section stays although nothing is
    // unread.
    EXPECT_EQ(p.getPreferredContentHeight(content.getWidth()), heightWithoutInbox + standingBlock);
    // The registry is a local of this test body and is destroyed when the body ends, whereas
    // TearDown, which would otherwise destroy the page, runs later.
    page.reset(); // before the registry goes
}

TEST_F(MobileHomeTest, ALeftSwipeOrATapInTheRightStripOpensTheCardOnce)
{
    auto& p = makePage();
    int opened = 0;
    p.onOpenHearingPersonalization = [&] { ++opened; };
    const auto* region = regionOf(1);
    ASSERT_NE(region, nullptr);
    const auto b = region->bounds.toFloat();
    // Starts 60 px right of the centre, so that the longest leftward swipe below, 60 px, ends on
    // the centre line and stays within the region.
    const juce::Point<float> start(b.getCentreX() + 60.0f, b.getCentreY());

    struct SwipeCase
    {
        float dx, dy;
        int opens;
    };
    // The cases sit on both sides of each limit. 47 px to the left is too short and 48 is enough.
    // The vertical part may reach 0.8 of the horizontal: 48 * 0.8 = 38.4, so 38.5 fails, while 60
    // * 0.8 = 48 still passes. A swipe to the right opens nothing.
    const SwipeCase swipes[] = {
        {-47.0f, 0.0f, 0}, {-48.0f, 0.0f, 1}, {-48.0f, 38.5f, 0}, {-60.0f, 48.0f, 1}, {48.0f, 0.0f, 0}};
    for (const auto& s : swipes)
    {
        opened = 0;
        // The drag passes beyond the threshold and further: the release after it opens nothing more.
        gesture(start, {start.translated(s.dx * 0.5f, s.dy * 0.5f), start.translated(s.dx, s.dy),
                        start.translated(s.dx, s.dy)});
        EXPECT_EQ(opened, s.opens) << s.dx << ", " << s.dy;
    }

    struct TapCase
    {
        float fromRight, moved;
        int opens;
    };
    // Both limits are inclusive: a press 48 px from the right edge counts and 49 does not; 10 px
    // of movement is still a tap and 11 is not. The movement is vertical, so it can't pass as a
    // swipe.
    const TapCase taps[] = {{48.0f, 0.0f, 1}, {1.0f, 10.0f, 1}, {48.0f, 11.0f, 0}, {49.0f, 0.0f, 0}, {120.0f, 0.0f, 0}};
    for (const auto& t : taps)
    {
        opened = 0;
        const juce::Point<float> down(b.getRight() - t.fromRight, b.getCentreY());
        gesture(down, {down.translated(0.0f, t.moved)});
        EXPECT_EQ(opened, t.opens) << t.fromRight << " from the right, moved " << t.moved;
    }

    // A feature region runs the callback of its model's action; an empty callback does nothing.
    int assistantMode = -1;
    p.onOpenAssistant = [&](int mode) { assistantMode = mode; };
    // Calls the handler directly with a hand-made region, without mouse events; the starting -1
    // shows that the callback really ran.
    p.invokeSwipeRegion({{}, 7, DspPagePlayerHome::featureSlots[0], 0, {}});
    EXPECT_EQ(assistantMode, DspPagePlayerHome::assistantAutoMode);
    p.invokeSwipeRegion({{}, 7, 99, 0, {}});
    // No callback is set for this one. Calling an empty std::function throws, so returning
    // normally is the check, here as for the slot 99 above.
    p.invokeSwipeRegion({{}, 2, -1, 0, {}});
}

TEST_F(MobileHomeTest, ASignInAfterASignedOutEmptyResultFetchesAgainAtTheNextTick)
{
    auto& p = makePage();
    p.tick(); // the first request, signed out
    const auto& feed = p.getTessalyFeed();
    // Waits on both flags: before the request starts fetchInFlight is false too, so that flag
    // alone could end the wait too early.
    ASSERT_TRUE(pumpUntil([&] { return feed.requested && !feed.fetchInFlight; }));
    EXPECT_TRUE(feed.retryOnSignIn);
    EXPECT_EQ(p.getTessalyCard()->getCountText(), "No tests found");
    p.tick();
    // Gives a stray request time to reach the server before the count is read; the same wait
    // follows the last tick.
    pumpFor(50);
    EXPECT_EQ(server.requestCount(), 0u) << "signed out: no list request";

    // Setting the token does not start the fetch. The next tick finds it, together with
    // retryOnSignIn left by the signed-out result.
    TempSession::setToken("fresh-token");
    p.tick();
    ASSERT_TRUE(server.waitForRequests(1, 3000));
    EXPECT_EQ(server.requests()[0].header("Authorization"), "Bearer fresh-token");
    // The server sees the request before the page has handled the reply, so the end of the fetch
    // needs a wait of its own.
    ASSERT_TRUE(pumpUntil([&] { return !feed.fetchInFlight; }));
    // The reply is empty again, but this time it was fetched signed in, so the retry is used up
    // and the tick below must not ask again.
    EXPECT_FALSE(feed.retryOnSignIn);
    p.tick();
    pumpFor(50);
    EXPECT_EQ(server.requestCount(), 1u) << "no further retry";
}

TEST_F(MobileHomeTest, AFailedCloudListWithoutTestsShowsTheErrorDialogOnce)
{
    server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(503, "{}"));
    TempSession::setToken("t");
    auto& p = makePage();
    // Set before the models are attached, because attaching them starts the first request, and
    // that request must already find cloud mode on.
    main->tree.state.setProperty("cloud_sync_mode", true, nullptr);
    p.setModels(&mainOnly.parameters, &mainOnly.state); // the first request
    auto& feed = p.getTessalyFeed();
    ASSERT_TRUE(pumpUntil([&] { return feed.requested && !feed.fetchInFlight; }));
    ASSERT_NE(p.getTessalyErrorDialog(), nullptr);
    EXPECT_TRUE(p.hasShownTessalyError());
    EXPECT_TRUE(p.getTessalyCard()->getSummaryState().summaryText.startsWith("Cloud tests were unavailable"));
    auto* first = p.getTessalyErrorDialog();

    feed.requestRefresh(true);
    ASSERT_TRUE(pumpUntil([&] { return !feed.fetchInFlight; }));
    // The second failure must leave the same dialog object in place, so the pointer from the first
    // one is compared.
    EXPECT_EQ(p.getTessalyErrorDialog(), first) << "shown once in the page's life";

    // Cloud mode off: the local-only hint, no dialog.
    main->tree.state.setProperty("cloud_sync_mode", false, nullptr);
    feed.requestRefresh(true);
    ASSERT_TRUE(pumpUntil([&] { return !feed.fetchInFlight; }));
    EXPECT_TRUE(p.getTessalyCard()->getSummaryState().summaryText.startsWith("Local Only mode"));
}

TEST_F(MobileHomeTest, ChangesFromAnotherThreadEndInTheFinalStateAndAGonePageIgnoresThem)
{
    auto& p = makePage();
    attachTrees();
    // The tree's drive starts at 1, which is not low enough for the hint; the 0.2 at the end of
    // the loop is.
    EXPECT_FALSE(p.getCurrentSoundCard()->showLowDriveHint);
    // The join blocks this thread, so the whole burst of changes is over before the message loop
    // runs again. The page then has to settle on the last values.
    std::thread([&] {
        for (int i = 0; i <= 100; ++i)
        {
            // The last step gives 5 - 100 * 0.048 = 0.2, and the cutoff ends at 500 + 100 = 600,
            // the figure awaited in the plot's summary.
            main->set("drive", 5.0f - (float) i * 0.048f); // ends at 0.2
            crossfeed->set("cf_cutoff", 500.0f + (float) i);
        }
    }).join();
    ASSERT_TRUE(pumpUntil([&] { return p.getCurrentSoundCard()->showLowDriveHint; }, 2000));
    auto* plot = p.getCrossfeedCard()->getPreview();
    ASSERT_TRUE(pumpUntil(
        [&] {
            // The size is tested first because the summary may not be filled yet, and indexing its
            // second entry would then run past the end.
            return plot->getSummaryItems().size() == 2
                   && plot->getSummaryItems()[1].second
                          == "600\xc2\xa0"
                             "Hz";
        },
        2000));

    // Profile names from the correction tree's state.
    correction->tree.state.setProperty("htProfile0Name", "Server/synced/My Test [id=srv-12].csv", nullptr);
    // The folders, the bracketed id and the extension are dropped from the stored path, leaving
    // "My Test". The label counts profiles from 1, and the second, which has no name set, gets the
    // fallback text.
    ASSERT_TRUE(pumpUntil([&] { return p.getProfileName(0) == "My Test"; }, 2000));
    EXPECT_EQ(p.getCurrentSoundCard()->getProfileLabel(0).getText(), "P1 My Test");
    EXPECT_EQ(p.getCurrentSoundCard()->getProfileLabel(1).getText(), "P2 Profile 2 not selected");

    // The page goes while changes and a posted attach are pending.
    std::thread([&] {
        // The thread is joined before the page is reset, so it never touches a destroyed page
        // itself. What remains are the updates and the model switch it left for the message
        // thread.
        main->set("limiter_bypass", 1.0f);
        crossfeed->set("cf_cutoff", 900.0f);
        page->setModels(&withoutPostDsp.parameters, &withoutPostDsp.state);
    }).join();
    page.reset();
    // Several poll intervals pass with the page gone, so anything still queued or timed for it
    // gets its chance to run; the test passes if nothing does harm.
    pumpFor(PlayerHomeBindings::pollIntervalMs * 3);
    main->set("limiter_bypass", 0.0f); // no listener is left on the trees
    pumpFor(20);
}
