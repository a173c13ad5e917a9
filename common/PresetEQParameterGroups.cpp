#include "common/PresetEQParameterGroups.h"

#include <algorithm>

namespace PresetEQParameterGroups
{
IdList bandFamily(const std::string& family)
{
    IdList ids{"numBand" + family};
    for (int n = 0; n < 5; ++n)
        ids.push_back("cvBandFreq" + family + std::to_string(n));
    for (int b = 0; b < 6; ++b)
        for (int p = 0; p < 3; ++p)
            ids.push_back("bandParam" + family + "B" + std::to_string(b) + "P" + std::to_string(p));
    return ids;
}

namespace
{
    IdList concatenated(std::initializer_list<const IdList*> lists)
    {
        IdList ids;
        for (const auto* list : lists)
            ids.insert(ids.end(), list->begin(), list->end());
        return ids;
    }

    IdList fullState()
    {
        auto ids = concatenated({&HC_BASE, &PROFILE, &MBE_REF, &MBE_HTB, &MBE_MSM, &MBE_MSS, &MBE_LRP, &MBE_LRL,
                                 &MBE_LRR, &MBE_CR});
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        return ids;
    }

    PresetGroupInfo eqGroup(const char* name, const char* description, int groupType, const IdList& ids)
    {
        return {name, description, groupType, ids, PresetParameterGroups::productHearingCorrection};
    }
}

const IdList HC_BASE{"globCorrUp", "globCorrDown", "maxCorrDb", "maxStereoCorr", "globLrMono", "msBlend",
                     "msAngle", "smooth", "outlierThresholdDb", "stdHq", "stereoMode", "msMode", "lowFreqMode",
                     "mbeSelector", "firSize", "useSOSFilters", "sosOversample", "sosFreqSpacing"};
const IdList PROFILE{"htSubProfile0", "htSubProfile1", "htMode", "htBlend"};
const IdList MBE_REF = bandFamily("Ref");
const IdList MBE_HTB = bandFamily("Htb");
const IdList MBE_MSM = bandFamily("MsM");
const IdList MBE_MSS = bandFamily("MsS");
const IdList MBE_LRP = bandFamily("LrP");
const IdList MBE_LRL = bandFamily("LrL");
const IdList MBE_LRR = bandFamily("LrR");
const IdList MBE_CR = bandFamily("Cr");
const IdList MBE_MS = concatenated({&MBE_MSM, &MBE_MSS});
const IdList EQ_FULL_STATE = fullState();

const std::unordered_map<std::string, PresetGroupInfo> EQ_PRESET_GROUPS{
    {"EQ_FULL", eqGroup("EQ Full State", "Complete hearing correction state with all parameters", 0, EQ_FULL_STATE)},
    {"HC_BASE", eqGroup("HC Base", "Base hearing correction global parameters", 3, HC_BASE)},
    {"PROFILE", eqGroup("Profile", "Hearing profile selection and sub-profile settings", 3, PROFILE)},
    {"MBE_REF", eqGroup("MBE Reference", "MBE Reference family parameters", 3, MBE_REF)},
    {"MBE_HTB", eqGroup("MBE Hearing Test Based", "MBE HTB family parameters", 3, MBE_HTB)},
    {"MBE_MSM", eqGroup("MBE Mid-Side Mid", "MBE MS-M family parameters", 3, MBE_MSM)},
    {"MBE_MSS", eqGroup("MBE Mid-Side Side", "MBE MS-S family parameters", 3, MBE_MSS)},
    {"MBE_MS", eqGroup("MBE Mid/Sides", "Combined Mid-Side processing (MSM + MSS families)", 3, MBE_MS)},
    {"MBE_LRP", eqGroup("MBE Left-Right Pan", "MBE LR-P family parameters", 3, MBE_LRP)},
    {"MBE_LRL", eqGroup("MBE Left-Right Left", "MBE LR-L family parameters", 3, MBE_LRL)},
    {"MBE_LRR", eqGroup("MBE Left-Right Right", "MBE LR-R family parameters", 3, MBE_LRR)},
    {"MBE_CR", eqGroup("MBE Crest Ratio", "MBE CR family parameters", 3, MBE_CR)},
};

const std::vector<PresetParameterGroups::NamedList>& allLists()
{
    using PresetParameterGroups::Tree;
    static const std::vector<PresetParameterGroups::NamedList> lists{
        {"HC_BASE", Tree::hearingCorrection, &HC_BASE},       {"PROFILE", Tree::hearingCorrection, &PROFILE},
        {"MBE_REF", Tree::hearingCorrection, &MBE_REF},       {"MBE_HTB", Tree::hearingCorrection, &MBE_HTB},
        {"MBE_MSM", Tree::hearingCorrection, &MBE_MSM},       {"MBE_MSS", Tree::hearingCorrection, &MBE_MSS},
        {"MBE_LRP", Tree::hearingCorrection, &MBE_LRP},       {"MBE_LRL", Tree::hearingCorrection, &MBE_LRL},
        {"MBE_LRR", Tree::hearingCorrection, &MBE_LRR},       {"MBE_CR", Tree::hearingCorrection, &MBE_CR},
        {"MBE_MS", Tree::hearingCorrection, &MBE_MS},
        {"EQ_FULL_STATE", Tree::hearingCorrection, &EQ_FULL_STATE},
    };
    return lists;
}
}
