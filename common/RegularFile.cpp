/*
 * Opens paths without waiting and hands out bytes, text, streams or descriptors after checking
 * what kind of thing was opened. The readers share openRegular, which opens first and inspects the
 * descriptor afterwards, so the check and the reading concern the same file. readText builds on
 * readData and holdsNoNul, while inputSource goes through openStream each time a local stream is
 * asked for. The openHandle and openFolder functions call openat themselves and leave the
 * descriptor for the caller to close.
 */
#include "common/RegularFile.h"

#include "common/StoredFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace RegularFile
{
namespace
{
// Sorts the errno of a failed open. ENOTDIR counts as missing because a file stands where the path
// needs a folder, as in a.txt/b when a.txt is a file.
Refusal refusalOfOpen(int error)
{
    switch (error)
    {
        case ENOENT:
        case ENOTDIR: return Refusal::missing;
        case EACCES:
        case EPERM: return Refusal::permission;
        case ENXIO: return Refusal::notAFile; // a socket
        default: return Refusal::failed;
    }
}

/** Opens the path as every reader here opens it (O_NONBLOCK: opening a FIFO without a writer
    would otherwise wait for one) and checks what was opened: a descriptor of a regular file of
    at most maxBytes (its size in size), or -1 with the refusal. */
int openRegular(const char* path, juce::int64 maxBytes, juce::int64& size, Refusal& why) noexcept
{
    size = 0;
    if (path == nullptr || *path == 0)
    {
        why = Refusal::missing;
        return -1;
    }
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        why = refusalOfOpen(errno);
        return -1;
    }
    struct stat info
    {};
    // The status comes from the descriptor, so replacing the file at the path after the open
    // cannot change what was checked. Folders are tested first, or they would be reported as
    // notAFile. A negative maxBytes means no cap; with a cap of 100, a file of 100 bytes opens and
    // one of 101 is tooLarge.
    if (::fstat(fd, &info) != 0)
        why = Refusal::failed;
    else if (S_ISDIR(info.st_mode))
        why = Refusal::folder;
    else if (!S_ISREG(info.st_mode))
        why = Refusal::notAFile;
    else if (maxBytes >= 0 && info.st_size > maxBytes)
        why = Refusal::tooLarge;
    else
    {
        why = Refusal::none;
        size = static_cast<juce::int64>(info.st_size);
        // From here the caller owns the descriptor; the refusals below close it themselves.
        return fd;
    }
    ::close(fd);
    return -1;
}

int openRegular(const juce::String& path, juce::int64 maxBytes, juce::int64& size, Refusal& why)
{
    return openRegular(path.toRawUTF8(), maxBytes, size, why);
}
} // namespace

// Looks at the path without opening it, so the answer can be out of date by the time the file is
// read; the readers check again on their own descriptor.
bool isRegular(const juce::File& file)
{
    const auto path = StoredFile::readTarget(file).getFullPathName();
    struct stat info
    {};
    return path.isNotEmpty() && ::stat(path.toRawUTF8(), &info) == 0 && S_ISREG(info.st_mode);
}

Refusal probe(const juce::File& file, juce::int64 maxBytes)
{
    juce::int64 size = 0;
    Refusal why = Refusal::none;
    const int fd = openRegular(file.getFullPathName(), maxBytes, size, why);
    if (fd >= 0)
        ::close(fd);
    // A failure that only reading would show is not reported here.
    return why;
}

