/*
 * Checks how the assignment JSON is built from a folder of factory presets, and when an existing
 * file is kept, upgraded or replaced. The tests put files into a factory folder in a temporary
 * home, pass that folder to buildFactoryDefaults or ensureExistsWithDefaults, and inspect the
 * resulting JSON. Slots are numbered from 1 while the JSON arrays count from 0, so lookups
 * subtract one. Expected preset names are taken from SLOT_FILENAMES without their extension.
 */
#include "services/presets/PresetAssignmentFile.h"

#include "common/DefaultPresetSlots.h"
#include "common/StoredFile.h"
#include "tests/common/TempHome.h"

#include <gtest/gtest.h>

namespace
{
using namespace PathConstants::DefaultPresetSlots;

class PresetAssignment : public ::testing::Test
{
protected:
    juce::File factory() const { return home.root.getChildFile("factory"); }

    void addFactoryFile(const juce::String& name)
    {
        factory().createDirectory();
        // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test
        // runs on.
        ASSERT_TRUE(factory().getChildFile(name).replaceWithText("<PARAMETERS/>"));
    }

    // Slot must be at least 1, as only the upper end is checked. A missing "slots" member, one
    // that is not an array, or a list shorter than slot gives a void value, which callers see as
    // no preset.
    static juce::var slotPreset(const juce::var& content, int slot)
    {
        const auto* slots = content["slots"].getArray();
        if (slots == nullptr || slots->size() < slot)
            return {};
        return (*slots)[slot - 1]["preset"];
    }

    // Text that does not parse gives a void value, so the checks on its members then fail instead
    // of crashing.
    juce::var readFile() const { return juce::JSON::parse(PresetAssignmentFile::getFile().loadFileAsString()); }

    // The factory folder is passed in: the limiter tree's own is fixed by its first use in the
    // program, which a folder test of its own checks.

    tessaly::test::TempHome home;
};

TEST_F(PresetAssignment, DefaultsNameEachSlotsFactoryFile)
{
    for (const auto* name : SLOT_FILENAMES)
        addFactoryFile(name);

    const auto content = PresetAssignmentFile::buildFactoryDefaults(factory());
    EXPECT_EQ((int) content["config_version"], 3);
    EXPECT_FALSE((bool) content["user_modified"]);
    ASSERT_EQ(content["slots"].size(), 12);
    for (int slot = 1; slot <= 12; ++slot)
    {
        EXPECT_EQ((int) content["slots"][slot - 1]["slot"], slot);
        // The stored name is the file name without its extension, so "Trap_Grit [id=...].xml"
        // becomes "Trap_Grit [id=...]".
        EXPECT_EQ(slotPreset(content, slot).toString(),
                  juce::String(SLOT_FILENAMES[(size_t) slot - 1]).upToLastOccurrenceOf(".xml", false, false));
    }
    ASSERT_EQ(content["simple_slots"].size(), 3);
    // The second number is a slot number counted from 1, not an array index: "Intense" draws on
    // slot 12, the last one.
    const std::pair<const char*, int> simple[] = {{"Calm", 2}, {"Natural", 6}, {"Intense", 12}};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(content["simple_slots"][i]["label"].toString(), simple[i].first);
        EXPECT_EQ((int) content["simple_slots"][i]["source_slot"], simple[i].second);
    }

    // The members in the order the file is written, on several lines.
    const auto text = juce::JSON::toString(content, false);
    EXPECT_LT(text.indexOf("config_version"), text.indexOf("user_modified"));
    // The quotes in the search text make it match the key "slots" and not the tail of
    // "simple_slots".
    EXPECT_LT(text.indexOf("user_modified"), text.indexOf("\"slots\""));
    EXPECT_LT(text.indexOf("\"slots\""), text.indexOf("simple_slots"));
    EXPECT_TRUE(text.containsChar('\n'));
}

TEST_F(PresetAssignment, MissingFactoryFilesLeaveNullSlotsAndPrefixNeedsTheIdToken)
{
    // The folder exists but is empty, so what is tested is missing files and not a missing folder.
    factory().createDirectory();
    auto content = PresetAssignmentFile::buildFactoryDefaults(factory());
    ASSERT_EQ(content["slots"].size(), 12);
    EXPECT_EQ(content["simple_slots"].size(), 3);
    for (int slot = 1; slot <= 12; ++slot)
    {
        EXPECT_TRUE(slotPreset(content, slot).isVoid() || slotPreset(content, slot).isUndefined()) << slot;
    }
    // An empty slot keeps its "preset" key with an explicit null; the key is not dropped.
    EXPECT_TRUE(juce::JSON::toString(content, false).contains("\"preset\": null"));

    // This name begins with "Trap_Grit", but "_2" follows where the " [id=" token should, so slot
    // 2 stays empty.
    addFactoryFile("Trap_Grit_2 [id=aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee].xml");
    addFactoryFile("Big_Bottoms_4X [id=7b683cf9-161f-48a1-a691-9c5d57d6e63e].xml");
    content = PresetAssignmentFile::buildFactoryDefaults(factory());
    EXPECT_FALSE(slotPreset(content, 2).isString());
    EXPECT_FALSE(slotPreset(content, 4).isString()); // slot 12's file is not slot 4's
    EXPECT_TRUE(slotPreset(content, 12).isString());

    // The id is the same as in the rejected file; only the part before the token differs, and now
    // slot 2 accepts it. The content has to be built again because it reflects the folder at the
    // time of the call.
    addFactoryFile("Trap_Grit [id=aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee].xml");
    content = PresetAssignmentFile::buildFactoryDefaults(factory());
    EXPECT_EQ(slotPreset(content, 2).toString(), "Trap_Grit [id=aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee]");
}

