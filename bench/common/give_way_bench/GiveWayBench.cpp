// One core, ordinary priority: an audio thread (the short slice the program asks for its own)
// wakes for a block of 64 frames at 48 kHz every 1.333 ms and works 40 us; beside it a thread does
// what a message thread does when its work runs long: 4 ms of work, then a 2 ms rest, in steps of
// 5 us, with a give-way point after each step ("giveway:1") or none ("giveway:0"). Three seconds
// of blocks.
//
// Counters: late_p99_us and late_max_us (how late a block started, on the monotonic clock),
// blocks_over_quarter (started more than a quarter of the block's time late), work_share (the
// share of the core the work got).
//
//   build/bench/common/tessaly_give_way_bench   (TESSALY_BENCH_CORE: the core, default the last)

#include "common/GiveWay.h"
#include "common/ThreadPriority.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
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
        std::thread work([&] {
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
            ThreadPriority::setSlice(static_cast<long>(syscall(SYS_gettid)), 500, reason);
            int64_t next = nowNs() + periodNs;
            for (int i = 0; i < blocks; ++i)
            {
                const timespec due{static_cast<time_t>(next / 1000000000), static_cast<long>(next % 1000000000)};
                clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr);
                late.push_back(static_cast<double>(nowNs() - next) / 1000.0);
                spinNs(blockWorkNs);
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
} // namespace

BENCHMARK(GiveWayOneCore)->ArgNames({"giveway"})->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);
