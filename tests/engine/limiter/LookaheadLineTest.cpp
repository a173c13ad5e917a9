// The limiter core's look-ahead line across the ways it is read: every pass-1 kind, kind switches
// between blocks (the replay of what waits in the line), the Simple pass's window search, the
// bypass, multiband blocks and block sizes that do not line up with the core's chunks, over many
// ring wraps. The outputs and gain curves of each run are checked against digests recorded from
// the form that kept one line per pass kind, and the bypass against an independent delay line.

#include "LimiterTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

using namespace limitertest;

namespace
{

/** One block of a run: pass 1's kind, the limiter bypassed or not, the four bands on or not. */
struct Step
{
    int kind;
    bool bypass;
    bool bands;
    int frames;
};

struct Scenario
{
    const char* name;
    double simpleLookaheadMs;
    bool pass2;
    std::vector<Step> steps;
    int repeats;
    uint64_t digest;
};

/** A deterministic stereo programme in about ±2, loud enough to be limited. */
void programme(std::vector<float>& left, std::vector<float>& right, int frames)
{
    left.resize(static_cast<size_t>(frames));
    right.resize(static_cast<size_t>(frames));
    uint32_t s = 12345u;
    for (int i = 0; i < frames; ++i)
    {
        s = s * 1664525u + 1013904223u;
        const float u = static_cast<float>(s >> 8) / 16777216.0f;
        const float envelope = 0.2f + 1.8f * std::fabs(std::sin(0.0007f * static_cast<float>(i)));
        left[static_cast<size_t>(i)] = (u - 0.5f) * 2.0f * envelope;
        right[static_cast<size_t>(i)] = 0.7f * std::sin(0.05f * static_cast<float>(i)) * envelope;
    }
}

void mix(uint64_t& h, const float* x, int n)
{
    for (int i = 0; i < n; ++i)
    {
        h ^= std::bit_cast<uint32_t>(x[i]);
        h *= 1099511628211ull;
    }
}

std::vector<double> runParams(const Scenario& run, const Step& step)
{
    auto p = defaultParams();
    p[ONYR_PARAM_drive] = 9.0;
    p[ONYR_PARAM_threshold] = -6.0;
    p[ONYR_PARAM_typeLimiter1Slot1] = step.kind;
    p[ONYR_PARAM_tone] = step.bands ? 1.0 : 0.0;
    p[ONYR_PARAM_limiter_bypass] = step.bypass ? 1.0 : 0.0;
    p[ONYR_PARAM_lookaheadSimpleLimiter1Slot1] = run.simpleLookaheadMs;
    p[ONYR_PARAM_enabledSimpleLimiter2Slot1] = run.pass2 ? 1.0 : 0.0;
    return p;
}

/** Pass 1's look-ahead in samples at 48 kHz, as the core derives it from the step's settings. */
int passOneDelay(const Scenario& run, const Step& step)
{
    auto fromMs = [](double ms) { return static_cast<int>(48000.0f * static_cast<float>(ms) / 1000.0f + 0.5f); };
    switch (step.kind)
    {
        case 0: return fromMs(defaultParams()[ONYR_PARAM_lookaheadLimiter1Slot1]);
        case 1: return std::max(static_cast<int>(48000.0 * run.simpleLookaheadMs / 1000.0 + 0.5), 1);
        case 2: return fromMs(defaultParams()[ONYR_PARAM_standardLookaheadL1S1]);
        default: return fromMs(defaultParams()[ONYR_PARAM_enhancedLookaheadL1S1]);
    }
}

/** Runs the steps repeats times over the programme: the digest of every output sample and gain.
    Each bypassed block must be the input of its pass 1's look-ahead before, times the output gain. */
uint64_t digestOf(const Scenario& run)
{
    FlushDenormals ftz;
    auto core = makeCore(48000.0, runParams(run, run.steps.front()), 1024);
    int total = 0;
    for (int r = 0; r < run.repeats; ++r)
        for (const auto& step : run.steps)
            total += step.frames;
    std::vector<float> inLeft, inRight;
    programme(inLeft, inRight, total);

    uint64_t h = 1469598103934665603ull;
    int at = 0;
    for (int r = 0; r < run.repeats; ++r)
        for (const auto& step : run.steps)
        {
            const auto p = runParams(run, step);
            core->refreshDerived(p.data());
            const auto gains = blockGains(p);
            const auto from = static_cast<std::ptrdiff_t>(at);
            std::vector<float> left(inLeft.begin() + from, inLeft.begin() + from + step.frames);
            std::vector<float> right(inRight.begin() + from, inRight.begin() + from + step.frames);
            std::vector<float> gainLeft(static_cast<size_t>(step.frames), -1.0f);
            std::vector<float> gainRight(static_cast<size_t>(step.frames), -1.0f);
            if (step.bypass)
            {
                core->processLookaheadBypass(left.data(), right.data(), step.frames, p.data(), gains);
                const int delay = passOneDelay(run, step);
                int wrong = 0;
                for (int i = 0; i < step.frames; ++i)
                {
                    const int source = at + i - delay;
                    const float l = source >= 0 ? inLeft[static_cast<size_t>(source)] : 0.0f;
                    const float rr = source >= 0 ? inRight[static_cast<size_t>(source)] : 0.0f;
                    if (std::bit_cast<uint32_t>(left[static_cast<size_t>(i)])
                            != std::bit_cast<uint32_t>(gains.outputGain * l)
                        || std::bit_cast<uint32_t>(right[static_cast<size_t>(i)])
                               != std::bit_cast<uint32_t>(gains.outputGain * rr))
                        ++wrong;
                }
                EXPECT_EQ(wrong, 0) << run.name << ": bypassed block at frame " << at;
            }
            else
            {
                core->processNormalImpl(left.data(), right.data(), nullptr, nullptr, step.frames, p.data(), gains,
                                        gainLeft.data(), gainRight.data());
            }
            mix(h, left.data(), step.frames);
            mix(h, right.data(), step.frames);
            mix(h, gainLeft.data(), step.frames);
            mix(h, gainRight.data(), step.frames);
            at += step.frames;
        }
    return h;
}

} // namespace

