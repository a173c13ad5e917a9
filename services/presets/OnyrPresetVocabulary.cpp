/*
 * Builds the ordered key list and the convolution defaults of an Onyr preset, and translates
 * attribute names and values into its keys and texts. The order list and the defaults spell their
 * indexed keys through the same two helpers, so each default key also stands in the list and can
 * be looked up from it. The name converters answer an unknown name with an empty text.
 * convertValue picks its rule by the Onyr key, not by the attribute name, so a name has to be
 * converted before its value.
 */
#include "services/presets/OnyrPresetVocabulary.h"
#include "params/ParamFamilies.h"
#include "params/ParamIds.h"
#include "processor/HearingProfileSlots.h"

#include <cmath>
#include <limits>
#include <unordered_map>

namespace QuozToOnyrExporter
{
namespace
{
constexpr int kConvolutionSlots = 4;
constexpr int kEffectParameters = 8;

// slotKey("cnv_on", 2) gives "cnv_on(2)"; slots count from 0.
juce::String slotKey(const char* name, int slot)
{
    return juce::String(name) + "(" + juce::String(slot) + ")";
}

// For example "cnv_fx_tf0_p(1,tilt,3)", with no blanks after the commas. The commas are what makes
// OnyrYamlWriter::dataLine put such a key in quotes.
juce::String effectKey(const char* transfer, int slot, const char* effect, int index)
{
    return juce::String(transfer) + "(" + juce::String(slot) + "," + effect + "," + juce::String(index) + ")";
}

// A bool or a numeric text does not count as a number here, so convertValue treats both as it
// treats any other text.
bool isNumeric(const juce::var& value)
{
    return value.isInt() || value.isInt64() || value.isDouble();
}

// The value read as an integer by truncation toward zero, held inside the 32-bit range.
int truncated(const juce::var& value)
{
    const double d = static_cast<double>(value);
    // NaN passes through jlimit unchanged, and casting it to int is undefined, so it has to be
    // caught first.
    if (std::isnan(d))
        return 0;
    // The limits are applied while the value is still a double, because an out-of-range cast is
    // undefined too: 1e12 becomes 2147483647, and -2.7 becomes -2.
    const double limited = juce::jlimit(static_cast<double>(std::numeric_limits<int>::min()),
                                        static_cast<double>(std::numeric_limits<int>::max()), d);
    return static_cast<int>(limited);
}

template <typename Map>
const char* textFor(const Map& map, int key)
{
    for (const auto& [k, text] : map)
        if (k == key)
            return text;
    // Null tells the caller to use its own fallback text.
    return nullptr;
}
} // namespace

std::vector<juce::String> generateFullPresetParamOrder()
{
    std::vector<juce::String> order;
    // The blocks below add up as 15 + 8 + 40 + 144 + 7 + 28 + 384 + 4 + 4 = 634. The number only
    // reserves memory, but the header states it as well, so a changed block changes both.
    order.reserve(634);

    for (const char* key :
         {"hc_on", "cnv_glob_on", "lim_on", "glob_corr_up", "glob_corr_down", "glob_lr_mono", "ms_blend",
          "smooth", // not a parameter: a key of Onyr's preset
          "fir_size", "outlier_threshold_db", "max_corr_db", "max_stereo_corr", "stereo_mode", "ht_mode", "ht_blend"})
        order.emplace_back(key);

    for (const auto* family : kMbeFamilyOrder)
        order.push_back("num_band(" + juce::String(family) + ")");

    // Six bands have five crossovers between them, hence B0 to B4 here and B0 to B5 in the next
    // block. The family is the outer loop, so all of "ref" comes before "htb".
    for (const auto* family : kMbeFamilyOrder)
        for (int k = 0; k < 5; ++k)
            order.push_back("cv_band_freq(" + juce::String(family) + ".B" + juce::String(k) + ")");

    for (const auto* family : kMbeFamilyOrder)
        for (int band = 0; band < 6; ++band)
            for (int p = 0; p < 3; ++p)
                order.push_back("band_param(" + juce::String(family) + ".B" + juce::String(band) + ".P"
                                + juce::String(p) + ")");

    for (const char* key :
         {"lim_drive", "lim_character", "lim_transients", "lim_ch_link", "lim_auto_env", "in_gain_db", "out_gain_db"})
        order.emplace_back(key);

    for (int s = 0; s < kConvolutionSlots; ++s)
        for (const char* key : {"cnv_on", "cnv_mode", "cnv_mix", "cnv_tf0", "cnv_tf0_on", "cnv_tf1", "cnv_tf1_on"})
            order.push_back(slotKey(key, s));

    // The transfer is the outermost loop: all four slots of tf0 (4 x 6 x 8 = 192 keys) come before
    // the first key of tf1.
    for (const char* transfer : {"cnv_fx_tf0_p", "cnv_fx_tf1_p"})
        for (int s = 0; s < kConvolutionSlots; ++s)
            for (const auto* effect : kConvoEffects)
                for (int i = 0; i < kEffectParameters; ++i)
                    order.push_back(effectKey(transfer, s, effect, i));

    for (int s = 0; s < kConvolutionSlots; ++s)
        order.push_back(slotKey("cnv_file_loc", s));

    // These go by profile, not by key, so the slot loop used above would give another order.
    for (const char* key : {"ht_profile_loc(0)", "ht_sub_profile(0)", "ht_profile_loc(1)", "ht_sub_profile(1)"})
        order.emplace_back(key);
    return order;
}

// The map sorts by key text, so walking it does not give the output order; that comes from
// generateFullPresetParamOrder alone.
std::map<juce::String, juce::String> getDefaultConvolutionParams()
{
    std::map<juce::String, juce::String> defaults;
    defaults["cnv_glob_on"] = "OFF";

    for (int s = 0; s < kConvolutionSlots; ++s)
    {
        defaults[slotKey("cnv_on", s)] = "OFF";
        defaults[slotKey("cnv_mode", s)] = "STEREO";
        defaults[slotKey("cnv_mix", s)] = "1.000000";
        defaults[slotKey("cnv_tf0", s)] = "INVERT";
        defaults[slotKey("cnv_tf0_on", s)] = "OFF";
        defaults[slotKey("cnv_tf1", s)] = "INVERT";
        defaults[slotKey("cnv_tf1_on", s)] = "OFF";
    }

    for (int s = 0; s < kConvolutionSlots; ++s)
        for (size_t e = 0; e < kConvoEffects.size(); ++e)
            for (int i = 0; i < kEffectParameters; ++i)
            {
                // Always six decimals, unlike the shorter number texts of convertValue: 0.5f
                // becomes "0.500000" here. Rounding to six places also hides the float's widening
                // error, so 0.35f gives "0.350000".
                const juce::String text(static_cast<double>(kConvoEffectDefaults[e][static_cast<size_t>(i)]), 6);
                defaults[effectKey("cnv_fx_tf0_p", s, kConvoEffects[e], i)] = text;
                defaults[effectKey("cnv_fx_tf1_p", s, kConvoEffects[e], i)] = text;
            }

    for (int s = 0; s < kConvolutionSlots; ++s)
        defaults[slotKey("cnv_file_loc", s)] = "Factory/Default/default";
    return defaults;
}

// Tries the three multiband patterns family by family, then the hearing-profile paths, then the
// fixed names. A matching prefix with an unfitting rest is not final: the search simply goes on.
juce::String convertEqParamName(const juce::String& attributeName)
{
    // The text that two identifiers of a family share before their numbers.
    const auto sharedStart = [](int row, int otherRow) {
        const juce::String a(onyr_param_table[row].identifier), b(onyr_param_table[otherRow].identifier);
        int n = 0;
        while (n < a.length() && n < b.length() && a[n] == b[n])
            ++n;
        return a.substring(0, n);
    };
    for (const auto& [bandCountRow, family] : kMbeFamilyRows)
    {
        // Bands 0 and 1 first differ at the band number, so their shared start ends just before
        // it. Taking the prefix from the parameter table keeps this matching in step with the
        // identifiers.
        const auto bandPrefix = sharedStart(ParamFamilies::bandParameterRow(bandCountRow, 0, 0),
                                            ParamFamilies::bandParameterRow(bandCountRow, 1, 0));
        if (attributeName.startsWith(bandPrefix))
        {
            // For family "lr_l" a rest of "2P1" has its 'P' at 1 and gives
            // "band_param(lr_l.B2.P1)". At least one character must stand before the 'P'; the
            // parts around it are copied without a range check.
            const auto rest = attributeName.substring(bandPrefix.length());
            const int p = rest.indexOfChar('P');
            if (p >= 1)
                return "band_param(" + juce::String(family) + ".B" + rest.substring(0, p) + ".P" + rest.substring(p + 1)
                       + ")";
        }

        const auto crossoverPrefix =
            sharedStart(ParamFamilies::crossoverRow(bandCountRow, 0), ParamFamilies::crossoverRow(bandCountRow, 1));
        if (attributeName.startsWith(crossoverPrefix))
        {
            // Here the rest must be digits only: "3" gives "cv_band_freq(lr_l.B3)", while an empty
            // rest or "3x" is passed over.
            const auto rest = attributeName.substring(crossoverPrefix.length());
            if (rest.isNotEmpty() && rest.containsOnly("0123456789"))
                return "cv_band_freq(" + juce::String(family) + ".B" + rest + ")";
        }

        if (attributeName == onyr_param_table[bandCountRow].identifier)
            return "num_band(" + juce::String(family) + ")";
    }

    // Built on the first call that gets this far and shared by later ones. A key found here need
    // not be in the order list: "ms_angle" and "std_hq", for instance, are not.
    static const std::unordered_map<juce::String, juce::String> simpleMappings{
        {ParamIds::globCorrUp, "glob_corr_up"},
        {ParamIds::globCorrDown, "glob_corr_down"},
        {ParamIds::globLrMono, "glob_lr_mono"},
        {ParamIds::msBlend, "ms_blend"},
        {ParamIds::msAngle, "ms_angle"},
        {ParamIds::msMode, "ms_mode"},
        {ParamIds::smooth, "smooth"}, // not a parameter: the Onyr key of the same name
        {ParamIds::firSize, "fir_size"},
        {ParamIds::outlierThresholdDb, "outlier_threshold_db"},
        {ParamIds::maxCorrDb, "max_corr_db"},
        {ParamIds::maxStereoCorr, "max_stereo_corr"},
        {ParamIds::stereoMode, "stereo_mode"},
        {ParamIds::lowFreqMode, "low_freq_mode"},
        {ParamIds::mbeSelector, "mbe_selector"},
        {ParamIds::stdHq, "std_hq"},
        {ParamIds::htMode, "ht_mode"},
        {ParamIds::htBlend, "ht_blend"},
        {"htProfile0", "ht_profile(0)"},
        {"htProfile1", "ht_profile(1)"},
        {ParamIds::htSubProfile0, "ht_sub_profile(0)"},
        {ParamIds::htSubProfile1, "ht_sub_profile(1)"},
    };
    // Asked before the table, so a name that pathSlotOf assigns to a slot becomes a location key
    // whatever the table holds.
    if (const auto slot = HearingProfileSlots::pathSlotOf(attributeName))
        return "ht_profile_loc(" + juce::String(*slot) + ")";
    const auto found = simpleMappings.find(attributeName);
    return found != simpleMappings.end() ? found->second : juce::String();
}

juce::String convertLimiterParamName(const juce::String& attributeName)
{
    static const std::unordered_map<juce::String, juce::String> limiterMappings{{ParamIds::drive, "lim_drive"}};
    const auto found = limiterMappings.find(attributeName);
    return found != limiterMappings.end() ? found->second : juce::String();
}

// Each special key returns from its own branch; the number formatting at the end applies to the
// remaining keys only.
juce::String convertValue(const juce::String& key, const juce::var& value)
{
    // The conversion is juce::var's own, so a nonzero number such as 0.5 is "ON" and so is the
    // text "true".
    if (key == "hc_on" || key == "lim_on" || key == "cnv_glob_on")
        return static_cast<bool>(value) ? "ON" : "OFF";

    if (key == "stereo_mode" || key == "ht_mode")
    {
        if (!isNumeric(value))
            return value.toString();
        // The fallbacks are not in the tables: an unknown number such as 7 gives "LR" for the
        // stereo mode and "OFF" for the other. A fraction is cut first, so 1.9 counts as 1,
        // "LR-C".
        const bool stereo = key == "stereo_mode";
        const auto* text = stereo ? textFor(kStereoModeMap, truncated(value)) : textFor(kHtModeMap, truncated(value));
        return text != nullptr ? juce::String(text) : juce::String(stereo ? "LR" : "OFF");
    }

    if (key == "fir_size")
    {
        if (!isNumeric(value))
            return "8192";
        const int n = truncated(value);
        // Small numbers are table indices, larger ones are taken as sizes: 2 gives "4096" by the
        // table, 5000 gives "4096" by its range and 20000 gives "16384". What is left, such as -1,
        // 2048 or 12000, gives "8192".
        for (const auto& [index, size] : kFirSizeMap)
            if (index == n)
                return juce::String(size);
        if (n >= 16384)
            return "16384";
        if (n >= 4096 && n <= 8191)
            return "4096";
        return "8192";
    }

    if (value.isDouble())
    {
        const double d = static_cast<double>(value);
        // The range test must come before the cast to int, which is undefined outside it. NaN
        // fails both comparisons and goes on to the general form.
        const bool inIntRange = d >= static_cast<double>(std::numeric_limits<int>::min())
                                && d <= static_cast<double>(std::numeric_limits<int>::max());
        // 3.0 is written "3", while 0.1234567 becomes "0.123457".
        if (inIntRange && d == static_cast<double>(static_cast<int>(d)))
            return juce::String(static_cast<int>(d));
        // General notation with six significant digits.
        return juce::String(d);
    }
    return value.toString();
}
}
