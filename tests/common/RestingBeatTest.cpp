// The resting beat: the delay to the next beat, and a call that comes a little early taken as
// that beat's look.

#include "common/RestingBeat.h"

#include <gtest/gtest.h>

TEST(RestingBeat, AimsAtTheNextBeatAndTakesAnEarlyCallAsThatBeatsLook)
{
    struct Case
    {
        int periodMs;
        juce::uint32 nowMs;
        int expected;
    };
    for (const auto& c : {Case{500, 1000, 500}, Case{500, 1001, 499}, Case{500, 1200, 300},
                          Case{500, 1459, 41},  // far enough before the beat: the rest of the way
                          Case{500, 1460, 540}, // 40 ms early: the next beat's look
                          Case{500, 1499, 501}, Case{1000, 2983, 1017}, Case{1000, 2500, 500}})
    {
        EXPECT_EQ(RestingBeat::msUntilNext(c.periodMs, c.nowMs), c.expected) << c.periodMs << " at " << c.nowMs;
        const int delay = RestingBeat::msUntilNext(c.periodMs, c.nowMs);
        EXPECT_GT(delay, RestingBeat::earlyCallMs);
        EXPECT_LE(delay, c.periodMs + RestingBeat::earlyCallMs);
    }
}
