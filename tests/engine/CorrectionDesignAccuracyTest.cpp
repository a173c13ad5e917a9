// How closely the hearing-correction filters follow their target: the design the correction
// processor runs (its default settings, the same profile in both slots) for five hearing profiles,
// minimum and linear phase, 4096 to 16 384 taps, at 44.1 and 48 kHz. The designed magnitude is
// compared with the target over 100 Hz to 16 kHz after one level offset common to both ears (the
// pair's scaling sets the overall level, never the difference between the ears).

#include "engine/kernels/hearing_loss_routines.h"
#include "engine/kernels/profile_conditioning.h"
#include "processor/ConvolutionParameterSnapshot.h"
#include "processor/HearingCorrectionDesign.h"
#include "processor/HearingParamBuilder.h"
#include "tests/support/HearingLossProfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <complex>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using tessaly::test::HearingLoss;

struct Case
{
    HearingLoss loss;
    double sampleRate;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << tessaly::test::nameOf(c.loss) << " at " << c.sampleRate << " Hz";
}

// Magnitude in dB of the impulse response at the frequency.
double magnitudeDb(const std::vector<float>& ir, double hz, double sampleRate)
{
    const std::complex<double> step = std::polar(1.0, -2.0 * M_PI * hz / sampleRate);
    std::complex<double> phasor = 1.0, sum = 0.0;
    for (const float tap : ir)
    {
        sum += static_cast<double>(tap) * phasor;
        phasor *= step;
    }
    return 20.0 * std::log10(std::abs(sum));
}

double targetDb(const std::vector<float>& target, double hz)
{
    const double u = hz / HC_RESPONSE_SPACING_HZ;
    const auto i = static_cast<size_t>(u);
    return target[i] + (u - static_cast<double>(i)) * (target[i + 1] - target[i]);
}

struct Deviation
{
    double worst = 0.0; // dB, after the best common level offset
    double rms = 0.0;   // dB, about the mean offset
};

/** The deviation of both ears' designed magnitude from their targets, 100 Hz to 16 kHz. */
Deviation deviationFromTarget(const HearingCorrectionFilterResult& result, double sampleRate)
{
    std::vector<double> deviations;
    for (const bool left : {true, false})
        for (double hz = 100.0; hz <= 16000.0; hz *= 1.02)
            deviations.push_back(magnitudeDb(left ? result.irLeft : result.irRight, hz, sampleRate)
                                 - targetDb(left ? result.targetLeft : result.targetRight, hz));
    const auto [lowest, highest] = std::minmax_element(deviations.begin(), deviations.end());
    double mean = 0.0;
    for (const double d : deviations)
        mean += d / static_cast<double>(deviations.size());
    double squares = 0.0;
    for (const double d : deviations)
        squares += (d - mean) * (d - mean);
    return {(*highest - *lowest) / 2.0, std::sqrt(squares / static_cast<double>(deviations.size()))};
}

class CorrectionDesignAccuracy : public testing::TestWithParam<Case>
{};

TEST_P(CorrectionDesignAccuracy, EveryLengthAndPhaseFollowsTheTargetWithinOneDecibel)
{
    const auto c = GetParam();
    ConvolutionParameterSnapshot snapshot;
    for (int slot = 0; slot < 2; ++slot)
    {
        snapshot.profileCount[slot].store(HC_PROFILE_MAX_POINTS);
        for (int i = 0; i < HC_PROFILE_MAX_POINTS; ++i)
        {
            const double hz = hc_profile_grid_hz[i];
            const double reference = genfirhcv2_reference_threshold_db[i];
            snapshot.profileFrequencies[slot][i].store(static_cast<float>(hz));
            snapshot.profileLeftDb[slot][i].store(
                static_cast<float>(reference + tessaly::test::hearingLevelDb(c.loss, hz, false)));
            snapshot.profileRightDb[slot][i].store(
                static_cast<float>(reference + tessaly::test::hearingLevelDb(c.loss, hz, true)));
        }
    }

    for (const int sizeChoice : {0, 1, 2}) // 4096, 8192, 16384 taps
        for (const bool minimumPhase : {true, false})
        {
            snapshot.firSize.store(sizeChoice);
            snapshot.stdHq.store(minimumPhase ? 1 : 0);
            const auto params = ONYR_HC::HearingParamBuilder::buildHearingParamsFromConvolutionSnapshot(snapshot);
            HearingCorrectionFilterResult result;
            ASSERT_EQ(HearingCorrectionDesign::design(snapshot, params, c.sampleRate, result),
                      HearingCorrectionDesign::Status::ok);
            const int taps = 4096 << sizeChoice;
            ASSERT_EQ(static_cast<int>(result.irLeft.size()), taps);

            const auto deviation = deviationFromTarget(result, c.sampleRate);
            std::printf("[ figures  ] %s, %.1f kHz, %d taps, %s phase: worst %.2f dB, rms %.3f dB\n",
                        tessaly::test::nameOf(c.loss), c.sampleRate / 1000.0, taps, minimumPhase ? "minimum" : "linear",
                        deviation.worst, deviation.rms);
            EXPECT_LE(deviation.worst, 1.0) << taps << " taps, " << (minimumPhase ? "minimum" : "linear") << " phase";
        }
}

std::vector<Case> cases()
{
    std::vector<Case> all;
    for (const auto loss : {HearingLoss::normal, HearingLoss::slopingHighFrequency, HearingLoss::notchAt4k,
                            HearingLoss::asymmetric, HearingLoss::flat40})
        for (const double rate : {44100.0, 48000.0})
            all.push_back({loss, rate});
    return all;
}

std::string caseName(const testing::TestParamInfo<Case>& info)
{
    std::string name;
    for (const char* p = tessaly::test::nameOf(info.param.loss); *p != 0; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p)))
            name += *p;
    return name + "_" + std::to_string(static_cast<int>(info.param.sampleRate));
}

INSTANTIATE_TEST_SUITE_P(Profiles, CorrectionDesignAccuracy, testing::ValuesIn(cases()), caseName);
} // namespace
