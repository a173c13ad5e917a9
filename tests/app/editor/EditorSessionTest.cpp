// What the top-level editor does with the sign-in session: the token check before a switch (on the
// local server: accepted, refused, unreachable, several requests during one check, no answer) and
// the two start-up services, the automatic sync and the calibration-data check.

#include "tests/app/editor/EditorFixture.h"

#include "app/editor/CalibrationDataDownloader.h"
#include "net/LoginUtilities.h"
#include "onboarding/OnboardingEditor.h"
#include "onboarding/OnboardingEditorView.h"
#include "chrome/MobileAccountContentView.h"
#include "account/panel/AccountPanelComponent.h"
#include "account/landing/AnonymousLandingOverlay.h"
#include "app/SimpleEditorView.h"
#include "mobile/MobilePanel.h"
#include "mobile/MobileAccountDrawerPanel.h"
#include "onboarding/TessalyProductOverlayPanel.h"
#include "common/PathConstants.h"
#include "services/presets/MoodSlotCache.h"
#include "ui/dialogs/TYCustomErrorDialog.h"
#include "account/signin/CustomErrorDialog.h"

#include <map>
#include <typeinfo>

using namespace tessaly::test;
using namespace tessaly::test::editor;
using View = MasterEditor::ActiveView;

namespace
{
constexpr const char* offlineToken = "offline-0123456789abcdef0123456789abcdef";
constexpr const char* profilePath = "/api/v1/profile/";
const HttpReply acceptedProfile = HttpReply::json(200, R"({"email": "a@example.com", "full_name": "A"})");

class EditorSessionTest : public EditorFixture
{
protected:
    /** A stored signed-in session whose access token expires expiryOffsetMs from now. */
    void storeSession(juce::int64 expiryOffsetMs, bool cloudSync = true, bool autoSync = true,
                      const juce::String& token = "stored-token")
    {
        LoginUtilities login;
        login.token.set(token);
        login.refreshToken.set("stored-refresh");
        login.expirationTime = juce::Time::currentTimeMillis() + expiryOffsetMs;
        login.refreshTokenExpirationTime = juce::Time::currentTimeMillis() + 86400000;
        login.cloudSyncMode = cloudSync;
        login.cloudSyncModeStored = true;
        login.autoSyncEnabled = autoSync;
        login.termsAccepted = true; // as every signed-in listener has
        ASSERT_TRUE(login.saveTokenData("A", "a@example.com"));
    }

    juce::File cal() const { return product().getChildFile("cal"); }

    size_t calibrationRequests() const
    {
        size_t count = 0;
        for (const auto& request : server.requests())
            count += request.path.rfind("/tessaly/download/cal/fr/", 0) == 0 ? 1 : 0;
        return count;
    }

    /** Signed in with a token the service is asked about. */
    void signIn()
    {
        TempSession::setToken("live-token");
        AppState::getInstance().setLoggedIn(true);
    }
};
} // namespace

