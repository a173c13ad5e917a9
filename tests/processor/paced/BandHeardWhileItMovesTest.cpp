// A hearing-correction band moved while a tone plays, in a render paced as a device paces it
// (48 kHz, blocks of 512): a new value before every block (a step of the band's own grid each, so
// that every write changes it: 80 blocks), every 43 ms (a slider dragged) and every 107 ms, for
// two seconds. What plays is read from the output itself: the tone's level in each
// block, turned back into the band value that gives that level (measured beforehand with the value
// at rest). At every moment from 100 ms after the first write on, what plays is no further behind
// the settings than 100 ms, and the first change is heard within 100 ms of the first write: 100 ms
// of a machine that gives a thread a core whenever it asks, or as much longer as this machine's
// other programs make a thread's work take now (measured before and after the move). How fast the
// designs are is the design benchmarks' to tell; what plays following the settings, with no queue
// of values written meanwhile, this test's. Once
// the writes stop and the design of the final value has taken over, the output equals, bit for
// bit, that of a processor given the final value before the tone began (FIR pairs; sections,
// whose state carries the designs heard, to within a rounding). Both paths, with the correction as
// FIR pairs and as second-order sections.

#include "tests/common/TempHome.h"
#include "tests/support/ListeningRig.h"

#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

using tessaly::test::ListeningRig;
using tessaly::test::ListeningSetup;

namespace
{
constexpr const char* kBand = "bandParamRefB3P0"; // the treble band: the more of it, the less of the rest
constexpr double kFrom = 0.1, kTo = 0.9;          // the band's travel
constexpr double kMoveSeconds = 2.0;
constexpr double kToneHz = 1031.25; // 11 whole periods a block
constexpr double kToneLevel = 0.05;
constexpr double kAllowedLag = 0.100;
constexpr double kValueTolerance = 0.01; // what the level tells of the value, within this

struct Case
{
    const char* name;
    int path;
    bool sections;
    double writeEvery; // seconds between writes; 0: before every block
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class BandHeardWhileItMoves : public ::testing::TestWithParam<Case>
{
protected:
    tessaly::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    /** A rig where only the hearing correction shapes the tone, settled with the band at value. */
    static std::unique_ptr<ListeningRig> makeRig(const Case& c, double bandValue)
    {
        auto rig = std::make_unique<ListeningRig>(ListeningSetup::defaults, c.path);
        rig->set(rig->processor->getCrossfeedTree(), "cf_enabled", 0.0f);
        rig->main("inputLevelingEnabled", 0.0f);
        rig->main("limiter_bypass", 1.0f);
        rig->set(rig->processor->getConvolutionTree(), "useSOSFilters", c.sections ? 1.0f : 0.0f);
        rig->set(rig->processor->getConvolutionTree(), kBand, static_cast<float>(bandValue));
        return rig;
    }
};

/** Plays the tone block by block from frame 0 of its own count. */
struct TonePlayer
{
    ListeningRig& rig;
    juce::AudioBuffer<float> buffer{2, ListeningRig::kBlock};
    std::vector<std::vector<float>> out{2};
    long long frame = 0;

    void play()
    {
        constexpr double twoPi = 6.283185307179586;
        const int n = ListeningRig::kBlock;
        for (int i = 0; i < n; ++i)
        {
            const auto v =
                static_cast<float>(kToneLevel * std::sin(twoPi * kToneHz * static_cast<double>(frame + i) / 48000.0));
            buffer.setSample(0, i, v);
            buffer.setSample(1, i, v);
        }
        rig.process(buffer);
        for (int ch = 0; ch < 2; ++ch)
            out[static_cast<size_t>(ch)].insert(out[static_cast<size_t>(ch)].end(), buffer.getReadPointer(ch),
                                                buffer.getReadPointer(ch) + n);
        frame += n;
    }

