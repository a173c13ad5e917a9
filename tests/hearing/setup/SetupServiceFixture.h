#pragma once
// The setup services' fixture: HOME in a temporary folder, the service's base address pointed at a
// local HTTP server, a signed-in session, and the message loop pumped by the test. Every job the
// test left on the hearing-test dispatcher has run before the server goes.

#include "common/PathConstants.h"
#include "net/AccountIdentity.h"
#include "net/UnsentSaves.h"
#include "services/hearing/setup/HearingTestRequest.h"
#include "services/hearing/setup/TYTaskManager.h"
#include "net/TempSession.h"
#include "tests/common/TempHome.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/MessagePump.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace setuptest
{
using namespace tessaly::test;

inline constexpr const char* signedInToken = "test-token";

/** The signed-in account's profile as the service gives it. */
inline juce::var signedInProfile()
{
    auto* profile = new juce::DynamicObject();
    profile->setProperty("id", 7);
    profile->setProperty("email", "listener@example.org");
    return juce::var(profile);
}

class SetupServiceFixture : public ::testing::Test
{
protected:
    SetupServiceFixture()
    {
        home.set("TESSALY_API_BASE_URL", server.baseUrl());
        // The session's account, as the sign-in heard it from the service; saves left unsent are
        // tried again only where a test asks.
        AccountIdentity::note(signedInToken, signedInProfile());
        UnsentSaves::setRetryDelaysMs({600000});
        TempSession::setToken(signedInToken);
    }

    ~SetupServiceFixture() override
    {
        EXPECT_TRUE(drainWorker()) << "a job of the hearing-test dispatcher did not end";
        TempSession::setToken({});
        UnsentSaves::setRetryDelaysMs({});
        AccountIdentity::forget();
    }

    void signOut() { TempSession::setToken({}); }
    void pointAtClosedPort() { home.set("TESSALY_API_BASE_URL", closedBase); }
    void pointAtServer() { home.set("TESSALY_API_BASE_URL", server.baseUrl()); }

    /** Waits until every job queued on the hearing-test dispatcher so far has run. */
    static bool drainWorker(int timeoutMs = 20000)
    {
        auto done = std::make_shared<juce::WaitableEvent>();
        TYTaskManager::getInstance().getDispatcher().queueTask([done] { done->signal(); });
        return done->wait(timeoutMs);
    }

    static juce::File cal() { return PathConstants::getProductDirectory().getChildFile("cal"); }

    static juce::var bodyOf(const RecordedRequest& request)
    {
        return juce::JSON::parse(juce::String::fromUTF8(request.body.c_str()));
    }

    juce::ScopedJuceInitialiser_GUI juceInit;
    TempHome home;
    LocalHttpServer server;
    const std::string closedBase = LocalHttpServer::closedBaseUrl();
};
}
