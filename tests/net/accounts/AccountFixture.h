#pragma once
// The account tests' frame: HOME in a temporary folder, the service's base address pointed at a
// local HTTP server, the tokens in an in-memory keychain, nobody signed in, and the message loop
// pumped by the test. Also: JWTs with a chosen "exp", and a capture for callbacks that arrive on
// pool threads.

#include "net/AppState.h"
#include "net/AuthTaskDispatcher.h"
#include "net/SessionKeychain.h"
#include "net/TaskManager.h"
#include "net/TempSession.h"
#include "tests/common/TempHome.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/MessagePump.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tessaly::test
{
/** A compact JWT whose payload is payloadJson (base64url without padding). */
inline juce::String jwtWithPayload(const juce::String& payloadJson)
{
    const auto encode = [](const juce::String& text) {
        return juce::Base64::toBase64(text.toRawUTF8(), text.getNumBytesAsUTF8())
            .replaceCharacter('+', '-')
            .replaceCharacter('/', '_')
            .trimCharactersAtEnd("=");
    };
    return encode(R"({"alg":"HS256","typ":"JWT"})") + "." + encode(payloadJson) + ".c2lnbmF0dXJl";
}

/** A JWT that expires at expiryMs (whole seconds). */
inline juce::String jwtExpiringAt(juce::int64 expiryMs)
{
    return jwtWithPayload("{\"exp\":" + juce::String(expiryMs / 1000) + "}");
}

/** The values a callback received (on any thread), read on the message thread. */
template <typename Value>
class Captured
{
public:
    void set(Value v)
    {
        std::lock_guard<std::mutex> guard(lock);
        values.push_back(std::move(v));
    }

    /** Pumps the message loop until count values have arrived. */
    bool waitFor(std::size_t count = 1, int timeoutMs = 10000)
    {
        return pumpUntil([this, count] { return size() >= count; }, timeoutMs);
    }

    std::size_t size() const
    {
        std::lock_guard<std::mutex> guard(lock);
        return values.size();
    }

    Value operator[](std::size_t i) const
    {
        std::lock_guard<std::mutex> guard(lock);
        return values.at(i);
    }

private:
    mutable std::mutex lock;
    std::vector<Value> values;
};

/** What a callback taking (bool, juce::String) received. */
struct Reply
{
    bool ok = false;
    juce::String text;
};

struct AuthRecord
{
    AuthEvent event;
    juce::var payload;
};

class AccountFixture : public ::testing::Test
{
protected:
    AccountFixture()
    {
        home.set("TESSALY_API_BASE_URL", server.baseUrl());
        home.set("XDG_DATA_HOME", home.home.getChildFile("xdg-data").getFullPathName().toStdString());
        previousStore = SessionKeychain::useStore(keychain);
        TempSession::setToken({});
        AppState::getInstance().setLoggedIn(false);
        AppState::getInstance().setOffline(false);
    }

    ~AccountFixture() override
    {
        // Account jobs still running (a token check a session load started) must not outlive
        // this test's message manager.
        auto& shared = *TaskManager::getInstance().auth();
        pumpUntil([&] { return auth.getNumJobs() == 0 && shared.getNumJobs() == 0; }, 30000);
        pumpFor(20);

        for (auto* d : listenedTo)
            d->events.removeListener(this);
        SessionKeychain::useStore(previousStore);
        TempSession::setToken({});
        AppState::getInstance().setLoggedIn(false);
        AppState::getInstance().setOffline(false);
    }

    /** Records the account events of d (delivered on the message thread) in events; d must be
        auth or live longer than the test. */
    void listen(AuthTaskDispatcher& d)
    {
        listenedTo.push_back(&d);
        d.events.addListener(this, [this](AuthEvent e, juce::var payload) { events.push_back({e, payload}); });
    }

    /** Starts a call with a (bool, juce::String) callback and waits for that callback. */
    template <typename Start>
    static Reply replyOf(Start start)
    {
        Captured<Reply> result;
        start([&result](bool ok, juce::String text) { result.set({ok, text}); });
        EXPECT_TRUE(result.waitFor());
        return result.size() > 0 ? result[0] : Reply{};
    }

    /** An address on which nothing listens. */
    std::vector<AuthEvent> eventKinds() const
    {
        std::vector<AuthEvent> kinds;
        for (const auto& record : events)
            kinds.push_back(record.event);
        return kinds;
    }

    juce::ScopedJuceInitialiser_GUI juceInit;
    TempHome home;
    LocalHttpServer server;
    std::shared_ptr<SessionKeychain::MemoryStore> keychain = std::make_shared<SessionKeychain::MemoryStore>();
    std::shared_ptr<SessionKeychain::Store> previousStore;
    std::vector<AuthRecord> events;
    std::vector<AuthTaskDispatcher*> listenedTo;
    /** A dispatcher of the test's own; listen(auth) records its events. */
    AuthTaskDispatcher auth;
};
}
