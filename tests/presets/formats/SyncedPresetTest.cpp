// Synced limiter-stage presets: the stage map, the values written for each target identifier, the
// file's identity across saves, and a stage-2 file loading back through the group loader.

#include "common/PathConstants.h"
#include "services/presets/PresetFilenameUtils.h"
#include "services/presets/PresetService.h"
#include "services/presets/PresetSyncMapper.h"
#include "common/UuidUtils.h"
#include "tests/support/BareAudioProcessor.h"
#include "tests/presets/formats/FormatsTestSupport.h"

using namespace formats;

namespace
{
// Tests here save through PresetService and then read the written file back, so they check the
// text on disk as well as the returned result. setSimpleStages gives the two stages different
// values, which lets a written number tell which stage it was taken from.
class SyncedPreset : public FormatsFixture
{
protected:
    static juce::File userFolder(const char* group)
    {
        return PresetDirectoryManager::getInstance().getDirectories().getDirectoryForGroup(group, false);
    }

    // Gives null when the file is missing or its text does not parse, so a test should assert on
    // the result before using it.
    static std::unique_ptr<juce::XmlElement> rootOf(const juce::String& path)
    {
        return juce::parseXML(juce::File(path).loadFileAsString());
    }

    static std::vector<std::string> filesIn(const juce::File& folder)
    {
        std::vector<std::string> names;
        for (const auto& f : folder.findChildFiles(juce::File::findFilesAndDirectories, false, "*"))
            names.push_back(f.getFileName().toStdString());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Each pair differs between the stages, for example release 120 on stage 1 and 400 on stage 2.
    // The stage-2 threshold of -8 and the enable of 0 differ from the 0 and 1 that a save from
    // stage 1 must write, so copying them from the tree would show.
    void setSimpleStages()
    {
        const std::pair<const char*, float> values[] = {
            {"typeLimiter1Slot1", 2.0f},
            {"attackSimpleLimiter1Slot1", 0.501f},
            {"releaseSimpleLimiter1Slot1", 120.0f},
            {"lookaheadSimpleLimiter1Slot1", 2.001f},
            {"kneeWidthSimpleLimiter1Slot1", 6.0f},
            {"typeLimiter2Slot1", 0.0f},
            {"attackSimpleLimiter2Slot1", 3.001f},
            {"releaseSimpleLimiter2Slot1", 400.0f},
            {"lookaheadSimpleLimiter2Slot1", 9.001f},
            {"kneeWidthSimpleLimiter2Slot1", 15.0f},
            {"thresholdSimpleLimiter2Slot1", -8.0f},
            {"enabledSimpleLimiter2Slot1", 0.0f},
        };
        for (const auto& [id, value] : values)
            setPlain(mainTree(), id, value);
    }
};

TEST_F(SyncedPreset, TheStageMapHoldsExactlyItsPairs)
{
    const auto& mapper = PresetSyncMapper::getInstance();
    EXPECT_EQ(&mapper, &PresetSyncMapper::getInstance());
    // The five pairs below are samples that cover different naming patterns; the count guards the
    // rest, so adding or removing a pair in the mapper means changing this number.
    EXPECT_EQ(mapper.numPairs(), 28);

    struct Case
    {
        const char* stage1;
        const char* stage2;
    };
    const Case pairs[] = {{"typeLimiter1Slot1", "typeLimiter2Slot1"},
                          {"maxFilterEnableLimiter1Slot1", "maxFilterEnableLimiter2Slot1"},
                          {"makeupGainSimpleLimiter1Slot1", "makeupGainSimpleLimiter2Slot1"},
                          {"standardAutoEnvModeL1S1", "standardAutoEnvModeL2S1"},
                          {"enhancedMaxFilterHoldL1S1", "enhancedMaxFilterHoldL2S1"}};
    // Both directions are looked up, since a pair entered correctly one way could still be missing
    // or wrong the other way.
    for (const auto& p : pairs)
    {
        EXPECT_EQ(mapper.stage2For(p.stage1), p.stage2);
        EXPECT_EQ(mapper.stage1For(p.stage2), p.stage1);
    }

    // Listed without a partner; thresholds and enables of stage 1 are not listed at all; nothing
    // is derived by renaming.
    for (const char* id : {"enabledSimpleLimiter2Slot1", "thresholdLimiter2Slot1", "thresholdSimpleLimiter2Slot1",
                           "standardThresholdL2S1", "enhancedThresholdL2S1"})
    {
        // Being known and having a partner are separate facts: these ids belong to stage 2, yet
        // looking up their stage-1 partner gives an empty string.
        EXPECT_TRUE(mapper.isKnownStage2(id)) << id;
        EXPECT_EQ(mapper.stage1For(id), "") << id;
    }
    for (const char* id : {"thresholdSimpleLimiter1Slot1", "enabledSimpleLimiter1Slot1", "standardThresholdL1S1"})
        EXPECT_EQ(mapper.stage2For(id), "") << id;
    // This id looks like a stage-2 name but is not in the map, so the name's shape must not be
    // enough. The next check hands a stage-1 id to the lookup that expects stage 2 and must get an
    // empty string back.
    EXPECT_FALSE(mapper.isKnownStage2("kneeWidthLimiter2Slot1"));
    EXPECT_EQ(mapper.stage1For("attackLimiter1Slot1"), "");
}

TEST_F(SyncedPreset, WritesTheTargetStageFromTheSourceStageAndLoadsBackThroughTheGroupLoader)
{
    setSimpleStages();
    // The source is given in lower case on purpose. The file must still say SIMPLE_L1 in
    // syncedFrom, and the stage-1 values must still be found.
    const auto result = PresetService::saveSyncedLimiterPreset("Glue", "simple_l1", "SIMPLE_L2", mainTree());
    ASSERT_TRUE(result.success) << result.errorMessage;
    EXPECT_EQ(result.errorMessage, "");
    // Five paired values (type, attack, release, lookahead and knee) plus the threshold and the
    // enable switch make 7.
    EXPECT_EQ(result.parametersSaved, 7) << "the integer 1 and the zero threshold count";

    const auto root = rootOf(result.filePath);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getTagName(), "PARAMETERS");
    const auto uuid = root->getStringAttribute("preset_uuid");
    EXPECT_TRUE(UuidUtils::isValidUuid(uuid));
    // The file name is built from the identity read out of the file, so the token in the name and
    // the preset_uuid attribute have to agree.
    EXPECT_EQ(
        juce::File(result.filePath),
        userFolder("SIMPLE_L2").getChildFile(PresetFilenameUtils::buildPresetXmlFilenameWithIdToken("Glue", uuid)));

