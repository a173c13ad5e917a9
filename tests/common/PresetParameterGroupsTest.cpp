/*
 * Checks the identifier lists and group tables that presets are stored under, across the limiter
 * namespace PG and the equaliser namespace EQ. Sizes are pinned first, then the joined lists are
 * rebuilt here from their sources and compared, then the group records are matched to the lists
 * they carry. The last test compares every list and record, member by member, with a stored text
 * file. A change to a list therefore shows up in several tests at once, and the tests themselves
 * share no changing state.
 */
#include <gtest/gtest.h>

#include "common/PresetEQParameterGroups.h"
#include "common/PresetParameterGroups.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>

namespace PG = PresetParameterGroups;
namespace EQ = PresetEQParameterGroups;

namespace
{
// A set keeps one of each, so {"a", "b", "a"} shrinks from 3 to 2 and counts as having duplicates.
bool hasDuplicates(const PG::IdList& ids)
{
    return std::set<std::string>(ids.begin(), ids.end()).size() != ids.size();
}

bool isIdentifier(const std::string& id)
{
    // all_of is true for an empty range, so emptiness is tested apart. The lambda takes unsigned
    // char because isalnum is undefined for negative values.
    return !id.empty()
           && std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}
}

TEST(PresetParameterGroups, ListsHaveTheirSizesAndNoDuplicates)
{
    // The number of entries is compared with the number of lists, so a new list needs a line here.
    // Some sizes follow from others: MBE_MS is 24 + 24 = 48, and EQ_FULL_STATE's 214 equals 18 + 4
    // + 8 * 24, the sizes of HC_BASE, PROFILE and the eight band lists.
    const std::map<std::string, size_t> sizes{
        {"ONYR_PASS1_L1", 7},
        {"ONYR_PASS1_L2", 9},
        {"SIMPLE_L1", 5},
        {"SIMPLE_L2", 7},
        {"STANDARD_L1", 9},
        {"STANDARD_L2", 11},
        {"ENHANCED_L1", 8},
        {"ENHANCED_L2", 10},
        {"GLOBAL_COLUMN", 6},
        {"MULTIBAND_COLUMN", 12},
        {"SOFT_COLUMN", 19},
        {"SOFT_LEGACY", 8},
        {"SOFT_MVP2", 13},
        {"SAFETY_COLUMN", 4},
        {"METER_CONTAINER", 3},
        {"DRIVE_REDUCTION", 49},
        {"ADAPT_GAIN_IN_PARAMS", 29},
        {"POSTDSPEQ_PARAMS", 8},
        {"CROSSFEED_PARAMS", 20},
        {"FULL_STATE_PARAMS", 153},
        {"MACRO_PRESET_PARAMS", 11},
        {"NAVIGATION_PARAMS", 11},
        {"WAVEFORM_PARAMS", 5},
        {"HC_BASE", 18},
        {"PROFILE", 4},
        {"MBE_REF", 24},
        {"MBE_HTB", 24},
        {"MBE_MSM", 24},
        {"MBE_MSS", 24},
        {"MBE_LRP", 24},
        {"MBE_LRL", 24},
        {"MBE_LRR", 24},
        {"MBE_CR", 24},
        {"MBE_MS", 48},
        {"EQ_FULL_STATE", 214},
    };
    // The copy lets the EQ lists be appended without touching PG's own. Taking begin() and end()
    // from two calls works because allLists refers to one standing container; returned by value,
    // the iterators would belong to two different ones.
    std::vector<PG::NamedList> lists = PG::allLists();
    lists.insert(lists.end(), EQ::allLists().begin(), EQ::allLists().end());
    ASSERT_EQ(lists.size(), sizes.size());
    for (const auto& list : lists)
    {
        // Must end the test for an unknown name, since sizes.at would throw.
        ASSERT_TRUE(sizes.count(list.name)) << list.name;
        EXPECT_EQ(list.ids->size(), sizes.at(list.name)) << list.name;
        EXPECT_FALSE(hasDuplicates(*list.ids)) << list.name;
        for (const auto& id : *list.ids)
            EXPECT_TRUE(isIdentifier(id)) << list.name << ": '" << id << "'";
    }
}

