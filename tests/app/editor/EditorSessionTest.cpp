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

TEST_F(EditorSessionTest, TheAccountSheetsLogoutEndsTheSessionAsThePanelsDoes)
{
    OnboardingEditorView::install(); // the onboarding view the product's editor shows
    storeSession(3600000);
    server.on("GET", profilePath, acceptedProfile);
    auto& e = open();
    e.setSize(1200, 800);
    e.performViewSwitch(View::Onboarding);
    pumpFor(200);
    signIn();
    const std::function<OnboardingEditor*(juce::Component&)> find = [&find](juce::Component& c) -> OnboardingEditor* {
        if (auto* onboarding = dynamic_cast<OnboardingEditor*>(&c))
            return onboarding;
        for (auto* child : c.getChildren())
            if (auto* found = find(*child))
                return found;
        return nullptr;
    };
    auto* onboarding = find(e);
    ASSERT_NE(onboarding, nullptr);
    ASSERT_NE(onboarding->accountContentView, nullptr);
    auto* sheet = onboarding->accountContentView->getAccountPanel();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->onLogout);

    // The sheet shown as the ACCOUNT tab of the narrow layout, which stays open after the logout.
    e.setSize(420, 800);
    onboarding->selectTessalyProductTab(TYTabBarComponent::Account);
    onboarding->accountContentView->switchSubView(MobileAccountContentView::account); // as its bar shows it
    pumpFor(100);
    ASSERT_TRUE(onboarding->accountContentView->isVisible());
    ASSERT_TRUE(sheet->isLoggedIn);
    sheet->onLogout();
    EXPECT_TRUE(TempSession::getToken().isEmpty()) << "the session ends, not the flag alone";
    EXPECT_FALSE(AppState::getInstance().isLoggedIn());
    LoginUtilities stored;
    EXPECT_FALSE(stored.loadTokenData()) << "nor does the next start sign in again";
    pumpFor(100);
    EXPECT_TRUE(onboarding->accountContentView->isVisible());
    EXPECT_FALSE(sheet->isLoggedIn) << "the open sheet says signed out";
    EXPECT_TRUE(sheet->accountEmail.isEmpty());
}
