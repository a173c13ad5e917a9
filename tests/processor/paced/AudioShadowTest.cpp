// Work in the audio thread's shadow, with a stand-in audio thread that publishes its blocks on an
// AudioClock and a worker that works in short steps with a pause point after each. On the audio
// thread's core the worker works only between blocks (a step is never seen inside a block past the
// first pause after its start) and still gets its work done in the gaps; a host that gives blocks
// back to back leaves no gap, and then the worker, once starved, takes one short slice a block (a
// busy core does the same: each block is judged by what the worker could know as it came); on
// another core, with no clock, or while somebody waits for it, the work goes on at once; a
// cancelled shadow throws at its next pause point.

#include "processor/AudioShadow.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{
std::vector<int> allowedCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof set, &set);
    std::vector<int> cores;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &set))
            cores.push_back(c);
    return cores;
}

void pinTo(int core)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(core, &set);
    pthread_setaffinity_np(pthread_self(), sizeof set, &set);
}

void spinFor(int64_t ns)
{
    const int64_t until = AudioClock::nowNs() + ns;
    while (AudioClock::nowNs() < until)
    {
    }
}

struct Block
{
    int64_t start = 0, end = 0;
};

/** A stand-in audio thread on core audioCore: blocks of 192 frames at 48 kHz (4 ms) that each
    take busyNs, paced (one every 4 ms) or back to back; and a worker on workerCore stepping 5 us at
    a time in its shadow until the blocks are done. */
struct ShadowRun
{
    std::vector<Block> blocks;
    std::vector<int64_t> steps; // when each step of the worker began
};

