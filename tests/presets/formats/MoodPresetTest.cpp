// Mood presets: making the three moods from the current sound and two factory presets, the drive
// scaling, the local save's identity rules, when generation is needed, the cloud saves against the
// local server, the asynchronous entries and work posted past the processor's life.

#include "common/PathConstants.h"
#include "net/AppState.h"
#include "net/TempSession.h"
#include "services/presets/FactoryPresets.h"
#include "services/presets/MobileStateXml.h"
#include "services/cloud/MoodPresetGenerator.h"
#include "services/presets/MoodSlotCache.h"
#include "services/presets/PresetFilenameUtils.h"
#include "common/UuidUtils.h"
#include "tests/presets/formats/FormatsTestSupport.h"
#include "tests/support/LocalHttpServer.h"

#include <algorithm>

using namespace formats;
using tessaly::test::HttpReply;

namespace
{
// The order fixes how the flag strings in these tests read: smooth, balanced, aggressive from left
// to right, so "010" means that the balanced mood alone is selected.
const char* const kMoodIds[] = {"mobile_mood_smooth", "mobile_mood_balanced", "mobile_mood_aggressive"};

// Gives each test a known starting sound and two factory entries whose values differ from it, so a
// number read from a saved mood shows where it came from: a knee width of 1.0 is the listener's,
// 3.5 is entry 3's and 4.5 is entry 11's.
class MoodPresets : public FormatsFixture
{
protected:
    MoodPresets()
    {
        // With cloud sync off, a forced generation finishes before the call returns. The cloud
        // fixture's constructor runs after this one and turns it on again.
        mainTree().state.setProperty("cloud_sync_mode", false, nullptr);
        // Entry 3 holds a release that entry 11 lacks.
        writeFactoryEntry(
            3, {{"kneeWidthSimpleLimiter1Slot1", 3.5}, {"releaseSimpleLimiter1Slot1", 333.0}, {"drive", 1.0}});
        writeFactoryEntry(11, {{"kneeWidthSimpleLimiter1Slot1", 4.5}, {"drive", 2.0}});
        setPlain(mainTree(), "kneeWidthSimpleLimiter1Slot1", 1.0f);
        setPlain(mainTree(), "releaseSimpleLimiter1Slot1", 100.0f);
        // Neither factory entry holds this threshold, so it shows what loading an entry does to a
        // value the entry does not name.
        setPlain(mainTree(), "thresholdLimiter2Slot1", -10.0f);
        // The scaled results follow from this value: 6.7 x 0.7328358 gives the 4.91 expected of
        // the smooth mood. The entries' own drives, 1.0 and 2.0, should not show up in a mood.
        setPlain(mainTree(), "drive", 6.7f);
    }

    static juce::File mobileFolder() { return PathConstants::getSharedMobileUserDirectory(); }

    // Goes from the slot to its cached uuid and from there to the file, so a cache entry that
    // matches no file gives null, as does a file whose text is not XML.
    static std::unique_ptr<juce::XmlElement> moodOf(int slot)
    {
        const auto file = MobileStateXml::findByUuid(MoodSlotCache::getSlot(slot).first);
        return file.existsAsFile() ? juce::parseXML(file.loadFileAsString()) : nullptr;
    }

    // Answers -999 when the mood or the attribute is missing. That is far from every expected
    // value, so the comparison fails with a readable number.
    static double limiterValue(int slot, const char* id)
    {
        const auto root = moodOf(slot);
        if (root == nullptr)
            return -999.0;
        return root->getChildByName("LIMITER_PARAMS")->getDoubleAttribute(id, -999.0);
    }

