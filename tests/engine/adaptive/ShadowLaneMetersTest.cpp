// A shadow lane's two loudness meters, which measure a block together, against two meters of
// their own fed one after another: the input meter with the lane's dry (finite) input where
// leveling is on, the output meter with the lane's processed output where the block is not
// bypassed. Readings and kernel states must agree bit for bit after every block.

#include "engine/ShadowLane.h"
#include "params/onyr_param_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
using onyr::ShadowLane;

uint32_t bitsOf(float v)
{
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

using ONYR_LoudnessMomentary::MomentaryLoudnessMeter;

std::unique_ptr<MomentaryLoudnessMeter> freshMeter(double rate)
{
    // Prepared twice, as a lane's meters are by the time it runs: a prepare of a live meter marks
    // every filter instance of its kernel terminated, so the state blocks then agree.
    auto m = std::make_unique<MomentaryLoudnessMeter>();
    m->prepare(rate);
    m->prepare(rate);
    return m;
}

float sampleAt(int channel, int64_t frame)
{
    switch ((frame + 7 * channel) % 877)
    {
        case 5: return std::numeric_limits<float>::quiet_NaN();
        case 400: return std::numeric_limits<float>::infinity();
        case 401: return 2.0e-41f;
        default: break;
    }
    const double t = static_cast<double>(frame) / 48000.0;
    const double level = (frame / 6000) % 3 == 2 ? 1.4 : 0.35; // loud enough to drive the limiter
    return static_cast<float>(level * std::sin(2.0 * M_PI * (220.0 + 110.0 * channel) * t + 0.3 * channel));
}

std::vector<double> defaultParams()
{
    std::vector<double> params(ONYR_PARAM_COUNT, 0.0);
    for (int i = 0; i < ONYR_PARAM_COUNT; ++i)
        if (onyr_param_table[i].defaultValue != ONYR_PARAM_NONE)
            params[(size_t) i] = onyr_param_table[i].defaultValue;
    return params;
}

struct Stereo
{
    std::vector<float> left, right;
};

/** The programme's next n frames from frame on; frame moves past them. */
Stereo nextBlock(int64_t& frame, int n)
{
    Stereo s{std::vector<float>((size_t) n), std::vector<float>((size_t) n)};
    for (int i = 0; i < n; ++i)
    {
        s.left[(size_t) i] = sampleAt(0, frame + i);
        s.right[(size_t) i] = sampleAt(1, frame + i);
    }
    frame += n;
    return s;
}

struct Block
{
    int n;
    bool leveling;
    bool bypass;
    bool mono;
    bool restart; // a warm-up session re-arms both meters before the block
};
} // namespace

