#pragma once
// A signed-in network dispatcher pointed at a local HTTP server, with HOME in a temporary folder
// and the message loop pumped by the test (pumpUntil, pumpFor).

#include "net/AppState.h"
#include "net/NetworkTaskDispatcher.h"
#include "net/TempSession.h"
#include "tests/common/TempHome.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/MessagePump.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tessaly::test
{
class CloudCallFixture : public ::testing::Test
{
protected:
    CloudCallFixture()
    {
        home.set("TESSALY_API_BASE_URL", server.baseUrl());
        TempSession::setToken("test-token");
        AppState::getInstance().setLoggedIn(true);
    }

    ~CloudCallFixture() override
    {
        // Deliveries still queued are dropped with the message manager, unhandled.
        dispatcher.reset();
        TempSession::setToken({});
    }

    NetworkTaskDispatcher& network() { return *dispatcher; }

    /** The request paths (with query) the server received, in order. */
    std::vector<std::string> targets() const
    {
        std::vector<std::string> result;
        for (const auto& request : server.requests())
            result.push_back(request.method + " " + request.target);
        return result;
    }

    juce::ScopedJuceInitialiser_GUI juceInit;
    TempHome home;
    LocalHttpServer server;
    std::unique_ptr<NetworkTaskDispatcher> dispatcher = std::make_unique<NetworkTaskDispatcher>();
};

/** Every value a callback received, with the number of times it was called. */
template <typename Value>
struct Delivered
{
    std::vector<Value> values;
    bool arrived() const { return !values.empty(); }
    std::function<void(Value)> sink()
    {
        return [this](Value v) { values.push_back(std::move(v)); };
    }
};
}