    // Lists folders as well as files, so anything left behind changes the count or the list. The
    // names are sorted because a directory scan promises no order.
    static std::vector<std::string> mobileFiles()
    {
        std::vector<std::string> names;
        for (const auto& f : mobileFolder().findChildFiles(juce::File::findFilesAndDirectories, false, "*"))
            names.push_back(f.getFileName().toStdString());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Reads the live parameters, not a saved file. They are floats, so a flag counts as set above
    // 0.5.
    std::string moodFlags()
    {
        std::string flags;
        for (const auto* id : kMoodIds)
            flags += plainOf(mainTree(), id) > 0.5f ? '1' : '0';
        return flags;
    }

    /** Generation, forced, with its answer. */
    std::vector<bool> generateForced()
    {
        // A list rather than a single bool shows a callback that came twice or not at all. The
        // callback holds a reference to this local, so the helper suits local generation alone:
        // with cloud sync the answer comes after this function has returned.
        std::vector<bool> answers;
        MoodPresetGenerator::generate(mainTree(), hearingTree(), router(), true,
                                      [&answers](bool ok) { answers.push_back(ok); });
        return answers;
    }
};

// Each case sets the drive anew and generates again over the files of the case before.
TEST_F(MoodPresets, TheDriveIsScaledFromTheCurrentDriveForBothMoods)
{
    // The smooth and aggressive values are the expected drives in slots 1 and 3; slot 2 must keep
    // the drive unscaled.
    struct Case
    {
        float drive;
        double smooth;
        double aggressive;
    };
    // The drive moves in steps of 0.01: 20 x 0.7328358 = 14.656716 is held as 14.66.
    const Case cases[] = {{6.7f, 4.91, 7.90}, {0.0f, 0.0, 0.0}, {20.0f, 14.656716, 20.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.drive);
        setPlain(mainTree(), "drive", c.drive);
        EXPECT_EQ(generateForced(), std::vector<bool>{true});
        // The tolerance is half a parameter step, which absorbs the rounding: 14.66 is 0.0033 away
        // from 14.656716.
        EXPECT_NEAR(limiterValue(1, "drive"), c.smooth, 0.005);
        EXPECT_NEAR(limiterValue(2, "drive"), c.drive, 1.0e-4);
        // The aggressive drive goes up, from 6.7 to 7.90, a factor of about 1.179. A drive of 20
        // would become about 23.6 and is held at 20.
        EXPECT_NEAR(limiterValue(3, "drive"), c.aggressive, 0.005);
        EXPECT_NEAR(plainOf(mainTree(), "drive"), c.drive, 1.0e-4f) << "the listener's drive is back";
    }
}

// The forced generation runs first, and the later regeneration of slot 3 builds on its files: the
// version of 2 and the unchanged file count depend on that order.
TEST_F(MoodPresets, GenerationMakesThreeMoodsAndPutsTheListenersSoundBack)
{
    auto& state = mainTree().state;
    // One property is set and the other removed, so the test covers both ways of restoring: a
    // value must come back, and a property that was absent must be absent again, not left behind
    // empty.
    state.setProperty("currentPresetName", "Mine", nullptr);
    state.removeProperty("currentPresetFilePath", nullptr);
    const auto before = valuesOfThreeTrees();

    // The flags have to be copied inside the callback, because by the time generate returns they
    // have already changed from "000" to "010".
    std::string flagsAtDone;
    MoodPresetGenerator::generate(mainTree(), hearingTree(), router(), true, [&](bool ok) {
        EXPECT_TRUE(ok);
        flagsAtDone = moodFlags();
    });
    EXPECT_EQ(flagsAtDone, "000") << "done is told before the mood flags change";
    EXPECT_EQ(moodFlags(), "010") << "the balanced mood is selected";

    // The three mood flags are taken out of both maps because generation changes them on purpose.
    // Everything else, the drive included, must match the snapshot.
    auto after = valuesOfThreeTrees();
    auto expected = before;
    for (const auto* id : kMoodIds)
    {
        after.erase(std::string("main/") + id);
        expected.erase(std::string("main/") + id);
    }
    EXPECT_EQ(after, expected) << "every parameter is back, apart from the mood flags";
    EXPECT_EQ(state["currentPresetName"].toString(), "Mine") << "the current-preset record is the listener's";
    EXPECT_FALSE(state.hasProperty("currentPresetFilePath"));

    // The smooth mood is entry 3 over the sound, the aggressive one entry 11 over what slot 1
    // left: entry 3's release passes into it.
    struct Expect
    {
        // One row for each saved mood. The attack field is compared with the
        // kneeWidthSimpleLimiter1Slot1 parameter, and the flags are those expected inside the
        // saved file.
        int slot;
        const char* name;
        double attack, release, threshold;
        const char* flags;
    };
    // The two factory moods show both outcomes for a parameter that an entry leaves out. The
    // threshold falls from -10 to 0 in each, while the release missing from entry 11 stays at the
    // 333 that entry 3 loaded.
    const Expect moods[] = {{1, "Smooth Mood", 3.5, 333.0, 0.0, "100"},
                            {2, "Balanced Mood", 1.0, 100.0, -10.0, "010"},
                            {3, "Aggressive Mood", 4.5, 333.0, 0.0, "001"}};
    for (const auto& m : moods)
    {
        SCOPED_TRACE(m.name);
        const auto [uuid, name] = MoodSlotCache::getSlot(m.slot);
        EXPECT_EQ(name, m.name);
        const auto root = moodOf(m.slot);
        // Has to be an ASSERT, since the lines after it dereference the document.
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->getTagName(), "MobilePreset");
        EXPECT_EQ(root->getStringAttribute("name"), m.name);
        EXPECT_EQ(root->getStringAttribute("preset_uuid"), uuid);
        // Nothing was cached or on disk for these slots before, so the first save starts the count
        // at 1.
        EXPECT_EQ(root->getStringAttribute("version"), "1");
        EXPECT_NE(root->getChildByName("EQ_PARAMS"), nullptr);
        EXPECT_NE(root->getChildByName("MacroRouterState"), nullptr);
        EXPECT_NEAR(limiterValue(m.slot, "kneeWidthSimpleLimiter1Slot1"), m.attack, 1.0e-4);
        EXPECT_NEAR(limiterValue(m.slot, "releaseSimpleLimiter1Slot1"), m.release, 1.0e-4);
        EXPECT_NEAR(limiterValue(m.slot, "thresholdLimiter2Slot1"), m.threshold, 1.0e-4);
        std::string flags;
        // These flags come from the file. Each file marks its own mood, so slot 3 reads "001"
        // although the live flags stand at "010".
        for (const auto* id : kMoodIds)
            flags += root->getChildByName("LIMITER_PARAMS")->getStringAttribute(id) == "1" ? '1' : '0';
        EXPECT_EQ(flags, m.flags);
        // The file found by uuid must also be the one whose name is built from the mood's name and
        // uuid, so both ways of locating a mood lead to one file.
        EXPECT_EQ(mobileFolder().getChildFile(PresetFilenameUtils::buildPresetXmlFilenameWithIdToken(m.name, uuid)),
                  MobileStateXml::findByUuid(uuid));
    }
    EXPECT_EQ(mobileFiles().size(), 3u);

