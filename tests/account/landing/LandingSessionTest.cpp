// The landing page's session at a start and beside the listener's other windows: a stored token the
// service refuses is renewed once (or, refused for good, told once with nothing left stored), a
// stored sign-in that cannot be read is told with its reason and taken once it reads, and a
// sign-in made in another window reaches this one while it is signed out.

#include "account/panel/AccountSession.h"
#include "net/NetworkTaskDispatcher.h"
#include "net/SessionFile.h"
#include "net/SessionRenewal.h"
#include "tests/account/landing/LandingTestSupport.h"

#include <atomic>
#include <thread>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using tessaly::test::HttpReply;
using Read = SessionKeychain::Read;

const std::string refreshPath = "/api/v1/authentication/auth/refresh/";
const std::string listPath = "/api/v1/hearing-test/test/";

class LandingSession : public tessaly::test::LandingFixture
{
protected:
    /** Another window of this process with an overlay of its own (a second editor in a host). */
    struct OtherWindow
    {
        explicit OtherWindow(ViewModels models) : overlay(models)
        {
            window.root.addAndMakeVisible(overlay);
            overlay.setBounds(0, 0, 960, 840);
        }
        tessaly::test::DesktopWindow window{960, 840};
        AnonymousLandingOverlay overlay;
    };

    std::size_t refreshRequests() const { return server.requestsTo("POST", refreshPath).size(); }

    /** The account's list asked for with the token, from a thread of its own as the home asks; its
        error text. */
    juce::String askList(const juce::String& token)
    {
        juce::String error;
        std::atomic<bool> ended{false};
        std::thread caller([&] {
            NetworkTaskDispatcher network;
            juce::String response;
            int status = 0;
            network.performGet(juce::String(listPath).substring(1), token, response, status, error, 5000);
            ended = true;
        });
        tessaly::test::pumpUntil([&] { return ended.load(); }, 30000);
        caller.join();
        return error;
    }
};

// The stored access token is refused at the start (a new signing key at the service), its refresh
// token still good or refused too. The start's token check and its list both meet the 401.
TEST_F(LandingSession, AStartWhoseTokenIsRefusedRenewsOnceOrTellsOnce)
{
    for (const bool refreshRefused : {false, true})
    {
        SCOPED_TRACE(refreshRefused ? "the refresh refused too" : "the refresh token good");
        server.clearRequests();
        TempSession::setToken({});
        const auto accepts = [](const tessaly::test::RecordedRequest& r) {
            return r.header("Authorization") == "Bearer renewed-token";
        };
        server.on("GET", "/api/v1/profile/", [accepts](const tessaly::test::RecordedRequest& r) {
            return accepts(r) ? HttpReply::json(200, R"({"email":"someone@example.org"})")
                              : HttpReply::json(401, R"({"detail":"refused"})");
        });
        server.on("GET", listPath, [accepts](const tessaly::test::RecordedRequest& r) {
            return accepts(r) ? HttpReply::json(200, R"([{"id":7,"name":"Morning"}])")
                              : HttpReply::json(401, R"({"detail":"refused"})");
        });
        server.on("POST", refreshPath,
                  refreshRefused ? HttpReply::json(401, R"({"detail":"Token is invalid or expired"})")
                                 : HttpReply::json(200, R"({"token":"renewed-token","refresh_token":"refresh-2"})"));
        storeSession("stored-token", now() + 3600000, "refresh-token", now() + 86400000, "Ann", true);

        auto& o = makeOverlay();
        EXPECT_EQ(askList(TempSession::getToken()), refreshRefused ? "Authentication expired" : "");
        tessaly::test::pumpFor(300);

        EXPECT_EQ(refreshRequests(), 1u) << "one renewal for the check and the list";
        juce::String storedAccess, storedRefresh;
        keychain->read(storedAccess, storedRefresh);
        if (!refreshRefused)
        {
            EXPECT_EQ(TempSession::getToken(), "renewed-token");
            EXPECT_TRUE(AccountSession::current().signedIn);
            EXPECT_EQ(o.getSessionEndedNotice(), nullptr);
            EXPECT_EQ(storedRefresh, "refresh-2");
        }
        else
        {
            EXPECT_TRUE(TempSession::getToken().isEmpty());
            EXPECT_FALSE(AccountSession::current().signedIn);
            ASSERT_NE(o.getSessionEndedNotice(), nullptr) << "told";
            EXPECT_EQ(o.getSessionEndedNotice()->getTitle(), text("session_ended_title"));
            EXPECT_TRUE(storedAccess.isEmpty() && storedRefresh.isEmpty()) << "nothing left for the next start";
            // Told once: a later refusal of the dead token tells nothing more.
            o.getSessionEndedNotice()->onClose();
            tessaly::test::pumpFor(50);
            EXPECT_EQ(askList("stored-token"), "Authentication expired");
            tessaly::test::pumpFor(200);
            EXPECT_EQ(o.getSessionEndedNotice(), nullptr);
            EXPECT_EQ(refreshRequests(), 1u);
        }
        overlay.reset();
        tessaly::test::pumpFor(20);
    }
}

