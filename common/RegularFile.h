#pragma once
// Reading a file whose path may come from outside (a state blob, a preset folder, a record of
// the service): only a regular file is read, so a path that names a FIFO, a device or a socket
// can neither block the reading thread nor stream without end, and never more than a stated size.

//
// A stored file the program may not read (StoredFile) is read at the file beside it that holds the
// session's settings instead: every reader here follows StoredFile::readTarget.

#include <juce_core/juce_core.h>

#include <memory>

namespace RegularFile
{
/** Why a path cannot be read as a regular file of a size cap. */
enum class Refusal
{
    none,       // it can be read
    missing,    // nothing stands at the path (or a link that leads nowhere)
    permission, // no permission to read it (another owner's file of mode 0600)
    folder,     // a folder stands at the path
    notAFile,   // a FIFO, a device, a socket
    tooLarge,   // larger than the cap
    failed      // any other failure of the open or the read
};

/** True when the path names a regular file (symbolic links followed). */
bool isRegular(const juce::File& file);

/** What readData would meet at the path now, opening it as readData does (without waiting), with
    no byte read. */
Refusal probe(const juce::File& file, juce::int64 maxBytes);

/** The bytes of a regular file of at most maxBytes bytes; false, with data empty, as readText.
    When given, why receives the refusal (none after a read). */
bool readData(const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& data, Refusal* why = nullptr);

/** The whole text of a regular file of at most maxBytes bytes, decoded as
    juce::File::loadFileAsString decodes it (UTF-8, or UTF-16 after its byte-order mark; a UTF-8
    byte-order mark is dropped). False, with text empty, for a missing path, anything that is not
    a regular file, a larger file, a failed read, or a text holding a NUL character: a juce::String
    keeps the bytes after one, where a scan that stops at the terminator never looks, while a
    reader that steps over the terminator goes on into them. The file is opened without waiting
    and checked once it is open, so a path swapped for a FIFO in between is refused as well. When
    given, why receives the reason of a refusal. */
bool readText(const juce::File& file, juce::int64 maxBytes, juce::String& text, juce::String* why = nullptr);

/** A small text of the system's own (a thread's line in the proc file system, which tells no
    size), read into the caller's buffer as readText opens a file (without waiting, a regular file
    only), at most capacity - 1 bytes and a terminating NUL; nothing allocated, no stored file's
    redirection. The bytes read, or -1 when nothing was (the buffer then holds an empty text). For
    a reader that looks often and may not allocate. */
long readSystemText(const char* path, char* buffer, size_t capacity) noexcept;

/** A stream over a regular file (an audio file, a picture), opened as readText opens it: without
    waiting, and refused (nullptr) when what was opened is not a regular file. For readers that
    take a stream (AudioFormatManager::createReaderFor, a tag walker) and a path from outside. */
std::unique_ptr<juce::InputStream> openStream(const juce::File& file, Refusal* why = nullptr);

/** A stream over what a URL names: a local file's as openStream opens it, any other URL's from
    the network (JUCE's URL stream, parameters in the address); nullptr when none opens. */
std::unique_ptr<juce::InputStream> openStream(const juce::URL& url);

/** A source of such streams (for JUCE's thumbnail, which opens its source again as it needs):
    a local file's streams open as openStream opens them (its hash as JUCE's file source hashes
    the file, without its time), any other URL's as JUCE's URL source opens them. */
std::unique_ptr<juce::InputSource> inputSource(const juce::URL& url);

/** A descriptor of the regular file at the path (a link is not followed), opened without waiting,
    for its caller to hold on to: a lock taken on it (flock) or its status; nothing is read through
    it. -1 when nothing of the kind stands there or it cannot be opened. The caller closes it. */
int openHandle(const juce::File& file);

/** The same for the entry name of the folder open at folderFd (a walk's entry, looked at without
    following a link anywhere on its way). */
int openHandleAt(int folderFd, const char* name);

/** A descriptor of the folder name in the folder open at folderFd, never following a link, opened
    without waiting, for a walk to list it or for a lock on it (flock); nothing is read through it.
    -1 when no folder of that name stands there. The caller closes it. */
int openFolderAt(int folderFd, const char* name);

/** The same, following a link that stands at the name (a walk that enters links to folders). */
int openFolderThroughLinkAt(int folderFd, const char* name);

/** The first bytes of a regular file (symbolic links followed), at most maxBytes of them, opened
    as readData opens it, for a reader that judges a file by its head: a file of any size reads
    its head alone. False, with head empty, for anything that is not a regular file or a failed
    read. When given, whole says whether the head is all the file holds. */
bool readHead(const juce::File& file, size_t maxBytes, juce::MemoryBlock& head, bool* whole = nullptr);

/** True when the bytes (UTF-8, or UTF-16 after its byte-order mark, as readText decodes them)
    hold no NUL character; at tells where the first one lies (a byte offset). */
bool holdsNoNul(const void* data, size_t size, size_t* at = nullptr);
} // namespace RegularFile