TEST_F(EditorSessionTest, TheTokenCheckSignsOutOnlyOnARefusal)
{
    struct Case
    {
        const char* what;
        bool closedServer;
        HttpReply reply;
        bool tokenKept, signedIn;
    };
    const Case cases[] = {
        {"accepted", false, acceptedProfile, true, true},
        {"refused", false, HttpReply::json(401, R"({"detail": "Invalid token"})"), false, false},
        {"unreachable", true, acceptedProfile, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        server.on("GET", profilePath, c.reply);
        home.set("TESSALY_API_BASE_URL", c.closedServer ? LocalHttpServer::closedBaseUrl() : server.baseUrl());
        // From the hearing-test view (entered signed out), so that the checked switch builds
        // nothing that asks the service on its own.
        auto& e = open();
        e.performViewSwitch(View::Tessaly);
        pumpFor(200);
        signIn();
        server.clearRequests();
        e.switchToOnboarding();
        EXPECT_TRUE(e.isTokenCheckInFlight());
        ASSERT_TRUE(pumpUntil([&e] { return e.getActiveView() == View::Onboarding; }, 20000));
        EXPECT_FALSE(e.isTokenCheckInFlight());
        EXPECT_EQ(TempSession::getToken().isNotEmpty(), c.tokenKept);
        EXPECT_EQ(AppState::getInstance().isLoggedIn(), c.signedIn);
        if (!c.closedServer)
        {
            const auto checks = server.requestsTo("GET", profilePath);
            ASSERT_EQ(checks.size(), 1u);
            EXPECT_EQ(checks[0].header("Authorization"), "Bearer live-token");
        }
    }
}

TEST_F(EditorSessionTest, RequestsDuringOneCheckGiveOneSwitchToTheLast)
{
    server.on("GET", profilePath, acceptedProfile.withDelay(300));
    auto& e = open();
    e.performViewSwitch(View::Tessaly);
    pumpFor(200);
    signIn();
    server.clearRequests();
    // From the hearing-test view, the last of three is the onboarding view.
    e.switchToOnboarding();
    e.switchToTessaly();
    e.switchToOnboarding();
    EXPECT_EQ(e.getActiveView(), View::Tessaly);
    ASSERT_TRUE(pumpUntil([&e] { return !e.isTokenCheckInFlight(); }));
    EXPECT_EQ(e.getActiveView(), View::Onboarding);
    EXPECT_EQ(server.requestsTo("GET", profilePath).size(), 1u) << "one check for the three requests";

    // And back: the last of three is the hearing-test view.
    e.switchToTessaly();
    e.switchToOnboardingHearingTestHome();
    e.switchToTessaly();
    EXPECT_EQ(e.getActiveView(), View::Onboarding);
    ASSERT_TRUE(pumpUntil([&e] { return !e.isTokenCheckInFlight(); }));
    EXPECT_EQ(e.getActiveView(), View::Tessaly);
}

TEST_F(EditorSessionTest, ACheckThatNeverAnswersSwitchesAfterItsTimeOutWithTheSessionKept)
{
    server.on("GET", profilePath, HttpReply::json(401, R"({"detail": "late"})").withDelay(2500));
    auto& e = open();
    e.performViewSwitch(View::Tessaly);
    pumpFor(200);
    signIn();
    e.tokenCheckTimeoutMs = 200;
    e.switchToOnboarding();
    ASSERT_TRUE(pumpUntil([&e] { return e.getActiveView() == View::Onboarding; }, 2000));
    EXPECT_EQ(TempSession::getToken(), "live-token");
    // The late refusal belongs to a finished check: it neither switches nor signs out.
    e.performViewSwitch(View::Tessaly);
    pumpFor(3000);
    EXPECT_EQ(e.getActiveView(), View::Tessaly);
    EXPECT_EQ(TempSession::getToken(), "live-token");
    EXPECT_TRUE(AppState::getInstance().isLoggedIn());
}

TEST_F(EditorSessionTest, SignedOutOrAnonymousSwitchesAtOnceWithoutACheck)
{
    auto& e = open();
    e.switchToTessaly();
    EXPECT_EQ(e.getActiveView(), View::Tessaly);
    TempSession::setToken(offlineToken);
    e.switchToOnboarding();
    EXPECT_EQ(e.getActiveView(), View::Onboarding);
    pumpFor(100);
    EXPECT_TRUE(server.requestsTo("GET", profilePath).empty());
}

TEST_F(EditorSessionTest, TheAutomaticSyncRunsOnlyForALiveSignedInSessionWithSyncOn)
{
    server.on("GET", profilePath, acceptedProfile);
    server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(200, "[]"));
    struct Case
    {
        const char* what;
        juce::int64 expiryOffsetMs;
        bool cloudSync, autoSync, anonymous;
        bool syncs;
    };
    const Case cases[] = {
        {"live", 3600000, true, true, false, true},
        {"expired", -60000, true, true, false, false},
        {"cloud sync off", 3600000, false, true, false, false},
        {"automatic sync off", 3600000, true, false, false, false},
        {"anonymous", 3600000, true, true, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        storeSession(c.expiryOffsetMs, c.cloudSync, c.autoSync, c.anonymous ? offlineToken : "stored-token");
        auto& e = open();
        ASSERT_TRUE(pumpUntil([&e] { return e.hasCalibrationCheckStarted(); }));
        EXPECT_EQ(e.hasAutoSyncStarted(), c.syncs);
        if (c.syncs)
        {
            EXPECT_TRUE((bool) proc().getMainTree().state.getProperty("cloud_sync_mode"));
            ASSERT_TRUE(pumpUntil(
                [this] { return proc().getMainTree().state.hasProperty("profile_sync_last_success_ms"); }, 20000));
            EXPECT_EQ(proc().getMainTree().state.getProperty("profile_sync_last_error").toString(), "");
        }
    }
}

TEST_F(EditorSessionTest, AFailedSyncRecordsItsMessageAndTheNextSuccessClearsIt)
{
    server.on("GET", profilePath, acceptedProfile);
    server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(200, "{\"not\": \"a list\"}"));
    storeSession(3600000);
    auto state = proc().getMainTree().state;
    state.setProperty("profile_sync_last_success_ms", (juce::int64) 12345, nullptr);
    open();
    // The state's defaults may write an empty error first: wait for the sync's own message.
    ASSERT_TRUE(
        pumpUntil([&state] { return state.getProperty("profile_sync_last_error").toString().isNotEmpty(); }, 20000));
    EXPECT_EQ(state.getProperty("profile_sync_last_error").toString(), "Invalid hearing tests response");
    EXPECT_EQ((juce::int64) state.getProperty("profile_sync_last_success_ms"), 12345) << "the last success stays";

    server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(200, "[]"));
    open();
    ASSERT_TRUE(
        pumpUntil([&state] { return (juce::int64) state.getProperty("profile_sync_last_success_ms") > 12345; }, 20000));
    EXPECT_EQ(state.getProperty("profile_sync_last_error").toString(), "");
}