// The stored access token has expired and its refresh token was spent already: a run renewed them
// while the keyring was locked and quit before it opened, so the session file holds the lost
// renewal's expiry while the keyring holds the old tokens. The start renews at once (the token's
// own expiry counts), is refused, and tells the listener once with nothing left stored. The list
// asked meanwhile goes with no token and is refused before the renewal's answer comes: that refuses
// no sign-in, so a renewal the service grants after it still stands.
TEST_F(LandingSession, AStartWhoseExpiredTokenCannotBeRenewedTellsOnce)
{
    for (const bool refreshRefused : {true, false})
    {
        SCOPED_TRACE(refreshRefused ? "the refresh refused" : "the refresh granted, after the list's refusal");
        server.clearRequests();
        const auto accepts = [](const tessaly::test::RecordedRequest& r) {
            return r.header("Authorization") == "Bearer renewed-token";
        };
        server.on("GET", "/api/v1/profile/", [accepts](const tessaly::test::RecordedRequest& r) {
            return accepts(r) ? HttpReply::json(200, R"({"email":"someone@example.org"})")
                              : HttpReply::json(401, R"({"detail":"refused"})");
        });
        server.on("GET", listPath, HttpReply::json(401, R"({"detail":"refused"})"));
        server.on("POST", refreshPath,
                  (refreshRefused ? HttpReply::json(401, R"({"detail":"Token is invalid or expired"})")
                                  : HttpReply::json(200, R"({"token":"renewed-token","refresh_token":"refresh-2"})"))
                      .withDelay(400));
        TempSession::setToken({});
        const auto expired = tessaly::test::jwtExpiringAt(now() - 30000);
        storeSession(expired, now() + 30000, "refresh-token", now() + 86400000, "Ann", true);

        auto& o = makeOverlay();
        EXPECT_NE(TempSession::getToken(), expired) << "a token past its own expiry is not held to be sent";
        EXPECT_EQ(askList(TempSession::getToken()), "Authentication expired");
        ASSERT_TRUE(tessaly::test::pumpUntil([&] { return refreshRequests() == 1u; }, 5000));
        juce::String storedAccess, storedRefresh;
        if (refreshRefused)
        {
            ASSERT_TRUE(tessaly::test::pumpUntil([&] { return o.getSessionEndedNotice() != nullptr; }, 5000)) << "told";
            EXPECT_EQ(o.getSessionEndedNotice()->getTitle(), text("session_ended_title"));
            EXPECT_FALSE(AccountSession::current().signedIn);
            keychain->read(storedAccess, storedRefresh);
            EXPECT_TRUE(storedAccess.isEmpty() && storedRefresh.isEmpty()) << "nothing left for the next start";
            o.getSessionEndedNotice()->onClose();
        }
        else
        {
            ASSERT_TRUE(tessaly::test::pumpUntil([] { return TempSession::getToken() == "renewed-token"; }, 5000))
                << "the renewal taken";
            EXPECT_TRUE(AccountSession::current().signedIn);
            EXPECT_EQ(o.getSessionEndedNotice(), nullptr);
            keychain->read(storedAccess, storedRefresh);
            EXPECT_EQ(storedRefresh, "refresh-2");
        }
        tessaly::test::pumpFor(200);
        EXPECT_EQ(refreshRequests(), 1u);
        overlay.reset();
        tessaly::test::pumpFor(20);
    }
}

