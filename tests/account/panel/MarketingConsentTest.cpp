// The e-mail opt-in against the loopback server: the requests as sent, how profile and consent
// answers are judged, and what the account panel's picker shows through a load, a change, a
// refused change, a language change and a panel closed while a change runs.

#include "account/panel/AccountPanelComponent.h"
#include "account/panel/MarketingConsentService.h"
#include "common/DetachedThread.h"
#include "common/LocaleManager.h"
#include "net/LoginUtilities.h"
#include "tests/net/accounts/AccountFixture.h"
#include "tests/ui/KitTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using tessaly::test::HttpReply;

// Runs the consent service and the account panel against scripted HTTP answers, then reads back
// the requests the server recorded. An update is a GET of the profile followed by a PUT of the
// choice, and the PUT goes out only once the profile has given an address. Some tests call the
// service alone, others work the picker of a panel in a window. Requests run on detached threads
// and their answers reach the panel through the message loop, so tests wait for the threads to go
// idle and then pump.
const std::string profilePath = "/api/v1/profile/";
const std::string consentPath = "/api/v1/profile/marketing/consent/";

// Starts each test with English texts, the session token "access-1" and a profile answer that
// holds an address but no opt-in state. A test replaces an answer by registering another for the
// same method and path; the ones that only script the PUT rely on this profile to get that far.
class MarketingConsent : public tessaly::test::AccountFixture
{
protected:
    MarketingConsent()
    {
        LocaleManager::getInstance().initialize("en");
        tessaly::test::pumpFor(20);
        TempSession::setToken("access-1");
        server.on("GET", profilePath, HttpReply::json(200, R"({"email":"ann@example.org"})"));
    }

    ~MarketingConsent() override
    {
        // The panel goes first so that late answers find none. Then the threads end, and the last
        // pump handles what they posted while the fixture still exists.
        panel.reset();
        DetachedThread::waitUntilIdle(10000);
        tessaly::test::pumpFor(20);
    }

    // The window shows the panel but does not own it; the fixture's pointer does. A second call
    // destroys the earlier panel, so a reference from an earlier call must not be used after it.
    AccountPanelComponent& makePanel()
    {
        panel = std::make_unique<AccountPanelComponent>(false);
        window.root.addAndMakeVisible(*panel);
        return *panel;
    }

    // Item 0 is on and item 1 is off: a profile with the opt-in set shows 0, and choosing 1 sends
    // enabled false.
    int shown() const { return panel->emailOptInPicker->getComboBox().getSelectedItemIndex(); }

    /** Picks an item as the listener would and waits for the answer to be handled. */
    void choose(int index)
    {
        // The synchronous notification runs the change handler before this call returns, so the
        // request is already under way when the wait for idle threads begins. Pumping before that
        // wait could miss the answer.
        panel->emailOptInPicker->setSelectedItemIndex(index, juce::sendNotificationSync);
        DetachedThread::waitUntilIdle(10000);
        tessaly::test::pumpFor(30);
    }

    using Outcome = std::pair<bool, MarketingConsentService::Profile>;

    // Turns the asynchronous update into a plain call: it waits for the callback and returns what
    // it was given. If none comes, the wait fails the test and a default Outcome is returned, so
    // the missing result is not indexed.
    static Outcome update(bool enabled)
    {
        tessaly::test::Captured<Outcome> result;
        MarketingConsentService::updateConsentAsync(enabled, "",
                                                    [&](bool ok, const MarketingConsentService::Profile& p) {
                                                        result.set({ok, p});
                                                    });
        EXPECT_TRUE(result.waitFor());
        return result.size() > 0 ? result[0] : Outcome{};
    }

    // Declared before the panel, so it is destroyed after it and the panel never outlives its
    // parent.
    tessaly::test::DesktopWindow window{600, 800};
    std::unique_ptr<AccountPanelComponent> panel;
};

