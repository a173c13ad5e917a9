/*
 * Gives each test a dispatcher whose requests and events can both be checked. The constructor sets
 * the base URL and token, then attaches a listener that appends to a vector. A test starts work
 * through the dispatcher, pumps until a condition holds, then compares the recorded events and
 * request targets. The destructor undoes the process-wide token and cached device id.
 */
#pragma once
// A signed-in network dispatcher pointed at a local HTTP server, with HOME in a temporary folder,
// a recorder of the dispatcher's network events and a pump for the message loop.

#include "net/ClientDeviceId.h"
#include "net/NetworkTaskDispatcher.h"
#include "net/TempSession.h"
#include "tests/common/TempHome.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/MessagePump.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tessaly::test
{
struct RecordedEvent
{
    NetworkEvent event;
    juce::String payload;
    // Tells a void payload from an empty string, since both give an empty text.
    bool payloadIsVoid;
};

class SyncJobFixture : public ::testing::Test
{
protected:
    SyncJobFixture()
    {
        home.set("TESSALY_API_BASE_URL", server.baseUrl());
        TempSession::setToken("test-token");
        ClientDeviceId::forgetCachedIdForTesting();
        dispatcher->events.addListener(this, [this](NetworkEvent event, juce::var payload) {
            events.push_back({event, payload.toString(), payload.isVoid()});
        });
    }

    ~SyncJobFixture() override
    {
        // The listener writes to events, which is declared after the dispatcher and so destroyed
        // before it; resetting here ends the dispatcher while the vector still exists.
        dispatcher.reset();
        TempSession::setToken({});
        ClientDeviceId::forgetCachedIdForTesting();
    }

    NetworkTaskDispatcher& network() { return *dispatcher; }

    bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 10000)
    {
        // Qualified because the member hides the free function; a bare call would recurse.
        return tessaly::test::pumpUntil(done, timeoutMs);
    }

    void pumpFor(int ms) { tessaly::test::pumpFor(ms); }

    /** "METHOD /path?query" of every request received, in order. */
    std::vector<std::string> targets() const
    {
        std::vector<std::string> result;
        for (const auto& request : server.requests())
            result.push_back(request.method + " " + request.target);
        return result;
    }

    static void writeFile(const juce::File& file, const juce::String& text)
    {
        file.getParentDirectory().createDirectory();
        // A failed assertion returns only from this helper, so the calling test runs on. The null
        // line ending keeps the text's own line breaks.
        ASSERT_TRUE(file.replaceWithText(text, false, false, nullptr));
    }

    /** The names of the files directly inside a folder, sorted. */
    static std::vector<std::string> fileNames(const juce::File& folder)
    {
        std::vector<std::string> names;
        for (const auto& f : folder.findChildFiles(juce::File::findFiles, false, "*"))
            names.push_back(f.getFileName().toStdString());
        // The directory search promises no order.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Declared first, so JUCE outlives every other member.
    juce::ScopedJuceInitialiser_GUI juceInit;
    TempHome home;
    LocalHttpServer server;
    // Built before the constructor's body sets the URL and token.
    std::unique_ptr<NetworkTaskDispatcher> dispatcher = std::make_unique<NetworkTaskDispatcher>();
    std::vector<RecordedEvent> events;
};
}
