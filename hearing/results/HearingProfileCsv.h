#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The hearing-profile CSV that the correction slots load: a header line, then one row per
// frequency with the right-ear and the left-ear threshold, numbers in general notation with six
// significant digits, every line ended by CR LF. Readers are lenient (see readRows): the files
// also come from the web service and from other versions.
struct HearingProfileCsv
{
    static constexpr const char* headerLine = "freqReducedClean,rightResultsClean,leftResultsClean";

    /** 1000 -> "1000", 12.5 -> "12.5", 37.123456 -> "37.1235", 0.00001 -> "1e-05". */
    static juce::String formatNumber(double value);

    /** Header and rows in the order given (frequency, right, left); empty when the three lists
     *  differ in length. */
    static juce::String buildText(const std::vector<double>& frequencies, const std::vector<double>& right,
                                  const std::vector<double>& left);

    /** The points of a profile CSV text, appended in row order. The first line is the header and
     *  never data. Every further line is trimmed and split at each comma (no quoting); empty cells
     *  are dropped, and a line left with three or more cells gives the frequency, the right-ear and
     *  the left-ear value (each the leading number of its cell, 0 when it has none; cells after
     *  the third are ignored). Other lines are skipped. */
    static void readRows(const juce::String& text, std::vector<float>& frequencies, std::vector<float>& right,
                         std::vector<float>& left);

    HearingProfileCsv() = delete;
};
