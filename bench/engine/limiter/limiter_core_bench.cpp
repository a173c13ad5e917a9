// The limiter core per pass-1 algorithm, full band and four-band, at 48 kHz stereo in blocks of
// 512 frames. The "realtime_x" counter is seconds of audio processed per second of wall time.

#include "engine/BlockGains.h"
#include "engine/LimiterCore.h"
#include "params/onyr_param_table.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#if defined(__x86_64__) || defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace
{
// Times the limiter core on prepared audio, leaving out the plugin around it. Each run starts from
// the parameter table's defaults, overrides a few entries, and derives the block gains from that
// same vector, so core and gains agree. Two noise signals with different seeds are then fed
// through block by block, wrapping at the end while the core keeps its state from one iteration to
// the next.
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr int kBlocks = 64;

std::vector<double> defaults()
{
    std::vector<double> p(ONYR_PARAM_COUNT, 0.0);
    // Entries whose default is ONYR_PARAM_NONE keep the 0.0 from the constructor.
    for (int i = 0; i < ONYR_PARAM_COUNT; ++i)
        if (onyr_param_table[i].defaultValue != ONYR_PARAM_NONE)
            p[static_cast<size_t>(i)] = onyr_param_table[i].defaultValue;
    return p;
}

onyr::BlockGains gainsFor(const std::vector<double>& p)
{
    onyr::BlockGains g;
    g.thresholdDb = static_cast<float>(p[ONYR_PARAM_threshold]);
    g.driveDb = static_cast<float>(p[ONYR_PARAM_drive]);
    g.passType1 = static_cast<int>(p[ONYR_PARAM_typeLimiter1Slot1]);
    g.passType2 = static_cast<int>(p[ONYR_PARAM_typeLimiter2Slot1]);
    // Decibels become linear factors: the benchmark's 3 dB drive gives about 1.413 and its -6 dB
    // threshold about 0.501, so thresholdOverDrive is about 0.355, which is -9 dB.
    g.driveGain = std::pow(10.0f, g.driveDb / 20.0f);
    g.driveGainCopy = g.driveGain;
    g.thresholdGain = std::pow(10.0f, g.thresholdDb / 20.0f);
    g.inverseDriveGain = 1.0f / g.driveGain;
    g.thresholdOverDrive = g.thresholdGain * g.inverseDriveGain;
    return g;
}

/** Loud program-like material: noise bursts over a low tone, well above the threshold. */
std::vector<float> material(uint32_t seed)
{
    std::vector<float> v(static_cast<size_t>(kBlock * kBlocks));
    for (size_t i = 0; i < v.size(); ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        // The shift leaves 24 bits, which a float holds exactly; dividing by 2^23 and subtracting
        // 1 maps them to -1 up to just below 1.
        const float noise = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
        // Loud and quiet stretches alternate every 2400 samples, 50 ms at 48 kHz, so the gain has
        // to move both ways.
        const bool burst = (i / 2400) % 2 == 0;
        v[i] = 0.5f * std::sin(0.01f * static_cast<float>(i)) + (burst ? 0.9f * noise : 0.05f * noise);
    }
    return v;
}

void BM_LimiterCore(benchmark::State& state)
{
    const int type = static_cast<int>(state.range(0));
    const bool multiband = state.range(1) != 0;
    const bool fast = state.range(2) != 0;
    auto p = defaults();
    p[ONYR_PARAM_typeLimiter1Slot1] = type;
    p[ONYR_PARAM_tone] = multiband ? 1.0 : 0.0;
    p[ONYR_PARAM_threshold] = -6.0;
    p[ONYR_PARAM_drive] = 3.0;
    auto core = std::make_unique<onyr::LimiterCore>();
    core->init(kRate, kBlock, p.data());
    core->refreshDerived(p.data());
    core->runtime.fastMath = fast;
    const auto gains = gainsFor(p);
    const auto left = material(1u);
    const auto right = material(2u);
    std::vector<float> l(kBlock), r(kBlock), gl(kBlock), gr(kBlock);

#if defined(__x86_64__) || defined(__SSE__)
    const unsigned int csr = _mm_getcsr();
    // Sets the flush-to-zero and denormals-are-zero bits, so that decaying filter or envelope
    // tails can't slow the timing. The saved register goes back after the loop, because the mode
    // belongs to the thread and would carry over into later benchmarks.
    _mm_setcsr(csr | 0x8040u);
#endif
    int block = 0;
    for (auto _ : state)
    {
        const size_t at = static_cast<size_t>(block) * kBlock;
        // Processing is in place, so l and r are refilled each time; otherwise the core would
        // limit its own output again. The copies are part of the measured time.
        std::copy(left.begin() + static_cast<long>(at), left.begin() + static_cast<long>(at + kBlock), l.begin());
        std::copy(right.begin() + static_cast<long>(at), right.begin() + static_cast<long>(at + kBlock), r.begin());
        core->processNormalImpl(l.data(), r.data(), l.data(), r.data(), kBlock, p.data(), gains, gl.data(), gr.data());
        benchmark::DoNotOptimize(l.data());
        block = (block + 1) % kBlocks;
    }
#if defined(__x86_64__) || defined(__SSE__)
    _mm_setcsr(csr);
#endif
    const double audioSeconds = static_cast<double>(state.iterations()) * kBlock / kRate;
    state.counters["realtime_x"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate);
    static const char* names[] = {"Onyr", "Simple", "Standard", "Enhanced"};
    state.SetLabel(std::string(names[type]) + (multiband ? " four-band" : " full band") + (fast ? " fast" : ""));
}

} // namespace

// Eight runs without fast math, four types by two band modes, then type 1 with fast math in both
// modes. The first argument also indexes the four label names, so it must stay within 0 to 3.
BENCHMARK(BM_LimiterCore)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}, {0}})
    ->Args({1, 0, 1})
    ->Args({1, 1, 1})
    ->Unit(benchmark::kMicrosecond);