TEST_F(EditorSessionTest, TheCalibrationCheckDownloadsAllSixOnlyWhenOneIsMissingOrEmpty)
{
    server.on("GET", profilePath, acceptedProfile);
    storeSession(3600000, false, false);
    cal().createDirectory();
    for (int n = 0; n < 6; ++n)
        ASSERT_TRUE(CalibrationDataDownloader::finalFile(cal(), n).replaceWithText("{}"));
    auto& complete = open();
    ASSERT_TRUE(pumpUntil([&complete] { return complete.hasCalibrationCheckStarted(); }));
    pumpFor(300);
    EXPECT_EQ(calibrationRequests(), 0u);

    // One empty file: the whole set is asked for (each answer here a 404, which ends the run).
    ASSERT_TRUE(CalibrationDataDownloader::finalFile(cal(), 3).replaceWithText(""));
    open();
    ASSERT_TRUE(server.waitForRequests(1, 5000));
    ASSERT_TRUE(pumpUntil([this] { return calibrationRequests() >= 1; }, 10000));
    pumpFor(300);
    EXPECT_EQ(calibrationRequests(), 1u) << "the first failure ends the run";
    // Other calls of the start-up (profile, sync) may answer after it: look for the calibration one.
    std::string calibrationPath;
    for (const auto& request : server.requests())
        if (request.path.rfind("/tessaly/download/cal/fr/", 0) == 0)
            calibrationPath = request.path;
    EXPECT_EQ(calibrationPath.rfind("/tessaly/download/cal/fr/0/", 0), 0u) << calibrationPath;
}

TEST_F(EditorSessionTest, AnExpiredTokenPreventsTheCalibrationCheckAndAnonymousStillRunsIt)
{
    server.on("GET", profilePath, acceptedProfile);
    storeSession(-60000);
    open();
    pumpFor(300);
    EXPECT_EQ(calibrationRequests(), 0u);

    storeSession(3600000, true, true, offlineToken);
    auto& e = open();
    ASSERT_TRUE(pumpUntil([this] { return calibrationRequests() > 0; }, 10000));
    EXPECT_FALSE(e.hasAutoSyncStarted());
}

