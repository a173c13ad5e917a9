// The Simple pass's block form, its float power and the classic leveller's block form against
// the sample-by-sample arithmetic they replace: the same gains, outputs and state, bit for bit,
// over levels at every edge of the gain curves, setting changes between calls, resets, the fast
// form and non-finite samples, in call sizes that do not line up.

#include "engine/FastDbTables.h"
#include "engine/LimiterCore.h"
#include "engine/LimiterPasses.h"
#include "tests/engine/limiter/LimiterTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using namespace onyr;

namespace
{
constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

uint32_t bits(float v)
{
    return std::bit_cast<uint32_t>(v);
}

uint64_t bits(double v)
{
    return std::bit_cast<uint64_t>(v);
}

// ---- The Simple pass as it was computed sample by sample --------------------------------------

namespace before
{
constexpr double kLn9 = 2.1972245773362196;
constexpr double kMagnitudeFloor = 2.220446049250313e-16;

template <bool fast>
double toDb(double x)
{
    double m = std::fabs(x);
    if (!(m >= kMagnitudeFloor))
        m = kMagnitudeFloor;
    if constexpr (fast)
        return fastdb::linToDb(m);
    else
        return 20.0 * std::log10(m);
}

template <bool fast>
double fromDb(double d)
{
    if constexpr (fast)
        return fastdb::dbToLin(d);
    else
        return std::pow(10.0, d / 20.0);
}

double simpleTarget(double xDb, double t, double w)
{
    double y = 2.0 * (xDb - t) > w ? t : xDb;
    if (w != 0.0 && 2.0 * std::fabs(xDb - t) <= w)
    {
        const double k = xDb - t + w / 2.0;
        y = xDb - k * k / (2.0 * w);
    }
    return y - xDb;
}

double smoothGain(double previous, double target, double attack, double release)
{
    const double c = (target > previous || std::isnan(target)) ? release : attack;
    return c * previous + (1.0 - c) * target;
}

double coefficient(double seconds, double fs)
{
    return seconds * fs > 0.0 ? std::exp(-kLn9 / (seconds * fs)) : 0.0;
}

template <bool fast>
double sampleTarget(float x, double thresholdDb, double kneeDb, const SimpleLimiterState& state)
{
    if constexpr (!fast)
    {
        double m = std::fabs(static_cast<double>(x));
        if (!(m >= kMagnitudeFloor))
            m = kMagnitudeFloor;
        if (m < state.quietBelow)
            return 0.0;
    }
    return simpleTarget(toDb<fast>(x), thresholdDb, kneeDb);
}

template <bool fast>
double gain(double gainDb)
{
    if constexpr (!fast)
        if (simpleGainIsUnit(gainDb))
            return 1.0;
    return fromDb<fast>(gainDb);
}

template <bool fast>
PassResult simplePass(StereoSample in, double thresholdDb, float kneeDb, float attackS, float releaseS, float link,
                      SimpleLimiterState& state, double fs)
{
    if (!state.initialised || state.dirty)
    {
        state.initialised = true;
        state.dirty = false;
        if (!state.coefficientsKnown || attackS != state.coefficientAttack || releaseS != state.coefficientRelease
            || fs != state.coefficientRate)
        {
            state.attackCoef = coefficient(attackS, fs);
            state.releaseCoef = coefficient(releaseS, fs);
            state.coefficientsKnown = true;
            state.coefficientAttack = attackS;
            state.coefficientRelease = releaseS;
            state.coefficientRate = fs;
        }
    }
    const double w = kneeDb;
    if (!state.quietKnown || thresholdDb != state.quietThreshold || w != state.quietKnee)
    {
        state.quietBelow = simpleQuietBound(thresholdDb, w);
        state.quietKnown = true;
        state.quietThreshold = thresholdDb;
        state.quietKnee = w;
    }
    const double tl = sampleTarget<fast>(in.left, thresholdDb, w, state);
    const double tr = sampleTarget<fast>(in.right, thresholdDb, w, state);
    state.gainDbLeft = smoothGain(state.gainDbLeft, tl, state.attackCoef, state.releaseCoef);
    state.gainDbRight = smoothGain(state.gainDbRight, tr, state.attackCoef, state.releaseCoef);
    float gl = static_cast<float>(gain<fast>(state.gainDbLeft));
    float gr = static_cast<float>(gain<fast>(state.gainDbRight));
    if (link > 0.0f)
    {
        const float m = std::min(gl, gr);
        gl = gl * (1.0f - link) + m * link;
        gr = gr * (1.0f - link) + m * link;
    }
    return PassResult{gl, gr};
}

// ---- The classic leveller as it was computed sample by sample ---------------------------------

template <bool fast>
float linToDbForm(float x)
{
    if constexpr (fast)
        return fastdb::linToDb(x);
    else
        return 20.0f * std::log10(x);
}

template <bool fast>
float dbToLinForm(float d)
{
    if constexpr (fast)
        return fastdb::dbToLin(d);
    else
        return std::pow(10.0f, d / 20.0f);
}

template <bool fast>
float kneeGain(float sDb, float cDb)
{
    const float u = sDb - cDb;
    float yDb = sDb;
    if (2.0f * std::fabs(u) <= 0.5f)
        yDb = sDb - (u + 0.25f) * (u + 0.25f);
    else if (2.0f * u > 0.5f)
        yDb = cDb;
    return std::min(dbToLinForm<fast>(yDb - sDb), 1.0f);
}

float cachedCeilingDb(float ceiling, float& key, float& cached, bool& valid)
{
    if (!valid || key != ceiling)
    {
        cached = 20.0f * std::log10(std::max(ceiling + 1e-10f, 1e-10f));
        key = ceiling;
        valid = true;
    }
    return cached;
}

template <bool fast>
void classicStage(ClassicLeveller& lv, float* y, const float* reference, float* v)
{
    if (!lv.ready)
    {
        v[0] *= std::min(lv.ceilingGain[0], 1.0f);
        v[1] *= std::min(lv.ceilingGain[1], 1.0f);
        return;
    }
    const float k = lv.rmsSmoother;
    const float q = lv.peakSmoother;
    const float lo = std::min(lv.minGainDb, lv.maxGainDb);
    const float hi = std::max(lv.minGainDb, lv.maxGainDb);
    const float cDb = cachedCeilingDb(lv.ceiling, lv.cachedCeilingKey, lv.cachedCeilingDb, lv.ceilingCacheValid);
    if (!lv.quietKnown || lv.quietCeilingDb != cDb)
    {
        const double below = std::pow(10.0, (static_cast<double>(cDb) - 0.25) / 20.0) * 0.999;
        lv.quietBelow = std::isfinite(below) ? static_cast<float>(below) : 0.0f;
        lv.quietCeilingDb = cDb;
        lv.quietKnown = true;
    }
    for (int ch = 0; ch < 2; ++ch)
    {
        const float a = std::fabs(y[ch]);
        lv.followerB[ch] = (1.0f - k) * a + k * lv.followerB[ch];
        lv.followerA[ch] = (1.0f - k) * std::fabs(reference[ch]) + k * lv.followerA[ch];
        float p = a / (a + 1e-10f);
        p = p / (p + 1e-10f);
        const float r = (lv.followerA[ch] / (lv.followerB[ch] + 1e-10f)) * ((p - 1.0f) * lv.crestComp + 1.0f) + 1e-10f;
        float rDb = linToDbForm<fast>(std::max(r, 1e-10f));
        rDb = std::min(std::max(rDb, lo), hi);
        lv.levelGain[ch] = (1.0f - q) * dbToLinForm<fast>(rDb) + q * lv.levelGain[ch];
        if (!std::isfinite(lv.levelGain[ch]))
            lv.levelGain[ch] = 1.0f;
        y[ch] *= lv.levelGain[ch];

        const float s = std::max(std::fabs(y[ch]) + 1e-10f, 1e-10f);
        const float g = !fast && s < lv.quietBelow ? 1.0f : kneeGain<fast>(linToDbForm<fast>(s), cDb);
        const float c = lv.release;
        lv.ceilingGain[ch] = std::min((1.0f - c) * g + c * lv.ceilingGain[ch], g);
        y[ch] *= lv.ceilingGain[ch];
        v[ch] *= std::min(lv.ceilingGain[ch], 1.0f);
    }
}
} // namespace before

/** Irregular call sizes: single samples, sizes around the engine's chunk of 64, a long call. */
const int kCallSizes[] = {1, 3, 64, 17, 65, 63, 2, 129, 1, 300, 7, 31};

/** A deterministic level stream: random levels over ±4, every edge (times 1 ± 1e-12 … 1e-3)
    given, silence, steady stretches, a release tail after a loud burst, tiny and non-finite
    samples. */
std::vector<float> levels(int frames, uint32_t seed, const std::vector<double>& edges)
{
    std::vector<float> out(static_cast<size_t>(frames));
    uint32_t s = seed;
    auto next = [&s] {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / 16777216.0f;
    };
    const double offsets[] = {-1e-3, -1e-6, -1e-9, -1e-12, 0.0, 1e-12, 1e-9, 1e-6, 1e-3};
    for (int i = 0; i < frames; ++i)
    {
        const int phase = (i / 97) % 8;
        float v = 0.0f;
        if (phase == 0 || phase == 5)
            v = (next() - 0.5f) * 8.0f;
        else if ((phase == 1 || phase == 6) && !edges.empty())
        {
            const double e = edges[static_cast<size_t>(next() * static_cast<float>(edges.size())) % edges.size()];
            const double o = offsets[static_cast<size_t>(next() * 9.0f) % 9];
            v = static_cast<float>(e * (1.0 + o)) * (next() < 0.5f ? -1.0f : 1.0f);
        }
        else if (phase == 2)
            v = 3.0f; // steady and loud
        else if (phase == 3)
            v = 0.0f; // silence: the gains run back toward 0 dB
        else if (phase == 4)
            v = 0.25f * std::sin(0.03f * static_cast<float>(i));
        else
            v = (next() - 0.5f) * 1.0e-20f;
        out[static_cast<size_t>(i)] = v;
    }
    const float hostile[] = {kNaN, kInf, -kInf, 1.0e-40f, -0.0f, 3.0e38f};
    for (int j = 0; j < 6; ++j)
        out[static_cast<size_t>(131 + 211 * j) % out.size()] = hostile[j];
    return out;
}

std::vector<double> simpleEdges(double thresholdDb, double kneeDb)
{
    std::vector<double> edges;
    for (const double db : {thresholdDb - 0.5 * std::fabs(kneeDb), thresholdDb, thresholdDb + 0.5 * std::fabs(kneeDb)})
        edges.push_back(std::pow(10.0, db / 20.0));
    return edges;
}

void expectSameSimpleState(const SimpleLimiterState& a, const SimpleLimiterState& b)
{
    EXPECT_EQ(bits(a.gainDbLeft), bits(b.gainDbLeft));
    EXPECT_EQ(bits(a.gainDbRight), bits(b.gainDbRight));
    EXPECT_EQ(bits(a.attackCoef), bits(b.attackCoef));
    EXPECT_EQ(bits(a.releaseCoef), bits(b.releaseCoef));
    EXPECT_EQ(bits(a.quietBelow), bits(b.quietBelow));
    EXPECT_EQ(a.initialised, b.initialised);
    EXPECT_EQ(a.dirty, b.dirty);
}

struct SimpleCase
{
    const char* name;
    double thresholdDb;
    float kneeDb;
    float attackS;
    float releaseS;
    float link;
    bool dirtyEachCall; // as pass 2 marks its state before each sample
};

const SimpleCase kSimpleCases[] = {
    {"safety: hard knee at 0 dB, instant attack", 0.0, 0.0f, 1.0e-7f, 0.02f, 0.0f, false},
    {"pass 2 defaults: 10 dB knee", 0.0, 10.0f, 2.0e-5f, 0.02f, 0.0f, true},
    {"low threshold, half link", -12.0, 6.0f, 0.001f, 0.1f, 0.5f, true},
    {"negative knee, full link", 3.0, -4.0f, 0.005f, 0.05f, 1.0f, false},
    {"zero times, wide knee", -30.0, 20.0f, 0.0f, 0.0f, 0.25f, false},
    {"slow release tail", -6.0, 2.0f, 0.0005f, 0.5f, 0.0f, true},
    {"threshold out of reach", 700.0, 0.0f, 0.001f, 0.02f, 0.0f, false},
    {"non-finite threshold", std::numeric_limits<double>::quiet_NaN(), 3.0f, 0.001f, 0.02f, 0.0f, false},
};

/** Runs one case through the old per-sample pass, the new per-sample pass and the block form,
    with the threshold and knee changed between calls, the times changed once, a reset, and
    (fastFrom >= 0) the fast form from that call on. */
template <bool fast>
void runSimpleCase(const SimpleCase& c)
{
    SCOPED_TRACE(c.name);
    const std::vector<double> edges = simpleEdges(c.thresholdDb, c.kneeDb);
    std::vector<double> allEdges = edges;
    const std::vector<double> moved = simpleEdges(c.thresholdDb - 1.5, c.kneeDb * 0.5f);
    allEdges.insert(allEdges.end(), moved.begin(), moved.end());
    const int frames = 6000;
    const std::vector<float> left = levels(frames, 11u, allEdges);
    const std::vector<float> right = levels(frames, 29u, allEdges);
    const double fs = 48000.0;

    SimpleLimiterState old{}, single{}, block{};
    std::vector<float> oldL(frames), oldR(frames), singleL(frames), singleR(frames), blockL(frames), blockR(frames);
    int start = 0;
    int call = 0;
    int stateMismatches = 0;
    while (start < frames)
    {
        const int n = std::min(kCallSizes[call % std::size(kCallSizes)], frames - start);
        const bool movedSettings = call % 5 == 3;
        const double t = movedSettings ? c.thresholdDb - 1.5 : c.thresholdDb;
        const float w = movedSettings ? c.kneeDb * 0.5f : c.kneeDb;
        const float attack = call >= 20 ? c.attackS * 2.0f : c.attackS;
        if (call == 30)
            old = single = block = SimpleLimiterState{};
        for (int k = start; k < start + n; ++k)
        {
            if (c.dirtyEachCall)
                old.dirty = single.dirty = true;
            const PassResult a =
                before::simplePass<fast>({left[k], right[k]}, t, w, attack, c.releaseS, c.link, old, fs);
            const PassResult b = simplePass<fast>({left[k], right[k]}, t, w, attack, c.releaseS, c.link, single, fs);
            oldL[k] = a.left;
            oldR[k] = a.right;
            singleL[k] = b.left;
            singleR[k] = b.right;
        }
        if (c.dirtyEachCall)
            block.dirty = true;
        simplePassBlock<fast>(left.data() + start, right.data() + start, n, t, w, attack, c.releaseS, c.link, block, fs,
                              blockL.data() + start, blockR.data() + start);
        // The smoothed gains after every call, also where they are too close to 0 dB to show in
        // the linear gains.
        if (bits(old.gainDbLeft) != bits(block.gainDbLeft) || bits(old.gainDbRight) != bits(block.gainDbRight))
        {
            if (stateMismatches++ < 5)
                ADD_FAILURE() << "after frame " << start + n << ": gains " << old.gainDbLeft << ", " << old.gainDbRight
                              << " dB became " << block.gainDbLeft << ", " << block.gainDbRight;
        }
        start += n;
        ++call;
    }
    int mismatches = 0;
    for (int k = 0; k < frames && mismatches < 5; ++k)
        if (bits(oldL[k]) != bits(singleL[k]) || bits(oldR[k]) != bits(singleR[k]) || bits(oldL[k]) != bits(blockL[k])
            || bits(oldR[k]) != bits(blockR[k]))
        {
            ADD_FAILURE() << "frame " << k << ": " << oldL[k] << ", " << oldR[k] << " became " << singleL[k] << ", "
                          << singleR[k] << " (single) and " << blockL[k] << ", " << blockR[k] << " (block)";
            ++mismatches;
        }
    expectSameSimpleState(old, single);
    expectSameSimpleState(old, block);
}
} // namespace

