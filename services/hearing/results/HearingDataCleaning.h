#pragma once

#include "services/hearing/results/HearingReferenceLevels.h"

#include <vector>

// Per-ear threshold lists put on one common frequency list: gaps filled, unheard stretches
// (thresholds above 130) filled from heard neighbours, and hearing levels against the reference
// table. Frequencies within 1e-6 of each other are the same frequency. Pure functions.
namespace HearingDataCleaning
{
using PointList = std::vector<std::pair<double, double>>; // (frequency, threshold)

struct ArrayMatchResult
{
    std::vector<double> frequencies;
    std::vector<double> firstValues;
    std::vector<double> secondValues;
    std::vector<double> unmatchedFrequencies;
};

struct UnheardFlagsResult
{
    std::vector<double> firstUnheard;
    std::vector<double> secondUnheard;
    std::vector<double> frequencies;
    std::vector<double> firstValues;
    std::vector<double> secondValues;
    std::vector<double> matchedFrequencies;
    std::vector<double> allFrequencies;
    std::vector<double> firstMatchedValues;
    std::vector<double> secondAllValues;
};

struct HearingLevelsResult
{
    std::vector<double> matchedFrequencies;
    std::vector<double> allFrequencies;
    std::vector<double> firstLevels;
    std::vector<double> secondLevels;
    std::vector<double> firstUnheard;
    std::vector<double> secondUnheard;
    std::vector<double> firstUnheardLevels;
    std::vector<double> secondUnheardLevels;
};

ArrayMatchResult arrayMatch(const PointList& first, const PointList& second);

/** One ear's values placed on the (ascending) target list, gaps filled. */
std::vector<double> fillMissingValues(const std::vector<double>& frequencies, const std::vector<double>& values,
                                      const std::vector<double>& targetFrequencies);

UnheardFlagsResult computeUnheardFlags(const ArrayMatchResult& matched);

HearingLevelsResult computeHearingLevels(const UnheardFlagsResult& flags);
}
