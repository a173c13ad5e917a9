/*
 * Creates the JSON file of a new local test. The local time of one instant gives a first file name
 * and a first id, both are moved on past those already in use, and the members are then written.
 * freeName and freeId only look, they reserve nothing, so the search and the write belong under
 * one lock.
 */
#include "services/hearing/setup/LocalTestFileCreation.h"

#include "common/PathConstants.h"
#include "services/hearing/drive/LocalHearingTestDriveSettings.h"
#include "services/hearing/drive/TessalyLocalTestFile.h"

#include <ctime>
#include <set>

namespace LocalTestFileCreation
{
namespace
{
bool toLocal(juce::Time instant, std::tm& out)
{
    const auto ms = instant.toMilliseconds();
    auto seconds = static_cast<std::time_t>(ms / 1000);
    // The division drops the fraction towards zero, so an instant before 1970 with a fraction
    // needs one second less: -1500 ms gives -1, then -2.
    if (ms < 0 && ms % 1000 != 0)
        --seconds;
    return localtime_r(&seconds, &out) != nullptr;
}

juce::File freeName(const juce::File& folder, const juce::String& fileName)
{
    auto candidate = folder.getChildFile(fileName);
    const auto stem = candidate.getFileNameWithoutExtension();
    for (int suffix = 2; candidate.exists(); ++suffix)
        candidate = folder.getChildFile(stem + "-" + juce::String(suffix) + ".json");
    return candidate;
}

int freeId(int id)
{
    // A file whose root is not an object is passed over, and one without an id member counts as
    // holding 0.
    std::set<int> used;
    for (const auto& file : TessalyLocalTestFile::listFiles())
        if (const auto root = TessalyLocalTestFile::readRoot(file); root.getDynamicObject() != nullptr)
            used.insert(static_cast<int>(root.getProperty("id", 0)));
    while (used.count(id) > 0)
        ++id;
    return id;
}
}

int localIdAt(juce::Time instant)
{
    std::tm local{};
    if (!toLocal(instant, local))
        return -1440;
    // tm_yday counts from 0, so 1 January contributes -1440. The remainder turns a leap second,
    // 60, into 0.
    return ((local.tm_year + 1900) % 100) * 1000000 + (local.tm_yday - 1) * 1440 + local.tm_hour * 60 + local.tm_min
           + local.tm_sec % 60;
}

juce::String fileNameAt(juce::Time instant)
{
    std::tm local{};
    char stamp[32] = {};
    if (!toLocal(instant, local) || std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &local) == 0)
        return "anonymous-test-.json";
    return "anonymous-test-" + juce::String(stamp) + ".json";
}

Created create(const Fields& fields, juce::Time instant)
{
    const auto folder = TessalyLocalTestFile::folder();
    if (folder.getFullPathName().isNotEmpty())
        PathConstants::createFolder(folder);

    // Held until the file is written: were it released after the search, a second creation could
    // choose the same name and id.
    const juce::ScopedLock sl(LocalHearingTestDriveSettings::driveJsonLock());
    Created created;
    created.file = freeName(folder, fileNameAt(instant));
    created.id = freeId(localIdAt(instant));

    auto* root = new juce::DynamicObject();
    root->setProperty("id", created.id);
    root->setProperty("mode", "anonymous");
    root->setProperty("createdAt", TessalyLocalTestFile::instantText(instant));
    root->setProperty("name", fields.name);
    root->setProperty("email", fields.email);
    root->setProperty("age", fields.age);
    root->setProperty("gender", fields.gender);
    root->setProperty("device", fields.device);
    root->setProperty("deviceSource", fields.deviceSource);
    root->setProperty("oneKhzDbVolume", fields.oneKhzDbVolume);
    root->setProperty("userHeadphoneUuid", fields.userHeadphoneUuid);
    created.written = TessalyLocalTestFile::writeRoot(created.file, juce::var(root));
    return created;
}
}
