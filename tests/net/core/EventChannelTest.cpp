/*
 * Checks on which thread, when and in what order EventSystem and the two dispatchers call their
 * listeners. The fixture keeps a JUCE message manager alive and gathers deliveries in one vector,
 * so a test dispatches, pumps the message loop where calls are posted, and then compares the
 * vector. A NetworkEvent dispatched on the message thread reaches its listeners at once, while one
 * sent from another thread waits for the pump. The last test does without the fixture, because it
 * needs a process with no message manager.
 */
#include "net/AuthTaskDispatcher.h"
#include "net/EventSystem.h"
#include "net/NetworkTaskDispatcher.h"
#include "tests/net/core/NetTestSupport.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <memory>
#include <thread>
#include <vector>

namespace
{
struct Delivery
{
    int owner;
    NetworkEvent event;
    juce::var payload;
    bool onMessageThread;
};

// Listeners capture this and write to deliveries, so an event system given to listen() must not
// call them once the fixture is gone.
class EventChannelTest : public ::testing::Test
{
protected:
    // Listener i is registered under &owners[i]: the owners' addresses rise with i.
    void listen(EventSystem<NetworkEvent>& events, int i)
    {
        events.addListener(&owners[i], [this, i](NetworkEvent e, juce::var payload) {
            deliveries.push_back({i, e, payload, juce::MessageManager::getInstance()->isThisTheMessageThread()});
        });
    }

    // Makes the constructing thread the message thread. Being declared first, it is destroyed
    // after the juce::var payloads held in deliveries.
    juce::ScopedJuceInitialiser_GUI juce;
    // Only the addresses count, as listener keys; the values are never read.
    int owners[3] = {};
    std::vector<Delivery> deliveries;
};

TEST_F(EventChannelTest, OnTheMessageThreadListenersAreCalledAtOnceAndAnOwnerHasOneEntry)
{
    EventSystem<NetworkEvent> events;
    // Records owner -1, so a first callback that survived would show up in the checks below.
    events.addListener(&owners[0], [this](NetworkEvent, juce::var) { deliveries.push_back({-1, {}, {}, true}); });
    listen(events, 0);                 // replaces the first callback
    events.removeListener(&owners[2]); // never registered: nothing happens

    events.dispatchEvent(NetworkEvent::RequestSucceeded, "Mood slots fetched");
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].owner, 0);
    EXPECT_EQ(deliveries[0].event, NetworkEvent::RequestSucceeded);
    EXPECT_EQ(deliveries[0].payload.toString(), "Mood slots fetched");

    events.removeListener(&owners[0]);
    events.dispatchEvent(NetworkEvent::RequestFailed, "x");
    tessaly::test::pumpFor(20);
    EXPECT_EQ(deliveries.size(), 1u);
}

TEST_F(EventChannelTest, FromAPoolThreadEveryListenerIsCalledLaterOnTheMessageThreadInOwnerOrder)
{
    for (const bool throughDispatcher : {false, true})
    {
        SCOPED_TRACE(throughDispatcher ? "through the network dispatcher" : "straight to the event system");
        deliveries.clear();
        NetworkTaskDispatcher dispatcher;
        listen(dispatcher.events, 1); // registered out of address order
        listen(dispatcher.events, 0);

        auto* payloadObject = new juce::DynamicObject();
        payloadObject->setProperty("presetName", "Warm");
        payloadObject->setProperty("presetId", 12);
        const juce::var payload(payloadObject);

        std::thread sender([&] {
            if (throughDispatcher)
                dispatcher.dispatchEvent(NetworkEvent::AiAdjustCompleted, payload);
            else
                dispatcher.events.dispatchEvent(NetworkEvent::AiAdjustCompleted, payload);
        });
        // The join blocks the message thread, so posted calls cannot run before the pump below and
        // deliveries can be read without a lock.
        sender.join();
        EXPECT_TRUE(deliveries.empty()) << "nothing is called on the sending thread";

        ASSERT_TRUE(tessaly::test::pumpUntil([&] { return deliveries.size() >= 2; }));
        // Two deliveries are already in; the extra time would reveal a third.
        tessaly::test::pumpFor(20);
        ASSERT_EQ(deliveries.size(), 2u);
        EXPECT_EQ(deliveries[0].owner, 0);
        EXPECT_EQ(deliveries[1].owner, 1);
        for (const auto& d : deliveries)
        {
            EXPECT_TRUE(d.onMessageThread);
            EXPECT_EQ(d.event, NetworkEvent::AiAdjustCompleted);
            EXPECT_EQ(static_cast<int>(d.payload["presetId"]), 12);
            EXPECT_EQ(d.payload["presetName"].toString(), "Warm");
        }
    }
}

