#pragma once
// Limits the size of every file this process writes, for its lifetime, as a full disk would:
// writes past the limit stop short (for root as well), without the signal that would end the
// process. Restores the previous limit and signal handling after.

#include <csignal>
#include <sys/resource.h>

namespace tessaly::test
{
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &saved);
        rlimit limited = saved;
        limited.rlim_cur = bytes;
        active = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }

    ~ScopedFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
    }

    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

    /** The limit was set. */
    bool active = false;

private:
    rlimit saved{};
    void (*oldHandler)(int) = nullptr;
};
} // namespace tessaly::test
