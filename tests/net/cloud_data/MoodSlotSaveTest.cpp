// The mood-slot save against the local server: the local stage before any request, create then
// update, the service's suggested file name, the slot link's outcomes with their events (the 409
// conflict and its download included), and refused device ids.

#include "tests/net/cloud_data/MoodSlotFixture.h"

#include "common/UuidUtils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

using namespace tessaly::test;

namespace
{
// A second well-formed device id, so a test can link a slot to a device other than this
// computer's.
constexpr const char* other = "a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d";
// Matches any device and any whole slot number, negative ones included, so one registered reply
// serves whichever link a test causes.
const char* linkPattern = R"(/api/v1/devices/by-uuid/[^/]+/mood-slots/-?\d+)";
// Leaves the uuid open because the save makes it while the test runs, so it cannot be written into
// the route beforehand.
const char* updatePattern = R"(/api/v1/presets/subpreset/by-uuid/[^/]+/update)";

// The result is null when the text does not parse as XML, so reading attributes straight from it
// relies on the file having been written whole.
std::unique_ptr<juce::XmlElement> rootOf(const juce::File& file)
{
    return juce::parseXML(file.loadFileAsString());
}

// Drives one save at a time in two halves. start() runs the local stage and returns, so a test can
// inspect the folder and cache before any callback, and finish() then pumps until the result
// arrives. Each start() needs its finish() before the next, because both share the results list
// and finish() expects exactly one entry in it.
class MoodSlotSave : public MoodSlotFixture
{
protected:
    // Sets up a service on which every stage succeeds. A test changes one stage by registering its
    // route again. The empty mood-presets reply is there for the download that follows a 409 on
    // the link.
    MoodSlotSave()
    {
        answerCrud(R"({"success": true, "message": "Created", "version": 1})");
        server.onRegex("PUT", linkPattern, HttpReply::json(200, "{}"));
        server.onRegex("GET", R"(/api/v1/devices/by-uuid/[^/]+/mood-presets)",
                       HttpReply::json(200, R"({"presets": []})"));
    }

    // Gives create and update the same reply, so a test need not work out which of the two the
    // file's version will lead to.
    void answerCrud(const std::string& body, int status = 200)
    {
        server.on("POST", "/api/v1/presets/create", HttpReply::json(status, body));
        server.onRegex("POST", updatePattern, HttpReply::json(status, body));
    }

    /** Starts a save and returns at once (the local stage is done by then). */
    void start(int slot, const juce::String& name, const juce::String& xml = sampleMoodXml(), bool force = false,
               const juce::String& device = {})
    {
        network().saveMoodSlotPreset(
            slot, name, xml,
            [this](const MoodSlotResult& r) {
                // The callback writes into the fixture through the captured pointer, so the save
                // has to be finished while the fixture is still alive; finish() sees to that by
                // waiting.
                results.push_back(r);
                // Marks how many events had been seen when the result came. Events at or after
                // this index belong to work that went on after the callback, such as the download
                // after a conflict.
                eventsAtCallback = events.size();
            },
            force, device);
    }

    // Waits up to ten seconds for the result, then empties the list so that the next save in the
    // same test starts from none.
    MoodSlotResult finish()
    {
        EXPECT_TRUE(pumpUntil([&] { return !results.empty(); }, 10000));
        // Pumping a little longer gives a second, unwanted callback time to arrive; without it the
        // count of one below could pass too early.
        pumpFor(40);
        EXPECT_EQ(results.size(), 1u);
        // The expectations above do not stop the test on failure, so an empty list must not reach
        // front(); a default result is returned instead.
        auto r = results.empty() ? MoodSlotResult{} : results.front();
        results.clear();
        return r;
    }

    // Runs both halves together, for tests that look only at the state after the service has
    // answered.
    MoodSlotResult save(int slot, const juce::String& name, const juce::String& xml = sampleMoodXml(),
                        bool force = false, const juce::String& device = {})
    {
        start(slot, name, xml, force, device);
        return finish();
    }

    // Picks out the slot links by method and path fragment rather than by full path, so a link
    // sent to the wrong device or slot is still counted and its path can then be compared.
    std::vector<RecordedRequest> links() const
    {
        std::vector<RecordedRequest> found;
        for (const auto& r : server.requests())
            if (r.method == "PUT" && r.path.find("/mood-slots/") != std::string::npos)
                found.push_back(r);
        return found;
    }

