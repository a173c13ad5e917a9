// The crossfeed stage's calling contract around the crossfeed kernel: parameter mapping,
// sub-blocks of at most 512 frames, the write-back, and the re-arm on request.

#include "engine/CrossfeedStage.h"
#include "engine/kernels/crossfeed_kernel.h"
#include "params/onyr_param_table.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{

// Every index not set here stays 0, including the bypass, so these values leave the crossfeed
// running. The tests change single entries on their own copy.
std::vector<double> crossfeedValues()
{
    std::vector<double> v(ONYR_PARAM_COUNT, 0.0);
    v[ONYR_PARAM_cf_cutoff] = 700.0;
    v[ONYR_PARAM_cf_highshelf] = 950.0;
    v[ONYR_PARAM_cf_feedback_param_db] = 6.0;
    v[ONYR_PARAM_cf_boost_db] = 2.0;
    v[ONYR_PARAM_cf_enable_fc] = 1.0;
    v[ONYR_PARAM_cf_approach] = 1.0;
    v[ONYR_PARAM_cf_wetdry] = 60.0;
    v[ONYR_PARAM_cf_peak_smoother] = 0.86;
    v[ONYR_PARAM_cf_rms_smoother] = 0.9;
    v[ONYR_PARAM_cf_limiter_release] = 0.15;
    v[ONYR_PARAM_cf_targetSampleRate] = 1.0;
    v[ONYR_PARAM_cf_max_gain_db] = 12.0;
    v[ONYR_PARAM_cf_min_gain_db] = -12.0;
    v[ONYR_PARAM_cf_limiter_threshold] = 1.0;
    v[ONYR_PARAM_cf_OutTrim] = 0.22;
    return v;
}

// The noise is made in double and narrowed to float, the sample type the stage processes in place.
std::vector<float> floats(int n, uint32_t seed)
{
    const auto x = tessaly::test::noise(n, seed, 0.5);
    return std::vector<float>(x.begin(), x.end());
}

// The kernel run directly over sub-blocks of the given size, from a fresh state.
void runKernel(std::vector<float>& l, std::vector<float>& r, const std::vector<double>& values, double rate, int chunk)
{
    auto state = std::make_unique<crossfeed_process_State>();
    std::memset(state.get(), 0, sizeof(crossfeed_process_State));
    crossfeed_process_init(state.get());
    double s[22];
    onyr::CrossfeedStage::mapSettings(values.data(), s);
    // Room for two columns of 512 frames, so chunk must not exceed 512.
    std::vector<double> in(1024), out(1024);
    const int n = static_cast<int>(l.size());
    for (int o = 0; o < n; o += chunk)
    {
        const int m = std::min(chunk, n - o);
        for (int j = 0; j < m; ++j)
        {
            in[static_cast<size_t>(j)] = l[static_cast<size_t>(o + j)];
            // The channels lie one after the other, and the right one starts at m, not at a fixed
            // 512: in a last sub-block of 276 frames it fills 276 to 551.
            in[static_cast<size_t>(m + j)] = r[static_cast<size_t>(o + j)];
        }
        const unsigned int inSize[2] = {static_cast<unsigned int>(m), 2u};
        unsigned int outSize[2] = {0u, 0u};
        crossfeed_process(state.get(), in.data(), inSize, out.data(), outSize, 0, 0, 0, rate, s[0], s[1], s[2], s[3],
                          s[4], s[5], s[6], s[7], s[8], s[9], s[10], s[11], s[12], s[13], s[14], s[15], s[16], s[17],
                          s[18], s[19], s[20], s[21]);
        // The kernel reports its own column length, which is also where the right column starts in
        // the output. Taking the smaller of k and m keeps the write inside this sub-block; frames
        // the kernel did not return would keep their input.
        const int k = static_cast<int>(outSize[0]);
        for (int j = 0; j < std::min(k, m); ++j)
        {
            l[static_cast<size_t>(o + j)] = static_cast<float>(out[static_cast<size_t>(j)]);
            r[static_cast<size_t>(o + j)] = static_cast<float>(out[static_cast<size_t>(k + j)]);
        }
    }
}

std::unique_ptr<onyr::CrossfeedStage> armedStage()
{
    auto stage = std::make_unique<onyr::CrossfeedStage>();
    std::memset(static_cast<void*>(stage.get()), 0, sizeof(onyr::CrossfeedStage));
    // Binding, arming and preparing must follow the zeroing, which would wipe whatever they had
    // set.
    stage->bindKernelState();
    stage->armed = true; // as engine initialisation does before the first prepare
    stage->prepare();
    return stage;
}

} // namespace