TEST_F(EditorSessionTest, AStartWhoseExpiredTokenIsRenewedAsksWhatALiveStartAsksOnce)
{
    server.on("GET", profilePath, acceptedProfile);
    server.on("GET", "/api/v1/hearing-test/test/", HttpReply::json(200, "[]"));
    server.on("POST", "/api/v1/authentication/auth/refresh/",
              HttpReply::json(200, R"({"token":"renewed-token","refresh_token":"refresh-2"})").withDelay(300));
    // What a start asks of the account beside the sign-in and its list.
    const auto asked = [this] {
        std::map<std::string, size_t> counts{
            {"inbox", 0}, {"tutorials", 0}, {"mood slots", 0}, {"presets sync", 0}, {"calibration", 0}};
        for (const auto& request : server.requests())
        {
            const auto& path = request.path;
            const auto endsWith = [&path](const std::string& end) {
                return path.size() >= end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0;
            };
            if (path == "/api/v1/inbox/")
                ++counts["inbox"];
            else if (path == "/api/v1/ai/tutorials/")
                ++counts["tutorials"];
            else if (endsWith("/mood-slots"))
                ++counts["mood slots"];
            else if (path == "/api/v1/presets/sync/download")
                ++counts["presets sync"];
            else if (path.rfind("/tessaly/download/cal/fr/", 0) == 0)
                ++counts["calibration"];
        }
        return counts;
    };
    const auto start = [&](juce::int64 expiryOffsetMs, const juce::String& token, std::function<bool()> done) {
        editor.reset();
        pumpUntil(
            [] {
                auto& tasks = TaskManager::getInstance();
                return tasks.auth()->getNumJobs() == 0 && tasks.network()->getNumJobs() == 0;
            },
            30000);
        processor.reset();
        TempSession::setToken({});
        AppState::getInstance().setLoggedIn(false);
        server.clearRequests();
        // The moods made at the first start are made again: each start here is a home's first.
        MoodSlotCache::getCacheFile().deleteFile();
        storeSession(expiryOffsetMs, true, true, token);
        open();
        EXPECT_TRUE(pumpUntil(done, 20000));
        pumpFor(1500); // and nothing asked twice after
    };

    start(3600000, "live-token",
          [this] { return proc().getMainTree().state.hasProperty("profile_sync_last_success_ms"); });
    const auto live = asked();
    for (const auto& [what, count] : live)
        EXPECT_GE(count, 1u) << what << " at a live start";

    start(-60000, "expired-token", [&] { return asked() == live; });
    EXPECT_EQ(asked(), live) << "the renewed start asks as often as the live one";
    EXPECT_EQ(server.requestsTo("POST", "/api/v1/authentication/auth/refresh/").size(), 1u);
    for (const auto& request : server.requests())
        EXPECT_NE(request.header("Authorization"), "Bearer expired-token") << request.target;
}

namespace
{
/** The onboarding view the product's editor shows, for one test: the plain start page again after. */
struct ProductOnboardingView
{
    ProductOnboardingView() { OnboardingEditorView::install(); }
    ~ProductOnboardingView() { OnboardingView::setFactory({}); }
};

template <typename T>
T* findIn(juce::Component& root)
{
    if (auto* found = dynamic_cast<T*>(&root))
        return found;
    for (auto* child : root.getChildren())
        if (auto* found = findIn<T>(*child))
            return found;
    return nullptr;
}

/** The answer button of the error box in front (the last shown of those on the screen), or null. */
juce::Button* frontBoxButton(juce::Component& root)
{
    juce::Button* front = nullptr;
    const std::function<void(juce::Component&)> visit = [&](juce::Component& c) {
        if (!c.isShowing())
            return;
        if (auto* box = dynamic_cast<TYCustomErrorDialog*>(&c))
            front = &box->getCloseButton();
        else if (auto* card = dynamic_cast<CustomErrorDialog*>(&c))
            front = &card->getOkButton();
        for (auto* child : c.getChildren())
            visit(*child);
    };
    visit(root);
    return front;
}

/** A press of the left button at the centre of `target` through its window's peer: the click
    reaches whatever the window shows there, as a listener's does. */
void pressThroughWindow(juce::Component& target)
{
    auto* peer = target.getPeer();
    ASSERT_NE(peer, nullptr);
    auto& window = peer->getComponent();
    const auto at = window.getLocalPoint(&target, target.getLocalBounds().getCentre()).toFloat();
    auto* hit = window.getComponentAt(at.roundToInt());
    ASSERT_TRUE(hit == &target || target.isParentOf(hit))
        << "something covers the button: " << (hit != nullptr ? typeid(*hit).name() : "nothing") << " at "
        << at.toString() << " in " << window.getLocalBounds().toString();
    const auto now = juce::Time::currentTimeMillis();
    const auto mouse = juce::MouseInputSource::InputSourceType::mouse;
    peer->handleMouseEvent(mouse, at, {}, 0.0f, 0.0f, now);
    peer->handleMouseEvent(mouse, at, juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, now + 1);
    peer->handleMouseEvent(mouse, at, {}, 0.0f, 0.0f, now + 2);
}
} // namespace

