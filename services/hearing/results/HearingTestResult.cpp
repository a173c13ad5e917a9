/*
 * Turns a test record, passed in as JSON or read from its file, into parallel lists of frequency,
 * left and right threshold. The values first gather in a map keyed by frequency, which sorts them
 * and brings the two ears of a frequency together whatever their order in the record. The lists
 * are then offered to the upper-band forecast, whose output replaces them when it applies. Reading
 * a stored file runs the same path and adds the two entry maps and the profile id.
 */
#include "services/hearing/results/HearingTestResult.h"

#include "common/HearingJsonFile.h"
#include "services/hearing/drive/LocalVeziRozozaGenerator.h"
#include "services/hearing/engine/HearingTestStore.h"
#include "services/hearing/results/HeardDataCleaning.h"
#include "services/hearing/results/HearingForecast.h"

#include <cmath>
#include <map>
#include <optional>

namespace
{
// An ear without a value stays unset rather than 0, because 0 is itself a possible level.
struct EarValues
{
    std::optional<double> left;
    std::optional<double> right;
};

std::vector<double> widen(const std::vector<float>& values)
{
    return std::vector<double>(values.begin(), values.end());
}

std::vector<float> narrow(const std::vector<double>& values)
{
    std::vector<float> out;
    out.reserve(values.size());
    for (const double value : values)
        out.push_back(static_cast<float>(value));
    return out;
}

/** The values per frequency of a record: its results_clean, else its cleaned heard answers; false
    when it has neither list or its answers cannot be cleaned. */
bool valuesOf(const juce::var& record, std::map<double, EarValues>& byFrequency)
{
    const auto resultsClean = record.getProperty("results_clean", {});
    // An array settles the source even when it is empty or has no usable entry; the heard answers
    // are read only when results_clean is not an array. The is_forecast flag is not looked at, so
    // stored forecast entries count like measured ones.
    if (resultsClean.isArray())
    {
        for (const auto& entry : *resultsClean.getArray())
        {
            if (!entry.isObject() || !HearingJsonFile::hasValue(entry, "heard_db"))
                continue;
            const double frequency = static_cast<double>(entry.getProperty("frequency", 0.0));
            const double heard = static_cast<double>(entry.getProperty("heard_db", 0.0));
            // A value that is not a number stands for no answer; it must not reach the metrics,
            // the profile CSV or the profile blob.
            if (!std::isfinite(frequency) || !std::isfinite(heard))
                continue;
            const auto ear = entry.getProperty("ear", {}).toString().toLowerCase();
            if (ear == "left")
                byFrequency[frequency].left = heard;
            else if (ear == "right")
                byFrequency[frequency].right = heard;
        }
        return true;
    }

    const auto heard = record.getProperty(HearingTestStore::heardDataKey(), {});
    if (!heard.isArray())
        return false;
    const auto cleaned = HeardDataCleaning::cleanFromHeardData(heard, HeardDataCleaning::isApoDevice(record), false);
    if (!cleaned.ok)
        return false;
    const auto& u = cleaned.unheardFlags;
    for (size_t i = 0; i < u.frequencies.size(); ++i)
    {
        // This creates the frequency before either ear is known to have a value, so an entry can
        // end up with both ears unset; thresholdsOf skips such entries.
        auto& ears = byFrequency[u.frequencies[i]];
        if (i < u.firstValues.size() && !std::isnan(u.firstValues[i]))
            ears.left = u.firstValues[i];
        if (i < u.secondValues.size() && !std::isnan(u.secondValues[i]))
            ears.right = u.secondValues[i];
    }
    return true;
}
} // namespace

HearingTestResult::Thresholds HearingTestResult::thresholdsOf(const juce::var& record)
{
    Thresholds out;
    std::map<double, EarValues> byFrequency;
    if (!record.isObject() || !valuesOf(record, byFrequency))
        return out;

    for (const auto& [frequency, ears] : byFrequency)
    {
        if (!ears.left.has_value() && !ears.right.has_value())
            continue;
        out.frequencies.push_back(static_cast<float>(frequency));
        out.left.push_back(static_cast<float>(ears.left.value_or(*ears.right)));
        out.right.push_back(static_cast<float>(ears.right.value_or(*ears.left)));
    }

    int age = 0;
    juce::String gender;
    LocalVeziRozozaGenerator::readOfflineDemographics(record, age, gender);
    const auto forecast = HearingForecast::extendUpperBand(
        widen(out.frequencies), widen(out.left), widen(out.right),
        HearingForecast::selectAverageProfile(HearingForecast::embeddedAverageProfiles(), age, gender.toStdString()));
    // The three lists are replaced together because an index must mean the same frequency in all
    // of them. When no forecast applies, the values gathered above stand.
    if (forecast.applied)
    {
        out.frequencies = narrow(forecast.frequencies);
        out.left = narrow(forecast.firstEar);
        out.right = narrow(forecast.secondEar);
    }
    return out;
}

std::optional<HearingTestResult> HearingTestResult::readStored(const juce::File& testFile)
{
    if (!testFile.existsAsFile())
        return std::nullopt;
    const auto record = HearingJsonFile::readObject(testFile, StoredFile::Kind::item);
    if (!record.isObject())
        return std::nullopt;
    HearingTestResult result;
    result.testFile = testFile;
    result.thresholds = thresholdsOf(record);
    // Thresholds can come from the heard answers alone, so a record without results_clean can
    // still pass here; its clean map is then empty.
    if (result.thresholds.empty())
        return std::nullopt;
    result.clean = ResultEntries::earValsFrom(record.getProperty("results_clean", {}));
    result.dbhl = ResultEntries::earValsFrom(record.getProperty("results_dbhl", {}));
    result.anonProfileId = record.getProperty("anon_profile_id", {}).toString();
    return result;
}
