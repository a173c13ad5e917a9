// The DSP engine and the in-processor chain, given the same parameters, on the same material.

#include "ChainFixture.h"

#include "engine/onyr_dsp.h"
#include "engine/onyr_dsp_state.h"
#include "params/onyr_param_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

using namespace chaintest;

namespace
{
// Runs the DSP engine on the chain's parameters. The state lives inside a raw byte block that this
// struct owns, and it carries over from one run to the next, so a comparison from rest needs a new
// Engine.
struct Engine
{
    Engine(const LimiterChainParameters& p, int block) : storage(new std::byte[sizeof(onyr_dsp_state) + 8])
    {
        auto address = reinterpret_cast<std::uintptr_t>(storage.get());
        // Rounds the address up to a multiple of 8: one ending in 20 becomes 24. The shift is at
        // most 7 bytes, which the 8 spare bytes of the allocation cover.
        state = reinterpret_cast<onyr_dsp_state*>((address + 7u) & ~std::uintptr_t{7u});
        onyr::initialiseState(state, kRate, block, 2);
        onyr::markReady(state);
        onyr::resetStateStages(state);
        // Queues each row's present value first, so rows that the chain's parameters do not name
        // get an event too.
        for (int row = 0; row < ONYR_PARAM_COUNT; ++row)
            onyr::pushEvent(state, ONYR_EVENT_PARAM, row, state->currentValues[row]);
        LimiterChainParameters copy = p;
        for (std::size_t i = 0; i < LimiterChainParameters::size(); ++i)
        {
            const int row = onyr_param_find(LimiterChainParameters::identifierAt(i));
            // A negative row means the engine's table has no parameter of that name, and it is
            // skipped.
            if (row >= 0)
                onyr::pushEvent(state, ONYR_EVENT_PARAM, row, copy.at(i));
        }
    }

    std::vector<std::vector<float>> run(const std::vector<std::vector<float>>& in, int block)
    {
        const int frames = (int) in[0].size();
        std::vector<std::vector<float>> out(2, std::vector<float>((size_t) frames));
        for (int s = 0; s < frames; s += block)
        {
            // The last block may be short: 1000 frames in blocks of 512 run as 512 and 488.
            const int n = std::min(block, frames - s);
            const float* i2[2] = {in[0].data() + s, in[1].data() + s};
            float* o2[2] = {out[0].data() + s, out[1].data() + s};
            onyr_dsp_process(state, i2, o2, n);
        }
        return out;
    }

    std::unique_ptr<std::byte[]> storage;
    onyr_dsp_state* state = nullptr;
};

// During the search the two difference fields hold linear values; compare turns them into dB just
// before returning.
struct Comparison
{
    int lag = 0;
    double maxDiffDb = 0.0; // largest difference relative to the signal peak, in dB
    double rmsDiffDb = 0.0;
};

// Finds the shift of a against b with the smallest rms difference; a positive lag means a comes
// later. Needs from to be at least 64 and more than from + 64 frames, so that i + lag stays inside
// the data and count is not zero.
Comparison compare(const std::vector<std::vector<float>>& a, const std::vector<std::vector<float>>& b, int from)
{
    Comparison best{0, 1e9, 1e9};
    const int n = (int) a[0].size();
    double peak = 1e-12;
    for (int c = 0; c < 2; ++c)
        for (int i = from; i < n; ++i)
            peak = std::max(peak, (double) std::fabs(b[(size_t) c][(size_t) i]));
    for (int lag = -64; lag <= 64; ++lag)
    {
        double maxD = 0, sum = 0;
        int count = 0;
        for (int c = 0; c < 2; ++c)
            for (int i = from; i < n - 64; ++i)
            {
                const double d = a[(size_t) c][(size_t) (i + lag)] - b[(size_t) c][(size_t) i];
                maxD = std::max(maxD, std::fabs(d));
                sum += d * d;
                ++count;
            }
        const double rms = std::sqrt(sum / count);
        // A NaN rms fails this test, so if no lag gives a usable number the 1e9 start value
        // remains and comes out as a huge positive dB figure. maxD belongs to the lag with the
        // best rms and is not minimised itself.
        if (rms < best.rmsDiffDb)
            best = {lag, maxD, rms};
    }
    // The floor keeps identical signals out of log10(0): with a peak of 1 they read -240 dB. A
    // difference of 0.001 against that peak reads -60 dB.
    best.maxDiffDb = 20.0 * std::log10(std::max(best.maxDiffDb, 1e-12) / peak);
    best.rmsDiffDb = 20.0 * std::log10(std::max(best.rmsDiffDb, 1e-12) / peak);
    return best;
}
} // namespace

