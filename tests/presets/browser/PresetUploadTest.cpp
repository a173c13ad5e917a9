// Saved presets reaching the web service on the local server: what each kind sends, create or
// update, the cloud-sync switch, how the open notice reports the answer, the rename to the name
// the service suggests, and a panel that goes while its uploads are still out.

#include "tests/presets/browser/SaveTestSupport.h"

#include "common/PathConstants.h"
#include "common/UuidUtils.h"
#include "services/presets/PresetDirectoryManager.h"
#include "services/presets/PresetIdentity.h"

#include <thread>

using namespace browsertest;
using tessaly::test::HttpReply;

namespace
{
// Adds helpers for reading the create calls the local server has recorded. creates() returns the
// calls recorded since the last clearRequests(), so a test that does not clear sees them pile up.
class PresetUpload : public SaveFixture
{
protected:
    /** The requests of one kind of call, in order. */
    std::vector<tessaly::test::RecordedRequest> creates() const
    {
        return server.requestsTo("POST", "/api/v1/presets/create");
    }

    // Passes false for the factory flag, so this is the user side of the limiter directories.
    static juce::File limiterUserFolder(const juce::String& group)
    {
        return PresetDirectoryManager::getInstance().getDirectories().getDirectoryForGroup(group, false);
    }
};
} // namespace

TEST_F(PresetUpload, EachKindCreatesWithItsCategorySectionAndPayload)
{
    auto& p = makeSavingPanel();
    struct Case
    {
        const char* type;
        const char* category;
        const char* presetType;
        // An empty section means the request must not have the property at all, which is stricter
        // than sending it empty.
        const char* section; // "" : none sent
        std::vector<const char*> payloadKeys;
    };
    const Case cases[] = {
        {"HC_BASE", "HC_BASE", "subpreset", "eq", {"name", "preset_uuid", "lookupId"}},
        {"CROSSFEED", "CROSSFEED", "subpreset", "crossfeed", {"name", "isFactory"}},
        {"POSTDSPEQ", "POSTDSPEQ", "subpreset", "postdspeq", {"postdsp_curve_blob"}},
        {"DRIVE_REDUCTION", "DRIVE_REDUCTION", "subpreset", "limiter", {"category"}},
        {"FULL_STATE", "FULL_STATE", "subpreset", "limiter", {"params", "metadata", "format"}},
        {"QUOZ_FULL_PRESET", "FULL", "full", "", {"eq_params", "limiter_params"}},
        {"MACRO_PRESET", "MACRO", "subpreset", "macro", {"xml_content", "format"}},
        {"META_PRESET", "META", "subpreset", "meta", {"xml_content", "format"}},
        {"GRAPHS_FULL", "GRAPHS_FULL", "subpreset", "graphs", {"xml_content", "format"}},
    };
    // Requests are not cleared between cases, so after the nth save there must be exactly n
    // creates and the last one belongs to this case. Waiting before the next save keeps them in
    // table order, which the lookups by index after the loop rely on.
    std::size_t seen = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        const auto name = juce::String("Up ") + c.type;
        p.performSavePreset(name, c.type, "", true);
        awaitRequests(++seen);
        const auto sent = creates();
        ASSERT_EQ(sent.size(), seen);
        const auto body = bodyOf(sent.back());
        EXPECT_EQ(body["name"].toString(), name);
        EXPECT_EQ(body["product"].toString(), "QUOZ");
        EXPECT_EQ(body["category"].toString(), c.category);
        EXPECT_EQ(body["preset_type"].toString(), c.presetType);
        EXPECT_EQ(body.hasProperty("plugin_section"), juce::String(c.section).isNotEmpty());
        if (juce::String(c.section).isNotEmpty())
        {
            EXPECT_EQ(body["plugin_section"].toString(), c.section);
        }
        EXPECT_TRUE(UuidUtils::isValidUuid(body["uuid"].toString()));
        const auto payload = body["preset_json"];
        for (const auto* key : c.payloadKeys)
            EXPECT_TRUE(payload.hasProperty(key)) << key;
    }

    // Group presets send every attribute as text, the description as given (empty: not sent)
    // while the file holds the default text.
    const auto group = bodyOf(creates()[0]);
    // The default description travels inside the payload, while the request's own description
    // field stays away because the user gave none.
    EXPECT_TRUE(group["preset_json"]["isFactory"].isString());
    EXPECT_EQ(group["preset_json"]["description"].toString(), "User HC_BASE preset");
    EXPECT_FALSE(group.hasProperty("description"));
    // Full-state presets send what the file on disk says, the version as text.
    const auto full = bodyOf(creates()[4]);
    // Unlike the group preset above, the default text does reach the request's own description
    // field here.
    EXPECT_EQ(full["description"].toString(), "User full state preset");
    EXPECT_TRUE(full["preset_json"]["metadata"]["version"].isString());
    EXPECT_FALSE(static_cast<bool>(full["preset_json"]["metadata"]["isFactory"]));
    // The cast result is used directly, so params has to be a JSON object.
    EXPECT_TRUE(full["preset_json"]["params"].getDynamicObject()->getProperties().size() > 10);
}

