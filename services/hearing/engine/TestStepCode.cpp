/*
 * Maps a position in the hearing test to a step code, and a code back to the sample number and ear
 * where the test continues. A stored value combines the code with the frequency selection, and
 * both have to be split out again before resumePosition can use them. The boundaries of part two
 * come from the breakpoint row of that selection.
 */
#include "services/hearing/engine/TestStepCode.h"

#include "services/hearing/engine/TestTwoData.h"

namespace TestStepCode
{
namespace
{
constexpr int firstPartTwoSample = 33;

/** The FD sample numbers at which part-two segments 2, 3 and 4 start (0: no such segment). */
const std::array<int32_t, 3>& segmentStarts(int frequencySelectionIndex)
{
    const bool valid =
        frequencySelectionIndex >= 0 && frequencySelectionIndex < static_cast<int>(TestTwoData::BREAKPOINTS.size());
    return TestTwoData::BREAKPOINTS[static_cast<size_t>(valid ? frequencySelectionIndex : 0)];
}

/** The offset from FD 33 of the start of part-two segment 2, 3 or 4; 0 when there is none. */
int startOffset(int frequencySelectionIndex, int segment)
{
    // Segments 2 to 4 map to table columns 0 to 2. For index 0, segment 3 starts at 53, which
    // gives 53 - 33 = 20.
    const int start = segmentStarts(frequencySelectionIndex)[static_cast<size_t>(segment - 2)];
    return start > 0 ? start - firstPartTwoSample : 0;
}
}

int fromPosition(int n, int frequencySelectionIndex, bool partTwo)
{
    if (!partTwo)
    {
        if (n <= 9)
            return partOneStart;
        if (n <= 16)
            return partOneSegment2;
        if (n <= 24)
            return partOneSegment3;
        if (n <= 31)
            return partOneSegment4;
        return partOneDone;
    }

    if (n < firstPartTwoSample)
        return partOneStart;
    int code = partTwoSegment1;
    const auto& starts = segmentStarts(frequencySelectionIndex);
    // The starts that are not 0 rise along a row, so the last one reached wins: at index 0, sample
    // 55 passes 43 and 53 but not 61 and gets partTwoSegment3.
    for (size_t k = 0; k < starts.size(); ++k)
        if (starts[k] > 0 && n >= starts[k])
            code = partTwoSegment2 + static_cast<int>(k);
    return code;
}

int storedValue(int frequencySelectionIndex, int code)
{
    // Index 3 with code 8 stores 308, which splits back into 8 and 3; this needs a code from 0 to
    // 99 and an index that is not negative.
    return 100 * frequencySelectionIndex + code;
}

int codeOfStoredValue(int storedStep)
{
    return storedStep <= 0 ? storedStep : storedStep % 100;
}

int indexOfStoredValue(int storedStep)
{
    return storedStep <= 0 ? 0 : storedStep / 100;
}

Position continuation(int code, int frequencySelectionIndex, bool partTwo)
{
    int offset = 0;
    bool rightEar = true;
    switch (code)
    {
        case partOneSegment2:
            offset = 9;
            rightEar = false;
            break;
        case partOneSegment3:
            offset = 16;
            rightEar = true;
            break;
        case partOneSegment4:
            offset = 24;
            rightEar = false;
            break;
        case partTwoSegment2:
            offset = startOffset(frequencySelectionIndex, 2);
            rightEar = false;
            break;
        case partTwoSegment3:
            offset = startOffset(frequencySelectionIndex, 3);
            rightEar = true;
            break;
        case partTwoSegment4:
            offset = startOffset(frequencySelectionIndex, 4);
            rightEar = false;
            break;
        default: break;
    }
    return {(partTwo ? firstPartTwoSample : 1) + offset, rightEar};
}

Position resumePosition(int code, int frequencySelectionIndex)
{
    const bool partTwo = code >= partTwoSegment1;
    auto position = continuation(code, frequencySelectionIndex, partTwo);
    // Row 0 stands in for an index out of range, so code 8 would give 43; the sample goes back to
    // 33 instead.
    if (partTwo && (frequencySelectionIndex < 0 || frequencySelectionIndex > 27))
        position.fdSampleNumber = firstPartTwoSample;
    return position;
}
}
