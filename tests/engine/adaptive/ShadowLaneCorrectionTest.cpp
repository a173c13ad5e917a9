// A shadow lane runs the engine's hearing correction over the engine's own input. Where the
// engine's FIR pass of the block ran alone, and the lane's input and routing are the engine's,
// the lane takes that pass whole rather than running a stage of its own; where they are not (a
// sample that is not finite, which the lane's copy zeroes, or another routing) it runs its own
// stage, which then starts again, at once, from the engine's response in force.

#include "engine/FirSpectra.h"
#include "engine/RealFFT.h"
#include "engine/ShadowLane.h"
#include "engine/UniformEngine.h"
#include "params/onyr_param_table.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using onyr::ShadowLane;

constexpr double kRate = 44100.0; // the FIR stage's fallback filter passes the signal as it is
constexpr int kBlock = 256;
constexpr int kBlocks = 6;

std::vector<double> laneParams(bool corrected)
{
    std::vector<double> params(ONYR_PARAM_COUNT, 0.0);
    for (int i = 0; i < ONYR_PARAM_COUNT; ++i)
        if (onyr_param_table[i].defaultValue != ONYR_PARAM_NONE)
            params[(size_t) i] = onyr_param_table[i].defaultValue;
    params[ONYR_PARAM_hearingCorrectionEnabled] = corrected ? 1.0 : 0.0;
    params[ONYR_PARAM_useSOSFilters] = 0.0;
    params[ONYR_PARAM_inputLevelingEnabled] = 0.0; // its output then follows its input alone
    params[ONYR_PARAM_limiter_bypass] = 1.0;
    return params;
}

struct Lane
{
    std::vector<double> params;
    std::unique_ptr<ShadowLane> lane = std::make_unique<ShadowLane>();

    explicit Lane(bool corrected) : params(laneParams(corrected))
    {
        lane->construct(params.data());
        lane->prepare(kRate, kBlock);
    }

    void run(const float* left, const float* right, const ShadowLane::HcShare& share)
    {
        lane->parametersPending = true;
        lane->process(left, right, kBlock, 2, params.data(), share);
    }

    /** The routing the lane's parameters ask for (left/right unless told). */
    onyr::SosRouting routing() const
    {
        onyr::SosRouting r;
        r.midSide = static_cast<int>(params[ONYR_PARAM_stereoMode]) == 0;
        r.angleMode = params[ONYR_PARAM_msMode] > 0.5;
        r.angle = static_cast<float>(params[ONYR_PARAM_msAngle]);
        r.blend = static_cast<float>(params[ONYR_PARAM_msBlend]);
        return r;
    }

    bool sameOutputAs(const Lane& other) const
    {
        return std::memcmp(lane->wetLeft, other.lane->wetLeft, sizeof(float) * kBlock) == 0
               && std::memcmp(lane->wetRight, other.lane->wetRight, sizeof(float) * kBlock) == 0;
    }
};

struct CorrectionCase
{
    const char* name;
    bool passGiven;
    bool sameRouting;
    bool notFinite; // one sample of each block's input
    bool taken;
};

void PrintTo(const CorrectionCase& c, std::ostream* os)
{
    *os << c.name;
}

class ShadowLaneCorrection : public ::testing::TestWithParam<CorrectionCase>
{};
} // namespace

