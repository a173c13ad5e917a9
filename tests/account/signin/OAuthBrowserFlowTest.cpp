// The browser device-code flow against the loopback service: what a code request sends, which
// page opens (and which never does), the poll cadence, every poll answer's reaction, the
// deadline, stale answers after cancel and restart, and the device label.

#include "account/signin/SocialSignInCoordinator.h"
#include "tests/account/signin/SocialTestSupport.h"

#include <optional>

using namespace tessaly::test;

namespace
{
// Collects what a run reports so a test can check it after pumping messages. The callbacks capture
// this, so a record must stay at its address and outlive the run it was handed to. Assigning {} to
// it empties the lists in place and leaves handed-out callbacks valid.
struct FlowRecord
{
    std::vector<AuthTaskDispatcher::DeviceCodeSession> sessions;
    std::vector<social::SignInResult> results;

    OAuthBrowserFlow::Callbacks callbacks()
    {
        return {[this](const AuthTaskDispatcher::DeviceCodeSession& s) { sessions.push_back(s); },
                [this](const social::SignInResult& r) { results.push_back(r); }};
    }
};

// JUCE's parser returns a void value for text that is not JSON, so a malformed body fails the
// string comparisons instead of crashing.
juce::var bodyOf(const RecordedRequest& request)
{
    return juce::JSON::parse(juce::String(request.body));
}
} // namespace

class BrowserFlow : public SocialFixture
{
protected:
    /** Starts a run and waits until its code answer has been handled. */
    void startAndWait(social::Provider provider, OAuthBrowserFlow::Presentation presentation,
                      const juce::String& label = "Tessaly on test-host")
    {
        flow.start(provider, label, run.callbacks(), presentation);
        // Either list may end the wait, because a refused or failed code request reports a result
        // and no session. A caller that reuses the fixture must empty run first, or leftovers from
        // the pass before end the wait at once.
        ASSERT_TRUE(pumpUntil([&] { return !run.sessions.empty() || !run.results.empty(); }, 8000));
    }

    OAuthBrowserFlow flow{clock};
    FlowRecord run;
};

TEST_F(BrowserFlow, CodeRequestSendsHintClientAndLabelAndOpensThePage)
{
    struct Case
    {
        social::Provider provider;
        OAuthBrowserFlow::Presentation presentation;
        // Members spliced into the JSON of the code answer, which is why each value ends with a
        // comma.
        std::string codeExtra;
        const char* hint;
        const char* opened; // nullptr: nothing opens
    };
    // With the complete address empty, the browser gets the plain one instead, as the Google case
    // expects.
    const std::string plainOnly = R"("verification_uri":"https://corvane.example/device",)"
                                  R"("verification_uri_complete":"",)";
    // The hint depends on the presentation as well as the provider: Apple sends "apple" when a
    // browser opens, but "any" when the code is shown.
    const Case cases[] = {
        {social::Provider::Apple, OAuthBrowserFlow::Presentation::OpenInBrowser,
         R"("verification_uri":"https://corvane.example/device","verification_uri_complete":"https://corvane.example/device?c=1",)",
         "apple", "https://corvane.example/device?c=1"},
        {social::Provider::Google, OAuthBrowserFlow::Presentation::OpenInBrowser, plainOnly, "google",
         "https://corvane.example/device"},
        {social::Provider::Apple, OAuthBrowserFlow::Presentation::ShowCode, plainOnly, "any", nullptr},
    };
    // 150 characters, so that the cut to 100 is visible in the request.
    const auto longLabel = juce::String::repeatedString("L", 150);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.hint);
        // The server and browser records span the whole test. Without clearing them, the count of
        // one request and the list of opened pages would include earlier cases.
        server.clearRequests();
        browser.urls.clear();
        run = {};
        answerCodeWith(codeAnswer(c.codeExtra));
        startAndWait(c.provider, c.presentation, longLabel);

        const auto sent = server.requestsTo("POST", deviceCodePath);
        ASSERT_EQ(sent.size(), 1u);
        const auto body = bodyOf(sent[0]);
        EXPECT_EQ(body["provider_hint"].toString(), c.hint);
        EXPECT_EQ(body["client"].toString(), "standalone");
        EXPECT_EQ(body["device_label"].toString(), longLabel.substring(0, 100));

        // Stops the test before sessions[0] is read from an empty list.
        ASSERT_EQ(run.sessions.size(), 1u);
        EXPECT_EQ(run.sessions[0].userCode, "WXYZ-1234");
        if (c.opened == nullptr)
            EXPECT_TRUE(browser.urls.empty());
        else
            EXPECT_EQ(browser.urls, std::vector<juce::String>{c.opened});
        EXPECT_EQ(flow.getPollIntervalMs(), 1000);
        // The deadline is a point on the test's clock, not a duration. nowMs stands still during
        // the run, so the sum is exact: now plus 30 s.
        EXPECT_EQ(flow.getDeadlineMs(), nowMs.load() + 30000);
        EXPECT_TRUE(flow.isTimerRunning());
        // Leaves the flow idle, with its timer stopped, before the next case replaces the recorded
        // lists.
        flow.cancel();
    }
}