// A host makes the plug-in's editor to look at it and drops it again before it ever shows (Ardour
// does so at its session's load and at each opening), and that editor's start is the one the
// service refuses: the window the listener opens next meets no stored tokens, and must still say
// "Signed out", until the listener has answered it once.
TEST_F(LandingSession, ASessionRefusedInAWindowThatNeverShowedIsToldInTheNextUntilAnswered)
{
    server.on("GET", "/api/v1/profile/", HttpReply::json(401, R"({"detail":"refused"})"));
    server.on("POST", refreshPath, HttpReply::json(401, R"({"detail":"Token is invalid or expired"})"));
    TempSession::setToken({});
    storeSession("stored-token", now() - 3600000, "refresh-token", now() + 86400000, "Ann", true);

    {
        juce::Component neverShown;
        neverShown.setSize(960, 840);
        AnonymousLandingOverlay looked(models.view());
        neverShown.addChildComponent(looked);
        ASSERT_TRUE(tessaly::test::pumpUntil([&] { return looked.getSessionEndedNotice() != nullptr; }, 5000));
    }
    juce::String storedAccess, storedRefresh;
    keychain->read(storedAccess, storedRefresh);
    EXPECT_TRUE(storedAccess.isEmpty() && storedRefresh.isEmpty()) << "nothing left for the next start";

    auto& o = makeOverlay();
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return o.getSessionEndedNotice() != nullptr; }, 3000))
        << "told in the window the listener sees";
    EXPECT_EQ(refreshRequests(), 1u);
    o.getSessionEndedNotice()->onClose();
    tessaly::test::pumpFor(100);

    // Answered: the next window tells nothing more.
    auto& next = makeOverlay();
    tessaly::test::pumpFor(300);
    EXPECT_EQ(next.getSessionEndedNotice(), nullptr);
    EXPECT_EQ(refreshRequests(), 1u);
}

// Two windows of one process (two plug-in editors in a host) both tell "Signed out": answered in
// one, it goes from the other; and one still showing goes once the listener signs in (here, or in
// another window whose sign-in reaches this one).
TEST_F(LandingSession, ASignedOutAnsweredInOneWindowOrFollowedByASignInGoesFromTheOthers)
{
    server.on("GET", "/api/v1/profile/", HttpReply::json(401, R"({"detail":"refused"})"));
    server.on("POST", refreshPath, HttpReply::json(401, R"({"detail":"Token is invalid or expired"})"));
    for (const bool answered : {true, false})
    {
        SCOPED_TRACE(answered ? "answered in the other window" : "a sign-in since");
        TempSession::setToken({});
        storeSession("stored-token", now() - 3600000, "refresh-token", now() + 86400000, "Ann", true);
        auto& first = makeOverlay();
        OtherWindow otherWindow(models.view());
        auto& second = otherWindow.overlay;
        ASSERT_TRUE(tessaly::test::pumpUntil(
            [&] { return first.getSessionEndedNotice() != nullptr && second.getSessionEndedNotice() != nullptr; },
            5000));
        if (answered)
            first.getSessionEndedNotice()->onClose();
        else
            TempSession::setToken("signed-in-again");
        EXPECT_TRUE(tessaly::test::pumpUntil([&] { return second.getSessionEndedNotice() == nullptr; }, 2000));
        EXPECT_TRUE(tessaly::test::pumpUntil([&] { return first.getSessionEndedNotice() == nullptr; }, 2000));
        overlay.reset();
        tessaly::test::pumpFor(50);
        TempSession::setToken({});
        LoginUtilities::sessionEndTold();
    }
}

// "Signed out" answered in another of the listener's programs (the home's mark of it gone): the box
// still showing here goes too.
TEST_F(LandingSession, ASignedOutAnsweredInAnotherProgramGoesHere)
{
    server.on("GET", "/api/v1/profile/", HttpReply::json(401, R"({"detail":"refused"})"));
    server.on("POST", refreshPath, HttpReply::json(401, R"({"detail":"Token is invalid or expired"})"));
    TempSession::setToken({});
    storeSession("stored-token", now() - 3600000, "refresh-token", now() + 86400000, "Ann", true);
    auto& o = makeOverlay();
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return o.getSessionEndedNotice() != nullptr; }, 5000));
    LoginUtilities::sessionEndTold(); // as the other program's OK does
    EXPECT_TRUE(tessaly::test::pumpUntil([&] { return o.getSessionEndedNotice() == nullptr; },
                                         LoginUtilities::homeWatchMs * 3));
}

