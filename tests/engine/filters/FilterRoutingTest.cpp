// The second-order-section stage against the section kernel run directly, and the left/right
// and mid/side routing of both filter stages.

#include "engine/FirSpectra.h"
#include "engine/FirStage.h"
#include "engine/ShadowLane.h"
#include "engine/SosStage.h"
#include "engine/UniformEngine.h"
#include "engine/kernels/sos_runtime_filter.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

std::vector<float> floats(int n, uint32_t seed, double amplitude)
{
    const auto x = tessaly::test::noise(n, seed, amplitude);
    return std::vector<float>(x.begin(), x.end());
}

// A set whose channels differ: channel 0 a low-pass pair and a peak, channel 1 a high-pass; all
// other sections pass through.
onyr_dsp_sos_coeffs testSet()
{
    onyr_dsp_sos_coeffs set{};
    set.sampleRate = 48000.0;
    auto identity = [](double* b, double* a) {
        for (int j = 0; j < 31; ++j)
        {
            b[j] = 1.0;
            a[j] = 1.0;
        }
    };
    identity(set.b0, set.a0);
    identity(set.b1, set.a1);
    auto biquad = [](double* b, double* a, int section, double f0, double q, bool highPass) {
        const double w = 2.0 * M_PI * f0 / 48000.0;
        const double alpha = std::sin(w) / (2.0 * q);
        const double cw = std::cos(w);
        const double a0 = 1.0 + alpha;
        const double b0 = highPass ? (1.0 + cw) / 2.0 : (1.0 - cw) / 2.0;
        const double b1 = highPass ? -(1.0 + cw) : 1.0 - cw;
        b[section] = b0 / a0;
        b[31 + section] = b1 / a0;
        b[62 + section] = b0 / a0;
        a[section] = 1.0;
        a[31 + section] = -2.0 * cw / a0;
        a[62 + section] = (1.0 - alpha) / a0;
    };
    biquad(set.b0, set.a0, 0, 2000.0, 0.707, false);
    biquad(set.b0, set.a0, 5, 5000.0, 1.2, false);
    biquad(set.b1, set.a1, 3, 300.0, 0.9, true);
    return set;
}

// Runs the kernel directly over whole 512-frame chunks of two prepared columns.
void runKernelDirect(std::vector<double>& c0, std::vector<double>& c1, const onyr_dsp_sos_coeffs& set, double rate,
                     double mode)
{
    auto state = std::make_unique<hc_process_v2_State>();
    std::memset(state.get(), 0, sizeof(hc_process_v2_State));
    hc_process_v2_rearm(state.get());
    hc_process_v2_Handle handle{state.get()};
    const int n = static_cast<int>(c0.size());
    std::vector<double> in(1024), out(1024);
    for (int o = 0; o < n; o += 512)
    {
        const int m = std::min(512, n - o);
        std::copy(c0.begin() + o, c0.begin() + o + m, in.begin());
        std::copy(c1.begin() + o, c1.begin() + o + m, in.begin() + m);
        const int inSize[2] = {m, 2};
        int outSize[2] = {m, 2};
        hc_process_v2(&handle, in.data(), inSize, set.b0, set.a0, set.b1, set.a1, out.data(), rate, mode, outSize);
        std::copy(out.begin(), out.begin() + m, c0.begin() + o);
        std::copy(out.begin() + outSize[0], out.begin() + outSize[0] + m, c1.begin() + o);
    }
}

} // namespace

struct SosCase
{
    bool midSide;
    bool angleMode;
    float angle;
    float blend;
    int oversample;    // passed to the stage
    double kernelMode; // what the kernel must see
};

class SosStageMatchesKernel : public ::testing::TestWithParam<SosCase>
{};