long readSystemText(const char* path, char* buffer, size_t capacity) noexcept
{
    if (capacity == 0)
        return -1;
    buffer[0] = 0;
    juce::int64 size = 0;
    Refusal why = Refusal::none;
    // Files of the system's own (the proc file system's) tell no size: the cap is the buffer.
    const int fd = openRegular(path, -1, size, why);
    if (fd < 0)
        return -1;
    size_t got = 0;
    // One byte stays free for the terminator: a capacity of 8 takes at most 7 bytes. Short reads
    // are joined until the file ends or the buffer is full, and text beyond that is cut off
    // without a sign.
    while (got + 1 < capacity)
    {
        const auto n = ::read(fd, buffer + got, capacity - 1 - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            // An error discards what was already read, so text cut short by it is not returned.
            if (n < 0)
                got = 0;
            break;
        }
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    buffer[got] = 0;
    return got > 0 ? static_cast<long>(got) : -1;
}

bool readData(const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& data, Refusal* why)
{
    data.reset();
    Refusal refusal = Refusal::none;
    juce::int64 size = 0;
    // To openRegular a negative cap would mean no cap, so it is refused here before anything is
    // opened.
    const int fd =
        maxBytes < 0 ? -1 : openRegular(StoredFile::readTarget(file).getFullPathName(), maxBytes, size, refusal);
    if (maxBytes < 0)
        refusal = Refusal::failed;

    bool ok = fd >= 0;
    if (ok)
    {
        char buffer[65536];
        for (;;)
        {
            const auto got = ::read(fd, buffer, sizeof(buffer));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
            {
                ok = false;
                refusal = Refusal::failed;
                break;
            }
            if (got == 0)
                break;
            data.append(buffer, static_cast<size_t>(got));
            // The size seen at opening may be outdated, so the cap is checked again after each
            // piece. The data passes it by at most one buffer: with a cap of 100000 bytes, a
            // second full piece makes 131072 and is refused.
            if (static_cast<juce::int64>(data.getSize()) > maxBytes)
            {
                ok = false; // the file grew while it was read
                refusal = Refusal::tooLarge;
                break;
            }
        }
        ::close(fd);
    }

    if (!ok)
        data.reset();
    if (why != nullptr)
        *why = refusal;
    return ok;
}

namespace
{
/** Reads an open file descriptor; closes it when destroyed. */
class DescriptorStream : public juce::InputStream
{
public:
    DescriptorStream(int fdIn, juce::int64 sizeIn) : fd(fdIn), size(sizeIn) {}
    ~DescriptorStream() override { ::close(fd); }

    juce::int64 getTotalLength() override { return size; }
    bool isExhausted() override { return position >= size; }
    juce::int64 getPosition() override { return position; }

    int read(void* destination, int maxBytes) override
    {
        if (maxBytes <= 0)
            return 0;
        for (;;)
        {
            // pread reads at the given offset and leaves the descriptor's own offset alone, so
            // position alone says where the stream stands.
            const auto got = ::pread(fd, destination, static_cast<size_t>(maxBytes), position);
            if (got < 0 && errno == EINTR)
                continue;
            // An error is reported as the end of the stream: 0 bytes, with position unchanged.
            if (got <= 0)
                return 0;
            position += got;
            return static_cast<int>(got);
        }
    }

    bool setPosition(juce::int64 newPosition) override
    {
        // A target outside the file is clamped and answered with false: with a size of 100, asking
        // for 150 leaves position at 100.
        position = juce::jlimit(juce::int64(0), size, newPosition);
        return position == newPosition;
    }

private:
    int fd;
    juce::int64 size;
    juce::int64 position = 0;
};
} // namespace

std::unique_ptr<juce::InputStream> openStream(const juce::File& file, Refusal* why)
{
    Refusal refusal = Refusal::none;
    juce::int64 size = 0;
    const int fd = openRegular(StoredFile::readTarget(file).getFullPathName(), -1, size, refusal);
    if (why != nullptr)
        *why = refusal;
    if (fd < 0)
        return nullptr;
    return std::make_unique<DescriptorStream>(fd, size);
}

std::unique_ptr<juce::InputStream> openStream(const juce::URL& url)
{
    if (url.isLocalFile())
        return openStream(url.getLocalFile());
    return url.createInputStream(juce::URL::InputStreamOptions(juce::URL::ParameterHandling::inAddress));
}

namespace
{
/** A local file's streams, each opened as a regular file only, without waiting (JUCE's own
    source for files would wait on a FIFO named like a track, on the thumbnail's thread). */
class RegularFileSource : public juce::InputSource
{
public:
    explicit RegularFileSource(const juce::File& f) : file(f) {}
    // release hands the stream to the caller, who must delete it; a refused open gives null.
    juce::InputStream* createInputStream() override { return openStream(file).release(); }
    juce::InputStream* createInputStreamFor(const juce::String& relatedItemPath) override
    {
        return openStream(file.getSiblingFile(relatedItemPath)).release();
    }
    // As JUCE's file source hashes a file (without its time), so cached thumbnails keep their keys.
    juce::int64 hashCode() const override { return file.hashCode(); }

private:
    const juce::File file;
};
} // namespace

std::unique_ptr<juce::InputSource> inputSource(const juce::URL& url)
{
    if (url.isLocalFile())
        return std::make_unique<RegularFileSource>(url.getLocalFile());
    return std::make_unique<juce::URLInputSource>(url);
}

int openHandle(const juce::File& file)
{
    return openHandleAt(AT_FDCWD, file.getFullPathName().toRawUTF8());
}

int openHandleAt(int folderFd, const char* name)
{
    // O_NOFOLLOW makes the open fail when name itself is a symbolic link.
    const int fd = ::openat(folderFd, name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info
    {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

int openFolderAt(int folderFd, const char* name)
{
    // O_DIRECTORY lets the open itself refuse whatever is not a folder, so no fstat is needed
    // afterwards.
    return ::openat(folderFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

int openFolderThroughLinkAt(int folderFd, const char* name)
{
    return ::openat(folderFd, name, O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
}

bool readHead(const juce::File& file, size_t maxBytes, juce::MemoryBlock& head, bool* whole)
{
    head.reset();
    if (whole != nullptr)
        *whole = false;
    Refusal refusal = Refusal::none;
    juce::int64 size = 0;
    const int fd = openRegular(StoredFile::readTarget(file).getFullPathName(), -1, size, refusal);
    if (fd < 0)
        return false;
    // The full bound is allocated even for a tiny file, then cut to the bytes read.
    head.setSize(maxBytes);
    size_t got = 0;
    bool ok = true;
    while (got < maxBytes)
    {
        const auto n = ::read(fd, static_cast<char*>(head.getData()) + got, maxBytes - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    // Whole when the read met the end before the bound, or the file was no longer than the head
    // when it was opened: nothing past the bound is read to learn it.
    const bool atEnd = got < maxBytes || size <= static_cast<juce::int64>(got);
    ::close(fd);
    if (!ok)
    {
        head.reset();
        return false;
    }
    head.setSize(got);
    // With a bound of 16, a file of 10 bytes gives 10 and true, one of 16 gives 16 and true, and
    // one of 40 gives 16 and false.
    if (whole != nullptr)
        *whole = atEnd;
    return true;
}

bool holdsNoNul(const void* data, size_t size, size_t* at)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (bytes == nullptr)
        return true;
    // The byte-order mark decides the scan: in UTF-16 plain Latin letters have a zero byte in each
    // unit, which a scan by bytes would take for a NUL.
    const bool utf16 = size >= 2 && ((bytes[0] == 0xfe && bytes[1] == 0xff) || (bytes[0] == 0xff && bytes[1] == 0xfe));
    if (!utf16)
    {
        const auto* zero = static_cast<const unsigned char*>(std::memchr(bytes, 0, size));
        if (zero != nullptr && at != nullptr)
            *at = static_cast<size_t>(zero - bytes);
        return zero == nullptr;
    }
    // A code unit of zero; an odd last byte is dropped by the decoder.
    for (size_t i = 2; i + 1 < size; i += 2)
        if (bytes[i] == 0 && bytes[i + 1] == 0)
        {
            // Counted in bytes from the start, mark included: FF FE 41 00 00 00 gives 4, since the
            // unit at 2 is 41 00.
            if (at != nullptr)
                *at = i;
            return false;
        }
    return true;
}

bool readText(const juce::File& file, juce::int64 maxBytes, juce::String& text, juce::String* why)
{
    text = {};
    const auto refuse = [why](const juce::String& reason) {
        if (why != nullptr)
            *why = reason;
        return false;
    };
    juce::MemoryBlock data;
    if (!readData(file, maxBytes, data))
        return refuse("Not a readable file: " + file.getFullPathName());
    size_t at = 0;
    // Checked on the raw bytes, before decoding, so the offset in the reason is one in the file.
    if (!holdsNoNul(data.getData(), data.getSize(), &at))
        return refuse("A NUL byte at offset " + juce::String(static_cast<juce::int64>(at)) + " of "
                      + file.getFullPathName());
    text = juce::String::createStringFromData(data.getData(), static_cast<int>(data.getSize()));
    if (why != nullptr)
        why->clear();
    return true;
}
} // namespace RegularFile
