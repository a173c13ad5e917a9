#pragma once
// The cloud call fixture with what the data-call tests share: a recorder of network events, a
// fresh client device id per test, arranged scenarios (signed out, a closed port, an answer with a
// chosen status and body) and readers of the JSON bodies the server received.

#include "tests/net/cloud/CloudCallFixture.h"

#include "net/ClientDeviceId.h"

#include <string>
#include <utility>
#include <vector>

namespace tessaly::test
{
struct SeenEvent
{
    NetworkEvent event;
    juce::String payload;

    bool operator==(const SeenEvent& other) const { return event == other.event && payload == other.payload; }
};

inline std::ostream& operator<<(std::ostream& out, const SeenEvent& e)
{
    return out << "{" << static_cast<int>(e.event) << ", \"" << e.payload << "\"}";
}

/** How the service behaves for one case of an outcome table. */
enum class Serve
{
    signedOut,  // no token: nothing may be sent
    closedPort, // the base address names a port nobody listens on
    answer      // the server answers with status and body
};

struct Scenario
{
    const char* label;
    Serve serve;
    int status = 200;
    std::string body;
};

inline Scenario signedOut()
{
    return {"signed out", Serve::signedOut, 0, {}};
}
inline Scenario closedPort()
{
    return {"closed port", Serve::closedPort, 0, {}};
}
inline Scenario answered(const char* label, int status, std::string body)
{
    return {label, Serve::answer, status, std::move(body)};
}

class CloudDataFixture : public CloudCallFixture
{
protected:
    CloudDataFixture()
    {
        ClientDeviceId::forgetCachedIdForTesting();
        network().events.addListener(this, [this](NetworkEvent event, juce::var payload) {
            events.push_back({event, payload.toString()});
        });
    }

    ~CloudDataFixture() override { ClientDeviceId::forgetCachedIdForTesting(); }

    /** Sets the service up for one case: token, base address and (for an answer) the reply to
        method and path; forgets the requests and events of earlier cases. */
    void arrange(const Scenario& scenario, const std::string& method, const std::string& path)
    {
        pumpFor(5);
        events.clear();
        server.clearRequests();
        TempSession::setToken(scenario.serve == Serve::signedOut ? "" : "test-token");
        home.set("TESSALY_API_BASE_URL", scenario.serve == Serve::closedPort ? closedBase : server.baseUrl());
        if (scenario.serve == Serve::answer)
            server.on(method, path, HttpReply::json(scenario.status, scenario.body));
    }

    /** Pumps until the delivery arrived, then a little longer so that a second one would show. */
    template <typename Value>
    void await(const Delivered<Value>& got)
    {
        EXPECT_TRUE(pumpUntil([&] { return got.arrived(); }, 10000));
        pumpFor(25);
        EXPECT_EQ(got.values.size(), 1u) << "exactly one delivery";
    }

    /** The keys of a JSON object body in their order. */
    static std::vector<std::string> keysOf(const RecordedRequest& request)
    {
        std::vector<std::string> keys;
        const auto body = bodyOf(request);
        if (auto* object = body.getDynamicObject())
            for (const auto& property : object->getProperties())
                keys.push_back(property.name.toString().toStdString());
        return keys;
    }

    static juce::var bodyOf(const RecordedRequest& request)
    {
        return juce::JSON::parse(juce::String::fromUTF8(request.body.c_str()));
    }

    const std::string closedBase = LocalHttpServer::closedBaseUrl();
    std::vector<SeenEvent> events;
};

/** The events a call leaves in a scenario: when the service answered 401, the verb's event 3
    comes before the call's outcome events (after the request-begun events at the front). */
inline std::vector<SeenEvent> withExpiry(const Scenario& scenario, std::vector<SeenEvent> events)
{
    if (scenario.serve != Serve::answer || scenario.status != 401)
        return events;
    auto at = events.begin();
    while (at != events.end() && at->event == NetworkEvent::RequestStarted)
        ++at;
    events.insert(at, {NetworkEvent::AuthenticationExpired, {}});
    return events;
}
}