    std::vector<MoodSlotResult> results;
    std::size_t eventsAtCallback = 0;
};
} // namespace

TEST_F(MoodSlotSave, WritesTheFileAndCacheFirstThenCreatesAndLaterUpdatesTheSamePreset)
{
    // What the mobile folder held when the service first heard of the preset.
    std::mutex seenLock;
    std::vector<std::string> filesAtCreate;
    // Replaces the fixture's create reply with a handler that lists the folder while the request
    // is being served. The list is compared after finish(), and proves that the file was there
    // before the service answered.
    server.on("POST", "/api/v1/presets/create", [&](const RecordedRequest&) {
        const std::lock_guard<std::mutex> hold(seenLock);
        filesAtCreate = mobileFiles();
        return HttpReply::json(200, R"({"success": true, "message": "Created", "version": 1})");
    });

    start(1, "Smooth Mood");
    // The uuid is made inside the save, so the test learns it from the cache entry and then
    // expects the same value in the file name, the XML, the result, the create body and the link
    // body.
    const auto [uuid, cachedName] = cachedSlot(1);
    ASSERT_TRUE(UuidUtils::isValidUuid(uuid));
    EXPECT_EQ(cachedName, "Smooth Mood");
    const auto fileName = "Smooth Mood [id=" + uuid.toStdString() + "].xml";
    EXPECT_EQ(mobileFiles(), std::vector<std::string>{fileName}) << "written before the call returns";
    const auto file = mobileFolder().getChildFile(fileName);
    auto root = rootOf(file);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getStringAttribute("preset_uuid"), uuid);
    // A preset without an earlier file starts at version 1, and that goes with a create. The
    // second save below raises it to 2, which goes with an update.
    EXPECT_EQ(root->getStringAttribute("version"), "1");
    // The slot decides these flags: slot 1 leaves smooth at 1 and aggressive at 0, while the later
    // save of the same sample to slot 3 ends with aggressive at 1.
    EXPECT_EQ(root->getChildByName("LIMITER_PARAMS")->getStringAttribute("mobile_mood_smooth"), "1");
    EXPECT_EQ(root->getChildByName("LIMITER_PARAMS")->getStringAttribute("mobile_mood_aggressive"), "0");

    auto result = finish();
    EXPECT_TRUE(result.success);
    EXPECT_FALSE(result.conflict);
    EXPECT_EQ(result.message, "");
    EXPECT_EQ(result.slot, 1);
    EXPECT_EQ(result.presetUuid, uuid);
    EXPECT_EQ(result.presetName, "Smooth Mood");
    EXPECT_EQ(filesAtCreate, std::vector<std::string>{fileName});
    // The middle event carries the service's own message and the last one the save's own text. The
    // link adds no request-begun event of its own.
    EXPECT_EQ(events, (std::vector<SeenEvent>{{NetworkEvent::RequestStarted, "createPreset"},
                                              {NetworkEvent::RequestSucceeded, "Created"},
                                              {NetworkEvent::RequestSucceeded, "Mood preset saved"}}));

    const auto created = server.requestsTo("POST", "/api/v1/presets/create");
    ASSERT_EQ(created.size(), 1u);
    // Comparing the whole key list fixes the order of the members as well as their presence, so an
    // added, dropped or moved member fails here.
    EXPECT_EQ(keysOf(created[0]),
              (std::vector<std::string>{"uuid", "name", "description", "product", "category", "preset_type",
                                        "plugin_section", "preset_source", "preset_json"}));
    const auto body = bodyOf(created[0]);
    EXPECT_EQ(body["uuid"].toString(), uuid);
    EXPECT_EQ(body["name"].toString(), "Smooth Mood");
    EXPECT_EQ(body["description"].toString(), "Mobile mood slot 1");
    EXPECT_EQ(body["product"].toString(), "QUOZ");
    EXPECT_EQ(body["category"].toString(), "MOBILE");
    EXPECT_EQ(body["preset_type"].toString(), "subpreset");
    EXPECT_EQ(body["plugin_section"].toString(), "mobile");
    const auto json = body["preset_json"];
    ASSERT_NE(json.getDynamicObject(), nullptr);
    EXPECT_EQ(json.getDynamicObject()->getProperties().getName(0).toString(), "xml_content");
    EXPECT_EQ(json["xml_content"].toString(), file.loadFileAsString()) << "the service gets the file's text";
    EXPECT_EQ(json["format"].toString(), "xml");

    auto sent = links();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].path, slotsPath(thisDevice()) + "/1");
    // The time stamp is checked by key alone, since its value differs on each run.
    EXPECT_EQ(keysOf(sent[0]),
              (std::vector<std::string>{"mobile_state_preset_uuid", "device_name", "client_updated_at"}))
        << "no force unless asked";
    EXPECT_EQ(bodyOf(sent[0])["mobile_state_preset_uuid"].toString(), uuid);
    EXPECT_EQ(bodyOf(sent[0])["device_name"].toString(), juce::SystemStats::getComputerName());

    // The second save under the name finds the file: same uuid, version 2, an update.
    events.clear();
    // Both records are emptied so that the counts below cover the second save alone; otherwise the
    // first save's create would still be listed.
    server.clearRequests();
    result = save(3, "Smooth Mood", sampleMoodXml(), true);
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.presetUuid, uuid);
    EXPECT_EQ(mobileFiles(), std::vector<std::string>{fileName});
    root = rootOf(file);
    EXPECT_EQ(root->getStringAttribute("version"), "2");
    EXPECT_EQ(root->getChildByName("LIMITER_PARAMS")->getStringAttribute("mobile_mood_aggressive"), "1");
    // Slot 3 now holds the uuid that was cached for slot 1: a preset is identified by its name and
    // file, not by the slot it is saved to.
    EXPECT_EQ(cachedSlot(3).first, uuid);

    EXPECT_TRUE(server.requestsTo("POST", "/api/v1/presets/create").empty());
    const auto updated =
        server.requestsTo("POST", "/api/v1/presets/subpreset/by-uuid/" + uuid.toStdString() + "/update");
    ASSERT_EQ(updated.size(), 1u);
    // The uuid is in the path of an update, so the body does not repeat it, and product, category
    // and type are left out as well.
    EXPECT_EQ(keysOf(updated[0]), (std::vector<std::string>{"name", "description", "preset_json"}));
    EXPECT_EQ(bodyOf(updated[0])["description"].toString(), "Mobile mood slot 3");
    sent = links();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].path, slotsPath(thisDevice()) + "/3");
    // Force was asked for this time, so its member appears, placed between the device name and the
    // time stamp.
    EXPECT_EQ(keysOf(sent[0]),
              (std::vector<std::string>{"mobile_state_preset_uuid", "device_name", "force", "client_updated_at"}));
    EXPECT_TRUE(static_cast<bool>(bodyOf(sent[0])["force"]));
    EXPECT_EQ(events.front(), (SeenEvent{NetworkEvent::RequestStarted, "updatePreset"}));
}

