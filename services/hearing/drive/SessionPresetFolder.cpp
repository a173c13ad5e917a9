#include "services/hearing/drive/SessionPresetFolder.h"

#include "common/FolderWalk.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>

namespace SessionPresetFolder
{
namespace
{

const juce::String sessionPrefix = "session-";

/** Where the private folder lies: $XDG_RUNTIME_DIR/tessaly, else tessaly-<uid> in the temporary
    folder. */
juce::File privateFolderPath()
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/')
        if (const juce::File folder(juce::String::fromUTF8(runtime)); folder.isDirectory())
            return folder.getChildFile("tessaly");
    return juce::File::getSpecialLocation(juce::File::tempDirectory)
        .getChildFile("tessaly-" + juce::String((int) ::geteuid()));
}

/** Removes the regular files and links in the folder (never what a link points to, never a folder
    in it); how many went. */
int removeFilesIn(const juce::File& folder)
{
    int removed = 0;
    auto listing = FolderWalk::Budget::oneFolder();
    (void) FolderWalk::walk(folder, listing, [&removed](const FolderWalk::Entry& entry) {
        if ((S_ISREG(entry.info.st_mode) || S_ISLNK(entry.info.st_mode))
            && ::unlinkat(entry.folderFd, entry.name, 0) == 0)
            ++removed;
    });
    return removed;
}

/** The session's own folder while the process runs: removed with its files when it ends. */
struct Session
{
    std::mutex lock;
    juce::File folder;
    int fd = -1;

    ~Session() { end(); }

    void end()
    {
        if (fd < 0)
            return;
        removeFilesIn(folder);
        ::rmdir(folder.getFullPathName().toRawUTF8());
        ::close(fd); // lets go of the lock
        fd = -1;
        folder = juce::File();
    }

    /** True while the folder the lock is on still stands at its path. */
    bool stands() const
    {
        struct stat held
        {
        }, now{};
        return fd >= 0 && ::fstat(fd, &held) == 0 && ::lstat(folder.getFullPathName().toRawUTF8(), &now) == 0
               && held.st_dev == now.st_dev && held.st_ino == now.st_ino;
    }
};

Session& session()
{
    static Session instance;
    return instance;
}

/** The folder opened (not following a link) and locked without waiting; -1 when it cannot be, or
    another process holds it (errno EWOULDBLOCK). */
int openLocked(const juce::File& folder)
{
    const int fd = ::open(folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        const int why = errno;
        ::close(fd);
        errno = why;
        return -1;
    }
    return fd;
}
} // namespace

juce::File privateFolder(bool make, Refusal* why)
{
    const auto folder = privateFolderPath();
    const auto path = folder.getFullPathName().toRawUTF8();
    auto refuse = [why](Refusal refusal) {
        if (why != nullptr)
            *why = refusal;
        return juce::File();
    };
    struct stat info
    {};
    if (::lstat(path, &info) != 0)
    {
        if (!make)
            return refuse(Refusal::none);
        if (::mkdir(path, 0700) != 0 && errno != EEXIST)
            return refuse(Refusal::unmade);
        if (::lstat(path, &info) != 0)
            return refuse(Refusal::unmade);
    }
    // Only the listener's own folder that nobody else may enter, never a link to elsewhere.
    if (!S_ISDIR(info.st_mode))
        return refuse(Refusal::notAFolder);
    if (info.st_uid != ::geteuid())
        return refuse(Refusal::anotherUsers);
    if ((info.st_mode & 0077) != 0)
        return refuse(Refusal::openToOthers);
    if (why != nullptr)
        *why = Refusal::none;
    return folder;
}

Folder forThisSession()
{
    auto& s = session();
    const std::lock_guard<std::mutex> guard(s.lock);
    Folder made;
    made.privateFolder = privateFolderPath();
    if (s.stands() && s.folder.getParentDirectory() == made.privateFolder)
    {
        made.folder = s.folder;
        return made;
    }
    s.end();
    const auto parent = privateFolder(true, &made.why);
    if (parent == juce::File())
        return made;
    const auto folder = parent.getChildFile(sessionPrefix + juce::String((int) ::getpid()));
    for (int attempt = 0; attempt < 20; ++attempt)
    {
        if (::mkdir(folder.getFullPathName().toRawUTF8(), 0700) != 0 && errno != EEXIST)
            break;
        s.fd = openLocked(folder);
        s.folder = folder;
        if (s.fd < 0)
        {
            // A start clearing stale folders holds it for a moment, then removes it.
            juce::Thread::sleep(2);
            continue;
        }
        struct stat info
        {};
        if (s.stands() && ::fstat(s.fd, &info) == 0 && info.st_uid == ::geteuid() && (info.st_mode & 0077) == 0)
        {
            removeFilesIn(folder); // of an earlier process of the same number, killed
            made.folder = folder;
            return made;
        }
        ::close(s.fd);
        s.fd = -1;
    }
    s.folder = juce::File();
    made.why = Refusal::unmade;
    return made;
}

void endThisSession()
{
    auto& s = session();
    const std::lock_guard<std::mutex> guard(s.lock);
    s.end();
}

int clearStale()
{
    const auto parent = privateFolder(false);
    if (parent == juce::File())
        return 0;
    const auto own = [] {
        auto& s = session();
        const std::lock_guard<std::mutex> guard(s.lock);
        return s.folder;
    }();
    int removed = 0;
    auto listing = FolderWalk::Budget::oneFolder();
    (void) FolderWalk::walk(parent, listing, [&](const FolderWalk::Entry& entry) {
        const auto& file = entry.file;
        const auto name = file.getFileName();
        if (S_ISDIR(entry.info.st_mode) && name.startsWith(sessionPrefix) && file != own)
        {
            // A session that still runs holds its lock: only a folder nobody holds goes.
            const int fd = openLocked(file);
            if (fd < 0)
                return;
            removed += removeFilesIn(file);
            ::unlinkat(entry.folderFd, entry.name, AT_REMOVEDIR);
            ::close(fd);
        }
        else if (S_ISREG(entry.info.st_mode) && name.matchesWildcard("* [id=*].xml", false)
                 && ::unlinkat(entry.folderFd, entry.name, 0) == 0)
            ++removed; // a personal preset an earlier version left here
    });
    return removed;
}
} // namespace SessionPresetFolder