TEST(ShadowLaneMeters, MeasureTheBlockTogetherAsOneAfterAnother)
{
    std::vector<double> params = defaultParams();

    auto lane = std::make_unique<ShadowLane>();
    lane->construct(params.data());
    lane->prepare(48000.0, 4096);
    auto input = freshMeter(48000.0);
    auto output = freshMeter(48000.0);

    // Bypassed blocks arm the input meter before the output meter, so their hops end apart;
    // blocks longer than one kernel call, of odd lengths, mono ones and restarts between.
    const Block blocks[] = {
        {512, true, true, false, false},   {1000, true, true, false, false},  {513, true, false, false, false},
        {4096, true, false, false, false}, {1, true, false, false, false},    {777, false, false, false, false},
        {2049, true, false, true, false},  {300, true, true, true, false},    {4000, true, false, false, false},
        {4096, true, false, false, false}, {4095, true, false, false, false}, {3001, true, false, false, false},
        {999, true, false, false, true},   {100, true, true, false, false},   {3333, true, false, false, false},
        {4096, true, false, false, false}, {17, true, false, true, false},    {2500, true, false, false, false},
        {4096, true, false, false, false}, {4096, true, false, false, false}, {4096, true, false, false, false},
    };
    ShadowLane::HcShare share;
    int64_t frame = 0;
    bool sawReading = false;
    for (size_t b = 0; b < std::size(blocks); ++b)
    {
        const Block& k = blocks[b];
        if (k.restart)
        {
            lane->beginShadowWarmupSession();
            input->prepare(input->getSampleRate());
            output->prepare(output->getSampleRate());
        }
        const Stereo programme = nextBlock(frame, k.n);
        const std::vector<float>& left = programme.left;
        const std::vector<float>& right = programme.right;
        params[ONYR_PARAM_inputLevelingEnabled] = k.leveling ? 1.0 : 0.0;
        params[ONYR_PARAM_bypass] = k.bypass ? 1.0 : 0.0;
        lane->parametersPending = true;
        lane->process(left.data(), right.data(), k.n, k.mono ? 1 : 2, params.data(), share);

        if (k.leveling)
        {
            std::vector<float> dryLeft(left), dryRight(k.mono ? left : right);
            for (auto* v : {&dryLeft, &dryRight})
                for (float& x : *v)
                    x = std::isfinite(x) ? x : 0.0f;
            input->processSamples(dryLeft.data(), dryRight.data(), k.n);
            if (!k.bypass)
                output->processSamples(lane->wetLeft, k.mono ? lane->wetLeft : lane->wetRight, k.n);
        }
        const std::string label = "block " + std::to_string(b);
        const auto& laneIn = lane->inputMeter;
        const auto& laneOut = lane->outputMeter;
        EXPECT_EQ(bitsOf(input->getLastReading()), bitsOf(laneIn.getLastReading())) << label;
        EXPECT_EQ(bitsOf(output->getLastReading()), bitsOf(laneOut.getLastReading())) << label;
        EXPECT_EQ(input->isLive(), laneIn.isLive()) << label;
        EXPECT_EQ(output->isLive(), laneOut.isLive()) << label;
        ASSERT_EQ(0, std::memcmp(&input->getState(), &laneIn.getState(), sizeof(loudness_momentary_State))) << label;
        ASSERT_EQ(0, std::memcmp(&output->getState(), &laneOut.getState(), sizeof(loudness_momentary_State))) << label;
        sawReading = sawReading || (laneIn.getLastReading() > -100.0f && laneOut.getLastReading() > -100.0f);
    }
    EXPECT_TRUE(sawReading);
}

