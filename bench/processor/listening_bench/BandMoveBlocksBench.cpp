// The blocks of a processor whose hearing-correction band moves while it plays, as a device plays
// it: an audio thread of its own at normal priority, one block every block's length of wall time,
// the programme of the listening benchmark (everything on, correction stages as FIR pairs), the
// band written every block (a host's automation, on the audio thread, before the block) or every
// `write_ms` of wall time (a slider dragged, from this thread, which pumps the message loop in
// between). Three seconds of audio a run. Each block's own thread-CPU time and its wall time are
// read around the block alone.
//
// Arguments: core_engine (1 the engine, 0 the in-processor chain), rate, block, fir (the FIR size
// choice of both correction stages: 2 their default of 16384 taps, 4 the largest, 65536) and
// write_ms (0: every block; -1: never, the steady blocks to compare with).
//
// Counters: over_budget (blocks whose thread-CPU time exceeds their period), over_quarter (above a
// quarter of it), worst_cpu_us and worst_wall_us (the longest block), mean_cpu_us (thread-CPU
// time per block), median_cpu_us, designs (the correction designs installed during the run),
// largest_step (the largest step between two output samples of a channel, across blocks too: a
// switch that clicks steps further than the programme through steady designs, write_ms -1, does),
// programme_step (the same of the input) and budget_us.
//
//   taskset -c 12-14 build/bench/processor/tessaly_listening_bench --benchmark_filter=BandMoveBlocks
//
// BAND_MOVE_BLOCK_CSV: a file every block's thread-CPU and wall microseconds go to, on the engine
// path whether its hearing-correction stage switched designs in the block, fades, or has a design
// taking over, and the monotonic clock's reading at the block's start (to find a block in a
// profile recorded with perf record -k CLOCK_MONOTONIC).

#include "tests/common/TempHome.h"
#include "tests/support/ListeningRig.h"
#include "tests/support/MessagePump.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

using tessaly::test::ListeningRig;
using tessaly::test::ListeningSetup;

namespace
{
constexpr const char* kBand = "bandParamRefB3P0";
constexpr double kRunSeconds = 3.0;

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1.0e-9 * static_cast<double>(t.tv_nsec);
}

/** The band's next value: back and forth over most of its travel, a step of its grid a write. */
struct BandSweep
{
    float value = 0.5f;
    float step = 0.01f;

    float next()
    {
        if (value + step > 0.9f || value + step < 0.1f)
            step = -step;
        value += step;
        return value;
    }
};

