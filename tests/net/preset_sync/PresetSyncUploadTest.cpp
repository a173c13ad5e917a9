// The preset sync's later phases: the deletions recorded on this computer, and the upload of the
// local presets the service lacks or holds in an older version.

#include "tests/net/preset_sync/PresetSyncFixture.h"

#include <gmock/gmock.h>

using namespace tessaly::test;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace
{
juce::String deletionRecord(std::initializer_list<juce::String> uuids)
{
    juce::Array<juce::var> list;
    auto* at = new juce::DynamicObject();
    for (const auto& uuid : uuids)
    {
        list.add(uuid);
        at->setProperty(uuid, "2026-01-02T03:04:05.000Z");
    }
    return juce::JSON::toString(object({{"deleted_uuids", list}, {"deleted_at", juce::var(at)}, {"format", 2}}));
}

/** The uploaded items of one list by uuid. */
std::map<juce::String, juce::var> itemsByUuid(const juce::var& body, const char* list)
{
    std::map<juce::String, juce::var> items;
    if (const auto* array = body.getProperty(list, {}).getArray())
        for (const auto& item : *array)
            items[item.getProperty("uuid", {}).toString()] = item;
    return items;
}

std::vector<juce::String> memberNames(const juce::var& value)
{
    std::vector<juce::String> names;
    if (auto* o = value.getDynamicObject())
        for (const auto& p : o->getProperties())
            names.push_back(p.name.toString());
    return names;
}
}

TEST_F(PresetSyncFixture, AcceptedDeletionsLeaveTheRecordFileAndKeepItsOtherMembers)
{
    write(deletionsFile(), deletionRecord({uuidC, uuidA, uuidB, uuidA}));
    server.on("POST", deletePath, HttpReply::json(200, "{\"presets_deleted\": 2, \"subpresets_deleted\": 1}"));

    const auto result = sync();

    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.deleted, 3);
    const auto body = onlyBodyTo(deletePath);
    EXPECT_THAT(memberNames(body), ElementsAre("preset_uuids", "subpreset_uuids", "product"));
    const auto sorted = array({uuidA, uuidB, uuidC});
    EXPECT_EQ(body["preset_uuids"], sorted);
    EXPECT_EQ(body["subpreset_uuids"], sorted);
    EXPECT_EQ(body["product"].toString(), "QUOZ");
    EXPECT_EQ(server.requestsTo("POST", deletePath).front().header("Authorization"), "Bearer test-token");

    // uuidA was listed twice: one accepted request removes its later entry only.
    const auto text = deletionsFile().loadFileAsString();
    EXPECT_TRUE(text.contains("\r\n"));
    const auto after = juce::JSON::parse(text);
    EXPECT_EQ(after["deleted_uuids"], array({uuidA}));
    EXPECT_TRUE(memberNames(after["deleted_at"]).empty());
    EXPECT_EQ(static_cast<int>(after["format"]), 2);
}

// Refused or unanswered deletions stay on record for the next sync; the upload still runs.
TEST_F(PresetSyncFixture, RefusedDeletionsStayOnRecord)
{
    write(deletionsFile(), deletionRecord({uuidB}));
    const auto record = deletionsFile().loadFileAsString();
    write(fullUser().getChildFile("Up.xml"), presetXml(uuidA, 1));

    struct Case
    {
        HttpReply reply;
        juce::String error;
    };
    const std::vector<Case> cases = {
        {HttpReply::text(500, "down"), "Preset deletion sync failed (HTTP 500): HTTP 500: down"},
        {HttpReply::json(200, "{\"presets_deleted\": 1}").cutAfter(2),
         "Preset deletion sync failed (HTTP 0): Network connect failed"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.error);
        server.on("POST", deletePath, c.reply);
        server.clearRequests();
        const auto result = sync();
        EXPECT_TRUE(result.success);
        EXPECT_EQ(result.deleted, 0);
        EXPECT_THAT(errorsOf(result), ElementsAre(c.error));
        EXPECT_EQ(deletionsFile().loadFileAsString(), record);
        EXPECT_EQ(server.requestsTo("POST", uploadPath).size(), 1u);
    }
}

