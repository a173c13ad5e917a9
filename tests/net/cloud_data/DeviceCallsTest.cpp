// The device registry calls against the local server: requests exactly, every outcome with its
// events, list and answer parsing, and device ids that must not reach a path.

#include "tests/net/cloud_data/CloudDataFixture.h"

#include <gtest/gtest.h>

#include <regex>

using namespace tessaly::test;

namespace
{
// Has to be a well-formed uuid: renameDevice and deleteDevice refuse anything else with "Invalid
// device uuid" before sending, which would spoil their ordinary cases. It is also the default id
// of run, so otherPath is built from it.
constexpr const char* other = "a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d";
const std::string otherPath = std::string("/api/v1/devices/by-uuid/") + other;

// One shape for the four callbacks.
struct Outcome
{
    // The sinks fill this aggregate by position, as in {ok, error, {}, {}}, so reordering the
    // members breaks them. The defaults are also what run returns when nothing was delivered: not
    // ok, no text.
    bool ok = false;
    juce::String message;
    DeviceInfo device;
    juce::Array<DeviceInfo> devices;
};

enum class Call
{
    registerThis,
    fetch,
    rename,
    remove
};

class DeviceCalls : public CloudDataFixture
{
protected:
    // Built on demand because the fixture drops the cached client id for each test. targetOf asks
    // for the path before registerDevice runs, so the case holds only while getOrCreate keeps
    // giving the same id within a test.
    std::string thisPath() const { return "/api/v1/devices/by-uuid/" + ClientDeviceId::getOrCreate().toStdString(); }

    // Starts the call, pumps messages until its callback has filled got, and hands back the first
    // delivery. The uuid counts for rename and remove alone. Events and received requests stay in
    // the fixture for the caller to check.
    Outcome run(Call call, const juce::String& uuid = other)
    {
        Delivered<Outcome> got;
        auto sink = got.sink();
        const auto fromResult = [sink](const DeviceResult& r) { sink({r.success, r.message, r.device, {}}); };
        switch (call)
        {
            case Call::registerThis: network().registerDevice(fromResult); break;
            case Call::fetch:
                network().fetchDevices([sink](bool ok, juce::Array<DeviceInfo> list) { sink({ok, {}, {}, list}); });
                break;
            case Call::rename: network().renameDevice(uuid, "Studio", fromResult); break;
            case Call::remove:
                network().deleteDevice(uuid, [sink](bool ok, juce::String error) { sink({ok, error, {}, {}}); });
                break;
        }
        await(got);
        // await records a missing delivery without ending the test, so this line is also reached
        // with an empty vector, where front() would be undefined.
        return got.arrived() ? got.values.front() : Outcome{};
    }

    std::pair<std::string, std::string> targetOf(Call call) const
    {
        switch (call)
        {
            case Call::registerThis: return {"PUT", thisPath()};
            case Call::fetch: return {"GET", "/api/v1/devices/"};
            case Call::rename: return {"PUT", otherPath};
            case Call::remove: return {"DELETE", otherPath};
        }
        return {};
    }
};

// The name is a parameter because its default depends on the source: a list entry without one
// becomes "Unknown", a register or rename answer leaves it empty.
void expectDefaults(const DeviceInfo& d, const char* name)
{
    EXPECT_EQ(d.name, name);
    EXPECT_EQ(d.product, "QUOZ");
    EXPECT_EQ(d.version, 1);
    EXPECT_TRUE(d.active);
    EXPECT_TRUE(d.clientUpdatedAt.isEmpty());
    EXPECT_TRUE(d.moodSlots.isEmpty());
}
} // namespace

