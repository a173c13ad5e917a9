#pragma once
// The Essentials journey flags: one small JSON object in the product folder's "state" folder that
// remembers, per user, which steps of the Essentials journey have been seen. The writer keeps every
// key it read, so keys of other versions survive a rewrite.

#include <juce_core/juce_core.h>

namespace EssentialsJourneyFlags
{
/** True once the first-open tour has been started. */
inline const juce::Identifier kFirstOpenSeen{"first_open_tour_seen"};
/** Kept when the file is rewritten; nothing reads or writes them yet. */
inline const juce::Identifier kGraduationSeen{"graduation_nudge_seen"};
inline const juce::Identifier kAdvancedOpenSessions{"advanced_hearing_open_sessions"};

/** The largest file read: the object holds a few flags. */
constexpr juce::int64 maxFileBytes = 1024 * 1024;

/** The product folder's "state/essentials_journey.json". */
juce::File stateFile();
/** The file's object; a fresh empty object when the file is missing, not a regular file (a FIFO,
    a device, a folder: none is waited for), larger than maxFileBytes, or not an object. */
juce::var readAll();
/** Whether the key converts to true; a missing key is false. */
bool isSet(const juce::var& flags, const juce::Identifier& key);
/** Reads the flags, sets the key true and writes the object back on one line, creating the state
    folder when needed. An existing regular file that holds no flags object is first kept aside
    as "essentials_journey.json.unreadable" (AtomicTextFile::keepCopy); one larger than
    maxFileBytes is left as it is. False when the file could not be written (it is then left as
    it was). */
bool markSet(const juce::Identifier& key);
} // namespace EssentialsJourneyFlags
