/*
 * Works out which FD sample numbers each part-two segment covers, and collects the frequencies of
 * a segment from the labels of the tone matrix. A segment from the first function can be passed to
 * the second, which sends each label through the label parser and drops the -1 of an unreadable
 * one. No state is kept between calls.
 */
#include "services/hearing/engine/TestTwoFrequencies.h"

#include "processor/hearingtest/Sounds.h"
#include "services/hearing/engine/TestTwoData.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace TestTwoFrequencies
{
std::vector<SegmentInfo> getPartTwoSegments(int frequencySelectionIndex)
{
    if (frequencySelectionIndex < 0 || frequencySelectionIndex >= static_cast<int>(TestTwoData::BREAKPOINTS.size()))
        return {};

    const auto index = static_cast<size_t>(frequencySelectionIndex);
    // A breakpoint is the first sample of the next segment, held here as its distance from sample
    // 33, with 0 for no breakpoint. A breakpoint of 43 gives 10: segment one is 33 to 42 and
    // segment two starts at 43.
    int offsets[3];
    for (size_t k = 0; k < 3; ++k)
    {
        const int start = TestTwoData::BREAKPOINTS[index][k];
        offsets[k] = start > 0 ? start - 33 : 0;
    }
    const int last = 32 + TestTwoData::TOTAL_PART_TWO_SAMPLES[index];

    std::vector<SegmentInfo> segments;
    // With no first breakpoint the whole part is one right-ear segment, or nothing when it has no
    // samples.
    if (offsets[0] == 0)
    {
        if (last > 32)
            segments.push_back({33, last, true, 1});
        return segments;
    }

    segments.push_back({33, 32 + offsets[0], true, 1});
    if (offsets[1] != 0)
    {
        segments.push_back({33 + offsets[0], 32 + offsets[1], false, 2});
        if (offsets[2] != 0)
            segments.push_back({33 + offsets[1], 32 + offsets[2], true, 3});
    }

    // The samples after the last breakpoint form a segment of their own: with a single breakpoint
    // at 43 and 20 samples in all, 43 to 52 becomes segment 2, left ear. The reference points into
    // the vector, so it must not be used after the push_back.
    const auto& lastSegment = segments.back();
    if (lastSegment.endSample < last)
    {
        const int number = lastSegment.segment + 1;
        segments.push_back({lastSegment.endSample + 1, last, number % 2 == 1, number});
    }
    return segments;
}

std::vector<int> getSegmentFrequenciesFromMatrix(const SegmentInfo& segment, int frequencySelectionIndex)
{
    const auto matrix = Sounds::buildFDSampleDataMatrix();
    if (frequencySelectionIndex < 0 || frequencySelectionIndex >= static_cast<int>(matrix.size()))
        return {};

    const auto& row = matrix[static_cast<size_t>(frequencySelectionIndex)];
    std::vector<int> frequencies;
    // Both ends are held inside the row, so a segment reaching past it gives fewer frequencies or
    // none.
    const int last = std::min(segment.endSample, static_cast<int>(row.size()) - 1);
    for (int k = std::max(segment.startSample, 0); k <= last; ++k)
    {
        const int frequency = extractFrequencyFromDisplayName(row[static_cast<size_t>(k)].displayName.toStdString());
        if (frequency > 0 && std::find(frequencies.begin(), frequencies.end(), frequency) == frequencies.end())
            frequencies.push_back(frequency);
    }
    std::sort(frequencies.begin(), frequencies.end());
    return frequencies;
}

int extractFrequencyFromDisplayName(const std::string& label)
{
    const auto hz = label.find("Hz");
    if (hz == std::string::npos || hz == 0 || label[hz - 1] == ' ')
        return -1;

    // For "Left 500Hz" the space is at 4 and "Hz" at 8, which leaves "500"; without a space the
    // number starts the label.
    const auto space = label.rfind(' ', hz - 1);
    const auto first = space == std::string::npos ? 0 : space + 1;
    const std::string number = label.substr(first, hz - first);
    if (number.empty())
        return -1;

    // Read the way std::stoi reads: the number may stop at the first character that is not part
    // of it, but it must start the text and fit an int.
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(number.c_str(), &end, 10);
    // ERANGE covers what a long cannot hold; the INT limits matter where long is wider than int.
    if (end == number.c_str() || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX)
        return -1;
    return static_cast<int>(parsed);
}
}
