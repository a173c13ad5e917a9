// The limiter's promise over whole blocks: loud material never leaves the ceiling, quiet
// material passes unchanged after the look-ahead delay, parameter side effects stay clean, and
// the processing calls never allocate.

#include "LimiterTestSupport.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace onyr;
using namespace limitertest;

namespace
{
// Samples per processing call. The gain buffers are sized to it, so no call may ask for more.
constexpr int kBlock = 512;

// Result of a whole run: the output, the left gain per sample, and two flags gathered over both
// channels.
struct BlockRun
{
    Stereo out;
    std::vector<float> gainLeft;
    bool finite = true;
    bool subnormal = false;
};

/** Runs material through a core in blocks, as the engine does (flush-to-zero on). */
BlockRun process(LimiterCore& core, const std::vector<double>& p, const Stereo& in)
{
    // Stays in force until the function returns, so it covers the processing as well as the scan
    // of the output.
    FlushDenormals ftz;
    BlockRun r;
    r.out = in;
    r.gainLeft.resize(in.left.size());
    std::vector<float> gl(kBlock), gr(kBlock);
    const auto gains = blockGains(p);
    // The last block is shorter when the length is no multiple of 512, so the count passed on is
    // the smaller of 512 and what remains.
    for (size_t start = 0; start < in.left.size(); start += kBlock)
    {
        const int n = static_cast<int>(std::min<size_t>(kBlock, in.left.size() - start));
        core.processNormalImpl(r.out.left.data() + start, r.out.right.data() + start, in.left.data() + start,
                               in.right.data() + start, n, p.data(), gains, gl.data(), gr.data());
        // The gain buffer is reused for the next block, so its first n values are saved here
        // before they are overwritten.
        std::copy(gl.begin(), gl.begin() + n, r.gainLeft.begin() + static_cast<long>(start));
    }
    for (size_t i = 0; i < in.left.size(); ++i)
        for (float v : {r.out.left[i], r.out.right[i]})
        {
            // A flag that has turned false stays false, so one bad sample anywhere marks the whole
            // run.
            r.finite = r.finite && std::isfinite(v);
            r.subnormal = r.subnormal || std::fpclassify(v) == FP_SUBNORMAL;
        }
    return r;
}

// Indexed by the value of the type parameter, so the order must match it: 0 is Onyr, 3 is
// Enhanced.
const char* kAlgorithms[] = {"Onyr", "Simple", "Standard", "Enhanced"};

// A named generator. The threshold lets a material scale itself to the ceiling under test; the
// noise ignores it and always peaks at full scale.
struct Material
{
    const char* name;
    Stereo (*make)(double rate, float threshold);
};

// The factor of 4 is 12 dB above the threshold. At a ceiling of -6 dB, about 0.501, these signals
// peak near 2.0.
const Material kMaterials[] = {
    {"noise bursts", [](double rate, float) { return noiseBursts(rate, 0.6, 1.0f); }},
    {"sine bursts +12 dB", [](double rate, float t) { return sineBursts(rate, 0.6, 4.0f * t); }},
    {"drum train", [](double rate, float t) { return drumTrain(rate, 0.6, 4.0f * t); }},
};
} // namespace

// Runs the four algorithms alone at three rates over all the materials, 36 runs in total.
TEST(LimiterPromise, FullBandPassOneHoldsTheThreshold)
{
    for (double rate : {44100.0, 48000.0, 96000.0})
        for (int type = 0; type < 4; ++type)
            for (const auto& m : kMaterials)
            {
                auto p = defaultParams();
                p[ONYR_PARAM_threshold] = -6.0;
                p[ONYR_PARAM_typeLimiter1Slot1] = type;
                if (rate > 48000.0)
                {
                    // Above 48 kHz Standard (and Enhanced from 96 kHz) run on the max filter; its
                    // window must cover the look-ahead for the peak to be held until it leaves.
                    p[ONYR_PARAM_onyrMaxFilterBufferLength] = 128.0;
                    p[ONYR_PARAM_enhancedMaxFilterLengthL1S1] = 64.0;
                }
                const float ceiling = dbToGain(-6.0f);
                auto core = makeCore(rate, p);
                const BlockRun r = process(*core, p, m.make(rate, ceiling));
                EXPECT_TRUE(r.finite);
                // No tolerance is allowed here: a single sample above the ceiling by one float
                // step fails the test.
                EXPECT_LE(std::max(peakOf(r.out.left), peakOf(r.out.right)), ceiling)
                    << kAlgorithms[type] << " at " << rate << " Hz, " << m.name;
            }
}

