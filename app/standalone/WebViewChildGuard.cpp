#include "app/standalone/WebViewChildGuard.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>

namespace WebViewChildGuard
{
namespace
{
constexpr const char* childFlag = "--juce-gtkwebkitfork-child";

// Waits for the command pipe to be hung up (or to go bad) and ends the process then. Only system
// calls: the process's main thread may be inside JUCE's read loop, which never returns.
void* watchPipe(void* argument)
{
    const int fd = static_cast<int>(reinterpret_cast<std::intptr_t>(argument));
    for (;;)
    {
        pollfd watched{fd, 0, 0}; // no events asked: only a hang-up or an error wakes it
        const int result = ::poll(&watched, 1, -1);
        if (result < 0 && errno == EINTR)
            continue;
        if (result < 0 || (watched.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
            ::_exit(0);
    }
}

bool pipeHungUp(int fd)
{
    pollfd watched{fd, 0, 0};
    return ::poll(&watched, 1, 0) > 0 && (watched.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}
}

void guardChild(int commandFd)
{
    // First the request, then the look: a parent that ends after the request kills the child; one
    // that had ended before it is no longer the child's parent.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (const char* expected = std::getenv(parentVariable); expected != nullptr && *expected != '\0')
        if (std::strtol(expected, nullptr, 10) != static_cast<long>(::getppid()))
            ::_exit(0);
    if (commandFd < 0 || ::fcntl(commandFd, F_GETFD) < 0 || pipeHungUp(commandFd))
        ::_exit(0);

    pthread_t watcher;
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) != 0)
        return;
    ::pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    ::pthread_attr_setstacksize(&attributes, 64 * 1024);
    ::pthread_create(&watcher, &attributes, watchPipe, reinterpret_cast<void*>(static_cast<std::intptr_t>(commandFd)));
    ::pthread_attr_destroy(&attributes);
}

void atProgramStart(int argc, const char* const* argv)
{
    if (argc >= 3 && argv[1] != nullptr && std::strcmp(argv[1], childFlag) == 0)
    {
        char* end = nullptr;
        const long fd = std::strtol(argv[2], &end, 10);
        guardChild(end != argv[2] && *end == '\0' ? static_cast<int>(fd) : -1);
        return;
    }
    const auto pid = std::to_string(static_cast<long>(::getpid()));
    ::setenv(parentVariable, pid.c_str(), 1);
}
}
