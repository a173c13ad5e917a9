/*
 * Checks how saving a preset settles its name, its group and the file it lands in. The first two
 * tests call pure functions; the rest work on a real presets folder under a temporary home. The
 * fixture seeds that folder with files, runs plan, setHeader and write in that order on one shared
 * target, then parses the result back from disk. The folder's contents before the plan are the
 * real input, so each case starts from an emptied folder.
 */
#include "services/presets/PresetSavePlan.h"
#include "services/presets/PresetService.h"
#include "common/UuidUtils.h"
#include "tests/common/TempHome.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
TEST(PresetSaveName, RefusesEmptyNamesAndEachReservedCharacter)
{
    EXPECT_EQ(PresetSavePlan::checkName(""), PresetSavePlan::NameProblem::empty);
    for (const char* name : {"Night", " Night ", "Night Bass 2", "Ünïcode-name_1.0"})
    {
        // The last name holds non-ASCII bytes, and juce::String's plain const char* constructor
        // expects ASCII, so the bytes are wrapped as UTF-8.
        EXPECT_EQ(PresetSavePlan::checkName(juce::CharPointer_UTF8(name)), PresetSavePlan::NameProblem::none) << name;
    }
    for (const char reserved : {'/', '<', '>', ':', '"', '|', '?', '*', '\\'})
    {
        // The character sits in the middle, as in "Ni/ght", so a check of only the ends of the
        // name would not pass.
        EXPECT_EQ(PresetSavePlan::checkName(juce::String("Ni") + juce::String::charToString(reserved) + "ght"),
                  PresetSavePlan::NameProblem::invalidCharacters)
            << reserved;
    }
}

TEST(PresetSaveType, MapsTypesToGroupsAndLimiterCounterparts)
{
    struct Case
    {
        const char* type;
        // Picks the _L1 or _L2 suffix for limiter types: "simple" with false gives SIMPLE_L2.
        // Types without stages ignore it, as DRIVE_REDUCTION shows with both values, and a type
        // that already ends in _L1 gets no second suffix.
        bool stage1;
        const char* group;
        // Empty means the group has no partner to keep in step.
        const char* counterpart;
    };
    const Case cases[] = {
        {"simple", false, "SIMPLE_L2", "SIMPLE_L1"},
        {"SIMPLE", true, "SIMPLE_L1", "SIMPLE_L2"},
        {"Onyr_Pass1", true, "ONYR_PASS1_L1", "ONYR_PASS1_L2"},
        {"STANDARD", false, "STANDARD_L2", "STANDARD_L1"},
        {"enhanced", true, "ENHANCED_L1", "ENHANCED_L2"},
        {"drive_reduction_editor", true, "DRIVE_REDUCTION", ""},
        {"DRIVE_REDUCTION", false, "DRIVE_REDUCTION", ""},
        {"postdspeq", true, "POSTDSPEQ", ""},
        {"full_state", true, "FULL_STATE", ""},
        {"EQ_FULL", true, "EQ_FULL", ""},
        {"mbe_low", true, "MBE_LOW", ""},
        {"SOFT_MVP2", false, "SOFT_MVP2", ""},
        {"CROSSFEED", false, "CROSSFEED", ""},
        {"GRAPHS_SPLIT", false, "GRAPHS_SPLIT", ""},
        {"ADAPT_IN", true, "ADAPT_IN", ""},
        {"SIMPLE_L1", true, "SIMPLE_L1", "SIMPLE_L2"},
    };
    for (const auto& c : cases)
    {
        const auto group = PresetSavePlan::groupIdForType(c.type, c.stage1);
        EXPECT_EQ(group, c.group) << c.type;
        EXPECT_EQ(PresetSavePlan::syncedCounterpartGroup(group), c.counterpart) << c.type;
    }
}

// The members are public because the case lambdas reach them through a PresetSaveTarget reference,
// which protected access would not allow from the derived test class.
class PresetSaveTarget : public ::testing::Test
{
public:
    static constexpr const char* mine = "11111111-2222-4333-8444-555555555555";
    static constexpr const char* other = "99999999-2222-4333-8444-555555555555";

    juce::File folder() const { return home.root.getChildFile("presets"); }

    // File name and stored name are separate arguments, so a preset can sit under a leaf that no
    // longer matches it. An empty uuid leaves the attribute out.
    juce::File put(const juce::String& leaf, const juce::String& name, const juce::String& uuid, int version)
    {
        folder().createDirectory();
        juce::XmlElement root("PARAMETERS");
        root.setAttribute("name", name);
        if (uuid.isNotEmpty())
            root.setAttribute("preset_uuid", uuid);
        root.setAttribute("version", version);
        const auto file = folder().getChildFile(leaf);
        // EXPECT is used because gtest's ASSERT macros need a function returning void.
        EXPECT_TRUE(PresetService::writePresetFile(file, root));
        return file;
    }