    // The order of attributes is part of what is checked: 10 that describe the preset, then the 7
    // parameters, 17 in all. A new attribute in the saved file needs its place here and a new
    // count below.
    const char* expectedOrder[] = {"name",
                                   "description",
                                   "category",
                                   "parameterGroupId",
                                   "isFactory",
                                   "version",
                                   "client_updated_at",
                                   "syncedFrom",
                                   "lookupId",
                                   "preset_uuid",
                                   "typeLimiter2Slot1",
                                   "attackSimpleLimiter2Slot1",
                                   "releaseSimpleLimiter2Slot1",
                                   "lookaheadSimpleLimiter2Slot1",
                                   "kneeWidthSimpleLimiter2Slot1",
                                   "thresholdSimpleLimiter2Slot1",
                                   "enabledSimpleLimiter2Slot1"};
    ASSERT_EQ(root->getNumAttributes(), 17);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(root->getAttributeName(i), expectedOrder[i]);

    EXPECT_EQ(root->getStringAttribute("name"), "Glue");
    EXPECT_EQ(root->getStringAttribute("description"), "User SIMPLE_L2 preset (synced)");
    EXPECT_EQ(root->getStringAttribute("category"), "SIMPLE_L2");
    EXPECT_EQ(root->getStringAttribute("parameterGroupId"), "SIMPLE_L2");
    EXPECT_EQ(root->getStringAttribute("isFactory"), "0");
    EXPECT_EQ(root->getStringAttribute("version"), "1");
    EXPECT_TRUE(root->getStringAttribute("client_updated_at").endsWith("+02:00"));
    EXPECT_EQ(root->getStringAttribute("syncedFrom"), "SIMPLE_L1");
    EXPECT_EQ(root->getStringAttribute("lookupId"), "SIMPLE_L2");
    // Type, threshold and enable are compared as text because their spelling matters: "2" and "1"
    // without decimals, "0.0" with one. Attack is compared as a number with a tolerance, since
    // 0.501 has no exact float form, while 120 has one and can be compared more tightly.
    EXPECT_EQ(root->getStringAttribute("typeLimiter2Slot1"), "2");
    EXPECT_NEAR(root->getDoubleAttribute("attackSimpleLimiter2Slot1"), 0.501, 1.0e-6);
    EXPECT_DOUBLE_EQ(root->getDoubleAttribute("releaseSimpleLimiter2Slot1"), 120.0);
    EXPECT_EQ(root->getStringAttribute("thresholdSimpleLimiter2Slot1"), "0.0");
    EXPECT_EQ(root->getStringAttribute("enabledSimpleLimiter2Slot1"), "1");
    EXPECT_TRUE(juce::File(result.filePath).loadFileAsString().contains("\r\n"));