    // A regenerated aggressive mood is entry 11 over the listener's sound; the flags stay.
    std::vector<bool> answers;
    // Slot 3 is made alone here, without entry 3 being loaded first. The release is therefore the
    // listener's 100 and not the 333 seen after the full generation.
    MoodPresetGenerator::regenerateSlotAsync(3, mainTree(), hearingTree(), router(),
                                             [&answers](bool ok) { answers.push_back(ok); });
    // The callback writes to this list from the message loop, so the list has to stay alive until
    // the pump below has seen the answer.
    EXPECT_TRUE(answers.empty()) << "the work is posted";
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_NEAR(limiterValue(3, "kneeWidthSimpleLimiter1Slot1"), 4.5, 1.0e-4);
    EXPECT_NEAR(limiterValue(3, "releaseSimpleLimiter1Slot1"), 100.0, 1.0e-4);
    // The slot keeps its identity when it is regenerated: its version goes from 1 to 2 and the
    // folder still holds three files.
    EXPECT_EQ(moodOf(3)->getStringAttribute("version"), "2");
    EXPECT_EQ(moodFlags(), "010");
    EXPECT_EQ(mobileFiles().size(), 3u);

    // A regeneration outside the three slots answers false at once.
    MoodPresetGenerator::regenerateSlotAsync(0, mainTree(), hearingTree(), router(),
                                             [&answers](bool ok) { answers.push_back(ok); });
    // No pumping comes before this check, which is what proves that the refusal is answered within
    // the call.
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}

// Uses the real installed presets in place of the two small entries that the fixture wrote.
TEST_F(MoodPresets, TheInstalledFactoryPresetsMakeTheMoodsOffline)
{
    // A fresh machine: only what the program installs, and no web service.
    PresetDirectoryManager::getFullStateDirectory(true).deleteRecursively();
    // The folder was emptied first, so the values read below cannot come from the fixture's own
    // entries 3 and 11.
    ASSERT_TRUE(FactoryPresets::installMissing().ok());
    AppState::getInstance().setOffline(true);
    // These two values differ from those of the installed presets, 0.6 and 0.7 for the link and 2
    // for the type, so each mood's source can be told apart.
    setPlain(mainTree(), "ch_link", 0.25f);
    setPlain(mainTree(), "typeLimiter2Slot1", 1.0f);

    EXPECT_EQ(generateForced(), std::vector<bool>{true});
    // AppState is a single shared instance, so the offline state must be undone here or it would
    // carry over into later tests.
    AppState::getInstance().setOffline(false);
    // Smooth from entry 3 ("Big_Bottoms"), aggressive from entry 11 ("Big_Bottoms_4X"), balanced
    // the listener's own; each keeps its scaled drive.
    EXPECT_NEAR(limiterValue(1, "ch_link"), 0.6, 1.0e-4);
    EXPECT_NEAR(limiterValue(1, "typeLimiter2Slot1"), 2.0, 1.0e-4);
    EXPECT_NEAR(limiterValue(2, "ch_link"), 0.25, 1.0e-4);
    EXPECT_NEAR(limiterValue(2, "typeLimiter2Slot1"), 1.0, 1.0e-4);
    EXPECT_NEAR(limiterValue(3, "ch_link"), 0.7, 1.0e-4);
    // The drive still starts from the fixture's 6.7, which is why the results equal those reached
    // with the small entries.
    EXPECT_NEAR(limiterValue(1, "drive"), 4.91, 0.005);
    EXPECT_NEAR(limiterValue(3, "drive"), 7.90, 0.005);
    EXPECT_NEAR(plainOf(mainTree(), "ch_link"), 0.25f, 1.0e-4f) << "the listener's sound is back";
    EXPECT_EQ(mobileFiles().size(), 3u);
}

// First checks how a factory file is looked up, then generates with no factory file at all.
TEST_F(MoodPresets, WithoutFactoryPresetsTheMoodsAreTheCurrentSound)
{
    PresetDirectoryManager::getFullStateDirectory(true).deleteRecursively();
    // A stand-in by base name is taken when the exact file is missing; entry 11's file never
    // stands in for entry 3.
    writeFile(PresetDirectoryManager::getFullStateDirectory(true).getChildFile(
                  "Big_Bottoms_4X [id=7b683cf9-161f-48a1-a691-9c5d57d6e63e].xml"),
              fullStateXml({{"kneeWidthSimpleLimiter1Slot1", 4.5}}));
    // The file present begins with "Big_Bottoms" too, so a plain prefix match would wrongly accept
    // it. The base name has to match as a whole, and no match gives an empty File.
    EXPECT_EQ(MoodPresetGenerator::findFactoryPreset(3), juce::File());
    const auto standIn = writeFile(PresetDirectoryManager::getFullStateDirectory(true).getChildFile(
                                       "Big_Bottoms [id=00000000-1111-4222-8333-444444444444].xml"),
                                   fullStateXml({{"kneeWidthSimpleLimiter1Slot1", 2.5}}));
    // The uuid in this file name is a different one; the base name "Big_Bottoms" is what makes it
    // acceptable.
    EXPECT_EQ(MoodPresetGenerator::findFactoryPreset(3), standIn);
    // An index outside the list is answered like a missing preset, with an empty File.
    EXPECT_EQ(MoodPresetGenerator::findFactoryPreset(-1), juce::File());
    EXPECT_EQ(MoodPresetGenerator::findFactoryPreset(12), juce::File());

    PresetDirectoryManager::getFullStateDirectory(true).deleteRecursively();
    EXPECT_EQ(generateForced(), std::vector<bool>{true});
    for (int slot = 1; slot <= 3; ++slot)
    {
        EXPECT_NEAR(limiterValue(slot, "kneeWidthSimpleLimiter1Slot1"), 1.0, 1.0e-4) << slot;
        // With its factory preset, slot 1 would hold 4.91 here. Scaling belongs to a loaded
        // preset, so all three slots keep 6.7.
        EXPECT_NEAR(limiterValue(slot, "drive"), 6.7, 1.0e-4) << "the drive is not scaled without a factory preset";
    }
}

// The saves form one chain in which each step relies on the cache and files left by the one
// before. The version of slot 1 runs 1, 2, 3, 4 and then starts again at 1 once its file is lost.
TEST_F(MoodPresets, LocalSavesKeepTheVersionAndUuidRules)
{
    const auto folder = mobileFolder();
    // The same text is passed to every save that expects XML, so the differing names, versions and
    // uuids in the files are written by the save itself.
    const auto xml = MobileStateXml::buildFromVTS(mainTree(), hearingTree(), router());
    auto fileOf = [&folder](const juce::String& name, const juce::String& uuid) {
        return folder.getChildFile(PresetFilenameUtils::buildPresetXmlFilenameWithIdToken(name, uuid));
    };

    // Two saves of a slot under one name: one file, one uuid, version 1 then 2.
    ASSERT_TRUE(MoodPresetGenerator::saveMoodSlotLocal(1, "Smooth Mood", xml));
    const auto uuid = MoodSlotCache::getSlot(1).first;
    ASSERT_TRUE(UuidUtils::isValidUuid(uuid));
    // The uuid must be stored in lower case; the comparison is between exact strings.
    EXPECT_EQ(uuid, uuid.toLowerCase());
    ASSERT_TRUE(MoodPresetGenerator::saveMoodSlotLocal(1, "Smooth Mood", xml));
    EXPECT_EQ(MoodSlotCache::getSlot(1).first, uuid);
    EXPECT_EQ(mobileFiles(), std::vector<std::string>{fileOf("Smooth Mood", uuid).getFileName().toStdString()});
    auto root = juce::parseXML(fileOf("Smooth Mood", uuid).loadFileAsString());
    EXPECT_EQ(root->getStringAttribute("version"), "2");
    EXPECT_TRUE(root->getStringAttribute("client_updated_at").endsWith("+02:00"));
    EXPECT_TRUE(fileOf("Smooth Mood", uuid).loadFileAsString().contains("\r\n"));

    // Under a new name the file moves, the uuid stays and the version counts on.
    ASSERT_TRUE(MoodPresetGenerator::saveMoodSlotLocal(1, " Calm ", xml));
    // The cache keeps the name with its surrounding spaces, just as the file's name attribute
    // does.
    EXPECT_EQ(MoodSlotCache::getSlot(1), std::make_pair(uuid, juce::String(" Calm ")));
    EXPECT_EQ(mobileFiles(), std::vector<std::string>{fileOf(" Calm ", uuid).getFileName().toStdString()});
    root = juce::parseXML(fileOf(" Calm ", uuid).loadFileAsString());
    EXPECT_EQ(root->getStringAttribute("name"), " Calm ") << "the name is kept as given";
    EXPECT_EQ(root->getStringAttribute("version"), "3");

    // A file of the new name exists already: it is rewritten and the old one goes.
    writeFile(fileOf("Deep", uuid), "<MobilePreset name=\"Someone\" version=\"9\"/>");
    ASSERT_TRUE(MoodPresetGenerator::saveMoodSlotLocal(1, "Deep", xml));
    EXPECT_EQ(mobileFiles(), std::vector<std::string>{fileOf("Deep", uuid).getFileName().toStdString()});
    // The count continues from the slot's own cached file, 3 + 1 = 4. The 9 in the file that stood
    // at the target name is ignored, which would have given 10.
    EXPECT_EQ(juce::parseXML(fileOf("Deep", uuid).loadFileAsString())->getStringAttribute("version"), "4");

    // The cached file is gone and no file carries the name: a new uuid, version 1.
    fileOf("Deep", uuid).deleteFile();
    ASSERT_TRUE(MoodPresetGenerator::saveMoodSlotLocal(1, "Fresh", xml));
    const auto fresh = MoodSlotCache::getSlot(1).first;
    EXPECT_NE(fresh, uuid);
    EXPECT_EQ(juce::parseXML(fileOf("Fresh", fresh).loadFileAsString())->getStringAttribute("version"), "1");

    // A file found by name with a malformed uuid: a new uuid, and the old file gives way.
    writeFile(folder.getChildFile("old bright.xml"),
              "<MobilePreset name=\"Bright\" preset_uuid=\"12345\" version=\"abc\"><LIMITER_PARAMS/></MobilePreset>");
    // Slot 3 has nothing cached yet, so the save falls back to looking for the name. It matches
    // the name attribute "Bright", not the file name, which is "old bright.xml".
    ASSERT_TRUE(MoodPresetGenerator::saveMoodSlotLocal(3, "Bright", xml));
    const auto bright = MoodSlotCache::getSlot(3).first;
    EXPECT_TRUE(UuidUtils::isValidUuid(bright));
    EXPECT_FALSE(folder.getChildFile("old bright.xml").exists());
    root = juce::parseXML(fileOf("Bright", bright).loadFileAsString());
    EXPECT_EQ(root->getStringAttribute("version"), "1") << "a version that is not a number counts as 0";
    // The text was built while no mood was selected, so the flag comes from the save, which marks
    // the mood of the slot it writes.
    EXPECT_EQ(root->getChildByName("LIMITER_PARAMS")->getStringAttribute("mobile_mood_aggressive"), "1");

    // Text that is not XML is written unchanged.
    ASSERT_TRUE(MoodPresetGenerator::saveMoodSlotLocal(2, "Raw", "not xml at all"));
    // Such text has no root element to carry a name, version or uuid, so the slot's identity rests
    // on the file name and the cache alone.
    EXPECT_EQ(fileOf("Raw", MoodSlotCache::getSlot(2).first).loadFileAsString(), "not xml at all");
}

// A good save comes first, so that there is a cache entry for the failed one to leave alone.
TEST_F(MoodPresets, AFileThatCannotBeWrittenIsReportedAndTheCacheKeepsItsEntry)
{
    const auto xml = MobileStateXml::buildFromVTS(mainTree(), hearingTree(), router());
    ASSERT_TRUE(MoodPresetGenerator::saveMoodSlotLocal(2, "Balanced Mood", xml));
    const auto cached = MoodSlotCache::getSlot(2);

    // A file where the mobile folder belongs.
    mobileFolder().deleteRecursively();
    // A plain file at this path makes writing inside the folder impossible without relying on
    // access rights.
    writeFile(mobileFolder(), "not a folder");
    EXPECT_FALSE(MoodPresetGenerator::saveMoodSlotLocal(2, "Balanced Mood", xml));
    EXPECT_EQ(MoodSlotCache::getSlot(2), cached);
    // The file in the way must survive: a failed save may not delete or overwrite it to make room.
    EXPECT_EQ(mobileFolder().loadFileAsString(), "not a folder");

    EXPECT_EQ(generateForced(), std::vector<bool>{false}) << "generation reports the slots it could not write";
    // The balanced mood is selected even though no slot could be written; a false answer does not
    // mean that the flags were left alone.
    EXPECT_EQ(moodFlags(), "010");

    std::vector<bool> answers;
    // The posted route must pass the write failure on to its callback as well.
    MoodPresetGenerator::regenerateSlotAsync(1, mainTree(), hearingTree(), router(),
                                             [&answers](bool ok) { answers.push_back(ok); });
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers, std::vector<bool>{false});
}