TEST_P(SosStageMatchesKernel, InChunksOf512)
{
    const auto& c = GetParam();
    const double rate = 48000.0;
    const auto set = testSet();
    auto stage = std::make_unique<onyr::SosStage>();
    stage->reset();
    const int n = 1300; // chunks of 512, 512 and 276
    auto left = floats(n, 1u, 0.7);
    auto right = floats(n, 2u, 0.7);
    const auto l0 = left, r0 = right;
    stage->process(left.data(), right.data(), n, set, rate, c.oversample,
                   onyr::SosRouting{c.midSide, c.angleMode, c.angle, c.blend});

    constexpr float k = 0.70710677f;
    const float t = std::clamp(c.angle, 0.0f, 1.0f) * 0.5f * 1.5707964f;
    const float cs = std::cos(t), sn = std::sin(t), g = std::clamp(c.blend, -1.0f, 1.0f) + 1.0f;
    std::vector<double> c0(static_cast<size_t>(n)), c1(static_cast<size_t>(n));
    for (size_t i = 0; i < c0.size(); ++i)
    {
        if (!c.midSide)
        {
            c0[i] = l0[i];
            c1[i] = r0[i];
        }
        else if (!c.angleMode)
        {
            c0[i] = (l0[i] + r0[i]) * k;
            c1[i] = (l0[i] - r0[i]) * k;
        }
        else
        {
            c0[i] = (l0[i] + r0[i]) * cs;
            c1[i] = (l0[i] - r0[i]) * sn;
        }
    }
    runKernelDirect(c0, c1, set, rate, c.kernelMode);
    for (size_t i = 0; i < c0.size(); ++i)
    {
        const float m = static_cast<float>(c0[i]), s = static_cast<float>(c1[i]);
        float el, er;
        if (!c.midSide)
        {
            el = m;
            er = s;
        }
        else if (!c.angleMode)
        {
            el = (m + s) * k;
            er = (m - s) * k;
        }
        else
        {
            el = m * cs + g * sn * s;
            er = m * cs - g * sn * s;
        }
        ASSERT_EQ(left[i], el) << i;
        ASSERT_EQ(right[i], er) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Routings, SosStageMatchesKernel,
                         ::testing::Values(SosCase{false, false, 0.0f, 0.0f, 0, 0.0},
                                           SosCase{false, true, 0.3f, 0.5f, 1, 1.0}, // angle ignored without M/S
                                           SosCase{true, false, 0.0f, 0.0f, 0, 0.0},
                                           SosCase{true, true, 0.6f, -0.4f, 0, 0.0},
                                           SosCase{true, true, 1.0f, 0.0f, 1, 1.0},
                                           SosCase{false, false, 0.0f, 0.0f, 5, 2.0},    // mode clamped to 2
                                           SosCase{false, false, 0.0f, 0.0f, -1, 0.0})); // and to 0

TEST(SosStage, UnarmedStageLeavesTheBlockUnchanged)
{
    auto stage = std::make_unique<onyr::SosStage>();
    auto left = floats(600, 3u, 0.5), right = floats(600, 4u, 0.5);
    const auto l0 = left, r0 = right;
    stage->process(left.data(), right.data(), 600, testSet(), 48000.0, 1, onyr::SosRouting{});
    EXPECT_EQ(left, l0);
    EXPECT_EQ(right, r0);
}

TEST(SosStage, PlainMidSideEqualsAngleModeAtAngleOne)
{
    const auto set = testSet();
    auto a = std::make_unique<onyr::SosStage>();
    auto b = std::make_unique<onyr::SosStage>();
    a->reset();
    b->reset();
    auto l1 = floats(2000, 5u, 0.5), r1 = floats(2000, 6u, 0.5);
    auto l2 = l1, r2 = r1;
    a->process(l1.data(), r1.data(), 2000, set, 48000.0, 0, onyr::SosRouting{true, false, 0.0f, 0.0f});
    b->process(l2.data(), r2.data(), 2000, set, 48000.0, 0, onyr::SosRouting{true, true, 1.0f, 0.0f});
    for (size_t i = 0; i < l1.size(); ++i)
    {
        ASSERT_NEAR(l1[i], l2[i], 1e-6);
        ASSERT_NEAR(r1[i], r2[i], 1e-6);
    }
}

TEST(SosStage, ResetRestartsFromSilenceAndProcessingAllocatesNothing)
{
    const auto set = testSet();
    auto stage = std::make_unique<onyr::SosStage>();
    stage->reset();
    auto l = floats(1024, 7u, 0.5), r = floats(1024, 8u, 0.5);
    auto first = l, firstR = r;
    {
        tessaly::test::AllocationScope scope;
        stage->process(first.data(), firstR.data(), 1024, set, 44100.0, 1, onyr::SosRouting{});
        EXPECT_EQ(scope.count(), 0u);
    }
    stage->reset();
    auto again = l, againR = r;
    stage->process(again.data(), againR.data(), 1024, set, 44100.0, 1, onyr::SosRouting{});
    EXPECT_EQ(again, first);
    EXPECT_EQ(againR, firstR);
}

// The lanes' shared section passes against three stages each filtering on its own: outputs and
// filter states bit for bit after every block, while lanes fall out of step (routing, input,
// oversampling, a lane not running, resets, a stage changed after the block began) and come back
// into it, with the passes taken from an earlier lane counted.
TEST(LaneSosSharing, LanesInOneStateFilterOnceWithTheBitsOfTheirOwnPasses)
{
    struct Block
    {
        int frames;
        bool runs[3];
        int resetLanes;     // bit k: lane k's stage reset before the block
        int midSideLane;    // this lane routes mid/side
        int otherInputLane; // this lane's input differs in one sample
        int plainRateLane;  // this lane filters without oversampling
        int disturbedLane;  // this lane's stage filters another call after the block began
        int expectShared;
    };
    const Block blocks[] = {
        {512, {true, true, true}, 0, -1, -1, -1, -1, 2},
        {700, {true, true, true}, 0, -1, -1, -1, -1, 2}, // two chunks
        {64, {true, true, true}, 0, 1, -1, -1, -1, 1},   // lane 1 routes otherwise, and leaves the state
        // Lane 1 filters on its own, until the sections' memory of its other block decays below a
        // bit and its state is the others' again.
        {512, {true, true, true}, 0, -1, -1, -1, -1, 1},
        {512, {false, true, true}, 0, -1, -1, -1, -1, 1}, // lane 0 rests and falls behind; 2 takes 1's
        {100, {true, true, true}, 0, -1, -1, -1, -1, 1},
        {300, {true, true, true}, 0b101, -1, -1, -1, -1, 1}, // lanes 0 and 2 restart together
        {300, {true, true, true}, 0, -1, 2, -1, -1, 0},
        {512, {true, true, true}, 0b111, -1, -1, 1, -1, 1},
        {1, {true, true, true}, 0b111, -1, -1, -1, -1, 2},
        {8192, {true, true, true}, 0, -1, -1, -1, -1, 2},
        {256, {true, true, true}, 0, -1, -1, -1, 2, 1},
        {256, {true, false, true}, 0b111, -1, -1, -1, -1, 1}, // lane 2 takes lane 0's pass
    };
    const auto set = testSet();
    const double rate = 48000.0;
    auto sharing = std::make_unique<onyr::LaneSosSharing>();
    std::vector<std::unique_ptr<onyr::SosStage>> lanes, own;
    for (int k = 0; k < 3; ++k)
    {
        lanes.push_back(std::make_unique<onyr::SosStage>());
        own.push_back(std::make_unique<onyr::SosStage>());
        lanes.back()->reset();
        own.back()->reset();
    }
    onyr::SosStage* const stages[3] = {lanes[0].get(), lanes[1].get(), lanes[2].get()};

    uint32_t seed = 10;
    for (size_t b = 0; b < std::size(blocks); ++b)
    {
        SCOPED_TRACE("block " + std::to_string(b));
        const Block& block = blocks[b];
        for (int k = 0; k < 3; ++k)
            if ((block.resetLanes & (1 << k)) != 0)
            {
                lanes[(size_t) k]->reset();
                own[(size_t) k]->reset();
            }
        const auto left = floats(block.frames, seed++, 0.7);
        const auto right = floats(block.frames, seed++, 0.7);
        const uint64_t sharedBefore = sharing->sharedPasses();
        sharing->beginBlock(stages, block.runs);
        if (block.disturbedLane >= 0)
            for (auto* stage : {lanes[(size_t) block.disturbedLane].get(), own[(size_t) block.disturbedLane].get()})
            {
                auto l = floats(32, 99u, 0.5), r = floats(32, 98u, 0.5);
                stage->process(l.data(), r.data(), 32, set, rate, 1, onyr::SosRouting{});
            }
        for (int k = 0; k < 3; ++k)
        {
            if (!block.runs[k])
                continue;
            auto l = left, r = right;
            if (k == block.otherInputLane)
                r[(size_t) block.frames / 2] += 0.25f;
            const onyr::SosRouting routing{k == block.midSideLane, false, 0.0f, 0.0f};
            const int oversample = k == block.plainRateLane ? 0 : 1;
            auto ownL = l, ownR = r;
            onyr::SosStage& stage = *lanes[(size_t) k];
            sharing->process(k, stage, l.data(), r.data(), block.frames,
                             onyr::SosStage::Call{&set, rate, oversample, routing},
                             [&] { stage.process(l.data(), r.data(), block.frames, set, rate, oversample, routing); });
            own[(size_t) k]->process(ownL.data(), ownR.data(), block.frames, set, rate, oversample, routing);
            EXPECT_EQ(std::memcmp(l.data(), ownL.data(), sizeof(float) * l.size()), 0) << "lane " << k;
            EXPECT_EQ(std::memcmp(r.data(), ownR.data(), sizeof(float) * r.size()), 0) << "lane " << k;
        }
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(lanes[(size_t) k]->sameFilterStateAs(*own[(size_t) k])) << "lane " << k;
        EXPECT_EQ(sharing->sharedPasses() - sharedBefore, (uint64_t) block.expectShared);
    }

    // A stage the block did not begin with, or a lane outside the three, filters on its own.
    auto stray = std::make_unique<onyr::SosStage>(), strayOwn = std::make_unique<onyr::SosStage>();
    stray->reset();
    strayOwn->reset();
    const bool all[3] = {true, true, true};
    sharing->beginBlock(stages, all);
    auto l = floats(128, 1u, 0.5), r = floats(128, 2u, 0.5);
    auto ownL = l, ownR = r;
    const uint64_t before = sharing->sharedPasses();
    const onyr::SosStage::Call call{&set, rate, 1, onyr::SosRouting{}};
    const auto filter = [&] { stray->process(l.data(), r.data(), 128, set, rate, 1, onyr::SosRouting{}); };
    sharing->process(1, *stray, l.data(), r.data(), 128, call, filter);
    sharing->process(5, *stray, l.data(), r.data(), 128, call, filter);
    strayOwn->process(ownL.data(), ownR.data(), 128, set, rate, 1, onyr::SosRouting{});
    strayOwn->process(ownL.data(), ownR.data(), 128, set, rate, 1, onyr::SosRouting{});
    EXPECT_EQ(sharing->sharedPasses(), before);
    EXPECT_EQ(std::memcmp(l.data(), ownL.data(), sizeof(float) * l.size()), 0);
    EXPECT_TRUE(stray->sameFilterStateAs(*strayOwn));
}

// The main correction lending its pass to the lanes, against a main stage and three lane stages
// each filtering on their own: outputs and states bit for bit after every block, while the lanes
// come to stand in the main stage's state, take its pass, and fall out of step again (a block
// the main stage does not filter, other input, another call or mode, a stage changed between the
// main pass and the lanes, resets), with the passes taken from it counted.
TEST(LaneSosSharing, LanesTakeTheMainPassWhereTheyStandInItsState)
{
    struct Block
    {
        int frames;
        bool runs[3];
        bool donorFilters;  // the main stage filters this block
        int resetStages;    // bit k: lane k's stage reset before the block, bit 3: the main stage's
        int otherInputLane; // this lane's input differs in one sample
        int otherCallLane;  // this lane filters without oversampling
        int otherModeLane;  // this lane's call records another floating-point mode
        int disturbed;      // 0..2 this lane's stage, 3 the main stage, filters another call after the main pass
        int expectDonated;
    };
    const Block blocks[] = {
        // All four start together; the lanes compare after their first passes, then follow.
        {512, {true, true, true}, true, 0b1111, -1, -1, -1, -1, 0},
        {512, {true, true, true}, true, 0, -1, -1, -1, -1, 3},
        {700, {true, true, true}, true, 0, -1, -1, -1, -1, 3},  // two chunks
        {512, {true, true, false}, true, 0, -1, -1, -1, -1, 2}, // lane 2 rests and falls a pass behind
        {512, {true, true, true}, true, 0, -1, -1, -1, -1, 2},
        {64, {true, true, true}, true, 0, 1, -1, -1, -1, 1},  // lane 1's own input leaves the state; 2 still behind
        {512, {true, true, true}, true, 0, -1, 2, -1, -1, 1}, // lane 2's own call; lane 1 still apart
        {512, {true, true, true}, true, 0, -1, -1, 0, -1, 1}, // lane 0's own mode; 1 follows again, 2 apart
        // Lanes 0 and 2 restart with the main stage; lane 1 rests.
        {256, {true, false, true}, true, 0b1101, -1, -1, -1, -1, 0},
        {256, {true, false, true}, true, 0, -1, -1, -1, -1, 2},
        {256, {true, true, true}, true, 0, -1, -1, -1, 3, 0}, // the main stage moves on after its pass
        {128, {true, true, true}, true, 0b1111, -1, -1, -1, -1, 0},
        {128, {true, true, true}, true, 0, -1, -1, -1, 1, 2},       // lane 1 moves on before its pass
        {128, {true, true, true}, true, 0b1000, -1, -1, -1, -1, 0}, // the main stage restarts alone
        {128, {true, true, true}, false, 0, -1, -1, -1, -1, 0},     // no main pass: the lanes go ahead
        {128, {true, true, true}, true, 0, -1, -1, -1, -1, 0},
        {8192, {true, true, true}, true, 0b1111, -1, -1, -1, -1, 0},
        {8192, {true, true, true}, true, 0, -1, -1, -1, -1, 3},
        {1, {true, true, true}, true, 0, -1, -1, -1, -1, 3},
    };
    const auto set = testSet();
    const double rate = 48000.0;
    auto sharing = std::make_unique<onyr::LaneSosSharing>();
    std::vector<std::unique_ptr<onyr::SosStage>> stages, own; // lanes 0..2, then the main stage
    for (int k = 0; k < 4; ++k)
    {
        stages.push_back(std::make_unique<onyr::SosStage>());
        own.push_back(std::make_unique<onyr::SosStage>());
        stages.back()->reset();
        own.back()->reset();
    }
    onyr::SosStage* const laneStages[3] = {stages[0].get(), stages[1].get(), stages[2].get()};
    onyr::SosStage& donor = *stages[3];
    const auto call = [&](int oversample, uint64_t mode) {
        return onyr::SosStage::Call{&set, rate, oversample, onyr::SosRouting{}, mode};
    };
    const uint64_t mode = onyr::floatingPointMode();

    uint32_t seed = 40;
    for (size_t b = 0; b < std::size(blocks); ++b)
    {
        SCOPED_TRACE("block " + std::to_string(b));
        const Block& block = blocks[b];
        for (int k = 0; k < 4; ++k)
            if ((block.resetStages & (1 << k)) != 0)
            {
                stages[(size_t) k]->reset();
                own[(size_t) k]->reset();
            }
        const auto left = floats(block.frames, seed++, 0.7);
        const auto right = floats(block.frames, seed++, 0.7);
        const uint64_t donatedBefore = sharing->donatedPasses();
        if (block.donorFilters)
        {
            auto l = left, r = right, ownL = left, ownR = right;
            sharing->donate(donor, l.data(), r.data(), block.frames, call(1, mode),
                            [&] { donor.process(l.data(), r.data(), block.frames, set, rate, 1, onyr::SosRouting{}); });
            own[3]->process(ownL.data(), ownR.data(), block.frames, set, rate, 1, onyr::SosRouting{});
            EXPECT_EQ(std::memcmp(l.data(), ownL.data(), sizeof(float) * l.size()), 0) << "main";
            EXPECT_EQ(std::memcmp(r.data(), ownR.data(), sizeof(float) * r.size()), 0) << "main";
        }
        if (block.disturbed >= 0)
            for (auto* stage : {stages[(size_t) block.disturbed].get(), own[(size_t) block.disturbed].get()})
            {
                auto l = floats(32, 99u, 0.5), r = floats(32, 98u, 0.5);
                stage->process(l.data(), r.data(), 32, set, rate, 1, onyr::SosRouting{});
            }
        sharing->beginBlock(laneStages, block.runs);
        for (int k = 0; k < 3; ++k)
        {
            if (!block.runs[k])
                continue;
            auto l = left, r = right;
            if (k == block.otherInputLane)
                l[(size_t) block.frames / 2] -= 0.25f;
            const int oversample = k == block.otherCallLane ? 0 : 1;
            auto ownL = l, ownR = r;
            onyr::SosStage& stage = *stages[(size_t) k];
            sharing->process(
                k, stage, l.data(), r.data(), block.frames,
                call(oversample, k == block.otherModeLane ? mode ^ 0x6000u : mode),
                [&] { stage.process(l.data(), r.data(), block.frames, set, rate, oversample, onyr::SosRouting{}); });
            own[(size_t) k]->process(ownL.data(), ownR.data(), block.frames, set, rate, oversample, onyr::SosRouting{});
            EXPECT_EQ(std::memcmp(l.data(), ownL.data(), sizeof(float) * l.size()), 0) << "lane " << k;
            EXPECT_EQ(std::memcmp(r.data(), ownR.data(), sizeof(float) * r.size()), 0) << "lane " << k;
        }
        for (int k = 0; k < 4; ++k)
            EXPECT_TRUE(stages[(size_t) k]->sameFilterStateAs(*own[(size_t) k])) << "stage " << k;
        EXPECT_EQ(sharing->donatedPasses() - donatedBefore, (uint64_t) block.expectDonated);
    }
}

namespace
{
// The FIR front end: channel 0 carries left or mid, channel 1 right or side.
struct FirRouting
{
    std::unique_ptr<onyr::FirStage> stage = std::make_unique<onyr::FirStage>();
    std::unique_ptr<onyr::FirSpectra> slot = std::make_unique<onyr::FirSpectra>();
    std::unique_ptr<onyr::RealFFT[]> ffts{new onyr::RealFFT[3]()};

    // Channel 0: gain 0.5; channel 1: a delay of 3 samples.
    FirRouting()
    {
        stage->prepare(256, 44100.0);
        const float h0[1] = {0.5f};
        const float h1[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        int k = 0;
        slot->headSize = onyr::UniformEngine::fftSizeForHop(256);
        onyr::FirSpectra::segmentize(h0, 1, 256, slot->headSize, slot->headLeft, k, ffts[2]);
        slot->headSegments = k;
        onyr::FirSpectra::segmentize(h1, 4, 256, slot->headSize, slot->headRight, k, ffts[2]);
        stage->fades[0].length = stage->fades[1].length = 0;
        stage->handOver(slot.get(), false);
    }
};
} // namespace

TEST(FirRoutingMixes, LeftRightAndMidSide)
{
    const int n = 256;
    const auto l0 = floats(n, 9u, 0.5), r0 = floats(n, 10u, 0.5);
    for (int mode = 0; mode < 3; ++mode)
    {
        FirRouting f;
        auto l = l0, r = r0;
        const onyr::SosRouting routing{mode > 0, mode == 2, 0.4f, 0.3f};
        onyr::hcFirProcess(*f.stage, f.ffts[0], f.ffts[1], l.data(), r.data(), n, routing);
        const double t = 0.4 * 0.5 * 1.5707964;
        for (int i = 0; i < n; ++i)
        {
            auto at = [&](const std::vector<float>& v, int j) {
                return j >= 0 ? static_cast<double>(v[static_cast<size_t>(j)]) : 0.0;
            };
            double el, er;
            if (mode == 0)
            {
                el = 0.5 * at(l0, i);
                er = at(r0, i - 3);
            }
            else if (mode == 1)
            {
                const double m = 0.5 * (at(l0, i) + at(r0, i)) * M_SQRT1_2;
                const double s = (at(l0, i - 3) - at(r0, i - 3)) * M_SQRT1_2;
                el = (m + s) * M_SQRT1_2;
                er = (m - s) * M_SQRT1_2;
            }
            else
            {
                const double m = 0.5 * (at(l0, i) + at(r0, i)) * std::cos(t);
                const double s = (at(l0, i - 3) - at(r0, i - 3)) * std::sin(t);
                el = m * std::cos(t) + 1.3 * std::sin(t) * s;
                er = m * std::cos(t) - 1.3 * std::sin(t) * s;
            }
            ASSERT_NEAR(l[static_cast<size_t>(i)], el, 2e-6) << "mode " << mode << " at " << i;
            ASSERT_NEAR(r[static_cast<size_t>(i)], er, 2e-6) << "mode " << mode << " at " << i;
        }
    }
}

TEST(FirRoutingMixes, AngleOneBlendZeroEqualsPlainMidSide)
{
    FirRouting a, b;
    auto l1 = floats(1000, 11u, 0.5), r1 = floats(1000, 12u, 0.5);
    auto l2 = l1, r2 = r1;
    for (int o = 0; o < 1000; o += 250)
    {
        onyr::hcFirProcess(*a.stage, a.ffts[0], a.ffts[1], l1.data() + o, r1.data() + o, 250,
                           onyr::SosRouting{true, false, 0.0f, 0.0f});
        onyr::hcFirProcess(*b.stage, b.ffts[0], b.ffts[1], l2.data() + o, r2.data() + o, 250,
                           onyr::SosRouting{true, true, 1.0f, 0.0f});
    }
    for (size_t i = 0; i < l1.size(); ++i)
    {
        ASSERT_NEAR(l1[i], l2[i], 1e-6);
        ASSERT_NEAR(r1[i], r2[i], 1e-6);
    }
}