    // The built group loader puts stage 1's settings onto stage 2.
    const auto loaded =
        PresetService::loadParameterGroupPreset(juce::File(result.filePath), "SIMPLE_L2", mainTree(), hearingTree(),
                                                *processor, processor->getCrossfeedTree(), processor->getPostDSPTree());
    ASSERT_TRUE(loaded.success) << loaded.errorMessage;
    // Stage 2 was set to release 400, threshold -8 and enable 0 before the save. After the load it
    // must read 120, 0 and 1, so the file's values have replaced its own.
    EXPECT_FLOAT_EQ(plainOf(mainTree(), "typeLimiter2Slot1"), 2.0f);
    EXPECT_FLOAT_EQ(plainOf(mainTree(), "attackSimpleLimiter2Slot1"), 0.501f);
    EXPECT_FLOAT_EQ(plainOf(mainTree(), "releaseSimpleLimiter2Slot1"), 120.0f);
    EXPECT_FLOAT_EQ(plainOf(mainTree(), "lookaheadSimpleLimiter2Slot1"), 2.001f);
    EXPECT_FLOAT_EQ(plainOf(mainTree(), "kneeWidthSimpleLimiter2Slot1"), 6.0f);
    EXPECT_FLOAT_EQ(plainOf(mainTree(), "thresholdSimpleLimiter2Slot1"), 0.0f);
    EXPECT_FLOAT_EQ(plainOf(mainTree(), "enabledSimpleLimiter2Slot1"), 1.0f);
}

TEST_F(SyncedPreset, ValuesForEachKindOfTargetIdentifier)
{
    setSimpleStages();
    // These belong to the ONYR_PASS1_L2 case. Attack must come out as the 4.001 set here, while
    // the threshold of -9 must be written as 0, because the source there is stage 1.
    setPlain(mainTree(), "attackLimiter2Slot1", 4.001f);
    setPlain(mainTree(), "thresholdLimiter2Slot1", -9.0f);

    struct Expect
    {
        const char* attribute;
        double value;
    };
    struct Case
    {
        const char* label;
        const char* source;
        const char* target;
        std::vector<Expect> expected;
    };
    // The second and third cases show that the threshold rule depends on the source: from stage 1
    // to stage 2 it is written as 0, from stage 2 to stage 2 the target's own -8 is kept. The
    // enable switch is written as 1 in the third case although the tree holds 0.
    const Case cases[] = {
        {"stage 2 to stage 1: each pair takes its stage-2 partner's value",
         "SIMPLE_L2",
         "simple_l1",
         {{"typeLimiter1Slot1", 0.0},
          {"attackSimpleLimiter1Slot1", 3.001},
          {"releaseSimpleLimiter1Slot1", 400.0},
          {"kneeWidthSimpleLimiter1Slot1", 15.0}}},
        {"a partner outside the source group: the target's own value",
         "SIMPLE_L1",
         "ONYR_PASS1_L2",
         {{"typeLimiter2Slot1", 2.0}, {"attackLimiter2Slot1", 4.001}, {"thresholdLimiter2Slot1", 0.0}}},
        {"stage 2 to stage 2: thresholds keep their own value, the enable is 1",
         "ONYR_PASS1_L2",
         "SIMPLE_L2",
         {{"thresholdSimpleLimiter2Slot1", -8.0},
          {"enabledSimpleLimiter2Slot1", 1.0},
          {"attackSimpleLimiter2Slot1", 3.001}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        const auto result = PresetService::saveSyncedLimiterPreset(c.label, c.source, c.target, mainTree());
        ASSERT_TRUE(result.success) << result.errorMessage;
        const auto root = rootOf(result.filePath);
        ASSERT_NE(root, nullptr);
        for (const auto& e : c.expected)
        {
            // A missing attribute reads as 0.0 through getDoubleAttribute, which would satisfy the
            // entries that expect 0, such as typeLimiter1Slot1. Presence therefore has to be
            // checked separately.
            EXPECT_TRUE(root->hasAttribute(e.attribute)) << e.attribute;
            EXPECT_NEAR(root->getDoubleAttribute(e.attribute), e.value, 1.0e-6) << e.attribute;
        }
    }

    // An unknown target group falls back to the full-state record and folder.
    const auto fallback = PresetService::saveSyncedLimiterPreset("Whole", "SIMPLE_L1", "NO_SUCH_L2", mainTree());
    ASSERT_TRUE(fallback.success) << fallback.errorMessage;
    EXPECT_EQ(juce::File(fallback.filePath).getParentDirectory(), userFolder("FULL_STATE"));
    // The category keeps the group name that was asked for, even though the file goes to the
    // FULL_STATE folder. The enable switch is still forced to 1.
    EXPECT_EQ(rootOf(fallback.filePath)->getStringAttribute("category"), "NO_SUCH_L2");
    EXPECT_EQ(rootOf(fallback.filePath)->getStringAttribute("enabledSimpleLimiter2Slot1"), "1");
}

TEST_F(SyncedPreset, TheFileKeepsItsIdentityAndTheNewTextIsWrittenBeforeAnOldCopyGoes)
{
    const auto folder = userFolder("SIMPLE_L2");
    ASSERT_TRUE(PathConstants::createFolder(folder));

    // Saving twice: same identity and file, version counts on.
    const auto first = PresetService::saveSyncedLimiterPreset("Twice", "SIMPLE_L1", "SIMPLE_L2", mainTree());
    const auto second = PresetService::saveSyncedLimiterPreset("Twice", "SIMPLE_L1", "SIMPLE_L2", mainTree());
    ASSERT_TRUE(first.success && second.success);
    EXPECT_EQ(first.filePath, second.filePath);
    // The version is the one found in the existing file plus one, so the second save of the same
    // preset gives 2.
    EXPECT_EQ(rootOf(second.filePath)->getStringAttribute("version"), "2");

    struct Case
    {
        const char* label;
        const char* existingName; // file of the preset under another name
        const char* existingUuid;
        const char* atProper;        // what is at the proper path: nullptr, "same", "other", "folder"
        const char* expectedWritten; // "proper" or "existing"
        bool existingRemains;
        const char* expectedVersion;
    };
    const char* kept = "3a9e5c1d-7b2f-4e8a-9c6d-1f0e2d3c4b5a";
    // The legacy file holds version 4, so most cases give 5. When the proper path already holds
    // the same preset at version 7, that copy's number counts and the result is 8. When the proper
    // path is taken by another preset or by a folder, the legacy file itself is rewritten and
    // therefore remains.
    const Case cases[] = {
        {"moved to its proper name", "legacy.xml", kept, nullptr, "proper", false, "5"},
        {"the proper copy of the same preset is rewritten", "legacy.xml", kept, "same", "proper", false, "8"},
        {"another preset at the proper path stays", "legacy.xml", kept, "other", "existing", true, "5"},
        {"a folder at the proper path: rewritten where it is", "legacy.xml", kept, "folder", "existing", true, "5"},
        {"a malformed identity gets a new one", "legacy.xml", "not-a-uuid", nullptr, "proper", false, "5"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Emptying the folder removes the files of the previous case and of the two saves above,
        // which could otherwise be taken for the existing preset.
        folder.deleteRecursively();
        ASSERT_TRUE(folder.createDirectory());
        // The file name says nothing about the preset; the name attribute does. In the malformed
        // case the identity cannot match either, so the save has to find this file by the name
        // stored inside it.
        const auto existing = writeFile(folder.getChildFile(c.existingName),
                                        juce::String("<PARAMETERS name=\"Moved\" version=\"4\" preset_uuid=\"")
                                            + c.existingUuid + "\"/>");
        // Takes the identity as an argument because it may be known only after the save: a
        // malformed one is replaced, and the expected path then depends on the new value.
        const auto properFor = [&](const juce::String& uuid) {
            return folder.getChildFile(PresetFilenameUtils::buildPresetXmlFilenameWithIdToken("Moved", uuid));
        };
        const auto proper = properFor(kept);
        if (c.atProper != nullptr)
        {
            const juce::String at(c.atProper);
            // A folder with exactly the name the preset file should have makes it impossible to
            // write a file there.
            if (at == "folder")
                ASSERT_TRUE(proper.createDirectory());
            else
                writeFile(proper, "<PARAMETERS name=\"Other\" version=\"7\" preset_uuid=\""
                                      + juce::String(at == "same" ? kept : "11111111-2222-4333-8444-555555555555")
                                      + "\"/>");
        }

        const auto result = PresetService::saveSyncedLimiterPreset("Moved", "SIMPLE_L1", "SIMPLE_L2", mainTree());
        ASSERT_TRUE(result.success) << result.errorMessage;
        const auto written = juce::File(result.filePath);
        const auto root = rootOf(result.filePath);
        ASSERT_NE(root, nullptr);
        const auto uuid = root->getStringAttribute("preset_uuid");
        // The existing identity is compared as text. A valid one must survive the save unchanged;
        // "not-a-uuid" must be replaced by a valid one.
        if (juce::String(c.existingUuid) == kept)
            EXPECT_EQ(uuid, kept);
        else
            EXPECT_TRUE(UuidUtils::isValidUuid(uuid) && uuid != c.existingUuid);

        // "proper" is worked out from the identity just read from the file, not from the "kept"
        // constant, so this also holds for the case that receives a new identity.
        EXPECT_EQ(written, juce::String(c.expectedWritten) == "proper" ? properFor(uuid) : existing);
        EXPECT_EQ(existing.existsAsFile(), c.existingRemains);
        EXPECT_EQ(root->getStringAttribute("name"), "Moved");
        EXPECT_EQ(root->getStringAttribute("version"), c.expectedVersion);
    }
}

TEST_F(SyncedPreset, FailuresWriteNothingAndSayWhy)
{
    // A file where the target group's folder belongs.
    const auto folder = userFolder("SIMPLE_L2");
    // Earlier content has to go first, because a plain file can take this path only when no folder
    // is there.
    folder.deleteRecursively();
    writeFile(folder, "not a folder");
    auto result = PresetService::saveSyncedLimiterPreset("Blocked", "SIMPLE_L1", "SIMPLE_L2", mainTree());
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.errorMessage, "Could not create target directory for: SIMPLE_L2");
    // A failed save returns no path and a count of 0, and the file in the way keeps its content.
    EXPECT_EQ(result.filePath, "");
    EXPECT_EQ(result.parametersSaved, 0);
    EXPECT_EQ(folder.loadFileAsString(), "not a folder");
    // Clears the path again; the "Forced" save further down needs to create this folder.
    folder.deleteFile();

    // A tree without the groups' parameters: a stage-1 target gets nothing, a stage-2 target
    // still gets its enable switch and its zero threshold.
    tessaly::test::BareAudioProcessor bare;
    // The tree refers to its processor, so "bare" is declared first and is destroyed last. The
    // empty layout means that no parameter id can be found in it.
    juce::AudioProcessorValueTreeState empty(bare, nullptr, "EMPTY", {});
    result = PresetService::saveSyncedLimiterPreset("Nothing", "SIMPLE_L2", "SIMPLE_L1", empty);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.errorMessage, "No parameters saved for synced preset: SIMPLE_L1");
    // The save gives up when it has counted no parameters, and must not leave a file behind that
    // holds just the descriptive attributes.
    EXPECT_TRUE(userFolder("SIMPLE_L1").findChildFiles(juce::File::findFiles, false, "*.xml").isEmpty());

    result = PresetService::saveSyncedLimiterPreset("Forced", "SIMPLE_L1", "SIMPLE_L2", empty);
    ASSERT_TRUE(result.success) << result.errorMessage;
    // None of the five paired values can be read from the empty tree. The two that are left,
    // threshold and enable, do not come from the tree, and they are enough for the save to
    // succeed.
    EXPECT_EQ(result.parametersSaved, 2);
    const auto root = rootOf(result.filePath);
    EXPECT_EQ(root->getStringAttribute("enabledSimpleLimiter2Slot1"), "1");
    EXPECT_EQ(root->getStringAttribute("thresholdSimpleLimiter2Slot1"), "0.0");
}
} // namespace