TEST(EngineAgreement, LimiterKindsAgreeWithTheEngine)
{
    const auto material = loudMaterial(48000);
    for (int tone = 0; tone < 2; ++tone)
        for (int kind = 0; kind < 4; ++kind)
        {
            LimiterChainParameters p;
            p.threshold = -6.0f;
            p.drive = 3.0f;
            p.typeLimiter1Slot1 = (float) kind;
            p.tone = (float) tone;
            OnyrLimiterChain chain;
            chain.prepare(kRate, kBlock, 2, p);
            const auto mine = runChain(chain, p, material);
            Engine engine(p, kBlock);
            const auto theirs = engine.run(material, kBlock);
            // Skips the first 4800 of the 48000 frames, so start-up differences do not count.
            const auto c = compare(mine, theirs, 4800);
            std::printf("kind %d tone %d: lag %d, max diff %.1f dB, rms diff %.1f dB, peaks %.2f / %.2f\n", kind, tone,
                        c.lag, c.maxDiffDb, c.rmsDiffDb, peakOf(mine, 4800), peakOf(theirs, 4800));
            // The multiband results (tone 1) are only printed here, since their output level
            // differs by design, as the next test shows.
            if (tone == 0)
            {
                // Full band: the same computation, the same latency.
                EXPECT_EQ(c.lag, 0) << "kind " << kind;
                EXPECT_LT(c.rmsDiffDb, -35.0) << "kind " << kind;
                if (kind == 1)
                {
                    // Kind 1 is held much tighter: -100 dB allows a largest error of 0.00001 of
                    // the peak.
                    EXPECT_LT(c.maxDiffDb, -100.0);
                }
            }
        }
}

TEST(EngineAgreement, MultibandOutputLevelDiffersByDesign)
{
    // Below every threshold the chain's multiband path is a delay with the -0.1 dB trim, while the
    // engine scales its multiband output by the effective drive, drive x (1 - reduction): with the
    // default Onyr points the reduction at 0 dB drive is 0.24.
    std::vector<std::vector<float>> material(2, std::vector<float>(9600));
    for (int i = 0; i < 9600; ++i)
        material[0][(size_t) i] = material[1][(size_t) i] = 0.05f * std::sin(0.05f * (float) i);
    LimiterChainParameters p;
    p.tone = 1.0f;
    OnyrLimiterChain chain;
    chain.prepare(kRate, kBlock, 2, p);
    const auto mine = runChain(chain, p, material);
    Engine engine(p, kBlock);
    const auto theirs = engine.run(material, kBlock);
    // Peaks need no alignment for the delay. The sine takes about 126 samples per cycle, so
    // sampling misses its true peak by at most 0.03 %, well inside the tolerance. 0.9885531 is
    // -0.1 dB as a factor.
    EXPECT_NEAR(peakOf(mine, 4800), 0.05f * 0.9885531f, 1e-4f);
    // At 0 dB the drive is 1, so the engine's factor is 1 - 0.24 = 0.76 and the expected ratio
    // about 0.769.
    EXPECT_NEAR(peakOf(theirs, 4800) / peakOf(mine, 4800), 0.76f / 0.9885531f, 0.01f);
}
