#pragma once
// Reading a file whose path may come from outside (a state blob, a preset folder, a record of
// the service): only a regular file is read, so a path that names a FIFO, a device or a socket
// can neither block the reading thread nor stream without end, and never more than a stated size.

#include <juce_core/juce_core.h>

namespace RegularFile
{
/** True when the path names a regular file (symbolic links followed). */
bool isRegular(const juce::File& file);

/** The bytes of a regular file of at most maxBytes bytes; false, with data empty, as readText. */
bool readData(const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& data);

/** The whole text of a regular file of at most maxBytes bytes, decoded as
    juce::File::loadFileAsString decodes it (UTF-8, or UTF-16 after its byte-order mark; a UTF-8
    byte-order mark is dropped). False, with text empty, for a missing path, anything that is not
    a regular file, a larger file or a failed read. The file is opened without waiting and checked
    once it is open, so a path swapped for a FIFO in between is refused as well. */
bool readText(const juce::File& file, juce::int64 maxBytes, juce::String& text);
} // namespace RegularFile
