#pragma once
// Result entries, the records of a test's "results_clean" and "results_dbhl" lists (in a local
// test file, or as the web service computes them): JSON objects with, in this order, frequency,
// ear ("left" or "right"), heard_db (number, or null where the cleaned level is not a number),
// is_forecast, is_unheard, is_outlier and, when the cleaning replaced the measured value,
// raw_heard_db. In "results_clean" heard_db is on the test's level scale; in "results_dbhl" it
// is in dB HL.
//
// EarVals gathers the entries of one frequency for the results screen.

#include <juce_core/juce_core.h>

#include <limits>
#include <map>

namespace ResultEntries
{
struct EarVals
{
    bool leftPresent = false;
    float left = 0.0f;
    bool rightPresent = false;
    float right = 0.0f;
    bool forecast = false;
    bool leftUnheard = false;
    bool rightUnheard = false;
    bool leftOutlier = false;
    bool rightOutlier = false;
    float leftRaw = std::numeric_limits<float>::quiet_NaN();
    float rightRaw = std::numeric_limits<float>::quiet_NaN();
};

/** Keyed by the frequency as a 32-bit float, ascending. */
using EarValsMap = std::map<float, EarVals>;

/** The entries that are objects with a heard_db that is not null: the ear compared after
        lowering ("left", "right"; any other ear creates its frequency and sets nothing), an
        is_forecast entry marks its frequency as forecast when keepForecast is set. */
EarValsMap earValsFrom(const juce::var& entries, bool keepForecast = true);

/** One entry object in the key order above; heard_db null when it is not a finite number,
        raw_heard_db only when raw is given. */
juce::var makeEntry(double frequency, const char* ear, double heardDb, bool forecast, bool unheard, bool outlier,
                    const double* raw = nullptr);
}
