#pragma once
// The local test file: the whole record of a hearing test taken without the web service, one
// JSON object per file, in <product folder>/data/tests. Every plain "*.json" file directly in that
// folder is a local test file (sub-folders are not searched).
//
// Members (one JSON object; readers find them by name and convert leniently, so a missing member
// reads as 0, false, an empty text or an empty list; what the saved-test lists, the progress and
// find-by-id read of a test, its id, creation instant, step, completion and drive, they read
// through the saved tests' one reader, SavedTestRecord):
//  - creation: id, mode, createdAt, name, email, age, gender, device, deviceSource,
//    oneKhzDbVolume, userHeadphoneUuid;
//  - progress save: updatedAt, id, device_os_id, headphone_data, device, device_source,
//    apo_device, one_khz_db_volume, current_step (100 x frequencySelectionIndex + step code),
//    is_completed, settings (replaced whole), the heard answers (HearingTestStore::heardDataKey),
//    profile (replaced whole);
//  - results: results_clean, results_dbhl, anon_profile_id;
//  - drive row and drive edit: forecast_drive_db, ir_recommended_drive_db, drive_db,
//    drive_algorithm_version, drive_extra_metrics (updated member by member);
//  - rename: name, testName, title.
// Instants (createdAt, updatedAt, the drive edit's updated_at) are local time in ISO 8601 with
// separators and milliseconds, followed by the UTC offset ("Z" for none).
//
// Every update of such a file follows one rule: under LocalHearingTestDriveSettings::driveJsonLock()
// load the whole text, refuse a file that is missing or not a JSON object, change only the writer's
// own members on the parsed object (members keep their place; new ones go to the end), and replace
// the file whole through a temporary sibling. Readers that only read take no lock: files are
// replaced whole, so they see either the old or the new text.

#include "common/StoredFileTexts.h"

#include <juce_core/juce_core.h>

#include <functional>

class TessalyLocalTestFile
{
public:
    enum class UpdateStatus
    {
        updated,
        missing,     // no file there, or a folder in its place; nothing is created
        notAnObject, // the text does not parse to a JSON object; the file is left as it is
        writeFailed  // the replacement failed; the previous file is still in place
    };

    /** <product folder>/data/tests (PathConstants::TessalyData::testsDirFile). */
    static juce::File folder();

    /** The "*.json" files directly in the folder, in the order the file system lists them; empty
     *  when the folder is missing. */
    static juce::Array<juce::File> listFiles();
    /** The same with the folders of such a name, which stand where a test file belongs: what the
     *  saved-tests list shows (such a folder as a test that cannot be read). */
    static juce::Array<juce::File> listEntries();

    /** The progress a save left in a file, read leniently. */
    struct Progress
    {
        int currentStep = 0; // the stored step value
        bool isCompleted = false;
        juce::var settings;  // the settings object; void when the file has none
        juce::var heardData; // the heard answers; an empty array when the file has none

        int stepCode() const;
        int frequencySelectionIndex() const;
    };

    /** The progress members of a root object (all defaults for anything else). */
    static Progress readProgress(const juce::var& root);

    /** The first file of the folder listing whose "id" equals the id; an empty File when none does. */
    static juce::File findById(int id);

    /** An instant in the form of createdAt and updatedAt, such as 2025-03-14T09:30:05.123+01:00. */
    static juce::String instantText(juce::Time instant);

    /** The file's root when it parses to a JSON object; void otherwise (missing, a folder, bad text).
     *  A file that cannot be read is held as an item of a collection (StoredFile): nothing writes
     *  over, removes or renames it. */
    static juce::var readRoot(const juce::File& file);

    /** Why a listed file whose root readRoot found void cannot be shown as a test: held (with the
     *  reason of its hold) or damaged; not unreadable for a readable root or a file gone meanwhile. */
    static StoredFileTexts::Unreadable unreadableOf(const juce::File& file, const juce::var& root);

    /** The file's text form: multi-line JSON, two-space indentation, CR LF line ends. */
    static juce::String toText(const juce::var& root);

    /** Replaces the file with the object's text through a temporary sibling; the folder must exist. */
    static bool writeRoot(const juce::File& file, const juce::var& root);

    /** Under driveJsonLock: deletes the file when it is a test that was created and never saved
        (an object with no "updatedAt" and no heard answers); true when it was deleted. A file
        that holds any progress, is not an object or is missing is left alone. */
    static bool removeIfNeverSaved(const juce::File& file);

    /** The update rule: under driveJsonLock, parse, apply `change` to the root object, write. */
    static UpdateStatus update(const juce::File& file, const std::function<void(juce::DynamicObject& root)>& change);

    TessalyLocalTestFile() = delete;
};
