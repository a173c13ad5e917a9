/*
 * Lists, reads and rewrites local test records, leaving the JSON form to HearingJsonFile and the
 * replacement to AtomicTextFile.
 */
#include "hearing/drive/TessalyLocalTestFile.h"

#include "common/AtomicTextFile.h"
#include "common/PathConstants.h"
#include "hearing/drive/HearingJsonFile.h"
#include "hearing/drive/LocalHearingTestDriveSettings.h"

juce::File TessalyLocalTestFile::folder()
{
    return PathConstants::TessalyData::testsDirFile();
}

juce::Array<juce::File> TessalyLocalTestFile::listFiles()
{
    const auto dir = folder();
    if (dir.getFullPathName().isEmpty() || !dir.isDirectory())
        return {};
    juce::Array<juce::File> files;
    for (const auto& entry : juce::RangedDirectoryIterator(dir, false, "*.json", juce::File::findFiles))
        files.add(entry.getFile());
    return files;
}

juce::var TessalyLocalTestFile::readRoot(const juce::File& file)
{
    return HearingJsonFile::readObject(file);
}

juce::String TessalyLocalTestFile::toText(const juce::var& root)
{
    return HearingJsonFile::toText(root);
}

bool TessalyLocalTestFile::writeRoot(const juce::File& file, const juce::var& root)
{
    // A void value or an array has no dynamic object, so it is refused before the existing file is
    // touched.
    if (root.getDynamicObject() == nullptr)
        return false;
    return AtomicTextFile::write(file, toText(root));
}

TessalyLocalTestFile::UpdateStatus
TessalyLocalTestFile::update(const juce::File& file, const std::function<void(juce::DynamicObject& root)>& change)
{
    // Held from the load to the write: two updates that both loaded the old text would otherwise
    // lose one writer's members. The change callback runs under this lock too.
    const juce::ScopedLock sl(LocalHearingTestDriveSettings::driveJsonLock());
    if (file.getFullPathName().isEmpty() || !file.existsAsFile())
        return UpdateStatus::missing;
    auto root = readRoot(file);
    // This points into the object that root keeps alive, so changes made through it are what
    // writeRoot writes.
    auto* object = root.getDynamicObject();
    if (object == nullptr)
        return UpdateStatus::notAnObject;
    if (change)
        change(*object);
    return writeRoot(file, root) ? UpdateStatus::updated : UpdateStatus::writeFailed;
}