// A start whose stored access token has expired while the service does not answer (503): the
// sign-in is held aside, so that the account's views say its tests could not be loaded rather than
// "no saved tests", and it is renewed by itself once the service answers, with nothing told.
TEST_F(LandingSession, AStartThatCannotReachTheServiceIsHeldAsideUntilItAnswers)
{
    LoginUtilities::setRenewalDelaysMs({200});
    server.on("GET", "/api/v1/profile/", HttpReply::json(503, "{}"));
    server.on("POST", refreshPath, HttpReply::json(503, "{}"));
    TempSession::setToken({});
    storeSession(tessaly::test::jwtExpiringAt(now() - 30000), now() - 30000, "refresh-token", now() + 86400000, "Ann",
                 true);

    struct Told : juce::ChangeListener
    {
        int count = 0;
        void changeListenerCallback(juce::ChangeBroadcaster*) override { ++count; }
    } told;
    TempSession::signInChanges().addChangeListener(&told);
    auto& o = makeOverlay();
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return refreshRequests() >= 2; }, 5000));
    EXPECT_TRUE(TempSession::signInSetAside()) << "cannot reach is not signed out";
    EXPECT_GE(told.count, 1) << "the views that showed no sign-in ask again";
    EXPECT_TRUE(AccountSession::current().signedIn) << "the account pages read signed in";
    TempSession::signInChanges().removeChangeListener(&told);
    EXPECT_EQ(o.getSessionEndedNotice(), nullptr);

    server.on("POST", refreshPath, HttpReply::json(200, R"({"token":"renewed-token","refresh_token":"refresh-2"})"));
    EXPECT_TRUE(tessaly::test::pumpUntil([] { return TempSession::getToken() == "renewed-token"; }, 5000));
    EXPECT_TRUE(AccountSession::current().signedIn);
    EXPECT_EQ(o.getSessionEndedNotice(), nullptr);
    LoginUtilities::setRenewalDelaysMs({});
}

