// The mood-slot list of this installation against the local server: outcomes with their events,
// what reaches the list and what reaches the mood-slot cache.

#include "tests/net/cloud_data/MoodSlotFixture.h"

#include <gtest/gtest.h>

using namespace tessaly::test;

namespace
{
class MoodSlotList : public MoodSlotFixture
{
protected:
    // Runs one fetch and returns the callback's two arguments as a pair. If no callback arrives,
    // the pair is false with an empty list, which looks the same as a failed fetch.
    std::pair<bool, juce::Array<MoodSlotInfo>> fetch()
    {
        Delivered<std::pair<bool, juce::Array<MoodSlotInfo>>> got;
        network().fetchMoodSlots([&](bool ok, juce::Array<MoodSlotInfo> slots) { got.values.push_back({ok, slots}); });
        await(got);
        return got.arrived() ? got.values.front() : std::pair<bool, juce::Array<MoodSlotInfo>>{};
    }
};
} // namespace

TEST_F(MoodSlotList, OutcomeTableWithEventsLeavesTheCacheAlone)
{
    const SeenEvent started{NetworkEvent::RequestStarted, "fetchMoodSlots"};
    const auto failed = [](const char* text) { return SeenEvent{NetworkEvent::RequestFailed, text}; };
    const auto succeeded = [](const char* text) { return SeenEvent{NetworkEvent::RequestSucceeded, text}; };
    struct Case
    {
        Scenario scenario;
        bool ok;
        std::vector<SeenEvent> events;
    };
    // A 404 counts as success with an empty list, since it only means that the device is not
    // registered. Valid JSON that is not an array also succeeds with no slots, even when the
    // object looks like a slot entry. A body that is not JSON fails, and so does an empty one.
    const Case cases[] = {
        {signedOut(), false, {started, failed("Not authenticated")}},
        {closedPort(), false, {started, failed("Network connect failed")}},
        {answered("401", 401, "{}"), false, {started, failed("Authentication expired")}},
        {answered("404", 404, R"({"detail": "Not found"})"), true, {started, succeeded("No device registered")}},
        {answered("500", 500, "down"), false, {started, failed("HTTP 500: down")}},
        {answered("empty array", 200, "[]"), true, {started, succeeded("Mood slots fetched")}},
        {answered("object", 200, R"({"slot_index": 1, "mobile_state_preset_uuid": "u"})"),
         true,
         {started, succeeded("Mood slots fetched")}},
        {answered("not JSON", 200, "<html>slots</html>"), false, {started, failed("Invalid JSON response")}},
        {answered("empty body", 200, ""), false, {started, failed("Invalid JSON response")}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.scenario.label);
        arrange(c.scenario, "GET", slotsPath(thisDevice()));
        const auto [ok, slots] = fetch();
        EXPECT_EQ(ok, c.ok);
        EXPECT_TRUE(slots.isEmpty());
        EXPECT_EQ(events, withExpiry(c.scenario, c.events));
        // The signed-out and closed-port rows must not reach the server, so they expect a count of
        // 0.
        EXPECT_EQ(server.requestCount(), c.scenario.serve == Serve::answer ? 1u : 0u);
        // Holds for the successful rows too: an empty list must not create the file.
        EXPECT_FALSE(MoodSlotCache::getCacheFile().exists()) << "no cache entry is written";
    }
}

// The list and the cache follow different rules for the same answer. The list keeps unassigned
// slots and duplicates, while the cache holds one entry per slot and takes only assigned ones.
TEST_F(MoodSlotList, ListsSlotsOneToThreeAndCachesTheAssignedOnes)
{
    // Seeds slot 2, which the answer leaves unassigned, so that clearing it by mistake would show.
    MoodSlotCache::setSlot(2, "cached-2", "Kept");
    // Of the ten elements four are kept. Slots 0 and 4 are out of range, three elements are not
    // objects and one has no index. The index given as the string "1" is still read as slot 1.
    arrange(answered("slots", 200, R"([
        {"slot_index": 1, "mobile_state_preset_uuid": "first-1", "preset_name": "Smooth A"},
        {"slot_index": 2, "mobile_state_preset_uuid": "", "preset_name": "Unassigned"},
        {"slot_index": 3, "mobile_state_preset_uuid": "three", "preset_name": "Aggressive"},
        {"slot_index": 0, "mobile_state_preset_uuid": "zero"},
        {"slot_index": 4, "mobile_state_preset_uuid": "four"},
        "slot", 7, null,
        {"mobile_state_preset_uuid": "no index"},
        {"slot_index": "1", "mobile_state_preset_uuid": "second-1"}
    ])"),
            "GET", slotsPath(thisDevice()));

    const auto [ok, slots] = fetch();
    ASSERT_TRUE(ok);
    // Asserted because the loop below reads four elements by index.
    ASSERT_EQ(slots.size(), 4) << "duplicates stay, in the service's order";
    const std::pair<int, const char*> expected[] = {{1, "first-1"}, {2, ""}, {3, "three"}, {1, "second-1"}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(slots[i].slotIndex, expected[i].first);
        EXPECT_EQ(slots[i].presetUuid, expected[i].second);
        // The names in the answer do not reach the list; they go only to the cache, as the check
        // of slot 3 below shows.
        EXPECT_TRUE(slots[i].presetName.isEmpty());
    }

    // The later entry replaces the whole record, not just the uuid. It came without a name, so
    // "Smooth A" from the first entry is gone as well.
    EXPECT_EQ(cachedSlot(1), std::make_pair(juce::String("second-1"), juce::String())) << "the later entry wins";
    EXPECT_EQ(cachedSlot(2), std::make_pair(juce::String("cached-2"), juce::String("Kept")))
        << "a slot the service leaves unassigned is not cleared";
    EXPECT_EQ(cachedSlot(3), std::make_pair(juce::String("three"), juce::String("Aggressive")));
    // The device's cache entry also stores the computer name, next to its slots.
    EXPECT_EQ(cacheOf(thisDevice()).getProperty("device_name", {}).toString(), juce::SystemStats::getComputerName());
    EXPECT_EQ(events.back(), (SeenEvent{NetworkEvent::RequestSucceeded, "Mood slots fetched"}));
}