TEST_F(BrowserFlow, PollPeriodFollowsTheSessionInterval)
{
    answerCodeWith(HttpReply::json(
        200,
        R"({"device_code":"d","user_code":"u","verification_uri":"https://corvane.example/d","interval":7,"expires_in":30})"));
    startAndWait(social::Provider::Google, OAuthBrowserFlow::Presentation::OpenInBrowser);
    // The service gives seconds and the flow keeps milliseconds: 7 becomes 7000. The next check
    // makes sure the running timer uses the same value, not just the stored one.
    EXPECT_EQ(flow.getPollIntervalMs(), 7000);
    EXPECT_EQ(flow.getTimerInterval(), 7000);
}

TEST_F(BrowserFlow, AVerificationPageThatIsNotTheServicesSecurePageIsNeverOpened)
{
    struct Case
    {
        const char* page;
        bool trusted;
    };
    // Scheme, host and form all count. Plain http is refused for the service's host yet accepted
    // for the loopback address, and an https address is still refused when it contains a space or
    // when its real host follows an @.
    const Case cases[] = {
        {"http://corvane.example/device", false}, // plain http to another host
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"https://corvane.example/device x", false},
        {"https://user@evil.example/device", false},
        {"http://127.0.0.1:9/device", true},
        {"https://corvane.example/device", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.page);
        browser.urls.clear();
        run = {};
        answerCodeWith(codeAnswer(std::string(R"("verification_uri":")") + c.page + R"(",)"));
        startAndWait(social::Provider::Google, OAuthBrowserFlow::Presentation::OpenInBrowser);
        if (c.trusted)
        {
            EXPECT_EQ(browser.urls, std::vector<juce::String>{c.page});
            EXPECT_EQ(run.sessions.size(), 1u);
            // An accepted page leaves the run active, so it has to be cancelled before the next
            // case. A refused page has already ended its run.
            flow.cancel();
            continue;
        }
        EXPECT_TRUE(browser.urls.empty());
        // A refused page also withholds the session, so no code is reported for it. The run ends
        // with one result, under the same error code as a failed code request.
        EXPECT_TRUE(run.sessions.empty());
        ASSERT_EQ(run.results.size(), 1u);
        EXPECT_EQ(run.results[0].outcome, social::Outcome::Failed);
        EXPECT_EQ(run.results[0].errorCode, "device_code_failed");
        EXPECT_EQ(run.results[0].errorMessage, "Could not start browser sign-in.");
        EXPECT_FALSE(flow.isActive());
    }
}

// Without a code there is nothing to poll for, so the run ends at once through onResult. The
// result still carries the provider given to start.
TEST_F(BrowserFlow, AFailedCodeRequestEndsAsFailed)
{
    answerCodeWith(HttpReply::json(500, "{}"));
    startAndWait(social::Provider::Apple, OAuthBrowserFlow::Presentation::OpenInBrowser);
    ASSERT_EQ(run.results.size(), 1u);
    EXPECT_EQ(run.results[0].outcome, social::Outcome::Failed);
    EXPECT_EQ(run.results[0].provider, social::Provider::Apple);
    EXPECT_EQ(run.results[0].errorCode, "device_code_failed");
    EXPECT_FALSE(run.results[0].errorMessage.isEmpty());
}

TEST_F(BrowserFlow, EachPollAnswerKeepsPollingOrEndsTheRunAsStated)
{
    struct Case
    {
        const char* name;
        std::deque<HttpReply> answers;
        // Serves both as the limit of polls to make and as the exact number expected when the run
        // ends.
        int pollsBeforeEnd;
        std::optional<social::Outcome> outcome; // none: the run goes on
        const char* code;
        const char* message;
    };
    // Where code and message come from differs by row: the nested detail object supplies both,
    // while an empty 502 body leaves the HTTP status to form "http_502" and "HTTP 502". A 200
    // without a token counts as a failure, not as pending.
    const Case cases[] = {
        {"pending, then approved on the phone",
         {pending(), pending(), tokens("phone")},
         3,
         social::Outcome::Success,
         "",
         ""},
        {"pending keeps polling", {pending()}, 3, std::nullopt, "", ""},
        {"a 2xx answer without a token",
         {HttpReply::json(200, "{}")},
         1,
         social::Outcome::Failed,
         "device_poll_failed",
         "Browser sign-in failed."},
        {"expired",
         {HttpReply::json(400, R"({"error":"expired_token"})")},
         1,
         social::Outcome::TimedOut,
         "expired_token",
         "Browser sign-in timed out."},
        {"denied",
         {HttpReply::json(400, R"({"error":"access_denied"})")},
         1,
         social::Outcome::Denied,
         "access_denied",
         ""},
        {"another code",
         {HttpReply::json(400, R"({"detail":{"code":"device_revoked","message":"Device revoked."}})")},
         1,
         social::Outcome::Failed,
         "device_revoked",
         "Device revoked."},
        {"a bare server error", {HttpReply::text(502, "")}, 1, social::Outcome::Failed, "http_502", "HTTP 502"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        run = {};
        server.clearRequests();
        answerPollsWith(c.answers);
        startAndWait(social::Provider::Google, OAuthBrowserFlow::Presentation::OpenInBrowser);
        flow.stopTimer(); // the test ticks
        // The loop also stops on an early result. If three polls were expected and the run ended
        // after two, the poll count below would show 2 and fail.
        for (int i = 0; i < c.pollsBeforeEnd && run.results.empty(); ++i)
            ASSERT_TRUE(pollOnce(flow));
        // The run must survive all its polls without a result, and is then cancelled so that the
        // next case starts from an idle flow.
        if (!c.outcome)
        {
            EXPECT_TRUE(run.results.empty());
            EXPECT_TRUE(flow.isActive());
            flow.cancel();
            continue;
        }
        ASSERT_EQ(run.results.size(), 1u);
        EXPECT_EQ((int) polls(), c.pollsBeforeEnd);
        const auto& result = run.results[0];
        EXPECT_EQ(result.outcome, *c.outcome);
        EXPECT_EQ(result.errorCode, c.code);
        EXPECT_EQ(result.errorMessage, c.message);
        EXPECT_FALSE(flow.isActive());
        EXPECT_FALSE(flow.isTimerRunning());
        if (result.outcome == social::Outcome::Success)
        {
            EXPECT_EQ(result.accessToken, "access-1");
            EXPECT_EQ(result.refreshToken, "refresh-1");
            EXPECT_EQ(result.email, "ann@example.org");
            EXPECT_EQ(result.approvedVia, "phone");
            EXPECT_EQ(result.provider, social::Provider::Google) << "the requested provider";
        }
    }
}

// A poll that reaches no server is not an answer from the service, so it must not end the run. The
// same session can still succeed once the connection is back.
TEST_F(BrowserFlow, PollsThatFindNoConnectionKeepTheRunGoing)
{
    answerPollsWith({tokens()});
    startAndWait(social::Provider::Google, OAuthBrowserFlow::Presentation::OpenInBrowser);
    flow.stopTimer();
    // Changing the address in the middle of a run works because later polls pick up the new value.
    // The closed address makes them fail to connect.
    home.set("TESSALY_API_BASE_URL", LocalHttpServer::closedBaseUrl());
    // The second round shows that a failed poll clears the in-flight state and lets the next tick
    // poll again.
    for (int i = 0; i < 2; ++i)
    {
        flow.timerCallback();
        // A failed connection leaves no result to wait for, so the end of the request itself is
        // the signal.
        ASSERT_TRUE(pumpUntil([&] { return !flow.isPollInFlight(); }, 8000));
    }
    EXPECT_TRUE(run.results.empty());
    EXPECT_TRUE(flow.isActive());
    home.set("TESSALY_API_BASE_URL", server.baseUrl());
    ASSERT_TRUE(pollOnce(flow));
    ASSERT_EQ(run.results.size(), 1u);
    EXPECT_EQ(run.results[0].outcome, social::Outcome::Success);
}

// Starting from 1000 ms, a bare slow_down adds 5000 and gives 6000. The second answer names 20 s,
// so the period becomes 20000 rather than 6000 + 5000 = 11000. The timer stays running here
// because a stopped JUCE timer reports an interval of 0.
TEST_F(BrowserFlow, SlowDownRaisesThePeriodByFiveSecondsOrToTheAskedInterval)
{
    answerPollsWith({HttpReply::json(400, R"({"error":"slow_down"})"),
                     HttpReply::json(400, R"({"error":"slow_down","interval":20})"), pending()});
    startAndWait(social::Provider::Google, OAuthBrowserFlow::Presentation::OpenInBrowser);
    ASSERT_TRUE(pollOnce(flow));
    EXPECT_EQ(flow.getPollIntervalMs(), 6000);
    EXPECT_EQ(flow.getTimerInterval(), 6000);
    ASSERT_TRUE(pollOnce(flow));
    EXPECT_EQ(flow.getPollIntervalMs(), 20000);
    EXPECT_TRUE(flow.isActive());
}

TEST_F(BrowserFlow, TheDeadlineEndsARunWhoseLastPollNeverAnswered)
{
    // The delay of 1500 keeps the poll unanswered during both ticks, and the pump of 1800 at the
    // end lasts long enough for the late tokens to arrive.
    answerPollsWith({tokens().withDelay(1500)});
    startAndWait(social::Provider::Apple, OAuthBrowserFlow::Presentation::OpenInBrowser);
    flow.stopTimer();
    flow.timerCallback();
    ASSERT_TRUE(flow.isPollInFlight());
    // One millisecond past the 30000 allowed. Moving the test clock avoids a real wait.
    nowMs += 30001;
    // This tick finds a poll still out and must check the deadline all the same, otherwise a
    // silent server could hold the run open.
    flow.timerCallback();
    ASSERT_EQ(run.results.size(), 1u);
    EXPECT_EQ(run.results[0].outcome, social::Outcome::TimedOut);
    EXPECT_EQ(run.results[0].errorMessage, "Browser sign-in timed out.");
    EXPECT_EQ(run.results[0].provider, social::Provider::Apple);
    // The tokens that arrive late change nothing.
    pumpFor(1800);
    EXPECT_EQ(run.results.size(), 1u);
}

TEST_F(BrowserFlow, CancelAndANewStartIgnoreTheAnswersOfTheEarlierRun)
{
    // The first poll gets the slow tokens. Later polls get pending, so a success could come from
    // the abandoned poll alone.
    answerPollsWith({tokens().withDelay(800), pending()});
    startAndWait(social::Provider::Google, OAuthBrowserFlow::Presentation::OpenInBrowser);
    flow.stopTimer();
    flow.timerCallback();
    flow.cancel();
    // Cancel clears the in-flight state at once, without waiting for the request to return.
    EXPECT_FALSE(flow.isPollInFlight());
    EXPECT_FALSE(flow.isActive());
    pumpFor(1200);
    EXPECT_TRUE(run.results.empty()) << "cancel calls nothing, and the late tokens are dropped";

    // A new start while the old run's poll is out: only the new run reports.
    answerPollsWith({tokens().withDelay(800), pending()});
    // The earlier run gets its own record, so a late answer shows which run it was delivered to.
    FlowRecord first;
    flow.start(social::Provider::Google, "a", first.callbacks(), OAuthBrowserFlow::Presentation::OpenInBrowser);
    ASSERT_TRUE(pumpUntil([&] { return !first.sessions.empty(); }, 8000));
    flow.stopTimer();
    flow.timerCallback();
    run = {};
    // There is no cancel before this start: starting again must itself detach the older run and
    // its open poll.
    startAndWait(social::Provider::Apple, OAuthBrowserFlow::Presentation::OpenInBrowser);
    pumpFor(1200);
    EXPECT_TRUE(first.results.empty());
    EXPECT_TRUE(run.results.empty());
    // Had the old tokens been taken for the new run's answer, it would have ended as a success and
    // no longer be active.
    EXPECT_TRUE(flow.isActive());
}

// The callback starts a run while the old one is still reporting its end. The flow must therefore
// not reset its state after calling onResult, or it would wipe out the new run.
TEST_F(BrowserFlow, OnResultMayStartANewRun)
{
    answerPollsWith({HttpReply::json(400, R"({"error":"access_denied"})")});
    int restarted = 0;
    // Just onResult is set, so the first run records no session. The wait below watches the timer
    // instead.
    OAuthBrowserFlow::Callbacks callbacks;
    callbacks.onResult = [&](const social::SignInResult&) {
        ++restarted;
        flow.start(social::Provider::Google, "again", run.callbacks(), OAuthBrowserFlow::Presentation::ShowCode);
    };
    flow.start(social::Provider::Google, "first", callbacks, OAuthBrowserFlow::Presentation::OpenInBrowser);
    ASSERT_TRUE(pumpUntil([&] { return flow.isTimerRunning(); }, 8000));
    ASSERT_TRUE(pollOnce(flow));
    EXPECT_EQ(restarted, 1);
    EXPECT_TRUE(flow.isActive());
    ASSERT_TRUE(pumpUntil([&] { return !run.sessions.empty(); }, 8000));
    // One code request for each start, which shows that the restart asked for a new code.
    EXPECT_EQ(codeRequests(), 2u);
}

TEST(DeviceLabel, NamesTheBuildTheHostAndTheComputerInAtMostOneHundredCharacters)
{
    struct Case
    {
        bool plugin;
        const char* host;
        const char* computer;
        const char* expected;
    };
    // Names are trimmed, and a part without a usable name is dropped together with its "in" or
    // "on". The host counts for a plugin build alone: the standalone row ignores "Pro Tools", and
    // a plugin skips "Unknown" or an empty host.
    const Case cases[] = {
        {false, "Pro Tools", " studio ", "Tessaly on studio"},
        {true, "Pro Tools", "studio", "Tessaly in Pro Tools on studio"},
        {true, "Unknown", "studio", "Tessaly on studio"},
        {true, "", "  ", "Tessaly"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OAuthBrowserFlow::deviceLabelFor("Tessaly", c.plugin, c.host, c.computer), c.expected);
    // "ä" takes two bytes in UTF-8, so 100 characters here proves the limit counts characters. A
    // cut at 100 bytes would leave 50.
    EXPECT_EQ(OAuthBrowserFlow::deviceLabelFor(juce::String::repeatedString("ä", 150), false, {}, "x").length(), 100);
}

TEST_F(BrowserFlow, AFreshCredentialIsNeverAvailableAndTheAnswerComesLater)
{
    SocialSignInCoordinator coordinator;
    std::vector<std::tuple<bool, bool, juce::String>> answers;
    // Both requests are made before any message is pumped, so their answers must arrive separately
    // and in the order asked.
    for (auto provider : {social::Provider::Google, social::Provider::Apple})
        coordinator.obtainFreshCredential(provider, nullptr,
                                          [&](bool ok, bool cancelled, social::NativeCredential c, juce::String m) {
                                              EXPECT_TRUE(c.identityToken.isEmpty());
                                              answers.emplace_back(ok, cancelled, m);
                                          });
    // Nothing may be called back from inside obtainFreshCredential. The answer arrives through the
    // message loop, so a caller can finish its own setup first.
    EXPECT_TRUE(answers.empty());
    ASSERT_TRUE(pumpUntil([&] { return answers.size() == 2; }));
    // Both flags are false: this is a failure with a message to show, not a cancel by the user.
    EXPECT_EQ(answers[0],
              std::make_tuple(false, false, juce::String("Google re-authentication is not available here.")));
    EXPECT_EQ(answers[1],
              std::make_tuple(false, false, juce::String("Apple re-authentication is not available here.")));
}
