#pragma once
// The hearing-test session's delays for a test that drives it without a view: every delayed call
// waits until the test runs it (in the order the calls were asked for), and the clock moves on
// only as the session reads it.

#include "services/hearing/engine/HearingTestSession.h"

#include <functional>
#include <vector>

namespace sessiontest
{
class SessionDelays
{
public:
    HearingTestSession::Timing timing()
    {
        HearingTestSession::Timing t;
        t.callAfterDelay = [this](int, std::function<void()> call) { pending.push_back(std::move(call)); };
        t.nowSeconds = [this] { return now += 0.01; };
        t.concludeDelayMs = 0;
        return t;
    }

    /** Runs what is due, and what that asks for, until nothing is left. */
    void runAll()
    {
        while (!pending.empty())
        {
            auto call = std::move(pending.front());
            pending.erase(pending.begin());
            call();
        }
    }

private:
    std::vector<std::function<void()>> pending;
    double now = 0.0;
};
} // namespace sessiontest
