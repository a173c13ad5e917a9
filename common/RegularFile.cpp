#include "common/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace RegularFile
{
bool isRegular(const juce::File& file)
{
    const auto path = file.getFullPathName();
    struct stat info
    {};
    return path.isNotEmpty() && ::stat(path.toRawUTF8(), &info) == 0 && S_ISREG(info.st_mode);
}

bool readData(const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& data)
{
    data.reset();
    const auto path = file.getFullPathName();
    if (path.isEmpty() || maxBytes < 0)
        return false;

    // O_NONBLOCK: opening a FIFO without a writer would otherwise wait for one.
    const int fd = ::open(path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;

    bool ok = false;
    struct stat info
    {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= maxBytes)
    {
        ok = true;
        char buffer[65536];
        for (;;)
        {
            const auto got = ::read(fd, buffer, sizeof(buffer));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
            {
                ok = false;
                break;
            }
            if (got == 0)
                break;
            data.append(buffer, static_cast<size_t>(got));
            if (static_cast<juce::int64>(data.getSize()) > maxBytes)
            {
                ok = false; // the file grew while it was read
                break;
            }
        }
    }
    ::close(fd);

    if (!ok)
        data.reset();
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
            const auto got = ::pread(fd, destination, static_cast<size_t>(maxBytes), position);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return 0;
            position += got;
            return static_cast<int>(got);
        }
    }

    bool setPosition(juce::int64 newPosition) override
    {
        position = juce::jlimit(juce::int64(0), size, newPosition);
        return position == newPosition;
    }

private:
    int fd;
    juce::int64 size;
    juce::int64 position = 0;
};
} // namespace

std::unique_ptr<juce::InputStream> openStream(const juce::File& file)
{
    const auto path = file.getFullPathName();
    if (path.isEmpty())
        return nullptr;
    const int fd = ::open(path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info
    {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<DescriptorStream>(fd, static_cast<juce::int64>(info.st_size));
}

bool holdsNoNul(const void* data, size_t size, size_t* at)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (bytes == nullptr)
        return true;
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
    if (!holdsNoNul(data.getData(), data.getSize(), &at))
        return refuse("A NUL byte at offset " + juce::String(static_cast<juce::int64>(at)) + " of "
                      + file.getFullPathName());
    text = juce::String::createStringFromData(data.getData(), static_cast<int>(data.getSize()));
    if (why != nullptr)
        why->clear();
    return true;
}
} // namespace RegularFile
