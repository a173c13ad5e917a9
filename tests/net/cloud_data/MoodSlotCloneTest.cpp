// The mood-slot clone against the local server: the source lookup, the new preset, the forced
// link, the local file and cache for this installation only after the link, and every failure
// with its events.

#include "tests/net/cloud_data/MoodSlotFixture.h"

#include "common/UuidUtils.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace tessaly::test;

namespace
{
constexpr const char* source = "a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d";
constexpr const char* target = "0f1e2d3c-4b5a-4978-8796-a5b4c3d2e1f0";
// Answers are scripted for this one source device. A clone from another id has to be turned away
// before the network, as the two uuid rows of the failure table check by expecting no requests.
const std::string sourcePresets = std::string("/api/v1/devices/by-uuid/") + source + "/mood-presets";
// The pattern accepts any device and any integer slot, so one handler serves both the foreign
// target and this installation. It therefore proves nothing about where the link went; a test that
// cares has to compare the recorded request target.
const char* linkPattern = R"(/api/v1/devices/by-uuid/[^/]+/mood-slots/-?\d+)";

// Builds the presets answer with one element for slot 1 and two for slot 2. The caller's text
// comes before the fixed "Second of slot 2", and that order is what lets a test show that the
// first element of a slot is the one used.
std::string presetsAnswer(const juce::String& slot2Xml)
{
    // The objects are reference counted and belong to the juce::var that wraps them, here the one
    // in the return statement, so nothing is deleted by hand.
    auto* list = new juce::DynamicObject();
    juce::Array<juce::var> presets;
    const auto add = [&presets](int slot, const juce::String& xml) {
        auto* p = new juce::DynamicObject();
        p->setProperty("slot_index", slot);
        p->setProperty("subpreset_xml", xml);
        presets.add(juce::var(p));
    };
    add(1, R"(<MobilePreset name="Source smooth"><LIMITER_PARAMS/></MobilePreset>)");
    add(2, slot2Xml);
    add(2, R"(<MobilePreset name="Second of slot 2"/>)");
    list->setProperty("presets", presets);
    return juce::JSON::toString(juce::var(list)).toStdString();
}

// The constructor scripts a clone that succeeds at all three steps: fetching the presets, creating
// the preset and linking the slot. Tests then register a different answer for the step they want
// to change, and the later registration has to take effect for them to work.
class MoodSlotClone : public MoodSlotFixture
{
protected:
    MoodSlotClone()
    {
        // Slot 2 carries version 7 and the balanced flag, values that a clone into slot 3 must not
        // keep. A copy sent on unchanged would therefore be noticed.
        server.on(
            "GET", sourcePresets,
            HttpReply::json(
                200,
                presetsAnswer(
                    R"(<MobilePreset name="Evening" version="7"><LIMITER_PARAMS mobile_mood_balanced="1"/></MobilePreset>)")));
        // The uuid and file name in this answer are deliberately unusable, so a result that took
        // its uuid from the service would fail the uuid check.
        server.on("POST", "/api/v1/presets/create",
                  HttpReply::json(200, R"({"success": true, "message": "Created", "uuid": "ignored",
                                           "suggested_filename": "ignored.xml"})"));
        server.onRegex("PUT", linkPattern, HttpReply::json(200, "{}"));
    }

    // Runs one clone and waits for its callback. The callback writes to a local by reference, so
    // the wait has to come before the return. Without a callback the caller gets a
    // default-constructed result.
    MoodSlotResult clone(int sourceSlot, const juce::String& to, int targetSlot, const juce::String& from = source)
    {
        Delivered<MoodSlotResult> got;
        network().cloneMoodPresetToDevice(from, sourceSlot, to, targetSlot, [&](const MoodSlotResult& r) {
            got.values.push_back(r);
            // Taken inside the callback, so a test can tell events published before it from events
            // published after it.
            eventsAtCallback = events.size();
        });
        await(got);
        return got.arrived() ? got.values.front() : MoodSlotResult{};
    }

