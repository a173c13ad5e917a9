#pragma once
// The stored files the program rewrites (its state, settings and lists) when one of them cannot be
// read: a file it has no permission for (another owner's, of mode 0600), a folder or any other
// non-file in its place, one larger than its reader reads, one whose read fails. Such a file is
// held: for the rest of the process it is never written over nor removed, and what the program
// reads from and writes to it goes to a file beside it, "<name>.session", which thus holds the
// settings of the session (and, while the file stays held, of the sessions after it). When that
// name is taken by something that cannot be read in its turn, the session's settings are kept
// nowhere. Every new hold is told to the listeners, for the listener to be told in turn.
//
// AtomicTextFile writes to writeTarget, and RegularFile reads from readTarget, so every writer and
// reader of the program follows a hold; readers of stored files call readData or readText here,
// which hold a file that cannot be read as soon as it is met. A file the program writes without
// reading it through here (a preset among others of its folder, an export) is not held: a write
// over it is refused instead (AtomicTextFile), and nothing is written elsewhere. Any thread.

#include "common/RegularFile.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <vector>

namespace StoredFile
{
struct Hold
{
    juce::File file;                                         // left as it is
    RegularFile::Refusal why = RegularFile::Refusal::failed; // never none nor missing
    juce::int64 limit = 0;                                   // tooLarge: the largest size its reader reads
    juce::File beside;                                       // where its reads and writes go; none: nowhere
};

/** "<name>.session" beside the file. */
juce::File besideOf(const juce::File& file);

enum class Outcome
{
    missing, // nothing to read: no file, or a held file with nothing beside it yet
    read,    // the bytes of the file or, for a held file, of the file beside it
    damaged  // what is there cannot be used: the file beside a held file cannot be read either,
             // or (readText) the bytes hold a NUL character
};

/** Reads a stored file of at most maxBytes: a file that stands at the path but cannot be read is
    held (with the reason) and the file beside it is read instead. */
Outcome readData(const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& data);
/** The same for a text, decoded and checked as RegularFile::readText does. */
Outcome readText(const juce::File& file, juce::int64 maxBytes, juce::String& text);

/** The JSON value of a stored file of at most maxBytes, read as readText reads it; void when there
    is nothing to read or it is not JSON. */
juce::var readJson(const juce::File& file, juce::int64 maxBytes = 64 * 1024 * 1024);
/** The XML document of a stored file, the same way; null when there is nothing or it is not XML. */
std::unique_ptr<juce::XmlElement> readXml(const juce::File& file, juce::int64 maxBytes = 64 * 1024 * 1024);

/** Holds the file for the reason (limit: the cap of a tooLarge); a file held already keeps its
    first hold. Returns the hold; a new one is told to every listener first. */
Hold hold(const juce::File& file, RegularFile::Refusal why, juce::int64 limit = 0);
std::optional<Hold> holdOf(const juce::File& file);
/** Every hold of the process, in the order they were made. */
std::vector<Hold> holds();

/** Where reads of the path go: the file beside a held file (none when nowhere), else the path. */
juce::File readTarget(const juce::File& file);
/** Where a write of the whole file goes: as readTarget. */
juce::File writeTarget(const juce::File& file);
/** True when something stands at the path that cannot be read (no permission, a folder or another
    non-file, a failing open): it is never written over nor removed. */
bool standsUnreadable(const juce::File& file);
/** Removes what the program stores at the path (the file beside a held one); true when nothing
    of the program's is left there, false when what stands there cannot be read (it stays). */
bool remove(const juce::File& file);

/** Told of each new hold, on the thread that made it, without any lock held. */
using Listener = std::function<void(const Hold&)>;
int addListener(Listener listener);
void removeListener(int id);

/** Forgets every hold, as at the start of a process (tests). */
void forgetHolds();
} // namespace StoredFile