TEST(LimiterPromise, SecondPassOfEveryTypeNeverRaisesTheOutput)
{
    for (double rate : {44100.0, 96000.0})
        for (int type1 = 0; type1 < 4; ++type1)
            for (int type2 = 0; type2 < 4; ++type2)
            {
                auto p = defaultParams();
                p[ONYR_PARAM_threshold] = -3.0;
                p[ONYR_PARAM_drive] = 6.0;
                p[ONYR_PARAM_typeLimiter1Slot1] = type1;
                p[ONYR_PARAM_typeLimiter2Slot1] = type2;
                p[ONYR_PARAM_enabledSimpleLimiter2Slot1] = 1.0;
                // The types read their second-pass threshold from different parameters, so all
                // four are set to -6 dB and the chosen type finds the same value.
                p[ONYR_PARAM_thresholdLimiter2Slot1] = -6.0;
                p[ONYR_PARAM_standardThresholdL2S1] = -6.0;
                p[ONYR_PARAM_enhancedThresholdL2S1] = -6.0;
                p[ONYR_PARAM_thresholdSimpleLimiter2Slot1] = -6.0;
                auto core = makeCore(rate, p);
                const auto in = drumTrain(rate, 0.5, 1.0f);
                const BlockRun r = process(*core, p, in);
                EXPECT_TRUE(r.finite);
                // The bound is still the first threshold, -3 dB or about 0.708. What is tested is
                // that a second pass never lifts the signal back above it, not that it reaches its
                // own threshold.
                EXPECT_LE(peakOf(r.out.left), dbToGain(-3.0f))
                    << kAlgorithms[type1] << " then " << kAlgorithms[type2] << " at " << rate;
                // ASSERT stops at the first gain above 1, which avoids thousands of repeated
                // messages. A NaN fails too, because it compares false.
                for (float g : r.gainLeft)
                    ASSERT_LE(g, 1.0f);
            }
}

TEST(LimiterPromise, MultibandWithSafetyHoldsFullScale)
{
    for (double rate : {44100.0, 48000.0, 96000.0})
        for (int type = 0; type < 4; ++type)
            for (const auto& m : kMaterials)
            {
                auto p = defaultParams();
                p[ONYR_PARAM_tone] = 1.0;
                // In multiband mode the promise is full scale rather than the threshold, and the
                // safety stage is switched on to keep it.
                p[ONYR_PARAM_safety_enabled] = 1.0;
                // 6 dB of drive on top of bursts at 4.0 puts the input about 18 dB over full
                // scale.
                p[ONYR_PARAM_drive] = 6.0;
                p[ONYR_PARAM_typeLimiter1Slot1] = type;
                auto core = makeCore(rate, p);
                const BlockRun r = process(*core, p, m.make(rate, 1.0f));
                EXPECT_TRUE(r.finite);
                // The 1e-5 leaves room for float rounding at full scale; it is not headroom for
                // missed peaks.
                EXPECT_LE(std::max(peakOf(r.out.left), peakOf(r.out.right)), 1.0f + 1e-5f)
                    << kAlgorithms[type] << " multiband at " << rate << " Hz, " << m.name;
            }
}