TEST_F(MarketingConsent, TheRequestsCarryTheTokenAndTheChoice)
{
    server.on("PUT", consentPath, HttpReply::json(200, R"({"success":true})"));
    const auto [ok, profile] = update(true);
    EXPECT_TRUE(ok);
    // The profile answer says nothing about the opt-in, so this true comes from the choice that
    // was sent.
    EXPECT_TRUE(profile.emailNotificationsEnabled);

    const auto get = server.requestsTo("GET", profilePath);
    ASSERT_EQ(get.size(), 1u);
    EXPECT_EQ(get[0].headers.find("Authorization")->second, "Bearer access-1");
    EXPECT_EQ(get[0].headers.find("Accept")->second, "application/json");
    const auto put = server.requestsTo("PUT", consentPath);
    ASSERT_EQ(put.size(), 1u);
    EXPECT_EQ(put[0].headers.find("Authorization")->second, "Bearer access-1");
    EXPECT_EQ(put[0].headers.find("Content-Type")->second, "application/json");
    // Parsing the body and printing it again on one line makes the check independent of the
    // spacing sent; names, values and their order still count.
    EXPECT_EQ(juce::JSON::toString(juce::JSON::parse(put[0].body), true),
              R"({"enabled": true, "source": "desktop_app"})");
}