ShadowRun runBlocks(int audioCore, int workerCore, bool paced, int count, int64_t busyNs,
                    const std::function<bool()>& urgent = {})
{
    AudioClock clock;
    std::atomic<const AudioClock*> clockPointer{&clock};
    std::atomic<bool> done{false}, workerReady{false};
    ShadowRun result;
    result.steps.reserve(1 << 20);
    result.blocks.reserve(static_cast<size_t>(count));
    std::thread worker([&] {
        pinTo(workerCore);
        const AudioShadow shadow(&clockPointer, urgent, nullptr);
        workerReady.store(true);
        while (!done.load())
        {
            result.steps.push_back(AudioClock::nowNs());
            spinFor(5'000);
            AudioShadow::pausePoint();
        }
    });
    std::thread audio([&] {
        pinTo(audioCore);
        while (!workerReady.load())
            std::this_thread::yield();
        const int64_t period = 4'000'000;
        int64_t next = AudioClock::nowNs();
        for (int b = 0; b < count; ++b)
        {
            Block block;
            block.start = AudioClock::nowNs();
            clock.blockStarts(192, 48000.0);
            spinFor(busyNs);
            clock.blockEnds();
            block.end = AudioClock::nowNs();
            result.blocks.push_back(block);
            if (paced)
            {
                next += period;
                std::this_thread::sleep_for(std::chrono::nanoseconds(std::max<int64_t>(next - AudioClock::nowNs(), 0)));
            }
        }
        done.store(true);
    });
    audio.join();
    worker.join();
    return result;
}

/** Steps that began inside a block, later than grace after its start. */
int stepsInsideBlocks(const ShadowRun& r, int64_t grace)
{
    int inside = 0;
    size_t b = 0;
    for (const int64_t t : r.steps)
    {
        while (b < r.blocks.size() && r.blocks[b].end < t)
            ++b;
        if (b < r.blocks.size() && t > r.blocks[b].start + grace && t < r.blocks[b].end)
            ++inside;
    }
    return inside;
}

/** The worker's share of each block on the audio thread's core, as the rules give it: a worker
    that ran in a gap within the last starvedNs is fed and waits for the block's end (one step may
    begin inside it: its pause found the gap, and the step began as the block did); one that did
    not is starved and takes at most one short slice of it; a block that runs past stoppedNs is
    taken for stopped audio, and the work goes on in it. How busy the core is decides which blocks
    are which (a loaded core leaves the audio thread late and its blocks back to back, and the
    worker may not get the core in a gap), so each block is judged by its own kind, and the run
    says how many of each it had. */
struct Shares
{
    int blocks = 0, fed = 0, starved = 0, stopped = 0;
    int worstFed = 0, worstStarved = 0; // the most steps past the grace in one block of each kind
    int stepsInGaps = 0;
    std::string summary() const
    {
        return std::to_string(blocks) + " blocks: " + std::to_string(fed) + " with the worker fed (at most "
               + std::to_string(worstFed) + " steps inside one), " + std::to_string(starved)
               + " with it starved (at most " + std::to_string(worstStarved) + "), " + std::to_string(stopped)
               + " past the stopped-audio time; " + std::to_string(stepsInGaps) + " steps in the gaps";
    }
};

Shares sharesOf(const ShadowRun& r, int64_t grace)
{
    Shares shares;
    int64_t lastGapStep = r.blocks.empty() ? 0 : r.blocks.front().start; // the shadow began fed
    size_t s = 0;
    for (size_t b = 0; b < r.blocks.size(); ++b)
    {
        const auto& block = r.blocks[b];
        // Steps in the gap before the block, past a slice begun in the block before: each ran
        // because its pause found the gap.
        const int64_t gapFrom = b == 0 ? 0 : r.blocks[b - 1].end + AudioShadow::takenSliceNs;
        for (; s < r.steps.size() && r.steps[s] <= block.start; ++s)
            if (r.steps[s] >= gapFrom)
            {
                lastGapStep = r.steps[s];
                shares.stepsInGaps += b > 0 ? 1 : 0; // before the first block no audio ran
            }
        int inside = 0;
        for (; s < r.steps.size() && r.steps[s] < block.end; ++s)
            inside += r.steps[s] > block.start + grace ? 1 : 0;
        ++shares.blocks;
        if (block.end - block.start > AudioShadow::stoppedNs)
            ++shares.stopped;
        else if (block.end - lastGapStep > AudioShadow::starvedNs)
        {
            ++shares.starved;
            shares.worstStarved = std::max(shares.worstStarved, inside);
        }
        else
        {
            ++shares.fed;
            shares.worstFed = std::max(shares.worstFed, inside);
        }
    }
    return shares;
}

/** One slice's steps (5 us each), and a few more for the step under way as it ends. */
constexpr int stepsOfASlice = static_cast<int>(AudioShadow::takenSliceNs / 5'000) + 10;
} // namespace

TEST(AudioShadow, OnTheAudioThreadsCoreTheWorkRunsBetweenBlocksOnly)
{
    const int core = allowedCores().front();
    const ShadowRun r = runBlocks(core, core, true, 100, 1'000'000);
    const Shares shares = sharesOf(r, 200'000);
    std::printf("%s\n", shares.summary().c_str());
    RecordProperty("blocks_with_the_worker_fed", shares.fed);
    EXPECT_LE(shares.worstFed, 1) << "a fed worker went on inside a block; " << shares.summary();
    EXPECT_LE(shares.worstStarved, stepsOfASlice) << "a block held more than one slice; " << shares.summary();
    EXPECT_GT(shares.stepsInGaps, 0) << "the worker never worked in a gap; " << shares.summary();
}

TEST(AudioShadow, AHostWithoutGapsLeavesTheStarvedWorkerOneShortSliceABlock)
{
    const int core = allowedCores().front();
    const ShadowRun r = runBlocks(core, core, false, 200, 1'000'000);
    // Every step inside a block counts: past the first pause after its start, a slice's worth.
    const Shares shares = sharesOf(r, 0);
    std::printf("%s\n", shares.summary().c_str());
    EXPECT_GT(shares.starved, 0) << "the worker never went short; " << shares.summary();
    EXPECT_GT(shares.worstStarved, 0) << "the worker never got on; " << shares.summary();
    EXPECT_LE(shares.worstStarved, stepsOfASlice) << "a block held more than one slice; " << shares.summary();
}

TEST(AudioShadow, OnAnotherCoreWithoutAClockOrWhenAwaitedTheWorkGoesOnAtOnce)
{
    const auto cores = allowedCores();
    if (cores.size() >= 2)
    {
        const ShadowRun other = runBlocks(cores[0], cores[1], true, 50, 3'000'000);
        EXPECT_GT(stepsInsideBlocks(other, 200'000), 1000) << "on another core the worker waited for the blocks";
    }
    const ShadowRun awaited = runBlocks(cores[0], cores[0], true, 50, 3'000'000, [] { return true; });
    EXPECT_GT(awaited.steps.size(), 0u);

    // No clock: every pause point returns at once.
    std::atomic<const AudioClock*> none{nullptr};
    const AudioShadow shadow(&none, nullptr, nullptr);
    const int64_t start = AudioClock::nowNs();
    for (int i = 0; i < 1000; ++i)
        AudioShadow::pausePoint();
    EXPECT_LT(AudioClock::nowNs() - start, 50'000'000);
}

TEST(AudioShadow, ACancelledShadowThrowsAtItsNextPausePointAndOutsideAShadowAPointDoesNothing)
{
    AudioShadow::pausePoint(); // no shadow on this thread
    bool cancelled = false;
    std::atomic<const AudioClock*> none{nullptr};
    const AudioShadow shadow(&none, nullptr, [&] { return cancelled; });
    AudioShadow::pausePoint();
    cancelled = true;
    EXPECT_THROW(AudioShadow::pausePoint(), AudioShadow::Cancelled);
}

TEST(AudioClock, AReadingIsOneBlocksWhole)
{
    AudioClock clock;
    EXPECT_FALSE(clock.read().any);
    clock.blockStarts(480, 48000.0);
    auto r = clock.read();
    EXPECT_TRUE(r.any);
    EXPECT_TRUE(r.inBlock);
    EXPECT_EQ(r.periodNs, 10'000'000);
    EXPECT_EQ(r.blocks, 1u);
    clock.blockStarts(480, 48000.0); // a slice of the same block
    clock.blockEnds();
    r = clock.read();
    EXPECT_FALSE(r.inBlock);
    EXPECT_EQ(r.blocks, 1u);
    EXPECT_GE(r.endNs, r.startNs);
    EXPECT_EQ(r.durationNs, r.endNs - r.startNs);
    clock.blockEnds(); // no block running: nothing
    EXPECT_EQ(clock.read().blocks, 1u);
}
