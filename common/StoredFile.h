#pragma once
// The stored files the program rewrites (its state, settings and lists) when one of them cannot be
// read: a file it has no permission for (another owner's, of mode 0600), a folder or any other
// non-file in its place, one larger than its reader reads, one whose read fails. Such a file is
// held: for the rest of the process it is never written over, removed nor renamed. What then
// happens to what the program reads from and writes to it depends on what the file is:
//  - settings (the state, the window, a store of the program's): a file beside it,
//    "<name>.session", holds the settings of the session (and, while the file stays held, of the
//    sessions after it). The hold writes that file (an empty one where none stands yet) before
//    anyone is told of it, so a listener is told of it only once it exists; when it cannot be
//    written (its folder refuses, the name is taken by something that cannot be read in its turn),
//    the session's settings are kept nowhere, and the hold says why;
//  - an item of a collection (a saved test, a preset, a profile): nothing is read from it nor
//    written anywhere for it; its list shows it as held;
//  - a cache: it is bypassed for the session, as if it were missing, and nothing replaces it.
// Every new hold is told to the listeners, for the listener to be told in turn.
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
/** What a stored file is to the program, which says where its reads and writes go once held. */
enum class Kind
{
    settings, // the session goes to the file beside it
    item,     // one of a collection: nothing goes anywhere, its list shows it as held
    cache     // bypassed for the session
};

/** Why the settings of a held file are kept nowhere. */
enum class Nowhere
{
    no,                 // they are kept beside it (or the file is no settings file)
    taken,              // the name beside it is taken by something that cannot be read
    folderRefuses,      // nothing can be written in its folder
    folderOfAnotherUser // nothing can be written in its folder, which belongs to another user
};

struct Hold
{
    juce::File file;                                         // left as it is
    RegularFile::Refusal why = RegularFile::Refusal::failed; // never none nor missing
    juce::int64 limit = 0;                                   // tooLarge: the largest size its reader reads
    Kind kind = Kind::settings;
    juce::File beside;             // settings: where its reads and writes go, written already; none: nowhere
    Nowhere nowhere = Nowhere::no; // settings kept nowhere: why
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
    held (with the reason, as the kind of file it is) and what its kind reads instead is read: the
    file beside a settings file (an empty one reads as missing), nothing for an item or a cache. */
Outcome readData(const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& data, Kind kind = Kind::settings);
/** The same for a text, decoded and checked as RegularFile::readText does. */
Outcome readText(const juce::File& file, juce::int64 maxBytes, juce::String& text, Kind kind = Kind::settings);

/** The JSON value of a stored file of at most maxBytes, read as readText reads it; void when there
    is nothing to read or it is not JSON. */
juce::var readJson(const juce::File& file, juce::int64 maxBytes = 64 * 1024 * 1024, Kind kind = Kind::settings);
/** The XML document of a stored file, the same way; null when there is nothing or it is not XML. */
std::unique_ptr<juce::XmlElement> readXml(const juce::File& file, juce::int64 maxBytes = 64 * 1024 * 1024,
                                          Kind kind = Kind::settings);

/** Holds the file for the reason (limit: the cap of a tooLarge), as the kind of file it is; a file
    held already keeps its first hold. A settings file's hold first writes the file beside it (or
    learns why it cannot). Returns the hold; a new one is told to every listener first. */
Hold hold(const juce::File& file, RegularFile::Refusal why, juce::int64 limit = 0, Kind kind = Kind::settings);
std::optional<Hold> holdOf(const juce::File& file);
/** Every hold of the process, in the order they were made. */
std::vector<Hold> holds();

/** Where reads of the path go: the file beside a held settings file (none when nowhere, and for a
    held item or cache), else the path. */
juce::File readTarget(const juce::File& file);
/** Where a write of the whole file goes: as readTarget. */
juce::File writeTarget(const juce::File& file);
/** True when the path is held as an item or a cache: nothing may write, remove or rename it. */
bool isHeldInPlace(const juce::File& file);
/** True when something stands at the path that cannot be read (no permission, a folder or another
    non-file, a failing open): it is never written over nor removed. */
bool standsUnreadable(const juce::File& file);
/** Removes what the program stores at the path (the file beside a held settings file); true when
    nothing of the program's is left there, false when what stands there cannot be read, or is a
    held item or cache (it stays). */
bool remove(const juce::File& file);

/** Removes a file of a collection or a cache that is about to go: false, leaving it, when it is
    held in place or when what stands there cannot be read (which then is held, as the kind of file
    it is, so that the listener is told); the file beside a held settings file goes as remove()
    removes it. True when nothing stands at the path afterwards. */
bool removeOrHold(const juce::File& file, Kind kind);
/** True when a file may be put in place at the path (renamed over it): nothing stands there, or a
    file that can be read and is not held. What cannot be read is held as removeOrHold holds it. */
bool mayReplace(const juce::File& file, Kind kind);
/** Renames a file of a collection (a rename, a move into place): false, changing nothing, when
    the file is held in place or cannot be read (it is then held as removeOrHold holds it), or when
    what stands at the target is held or cannot be read (it is never replaced). */
bool moveOrHold(const juce::File& from, const juce::File& to, Kind kind);

/** Marks the hold of the file as told to the listener (its notice was dismissed); true the first
    time. Each hold is told once in a process. */
bool markTold(const juce::File& file);
bool wasTold(const juce::File& file);

/** Told of each new hold, on the thread that made it, without any lock held. */
using Listener = std::function<void(const Hold&)>;
int addListener(Listener listener);
void removeListener(int id);

/** Forgets every hold and what was told, as at the start of a process (tests). */
void forgetHolds();
} // namespace StoredFile
