#pragma once
// Reading a file whose path may come from outside (a state blob, a preset folder, a record of
// the service): only a regular file is read, so a path that names a FIFO, a device or a socket
// can neither block the reading thread nor stream without end, and never more than a stated size.

#include <juce_core/juce_core.h>

#include <memory>

namespace RegularFile
{
/** True when the path names a regular file (symbolic links followed). */
bool isRegular(const juce::File& file);

/** The bytes of a regular file of at most maxBytes bytes; false, with data empty, as readText. */
bool readData(const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& data);

/** The whole text of a regular file of at most maxBytes bytes, decoded as
    juce::File::loadFileAsString decodes it (UTF-8, or UTF-16 after its byte-order mark; a UTF-8
    byte-order mark is dropped). False, with text empty, for a missing path, anything that is not
    a regular file, a larger file, a failed read, or a text holding a NUL character: a juce::String
    keeps the bytes after one, where a scan that stops at the terminator never looks, while a
    reader that steps over the terminator goes on into them. The file is opened without waiting
    and checked once it is open, so a path swapped for a FIFO in between is refused as well. When
    given, why receives the reason of a refusal. */
bool readText(const juce::File& file, juce::int64 maxBytes, juce::String& text, juce::String* why = nullptr);

/** A stream over a regular file (an audio file, a picture), opened as readText opens it: without
    waiting, and refused (nullptr) when what was opened is not a regular file. For readers that
    take a stream (AudioFormatManager::createReaderFor, a tag walker) and a path from outside. */
std::unique_ptr<juce::InputStream> openStream(const juce::File& file);

/** True when the bytes (UTF-8, or UTF-16 after its byte-order mark, as readText decodes them)
    hold no NUL character; at tells where the first one lies (a byte offset). */
bool holdsNoNul(const void* data, size_t size, size_t* at = nullptr);
} // namespace RegularFile
