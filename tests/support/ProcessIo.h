#pragma once
// What this process has read so far, as the kernel counts it (/proc/self/io "rchar": every byte a
// read returned, from the disk or the cache, on any thread), for tests that bound what a reader
// reads.

#include <juce_core/juce_core.h>

namespace tessaly::test
{
inline juce::int64 bytesReadByThisProcess()
{
    juce::String io;
    if (auto stream = juce::File("/proc/self/io").createInputStream())
        io = stream->readEntireStreamAsString();
    return io.fromFirstOccurrenceOf("rchar:", false, false).trim().getLargeIntValue();
}
} // namespace tessaly::test
