// A process told from a later one given its number: its start is read from the kernel's own
// record of it whatever its name holds (blanks, brackets), later processes start later, and a
// process that ended (reaped or not) has no start; a number no process holds does not run.

#include "common/ProcessIdentity.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace
{
// A child that names itself and waits for its end; killed and reaped when the case is done.
struct Child
{
    explicit Child(const char* name)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        pid = ::fork();
        if (pid == 0)
        {
            ::prctl(PR_SET_NAME, name);
            ::close(ready[0]);
            (void) ::write(ready[1], "x", 1);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char got = 0;
        (void) ::read(ready[0], &got, 1);
        ::close(ready[0]);
    }
    ~Child() { reap(); }
    void endWithoutReaping()
    {
        ::kill(pid, SIGKILL);
        // Until the parent reaps it, the ended child stays as a zombie.
        for (int i = 0; i < 200; ++i)
        {
            siginfo_t info{};
            if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) == 0 && info.si_pid == pid)
                return;
        }
    }
    void reap()
    {
        if (pid <= 0)
            return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        pid = 0;
    }
    pid_t pid = 0;
};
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
        Child earlier("earlier");
        std::this_thread::sleep_for(std::chrono::milliseconds(60)); // a few of the kernel's ticks
        Child later(name);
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
    Child child("ending");
    ASSERT_GT(child.pid, 0);
    const int pid = child.pid;
    child.endWithoutReaping();
    EXPECT_EQ(ProcessIdentity::startOf(pid), -1) << "an ended process waiting to be reaped";
    child.reap();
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
