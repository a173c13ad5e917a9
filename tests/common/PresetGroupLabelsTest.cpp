/*
 * Checks two lookups that take the same group identifiers: labelFor gives the text to show in a
 * language, getParameterGroup the record with the parameter list. They fall back separately, so an
 * identifier can have a label of its own and still get the full-state record. The second test
 * walks the label tables behind labelFor.
 */
#include <gtest/gtest.h>

#include "common/PresetGroupLabels.h"
#include "common/PresetParameterGroupManager.h"

namespace
{
constexpr int english = 0;
}

TEST(PresetGroupLabels, IdentifiersResolveToTheirRecordAndLabel)
{
    struct Case
    {
        const char* id;
        const char* label;      // English
        const char* recordName; // of getParameterGroup
        size_t recordSize;
    };
    // Three spellings of one identifier show that case is ignored. GRAPHS_SPLIT has a record with
    // no parameters, which differs from the fallback of 153.
    const Case cases[] = {
        {"ONYR_PASS1_L1", "ONYR Pass 1", "Onyr pass 1 Pass 1", 7},
        {"onyr_pass1_l1", "ONYR Pass 1", "Onyr pass 1 Pass 1", 7},
        {"Onyr_Pass1_L1", "ONYR Pass 1", "Onyr pass 1 Pass 1", 7},
        // Hearing-correction identifiers are the caller's to look up: the lookup gives full state.
        {"HC_BASE", "EQ Base", "Full State", 153},
        {"OUTPUT_COLUMN", "Soft Safety", "Full State", 153},
        {"SOFT_COLUMN", "Soft Safety", "Soft Column", 19},
        {"MOOD_PRESET", "Mood Preset", "Full State", 153},
        {"QUOZ_FULL_PRESET", "Full Preset", "Full State", 153},
        {"", "Full State", "Full State", 153},
        {"SOMETHING_ELSE", "Full State", "Full State", 153},
        {"DRIVE_REDUCTION", "Threshold x Drive Curve", "Drive Reduction Editor", 49},
        {"GRAPHS_SPLIT", "Graphs \xc2\xb7 Split Panel", "Graphs Split", 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(PresetGroupLabels::labelFor(c.id, english), juce::String::fromUTF8(c.label)) << c.id;
        const auto record = PresetParameterGroups::PresetParameterGroupManager::getParameterGroup(c.id);
        EXPECT_EQ(record.name, c.recordName) << c.id;
        EXPECT_EQ(record.parameterIds.size(), c.recordSize) << c.id;
    }
}

TEST(PresetGroupLabels, EveryLabelHasSevenTexts)
{
    const auto& ids = PresetGroupLabels::labelledIds();
    // A newly labelled identifier has to be counted here too.
    EXPECT_EQ(ids.size(), 40);
    for (const auto& id : ids)
    {
        const auto* table = PresetGroupLabels::tableFor(id);
        // Ends the test on a null table, since the loop below indexes it.
        ASSERT_NE(table, nullptr) << id;
        // The table is a bare pointer that carries no length, so seven entries are a rule each
        // table has to keep.
        for (int language = 0; language < 7; ++language)
        {
            ASSERT_NE(table[language], nullptr) << id << " " << language;
            // Trimmed first, so a text of blanks counts as empty.
            EXPECT_GT(juce::String::fromUTF8(table[language]).trim().length(), 0) << id << " " << language;
        }
    }
    // The post-DSP label reads the same everywhere; others are translated.
    for (int language = 0; language < 7; ++language)
        EXPECT_EQ(PresetGroupLabels::labelFor("POSTDSPEQ", language), "PostDSPEQ Preset");
    // Shows that the language index really selects the text.
    EXPECT_NE(PresetGroupLabels::labelFor("COLOR", 2), PresetGroupLabels::labelFor("COLOR", english));
    // An index out of range reads as English.
    EXPECT_EQ(PresetGroupLabels::labelFor("COLOR", 9), "Colour Theme");
}
