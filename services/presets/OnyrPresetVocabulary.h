#pragma once

#include "params/onyr_param_table.h"

#include <juce_core/juce_core.h>

#include <array>
#include <map>
#include <utility>
#include <vector>

// The vocabulary of the sibling product Onyr's YAML preset, as the export writes it: the keys an
// Onyr preset holds and their order, how the hearing-correction and limiter attribute names of
// this program become Onyr keys, how values become Onyr value texts, the defaults of Onyr's
// convolution block (which this program has no counterpart for) and the header and author texts.
// Every table is built once and only read afterwards; the functions are pure.
namespace QuozToOnyrExporter
{
// (band-count row of one of this program's band families, Onyr family), in the order names are
// matched.
inline constexpr std::array<std::pair<int, const char*>, 8> kMbeFamilyRows{{
    {ONYR_PARAM_numBandLrL, "lr_l"},
    {ONYR_PARAM_numBandLrP, "lr_p"},
    {ONYR_PARAM_numBandLrR, "lr_r"},
    {ONYR_PARAM_numBandMsM, "ms_m"},
    {ONYR_PARAM_numBandMsS, "ms_s"},
    {ONYR_PARAM_numBandHtb, "htb"},
    {ONYR_PARAM_numBandRef, "ref"},
    {ONYR_PARAM_numBandCr, "cr"},
}};

// The Onyr families in the order the parameter order lists them.
inline constexpr std::array<const char*, 8> kMbeFamilyOrder{"ref", "htb", "ms_m", "ms_s", "lr_p", "lr_l", "lr_r", "cr"};

inline constexpr std::array<std::pair<int, const char*>, 3> kStereoModeMap{{{0, "MS"}, {1, "LR-C"}, {2, "LR-S"}}};
inline constexpr std::array<std::pair<int, const char*>, 2> kHtModeMap{{{0, "S"}, {1, "D"}}};
inline constexpr std::array<std::pair<int, int>, 4> kFirSizeMap{{{0, 4096}, {1, 4096}, {2, 4096}, {3, 8192}}};

inline constexpr std::array<const char*, 6> kConvoEffects{"invert", "resample", "diffuse", "tilt", "gdelay", "hrtf"};

// Eight single-precision parameter values per effect, in kConvoEffects order.
inline constexpr std::array<std::array<float, 8>, 6> kConvoEffectDefaults{{
    {0.5f, 0.15f, 0.0f, 0.375f, 0.5f, 0.0f, 0.0f, 0.0f},                  // invert
    {0.5f, 0.548455f, 0.333333f, 0.2f, 0.0f, 0.0f, 0.5f, 0.823304f},      // resample
    {0.35f, 0.3f, 0.1f, 0.85f, 0.2f, 0.0f, 0.5f, 0.823304f},              // diffuse
    {0.4f, 0.548455f, 0.5f, 0.148936f, 0.333333f, 0.5f, 0.0f, 0.0f},      // tilt
    {0.0f, 0.548455f, 0.230769f, 0.142857f, 0.333333f, 1.0f, 0.0f, 0.0f}, // gdelay
    {0.25f, 0.3125f, 0.5f, 0.60206f, 0.333333f, 0.69918f, 0.0f, 0.0f},    // hrtf
}};

inline constexpr const char* kProductInfo = "ONYR";
inline constexpr const char* kProductVersion = "1.0.0";

// The maker's contact details for the author block.
inline constexpr const char* kAuthorEmail = "presets@corvane.example";
inline constexpr const char* kAuthorCompany = "Corvane";
inline constexpr const char* kAuthorWeb = "corvane.example";

// The 634 Onyr keys in output order (a new list each call).
std::vector<juce::String> generateFullPresetParamOrder();

// The 417 convolution keys ("cnv_...") with their default texts (a new map each call).
std::map<juce::String, juce::String> getDefaultConvolutionParams();

// The Onyr key of a hearing-correction attribute name; empty when the name is not known. The
// multiband families ("bandParam<infix>B<b>P<p>", "cvBandFreq<infix><digits>",
// "numBand<infix>") are matched first, then the simple names, case-sensitively.
juce::String convertEqParamName(const juce::String& attributeName);

// "lim_drive" for "drive"; empty for any other limiter attribute.
juce::String convertLimiterParamName(const juce::String& attributeName);

// The Onyr text of a value (a double or a text) for a key: the switches "ON"/"OFF", the mode
// and size tables, integral doubles as integers, other doubles with six significant digits,
// texts unchanged.
juce::String convertValue(const juce::String& key, const juce::var& value);
}
