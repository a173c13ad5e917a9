// The device mood-preset download against a local server: the files it writes and deletes in the
// shared mobile user folder, the mood-slot cache entries, events and the outcome.

#include "tests/net/profile_sync/SyncJobFixture.h"

#include "common/PathConstants.h"
#include "services/presets/MoodSlotCache.h"

#include <optional>

using namespace tessaly::test;

namespace
{
// Scripted answers from a local server drive the download, and the tests then compare the folder
// on disk, the cache file and the recorded events with what should be there. download() makes the
// asynchronous call look like a plain function by pumping until the callback has run, so the
// checks after it see a finished job. The two seed helpers lay down earlier state and have to run
// before download(), because the tests ask what survives of it. Folder, cache and event list last
// for a whole test, so loops over several cases seed or clear them at each turn.
constexpr const char* device = "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0";
// Used both to register answers and to look up requests, so it has to match the client's URL
// character for character.
const std::string devicePath = std::string("/api/v1/devices/by-uuid/") + device + "/mood-presets";

juce::File mobileFolder()
{
    return PathConstants::getSharedMobileUserDirectory();
}

// Parses the file anew at each call, so a test sees what is on disk. Missing or broken text parses
// to a void value, on which getProperty() gives the fallback, so an absent cache shows up as empty
// strings.
juce::var readCache()
{
    return juce::JSON::parse(MoodSlotCache::getCacheFile().loadFileAsString());
}

class DeviceMoodPresetsTest : public SyncJobFixture
{
protected:
    /** Runs the download and returns what onDone received (nothing when it was never called). */
    std::optional<bool> download(const juce::String& deviceUuid = device)
    {
        std::optional<bool> done;
        int calls = 0;
        network().fetchDeviceMoodPresets(deviceUuid, [&](bool ok) {
            done = ok;
            ++calls;
        });
        pumpUntil([&] { return done.has_value(); });
        // Goes on pumping after the first delivery, so that a second one would still arrive and be
        // counted.
        pumpFor(30);
        // At most one, because after a timeout calls is 0 and the empty result already tells the
        // caller.
        EXPECT_LE(calls, 1);
        return done;
    }

    // One file for each kind of treatment: a preset that a successful download removes, a file of
    // another type that stays, and a preset in a sub-folder that stays because the removal covers
    // the top level alone.
    void seedMobileFolder()
    {
        writeFile(mobileFolder().getChildFile("Old Mood [id=1].xml"), "<MobilePreset/>");
        writeFile(mobileFolder().getChildFile("readme.txt"), "keep");
        writeFile(mobileFolder().getChildFile("archive/kept.xml"), "<MobilePreset/>");
    }

    // Besides a second device, the entry of this one has an extra member and a filled slot 1, so
    // that merging can be told from overwriting. Its updated_at is an old fixed time that a
    // recorded download has to change.
    void seedCache()
    {
        writeFile(MoodSlotCache::getCacheFile(), juce::String(R"({
            "other-device": {"device_name": "Phone", "updated_at": "then", "slots": {"1": {"preset_uuid": "p", "preset_name": "n"}}},
            ")") + device + R"(": {"device_name": "Studio Mac", "updated_at": "2020-01-01T00:00:00.000Z", "extra": 7,
                "slots": {"1": {"preset_uuid": "keep-1", "preset_name": "Smooth Mood"}}}
        })");
    }
};
}

