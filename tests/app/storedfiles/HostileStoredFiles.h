#pragma once
// What a user's stored file may be found as instead of the file the program wrote: another owner's
// file of mode 0600, a folder, a FIFO nobody writes into, a 200 MB file (sparse), the file cut in
// half, random bytes; and what stands at a path, to compare before and after a session. The
// threads of the executable that uses this cannot read past permissions
// (tests/support/ReadOverride.h); looking at what stands is done with that power for a moment.

#include "tests/support/AnotherOwner.h"
#include "tests/support/ReadOverride.h"

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <string>

namespace storedfiles
{
enum class Hostile
{
    otherOwners, // mode 0600, another owner: cannot be read
    folder,      // a folder, with a file in it, where the file belongs
    fifo,
    huge,      // 200 MB, sparse
    cutInHalf, // the first half of what the program wrote
    randomBytes
};

inline const char* nameOf(Hostile kind)
{
    switch (kind)
    {
        case Hostile::otherOwners: return "another owner's, mode 0600";
        case Hostile::folder: return "a folder";
        case Hostile::fifo: return "a FIFO";
        case Hostile::huge: return "a 200 MB file";
        case Hostile::cutInHalf: return "cut in half";
        case Hostile::randomBytes: return "random bytes";
    }
    return "";
}

/** Hands a file to another owner with mode 0600 (tests/support/AnotherOwner.h: a test that does
    starts with TESSALY_TEST_WITH_ANOTHER_OWNER). */
inline bool giveToAnotherOwner(const juce::File& file, mode_t mode = 0600)
{
    return tessaly::test::giveToAnotherOwner(file, mode);
}

/** Puts the kind at the path, in place of whatever stood there; good is a usable content of the
    file (cutInHalf keeps its first half, otherOwners all of it). */
inline bool put(const juce::File& file, Hostile kind, const juce::String& good = "{\"kept\": \"the listener's\"}")
{
    const tessaly::test::ScopedReadOverride power; // to remove what stood there
    if (!tessaly::test::takeBackEverythingWithin(file) || !file.deleteRecursively()
        || !file.getParentDirectory().createDirectory().wasOk())
        return false;
    const auto path = file.getFullPathName().toRawUTF8();
    switch (kind)
    {
        case Hostile::otherOwners: return file.replaceWithText(good) && giveToAnotherOwner(file);
        case Hostile::folder:
            return file.createDirectory().wasOk() && file.getChildFile("inside.txt").replaceWithText("the listener's");
        case Hostile::fifo: return ::mkfifo(path, 0600) == 0;
        case Hostile::huge:
        {
            const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0)
                return false;
            const bool ok = ::ftruncate(fd, off_t(200) * 1024 * 1024) == 0;
            return ::close(fd) == 0 && ok;
        }
        case Hostile::cutInHalf:
        {
            const std::string whole = good.toStdString();
            return file.replaceWithData(whole.data(), whole.size() / 2);
        }
        case Hostile::randomBytes:
        {
            std::mt19937 random(17);
            juce::MemoryBlock bytes(1024);
            for (size_t i = 0; i < bytes.getSize(); ++i)
                bytes[i] = static_cast<char>(random() & 0xff);
            return file.replaceWithData(bytes.getData(), bytes.getSize());
        }
    }
    return false;
}

/** What stands at a path: the entry (inode, kind, mode, owner, size, change time) and the bytes of
    a small file, or of the file inside a folder. */
struct Standing
{
    struct stat info
    {};
    bool exists = false;
    juce::MemoryBlock bytes;

    static Standing of(const juce::File& file)
    {
        const tessaly::test::ScopedReadOverride look;
        Standing s;
        s.exists = ::lstat(file.getFullPathName().toRawUTF8(), &s.info) == 0;
        if (s.exists && S_ISDIR(s.info.st_mode))
            (void) file.getChildFile("inside.txt").loadFileAsData(s.bytes);
        else if (s.exists && S_ISREG(s.info.st_mode) && s.info.st_size <= 1024 * 1024)
            (void) file.loadFileAsData(s.bytes);
        return s;
    }
    bool operator==(const Standing& o) const
    {
        return exists == o.exists && info.st_ino == o.info.st_ino && info.st_mode == o.info.st_mode
               && info.st_uid == o.info.st_uid && info.st_size == o.info.st_size
               && info.st_mtim.tv_sec == o.info.st_mtim.tv_sec && info.st_mtim.tv_nsec == o.info.st_mtim.tv_nsec
               && bytes == o.bytes;
    }
    bool operator!=(const Standing& o) const { return !(*this == o); }
};
} // namespace storedfiles