    // Parses the document sent in the single create request, and gives null if there was no
    // request or the text is not XML. EXPECT is used because ASSERT cannot be used in a function
    // that returns a value, hence the separate check for an empty list.
    std::unique_ptr<juce::XmlElement> createdXml() const
    {
        const auto created = server.requestsTo("POST", "/api/v1/presets/create");
        EXPECT_EQ(created.size(), 1u);
        return created.empty() ? nullptr : juce::parseXML(bodyOf(created[0])["preset_json"]["xml_content"].toString());
    }

    std::size_t eventsAtCallback = 0;
};
} // namespace

// The name follows the target slot, not the source: "Evening" from slot 2 becomes "Aggressive
// Mood" in slot 3.
TEST_F(MoodSlotClone, IntoAnotherDeviceCreatesAForcedLinkAndTouchesNothingLocal)
{
    const auto result = clone(2, target, 3);
    EXPECT_TRUE(result.success);
    EXPECT_FALSE(result.conflict);
    EXPECT_EQ(result.message, "");
    EXPECT_EQ(result.slot, 3);
    EXPECT_EQ(result.presetName, "Aggressive Mood");
    ASSERT_TRUE(UuidUtils::isValidUuid(result.presetUuid)) << "a new uuid, not the service's";
    EXPECT_TRUE(result.deviceSlots.isEmpty());

    const auto xml = createdXml();
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getStringAttribute("name"), "Aggressive Mood");
    EXPECT_EQ(xml->getStringAttribute("version"), "1");
    EXPECT_EQ(xml->getStringAttribute("preset_uuid"), result.presetUuid);
    // The source had only the balanced flag set. The clone has to set the aggressive one and also
    // write 0 over the balanced one, or the preset would carry two moods.
    const auto* limiter = xml->getChildByName("LIMITER_PARAMS");
    EXPECT_EQ(limiter->getStringAttribute("mobile_mood_aggressive"), "1");
    EXPECT_EQ(limiter->getStringAttribute("mobile_mood_balanced"), "0");
    // The document above is not null, so at least one create request was recorded and index 0
    // exists.
    const auto body = bodyOf(server.requestsTo("POST", "/api/v1/presets/create")[0]);
    EXPECT_EQ(body["name"].toString(), "Aggressive Mood");
    EXPECT_EQ(body["description"].toString(), "Mobile mood slot 3");
    EXPECT_EQ(body["category"].toString(), "MOBILE");
    EXPECT_EQ(body["uuid"].toString(), result.presetUuid);

    // The requests are the source fetch, the create and the link, in that order. The size is
    // asserted because index 2 is read below.
    const auto sent = server.requests();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].target, sourcePresets);
    EXPECT_EQ(sent[2].method, "PUT");
    EXPECT_EQ(sent[2].target, std::string("/api/v1/devices/by-uuid/") + target + "/mood-slots/3");
    // Compares the keys in order as well as by name. The value of client_updated_at is not
    // compared, only its presence.
    EXPECT_EQ(keysOf(sent[2]),
              (std::vector<std::string>{"mobile_state_preset_uuid", "device_name", "force", "client_updated_at"}));
    EXPECT_EQ(bodyOf(sent[2])["mobile_state_preset_uuid"].toString(), result.presetUuid);
    EXPECT_EQ(bodyOf(sent[2])["device_name"].toString(), target) << "the target id names the device";
    EXPECT_TRUE(static_cast<bool>(bodyOf(sent[2])["force"]));

    // The target is not this installation's id, so not even the folder may be created.
    EXPECT_FALSE(mobileFolder().exists());
    EXPECT_FALSE(MoodSlotCache::getCacheFile().exists());
    // The inner create call publishes its own start and success between those of the clone, and
    // "Created" is the message from the service's answer. The source fetch and the link publish no
    // events of their own.
    EXPECT_EQ(events, (std::vector<SeenEvent>{{NetworkEvent::RequestStarted, "cloneMoodPresetToDevice"},
                                              {NetworkEvent::RequestStarted, "createPreset"},
                                              {NetworkEvent::RequestSucceeded, "Created"},
                                              {NetworkEvent::RequestSucceeded, "Mood preset cloned"}}));
}