TEST(CrossfeedStage, MatchesTheKernelRunInSubBlocksOf512)
{
    auto stage = armedStage();
    const auto v = crossfeedValues();
    // 1300 frames split into 512, 512 and 276, so both full sub-blocks and a short last one are
    // covered.
    auto l = floats(1300, 1u), r = floats(1300, 2u);
    auto refL = l, refR = r;
    {
        // The scope closes before the reference run, whose vectors and state do allocate.
        tessaly::test::AllocationScope scope;
        stage->process(l.data(), r.data(), 1300, 48000.0, true, v.data());
        EXPECT_EQ(scope.count(), 0u);
    }
    runKernel(refL, refR, v, 48000.0, 512);
    // The samples are compared without tolerance, so the stage must use the same settings, split
    // and float conversion as the reference.
    EXPECT_EQ(l, refL);
    EXPECT_EQ(r, refR);
    EXPECT_NE(l, floats(1300, 1u)); // the crossfeed did act
}

TEST(CrossfeedStage, MapsAndClampsTheSettings)
{
    auto v = crossfeedValues();
    v[ONYR_PARAM_cf_cutoff] = 10.0;
    v[ONYR_PARAM_cf_boost_db] = 0.0;
    v[ONYR_PARAM_cf_limiter_threshold] = 0.0;
    v[ONYR_PARAM_cf_peak_smoother] = 0.0;
    v[ONYR_PARAM_cf_highshelf] = 9000.0;
    v[ONYR_PARAM_cf_approach] = 1.7;
    v[ONYR_PARAM_cf_targetSampleRate] = 2.9;
    v[ONYR_PARAM_cf_bypass] = 0.6;
    v[ONYR_PARAM_cf_enable_fc] = 0.5;
    v[ONYR_PARAM_cf_min_gain_db] = 5.0;
    double s[onyr::CrossfeedStage::settingCount];
    onyr::CrossfeedStage::mapSettings(v.data(), s);
    // Out-of-range values land on the nearest limit: a cutoff of 10 becomes 20, a high shelf of
    // 9000 becomes 8000.
    EXPECT_EQ(s[0], 20.0);
    EXPECT_EQ(s[1], 8000.0);
    EXPECT_EQ(s[3], 1.0);
    EXPECT_EQ(s[4], 0.0);
    EXPECT_EQ(s[5], 1.0);
    EXPECT_EQ(s[11], 1.0);
    EXPECT_EQ(s[13], 0.001);
    // The fraction is dropped, not rounded: 2.9 arrives as 2.
    EXPECT_EQ(s[16], 2.0);
    EXPECT_EQ(s[19], 0.0);
    EXPECT_EQ(s[20], 0.1);
    // The wet/dry value reaches the kernel as a percentage, not scaled to 0..1.
    EXPECT_EQ(s[10], 60.0);
}

TEST(CrossfeedStage, DisabledBlocksStayUntouchedAndAPendingReprepareWaits)
{
    auto stage = armedStage();
    const auto v = crossfeedValues();
    auto warm = floats(700, 3u), warmR = floats(700, 4u);
    // Gives the kernel a history, without which the comparison with a fresh run below could not
    // show that a restart took place.
    stage->process(warm.data(), warmR.data(), 700, 48000.0, true, v.data());

    stage->reprepareRequest = true;
    auto l = floats(600, 5u), r = floats(600, 6u);
    const auto l0 = l, r0 = r;
    stage->process(l.data(), r.data(), 600, 48000.0, false, v.data());
    EXPECT_TRUE(stage->reprepareRequest);
    EXPECT_EQ(l, l0);
    EXPECT_EQ(r, r0);

    // The next enabled block restarts the kernel with empty history: it equals a fresh run.
    stage->process(l.data(), r.data(), 600, 48000.0, true, v.data());
    EXPECT_FALSE(stage->reprepareRequest);
    auto refL = l0, refR = r0;
    runKernel(refL, refR, v, 48000.0, 512);
    EXPECT_EQ(l, refL);
    EXPECT_EQ(r, refR);
}

TEST(CrossfeedStage, UnarmedStagePassesAudio)
{
    auto stage = std::make_unique<onyr::CrossfeedStage>();
    const auto v = crossfeedValues();
    auto l = floats(64, 7u), r = floats(64, 8u);
    const auto l0 = l;
    // The stage is enabled here, so only the missing arming keeps the block unchanged.
    stage->process(l.data(), r.data(), 64, 48000.0, true, v.data());
    EXPECT_EQ(l, l0);
}
