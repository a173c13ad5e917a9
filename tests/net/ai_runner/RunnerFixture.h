#pragma once
// The request runner's world in a test: the process-wide network dispatcher (held by one
// reference, released after the test, which stops and waits for every request of the test)
// pointed at a local server, a signed-in token, HOME and the cache folder in a temporary folder,
// and a clock that moves only when told to.

#include "tests/common/TempHome.h"
#include "tests/net/ai/FakeNetClock.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/MessagePump.h"

#include "common/PathConstants.h"
#include "services/cloud/PresetNetworkService.h"
#include "net/AppState.h"
#include "net/TaskManager.h"
#include "net/TempSession.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <memory>

namespace tessaly::test
{
class RunnerFixture : public ::testing::Test
{
protected:
    RunnerFixture()
    {
        home.set("TESSALY_API_BASE_URL", server.baseUrl());
        home.set("XDG_CACHE_HOME", home.home.getChildFile(".cache").getFullPathName().toStdString());
        TempSession::setToken("test-token");
        AppState::getInstance().setLoggedIn(true);
        manager.addRef();
        network().setClock(clock);
    }

    ~RunnerFixture() override
    {
        manager.release();
        TempSession::setToken({});
    }

    NetworkTaskDispatcher& network() { return *manager.network(); }

    static juce::File fullUserFolder() { return PathConstants::getSharedQuozFullUserDirectory(); }

    static juce::String read(const juce::File& file) { return file.loadFileAsString(); }

    juce::ScopedJuceInitialiser_GUI juceInit;
    TempHome home;
    LocalHttpServer server;
    TaskManager& manager = TaskManager::getInstance();
    std::shared_ptr<FakeNetClock> clock = std::make_shared<FakeNetClock>();
};
}