// A start whose stored access token has expired while the service takes the refresh and answers
// late (stalled, past the account calls' 15 s time-out): the sign-in is held aside from the start's
// first request on, never shown signed out, and the refresh on its way is waited for rather than
// asked again with the same refresh token, which a service that takes it once would take for a
// reuse. A refusal that comes late is told once.
TEST_F(LandingSession, AStartWhoseRefreshIsAnsweredLateIsHeldAsideAndWaitedFor)
{
    LoginUtilities::setRenewalDelaysMs({200});
    server.on("GET", "/api/v1/profile/", [](const tessaly::test::RecordedRequest& r) {
        return r.header("Authorization") == "Bearer renewed-token" ? HttpReply::json(200, R"({"email":"a@b.c"})")
                                                                   : HttpReply::json(401, R"({"detail":"refused"})");
    });
    const struct
    {
        const char* what;
        int lateMs;
        bool refused;
    } cases[] = {{"renewed past the time-out", 16500, false}, {"refused late", 1500, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        server.clearRequests();
        server.on("POST", refreshPath,
                  (c.refused ? HttpReply::json(401, R"({"detail":"Token is invalid or expired"})")
                             : HttpReply::json(200, R"({"token":"renewed-token","refresh_token":"refresh-2"})"))
                      .withDelay(c.lateMs));
        TempSession::setToken({});
        storeSession(tessaly::test::jwtExpiringAt(now() - 30000), now() - 30000, "refresh-token", now() + 86400000,
                     "Ann", true);

        auto& o = makeOverlay();
        ASSERT_TRUE(tessaly::test::pumpUntil([&] { return refreshRequests() >= 1; }, 3000));
        tessaly::test::pumpFor(300);
        EXPECT_TRUE(TempSession::signInSetAside()) << "waiting for the service is not signed out";
        EXPECT_TRUE(AccountSession::current().signedIn) << "the account pages read signed in";

        if (!c.refused)
        {
            EXPECT_TRUE(tessaly::test::pumpUntil([] { return TempSession::getToken() == "renewed-token"; }, 25000));
            EXPECT_EQ(o.getSessionEndedNotice(), nullptr);
        }
        else
        {
            ASSERT_TRUE(tessaly::test::pumpUntil([&] { return o.getSessionEndedNotice() != nullptr; }, 5000)) << "told";
            EXPECT_FALSE(AccountSession::current().signedIn);
            juce::String storedAccess, storedRefresh;
            keychain->read(storedAccess, storedRefresh);
            EXPECT_TRUE(storedAccess.isEmpty() && storedRefresh.isEmpty()) << "nothing left for the next start";
            o.getSessionEndedNotice()->onClose();
            tessaly::test::pumpFor(300);
            EXPECT_EQ(o.getSessionEndedNotice(), nullptr) << "told once";
        }
        EXPECT_EQ(refreshRequests(), 1u) << "the refresh token went once";
        overlay.reset();
        tessaly::test::pumpFor(20);
        LoginUtilities::sessionEndTold();
    }
    LoginUtilities::setRenewalDelaysMs({});
}

// The keyring locked while another instance of the listener's (a running process) renewed the
// session: its successor waits in the keyring, this window must not send the spent refresh token,
// and nothing else may hand the successor over. It is not signed out without a word: the sign-in
// is held aside, "Keyring locked" is told, and once the keyring gives out the other's renewal this
// window is signed in with it and the notice goes.
TEST_F(LandingSession, ARenewalWaitingForAnotherInstancesInALockedKeyringIsToldUntilItComes)
{
    LoginUtilities::setRenewalDelaysMs({300});
    server.on("GET", listPath, [](const tessaly::test::RecordedRequest& r) {
        return r.header("Authorization") == "Bearer access-there" ? HttpReply::json(200, R"([])")
                                                                  : HttpReply::json(401, R"({"detail":"expired"})");
    });
    TempSession::setToken({});
    storeSession("stored-token", now() + 3600000, "refresh-token", now() + 86400000, "Ann", true);
    auto& o = makeOverlay();
    ASSERT_EQ(TempSession::getToken(), "stored-token");

    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0)
    {
        ::pause();
        ::_exit(0);
    }
    auto* entry = new juce::DynamicObject();
    entry->setProperty("digest", SessionRenewal::digestOf("refresh-token"));
    entry->setProperty("pid", (int) other);
    auto* note = new juce::DynamicObject();
    note->setProperty("spent", juce::Array<juce::var>{juce::var(entry)});
    ASSERT_TRUE(SessionRenewal::noteFile().replaceWithText(juce::JSON::toString(juce::var(note))));
    keychain->standInFor(Read::locked);

    askList("stored-token");
    EXPECT_TRUE(tessaly::test::pumpUntil([&] { return o.getSessionNotReadNotice() != nullptr; }, 3000)) << "told";
    if (o.getSessionNotReadNotice() != nullptr)
    {
        EXPECT_EQ(o.getSessionNotReadNotice()->getTitle(), text("session_keyring_locked_title"));
    }
    EXPECT_TRUE(TempSession::signInSetAside()) << "held aside, not signed out";
    EXPECT_EQ(o.getSessionEndedNotice(), nullptr);
    EXPECT_EQ(refreshRequests(), 0u) << "the spent refresh token is never sent again";

    // Unlocked: the other instance's renewal goes into the keyring, and this window takes it.
    keychain->standInFor(Read::found);
    {
        LoginUtilities there;
        there.token.set("access-there");
        there.refreshToken.set("refresh-there");
        there.expirationTime = now() + 3600000;
        there.refreshTokenExpirationTime = now() + 86400000;
        ASSERT_TRUE(there.saveTokenData("Ann", "someone@example.org"));
    }
    EXPECT_TRUE(tessaly::test::pumpUntil([] { return TempSession::getToken() == "access-there"; },
                                         (LoginUtilities::homeWatchMs + 200) * 7));
    EXPECT_TRUE(tessaly::test::pumpUntil([&] { return o.getSessionNotReadNotice() == nullptr; }, 2000))
        << "its answer has come";
    EXPECT_EQ(o.getSessionEndedNotice(), nullptr);
    EXPECT_EQ(refreshRequests(), 0u);
    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
    LoginUtilities::setRenewalDelaysMs({});
}

