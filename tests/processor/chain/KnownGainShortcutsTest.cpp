// The Simple pass and the first-generation output leveller skip logarithms and powers whose
// results are known (a level certainly below the knee, a smoothed gain within rounding of 0 dB,
// a repeated value). Each is checked here, bit for bit, against a copy of the arithmetic that
// computes every logarithm and power.

#include "ChainFixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

using namespace chaintest;

namespace
{
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

bool sameBits(float a, float b)
{
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

bool sameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

/** The Simple pass's curve and smoothing with every logarithm and power taken. The time
    coefficients come from the state the pass keeps (they are not what is checked here). */
struct FullSimplePass
{
    double gainDb[2] = {0.0, 0.0};

    OnyrLimiterChain::StereoGain run(float levelL, float levelR, float threshold, float kneeDb, float link,
                                     double attackCoefficient, double releaseCoefficient)
    {
        const double floorLevel = std::ldexp(1.0, -52);
        const double T = (double) (20.0f * std::log10(threshold));
        const double W = (double) kneeDb;
        const float levels[2] = {levelL, levelR};
        OnyrLimiterChain::StereoGain g{};
        for (int ch = 0; ch < 2; ++ch)
        {
            const double x = 20.0 * std::log10(std::max((double) std::fabs(levels[ch]), floorLevel));
            const double o = x - T;
            double y = 2.0 * o > W ? T : x;
            if (W != 0.0 && 2.0 * std::fabs(o) <= W)
                y = x - (o + W / 2.0) * (o + W / 2.0) / (2.0 * W);
            const double G = y - x;
            double& s = gainDb[ch];
            const double c = G > s ? releaseCoefficient : attackCoefficient;
            s = c * s + (1.0 - c) * G;
            g[(size_t) ch] = (float) std::pow(10.0, s / 20.0);
        }
        if (link > 0.0f)
        {
            const float m = std::min(g[0], g[1]);
            g[0] = g[0] * (1.0f - link) + m * link;
            g[1] = g[1] * (1.0f - link) + m * link;
        }
        return g;
    }
};

/** Float magnitudes n steps either side of v (v itself included). */
void addNeighbours(std::vector<float>& out, float v, int n)
{
    float down = v, up = v;
    out.push_back(v);
    for (int k = 0; k < n; ++k)
    {
        down = std::nextafter(down, 0.0f);
        up = std::nextafter(up, kInf);
        out.push_back(down);
        out.push_back(up);
    }
}

/** Levels from 200 dB below the threshold to 20 dB above, then tightly around the curve's
    edges (the knee's start and end, the threshold, the magnitude the pass keeps as its quiet
    bound), the special magnitudes, and silence long enough for short releases to settle. */
std::vector<float> levelsAround(float threshold, float kneeDb, double quietBound)
{
    std::vector<float> levels;
    const double thresholdDb = (double) (20.0f * std::log10(threshold));
    const double T = std::isfinite(thresholdDb) ? thresholdDb : 0.0;
    const double halfKnee = std::isfinite(kneeDb) ? 0.5 * std::fabs((double) kneeDb) : 0.0;
    for (double db = T - 200.0; db <= T + 20.0; db += 0.731)
        levels.push_back((float) std::pow(10.0, db / 20.0));
    for (double db = T + 20.0; db >= T - 200.0; db -= 1.37)
        levels.push_back(-(float) std::pow(10.0, db / 20.0));
    for (const double edgeDb : {T - halfKnee, T, T + halfKnee})
        addNeighbours(levels, (float) std::pow(10.0, edgeDb / 20.0), 48);
    if (quietBound > 0.0)
        addNeighbours(levels, (float) quietBound, 200);
    for (const float v : {0.0f, -0.0f, 1.0e-45f, std::numeric_limits<float>::min(), 1.0e-30f, 2.2e-16f, 1.0f,
                          std::numeric_limits<float>::max()})
        levels.push_back(v);
    levels.insert(levels.end(), 3000, 0.0f);
    return levels;
}

struct SimpleSegment
{
    float threshold, kneeDb, attackS, releaseS, link;
    bool resetFirst;
};

class SimpleShortcuts : public testing::Test
{
protected:
    void SetUp() override { chain.prepare(kRate, kBlock, 2, p); }

    /** Runs every level of the segment through the pass and the full form in step. */
    void runSegment(const SimpleSegment& seg, OnyrLimiterChain::SimpleLimiterState& state, FullSimplePass& full)
    {
        if (seg.resetFirst)
        {
            state = OnyrLimiterChain::SimpleLimiterState{};
            full = FullSimplePass{};
        }
        state.timingChanged = true;
        // One call fixes the timing and the bound; the full form is given the same first frame.
        auto step = [&](float l, float r) {
            const auto fast = chain.simpleFullSidechainPass(l, r, seg.threshold, seg.kneeDb, seg.attackS, seg.releaseS,
                                                            seg.link, state);
            const auto ref =
                full.run(l, r, seg.threshold, seg.kneeDb, seg.link, state.attackCoefficient, state.releaseCoefficient);
            ASSERT_TRUE(sameBits(fast[0], ref[0]) && sameBits(fast[1], ref[1]))
                << "levels " << l << ", " << r << " threshold " << seg.threshold << " knee " << seg.kneeDb << ": "
                << fast[0] << " / " << ref[0] << ", " << fast[1] << " / " << ref[1];
            ASSERT_TRUE(sameBits(state.gainDbLeft, full.gainDb[0]) && sameBits(state.gainDbRight, full.gainDb[1]));
        };
        step(0.0f, 0.0f);
        const auto levels = levelsAround(seg.threshold, seg.kneeDb, state.quietBelow);
        const size_t n = levels.size();
        for (size_t i = 0; i < n && !HasFatalFailure(); ++i)
            step(levels[i], levels[(i * 7 + 3) % n]);
    }

    LimiterChainParameters p;
    OnyrLimiterChain chain;
};
} // namespace

TEST_F(SimpleShortcuts, PassMatchesTheFullCurveBitForBitAcrossThresholdsKneesAndResets)
{
    // One state carried through threshold and knee changes (as between blocks), including a
    // threshold one step away from the last and a return to an earlier one; some segments
    // start from a reset state.
    const float justBelowOne = std::nextafter(1.0f, 0.0f);
    const SimpleSegment segments[] = {
        {1.0f, 0.0f, 0.0f, 0.005f, 0.0f, false},   // the safety stage's hard knee
        {1.0f, 6.0f, 0.001f, 0.002f, 0.5f, false}, // soft knee, linked
        {justBelowOne, 6.0f, 0.001f, 0.002f, 0.5f, false},
        {0.25f, 0.5f, 0.0005f, 0.001f, 1.0f, false},
        {1.0e-6f, 24.0f, 0.0f, 0.0f, 0.0f, true},  // instant attack and release
        {4.0f, -3.0f, 0.002f, 0.01f, 0.3f, false}, // a negative knee width acts as none
        {0.7079458f, 1.0e-30f, 0.0001f, 0.0005f, 0.0f, false},
        {1.0f, 0.0f, 0.0f, 0.005f, 0.0f, false},       // back to the first
        {1.0e-30f, 12.0f, 0.001f, 0.001f, 0.0f, true}, // a threshold below the level floor
        {1.0e30f, 40.0f, 0.001f, 0.001f, 0.0f, false}, // one far above every level
    };
    OnyrLimiterChain::SimpleLimiterState state;
    FullSimplePass full;
    for (const auto& seg : segments)
    {
        runSegment(seg, state, full);
        if (HasFatalFailure())
            return;
    }
}

TEST_F(SimpleShortcuts, NonFiniteLevelsThresholdsAndKneesMatchTheFullCurve)
{
    // Each starts from a reset state: a non-finite gain stays in the smoothing for good.
    const SimpleSegment segments[] = {
        {0.0f, 6.0f, 0.001f, 0.002f, 0.0f, true}, {-1.0f, 6.0f, 0.001f, 0.002f, 0.0f, true},
        {kInf, 6.0f, 0.001f, 0.002f, 0.0f, true}, {kNaN, 0.0f, 0.001f, 0.002f, 0.0f, true},
        {1.0f, kInf, 0.001f, 0.002f, 0.0f, true}, {1.0f, -kInf, 0.001f, 0.002f, 0.0f, true},
        {1.0f, kNaN, 0.001f, 0.002f, 0.5f, true}, {1.0f, 1.0e30f, 0.001f, 0.002f, 0.0f, true},
    };
    OnyrLimiterChain::SimpleLimiterState state;
    FullSimplePass full;
    for (const auto& seg : segments)
    {
        runSegment(seg, state, full);
        if (HasFatalFailure())
            return;
    }
    // Non-finite levels after a settled run, one channel at a time.
    for (const float bad : {kNaN, kInf, -kInf})
        for (int ch = 0; ch < 2; ++ch)
        {
            state = OnyrLimiterChain::SimpleLimiterState{};
            full = FullSimplePass{};
            for (int i = 0; i < 400; ++i)
            {
                const float quiet = 0.01f * (float) (i % 13);
                const float l = i == 200 && ch == 0 ? bad : quiet;
                const float r = i == 200 && ch == 1 ? bad : 0.5f * quiet;
                const auto fast = chain.simpleFullSidechainPass(l, r, 0.5f, 6.0f, 0.001f, 0.002f, 0.0f, state);
                const auto ref = full.run(l, r, 0.5f, 6.0f, 0.0f, state.attackCoefficient, state.releaseCoefficient);
                ASSERT_TRUE(sameBits(fast[0], ref[0]) && sameBits(fast[1], ref[1])) << "sample " << i << " " << bad;
            }
        }
}

TEST_F(SimpleShortcuts, QuietBoundSitsJustBelowTheKneeStart)
{
    // The bound is what lets quiet levels skip the logarithm: it must lie within a hair of the
    // knee's start, and every float magnitude from it up to the knee still gets exactly 0 dB.
    struct Case
    {
        float threshold, kneeDb;
    } cases[] = {{1.0f, 0.0f}, {1.0f, 6.0f}, {0.25f, 0.5f}, {4.0f, -3.0f}, {1.0e-6f, 24.0f}};
    for (const auto& c : cases)
    {
        OnyrLimiterChain::SimpleLimiterState state;
        chain.simpleFullSidechainPass(0.0f, 0.0f, c.threshold, c.kneeDb, 0.0f, 0.0f, 0.0f, state);
        const double T = (double) (20.0f * std::log10(c.threshold));
        const double start = std::pow(10.0, (T - 0.5 * std::fabs((double) c.kneeDb)) / 20.0);
        EXPECT_LT(state.quietBelow, start);
        EXPECT_GT(state.quietBelow, start * (1.0 - 1.0e-8)) << c.threshold << " " << c.kneeDb;
    }
}

TEST_F(SimpleShortcuts, LinearGainNearZeroDbAndRepeatedGainsMatchThePower)
{
    // With both time coefficients at 1 and quiet levels the smoothed gain keeps any value put in
    // it, so the linear gain of each value can be read directly: values at and around 1e-7 dB
    // (where the power is taken as 1), around the edges of float 1's rounding interval, tiny,
    // negative zero, and a repeated value (the kept last gain).
    std::vector<double> gains{0.0, -0.0, 1.0e-300, -4.9e-324, -1.0e-6, 1.0e-6, -1.0e-3, -3.0, -3.0, 20.0};
    for (const double edge : {1.0e-7, 2.5e-7, 2.6e-7, 5.17e-7, 5.18e-7})
        for (const double sign : {1.0, -1.0})
        {
            double v = sign * edge;
            for (int k = 0; k < 8; ++k)
            {
                gains.push_back(v);
                gains.push_back(std::nextafter(v, 0.0));
                v = std::nextafter(v, sign * 1.0);
            }
            for (int k = -50; k <= 50; ++k)
                gains.push_back(sign * edge * (1.0 + 0.002 * k));
        }
    OnyrLimiterChain::SimpleLimiterState state;
    chain.simpleFullSidechainPass(0.0f, 0.0f, 1.0f, 6.0f, 0.001f, 0.001f, 0.0f, state);
    state.attackCoefficient = state.releaseCoefficient = 1.0;
    for (size_t i = 0; i < gains.size(); ++i)
    {
        const double left = gains[i];
        const double right = gains[(i * 5 + 1) % gains.size()];
        state.gainDbLeft = left;
        state.gainDbRight = right;
        const auto g = chain.simpleFullSidechainPass(0.0f, 0.0f, 1.0f, 6.0f, 0.001f, 0.001f, 0.0f, state);
        // s = 1 * s + 0 * 0 keeps every value but turns -0 into +0, whose power is the same.
        const float wantL = (float) std::pow(10.0, left / 20.0);
        const float wantR = (float) std::pow(10.0, right / 20.0);
        ASSERT_TRUE(sameBits(g[0], wantL)) << left << ": " << g[0] << " / " << wantL;
        ASSERT_TRUE(sameBits(g[1], wantR)) << right << ": " << g[1] << " / " << wantR;
    }
}

namespace
{
/** The first-generation leveller's arithmetic with every logarithm and power taken. */
struct FullLeveller
{
    std::array<float, 2> referenceLevel{};
    std::array<float, 2> processedLevel{};
    std::array<float, 2> gain{1.0f, 1.0f};
    std::array<float, 2> ceilingGain{1.0f, 1.0f};

