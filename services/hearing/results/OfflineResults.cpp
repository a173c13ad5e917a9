/*
 * Computes the results of one local test and stores them. The path, the file and its heard answers
 * are checked in turn, then the stored lists are kept or new ones are built from the answers. Both
 * lists go into the test file with the profile id, and the clean list also feeds the CSV, the
 * typed maps and the thresholds. The order matters: the id must be settled before the file is
 * updated and the CSV is named, and the record in memory must carry the chosen list before the
 * thresholds are read from it.
 */
#include "services/hearing/results/OfflineResults.h"

#include "services/hearing/engine/HearingTestStore.h"
#include "common/AtomicTextFile.h"
#include "common/PathConstants.h"
#include "common/HearingJsonFile.h"
#include "services/hearing/drive/LocalHearingTestDriveSettings.h"
#include "services/hearing/drive/LocalVeziRozozaGenerator.h"
#include "services/hearing/drive/TessalyLocalTestFile.h"
#include "services/hearing/results/HeardDataCleaning.h"
#include "services/hearing/results/HearingForecast.h"
#include "services/hearing/results/HearingOutlierDetection.h"
#include "services/hearing/results/HearingProfileCsv.h"
#include "services/hearing/results/HearingReferenceLevels.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace OfflineResults
{
namespace
{
// The comparison is exact, without a tolerance, so the list must carry the very same double as the
// frequency asked for.
bool holds(const std::vector<double>& list, double frequency)
{
    return std::find(list.begin(), list.end(), frequency) != list.end();
}

/** The replaced point's threshold at exactly this frequency, when there is one. */
const double* replacedAt(const HeardDataCleaning::PointList& replaced, double frequency)
{
    // The returned pointer aims into the caller's list, so it is valid only while that list lives
    // unchanged. If a frequency occurs twice, the first point wins.
    for (const auto& point : replaced)
        if (point.first == frequency)
            return &point.second;
    return nullptr;
}

juce::var arrayOf(juce::Array<juce::var> items)
{
    return juce::var(std::move(items));
}

/** Clears is_outlier in every object entry of the list, forecast entries included. */
void clearOutlierFlags(const juce::var& list)
{
    // A const var is enough to change the entries, because a juce::var refers to a shared,
    // reference-counted object. The cleared flag therefore shows in the record the list was taken
    // from as well.
    if (const auto* items = list.getArray())
        for (const auto& entry : *items)
            if (auto* object = entry.getDynamicObject())
                object->setProperty("is_outlier", false);
}
struct OutlierFlags
{
    std::vector<double> left, right;
    bool any() const { return !left.empty() || !right.empty(); }
};

/** The frequencies outlier detection flags in each ear's heard answers as measured. */
OutlierFlags outlierFlagsOf(const juce::var& root)
{
    OutlierFlags flags;
    HeardDataCleaning::PointList left, right;
    const bool apo = HeardDataCleaning::isApoDevice(root);
    // When the heard answers give no points, both lists stay empty, and compute takes that as no
    // outlier and keeps stored results.
    if (HeardDataCleaning::pointsFromHeardData(root.getProperty(HearingTestStore::heardDataKey(), {}), left, right))
    {
        flags.left = HearingOutlierDetection::detectEar(left, apo).flaggedFrequencies();
        flags.right = HearingOutlierDetection::detectEar(right, apo).flaggedFrequencies();
    }
    return flags;
}
} // namespace

bool computeLists(const juce::var& root, juce::var& resultsClean, juce::var& resultsDbhl)
{
    const auto heardData = root.getProperty(HearingTestStore::heardDataKey(), {});
    const bool apo = HeardDataCleaning::isApoDevice(root);

    // Detection works on the measured answers, apart from the cleaning below, because the cleaning
    // can replace the very levels that would show an outlier.
    const auto outliers = outlierFlagsOf(root);
    const auto& flaggedLeft = outliers.left;
    const auto& flaggedRight = outliers.right;

    const auto cleaned = HeardDataCleaning::cleanFromHeardData(heardData, apo, false);
    const auto& flags = cleaned.unheardFlags;
    const auto levels = HearingDataCleaning::computeHearingLevels(flags);

    juce::Array<juce::var> clean, dbhl;
    // Both ears get an entry at each cleaned frequency. An ear whose value list is shorter gets
    // NaN, which makeEntry stores as a null heard_db.
    for (size_t i = 0; i < flags.frequencies.size(); ++i)
    {
        const double f = flags.frequencies[i];
        const double left = i < flags.firstValues.size() ? flags.firstValues[i] : std::nan("");
        const double right = i < flags.secondValues.size() ? flags.secondValues[i] : std::nan("");
        clean.add(ResultEntries::makeEntry(f, "left", left, false, holds(flags.firstUnheard, f), holds(flaggedLeft, f),
                                           replacedAt(cleaned.replacedLeft, f)));
        clean.add(ResultEntries::makeEntry(f, "right", right, false, holds(flags.secondUnheard, f),
                                           holds(flaggedRight, f), replacedAt(cleaned.replacedRight, f)));
    }

    // Converts a replaced measured level to dB HL by subtracting the reference of its frequency,
    // with 0 as the floor: for a reference of 10, a level of 35 gives 25, and a level of 4 gives 0
    // instead of -6. A null pointer passes through, so that no raw_heard_db is written. The result
    // points to the caller's variable, which must stay alive until makeEntry has copied the value.
    const auto rawDbhl = [](const double* raw, double f, double& out) -> const double* {
        if (raw == nullptr)
            return nullptr;
        out = *raw - HearingOutlierDetection::referenceDb(f);
        if (out < 0.0)
            out = 0.0;
        return &out;
    };
    // Left levels are paired with matchedFrequencies and right levels with allFrequencies, so the
    // same index need not mean the same frequency in the two loops. Each loop stops at the shorter
    // of its two lists.
    for (size_t i = 0; i < levels.matchedFrequencies.size() && i < levels.firstLevels.size(); ++i)
    {
        const double f = levels.matchedFrequencies[i];
        double raw = 0.0;
        dbhl.add(ResultEntries::makeEntry(f, "left", levels.firstLevels[i], false, holds(flags.firstUnheard, f),
                                          holds(flaggedLeft, f), rawDbhl(replacedAt(cleaned.replacedLeft, f), f, raw)));
    }
    for (size_t i = 0; i < levels.allFrequencies.size() && i < levels.secondLevels.size(); ++i)
    {
        const double f = levels.allFrequencies[i];
        double raw = 0.0;
        dbhl.add(ResultEntries::makeEntry(f, "right", levels.secondLevels[i], false, holds(flags.secondUnheard, f),
                                          holds(flaggedRight, f),
                                          rawDbhl(replacedAt(cleaned.replacedRight, f), f, raw)));
    }

    // The forecast of the untested upper band, from the average profile of the listener's age.
    int age = 0;
    juce::String gender;
    LocalVeziRozozaGenerator::readOfflineDemographics(root, age, gender);
    const auto* profile =
        HearingForecast::selectAverageProfile(HearingForecast::embeddedAverageProfiles(), age, gender.toStdString());
    const auto forecast =
        HearingForecast::extendUpperBand(flags.frequencies, flags.firstValues, flags.secondValues, profile);
    if (forecast.applied)
    {
        // Only points marked as forecast are taken, because the tested frequencies already have
        // their entries from the loops above and would otherwise appear twice.
        std::vector<double> frequencies, left, right;
        for (size_t j = 0; j < forecast.isForecast.size(); ++j)
            if (forecast.isForecast[j])
            {
                frequencies.push_back(forecast.frequencies[j]);
                left.push_back(forecast.firstEar[j]);
                right.push_back(forecast.secondEar[j]);
            }
        const auto& referenceFrequencies = HearingDataCleaning::freqReduceRawList();
        const auto& referenceLevels = HearingDataCleaning::referenceList();
        const auto leftDbhl =
            HearingForecast::thresholdsToDbhl(frequencies, left, referenceFrequencies, referenceLevels);
        const auto rightDbhl =
            HearingForecast::thresholdsToDbhl(frequencies, right, referenceFrequencies, referenceLevels);
        for (size_t k = 0; k < frequencies.size(); ++k)
        {
            clean.add(ResultEntries::makeEntry(frequencies[k], "left", left[k], true, false, false));
            clean.add(ResultEntries::makeEntry(frequencies[k], "right", right[k], true, false, false));
            dbhl.add(ResultEntries::makeEntry(frequencies[k], "left", leftDbhl[k], true, false, false));
            dbhl.add(ResultEntries::makeEntry(frequencies[k], "right", rightDbhl[k], true, false, false));
        }
    }

    resultsClean = arrayOf(std::move(clean));
    resultsDbhl = arrayOf(std::move(dbhl));
    return cleaned.ok;
}

Outcome compute(const juce::String& path)
{
    Outcome outcome;
    outcome.path = path;
    if (path.isEmpty())
    {
        outcome.errorKey = "results_error_offline_missing_local_test";
        return outcome;
    }
    // A relative path becomes an empty File and fails the next check, so it is reported as not
    // found instead of being resolved against the working directory.
    const juce::File file = juce::File::isAbsolutePath(path) ? juce::File(path) : juce::File();
    if (!file.existsAsFile())
    {
        outcome.errorKey = "results_error_offline_file_not_found";
        return outcome;
    }
    const auto root = HearingJsonFile::readObject(file, StoredFile::Kind::item);
    if (!root.isObject())
    {
        outcome.errorKey = "results_error_offline_invalid_format";
        return outcome;
    }
    if (!root.getProperty(HearingTestStore::heardDataKey(), {}).isArray())
    {
        outcome.errorKey = "results_error_offline_missing_heard_data";
        return outcome;
    }

    // Stored results stand while neither ear's answers hold an outlier.
    const auto storedClean = root.getProperty("results_clean", {});
    const auto storedDbhl = root.getProperty("results_dbhl", {});
    // Both lists must be there. If one is missing, both are computed again, so that they come from
    // the same cleaning.
    if (storedClean.isArray() && storedDbhl.isArray() && !outlierFlagsOf(root).any())
    {
        outcome.resultsClean = storedClean;
        outcome.resultsDbhl = storedDbhl;
        clearOutlierFlags(outcome.resultsClean);
        clearOutlierFlags(outcome.resultsDbhl);
        outcome.reusedStoredResults = true;
    }
    else
    {
        computeLists(root, outcome.resultsClean, outcome.resultsDbhl);
    }

    // The profile keeps the id it has, so that the file and its CSV keep naming each other.
    auto title = root.getProperty("title", {}).toString();
    if (title.isEmpty())
        title = file.getFileNameWithoutExtension();
    const auto storedId = root.getProperty("anon_profile_id", {}).toString();
    auto& result = outcome.result;
    // A stored id that is not valid counts as none; the new one drawn here reaches the test file
    // through the update below.
    result.anonProfileId =
        HearingProfileCsv::isAnonymousProfileId(storedId) ? storedId : HearingProfileCsv::newAnonymousProfileId();

    TessalyLocalTestFile::update(file, [&outcome](juce::DynamicObject& object) {
        object.setProperty("results_clean", outcome.resultsClean);
        object.setProperty("results_dbhl", outcome.resultsDbhl);
        object.setProperty("anon_profile_id", outcome.result.anonProfileId);
    });

    LocalHearingTestDriveSettings::seedForecastIfMissing(file, "completion");

    const auto folder = PathConstants::getSharedDirectory().getChildFile("lib/profile").getChildFile("User/default");
    PathConstants::createFolder(folder);
    outcome.csvFile = folder.getChildFile(HearingProfileCsv::localProfileFileName(title, result.anonProfileId));
    // The check goes by the id and not by the file name, so a test whose title has changed does
    // not gain a second CSV. A CSV already there is left as it is, and csvWritten stays false.
    if (folder.isDirectory() && !HearingProfileCsv::folderHoldsProfileOf(folder, result.anonProfileId))
        outcome.csvWritten =
            AtomicTextFile::write(outcome.csvFile, HearingProfileCsv::textFromEntries(outcome.resultsClean));

    result.testFile = file;
    result.clean = ResultEntries::earValsFrom(outcome.resultsClean);
    result.dbhl = ResultEntries::earValsFrom(outcome.resultsDbhl);
    // The thresholds of the personal sound, from the lists as they were stored.
    if (auto* record = root.getDynamicObject())
        record->setProperty("results_clean", outcome.resultsClean);
    // thresholdsOf prefers a results_clean list, which is why the record in memory is given the
    // chosen one first. Otherwise it would read the list the record was loaded with, or clean the
    // heard answers again if there was none.
    result.thresholds = HearingTestResult::thresholdsOf(root);
    outcome.resultsCleanJson = HearingJsonFile::toText(outcome.resultsClean);
    outcome.resultsDbhlJson = HearingJsonFile::toText(outcome.resultsDbhl);
    return outcome;
}
}
