#pragma once
// A saved hearing test as the saved-test lists show it (the hearing-test editor's home and the
// player home's card): one typed record, read by one reader from every shape a saved test's record
// takes, so that no list names a member itself:
//  - a local test file (TessalyLocalTestFile), as the setup creates it ("createdAt", no progress
//    yet) and as the saves, the results and the drive rows leave it ("current_step",
//    "is_completed", "drive_db"); its creation instant has the one fallback, "created_at" where
//    "createdAt" is missing or empty;
//  - an element of the web service's list ("created_at" alone, "source", "profile_csv_filename");
//  - the object the published list holds for a local test (the list element's members, with
//    "is_offline"), which toListObject writes.
// Members are read by name and leniently: a missing one reads as 0, false or an empty text, a
// number out of the int range as a bounded int. Nothing here touches a file.

#include <juce_core/juce_core.h>

struct SavedTestRecord
{
    int id = 0;
    juce::String name;      // the service's name (may be empty); a local test's file name
    juce::String createdAt; // as the record wrote it, normally ISO 8601; may be empty
    bool completed = false;
    bool local = false;    // read from a local test file (ofLocalFile)
    bool imported = false; // the service's "source" is "imported"
    int currentStep = 0;   // the stored step value (100 x frequency-selection index + step code)
    juce::String profileCsvFileName;
    bool hasDrive = false; // "drive_db" present and not null
    double driveDb = 0.0;

    /** An element of the web service's list, or an object of the published list (defaults for
        anything that is not an object). */
    static SavedTestRecord ofListElement(const juce::var& element);
    /** A local test file's root, unnamed: "createdAt", else "created_at". */
    static SavedTestRecord ofLocalRoot(const juce::var& root);
    /** A local test file's record: its root, named by the file (without ".json") and marked
        local. */
    static SavedTestRecord ofLocalFile(const juce::File& file, const juce::var& root);

    /** The object the published list holds for this local test, with its members in their order
        ("id", "name", "created_at", "is_completed", "is_offline", "current_step", then "drive_db"
        only with a drive, as the file holds it). */
    juce::var toListObject() const;

private:
    static SavedTestRecord read(const juce::var& record, bool localCreation);

    juce::var storedDrive; // the drive as the record held it, written on unchanged
};
