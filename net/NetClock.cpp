#include "net/NetClock.h"

#include <chrono>
#include <thread>

namespace
{
class SystemClock final : public NetClock
{
public:
    juce::int64 nowMs() override { return juce::Time::currentTimeMillis(); }

    bool waitMs(juce::int64 ms, const std::function<bool()>& stopRequested) override
    {
        // Short slices, so that a stop is seen within one of them.
        constexpr juce::int64 sliceMs = 10;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;)
        {
            if (stopRequested && stopRequested())
                return false;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
            if (left <= 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(juce::jmin<juce::int64>(left, sliceMs)));
        }
    }
};
}

std::shared_ptr<NetClock> NetClock::system()
{
    static const auto clock = std::make_shared<SystemClock>();
    return clock;
}
