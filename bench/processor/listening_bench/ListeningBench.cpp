// The whole processor as a listener uses it, stereo at 48 kHz in 512-frame blocks and at 44.1 kHz
// in 64-frame blocks, on both paths ("core_engine" 1 engine, 0 in-processor chain) and in three
// configurations: 0 the default listening one (hearing correction from a profile, crossfeed, the
// default limiter, adaptive drive), 1 everything on with FIR correction stages, 2 the same with
// second-order sections.
// The adaptive analysis is started again whenever it finishes, so the lanes analyse throughout.
//
// Reading this thread's CPU clock costs about a microsecond and a half here, a tenth of the work
// of a 64-frame block, so blocks are timed by the run: the clock is read at the start and the end
// of a run of 64 blocks whose inputs were copied out before it, never around single blocks.
//
// Listening: the real-time factor ("realtime_factor", seconds of audio per second of wall
// time; "cpu_realtime_factor" per second of this thread's processor time).
// ListeningStageShares: the configuration and, run by run in turn, copies of it that go
// without one more stage each (the lanes, the post-DSP EQ, crossfeed, hearing correction, the
// limiter, in that order); a stage's share is the thread time its removal saves over the time of
// the whole, and "rest" (metering, copies, the engine's frame) is what remains without them all.
// ListeningCounted: the Listening loop for exactly 1000 blocks, for instruction counts per block
// where timings are unreliable: valgrind --tool=callgrind --collect-atstart=no
// --toggle-collect='tessaly::test::ListeningRig::process*' and the filter "ListeningCounted/...".
// ListeningLongestBlock: 60 s of audio with a hearing-correction redesign at 20 s and a post-DSP
// redesign at 40 s; the longest block in wall and in thread time, as microseconds, as a fraction
// of the block's budget and as the second of the run it came at, with the median and the 99th
// percentile; the longest as a fraction of the budget once more in the second after each
// redesign ("redesign_") and in every other block ("steady_"). Single blocks are timed here, the
// longest being one block: each from the end of the one before, with the minute's inputs copied
// out beforehand, so that one read of each clock lies between two blocks; what those reads cost
// (the median of a thousand, "clock_us" in thread time) is taken off every block. With
// LISTENING_BLOCK_CSV set to a file name, every block's second, its wall and thread microseconds
// and the steady clock's reading at its start go there as CSV (to see when the long blocks come,
// and to find them in a profile recorded with perf record -k CLOCK_MONOTONIC). Times of single
// blocks vary with the machine's load; the work of each block is steady and can be counted with
// callgrind as for ListeningCounted plus
// --dump-after='tessaly::test::ListeningRig::process(juce::AudioBuffer<float>&)' (one profile per
// block, whose "totals:" line is that block's instruction count).

#include "tests/common/TempHome.h"
#include "tests/support/ListeningRig.h"
#include "processor/ProcessorModels.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <utility>
#include <vector>

using tessaly::test::ListeningRig;
using tessaly::test::ListeningSetup;

namespace
{

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1.0e-9 * static_cast<double>(t.tv_nsec);
}

double wallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

/** The benchmark's rate and block size (its third and fourth arguments). */
double rateOf(const benchmark::State& state)
{
    return static_cast<double>(state.range(2));
}

int blockOf(const benchmark::State& state)
{
    return static_cast<int>(state.range(3));
}

/** Ten seconds of the listening programme at the rate, played in a loop in blocks. */
class Programme
{
public:
    Programme(double rate, int blockSize)
        : signal(tessaly::test::listeningProgramme(10 * static_cast<int>(rate), rate)), buffer(2, blockSize),
          block(blockSize)
    {
    }

    juce::AudioBuffer<float>& next() { return next(buffer); }

    /** Copies the next block of the programme into `into`. */
    juce::AudioBuffer<float>& next(juce::AudioBuffer<float>& into)
    {
        const int frames = static_cast<int>(signal[0].size());
        for (int c = 0; c < 2; ++c)
            into.copyFrom(c, 0, signal[static_cast<size_t>(c)].data() + offset, block);
        offset = (offset + block) % (frames - frames % block);
        return into;
    }

    int blockSize() const { return block; }

private:
    std::vector<std::vector<float>> signal;
    juce::AudioBuffer<float> buffer;
    int block;
    int offset = 0;
};

/** Blocks timed per pair of clock reads. */
constexpr int blocksPerRun = 64;

/** The inputs of a run of blocks, copied from the programme before the run is timed. */
class Run
{
public:
    explicit Run(int blockSize) : blocks(blocksPerRun, juce::AudioBuffer<float>(2, blockSize)) {}

    void fill(Programme& programme)
    {
        for (auto& b : blocks)
            programme.next(b);
    }

    juce::AudioBuffer<float>& operator[](int k) { return blocks[static_cast<size_t>(k)]; }

private:
    std::vector<juce::AudioBuffer<float>> blocks;
};

struct Session
{
    tessaly::test::TempHome home;
    juce::ScopedJuceInitialiser_GUI juce;
};

