// The built plug-in in a JUCE host of its own, in wall time: each hearing-correction band, curve,
// band-count and M/S parameter in turn gets a new value before every block of 64 frames at 48 kHz
// for three seconds (a ramp over its whole range), then its start value again and half a second to
// settle, while the audio thread runs at normal priority. The whole process (the audio thread, the
// host's message thread and every thread the plug-in starts) is pinned to the first of the bench's
// cores ("cores:1"), or to both of them with a busy loop of the bench's own pinned to the second
// ("cores:2"); the blocks come back to back ("paced:0") or one every 1.333 ms of wall time
// ("paced:1"). Each block's wall time on the monotonic clock counts against its budget (64 / 48000
// s): for every parameter the blocks over the budget and over a quarter of it.
//
// Counters: worst_over_budget and worst_over_quarter (the most of any parameter),
// parameters_over_budget (how many had any), total_over_budget, worst_block_share (the longest
// block over the budget), design_cpu_share (the CPU time of the process's threads other than the
// audio thread and the busy loop, over the wall time of the ramp, while the first band parameter moves:
// the design work a moving band causes). The five worst parameters, and the threads behind the
// design share, go to the error stream.
//
//   xvfb-run -a build/bench/app/tessaly_plugin_block_bench --benchmark_filter=PluginRampWallTime
//
// TESSALY_BENCH_CORES: the two cores, as "12,13" (default: the last two the process may use).
// TESSALY_AUDIO_FIFO=1: the audio thread runs SCHED_FIFO (priority 80) instead.
// TESSALY_RAMP_SET=short: one parameter of each kind in place of all 195; TESSALY_AUTOMATE: only
// the parameters whose names contain it. TESSALY_RAMP_SECONDS: the ramp's length (default 3).
// TESSALY_RAMP_REPORT: a file each run appends one line per parameter to (cores, paced, blocks
// over budget, over a quarter, the longest block in ms, name).
// TESSALY_RAMP_SPIKES=1: each block over its budget goes to the error stream with the monotonic
// clock's time at its end, to find it in a scheduler trace recorded with that clock (perf sched
// record -k CLOCK_MONOTONIC), and so do the thread ids of the audio thread and the busy loop;
// TESSALY_RAMP_SPIKES=quarter: each block over a quarter of it.
// TESSALY_VST3_BUNDLE: another build's bundle, to compare.

#include "tests/support/HostedAutomation.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <map>
#include <pthread.h>
#include <random>
#include <sched.h>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace
{
std::vector<int> benchCores()
{
    std::vector<int> cores;
    if (const char* text = std::getenv("TESSALY_BENCH_CORES"); text != nullptr && *text != 0)
    {
        for (const auto& part : juce::StringArray::fromTokens(text, ",", ""))
            if (part.trim().isNotEmpty())
                cores.push_back(part.trim().getIntValue());
    }
    else
    {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        sched_getaffinity(0, sizeof allowed, &allowed);
        for (int c = CPU_SETSIZE - 1; c >= 0 && cores.size() < 2; --c)
            if (CPU_ISSET(c, &allowed))
                cores.insert(cores.begin(), c);
    }
    while (cores.size() < 2)
        cores.push_back(cores.empty() ? 0 : cores.back());
    return cores;
}

std::vector<pid_t> processThreads()
{
    std::vector<pid_t> threads;
    if (DIR* dir = opendir("/proc/self/task"))
    {
        while (const dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                threads.push_back(static_cast<pid_t>(std::atoi(entry->d_name)));
        closedir(dir);
    }
    return threads;
}

void pinThread(pid_t thread, const std::vector<int>& cores)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int c : cores)
        CPU_SET(c, &set);
    sched_setaffinity(thread, sizeof set, &set);
}

/** Every thread of the process on the cores (the ones a thread starts from now on follow its
    starter's). */
void pinProcess(const std::vector<int>& cores)
{
    for (pid_t thread : processThreads())
        pinThread(thread, cores);
}