TEST_F(MoodSlotClone, IntoThisInstallationWritesTheFileAndCacheOnlyAfterTheLink)
{
    ASSERT_TRUE(PathConstants::createFolder(mobileFolder()));
    // An older file makes the starting count 1 and shows that the clone removes nothing.
    ASSERT_TRUE(mobileFolder().getChildFile("Previous aggressive.xml").replaceWithText("<MobilePreset/>"));

    // Starts as true so that the test also fails if the link handler never runs. It is atomic so
    // that the handler may write it from another thread.
    std::atomic<bool> fileAtLink{true};
    server.onRegex("PUT", linkPattern, [&](const RecordedRequest&) {
        // Only the older file should be there at this moment, so the count is 1 and the comparison
        // gives false. A clone written too early would make it 2.
        fileAtLink = mobileFolder().getNumberOfChildFiles(juce::File::findFiles) > 1;
        return HttpReply::json(200, "{}");
    });

    const auto result = clone(2, thisDevice(), 3);
    ASSERT_TRUE(result.success);
    EXPECT_FALSE(fileAtLink.load()) << "nothing local changes before the link succeeded";

    // The file name joins the new preset name and its uuid. It sorts before "Previous
    // aggressive.xml", which fixes the order expected below.
    const auto fileName = "Aggressive Mood [id=" + result.presetUuid.toStdString() + "].xml";
    EXPECT_EQ(mobileFiles(), (std::vector<std::string>{fileName, "Previous aggressive.xml"}))
        << "the slot's previous file stays";
    const auto root = juce::parseXML(mobileFolder().getChildFile(fileName));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getStringAttribute("preset_uuid"), result.presetUuid);
    EXPECT_EQ(cachedSlot(3), std::make_pair(result.presetUuid, juce::String("Aggressive Mood")));
    EXPECT_EQ(bodyOf(server.requests().back())["device_name"].toString(), thisDevice());

    // A link that fails leaves the folder and the cache as they were.
    server.onRegex("PUT", linkPattern, HttpReply::json(500, "down"));
    // Uses slot 1 because slot 3 is already cached by the first clone. An entry for slot 1 could
    // only come from this failed one, and the two files counted below are the ones from before.
    const auto failed = clone(1, thisDevice(), 1);
    EXPECT_FALSE(failed.success);
    EXPECT_EQ(failed.message, "Cloned preset created, but slot link failed: HTTP 500: down");
    EXPECT_EQ(mobileFiles().size(), 2u);
    EXPECT_EQ(cachedSlot(1).first, "");
}