TEST_F(DeviceCalls, EachCallSendsItsVerbPathAndBody)
{
    for (const auto call : {Call::registerThis, Call::fetch, Call::rename, Call::remove})
    {
        const auto [method, path] = targetOf(call);
        SCOPED_TRACE(method + " " + path);
        arrange(answered("ok", 200, "{}"), method, path);
        const auto before = juce::Time::getCurrentTime();
        run(call);

        const auto sent = server.requests();
        // Fatal because sent[0] is read next. A count of one also rules out a repeated request, as
        // arrange has cleared those of the previous call.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, method);
        EXPECT_EQ(sent[0].target, path) << "no slash after the uuid";
        EXPECT_EQ(sent[0].header("Authorization"), "Bearer test-token");

        const auto body = bodyOf(sent[0]);
        switch (call)
        {
            case Call::registerThis:
            {
                EXPECT_EQ(keysOf(sent[0]), (std::vector<std::string>{"name", "product", "client_updated_at"}));
                EXPECT_EQ(body["name"].toString(), juce::SystemStats::getComputerName());
                EXPECT_EQ(body["product"].toString(), "QUOZ");
                const auto stamp = body["client_updated_at"].toString();
                // The whole text has to match: three digits of milliseconds, then Z or an offset
                // with a colon. "2026-03-01T10:00:00.000+01:00" passes, the same with "+0100" does
                // not. The check below is on the moment, not the layout.
                EXPECT_TRUE(std::regex_match(stamp.toStdString(),
                                             std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(Z|[+-]\d\d:\d\d))")))
                    << stamp;
                // The stamp may lie 5000 ms either side of the time taken before the call.
                // Milliseconds since 1970 are far below 2^53, so the conversion to double loses
                // nothing.
                EXPECT_NEAR(static_cast<double>(juce::Time::fromISO8601(stamp).toMilliseconds()),
                            static_cast<double>(before.toMilliseconds()), 5000.0);
                break;
            }
            case Call::rename:
                EXPECT_EQ(keysOf(sent[0]), (std::vector<std::string>{"name", "product"}));
                EXPECT_EQ(body["name"].toString(), "Studio");
                EXPECT_EQ(body["product"].toString(), "QUOZ");
                break;
            case Call::fetch:
            case Call::remove: EXPECT_TRUE(sent[0].body.empty()); break;
        }
    }
}

TEST_F(DeviceCalls, OutcomeTableWithEvents)
{
    struct Case
    {
        Call call;
        Scenario scenario;
        bool ok;
        const char* message;
        // The call's own events in order. A 401 row leaves out AuthenticationExpired, which
        // withExpiry puts in front: {failed(expired)} is compared as AuthenticationExpired with an
        // empty payload, then RequestFailed.
        std::vector<SeenEvent> events;
    };
    // Follows the HTTP status, not the parsed answer: a rename answered 200 with an empty body
    // raises it and still delivers ok = false.
    const SeenEvent renamed{NetworkEvent::RequestSucceeded, "Device renamed"};
    const SeenEvent fetched{NetworkEvent::RequestSucceeded, "Devices fetched"};
    const auto failed = [](const char* text) { return SeenEvent{NetworkEvent::RequestFailed, text}; };
    const char* offline = "Network connect failed";
    const char* expired = "Authentication expired";

    // What counts as a good 2xx body differs by call. Registering takes "[]" as a success, while
    // plain text fails with neither message nor event. Fetching takes an object as an empty list
    // but reports unreadable text. Deleting looks at the status alone. A successful registration
    // raises no event, unlike the other three.
    const Case cases[] = {
        {Call::registerThis, signedOut(), false, "Not authenticated", {}},
        {Call::registerThis, closedPort(), false, offline, {failed(offline)}},
        {Call::registerThis, answered("401", 401, "{}"), false, expired, {failed(expired)}},
        {Call::registerThis, answered("500", 500, "down"), false, "HTTP 500: down", {failed("HTTP 500: down")}},
        {Call::registerThis, answered("object", 200, R"({"uuid": "x"})"), true, "", {}},
        {Call::registerThis, answered("array", 200, "[]"), true, "", {}},
        {Call::registerThis, answered("not JSON", 200, "registered"), false, "", {}},

        {Call::fetch, signedOut(), false, "", {}},
        {Call::fetch, closedPort(), false, "", {failed(offline)}},
        {Call::fetch, answered("401", 401, "{}"), false, "", {failed(expired)}},
        {Call::fetch, answered("404", 404, "{}"), false, "", {failed("HTTP 404: {}")}},
        {Call::fetch, answered("empty array", 200, "[]"), true, "", {fetched}},
        {Call::fetch, answered("object", 200, R"({"devices": [{"uuid": "x"}]})"), true, "", {fetched}},
        {Call::fetch, answered("not JSON", 200, "<html/>"), false, "", {failed("Invalid JSON response")}},
        {Call::fetch, answered("empty body", 200, ""), false, "", {failed("Invalid JSON response")}},

        {Call::rename, signedOut(), false, "Not signed in", {}},
        {Call::rename, closedPort(), false, offline, {failed(offline)}},
        {Call::rename, answered("401", 401, "{}"), false, expired, {failed(expired)}},
        {Call::rename,
         answered("409", 409, R"({"detail": "taken"})"),
         false,
         R"(HTTP 409: {"detail": "taken"})",
         {failed(R"(HTTP 409: {"detail": "taken"})")}},
        {Call::rename, answered("object", 200, R"({"name": "Studio"})"), true, "", {renamed}},
        {Call::rename, answered("empty body", 200, ""), false, "", {renamed}},

        {Call::remove, signedOut(), false, "Not signed in", {}},
        {Call::remove, closedPort(), false, offline, {failed(offline)}},
        {Call::remove, answered("401", 401, "{}"), false, expired, {failed(expired)}},
        {Call::remove, answered("404", 404, "gone"), false, "HTTP 404: gone", {failed("HTTP 404: gone")}},
        {Call::remove,
         answered("any body", 200, "not json"),
         true,
         "",
         {{NetworkEvent::RequestSucceeded, "Device deleted"}}},
    };

    for (const auto& c : cases)
    {
        const auto [method, path] = targetOf(c.call);
        SCOPED_TRACE(method + " " + path + ": " + c.scenario.label);
        arrange(c.scenario, method, path);
        const auto got = run(c.call);
        EXPECT_EQ(got.ok, c.ok);
        EXPECT_EQ(got.message, c.message);
        // Holds for each row, even the one answered with {"devices": [...]}: a list is read only
        // from a top-level array.
        EXPECT_TRUE(got.devices.isEmpty());
        // With a closed port nothing reaches this server, hence 0. The exact 1 shows that a
        // failing status is not tried again.
        EXPECT_EQ(server.requestCount(), c.scenario.serve == Serve::answer ? 1u : 0u);
        EXPECT_EQ(events, withExpiry(c.scenario, c.events));
    }
}

TEST_F(DeviceCalls, ListAndAnswersAreReadLenientlyWithTheirDefaults)
{
    // Six entries, of which the three objects stay. In the first, the version is text and is read
    // as 3. Of its six mood slots, indices 0 and 4 and the plain text drop out, leaving 1, 3 and
    // the 1 given as text.
    arrange(answered("list", 200, R"([
        {"uuid": "d-1", "name": "Studio", "product": "ONYR", "version": "3", "is_active": false,
         "client_updated_at": "c", "created_at": "a", "updated_at": "u",
         "mood_slots": [{"slot_index": 0, "mobile_state_preset_uuid": "zero"},
                        {"slot_index": 1, "mobile_state_preset_uuid": "one", "preset_name": "ignored"},
                        {"slot_index": 3},
                        {"slot_index": 4, "mobile_state_preset_uuid": "four"},
                        "slot 2",
                        {"slot_index": "1", "mobile_state_preset_uuid": "one again"}]},
        42, "text", null,
        {},
        {"name": "No uuid", "mood_slots": {"slot_index": 1}}
    ])"),
            "GET", "/api/v1/devices/");
    const auto list = run(Call::fetch).devices;

    ASSERT_EQ(list.size(), 3) << "non-objects are skipped; a device without uuid stays";
    const auto& studio = list.getReference(0);
    EXPECT_EQ(studio.uuid, "d-1");
    EXPECT_EQ(studio.name, "Studio");
    EXPECT_EQ(studio.product, "ONYR");
    EXPECT_EQ(studio.version, 3);
    EXPECT_FALSE(studio.active);
    EXPECT_EQ(studio.clientUpdatedAt, "c");
    EXPECT_EQ(studio.createdAt, "a");
    EXPECT_EQ(studio.updatedAt, "u");
    ASSERT_EQ(studio.moodSlots.size(), 3) << "slots 1 to 3 only, duplicates kept, in the service's order";
    EXPECT_EQ(studio.moodSlots[0].slotIndex, 1);
    EXPECT_EQ(studio.moodSlots[0].presetUuid, "one");
    EXPECT_EQ(studio.moodSlots[1].slotIndex, 3);
    EXPECT_EQ(studio.moodSlots[1].presetUuid, "");
    EXPECT_EQ(studio.moodSlots[2].presetUuid, "one again");
    for (const auto& slot : studio.moodSlots)
        EXPECT_TRUE(slot.presetName.isEmpty());

    expectDefaults(list.getReference(1), "Unknown");
    expectDefaults(list.getReference(2), "No uuid");
    EXPECT_TRUE(list.getReference(2).uuid.isEmpty());

    // Register and rename read five members; the name defaults to empty, times and slots stay empty.
    for (const auto call : {Call::registerThis, Call::rename})
    {
        const auto [method, path] = targetOf(call);
        // The answer carries created_at and mood_slots on purpose: the empty fields checked below
        // then show that these members are not read, rather than merely absent.
        arrange(answered("bare", 200, R"({"created_at": "a", "mood_slots": [{"slot_index": 1}]})"), method, path);
        const auto bare = run(call);
        EXPECT_TRUE(bare.ok);
        expectDefaults(bare.device, "");
        EXPECT_TRUE(bare.device.createdAt.isEmpty());

        arrange(
            answered("full", 200, R"({"uuid": "d-9", "name": "Desk", "product": "X", "version": 5, "is_active": 0})"),
            method, path);
        const auto full = run(call);
        EXPECT_EQ(full.device.uuid, "d-9");
        EXPECT_EQ(full.device.name, "Desk");
        EXPECT_EQ(full.device.product, "X");
        EXPECT_EQ(full.device.version, 5);
        EXPECT_FALSE(full.device.active);
    }
}

TEST_F(DeviceCalls, DeviceIdsThatAreNotUuidsNeverReachAPath)
{
    // Answers any verb under the registry path with 200, so an id that got through would show up
    // as a success and as a counted request.
    server.onPrefix("*", "/api/v1/devices/", HttpReply::json(200, "{}"));
    // In turn: empty, climbing out of the path, a valid uuid with more path behind it, one digit
    // short, and the right length with a space in place of a hyphen.
    for (const char* bad : {"", "../../presets/sync/delete", "a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d/mood-slots/1",
                            "a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5", "a1b2c3d4 e5f6-4a7b-8c9d-0e1f2a3b4c5d"})
    {
        SCOPED_TRACE(bad);
        for (const auto call : {Call::rename, Call::remove})
        {
            // arrange is not used here, so the events are cleared by hand. The requests are not
            // cleared, so the final count of 0 covers all ten calls.
            events.clear();
            const auto got = run(call, bad);
            EXPECT_FALSE(got.ok);
            EXPECT_EQ(got.message, "Invalid device uuid");
            EXPECT_EQ(events, (std::vector<SeenEvent>{{NetworkEvent::RequestFailed, "Invalid device uuid"}}));
        }
    }
    EXPECT_EQ(server.requestCount(), 0u);
}
