#pragma once
// Reading and writing the hearing-test line's JSON files (local test files, the drive store):
// the whole file is parsed at once, and written whole as multi-line JSON (two-space indentation,
// at most 15 decimal places, CR LF line ends, UTF-8 without a byte-order mark); writers hand
// toText's answer to AtomicTextFile::write, so a failed write leaves the previous file in place.

#include "common/StoredFile.h"

#include <juce_core/juce_core.h>

class HearingJsonFile
{
public:
    /** The text form every writer of these files uses. */
    static juce::String toText(const juce::var& value);

    /** Parses the whole file, read as the kind of stored file it is (StoredFile: one that cannot
     *  be read is held, and what its kind reads instead is parsed). Fails (with a reason) when
     *  there is nothing to read, it cannot be read or does not parse; `result` is then void. */
    static juce::Result read(const juce::File& file, juce::var& result, StoredFile::Kind kind);

    /** Parses the file and accepts it only when its root is a JSON object; void otherwise. */
    static juce::var readObject(const juce::File& file, StoredFile::Kind kind);

    /** A member that is present and not JSON null. */
    static bool hasValue(const juce::var& object, const juce::Identifier& name);

    HearingJsonFile() = delete;
};
