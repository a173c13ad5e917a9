// Values the multiband stage keeps from one sample to the next, against their full formulas
// evaluated afresh for every call (reference copies of the arithmetic), bit for bit.

#include "ChainFixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

using namespace chaintest;

namespace
{
bool same(float a, float b)
{
    return (std::isnan(a) && std::isnan(b)) || std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

/** The band thresholds' base as the stage computes it for every sample. */
float referenceBase(float passThreshold, float driveGain, float scale, int kind, bool mathMode,
                    const LimiterChainParameters& p)
{
    const float D = driveGain > 0.0f ? std::max(20.0f * std::log10(driveGain), -100.0f) : -100.0f;
    const float r = OnyrLimiterChain::driveReduction(kind, D, mathMode, p);
    const float e = std::max(0.001f, (1.0f - r) * driveGain);
    const float k = scale >= 0.0f ? 0.15f * scale : 0.14f * scale;
    return (1.0f + k) * passThreshold / e;
}

/** Band thresholds from the returned band levels and tone weights and a reference base. */
std::array<float, 4> referenceThresholds(const OnyrLimiterChain::MultibandInputs& in, float base)
{
    std::array<float, 4> t{};
    for (size_t b = 0; b < 4; ++b)
    {
        const float share = in.levelSum > 0.000001f ? in.bandLevels[b] / in.levelSum : 0.25f;
        t[b] = (0.8f + 0.4f * share) * in.toneWeights[b] * base * 0.98f;
    }
    return t;
}

float dbToGain(float db)
{
    return std::pow(10.0f, db / 20.0f);
}
} // namespace

// Drive at and around every bend of every kind's curve (formula and control points), odd drive
// values, pass threshold and scale changes with the drive held, kind and form switches and
// control points moved between samples at one drive: each call is compared with the formula,
// twice in a row (the second call reuses what the first kept).
TEST(MultibandCaches, BandThresholdBaseFollowsEveryInputOfItsFormula)
{
    OnyrLimiterChain chain;
    LimiterChainParameters p;
    chain.prepare(kRate, kBlock, 2, p);

    struct Case
    {
        float drive, threshold, scale;
        int kind;
        bool math;
        float movePoint; // added to the kind's point-3 reduction before the call (0: none)
    };
    std::vector<Case> cases;
    const float bends[] = {0.0f, 3.0f, 5.0f, 5.42f, 7.0f, 7.8f, 9.0f, 9.6f, 10.0f, 12.0f, 17.0f, 24.0f};
    for (int kind = 0; kind < 4; ++kind)
        for (bool math : {true, false})
            for (float db : bends)
                for (float nudge : {-0.001f, 0.0f, 0.001f})
                    cases.push_back({dbToGain(db + nudge), 0.7f, 0.0f, kind, math, 0.0f});
    const float odd[] = {0.0f,
                         -1.0f,
                         1.0e-30f,
                         1.0e-45f,
                         std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN(),
                         1.0f,
                         1.0f};
    for (float d : odd)
        cases.push_back({d, 0.5f, 0.3f, 0, false, 0.0f});
    // One drive, then only the threshold, the scale, the kind, the form or a control point moves.
    cases.push_back({dbToGain(8.0f), 0.9f, 0.0f, 0, false, 0.0f});
    cases.push_back({dbToGain(8.0f), 0.6f, 0.0f, 0, false, 0.0f});
    cases.push_back({dbToGain(8.0f), 0.6f, -0.5f, 0, false, 0.0f});
    cases.push_back({dbToGain(8.0f), 0.6f, 0.5f, 0, false, 0.0f});
    cases.push_back({dbToGain(8.0f), 0.6f, 0.5f, 2, false, 0.0f});
    cases.push_back({dbToGain(8.0f), 0.6f, 0.5f, 2, true, 0.0f});
    cases.push_back({dbToGain(8.0f), 0.6f, 0.5f, 2, false, 0.0f});
    for (int kind = 0; kind < 4; ++kind)
        cases.push_back({dbToGain(11.0f), 0.6f, 0.5f, kind, false, 0.05f});
    cases.push_back({dbToGain(11.0f), 0.6f, 0.5f, 1, true, 0.05f}); // points move while unread
    cases.push_back({dbToGain(11.0f), 0.6f, 0.5f, 1, false, 0.0f});
    cases.push_back({dbToGain(11.0f), 0.6f, 0.5f, 7, false, 0.0f}); // an unknown kind reads Onyr's points

    float* point3[4] = {&p.onyrPass1Point3Reduction, &p.simplePoint3Reduction, &p.standardPoint3Reduction,
                        &p.enhancedPoint3Reduction};
    int n = 0;
    for (const Case& c : cases)
    {
        if (c.movePoint != 0.0f)
            *point3[std::clamp(c.kind, 0, 3)] += c.movePoint;
        for (int twice = 0; twice < 2; ++twice, ++n)
        {
            const float x = 0.3f * std::sin(0.37f * (float) n);
            const auto in =
                chain.prepareMultibandInputs(x, -0.5f * x, c.threshold, c.drive, 0.4f, c.scale, c.kind, c.math, p);
            const auto expected =
                referenceThresholds(in, referenceBase(c.threshold, c.drive, c.scale, c.kind, c.math, p));
            for (size_t b = 0; b < 4; ++b)
            {
                ASSERT_TRUE(same(in.bandThresholds[b], expected[b]))
                    << "case " << n / 2 << " drive " << c.drive << " kind " << c.kind << " band " << b << ": "
                    << in.bandThresholds[b] << " vs " << expected[b];
                ASSERT_TRUE(same(chain.bandThresholds[b], expected[b]));
            }
        }
    }
}

namespace
{
/** The reconstruction with both weighted sums formed for every method. */
float referenceReconstruction(const std::array<float, 4>& w, const float* g, int method, float power)
{
    const float m = std::min({1.0f, g[0], g[1], g[2], g[3]});
    float W = 0.0f, W2 = 0.0f;
    for (size_t b = 0; b < 4; ++b)
    {
        W += w[b] * g[b];
        W2 += w[b] * g[b] * g[b];
    }
    switch (method)
    {
        case 0: return power == 1.0f ? m : m + (power - 1.0f) * 0.3f * (W - m);
        case 2: return std::sqrt(W2);
        case 3: return 0.7f * W + 0.3f * m;
        case 4:
        {
            const float f = W * W > 0.000001f ? std::clamp(std::sqrt(W2 / (W * W)), 0.5f, 2.0f) : 1.0f;
            return W * f * 1.05f;
        }
        default: return W;
    }
}
} // namespace

// Every method (and unknown ones), powers at and off 1, gains across 0 … 1 with ties, zeros and
// one-hot sets, under uneven and degenerate weights.
TEST(MultibandCaches, ReconstructionFormsOnlyTheSumsItsMethodReads)
{
    OnyrLimiterChain chain;
    const std::array<std::array<float, 4>, 3> weights{
        {{0.4f, 0.3f, 0.2f, 0.1f}, {0.25f, 0.25f, 0.25f, 0.25f}, {1.0f, 0.0f, 0.0f, 0.0f}}};
    const std::array<std::array<float, 4>, 7> gains{{{0.5f, 0.8f, 1.0f, 0.9f},
                                                     {1.0f, 1.0f, 1.0f, 1.0f},
                                                     {0.0f, 0.0f, 0.0f, 0.0f},
                                                     {0.0f, 1.0f, 0.0f, 1.0f},
                                                     {0.001f, 0.3333333f, 0.7f, 0.99999994f},
                                                     {0.2f, 0.2f, 0.2f, 0.2f},
                                                     {1.0e-20f, 1.0f, 1.0f, 1.0f}}};
    for (const auto& w : weights)
    {
        chain.reconstructionWeights = w;
        for (const auto& g : gains)
            for (int method = -1; method <= 6; ++method)
                for (float power : {1.0f, 0.5f, 1.5f, 2.0f, 0.0f})
                {
                    const float got = chain.calculateReconstructedGR(g[0], g[1], g[2], g[3], method, power);
                    const float want = referenceReconstruction(w, g.data(), method, power);
                    ASSERT_TRUE(same(got, want))
                        << "method " << method << " power " << power << ": " << got << " vs " << want;
                }
    }
}

// The whole stage, sample by sample, for every kind with both curve forms, against a twin whose
// kept values are forgotten before every sample (so each is formed from its formula): drive,
// threshold, curve points, the mean-square transition time and the tone move between blocks of
// odd lengths, and a stretch of the input is not finite.
TEST(MultibandCaches, StageMatchesATwinThatRecomputesEverySample)
{
    const auto material = loudMaterial(6000);
    for (int kind = 0; kind < 4; ++kind)
        for (bool math : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " math " << math);
            LimiterChainParameters p;
            p.tone = 1.0f;
            p.typeLimiter1Slot1 = (float) kind;
            p.useMathFunctions = math ? 1.0f : 0.0f;
            p.standardAutoEnvEnabledL1S1 = 1.0f;
            p.standardAutoReleaseEnabledL1S1 = 1.0f;
            OnyrLimiterChain kept, fresh;
            kept.prepare(kRate, kBlock, 2, p);
            fresh.prepare(kRate, kBlock, 2, p);

            const int lengths[] = {512, 37, 1, 300, 129};
            int at = 0;
            for (int block = 0; at < 6000; ++block)
            {
                // Parameter moves between blocks.
                p.drive = (float) (block % 4) * 3.5f;
                p.threshold = -1.0f - (float) (block % 3);
                p.driveReductionScale = block % 2 == 0 ? 0.4f : -0.6f;
                p.standardAutoEnvTransL1S1 = block % 3 == 0 ? 0.0f : 5.0f + (float) block;
                p.onyrPass1Point2Reduction += 0.01f;
                p.standardPoint2Reduction -= 0.01f;
                p.tone_balance = block % 5 == 4 ? -0.45f : 0.2f;
                const auto values = kept.computeBlockValues(p, 0.0f);
                const int n = std::min(lengths[block % 5], 6000 - at);
                for (int i = 0; i < n; ++i, ++at)
                {
                    float l = material[0][(size_t) at], r = material[1][(size_t) at];
                    if (at >= 5800 && at < 5803)
                        l = std::numeric_limits<float>::quiet_NaN(), r = std::numeric_limits<float>::infinity();
                    fresh.thresholdBaseCache.valid = false;
                    fresh.mbStandard.meanSquare.valid = false;
                    const auto a = kept.processMultibandSample(l, r, p, values);
                    const auto b = fresh.processMultibandSample(l, r, p, values);
                    for (size_t c = 0; c < 2; ++c)
                        ASSERT_TRUE(same(a[c], b[c])) << "sample " << at << ": " << a[c] << " vs " << b[c];
                    for (size_t band = 0; band < 4; ++band)
                        ASSERT_TRUE(same(kept.bandThresholds[band], fresh.bandThresholds[band])) << at;
                }
            }
        }
}