// Adds one condition at a time, so the order of the steps matters. Generation stops being needed
// once this device has a cached slot and an xml file lies directly in the mobile folder.
TEST_F(MoodPresets, GenerationIsNeededOnlyWithoutCachedSlotsOrMoodFiles)
{
    EXPECT_TRUE(MoodPresetGenerator::needsGeneration()) << "nothing cached";
    MoodSlotCache::setDeviceSlot("0f1e2d3c-4b5a-4968-8776-655443322110", 1, "someone-elses", "Smooth Mood");
    EXPECT_TRUE(MoodPresetGenerator::needsGeneration()) << "only another device's slot";

    // Without a device argument the entry belongs to this device. One cached slot of the three is
    // enough for this half of the condition.
    MoodSlotCache::setSlot(2, "11111111-2222-4333-8444-555555555555", "Balanced Mood");
    EXPECT_TRUE(MoodPresetGenerator::needsGeneration()) << "no mobile folder";
    ASSERT_TRUE(PathConstants::createFolder(mobileFolder()));
    writeFile(mobileFolder().getChildFile("notes.txt"), "x");
    writeFile(mobileFolder().getChildFile("deeper/mood.xml"), "<MobilePreset/>");
    EXPECT_TRUE(MoodPresetGenerator::needsGeneration()) << "no xml file directly in the folder";

    // The content is not preset XML and still counts: the check looks at the file's presence and
    // extension, not at what it holds.
    writeFile(mobileFolder().getChildFile("anything.xml"), "not even a preset");
    EXPECT_FALSE(MoodPresetGenerator::needsGeneration());

    // Not forced and not needed: nothing changes, nothing is written, done is never called.
    const auto before = statetest::pictureOf(*processor).values;
    const auto files = mobileFiles();
    bool called = false;
    MoodPresetGenerator::generate(mainTree(), hearingTree(), router(), false, [&called](bool) { called = true; });
    // Gives any work that was posted by mistake time to run before the checks below.
    tessaly::test::pumpFor(20);
    EXPECT_FALSE(called);
    EXPECT_EQ(mobileFiles(), files);
    EXPECT_EQ(statetest::pictureOf(*processor).values, before);

    // Asynchronous generation without cloud sync runs later on the message thread.
    mobileFolder().getChildFile("anything.xml").deleteFile();
    // Removing the one xml file makes generation needed again, although slot 2 is still cached.
    MoodPresetGenerator::generateAsync(mainTree(), hearingTree(), router());
    EXPECT_TRUE(MoodSlotCache::getSlot(1).first.isEmpty()) << "nothing happens before the message loop runs";
    // Slot 3 was not cached before, so its entry appearing is proof that the posted generation
    // ran.
    ASSERT_TRUE(tessaly::test::pumpUntil([] { return MoodSlotCache::getSlot(3).first.isNotEmpty(); }));
    EXPECT_EQ(moodFlags(), "010");
}

