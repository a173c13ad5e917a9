#pragma once
// A child process of the test, forked, that does its part (names itself, takes a lock, writes a
// record) and then waits to be ended; the test goes on once the child has done its part. Ended
// (SIGKILL) and reaped at the latest when the object goes.

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace tessaly::test
{
class ForkedChild
{
public:
    // part runs in the child: only calls that are safe between fork and exec (the test has
    // threads); it returns false when the child could not do it, and the child then exits.
    template <typename Part>
    explicit ForkedChild(Part part)
    {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        pid = ::fork();
        if (pid == 0)
        {
            ::close(ready[0]);
            if (!part() || ::write(ready[1], "x", 1) != 1)
                ::_exit(1);
            for (;;)
                ::pause();
        }
        char got = 0;
        ::close(ready[1]);
        EXPECT_EQ(::read(ready[0], &got, 1), 1) << "the child did not do its part";
        ::close(ready[0]);
    }

    ForkedChild(const ForkedChild&) = delete;
    ForkedChild& operator=(const ForkedChild&) = delete;
    ~ForkedChild() { end(); }

    /** Ends the child and reaps it. */
    void end()
    {
        if (pid <= 0)
            return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        pid = 0;
    }

    /** Ends the child and leaves it unreaped (a zombie) until end(). */
    void endWithoutReaping()
    {
        if (pid <= 0)
            return;
        ::kill(pid, SIGKILL);
        siginfo_t info{};
        ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
    }

    pid_t pid = 0;
};
} // namespace tessaly::test
