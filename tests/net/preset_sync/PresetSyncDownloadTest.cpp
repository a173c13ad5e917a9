// The preset sync's download: what reaches the local user folders, what is left alone, and what
// a failed or malformed answer leaves of the local files.

#include "tests/net/preset_sync/PresetSyncFixture.h"

#include <gmock/gmock.h>

using namespace tessaly::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{
juce::var fullEntry(const juce::String& uuid, int version, const juce::String& xml,
                    std::initializer_list<std::pair<const char*, juce::var>> extra = {})
{
    auto entry = object({{"uuid", uuid},
                         {"name", "Cloud " + uuid.substring(0, 4)},
                         {"preset_xml", xml},
                         {"suggested_filename", "Cloud " + uuid.substring(0, 4) + ".xml"},
                         {"version", version}});
    for (const auto& [name, value] : extra)
        entry.getDynamicObject()->setProperty(name, value);
    return entry;
}

juce::var subEntry(const juce::String& uuid, const juce::String& section, const juce::String& category, int version,
                   std::initializer_list<std::pair<const char*, juce::var>> extra = {})
{
    auto entry = object({{"uuid", uuid},
                         {"name", "Sub " + uuid.substring(0, 4)},
                         {"plugin_section", section},
                         {"category", category},
                         {"subpreset_xml", presetXml(uuid, version, {}, "SUB")},
                         {"suggested_filename", "Sub " + uuid.substring(0, 4)},
                         {"version", version}});
    for (const auto& [name, value] : extra)
        entry.getDynamicObject()->setProperty(name, value);
    return entry;
}
}

TEST_F(PresetSyncFixture, SignedOutSendsNothingAndReportsFailure)
{
    TempSession::setToken({});
    const auto result = sync();

    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message, "No auth token");
    EXPECT_EQ(result.downloaded + result.uploaded + result.deleted, 0);
    EXPECT_TRUE(result.errors.isEmpty());
    EXPECT_EQ(server.requestCount(), 0u);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].event, NetworkEvent::SyncStarted);
    EXPECT_EQ(events[0].payload, "presets");
    EXPECT_EQ(events[1].event, NetworkEvent::SyncFailed);
    EXPECT_EQ(events[1].payload, "No auth token");
}

// A failed download changes nothing on disk: no preset, no deletion record, no later request.
TEST_F(PresetSyncFixture, FailedDownloadKeepsEveryLocalFile)
{
    write(fullUser().getChildFile("Mine.xml"), presetXml(uuidA, 1));
    write(eqUser().getChildFile("USER/Eq.xml"), presetXml(uuidB, 2, {}, "EQ"));
    write(deletionsFile(), "{\r\n  \"deleted_uuids\": [\"" + uuidC + "\"],\r\n  \"deleted_at\": {}\r\n}");
    const auto before = snapshot();

    struct Case
    {
        const char* label;
        HttpReply reply;
        juce::String message;
    };
    const std::vector<Case> cases = {
        {"unauthorised", HttpReply::json(401, "{\"detail\":\"expired\"}"), "Download failed: Authentication expired"},
        {"server error", HttpReply::text(503, "busy"), "Download failed: HTTP 503: busy"},
        {"cut off", HttpReply::json(200, "{\"presets\": [").cutAfter(3), "Download failed: Network connect failed"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        TempSession::setToken("test-token");
        server.on("GET", downloadPath, c.reply);
        server.clearRequests();
        events.clear();

        const auto result = sync();
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.message, c.message);
        EXPECT_TRUE(server.requestsTo("POST", deletePath).empty());
        EXPECT_TRUE(server.requestsTo("POST", uploadPath).empty());
        EXPECT_EQ(snapshot(), before);
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back().event, NetworkEvent::SyncFailed);
        EXPECT_EQ(events.back().payload, c.message);
    }
}