// Covers both posted entries. The first has a callback that must still be answered; the second has
// none, so its cancellation shows in the missing folder and the empty cache.
TEST_F(MoodPresets, PostedWorkIsSkippedOnceTheProcessorIsGone)
{
    auto& main = mainTree();
    std::vector<bool> answers;
    MoodPresetGenerator::regenerateSlotAsync(1, main, hearingTree(), router(),
                                             [&answers](bool ok) { answers.push_back(ok); });
    MoodPresetGenerator::generateAsync(main, hearingTree(), router());
    // The trees go with the processor while both pieces of work are still waiting. They must
    // notice this when they run and not touch the references they were given.
    processor.reset();
    tessaly::test::pumpFor(50);
    EXPECT_EQ(answers, std::vector<bool>{false}) << "the caller still hears of the cancelled regeneration";
    EXPECT_FALSE(mobileFolder().exists());
    EXPECT_TRUE(MoodSlotCache::getSlot(1).first.isEmpty());
}

// ---- with cloud sync, against the local server ---------------------------------------------------

class CloudMoodPresets : public MoodPresets
{
protected:
    // Points the program at the local server, signs in and sets default answers under which every
    // save succeeds. Tests then replace single routes by their exact path.
    CloudMoodPresets()
    {
        programHome().set("TESSALY_API_BASE_URL", server.baseUrl());
        TempSession::setToken("test-token");
        AppState::getInstance().setLoggedIn(true);
        mainTree().state.setProperty("cloud_sync_mode", true, nullptr);
        server.on("POST", "/api/v1/presets/create", HttpReply::json(200, R"({"success": true, "version": 1})"));
        server.onRegex("POST", R"(/api/v1/presets/subpreset/by-uuid/[^/]+/update)",
                       HttpReply::json(200, R"({"success": true})"));
        server.onRegex("PUT", R"(/api/v1/devices/by-uuid/[^/]+/mood-slots/\d)", HttpReply::json(200, "{}"));
        // The default is an empty list of moods, so a download in a test that sets nothing else
        // leaves the mobile folder empty.
        server.onRegex("GET", R"(/api/v1/devices/by-uuid/[^/]+/mood-presets)",
                       HttpReply::json(200, R"({"presets": []})"));
    }