TEST_F(MarketingConsent, AnswersAreJudgedByStatusAndSuccessMember)
{
    struct Case
    {
        // An empty error means a failure, or a success, that carries no message. consentSent is
        // false in the rows where the profile already ends the exchange, which the request count
        // then confirms.
        const char* name;
        HttpReply profile, consent;
        bool ok;
        const char* error;
        bool consentSent;
    };
    // A missing error member and an empty one give different messages, so both have a row. A 204
    // with no body counts as success, while a 500 becomes "HTTP 500" whatever its body. A profile
    // without an address fails with no message, but one that is not an object is reported as
    // invalid.
    const Case cases[] = {
        {"2xx with an empty body", HttpReply::json(200, R"({"email":"a@b.c"})"), HttpReply::text(204, ""), true, "",
         true},
        {"success false without error", HttpReply::json(200, R"({"email":"a@b.c"})"),
         HttpReply::json(200, R"({"success":false})"), false, "Preference update failed", true},
        {"success false with an empty error", HttpReply::json(200, R"({"email":"a@b.c"})"),
         HttpReply::json(200, R"({"success":false,"error":""})"), false, "Unable to update communication preference",
         true},
        {"server error", HttpReply::json(200, R"({"email":"a@b.c"})"), HttpReply::json(500, "{}"), false, "HTTP 500",
         true},
        {"profile without an address", HttpReply::json(200, R"({"name":"Ann"})"), HttpReply::json(200, "{}"), false, "",
         false},
        {"profile that is an array", HttpReply::json(200, "[1,2]"), HttpReply::json(200, "{}"), false,
         "Invalid profile response", false},
        {"profile refused", HttpReply::json(404, "{}"), HttpReply::json(200, "{}"), false, "HTTP 404", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Without this the PUT count below would add up over the rows instead of being 0 or 1 for
        // each.
        server.clearRequests();
        server.on("GET", profilePath, c.profile);
        server.on("PUT", consentPath, c.consent);
        const auto [ok, profile] = update(false);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(profile.error, c.error);
        EXPECT_EQ(server.requestsTo("PUT", consentPath).size(), c.consentSent ? 1u : 0u);
    }

    // The profile's key variants.
    server.on("GET", profilePath,
              HttpReply::json(200, R"({"user_email":"u@b.c","is_email_notifications_enabled":true})"));
    MarketingConsentService::Profile profile;
    // The direct, blocking form takes the token as an argument and needs no pumping. Both members
    // are spelled differently here from the other profiles in these tests, and both spellings have
    // to be read.
    ASSERT_TRUE(MarketingConsentService::fetchProfile("access-1", profile));
    EXPECT_EQ(profile.email, "u@b.c");
    EXPECT_TRUE(profile.emailNotificationsEnabled);
}

TEST_F(MarketingConsent, WithoutATokenEverythingFailsAtOnceAndNothingIsSent)
{
    // An empty token and one that starts with "offline-" are both treated as no token.
    for (const juce::String& token : {juce::String(), juce::String("offline-1234")})
    {
        SCOPED_TRACE(token);
        TempSession::setToken(token);
        bool called = false;
        MarketingConsentService::updateConsentAsync(true, "desktop_app",
                                                    [&](bool ok, const MarketingConsentService::Profile& p) {
                                                        called = true;
                                                        EXPECT_FALSE(ok);
                                                        EXPECT_EQ(p.error, "No auth token available");
                                                    });
        // Checked with no wait or pump in between: the callback must have run inside the call.
        EXPECT_TRUE(called) << "at once, on the calling thread";

        auto& p = makePanel();
        p.fetchEmailOptInStatus();
        EXPECT_FALSE(p.emailOptInPicker->isEnabled());
        // JUCE keeps a component's alpha in eight bits, so 0.45 does not come back exactly and
        // needs the tolerance.
        EXPECT_NEAR(p.emailOptInPicker->getAlpha(), 0.45f, 0.01f);
        EXPECT_NEAR(p.emailOptInTitleLabel.getAlpha(), 0.45f, 0.01f);
        EXPECT_EQ(shown(), 1);
        EXPECT_EQ(p.emailOptInPicker->getComboBox().getTooltip(), "Sign in to manage communication preferences");
    }
    // Gives a request wrongly started above time to reach the server before the list is checked.
    tessaly::test::pumpFor(50);
    EXPECT_TRUE(server.requests().empty());
}

// The profile goes with the session's token through its one exchange: a token past its own expiry
// is renewed before anything goes with it, a 401 is renewed once and asked again, and a session kept
// alive that holds no token (being renewed) lends no stored one.
TEST_F(MarketingConsent, TheProfileGoesWithTheSessionsTokenAsTheSessionHasIt)
{
    // Only "access-2" is accepted, and only the refresh answer hands it out, so a loaded profile
    // proves that the token was renewed.
    server.on("GET", profilePath, [](const tessaly::test::RecordedRequest& r) {
        return r.header("Authorization") == "Bearer access-2" ? HttpReply::json(200, R"({"email":"ann@example.org"})")
                                                              : HttpReply::json(401, R"({"detail":"expired"})");
    });
    server.on("POST", "/api/v1/authentication/auth/refresh/",
              HttpReply::json(200, R"({"token":"access-2","refresh_token":"refresh-2"})"));
    // The two rounds reach the renewal differently. A token that expired a second ago is renewed
    // before the GET; one with an hour left is sent, gets the 401, and is then renewed for a
    // second GET.
    for (const bool pastItsExpiry : {true, false})
    {
        SCOPED_TRACE(pastItsExpiry ? "past its expiry" : "refused by the service");
        server.clearRequests();
        LoginUtilities session;
        session.token.set("access-1");
        session.refreshToken.set("refresh-1");
        session.expirationTime = juce::Time::currentTimeMillis() + (pastItsExpiry ? -1000 : 3600000);
        // A day ahead, so that the refresh token is still valid in both rounds.
        session.refreshTokenExpirationTime = juce::Time::currentTimeMillis() + 86400000;
        session.setLoggedInState(true);
        TempSession::setToken("access-1");
        tessaly::test::pumpFor(20);

        tessaly::test::Captured<Outcome> result;
        MarketingConsentService::fetchProfileAsync([&](bool ok, const MarketingConsentService::Profile& p) {
            result.set({ok, p});
        });
        ASSERT_TRUE(result.waitFor(1, 15000));
        EXPECT_TRUE(result[0].first);
        EXPECT_EQ(result[0].second.email, "ann@example.org");
        const auto sent = server.requestsTo("GET", profilePath);
        ASSERT_FALSE(sent.empty());
        // The last request is the one that was answered: in the second round the first still
        // carries the refused token.
        EXPECT_EQ(sent.back().header("Authorization"), "Bearer access-2");
        if (pastItsExpiry)
            EXPECT_EQ(sent.size(), 1u) << "nothing sent with the expired token";
        EXPECT_EQ(server.requestsTo("POST", "/api/v1/authentication/auth/refresh/").size(), 1u);

        // Loads asked together (every account page at a change of the session) share one request.
        server.clearRequests();
        tessaly::test::Captured<Outcome> together;
        // All three loads start before the message loop runs again, so they overlap. Each callback
        // must still get its own answer although only one GET is sent.
        for (int i = 0; i < 3; ++i)
            MarketingConsentService::fetchProfileAsync([&](bool ok, const MarketingConsentService::Profile& p) {
                together.set({ok, p});
            });
        ASSERT_TRUE(together.waitFor(3, 15000));
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_TRUE(together[i].first);
        EXPECT_EQ(server.requestsTo("GET", profilePath).size(), 1u);

        // Set aside while it is renewed: no stored token stands in for it.
        TempSession::setAside();
        // The session is still kept alive here but holds no token, so the result must be empty and
        // not a token read from storage.
        EXPECT_TRUE(MarketingConsentService::loadAuthToken().isEmpty());
        session.signOut();
        tessaly::test::pumpFor(50);
    }

    // A start, before anyone keeps the session alive: a stored token past its expiry is no token to
    // send either (the start's renewal brings the one to send).
    {
        // The inner block ends this object's life, so only what saveTokenData() stored is left for
        // the check below.
        LoginUtilities stored;
        stored.token.set("access-old");
        stored.refreshToken.set("refresh-1");
        stored.expirationTime = juce::Time::currentTimeMillis() - 1000;
        stored.refreshTokenExpirationTime = juce::Time::currentTimeMillis() + 86400000;
        ASSERT_TRUE(stored.saveTokenData("Ann", "ann@example.org"));
    }
    TempSession::setToken({});
    // With no session kept and the session token emptied, the stored token is the only one that
    // could be returned.
    ASSERT_FALSE(LoginUtilities::keepsASession());
    EXPECT_TRUE(MarketingConsentService::loadAuthToken().isEmpty());
}

TEST_F(MarketingConsent, ThePickerShowsTheLoadedChoiceAndUndoesARefusedChange)
{
    // The loaded choice is on because a new panel shows off; a load that changed nothing would
    // otherwise pass.
    server.on("GET", profilePath, HttpReply::json(200, R"({"email":"a@b.c","isEmailNotificationsEnabled":true})"));
    auto& p = makePanel();
    EXPECT_EQ(shown(), 1) << "Off until a load answers";
    p.fetchEmailOptInStatus();
    EXPECT_TRUE(p.emailOptInPicker->isEnabled());
    ASSERT_TRUE(tessaly::test::pumpUntil([this] { return shown() == 0; }, 10000));
    // Showing the loaded value must not look like a choice by the user, or every load would send a
    // PUT.
    EXPECT_TRUE(server.requestsTo("PUT", consentPath).empty()) << "a load sends no change";

    // Refused: back to the earlier item, enabled again.
    server.on("PUT", consentPath, HttpReply::json(500, "{}").withDelay(100));
    // choose() would wait for the answer, but the disabled state can only be seen between the
    // change and that answer. The reply's delay keeps the request open meanwhile.
    panel->emailOptInPicker->setSelectedItemIndex(1, juce::sendNotificationSync);
    EXPECT_FALSE(p.emailOptInPicker->isEnabled()) << "while the change runs";
    DetachedThread::waitUntilIdle(10000);
    tessaly::test::pumpFor(30);
    EXPECT_EQ(shown(), 0);
    EXPECT_TRUE(p.emailOptInPicker->isEnabled());

    // Accepted with an empty body: the choice stays.
    server.on("PUT", consentPath, HttpReply::text(200, ""));
    choose(1);
    EXPECT_EQ(shown(), 1);
    EXPECT_TRUE(p.emailOptInPicker->isEnabled());
    // The last PUT is the accepted one; the refused one before it is still in the list.
    EXPECT_FALSE((bool) juce::JSON::parse(server.requestsTo("PUT", consentPath).back().body)["enabled"]);
}

TEST_F(MarketingConsent, ALanguageChangeKeepsTheChoiceAndAClosedPanelIsLeftAlone)
{
    server.on("PUT", consentPath, HttpReply::json(200, "{}"));
    auto& p = makePanel();
    choose(0);
    ASSERT_EQ(shown(), 0);
    // Counted after the first change, so that a picker handler set off by the relabelling would
    // show as one more request.
    const auto requests = server.requests().size();
    LocaleManager::getInstance().loadLocale("de");
    tessaly::test::pumpFor(50);
    EXPECT_EQ(shown(), 0);
    // The German text proves that the items were really relabelled, so the kept index is not just
    // a change that never arrived.
    EXPECT_EQ(p.emailOptInPicker->getComboBox().getText(), "Ein");
    EXPECT_EQ(server.requests().size(), requests) << "no request";
    LocaleManager::getInstance().loadLocale("en");
    tessaly::test::pumpFor(50);

    // Closed while a change runs: its answer finds nothing.
    server.on("PUT", consentPath, HttpReply::json(500, "{}").withDelay(200));
    panel->emailOptInPicker->setSelectedItemIndex(1, juce::sendNotificationSync);
    // From here on p refers to a destroyed panel. The delayed answer arrives later and must not
    // touch it.
    panel.reset();
    DetachedThread::waitUntilIdle(10000);
    tessaly::test::pumpFor(30);
    // One PUT from choose(0) and one from the change above: closing the panel does not take back a
    // request already started.
    EXPECT_EQ(server.requestsTo("PUT", consentPath).size(), 2u);
}
} // namespace