std::unique_ptr<ListeningRig> settledRig(benchmark::State& state, unsigned without = tessaly::test::withAll)
{
    auto rig = std::make_unique<ListeningRig>(static_cast<ListeningSetup>(state.range(0)),
                                              static_cast<int>(state.range(1)), without, rateOf(state), blockOf(state));
    // As many blocks of silence as 400 of 512 frames take, at least 400.
    const int blocks = std::max(400, static_cast<int>(400.0 * 512.0 / blockOf(state)));
    if (!rig->settle(blocks))
        state.SkipWithError("the correction designs did not arrive");
    return rig;
}

void Listening(benchmark::State& state)
{
    Session session;
    auto rig = settledRig(state);
    Programme programme(rateOf(state), blockOf(state));
    Run run(blockOf(state));
    double cpu = 0.0, start = 0.0;
    int k = 0;
    for (auto _ : state)
    {
        if (k == 0)
        {
            run.fill(programme);
            start = threadSeconds();
        }
        auto& block = run[k];
        rig->process(block);
        rig->keepLanesAnalysing();
        benchmark::DoNotOptimize(block.getReadPointer(0));
        if (++k == blocksPerRun)
        {
            cpu += threadSeconds() - start;
            k = 0;
        }
    }
    if (k > 0)
        cpu += threadSeconds() - start;
    const double audio = static_cast<double>(state.iterations()) * blockOf(state) / rateOf(state);
    state.counters["realtime_factor"] = benchmark::Counter(audio, benchmark::Counter::kIsRate);
    state.counters["cpu_realtime_factor"] = cpu > 0.0 ? audio / cpu : 0.0;
}

void ListeningStageShares(benchmark::State& state)
{
    Session session;
    using namespace tessaly::test;
    const bool everything = state.range(0) != 0;
    std::vector<std::pair<const char*, unsigned>> removals{{"lanes", withoutLanes}};
    if (everything)
        removals.emplace_back("post_dsp", withoutPostDsp);
    removals.emplace_back("crossfeed", withoutCrossfeed);
    removals.emplace_back("correction", withoutCorrection);
    removals.emplace_back("limiter", withoutLimiter);

    std::vector<std::unique_ptr<ListeningRig>> rigs;
    rigs.push_back(settledRig(state));
    unsigned without = withAll;
    for (const auto& removal : removals)
        rigs.push_back(settledRig(state, without |= removal.second));
    std::vector<Programme> programmes(rigs.size(), Programme(rateOf(state), blockOf(state)));
    Run run(blockOf(state));
    std::vector<double> seconds(rigs.size(), 0.0);
    for (auto _ : state)
        for (size_t k = 0; k < rigs.size(); ++k)
        {
            run.fill(programmes[k]);
            const double start = threadSeconds();
            for (int b = 0; b < blocksPerRun; ++b)
            {
                rigs[k]->process(run[b]);
                rigs[k]->keepLanesAnalysing();
                benchmark::DoNotOptimize(run[b].getReadPointer(0));
            }
            seconds[k] += threadSeconds() - start;
        }
    const double whole = std::max(seconds[0], 1.0e-12);
    for (size_t k = 0; k < removals.size(); ++k)
        state.counters[std::string("share_") + removals[k].first] = (seconds[k] - seconds[k + 1]) / whole;
    state.counters["share_rest"] = seconds.back() / whole;
    state.counters["whole_cpu_realtime_factor"] =
        static_cast<double>(state.iterations()) * blocksPerRun * blockOf(state) / rateOf(state) / whole;
}

