/*
 * Hands web addresses, files and folders to a helper program, and keeps the process-wide choice of
 * which opener is used. Each request is checked first, then goes through launch, which spawns the
 * program and leaves the wait for its exit to a detached thread. True therefore means only that
 * the program was started. The installed default is a plain pointer without a lock, so swaps and
 * lookups must not overlap on different threads.
 */
#include "common/XdgExternalOpener.h"

#include "common/DetachedThread.h"
#include "common/SpawnAttributes.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
// Not owned; null means that getDefault falls back to system().
ExternalOpener* installedDefault = nullptr;
}

ExternalOpener& ExternalOpener::system()
{
    static XdgExternalOpener opener;
    return opener;
}

ExternalOpener& ExternalOpener::getDefault()
{
    return installedDefault != nullptr ? *installedDefault : system();
}

// Scopes nest like a stack: each one remembers the opener it replaced, so they must end in reverse
// order, and the opener must outlive its scope.
ExternalOpener::ScopedDefault::ScopedDefault(ExternalOpener& opener) : previous(installedDefault)
{
    installedDefault = &opener;
}

ExternalOpener::ScopedDefault::~ScopedDefault()
{
    installedDefault = previous;
}

XdgExternalOpener::XdgExternalOpener(juce::String programName) : program(std::move(programName)) {}

namespace
{
// Every blank, control, invisible and direction-changing character of Unicode: an address
// holding one shows as something other than what it opens.
bool isHiddenOrBlank(juce::juce_wchar c)
{
    return c <= 0x20 || (c >= 0x7f && c <= 0xa0) || c == 0xad || c == 0x1680 || c == 0x180e
           || (c >= 0x2000 && c <= 0x200f) || (c >= 0x2028 && c <= 0x202f) || (c >= 0x205f && c <= 0x206f)
           || c == 0x3000 || c == 0xfeff || (c >= 0xfff9 && c <= 0xfffb) || c == 0xfffe || c == 0xffff;
}
} // namespace

bool ExternalOpener::isOpenableWebAddress(const juce::String& address)
{
    for (auto p = address.getCharPointer(); !p.isEmpty(); ++p)
        if (isHiddenOrBlank(*p))
            return false;

    juce::String rest;
    if (address.startsWithIgnoreCase("https://"))
        rest = address.substring(8);
    else if (address.startsWithIgnoreCase("http://"))
        rest = address.substring(7);
    else
        return false;
    return rest.isNotEmpty() && !rest.startsWithChar('/');
}

bool XdgExternalOpener::openUrl(const juce::String& address)
{
    return isOpenableWebAddress(address) && launch(program.toRawUTF8(), address);
}

bool XdgExternalOpener::openFile(const juce::File& file)
{
    // An absolute path starts with "/", so xdg-open never reads it as an option.
    return file.existsAsFile() && launch(program.toRawUTF8(), file.getFullPathName());
}

bool XdgExternalOpener::revealFile(const juce::File& file)
{
    // The argument is the parent folder, for a folder as well as for a file.
    return file.exists() && launch(program.toRawUTF8(), file.getParentDirectory().getFullPathName());
}

bool XdgExternalOpener::launch(const char* program, const juce::String& argument)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    const SpawnAttributes attributes;
    const juce::String programName(program);
    // The array borrows both strings' buffers, so programName and argument must live until the
    // spawn call has returned.
    char* argv[] = {const_cast<char*>(programName.toRawUTF8()), const_cast<char*>(argument.toRawUTF8()), nullptr};

    pid_t pid = 0;
    // posix_spawnp returns the error number itself, so errno is not consulted here.
    const int spawned = posix_spawnp(&pid, program, &actions, attributes.get(), argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;

    // Without a thread for the wait, the child is reaped when this process ends.
    DetachedThread::launch([pid] {
        // A signal may interrupt the wait before the child has ended, hence the retry.
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR)
        {
        }
    });
    return true;
}