void BandMoveBlocks(benchmark::State& state)
{
    const int path = static_cast<int>(state.range(0));
    const double rate = static_cast<double>(state.range(1));
    const int block = static_cast<int>(state.range(2));
    const float fir = static_cast<float>(state.range(3));
    const int writeMs = static_cast<int>(state.range(4));
    const double budgetUs = 1.0e6 * block / rate;

    tessaly::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    ListeningRig rig(ListeningSetup::everythingFir, path, tessaly::test::withAll, rate, block);
    rig.correction("firSize", fir);
    rig.postDsp("postdsp_fir_size", fir);
    rig.correction(kBand, 0.5f);
    if (!rig.settle(std::max(400, static_cast<int>(400.0 * 512.0 / block))))
    {
        state.SkipWithError("the correction designs did not arrive");
        return;
    }
    const auto programme = tessaly::test::listeningProgramme(static_cast<int>(kRunSeconds * rate) + block, rate);
    const int blocks = static_cast<int>(kRunSeconds * rate / block);
    std::vector<double> cpu(static_cast<size_t>(blocks)), wall(static_cast<size_t>(blocks));
    std::vector<int> switches(static_cast<size_t>(blocks)), fading(static_cast<size_t>(blocks)),
        taking(static_cast<size_t>(blocks));
    std::vector<double> startedAt(static_cast<size_t>(blocks));
    double largestStep = 0.0;
    const onyr::FirStage* engineStage = rig.engineCorrectionStage();
    const auto installedBefore = rig.correctionDesignsCompleted();

    for (auto _ : state)
    {
        std::atomic<bool> done{false};
        BandSweep sweep;
        std::thread audio([&] {
            juce::AudioBuffer<float> buffer(2, block);
            const auto period = std::chrono::nanoseconds(static_cast<long long>(1.0e9 * block / rate));
            auto next = std::chrono::steady_clock::now();
            float last[2] = {0.0f, 0.0f};
            for (int b = 0; b < blocks; ++b)
            {
                for (int c = 0; c < 2; ++c)
                    buffer.copyFrom(c, 0, programme[static_cast<size_t>(c)].data() + b * block, block);
                if (writeMs == 0)
                    rig.correction(kBand, sweep.next());
                const int switchesBefore = engineStage != nullptr ? engineStage->switchCount : 0;
                const double cpuStart = threadCpuSeconds();
                const auto wallStart = std::chrono::steady_clock::now();
                rig.process(buffer);
                const auto wallEnd = std::chrono::steady_clock::now();
                cpu[static_cast<size_t>(b)] = 1.0e6 * (threadCpuSeconds() - cpuStart);
                wall[static_cast<size_t>(b)] = std::chrono::duration<double, std::micro>(wallEnd - wallStart).count();
                startedAt[static_cast<size_t>(b)] = std::chrono::duration<double>(wallStart.time_since_epoch()).count();
                if (engineStage != nullptr)
                {
                    switches[static_cast<size_t>(b)] = engineStage->switchCount - switchesBefore;
                    fading[static_cast<size_t>(b)] = engineStage->fading[0] ? 1 : 0;
                    taking[static_cast<size_t>(b)] = engineStage->incoming != nullptr ? 1 : 0;
                }
                for (int c = 0; c < 2; ++c)
                {
                    const float* y = buffer.getReadPointer(c);
                    for (int i = 0; i < block; ++i)
                    {
                        if (b > 0 || i > 0)
                            largestStep = std::max(largestStep, static_cast<double>(std::abs(y[i] - last[c])));
                        last[c] = y[i];
                    }
                }
                rig.keepLanesAnalysing();
                next += period;
                if (next < std::chrono::steady_clock::now() - period)
                    next = std::chrono::steady_clock::now(); // late: no burst to catch up
                std::this_thread::sleep_until(next);
            }
            done.store(true);
        });
        auto nextWrite = std::chrono::steady_clock::now();
        while (!done.load())
        {
            if (writeMs > 0 && std::chrono::steady_clock::now() >= nextWrite)
            {
                rig.correction(kBand, sweep.next());
                nextWrite += std::chrono::milliseconds(writeMs);
            }
            for (int i = 0; i < 100 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
            {
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        audio.join();
    }

    int overBudget = 0, overQuarter = 0;
    double sum = 0.0;
    for (double c : cpu)
    {
        overBudget += c > budgetUs ? 1 : 0;
        overQuarter += c > 0.25 * budgetUs ? 1 : 0;
        sum += c;
    }
    std::vector<double> sorted = cpu;
    std::sort(sorted.begin(), sorted.end());
    state.counters["over_budget"] = overBudget;
    state.counters["over_quarter"] = overQuarter;
    state.counters["worst_cpu_us"] = sorted.back();
    state.counters["worst_wall_us"] = *std::max_element(wall.begin(), wall.end());
    state.counters["mean_cpu_us"] = sum / static_cast<double>(cpu.size());
    state.counters["median_cpu_us"] = sorted[sorted.size() / 2];
    state.counters["designs"] = static_cast<double>(rig.correctionDesignsCompleted() - installedBefore);
    state.counters["largest_step"] = largestStep;
    double programmeStep = 0.0;
    for (const auto& channel : programme)
        for (size_t i = 1; i < static_cast<size_t>(blocks * block); ++i)
            programmeStep = std::max(programmeStep, static_cast<double>(std::abs(channel[i] - channel[i - 1])));
    state.counters["programme_step"] = programmeStep;
    state.counters["budget_us"] = budgetUs;
    if (const char* csv = std::getenv("BAND_MOVE_BLOCK_CSV"); csv != nullptr && *csv != 0)
        if (std::FILE* f = std::fopen(csv, "w"))
        {
            std::fprintf(f, "block,cpu_us,wall_us,switches,fading,taking,started_s\n");
            for (size_t b = 0; b < cpu.size(); ++b)
                std::fprintf(f, "%zu,%.1f,%.1f,%d,%d,%d,%.6f\n", b, cpu[b], wall[b], switches[b], fading[b], taking[b],
                             startedAt[b]);
            std::fclose(f);
        }
}

void bandMoveConfigurations(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"core_engine", "rate", "block", "fir", "write_ms"});
    for (const auto& [rate, block] : {std::pair{192000, 64}, std::pair{96000, 64}, std::pair{48000, 32}})
        for (int fir : {4, 2})
            for (int path : {1, 0})
                for (int writeMs : {10, 0, -1})
                    b->Args({path, rate, block, fir, writeMs});
}
} // namespace

BENCHMARK(BandMoveBlocks)->Apply(bandMoveConfigurations)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