TEST(PresetParameterGroups, FullStateIsTheSortedUnionOfItsSources)
{
    // The set both sorts byte by byte and drops repeats. The fourteen lists and seven single
    // identifiers bring 159 + 7 = 166 entries, of which 153 remain, so 13 are repeats.
    std::set<std::string> expected;
    for (const auto* list :
         {&PG::ONYR_PASS1_L1, &PG::ONYR_PASS1_L2, &PG::SIMPLE_L1, &PG::SIMPLE_L2, &PG::STANDARD_L1, &PG::STANDARD_L2,
          &PG::ENHANCED_L1, &PG::ENHANCED_L2, &PG::GLOBAL_COLUMN, &PG::MULTIBAND_COLUMN, &PG::SOFT_COLUMN,
          &PG::SAFETY_COLUMN, &PG::METER_CONTAINER, &PG::DRIVE_REDUCTION})
        expected.insert(list->begin(), list->end());
    for (const char* id : {"globalNavButton", "pass2NavButton", "autoNavButton", "safetyNavButton",
                           "mobile_mood_smooth", "mobile_mood_balanced", "mobile_mood_aggressive"})
        expected.insert(id);

    // Vector equality covers the order as well as the members.
    EXPECT_EQ(PG::FULL_STATE_PARAMS, PG::IdList(expected.begin(), expected.end()));
    EXPECT_TRUE(std::is_sorted(PG::FULL_STATE_PARAMS.begin(), PG::FULL_STATE_PARAMS.end()));
    // Byte-wise: upper-case letters before lower-case ones.
    const auto pos = [](const char* id) {
        // For an absent identifier find gives end(), so pos is then the list's size, 153. Below
        // that means present, equal to it means absent.
        return std::find(PG::FULL_STATE_PARAMS.begin(), PG::FULL_STATE_PARAMS.end(), id)
               - PG::FULL_STATE_PARAMS.begin();
    };
    EXPECT_LT(pos("useMathFunctions"), (long) PG::FULL_STATE_PARAMS.size());
    EXPECT_EQ(std::count(PG::FULL_STATE_PARAMS.begin(), PG::FULL_STATE_PARAMS.end(), "typeLimiter1Slot1"), 1);
    // Lists that do not take part.
    for (const char* id : {"inputLevelingEnabled", "cf_enabled", "postdsp_enabled", "macro_enabled"})
        EXPECT_EQ(pos(id), (long) PG::FULL_STATE_PARAMS.size()) << id;

    EXPECT_TRUE(std::is_sorted(EQ::EQ_FULL_STATE.begin(), EQ::EQ_FULL_STATE.end()));
    EXPECT_EQ(EQ::EQ_FULL_STATE.front(), "bandParamCrB0P0");
    // Other lists keep their given order.
    EXPECT_EQ(PG::SOFT_COLUMN.front(), "outputLevelingEnabled");
    // In a sorted list "enhancedPoint5Reduction" would stand before "onyrPass1Point0Drive"; here
    // it is last.
    EXPECT_EQ(PG::DRIVE_REDUCTION[1], "onyrPass1Point0Drive");
    EXPECT_EQ(PG::DRIVE_REDUCTION.back(), "enhancedPoint5Reduction");
}

TEST(PresetParameterGroups, TheFullPresetJoinsBothFullStates)
{
    std::set<std::string> expected(PG::FULL_STATE_PARAMS.begin(), PG::FULL_STATE_PARAMS.end());
    expected.insert(EQ::EQ_FULL_STATE.begin(), EQ::EQ_FULL_STATE.end());
    EXPECT_EQ(EQ::QUOZ_FULL_PRESET_PARAMS, PG::IdList(expected.begin(), expected.end()));
    // 153 + 214 = 367, so the two full states have no identifier in common.
    EXPECT_EQ(EQ::QUOZ_FULL_PRESET_PARAMS.size(), 367u);
    EXPECT_EQ(EQ::EQ_FULL_STATE.size(), 214u);
    EXPECT_EQ(PG::FULL_STATE_PARAMS.size(), 153u);

    const auto& info = EQ::QUOZ_FULL_PRESET_INFO;
    EXPECT_EQ(info.name, "Full Preset");
    EXPECT_EQ(info.description, "Complete Quoz state with EQ and Limiter parameters (no layout)");
    EXPECT_EQ(info.groupType, 1);
    EXPECT_EQ(info.productType, 4);
    EXPECT_EQ(info.parameterIds, EQ::QUOZ_FULL_PRESET_PARAMS);
    // This record stands apart from both tables: a search by key in either finds nothing, and code
    // that needs it has to use QUOZ_FULL_PRESET_INFO.
    EXPECT_EQ(PG::PRESET_GROUPS.count("QUOZ_FULL_PRESET"), 0u);
    EXPECT_EQ(EQ::EQ_PRESET_GROUPS.count("QUOZ_FULL_PRESET"), 0u);

    EXPECT_EQ(PG::NAVIGATION_PARAMS.front(), "nav1_button");
    EXPECT_EQ(PG::NAVIGATION_PARAMS.back(), "nav11_button");
    EXPECT_EQ(PG::WINDOW_BUTTON_PARAMS,
              (PG::IdList{"vectorscope_button", "polarSample_button", "polarLevel_button", "fft_button"}));
}

