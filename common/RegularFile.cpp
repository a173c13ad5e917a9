#include "common/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace RegularFile
{
bool isRegular(const juce::File& file)
{
    const auto path = file.getFullPathName();
    struct stat info {};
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
    struct stat info {};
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

bool readText(const juce::File& file, juce::int64 maxBytes, juce::String& text)
{
    text = {};
    juce::MemoryBlock data;
    if (!readData(file, maxBytes, data))
        return false;
    text = juce::String::createStringFromData(data.getData(), static_cast<int>(data.getSize()));
    return true;
}
} // namespace RegularFile
