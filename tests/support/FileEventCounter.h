#pragma once
// Counts the events of the files of a folder (inotify): how often one is replaced or written whole
// (IN_MOVED_TO, IN_CLOSE_WRITE), or opened (IN_OPEN), by this process or any other.

#include <juce_core/juce_core.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <cstdint>

namespace tessaly::test
{
class FileEventCounter
{
public:
    explicit FileEventCounter(const juce::File& folder, uint32_t events = IN_MOVED_TO | IN_CLOSE_WRITE)
        : fd(inotify_init1(IN_NONBLOCK))
    {
        if (fd >= 0)
            inotify_add_watch(fd, folder.getFullPathName().toRawUTF8(), events);
    }
    ~FileEventCounter()
    {
        if (fd >= 0)
            ::close(fd);
    }
    FileEventCounter(const FileEventCounter&) = delete;
    FileEventCounter& operator=(const FileEventCounter&) = delete;

    /** Events of the named file since the counter began (those queued so far). */
    int eventsOf(const juce::String& name)
    {
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;)
        {
            const auto length = ::read(fd, buffer, sizeof(buffer));
            if (length <= 0)
                break;
            for (char* p = buffer; p < buffer + length;)
            {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                if (event->len > 0 && name == juce::String::fromUTF8(event->name))
                    ++count;
                p += sizeof(inotify_event) + event->len;
            }
        }
        return count;
    }

private:
    int fd;
    int count = 0;
};
} // namespace tessaly::test