// LOGOUT of each account page, pressed as a listener presses it: the session ends as the landing
// page's sign-out ends it, and every page says so at once.
TEST_F(EditorSessionTest, EachAccountPagesLogoutEndsTheSessionAndEveryPageSaysSo)
{
    const ProductOnboardingView productView;
    server.on("GET", profilePath, acceptedProfile);
    struct Page
    {
        const char* what;
        int width, height; // the narrow ones in the phone layout
        std::function<AccountPanelComponent*(MasterEditor&)> show;
    };
    const auto onboardingOf = [](MasterEditor& e) { return findIn<OnboardingEditor>(e); };
    std::unique_ptr<SimpleEditorView> simple;
    // This home has no hearing-test audio and the service no tests, which the editor tells in
    // boxes: closed first, the one in front first, as the listener closes them.
    const auto closeBoxes = [](MasterEditor& e) {
        for (auto* button = frontBoxButton(e); button != nullptr; button = frontBoxButton(e))
        {
            const juce::Component::SafePointer<juce::Component> box(button->getParentComponent());
            pressThroughWindow(*button);
            ASSERT_TRUE(pumpUntil([&] { return box == nullptr || !box->isShowing(); }, 2000));
        }
    };
    const Page pages[] = {
        {"the wide window's ACCOUNT sheet", 960, 840,
         [&](MasterEditor& e) -> AccountPanelComponent* {
             auto* onboarding = onboardingOf(e);
             onboarding->selectTessalyProductTab(TYTabBarComponent::Account);
             return onboarding->accountOverlay->accountContent->getAccountPanel();
         }},
        {"the narrow layout's sheet", 420, 800,
         [&](MasterEditor& e) -> AccountPanelComponent* {
             auto* onboarding = onboardingOf(e);
             onboarding->selectTessalyProductTab(TYTabBarComponent::Account);
             onboarding->accountContentView->switchSubView(MobileAccountContentView::account);
             return onboarding->accountContentView->getAccountPanel();
         }},
        // The editor builds no simple view of its own: one is shown over the whole editor.
        {"the simple view's drawer", 420, 800,
         [&](MasterEditor& e) -> AccountPanelComponent* {
             // The view the simple view replaces is hidden, as the editor's switch hides it.
             e.getOnboardingView()->setVisible(false);
             simple = std::make_unique<SimpleEditorView>(proc());
             e.addAndMakeVisible(*simple);
             simple->setBounds(e.getLocalBounds());
             simple->toBack(); // as the editor installs one: behind its boxes and overlays
             pumpFor(200);
             closeBoxes(e); // the drawer's sheet would cover a box shown before it
             auto* mobile = simple->getMobilePanel();
             mobile->showAccountDrawer(MobileAccountContentView::account);
             return mobile->getAccountDrawerPanel()->getContentView()->getAccountPanel();
         }},
        {"the landing page's account panel", 960, 840,
         [&](MasterEditor& e) -> AccountPanelComponent* {
             auto* landing = e.getLandingOverlay();
             if (landing == nullptr)
                 return nullptr;
             landing->setVisible(true);
             landing->toFront(false);
             auto* panel = findIn<AccountPanelComponent>(*landing);
             if (panel == nullptr)
                 return nullptr;
             panel->setVisible(true);
             panel->toFront(false);
             return panel;
         }},
    };
    for (const auto& page : pages)
    {
        SCOPED_TRACE(page.what);
        storeSession(3600000, true, false); // no automatic sync, whose failure here would be told
        auto& e = open();
        e.addToDesktop(0);
        e.setVisible(true);
        e.performViewSwitch(View::Onboarding);
        setEditorMode(page.width < 500 ? 1.0f : 0.0f);
        e.setSize(page.width, page.height);
        ASSERT_TRUE(pumpUntil([&] { return e.getWidth() == page.width && e.getHeight() == page.height; }))
            << e.getBounds().toString();
        ASSERT_TRUE(pumpUntil([] { return TempSession::getToken() == "stored-token"; }));
        auto* shown = page.show(e);
        ASSERT_NE(shown, nullptr);
        pumpFor(300); // a sheet slides in
        ASSERT_TRUE(pumpUntil([&] { return shown->isShowing() && shown->isLoggedIn; }))
            << "the page names the session before the press: showing " << shown->isShowing() << ", signed in "
            << shown->isLoggedIn << ", editor " << e.getBounds().toString();
        EXPECT_EQ(shown->accountEmail, "a@example.com");
        // Every page the editor holds, shown or not, follows the session.
        std::vector<juce::Component::SafePointer<AccountPanelComponent>> all;
        const std::function<void(juce::Component&)> collect = [&](juce::Component& c) {
            if (auto* p = dynamic_cast<AccountPanelComponent*>(&c))
                all.emplace_back(p);
            for (auto* child : c.getChildren())
                collect(*child);
        };
        collect(e);
        ASSERT_GE(all.size(), 2u);

        auto& logout = *shown->logoutButton;
        // Laid out where the page shows it: the viewport of a sheet may need scrolling first.
        if (auto* viewport = shown->findParentComponentOfClass<juce::Viewport>())
            viewport->setViewPosition(viewport->getLocalPoint(&logout, juce::Point<int>()) + viewport->getViewPosition()
                                      - juce::Point<int>(0, 10));
        pumpFor(50);
        closeBoxes(e);
        pressThroughWindow(logout);
        ASSERT_TRUE(pumpUntil([&] { return !shown->isLoggedIn; }, 1000)) << "signed out within a second";
        EXPECT_TRUE(TempSession::getToken().isEmpty());
        EXPECT_FALSE(AppState::getInstance().isLoggedIn());
        juce::String access, refresh;
        EXPECT_FALSE(keychain->read(access, refresh)) << "the stored tokens are gone";
        const auto file = juce::JSON::parse(PathConstants::getFreeTokenDataFile().loadFileAsString());
        ASSERT_NE(file.getDynamicObject(), nullptr);
        EXPECT_EQ(file.getDynamicObject()->getProperties().size(), 1) << "only the sync-mode choice stays";
        EXPECT_TRUE(static_cast<bool>(file["cloudSyncMode"]));
        LoginUtilities stored;
        EXPECT_FALSE(stored.loadTokenData()) << "nor does the next start sign in again";
        pumpFor(100);
        for (auto& other : all)
            if (other != nullptr)
            {
                EXPECT_FALSE(other->isLoggedIn);
                EXPECT_TRUE(other->accountEmail.isEmpty());
                EXPECT_EQ(other->loginStatusLabel.getText(), "LOG IN STATUS: LOGGED OUT");
                EXPECT_TRUE(other->signInButton->isEnabled());
            }
        e.removeFromDesktop();
        simple.reset();
        editor.reset();
        pumpFor(50);
    }
}