TEST_F(EventChannelTest, ListenersRemovedDuringADeliveryStillGetThatDeliveryOnly)
{
    EventSystem<NetworkEvent> events;
    events.addListener(&owners[0], [this, &events](NetworkEvent, juce::var) {
        deliveries.push_back({0, {}, {}, true});
        // Both entries go while the first callback is still running. Owner 1 comes later in
        // address order and must still be called in this round, which makes two deliveries; the
        // next dispatch adds none.
        events.removeListener(&owners[0]);
        events.removeListener(&owners[1]);
    });
    listen(events, 1);

    events.dispatchEvent(NetworkEvent::SyncStarted, {});
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[1].owner, 1);

    events.dispatchEvent(NetworkEvent::SyncStarted, {});
    EXPECT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(events.getNumListeners(), 0);
}

TEST_F(EventChannelTest, EventPostedThroughADispatcherThatIsGoneIsNotDelivered)
{
    auto dispatcher = std::make_unique<NetworkTaskDispatcher>();
    listen(dispatcher->events, 0);
    std::thread sender([&] { dispatcher->dispatchEvent(NetworkEvent::SyncFailed, "late"); });
    sender.join();
    // The send has returned by now, so the posted event can only come up in the pump below, after
    // its dispatcher is destroyed.
    dispatcher.reset();
    tessaly::test::pumpFor(50);
    EXPECT_TRUE(deliveries.empty());
}

TEST_F(EventChannelTest, AuthDispatcherPostsEvenFromTheMessageThread)
{
    AuthTaskDispatcher dispatcher;
    std::vector<AuthEvent> received;
    dispatcher.events.addListener(&owners[0], [&](AuthEvent e, juce::var payload) {
        received.push_back(e);
        EXPECT_TRUE(static_cast<bool>(payload["isLoggedIn"]));
    });

    auto* state = new juce::DynamicObject();
    state->setProperty("isLoggedIn", true);
    dispatcher.dispatchEvent(AuthEvent::LoggedInStateChanged, juce::var(state));
    // Still empty although this is the message thread, where an EventSystem dispatch calls its
    // listeners at once.
    EXPECT_TRUE(received.empty());
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return !received.empty(); }));
    EXPECT_EQ(received[0], AuthEvent::LoggedInStateChanged);
}

TEST(EventChannelWithoutMessageManagerTest, EventsAreDroppedNotDeliveredOnTheCallingThread)
{
    // getInstance() would create the very manager that has to be absent here, so the check uses
    // the call that does not.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        GTEST_SKIP() << "a message manager outlived an earlier test";

    int owner = 0;
    int calls = 0;
    EventSystem<NetworkEvent> events;
    events.addListener(&owner, [&](NetworkEvent, juce::var) { ++calls; });
    events.dispatchEvent(NetworkEvent::RequestStarted, "createPreset");

    NetworkTaskDispatcher dispatcher;
    dispatcher.events.addListener(&owner, [&](NetworkEvent, juce::var) { ++calls; });
    dispatcher.dispatchEvent(NetworkEvent::RequestStarted, "createPreset");

    EXPECT_EQ(calls, 0);
    // Dispatching must not create a manager as a side effect either: that would turn the calling
    // thread into the message thread.
    EXPECT_EQ(juce::MessageManager::getInstanceWithoutCreating(), nullptr);
}
}
