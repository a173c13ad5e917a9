/*
 * Converts saved-test records between JSON and the typed struct. The public readers all end in
 * read, which differs between them only in where it looks for the creation time; ofLocalFile then
 * adds what the file itself tells. toListObject writes the same keys that read looks up, so its
 * result can be read back through ofListElement, though without the local mark.
 */
#include "services/hearing/drive/SavedTestRecord.h"

#include "common/BoundedParse.h"
#include "common/HearingJsonFile.h"

namespace
{
// The members of a saved test's record, each named once.
const juce::Identifier idKey{"id"};
const juce::Identifier nameKey{"name"};
const juce::Identifier createdAtKey{"createdAt"};
const juce::Identifier listedCreatedAtKey{"created_at"};
const juce::Identifier completedKey{"is_completed"};
const juce::Identifier offlineKey{"is_offline"};
const juce::Identifier currentStepKey{"current_step"};
const juce::Identifier driveKey{"drive_db"};
const juce::Identifier sourceKey{"source"};
const juce::Identifier profileCsvKey{"profile_csv_filename"};
} // namespace

SavedTestRecord SavedTestRecord::ofListElement(const juce::var& element)
{
    return read(element, false);
}

SavedTestRecord SavedTestRecord::ofLocalRoot(const juce::var& root)
{
    return read(root, true);
}

SavedTestRecord SavedTestRecord::read(const juce::var& record, bool localCreation)
{
    SavedTestRecord test;
    // Returning early leaves the defaults, with hasDrive false, so callers need not check the type
    // first.
    if (record.getDynamicObject() == nullptr)
        return test;
    test.id = BoundedParse::intValue(record.getProperty(idKey, 0));
    test.name = record.getProperty(nameKey, {}).toString();
    if (localCreation)
        test.createdAt = record.getProperty(createdAtKey, {}).toString();
    // Serves both shapes: a list element always arrives here empty, a local root only when
    // "createdAt" gave no text.
    if (test.createdAt.isEmpty())
        test.createdAt = record.getProperty(listedCreatedAtKey, {}).toString();
    test.completed = static_cast<bool>(record.getProperty(completedKey, false));
    test.imported = record.getProperty(sourceKey, {}).toString() == "imported";
    test.currentStep = BoundedParse::intValue(record.getProperty(currentStepKey, 0));
    test.profileCsvFileName = record.getProperty(profileCsvKey, {}).toString();
    test.hasDrive = HearingJsonFile::hasValue(record, driveKey);
    // Kept beside the double so that toListObject can write the value with its original type: a
    // stored integer 6 goes out as 6, not 6.0.
    test.storedDrive = test.hasDrive ? record.getProperty(driveKey, {}) : juce::var();
    // 0.0 can also be a real drive, so test hasDrive before using this.
    test.driveDb = test.hasDrive ? static_cast<double>(test.storedDrive) : 0.0;
    return test;
}

SavedTestRecord SavedTestRecord::ofLocalFile(const juce::File& file, const juce::var& root)
{
    auto test = ofLocalRoot(root);
    // Replaces any name read from the root. A root that is not an object still yields a named,
    // local record with defaults elsewhere.
    test.name = file.getFileNameWithoutExtension();
    test.local = true;
    return test;
}

juce::var SavedTestRecord::toListObject() const
{
    // The var returned below takes shared ownership of this reference-counted object, so it must
    // not be deleted here.
    auto* o = new juce::DynamicObject();
    o->setProperty(idKey, id);
    o->setProperty(nameKey, name);
    o->setProperty(listedCreatedAtKey, createdAt);
    o->setProperty(completedKey, completed);
    // Written without looking at the local field, so the caller must choose local tests.
    o->setProperty(offlineKey, true);
    o->setProperty(currentStepKey, currentStep);
    if (hasDrive)
        o->setProperty(driveKey, storedDrive);
    return juce::var(o);
}
