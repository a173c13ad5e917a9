// Cancellation and lifetime of the data calls: a call queued before cancelAllTasks never calls
// back, and a delivery whose dispatcher is gone calls nothing (except where a call's callback runs
// regardless), with four calls in flight at once.

#include "tests/net/cloud_data/MoodSlotFixture.h"

#include <gtest/gtest.h>

#include <map>

using namespace tessaly::test;

namespace
{
constexpr const char* other = "a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d";
constexpr int slowMs = 400;

class CallLifetime : public MoodSlotFixture
{
protected:
    /** Counts the deliveries per call name. */
    std::function<void()> count(const std::string& name)
    {
        return [this, name] { ++delivered[name]; };
    }

    /** Starts one call of every family on the dispatcher; each delivery is counted. */
    void startOneOfEach(NetworkTaskDispatcher& n)
    {
        const auto hearing = count("fetchHearingTests");
        n.fetchHearingTests([hearing](bool, juce::Array<HearingTestInfo>) { hearing(); });
        const auto create = count("createPreset");
        n.createPreset({}, "P", {}, "QUOZ", "FULL", "full", {}, {}, [create](const PresetCrudResult&) { create(); });
        const auto devices = count("fetchDevices");
        n.fetchDevices([devices](bool, juce::Array<DeviceInfo>) { devices(); });
        const auto slots = count("fetchMoodSlots");
        n.fetchMoodSlots([slots](bool, juce::Array<MoodSlotInfo>) { slots(); });
        const auto saved = count("saveMoodSlotPreset");
        n.saveMoodSlotPreset(1, "Smooth Mood", sampleMoodXml(), [saved](const MoodSlotResult&) { saved(); });
        const auto cloned = count("cloneMoodPresetToDevice");
        n.cloneMoodPresetToDevice(other, 1, other, 2, [cloned](const MoodSlotResult&) { cloned(); });
    }

    std::map<std::string, int> delivered;
};
} // namespace

TEST_F(CallLifetime, CallsQueuedBeforeCancellationNeverCallBack)
{
    server.onPrefix("*", "/api/v1/", HttpReply::json(200, "[]"));

    // All four pool threads are busy, so every call stays queued until the cancellation.
    juce::WaitableEvent release;
    for (int i = 0; i < 4; ++i)
        network().queueTask([&release] { release.wait(300); });
    startOneOfEach(network());
    network().cancelAllTasks();
    pumpFor(600);

    EXPECT_TRUE(delivered.empty());
    EXPECT_EQ(server.requestCount(), 0u);
    for (const auto& e : events)
        EXPECT_EQ(e.event, NetworkEvent::RequestStarted) << "only the calls' own first events: " << e.payload;

    // Calls made after the cancellation run normally.
    startOneOfEach(network());
    ASSERT_TRUE(pumpUntil([&] { return delivered.size() == 6; }, 15000));
    pumpFor(100);
    for (const auto& [name, times] : delivered)
        EXPECT_EQ(times, 1) << name;
}

TEST_F(CallLifetime, DeliveriesOfAGoneDispatcherCallNothingWithFourCallsInFlight)
{
    server.onPrefix("*", "/api/v1/", HttpReply::json(200, R"({"success": true})").withDelay(slowMs));

    // Four requests held by the server at once.
    const auto devices = count("fetchDevices");
    network().fetchDevices([devices](bool, juce::Array<DeviceInfo>) { devices(); });
    const auto slots = count("fetchMoodSlots");
    network().fetchMoodSlots([slots](bool, juce::Array<MoodSlotInfo>) { slots(); });
    const auto create = count("createPreset");
    network().createPreset({}, "P", {}, "QUOZ", "FULL", "full", {}, {},
                           [create](const PresetCrudResult&) { create(); });
    const auto registered = count("registerDevice");
    network().registerDevice([registered](const DeviceResult&) { registered(); });
    ASSERT_TRUE(server.waitForRequests(4, 5000));

    const auto eventsBefore = events.size();
    const auto started = juce::Time::getMillisecondCounterHiRes();
    dispatcher.reset(); // stops the four jobs: their requests end at once, unanswered
    EXPECT_LT(juce::Time::getMillisecondCounterHiRes() - started, slowMs) << "no answer was waited for";
    pumpFor(2 * slowMs);

    // Nothing is delivered: the calls failed with their dispatcher, and a failure of a gone
    // dispatcher calls nothing (only a successful registration calls back without one).
    EXPECT_TRUE(delivered.empty());
    EXPECT_EQ(events.size(), eventsBefore);
}

TEST_F(CallLifetime, SlotLinksOfAGoneDispatcherCallNothing)
{
    // Creating is quick; the slot links and the rest are slow.
    server.onPrefix("*", "/api/v1/", HttpReply::json(200, "{}").withDelay(slowMs));
    server.on("POST", "/api/v1/presets/create", HttpReply::json(200, R"({"success": true})"));
    server.on("GET", std::string("/api/v1/devices/by-uuid/") + other + "/mood-presets",
              HttpReply::json(200, R"({"presets": [{"slot_index": 1, "subpreset_xml": "<MobilePreset/>"}]})"));

    const auto saved = count("saveMoodSlotPreset");
    network().saveMoodSlotPreset(1, "Smooth Mood", sampleMoodXml(), [saved](const MoodSlotResult&) { saved(); });
    const auto cloned = count("cloneMoodPresetToDevice");
    network().cloneMoodPresetToDevice(other, 1, other, 2, [cloned](const MoodSlotResult&) { cloned(); });
    const auto hearing = count("fetchHearingTests");
    network().fetchHearingTests([hearing](bool, juce::Array<HearingTestInfo>) { hearing(); });
    const auto removed = count("deleteDevice");
    network().deleteDevice(other, [removed](bool, juce::String) { removed(); });

    // Both links, the test list and the deletion are in flight once seven requests arrived.
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount() >= 7; }, 10000));
    dispatcher.reset();
    pumpFor(2 * slowMs);

    // The hearing-test calls hold no reference to the dispatcher: their callback still runs.
    EXPECT_EQ(delivered, (std::map<std::string, int>{{"fetchHearingTests", 1}}));
}
