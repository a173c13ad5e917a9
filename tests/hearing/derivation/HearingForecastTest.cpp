/*
 * Pins down, with hand-worked figures, how a hearing test is extended above 10 kHz and how
 * thresholds become levels relative to a reference curve. An average profile is picked by age, and
 * its shape above 10 kHz is then shifted onto the listener's own 10 kHz thresholds. A test that
 * offers no such anchor comes back as it went in, with applied false. The dBHL conversion does not
 * use the profiles; it is checked against the tables from HearingDataCleaning.
 */
#include "services/hearing/results/HearingForecast.h"
#include "services/hearing/results/HearingReferenceLevels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace HF = HearingForecast;

TEST(HearingForecast, ProfileChoiceDependsOnAgeOnly)
{
    const auto& profiles = HF::embeddedAverageProfiles();
    ASSERT_EQ(profiles.size(), 5u);
    struct Case
    {
        int age;
        const char* gender;
        const char* expected;
    };
    // Both sides of each age limit are covered: 19 and 20, 39 and 40, 59 and 60, 99 and 100. Ages
    // outside 20 to 99, zero and negative ones included, fall back to avg_general.
    for (const Case& c : {Case{0, "", "avg_general"}, Case{0, "female", "avg_general"}, Case{19, "male", "avg_general"},
                          Case{20, "", "avg_20_39"}, Case{39, "x", "avg_20_39"}, Case{40, "", "avg_40_59"},
                          Case{59, "", "avg_40_59"}, Case{60, " Male ", "avg_60_99"}, Case{99, "", "avg_60_99"},
                          Case{100, "", "avg_general"}, Case{-3, "", "avg_general"}})
    {
        const auto* p = HF::selectAverageProfile(profiles, c.age, c.gender);
        ASSERT_NE(p, nullptr) << c.age;
        EXPECT_EQ(p->name, c.expected) << "age " << c.age;
    }
    // Age 30 has a band of its own, so the null comes from the empty list alone.
    EXPECT_EQ(HF::selectAverageProfile({}, 30, ""), nullptr);
    EXPECT_EQ(HF::normaliseGender(" \tFeMale\r\n"), "female");
    EXPECT_EQ(HF::normaliseGender("   "), "");
    // 10500 Hz lies between table points: the lookup answers NaN and does not interpolate.
    EXPECT_TRUE(std::isnan(profiles[1].valueAt(true, 10500.0)));
    EXPECT_EQ(profiles[2].valueAt(true, 10000.0), 29.0);
    EXPECT_EQ(profiles[2].valueAt(false, 10000.0), 27.0);
}

TEST(HearingForecast, ExtendsTheUpperBandFromTheTenKilohertzAnchor)
{
    const auto* profile = HF::selectAverageProfile(HF::embeddedAverageProfiles(), 30, "");
    const auto r = HF::extendUpperBand({1000, 10000, 16000}, {20, 40, 60}, {25, 45, 65}, profile);
    ASSERT_TRUE(r.applied);
    EXPECT_EQ(r.profileName, "avg_20_39");
    EXPECT_EQ(r.method, "upper_band_avgprofile_v1");
    // 16000 Hz was measured, so it is not among the added points and appears once in the merged
    // list.
    EXPECT_EQ(r.addedFrequencies, (std::vector<double>{11200, 12500, 14000, 18000, 20000}));
    EXPECT_EQ(r.frequencies, (std::vector<double>{1000, 10000, 11200, 12500, 14000, 16000, 18000, 20000}));
    EXPECT_EQ(r.isForecast, (std::vector<bool>{false, false, true, true, true, false, true, true}));
    // 40 + (avg 18 kHz 80 - avg 10 kHz 29) and 45 + (82 - 27); 20 kHz: 40 + (87 - 29), 45 + (88 - 27).
    EXPECT_EQ(r.firstEar[6], 91.0);
    EXPECT_EQ(r.secondEar[6], 100.0);
    EXPECT_EQ(r.firstEar[7], 98.0);
    EXPECT_EQ(r.secondEar[7], 106.0);
    EXPECT_EQ(r.firstEar[2], 40.0 + (31 - 29));
    EXPECT_EQ(r.secondEar[2], 45.0 + (33 - 27));
    EXPECT_EQ(r.firstEar[5], 60.0); // measured values are kept
}

