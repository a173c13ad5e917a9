/*
 * Turns SIGTERM, SIGINT and SIGHUP into ordinary calls on JUCE's event loop. The handler only
 * writes the signal's number as one byte into a pipe; the loop then runs drain, which passes each
 * byte to the callback, free of the limits on what a signal handler may call. A read end of 0 or
 * more marks the whole as installed.
 */
#include "app/standalone/QuitSignals.h"

#include <juce_events/juce_events.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace QuitSignals
{
namespace
{
constexpr std::array<int, 3> handledSignals{SIGTERM, SIGINT, SIGHUP};

// The pipe's ends; the write end is the only thing the handler touches.
volatile sig_atomic_t writeEnd = -1;
int readEnd = -1;
std::function<void(int)> callback;

extern "C" void onQuitSignal(int signal)
{
    // The write may change errno under the code the signal interrupted.
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signal);
    if (writeEnd >= 0)
    {
        [[maybe_unused]] const auto written = ::write(writeEnd, &byte, 1); // a full pipe drops it
    }
    errno = savedErrno;
}

void drain(int fd)
{
    unsigned char bytes[32];
    for (;;)
    {
        const auto got = ::read(fd, bytes, sizeof(bytes));
        if (got < 0 && errno == EINTR)
            continue;
        // The pipe does not block, so an empty one ends the loop here with an error.
        if (got <= 0)
            return;
        for (ssize_t i = 0; i < got; ++i)
            if (callback)
                callback(static_cast<int>(bytes[i]));
    }
}
}

bool install(std::function<void(int signal)> onSignal)
{
    if (readEnd >= 0)
        return false;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    readEnd = ends[0];
    writeEnd = ends[1];
    callback = std::move(onSignal);
    juce::LinuxEventLoop::registerFdCallback(readEnd, [](int fd) { drain(fd); });

    // The handlers go in last, once the pipe and callback are ready for a first signal.
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    bool all = true;
    // sigaction stands before the && so that a failure does not skip the remaining signals.
    for (const int signal : handledSignals)
        all = ::sigaction(signal, &action, nullptr) == 0 && all;
    return all;
}

void uninstall()
{
    if (readEnd < 0)
        return;
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signal : handledSignals)
        ::sigaction(signal, &action, nullptr);
    juce::LinuxEventLoop::unregisterFdCallback(readEnd);
    const int write = writeEnd;
    // Cleared before the close, so the handler cannot write to a closed or reused descriptor.
    writeEnd = -1;
    ::close(write);
    ::close(readEnd);
    readEnd = -1;
    callback = nullptr;
}

bool installed()
{
    return readEnd >= 0;
}
}