// Plants files by hand to steer which one the save finds, then reads the folder before finish() so
// that only the local stage has acted.
TEST_F(MoodSlotSave, TheNewFileIsWrittenWholeBeforeTheOldOneGoes)
{
    const auto folder = mobileFolder();
    ASSERT_TRUE(PathConstants::createFolder(folder));

    // A file with the name but no usable uuid: a new uuid; the file moves to the id-token name and
    // its version counts on.
    ASSERT_TRUE(folder.getChildFile("Old balanced.xml")
                    .replaceWithText(R"(<MobilePreset name="Balanced Mood" preset_uuid="not-a-uuid" version="1"/>)"));
    // The planted file is found through the name attribute in its XML, since its file name, "Old
    // balanced.xml", differs from the preset name.
    start(2, "Balanced Mood");
    const auto fresh = cachedSlot(2).first;
    ASSERT_TRUE(UuidUtils::isValidUuid(fresh));
    // Comparing the full listing shows both halves of the move: the id-token file exists and "Old
    // balanced.xml" is gone.
    EXPECT_EQ(mobileFiles(), std::vector<std::string>{"Balanced Mood [id=" + fresh.toStdString() + "].xml"});
    EXPECT_EQ(rootOf(folder.getChildFile("Balanced Mood [id=" + fresh + "].xml"))->getStringAttribute("version"), "2");
    EXPECT_TRUE(finish().success);
    EXPECT_EQ(server.requestsTo("POST", "/api/v1/presets/subpreset/by-uuid/" + fresh.toStdString() + "/update").size(),
              1u)
        << "a counted-on version makes the save an update";

    // The id-token name is taken by a folder: the found file is rewritten where it is.
    const juce::String kept = "9f8e7d6c-5b4a-4c3d-9e2f-1a0b9c8d7e6f";
    ASSERT_TRUE(folder.getChildFile("Night.xml")
                    .replaceWithText(R"(<MobilePreset name="Night" preset_uuid=")" + kept + R"(" version="3"/>)"));
    // A directory under the target name means no file can be written there, which forces the save
    // to fall back on the file it found.
    ASSERT_TRUE(folder.getChildFile("Night [id=" + kept + "].xml").createDirectory());
    start(1, "Night");
    // This planted uuid is well formed, so it is kept, unlike the unusable one above; the version
    // still counts on, from 3 to 4.
    EXPECT_EQ(cachedSlot(1), std::make_pair(kept, juce::String("Night")));
    const auto night = rootOf(folder.getChildFile("Night.xml"));
    ASSERT_NE(night, nullptr);
    EXPECT_EQ(night->getStringAttribute("version"), "4");
    EXPECT_EQ(night->getStringAttribute("preset_uuid"), kept);
    EXPECT_TRUE(folder.getChildFile("Night [id=" + kept + "].xml").isDirectory());
    EXPECT_TRUE(finish().success);
}