// The engine's pass is half the input, which no stage of the lane gives: a lane that took it
// plays as an uncorrected lane fed half the input; one that did not, as a lane with no pass.
TEST_P(ShadowLaneCorrection, TakesTheEnginesPassOnlyOfItsOwnInputRoutedAlike)
{
    const auto& c = GetParam();
    auto headFft = std::make_unique<onyr::RealFFT>();
    auto tailFft = std::make_unique<onyr::RealFFT>();
    Lane tested(true), halfUncorrected(false), ownStage(true);
    for (int b = 0; b < kBlocks; ++b)
    {
        const auto l = tessaly::test::noise(kBlock, 40u + (unsigned) b, 0.4);
        const auto r = tessaly::test::noise(kBlock, 60u + (unsigned) b, 0.4);
        std::vector<float> left(l.begin(), l.end()), right(r.begin(), r.end()), halfLeft(kBlock), halfRight(kBlock);
        if (c.notFinite)
            left[(size_t) (17 + b)] = std::numeric_limits<float>::infinity();
        for (int i = 0; i < kBlock; ++i)
        {
            halfLeft[(size_t) i] = std::isfinite(left[(size_t) i]) ? 0.5f * left[(size_t) i] : 0.0f;
            halfRight[(size_t) i] = 0.5f * right[(size_t) i];
        }
        ShadowLane::HcShare share;
        share.filterKind = 2;
        share.headFft = headFft.get();
        share.tailFft = tailFft.get();
        if (c.passGiven)
        {
            share.correctedLeft = halfLeft.data();
            share.correctedRight = halfRight.data();
            share.correctionRouting = tested.routing();
            if (!c.sameRouting)
                share.correctionRouting.midSide = !share.correctionRouting.midSide;
        }
        tested.run(left.data(), right.data(), share);
        halfUncorrected.run(halfLeft.data(), halfRight.data(), ShadowLane::HcShare{});
        ShadowLane::HcShare none = share;
        none.correctedLeft = none.correctedRight = nullptr;
        ownStage.run(left.data(), right.data(), none);
        EXPECT_EQ(tested.sameOutputAs(halfUncorrected), c.taken) << "block " << b;
        EXPECT_EQ(tested.sameOutputAs(ownStage), !c.taken) << "block " << b;
    }
}

INSTANTIATE_TEST_SUITE_P(Blocks, ShadowLaneCorrection,
                         ::testing::Values(CorrectionCase{"the_engines_pass_of_its_input", true, true, false, true},
                                           CorrectionCase{"routed_otherwise", true, false, false, false},
                                           CorrectionCase{"a_sample_not_finite", true, true, true, false},
                                           CorrectionCase{"no_pass", false, true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// After blocks that took the engine's pass, the lane's own stage has not run: the first block it
// runs it takes the engine's response in force at once, on a cleared history, without a fade.
TEST(ShadowLaneCorrectionAfterPasses, ItsOwnStageStartsFromTheResponseInForce)
{
    auto fft = std::make_unique<onyr::RealFFT>();
    auto slot = std::make_unique<onyr::FirSpectra>();
    const auto taps = tessaly::test::noise(300, 7u, 0.01);
    const std::vector<float> h(taps.begin(), taps.end());
    const int size = onyr::UniformEngine::fftSizeForHop(kBlock);
    int segments = 0;
    onyr::FirSpectra::segmentize(h.data(), (int) h.size(), kBlock, size, slot->headLeft, segments, *fft);
    onyr::FirSpectra::segmentize(h.data(), (int) h.size(), kBlock, size, slot->headRight, segments, *fft);
    slot->headSegments = segments;
    slot->headHop = kBlock;
    slot->headSize = size;
    slot->tapCount = (int) h.size();

    auto headFft = std::make_unique<onyr::RealFFT>();
    auto tailFft = std::make_unique<onyr::RealFFT>();
    Lane lane(true);
    const auto x = tessaly::test::noise(kBlock, 9u, 0.4);
    const std::vector<float> in(x.begin(), x.end());
    ShadowLane::HcShare share;
    share.filterKind = 2;
    share.headFft = headFft.get();
    share.tailFft = tailFft.get();
    share.firActive = true;
    share.firSlot = slot.get();
    share.firPickupCount = 1;
    share.correctedLeft = in.data();
    share.correctedRight = in.data();
    share.correctionRouting = lane.routing();
    for (int b = 0; b < 4; ++b)
        lane.run(in.data(), in.data(), share);
    EXPECT_EQ(lane.lane->firStage.switchCount, 0) << "its stage ran while it took the engine's pass";
    share.correctionRouting.midSide = !share.correctionRouting.midSide; // no longer the lane's
    lane.run(in.data(), in.data(), share);
    EXPECT_EQ(lane.lane->firStage.current, slot.get());
    EXPECT_EQ(lane.lane->firStage.pending, nullptr);
    EXPECT_FALSE(lane.lane->firStage.fading[0]);
}
