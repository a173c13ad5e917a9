// A test ended before its second part (CONCLUDE TEST NOW at the halfway break, CONCLUDE TEST when
// part one is complete) has its result computed and kept by the session as it ends, as a test
// that runs to its end does: the results screen and the personal sound then take that result
// rather than reading the file again.

#include "tests/hearing/session/ScriptedTestRun.h"

#include <gtest/gtest.h>

namespace
{
TEST(EarlyConclusion, ConcludeTestNowAtTheHalfwayBreakKeepsTheComputedResult)
{
    const auto problem = sessiontest::runEarlyConclusion(sessiontest::EarlyEnd::atTheHalfwayBreak);
    EXPECT_TRUE(problem.isEmpty()) << problem;
}

TEST(EarlyConclusion, ConcludeTestAfterPartOneKeepsTheComputedResult)
{
    const auto problem = sessiontest::runEarlyConclusion(sessiontest::EarlyEnd::afterPartOne);
    EXPECT_TRUE(problem.isEmpty()) << problem;
}
} // namespace
