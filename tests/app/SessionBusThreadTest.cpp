// The session bus's thread, which the program starts beside the audio for the media keys, the
// now-playing publisher and the secret store, runs below the audio as the task pools do: the hook
// the registration installs lowers it and names it before it runs anything else.

#include "common/ThreadPriority.h"
#include "common/linux/SessionBus.h"
#include "tests/support/PrivateServices.h"
#include "tests/support/ThreadTable.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

TEST(SessionBusThread, RunsAtTheBackgroundNiceValueUnderAName)
{
    tessaly::test::PrivateSessionBus daemon;
    ASSERT_TRUE(daemon.isRunning());
    auto bus = SessionBus::connect(daemon.address);
    ASSERT_NE(bus, nullptr);
    std::atomic<long> tid{0};
    ASSERT_TRUE(bus->runAndWait([&tid] { tid = static_cast<long>(syscall(SYS_gettid)); }, 5000));
    const auto thread = tessaly::test::readThread(tid.load());
    EXPECT_EQ(thread.name, "Session bus");
    EXPECT_EQ(thread.policy, SCHED_OTHER);
    EXPECT_EQ(thread.nice, std::min(19, tessaly::test::processNice()
                                            + ThreadPriority::niceOffset(ThreadPriority::Kind::background)));
}
