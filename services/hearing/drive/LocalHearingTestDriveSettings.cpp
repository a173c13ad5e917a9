/*
 * Finds, computes and caches the drive in dB of local hearing test files. seedForecastIfMissing
 * reads a file's thresholds, settles a forecast and, where a base preset loads, a derived drive,
 * has them persisted and reports the drive the file then holds. rebuildAnonymousProfileDriveCache
 * copies the files' stored drives into ServerProfileDriveStore as its "anon" entries. Both hold
 * driveJsonLock() while the store takes its own lock, so code that needs the two must take
 * driveJsonLock() first.
 */
#include "services/hearing/drive/LocalHearingTestDriveSettings.h"

#include "common/PathConstants.h"
#include "common/HearingJsonFile.h"
#include "services/hearing/drive/LocalVeziRozozaGenerator.h"
#include "services/cloud/ServerProfileDriveStore.h"
#include "services/hearing/drive/TessalyLocalTestFile.h"

#include <cmath>
#include <map>

namespace LocalHearingTestDriveSettings
{
namespace
{
const juce::Identifier kAnonProfileId{"anon_profile_id"};
const juce::Identifier kDriveDb{"drive_db"};
const juce::Identifier kForecastDriveDb{"forecast_drive_db"};

juce::String anonIdOf(const juce::var& root)
{
    return root.getProperty(kAnonProfileId, juce::var()).toString();
}
}

juce::CriticalSection& driveJsonLock()
{
    static juce::CriticalSection fileLock;
    return fileLock;
}

// Parses the listed files one by one until an id matches exactly, case included; the first match
// wins. It takes no lock itself.
juce::File findTestFileForAnonProfile(const juce::String& anonId)
{
    // A file without an id yields an empty string from anonIdOf, so an empty anonId would match
    // it.
    if (anonId.isEmpty())
        return {};
    for (const auto& file : TessalyLocalTestFile::listFiles())
    {
        const auto root = TessalyLocalTestFile::readRoot(file);
        if (root.isObject() && anonIdOf(root) == anonId)
            return file;
    }
    return {};
}

bool readStoredDriveDbFromJson(const juce::var& root, double& driveDb)
{
    if (!root.isObject() || !HearingJsonFile::hasValue(root, kDriveDb))
        return false;
    driveDb = static_cast<double>(root.getProperty(kDriveDb, juce::var()));
    return true;
}

bool readStoredDriveDbForAnonProfile(const juce::String& anonId, double& driveDb)
{
    const juce::ScopedLock sl(driveJsonLock());
    const auto file = findTestFileForAnonProfile(anonId);
    if (file == juce::File())
        return false;
    return readStoredDriveDbFromJson(TessalyLocalTestFile::readRoot(file), driveDb);
}

// Interpolates linearly within four tiers that meet at their ends, so the result has no jumps. For
// m = 11.5 the second tier gives t = 2.5 / 5 = 0.5 and a drive of 3.5 + 3.0 * 0.5 = 5.0 dB.
float thresholdTierDriveDb(float m)
{
    // NaN fails each comparison below and would otherwise fall into the top tier.
    if (std::isnan(m))
        return 0.0f;
    float low, high, t;
    if (m < 9.0f)
    {
        low = 0.0f;
        high = 3.5f;
        t = m / 9.0f;
    }
    else if (m < 14.0f)
    {
        low = 3.5f;
        high = 6.5f;
        t = (m - 9.0f) / 5.0f;
    }
    else if (m < 19.0f)
    {
        low = 6.5f;
        high = 8.2f;
        t = (m - 14.0f) / 5.0f;
    }
    else
    {
        low = 8.2f;
        high = 11.0f;
        t = (m - 19.0f) / 5.0f;
    }
    // Holds values below 0 at 0 dB and values above 24 at 11 dB.
    t = juce::jlimit(0.0f, 1.0f, t);
    return low + (high - low) * t;
}

SeedResult seedForecastIfMissing(const juce::File& testFile, const juce::String& seedSource)
{
    SeedResult result;
    const juce::ScopedLock sl(driveJsonLock());

    if (testFile.getFullPathName().isEmpty() || !testFile.existsAsFile())
    {
        result.error = "Local hearing test JSON does not exist";
        return result;
    }
    const auto root = TessalyLocalTestFile::readRoot(testFile);
    if (!root.isObject())
    {
        result.error = "Local hearing test JSON could not be parsed";
        return result;
    }

    // Read before the thresholds are parsed, so that a file without usable thresholds can still
    // report the drive it holds.
    double storedDrive = 0.0;
    const bool hasStoredDrive = readStoredDriveDbFromJson(root, storedDrive);

    std::vector<float> frequencies, left, right;
    juce::String testName;
    if (!LocalVeziRozozaGenerator::parseLocalTestFile(testFile, frequencies, left, right, testName))
    {
        if (!hasStoredDrive)
        {
            result.error = "Local hearing test thresholds are unavailable";
            return result;
        }
        result.hasDrive = true;
        result.driveDb = static_cast<float>(storedDrive);
        const auto anonId = anonIdOf(root);
        // The file is left as it is on this path; only the store's entry is brought into line, and
        // a failure to write it does not change the result.
        if (anonId.isNotEmpty())
            (void) ServerProfileDriveStore::setDriveDb(anonId, storedDrive, "anon");
        return result;
    }

    result.frequencyCount = static_cast<int>(frequencies.size());
    for (const auto f : frequencies)
        if (f >= 500.0f && f <= 4000.0f)
            ++result.band500To4000Count;

    // A forecast already in the file is kept; only a missing one is computed from the thresholds.
    if (HearingJsonFile::hasValue(root, kForecastDriveDb))
    {
        result.forecastDriveDb = static_cast<float>(static_cast<double>(root.getProperty(kForecastDriveDb, {})));
    }
    else
    {
        const auto metrics = LocalVeziRozozaGenerator::computeHearingLossMetrics(frequencies, left, right);
        result.forecastDriveDb = thresholdTierDriveDb(metrics.medianSpeechLossDb);
    }
    result.hasForecast = true;

    // Stays default-constructed when no base preset loads; it is passed on to persistLocalDriveRow
    // either way, and the forecast stands without it.
    LocalVeziRozozaGenerator::IrDriveDerivation derivation;
    if (const auto basePreset = LocalVeziRozozaGenerator::loadBasePreset())
    {
        derivation =
            LocalVeziRozozaGenerator::computeIrDriveFromVeziRozozaPreset(basePreset.get(), frequencies, left, right);
        if (derivation.ok)
        {
            result.hasIrDerivation = true;
            result.irRecommendedDriveDb = derivation.recommendedDriveDb;
            result.irMagnitudeRangeDb = derivation.magnitudeRangeDb;
            result.driveScaleFactor = derivation.scaleFactor;
        }
    }

    const auto anonId = anonIdOf(root);
    juce::String writeError;
    if (!LocalVeziRozozaGenerator::persistLocalDriveRow(testFile, anonId, result.forecastDriveDb, derivation,
                                                        seedSource, writeError))
    {
        result.error = writeError;
        return result;
    }

    // The file is read again so that the reported drive is the one it now holds. Without a
    // readable value there, the derived drive comes next, then the forecast.
    double written = 0.0;
    if (readStoredDriveDbFromJson(TessalyLocalTestFile::readRoot(testFile), written))
        result.driveDb = static_cast<float>(written);
    else if (derivation.ok)
        result.driveDb = derivation.recommendedDriveDb;
    else
        result.driveDb = result.forecastDriveDb;
    result.seeded = true;
    result.hasDrive = true;
    return result;
}

void rebuildAnonymousProfileDriveCache()
{
    const juce::ScopedLock sl(driveJsonLock());
    const auto folder = PathConstants::TessalyData::testsDirFile();
    // Stays empty when the folder is missing, and the replacement below then removes the store's
    // "anon" entries. Where two files share an id, the one listed last sets the drive.
    std::map<juce::String, double> drives;
    if (folder.getFullPathName().isNotEmpty() && folder.isDirectory())
    {
        for (const auto& file : TessalyLocalTestFile::listFiles())
        {
            const auto root = TessalyLocalTestFile::readRoot(file);
            const auto anonId = anonIdOf(root);
            double drive = 0.0;
            if (anonId.isNotEmpty() && readStoredDriveDbFromJson(root, drive))
                drives[anonId] = drive;
        }
    }
    (void) ServerProfileDriveStore::replaceEntriesForSource("anon", drives);
}
}