TEST(PresetParameterGroups, BandFamiliesAndTheMidSideList)
{
    // A band list holds the band count, five frequencies, then three parameters for each of six
    // bands: 1 + 5 + 18 = 24. Parameter p of band b is at 6 + 3 * b + p, so B1P0 is at 9 and B5P2
    // at 6 + 15 + 2 = 23.
    EXPECT_EQ(EQ::MBE_CR[0], "numBandCr");
    EXPECT_EQ(EQ::MBE_CR[1], "cvBandFreqCr0");
    EXPECT_EQ(EQ::MBE_CR[5], "cvBandFreqCr4");
    EXPECT_EQ(EQ::MBE_CR[6], "bandParamCrB0P0");
    EXPECT_EQ(EQ::MBE_CR[9], "bandParamCrB1P0");
    EXPECT_EQ(EQ::MBE_CR[23], "bandParamCrB5P2");
    // The mid list fills the first 24 places and the side list starts right after it.
    EXPECT_EQ(EQ::MBE_MS[0], "numBandMsM");
    EXPECT_EQ(EQ::MBE_MS[24], "numBandMsS");

    // No identifier belongs to two families.
    std::set<std::string> all;
    // The sizes are added up beside the set: an identifier found in two families would count twice
    // here but once in the set.
    size_t total = 0;
    for (const auto* list : {&EQ::HC_BASE, &EQ::PROFILE, &EQ::MBE_REF, &EQ::MBE_HTB, &EQ::MBE_MSM, &EQ::MBE_MSS,
                             &EQ::MBE_LRP, &EQ::MBE_LRL, &EQ::MBE_LRR, &EQ::MBE_CR})
    {
        all.insert(list->begin(), list->end());
        total += list->size();
    }
    EXPECT_EQ(all.size(), total);
}

TEST(PresetParameterGroups, GroupTablesHoldTheirRecordsUnderUpperCaseKeys)
{
    EXPECT_EQ(PG::PRESET_GROUPS.size(), 25u);
    EXPECT_EQ(EQ::EQ_PRESET_GROUPS.size(), 12u);

    for (const auto* table : {&PG::PRESET_GROUPS, &EQ::EQ_PRESET_GROUPS})
        for (const auto& [key, record] : *table)
        {
            // toupper leaves digits and underscores alone, so a key passes when it has no
            // lower-case letter.
            std::string upper = key;
            std::transform(upper.begin(), upper.end(), upper.begin(),
                           [](unsigned char c) { return (char) std::toupper(c); });
            EXPECT_EQ(key, upper);
            EXPECT_FALSE(record.name.empty()) << key;
            EXPECT_FALSE(record.description.empty()) << key;
            EXPECT_GE(record.productType, 0) << key;
            EXPECT_LE(record.productType, 7) << key;
            EXPECT_FALSE(hasDuplicates(record.parameterIds)) << key;
        }
    for (const auto& [key, record] : EQ::EQ_PRESET_GROUPS)
        EXPECT_EQ(record.productType, 1) << key;

    // The table compares keys exactly, so a caller holding "simple_l1" has to raise it to upper
    // case before searching here.
    EXPECT_EQ(PG::PRESET_GROUPS.count("simple_l1"), 0u);
    // Checked before at(), which throws for a missing key.
    ASSERT_EQ(PG::PRESET_GROUPS.count("SIMPLE_L1"), 1u);
    EXPECT_EQ(PG::PRESET_GROUPS.at("SIMPLE_L1").parameterIds, PG::SIMPLE_L1);

    // A row points at the shared list instead of copying it, so ids must name a list that outlives
    // the row.
    struct Expect
    {
        const char* key;
        int groupType;
        int productType;
        const PG::IdList* ids;
    };
    for (const auto& e :
         {Expect{"FULL_STATE", 0, 0, &PG::FULL_STATE_PARAMS}, Expect{"ADAPT_IN", 20, 0, &PG::ADAPT_GAIN_IN_PARAMS},
          Expect{"CROSSFEED", 24, 2, &PG::CROSSFEED_PARAMS}, Expect{"POSTDSPEQ", 25, 3, &PG::POSTDSPEQ_PARAMS},
          Expect{"MACRO_PRESET", 22, 5, &PG::MACRO_PRESET_PARAMS},
          Expect{"METER_CONTAINER", 18, 0, &PG::METER_CONTAINER}})
    {
        const auto& record = PG::PRESET_GROUPS.at(e.key);
        EXPECT_EQ(record.groupType, e.groupType) << e.key;
        EXPECT_EQ(record.productType, e.productType) << e.key;
        EXPECT_EQ(record.parameterIds, *e.ids) << e.key;
    }
    // An empty parameter list is valid for these groups and must not be read as a missing record.
    for (const char* key : {"META_PRESET", "GRAPHS_FULL", "GRAPHS_SPLIT", "COLOR"})
        EXPECT_TRUE(PG::PRESET_GROUPS.at(key).parameterIds.empty()) << key;
    // The group type does not tell these two apart; the key does.
    EXPECT_EQ(PG::PRESET_GROUPS.at("GRAPHS_FULL").groupType, PG::PRESET_GROUPS.at("GRAPHS_SPLIT").groupType);
    EXPECT_EQ(PG::PRESET_GROUPS.at("GRAPHS_SPLIT").productType, 6);
    EXPECT_EQ(EQ::EQ_PRESET_GROUPS.at("EQ_FULL").parameterIds, EQ::EQ_FULL_STATE);
    EXPECT_EQ(EQ::EQ_PRESET_GROUPS.at("MBE_MS").parameterIds, EQ::MBE_MS);

    // Records are plain values.
    PG::PresetGroupInfo copy = PG::PRESET_GROUPS.at("SAFETY_COLUMN");
    copy.parameterIds.clear();
    EXPECT_EQ(PG::PRESET_GROUPS.at("SAFETY_COLUMN").parameterIds.size(), 4u);
}