// Which local full presets go up, and what an item carries.
TEST_F(PresetSyncFixture, UploadSendsFullPresetsTheServiceLacksOrHoldsOlder)
{
    const auto sameUuid = "eeeeeeee-5555-4555-8555-555555555555";
    const auto olderUuid = "ffffffff-6666-4666-8666-666666666666";
    const auto newUuid = uuidA;
    const auto plainUuid = uuidB; // no version, no name attribute
    const auto workspaceUuid = uuidC;
    const auto recordedUuid = uuidD;
    const auto newFile =
        write(fullUser().getChildFile("New.xml"), presetXml(newUuid, 4,
                                                            {{"name", "Fresh"},
                                                             {"description", "d"},
                                                             {"client_updated_at", "2026-05-06T07:08:09.000+02:00"},
                                                             {"preset_source", " user "},
                                                             {"category", "X"}}));
    write(fullUser().getChildFile("Plain file.xml"), presetXml(plainUuid, std::nullopt));
    write(fullUser().getChildFile("Same.xml"), presetXml(sameUuid, 2));
    write(fullUser().getChildFile("Older.xml"), presetXml(olderUuid, 2));
    write(fullUser().getChildFile("Work.xml"), presetXml(workspaceUuid, 1, {{"preset_source", "AI_Workspace"}}));
    write(fullUser().getChildFile("Vezi.xml"),
          presetXml(juce::Uuid().toDashedString(), 1, {{"preset_source", "vezi_rozoza_workspace"}}));
    write(fullUser().getChildFile("Gone.xml"), presetXml(recordedUuid, 1));
    write(fullUser().getChildFile("Bad.xml"), presetXml("not-a-uuid", 1));
    write(fullUser().getChildFile("Nested/Deep.xml"), presetXml(juce::Uuid().toDashedString(), 1));
    write(deletionsFile(), deletionRecord({recordedUuid}));
    answerDownload(downloadAnswer(array({
        object({{"uuid", sameUuid}, {"version", 2}}), // not written: no name or document
        object({{"uuid", olderUuid}, {"version", 1}}),
    })));

    const auto result = sync();

    EXPECT_EQ(result.uploaded, 3);
    EXPECT_EQ(result.message, "Downloaded: 0, Uploaded: 3");
    const auto body = onlyBodyTo(uploadPath);
    EXPECT_THAT(memberNames(body), ElementsAre("presets"));
    const auto items = itemsByUuid(body, "presets");
    std::vector<juce::String> sent;
    for (const auto& [uuid, item] : items)
        sent.push_back(uuid);
    EXPECT_THAT(sent, UnorderedElementsAre(newUuid, plainUuid, olderUuid));

    const auto& item = items.at(newUuid);
    EXPECT_THAT(memberNames(item), ElementsAre("uuid", "name", "description", "product", "category", "preset_source",
                                               "version", "is_active", "client_updated_at", "preset_json"));
    EXPECT_EQ(item["name"].toString(), "Fresh");
    EXPECT_EQ(item["description"].toString(), "d");
    EXPECT_EQ(item["product"].toString(), "QUOZ");
    EXPECT_EQ(item["category"].toString(), "FULL");
    EXPECT_EQ(item["preset_source"].toString(), "user");
    EXPECT_TRUE(item["version"].isInt() || item["version"].isInt64());
    EXPECT_EQ(static_cast<int>(item["version"]), 4);
    EXPECT_TRUE(item["is_active"].isBool() && static_cast<bool>(item["is_active"]));
    EXPECT_EQ(item["client_updated_at"].toString(), "2026-05-06T07:08:09.000+02:00");
    EXPECT_EQ(item["preset_json"]["xml_content"].toString(), newFile.loadFileAsString());
    EXPECT_EQ(item["preset_json"]["format"].toString(), "xml");

    const auto& plain = items.at(plainUuid);
    EXPECT_EQ(plain["name"].toString(), "Plain file");
    EXPECT_EQ(static_cast<int>(plain["version"]), 1);
    EXPECT_FALSE(plain.getDynamicObject()->hasProperty("client_updated_at"));
}

