#pragma once
// An ordinary user, not root, with a fresh home, for starting the built programs as a user starts
// them: in the user's own login environment (HOME and the rest as the system's user table gives
// them), with no variable that moves the home.
//
// - When the tests run as root (as CI does): a throwaway user made for the test with useradd, its
//   home in a temporary folder, and removed with userdel afterwards. The programs run as that user
//   through setpriv, with its groups and an environment reset as at a login.
// - When they run as an ordinary user: the test's run in a user namespace of its own
//   (TESSALY_TEST_IN_OWN_NAMESPACE, tests/support/AnotherOwner.h), where a tmpfs stands in place of the user's own home, at
//   its own path, so that nothing of the real home is read or written; the programs run as the
//   user itself, through a user namespace inside that maps the user to its own id (no capability,
//   its own uid, root's files seen as another's).
//
// A start with sudo: the program run as root in that user's home. As root that is root itself; in
// the namespace it is the namespace's root, and what that start made or replaced is then handed to
// another owner (tests/support/AnotherOwner.h), as root's files are another's to the user.

#include "tests/support/AnotherOwner.h"
#include "tests/support/RunProgram.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace tessaly::test
{
class OrdinaryUser
{
public:
    /** The programs and files the user's runs need: in the namespace, those that lie in the home the
        tmpfs hides (a checkout in the developer's own home) are copied out first (reachable()). */
    explicit OrdinaryUser(const juce::StringArray& needed = {})
    {
        if (inOwnNamespace())
            inNamespace(needed);
        else if (::geteuid() == 0)
            throwaway();
        else
            whyNot = "neither root nor in a user namespace of its own (TESSALY_TEST_IN_OWN_NAMESPACE)";
    }

    ~OrdinaryUser()
    {
        if (madeUser)
            removeUser();
        if (mountedHome)
        {
            takeBackEverythingWithin(home);
            ::syscall(SYS_umount2, home.getFullPathName().toRawUTF8(), 2 /* MNT_DETACH */);
        }
        if (folder != juce::File())
            folder.deleteRecursively();
    }

    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;

    /** Whether the user can run the programs: neither `whyNot` (the test cannot run where it is)
        nor `failure` (the fixture itself failed). */
    bool ready() const { return whyNot.empty() && failure.empty(); }

    /** Runs the command as the user, in its home, with the variables given. */
    RunResult asUser(const juce::StringArray& command, const std::map<juce::String, juce::String>& variables = {},
                     int timeoutMs = 120000) const
    {
        juce::StringArray words;
        if (inOwnNamespace())
            words.addArray({"unshare", "--map-user=" + juce::String(outerUid), "--map-group=" + juce::String(outerGid),
                            "--", "env", "-i", "HOME=" + home.getFullPathName(), "USER=" + name, "LOGNAME=" + name,
                            "SHELL=" + shell, "PATH=" + path});
        else
            words.addArray({"setpriv", "--reuid=" + juce::String(uid), "--regid=" + juce::String(gid), "--init-groups",
                            "--reset-env", "--", "env"});
        return runProgram(withVariables(words, variables, command), timeoutMs);
    }

    /** Runs the command as root in the user's home (a start with sudo that keeps HOME). In the
        namespace, what it made or replaced in the home is then another owner's. */
    RunResult asRootInTheUsersHome(const juce::StringArray& command,
                                   const std::map<juce::String, juce::String>& variables = {},
                                   int timeoutMs = 120000) const
    {
        const auto before = entries();
        const auto result = runProgram(
            withVariables({"env", "-i", "HOME=" + home.getFullPathName(), "USER=root", "LOGNAME=root", "PATH=" + path},
                          variables, command),
            timeoutMs);
        if (inOwnNamespace())
            for (const auto& made : madeSince(before))
            {
                struct stat info
                {};
                if (::lstat(made.toRawUTF8(), &info) != 0 || S_ISLNK(info.st_mode)
                    || !giveToAnotherOwner(juce::File(made), info.st_mode & 07777))
                    handOverFailed.add(made);
                else
                    handedOver.add(made);
            }
        return result;
    }

    /** Where a program or file of the build stands for the user's runs: itself, or the copy made of
        it where the home's tmpfs hides it. */
    juce::String reachable(const juce::String& path) const
    {
        const auto copy = copies.find(path);
        return copy != copies.end() ? copy->second : path;
    }

    /** Whether the entry belongs to the user (false for a missing one). */
    bool owns(const juce::File& entry) const
    {
        struct stat info
        {};
        return ::lstat(entry.getFullPathName().toRawUTF8(), &info) == 0 && info.st_uid == uidSeenHere;
    }

    /** Why no such user can be had here (no root, no namespace, no home to stand in for): the
        test is skipped, saying so. */
    std::string whyNot;
    /** What the fixture failed to do for a user it had: the test fails. */
    std::string failure;
    juce::String name;
    juce::File home;
    juce::File folder;                        // of the test's own files, which the user can read
    mutable juce::StringArray handOverFailed; // entries of a start with sudo that stayed the user's
    mutable juce::StringArray handedOver;     // and those handed to another owner, in the namespace

private:
    /** userdel refuses while a program of the user still runs, and while another test's useradd or
        userdel holds the user table: what the user left running is ended and the removal is tried
        again, for a few seconds, so that no user of a test stays behind. */
    void removeUser() const
    {
        for (int attempt = 0; attempt < 50; ++attempt)
        {
            runProgram({"pkill", "-KILL", "-u", name});
            const auto removed = runProgram({"userdel", "--remove", name});
            if (removed.exitCode == 0
                || removed.exitCode == 6 /* no such user */ || ::getpwnam(name.toRawUTF8()) == nullptr)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ADD_FAILURE() << "the test's user " << name << " could not be removed";
    }

    void throwaway()
    {
        folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getChildFile("tessaly_user_" + juce::Uuid().toString().substring(0, 12));
        if (!folder.createDirectory().wasOk() || ::chmod(folder.getFullPathName().toRawUTF8(), 0755) != 0)
        {
            failure = "no temporary folder for the user";
            return;
        }
        home = folder.getChildFile("home");
        name = "tessaly-" + juce::Uuid().toString().substring(0, 8);
        const auto made = runProgram({"useradd", "--home-dir", home.getFullPathName(), "--create-home", "--user-group",
                                      "--shell", "/bin/sh", "--comment", "Tessaly start test", name});
        const auto* entry = made.exitCode == 0 ? ::getpwnam(name.toRawUTF8()) : nullptr;
        if (entry == nullptr)
        {
            whyNot = ("useradd made no user: " + made.output).toStdString();
            return;
        }
        madeUser = true;
        uid = uidSeenHere = entry->pw_uid;
        gid = entry->pw_gid;
        shell = entry->pw_shell;
    }

    void inNamespace(const juce::StringArray& needed)
    {
        outerUid = anotherowner::outerIdOfRoot("/proc/self/uid_map");
        outerGid = anotherowner::outerIdOfRoot("/proc/self/gid_map");
        const auto* entry = outerUid >= 0 ? ::getpwuid(static_cast<uid_t>(outerUid)) : nullptr;
        if (entry == nullptr || outerGid < 0)
        {
            whyNot = "the namespace maps no single user, or the user has no entry in the user table";
            return;
        }
        name = entry->pw_name;
        shell = entry->pw_shell;
        home = juce::File(juce::String::fromUTF8(entry->pw_dir));
        uidSeenHere = 0; // the user is the namespace's root
        if (!home.isDirectory())
        {
            whyNot = ("the user " + name + " who runs the tests has no home folder (" + home.getFullPathName()
                      + "), which a home of the test's own would stand in for")
                         .toStdString();
            return;
        }
        folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getChildFile("tessaly_user_" + juce::Uuid().toString().substring(0, 12));
        if (!folder.createDirectory().wasOk())
        {
            failure = "no temporary folder for the user's files";
            return;
        }
        if (!copyOutOfTheHome(needed))
            return;
        if (::syscall(SYS_mount, "tessaly-home", home.getFullPathName().toRawUTF8(), "tmpfs", 0UL, "mode=0700") != 0)
        {
            whyNot = "no tmpfs could stand in for the home: " + anotherowner::errorText(errno);
            return;
        }
        mountedHome = true;
    }

    /** Copies each needed entry that lies in the home into the test's folder, a plug-in with its
        whole bundle, keeping modes. */
    bool copyOutOfTheHome(const juce::StringArray& needed)
    {
        const auto programs = folder.getChildFile("programs");
        for (const auto& path : needed)
        {
            const juce::File entry(path);
            if (!entry.isAChildOf(home))
                continue;
            auto unit = entry;
            for (auto parent = entry.getParentDirectory(); parent.isAChildOf(home);
                 parent = parent.getParentDirectory())
                if (parent.hasFileExtension(".vst3"))
                    unit = parent;
            const auto place = programs.getChildFile(juce::String(copies.size())).getChildFile(unit.getFileName());
            if (!place.getParentDirectory().createDirectory().wasOk()
                || runProgram({"cp", "-a", unit.getFullPathName(), place.getFullPathName()}).exitCode != 0)
            {
                failure =
                    ("the test could not copy " + unit.getFullPathName() + " out of the home it hides").toStdString();
                return false;
            }
            copies[path] =
                (unit == entry ? place : place.getChildFile(entry.getRelativePathFrom(unit))).getFullPathName();
        }
        return true;
    }

    juce::StringArray withVariables(juce::StringArray words, const std::map<juce::String, juce::String>& variables,
                                    const juce::StringArray& command) const
    {
        for (const auto& [variable, value] : variables)
            words.add(variable + "=" + value);
        words.addArray(command);
        return words;
    }

    /** Every entry below the home, with its inode. */
    std::map<juce::String, ino_t> entries() const
    {
        std::map<juce::String, ino_t> found;
        for (const auto& entry : juce::RangedDirectoryIterator(home, true, "*", juce::File::findFilesAndDirectories,
                                                               juce::File::FollowSymlinks::no))
        {
            struct stat info
            {};
            if (::lstat(entry.getFile().getFullPathName().toRawUTF8(), &info) == 0)
                found[entry.getFile().getFullPathName()] = info.st_ino;
        }
        return found;
    }

    /** The entries made or replaced since, outermost only (what is inside goes with them). */
    juce::StringArray madeSince(const std::map<juce::String, ino_t>& before) const
    {
        juce::StringArray made;
        for (const auto& [path, inode] : entries())
        {
            const auto was = before.find(path);
            if (was != before.end() && was->second == inode)
                continue;
            const bool within = std::any_of(made.begin(), made.end(),
                                            [&](const juce::String& outer) { return path.startsWith(outer + "/"); });
            if (!within)
                made.add(path);
        }
        return made;
    }

    std::map<juce::String, juce::String> copies; // of the needed entries the home's tmpfs hides
    bool madeUser = false, mountedHome = false;
    uid_t uid = 0, uidSeenHere = 0;
    gid_t gid = 0;
    long outerUid = -1, outerGid = -1;
    juce::String shell = "/bin/sh";
    const juce::String path = "/usr/local/bin:/usr/bin:/bin";
};
} // namespace tessaly::test
