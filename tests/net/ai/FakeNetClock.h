#pragma once
// A clock for the network dispatcher that moves only when told to, or by the waits asked of it:
// a wait returns at once, moves the clock by its length and is recorded.

#include "net/NetClock.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace tessaly::test
{
class FakeNetClock final : public NetClock
{
public:
    explicit FakeNetClock(juce::int64 startMs = 1'700'000'000'000) : now(startMs) {}

    juce::int64 nowMs() override { return now.load(); }

    bool waitMs(juce::int64 ms, const std::function<bool()>& stopRequested) override
    {
        if (stopRequested && stopRequested())
            return false;
        {
            std::lock_guard<std::mutex> guard(lock);
            recorded.push_back(ms);
        }
        now += ms;
        return true;
    }

    void advance(juce::int64 ms) { now += ms; }

    std::vector<juce::int64> waits() const
    {
        std::lock_guard<std::mutex> guard(lock);
        return recorded;
    }

private:
    std::atomic<juce::int64> now;
    mutable std::mutex lock;
    std::vector<juce::int64> recorded;
};
}
