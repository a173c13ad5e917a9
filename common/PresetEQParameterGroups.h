#pragma once

#include "common/PresetParameterGroups.h"

// Which hearing-correction parameters each kind of EQ preset saves and loads: ordered lists of
// identifiers of the hearing-correction tree and the table of group records keyed by upper-case
// group id (every record has productType 1, hearing correction).
//
// Built while the program starts and read-only afterwards.
namespace PresetEQParameterGroups
{
using PresetParameterGroups::IdList;
using PresetParameterGroups::PresetGroupInfo;

extern const IdList HC_BASE;
extern const IdList PROFILE;
// The eight band families, each its run of rows of the engine's table (params/ParamFamilies.h):
// the band count numBandF, the crossovers cvBandFreqF0..4, then bandParamFB0P0..bandParamFB5P2.
extern const IdList MBE_REF; // F = "Ref"
extern const IdList MBE_HTB; // "Htb"
extern const IdList MBE_MSM; // "MsM"
extern const IdList MBE_MSS; // "MsS"
extern const IdList MBE_LRP; // "LrP"
extern const IdList MBE_LRL; // "LrL"
extern const IdList MBE_LRR; // "LrR"
extern const IdList MBE_CR;  // "Cr"
extern const IdList MBE_MS;  // MBE_MSM followed by MBE_MSS
// Every list above but MBE_MS, sorted byte-wise without duplicates.
extern const IdList EQ_FULL_STATE;
// The parameters of a full preset ("QUOZ_FULL_PRESET"): PresetParameterGroups::FULL_STATE_PARAMS
// and EQ_FULL_STATE together, sorted byte-wise without duplicates.
extern const IdList QUOZ_FULL_PRESET_PARAMS;
// The record of the full-preset group, which neither table holds (so getParameterGroup does
// not know it): productType 4, groupType 1.
extern const PresetGroupInfo QUOZ_FULL_PRESET_INFO;

extern const std::unordered_map<std::string, PresetGroupInfo> EQ_PRESET_GROUPS;

// The 24 identifiers of one band family, from its band-count row (ONYR_PARAM_numBandRef ...).
IdList bandFamily(int bandCountRow);

// Every list constant of this namespace (all of the hearing-correction tree).
const std::vector<PresetParameterGroups::NamedList>& allLists();
}