// An answer that is not JSON, or whose lists have the wrong shape, deletes and writes nothing.
TEST_F(PresetSyncFixture, MalformedAnswerNeverTouchesLocalPresets)
{
    write(fullUser().getChildFile("Mine.xml"), presetXml(uuidA, 1));
    write(colorUser().getChildFile("Colour.xml"), presetXml(uuidB, 1, {}, "COLOR"));
    server.on("POST", uploadPath, HttpReply::json(500, "no")); // keep the files' versions as they are
    const auto before = snapshot();

    for (const char* answer : {"<html>oops</html>", "[1, 2, 3]", "{\"presets\": {}, \"deleted_presets\": \"all\"}",
                               "{\"deleted_presets\": [{\"uuid\": \"*\"}, {\"uuid\": \"\"}, \"aaaaaaaa\"],"
                               " \"deleted_subpresets\": [{\"uuid\": null, \"plugin_section\": \"color\"}]}"})
    {
        SCOPED_TRACE(answer);
        answerDownloadText(answer);
        const auto result = sync();
        EXPECT_TRUE(result.success);
        EXPECT_EQ(result.message, "Downloaded: 0, Uploaded: 0");
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(PresetSyncFixture, EmptyAnswerReportsZeroCountsAndSendsNothing)
{
    const auto result = sync();

    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.message, "Downloaded: 0, Uploaded: 0");
    EXPECT_TRUE(result.errors.isEmpty());
    EXPECT_EQ(server.requestCount(), 1u);
    const auto request = server.requests().front();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, downloadPath);
    EXPECT_EQ(request.header("Authorization"), "Bearer test-token");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].event, NetworkEvent::SyncSucceeded);
    EXPECT_EQ(events[1].payload, "Downloaded: 0, Uploaded: 0");
}

TEST_F(PresetSyncFixture, FullPresetsAreWrittenIntoTheirCategoryFolderWhenTheProductFits)
{
    const auto xmlA = presetXml(uuidA, 2);
    answerDownload(downloadAnswer(array({
        fullEntry(uuidA, 2, xmlA), // no product, no category
        fullEntry(uuidB, 1, presetXml(uuidB, 1), {{"product", "quoz"}, {"category", "MORNING"}}),
        fullEntry(uuidC, 1, presetXml(uuidC, 1), {{"product", "onyr"}}), fullEntry(uuidD, 1, "", {}), // no document
    })));

    const auto result = sync();

    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.downloaded, 2);
    EXPECT_EQ(result.message, "Downloaded: 2, Uploaded: 0");
    EXPECT_THAT(errorsOf(result), ElementsAre("Skipping cloud preset with unsupported product 'onyr'"));
    EXPECT_EQ(fullUser().getChildFile("Cloud aaaa.xml").loadFileAsString(), xmlA);
    EXPECT_TRUE(quozUser().getChildFile("MORNING/Cloud bbbb.xml").existsAsFile());
    EXPECT_FALSE(fullUser().getChildFile("Cloud cccc.xml").exists());
    EXPECT_FALSE(fullUser().getChildFile("Cloud dddd.xml").exists());
}

