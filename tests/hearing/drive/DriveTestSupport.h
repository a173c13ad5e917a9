#pragma once
// Shared helpers of the drive tests: a temporary home with the product folders, raw file writes,
// local test records and a look at the drive store's entries.

#include "services/cloud/ServerProfileDriveStore.h"
#include "services/hearing/drive/TessalyLocalTestFile.h"
#include "services/hearing/results/HearingReferenceLevels.h"
#include "tests/common/TempHome.h"
#include "tests/hearing/HearingTestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace drivetest
{
using hearingtest::readJson;
using hearingtest::writeRaw;

inline juce::var parse(const juce::String& json)
{
    return juce::JSON::parse(json);
}

inline juce::File testsFolder()
{
    auto folder = TessalyLocalTestFile::folder();
    folder.createDirectory();
    return folder;
}

/** A local test file holding the JSON text given. */
inline juce::File writeTest(const juce::String& fileName, const juce::String& json)
{
    return writeRaw(testsFolder().getChildFile(fileName), json);
}

/** "results_clean" entries for both ears on the 37 reference frequencies, each threshold the
 *  reference level plus `lossDb`, so every per-frequency loss (and the median) equals lossDb. */
inline juce::var resultsCleanWithLoss(double lossDb)
{
    juce::Array<juce::var> entries;
    const auto& frequencies = HearingDataCleaning::freqReduceRawList();
    const auto& references = HearingDataCleaning::referenceList();
    for (size_t i = 0; i < frequencies.size(); ++i)
        for (const char* ear : {"left", "right"})
            entries.add(hearingtest::entry(frequencies[i], ear, references[i] + lossDb));
    return entries;
}

/** A finished local test: creation members, cleaned results and its anonymous id. */
inline juce::var finishedTest(const juce::String& anonId, double lossDb)
{
    auto* root = new juce::DynamicObject();
    root->setProperty("id", 25123456);
    root->setProperty("mode", "anonymous");
    root->setProperty("name", "Tester");
    root->setProperty("results_clean", resultsCleanWithLoss(lossDb));
    if (anonId.isNotEmpty())
        root->setProperty("anon_profile_id", anonId);
    return juce::var(root);
}

inline juce::File writeTestRecord(const juce::String& fileName, const juce::var& root)
{
    return writeTest(fileName, juce::JSON::toString(root, false, 15));
}

inline std::vector<std::string> keysOf(const juce::var& object)
{
    std::vector<std::string> keys;
    if (auto* dynamic = object.getDynamicObject())
        for (const auto& property : dynamic->getProperties())
            keys.push_back(property.name.toString().toStdString());
    return keys;
}

/** The store's entries as "uuid|source|drive" texts in file order ("#" for a non-object). */
inline std::vector<std::string> storeEntries()
{
    std::vector<std::string> out;
    const auto root = readJson(ServerProfileDriveStore::storeFile());
    if (auto* array = root.getArray())
        for (const auto& element : *array)
        {
            if (!element.isObject())
            {
                out.push_back("#");
                continue;
            }
            const auto& drive = element["drive_db"];
            const auto driveText =
                drive.isVoid() ? juce::String("-") : juce::String::formatted("%g", static_cast<double>(drive));
            out.push_back(
                (element["uuid"].toString() + "|" + element["source"].toString() + "|" + driveText).toStdString());
        }
    return out;
}

inline void writeStore(const juce::String& json)
{
    writeRaw(ServerProfileDriveStore::storeFile(), json);
}

class HomeFixture : public ::testing::Test
{
protected:
    tessaly::test::TempHome home;
};

} // namespace drivetest
