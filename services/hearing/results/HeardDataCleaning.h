#pragma once

#include "services/hearing/results/HearingDataCleaning.h"

#include <juce_core/juce_core.h>

// The whole cleaning pass from a test's heard answers (HearingTestStore): split by ear, outliers
// replaced, both ears on one frequency list with unheard stretches filled.
namespace HeardDataCleaning
{
using PointList = HearingDataCleaning::PointList;

struct Cleaned
{
    bool ok = false;
    HearingDataCleaning::UnheardFlagsResult unheardFlags;
    std::vector<double> flaggedLeft;
    std::vector<double> flaggedRight;
    PointList replacedLeft;
    PointList replacedRight;
};

/** Both ears' points from a heard-data array; true when either list is not empty. */
bool pointsFromHeardData(const juce::var& heardData, PointList& left, PointList& right);

/** The "apo_device" flag of a test record. */
bool isApoDevice(const juce::var& record);

/** Outlier replacement for one ear, in place. The last flag does not change the result. */
void detectAndFill(PointList& points, bool apoDevice, bool, std::vector<double>& flagged, PointList& replaced);

/** The whole pass, left ear first. The last flag does not change the result. */
Cleaned cleanFromHeardData(const juce::var& heardData, bool apoDevice, bool);
}