TEST(HearingForecast, LeavesTestsItCannotAnchorUnchanged)
{
    const auto* profile = HF::selectAverageProfile(HF::embeddedAverageProfiles(), 45, "");
    struct Case
    {
        const char* what;
        std::vector<double> f, a, b;
        const HF::AverageProfile* p;
    };
    // Each row but the last spoils one condition and leaves the others met. In the second, 130 at
    // 10 kHz in one ear is enough to refuse, although the other ear has 40 there.
    const std::vector<Case> cases{
        {"reached 20 kHz", {1000, 10000, 20000}, {20, 40, 50}, {20, 40, 50}, profile},
        {"unheard at 10 kHz", {1000, 10000}, {20, 130}, {20, 40}, profile},
        {"no 10 kHz point", {1000, 8000}, {20, 40}, {20, 40}, profile},
        {"mismatched sizes", {1000, 10000, 12000}, {20, 40}, {20, 40, 50}, profile},
        {"no profile", {1000, 10000}, {20, 40}, {20, 40}, nullptr},
        {"empty", {}, {}, {}, profile},
    };
    for (const auto& c : cases)
    {
        const auto r = HF::extendUpperBand(c.f, c.a, c.b, c.p);
        EXPECT_FALSE(r.applied) << c.what;
        EXPECT_EQ(r.frequencies, c.f) << c.what;
        EXPECT_EQ(r.firstEar, c.a) << c.what;
        EXPECT_TRUE(r.profileName.empty()) << c.what;
        EXPECT_TRUE(r.addedFrequencies.empty()) << c.what;
        // The method is filled in even when nothing was forecast, so applied is what tells the two
        // outcomes apart.
        EXPECT_EQ(r.method, "upper_band_avgprofile_v1") << c.what;
    }
}

TEST(HearingForecast, ThresholdsToDbhl)
{
    const auto& rf = HearingDataCleaning::freqReduceRawList();
    const auto& rl = HearingDataCleaning::referenceList();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto out = HF::thresholdsToDbhl({1000, 100, 1500, 2000, 3000}, {30, 40, 30, 1, nan}, rf, rl);
    ASSERT_EQ(out.size(), 5u);
    EXPECT_DOUBLE_EQ(out[0], 30 - 8.518437775716636);
    EXPECT_DOUBLE_EQ(out[1], 40 - 28.286678561570284); // below the table: the 125 Hz level
    // t is about 0.193, which puts the level at 1500 Hz near 8.41 and the result near 21.59.
    // Interpolating in plain hertz would give t = 0.167 and fail the 1e-12 tolerance.
    const double t = (std::log10(1500.0) - std::log10(1400.0)) / (std::log10(2000.0) - std::log10(1400.0));
    EXPECT_NEAR(out[2], 30 - (9.268206644502827 + t * (4.829575032695148 - 9.268206644502827)), 1e-12);
    // 1 - 4.83 is negative and is clamped to 0, while the NaN after it must stay NaN and not turn
    // into a 0 that reads as perfect hearing.
    EXPECT_EQ(out[3], 0.0); // below the reference level
    EXPECT_TRUE(std::isnan(out[4]));
    // With five frequencies and four thresholds the output follows the shorter list.
    EXPECT_EQ(HF::thresholdsToDbhl({1000, 2000, 3000, 4000, 5000}, {1, 2, 3, 4}, rf, rl).size(), 4u);
    // Without reference tables there is nothing to subtract, and the threshold passes through as
    // it is.
    EXPECT_EQ(HF::thresholdsToDbhl({1000}, {30}, {}, {}), (std::vector<double>{30}));
}
