// The landing overlay's account side against the loopback server: a login with and without a
// second factor, a sign-up answer, the expiry rules, the profile copy with the device
// registration, answers for a detached overlay, and signing out.

#include "net/AppState.h"
#include "net/AuthEvent.h"
#include "net/SessionKeychain.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "tests/account/landing/LandingTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using tessaly::test::HttpReply;
using tessaly::test::jwtExpiringAt;
using View = AnonymousLandingOverlay::View;

const std::string loginPath = "/api/v1/authentication/auth/login/";
const std::string twoFactorPath = "/api/v1/authentication/two-factor-authentication/";
// The device id follows this prefix and isn't known to the tests, so the server route and
// devicePuts() both match by prefix rather than by full path.
const std::string devicePrefix = "/api/v1/devices/by-uuid/";
// One day in milliseconds, 24 * 60 * 60 * 1000. The 64-bit type matters: 365 * day is 31536000000,
// which does not fit in 32 bits.
constexpr juce::int64 day = 86400000LL;

// JUCE keeps the constructors of AudioProcessorEditor protected, so a derived type is needed to
// create a bare editor that can be the overlay's parent.
struct EditorHost : juce::AudioProcessorEditor
{
    explicit EditorHost(juce::AudioProcessor& processor) : juce::AudioProcessorEditor(processor) {}
};

// Puts a real processor, an editor and the overlay into the test window and counts the overlay's
// two callbacks. Tests start at the login form and drive the overlay through the callbacks of its
// sign-up dialog. Results arrive through the message loop, so a test has to pump before it checks
// them.
class LandingSignIn : public tessaly::test::LandingFixture
{
protected:
    LandingSignIn()
    {
        // Written before the overlay is created, so the overlay starts from this emptied session
        // and not from one that an earlier run left.
        storeSession({}, 0, {}, 0, {}, true);
        host.setSize(1200, 800);
        // The host hangs under the window's root, which makes that root the overlay's top-level
        // component. The second-factor dialog and the Escape key tests depend on this.
        window.root.addAndMakeVisible(host);
        overlay = std::make_unique<AnonymousLandingOverlay>(real.models().view());
        host.addAndMakeVisible(*overlay);
        // The overlay fills the 1200 x 800 host; the rectangles expected in the explainer test are
        // worked out from this size.
        overlay->setBounds(host.getLocalBounds());
        overlay->onSignedIn = [this] { ++signedIn; };
        overlay->onAccountReady = [this] { ++accountReady; };
        overlay->setView(View::LogIn);
        // Answers the device registration for whatever id the overlay sends, so a test that signs
        // in needs no route of its own for it.
        server.onPrefix("PUT", devicePrefix, HttpReply::json(200, R"({"uuid":"d-1"})"));
        tessaly::test::pumpFor(20);
    }

    ~LandingSignIn() override
    {
        // The overlay pointer isn't a member of this class, so it would still be alive after host
        // and real are destroyed. It was built from the models of real and is a child of host,
        // hence the release here, while both still exist. The pump then runs messages that are
        // still queued.
        overlay.reset();
        tessaly::test::pumpFor(20);
    }

    // Calls the dialog's login callback directly, so the form fields are neither read nor
    // validated. It returns before the answer is in; callers wait with pumpUntil.
    void login(const juce::String& email = "ann@example.org")
    {
        overlay->getSignupDialog()->onLoginRequested(email, "Secret9pw");
    }

    std::size_t devicePuts() const
    {
        std::size_t n = 0;
        for (const auto& r : server.requests())
            n += r.method == "PUT" && r.path.rfind(devicePrefix, 0) == 0;
        // rfind with position 0 can match at the start of the path alone, which makes it a
        // starts-with test. The bool result adds 0 or 1 to the count.
        return n;
    }

    // Parses the profile JSON held in the processor's "Transient" state child. If the child or the
    // property is absent, the text is empty and the result is a void var, whose fields compare as
    // empty.
    juce::var profileCopy()
    {
        return juce::JSON::parse(
            real.getTessalyProcessor()->getTree().state.getChildWithName("Transient")["profile_json"].toString());
    }

