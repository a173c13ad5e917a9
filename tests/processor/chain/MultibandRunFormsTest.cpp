// The multiband pass's run forms against their per-sample forms, bit for bit: the crossover
// split straight into band-channel rows against one processSample per sample, and the whole
// four-band Onyr stage taken in runs against a twin chain taking every sample on its own while
// the parameters, the window and the material (silence, full scale, non-finite samples) change
// between calls. Each runs with the 256-bit forms (where the machine has them) and with the
// 128-bit forms.

#include "ChainFixture.h"
#include "engine/kernels/simd_lanes.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace chaintest;

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

/** Runs body with the 256-bit forms allowed and again with the 128-bit forms only. */
template <typename Body>
void withEitherForm(Body body)
{
    for (const bool wide : {true, false})
    {
        SCOPED_TRACE(wide ? "256-bit forms where the machine has them" : "128-bit forms");
        std::optional<simd::ScopedNarrowForms> narrow;
        if (!wide)
            narrow.emplace();
        body();
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

/** Bit for bit, any NaN counting as any NaN. */
bool same(float a, float b)
{
    return (std::isnan(a) && std::isnan(b)) || std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

/** Loud material with a stretch of silence, a full-scale stretch and, if asked, NaN and infinite
    samples on either channel. */
std::array<std::vector<float>, 2> material(int frames, bool nonFinite)
{
    const auto loud = loudMaterial(frames);
    std::array<std::vector<float>, 2> x{loud[0], loud[1]};
    for (int i = 0; i < frames; ++i)
    {
        const int phase = i % 3000;
        if (phase >= 1000 && phase < 1400) // silence long enough for the followers to come down
            x[0][(size_t) i] = x[1][(size_t) i] = 0.0f;
        else if (phase >= 2000 && phase < 2100)
            x[0][(size_t) i] = 1.0f, x[1][(size_t) i] = -1.0f;
    }
    if (nonFinite)
        for (int i = 500; i + 3 < frames; i += 1700)
        {
            x[0][(size_t) i] = kNaN;
            x[1][(size_t) i + 1] = kInf;
            x[0][(size_t) i + 3] = -kInf;
        }
    return x;
}
} // namespace

// Runs of every length up to the 64 the rows hold, requests (reset, new edges) raised between
// them, rates with and without the fixed tables, an input gain, no right channel, and material
// that goes silent, to full scale and (where asked) non-finite.
TEST(MultibandRunForms, CrossoverRowsMatchSampleCalls)
{
    struct Case
    {
        const char* name;
        double rate;
        float gain;
        bool mono, nonFinite;
    };
    const Case cases[] = {
        {"48 kHz table", 48000.0, 1.0f, false, false},
        {"44.1 kHz table, input gain", 44100.0, 1.9952623f, false, false},
        {"computed sections at 30 kHz", 30000.0, 0.5f, false, false},
        {"no right channel", 96000.0, 1.0f, true, false},
        {"non-finite input", 48000.0, 1.0f, false, true},
    };
    const int sizes[] = {1, 3, 63, 64, 0, 17, 4, 5, 64, 2};
    constexpr int frames = 7000;
    withEitherForm([&] {
        for (const Case& tc : cases)
        {
            SCOPED_TRACE(tc.name);
            const auto x = material(frames, tc.nonFinite);
            OnyrCrossoverFilter samples, rows;
            for (auto* f : {&samples, &rows})
            {
                f->prepare(tc.rate, kBlock);
                f->setCrossoverFrequencies(160.0f, 800.0f, 4000.0f);
            }
            alignas(16) float out[8][64];
            int run = 0;
            for (int start = 0; start < frames; ++run)
            {
                const int n = std::min(sizes[run % 10], frames - start);
                if (run % 11 == 4)
                    for (auto* f : {&samples, &rows})
                        f->requestResetAndUpdate();
                if (run % 13 == 6)
                    for (auto* f : {&samples, &rows})
                        f->setCrossoverFrequencies(120.0f + (float) run, 900.0f, 5000.0f);
                rows.processRows(x[0].data() + start, tc.mono ? nullptr : x[1].data() + start, tc.gain, n, out);
                for (int i = 0; i < n; ++i)
                {
                    std::array<float, 8> split{};
                    const size_t at = (size_t) (start + i);
                    samples.processSample(x[0][at] * tc.gain, tc.mono ? 0.0f : x[1][at] * tc.gain, split);
                    for (size_t j = 0; j < 8; ++j)
                        ASSERT_TRUE(same(split[j], out[j][i])) << "sample " << at << " band-channel " << j;
                }
                start += n;
            }
        }
    });
}

// The Onyr stage in runs (processMultibandBlock) against processMultibandSample on a twin chain.
// Within each case the block lengths cycle through 1, 3, 63, 64, 65 and 512, and between blocks
// the tone balance (the band thresholds' tilt), the frequency response (the per-band timing and
// reconstruction weights), the channel link, the reconstruction method, the low-pass, the scaled
// timing and the window change; the stage restarts once, so the warm-up and the hold path come
// back mid-run.
TEST(MultibandRunForms, OnyrRunsMatchTheSampleFormAsParametersChange)
{
    struct Case
    {
        const char* name;
        bool shadow, mono, nonFinite;
        bool changeLowPass, changeScaled, changeMethod;
    };
    const Case cases[] = {
        {"live chain", false, false, false, false, false, false},
        {"live chain, non-finite input", false, false, true, true, false, false},
        {"live chain, every switch moving", false, false, false, true, true, true},
        {"lane chain (hold path)", true, false, false, true, true, false},
        {"lane chain, non-finite input", true, false, true, false, false, true},
        {"no right channel", false, true, false, true, true, true},
    };
    const int lengths[] = {1, 3, 63, 64, 65, 512};
    constexpr int frames = 9000;
    withEitherForm([&] {
        for (const Case& tc : cases)
        {
            SCOPED_TRACE(tc.name);
            const auto x = material(frames, tc.nonFinite);
            LimiterChainParameters p;
            p.tone = 1.0f;
            p.typeLimiter1Slot1 = 0.0f;
            p.freq_attack_scale = 0.5f;
            p.freq_release_scale = 1.0f;
            p.reconstruction_method = 1.0f;
            p.reconstruction_freq_power = 1.0f;
            OnyrLimiterChain runs(tc.shadow), samples(tc.shadow);
            runs.prepare(kRate, kBlock, 2, p);
            samples.prepare(kRate, kBlock, 2, p);
            std::vector<float> gainLeft(kBlock), gainRight(kBlock);

            int at = 0;
            for (int b = 0; at < frames; ++b)
            {
                p.tone_balance = -0.9f + 0.35f * (float) (b % 6);
                p.frequency_response = b % 4 == 3 ? 0.0f : 0.7f;
                p.ch_link = b % 3 == 1 ? 0.0f : 0.25f * (float) (b % 5);
                p.lookaheadLimiter1Slot1 = b % 5 == 2 ? 1.5f : 3.0f;
                p.drive = b % 2 == 0 ? 6.0f : 12.0f;
                if (tc.changeLowPass)
                    p.maxFilterEnableLimiter1Slot1 = b % 4 < 2 ? 1.0f : 0.0f;
                if (tc.changeScaled)
                    p.attackReleaseScaleNew = b % 3 == 0 ? 1.0f : 0.0f;
                if (tc.changeMethod)
                    p.reconstruction_method = (float) (b % 5);
                const auto values = runs.computeBlockValues(p, 0.0f);
                if (b == 7)
                {
                    runs.multibandState = samples.multibandState = 0;
                    runs.onyr1.warmup = samples.onyr1.warmup = 0;
                }
                const int n = std::min(lengths[b % 6], frames - at);
                const float* right = tc.mono ? nullptr : x[1].data() + at;
                runs.processMultibandBlock(x[0].data() + at, right, values.inputGain, n, p, values, gainLeft.data(),
                                           gainRight.data());
                for (int i = 0; i < n; ++i)
                {
                    const size_t k = (size_t) (at + i);
                    const auto g = samples.processMultibandSample(
                        x[0][k] * values.inputGain, tc.mono ? 0.0f : x[1][k] * values.inputGain, p, values);
                    ASSERT_TRUE(same(gainLeft[(size_t) i], g[0])) << "block " << b << " sample " << k;
                    ASSERT_TRUE(same(gainRight[(size_t) i], g[1])) << "block " << b << " sample " << k;
                }
                at += n;
                for (size_t j = 0; j < 8; ++j)
                {
                    ASSERT_TRUE(same(runs.onyr1.followers[j].level, samples.onyr1.followers[j].level))
                        << "after block " << b << ", follower " << j;
                    ASSERT_TRUE(same(runs.onyr1.ratios[j], samples.onyr1.ratios[j])) << "after block " << b;
                    ASSERT_TRUE(same(runs.onyr1.lowPass[j].z1, samples.onyr1.lowPass[j].z1)) << "after block " << b;
                    ASSERT_TRUE(same(runs.onyr1.lowPass[j].z2, samples.onyr1.lowPass[j].z2)) << "after block " << b;
                }
                for (size_t band = 0; band < 4; ++band)
                    ASSERT_TRUE(same(runs.bandThresholds[band], samples.bandThresholds[band])) << "after block " << b;
            }
        }
    });
}
