#pragma once
// What the listener reads about a stored file that cannot be used (StoredFile): why it cannot be
// read, in the current language, for the notices and for the rows of a list that shows such a file.

#include "common/RegularFile.h"
#include "common/StoredFile.h"

#include <juce_core/juce_core.h>

namespace StoredFileTexts
{
/** Why a file cannot be used: a refusal of its read (limit: the cap of a tooLarge) or, with
    damaged, content that is no usable file of its kind. */
struct Unreadable
{
    bool is = false;
    RegularFile::Refusal why = RegularFile::Refusal::failed;
    juce::int64 limit = 0;
    bool damaged = false;
};

/** The reason, as a clause ("there is no permission to read it"). */
juce::String reason(const Unreadable& unreadable);
juce::String reason(RegularFile::Refusal why, juce::int64 limit);
/** The line of a list's row for such a file: that it cannot be read, and why. */
juce::String rowLine(const Unreadable& unreadable);
/** The title of the notice of a stored file that cannot be read: what the file holds, as the
    listener knows it ("Player queue not read"), by its name, or for an item of a collection by
    the kind of item it is; a file the program does not name is a settings file or a file. */
juce::String notReadTitle(const juce::File& file, StoredFile::Kind kind);
/** The key of that title (tests, the snapshot previews). */
const char* notReadTitleKey(const juce::File& file, StoredFile::Kind kind);
} // namespace StoredFileTexts