TEST_F(MoodSlotSave, AFolderThatCannotBeWrittenLeavesNoCacheEntryAndTheResultSaysSo)
{
    const auto folder = mobileFolder();
    folder.getParentDirectory().createDirectory();
    // A plain file under the folder's own name keeps the folder from being created, so the local
    // write fails on any platform without changing permissions. Its parent has to exist first for
    // this file to be written.
    ASSERT_TRUE(folder.replaceWithText("a file where the mobile folder belongs"));

    start(1, "Smooth Mood");
    EXPECT_EQ(cachedSlot(1), std::make_pair(juce::String(), juce::String()));
    const auto result = finish();
    // A failed local write does not stop the service stages or turn the result into a failure; it
    // shows in the message and in the missing cache entry.
    EXPECT_TRUE(result.success) << "the preset is on the service and linked";
    EXPECT_EQ(result.message, "Mood preset saved on the server, but its local file could not be written");
    EXPECT_EQ(folder.loadFileAsString(), "a file where the mobile folder belongs");
    EXPECT_EQ(links().size(), 1u);
}

TEST_F(MoodSlotSave, TheServicesSuggestedNameMovesTheFileOrRetiresIt)
{
    // The suggestion has a directory part and no extension. "moods/My Smooth" becomes "My
    // Smooth.xml" in the mobile folder itself.
    answerCrud(R"({"success": true, "version": 1, "suggested_filename": "moods/My Smooth"})");
    save(1, "Smooth Mood");
    const auto uuid = cachedSlot(1).first;
    const auto tokenName = "Smooth Mood [id=" + uuid.toStdString() + "].xml";
    EXPECT_EQ(mobileFiles(), std::vector<std::string>{"My Smooth.xml"}) << "only the leaf, with .xml";

    // The next save moves the file back to the id-token name first, then to the suggestion.
    start(1, "Smooth Mood");
    // Read between start() and finish(), when the service's new suggestion has not yet been
    // applied, so the file is back under its id-token name for a moment.
    EXPECT_EQ(mobileFiles(), std::vector<std::string>{tokenName});
    EXPECT_EQ(rootOf(mobileFolder().getChildFile(tokenName))->getStringAttribute("version"), "2");
    finish();
    EXPECT_EQ(mobileFiles(), std::vector<std::string>{"My Smooth.xml"});

    // The text members only point at characters held elsewhere, so tokenName and the XML for the
    // twin file must outlive the table.
    struct Case
    {
        const char* label;
        const char* suggested;
        const char* occupant; // XML of a file already under the suggested name, or nullptr
        std::vector<std::string> after;
    };
    const auto same = R"(<MobilePreset name="Twin" preset_uuid=")" + uuid + R"("/>)";
    // An occupant with the same uuid means the id-token file is retired and "Twin.xml" stays. An
    // occupant with another uuid blocks the move, so both files remain. "../../../outside" is cut
    // to its last part and lands in the folder as "outside.xml", while ".." leaves no usable name
    // and nothing moves.
    const Case cases[] = {
        {"the current name", tokenName.c_str(), nullptr, {tokenName}},
        {"a file holding the same preset", "Twin.xml", same.toRawUTF8(), {"Twin.xml"}},
        {"a file holding another preset",
         "Stranger.xml",
         R"(<MobilePreset name="Stranger" preset_uuid="11111111-2222-4333-8444-555555555555"/>)",
         {tokenName, "Stranger.xml"}},
        {"a path out of the folder", "../../../outside", nullptr, {"outside.xml"}},
        {"an unusable name", "..", nullptr, {tokenName}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The preset as the last save left it, under its id-token name.
        for (const auto& f : mobileFolder().findChildFiles(juce::File::findFiles, false, "*"))
            f.deleteFile();
        // Version 2 and the known uuid make the save find this file and keep its identity, so each
        // case differs only in the suggestion and the occupant.
        ASSERT_TRUE(mobileFolder().getChildFile(tokenName).replaceWithText(
            R"(<MobilePreset name="Smooth Mood" preset_uuid=")" + uuid + R"(" version="2"/>)"));
        if (c.occupant != nullptr)
        {
            ASSERT_TRUE(mobileFolder().getChildFile(c.suggested).replaceWithText(c.occupant));
        }
        // The name is pasted into the JSON unescaped, so a new case with a quote or backslash in
        // it would need escaping first.
        answerCrud(std::string(R"({"success": true, "version": 1, "suggested_filename": ")") + c.suggested + "\"}");
        ASSERT_TRUE(save(1, "Smooth Mood").success);
        EXPECT_EQ(cachedSlot(1).first, uuid);
        EXPECT_EQ(mobileFiles(), c.after);
    }
    EXPECT_FALSE(mobileFolder().getParentDirectory().getChildFile("outside.xml").exists());
}

// Runs one save per row and compares the result, the events up to the callback, and the number of
// links and downloads. The parts after the loop cover an unreachable service and the contents of
// the conflict list.
TEST_F(MoodSlotSave, OutcomeTableOfTheServiceStagesWithEvents)
{
    const SeenEvent created{NetworkEvent::RequestSucceeded, "Created"};
    const auto failed = [](const juce::String& text) { return SeenEvent{NetworkEvent::RequestFailed, text}; };
    const juce::String conflictText =
        "Mood slot conflict: backend has existing presets for this device. Downloading backend truth to reconcile.";
    const juce::String linkFailed = "Created on server, slot link failed: ";

    struct Case
    {
        const char* label;
        HttpReply crud;
        HttpReply link;
        // Clears the session while create is being answered, so create has already gone out with a
        // token and the link is the first step to find none.
        bool dropTokenAtCreate;
        bool success;
        bool conflict;
        juce::String message;
        std::vector<SeenEvent> events; // those after createPreset's request-begun event
        int deviceSlots;
    };
    const auto ok = HttpReply::json(200, R"({"success": true, "message": "Created", "version": 1})");
    const auto linked = HttpReply::json(200, "{}");
    // A 401 on the link adds an expiry event before the failure. A 409 counts every entry of
    // all_device_slots, even the bare text "odd", hence 3, and a text detail gives 0. A create
    // answered 200 with success false fails the save, yet its event is RequestSucceeded, because
    // the request itself went through.
    const Case cases[] = {
        {"linked",
         ok,
         linked,
         false,
         true,
         false,
         "",
         {created, {NetworkEvent::RequestSucceeded, "Mood preset saved"}},
         0},
        {"link 401",
         ok,
         HttpReply::json(401, "{}"),
         false,
         false,
         false,
         linkFailed + "Authentication expired",
         {created, {NetworkEvent::AuthenticationExpired, {}}, failed(linkFailed + "Authentication expired")},
         0},
        {"link cut off",
         ok,
         HttpReply::json(200, R"({"ok": true})").cutAfter(0),
         false,
         false,
         false,
         linkFailed + "Network connect failed",
         {created, failed(linkFailed + "Network connect failed")},
         0},
        {"link 500",
         ok,
         HttpReply::json(500, "boom"),
         false,
         false,
         false,
         linkFailed + "HTTP 500: boom",
         {created, failed(linkFailed + "HTTP 500: boom")},
         0},
        {"link 404",
         ok,
         HttpReply::json(404, "{}"),
         false,
         false,
         false,
         linkFailed + "HTTP 404: {}",
         {created, failed(linkFailed + "HTTP 404: {}")},
         0},
        {"link 409 with slots",
         ok,
         HttpReply::json(409, R"({"detail": {"all_device_slots": [
             {"slot_index": 1, "existing_preset_uuid": "existing-1", "preset_name": "x"}, {"slot_index": 7}, "odd"]}})"),
         false,
         false,
         true,
         conflictText,
         {created, failed(conflictText), {NetworkEvent::RequestStarted, "fetchDeviceMoodPresets"}},
         3},
        {"link 409 with a text detail",
         ok,
         HttpReply::json(409, R"({"detail": "Conflict"})"),
         false,
         false,
         true,
         conflictText,
         {created, failed(conflictText), {NetworkEvent::RequestStarted, "fetchDeviceMoodPresets"}},
         0},
        {"signed out before the link",
         ok,
         linked,
         true,
         false,
         false,
         "Not authenticated for slot link",
         {created, failed("Not authenticated for slot link")},
         0},
        {"create 500",
         HttpReply::json(500, "down"),
         linked,
         false,
         false,
         false,
         "Backend CRUD failed: HTTP 500: down",
         {failed("HTTP 500: down")},
         0},
        {"create refused",
         HttpReply::json(200, R"({"success": false, "message": "Quota"})"),
         linked,
         false,
         false,
         false,
         "Backend CRUD failed: Quota",
         {{NetworkEvent::RequestSucceeded, "Quota"}},
         0},
    };

    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Files from earlier rows stay in the folder, so a reused name would find one and turn the
        // create into an update. The counter gives "Mood case 1", "Mood case 2" and so on.
        const juce::String name = "Mood case " + juce::String(++n);
        events.clear();
        server.clearRequests();
        // Restored for each row because one of them clears the token on purpose.
        TempSession::setToken("test-token");
        server.on("POST", "/api/v1/presets/create", [&c](const RecordedRequest&) {
            if (c.dropTokenAtCreate)
                TempSession::setToken({});
            return c.crud;
        });
        server.onRegex("PUT", linkPattern, c.link);

        const auto result = save(2, name);
        EXPECT_EQ(result.success, c.success);
        EXPECT_EQ(result.conflict, c.conflict);
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(result.slot, 2);
        EXPECT_EQ(result.presetName, name);
        EXPECT_TRUE(UuidUtils::isValidUuid(result.presetUuid));
        EXPECT_EQ(result.deviceSlots.size(), c.deviceSlots);

        auto expected = c.events;
        expected.insert(expected.begin(), {NetworkEvent::RequestStarted, "createPreset"});
        // Takes the events up to the callback only. In a conflict row the download's begun event
        // falls inside this range, and its outcome comes later.
        EXPECT_EQ(std::vector<SeenEvent>(events.begin(), events.begin() + static_cast<long>(eventsAtCallback)),
                  expected)
            << "every event comes before the callback";
        // A link needs both a successful create and a token, so rows lacking either send none.
        EXPECT_EQ(links().size(), c.message.startsWith("Backend CRUD failed") ? 0u : (c.dropTokenAtCreate ? 0u : 1u));

        // A conflict downloads the service's mood presets for the device; the case ends once that
        // download has reported, so its event cannot land among the next case's.
        ASSERT_TRUE(
            pumpUntil([&] { return !c.conflict || (server.requestCount() >= 3 && events.size() > eventsAtCallback); }));
        // The three requests waited for above are the create, the link and this download, which no
        // other outcome may cause.
        EXPECT_EQ(
            server.requestsTo("GET", "/api/v1/devices/by-uuid/" + thisDevice().toStdString() + "/mood-presets").size(),
            c.conflict ? 1u : 0u);
        // Lets late events arrive now, before the next row clears the list.
        pumpFor(30);
    }

    // No service at all: the local file is kept and the create step reports the failure.
    home.set("TESSALY_API_BASE_URL", closedBase);
    events.clear();
    const auto offline = save(1, "Offline mood");
    EXPECT_FALSE(offline.success);
    EXPECT_EQ(offline.message, "Backend CRUD failed: Network connect failed");
    EXPECT_EQ(events, (std::vector<SeenEvent>{{NetworkEvent::RequestStarted, "createPreset"},
                                              failed("Network connect failed")}));
    // The local stage does not depend on the service, so the cache entry and the file remain under
    // the uuid that the failed result reports.
    EXPECT_EQ(cachedSlot(1).first, offline.presetUuid);
    EXPECT_TRUE(mobileFolder().getChildFile("Offline mood [id=" + offline.presetUuid + "].xml").existsAsFile());
    // Puts the local server back, since the conflict part below needs it to answer.
    home.set("TESSALY_API_BASE_URL", server.baseUrl());

    // The conflict list keeps the service's indices and order, with empty names.
    answerCrud(R"({"success": true, "version": 1})");
    server.onRegex(
        "PUT", linkPattern,
        HttpReply::json(409, R"({"detail": {"all_device_slots": [{"slot_index": 7, "existing_preset_uuid": "e7"},
                                                                           {"existing_preset_uuid": "e0"}]}})"));
    const auto conflict = save(1, "Conflicted");
    // Index 7 is passed on as given although it comes first, and the entry without an index gets
    // 0. Neither is dropped or sorted.
    ASSERT_EQ(conflict.deviceSlots.size(), 2);
    EXPECT_EQ(conflict.deviceSlots[0].slotIndex, 7);
    EXPECT_EQ(conflict.deviceSlots[0].presetUuid, "e7");
    EXPECT_EQ(conflict.deviceSlots[1].slotIndex, 0);
    EXPECT_EQ(conflict.deviceSlots[1].presetUuid, "e0");
    EXPECT_TRUE(conflict.deviceSlots[0].presetName.isEmpty());
}