pid_t currentThreadId()
{
    return static_cast<pid_t>(syscall(SYS_gettid));
}

/** A thread's CPU time by its id (any thread of this process), from its scheduler clock. */
double threadCpuSecondsOf(pid_t thread)
{
    const clockid_t clock = static_cast<clockid_t>((~static_cast<unsigned>(thread) << 3) | 6);
    timespec t{};
    if (clock_gettime(clock, &t) != 0)
        return 0.0;
    return static_cast<double>(t.tv_sec) + 1.0e-9 * static_cast<double>(t.tv_nsec);
}

std::string threadName(pid_t thread)
{
    std::ifstream in("/proc/self/task/" + std::to_string(thread) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

std::map<pid_t, double> cpuOfThreads()
{
    std::map<pid_t, double> cpu;
    for (pid_t thread : processThreads())
        cpu[thread] = threadCpuSecondsOf(thread);
    return cpu;
}

/** The parameters moved: the band families' band counts, edges and bands, and the M/S ones. */
bool isRampedParameter(const juce::String& name, bool shortSet)
{
    if (shortSet)
        return name == "NumBandRef" || name == "CvBandFreqHtb1" || name == "BandParamMsMB1P0"
               || name == "BandParamLrPB2P1" || name == "BandParamCrB0P2" || name == "MS Blend" || name == "MS Angle"
               || name == "MS Processing Mode";
    return name.startsWith("NumBand") || name.startsWith("CvBandFreq") || name.startsWith("BandParam")
           || name == "MS Blend" || name == "MS Angle" || name == "MS Processing Mode";
}

struct RampCount
{
    juce::String name;
    int overBudget = 0;
    int overQuarter = 0;
    double worstSeconds = 0.0;
};

void PluginRampWallTime(benchmark::State& state)
{
    const int coreCount = static_cast<int>(state.range(0));
    const bool paced = state.range(1) != 0;
    const auto cores = benchCores();
    const std::vector<int> used = coreCount == 1 ? std::vector<int>{cores[0]} : std::vector<int>{cores[0], cores[1]};
    const bool fifo = std::getenv("TESSALY_AUDIO_FIFO") != nullptr && std::atoi(std::getenv("TESSALY_AUDIO_FIFO")) != 0;
    const bool shortSet =
        std::getenv("TESSALY_RAMP_SET") != nullptr && juce::String(std::getenv("TESSALY_RAMP_SET")) == "short";
    const char* only = std::getenv("TESSALY_AUTOMATE");
    const bool spikes = std::getenv("TESSALY_RAMP_SPIKES") != nullptr;
    const double spikeShare = spikes && juce::String(std::getenv("TESSALY_RAMP_SPIKES")) == "quarter" ? 0.25 : 1.0;
    const double rampSeconds =
        std::getenv("TESSALY_RAMP_SECONDS") != nullptr ? std::atof(std::getenv("TESSALY_RAMP_SECONDS")) : 3.0;
    constexpr double rate = 48000.0;
    constexpr int block = 64;
    const double budget = block / rate;

    // Threads started from here on start on the cores; the ones already there are moved.
    cpu_set_t before;
    CPU_ZERO(&before);
    sched_getaffinity(0, sizeof before, &before);
    pinProcess(used);

    for (auto _ : state)
    {
        tessaly::test::PluginHost host;
        juce::String error;
        auto instance = tessaly::test::loadPreparedBundle(
            host.formats, tessaly::test::pluginBundle(TESSALY_VST3_LIBRARY), rate, block, error);
        if (instance == nullptr)
        {
            state.SkipWithError(error.toRawUTF8());
            break;
        }
        std::vector<int> indices;
        for (int i = 0; i < instance->getParameters().size(); ++i)
        {
            const auto name = instance->getParameters()[i]->getName(128);
            if (isRampedParameter(name, shortSet) && (only == nullptr || name.containsIgnoreCase(only)))
                indices.push_back(i);
        }

        std::atomic<bool> stopBusy{false};
        std::thread busy;
        pid_t busyThread = 0;
        std::atomic<pid_t> busyId{0};
        if (coreCount == 2)
            busy = std::thread([&] {
                busyId.store(currentThreadId());
                pinThread(0, {cores[1]});
                volatile uint64_t spin = 0;
                while (!stopBusy.load(std::memory_order_relaxed))
                    spin = spin + 1;
            });
        while (coreCount == 2 && busyId.load() == 0)
            std::this_thread::yield();
        busyThread = busyId.load();

        std::vector<RampCount> counts;
        double designShare = 0.0;
        juce::String designParameter;
        std::vector<std::pair<double, std::string>> designThreads;
        tessaly::test::runBesideMessageLoop([&] {
            const pid_t audioThread = currentThreadId();
            if (spikes)
                std::fprintf(stderr, "  audio thread %d, busy loop %d, process %d\n", static_cast<int>(audioThread),
                             static_cast<int>(busyThread), static_cast<int>(getpid()));
            pinProcess(used); // whatever the plug-in started while it loaded, and the busy loop moved back
            if (busyThread != 0)
                pinThread(busyThread, {cores[1]});
            if (fifo)
            {
                sched_param p{};
                p.sched_priority = 80;
                if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &p) != 0)
                    std::fprintf(stderr, "  the audio thread could not run SCHED_FIFO\n");
            }
            juce::AudioBuffer<float> buffer(2, block);
            juce::MidiBuffer midi;
            std::mt19937 random(7);
            std::uniform_real_distribution<float> noise(-0.17320508f, 0.17320508f);
            const auto period = std::chrono::nanoseconds(static_cast<long long>(1.0e9 * block / rate));
            auto next = std::chrono::steady_clock::now();
            auto blockEnd = next; // the monotonic clock, as CLOCK_MONOTONIC reads it
            const auto play = [&]() -> double {
                for (int c = 0; c < 2; ++c)
                {
                    auto* samples = buffer.getWritePointer(c);
                    for (int i = 0; i < block; ++i)
                        samples[i] = noise(random);
                }
                const auto start = std::chrono::steady_clock::now();
                instance->processBlock(buffer, midi);
                blockEnd = std::chrono::steady_clock::now();
                const double seconds = std::chrono::duration<double>(blockEnd - start).count();
                if (paced)
                {
                    next += period;
                    const auto now = std::chrono::steady_clock::now();
                    if (next < now - period)
                        next = now; // late: no burst to catch up
                    std::this_thread::sleep_until(next);
                }
                return seconds;
            };
            // Half a second of playing first, so that the designs of the defaults are in force.
            for (int played = 0; played < static_cast<int>(0.5 * rate); played += block)
                play();

            const int ramp = std::max(2, static_cast<int>(rampSeconds * rate) / block);
            const int settle = static_cast<int>(0.5 * rate) / block;
            bool first = true; // the design share is taken while the first band parameter moves
            for (const int index : indices)
            {
                auto* parameter = instance->getParameters()[index];
                RampCount count;
                count.name = parameter->getName(128);
                const bool measured = first && count.name.startsWith("BandParam");
                const float startValue = parameter->getValue();
                const auto cpuBefore = cpuOfThreads();
                const auto wallBefore = std::chrono::steady_clock::now();
                for (int b = 0; b < ramp + settle; ++b)
                {
                    if (b < ramp)
                        parameter->setValue(static_cast<float>(b) / static_cast<float>(ramp - 1));
                    else if (b == ramp)
                    {
                        if (measured)
                        {
                            const double wall =
                                std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
                            for (const auto& [thread, seconds] : cpuOfThreads())
                            {
                                if (thread == audioThread || thread == busyThread)
                                    continue;
                                const auto was = cpuBefore.find(thread);
                                const double spent = seconds - (was != cpuBefore.end() ? was->second : 0.0);
                                if (spent <= 0.0)
                                    continue;
                                designShare += spent / wall;
                                designThreads.emplace_back(spent / wall, threadName(thread));
                            }
                            first = false;
                            designParameter = count.name;
                        }
                        parameter->setValue(startValue);
                    }
                    const double seconds = play();
                    if (spikes && seconds > spikeShare * budget)
                    {
                        const auto us =
                            std::chrono::duration_cast<std::chrono::microseconds>(blockEnd.time_since_epoch());
                        std::fprintf(stderr, "  spike %.3f ms ending at %lld.%06lld, block %d of %s\n", 1.0e3 * seconds,
                                     static_cast<long long>(us.count() / 1000000),
                                     static_cast<long long>(us.count() % 1000000), b, count.name.toRawUTF8());
                    }
                    count.overBudget += seconds > budget ? 1 : 0;
                    count.overQuarter += seconds > 0.25 * budget ? 1 : 0;
                    count.worstSeconds = std::max(count.worstSeconds, seconds);
                }
                counts.push_back(count);
            }
        });
        stopBusy.store(true);
        if (busy.joinable())
            busy.join();
        instance->releaseResources();
        instance.reset();

        int worstOver = 0, worstQuarter = 0, withOver = 0, totalOver = 0;
        double worstBlock = 0.0;
        for (const auto& c : counts)
        {
            worstOver = std::max(worstOver, c.overBudget);
            worstQuarter = std::max(worstQuarter, c.overQuarter);
            withOver += c.overBudget > 0 ? 1 : 0;
            totalOver += c.overBudget;
            worstBlock = std::max(worstBlock, c.worstSeconds);
        }
        state.counters["worst_over_budget"] = worstOver;
        state.counters["worst_over_quarter"] = worstQuarter;
        state.counters["parameters_over_budget"] = withOver;
        state.counters["total_over_budget"] = totalOver;
        state.counters["worst_block_share"] = worstBlock / budget;
        state.counters["design_cpu_share"] = designShare;
        state.counters["parameters"] = static_cast<double>(counts.size());

        auto sorted = counts;
        std::sort(sorted.begin(), sorted.end(), [](const RampCount& a, const RampCount& b) {
            return a.overBudget != b.overBudget     ? a.overBudget > b.overBudget
                   : a.overQuarter != b.overQuarter ? a.overQuarter > b.overQuarter
                                                    : a.worstSeconds > b.worstSeconds;
        });
        for (size_t i = 0; i < std::min<size_t>(5, sorted.size()); ++i)
            std::fprintf(stderr, "  cores %d, paced %d%s: %d over budget, %d over a quarter, longest %.3f ms: %s\n",
                         coreCount, paced ? 1 : 0, fifo ? ", FIFO" : "", sorted[i].overBudget, sorted[i].overQuarter,
                         1.0e3 * sorted[i].worstSeconds, sorted[i].name.toRawUTF8());
        std::sort(designThreads.rbegin(), designThreads.rend());
        for (const auto& [share, name] : designThreads)
            if (share >= 0.005)
                std::fprintf(stderr, "  while %s moved: %.3f of a core on %s\n", designParameter.toRawUTF8(), share,
                             name.c_str());
        if (const char* report = std::getenv("TESSALY_RAMP_REPORT"))
            if (FILE* out = std::fopen(report, "a"))
            {
                for (const auto& c : counts)
                    std::fprintf(out, "%d\t%d\t%d\t%d\t%d\t%.4f\t%s\n", coreCount, paced ? 1 : 0, fifo ? 1 : 0,
                                 c.overBudget, c.overQuarter, 1.0e3 * c.worstSeconds, c.name.toRawUTF8());
                std::fclose(out);
            }
    }
    for (pid_t thread : processThreads())
        sched_setaffinity(thread, sizeof before, &before);
}
} // namespace

BENCHMARK(PluginRampWallTime)
    ->ArgNames({"cores", "paced"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