    // Gives the text of the error dialog while it is attached to a parent, and an empty string
    // otherwise. The parent is checked because a closed error dialog may still exist as an object,
    // and its old text must not count as shown.
    juce::String shownError()
    {
        auto* error = overlay->getSignupDialog()->getErrorDialog();
        return error != nullptr && error->getParentComponent() != nullptr ? error->getMessage() : juce::String();
    }

    // Declared before host, which takes it by reference: members are built in this order and
    // destroyed in reverse, so the editor goes before its processor.
    ONYRLimiterAudioProcessor real;
    EditorHost host{real};
    int signedIn = 0, accountReady = 0;
};

TEST_F(LandingSignIn, ALoginWithoutSecondFactorSignsInCopiesTheProfileAndRegistersTheDevice)
{
    const auto accessExp = now() + 365 * day; // its own expiry lies later than seven days
    const auto refreshExp = now() + 30 * day;
    // The refresh token is a readable JWT as well, so its expiry comes from the token and not from
    // the 90-day fallback.
    const auto access = jwtExpiringAt(accessExp), refresh = jwtExpiringAt(refreshExp);
    server.on(
        "POST", loginPath,
        HttpReply::json(200, ("{\"token\":\"" + access + "\",\"refresh_token\":\"" + refresh + "\"}").toStdString()));
    server.on("GET", "/api/v1/profile/",
              HttpReply::json(200, R"({"first_name":"Ann","username":"ann@other.org","age":41})"));

    // The moment at which the overlay reads the clock is unknown, so the expiry is checked against
    // a range: not below this time plus seven days, and not above the time of the check plus seven
    // days.
    const auto before = now();
    login();
    ASSERT_TRUE(tessaly::test::pumpUntil([this] { return overlay->getView() == View::Account; }, 10000));
    auto& state = overlay->getSignInState();
    EXPECT_EQ(state.token.get(), access);
    EXPECT_EQ(state.refreshToken.get(), refresh);
    EXPECT_GE(state.expirationTime, before + 7 * day);
    EXPECT_LE(state.expirationTime, now() + 7 * day);
    // A JWT carries its expiry in whole seconds, so the milliseconds are lost: 1700000000123 /
    // 1000 * 1000 gives 1700000000000.
    EXPECT_EQ(state.refreshTokenExpirationTime, refreshExp / 1000 * 1000);
    EXPECT_EQ(TempSession::getToken(), access);
    EXPECT_FALSE(overlay->getSignupDialog()->isVisible());
    EXPECT_EQ(overlay->getPendingEmail(), "ann@example.org");

    // The registration follows a successful profile answer, so once a PUT has been seen the
    // profile values below can be checked without another wait.
    ASSERT_TRUE(tessaly::test::pumpUntil([this] { return devicePuts() > 0; }, 10000));
    EXPECT_EQ(state.userFullName, "Ann") << "the first name alone, without a trailing blank";
    // The profile's username replaces the typed address as the account's email, while
    // getPendingEmail() above still holds the address used for the login.
    EXPECT_EQ(state.userEmailAddress, "ann@other.org");
    const auto copy = profileCopy();
    EXPECT_EQ(copy["full_name"].toString(), "Ann");
    EXPECT_EQ(copy["email"].toString(), "ann@other.org");
    EXPECT_EQ((int) copy["age"], 41);
    // The profile answer has no gender, so this is the text the copy uses when the field is
    // absent.
    EXPECT_EQ(copy["gender"].toString(), "do not want to specify");
    EXPECT_EQ(sessionFile()["userFullName"].toString(), "Ann");
    auto* panel = overlay->getAccountPanel();
    EXPECT_FALSE(panel->isVisible()) << "filled, never shown by the overlay";
    EXPECT_EQ(panel->loginStatusLabel.getText(), "LOG IN STATUS: LOGGED IN");
    EXPECT_EQ(panel->accountEmailLabel.getText(), "ACCOUNT EMAIL: ann@other.org");
    // The tokens are read back from the keychain, separately from the in-memory state checked
    // above, to show that both were stored.
    juce::String storedAccess, storedRefresh;
    ASSERT_TRUE(SessionKeychain::readTokens(storedAccess, storedRefresh));
    EXPECT_EQ(storedAccess, access);
    EXPECT_EQ(storedRefresh, refresh);
    const auto put = server.requests();
    // Starts as false, so a missing PUT or a missing Authorization header fails the check. The
    // header must carry the access token from this login.
    bool bearer = false;
    for (const auto& r : put)
        if (r.method == "PUT")
            bearer = r.headers.find("Authorization") != r.headers.end()
                     && r.headers.find("Authorization")->second == ("Bearer " + access).toStdString();
    EXPECT_TRUE(bearer);

    // Leaves time for a repeated callback to arrive; without the pump, a second call would come
    // after the counters were compared.
    tessaly::test::pumpFor(50);
    EXPECT_EQ(signedIn, 1);
    EXPECT_EQ(accountReady, 1);
}

