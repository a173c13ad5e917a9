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
//    the session's settings are kept nowhere, and the hold says why. That file belongs to its hold
//    and ends with it: once a later process has the file again (mended as its notice says: made
//    readable, or moved aside), a file moved aside is replaced by what the sessions kept beside
//    it, and one the program reads in its place or writes again has it set aside first
//    ("<name>.session.ended"), so that a later hold of the file starts with nothing of an earlier
//    one's;
//  - an item of a collection (a saved test, a preset, a profile): nothing is read from it nor
//    written anywhere for it; its list shows it as held;
//  - a cache: it is bypassed for the session, as if it were missing, and nothing replaces it.
// A folder the program keeps its settings in may refuse writes although every file in it reads
// well (it belongs to another user, or was made read-only): whole-file writes there cannot
// complete, so the changes of the session cannot be kept. checkFolders finds such a folder at the
// start and holds it as a folder: its files are read as they are, and for the rest of the process
// nothing is written, removed nor renamed in it. A write into a settings folder that fails later
// (writeFailed) holds what it found: the file in the way, or the folder.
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
    cache,    // bypassed for the session
    folder    // a settings folder that takes no writes: its files are read, nothing is written there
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
    juce::File file;                                         // left as it is (a folder: with all it holds)
    RegularFile::Refusal why = RegularFile::Refusal::failed; // never none nor missing
    juce::int64 limit = 0;                                   // tooLarge: the largest size its reader reads
    Kind kind = Kind::settings;
    juce::File beside;             // settings: where its reads and writes go, written already; none: nowhere
    Nowhere nowhere = Nowhere::no; // settings kept nowhere, or a folder: why
    juce::File within;             // a folder that does not exist and cannot be made: the folder in the way
    bool unkept = false;           // it reads but holds nothing of its kind, and no copy of it could be kept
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
    file beside a settings file (an empty one reads as missing), nothing for an item or a cache. A
    settings file gone from its place with the file an earlier hold kept beside it standing there
    (moved aside as that hold's notice said) reads what the sessions kept, which is the file now;
    one read in its place sets what an earlier hold kept beside it aside. */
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
/** Holds a settings file that reads but holds nothing its reader can use, when no copy of it
    could be kept aside (AtomicTextFile::setAside): it is left as it is rather than written over,
    the session goes beside it, and the listener is told once. */
Hold holdUnkept(const juce::File& file);
/** Every hold of the process, in the order they were made. */
std::vector<Hold> holds();

/** Checks each folder of the list (those the program keeps its settings in) for writes, as a
    whole-file write there needs them: a probe file is created in it and removed again. A folder
    that refuses is held as a folder, its nowhere saying whether it belongs to another user
    (folderOfAnotherUser) or is the listener's own (folderRefuses); one held already stays so. A
    folder that does not exist is probed the same way in the nearest folder above it that exists:
    when that one refuses, the missing folder cannot be made and is held as a folder, within naming
    the one in the way and nowhere saying why (nothing is made there, and nothing is written into
    it); else its writer makes it. The folders are remembered as settings folders for writeFailed.
    Returns the folders held. */
std::vector<Hold> checkFolders(const std::vector<juce::File>& folders);
/** Told that a whole-file write of the file did not complete. In a settings folder (checkFolders)
    that nobody was told of yet, what made it fail is held: something at the path that cannot be
    read (held as a settings file, so that later writes go beside it), else the folder, as one
    that belongs to another user or where nothing can be saved (a refusal, a full disk); later
    writes there are not tried. Elsewhere (an export, a list's file) the writer reports it. */
void writeFailed(const juce::File& file);
/** True when the folder is held: nothing may be written, removed or renamed in it. */
bool refusesWrites(const juce::File& folder);
/** The folder at or above the path that stands, when nothing can be created in it (probed as
    checkFolders probes): so that the path cannot be written, or cannot be made. None when it takes
    writes, or when nothing stands. A folder reached through a link that leads out of the program's
    folder is named where the link leads. */
juce::File folderInTheWay(const juce::File& path);
/** True when what stands at the path belongs to another user than the process's. */
bool belongsToAnotherUser(const juce::File& path);

/** Where reads of the path go: the file beside a held settings file (none when nowhere, and for a
    held item or cache), else the path. */
juce::File readTarget(const juce::File& file);
/** Where a write of the whole file goes: as readTarget, and none in a folder that refuses writes.
    For a settings file this process does not hold, what an earlier hold left beside it is set
    aside first (it ends with that hold). */
juce::File writeTarget(const juce::File& file);
/** True when the path is held as an item, a cache or a folder: nothing may write, remove or rename
    it. */
bool isHeldInPlace(const juce::File& file);
/** True when something stands at the path that cannot be read (no permission, a folder or another
    non-file, a failing open): it is never written over nor removed. */
bool standsUnreadable(const juce::File& file);
/** Removes what the program stores at the path (the file beside a held settings file); true when
    nothing of the program's is left there, false when what stands there cannot be read, is a
    held item or cache, or lies in a folder that refuses writes (it stays). */
bool remove(const juce::File& file);

/** Removes a file of a collection or a cache that is about to go: false, leaving it, when it is
    held in place, lies in a folder that refuses writes, or when what stands there cannot be read (which then is held, as the kind of file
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

/** A damaged stored file (it reads, but nothing in it can be used) that its reader starts again
    from nothing, after keeping its bytes aside (AtomicTextFile::setAside). what names what it held
    for the listener's notice: the stem of its texts ("<what>_title", "<what>_message"); fills are
    the values of the message's other placeholders ("{device}": a device's name), the same in
    every language. */
struct KeptCopy
{
    juce::File file;
    juce::File copy;
    juce::String what;
    juce::StringPairArray fills;
};
/** Records the copy kept of a damaged file, for the listener to be told once in the process where
    it is (nothing for an empty copy, none made; a copy recorded already stays as it was); a new
    one is told to every copy listener first. */
void keptCopy(const juce::File& file, const juce::File& copy, const juce::String& what,
              const juce::StringPairArray& fills = {});
/** Every copy recorded in the process, in the order they were kept. */
std::vector<KeptCopy> keptCopies();
using CopyListener = std::function<void(const KeptCopy&)>;
int addCopyListener(CopyListener listener);
void removeCopyListener(int id);

/** Marks the hold of the file as told to the listener (its notice was dismissed); true the first
    time. Each hold is told once in a process. */
bool markTold(const juce::File& file);
bool wasTold(const juce::File& file);

/** Told of each new hold, on the thread that made it, without any lock held. */
using Listener = std::function<void(const Hold&)>;
int addListener(Listener listener);
void removeListener(int id);

/** Forgets every hold, every copy kept, what was told and the settings folders, as at the start of
    a process (tests). */
void forgetHolds();
} // namespace StoredFile
