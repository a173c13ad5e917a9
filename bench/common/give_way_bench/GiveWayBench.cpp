// One core, ordinary priority: an audio thread (with "slice:500" the short slice the program asks
// for its own; with "slice:0" the system's default, as a host's audio thread at ordinary priority
// runs) wakes for a block of 64 frames at 48 kHz every 1.333 ms and works 40 us, telling its blocks as
// the program's audio thread does; beside it a thread does what a message thread does when its
// work runs long: 4 ms of work, then a 2 ms rest, in steps of 5 us, with a give-way point after
// each step ("giveway:1") or none ("giveway:0"). Three seconds of blocks. With "rendered:1" the
// work's thread first renders a block itself, as a host's message thread that renders does.
//
// Counters: late_p99_us and late_max_us (how late a block started, on the monotonic clock),
// blocks_over_quarter (started more than a quarter of the block's time late), work_share (the
// share of the core the work got).
//
// GiveWayBesideLoops: 20 ms of such work (steps of 5 us) on one core beside busy loops at the
// same priority ("loops": 0, 1 or 2), with give-way points or none, and no audio thread: the
// work's wall time in milliseconds ("work_ms"; the work's fair share beside n loops is 1 / (n + 1)
// of the core, so about 20 * (n + 1) ms).
//
//   build/bench/common/tessaly_give_way_bench   (TESSALY_BENCH_CORE: the core, default the last)
//
// TESSALY_BENCH_TIDS=1: the thread ids of the audio thread and of the work go to the error
// stream, to follow them in a scheduler trace (scripts/audio-thread-waits.py).

#include "common/GiveWay.h"
#include "common/ThreadPriority.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>
#include <sched.h>
#include <thread>
#include <time.h>
#include <vector>

namespace
{
int64_t nowNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void spinNs(int64_t ns)
{
    const int64_t end = nowNs() + ns;
    while (nowNs() < end)
    {
    }
}

int benchCore()
{
    if (const char* core = std::getenv("TESSALY_BENCH_CORE"))
        return std::atoi(core);
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof set, &set);
    for (int c = CPU_SETSIZE - 1; c >= 0; --c)
        if (CPU_ISSET(c, &set))
            return c;
    return 0;
}

void GiveWayOneCore(benchmark::State& state)
{
    const bool giveWay = state.range(0) != 0;
    const bool rendered = state.range(1) != 0;
    const long sliceUs = static_cast<long>(state.range(2));
    cpu_set_t before, one;
    sched_getaffinity(0, sizeof before, &before);
    CPU_ZERO(&one);
    CPU_SET(benchCore(), &one);
    sched_setaffinity(0, sizeof one, &one);
    constexpr int64_t periodNs = 1333333, blockWorkNs = 40000, runNs = 4000000, restNs = 2000000, stepNs = 5000;
    constexpr int blocks = 2250; // three seconds

    for (auto _ : state)
    {
        std::atomic<bool> stop{false};
        std::atomic<int64_t> workNs{0};
        const bool tids = std::getenv("TESSALY_BENCH_TIDS") != nullptr;
        std::thread work([&] {
            if (tids)
                std::fprintf(stderr, "work %ld\n", static_cast<long>(syscall(SYS_gettid)));
            if (rendered)
            {
                GiveWay::audioBlockBegins(periodNs);
                spinNs(blockWorkNs);
                GiveWay::audioBlockEnds();
            }
            while (!stop.load())
            {
                const int64_t start = nowNs();
                while (nowNs() - start < runNs)
                {
                    spinNs(stepNs);
                    if (giveWay)
                        GiveWay::point();
                }
                workNs += nowNs() - start;
                timespec rest{0, restNs};
                nanosleep(&rest, nullptr);
            }
        });
        std::vector<double> late;
        late.reserve(blocks);
        std::thread audio([&] {
            std::string reason;
            if (tids)
                std::fprintf(stderr, "audio %ld\n", static_cast<long>(syscall(SYS_gettid)));
            if (sliceUs > 0)
                ThreadPriority::setSlice(static_cast<long>(syscall(SYS_gettid)), sliceUs, reason);
            int64_t next = nowNs() + periodNs;
            for (int i = 0; i < blocks; ++i)
            {
                const timespec due{static_cast<time_t>(next / 1000000000), static_cast<long>(next % 1000000000)};
                clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr);
                late.push_back(static_cast<double>(nowNs() - next) / 1000.0);
                GiveWay::audioBlockBegins(periodNs);
                spinNs(blockWorkNs);
                GiveWay::audioBlockEnds();
                next += periodNs;
            }
        });
        const int64_t began = nowNs();
        audio.join();
        const int64_t wall = nowNs() - began;
        stop.store(true);
        work.join();
        std::sort(late.begin(), late.end());
        state.counters["late_p99_us"] = late[late.size() * 99 / 100];
        state.counters["late_max_us"] = late.back();
        state.counters["blocks_over_quarter"] = static_cast<double>(
            std::count_if(late.begin(), late.end(), [](double us) { return us > 1.0e-3 * periodNs / 4; }));
        state.counters["work_share"] = static_cast<double>(workNs.load()) / static_cast<double>(wall);
    }
    sched_setaffinity(0, sizeof before, &before);
}

void GiveWayBesideLoops(benchmark::State& state)
{
    const bool giveWay = state.range(0) != 0;
    const int loops = static_cast<int>(state.range(1));
    cpu_set_t before, one;
    sched_getaffinity(0, sizeof before, &before);
    CPU_ZERO(&one);
    CPU_SET(benchCore(), &one);
    sched_setaffinity(0, sizeof one, &one);
    constexpr int64_t workNs = 20000000, stepNs = 5000;

    for (auto _ : state)
    {
        std::atomic<bool> stop{false};
        std::vector<std::thread> busy;
        for (int i = 0; i < loops; ++i)
            busy.emplace_back([&] {
                while (!stop.load(std::memory_order_relaxed))
                {
                }
            });
        // The loops settle on the core first.
        timespec settle{0, 50000000};
        nanosleep(&settle, nullptr);
        int64_t wall = 0;
        std::thread work([&] {
            const int64_t began = nowNs();
            timespec cpu{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
            const int64_t cpuStart = static_cast<int64_t>(cpu.tv_sec) * 1000000000 + cpu.tv_nsec;
            for (;;)
            {
                clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
                if (static_cast<int64_t>(cpu.tv_sec) * 1000000000 + cpu.tv_nsec - cpuStart >= workNs)
                    break;
                for (int i = 0; i < 20; ++i)
                {
                    const int64_t end = nowNs() + stepNs;
                    while (nowNs() < end)
                    {
                    }
                    if (giveWay)
                        GiveWay::point();
                }
            }
            wall = nowNs() - began;
        });
        work.join();
        stop.store(true);
        for (auto& t : busy)
            t.join();
        state.counters["work_ms"] = static_cast<double>(wall) / 1.0e6;
    }
    sched_setaffinity(0, sizeof before, &before);
}
} // namespace

BENCHMARK(GiveWayOneCore)
    ->ArgNames({"giveway", "rendered", "slice"})
    ->Args({0, 0, 500})
    ->Args({1, 0, 500})
    ->Args({1, 1, 500})
    ->Args({0, 0, 0})
    ->Args({1, 0, 0})
    ->Args({1, 1, 0})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(GiveWayBesideLoops)
    ->ArgNames({"giveway", "loops"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