void ListeningLongestBlock(benchmark::State& state)
{
    Session session;
    auto rig = settledRig(state);
    const double rate = rateOf(state);
    const int block = blockOf(state);
    const double budgetUs = 1.0e6 * block / rate;
    Programme programme(rate, block);
    const int blocks = static_cast<int>(60.0 * rate / block);
    // The whole minute copied out first, so that nothing but the blocks and the clocks runs
    // between two reads.
    juce::AudioBuffer<float> minute(2, blocks * block);
    for (int b = 0; b < blocks; ++b)
    {
        auto& next = programme.next();
        for (int c = 0; c < 2; ++c)
            minute.copyFrom(c, b * block, next, c, 0, block);
    }
    // What one read of each clock costs, in thread time and in wall time: the median over a
    // thousand reads, taken off every block's time below.
    double clockCpu = 0.0, clockWall = 0.0;
    {
        std::vector<double> cpuSteps, wallSteps;
        double lastCpu = threadSeconds(), lastWall = wallSeconds();
        for (int i = 0; i < 1000; ++i)
        {
            const double c = threadSeconds();
            const double w = wallSeconds();
            cpuSteps.push_back(c - lastCpu);
            wallSteps.push_back(w - lastWall);
            lastCpu = c;
            lastWall = w;
        }
        std::nth_element(cpuSteps.begin(), cpuSteps.begin() + 500, cpuSteps.end());
        std::nth_element(wallSteps.begin(), wallSteps.begin() + 500, wallSteps.end());
        clockCpu = 1.0e6 * cpuSteps[500];
        clockWall = 1.0e6 * wallSteps[500];
    }
    std::vector<double> wall, cpu, started;
    wall.reserve(static_cast<size_t>(blocks));
    cpu.reserve(static_cast<size_t>(blocks));
    started.reserve(static_cast<size_t>(blocks));
    const bool everything = state.range(0) != 0;
    for (auto _ : state)
    {
        double markCpu = threadSeconds(), markWall = wallSeconds();
        for (int b = 0; b < blocks; ++b)
        {
            if (b == blocks / 3 || (everything && b == 2 * blocks / 3))
            {
                if (b == blocks / 3)
                    rig->processor->models().parameters.set(Param::globCorrUp,
                                                            0.5f); // a new correction design
                else
                    rig->importHeadphoneCorrection(); // a new post-DSP design
                markCpu = threadSeconds();
                markWall = wallSeconds();
            }
            juce::AudioBuffer<float> input(minute.getArrayOfWritePointers(), 2, b * block, block);
            rig->process(input);
            rig->keepLanesAnalysing();
            benchmark::DoNotOptimize(input.getReadPointer(0));
            const double nowCpu = threadSeconds();
            const double nowWall = wallSeconds();
            cpu.push_back(std::max(0.0, 1.0e6 * (nowCpu - markCpu) - clockCpu));
            wall.push_back(std::max(0.0, 1.0e6 * (nowWall - markWall) - clockWall));
            started.push_back(markWall);
            markCpu = nowCpu;
            markWall = nowWall;
        }
    }
    auto percentile = [](std::vector<double> v, double p) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
    };
    const auto longestWallAt = std::max_element(wall.begin(), wall.end());
    const auto longestCpuAt = std::max_element(cpu.begin(), cpu.end());
    const double longestWall = *longestWallAt;
    const double longestCpu = *longestCpuAt;
    const double secondsPerBlock = block / rate;
    state.counters["clock_us"] = clockCpu;
    state.counters["longest_us"] = longestWall;
    state.counters["longest_cpu_us"] = longestCpu;
    state.counters["longest_at_s"] = static_cast<double>(longestWallAt - wall.begin()) * secondsPerBlock;
    state.counters["longest_cpu_at_s"] = static_cast<double>(longestCpuAt - cpu.begin()) * secondsPerBlock;
    state.counters["longest_budget"] = longestWall / budgetUs;
    state.counters["longest_cpu_budget"] = longestCpu / budgetUs;
    // The same split in the second after each redesign and in the steady state around them.
    const int window = static_cast<int>(rate / block);
    auto afterRedesign = [&](size_t b) {
        const auto at = static_cast<int>(b);
        return (at >= blocks / 3 && at < blocks / 3 + window)
               || (everything && at >= 2 * blocks / 3 && at < 2 * blocks / 3 + window);
    };
    double steadyCpu = 0.0, redesignCpu = 0.0, steadyWall = 0.0, redesignWall = 0.0;
    for (size_t b = 0; b < cpu.size(); ++b)
    {
        auto& longestCpuHere = afterRedesign(b) ? redesignCpu : steadyCpu;
        auto& longestWallHere = afterRedesign(b) ? redesignWall : steadyWall;
        longestCpuHere = std::max(longestCpuHere, cpu[b]);
        longestWallHere = std::max(longestWallHere, wall[b]);
    }
    state.counters["steady_cpu_budget"] = steadyCpu / budgetUs;
    state.counters["redesign_cpu_budget"] = redesignCpu / budgetUs;
    state.counters["steady_budget"] = steadyWall / budgetUs;
    state.counters["redesign_budget"] = redesignWall / budgetUs;
    state.counters["median_us"] = percentile(wall, 0.5);
    state.counters["p99_us"] = percentile(wall, 0.99);
    state.counters["p99_cpu_us"] = percentile(cpu, 0.99);
    if (const char* csv = std::getenv("LISTENING_BLOCK_CSV"); csv != nullptr && *csv != 0)
        if (std::FILE* f = std::fopen(csv, "w"))
        {
            std::fprintf(f, "second,wall_us,cpu_us,started_s\n");
            for (size_t b = 0; b < wall.size(); ++b)
                std::fprintf(f, "%.4f,%.1f,%.1f,%.6f\n", static_cast<double>(b) * secondsPerBlock, wall[b], cpu[b],
                             started[b]);
            std::fclose(f);
        }
}

void configurations(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"setup", "core_engine", "rate", "block"});
    for (const auto& [rate, block] : {std::pair{48000, 512}, std::pair{44100, 64}})
        for (int setup = 0; setup < 3; ++setup)
            for (int path : {1, 0})
                b->Args({setup, path, rate, block});
}
} // namespace

BENCHMARK(Listening)->Apply(configurations)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(5.0);
BENCHMARK(Listening)->Name("ListeningCounted")->Apply(configurations)->Unit(benchmark::kMicrosecond)->Iterations(1000);
BENCHMARK(ListeningStageShares)->Apply(configurations)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(10.0);
BENCHMARK(ListeningLongestBlock)->Apply(configurations)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