// Presets store their values under these lists: every list and group record keeps exactly the
// members, in the order, that the stored presets were written with (references/preset_group_lists.txt).
TEST(PresetParameterGroups, EveryListKeepsTheMembersAndOrderPresetsAreStoredWith)
{
    std::map<std::string, PG::IdList> stored;
    {
        // The path is a macro that the build has to define. The inner block closes the file before
        // the comparison starts.
        std::ifstream in(TESSALY_PRESET_GROUP_LISTS);
        ASSERT_TRUE(in.good()) << TESSALY_PRESET_GROUP_LISTS;
        std::string line, name;
        while (std::getline(in, line))
        {
            if (line.empty() || line[0] == '#')
                continue;
            // The assignment inside the brackets makes this the current section, and operator[]
            // creates its entry at once. "[group COLOR]" thus leaves an empty "group COLOR" even
            // though no members follow, which the count of names below relies on.
            if (line.front() == '[' && line.back() == ']')
                stored[name = line.substr(1, line.size() - 2)];
            else
                stored[name].push_back(line);
        }
    }

    // The prefixes keep namesakes apart: SIMPLE_L1 is both a list and a group, and each has its
    // own section.
    std::map<std::string, const PG::IdList*> current;
    for (const auto* lists : {&PG::allLists(), &EQ::allLists()})
        for (const auto& list : *lists)
            current["list " + std::string(list.name)] = list.ids;
    // allLists does not include these two, so they are added by hand.
    current["list WINDOW_BUTTON_PARAMS"] = &PG::WINDOW_BUTTON_PARAMS;
    current["list QUOZ_FULL_PRESET_PARAMS"] = &EQ::QUOZ_FULL_PRESET_PARAMS;
    for (const auto& [key, record] : PG::PRESET_GROUPS)
        current["group " + key] = &record.parameterIds;
    for (const auto& [key, record] : EQ::EQ_PRESET_GROUPS)
        current["eq-group " + key] = &record.parameterIds;

    // With equal counts and every current name found in the file, the file cannot hold a section
    // that the code no longer has.
    ASSERT_EQ(current.size(), stored.size());
    for (const auto& [name, ids] : current)
    {
        ASSERT_EQ(stored.count(name), 1u) << name;
        const auto& expected = stored.at(name);
        // Has to stop the test, because the loop below indexes both lists by the stored length.
        ASSERT_EQ(ids->size(), expected.size()) << name;
        for (size_t k = 0; k < expected.size(); ++k)
            EXPECT_EQ((*ids)[k], expected[k]) << name << " member " << k;
    }
}
