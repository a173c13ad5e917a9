#pragma once

#include <juce_core/juce_core.h>

// A file's modification time to the millisecond (juce::File reads only whole seconds here).
namespace FileTimes
{
struct Status
{
    juce::int64 modificationTimeMs = 0;
    juce::int64 sizeBytes = 0;
};

// The modification time and the size from one status call; both 0 when it cannot be read.
Status statusOf(const juce::File& file);

// Milliseconds since 1970-01-01 UTC: seconds × 1000 + nanoseconds / 1 000 000; 0 when the file's
// status cannot be read.
juce::int64 modificationTimeMs(const juce::File& file);

// Sets the modification time (the access time is kept); false when the file cannot be changed.
bool setModificationTimeMs(const juce::File& file, juce::int64 millisecondsSinceEpoch);
} // namespace FileTimes