TEST_F(MoodSlotSave, AnotherDeviceAnOddSlotAndTextThatIsNotXml)
{
    // With no XML root to write to, the uuid and version cannot be stamped into the text. The text
    // is stored and sent unchanged, and the uuid appears in the file name only.
    const auto result = save(4, "Extra", "plain text, not XML", false, other);
    EXPECT_TRUE(result.success);
    EXPECT_EQ(mobileFiles(), std::vector<std::string>{"Extra [id=" + result.presetUuid.toStdString() + "].xml"});
    EXPECT_EQ(mobileFolder().getChildFile("Extra [id=" + result.presetUuid + "].xml").loadFileAsString(),
              "plain text, not XML");

    const auto created = server.requestsTo("POST", "/api/v1/presets/create");
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(bodyOf(created[0])["description"].toString(), "Mobile mood slot 4");
    EXPECT_EQ(bodyOf(created[0])["preset_json"]["xml_content"].toString(), "plain text, not XML");

    const auto sent = links();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].path, std::string("/api/v1/devices/by-uuid/") + other + "/mood-slots/4");
    EXPECT_EQ(bodyOf(sent[0])["device_name"].toString(), juce::SystemStats::getComputerName())
        << "the device name is this computer's, whichever device is linked";
}

TEST_F(MoodSlotSave, ADeviceIdThatIsNotAUuidIsRefusedBeforeAnythingIsWrittenOrSent)
{
    // A path that climbs out, a real uuid with more path behind it, and a blank. The single space
    // is refused, whereas the empty default used by the other tests means this device.
    for (const char* bad : {"../../presets/create", "a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d/mood-slots/1", " "})
    {
        SCOPED_TRACE(bad);
        events.clear();
        start(1, "Smooth Mood", sampleMoodXml(), false, bad);
        EXPECT_TRUE(results.empty()) << "nothing is delivered before the call returns";
        const auto result = finish();
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.message, "Invalid device uuid");
        // The refusal comes before any request is begun, so the failure is the only event. It
        // still reaches the caller through the callback, after the call has returned.
        EXPECT_EQ(events, (std::vector<SeenEvent>{{NetworkEvent::RequestFailed, "Invalid device uuid"}}));
    }
    // Checked once after the loop, so it holds for all three ids together: no folder, no cache
    // file and no request.
    EXPECT_FALSE(mobileFolder().exists());
    EXPECT_FALSE(MoodSlotCache::getCacheFile().exists());
    EXPECT_EQ(server.requestCount(), 0u);
}