    ~CloudMoodPresets() override
    {
        // Lets answers still under way arrive while the server and the token are in place, before
        // the settings are put back.
        tessaly::test::pumpFor(20);
        TempSession::setToken({});
        programHome().set("TESSALY_API_BASE_URL", "http://127.0.0.1:9/");
    }

    // The method must match exactly, the path just has to contain the fragment. The slash at the
    // end of "/mood-slots/" picks the calls for single slots and leaves out the list at
    // "/mood-slots".
    std::vector<tessaly::test::RecordedRequest> requests(const std::string& method, const std::string& fragment) const
    {
        std::vector<tessaly::test::RecordedRequest> found;
        for (const auto& r : server.requests())
            if (r.method == method && r.path.find(fragment) != std::string::npos)
                found.push_back(r);
        return found;
    }

    std::string devicePath() const { return "/api/v1/devices/by-uuid/" + ClientDeviceId::getOrCreate().toStdString(); }

    // Being a member, it exists before the constructor body asks for its address and outlives the
    // destructor body, so it can still answer during the last pump.
    tessaly::test::LocalHttpServer server;
};

// Runs the same generation three times, changing only the status returned when slot 2 is linked.
// The other two slots succeed each time, so slot 2 alone decides the answer.
TEST_F(CloudMoodPresets, ThreeSavesGoOutAndAConflictCountsAsDone)
{
    struct Case
    {
        const char* label;
        int statusOfSlot2Link;
        bool expected;
    };
    const Case cases[] = {{"all linked", 200, true}, {"a conflict", 409, true}, {"a server error", 500, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The counts below are for one case, so the requests of the case before must be dropped.
        server.clearRequests();
        server.on("PUT", devicePath() + "/mood-slots/2", HttpReply::json(c.statusOfSlot2Link, "{}"));

        std::vector<bool> answers;
        MoodPresetGenerator::generate(mainTree(), hearingTree(), router(), true,
                                      [&answers](bool ok) { answers.push_back(ok); });
        // The order is the reverse of local generation: there the callback comes before the flags
        // change, here the flags change while the saves are still out.
        EXPECT_EQ(moodFlags(), "010") << "the flags change before any answer";
        EXPECT_TRUE(answers.empty());
        for (int slot = 1; slot <= 3; ++slot)
            EXPECT_TRUE(MobileStateXml::findByUuid(MoodSlotCache::getSlot(slot).first).existsAsFile())
                << "the local file is written first, slot " << slot;

        ASSERT_TRUE(tessaly::test::pumpUntil([&] { return !answers.empty(); }, 10000));
        // Pumps a little longer so that a second, unwanted answer would show up in the list.
        tessaly::test::pumpFor(30);
        EXPECT_EQ(answers, std::vector<bool>{c.expected});
        // The download starts after the answer, so it has to be waited for here. Otherwise it
        // could remove the files that the next case has just written.
        if (c.statusOfSlot2Link == 409)
        {
            // The conflict brings the service's moods down: here none, so the folder empties.
            EXPECT_TRUE(tessaly::test::pumpUntil(
                [] { return mobileFolder().getNumberOfChildFiles(juce::File::findFiles, "*.xml") == 0; }, 10000));
            EXPECT_EQ(requests("GET", "/mood-presets").size(), 1u);
        }

        const auto links = requests("PUT", "/mood-slots/");
        ASSERT_EQ(links.size(), 3u);
        std::vector<std::string> paths;
        for (const auto& l : links)
            paths.push_back(l.path);
        // The three saves may reach the server in any order, so the paths are compared sorted.
        std::sort(paths.begin(), paths.end());
        EXPECT_EQ(paths, (std::vector<std::string>{devicePath() + "/mood-slots/1", devicePath() + "/mood-slots/2",
                                                   devicePath() + "/mood-slots/3"}));
        // The text is matched exactly, including the space after the colon.
        for (const auto& l : links)
            EXPECT_NE(l.body.find("\"force\": true"), std::string::npos) << l.body;
        // The fragment covers both the create and the update route, so each slot counts once
        // whichever of the two its save used.
        EXPECT_EQ(requests("POST", "/api/v1/presets/").size(), 3u);
    }
}

// Two halves with opposite outcomes: the service names a stored mood and it is downloaded, or it
// names none and the moods are made here and sent.
TEST_F(CloudMoodPresets, AsynchronousGenerationDownloadsWhenTheServiceNamesSlots)
{
    const juce::String serviceUuid = "5e4d3c2b-1a09-4876-9543-210fedcba987";
    // The first route says which slots hold a preset and decides between downloading and
    // generating. The second one, below, delivers the XML itself.
    server.on("GET", devicePath() + "/mood-slots",
              HttpReply::json(200, R"([{"slot_index": 1, "mobile_state_preset_uuid": ")" + serviceUuid.toStdString()
                                       + R"(", "preset_name": "Smooth Mood"}])"));
    server.on("GET", devicePath() + "/mood-presets",
              HttpReply::json(
                  200, R"({"presets": [{"uuid": ")" + serviceUuid.toStdString()
                           + R"(", "slot_index": 1, "subpreset_xml": "<MobilePreset name=\"From service\"/>"}]})"));
    // This file belongs to no mood on the service. The download clears it away, and its
    // disappearance tells the test that the answer was applied.
    writeFile(mobileFolder().getChildFile("stale.xml"), "<MobilePreset/>");

    MoodPresetGenerator::generateAsync(mainTree(), hearingTree(), router());
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return !requests("GET", "/mood-presets").empty(); }, 10000));
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return !mobileFolder().getChildFile("stale.xml").exists(); }, 10000));
    tessaly::test::pumpFor(30);
    EXPECT_TRUE(requests("POST", "/api/v1/presets/").empty()) << "nothing is generated";
    // The file is named after the slot number and the service's uuid, not after "Smooth Mood" in
    // the slot list or "From service" in the XML.
    EXPECT_EQ(mobileFiles(), std::vector<std::string>{"Mood 1 [id=" + serviceUuid.toStdString() + "].xml"});
    // A download selects no mood, unlike a generation, which ends with "010".
    EXPECT_EQ(moodFlags(), "000");

    // No slot with a preset on the service (and none cached here): the moods are generated and
    // saved there.
    MoodSlotCache::getCacheFile().deleteFile();
    mobileFolder().deleteRecursively();
    server.clearRequests();
    // The service lists slot 2 but gives no preset uuid for it, so the slot does not count as
    // filled.
    server.on("GET", devicePath() + "/mood-slots", HttpReply::json(200, R"([{"slot_index": 2}])"));
    MoodPresetGenerator::generateAsync(mainTree(), hearingTree(), router());
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return requests("PUT", "/mood-slots/").size() == 3; }, 10000));
    EXPECT_TRUE(requests("GET", "/mood-presets").empty());
    EXPECT_EQ(moodFlags(), "010");
}