    /** The tone's level (dB) in the left channel over the block that starts at frame start. */
    double levelDb(long long start) const
    {
        constexpr double twoPi = 6.283185307179586;
        double c = 0.0, s = 0.0;
        const int n = ListeningRig::kBlock;
        for (int i = 0; i < n; ++i)
        {
            const double phase = twoPi * kToneHz * static_cast<double>(start + i) / 48000.0;
            const double x = out[0][static_cast<size_t>(start + i)];
            c += x * std::cos(phase);
            s += x * std::sin(phase);
        }
        return 20.0 * std::log10(std::max(2.0 * std::hypot(c, s) / n, 1e-12));
    }
};

/** How much longer than its own CPU time a thread's work takes on this machine now: 1 where it has a
    core whenever it asks, more beside busy programs on the cores it may use. The median of five
    spells of 20 ms of a thread's CPU time, each against the wall time it took. */
double slowdown()
{
    std::vector<double> ratios;
    std::thread([&ratios] {
        const auto cpuNs = [] {
            timespec t{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
            return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
        };
        for (int spell = 0; spell < 5; ++spell)
        {
            const auto wallStart = std::chrono::steady_clock::now();
            const double cpuStart = cpuNs();
            while (cpuNs() - cpuStart < 20e6)
            {
            }
            const double wall =
                std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - wallStart).count();
            ratios.push_back(wall / (cpuNs() - cpuStart));
        }
    }).join();
    std::sort(ratios.begin(), ratios.end());
    return std::max(1.0, ratios[ratios.size() / 2]);
}

/** Plays (paced a little) until the design of what the tree says is in force, then a while more. */
void playUntilInForce(ListeningRig& rig, TonePlayer& player, int blocksAfter)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do
    {
        player.play();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while ((rig.designWorkBusy() || !rig.designsInForce()) && std::chrono::steady_clock::now() < deadline);
    for (int b = 0; b < blocksAfter; ++b)
        player.play();
}
} // namespace

TEST_P(BandHeardWhileItMoves, WhatPlaysFollowsTheSettingsAndSettlesOnTheFinalDesign)
{
    const Case c = GetParam();
    const double rate = ListeningRig::kRate;
    const int block = ListeningRig::kBlock;
    const double blockSeconds = block / rate;

    // The tone's level with the band at rest at each value of its travel.
    std::vector<double> values, levels;
    {
        auto rig = makeRig(c, kFrom);
        ASSERT_TRUE(rig->settle());
        TonePlayer player{*rig};
        for (int k = 0; k <= 20; ++k)
        {
            const double v = kFrom + (kTo - kFrom) * k / 20.0;
            rig->set(rig->processor->getConvolutionTree(), kBand, static_cast<float>(v));
            playUntilInForce(*rig, player, 40);
            values.push_back(tessaly::test::plainValueIn(rig->processor->getConvolutionTree(), kBand));
            levels.push_back(player.levelDb(player.frame - block));
        }
    }
    for (size_t k = 1; k < levels.size(); ++k)
        ASSERT_LT(levels[k], levels[k - 1]) << "the tone's level does not fall as the band rises";
    ASSERT_GT(levels.front() - levels.back(), 3.0) << "the band hardly moves the tone";
    // The treble band's energy is paid for below it: the tone's level falls as the band rises.
    // The band value a level tells of (linear between the measured values).
    auto valueOf = [&](double level) {
        if (level >= levels.front())
            return values.front();
        for (size_t k = 1; k < levels.size(); ++k)
            if (level >= levels[k])
                return values[k - 1]
                       + (values[k] - values[k - 1]) * (level - levels[k - 1]) / (levels[k] - levels[k - 1]);
        return values.back();
    };

    // The move, paced as a device: the settings written at their times, one block every 512 / 48000 s.
    auto rig = makeRig(c, kFrom);
    ASSERT_TRUE(rig->settle());
    TonePlayer player{*rig};
    const int leadBlocks = static_cast<int>(0.3 / blockSeconds);
    // Written every block, the band moves one step of its grid a block, so that each write is a
    // new value; otherwise it crosses its travel in kMoveSeconds.
    auto* bandParameter =
        dynamic_cast<juce::RangedAudioParameter*>(rig->processor->getConvolutionTree()->getParameter(kBand));
    ASSERT_NE(bandParameter, nullptr);
    const double grid = bandParameter->getNormalisableRange().interval;
    ASSERT_GT(grid, 0.0);
    const bool everyBlock = c.writeEvery <= 0.0;
    const int moveBlocks = everyBlock ? static_cast<int>(std::lround((kTo - kFrom) / grid))
                                      : static_cast<int>(kMoveSeconds / blockSeconds);
    const double moveSeconds = moveBlocks * blockSeconds;
    const int tailBlocks = static_cast<int>(1.6 / blockSeconds);
    std::vector<double> setting; // the band value in force in the tree during each block
    double nextWrite = leadBlocks * blockSeconds;
    const double endOfWrites = (leadBlocks + moveBlocks) * blockSeconds;
    double lastWritten = kFrom, lastWriteTime = 0.0;
    int writes = 0, unchangedWrites = 0;
    auto* correction = rig->processor->getConvolutionTree();
    const double slowdownBefore = slowdown();
    const auto start = std::chrono::steady_clock::now();
    for (int b = 0; b < leadBlocks + moveBlocks + tailBlocks; ++b)
    {
        const double t = b * blockSeconds;
        if (t >= nextWrite - 1e-9 && t < endOfWrites)
        {
            // Each write moves the band a step on: the first one too.
            const double step = everyBlock ? blockSeconds : c.writeEvery;
            const double progress = (t - leadBlocks * blockSeconds + step) / moveSeconds;
            rig->set(correction, kBand, static_cast<float>(kFrom + (kTo - kFrom) * std::min(progress, 1.0)));
            const double written = tessaly::test::plainValueIn(correction, kBand);
            ++writes;
            unchangedWrites += written == lastWritten ? 1 : 0;
            lastWritten = written;
            lastWriteTime = t;
            nextWrite += c.writeEvery > 0.0 ? c.writeEvery : blockSeconds;
        }
        setting.push_back(lastWritten);
        player.play();
        std::this_thread::sleep_until(start
                                      + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                          std::chrono::duration<double>((b + 1) * blockSeconds)));
    }