// Most rows spoil a single step and leave the other answers good. The expected paths then show
// that the clone stops at that step and sends nothing further.
TEST_F(MoodSlotClone, FailureTableWithEvents)
{
    const char* linkFailed = "Cloned preset created, but slot link failed: ";
    struct Case
    {
        const char* label;
        bool signedIn;
        juce::String from;
        juce::String to;
        int sourceSlot;
        HttpReply presets;
        HttpReply create;
        HttpReply link;
        juce::String message;
        std::vector<std::string> paths; // the requests that went out
    };
    const auto presets = HttpReply::json(200, presetsAnswer("<MobilePreset/>"));
    const auto created = HttpReply::json(200, R"({"success": true})");
    const auto linked = HttpReply::json(200, "{}");
    // Ends in slot 1 because the loop below clones each row into that slot.
    const std::string linkPath = std::string("/api/v1/devices/by-uuid/") + target + "/mood-slots/1";
    // Sign-in and both ids are checked before any request, hence the empty path lists. A 200 from
    // the create call is not enough: without "success" the row fails with the service's message,
    // "Quota". A 409 on the link is not treated as a conflict, even though its body has a slot
    // list.
    const Case cases[] = {
        {"signed out", false, source, target, 2, presets, created, linked, "Not authenticated", {}},
        {"source device not a uuid",
         true,
         "../../presets/create",
         target,
         2,
         presets,
         created,
         linked,
         "Invalid device uuid",
         {}},
        {"target device not a uuid", true, source, "x/../y", 2, presets, created, linked, "Invalid device uuid", {}},
        {"source presets 404",
         true,
         source,
         target,
         2,
         HttpReply::json(404, R"({"detail": "Not found"})"),
         created,
         linked,
         R"(Failed to fetch source device presets: HTTP 404: {"detail": "Not found"})",
         {sourcePresets}},
        {"source presets cut off",
         true,
         source,
         target,
         2,
         presets.cutAfter(5),
         created,
         linked,
         "Failed to fetch source device presets: Network connect failed",
         {sourcePresets}},
        {"no element for the slot",
         true,
         source,
         target,
         5,
         presets,
         created,
         linked,
         "Source slot 5 has no preset content",
         {sourcePresets}},
        {"empty XML for the slot",
         true,
         source,
         target,
         2,
         HttpReply::json(200, presetsAnswer("")),
         created,
         linked,
         "Source slot 2 has no preset content",
         {sourcePresets}},
        {"no presets array",
         true,
         source,
         target,
         2,
         HttpReply::json(200, R"({"presets": {"slot_index": 2}})"),
         created,
         linked,
         "Source slot 2 has no preset content",
         {sourcePresets}},
        {"not JSON",
         true,
         source,
         target,
         2,
         HttpReply::json(200, "<presets/>"),
         created,
         linked,
         "Source slot 2 has no preset content",
         {sourcePresets}},
        {"create 500",
         true,
         source,
         target,
         2,
         presets,
         HttpReply::json(500, "down"),
         linked,
         "Failed to create cloned preset: HTTP 500: down",
         {sourcePresets, "/api/v1/presets/create"}},
        {"create refused",
         true,
         source,
         target,
         2,
         presets,
         HttpReply::json(200, R"({"message": "Quota"})"),
         linked,
         "Failed to create cloned preset: Quota",
         {sourcePresets, "/api/v1/presets/create"}},
        {"link 409 is an ordinary failure",
         true,
         source,
         target,
         2,
         presets,
         created,
         HttpReply::json(409, R"({"detail": {"all_device_slots": []}})"),
         juce::String(linkFailed) + R"(HTTP 409: {"detail": {"all_device_slots": []}})",
         {sourcePresets, "/api/v1/presets/create", linkPath}},
        {"link 401",
         true,
         source,
         target,
         2,
         presets,
         created,
         HttpReply::json(401, "{}"),
         juce::String(linkFailed) + "Authentication expired",
         {sourcePresets, "/api/v1/presets/create", linkPath}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Lets anything still pending from the row before arrive first; otherwise it would land in
        // the cleared event list and be counted for this row.
        pumpFor(10);
        events.clear();
        server.clearRequests();
        // Set in each row because the session outlives a row, and the signed-out state of the
        // first would carry over.
        TempSession::setToken(c.signedIn ? "test-token" : "");
        server.on("GET", sourcePresets, c.presets);
        server.on("POST", "/api/v1/presets/create", c.create);
        server.onRegex("PUT", linkPattern, c.link);

        const auto result = clone(c.sourceSlot, c.to, 1, c.from);
        EXPECT_FALSE(result.success);
        EXPECT_FALSE(result.conflict);
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(result.slot, 1);
        // The uuid stays empty even when the create succeeded and only the link failed, so a
        // caller cannot find the created preset through the result.
        EXPECT_TRUE(result.presetUuid.isEmpty());
        EXPECT_TRUE(result.presetName.isEmpty());
        EXPECT_TRUE(result.deviceSlots.isEmpty());

        std::vector<std::string> paths;
        for (const auto& r : server.requests())
            paths.push_back(r.path);
        EXPECT_EQ(paths, c.paths);
        // Keeps the index below in range and makes sure that the start and the failure are two
        // separate events.
        ASSERT_GE(eventsAtCallback, 2u);
        EXPECT_EQ(events.front(), (SeenEvent{NetworkEvent::RequestStarted, "cloneMoodPresetToDevice"}));
        EXPECT_EQ(events[eventsAtCallback - 1], (SeenEvent{NetworkEvent::RequestFailed, c.message}))
            << "event 2 with the message comes just before the callback";
        // Equal counts mean that no further event followed the callback during the wait.
        EXPECT_EQ(eventsAtCallback, events.size());
    }
    EXPECT_FALSE(mobileFolder().exists());

    // Nothing listens at this base, so the first request fails to connect. The message is the same
    // as for an answer cut off midway.
    home.set("TESSALY_API_BASE_URL", closedBase);
    TempSession::setToken("test-token");
    events.clear();
    const auto offline = clone(2, target, 1);
    EXPECT_FALSE(offline.success);
    EXPECT_EQ(offline.message, "Failed to fetch source device presets: Network connect failed");
    EXPECT_EQ(events.back(), (SeenEvent{NetworkEvent::RequestFailed, offline.message}));
}

// Target slots 1, 2 and 3 give the names Smooth, Balanced and Aggressive Mood, even when the
// source text cannot be parsed. Another slot keeps the name found in the XML, so slot 5 gives
// "Evening", while slot 9 with unparsable text has no name to take and gives an empty one.
TEST_F(MoodSlotClone, SourceLookupNamesAndTextThatIsNotXml)
{
    struct Case
    {
        const char* label;
        juce::String slot2Xml;
        int sourceSlot;
        int targetSlot;
        const char* name;
        bool parses;
    };
    const Case cases[] = {
        {"first element of the slot wins", R"(<MobilePreset name="First of slot 2"/>)", 2, 1, "Smooth Mood", true},
        {"slot outside 1 to 3 keeps the source name",
         R"(<MobilePreset name="Evening"><LIMITER_PARAMS/></MobilePreset>)", 2, 5, "Evening", true},
        {"text that is not XML", "not xml", 2, 2, "Balanced Mood", false},
        {"text that is not XML, odd slot", "not xml", 2, 9, "", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The create request is counted per row, so those of earlier rows have to go.
        server.clearRequests();
        server.on("GET", sourcePresets, HttpReply::json(200, presetsAnswer(c.slot2Xml)));
        const auto result = clone(c.sourceSlot, target, c.targetSlot);
        ASSERT_TRUE(result.success);
        EXPECT_EQ(result.presetName, c.name);

        const auto created = server.requestsTo("POST", "/api/v1/presets/create");
        ASSERT_EQ(created.size(), 1u);
        EXPECT_EQ(bodyOf(created[0])["name"].toString(), c.name);
        const auto text = bodyOf(created[0])["preset_json"]["xml_content"].toString();
        // Text that does not parse cannot be given a name or flags, so it still goes to the
        // service and the clone succeeds.
        if (!c.parses)
        {
            EXPECT_EQ(text, c.slot2Xml) << "sent unchanged";
            continue;
        }
        const auto xml = juce::parseXML(text);
        ASSERT_NE(xml, nullptr);
        EXPECT_EQ(xml->getStringAttribute("name"), c.name);
        EXPECT_FALSE(text.contains("Second of slot 2")) << "later elements of the slot are not examined";
        // The source element has no mood flags here, and a missing attribute reads as an empty
        // string. The check therefore requires the clone to write an explicit 0 for each of the
        // three.
        if (c.targetSlot > 3)
        {
            const auto* limiter = xml->getChildByName("LIMITER_PARAMS");
            ASSERT_NE(limiter, nullptr);
            for (const char* flag : {"mobile_mood_smooth", "mobile_mood_balanced", "mobile_mood_aggressive"})
            {
                EXPECT_EQ(limiter->getStringAttribute(flag), "0") << "no mood for slot " << c.targetSlot;
            }
        }
    }
}

TEST_F(MoodSlotClone, ALocalWriteThatFailsIsReported)
{
    mobileFolder().getParentDirectory().createDirectory();
    // A plain file occupies the folder's path, so the folder cannot be created and the preset file
    // cannot be written.
    ASSERT_TRUE(mobileFolder().replaceWithText("in the way"));
    const auto result = clone(2, thisDevice(), 3);
    EXPECT_TRUE(result.success) << "the service holds and links the preset";
    EXPECT_EQ(result.message, "Mood preset cloned, but its local file could not be written");
    // The cache entry depends on the local file: with no file written, the slot stays uncached
    // although the link exists.
    EXPECT_EQ(cachedSlot(3).first, "");
    // The event carries the plain success text. Only the result's message tells of the local
    // failure.
    EXPECT_EQ(events.back(), (SeenEvent{NetworkEvent::RequestSucceeded, "Mood preset cloned"}));
}
