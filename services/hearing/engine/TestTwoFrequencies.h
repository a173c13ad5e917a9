#pragma once
// The segments of part two and the frequencies of the stimuli, as the test screen's progress bars
// and the engine's breaks see them.
//
// Part two starts at FD sample number 33 and is split into two or four segments by the part-two
// choice (frequencySelectionIndex mod 7); segments alternate right, left, right, left.

#include <string>
#include <vector>

namespace TestTwoFrequencies
{
struct SegmentInfo
{
    int startSample = 0; // first FD sample number
    int endSample = 0;   // last FD sample number, inclusive
    bool isRightEar = true;
    int segment = 1; // 1 to 4
};

/** The part-two segments of an index (0 to 27): two for choices 1 and 2, four for the others;
        empty for an index outside 0 to 27. */
std::vector<SegmentInfo> getPartTwoSegments(int frequencySelectionIndex);

/** The distinct frequencies (above 0 Hz, ascending) of the stimuli of the segment in the tone
        matrix row of the index; empty for an index without a row. */
std::vector<int> getSegmentFrequenciesFromMatrix(const SegmentInfo& segment, int frequencySelectionIndex);

/** The frequency of a stimulus label such as "1000Hz Right": the integer directly before the
        first "Hz", after the last space before it. -1 when there is no "Hz", when it starts the
        label or follows a space, or when the text before it is not a number that fits an int. */
int extractFrequencyFromDisplayName(const std::string& label);
}
