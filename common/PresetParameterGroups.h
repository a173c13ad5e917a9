#pragma once

#include <string>
#include <unordered_map>
#include <vector>

// Which parameters each kind of limiter-side preset saves and loads: ordered lists of parameter
// identifiers of the main tree (with the crossfeed and post-DSP EQ lists beside them) and the
// table of group records keyed by upper-case group id.
//
// Everything here is built while the program starts and is read-only afterwards; it may be read
// from any thread. Do not read these constants from another file's static initialisers.
namespace PresetParameterGroups
{
struct PresetGroupInfo
{
    std::string name;
    std::string description;
    int groupType = 0;
    std::vector<std::string> parameterIds;
    // 0 limiter (main tree), 1 hearing correction, 2 crossfeed, 3 post-DSP EQ,
    // 4 Quoz full preset, 5 macro and meta presets, 6 graph layouts, 7 colour themes.
    int productType = 0;
};

enum ProductType
{
    productLimiter = 0,
    productHearingCorrection = 1,
    productCrossfeed = 2,
    productPostDspEq = 3,
    productQuozFullPreset = 4,
    productMacroMeta = 5,
    productGraphLayouts = 6,
    productColourThemes = 7,
};

using IdList = std::vector<std::string>;

extern const IdList ONYR_PASS1_L1;
extern const IdList ONYR_PASS1_L2;
extern const IdList SIMPLE_L1;
extern const IdList SIMPLE_L2;
extern const IdList STANDARD_L1;
extern const IdList STANDARD_L2;
extern const IdList ENHANCED_L1;
extern const IdList ENHANCED_L2;
extern const IdList GLOBAL_COLUMN;
extern const IdList MULTIBAND_COLUMN;
extern const IdList SOFT_COLUMN;
extern const IdList SOFT_LEGACY;
extern const IdList SOFT_MVP2;
extern const IdList SAFETY_COLUMN;
extern const IdList METER_CONTAINER;
extern const IdList DRIVE_REDUCTION;
extern const IdList ADAPT_GAIN_IN_PARAMS;
extern const IdList POSTDSPEQ_PARAMS;
extern const IdList CROSSFEED_PARAMS;
// The union of the pass, column, meter and drive-reduction lists plus the navigation and
// mood identifiers, sorted byte-wise without duplicates.
extern const IdList FULL_STATE_PARAMS;
// Lists that belong to no group: the navigation buttons, the waveform view's switches and the
// graph window buttons of the advanced editor (whose parameters this program's main tree does
// not carry).
extern const IdList NAVIGATION_PARAMS;
extern const IdList WAVEFORM_PARAMS;
extern const IdList WINDOW_BUTTON_PARAMS;
// The members of the macro preset record (no list constant of its own in the product).
extern const IdList MACRO_PRESET_PARAMS;

// Keyed by upper-case group id; callers upper-case the id before looking.
extern const std::unordered_map<std::string, PresetGroupInfo> PRESET_GROUPS;

// The parameter tree a list's identifiers belong to, so they can be checked against the
// parameter layout.
enum class Tree
{
    main,
    crossfeed,
    postDspEq,
    hearingCorrection,
};

struct NamedList
{
    const char* name;
    Tree tree;
    const IdList* ids;
};

// Every list constant of this namespace with the tree its identifiers live in.
const std::vector<NamedList>& allLists();
}
