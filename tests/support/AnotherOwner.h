#pragma once
// Files and folders of another owner, made the way the user who runs the tests can make them.
//
// Root hands one to "nobody" (65534) with chown, and takes it back the same way. An ordinary user
// may not: a test that needs one says so at its start (TESSALY_TEST_WITH_ANOTHER_OWNER) and then
// runs once more, on its own, in a user namespace of its own where that user is root (unshare
// --map-root-user --mount), its temporary folder a tmpfs of that namespace's own. There a file or
// a folder is handed over by an id-mapped mount of itself onto itself, through a user namespace
// that maps none of the user's ids: its owner shows as 65534, and nothing in the namespace may
// read or write in it past its mode, just as an ordinary user meets root's files. The test's
// outcome is the outcome of that run. Where neither can be done (no user namespaces, or a kernel
// whose tmpfs takes no id-mapped mount: Linux 6.3 and later do), the test is skipped, saying why.
// A test that needs only root's power over a mount namespace of its own (a home of its own in
// place of the user's) runs again there the same way (TESSALY_TEST_IN_OWN_NAMESPACE).

#include "tests/support/PrivateServices.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/mount.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <vector>

namespace tessaly::test
{
constexpr uid_t anotherOwnerId = 65534;
/** Set ("1") in the run of a test inside its own user namespace. */
constexpr const char* ownNamespaceVariable = "TESSALY_TEST_OWN_NAMESPACE";

/** True in the run of a test inside its own user namespace. */
inline bool inOwnNamespace()
{
    const char* value = std::getenv(ownNamespaceVariable);
    return value != nullptr && std::strcmp(value, "1") == 0;
}

namespace anotherowner
{
inline std::string errorText(int error)
{
    return std::strerror(error);
}

/** Why the namespace's temporary folder is not a tmpfs of its own (empty when it is). */
inline std::string& privateTemporaryFolderError()
{
    static std::string why;
    return why;
}

/** In the run inside the namespace, before main (and before any fixture makes a folder): a tmpfs
    of the namespace's own on the temporary folder, where files can be id-mapped. */
inline bool mountPrivateTemporaryFolder()
{
    if (!inOwnNamespace())
        return false;
    const char* folder = std::getenv("TMPDIR");
    if (folder == nullptr || *folder != '/')
    {
        privateTemporaryFolderError() = "no TMPDIR was given";
        return false;
    }
    if (::syscall(SYS_mount, "tessaly-tmp", folder, "tmpfs", 0UL, "mode=0700") != 0)
    {
        privateTemporaryFolderError() = std::string("mount tmpfs on ") + folder + ": " + errorText(errno);
        return false;
    }
    return true;
}
inline const bool privateTemporaryFolder = mountPrivateTemporaryFolder();

inline bool writeText(const std::string& path, const std::string& text)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    return ::close(fd) == 0 && written;
}

/** A user namespace that maps none of this namespace's ids (its id 1 stands for this one's root):
    the mapping of the id-mapped mounts. Made once; -1 when it cannot be, errno saying why. */
inline int foreignUserNamespace()
{
    static const int fd = [] {
        int ready[2], hold[2];
        if (::pipe2(ready, O_CLOEXEC) != 0)
            return -1;
        if (::pipe2(hold, O_CLOEXEC) != 0)
            return -1;
        const pid_t child = ::fork();
        if (child < 0)
            return -1;
        if (child == 0)
        {
            // Only calls that are safe between fork and exec: this process has threads.
            ::close(ready[0]);
            ::close(hold[1]);
            char made = ::unshare(CLONE_NEWUSER) == 0 ? 1 : 0;
            (void) !::write(ready[1], &made, 1);
            (void) !::read(hold[0], &made, 1); // until the parent has taken the namespace
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(hold[0]);
        char made = 0;
        const bool told = ::read(ready[0], &made, 1) == 1;
        int result = -1, error = EPERM;
        if (told && made == 1)
        {
            const auto proc = "/proc/" + std::to_string(child) + "/";
            if (writeText(proc + "uid_map", "1 0 1\n") && writeText(proc + "setgroups", "deny")
                && writeText(proc + "gid_map", "1 0 1\n"))
                result = ::open((proc + "ns/user").c_str(), O_RDONLY | O_CLOEXEC);
            error = errno;
        }
        ::close(hold[1]);
        ::close(ready[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        errno = error;
        return result;
    }();
    return fd;
}

/** The paths handed over in the namespace (each an id-mapped mount of itself). */
struct Mounts
{
    std::mutex lock;
    std::vector<std::string> paths;

    static Mounts& get()
    {
        static Mounts instance;
        return instance;
    }
};

/** An id-mapped mount of the path onto itself; false with errno when it cannot be made. */
inline bool mountAsAnotherOwners(const std::string& path)
{
    const int userNamespace = foreignUserNamespace();
    if (userNamespace < 0)
        return false;
    const int tree =
        static_cast<int>(::syscall(SYS_open_tree, AT_FDCWD, path.c_str(), OPEN_TREE_CLONE | OPEN_TREE_CLOEXEC));
    if (tree < 0)
        return false;
    mount_attr attributes{};
    attributes.attr_set = MOUNT_ATTR_IDMAP;
    attributes.userns_fd = static_cast<__u64>(userNamespace);
    const bool mounted = ::syscall(SYS_mount_setattr, tree, "", AT_EMPTY_PATH, &attributes, sizeof attributes) == 0
                         && ::syscall(SYS_move_mount, tree, "", AT_FDCWD, path.c_str(), MOVE_MOUNT_F_EMPTY_PATH) == 0;
    const int error = errno;
    ::close(tree);
    errno = error;
    if (mounted)
    {
        auto& mounts = Mounts::get();
        const std::lock_guard<std::mutex> guard(mounts.lock);
        mounts.paths.push_back(path);
    }
    return mounted;
}

/** Takes the id-mapped mounts at and below the path away again, the latest first. */
inline bool unmountWithin(const std::string& path)
{
    auto& mounts = Mounts::get();
    const std::lock_guard<std::mutex> guard(mounts.lock);
    bool all = true;
    for (size_t i = mounts.paths.size(); i-- > 0;)
    {
        const auto& mounted = mounts.paths[i];
        const bool within = mounted == path
                            || (mounted.size() > path.size() && mounted.compare(0, path.size(), path) == 0
                                && mounted[path.size()] == '/');
        if (!within)
            continue;
        all = ::syscall(SYS_umount2, mounted.c_str(), 2 /* MNT_DETACH */) == 0 && all;
        mounts.paths.erase(mounts.paths.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return all;
}

/** This namespace's root as the ids outside it (the line "0 <id> 1" of the map); -1 outside a
    namespace of that form. */
inline long outerIdOfRoot(const char* map)
{
    std::ifstream in(map);
    long inside = -1, outside = -1, count = 0;
    if (!(in >> inside >> outside >> count) || inside != 0 || count != 1)
        return -1;
    return outside;
}
} // namespace anotherowner

/** Hands the file or folder to another owner, with the mode given (set first). */
inline bool giveToAnotherOwner(const juce::File& file, mode_t mode)
{
    const auto path = file.getFullPathName().toStdString();
    if (!inOwnNamespace())
        return ::chown(path.c_str(), anotherOwnerId, anotherOwnerId) == 0 && ::chmod(path.c_str(), mode) == 0;
    return ::chmod(path.c_str(), mode) == 0 && anotherowner::mountAsAnotherOwners(path);
}

/** Gives the file or folder back to the user who runs the test. */
inline bool takeBackFromAnotherOwner(const juce::File& file)
{
    const auto path = file.getFullPathName().toStdString();
    if (!inOwnNamespace())
        return ::chown(path.c_str(), ::getuid(), ::getgid()) == 0;
    return anotherowner::unmountWithin(path);
}

/** Before what holds files of another owner is removed: in the namespace, the mounts that hand
    them over at and below the folder go first (a mount point cannot be removed). Nothing to do
    for root. */
inline bool takeBackEverythingWithin(const juce::File& folder)
{
    return !inOwnNamespace() || anotherowner::unmountWithin(folder.getFullPathName().toStdString());
}

/** Where a test that needs files of another owner, or a namespace of its own, runs, as
    prepareOwnNamespace found it. */
struct AnotherOwnerRun
{
    enum class Outcome
    {
        here,        // this process can make them: the test goes on
        skipped,     // nothing can: why
        passedThere, // it ran in a namespace of its own, and passed there: what it printed
        failedThere  // it ran there and failed: what it printed
    };
    Outcome outcome = Outcome::here;
    std::string words;
};

/** As root, or in the test's own namespace (where an id-mapped mount can be made, when the test
    needs files of another owner): here. As an ordinary user: runs the test again in a user
    namespace of its own and says how it went. */
inline AnotherOwnerRun prepareOwnNamespace(bool needsAnotherOwner)
{
    using Outcome = AnotherOwnerRun::Outcome;
    if (inOwnNamespace())
    {
        if (!anotherowner::privateTemporaryFolder)
            return {Outcome::skipped,
                    "no tmpfs of the test's own namespace: " + anotherowner::privateTemporaryFolderError()};
        if (!needsAnotherOwner)
            return {Outcome::here, {}};
        const auto probe = juce::File::getSpecialLocation(juce::File::tempDirectory)
                               .getChildFile("another_owner_probe_" + juce::Uuid().toString());
        bool handed = probe.replaceWithText("probe") && giveToAnotherOwner(probe, 0600);
        const auto why = anotherowner::errorText(errno);
        struct stat info
        {};
        handed = handed && ::stat(probe.getFullPathName().toRawUTF8(), &info) == 0 && info.st_uid == anotherOwnerId;
        takeBackFromAnotherOwner(probe);
        probe.deleteFile();
        if (!handed)
            return {Outcome::skipped, "this kernel makes no id-mapped mount of a tmpfs (Linux 6.3 and later do), so "
                                      "no file of another owner can be made by this user: "
                                          + why};
        return {Outcome::here, {}};
    }
    if (::geteuid() == 0)
        return {Outcome::here, {}};

    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();
    char self[4096] = {};
    if (::readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
        return {Outcome::skipped, "this test program cannot find itself to run again in a user namespace"};
    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getChildFile("tessaly_own_namespace_" + juce::Uuid().toString());
    if (!folder.createDirectory().wasOk())
        return {Outcome::skipped, "no temporary folder for the run in a user namespace"};
    const auto run =
        runProgramWith({"unshare", "--map-root-user", "--mount", "--propagation", "private", "--", self,
                        "--gtest_filter=" + name, "--gtest_color=no"},
                       {{ownNamespaceVariable, "1"}, {"TMPDIR", folder.getFullPathName().toStdString()}}, 540000);
    folder.deleteRecursively();
    const auto said = run.output + run.errors;
    if (said.find("[ RUN      ] " + name) == std::string::npos)
        return {Outcome::skipped,
                "this test needs root or a user namespace of its own, and none could be made: " + said};
    if (run.finished && run.exitCode == 0 && said.find("[  SKIPPED ] " + name) != std::string::npos)
    {
        // The words of the run's skip: the lines after "Skipped".
        const auto from = said.find("Skipped\n");
        const auto to = said.find("[  SKIPPED ]");
        return {Outcome::skipped, from != std::string::npos && from < to ? said.substr(from + 8, to - from - 8) : said};
    }
    if (run.finished && run.exitCode == 0 && said.find("[       OK ] " + name) != std::string::npos)
        return {Outcome::passedThere, said};
    return {Outcome::failedThere, "the run in a user namespace of its own failed:\n" + said};
}
} // namespace tessaly::test

/** Runs the test where the outcome of prepareOwnNamespace says, or reports how it went there. */
#define TESSALY_TEST_RUN_IN_OWN_NAMESPACE_IF_NEEDED(needsAnotherOwner)                                                 \
    do                                                                                                                 \
    {                                                                                                                  \
        const auto ownNamespaceRun = ::tessaly::test::prepareOwnNamespace(needsAnotherOwner);                          \
        switch (ownNamespaceRun.outcome)                                                                               \
        {                                                                                                              \
            case ::tessaly::test::AnotherOwnerRun::Outcome::here: break;                                               \
            case ::tessaly::test::AnotherOwnerRun::Outcome::skipped: GTEST_SKIP() << ownNamespaceRun.words;            \
            case ::tessaly::test::AnotherOwnerRun::Outcome::passedThere:                                               \
                std::cout << "passed in a user namespace of its own:\n" << ownNamespaceRun.words << std::endl;         \
                return;                                                                                                \
            case ::tessaly::test::AnotherOwnerRun::Outcome::failedThere: FAIL() << ownNamespaceRun.words;              \
        }                                                                                                              \
    } while (false)

/** At the start of a test that needs files or folders of another owner (giveToAnotherOwner): as
    an ordinary user the test runs again in a user namespace of its own, and this run reports its
    outcome; where no way is open it is skipped, saying why. */
#define TESSALY_TEST_WITH_ANOTHER_OWNER() TESSALY_TEST_RUN_IN_OWN_NAMESPACE_IF_NEEDED(true)

/** At the start of a test that needs root's power over its own mount namespace only (a home of
    its own in place of the user's): as TESSALY_TEST_WITH_ANOTHER_OWNER, without id-mapped mounts. */
#define TESSALY_TEST_IN_OWN_NAMESPACE() TESSALY_TEST_RUN_IN_OWN_NAMESPACE_IF_NEEDED(false)
