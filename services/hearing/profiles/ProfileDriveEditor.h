#pragma once
// Editing the drive (dB) stored for one hearing profile: checking a typed value, naming the
// profile whose drive changes (a Target), storing the value where that profile keeps it (the web
// service and the local drive cache for a server test, the test's own JSON file for a local
// anonymous test), and resetting it to the recommendation. Factory and average profiles have no
// editable drive.
//
// Calls are made on the message thread and keep no state. Each reports once through onDone on
// the message thread (directly when the outcome is known there, else posted; nothing without a
// message manager); onStored runs before it, only when a value was stored, also when onDone is
// empty. A server commit or reset cannot be cancelled: callers capture weak references.
//
// Result messages: input checks give a localisation key; file and web failures a plain English
// text (see commit and reset).

#include <juce_core/juce_core.h>

#include <functional>

namespace ProfileDriveEditor
{
struct ParseResult
{
    bool ok = false;
    double value = 0.0;   // dB, when ok
    juce::String message; // empty when ok, else "profile_browser_drive_db_invalid_message" or
                          // "profile_browser_drive_db_range_message"
};

enum class TargetKind
{
    none = 0,
    serverTest = 1, // a hearing test kept on the web service
    localTest = 2,  // a local anonymous hearing test
    factory = 3,
    average = 4
};

struct Target
{
    TargetKind kind = TargetKind::none;
    juce::String serverUuid;    // serverTest: the test's uuid ("test_id")
    juce::String anonProfileId; // localTest: the anonymous profile id, as the test file holds it
    int serverTestId = -1;      // serverTest: the service's numeric id, -1 when not known
};

enum class CommitStatus
{
    stored = 0,
    serverFailed = 1,       // message: the web call's error text
    serverTestNotFound = 2, // the uuid is not in the account's test list
    localFailed = 3,        // message: the local failure text (empty when only the cache failed)
    notEditable = 4
};

using Completion = std::function<void(CommitStatus, double, juce::String)>;

/** Accepts "6", " 6 dB ", "6.", ".5", "-0" (a trailing "db" in any case is dropped); digits, one
     *  ".", and "-" only in front are the only characters allowed; the value must lie in 0..20. */
ParseResult parseAndValidate(const juce::String& text);

/** For a browser row: SERVER with a uuid is a server test, USER with an anonymous id a local
     *  test, AVERAGE (or any row with an average reference) average, FACTORY factory. Labels are
     *  compared ignoring case. */
Target targetFromSource(const juce::String& source, const juce::String& serverUuid, const juce::String& anonProfileId,
                        const juce::String& averageRef, int serverTestId);

/** For a correction slot: its identity ("htProfile<n>Path") and average reference
     *  ("htProfile<n>Ref"). A server marker wins, then an anonymous marker, then the reference; an
     *  identity under "Factory/" is a factory profile. */
Target targetFromIdentity(const juce::String& identity, const juce::String& reference);

/** Stores driveDb for the target. A server test without a numeric id is looked up in the
     *  account's test list by uuid first. Reports the value the service returned (server), or
     *  driveDb (local and every failure before the service answered). */
void commit(const Target& target, double driveDb, std::function<void()> onStored, Completion onDone);

/** Restores the recommendation: the service's recommended drive for a server test; the file's
     *  "ir_recommended_drive_db", else its "forecast_drive_db", for a local test. Reports the
     *  restored value, or 0 when the failure came before a value was known. */
void reset(const Target& target, std::function<void()> onStored, Completion onDone);
}