TEST_F(LandingSignIn, TheExpiryRules)
{
    // One fixed time goes into both the expected values and the calls, so the results can be
    // compared exactly instead of by range.
    const auto t = now();
    struct Case
    {
        const char* name;
        juce::String token;
        juce::int64 accessExpected, refreshExpected;
    };
    // An access token is trusted for seven days at most, a refresh token for its full stated life.
    // With 40 days in the token, access ends at t + 7 days, unrounded because it comes from t, and
    // refresh at t + 40 days, cut to whole seconds. With 2 days, both end at the token's own time.
    // An unreadable token gives 7 and 90 days.
    for (const auto& c :
         {Case{"no readable expiry", "opaque", t + 7 * day, t + 90 * day},
          Case{"expires within the week", jwtExpiringAt(t + 2 * day), (t + 2 * day) / 1000 * 1000,
               (t + 2 * day) / 1000 * 1000},
          Case{"expires after the week", jwtExpiringAt(t + 40 * day), t + 7 * day, (t + 40 * day) / 1000 * 1000}})
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AnonymousLandingOverlay::trustedAccessExpiry(c.token, t), c.accessExpected);
        EXPECT_EQ(AnonymousLandingOverlay::refreshExpiryFor(c.token, t), c.refreshExpected);
    }
}

TEST_F(LandingSignIn, LoginFailuresShowTheServiceText)
{
    server.on("POST", loginPath, HttpReply::json(401, R"({"detail":"Wrong password"})"));
    login();
    ASSERT_TRUE(tessaly::test::pumpUntil([this] { return shownError().isNotEmpty(); }, 10000));
    EXPECT_EQ(shownError(), "Wrong password");
    // The form was emptied when the login went out; the address comes back for a second try.
    EXPECT_EQ(overlay->getSignupDialog()->getLoginEmail(), "ann@example.org");
    // The first error has to be gone before the next login, or the pumpUntil below would return at
    // once with the old text.
    overlay->getSignupDialog()->getErrorDialog()->onClose();
    tessaly::test::pumpFor(10);
    // Empties the address that the first failure restored, so the later check proves that the
    // unreachable case fills it in again.
    overlay->getSignupDialog()->clearAllFields();

    // From here on, requests go to an address that gives no answer, so the login fails without any
    // service text to show.
    home.set("TESSALY_API_BASE_URL", tessaly::test::LocalHttpServer::closedBaseUrl());
    login();
    ASSERT_TRUE(tessaly::test::pumpUntil([this] { return shownError().isNotEmpty(); }, 10000));
    EXPECT_TRUE(shownError().startsWith("The Corvane account service cannot be reached."))
        << "offline, the listener learns that the service is out of reach, in the application's words";
    EXPECT_EQ(overlay->getSignupDialog()->getErrorDialog()->getTitle(), "Sign-in unavailable");
    EXPECT_EQ(overlay->getView(), View::LogIn);
    EXPECT_EQ(signedIn, 0);
    EXPECT_EQ(overlay->getSignupDialog()->getLoginEmail(), "ann@example.org") << "unreachable keeps the address too";

    // The message names the home's way to test without an account that is on screen: TEST
    // ANONYMOUSLY, which the home hides once the application runs offline; there its own new test
    // stays on this computer.
    EXPECT_TRUE(shownError().contains("Without an account, TEST ANONYMOUSLY keeps your tests on this computer."));
    // The base URL stays the same and only this flag changes, so the different advice in the
    // message comes from the flag. It lives in a shared instance and is set back once the message
    // is up.
    AppState::getInstance().setOffline(true);
    overlay->getSignupDialog()->getErrorDialog()->onClose();
    login();
    ASSERT_TRUE(tessaly::test::pumpUntil([this] { return shownError().isNotEmpty(); }, 10000));
    AppState::getInstance().setOffline(false);
    EXPECT_TRUE(shownError().contains("Without an account, TAKE A NEW HEARING TEST keeps your tests on this computer."))
        << shownError();
}

