// The processor's engine path against the bare engine given the same parameters, and both paths
// across a second preparation.

#include "HostedProcessor.h"
#include "processor/host/OnyrPortEngine.h"
#include "tests/engine/TestEngine.h"
#include "tests/processor/chain/ChainFixture.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace spinetest;

namespace
{
double rmsDb(const Signal& x, size_t from)
{
    double sum = 0.0;
    size_t count = 0;
    for (const auto& channel : x)
        for (size_t i = from; i < channel.size(); ++i, ++count)
            sum += static_cast<double>(channel[i]) * channel[i];
    return 10.0 * std::log10(sum / static_cast<double>(count));
}

double peakDb(const Signal& x, size_t from, size_t to)
{
    double peak = 0.0;
    for (const auto& channel : x)
        for (size_t i = from; i < std::min(to, channel.size()); ++i)
            peak = std::max(peak, static_cast<double>(std::fabs(channel[i])));
    return 20.0 * std::log10(peak);
}

class EnginePath : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
};

/** The pass-1 algorithm: 0 Onyr, 1 Simple, 2 Standard, 3 Enhanced. */
class EnginePathAgreement : public ::testing::TestWithParam<int>
{
protected:
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
};
} // namespace

TEST_P(EnginePathAgreement, MatchesTheBareEngineOnTheSameParameters)
{
    constexpr int kRate = 48000, kBlock = 512;
    const int kind = GetParam();
    const char* const lookaheadOf[4] = {"lookaheadLimiter1Slot1", "lookaheadSimpleLimiter1Slot1",
                                        "standardLookaheadL1S1", "enhancedLookaheadL1S1"};
    // Compared after the settling window that a first load of changed limiter settings opens.
    const auto material = chaintest::loudMaterial(188 * kBlock); // two seconds, in whole blocks
    const size_t from = static_cast<size_t>(1.6 * kRate);
    TestEngine bare(kRate, kBlock);
    for (const bool fourBands : {false, true})
        for (const bool pass2 : {false, true})
            for (const float lookaheadMs : {0.001f, 15.0f}) // one sample, and the longest
            {
                SCOPED_TRACE(std::string(fourBands ? "four bands" : "full band") + (pass2 ? ", pass 2" : "")
                             + ", look-ahead " + std::to_string(lookaheadMs) + " ms");
                const std::vector<std::pair<const char*, float>> values{
                    {"threshold", -6.0f},
                    {"drive", 3.0f},
                    {"typeLimiter1Slot1", static_cast<float>(kind)},
                    {"tone", fourBands ? 1.0f : 0.0f},
                    {"enabledSimpleLimiter2Slot1", pass2 ? 1.0f : 0.0f},
                    {lookaheadOf[kind], lookaheadMs}};
                HostedProcessor host(1);
                for (const auto& [id, value] : values)
                    host.main(id, value);
                host.prepare(kRate, kBlock);
                const auto viaProcessor = host.run(material);

                // The bare engine: the table's defaults, hearing correction off as in the
                // processor, and the same values.
                bare.reinitialise(kRate, kBlock);
                bare.param(ONYR_PARAM_hearingCorrectionEnabled, 0.0);
                for (const auto& [id, value] : values)
                    bare.param(onyr_param_find(id), value);
                Signal direct(2);
                std::vector<float> outL, outR;
                for (size_t s = 0; s < material[0].size(); s += kBlock)
                {
                    const std::vector<float> l(material[0].begin() + static_cast<long>(s),
                                               material[0].begin() + static_cast<long>(s + kBlock));
                    const std::vector<float> r(material[1].begin() + static_cast<long>(s),
                                               material[1].begin() + static_cast<long>(s + kBlock));
                    bare.process(l, r, outL, outR, kBlock);
                    direct[0].insert(direct[0].end(), outL.begin(), outL.end());
                    direct[1].insert(direct[1].end(), outR.begin(), outR.end());
                }
                EXPECT_NEAR(rmsDb(viaProcessor, from), rmsDb(direct, from), 0.001);
                EXPECT_NEAR(peakDb(viaProcessor, from, material[0].size()), peakDb(direct, from, material[0].size()),
                            0.001);
            }
}

INSTANTIATE_TEST_SUITE_P(PassOneAlgorithms, EnginePathAgreement, ::testing::Values(0, 1, 2, 3));

TEST_F(EnginePath, BothPathsSettleOnlyWhenANamedSettingChanges)
{
    // Full band at 15 ms look-ahead holds its threshold outside the settling window; inside it
    // the hold-maximum detectors overshoot. Preparing again with unchanged settings opens no
    // window on either path; a limiter-type change opens one on both.
    constexpr double kRate = 48000.0;
    const auto material = chaintest::loudMaterial(static_cast<int>(kRate * 2));
    const double thresholdDb = -6.0;
    for (const int coreEngine : {1, 0})
    {
        SCOPED_TRACE(coreEngine == 1 ? "engine" : "in-processor chain");
        HostedProcessor host(coreEngine);
        host.main("threshold", static_cast<float>(thresholdDb));
        host.main("lookaheadLimiter1Slot1", 15.0f);
        auto settling = [&] {
            if (coreEngine == 0)
                return host.processor->getLimiterChain().settleState.load() != 0;
            return host.processor->getPortEngine()->bridge.state->limiter.runtime.modeChangePending != 0;
        };
        for (int preparation = 0; preparation < 2; ++preparation)
        {
            host.prepare(kRate, 512);
            const auto out = host.run(material);
            EXPECT_FALSE(settling()) << "preparation " << preparation;
            // The first 1.5 s after the preparation, past the look-ahead's own start.
            EXPECT_LT(peakDb(out, 1024, static_cast<size_t>(1.5 * kRate)), thresholdDb + 0.05)
                << "preparation " << preparation;
        }
        host.main("typeLimiter1Slot1", 2.0f);
        host.run(chaintest::loudMaterial(1024));
        EXPECT_TRUE(settling());
    }
}