namespace
{
/** A float in [1e-36, 1e36] from u in [0, 1), and the exponent of the midpoint above it, where
    the power's float is decided only by its last bits. */
double midpointExponent(double u)
{
    const float f = static_cast<float>(std::pow(10.0, (u - 0.5) * 72.0));
    const double mid = 0.5 * (static_cast<double>(f) + static_cast<double>(std::nextafter(f, kInf)));
    return std::log10(mid);
}

/** Exponents over the whole range of the estimate and beyond it, tiny ones near 0 dB, and ones
    whose power lies a hair from the midpoint between two floats, where the estimate has to step
    aside for the power. */
std::vector<double> powerExponents()
{
    std::vector<double> xs = {0.0,
                              -0.0,
                              36.0,
                              -36.0,
                              std::nextafter(36.0, 40.0),
                              -std::nextafter(36.0, 40.0),
                              40.0,
                              -40.0,
                              400.0,
                              -400.0,
                              1.0e-300,
                              5.0e-324,
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
    uint64_t s = 0x9E3779B97F4A7C15ull;
    auto next = [&s] {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return static_cast<double>(s >> 11) * 0x1.0p-53;
    };
    for (int i = 0; i < 300000; ++i)
        xs.push_back((next() - 0.5) * 80.0);
    for (int i = 0; i < 100000; ++i)
        xs.push_back((next() - 0.5) * 1.0e-6);
    for (int i = 0; i < 200000; ++i)
    {
        const double x = midpointExponent(next());
        xs.push_back(x);
        xs.push_back(std::nextafter(x, 100.0));
        xs.push_back(std::nextafter(x, -100.0));
    }
    return xs;
}
} // namespace

TEST(SimplePassForms, FloatPowerOfTenIsThePowersFloat)
{
    int mismatches = 0;
    for (const double x : powerExponents())
    {
        const float expected = static_cast<float>(std::pow(10.0, x));
        const float got = floatPowerOfTen(x);
        if (bits(expected) != bits(got) && mismatches++ < 5)
            ADD_FAILURE() << "x = " << x << ": " << expected << " became " << got;
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(SimplePassForms, PairedPowerOfTenIsTheScalarFormInEachLane)
{
    // Every exponent beside a neighbour a few places on and beside itself, so that each lane
    // meets the other settling or not, in range or not, NaN or not, and a lane's steps cannot
    // lean on the other's.
    const std::vector<double> xs = powerExponents();
    int mismatches = 0;
    for (size_t i = 0; i < xs.size(); ++i)
        for (const size_t partner : {(i + 7) % xs.size(), (i * 31 + 3) % xs.size(), i})
        {
            float a = 0.0f;
            float b = 0.0f;
            floatPowerOfTenPair(simd::d2{xs[i], xs[partner]}, a, b);
            if ((bits(a) != bits(floatPowerOfTen(xs[i])) || bits(b) != bits(floatPowerOfTen(xs[partner])))
                && mismatches++ < 5)
                ADD_FAILURE() << "x = " << xs[i] << ", " << xs[partner] << ": " << floatPowerOfTen(xs[i]) << ", "
                              << floatPowerOfTen(xs[partner]) << " became " << a << ", " << b;
        }
    EXPECT_EQ(mismatches, 0);
}

TEST(SimplePassForms, SingleAndBlockFormsMatchTheSampleBySamplePass)
{
    limitertest::FlushDenormals ftz;
    for (const SimpleCase& c : kSimpleCases)
    {
        runSimpleCase<false>(c);
        runSimpleCase<true>(c);
    }
}

TEST(SimplePassForms, BlockFormHandsUnsettledGainsToTheFullFrame)
{
    // Quiet frames move the smoothed gains by the release alone. A state whose gain comes to a
    // power at a float midpoint (its interval not settled), beyond the estimate's range, or NaN
    // in one lane or both must give the powers of the sample-by-sample pass on that frame and
    // after it, also when the next frames are loud.
    limitertest::FlushDenormals ftz;
    const double fs = 48000.0;
    const float attackS = 0.001f;
    const float releaseS = 0.05f;
    const double attack = before::coefficient(attackS, fs);
    const double release = before::coefficient(releaseS, fs);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The first smoothing step toward a target of 0 dB, and gains in dB it takes to the
    // exponent x (10^(g / 20) = 10^x): a cut is released, a boost attacked.
    auto step = [&](double g) {
        const double c = 0.0 > g ? release : attack;
        return c * g + (1.0 - c) * 0.0;
    };
    auto landingOn = [&](double x) { return x * 20.0 / (x < 0.0 ? release : attack); };
    struct Start
    {
        const char* name;
        double left, right;
        int unsettled; // the lanes whose first power is not settled by the estimate
    };
    const Start starts[] = {
        {"midpoint left", landingOn(midpointExponent(0.3)), -3.0, 1},
        {"midpoint right", -0.5, landingOn(midpointExponent(0.61)), 2},
        {"midpoints both", landingOn(midpointExponent(0.45)), landingOn(midpointExponent(0.52)), 3},
        {"beyond the estimate", -800.0, -6.0, 1},
        {"NaN left", nan, -1.0, 1},
        {"NaN both", nan, nan, 3},
        {"unit and midpoint", 1.0e-9, landingOn(midpointExponent(0.49)), 2},
    };
    for (const Start& start : starts)
        for (const float loud : {0.0f, 2.0f})
        {
            SCOPED_TRACE(testing::Message() << start.name << ", loud " << loud);
            const PowerOfTenPairInterval first =
                powerOfTenPairInterval(simd::d2{step(start.left) / 20.0, step(start.right) / 20.0});
            ASSERT_EQ(settledLanes(first) & start.unsettled, 0) << "the start does not reach the full frame";
            std::vector<float> left(40, 0.0f), right(40, 0.0f);
            for (int k = 3; k < 40; k += 5)
                left[static_cast<size_t>(k)] = right[static_cast<size_t>(k + 1) % 40] = loud;
            SimpleLimiterState old{}, block{};
            for (SimpleLimiterState* s : {&old, &block})
            {
                s->gainDbLeft = start.left;
                s->gainDbRight = start.right;
            }
            std::vector<float> oldL(40), oldR(40), blockL(40), blockR(40);
            for (size_t k = 0; k < 40; ++k)
            {
                const PassResult a =
                    before::simplePass<false>({left[k], right[k]}, -3.0, 2.0f, attackS, releaseS, 0.0f, old, fs);
                oldL[k] = a.left;
                oldR[k] = a.right;
            }
            simplePassBlock<false>(left.data(), right.data(), 40, -3.0, 2.0f, attackS, releaseS, 0.0f, block, fs,
                                   blockL.data(), blockR.data());
            for (size_t k = 0; k < 40; ++k)
            {
                EXPECT_EQ(bits(oldL[k]), bits(blockL[k])) << "frame " << k;
                EXPECT_EQ(bits(oldR[k]), bits(blockR[k])) << "frame " << k;
            }
            expectSameSimpleState(old, block);
        }
}

namespace
{
struct LevellerCase
{
    const char* name;
    float rms;
    float peak;
    float minDb;
    float maxDb;
    float ceiling;
    float release;
    float crest;
    float inputGain = 1.0f;
    int period = 0; // the levels recur every period frames (0: they do not)
};

const LevellerCase kLevellerCases[] = {
    {"defaults", 0.37f, 0.73f, -12.0f, 12.0f, 1.0f, 0.0f, 0.8f},
    {"slow ceiling release, no crest", 0.95f, 0.9f, -12.0f, 12.0f, 1.0f, 0.99f, 0.0f},
    {"one gain only", 0.5f, 0.5f, 3.0f, 3.0f, 0.7f, 0.5f, 1.0f},
    {"range given upside down", 0.2f, 0.1f, 6.0f, -6.0f, 2.0f, 0.9f, 0.5f},
    {"zero ceiling", 0.37f, 0.73f, -12.0f, 12.0f, 0.0f, 0.3f, 0.8f},
    {"no smoothing", 0.0f, 0.0f, -1.0f, 1.0f, 1.0f, 0.0f, 0.8f},
    // The reference is the input gain times the dry sample: the followers of either side must
    // read their own input.
    {"references at half gain", 0.37f, 0.73f, -12.0f, 12.0f, 1.0f, 0.5f, 0.8f, 0.5f},
    {"references at three times the gain", 0.9f, 0.5f, -6.0f, 9.0f, 0.8f, 0.99f, 0.3f, 3.0f},
    // Without smoothing the ratios recur with the levels: fewer recurring ratios than the
    // leveller keeps, and more, so that kept gains are found at every place and pushed out.
    {"recurring every 3 frames", 0.0f, 0.5f, -12.0f, 12.0f, 1.0f, 0.5f, 0.8f, 1.0f, 3},
    {"recurring every 7 frames", 0.0f, 0.2f, -6.0f, 6.0f, 0.9f, 0.9f, 0.5f, 2.0f, 7},
};

void expectSameLeveller(const ClassicLeveller& a, const ClassicLeveller& b)
{
    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_EQ(bits(a.followerA[ch]), bits(b.followerA[ch])) << "channel " << ch;
        EXPECT_EQ(bits(a.followerB[ch]), bits(b.followerB[ch])) << "channel " << ch;
        EXPECT_EQ(bits(a.levelGain[ch]), bits(b.levelGain[ch])) << "channel " << ch;
        EXPECT_EQ(bits(a.ceilingGain[ch]), bits(b.ceilingGain[ch])) << "channel " << ch;
    }
    EXPECT_EQ(bits(a.quietBelow), bits(b.quietBelow));
    EXPECT_EQ(bits(a.cachedCeilingDb), bits(b.cachedCeilingDb));
}
} // namespace

TEST(ClassicLevellerForms, BlockFormMatchesTheSampleBySampleStage)
{
    limitertest::FlushDenormals ftz;
    const int frames = 5000;
    for (const LevellerCase& c : kLevellerCases)
    {
        SCOPED_TRACE(c.name);
        const double cDb = 20.0 * std::log10(std::max(static_cast<double>(c.ceiling), 1e-10));
        const std::vector<double> edges = {std::pow(10.0, (cDb - 0.25) / 20.0), std::pow(10.0, cDb / 20.0),
                                           std::pow(10.0, (cDb + 0.25) / 20.0)};
        std::vector<float> d0 = levels(frames, 5u, edges);
        std::vector<float> d1 = levels(frames, 7u, edges);
        // The processed side: the reference itself (a steady ratio), a fixed fraction of it, or
        // levels of its own.
        std::vector<float> y0(frames), y1(frames), v0(frames), v1(frames);
        std::vector<float> own = levels(frames, 13u, edges);
        if (c.period > 0)
            for (std::vector<float>* stream : {&d0, &d1, &own})
                for (int k = c.period; k < frames; ++k)
                    (*stream)[k] = (*stream)[k % c.period];
        for (int k = 0; k < frames; ++k)
        {
            const int phase = (k / 300) % 3;
            y0[k] = phase == 0 ? d0[k] : phase == 1 ? 0.5f * d0[k] : own[k];
            y1[k] = phase == 2 ? d1[k] : phase == 0 ? 0.25f * d1[k] : own[k];
            v0[k] = 0.5f + 0.5f * std::fabs(std::sin(0.001f * static_cast<float>(k)));
            v1[k] = 1.0f;
        }
        const float inputGain = c.inputGain;

        ClassicLeveller old{};
        old.rmsSmoother = c.rms;
        old.peakSmoother = c.peak;
        old.minGainDb = c.minDb;
        old.maxGainDb = c.maxDb;
        old.ceiling = c.ceiling;
        old.release = c.release;
        old.crestComp = c.crest;
        old.ready = true;
        ClassicLeveller block = old;

        std::vector<float> oy0 = y0, oy1 = y1, ov0 = v0, ov1 = v1;
        std::vector<float> by0 = y0, by1 = y1, bv0 = v0, bv1 = v1;
        int start = 0;
        int call = 0;
        while (start < frames)
        {
            const int n = std::min(kCallSizes[call % std::size(kCallSizes)], frames - start);
            // Between calls: the gain range moves and comes back (its kept gains must not
            // outlive it), the ceiling moves, the leveller pauses, the fast form runs now and
            // then (its gains are not the exact form's), and the runtime state is cleared once.
            for (ClassicLeveller* lv : {&old, &block})
            {
                lv->minGainDb = call % 7 == 4 ? c.minDb + 0.5f : c.minDb;
                lv->maxGainDb = call % 7 == 4 ? c.maxDb - 0.5f : c.maxDb;
                lv->ceiling = call % 9 == 5 ? c.ceiling * 0.9f : c.ceiling;
                lv->ready = call != 11;
                if (call == 25)
                    for (int ch = 0; ch < 2; ++ch)
                    {
                        lv->followerA[ch] = lv->followerB[ch] = 0.0f;
                        lv->levelGain[ch] = lv->ceilingGain[ch] = 1.0f;
                    }
            }
            const bool fast = call % 6 == 2;
            for (int k = start; k < start + n; ++k)
            {
                float y[2] = {oy0[k], oy1[k]};
                const float ref[2] = {inputGain * d0[k], inputGain * d1[k]};
                float v[2] = {ov0[k], ov1[k]};
                if (fast)
                    before::classicStage<true>(old, y, ref, v);
                else
                    before::classicStage<false>(old, y, ref, v);
                oy0[k] = y[0];
                oy1[k] = y[1];
                ov0[k] = v[0];
                ov1[k] = v[1];
            }
            float* const y[2] = {by0.data() + start, by1.data() + start};
            const float* const d[2] = {d0.data() + start, d1.data() + start};
            float* const v[2] = {bv0.data() + start, bv1.data() + start};
            if (fast)
                classicLevellerBlock<true>(block, y, d, inputGain, v, n);
            else
                classicLevellerBlock<false>(block, y, d, inputGain, v, n);
            start += n;
            ++call;
        }
        int mismatches = 0;
        for (int k = 0; k < frames && mismatches < 5; ++k)
            if (bits(oy0[k]) != bits(by0[k]) || bits(oy1[k]) != bits(by1[k]) || bits(ov0[k]) != bits(bv0[k])
                || bits(ov1[k]) != bits(bv1[k]))
            {
                ADD_FAILURE() << "frame " << k << ": y " << oy0[k] << ", " << oy1[k] << " v " << ov0[k] << ", "
                              << ov1[k] << " became y " << by0[k] << ", " << by1[k] << " v " << bv0[k] << ", "
                              << bv1[k];
                ++mismatches;
            }
        expectSameLeveller(old, block);
    }
}

TEST(OutputStageForms, CoreOutputDoesNotDependOnTheCallSizes)
{
    // Pass 2 of every type, either output stage and the safety limiter run stage by stage over
    // chunks: the same input in calls of 512 and in irregular calls gives the same output and
    // gains, bit for bit, also where the settings of the later stages change halfway.
    limitertest::FlushDenormals ftz;
    const int frames = 4096;
    const std::vector<float> left = levels(frames, 3u, {0.5, 1.0, 2.0});
    const std::vector<float> right = levels(frames, 17u, {0.5, 1.0, 2.0});
    for (int passTwo = 0; passTwo < 4; ++passTwo)
        for (int soft = 0; soft < 2; ++soft)
        {
            SCOPED_TRACE(testing::Message() << "pass 2 type " << passTwo << ", soft output stage " << soft);
            std::vector<double> p = limitertest::defaultParams();
            p[ONYR_PARAM_tone] = 0.0;
            p[ONYR_PARAM_typeLimiter1Slot1] = 1.0;
            p[ONYR_PARAM_typeLimiter2Slot1] = passTwo;
            p[ONYR_PARAM_enabledSimpleLimiter2Slot1] = 1.0;
            p[ONYR_PARAM_safety_enabled] = 1.0;
            p[ONYR_PARAM_outputLevelingEnabled] = 1.0;
            p[ONYR_PARAM_softSafetyAlgorithm] = soft;
            p[ONYR_PARAM_drive] = 6.0;
            p[ONYR_PARAM_ch_link] = 0.5;
            std::vector<double> q = p;
            q[ONYR_PARAM_attackSimpleLimiter2Slot1] = 1.0;
            q[ONYR_PARAM_releaseSimpleLimiter2Slot1] = 200.0;
            q[ONYR_PARAM_thresholdSimpleLimiter2Slot1] = -3.0;
            q[ONYR_PARAM_kneeWidthSimpleLimiter2Slot1] = 2.0;
            q[ONYR_PARAM_safety_knee] = 3.0;
            q[ONYR_PARAM_safety_release] = 100.0;
            q[ONYR_PARAM_ch_link] = 1.0;
            std::vector<float> out[2][2];
            std::vector<float> gain[2][2];
            for (int run = 0; run < 2; ++run)
            {
                auto core = limitertest::makeCore(48000.0, p);
                out[run][0] = left;
                out[run][1] = right;
                gain[run][0].assign(frames, 0.0f);
                gain[run][1].assign(frames, 0.0f);
                int start = 0;
                int call = 0;
                while (start < frames)
                {
                    const int half = frames / 2;
                    const int end = start < half ? half : frames;
                    const int n = std::min(run == 0 ? 512 : kCallSizes[call % std::size(kCallSizes)], end - start);
                    // The new settings reach pass 2 and the safety limiter through the parameters
                    // of the call alone; the leveller's range is set on it.
                    std::vector<double>& settings = start < half ? p : q;
                    if (start == half)
                        core->leveller.maxGainDb = 2.0f;
                    const BlockGains g = limitertest::blockGains(settings);
                    core->processNormalImpl(out[run][0].data() + start, out[run][1].data() + start, left.data() + start,
                                            right.data() + start, n, settings.data(), g, gain[run][0].data() + start,
                                            gain[run][1].data() + start);
                    start += n;
                    ++call;
                }
                // Pass 2 took its new times up at once, as it does sample by sample.
                if (passTwo == 1)
                {
                    EXPECT_EQ(core->simpleState[1].coefficientAttack,
                              static_cast<float>(q[ONYR_PARAM_attackSimpleLimiter2Slot1] / 1000.0));
                    EXPECT_EQ(core->simpleState[1].coefficientRelease,
                              static_cast<float>(q[ONYR_PARAM_releaseSimpleLimiter2Slot1] / 1000.0));
                }
            }
            int mismatches = 0;
            for (int c = 0; c < 2; ++c)
                for (int k = 0; k < frames && mismatches < 5; ++k)
                    if (bits(out[0][c][k]) != bits(out[1][c][k]) || bits(gain[0][c][k]) != bits(gain[1][c][k]))
                    {
                        ADD_FAILURE() << "channel " << c << " frame " << k << ": " << out[0][c][k] << " / "
                                      << gain[0][c][k] << " became " << out[1][c][k] << " / " << gain[1][c][k];
                        ++mismatches;
                    }
        }
}