    const double slowerBy = std::max(slowdownBefore, slowdown());
    const double allowedLag = kAllowedLag * slowerBy;

    // What plays in each block, against the settings of the last 100 ms.
    const double firstWrite = leadBlocks * blockSeconds;
    const double steadyLevel = player.levelDb((leadBlocks - 1) * static_cast<long long>(block));
    double firstChange = -1.0, worstLag = 0.0, worstAt = 0.0;
    for (int b = leadBlocks; b < leadBlocks + moveBlocks + tailBlocks; ++b)
    {
        const double t = b * blockSeconds;
        const double level = player.levelDb(static_cast<long long>(b) * block);
        if (firstChange < 0.0 && std::fabs(level - steadyLevel) > 0.02)
            firstChange = t - firstWrite;
        const double playing = valueOf(level);
        // How far behind: back to the last block whose settings what plays reaches.
        int reached = b;
        while (reached > 0 && setting[static_cast<size_t>(reached)] > playing + kValueTolerance)
            --reached;
        const double lag = (b - reached) * blockSeconds;
        if (lag > worstLag)
        {
            worstLag = lag;
            worstAt = t - firstWrite;
        }
    }
    std::printf("%s: first change %.0f ms after the first write; what plays at most %.0f ms behind the settings "
                "(%.2f s into the move); last write %.2f s; a thread's work %.2f times its CPU time, %.0f ms allowed\n",
                c.name, 1e3 * firstChange, 1e3 * worstLag, worstAt, lastWriteTime - firstWrite, slowerBy,
                1e3 * allowedLag);
    if (everyBlock)
    {
        EXPECT_EQ(unchangedWrites, 0) << unchangedWrites << " of " << writes << " writes left the band where it was";
    }
    EXPECT_GE(firstChange, 0.0) << "the move was never heard";
    EXPECT_LE(firstChange, allowedLag) << "the first change came late";
    EXPECT_LE(worstLag, allowedLag + blockSeconds)
        << "what plays fell behind the settings, " << worstAt << " s into the move";

    // Settled: the same output as a processor that had the final value before the tone began.
    auto reference = makeRig(c, lastWritten);
    ASSERT_TRUE(reference->settle());
    TonePlayer referencePlayer{*reference};
    while (referencePlayer.frame < player.frame)
        referencePlayer.play();
    const size_t from = static_cast<size_t>(player.frame - static_cast<long long>(0.5 * rate));
    size_t differing = 0;
    float largest = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (size_t i = from; i < static_cast<size_t>(player.frame); ++i)
        {
            const float a = player.out[static_cast<size_t>(ch)][i], r = referencePlayer.out[static_cast<size_t>(ch)][i];
            differing += a != r;
            largest = std::max(largest, std::fabs(a - r));
        }
    if (!c.sections)
    {
        EXPECT_EQ(differing, 0u) << "the settled output differs from the final value's in " << differing << " samples";
        return;
    }
    // Sections carry their state from design to design: the designs heard during the move leave
    // it a rounding away from one that ran the final design all along, a difference that dies
    // away but for the last bit of a few samples.
    std::printf("%s: settled, %zu of %zu samples differ from the final value's, by %.3g at most\n", c.name, differing,
                2 * (static_cast<size_t>(player.frame) - from), largest);
    EXPECT_LE(largest, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    PathsKindsAndPaces, BandHeardWhileItMoves,
    ::testing::Values(
        Case{"engine_fir_every_block", 1, false, 0.0}, Case{"engine_fir_every_43ms", 1, false, 0.043},
        Case{"engine_fir_every_107ms", 1, false, 0.107}, Case{"engine_sections_every_block", 1, true, 0.0},
        Case{"engine_sections_every_43ms", 1, true, 0.043}, Case{"engine_sections_every_107ms", 1, true, 0.107},
        Case{"chain_fir_every_block", 0, false, 0.0}, Case{"chain_fir_every_43ms", 0, false, 0.043},
        Case{"chain_fir_every_107ms", 0, false, 0.107}, Case{"chain_sections_every_block", 0, true, 0.0},
        Case{"chain_sections_every_43ms", 0, true, 0.043}, Case{"chain_sections_every_107ms", 0, true, 0.107}),
    [](const auto& info) { return std::string(info.param.name); });
