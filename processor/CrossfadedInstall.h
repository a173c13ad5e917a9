#pragma once
// The step that opens each install of a stage that crossfades from the design in force to the
// next one: the hearing correction's and the post-DSP EQ's applyPendingIR, and the FIR pair that
// takes over from the pair in force before it goes in. Audio thread; it never allocates, frees,
// locks or waits.

#include "engine/StageCrossfade.h"
#include "processor/UniformConvolution.h"

#include <atomic>

/** A fade still running finishes before another design is taken: false while it runs on, which it
 *  does when the stage filtered a block since the last service (the fade moved on), hurried to end
 *  within a quick fade when a new design waits (designWaits(), asked only then); a fade no block
 *  moved on ends at once. Then the record the last install displaced, which no fade reads any
 *  more, is given back through retire. continuous receives whether the stage filtered a block
 *  since the last service, and ranSinceService starts afresh. */
template <typename Record, typename Retire, typename DesignWaits>
bool settleFadeBeforeInstall(onyr::StageCrossfade& fade, bool& ranSinceService, Record*& fadingFrom, Retire&& retire,
                             bool& continuous, DesignWaits&& designWaits)
{
    continuous = ranSinceService;
    ranSinceService = false;
    if (fade.active())
    {
        if (continuous)
        {
            if (designWaits())
                fade.hurry();
            return false;
        }
        fade.finish();
    }
    if (fadingFrom != nullptr)
    {
        retire(fadingFrom);
        fadingFrom = nullptr;
    }
    return true;
}

/** A FIR pair that takes over from the pair in force a share each block before it goes in and
    fades in, where taking over at once would cost more than a block may spend on it. Audio
    thread, but for underWay(). */
template <typename Record>
class FirPairTakeOver
{
public:
    /** Begins next's take-over of the pair in force where it runs in steps; false, with nothing
        begun, where it is taken over at once (or cannot be). */
    bool begin(Record* record, UniformConvolution* nextLeft, UniformConvolution* nextRight,
               const UniformConvolution* fromLeft, const UniformConvolution* fromRight, int maxBlock,
               int longestBlock) noexcept
    {
        if (nextLeft == nullptr || nextRight == nullptr || fromLeft == nullptr || fromRight == nullptr
            || !nextLeft->takesOverInSteps(*fromLeft, maxBlock) || !nextLeft->beginTakeOver(*fromLeft, longestBlock)
            || !nextRight->beginTakeOver(*fromRight, longestBlock))
            return false;
        pair = record;
        left = nextLeft;
        right = nextRight;
        done = false;
        flag.store(true);
        return true;
    }

    /** A share of it, once the pair in force has run a block of n frames. */
    void step(const UniformConvolution* fromLeft, const UniformConvolution* fromRight, int n, int longestBlock) noexcept
    {
        if (pair == nullptr || done || fromLeft == nullptr || fromRight == nullptr)
            return;
        const bool leftDone = left->continueTakeOver(*fromLeft, n, longestBlock);
        const bool rightDone = right->continueTakeOver(*fromRight, n, longestBlock);
        done = leftDone && rightDone;
    }

    /** Clears the taking pair's histories (where those of the pair in force were cleared). */
    void reset() noexcept
    {
        if (pair != nullptr)
        {
            left->reset();
            right->reset();
        }
    }

    /** The record taking over (null: none). */
    Record* record() const noexcept { return pair; }
    /** Any thread: a take-over is under way. */
    bool underWay() const noexcept { return flag.load(); }

    /** The install step while a pair takes over: it is given back (retire) where it is stale, and
        installed (install(record, tookOver)) once it stands where the pair in force stands, or
        at once where the stage no longer filters (not continuous). False when no pair takes
        over; true when the step ends here. */
    template <typename Stale, typename Retire, typename Install>
    bool settle(bool continuous, Stale&& stale, Retire&& retire, Install&& install) noexcept
    {
        if (pair == nullptr)
            return false;
        if (stale(*pair))
        {
            retire(end());
            return true;
        }
        const bool tookOver = done;
        if (continuous && !tookOver)
            return true;
        install(end(), tookOver && continuous);
        return true;
    }

    /** Ends the take-over: the record, to install or give back (null: none). */
    Record* end() noexcept
    {
        Record* r = pair;
        pair = nullptr;
        left = right = nullptr;
        flag.store(false);
        return r;
    }

private:
    Record* pair = nullptr;
    UniformConvolution *left = nullptr, *right = nullptr;
    bool done = false;
    std::atomic<bool> flag{false};
};