// Both saves go to the device chosen in the state instead of this machine's own, and a conflict
// and a server error must be told apart.
TEST_F(CloudMoodPresets, RegenerationSavesToTheSelectedDevice)
{
    const juce::String other = "a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d";
    mainTree().state.setProperty("selected_device_uuid", other, nullptr);
    // This route exists for the chosen device alone. A call to any other device would meet the
    // general route and its 200, so the path is checked separately below.
    server.on("PUT", "/api/v1/devices/by-uuid/" + other.toStdString() + "/mood-slots/3", HttpReply::json(409, "{}"));

    std::vector<bool> answers;
    MoodPresetGenerator::regenerateSlotAsync(3, mainTree(), hearingTree(), router(),
                                             [&answers](bool ok) { answers.push_back(ok); });
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return !answers.empty(); }, 10000));
    EXPECT_EQ(answers, std::vector<bool>{true}) << "a conflict counts as stored";
    const auto links = requests("PUT", "/mood-slots/");
    // Regenerating one slot links that slot only; a full generation would send three.
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].path, "/api/v1/devices/by-uuid/" + other.toStdString() + "/mood-slots/3");

    server.on("PUT", "/api/v1/devices/by-uuid/" + other.toStdString() + "/mood-slots/1", HttpReply::json(500, "down"));
    MoodPresetGenerator::regenerateSlotAsync(1, mainTree(), hearingTree(), router(),
                                             [&answers](bool ok) { answers.push_back(ok); });
    // The list keeps the first answer, so the second regeneration has finished when there are two.
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return answers.size() == 2; }, 10000));
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}
} // namespace