    void process(const OutputAdaptiveGainProcessor& p, const float* a2, const float* b2, float* out)
    {
        const float lo = std::min(p.gainLimitA, p.gainLimitB);
        const float hi = std::max(p.gainLimitA, p.gainLimitB);
        for (size_t c = 0; c < 2; ++c)
        {
            const float a = a2[c];
            const float b = b2[c];
            const float S = p.rmsSmoother;
            referenceLevel[c] = S * referenceLevel[c] + (1.0f - S) * std::fabs(a);
            processedLevel[c] = S * processedLevel[c] + (1.0f - S) * std::fabs(b);
            const float ka = std::fabs(a) / (std::sqrt(a * a) + 1.0e-10f);
            const float kb = std::fabs(b) / (std::sqrt(b * b) + 1.0e-10f);
            const float r = ka / (kb + 1.0e-10f);
            const float target =
                (referenceLevel[c] / (processedLevel[c] + 1.0e-10f)) * ((r - 1.0f) * p.crestCompensation + 1.0f);
            float targetDb = 20.0f * std::log10(std::max(target + 1.0e-10f, 1.0e-10f));
            targetDb = std::clamp(targetDb, lo, hi);
            const float targetGain = std::pow(10.0f, targetDb / 20.0f);
            gain[c] = p.peakSmoother * gain[c] + (1.0f - p.peakSmoother) * targetGain;
            const float y = b * gain[c];
            float mag = std::fabs(y);
            if (std::isnan(mag))
                mag = 0.0f;
            const float g = OnyrSoftKnee::ceilingGain(mag, p.ceiling);
            ceilingGain[c] = std::min(p.limiterRelease * ceilingGain[c] + (1.0f - p.limiterRelease) * g, g);
            out[c] = y * ceilingGain[c];
        }
    }
};

struct LevellerSegment
{
    float gainLimitA, gainLimitB, crestCompensation, ceiling;
    bool sameSignals; // reference and processed the same samples, as the chain feeds it
    bool resetFirst;
    float scale; // of the material
};
} // namespace

TEST(LevellerShortcuts, MatchesTheFullArithmeticBitForBit)
{
    const auto material = loudMaterial(6000);
    const auto other = tessaly::test::noise(6000, 5, 0.3);
    const LevellerSegment segments[] = {
        {-20.0f, 20.0f, 0.5f, 0.95f, true, false, 1.0f},    // the chain's defaults
        {-20.0f, 20.0f, 0.5f, 0.95f, true, false, 1.0e-4f}, // quiet: level ratios leave 1
        {-20.0f, 20.0f, 0.5f, 0.95f, false, false, 0.5f},
        {6.0f, -6.0f, 0.8f, 1.0f, false, false, 1.0f},  // limits given in reverse
        {1.0f, 6.0f, 0.5f, 0.95f, true, false, 1.0f},   // a range without 0 dB
        {-3.0f, -3.0f, 0.5f, 0.95f, true, false, 1.0f}, // an empty range
        {-20.0f, 20.0f, 0.0f, 0.5f, true, true, 1.0f},
        {-20.0f, 20.0f, 0.5f, 0.95f, false, true, 1.0e-6f},
        {-20.0f, 20.0f, 0.5f, 0.95f, true, false, 0.0f}, // digital silence
    };
    OutputAdaptiveGainProcessor fast;
    fast.enabled = true;
    fast.resetState();
    FullLeveller full;
    for (const auto& seg : segments)
    {
        fast.gainLimitA = seg.gainLimitA;
        fast.gainLimitB = seg.gainLimitB;
        fast.crestCompensation = seg.crestCompensation;
        fast.ceiling = seg.ceiling;
        if (seg.resetFirst)
        {
            fast.resetState();
            full = FullLeveller{};
        }
        for (size_t i = 0; i < material[0].size(); ++i)
        {
            float b[2] = {seg.scale * material[0][i], seg.scale * material[1][i]};
            float a[2] = {b[0], b[1]};
            if (!seg.sameSignals)
                a[0] = a[1] = seg.scale * (float) other[i];
            float outFast[2] = {0.0f, 0.0f}, outFull[2] = {0.0f, 0.0f};
            const float* ap[2] = {&a[0], &a[1]};
            const float* bp[2] = {&b[0], &b[1]};
            float* op[2] = {&outFast[0], &outFast[1]};
            fast.processWithAdaptiveGain(seg.sameSignals ? bp : ap, bp, op, 2, 1);
            full.process(fast, seg.sameSignals ? b : a, b, outFull);
            for (size_t c = 0; c < 2; ++c)
                ASSERT_TRUE(sameBits(outFast[c], outFull[c]) && sameBits(fast.gain[c], full.gain[c])
                            && sameBits(fast.ceilingGain[c], full.ceilingGain[c]))
                    << "sample " << i << " channel " << c << ": " << outFast[c] << " / " << outFull[c];
        }
    }
}

TEST(LevellerShortcuts, NonFiniteSamplesMatchTheFullArithmetic)
{
    for (const float bad : {kNaN, kInf, -kInf})
        for (const bool sameSignals : {true, false})
        {
            OutputAdaptiveGainProcessor fast;
            fast.enabled = true;
            fast.resetState();
            FullLeveller full;
            for (int i = 0; i < 300; ++i)
            {
                const float v = 0.3f * std::sin(0.05f * (float) i);
                float b[2] = {i == 100 ? bad : v, i == 150 ? bad : -v};
                float a[2] = {sameSignals ? b[0] : 0.5f * v, sameSignals ? b[1] : (i == 120 ? bad : v)};
                float outFast[2] = {0.0f, 0.0f}, outFull[2] = {0.0f, 0.0f};
                const float* ap[2] = {&a[0], &a[1]};
                const float* bp[2] = {&b[0], &b[1]};
                float* op[2] = {&outFast[0], &outFast[1]};
                fast.processWithAdaptiveGain(ap, bp, op, 2, 1);
                full.process(fast, a, b, outFull);
                for (size_t c = 0; c < 2; ++c)
                    ASSERT_TRUE(sameBits(outFast[c], outFull[c]) && sameBits(fast.gain[c], full.gain[c]))
                        << bad << " sample " << i << " channel " << c;
                if (i == 200)
                {
                    fast.resetState();
                    full = FullLeveller{};
                }
            }
        }
}
