// A process told from a later one given its number: its start is read from the kernel's own
// record of it whatever its name holds (blanks, brackets), later processes start later, and a
// process that ended (reaped or not) has no start; a number no process holds does not run.

#include "common/ProcessIdentity.h"
#include "tests/support/ForkedChild.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace
{
using tessaly::test::ForkedChild;

// A child that names itself and waits for its end.
ForkedChild namedChild(const char* name)
{
    return ForkedChild([name] { return ::prctl(PR_SET_NAME, name) == 0; });
}
} // namespace

TEST(ProcessIdentity, TellsAProcessFromALaterOneWhateverItsNameHolds)
{
    const auto own = ProcessIdentity::startOf(static_cast<int>(::getpid()));
    EXPECT_GT(own, 0);
    EXPECT_TRUE(ProcessIdentity::runs(static_cast<int>(::getpid())));

    // Names that would shift the fields of a reading that splits at the first ")" or counts the
    // blank after the name as a field.
    for (const char* name : {"plain", "a) b (c", "x ) ) y", " "})
    {
        SCOPED_TRACE(name);
        const auto earlier = namedChild("earlier");
        std::this_thread::sleep_for(std::chrono::milliseconds(60)); // a few of the kernel's ticks
        const auto later = namedChild(name);
        ASSERT_GT(earlier.pid, 0);
        ASSERT_GT(later.pid, 0);
        const auto first = ProcessIdentity::startOf(earlier.pid);
        const auto second = ProcessIdentity::startOf(later.pid);
        EXPECT_GE(first, own);
        EXPECT_GT(second, first);
        EXPECT_TRUE(ProcessIdentity::runs(later.pid));
    }
}

TEST(ProcessIdentity, AProcessThatEndedHasNoStart)
{
    auto child = namedChild("ending");
    ASSERT_GT(child.pid, 0);
    const int pid = child.pid;
    child.endWithoutReaping();
    EXPECT_EQ(ProcessIdentity::startOf(pid), -1) << "an ended process waiting to be reaped";
    child.end();
    EXPECT_EQ(ProcessIdentity::startOf(pid), -1);
    EXPECT_FALSE(ProcessIdentity::runs(pid));
    for (const int none : {0, -1})
    {
        EXPECT_EQ(ProcessIdentity::startOf(none), -1);
        EXPECT_FALSE(ProcessIdentity::runs(none));
    }
    EXPECT_FALSE(ProcessIdentity::bootId().isEmpty());
    EXPECT_FALSE(ProcessIdentity::hostName().isEmpty());
}
