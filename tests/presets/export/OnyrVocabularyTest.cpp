// The Onyr preset vocabulary: the key order, the convolution defaults, the translation of
// attribute names and of values.

#include "services/presets/OnyrPresetVocabulary.h"

#include <gtest/gtest.h>

#include <set>

using namespace QuozToOnyrExporter;

namespace
{
TEST(OnyrVocabulary, TheOrderHolds634DistinctKeysInItsGroups)
{
    const auto order = generateFullPresetParamOrder();
    ASSERT_EQ(order.size(), 634u);
    EXPECT_EQ(std::set<juce::String>(order.begin(), order.end()).size(), 634u);

    struct At
    {
        size_t position; // counted from 1
        const char* key;
    };
    const At landmarks[] = {{1, "hc_on"},
                            {2, "cnv_glob_on"},
                            {3, "lim_on"},
                            {15, "ht_blend"},
                            {16, "num_band(ref)"},
                            {23, "num_band(cr)"},
                            {24, "cv_band_freq(ref.B0)"},
                            {29, "cv_band_freq(htb.B0)"},
                            {64, "band_param(ref.B0.P0)"},
                            {65, "band_param(ref.B0.P1)"},
                            {67, "band_param(ref.B1.P0)"},
                            {207, "band_param(cr.B5.P2)"},
                            {208, "lim_drive"},
                            {214, "out_gain_db"},
                            {215, "cnv_on(0)"},
                            {222, "cnv_on(1)"},
                            {243, "cnv_fx_tf0_p(0,invert,0)"},
                            {251, "cnv_fx_tf0_p(0,resample,0)"},
                            {435, "cnv_fx_tf1_p(0,invert,0)"},
                            {626, "cnv_fx_tf1_p(3,hrtf,7)"},
                            {627, "cnv_file_loc(0)"},
                            {631, "ht_profile_loc(0)"},
                            {632, "ht_sub_profile(0)"},
                            {634, "ht_sub_profile(1)"}};
    for (const auto& at : landmarks)
        EXPECT_EQ(order[at.position - 1], at.key) << at.position;
    for (const auto& key : order)
        EXPECT_FALSE(key.containsChar(' ')) << key;
}

TEST(OnyrVocabulary, TheConvolutionDefaultsCoverEveryConvolutionKeyOfTheOrder)
{
    const auto defaults = getDefaultConvolutionParams();
    EXPECT_EQ(defaults.size(), 417u);

    const std::pair<const char*, const char*> samples[] = {
        {"cnv_glob_on", "OFF"},
        {"cnv_mix(2)", "1.000000"},
        {"cnv_mode(3)", "STEREO"},
        {"cnv_tf1(0)", "INVERT"},
        {"cnv_fx_tf1_p(3,hrtf,5)", "0.699180"},
        {"cnv_fx_tf0_p(0,invert,1)", "0.150000"},
        {"cnv_fx_tf0_p(2,resample,7)", "0.823304"},
        {"cnv_fx_tf0_p(1,hrtf,3)", "0.602060"},
        {"cnv_fx_tf1_p(1,gdelay,5)", "1.000000"},
        {"cnv_file_loc(0)", "Factory/Default/default"},
    };
    for (const auto& [key, text] : samples)
    {
        ASSERT_EQ(defaults.count(key), 1u) << key;
        EXPECT_EQ(defaults.at(key), text) << key;
    }

    // Each default has a key of the order; each "cnv_" key of the order has a default.
    const auto order = generateFullPresetParamOrder();
    const std::set<juce::String> keys(order.begin(), order.end());
    for (const auto& [key, text] : defaults)
        EXPECT_EQ(keys.count(key), 1u) << key;
    for (const auto& key : order)
    {
        if (key.startsWith("cnv_"))
        {
            EXPECT_EQ(defaults.count(key), 1u) << key;
        }
    }

    // The two transfers of a slot start equal.
    for (const auto& [key, text] : defaults)
    {
        if (key.startsWith("cnv_fx_tf0_p"))
        {
            EXPECT_EQ(defaults.at(key.replace("tf0", "tf1")), text) << key;
        }
    }
}

TEST(OnyrVocabulary, AttributeNamesBecomeOnyrKeys)
{
    const std::pair<const char*, const char*> cases[] = {
        {"bandParamMsSB3P2", "band_param(ms_s.B3.P2)"},
        {"bandParamRefB10P2", "band_param(ref.B10.P2)"},
        {"bandParamHtbB1P", "band_param(htb.B1.P)"},
        {"bandParamRefBP1", ""},
        {"bandParamCrB0P0", "band_param(cr.B0.P0)"},
        {"cvBandFreqLrR4", "cv_band_freq(lr_r.B4)"},
        {"cvBandFreqRef12", "cv_band_freq(ref.B12)"},
        {"cvBandFreqHtb", ""},
        {"cvBandFreqHtbX", ""},
        {"numBandLrP", "num_band(lr_p)"},
        {"numBandMsM", "num_band(ms_m)"},
        {"globCorrUp", "glob_corr_up"},
        {"msAngle", "ms_angle"},
        {"htProfile1Path", "ht_profile_loc(1)"},
        {"htSubProfile0", "ht_sub_profile(0)"},
        {"htprofile0path", ""},
        {"hearingCorrectionEnabled", ""},
        {"", ""},
    };
    for (const auto& [name, key] : cases)
        EXPECT_EQ(convertEqParamName(name), key) << name;

    EXPECT_EQ(convertLimiterParamName("drive"), "lim_drive");
    EXPECT_EQ(convertLimiterParamName("Drive"), "");
    EXPECT_EQ(convertLimiterParamName("input"), "");
}

TEST(OnyrVocabulary, ValuesBecomeOnyrTexts)
{
    struct Case
    {
        const char* key;
        juce::var value;
        const char* text;
    };
    const Case cases[] = {
        {"hc_on", 0.0, "OFF"},
        {"hc_on", 2.0, "ON"},
        {"hc_on", "yes", "ON"},
        {"lim_on", " True ", "ON"},
        {"cnv_glob_on", "off", "OFF"},
        {"cnv_glob_on", 1, "ON"},
        {"stereo_mode", 1.0, "LR-C"},
        {"stereo_mode", 2.7, "LR-S"},
        {"stereo_mode", 0.0, "MS"},
        {"stereo_mode", -1.0, "LR"},
        {"stereo_mode", "custom", "custom"},
        {"ht_mode", 0.0, "S"},
        {"ht_mode", 1.0, "D"},
        {"ht_mode", 2.0, "OFF"},
        {"ht_mode", "x", "x"},
        {"fir_size", 2.0, "4096"},
        {"fir_size", 3.0, "8192"},
        {"fir_size", 20000.0, "16384"},
        {"fir_size", 5000.0, "4096"},
        {"fir_size", 9000.0, "8192"},
        {"fir_size", 100.0, "8192"},
        {"fir_size", 1.0e30, "16384"},
        {"fir_size", "big", "8192"},
        {"glob_corr_up", 3.0, "3"},
        {"glob_corr_up", -12.0, "-12"},
        {"glob_corr_up", 0.5, "0.5"},
        {"glob_corr_up", static_cast<double>(0.3f), "0.3"},
        {"glob_corr_up", 0.00002, "2e-05"},
        {"glob_corr_up", 1234567.0, "1234567"},
        {"glob_corr_up", 1234567.8, "1.23457e+06"},
        {"glob_corr_up", 0.123456789, "0.123457"},
        {"glob_corr_up", "1e-05", "1e-05"},
        {"glob_corr_up", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(convertValue(c.key, c.value), c.text) << c.key << " " << c.value.toString();
}
} // namespace