// Usable and unusable items share one list. u3, u2, u4 and u0 become files; the item with an empty
// uuid, the one with an empty text and the plain string are passed over without making the
// download fail.
TEST_F(DeviceMoodPresetsTest, WritesThePresetsAndRecordsTheirSlots)
{
    seedMobileFolder();
    seedCache();

    server.on("GET", devicePath, HttpReply::json(200, R"({"presets": [
        {"slot_index": 3, "uuid": "u3", "subpreset_xml": "<MobilePreset name=\"A\"/>\r\n", "suggested_filename": "moods/Aggressive [id=u3].xml"},
        {"slot_index": 2, "uuid": "u2", "subpreset_xml": "<MobilePreset name=\"B\"/>"},
        {"slot_index": 4, "uuid": "u4", "subpreset_xml": "<x/>"},
        {"uuid": "u0", "subpreset_xml": "<y/>"},
        {"slot_index": 1, "uuid": "", "subpreset_xml": "<no-uuid/>"},
        {"slot_index": 1, "uuid": "u1", "subpreset_xml": ""},
        "not an object"
    ]})"));

    const auto done = download();
    ASSERT_TRUE(done.has_value());
    EXPECT_TRUE(*done);

    // u3 keeps the last part of its suggested name, without "moods/". The others are named after
    // slot and uuid, and a missing slot_index counts as 0, hence "Mood 0 [id=u0].xml".
    EXPECT_EQ(fileNames(mobileFolder()),
              (std::vector<std::string>{"Aggressive [id=u3].xml", "Mood 0 [id=u0].xml", "Mood 2 [id=u2].xml",
                                        "Mood 4 [id=u4].xml", "readme.txt"}));
    EXPECT_TRUE(mobileFolder().getChildFile("archive/kept.xml").existsAsFile());
    // The service's text is written unchanged, line ends included.
    EXPECT_EQ(mobileFolder().getChildFile("Aggressive [id=u3].xml").loadFileAsString(),
              "<MobilePreset name=\"A\"/>\r\n");

    const auto cache = readCache();
    const auto entry = cache.getProperty(device, {});
    EXPECT_EQ(entry.getProperty("device_name", {}).toString(), "Studio Mac");
    EXPECT_EQ(static_cast<int>(entry.getProperty("extra", {})), 7);
    EXPECT_NE(entry.getProperty("updated_at", {}).toString(), "2020-01-01T00:00:00.000Z");
    // fromISO8601() gives time 0 for text it cannot read, so a value above 0 shows that the stamp
    // is well formed.
    EXPECT_TRUE(juce::Time::fromISO8601(entry.getProperty("updated_at", {}).toString()).toMilliseconds() > 0);

    const auto slots = entry.getProperty("slots", {});
    // Both items for slot 1 were unusable, and a slot that gets nothing new keeps its earlier
    // preset.
    EXPECT_EQ(slots.getProperty("1", {}).getProperty("preset_uuid", {}).toString(), "keep-1");
    EXPECT_EQ(slots.getProperty("2", {}).getProperty("preset_uuid", {}).toString(), "u2");
    // The answer holds no display name; the cached one follows from the slot number, 2 for
    // Balanced Mood and 3 for Aggressive Mood.
    EXPECT_EQ(slots.getProperty("2", {}).getProperty("preset_name", {}).toString(), "Balanced Mood");
    EXPECT_EQ(slots.getProperty("3", {}).getProperty("preset_uuid", {}).toString(), "u3");
    EXPECT_EQ(slots.getProperty("3", {}).getProperty("preset_name", {}).toString(), "Aggressive Mood");
    // Slots 4 and 0 lie outside 1 to 3: their files are written, but the cache takes no entry for
    // them.
    EXPECT_FALSE(slots.hasProperty("4"));
    EXPECT_FALSE(slots.hasProperty("0"));

    EXPECT_EQ(cache.getProperty("other-device", {}).getProperty("device_name", {}).toString(), "Phone");
    EXPECT_EQ(cache.getProperty("other-device", {}).getProperty("updated_at", {}).toString(), "then");

    // Line ends must be CR LF throughout: one is present, none is doubled, and no single LF is
    // left once the pairs are taken out.
    const auto raw = MoodSlotCache::getCacheFile().loadFileAsString();
    EXPECT_TRUE(raw.contains("\r\n"));
    EXPECT_FALSE(raw.contains("\r\r"));
    EXPECT_EQ(raw.replace("\r\n", "").indexOfChar('\n'), -1);

    const auto requests = server.requestsTo("GET", devicePath);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer test-token");

    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].event, NetworkEvent::RequestStarted);
    EXPECT_EQ(events[0].payload, "fetchDeviceMoodPresets");
    EXPECT_EQ(events[1].event, NetworkEvent::RequestSucceeded);
    EXPECT_EQ(events[1].payload, "Device mood presets downloaded");
}