TEST(LookaheadLine, EveryReaderSeesTheInputOfTheBlocksBefore)
{
    const std::vector<Scenario> runs = {
        {"onyr alone", 0.3, false, {{0, false, false, 512}}, 40, 0x59d0b33b895714d4ull},
        {"simple window", 0.3, false, {{1, false, false, 333}}, 60, 0xbe5b3e6a8fad1362ull},
        {"simple long window", 9.0, false, {{1, false, false, 700}}, 30, 0xa54f52a71e50aab8ull},
        {"standard with pass 2", 0.3, true, {{2, false, false, 511}}, 40, 0xb6e8ce0854f1b810ull},
        {"enhanced with pass 2", 0.3, true, {{3, false, false, 257}}, 60, 0xefb063ce2cae65adull},
        {"switches and replays",
         2.0,
         true,
         {{0, false, false, 300},
          {2, false, false, 77},
          {3, false, false, 512},
          {1, false, false, 65},
          {0, false, false, 1},
          {3, false, false, 129},
          {2, false, false, 1024}},
         12,
         0xcb73ba95a6d18a9eull},
        {"bypass between kinds",
         0.3,
         false,
         {{2, false, false, 200},
          {2, true, false, 333},
          {0, false, false, 64},
          {3, true, false, 17},
          {1, false, false, 450},
          {1, true, false, 63},
          {3, false, false, 640}},
         14,
         0x7aadf700869816adull},
        {"four bands and back",
         0.3,
         true,
         {{0, false, true, 512},
          {0, false, true, 300},
          {0, false, false, 191},
          {1, false, true, 256},
          {2, false, true, 129},
          {0, true, true, 77},
          {3, false, false, 500}},
         10,
         0xbd563e5fa6b847beull},
    };
    for (const auto& run : runs)
        EXPECT_EQ(digestOf(run), run.digest) << run.name;
}
