/*
 * Converts between result entries in JSON and per-frequency values in C++. Building an entry
 * writes a level that is not finite as null; reading a list skips entries with a null level and
 * merges the two ears of a frequency into one EarVals.
 */
#include "services/hearing/results/ResultEntries.h"

#include <cmath>

namespace ResultEntries
{
EarValsMap earValsFrom(const juce::var& entries, bool keepForecast)
{
    EarValsMap map;
    const auto* list = entries.getArray();
    if (list == nullptr)
        return map;
    for (const auto& entry : *list)
    {
        const auto* object = entry.getDynamicObject();
        if (object == nullptr)
            continue;
        const auto& heard = object->getProperty("heard_db");
        if (heard.isVoid() || heard.isUndefined())
            continue;
        // The frequency is created before the ear is known, and the other ear's entry then finds
        // the same element. Frequencies that become equal as floats share one element.
        auto& values = map[static_cast<float>(static_cast<double>(object->getProperty("frequency")))];
        const auto& rawValue = object->getProperty("raw_heard_db");
        // NaN says that no measured value was replaced; 0 could be a level.
        const float raw = rawValue.isVoid() || rawValue.isUndefined()
                              ? std::numeric_limits<float>::quiet_NaN()
                              : static_cast<float>(static_cast<double>(rawValue));
        const auto ear = object->getProperty("ear").toString().toLowerCase();
        if (ear == "left")
        {
            values.leftPresent = true;
            values.left = static_cast<float>(static_cast<double>(heard));
            values.leftUnheard = static_cast<bool>(object->getProperty("is_unheard"));
            values.leftOutlier = static_cast<bool>(object->getProperty("is_outlier"));
            values.leftRaw = raw;
        }
        else if (ear == "right")
        {
            values.rightPresent = true;
            values.right = static_cast<float>(static_cast<double>(heard));
            values.rightUnheard = static_cast<bool>(object->getProperty("is_unheard"));
            values.rightOutlier = static_cast<bool>(object->getProperty("is_outlier"));
            values.rightRaw = raw;
        }
        // The mark belongs to the frequency, not to the ear, so one forecast entry is enough to
        // set it.
        if (keepForecast && static_cast<bool>(object->getProperty("is_forecast")))
            values.forecast = true;
    }
    return map;
}

juce::var makeEntry(double frequency, const char* ear, double heardDb, bool forecast, bool unheard, bool outlier,
                    const double* raw)
{
    auto* object = new juce::DynamicObject();
    // Whole frequencies are stored as integers: 1000.0 becomes 1000, while 1234.5 stays a double.
    // The bound keeps the cast within the range of int.
    const bool whole = std::abs(frequency) < 1.0e9 && frequency == std::floor(frequency);
    object->setProperty("frequency", whole ? juce::var(static_cast<int>(frequency)) : juce::var(frequency));
    object->setProperty("ear", ear);
    object->setProperty("heard_db", std::isfinite(heardDb) ? juce::var(heardDb) : juce::var());
    object->setProperty("is_forecast", forecast);
    object->setProperty("is_unheard", unheard);
    object->setProperty("is_outlier", outlier);
    if (raw != nullptr)
        object->setProperty("raw_heard_db", std::isfinite(*raw) ? juce::var(*raw) : juce::var());
    return juce::var(object);
}
}