// A session that begins while the sheet is open (a sign-in as another account) and ends by a
// refusal: the open sheet follows both at once.
TEST_F(EditorSessionTest, AnOpenSheetFollowsASignInAndARefusal)
{
    const ProductOnboardingView productView;
    server.on("GET", profilePath, HttpReply::json(401, R"({"detail": "Invalid token"})"));
    auto& e = open();
    e.setSize(420, 800);
    e.performViewSwitch(View::Onboarding);
    pumpFor(200);
    auto* onboarding = findIn<OnboardingEditor>(e);
    ASSERT_NE(onboarding, nullptr);
    onboarding->selectTessalyProductTab(TYTabBarComponent::Account);
    onboarding->accountContentView->switchSubView(MobileAccountContentView::account);
    auto* sheet = onboarding->accountContentView->getAccountPanel();
    EXPECT_FALSE(sheet->isLoggedIn);

    // Signed in as B, as the landing page completes a sign-in: the session file, then the token.
    LoginUtilities b;
    b.token.set("b-token");
    b.refreshToken.set("b-refresh");
    ASSERT_TRUE(b.saveTokenData("B", "b@example.com"));
    AppState::getInstance().setLoggedIn(true);
    TempSession::setToken("b-token");
    ASSERT_TRUE(pumpUntil([&] { return sheet->isLoggedIn && sheet->accountEmail == "b@example.com"; }, 2000))
        << sheet->loginStatusLabel.getText();
    EXPECT_EQ(sheet->loginStatusLabel.getText(), "LOG IN STATUS: LOGGED IN");
    EXPECT_FALSE(sheet->signInButton->isEnabled());

    // The service refuses the token (nobody keeps a session that could renew it here).
    juce::String response, error;
    int status = 0;
    EXPECT_FALSE(
        TaskManager::getInstance().network()->performGet("api/v1/profile/", "b-token", response, status, error, 5000));
    EXPECT_EQ(status, 401);
    ASSERT_TRUE(pumpUntil([&] { return !sheet->isLoggedIn; }, 2000)) << "the refusal reaches the open sheet";
    EXPECT_EQ(sheet->loginStatusLabel.getText(), "LOG IN STATUS: LOGGED OUT");
}