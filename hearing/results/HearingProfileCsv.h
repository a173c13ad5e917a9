#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The hearing-profile CSV that the correction slots load: a header line, then one row per
// frequency with the right-ear and the left-ear threshold, numbers in general notation with six
// significant digits, every line ended by CR LF.
struct HearingProfileCsv
{
    static constexpr const char* headerLine = "freqReducedClean,rightResultsClean,leftResultsClean";

    /** 1000 -> "1000", 12.5 -> "12.5", 37.123456 -> "37.1235", 0.00001 -> "1e-05". */
    static juce::String formatNumber(double value);

    /** Header and rows in the order given (frequency, right, left); empty when the three lists
     *  differ in length. */
    static juce::String buildText(const std::vector<double>& frequencies, const std::vector<double>& right,
                                  const std::vector<double>& left);

    HearingProfileCsv() = delete;
};