// Sub-presets of every scanned folder, with the section and category each is sent under.
TEST_F(PresetSyncFixture, UploadSendsSubPresetsWithTheirSectionAndCategory)
{
    struct Case
    {
        juce::File file;
        const char* section;
        const char* category;
        std::vector<std::pair<const char*, juce::String>> attributes;
    };
    const std::vector<Case> cases = {
        {eqUser().getChildFile("Direct.xml"), "eq", "USER", {}},
        {eqUser().getChildFile("Warm/Tilt.xml"), "eq", "FROM_FILE", {{"category", " FROM_FILE "}}},
        {eqUser().getChildFile("Warm/Other.xml"), "eq", "Warm", {}},
        {limiterUser().getChildFile("Soft/L.xml"), "limiter", "Soft", {}},
        {crossfeedUser().getChildFile("C.xml"), "crossfeed", "CROSSFEED", {{"category", "IGNORED"}}},
        {PathConstants::getSharedPostDSPEQPresetDirectory().getChildFile("USER/POSTDSPEQ/P.xml"),
         "postdspeq",
         "POSTDSPEQ",
         {}},
        {graphsUser().getChildFile("sPlIt/G.xml"), "graphs", "GRAPHS_SPLIT", {}},
        {graphsUser().getChildFile("G.xml"), "graphs", "GRAPHS_FULL", {}},
        {graphsUser().getChildFile("FULL/G.xml"), "graphs", "GRAPHS_FULL", {}},
        {colorUser().getChildFile("K.xml"), "color", "COLOR", {}},
        {PathConstants::getSharedMacroUserDirectory().getChildFile("M.xml"), "macro", "MACRO", {}},
        {PathConstants::getSharedMetaUserDirectory().getChildFile("T.xml"), "meta", "META", {}},
    };
    std::map<juce::String, const Case*> byUuid;
    for (const auto& c : cases)
    {
        const auto uuid = juce::Uuid().toDashedString();
        write(c.file, presetXml(uuid, 1, c.attributes, "SUB"));
        byUuid[uuid] = &c;
    }
    // Never uploaded: mobile presets, and a full preset's workspace rule does not apply here.
    write(PathConstants::getSharedMobileUserDirectory().getChildFile("Mood.xml"),
          presetXml(uuidA, 7, {}, "MobilePreset"));
    const auto workspaceSub = juce::Uuid().toDashedString();
    write(crossfeedUser().getChildFile("W.xml"),
          presetXml(workspaceSub, 1, {{"preset_source", "ai_workspace"}}, "SUB"));

    const auto result = sync();

    const auto body = onlyBodyTo(uploadPath);
    EXPECT_THAT(memberNames(body), ElementsAre("subpresets"));
    const auto items = itemsByUuid(body, "subpresets");
    EXPECT_EQ(items.size(), cases.size() + 1);
    EXPECT_EQ(items.count(uuidA), 0u);
    EXPECT_EQ(items.count(workspaceSub), 1u);
    for (const auto& [uuid, c] : byUuid)
    {
        SCOPED_TRACE(c->file.getFullPathName());
        ASSERT_EQ(items.count(uuid), 1u);
        const auto& item = items.at(uuid);
        EXPECT_EQ(item["plugin_section"].toString(), c->section);
        EXPECT_EQ(item["category"].toString(), c->category);
        EXPECT_FALSE(item.getDynamicObject()->hasProperty("preset_source"));
        EXPECT_EQ(item["preset_json"]["xml_content"].toString(), c->file.loadFileAsString());
    }
    EXPECT_EQ(result.uploaded, static_cast<int>(items.size()));
}