TEST(LimiterPromise, QuietMaterialPassesAfterTheLookaheadDelay)
{
    for (double rate : {44100.0, 48000.0, 96000.0})
        for (int type = 0; type < 4; ++type)
            for (bool multiband : {false, true})
            {
                auto p = defaultParams();
                p[ONYR_PARAM_typeLimiter1Slot1] = type;
                p[ONYR_PARAM_tone] = multiband ? 1.0 : 0.0;
                // Listed in the order of the type values, so that ms[type] picks the look-ahead
                // the chosen algorithm uses.
                const double ms[] = {p[ONYR_PARAM_lookaheadLimiter1Slot1], p[ONYR_PARAM_lookaheadSimpleLimiter1Slot1],
                                     p[ONYR_PARAM_standardLookaheadL1S1], p[ONYR_PARAM_enhancedLookaheadL1S1]};
                // Repeats the core's rounding: 1.2 ms at 44100 Hz is 52.92 samples, and adding 0.5
                // before truncating gives 53. The minimum is one sample, so even a zero look-ahead
                // would delay by one.
                const int delay = std::max(1, static_cast<int>(rate * ms[type] / 1000.0 + 0.5));
                auto core = makeCore(rate, p);
                const auto in = noiseBursts(rate, 0.3, 0.03f);
                const BlockRun r = process(*core, p, in);
                for (size_t i = 0; i < in.left.size(); ++i)
                {
                    // Until the delay has passed the output is silence; the comparison comes first
                    // because i - delay would wrap around for an unsigned i. After that the input
                    // returns at a constant 0.98855311, which is about -0.1 dB.
                    const float expected = i >= static_cast<size_t>(delay) ? 0.98855311f * in.left[i - delay] : 0.0f;
                    ASSERT_NEAR(r.out.left[i], expected, 1e-6f)
                        << kAlgorithms[type] << (multiband ? " multiband" : "") << " at " << rate << " sample " << i;
                    // The reported gain stays at 1, so the constant factor above is not counted as
                    // gain reduction.
                    ASSERT_NEAR(r.gainLeft[i], 1.0f, 1e-6f);
                }
            }
}

