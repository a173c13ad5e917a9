// The design worker's pace, on a clock of the test's own: a change after a quiet spell is designed
// at once, designs that spend more than the time in hand wait until the share of a core has paid
// them back, and over any run of designs they take no more than the share of the time, what was in
// hand and one design (the one that overdraws the account). A design that was not paced (awaited,
// or of settings at rest) spends what is in hand and no more.

#include "processor/DesignPacing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace
{
using Clock = DesignPacing::Clock;
using namespace std::chrono_literals;

struct Walk
{
    const char* name;
    std::vector<double> costs; // CPU seconds of each design, back to back
};

class DesignPacingWalk : public testing::TestWithParam<Walk>
{};
} // namespace

TEST_P(DesignPacingWalk, DesignsTakeTheShareOfTheTimeAndWhatWasInHand)
{
    Clock::time_point now{};
    DesignPacing pacing(0.1, 20ms, [&] { return now; });
    EXPECT_EQ(pacing.earliestStart(), Clock::time_point::min()) << "the first design waits";
    const auto begin = now;
    double spent = 0.0, longest = 0.0;
    for (const double cost : GetParam().costs)
    {
        const auto start = std::max(now, pacing.earliestStart());
        now = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(cost));
        pacing.designEnded(cost);
        spent += cost;
        longest = std::max(longest, cost);
        const double elapsed = std::chrono::duration<double>(now - begin).count();
        EXPECT_LE(spent, 0.1 * elapsed + 0.020 + longest + 1e-9) << "after " << spent << " s of designs";
    }
    // Paid back: the next one may start, and after a quiet spell one starts at once.
    now = std::max(now, pacing.earliestStart()) + 10s;
    EXPECT_LE(pacing.earliestStart(), now);
}

INSTANTIATE_TEST_SUITE_P(Runs, DesignPacingWalk,
                         testing::Values(Walk{"sketches", std::vector<double>(200, 0.003)},
                                         Walk{"a_design_then_sketches", {0.012, 0.003, 0.003, 0.003, 0.003, 0.003}},
                                         Walk{"long_designs", std::vector<double>(20, 0.050)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DesignPacing, AChangeAfterAQuietSpellStartsAtOnceAndAnOverdrawnAccountWaitsItsPayBack)
{
    Clock::time_point now{};
    DesignPacing pacing(0.1, 20ms, [&] { return now; });
    pacing.designEnded(0.015); // 15 ms of the 20 in hand: 5 left
    EXPECT_LE(pacing.earliestStart(), now);
    pacing.designEnded(0.015); // overdrawn by 10 ms: 100 ms to pay back at a tenth of a core
    EXPECT_NEAR(std::chrono::duration<double>(pacing.earliestStart() - now).count(), 0.100, 1e-6);
    now += 1s; // quiet
    pacing.designEnded(0.0);
    EXPECT_LE(pacing.earliestStart(), now);
}

TEST(DesignPacing, ADesignNotPacedSpendsWhatIsInHandAndLeavesADebtAsItWas)
{
    Clock::time_point now{};
    DesignPacing pacing(0.1, 20ms, [&] { return now; });
    pacing.designEnded(0.035, false); // a preparation's first design, awaited: 35 ms of the 20 in hand
    now += 50ms;
    EXPECT_LE(pacing.earliestStart(), now) << "the first move after a preparation waits for the preparation";
    pacing.designEnded(0.006, false); // the first write, settings at rest until then
    EXPECT_LE(pacing.earliestStart(), now) << "the first move's sketch waits for the design of the write before";
    // The moves are paced as ever: 25 ms of sketches, 5 more than the 20 ms in hand.
    now += 200ms;
    pacing.designEnded(0.025);
    EXPECT_NEAR(std::chrono::duration<double>(pacing.earliestStart() - now).count(), 0.050, 1e-6);
    // A design at rest meanwhile neither pays that back nor adds to it.
    pacing.designEnded(0.010, false);
    EXPECT_NEAR(std::chrono::duration<double>(pacing.earliestStart() - now).count(), 0.050, 1e-6);
}
