#include "common/FileTimes.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace FileTimes
{
Status statusOf(const juce::File& file)
{
    struct stat info
    {};
    if (file.getFullPathName().isEmpty() || ::stat(file.getFullPathName().toRawUTF8(), &info) != 0)
        return {};
    return {static_cast<juce::int64>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000,
            static_cast<juce::int64>(info.st_size)};
}

juce::int64 modificationTimeMs(const juce::File& file)
{
    return statusOf(file).modificationTimeMs;
}

bool setModificationTimeMs(const juce::File& file, juce::int64 millisecondsSinceEpoch)
{
    if (file.getFullPathName().isEmpty())
        return false;
    // Floor division, so times before 1970 keep a nanosecond part in [0, 1e9).
    auto seconds = millisecondsSinceEpoch / 1000;
    auto millis = millisecondsSinceEpoch % 1000;
    if (millis < 0)
    {
        millis += 1000;
        seconds -= 1;
    }
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(seconds);
    times[1].tv_nsec = static_cast<long>(millis) * 1000000;
    return ::utimensat(AT_FDCWD, file.getFullPathName().toRawUTF8(), times, 0) == 0;
}
} // namespace FileTimes