TEST_F(LandingSignIn, OpenedOnRequestThePageIsLeftByTheCardsCloseControlOrByEscape)
{
    // An owner that takes the page away again (as the editor does when a view asked for a sign-in):
    // the card shows its close control in both forms, and it and Escape leave without a sign-in.
    int dismissed = 0;
    overlay->onDismissed = [&] { ++dismissed; };
    auto& dialog = *overlay->getSignupDialog();
    // Login comes last in the list because the steps after the loop type into the login form.
    for (const auto view : {View::SignUp, View::LogIn})
    {
        overlay->setView(view);
        tessaly::test::pumpFor(10);
        EXPECT_TRUE(dialog.closeButton.isShowing());
        EXPECT_FALSE(dialog.closeButton.getBounds().intersects(dialog.tabStrip.getBounds()));
    }
    dialog.loginEmailField.setText("ann@example.org");
    // The test's handler only counts and does not hide the page, so the overlay stays on screen
    // for the Escape checks that follow.
    tessaly::test::click(dialog.closeButton);
    EXPECT_EQ(dismissed, 1);
    EXPECT_TRUE(dialog.loginEmailField.isEmpty()) << "nothing typed is kept";

    // The key is sent through the window's peer, so it takes the route of a real key press instead
    // of calling the overlay directly.
    window.root.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_EQ(dismissed, 2);
    overlay->setView(View::Choice);
    window.root.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_EQ(dismissed, 3) << "Escape leaves from every page";

    // A page hidden by its owner hears no Escape; one the owner cannot take away keeps the card
    // without its close control.
    overlay->setVisible(false);
    window.root.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_EQ(dismissed, 3);
    overlay->setVisible(true);
    // Cleared before setView, so the card is set up again with no handler present. The click below
    // must then do nothing, as there is nobody to call.
    overlay->onDismissed = nullptr;
    overlay->setView(View::LogIn);
    EXPECT_FALSE(dialog.closeButton.isVisible());
    tessaly::test::click(dialog.closeButton);
    EXPECT_EQ(dismissed, 3);
    EXPECT_EQ(signedIn, 0);
}