// A start whose stored sign-in cannot be read (the keyring locked, the token file damaged) says
// which, shows nothing of the account and signs in by itself once the tokens read again.
TEST_F(LandingSession, AStartWithTheSignInUnreadableSaysWhyAndSignsInOnceItReads)
{
    for (const auto [why, title] : {std::pair{Read::locked, "session_keyring_locked_title"},
                                    std::pair{Read::damaged, "session_tokens_damaged_title"}})
    {
        SCOPED_TRACE(title);
        TempSession::setToken({});
        keychain->standInFor(Read::found);
        storeSession("stored-token", now() + 3600000, "refresh-token", now() + 86400000, "Ann", true);
        keychain->standInFor(why);

        auto& o = makeOverlay();
        ASSERT_TRUE(tessaly::test::pumpUntil([&] { return o.getSessionNotReadNotice() != nullptr; }, 2000));
        EXPECT_EQ(o.getSessionNotReadNotice()->getTitle(), text(title));
        EXPECT_FALSE(text(title).startsWith("session_")) << "a text of its own";
        EXPECT_TRUE(TempSession::getToken().isEmpty());
        EXPECT_FALSE(AccountSession::current().signedIn);

        keychain->standInFor(Read::found);
        ASSERT_TRUE(tessaly::test::pumpUntil([] { return TempSession::getToken() == "stored-token"; },
                                             (LoginUtilities::homeWatchMs + 200) * 7));
        EXPECT_TRUE(AccountSession::current().signedIn);
        EXPECT_EQ(o.getSessionNotReadNotice(), nullptr) << "its answer has come";
        o.getSignInState().signOut();
        overlay.reset();
        tessaly::test::pumpFor(20);
    }

    // The session file cut short (a crash, a full disk) while the store keeps the tokens: the
    // sign-in was not read, and the start says so rather than showing the listener signed out.
    {
        TempSession::setToken({});
        keychain->standInFor(Read::found);
        storeSession("stored-token", now() + 3600000, "refresh-token", now() + 86400000, "Ann", true);
        const auto file = PathConstants::getFreeTokenDataFile();
        const auto whole = file.loadFileAsString();
        ASSERT_TRUE(file.replaceWithText(whole.substring(0, whole.length() / 2)));
        auto& o = makeOverlay();
        ASSERT_TRUE(tessaly::test::pumpUntil([&] { return o.getSessionNotReadNotice() != nullptr; }, 2000))
            << "a half-written session file signs nobody out silently";
        EXPECT_EQ(o.getSessionNotReadNotice()->getTitle(), text("session_tokens_damaged_title"));
        overlay.reset();
        tessaly::test::pumpFor(20);
        file.deleteFile();
        keychain->clear();
    }

    // The locked keyring's notice told into a window that never shows (a host's dropped editor) is
    // told again in the next one, until the listener answers it.
    {
        TempSession::setToken({});
        keychain->standInFor(Read::found);
        storeSession("stored-token", now() + 3600000, "refresh-token", now() + 86400000, "Ann", true);
        keychain->standInFor(Read::locked);
        {
            juce::Component neverShown;
            neverShown.setSize(960, 840);
            AnonymousLandingOverlay looked(models.view());
            neverShown.addChildComponent(looked);
            ASSERT_TRUE(tessaly::test::pumpUntil([&] { return looked.getSessionNotReadNotice() != nullptr; }, 2000));
        }
        auto& o = makeOverlay();
        OtherWindow otherWindow(models.view());
        auto& other = otherWindow.overlay;
        ASSERT_TRUE(tessaly::test::pumpUntil(
            [&] { return o.getSessionNotReadNotice() != nullptr && other.getSessionNotReadNotice() != nullptr; }, 2000))
            << "told in the windows the listener sees";
        o.getSessionNotReadNotice()->onClose();
        EXPECT_TRUE(tessaly::test::pumpUntil([&] { return other.getSessionNotReadNotice() == nullptr; }, 2000))
            << "answered in one window: gone from the other";
        tessaly::test::pumpFor(100);
        auto& next = makeOverlay();
        tessaly::test::pumpFor(300);
        EXPECT_EQ(next.getSessionNotReadNotice(), nullptr) << "answered: told no more in this spell";
        TempSession::setToken("read-again"); // the spell ends
        tessaly::test::pumpFor(50);
        TempSession::setToken({});
        overlay.reset();
        tessaly::test::pumpFor(20);
        keychain->standInFor(Read::found);
        keychain->clear();
        PathConstants::getFreeTokenDataFile().deleteFile();
    }

    // Nobody had signed in: an unreadable keyring is nothing to tell.
    TempSession::setToken({});
    PathConstants::getFreeTokenDataFile().deleteFile();
    keychain->standInFor(Read::locked);
    auto& o = makeOverlay();
    tessaly::test::pumpFor(200);
    EXPECT_EQ(o.getSessionNotReadNotice(), nullptr);
    keychain->standInFor(Read::found);
}

