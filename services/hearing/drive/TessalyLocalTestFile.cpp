/*
 * Lists, reads and replaces the JSON files of locally kept hearing tests. A lookup by id parses
 * the listed files in turn and stops at the first match. Reading gives a value without an object
 * when the text cannot be used, so the other methods test getDynamicObject() before they go on.
 * update and removeIfNeverSaved hold the drive lock from their existence check through to the
 * write or removal, while writeRoot takes no lock of its own.
 */
#include "services/hearing/drive/TessalyLocalTestFile.h"

#include "services/hearing/engine/HearingTestStore.h"
#include "common/AtomicTextFile.h"
#include "common/FolderWalk.h"
#include "common/PathConstants.h"
#include "common/HearingJsonFile.h"
#include "common/StoredFile.h"
#include "services/hearing/drive/LocalHearingTestDriveSettings.h"
#include "services/hearing/drive/SavedTestRecord.h"
#include "services/hearing/engine/TestStepCode.h"

juce::File TessalyLocalTestFile::folder()
{
    return PathConstants::TessalyData::testsDirFile();
}

namespace
{
/** The "*.json" entries of the folder in its order: files alone, or folders (and links to them)
    too. */
juce::Array<juce::File> jsonEntries(bool foldersToo)
{
    const auto dir = TessalyLocalTestFile::folder();
    if (dir.getFullPathName().isEmpty() || !dir.isDirectory())
        return {};
    return foldersToo ? FolderWalk::entriesIn(dir, "*.json") : FolderWalk::filesIn(dir, "*.json");
}
} // namespace

juce::Array<juce::File> TessalyLocalTestFile::listFiles()
{
    return jsonEntries(false);
}

juce::Array<juce::File> TessalyLocalTestFile::listEntries()
{
    return jsonEntries(true);
}

int TessalyLocalTestFile::Progress::stepCode() const
{
    // With the stored form 100 x index + code, a value of 1204 stands for code 4 here and index 12
    // in frequencySelectionIndex.
    return TestStepCode::codeOfStoredValue(currentStep);
}

int TessalyLocalTestFile::Progress::frequencySelectionIndex() const
{
    return TestStepCode::indexOfStoredValue(currentStep);
}

TessalyLocalTestFile::Progress TessalyLocalTestFile::readProgress(const juce::var& root)
{
    Progress progress;
    // Set before the early return, so that heardData is an array even for a root that is no
    // object.
    progress.heardData = juce::Array<juce::var>();
    if (root.getDynamicObject() == nullptr)
        return progress;
    const auto saved = SavedTestRecord::ofLocalRoot(root);
    progress.currentStep = saved.currentStep;
    progress.isCompleted = saved.completed;
    // A member of the wrong kind counts as missing: settings stored as a text stay void.
    if (const auto settings = root.getProperty("settings", {}); settings.getDynamicObject() != nullptr)
        progress.settings = settings;
    if (const auto heard = root.getProperty(HearingTestStore::heardDataKey(), {}); heard.isArray())
        progress.heardData = heard;
    return progress;
}

juce::File TessalyLocalTestFile::findById(int id)
{
    for (const auto& file : listFiles())
    {
        const auto root = readRoot(file);
        // Without the object check, a file that did not parse could match a search for 0, which a
        // missing id reads as.
        if (root.getDynamicObject() != nullptr && SavedTestRecord::ofLocalRoot(root).id == id)
            return file;
    }
    return {};
}

juce::String TessalyLocalTestFile::instantText(juce::Time instant)
{
    return instant.toISO8601(true);
}

juce::var TessalyLocalTestFile::readRoot(const juce::File& file)
{
    return HearingJsonFile::readObject(file, StoredFile::Kind::item);
}

StoredFileTexts::Unreadable TessalyLocalTestFile::unreadableOf(const juce::File& file, const juce::var& root)
{
    StoredFileTexts::Unreadable unreadable;
    if (root.getDynamicObject() != nullptr)
        return unreadable;
    // The hold is asked for first, since a held file may still exist and would otherwise be
    // reported as damaged.
    if (const auto held = StoredFile::holdOf(file))
    {
        unreadable.is = true;
        unreadable.why = held->why;
        unreadable.limit = held->limit;
    }
    else if (file.existsAsFile())
    {
        unreadable.is = true;
        unreadable.damaged = true;
    }
    return unreadable;
}

juce::String TessalyLocalTestFile::toText(const juce::var& root)
{
    return HearingJsonFile::toText(root);
}

bool TessalyLocalTestFile::writeRoot(const juce::File& file, const juce::var& root)
{
    if (root.getDynamicObject() == nullptr)
        return false;
    return AtomicTextFile::write(file, toText(root));
}

bool TessalyLocalTestFile::removeIfNeverSaved(const juce::File& file)
{
    const juce::ScopedLock sl(LocalHearingTestDriveSettings::driveJsonLock());
    if (file.getFullPathName().isEmpty() || !file.existsAsFile())
        return false;
    const auto root = readRoot(file);
    const auto* object = root.getDynamicObject();
    // The presence of either member keeps the file, whatever it holds: an empty heard list counts
    // as saved progress too.
    if (object == nullptr || object->hasProperty("updatedAt") || object->hasProperty(HearingTestStore::heardDataKey()))
        return false;
    return StoredFile::removeOrHold(file, StoredFile::Kind::item);
}

TessalyLocalTestFile::UpdateStatus
TessalyLocalTestFile::update(const juce::File& file, const std::function<void(juce::DynamicObject& root)>& change)
{
    const juce::ScopedLock sl(LocalHearingTestDriveSettings::driveJsonLock());
    if (file.getFullPathName().isEmpty() || !file.existsAsFile())
        return UpdateStatus::missing;
    auto root = readRoot(file);
    // Points into the object that root shares, so what change does through it is what writeRoot
    // turns into text.
    auto* object = root.getDynamicObject();
    if (object == nullptr)
        return UpdateStatus::notAnObject;
    // Runs under the lock on a root already parsed: a nested update of the same file would be
    // overwritten by the write below. An empty change still rewrites the file.
    if (change)
        change(*object);
    return writeRoot(file, root) ? UpdateStatus::updated : UpdateStatus::writeFailed;
}