TEST_F(LandingSignIn, ASecondFactorOpensTheDialogAndAVerifiedCodeSignsIn)
{
    // A 202 with a challenge in place of tokens is what leads to the second factor. The contact
    // type "SMS" gives the "phone number" wording checked below.
    server.on("POST", loginPath, HttpReply::json(202, R"({"challenge":"ch-3","contact_type":"SMS"})"));
    login();
    ASSERT_TRUE(tessaly::test::pumpUntil([this] { return overlay->getTwoFactorDialog() != nullptr; }, 10000));
    auto* dialog = overlay->getTwoFactorDialog();
    EXPECT_EQ(dialog->getParentComponent(), &window.root) << "over the top-level component";
    EXPECT_EQ(dialog->instructionLabel.getText(), "Enter the 6-digit code sent to your phone number");
    EXPECT_EQ(dialog->contactLabel.getText(), "ann@example.org");
    // Gives an unwanted request time to reach the server; the two empty checks would mean little
    // straight after the dialog opens.
    tessaly::test::pumpFor(100);
    EXPECT_TRUE(server.requestsTo("POST", twoFactorPath + "login-send-code/").empty())
        << "the first code came with the challenge";
    EXPECT_TRUE(server.requestsTo("POST", twoFactorPath + "resend/").empty());

    // A wrong code: the service's text; the next try starts with a new login.
    server.on("POST", twoFactorPath + "exchange/", HttpReply::json(400, R"({"detail":"That code is not right"})"));
    dialog->getCodeField().insertTextAtCaret("111111");
    // Lets the messages caused by the typed text run before the click, so the dialog has seen all
    // six digits by then. The same holds for the second code below.
    tessaly::test::pumpFor(20);
    tessaly::test::click(dialog->verifyButton);
    ASSERT_TRUE(tessaly::test::pumpUntil([this] { return shownError().isNotEmpty(); }, 10000));
    EXPECT_EQ(shownError(), "That code is not right");
    EXPECT_EQ(signedIn, 0);

    login(); // a new challenge, a new dialog (the spent one has no parent)
    // The spent dialog can still be returned here, so a null check would not tell it from the new
    // one; having a parent does.
    ASSERT_TRUE(tessaly::test::pumpUntil(
        [this] { return overlay->getTwoFactorDialog()->getParentComponent() != nullptr; }, 10000));
    // Fetched again because the new login brings its own dialog. The earlier pointer must not be
    // used after this.
    dialog = overlay->getTwoFactorDialog();
    // Takes the place of the 400 answer on the same path, so the next code is accepted.
    server.on("POST", twoFactorPath + "exchange/",
              HttpReply::json(200, R"({"token":"verified-access","refresh_token":"verified-refresh"})"));
    dialog->getCodeField().insertTextAtCaret("123456");
    tessaly::test::pumpFor(20);
    tessaly::test::click(dialog->verifyButton);
    ASSERT_TRUE(tessaly::test::pumpUntil([this] { return overlay->getView() == View::Account; }, 10000));
    const auto exchange = server.requestsTo("POST", twoFactorPath + "exchange/");
    ASSERT_FALSE(exchange.empty());
    // The server has also recorded the failed attempt with 111111, so the last request is the one
    // to look at.
    EXPECT_EQ(juce::JSON::parse(exchange.back().body)["code"].toString(), "123456");
    auto& state = overlay->getSignInState();
    EXPECT_EQ(state.token.get(), "verified-access");
    EXPECT_EQ(state.refreshToken.get(), "verified-refresh");
    EXPECT_EQ(TempSession::getToken(), "verified-access");
    EXPECT_TRUE(AppState::getInstance().isLoggedIn());
    juce::String storedAccess, storedRefresh;
    ASSERT_TRUE(SessionKeychain::readTokens(storedAccess, storedRefresh)) << "stored at once";
    EXPECT_EQ(storedAccess, "verified-access");
    ASSERT_TRUE(tessaly::test::pumpUntil([this] { return devicePuts() > 0; }, 10000));
    EXPECT_EQ(signedIn, 1);
    EXPECT_EQ(accountReady, 1);
}

TEST_F(LandingSignIn, CancellingTheSecondFactorDeletesItsDialog)
{
    server.on("POST", loginPath, HttpReply::json(202, R"({"challenge":"ch-4","contact_type":"email"})"));
    login();
    ASSERT_TRUE(tessaly::test::pumpUntil([this] { return overlay->getTwoFactorDialog() != nullptr; }, 10000));
    tessaly::test::click(overlay->getTwoFactorDialog()->cancelButton);
    // The deletion is checked after a pump, so one that is put off until the button's own click
    // callback has returned counts as well.
    tessaly::test::pumpFor(20);
    EXPECT_EQ(overlay->getTwoFactorDialog(), nullptr);
    EXPECT_EQ(overlay->getView(), View::LogIn);
    EXPECT_TRUE(server.requestsTo("POST", twoFactorPath + "exchange/").empty());
}