    // Plans and writes a save of "Night" with a marker, answering where the new text landed.
    juce::File save(bool duplicateRule, PresetSavePlan::Target& target)
    {
        target = PresetSavePlan::plan(folder(), "Night", duplicateRule);
        juce::XmlElement root("PARAMETERS");
        PresetSavePlan::setHeader(root, target, "Night", "", "User preset", "SIMPLE_L1");
        // Seeded files lack this attribute, so it proves that the text found later is the newly
        // written one.
        root.setAttribute("marker", "new");
        EXPECT_TRUE(PresetSavePlan::write(target, root));
        return target.file;
    }

    int count() const { return folder().getNumberOfChildFiles(juce::File::findFiles, "*"); }

    tessaly::test::TempHome home;
};

TEST_F(PresetSaveTarget, ChoosesTheFileAndKeepsIdentity)
{
    const juce::String named = juce::String("Night [id=") + mine + "].xml";
    struct Case
    {
        const char* what;
        std::function<void(PresetSaveTarget&)> setUp;
        // When true, the save may move to the leaf built from name and uuid; when false, it stays
        // in the file it found.
        bool duplicateRule;
        juce::String landedLeaf; // empty: a new file named with a fresh uuid
        int version;
        int filesAfter;
    };
    // The version is 1 when nothing is found and otherwise continues from what was there. In the
    // last case the uuid is replaced, yet the version still goes from 3 to 4 and old.xml
    // disappears.
    const Case cases[] = {
        {"no preset of that name", [](PresetSaveTarget&) {}, true, "", 1, 1},
        {"the preset under its own name", [&](PresetSaveTarget& t) { t.put(named, "Night", mine, 4); }, true, named, 5,
         1},
        {"the preset under an old name moves", [&](PresetSaveTarget& t) { t.put("old.xml", "Night", mine, 2); }, true,
         named, 3, 1},
        {"an older copy with the same uuid holds the name",
         [&](PresetSaveTarget& t) {
             // Both files share a uuid, so the holder of the name counts as a copy and is
             // overwritten. The version passes the higher of the two, max(2, 6) + 1 = 7, and
             // old.xml is removed.
             t.put("old.xml", "Night", mine, 2);
             t.put(named, "Older", mine, 6);
         },
         true, named, 7, 1},
        {"another preset holds the name",
         [&](PresetSaveTarget& t) {
             // The holder has a different uuid and must survive, so the save stays in old.xml and
             // only goes from 2 to 3.
             t.put("old.xml", "Night", mine, 2);
             t.put(named, "Other", other, 6);
         },
         true, "old.xml", 3, 2},
        {"full state keeps the found file",
         [&](PresetSaveTarget& t) {
             t.put("old.xml", "Night", mine, 2);
             t.put(named, "Older", mine, 6);
         },
         false, "old.xml", 3, 2},
        {"a preset without a valid uuid gets a new one",
         [&](PresetSaveTarget& t) { t.put("old.xml", "Night", "broken", 3); }, true, "", 4, 1},
    };
    for (const auto& c : cases)
    {
        folder().deleteRecursively();
        folder().createDirectory();
        c.setUp(*this);
        PresetSavePlan::Target target;
        const auto landed = save(c.duplicateRule, target);

        const auto root = PresetService::parsePresetFile(landed);
        ASSERT_NE(root, nullptr) << c.what;
        EXPECT_EQ(root->getStringAttribute("marker"), "new") << c.what;
        EXPECT_EQ(root->getIntAttribute("version"), c.version) << c.what;
        EXPECT_EQ(root->getStringAttribute("description"), "User preset") << c.what;
        EXPECT_EQ(root->getStringAttribute("category"), "SIMPLE_L1") << c.what;
        const auto uuid = root->getStringAttribute("preset_uuid");
        EXPECT_TRUE(UuidUtils::isValidUuid(uuid)) << c.what;
        // The fresh uuid can't be known beforehand, so the expected leaf is built from the one in
        // the file. This also checks that file name and attribute agree.
        const auto expectedLeaf = c.landedLeaf.isNotEmpty() ? c.landedLeaf : "Night [id=" + uuid + "].xml";
        EXPECT_EQ(landed.getFileName(), expectedLeaf) << c.what;
        EXPECT_EQ(count(), c.filesAfter) << c.what;
    }
}

TEST_F(PresetSaveTarget, AFailedWriteKeepsTheOldFile)
{
    const auto old = put("old.xml", "Night", mine, 2);
    auto target = PresetSavePlan::plan(folder(), "Night", true);
    // Without a pending removal the test would prove nothing: the old file is at risk only when
    // the save moves elsewhere.
    ASSERT_EQ(target.removeAfterWrite, old);
    // A folder standing at the target name makes the write fail.
    ASSERT_TRUE(target.file.createDirectory());
    juce::XmlElement root("PARAMETERS");
    EXPECT_FALSE(PresetSavePlan::write(target, root));
    ASSERT_TRUE(old.existsAsFile());
    EXPECT_EQ(PresetService::parsePresetFile(old)->getIntAttribute("version"), 2);
}
} // namespace
