#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

// Writing a whole text file so that a reader never sees half of it. Every file the program keeps
// (JSON stores, preset XML, CSV profiles) is replaced through here.
namespace AtomicTextFile
{
// Replaces the file's whole content with the text: UTF-8 without byte-order mark, line ends as
// they are in the text. The text goes to a hidden temporary sibling (".<name>.<random>.tmp",
// never ending in the target's own suffix, so a reader that lists a folder's ".json" or ".xml"
// files never takes it for one of them), which is then moved over the target; the target thus
// holds either its old content or the whole new text. Creates nothing but the file itself.
// The temporary file is flushed to the disk (fsync) before the move and the folder after it, so
// that after a power cut, too, the target holds one of the two whole contents.
// True only when the file afterwards holds exactly the text; false, leaving the target as it
// was, for an empty path, a folder, a missing parent folder or a write that does not complete.
bool write(const juce::File& file, const juce::String& text);

// As write, for bytes (a binary state blob): the file holds exactly these bytes afterwards, an
// empty file for none.
bool writeData(const juce::File& file, const void* data, size_t size);

// As write, with the file's permission bits chosen: the temporary file is created with exactly
// these bits (0600 for a secret) before any byte goes into it, so neither it nor the target it
// becomes is ever readable more widely, not even for a moment, and not after a crash between any
// two steps.
bool write(const juce::File& file, const juce::String& text, int permissions);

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
    std::vector<std::unique_ptr<juce::TemporaryFile>> staged;
};

// Removes what writes cut short (a crash, a kill) left behind in the folder and, when recursive,
// below it: files named as write() names its temporaries (".<name>.<16 hex digits>.tmp"), and,
// beside an existing "<stem><ext>", the "<stem>_temp<hex><ext>" and ".<stem>_temp<hex><ext>"
// that JUCE's own writers (XmlElement::writeTo, File::replaceWithText) use. Only files last
// modified before notAfter go, so a write still under way in another process keeps its file.
// Returns how many files were removed.
int removeStaleTemporaries(const juce::File& folder, bool recursive, juce::Time notAfter);

// Keeps a copy of a file that is about to be replaced because it could not be read: the copy is
// "<name><suffix>" beside it or, when that exists already (an earlier copy), the first free name
// that JUCE's getNonexistentSibling gives it with a number in brackets ("mood_slot_cache.json.bak",
// then "mood_slot_cache.json(2).bak", ...), so no earlier copy is ever overwritten; when one of
// those earlier copies holds the same bytes already, it is the copy and no new one is made (a
// damaged file found at every start is kept once). Returns the copy, or an empty File when the
// file is missing, not a regular file, or the copy failed.
juce::File keepCopy(const juce::File& file, const juce::String& suffix);
} // namespace AtomicTextFile