// Saves the same name twice for each kind, so that the second save has to go through the overwrite
// question and come out as an update.
TEST_F(PresetUpload, AnOverwriteUpdatesByUuidOnThePathOfItsKind)
{
    auto& p = makeSavingPanel();
    struct Case
    {
        const char* type;
        const char* kindPath; // "subpreset" or "full"
    };
    const Case cases[] = {{"STANDARD", "subpreset"},
                          {"FULL_STATE", "subpreset"},
                          {"QUOZ_FULL_PRESET", "full"},
                          {"MACRO_PRESET", "subpreset"},
                          {"GRAPHS_SPLIT", "subpreset"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        const auto name = juce::String("Again ") + c.type;
        // Saving STANDARD also writes the preset of its other stage, so one save makes two
        // requests.
        const std::size_t expected = juce::String(c.type) == "STANDARD" ? 2 : 1; // with the other stage
        p.performSavePreset(name, c.type, "About", true);
        awaitRequests(expected); // the first save's creates, however slowly they come
        // Cleared only after the first save's creates have arrived. A late one would otherwise be
        // counted among the updates and fail the path check.
        server.clearRequests();
        p.performSavePreset(name, c.type, "About", true);
        answerOverwrite(true);
        awaitRequests(expected);
        // Every preset the save wrote is updated (STANDARD's synced stage too, its upload going out
        // beside the first one's, in either order); the one saved carries its description.
        const auto sent = server.requests();
        ASSERT_EQ(sent.size(), expected);
        // The two STANDARD updates can arrive in either order, so the described one is counted
        // rather than looked up by position. The total must be 1 for every kind, whether one or
        // two updates went out.
        int described = 0;
        for (const auto& update : sent)
        {
            EXPECT_TRUE(
                juce::String(update.path).startsWith(juce::String("/api/v1/presets/") + c.kindPath + "/by-uuid/"))
                << update.path;
            EXPECT_TRUE(juce::String(update.path).endsWith("/update")) << update.path;
            described += bodyOf(update)["description"].toString() == "About" ? 1 : 0;
        }
        EXPECT_EQ(described, 1);
        // The next case waits for its own count from zero, so this case's updates must not remain.
        server.clearRequests();
    }
}

TEST_F(PresetUpload, CloudSyncOffSendsNothingAndAnAbsentSwitchUploads)
{
    auto& p = makeSavingPanel(false);
    p.performSavePreset("Quiet", "MACRO_PRESET", "", true);
    p.performSavePreset("Quiet", "SIMPLE", "", true);
    // The condition is false throughout, so this pumps messages for the whole 300 ms and gives an
    // unwanted upload time to show itself.
    tessaly::test::pumpUntil([] { return false; }, 300);
    EXPECT_EQ(server.requestCount(), 0u);
    // Only the text up to the opening bracket is fixed. The rest is taken from the notice itself,
    // and if it had no bracket the expected text would end in "(" and the comparison would fail.
    EXPECT_EQ(noticeMessage(),
              "Preset 'Quiet' saved successfully\n(" + noticeMessage().fromFirstOccurrenceOf("(", false, false));

    // The property is removed rather than set to a value, so this tests what happens when the
    // state has no such setting.
    mainTree().state.removeProperty("cloud_sync_mode", nullptr);
    p.performSavePreset("Loud", "MACRO_PRESET", "", true);
    EXPECT_TRUE(noticeMessage().endsWith("\nSyncing to server..."));
    awaitRequests(1);
    EXPECT_EQ(creates().size(), 1u);
}

TEST_F(PresetUpload, TheOpenNoticeTellsHowTheUploadWent)
{
    auto& p = makeSavingPanel();
    // Pumps for up to 3 seconds and then compares the title again, so a timeout fails with the
    // title that was really shown.
    const auto awaitTitle = [&](const char* title) {
        tessaly::test::pumpUntil([&] { return noticeTitle() == title; }, 3000);
        EXPECT_EQ(noticeTitle(), title);
    };

    server.on("POST", "/api/v1/presets/create", HttpReply::json(200, R"({"success": true, "message": "Stored"})"));
    p.performSavePreset("Told", "MACRO_PRESET", "", true);
    // Read straight after the save, before awaitTitle pumps messages and lets the reply replace
    // the text.
    EXPECT_EQ(noticeTitle(), "Preset Saved");
    EXPECT_EQ(noticeMessage(), "Macro preset 'Told' saved successfully\nSyncing to server...");
    awaitTitle("Sync Complete");
    EXPECT_EQ(noticeMessage(), "Stored");

    // A failed update of a macro or graph layout preset reports too.
    server.on("POST", "/api/v1/presets/create", HttpReply::json(200, R"({"success": true})"));
    // Creates the layout preset that the loop below overwrites. "Told" already exists from the
    // first save.
    p.performSavePreset("Layout", "GRAPHS_SPLIT", "", true);
    tessaly::test::pumpUntil([] { return false; }, 300);
    // Only the update path fails now and creates still succeed, so a "Sync Failed" title in the
    // loop has to come from an update.
    server.onPrefix("POST", "/api/v1/presets/subpreset/", HttpReply::json(500, R"({"detail": "down"})"));
    for (const auto* type : {"MACRO_PRESET", "GRAPHS_SPLIT"})
    {
        SCOPED_TRACE(type);
        p.performSavePreset(juce::String(type) == "MACRO_PRESET" ? "Told" : "Layout", type, "", true);
        answerOverwrite(true);
        awaitTitle("Sync Failed");
    }

    // With the notice closed, only a failure shows a new one.
    server.on("POST", "/api/v1/presets/create", HttpReply::json(500, R"({"detail": "down"})"));
    p.performSavePreset("Closed", "GRAPHS_FULL", "", true);
    // Closes the notice before any messages are pumped, so the title awaited next can only come
    // from a new one.
    p.noticeDialog.reset();
    awaitTitle("Sync Failed");

    // Refused for want of a sign-in: the error text of the call.
    server.on("POST", "/api/v1/presets/create", HttpReply::json(401, R"({"detail": "no"})"));
    p.performSavePreset("Refused", "MACRO_PRESET", "", true);
    awaitTitle("Sync Failed");
    // The text comes from the client's handling of status 401, not from the "no" in the reply.
    EXPECT_EQ(noticeMessage(), "Authentication expired");
    // The server would still answer 401, yet the message below differs, because without a token
    // the call fails for its own reason.
    TempSession::setToken({});
    p.performSavePreset("Signed out", "MACRO_PRESET", "", true);
    awaitTitle("Sync Failed");
    EXPECT_EQ(noticeMessage(), "Not authenticated");
}

TEST_F(PresetUpload, TheServiceSuggestedNameIsTakenWhenSafe)
{
    auto& p = makeSavingPanel();
    const auto folder = PathConstants::getSharedMacroUserDirectory();
    struct Case
    {
        const char* label;
        const char* suggested;
        const char* occupant; // what holds the suggested name beforehand: "", "same", "other"
        juce::StringArray expected;
    };
    // An empty expected list means the suggestion is refused and the file keeps its own name.
    // "../x/Night: Drive" loses its folder part, has the colon replaced and gains the extension,
    // giving "Night_ Drive.xml".
    const Case cases[] = {
        {"free name", "Night Drive.xml", "", {"Night Drive.xml"}},
        {"folder part and colon", "../x/Night: Drive", "", {"Night_ Drive.xml"}},
        {"older copy of the same preset", "Night Drive.xml", "same", {"Night Drive.xml"}},
        {"another preset", "Night Drive.xml", "other", {}},
        {"dots only", "..", "", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The cases share one folder and the same names, so leftovers would pass for an occupant.
        for (const auto& f : folder.findChildFiles(juce::File::findFiles, false, "*"))
            f.deleteFile();
        // The prefix covers creates and updates alike. The save below replaces the seeded preset,
        // so its upload may go to an update path.
        server.onPrefix(
            "POST", "/api/v1/presets/",
            HttpReply::json(200, std::string(R"({"success": true, "suggested_filename": ")") + c.suggested + "\"}"));
        server.clearRequests();
        // Fixed in advance so that the name of the written file can be worked out below.
        const auto savedUuid = UuidUtils::generateUuidV4();
        juce::String occupantUuid;
        if (juce::String(c.occupant) == "same" || juce::String(c.occupant) == "other")
        {
            occupantUuid = juce::String(c.occupant) == "same" ? savedUuid : UuidUtils::generateUuidV4();
            // The older copy carries the preset's uuid under the suggested name.
            juce::XmlElement older("MACRO_PRESET");
            older.setAttribute("name", "Older");
            older.setAttribute("preset_uuid", occupantUuid);
            older.setAttribute("version", 1);
            PresetService::writePresetFile(folder.getChildFile("Night Drive.xml"), older);
        }
        // The new preset takes the occupant's uuid when that is its own older copy.
        juce::XmlElement seed("MACRO_PRESET");
        seed.setAttribute("name", "Night");
        seed.setAttribute("version", 1);
        seed.setAttribute("preset_uuid", savedUuid);
        // A preset already called "Night" turns the save into an overwrite that keeps this uuid
        // and raises the version from 1 to 2. Its plain file name must be gone afterwards.
        const auto seedFile = folder.getChildFile("seed.xml");
        PresetService::writePresetFile(seedFile, seed);

        p.performSavePreset("Night", "MACRO_PRESET", "", true);
        answerOverwrite(true);
        awaitRequests(1);
        // The request has only been received at this point. The extra 200 ms let the reply come
        // back and the rename take place.
        tessaly::test::pumpUntil([] { return false; }, 200);

        auto names = xmlNamesIn(folder);
        const auto written = "Night [id=" + savedUuid + "].xml";
        if (c.expected.isEmpty())
        {
            // The preset stays under its id name, and one belonging to another uuid must not be
            // replaced.
            EXPECT_TRUE(names.contains(written)) << names.joinIntoString(", ").toStdString();
            if (juce::String(c.occupant) == "other")
            {
                EXPECT_EQ(rootOf(folder.getChildFile("Night Drive.xml"))->getStringAttribute("name"), "Older");
            }
        }
        else
        {
            // Comparing the whole list also proves that neither the seed file nor the id-named
            // file was left behind.
            EXPECT_EQ(names, c.expected) << names.joinIntoString(", ").toStdString();
            // The file under the suggested name is the preset just written, never the older copy.
            EXPECT_EQ(rootOf(folder.getChildFile(c.expected[0]))->getStringAttribute("name"), "Night");
            EXPECT_EQ(rootOf(folder.getChildFile(c.expected[0]))->getIntAttribute("version"), 2);
        }
    }
    // The list was refreshed a second time after the rename.
    settle();
    // The last case refuses its suggestion, so the file still has its id name and the panel's list
    // must show it under that name.
    bool listed = false;
    for (const auto& record : p.allPresets)
        listed = listed
                 || record.file.getFileName()
                        == "Night [id="
                               + rootOf(findPresetFileByXmlNameInDirectory(folder, "Night"))
                                     ->getStringAttribute("preset_uuid")
                               + "].xml";
    EXPECT_TRUE(listed);
}

TEST_F(PresetUpload, APanelDestroyedWithUploadsOutKeepsItsFiles)
{
    // The server holds each reply back for 150 ms, so the answers are still to come when the panel
    // is destroyed.
    server.on("POST", "/api/v1/presets/create", [](const tessaly::test::RecordedRequest&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        return HttpReply::json(200, R"({"success": true, "suggested_filename": "Elsewhere.xml"})");
    });
    auto& p = makeSavingPanel();
    p.performSavePreset("Going", "MACRO_PRESET", "", true);
    p.performSavePreset("Going", "SIMPLE", "", true);
    // Destroys the panel while its requests are out. The reference p dangles from here on, so the
    // checks below use only the server and the disk.
    panel.reset();
    // One request is for the macro preset and two are for SIMPLE, which saves both of its stages.
    EXPECT_TRUE(server.waitForRequests(3, 10000));
    // Lets the delayed replies be handled with no panel left, which is when a stray rename would
    // happen.
    tessaly::test::pumpUntil([] { return false; }, 400);
    EXPECT_TRUE(
        findPresetFileByXmlNameInDirectory(PathConstants::getSharedMacroUserDirectory(), "Going").existsAsFile());
    EXPECT_FALSE(PathConstants::getSharedMacroUserDirectory().getChildFile("Elsewhere.xml").exists())
        << "no rename once the panel is gone";
    // The stage written alongside the saved one must survive too.
    EXPECT_TRUE(findPresetFileByXmlNameInDirectory(limiterUserFolder("SIMPLE_L2"), "Going").existsAsFile());
}

TEST_F(PresetUpload, DefaultDescriptionsGoIntoTheFileButNotToTheService)
{
    auto& p = makeSavingPanel();
    struct Case
    {
        const char* type;
        juce::File folder;
        const char* description;
    };
    // STANDARD is saved under its first stage, so both the folder and the default text use
    // STANDARD_L1.
    const Case cases[] = {
        {"MACRO_PRESET", PathConstants::getSharedMacroUserDirectory(), "User macro preset"},
        {"GRAPHS_FULL", PathConstants::getSharedGraphsUserDirectory("FULL"), "User graph layout preset"},
        {"META_PRESET", PathConstants::getSharedMetaUserDirectory(), "User meta preset"},
        {"QUOZ_FULL_PRESET", PathConstants::getSharedQuozFullUserDirectory(), "User QUOZ full preset"},
        {"STANDARD", limiterUserFolder("STANDARD_L1"), "User STANDARD_L1 preset"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        server.clearRequests();
        const auto name = juce::String("Plain ") + c.type;
        p.performSavePreset(name, c.type, "", true);
        // The file is read before waiting for the upload, so the default text is there whatever
        // the service answers.
        const auto root = rootOf(findPresetFileByXmlNameInDirectory(c.folder, name));
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->getStringAttribute("description"), c.description);
        const bool withOtherStage = juce::String(c.type) == "STANDARD";
        awaitRequests(withOtherStage ? 2 : 1);
        juce::var body;
        // STANDARD sends two creates in either order, and skipping the STANDARD_L2 one leaves the
        // preset that was asked for. The other kinds send a single create, which passes the test.
        for (const auto& request : creates())
            if (bodyOf(request)["category"].toString() != "STANDARD_L2") // not the other stage's
                body = bodyOf(request);
        EXPECT_EQ(body["name"].toString(), name);
        EXPECT_FALSE(body.hasProperty("description"));
    }
    // The graph layout preset names its panel after the group, before the identity attributes.
    const auto graphs = rootOf(
        findPresetFileByXmlNameInDirectory(PathConstants::getSharedGraphsUserDirectory("FULL"), "Plain GRAPHS_FULL"));
    // Attribute positions count from 0, so this is the fifth one. Writing another attribute ahead
    // of it would break the check.
    EXPECT_EQ(graphs->getAttributeName(4), "panel");
    EXPECT_EQ(graphs->getStringAttribute("panel"), "full");
    EXPECT_NE(graphs->getChildByName("GraphLayout"), nullptr);
}
