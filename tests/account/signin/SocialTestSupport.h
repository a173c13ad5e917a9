#pragma once
// The social sign-in tests' frame: the sign-in fixture with a recording browser, a wall clock the
// test moves, and a scripted device-code service on the loopback server (one code answer, then
// the token answers in turn, the last one repeated).

#include "account/signin/OAuthBrowserFlow.h"
#include "tests/account/signin/SignInTestSupport.h"

#include <atomic>
#include <deque>
#include <mutex>

namespace tessaly::test
{
inline constexpr const char* deviceCodePath = "/api/v1/authentication/oauth/device/code/";
inline constexpr const char* deviceTokenPath = "/api/v1/authentication/oauth/device/token/";

/** A code answer with interval 1 and a 30 s lifetime; extra is spliced into the object. */
inline HttpReply
codeAnswer(const std::string& extra =
               R"("verification_uri":"https://corvane.example/device/authorize/",)"
               R"("verification_uri_complete":"https://corvane.example/device/authorize/?user_code=WXYZ-1234",)")
{
    return HttpReply::json(200, R"({"device_code":"dev-1","user_code":"WXYZ-1234",)" + extra
                                    + R"("interval":1,"expires_in":30})");
}

inline HttpReply pending()
{
    return HttpReply::json(400, R"({"error":"authorization_pending"})");
}

inline HttpReply tokens(const std::string& approvedVia = "google", const std::string& email = "ann@example.org")
{
    return HttpReply::json(200, R"({"token":"access-1","refresh_token":"refresh-1","approved_via":")" + approvedVia
                                    + R"(","user":{"email":")" + email + R"("}})");
}

class SocialFixture : public SignInFixture
{
protected:
    SocialFixture()
    {
        server.on("POST", deviceCodePath, [this](const RecordedRequest&) {
            std::lock_guard<std::mutex> guard(scriptLock);
            return codeReply;
        });
        server.on("POST", deviceTokenPath, [this](const RecordedRequest&) {
            std::lock_guard<std::mutex> guard(scriptLock);
            auto reply = tokenReplies.empty() ? pending() : tokenReplies.front();
            if (tokenReplies.size() > 1)
                tokenReplies.pop_front();
            return reply;
        });
    }

    void answerCodeWith(HttpReply reply)
    {
        std::lock_guard<std::mutex> guard(scriptLock);
        codeReply = std::move(reply);
    }

    void answerPollsWith(std::deque<HttpReply> replies)
    {
        std::lock_guard<std::mutex> guard(scriptLock);
        tokenReplies = std::move(replies);
    }

    std::size_t polls() const { return server.requestsTo("POST", deviceTokenPath).size(); }
    std::size_t codeRequests() const { return server.requestsTo("POST", deviceCodePath).size(); }

    /** Ticks the flow until the poll count has grown by one and its answer is in. */
    bool pollOnce(OAuthBrowserFlow& flow)
    {
        const auto before = polls();
        flow.timerCallback();
        return pumpUntil([&] { return polls() > before && !flow.isPollInFlight(); }, 8000);
    }

    std::atomic<juce::int64> nowMs{1'700'000'000'000};
    OAuthBrowserFlow::Clock clock = [this] { return nowMs.load(); };
    FakeExternalOpener browser;
    ExternalOpener::ScopedDefault browserInstalled{browser};

private:
    std::mutex scriptLock;
    HttpReply codeReply = codeAnswer();
    std::deque<HttpReply> tokenReplies;
};
} // namespace tessaly::test
