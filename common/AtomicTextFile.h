#pragma once

#include "common/FolderWalk.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

// Writing a whole text file so that a reader never sees half of it. Every file the program keeps
// (JSON stores, preset XML, CSV profiles) is replaced through here. A stored file the program may
// not read (StoredFile) is never replaced: what is written to it goes to the file beside it.
namespace AtomicTextFile
{
// The largest copy keepCopy makes: as large as the largest file a reader of the program reads
// (BoundedParse::maxTextBytes).
constexpr juce::int64 maxCopyBytes = 64 * 1024 * 1024;

// The most of a file a kind check reads (the kind of a document a link leads to, of a temporary):
// its root element, its first members, its header line stand within it.
inline constexpr size_t kindHeadBytes = 8192;

// Replaces the file's whole content with the text: UTF-8 without byte-order mark, line ends as
// they are in the text. The text goes to a hidden temporary sibling (".<name>.<mark>.tmp",
// temporaryNameFor: never ending in the target's own suffix, so a reader that lists a folder's
// ".json" or ".xml" files never takes it for one of them), which is then moved over the target; the target thus holds either its old content or the whole new text.
// Creates nothing but the file itself. The temporary file is locked (flock) by the writer from
// its creation until it is in place, so that a sweep (removeStaleTemporaries) tells a write under
// way from what a killed one left. It is flushed to the disk (fsync) before the move and the
// folder after it, so that after a power cut, too, the target holds one of the two whole contents.
// A symbolic link at the path that leads to a regular file of this user's holding a document of
// the kind written (as a dotfiles manager keeps a settings file: the same root element, a JSON
// object with a member in common, the same header line, judged from each one's head of
// kindHeadBytes; never the name's ending alone) is written through: that file is replaced in its own folder, and the link stays a link; any other link (to
// the listener's own document, say) is replaced as a file is, and what it leads to stays as it is.
// True only when the file afterwards holds exactly the text; false, leaving the target as it
// was, for an empty path, a missing parent folder, a write that does not complete, or anything at
// the path that cannot be read (no permission, a folder, a FIFO, a device), which is never
// replaced. For a stored file that is held (StoredFile) the text goes to the file beside it, or
// nowhere (false); nothing is written in a folder that refuses writes (StoredFile::checkFolders).
// A write that fails is told to StoredFile::writeFailed, which holds what made a write of the
// settings fail, so that the listener is told once and later writes are not tried.
bool write(const juce::File& file, const juce::String& text);

// As write, for bytes (a binary state blob): the file holds exactly these bytes afterwards, an
// empty file for none.
bool writeData(const juce::File& file, const void* data, size_t size);

// As write, with the file's permission bits chosen: the temporary file is created with exactly
// these bits (0600 for a secret) before any byte goes into it, so neither it nor the target it
// becomes is ever readable more widely, not even for a moment, and not after a crash between any
// two steps. A link at the path is replaced, never written through: a secret goes nowhere else.
bool write(const juce::File& file, const juce::String& text, int permissions);

// Writes the bytes as a new file where no entry of that name exists: staged and flushed as write
// does, then linked into place, which fails (false, nothing changed) when anything stands at the
// path, even an entry that appeared meanwhile.
bool createNew(const juce::File& file, const void* data, size_t size);

// Replaces the target (as write does) with a copy of the source, read a chunk at a time through
// RegularFile::openStream: false, changing nothing, when the source is not a regular file or is
// larger than maxBytes.
bool copyFile(const juce::File& source, const juce::File& target, juce::int64 maxBytes);

// A text staged beside its target, locked while its write is under way (AtomicTextFile.cpp).
struct Staged;

// Several files replaced together, so that a failed write leaves every one of them as it was:
// add() writes each text to its target's hidden temporary sibling (as write does) and commit()
// moves them all over their targets, in the order added, only once every text was staged. A
// batch destroyed without commit() removes its temporary files and touches no target.
class Batch
{
public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    // False, staging nothing, when the text cannot be written beside the target.
    bool add(const juce::File& file, const juce::String& text);
    // True when every staged text was moved over its target. Empties the batch.
    bool commit();

private:
    std::vector<std::unique_ptr<Staged>> staged;
};

// The name write() gives the temporary of a target: ".<name>.<mark>.tmp", the mark sixteen
// lower-case hexadecimal digits, eight drawn at random and eight that follow from them and the
// target's name, so that the writer's temporaries are told from a file of the same form another
// program writes (which carries no such mark).
juce::File temporaryNameFor(const juce::File& target);
// True for a name of that form that carries the writer's mark.
bool isOwnTemporaryName(const juce::String& name);

// Removes what writes cut short (a crash, a kill) left behind in the folder and, when recursive,
// below it: write()'s own temporaries (a name that carries its mark, isOwnTemporaryName; a
// regular file of this user's with one name), once no writer holds their lock (a write still
// under way, in this process or another, keeps its file; so does one whose lock cannot be looked
// at), whatever their age; and, for a stored file kept as a link that write() writes through,
// write()'s temporaries of the file it leads to, beside that file, whose heads are of that file's
// kind. Nothing else is touched, whatever its name: a file a listener or another program named
// like a temporary stays. The walk never follows a link into a folder and never leaves the folder
// (FolderWalk); it looks at no more entries, no deeper, no longer and reads no more bytes (a kind
// check reads a head of kindHeadBytes) than the budget allows, and stops when the program ends.
// Returns how many files were removed.
inline constexpr int sweepEntries = FolderWalk::standardEntries; // entries looked at in one sweep
inline constexpr int sweepTimeMs = FolderWalk::standardTimeMs;   // the time one sweep may take
inline constexpr int sweepDepth = FolderWalk::standardDepth;     // folders below the one swept
int removeStaleTemporaries(const juce::File& folder, bool recursive);
int removeStaleTemporaries(const juce::File& folder, FolderWalk::Budget& budget);

// Keeps a copy of a file that is about to be replaced because it could not be read: the copy is
// "<name><suffix>" beside it or, when that exists already (an earlier copy), the first free name
// that JUCE's getNonexistentSibling gives it with a number in brackets ("mood_slot_cache.json.bak",
// then "mood_slot_cache.json(2).bak", ...), so no earlier copy is ever overwritten; when one of
// those earlier copies holds the same bytes already, it is the copy and no new one is made (a
// damaged file found at every start is kept once). The file is opened once, through
// RegularFile::openStream, and copied and compared a chunk at a time.
// What cannot be copied is not replaced either: a file of more than maxBytes, one that cannot be
// read or that is not a regular file is held (StoredFile::hold, whose listeners tell the listener
// which file and why) and stays as it is. For a held file the copy is of the file beside it, which
// its readers read. Returns the copy, or an empty File when the file is missing, was held, or the
// copy failed.
juce::File keepCopy(const juce::File& file, const juce::String& suffix, juce::int64 maxBytes = maxCopyBytes);

// The same for the bytes a reader read from the file (and found damaged), without opening it again.
juce::File keepCopy(const juce::File& file, const juce::MemoryBlock& content, const juce::String& suffix);

// What every reader of a stored settings file does with one that reads but holds nothing it can
// use (cut short, random bytes, not its kind of document): the file is set aside before its
// reader starts again from its defaults. Its bytes (content, or the file itself when none are
// given) are kept beside it as "<name>.unreadable" (keepCopy: a copy of the same bytes is reused),
// and the copy is recorded for the listener's one notice (StoredFile::keptCopy: the texts
// "<what>_title" and "<what>_message", with the fills). The reader then writes what the session
// holds over the file soon (at once where nothing else writes it), so that the next start reads
// a good file and tells nothing. A link at the path is removed once its bytes are kept (what it
// leads to stays as it is): the file written next takes its place. Returns the copy; none when no
// copy could be made (nothing is told of a copy): the file is then held (StoredFile::holdUnkept),
// so that it is never written over, the session's writes go beside it, and the listener is told
// once.
juce::File setAside(const juce::File& file, const juce::String& what, const juce::StringPairArray& fills = {});
juce::File setAside(const juce::File& file, const juce::MemoryBlock& content, const juce::String& what,
                    const juce::StringPairArray& fills = {});
} // namespace AtomicTextFile
