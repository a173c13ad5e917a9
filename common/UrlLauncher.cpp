#include "common/UrlLauncher.h"

#include <cerrno>
#include <cstdlib>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#if __has_include(<linux/close_range.h>)
 #include <linux/close_range.h>
#endif

namespace
{
UrlLauncher* installed = nullptr;

/** The program's path: as given when it holds a "/", else the first executable file of that name
    in a PATH folder; empty when there is none. */
std::string resolveProgram(const juce::String& program)
{
    if (program.containsChar('/'))
        return program.toStdString();
    const auto* path = std::getenv("PATH");
    for (const auto& folder : juce::StringArray::fromTokens(path != nullptr ? path : "/usr/bin:/bin", ":", {}))
    {
        if (folder.isEmpty())
            continue;
        const auto candidate = (folder + "/" + program).toStdString();
        if (::access(candidate.c_str(), X_OK) == 0 && juce::File(candidate).existsAsFile())
            return candidate;
    }
    return {};
}

void writeErrno(int fd)
{
    const int error = errno;
    [[maybe_unused]] const auto written = ::write(fd, &error, sizeof error);
}

/** In the forked grandchild: only async-signal-safe calls from here to exec. */
[[noreturn]] void execDetached(const char* program, char* const argv[], int devNull, int errorPipe)
{
    ::setsid();
    ::dup2(devNull, STDIN_FILENO);
    ::dup2(devNull, STDOUT_FILENO);
    ::dup2(devNull, STDERR_FILENO);
#ifdef CLOSE_RANGE_CLOEXEC
    // Nothing of this process's beyond the standard streams reaches the opened program.
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
#endif
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    ::signal(SIGCHLD, SIG_DFL);
    ::execv(program, argv);
    writeErrno(errorPipe);
    ::_exit(127);
}
} // namespace

UrlLauncher& UrlLauncher::getDefault()
{
    static XdgOpenUrlLauncher system;
    return installed != nullptr ? *installed : system;
}

UrlLauncher::ScopedDefault::ScopedDefault(UrlLauncher& launcher) : previous(installed)
{
    installed = &launcher;
}

UrlLauncher::ScopedDefault::~ScopedDefault()
{
    installed = previous;
}

bool UrlLauncher::isAcceptable(const juce::String& address)
{
    if (address.isEmpty() || address.startsWithChar('-'))
        return false;
    for (auto p = address.getCharPointer(); !p.isEmpty(); ++p)
        if (*p < 0x20 || *p == 0x7f)
            return false;
    return true;
}

XdgOpenUrlLauncher::XdgOpenUrlLauncher(juce::String programName) : program(std::move(programName)) {}

bool XdgOpenUrlLauncher::open(const juce::String& address)
{
    if (!isAcceptable(address))
        return false;
    const auto path = resolveProgram(program);
    if (path.empty())
        return false;

    std::string argument = address.toStdString();
    char* const argv[] = {const_cast<char*>(path.c_str()), argument.data(), nullptr};

    int errorPipe[2];
    if (::pipe2(errorPipe, O_CLOEXEC) != 0)
        return false;
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (devNull < 0)
    {
        ::close(errorPipe[0]);
        ::close(errorPipe[1]);
        return false;
    }

    // Fork twice: the middle child starts the opener and ends at once, so the opener belongs to
    // the init process and never waits here as a zombie. A failed exec reports its errno through
    // the pipe, whose write end otherwise closes at the exec.
    const pid_t middle = ::fork();
    if (middle == 0)
    {
        const pid_t opener = ::fork();
        if (opener == 0)
            execDetached(path.c_str(), argv, devNull, errorPipe[1]);
        if (opener < 0)
            writeErrno(errorPipe[1]);
        ::_exit(0);
    }

    ::close(errorPipe[1]);
    ::close(devNull);
    if (middle < 0)
    {
        ::close(errorPipe[0]);
        return false;
    }

    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR)
    {
    }

    int childError = 0;
    ssize_t got = 0;
    do
        got = ::read(errorPipe[0], &childError, sizeof childError);
    while (got < 0 && errno == EINTR);
    ::close(errorPipe[0]);
    return got == 0;
}