// Just the last part of a suggested name is used, so "../x" becomes "x". Nothing usable is left of
// ".." and "~", and c and d fall back to the name made from slot and uuid.
TEST_F(DeviceMoodPresetsTest, SuggestedNamesNeverLeaveTheMobileFolder)
{
    server.on("GET", devicePath, HttpReply::json(200, R"({"presets": [
        {"slot_index": 1, "uuid": "a", "subpreset_xml": "<a/>", "suggested_filename": "../x"},
        {"slot_index": 2, "uuid": "b", "subpreset_xml": "<b/>", "suggested_filename": "../../../../../b.xml"},
        {"slot_index": 3, "uuid": "c", "subpreset_xml": "<c/>", "suggested_filename": ".."},
        {"slot_index": 3, "uuid": "d", "subpreset_xml": "<d/>", "suggested_filename": "~"},
        {"slot_index": 3, "uuid": "../../../e", "subpreset_xml": "<e/>"}
    ]})"));

    const auto done = download();
    ASSERT_TRUE(done.has_value());
    EXPECT_TRUE(*done);

    EXPECT_EQ(fileNames(mobileFolder()),
              (std::vector<std::string>{"Mood 3 [id=c].xml", "Mood 3 [id=d].xml", "b.xml", "x"}));
    EXPECT_EQ(mobileFolder().getChildFile("x").loadFileAsString(), "<a/>");
    EXPECT_FALSE(mobileFolder().getParentDirectory().getChildFile("x").exists());
    // Searches everything below the temporary root, so a second b.xml in some other folder would
    // raise the count.
    EXPECT_EQ(juce::File(home.root).findChildFiles(juce::File::findFiles, true, "b.xml").size(), 1);
    // This uuid would put path steps into the fallback name. The item is dropped, and the pattern
    // looks for the end that such a name would have, in any folder.
    EXPECT_EQ(juce::File(home.root).findChildFiles(juce::File::findFiles, true, "*e].xml").size(), 0);

    // Two presets for one slot: the later one is cached. The unusable one is not recorded.
    const auto slot3 = readCache().getProperty(device, {}).getProperty("slots", {}).getProperty("3", {});
    EXPECT_EQ(slot3.getProperty("preset_uuid", {}).toString(), "d");
}

// An object without the member, an empty list and a member of the wrong type all count as a
// successful answer with no presets.
TEST_F(DeviceMoodPresetsTest, AnAnswerWithoutPresetsEmptiesTheFolderOfPresetFiles)
{
    for (const char* body : {"{}", R"({"presets": []})", R"({"presets": "none"})"})
    {
        SCOPED_TRACE(body);
        seedMobileFolder();
        // Events pile up over the turns, and back() below must belong to this one.
        events.clear();
        server.on("GET", devicePath, HttpReply::json(200, body));

        const auto done = download();
        ASSERT_TRUE(done.has_value());
        EXPECT_TRUE(*done);
        EXPECT_EQ(fileNames(mobileFolder()), (std::vector<std::string>{"readme.txt"}));
        EXPECT_TRUE(mobileFolder().getChildFile("archive/kept.xml").existsAsFile());
        // No cache was seeded, and with no slot to record none is created.
        EXPECT_FALSE(MoodSlotCache::getCacheFile().exists());
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back().event, NetworkEvent::RequestSucceeded);
    }
}

// The request is sent even with nothing between the two slashes. Files do not depend on the
// device, but cache entries are keyed by it, so an empty uuid leaves nothing to record under.
TEST_F(DeviceMoodPresetsTest, AnEmptyDeviceWritesFilesButNoCacheEntry)
{
    server.on("GET", "/api/v1/devices/by-uuid//mood-presets",
              HttpReply::json(200, R"({"presets": [{"slot_index": 1, "uuid": "u1", "subpreset_xml": "<a/>"}]})"));

    const auto done = download("");
    ASSERT_TRUE(done.has_value());
    EXPECT_TRUE(*done);
    EXPECT_TRUE(mobileFolder().getChildFile("Mood 1 [id=u1].xml").existsAsFile());
    EXPECT_FALSE(MoodSlotCache::getCacheFile().exists());
}