// Only a higher service version replaces the local copy; an attribute that is missing counts as 0.
TEST_F(PresetSyncFixture, VersionsDecideWhetherTheLocalCopyIsReplaced)
{
    struct Case
    {
        const char* label;
        std::optional<int> local;
        std::optional<int> service; // nullopt: the entry has no "version"
        bool replaced;
    };
    const Case cases[] = {
        {"equal", 3, 3, false},
        {"service newer", 3, 4, true},
        {"service older", 5, 4, false},
        {"local without version", std::nullopt, 1, true},
        {"neither has a version", std::nullopt, std::nullopt, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        const auto local = write(fullUser().getChildFile("Cloud aaaa.xml"), presetXml(uuidA, c.local));
        auto entry = fullEntry(uuidA, 0, presetXml(uuidA, 9, {{"from", "service"}}));
        if (c.service)
            entry.getDynamicObject()->setProperty("version", *c.service);
        else
            entry.getDynamicObject()->removeProperty("version");
        answerDownload(downloadAnswer(array({entry})));

        const auto result = sync();
        EXPECT_EQ(result.downloaded, c.replaced ? 1 : 0);
        EXPECT_EQ(local.loadFileAsString().contains("from=\"service\""), c.replaced);
        EXPECT_EQ(fullUser().findChildFiles(juce::File::findFiles, false, "*.xml").size(), 1);
    }
}

// The suggested name renames the local copy when that name is free; a file of another preset at
// that name is never replaced.
TEST_F(PresetSyncFixture, SuggestedNameMovesTheLocalCopyOnlyOntoAFreeName)
{
    const auto old = write(fullUser().getChildFile("Old name.xml"), presetXml(uuidA, 1));
    answerDownload(
        downloadAnswer(array({fullEntry(uuidA, 2, presetXml(uuidA, 2), {{"suggested_filename", "My Preset"}})})));

    auto result = sync();
    EXPECT_EQ(result.downloaded, 1);
    EXPECT_FALSE(old.exists());
    EXPECT_EQ(versionOf(fullUser().getChildFile("My Preset.xml")), 2);

    // The name is now taken by another preset: the local copy is updated where it is.
    const auto mine = write(fullUser().getChildFile("Mine.xml"), presetXml(uuidB, 1));
    answerDownload(
        downloadAnswer(array({fullEntry(uuidB, 2, presetXml(uuidB, 2), {{"suggested_filename", "My Preset"}})})));
    result = sync();
    EXPECT_EQ(result.downloaded, 1);
    EXPECT_EQ(versionOf(mine), 2);
    EXPECT_EQ(juce::parseXML(fullUser().getChildFile("My Preset.xml"))->getStringAttribute("preset_uuid"), uuidA);
}

// A preset the computer does not hold yet never overwrites another preset's file (nor an
// unreadable one) that happens to carry the suggested name: it goes under its id-token name.
// An entry without a uuid is no match for a local file that has none.
TEST_F(PresetSyncFixture, NewPresetNeverReplacesAnotherPresetsFile)
{
    const auto other = write(fullUser().getChildFile("Shared.xml"), presetXml(uuidB, 0));
    const auto broken = write(fullUser().getChildFile("Broken.xml"), "<not xml");
    const auto anonymous = write(fullUser().getChildFile("Anon.xml"), "<QUOZ_FULL_PRESET name=\"Anon\"/>");
    answerDownload(downloadAnswer(array({
        fullEntry(uuidA, 5, presetXml(uuidA, 5), {{"suggested_filename", "Shared.xml"}, {"name", "Shared"}}),
        fullEntry(uuidC, 5, presetXml(uuidC, 5), {{"suggested_filename", "Broken.xml"}, {"name", "Broken"}}),
        fullEntry("", 5, presetXml("", 5), {{"suggested_filename", "Anon.xml"}}),
        fullEntry("", 5, presetXml("", 5), {{"suggested_filename", ""}}),
    })));

    const auto result = sync();

    EXPECT_EQ(result.downloaded, 2);
    EXPECT_EQ(other.loadFileAsString(), presetXml(uuidB, 0));
    EXPECT_EQ(broken.loadFileAsString(), "<not xml");
    EXPECT_EQ(anonymous.loadFileAsString(), "<QUOZ_FULL_PRESET name=\"Anon\"/>");
    EXPECT_EQ(fullUser().findChildFiles(juce::File::findFiles, false, "*.xml").size(), 5);
    EXPECT_EQ(versionOf(fullUser().getChildFile("Shared [id=" + uuidA + "].xml")), 5);
    EXPECT_EQ(versionOf(fullUser().getChildFile("Broken [id=" + uuidC + "].xml")), 5);
}

// Names from the service stay inside their folder: paths are cut to their last part, unusable
// names fall back to the preset's own name, and categories that are not one folder name are refused.
TEST_F(PresetSyncFixture, NamesFromTheServiceNeverLeaveTheirFolder)
{
    answerDownload(
        downloadAnswer(array({
                           fullEntry(uuidA, 1, presetXml(uuidA, 1), {{"suggested_filename", "../../../escape.xml"}}),
                           fullEntry(uuidB, 1, presetXml(uuidB, 1), {{"suggested_filename", ".."}, {"name", "Dots"}}),
                           fullEntry(uuidC, 1, presetXml(uuidC, 1), {{"category", ".."}}),
                           fullEntry(uuidD, 1, presetXml(uuidD, 1), {{"category", "A/B"}}),
                           fullEntry("aaaa", 1, presetXml("aaaa", 1), {{"category", "/tmp"}}),
                       }),
                       array({subEntry(uuidC, "eq", "..", 1), subEntry(uuidD, "limiter", "x\\y", 1),
                              subEntry(uuidA, "crossfeed", "ANY", 1, {{"suggested_filename", "/etc/passwd"}})})));

    const auto result = sync();

    EXPECT_EQ(result.downloaded, 3);
    EXPECT_TRUE(fullUser().getChildFile("escape.xml").existsAsFile());
    EXPECT_TRUE(fullUser().getChildFile("Dots [id=" + uuidB + "].xml").existsAsFile());
    EXPECT_TRUE(crossfeedUser().getChildFile("passwd.xml").existsAsFile());
    std::vector<juce::String> written;
    for (const auto& [path, content] : snapshot())
        written.push_back(path);
    EXPECT_EQ(written.size(), 3u) << juce::StringArray(written.data(), (int) written.size()).joinIntoString("\n");
}

TEST_F(PresetSyncFixture, EmptySuggestedNameOnlyUpdatesExistingCopies)
{
    const auto local = write(fullUser().getChildFile("Here.xml"), presetXml(uuidA, 1));
    answerDownload(downloadAnswer(array({
        fullEntry(uuidA, 2, presetXml(uuidA, 2), {{"suggested_filename", ""}}),
        fullEntry(uuidB, 2, presetXml(uuidB, 2), {{"suggested_filename", ""}}),
    })));

    const auto result = sync();

    EXPECT_EQ(result.downloaded, 1);
    EXPECT_TRUE(result.errors.isEmpty());
    EXPECT_EQ(versionOf(local), 2);
    EXPECT_EQ(fullUser().findChildFiles(juce::File::findFiles, false, "*.xml").size(), 1);
}

// The service's deletions remove the matching files anywhere below the folder of their kind,
// except presets the user deleted here (their record still has to go up).
TEST_F(PresetSyncFixture, ServiceDeletionsRemoveMatchingFilesButSpareRecordedOnes)
{
    const auto nested = write(fullUser().getChildFile("Old/Deep.xml"), presetXml(uuidA, 1));
    const auto recorded = write(fullUser().getChildFile("Recorded.xml"), presetXml(uuidB, 1));
    const auto colour = write(colorUser().getChildFile("Colour.xml"), presetXml(uuidC, 1, {}, "COLOR"));
    const auto limiter = write(limiterUser().getChildFile("Soft/Lim.xml"), presetXml(uuidD, 1, {}, "LIM"));
    write(deletionsFile(), "{\"deleted_uuids\": [\"" + uuidB + "\"], \"deleted_at\": {}}");
    answerDownload(downloadAnswer(array({fullEntry(uuidB, 9, presetXml(uuidB, 9))}), array({}),
                                  array({object({{"uuid", uuidA}}), object({{"uuid", uuidB}})}),
                                  array({object({{"uuid", uuidC}, {"plugin_section", "CoLoR"}}),
                                         object({{"uuid", uuidD}, {"plugin_section", "unknown"}})})));

    const auto result = sync();

    EXPECT_TRUE(result.success);
    EXPECT_TRUE(result.errors.isEmpty());
    EXPECT_FALSE(nested.exists());
    EXPECT_FALSE(colour.exists());
    EXPECT_TRUE(limiter.existsAsFile());
    EXPECT_EQ(recorded.loadFileAsString(), presetXml(uuidB, 1)); // neither deleted nor replaced
    EXPECT_EQ(result.downloaded, 0);
}

// Where each section's sub-presets are written.
TEST_F(PresetSyncFixture, SubPresetsAreFiledBySectionAndCategory)
{
    struct Case
    {
        juce::String section, category;
        juce::File folder;
    };
    const std::vector<Case> cases = {
        {"eq", "EQ_FULL", eqUser().getChildFile("FULL")},
        {"EQ", "HC_BASE", eqUser().getChildFile("BASE")},
        {"eq", "Warm", eqUser().getChildFile("Warm")},
        {"graphs", "graphs_split", PathConstants::getSharedGraphsUserDirectory("SPLIT")},
        {"graphs", "GRAPHS_FULL", PathConstants::getSharedGraphsUserDirectory("FULL")},
        {"", "Soft", limiterUser().getChildFile("Soft")},
        {"limiter", "Hard", limiterUser().getChildFile("Hard")},
        {"crossfeed", "ignored", crossfeedUser()},
        {"mobile", "ignored", PathConstants::getSharedMobileUserDirectory()},
        {"color", "ignored", colorUser()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE((c.section + "/" + c.category).toStdString());
        const auto uuid = juce::Uuid().toDashedString();
        answerDownload(downloadAnswer(array({}), array({subEntry(uuid, c.section, c.category, 1)})));
        const auto result = sync();
        EXPECT_EQ(result.downloaded, 1);
        EXPECT_TRUE(c.folder.getChildFile("Sub " + uuid.substring(0, 4) + ".xml").existsAsFile());
    }
}

TEST_F(PresetSyncFixture, UnusableSubPresetEntriesAreSkipped)
{
    const auto shortUuid = uuidA.dropLastCharacters(1);
    answerDownload(downloadAnswer(array({}), array({
                                                 subEntry(uuidA, "Reverb", "X", 1),
                                                 subEntry(shortUuid, "eq", "X", 1),
                                                 subEntry(uuidB, "eq", "", 1),
                                                 subEntry(uuidC, "eq", "X", 1, {{"name", ""}}),
                                                 subEntry(uuidD, "eq", "X", 1, {{"subpreset_xml", ""}}),
                                             })));

    const auto result = sync();

    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.downloaded, 0);
    EXPECT_THAT(errorsOf(result), ElementsAre("Skipping cloud subpreset with unsupported plugin section 'reverb'"));
    EXPECT_THAT(snapshot(), IsEmpty());
}

// A sub-preset filed under another category folder of its tree moves with a newer version only;
// the old file goes only once the new one is on disk.
TEST_F(PresetSyncFixture, SubPresetMovesAcrossCategoryFoldersOnlyWhenNewer)
{
    const auto old = write(eqUser().getChildFile("Old/Mine.xml"), presetXml(uuidA, 2, {}, "EQ"));
    const auto target = eqUser().getChildFile("New/Sub aaaa.xml");

    answerDownload(downloadAnswer(array({}), array({subEntry(uuidA, "eq", "New", 2)})));
    EXPECT_EQ(sync().downloaded, 0);
    EXPECT_TRUE(old.existsAsFile());
    EXPECT_FALSE(target.exists());

    // Newer, but with no name to create the file under: the old copy must survive.
    answerDownload(downloadAnswer(array({}), array({subEntry(uuidA, "eq", "New", 3, {{"suggested_filename", ""}})})));
    EXPECT_EQ(sync().downloaded, 0);
    EXPECT_TRUE(old.existsAsFile());

    answerDownload(downloadAnswer(array({}), array({subEntry(uuidA, "eq", "New", 3)})));
    EXPECT_EQ(sync().downloaded, 1);
    EXPECT_FALSE(old.exists());
    EXPECT_EQ(versionOf(target), 3);
}

// A newer version from the service replaces the user's file only when its text reads as a
// preset; an entry whose texts are not plain values is skipped; the rest of the answer applies.
TEST_F(PresetSyncFixture, ANewerVersionReplacesTheFileOnlyWhenItsTextReadsAsAPreset)
{
    const auto local = write(fullUser().getChildFile("Cloud aaaa.xml"), presetXml(uuidA, 2));
    const auto before = local.loadFileAsString();
    const juce::String unreadable[] = {
        presetXml(uuidA, 5).upToLastOccurrenceOf("</", false, false) + "</QUOZ_FULL", // cut off in its end tag
        "<QUOZ_FULL_PRESET preset_uuid=\"" + uuidA + "\" version=\"5\">" + juce::String::repeatedString("<a>", 10000)
            + juce::String::repeatedString("</a>", 10000) + "</QUOZ_FULL_PRESET>",
        "not xml at all",
    };
    for (const auto& text : unreadable)
    {
        answerDownload(downloadAnswer(array({fullEntry(uuidA, 5, text)})));
        const auto result = sync();
        EXPECT_TRUE(result.success);
        EXPECT_EQ(result.downloaded, 0);
        EXPECT_EQ(local.loadFileAsString(), before);
        EXPECT_EQ(fullUser().findChildFiles(juce::File::findFiles, false, "*").size(), 1);
        ASSERT_FALSE(result.errors.isEmpty());
        EXPECT_TRUE(result.errors[0].contains("its XML is not readable")) << result.errors[0];
    }

    // An array where a text belongs is no uuid or XML ("[Array]"): the entry is skipped.
    answerDownload(downloadAnswer(array({fullEntry(uuidB, 1, presetXml(uuidB, 1), {{"uuid", array({uuidB})}}),
                                         fullEntry(uuidC, 1, "", {{"preset_xml", array({"<x/>"})}})})));
    const auto skipped = sync();
    EXPECT_EQ(skipped.downloaded, 0);
    EXPECT_EQ(fullUser().findChildFiles(juce::File::findFiles, false, "*").size(), 1);
}
