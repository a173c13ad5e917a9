#pragma once
// The loop of the visualisation engine's threads (vectorscope, meters, waveforms): while no view
// looks at the output they rest until the next look wakes them; otherwise they run one pass over
// their feed after another, pausing between passes. Also the place of a meter or waveform thread
// in the processor's feed, which any thread may re-point.

#include "processor/metering/DisplayDemand.h"
#include "processor/metering/MeterFeedReading.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace ONYRVisualization
{
class VisualizationWorker : public juce::Thread
{
public:
    /** The demand the thread follows: while no view looks it rests. Without one (nullptr) it
        always measures. Before start. */
    void followDemand(DisplayDemand* displayDemand) { demand = displayDemand; }
    /** Whether the thread rests (or is about to) until a view looks; false again once it has
        woken and passed over what came while it rested. */
    bool isResting() const noexcept { return resting.load(std::memory_order_acquire); }

    /** One pass over the thread's feed; returns the entries it took. */
    virtual int processPending() = 0;

    void run() final;

protected:
    /** The pause after a pass that took nothing, and after one that took entries (0: the next
        pass follows at once). A derived thread joins itself in its own destructor, since the loop
        calls its passes. */
    VisualizationWorker(const juce::String& name, int idlePauseMs, int busyPauseMs)
        : juce::Thread(name), idlePause(idlePauseMs), busyPause(busyPauseMs)
    {
    }

    /** After a rest in which the thread slept, before its next pass. */
    virtual void resumeAfterRest() {}
    /** Whether the loop goes on, besides not being asked to exit. */
    virtual bool keepsRunning() const { return true; }

private:
    const int idlePause;
    const int busyPause;
    DisplayDemand* demand = nullptr;
    std::atomic<bool> resting{false};
};

/** A reader's place in one of the processor's meter feeds. attach (any thread) points it at a feed
    from that feed's write index; the reading thread takes the change up at its next pass. The
    other calls are the reading thread's. */
template <typename Feed>
class FeedCursor
{
public:
    void attach(const Feed* feed) noexcept
    {
        attachPosition.store(feed != nullptr ? feed->position() : 0u, std::memory_order_relaxed);
        ring.store(feed, std::memory_order_release);
        attachGeneration.fetch_add(1, std::memory_order_acq_rel);
    }

    /** At the start of a pass: the feed (nullptr while none is attached), read from an attach's
        start position when one came since the last pass. */
    const Feed* feedForPass() noexcept
    {
        const Feed* feed = ring.load(std::memory_order_acquire);
        if (feed == nullptr)
            return nullptr;
        const uint32_t generation = attachGeneration.load(std::memory_order_acquire);
        if (generation != seenGeneration)
        {
            seenGeneration = generation;
            position = attachPosition.load(std::memory_order_relaxed);
        }
        return feed;
    }

    /** After a rest: reads on from the feed's current write index (what came meanwhile is not
        shown). The generation first: a feed attached after it is read is taken up by the next
        pass, at its own start position. */
    void skipToNow() noexcept
    {
        seenGeneration = attachGeneration.load(std::memory_order_acquire);
        if (const Feed* feed = ring.load(std::memory_order_acquire))
            position = feed->position();
    }

    /** Reads up to `most` pending entries of feed, each under its sequence word, and hands each
        one's values to use; stops early at an entry being written. Returns the number read. */
    template <typename Use>
    int readPending(const Feed& feed, uint32_t most, Use&& use)
    {
        const uint32_t pending = std::min(pendingEntries(feed, position), most);
        int read = 0;
        for (uint32_t i = 0; i < pending; ++i)
        {
            LevelValues v;
            if (!readLevelEntry(feed.at(position), v))
                break;
            position = (uint32_t) ((position + 1) % Feed::capacity);
            ++read;
            use(v);
        }
        return read;
    }

private:
    std::atomic<const Feed*> ring{nullptr};
    std::atomic<uint32_t> attachGeneration{0};
    std::atomic<uint32_t> attachPosition{0};
    uint32_t seenGeneration = 0;
    uint32_t position = 0;
};
} // namespace ONYRVisualization
