#pragma once
// The session file "token_data.json" (PathConstants::getFreeTokenDataFile), read once and kept in
// memory until it changes: every use after the first looks at the file's identity (its device,
// inode, size and times, without opening it) and reads it again only when another writer has
// replaced it; what the program writes is kept as written. A file that cannot be read at all is
// held (StoredFile) and the file beside it read and written in its place. Any thread.

#include <juce_core/juce_core.h>

namespace SessionFile
{
/** A copy of the file's value (void when it is missing or is not JSON), for the caller to change. */
juce::var read();

/** Replaces the file with the value, in the framework's multi-line JSON form (CR LF line ends),
    atomically; false when the write failed. */
bool write(const juce::var& root);

/** How often the file has been opened and read by this process (tests). */
int reads();
} // namespace SessionFile
