#pragma once
// The player's small JSON files (state, playlists, bookmarks): read whole, written whole in JUCE's
// multi-line layout with CR LF line ends, always through a temporary file that then replaces the
// target, so a crash never leaves a half-written or missing file behind.

#include <juce_core/juce_core.h>

namespace PlayerJsonFile
{
/** The file's value; void when it is missing, a folder, unreadable or not JSON. A file that stands
    at the path but cannot be read (no permission, a folder, larger than any such file) is held
    (StoredFile::readText): it is never written over, and its reads and writes go beside it. */
juce::var read(const juce::File& file);

/** The same for a file among others of a folder (a playlist): one that cannot be read is held as
    an item of its folder (StoredFile), read as nothing, and never written over, removed nor
    renamed. */
juce::var readListed(const juce::File& file);

/** The value as multi-line JSON text with CR LF line ends. */
juce::String toText(const juce::var& value);

/** Replaces the file with the text, creating its parent folder when missing. False, leaving the
    file as it was, when the folder cannot be made, a folder stands at the path or the write fails. */
bool writeText(const juce::File& file, const juce::String& text);
} // namespace PlayerJsonFile