TEST_F(LandingSignIn, ASignUpAnswerSignsInOrFallsBackToTheLoginForm)
{
    // The failing profile answer separates the two steps: the sign-in must still succeed, while
    // the device registration that depends on the profile must not happen.
    server.on("GET", "/api/v1/profile/", HttpReply::json(500, "{}"));
    overlay->setView(View::SignUp);
    auto& dialog = *overlay->getSignupDialog();
    // None of these holds an access token: no text, text that isn't JSON, and JSON with a refresh
    // token alone. Each must lead to the login form without an error message and without a
    // sign-in.
    for (const char* answer : {"", "not json", R"({"refresh_token":"r"})"})
    {
        SCOPED_TRACE(answer);
        // The previous round ended in login mode, so sign-up is set again; otherwise the mode
        // check below would pass without any change.
        dialog.applyMode(AuthSignupDialog::signUp);
        dialog.onAuthenticated("Ann", "ann@example.org", "pw", answer);
        tessaly::test::pumpFor(20);
        EXPECT_EQ(dialog.getMode(), AuthSignupDialog::login);
        EXPECT_EQ(shownError(), "");
        EXPECT_EQ(signedIn, 0);
    }

    const auto before = now();
    // An access token alone is enough to sign in. The refresh token stays empty, and its expiry
    // falls back to 90 days from now, as for a token that can't be read.
    dialog.onAuthenticated("Ann", "ann@example.org", "pw", R"({"token":"new-access"})");
    ASSERT_TRUE(tessaly::test::pumpUntil([this] { return overlay->getView() == View::Account; }, 10000));
    auto& state = overlay->getSignInState();
    EXPECT_EQ(state.token.get(), "new-access");
    EXPECT_EQ(state.refreshToken.get(), "");
    EXPECT_GE(state.refreshTokenExpirationTime, before + 90 * day);
    EXPECT_LE(state.refreshTokenExpirationTime, now() + 90 * day);
    EXPECT_TRUE(AppState::getInstance().isLoggedIn());
    // Gives the 500 answer time to arrive and be handled before the count of zero is taken.
    tessaly::test::pumpFor(200);
    EXPECT_EQ(devicePuts(), 0u) << "a failed profile answer registers nothing";
    EXPECT_EQ(signedIn, 1);
}

TEST_F(LandingSignIn, AnAnswerForADetachedOverlayChangesNothing)
{
    // The 200 ms delay makes sure the overlay is detached before the answer comes, and the 600 ms
    // pump below outlasts it. The token would sign in an attached overlay.
    server.on("POST", loginPath, HttpReply::json(200, R"({"token":"late"})").withDelay(200));
    login();
    // Removing the child does not delete it; the fixture still owns the overlay, so its state can
    // be examined afterwards.
    host.removeChildComponent(overlay.get());
    tessaly::test::pumpFor(600);
    EXPECT_NE(overlay->getView(), View::Account);
    EXPECT_EQ(signedIn, 0);
    EXPECT_TRUE(server.requestsTo("GET", "/api/v1/profile/").empty());
}

TEST_F(LandingSignIn, SigningOutKeepsOnlyTheSyncModeChoice)
{
    // The shared dispatcher goes with the processor's last reference: listened to only here.
    auto& accountEvents = TaskManager::getInstance().auth()->events;
    int signedOutEvents = 0;
    // The counter's address serves as the key under which the listener is registered and later
    // removed. The lambda writes to a local variable, so it must be removed before the test
    // returns. A payload without isLoggedIn converts to false and would be counted too.
    accountEvents.addListener(&signedOutEvents, [&](AuthEvent e, juce::var payload) {
        signedOutEvents += e == AuthEvent::LoggedInStateChanged && !(bool) payload["isLoggedIn"];
    });
    // Both values are tried, so a sign-out that merely wrote a fixed default would fail in one of
    // the rounds.
    for (const bool syncMode : {false, true})
    {
        SCOPED_TRACE(syncMode);
        auto& state = overlay->getSignInState();
        state.token.set("access");
        state.refreshToken.set("refresh");
        state.expirationTime = now() + day;
        state.cloudSyncMode = syncMode;
        state.onboardingCompleted = true;
        state.userFullName = "Ann";
        // Saves a full session first, so that the sign-out has a file and keychain entries to
        // clear.
        ASSERT_TRUE(state.saveTokenData("Ann", "ann@example.org"));
        TempSession::setToken("access");
        // Reset after the set-up, so events from saving the session or from the previous round are
        // not counted against this sign-out.
        signedOutEvents = 0;

        overlay->signOut();
        tessaly::test::pumpFor(30);

        const auto file = sessionFile();
        ASSERT_NE(file.getDynamicObject(), nullptr);
        // A size of one, together with the value check below, shows that no name, address or
        // expiry is left in the file.
        EXPECT_EQ(file.getDynamicObject()->getProperties().size(), 1);
        EXPECT_EQ((bool) file["cloudSyncMode"], syncMode);
        juce::String a, r;
        EXPECT_FALSE(SessionKeychain::readTokens(a, r));
        EXPECT_EQ(state.token.get(), "");
        EXPECT_EQ(state.expirationTime, 0);
        EXPECT_EQ(state.refreshTokenExpirationTime, 0);
        EXPECT_EQ(state.userFullName, "Ann") << "the name stays in memory";
        EXPECT_EQ(TempSession::getToken(), "");
        EXPECT_FALSE(AppState::getInstance().isLoggedIn());
        EXPECT_EQ(signedOutEvents, 1) << "the account listeners are told";
        EXPECT_FALSE(overlay->getAccountPanel()->isLoggedIn) << "the panel is refreshed";
        EXPECT_EQ(overlay->getAccountPanel()->loginStatusLabel.getText(), "LOG IN STATUS: LOGGED OUT");
    }

    // No file at all: one is made.
    PathConstants::getFreeTokenDataFile().deleteFile();
    overlay->signOut();
    EXPECT_TRUE(PathConstants::getFreeTokenDataFile().existsAsFile());
    EXPECT_EQ(sessionFile().getDynamicObject()->getProperties().size(), 1);
    tessaly::test::pumpFor(20);
    accountEvents.removeListener(&signedOutEvents);
}
} // namespace