TEST_F(PresetAssignment, EnsureReplacesUpgradesOrKeepsTheFile)
{
    const juce::String userSlots = R"("slots": [{"slot": 1, "preset": "Mine"}])";
    struct Case
    {
        const char* name;
        juce::String before; // the file's text, or empty for no file
        bool untouched;      // the file keeps its exact text
        int version;         // config_version afterwards
        bool keepsUserSlots; // slot 1 still names "Mine"
        bool keptUnreadable; // the old text is in preset_assignment.json.unreadable
    };
    // A file below version 3 is rewritten, and "user_modified" decides whether its slots survive;
    // a missing version counts as old. Text "5" is read as 5 and the file stays as it is, even
    // with no edit flag, while 2.9 becomes 2 and is replaced. Version 7 stays although its slot
    // list is empty. Text that is not a JSON object is replaced, with the old text kept aside.
    const Case cases[] = {
        {"no file", "", false, 3, false, false},
        {"version 2, edited", "{\"config_version\": 2, \"user_modified\": true, " + userSlots + "}", false, 3, true,
         false},
        {"edited, no version", "{\"user_modified\": true, " + userSlots + "}", false, 3, true, false},
        {"version 2, not edited", "{\"config_version\": 2, " + userSlots + "}", false, 3, false, false},
        {"version as text 5", "{\"config_version\": \"5\", " + userSlots + "}", true, 5, true, false},
        {"version 7, no slots", "{\"config_version\": 7, \"slots\": []}", true, 7, false, false},
        {"version 2.9 truncates", "{\"config_version\": 2.9, " + userSlots + "}", false, 3, false, false},
        {"not JSON", "{ \"config_version\": 3, \"slots\": [ broken", false, 3, false, true},
        {"an array", "[1, 2, 3]", false, 3, false, true},
    };
    // Only slot 2 gets a factory file, so fresh defaults can be recognised by it, and slot 1 names
    // a preset only if the user's slots were kept.
    addFactoryFile(SLOT_FILENAMES[1]);
    for (const auto& c : cases)
    {
        const auto file = PresetAssignmentFile::getFile();
        // The rows share one home. The "not JSON" row leaves an unreadable copy, which would
        // otherwise still lie there when the "an array" row starts.
        file.getSiblingFile("preset_assignment.json.unreadable").deleteFile();
        file.deleteFile();
        if (c.before.isNotEmpty())
        {
            ASSERT_TRUE(file.replaceWithText(c.before));
        }

        PresetAssignmentFile::ensureExistsWithDefaults(file, factory());

        ASSERT_TRUE(file.existsAsFile()) << c.name;
        if (c.untouched)
        {
            EXPECT_EQ(file.loadFileAsString(), c.before) << c.name;
        }
        const auto content = readFile();
        // Going through text reads the version alike whether the file holds the number 3 or the
        // string "5".
        EXPECT_EQ(content["config_version"].toString().getIntValue(), c.version) << c.name;
        EXPECT_EQ(slotPreset(content, 1).toString() == "Mine", c.keepsUserSlots) << c.name;
        if (!c.untouched && !c.keepsUserSlots)
        {
            EXPECT_EQ(content["slots"].size(), 12) << c.name;
            EXPECT_EQ(slotPreset(content, 2).toString() + ".xml", SLOT_FILENAMES[1]) << c.name;
        }
        const auto unreadable = file.getSiblingFile("preset_assignment.json.unreadable");
        EXPECT_EQ(unreadable.existsAsFile(), c.keptUnreadable) << c.name;
        if (c.keptUnreadable)
        {
            EXPECT_EQ(unreadable.loadFileAsString(), c.before) << c.name;
        }
        // Nothing but the file (and a kept copy) is left in the data folder.
        for (const auto& other : file.getParentDirectory().findChildFiles(juce::File::findFiles, false))
        {
            // This catches a temporary file left behind by the write.
            EXPECT_TRUE(other == file || other == unreadable) << c.name << ": " << other.getFileName();
        }
    }
}

TEST_F(PresetAssignment, AFolderAtThePathStaysAndTheAssignmentsGoBesideIt)
{
    const auto file = PresetAssignmentFile::getFile();
    ASSERT_TRUE(file.getParentDirectory().isDirectory());
    // A folder now occupies the path where the assignment file should go.
    ASSERT_TRUE(file.createDirectory());
    ASSERT_TRUE(file.getChildFile("inside.txt").replaceWithText("kept"));
    // The second call meets the state the first one left, and must leave the folder alone just the
    // same.
    for (int i = 0; i < 2; ++i)
        PresetAssignmentFile::ensureExistsWithDefaults(file, factory());
    EXPECT_TRUE(file.isDirectory());
    EXPECT_EQ(file.getChildFile("inside.txt").loadFileAsString(), "kept");
    EXPECT_EQ(file.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
    const auto beside = juce::JSON::parse(StoredFile::besideOf(file).loadFileAsString());
    EXPECT_TRUE(beside.isObject()) << "the defaults of the session are written beside it";
    StoredFile::forgetHolds();
}
} // namespace
