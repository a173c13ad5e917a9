/*
 * Turns a preset group identifier into the text shown for it. A fixed table pairs each known
 * identifier with its LocaleStrings table, and both the label lookup and the list of labelled
 * identifiers are read from that one table, so they cannot disagree. An identifier without a row
 * goes on to PresetParameterGroupManager, whose record supplies a plain name instead of a
 * translated one.
 */
#include "common/PresetGroupLabels.h"

#include "common/LocaleStrings.h"
#include "common/PresetParameterGroupManager.h"

#include <utility>
#include <vector>

namespace PresetGroupLabels
{
namespace
{
using Entry = std::pair<const char*, const char* const*>;

// The identifiers must be written in upper case, because tableFor upper-cases its argument before
// comparing; a row in mixed case would never match. Row order is also the order labelledIds()
// returns.
const std::vector<Entry>& entries()
{
    // Built on the first call and kept until the program ends, so the pointers and references
    // handed out from it stay valid.
    static const std::vector<Entry> table{
        {"META_PRESET", LocaleStrings::presetcategory_meta_preset},
        {"FULL_STATE", LocaleStrings::presetcategory_full_state},
        {"QUOZ_FULL_PRESET", LocaleStrings::presetcategory_quoz_full_preset},
        {"MACRO_PRESET", LocaleStrings::presetcategory_macro_preset},
        {"MOOD_PRESET", LocaleStrings::presetcategory_mood_preset},
        {"CROSSFEED", LocaleStrings::presetcategory_crossfeed_preset},
        {"POSTDSPEQ", LocaleStrings::presetcategory_postdspeq},
        {"GRAPHS_FULL", LocaleStrings::presetcategory_graphs_full},
        {"GRAPHS_SPLIT", LocaleStrings::presetcategory_graphs_split},
        {"COLOR", LocaleStrings::presetcategory_color},
        {"ONYR_PASS1_L1", LocaleStrings::presetcategory_onyr_pass1_l1},
        {"ONYR_PASS1_L2", LocaleStrings::presetcategory_onyr_pass1_l2},
        {"SIMPLE_L1", LocaleStrings::presetcategory_simple_l1},
        {"SIMPLE_L2", LocaleStrings::presetcategory_simple_l2},
        {"STANDARD_L1", LocaleStrings::presetcategory_standard_l1},
        {"STANDARD_L2", LocaleStrings::presetcategory_standard_l2},
        {"ENHANCED_L1", LocaleStrings::presetcategory_enhanced_l1},
        {"ENHANCED_L2", LocaleStrings::presetcategory_enhanced_l2},
        {"GLOBAL_COLUMN", LocaleStrings::presetcategory_global_column},
        {"MULTIBAND_COLUMN", LocaleStrings::presetcategory_multiband_column},
        {"SOFT_COLUMN", LocaleStrings::presetcategory_soft_column},
        {"OUTPUT_COLUMN", LocaleStrings::presetcategory_soft_column},
        {"SOFT_LEGACY", LocaleStrings::presetcategory_soft_legacy},
        {"SOFT_MVP2", LocaleStrings::presetcategory_soft_mvp2},
        {"SAFETY_COLUMN", LocaleStrings::presetcategory_safety_column},
        {"METER_CONTAINER", LocaleStrings::presetcategory_meter_container},
        {"DRIVE_REDUCTION", LocaleStrings::presetcategory_drive_reduction},
        {"ADAPT_IN", LocaleStrings::presetcategory_adapt_in},
        {"EQ_FULL", LocaleStrings::presetcategory_eq_full},
        {"HC_BASE", LocaleStrings::presetcategory_hc_base},
        {"PROFILE", LocaleStrings::presetcategory_profile},
        {"MBE_REF", LocaleStrings::presetcategory_mbe_ref},
        {"MBE_HTB", LocaleStrings::presetcategory_mbe_htb},
        {"MBE_MSM", LocaleStrings::presetcategory_mbe_msm},
        {"MBE_MSS", LocaleStrings::presetcategory_mbe_mss},
        {"MBE_MS", LocaleStrings::presetcategory_mbe_ms},
        {"MBE_LRP", LocaleStrings::presetcategory_mbe_lrp},
        {"MBE_LRL", LocaleStrings::presetcategory_mbe_lrl},
        {"MBE_LRR", LocaleStrings::presetcategory_mbe_lrr},
        {"MBE_CR", LocaleStrings::presetcategory_mbe_cr},
    };
    return table;
}
} // namespace

// A linear search in which the first match wins: "mbe_ref" becomes "MBE_REF" and finds its row,
// while an empty identifier matches none and gives null.
const char* const* tableFor(const juce::String& groupId)
{
    const auto upper = groupId.toUpperCase();
    for (const auto& [id, table] : entries())
        if (upper == id)
            return table;
    return nullptr;
}

juce::String labelFor(const juce::String& groupId, int languageIndex)
{
    if (const auto* table = tableFor(groupId))
        return LocaleStrings::textForLanguage(table, languageIndex, "FALLBACK");
    // Every key of PRESET_GROUPS also has a row in entries(), so an identifier that gets this far
    // ends at the FULL_STATE record and is shown as "Full State", whatever languageIndex is. A new
    // group therefore needs a row above to get a label of its own.
    const auto record = PresetParameterGroups::PresetParameterGroupManager::getParameterGroup(groupId.toUpperCase());
    return juce::String::fromUTF8(record.name.c_str());
}

const juce::StringArray& labelledIds()
{
    // Filled once from entries(), so a new row there appears here without a second edit.
    static const juce::StringArray ids = [] {
        juce::StringArray list;
        for (const auto& entry : entries())
            list.add(entry.first);
        return list;
    }();
    return ids;
}
} // namespace PresetGroupLabels