// LOGOUT while the keyring is locked: signed out at once, and told that the sign-in is still in the
// keyring (in every window, until answered in one); it goes once the keyring takes the clear, and
// nothing signs in with it meanwhile. A start that meets such a sign-in while the keyring stays
// locked clears it at the unlock in that run as well.
TEST_F(LandingSession, ALogoutTheKeyringCannotClearYetIsToldAndMadeAtTheUnlock)
{
    const int watchLooks = (LoginUtilities::homeWatchMs + 200) * 7; // the watch's look again while locked
    juce::String access, refresh;
    {
        TempSession::setToken({});
        keychain->standInFor(Read::found);
        storeSession("stored-token", now() + 3600000, "refresh-token", now() + 86400000, "Ann", true);
        auto& o = makeOverlay();
        ASSERT_TRUE(tessaly::test::pumpUntil([] { return TempSession::getToken() == "stored-token"; }, 2000));
        OtherWindow otherWindow(models.view());
        keychain->standInFor(Read::locked);
        AccountSession::signOut();
        EXPECT_FALSE(AccountSession::current().signedIn) << "signed out at once";
        ASSERT_TRUE(tessaly::test::pumpUntil(
            [&] {
                return o.getSignOutLeftNotice() != nullptr && otherWindow.overlay.getSignOutLeftNotice() != nullptr;
            },
            2000))
            << "told, never shown as done";
        EXPECT_EQ(o.getSignOutLeftNotice()->getTitle(), text("session_signout_left_title"));
        EXPECT_FALSE(text("session_signout_left_title").startsWith("session_")) << "a text of its own";
        o.getSignOutLeftNotice()->onClose();
        EXPECT_TRUE(
            tessaly::test::pumpUntil([&] { return otherWindow.overlay.getSignOutLeftNotice() == nullptr; }, 2000))
            << "answered in one window: gone from the other";

        keychain->standInFor(Read::found);
        EXPECT_TRUE(tessaly::test::pumpUntil([&] { return !keychain->read(access, refresh); }, watchLooks))
            << "cleared once the keyring takes it";
        EXPECT_TRUE(TempSession::getToken().isEmpty()) << "nothing signed in with them";
        EXPECT_FALSE(AccountSession::current().signedIn);
        EXPECT_TRUE(SessionFile::read()["tokensLeftStored"].isVoid());
        overlay.reset();
    }
    // No window left: the watch goes with its next look.
    tessaly::test::pumpFor(LoginUtilities::homeWatchMs * 2 + 200);

    // The sign-out's mark and its tokens in a keyring still locked at the next start.
    keychain->standInFor(Read::found);
    ASSERT_TRUE(keychain->write("stored-token", "refresh-token"));
    ASSERT_TRUE(
        PathConstants::getFreeTokenDataFile().replaceWithText(R"({"cloudSyncMode": true, "tokensLeftStored": true})"));
    keychain->standInFor(Read::locked);
    makeOverlay();
    tessaly::test::pumpFor(300);
    EXPECT_TRUE(TempSession::getToken().isEmpty()) << "never loaded";
    keychain->standInFor(Read::found);
    EXPECT_TRUE(tessaly::test::pumpUntil([&] { return !keychain->read(access, refresh); }, watchLooks))
        << "cleared at the unlock in the run that met them";
    EXPECT_TRUE(TempSession::getToken().isEmpty());
    EXPECT_FALSE(AccountSession::current().signedIn);
}

// Signed out here; another window of the listener's signs in (its tokens and session file
// written): this window's session follows within the watch's look, and its account page says so.
TEST_F(LandingSession, ASignInMadeInAnotherWindowReachesThisOneSignedOut)
{
    TempSession::setToken({});
    auto& o = makeOverlay();
    tessaly::test::pumpFor(100);
    ASSERT_FALSE(AccountSession::current().signedIn);

    const auto started = std::chrono::steady_clock::now();
    storeSession("elsewhere-token", now() + 3600000, "elsewhere-refresh", now() + 86400000, "Ann", true);
    ASSERT_TRUE(tessaly::test::pumpUntil([] { return TempSession::getToken() == "elsewhere-token"; },
                                         LoginUtilities::homeWatchMs * 3));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(LoginUtilities::homeWatchMs + 800));
    tessaly::test::pumpFor(50);
    EXPECT_TRUE(AccountSession::current().signedIn);
    ASSERT_NE(o.getAccountPanel(), nullptr);
    EXPECT_TRUE(o.getAccountPanel()->isLoggedIn);
    EXPECT_EQ(o.getSignInState().token.get(), "elsewhere-token");
}
} // namespace