namespace
{
TEST_F(LandingSignIn, TheExplainerOpensBesideTheHeroOrOverTheCompactPageAndClosesAgain)
{
    using R = juce::Rectangle<int>;
    // At 1200 x 800 the hero keeps a margin of 40 at the top and bottom, 800 - 80 = 720 high, and
    // its centre is 40 + 300 = 340 across and 40 + 360 = 400 down.
    ASSERT_EQ(overlay->getHeroArea(), R(40, 40, 600, 720));
    const int dialogHeight = overlay->getSignupDialog()->getHeight();
    overlay->getSignupDialog()->onShowSyncModeInfo();
    auto* info = overlay->getSyncModeInfoPanel();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getParentComponent(), overlay.get());
    // The panel sits on the hero's centre, so at 420 wide its left edge is 340 - 210 = 130. Its
    // height follows the sign-in dialog but stops at the hero's 720.
    EXPECT_EQ(info->getTargetBounds(), R(420, std::min(720, dialogHeight)).withCentre({340, 400}))
        << "at most 420 wide";
    // The panel moves to its place by animation, so its actual bounds are compared with the target
    // only after the progress has reached 1.
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return info->getProgress() >= 1.0f; }, 2000));
    EXPECT_EQ(info->getBounds(), info->getTargetBounds());
    overlay->getSignupDialog()->onShowSyncModeInfo(); // a second time closes it
    // Closing hides the panel and keeps the object, which is why info can still be used for the
    // compact page below.
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return !info->isVisible(); }, 2000));

    // The phone-sized page, with and without the sign-in dialog on it.
    host.setSize(390, 844);
    overlay->setBounds(0, 0, 390, 844);
    // Set before setView, so that the view is built in its compact form.
    overlay->compactMode = true;
    overlay->setView(View::Choice);
    overlay->getSignupDialog()->onShowSyncModeInfo();
    // Without the dialog the panel keeps 16 from each side, 390 - 32 = 358 wide. It is 500 high
    // and ends at 282 + 500 = 782, which leaves 62 below it on the 844 page.
    EXPECT_EQ(info->getTargetBounds(), R(16, 282, 358, 500));
    // The callback toggles the panel, so it is closed here to let the next call open it again over
    // the login form.
    overlay->getSignupDialog()->onShowSyncModeInfo();

    overlay->setView(View::LogIn);
    auto* dialog = overlay->getSignupDialog();
    ASSERT_NE(overlay->getCompactViewport(), nullptr);
    overlay->getSignupDialog()->onShowSyncModeInfo();
    // With the dialog on the page, the panel is 16 smaller than the dialog in each direction and
    // at most 380 x 500. A dialog 358 wide would give a panel 342 wide. It is centred on the
    // viewport, so the dialog's own position plays no part.
    EXPECT_EQ(info->getTargetBounds(),
              R(std::min(dialog->getWidth(), 396) - 16, std::min(dialog->getHeight(), 516) - 16)
                  .withCentre(overlay->getCompactViewport()->getBounds().getCentre()));
}
} // namespace