TEST_F(DeviceMoodPresetsTest, FailuresLeaveTheFolderAndTheCacheAlone)
{
    struct Case
    {
        const char* name;
        HttpReply reply;
        std::optional<std::string> failureEvent; // RequestFailed payload, or no outcome event
    };
    // A failed request or a failed write announces RequestFailed. A body of the wrong shape with
    // status 200 is reported through the callback's false alone, with no outcome event.
    const std::vector<Case> cases = {
        {"server error", HttpReply::json(500, R"({"detail":"x"})"), "Failed to fetch device mood presets"},
        {"session expired", HttpReply::json(401, "{}"), "Failed to fetch device mood presets"},
        {"not JSON", HttpReply::text(200, "<html/>"), std::nullopt},
        {"an array", HttpReply::json(200, "[]"), std::nullopt},
        {"10 000 levels deep",
         HttpReply::json(200, "{\"presets\":" + std::string(10000, '[') + std::string(10000, ']') + "}"), std::nullopt},
        // One file of the answer cannot be written (a folder has its name): nothing is replaced
        // or removed, not even the files that could be written, and the failure is reported.
        {"a file that cannot be written",
         HttpReply::json(
             200,
             R"({"presets": [)"
             R"({"slot_index": 1, "uuid": "u1", "subpreset_xml": "<MobilePreset/>", "suggested_filename": "New.xml"},)"
             R"({"slot_index": 2, "uuid": "u2", "subpreset_xml": "<MobilePreset/>", "suggested_filename": "archive"}]})"),
         "Failed to write device mood presets"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set again at each turn, so that a case that ends the session, such as the 401, does not
        // stop the following ones before they send anything.
        TempSession::setToken("test-token");
        seedMobileFolder();
        seedCache();
        // Comparing the whole text also catches a rewrite that changes nothing but updated_at.
        const auto cacheBefore = MoodSlotCache::getCacheFile().loadFileAsString();
        events.clear();
        server.on("GET", devicePath, c.reply);

        const auto done = download();
        ASSERT_TRUE(done.has_value());
        EXPECT_FALSE(*done);

        EXPECT_EQ(fileNames(mobileFolder()), (std::vector<std::string>{"Old Mood [id=1].xml", "readme.txt"}));
        EXPECT_EQ(MoodSlotCache::getCacheFile().loadFileAsString(), cacheBefore);

        // Other events, such as the start of the request, are left out so that the count speaks of
        // the outcome alone.
        std::vector<RecordedEvent> outcome;
        for (const auto& e : events)
            if (e.event == NetworkEvent::RequestFailed || e.event == NetworkEvent::RequestSucceeded)
                outcome.push_back(e);
        if (c.failureEvent)
        {
            ASSERT_EQ(outcome.size(), 1u);
            EXPECT_EQ(outcome[0].event, NetworkEvent::RequestFailed);
            EXPECT_EQ(outcome[0].payload.toStdString(), *c.failureEvent);
        }
        else
        {
            EXPECT_TRUE(outcome.empty());
        }
    }
}

// The missing token is noticed before anything is sent. The callback still runs, with false, and
// the start event still comes first, which puts the failure at index 1.
TEST_F(DeviceMoodPresetsTest, SignedOutSendsNothingAndReportsNotAuthenticated)
{
    seedMobileFolder();
    TempSession::setToken({});

    const auto done = download();
    ASSERT_TRUE(done.has_value());
    EXPECT_FALSE(*done);
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(fileNames(mobileFolder()), (std::vector<std::string>{"Old Mood [id=1].xml", "readme.txt"}));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].event, NetworkEvent::RequestFailed);
    EXPECT_EQ(events[1].payload, "Not authenticated");
}

TEST_F(DeviceMoodPresetsTest, NothingIsDeliveredOnceTheDispatcherIsGone)
{
    server.on("GET", devicePath, HttpReply::json(200, R"({"presets": []})"));

    bool called = false;
    network().fetchDeviceMoodPresets(device, [&](bool) { called = true; });
    // Makes sure the job is under way; otherwise the dispatcher could go before the job had begun,
    // and no late delivery would be put to the test.
    ASSERT_TRUE(server.waitForRequests(1, 5000));
    dispatcher.reset(); // waits for the running job, whose delivery is then posted
    // Gives a posted delivery the chance to run. Without it, called would stay false whatever the
    // code did.
    pumpFor(200);
    EXPECT_FALSE(called);
}