// One core lives through 36 steps, so leftovers of earlier settings stay in its state and can show
// up later. A step makes at most one change and then runs eight blocks.
TEST(LimiterPromise, ParameterSideEffectsStayFiniteAndBounded)
{
    auto p = defaultParams();
    p[ONYR_PARAM_threshold] = -6.0;
    p[ONYR_PARAM_safety_enabled] = 1.0;
    auto core = makeCore(44100.0, p);
    FlushDenormals ftz;
    const double rates[] = {44100.0, 48000.0, 96000.0};
    std::vector<float> gl(kBlock), gr(kBlock);
    float worst = 0.0f;
    bool clean = true;
    for (int step = 0; step < 36; ++step)
    {
        const double rate = rates[(step / 12) % 3];
        // The rate moves on at steps 12 and 24. Step 0 is left out because the core was just built
        // at 44100 Hz.
        if (step % 12 == 0 && step > 0)
        {
            core->init(rate, kBlock, p.data()); // rate change
            core->refreshDerived(p.data());
        }
        // The order matters: the array is written first, because both calls read it, and the
        // derived values are refreshed last so that the next block runs on the new setting.
        auto change = [&](int row, double value) {
            p[static_cast<size_t>(row)] = value;
            core->onParamSideEffects(row, value, p.data());
            core->refreshDerived(p.data());
        };
        switch (step % 6)
        {
            // Steps 1, 7, 13, 19, 25 and 31 select types 0, 3, 2, 1, 0 and 3, so all four
            // algorithms come up.
            case 1: change(ONYR_PARAM_typeLimiter1Slot1, (step / 2) % 4); break;
            case 2: change(ONYR_PARAM_lookaheadLimiter1Slot1, step % 4 == 0 ? 3.0 : 0.2); break;
            case 3: change(ONYR_PARAM_tone, step % 4 == 1 ? 1.0 : 0.0); break;
            case 4:
                // The argument is worked out before the lambda stores it, so this flips the switch
                // between 0 and 1.
                change(ONYR_PARAM_enabledSimpleLimiter2Slot1, 1.0 - p[ONYR_PARAM_enabledSimpleLimiter2Slot1]);
                break;
            case 5: change(ONYR_PARAM_standardLookaheadL1S1, step % 4 == 1 ? 4.0 : 1.2); break;
            default: break;
        }
        // Every third step is silent. Decaying envelopes and filters are where subnormal values
        // would appear, while the noise steps test the peak.
        Stereo in = step % 3 == 2 ? Stereo{std::vector<float>(8 * kBlock), std::vector<float>(8 * kBlock)}
                                  : noiseBursts(rate, 8.0 * kBlock / rate, 1.0f);
        const auto gains = blockGains(p);
        for (int b = 0; b < 8; ++b)
        {
            float* l = in.left.data() + b * kBlock;
            float* r = in.right.data() + b * kBlock;
            // Input and output are the same buffers here, unlike in process(), so the core must
            // also work in place.
            core->processNormalImpl(l, r, l, r, kBlock, p.data(), gains, gl.data(), gr.data());
            for (int i = 0; i < kBlock; ++i)
            {
                // NaN has to be caught here: std::max(worst, NaN) returns worst, so the peak check
                // alone would miss it.
                clean = clean && std::isfinite(l[i]) && std::fpclassify(l[i]) != FP_SUBNORMAL;
                worst = std::max(worst, std::fabs(l[i]));
            }
        }
    }
    EXPECT_TRUE(clean);
    EXPECT_LE(worst, 1.0f + 1e-5f);
    // The output can be clean while a stored level has decayed into the subnormal range, so the
    // envelope state is checked as well.
    for (const auto& e : core->onyrSlot[0].envelope)
        EXPECT_NE(std::fpclassify(e.level), FP_SUBNORMAL);
}

TEST(LimiterPromise, AlgorithmSwitchMidStreamHoldsTheThreshold)
{
    for (int from = 0; from < 4; ++from)
        for (int to = 0; to < 4; ++to)
        {
            // Choosing the same type again is no switch, which leaves 12 ordered pairs.
            if (from == to)
                continue;
            auto p = defaultParams();
            p[ONYR_PARAM_threshold] = -6.0;
            p[ONYR_PARAM_typeLimiter1Slot1] = from;
            // The switch forces the max filter for a while; its window must cover the look-ahead.
            p[ONYR_PARAM_onyrMaxFilterBufferLength] = 64.0;
            auto core = makeCore(48000.0, p);
            FlushDenormals ftz;
            // Loud hits a few samples before the switch: they leave the delay line after it.
            auto in = noiseBursts(48000.0, 16.0 * kBlock / 48000.0, 0.05f);
            // The switch happens at sample 5 × 512 = 2560. The hits sit at 2556, 2552 and so on
            // down to 2536, alternating between +2 and -2. The noise around them peaks at 0.05,
            // far below the ceiling of about 0.501, so only these hits need limiting.
            for (int k = 1; k <= 6; ++k)
                in.left[static_cast<size_t>(5 * kBlock - 4 * k)] = k % 2 ? 2.0f : -2.0f;
            std::vector<float> gl(kBlock), gr(kBlock);
            float worst = 0.0f;
            for (int b = 0; b < 16; ++b)
            {
                if (b == 5)
                {
                    // The change falls between two blocks, with the array, the side effects and
                    // the derived values updated in that order before the next block is processed.
                    p[ONYR_PARAM_typeLimiter1Slot1] = to;
                    core->onParamSideEffects(ONYR_PARAM_typeLimiter1Slot1, to, p.data());
                    core->refreshDerived(p.data());
                }
                const auto gains = blockGains(p);
                float* l = in.left.data() + b * kBlock;
                float* r = in.right.data() + b * kBlock;
                core->processNormalImpl(l, r, l, r, kBlock, p.data(), gains, gl.data(), gr.data());
                for (int i = 0; i < kBlock; ++i)
                    worst = std::max({worst, std::fabs(l[i]), std::fabs(r[i])});
            }
            // The peak is taken over both channels and all 16 blocks, so it covers the time before
            // the switch, the transition and the settled state.
            EXPECT_LE(worst, dbToGain(-6.0f)) << kAlgorithms[from] << " to " << kAlgorithms[to];
        }
}