TEST_F(PresetSyncFixture, NothingToUploadSendsNoRequest)
{
    write(fullUser().getChildFile("Known.xml"), presetXml(uuidA, 2));
    answerDownload(downloadAnswer(array({object({{"uuid", uuidA}, {"version", 2}})})));

    const auto result = sync();

    EXPECT_EQ(result.uploaded, 0);
    EXPECT_TRUE(server.requestsTo("POST", uploadPath).empty());
}

// The versions the service assigns are written back into the files sent; skipped presets are
// not counted and are reported.
TEST_F(PresetSyncFixture, UploadAnswerWritesVersionsBackAndReportsSkippedPresets)
{
    const auto full = write(fullUser().getChildFile("F.xml"), presetXml(uuidA, 1, {{"name", "Full one"}}));
    const auto sub = write(colorUser().getChildFile("K.xml"), presetXml(uuidB, 1, {}, "COLOR", "<C a=\"1\"/>"));
    const auto skipped = write(PathConstants::getSharedMacroUserDirectory().getChildFile("M.xml"), presetXml(uuidC, 1));
    server.on(
        "POST", uploadPath,
        HttpReply::json(200, juce::JSON::toString(
                                 object({
                                     {"preset_versions", object({{uuidA.toRawUTF8(), 5}, {uuidD.toRawUTF8(), 9}})},
                                     {"subpreset_versions", object({{uuidB.toRawUTF8(), 3}, {uuidA.toRawUTF8(), 8}})},
                                     {"skipped_details",
                                      array({object({{"name", "M"}, {"type", "subpreset"}, {"reason", "too old"}})})},
                                 }))
                                 .toStdString()));

    const auto result = sync();

    EXPECT_EQ(result.uploaded, 2);
    EXPECT_EQ(result.message, "Downloaded: 0, Uploaded: 2");
    EXPECT_THAT(errorsOf(result), ElementsAre("Skipped subpreset \"M\": too old"));
    EXPECT_EQ(versionOf(full), 5);
    EXPECT_TRUE(full.loadFileAsString().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_EQ(juce::parseXML(full)->getStringAttribute("name"), "Full one");
    EXPECT_EQ(versionOf(sub), 3);
    EXPECT_NE(juce::parseXML(sub)->getChildByName("C"), nullptr);
    EXPECT_EQ(versionOf(skipped), 1);
    EXPECT_EQ(fullUser().findChildFiles(juce::File::findFiles, true, "*").size(), 1);
}

TEST_F(PresetSyncFixture, FailedUploadChangesNoFile)
{
    write(fullUser().getChildFile("F.xml"), presetXml(uuidA, 1));
    server.on("POST", uploadPath, HttpReply::text(502, "gateway"));
    const auto before = snapshot();

    const auto result = sync();

    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.uploaded, 0);
    EXPECT_EQ(result.message, "Downloaded: 0, Uploaded: 0");
    EXPECT_THAT(errorsOf(result), ElementsAre("Preset upload failed (HTTP 502): HTTP 502: gateway"));
    EXPECT_EQ(snapshot(), before);
}

// A preset uploaded once goes up again only after it has changed version.
TEST_F(PresetSyncFixture, UploadedPresetIsNotSentAgainOnceTheServiceHoldsItsVersion)
{
    const auto file = write(fullUser().getChildFile("F.xml"), presetXml(uuidA, 1));
    server.on("POST", uploadPath, HttpReply::json(200, "{\"preset_versions\": {\"" + uuidA.toStdString() + "\": 2}}"));
    EXPECT_EQ(sync().uploaded, 1);
    ASSERT_EQ(versionOf(file), 2);

    answerDownload(downloadAnswer(array({object({{"uuid", uuidA}, {"version", 2}})})));
    server.clearRequests();
    EXPECT_EQ(sync().uploaded, 0);
    EXPECT_TRUE(server.requestsTo("POST", uploadPath).empty());
}