// Three lanes whose meters wait for the caller (HcShare::deferMeters) and are then measured side
// by side, against three lanes that measure every block at once. Between the lanes' calls the
// caller starts sessions as the adaptive system does after a lane's pass: a warm-up session that
// re-arms the meters of a lane whose block is waiting, ramps and analyses from the warm state.
// Evaluation points, which read the meters, fall in most blocks. Meters, readings, evaluation
// records and gains must agree bit for bit after every block.
TEST(ShadowLaneMeters, LanesMeasuredTogetherAfterTheBlockMeasureAsEachAtOnce)
{
    std::vector<double> params = defaultParams();
    params[ONYR_PARAM_inputLevelingEnabled] = 1.0;
    params[ONYR_PARAM_adaptEvalIntervalMs] = 25.0; // an evaluation point every 1200 frames

    constexpr int kLanes = 3;
    std::unique_ptr<ShadowLane> waiting[kLanes], atOnce[kLanes];
    for (auto* set : {&waiting, &atOnce})
        for (auto& lane : *set)
        {
            lane = std::make_unique<ShadowLane>();
            lane->construct(params.data());
            lane->prepare(48000.0, 4096);
            lane->beginShadowAnalysisSession();
        }

    enum class Between
    {
        none,
        warmUpFirst, // the first lane's block is waiting: its meters are re-armed after it
        rampSecond,  // before the second lane runs
        analyseThird,
        rearmAllAfter, // every lane re-armed after its block
    };
    struct Block
    {
        int n;
        bool mono;
        bool bypass;
        bool secondRests; // the second lane does not run this block
        int thirdLength;  // the third lane's own length, 0 for n
        Between between;
    };
    const Block blocks[] = {
        {512, false, false, false, 0, Between::none},
        {512, false, false, false, 0, Between::none},
        {1000, false, false, false, 0, Between::warmUpFirst},
        {512, false, false, false, 0, Between::rampSecond},
        {513, true, false, false, 0, Between::none},
        {4096, false, false, true, 0, Between::analyseThird},
        {777, false, true, false, 0, Between::none},
        {512, false, false, false, 300, Between::none},
        {2049, false, false, false, 0, Between::rearmAllAfter},
        {1, false, false, false, 0, Between::none},
        {3001, false, false, false, 0, Between::warmUpFirst},
        {4096, false, false, false, 0, Between::none},
        {4096, true, false, false, 0, Between::rampSecond},
        {4096, false, false, false, 0, Between::none},
        {4095, false, false, false, 0, Between::none},
        {4096, false, false, false, 0, Between::none},
    };
    int64_t frame = 0;
    int evaluations = 0;
    int32_t recorded[kLanes] = {0, 0, 0};
    for (size_t b = 0; b < std::size(blocks); ++b)
    {
        const Block& k = blocks[b];
        const Stereo programme = nextBlock(frame, k.n);
        const std::vector<float>& left = programme.left;
        const std::vector<float>& right = programme.right;
        params[ONYR_PARAM_bypass] = k.bypass ? 1.0 : 0.0;
        for (int set = 0; set < 2; ++set)
        {
            auto& lanes = set == 0 ? waiting : atOnce;
            ShadowLane::HcShare share;
            share.deferMeters = set == 0;
            for (int l = 0; l < kLanes; ++l)
            {
                if (l == 1 && k.secondRests)
                    continue;
                if (l == 1 && k.between == Between::rampSecond)
                    lanes[1]->beginShadowRampFromWarmState();
                lanes[l]->parametersPending = true;
                const int n = l == 2 && k.thirdLength > 0 ? k.thirdLength : k.n;
                lanes[l]->process(left.data(), right.data(), n, k.mono ? 1 : 2, params.data(), share);
                if (l == 0 && k.between == Between::warmUpFirst)
                    lanes[0]->beginShadowWarmupSession();
                if (l == 1 && k.between == Between::analyseThird)
                    lanes[2]->beginShadowAnalysisFromWarmState();
            }
            if (k.between == Between::rearmAllAfter)
                for (auto& lane : lanes)
                    lane->resetAdaptiveGainSystem();
            if (set == 0)
            {
                ShadowLane* all[kLanes] = {lanes[0].get(), lanes[1].get(), lanes[2].get()};
                ShadowLane::measureWaitingMeters(all, kLanes);
            }
        }
        for (int l = 0; l < kLanes; ++l)
        {
            const std::string label = "block " + std::to_string(b) + ", lane " + std::to_string(l);
            const ShadowLane& w = *waiting[l];
            const ShadowLane& a = *atOnce[l];
            for (const auto& [x, y] :
                 {std::pair{&w.inputMeter, &a.inputMeter}, std::pair{&w.outputMeter, &a.outputMeter}})
            {
                EXPECT_EQ(bitsOf(y->getLastReading()), bitsOf(x->getLastReading())) << label;
                ASSERT_EQ(0, std::memcmp(&y->getState(), &x->getState(), sizeof(loudness_momentary_State))) << label;
            }
            EXPECT_EQ(bitsOf(a.report.gainA), bitsOf(w.report.gainA)) << label;
            EXPECT_EQ(bitsOf(a.report.gainB), bitsOf(w.report.gainB)) << label;
            ASSERT_EQ(a.recordTotal, w.recordTotal) << label;
            ASSERT_EQ(a.capture.count, w.capture.count) << label;
            for (int r = 0; r < a.capture.count; ++r)
            {
                EXPECT_EQ(bitsOf(a.capture.records[r].loudnessIn), bitsOf(w.capture.records[r].loudnessIn)) << label;
                EXPECT_EQ(bitsOf(a.capture.records[r].loudnessOut), bitsOf(w.capture.records[r].loudnessOut)) << label;
            }
        }
        for (int l = 0; l < kLanes; ++l)
        {
            // A new session starts its count from 0.
            const int32_t total = atOnce[l]->recordTotal;
            evaluations += total >= recorded[l] ? total - recorded[l] : total;
            recorded[l] = total;
        }
    }
    // The comparison means little unless evaluation points read meters that had left silence.
    EXPECT_GT(evaluations, 5);
    bool loudRecord = false;
    for (const auto& lane : atOnce)
        for (int r = 0; r < lane->capture.count; ++r)
            loudRecord =
                loudRecord
                || (lane->capture.records[r].loudnessIn > -100.0f && lane->capture.records[r].loudnessOut > -100.0f);
    EXPECT_TRUE(loudRecord);
}