TEST(LimiterPromise, ProcessingNeverAllocates)
{
    for (int type = 0; type < 4; ++type)
        for (bool multiband : {false, true})
            for (bool fast : {false, true})
            {
                auto p = defaultParams();
                p[ONYR_PARAM_typeLimiter1Slot1] = type;
                p[ONYR_PARAM_tone] = multiband ? 1.0 : 0.0;
                p[ONYR_PARAM_enabledSimpleLimiter2Slot1] = 1.0;
                // The second pass takes the next type, wrapping from 3 to 0, so the two passes
                // never share an algorithm and all four appear in both positions.
                p[ONYR_PARAM_typeLimiter2Slot1] = (type + 1) % 4;
                p[ONYR_PARAM_safety_enabled] = 1.0;
                p[ONYR_PARAM_outputLevelingEnabled] = 1.0;
                p[ONYR_PARAM_softSafetyAlgorithm] = type % 2;
                auto core = makeCore(48000.0, p);
                // Set on the core itself after it is built, since it is a runtime flag and not an
                // entry in the parameter array.
                core->runtime.fastMath = fast;
                auto in = noiseBursts(48000.0, 4.0 * kBlock / 48000.0, 1.0f);
                std::vector<float> gl(kBlock), gr(kBlock);
                const auto gains = blockGains(p);
                // Opened only after the core, the input and the gain buffers exist, because
                // creating those does allocate and would be counted.
                tessaly::test::AllocationScope scope;
                for (int b = 0; b < 4; ++b)
                {
                    float* l = in.left.data() + b * kBlock;
                    float* r = in.right.data() + b * kBlock;
                    core->processNormalImpl(l, r, l, r, kBlock, p.data(), gains, gl.data(), gr.data());
                }
                // Parameter changes and the local reset are held to the same rule as block
                // processing, so they run inside the counted scope too.
                core->onParamSideEffects(ONYR_PARAM_tone, 1.0, p.data());
                core->refreshDerived(p.data());
                core->resetLocalDspRuntimeState();
                EXPECT_EQ(scope.count(), 0u) << kAlgorithms[type] << (multiband ? " multiband" : "");
            }
}

TEST(LimiterPromise, FastAndExactFormsAgree)
{
    auto p = defaultParams();
    p[ONYR_PARAM_threshold] = -6.0;
    p[ONYR_PARAM_typeLimiter1Slot1] = 1.0;
    p[ONYR_PARAM_outputLevelingEnabled] = 1.0;
    p[ONYR_PARAM_softSafetyAlgorithm] = 1.0;
    // Two cores are needed because processing changes their state; they share the same parameters
    // and differ only in the math flag.
    auto exact = makeCore(48000.0, p);
    auto fast = makeCore(48000.0, p);
    fast->runtime.fastMath = true;
    // A peak of 1.5 is about 9.5 dB above the threshold, so the limiter is really at work during
    // the comparison.
    const auto in = sineBursts(48000.0, 0.3, 1.5f);
    const BlockRun a = process(*exact, p, in);
    const BlockRun b = process(*fast, p, in);
    float worst = 0.0f;
    for (size_t i = 0; i < in.left.size(); ++i)
        worst = std::max(worst, std::fabs(a.out.left[i] - b.out.left[i]));
    // The largest difference may reach 0.001, or -60 dB relative to full scale. The forms need to
    // agree closely, not bit for bit.
    EXPECT_LT(worst, 1e-3f);
}
