#pragma once
// The home pages' height rules: cards sized from their wrapped title and subtitle, and the
// desktop home column for a width (the sections, their headers and gaps, the card rows), which
// the column's layout pass follows. Also the thinning of preview curves to at most 96 points.

#include "player/home/PlayerHomeModels.h"

#include <cmath>
#include <vector>

namespace PlayerHomeHeights
{
/** A compact feature card: title (16 bold, 2 lines) and subtitle (14, 4 lines) at width - 56. */
float compactPreferredHeight(float width, const juce::String& title, const juce::String& subtitle);
/** The text part of a wide card: title (2 lines) at width - 68, subtitle (3 lines) at width - 36. */
float wideContentHeight(float width, const juce::String& title, const juce::String& subtitle);

/** What the desktop home column's height depends on. */
struct ColumnInputs
{
    std::vector<PlayerHomeBasicCardModel> features; // the seven feature models (or fewer)
    int listeningCards = 0;
    juce::String adaptDriveTitle, adaptDriveSubtitle;
    juce::String hearingTestTitle, hearingTestBody;
};

/** The column's figures for a width. */
struct Column
{
    int primaryColumns = 1, primaryRows = 4, secondaryColumns = 1, compactRows = 1, continueRows = 1;
    float primaryWidth = 0, primaryHeight = 252, compactWidth = 0, compactHeight = 168, hearingTestHeight = 270,
          firstWideHeight = 150, secondWideHeight = 150;
    int total = 0; // the whole column, truncated
};

Column column(int width, const ColumnInputs& inputs);

constexpr size_t previewPointLimit = 96;

/** At most 96 points of the three curves (cut to the shortest), the first and last always kept;
    shorter curves are copied. */
template <typename Sample>
void downsampleResponse(const std::vector<Sample>& freqs, const std::vector<Sample>& left,
                        const std::vector<Sample>& right, std::vector<Sample>& outFreqs, std::vector<Sample>& outLeft,
                        std::vector<Sample>& outRight)
{
    outFreqs.clear();
    outLeft.clear();
    outRight.clear();
    const auto n = std::min({freqs.size(), left.size(), right.size()});
    if (n == 0)
        return;
    const auto m = std::min(n, previewPointLimit);
    outFreqs.reserve(m);
    outLeft.reserve(m);
    outRight.reserve(m);
    for (size_t i = 0; i < m; ++i)
    {
        const auto index = m == 1 ? size_t{0} : (size_t) std::llround((double) (n - 1) * (double) i / (double) (m - 1));
        outFreqs.push_back(freqs[index]);
        outLeft.push_back(left[index]);
        outRight.push_back(right[index]);
    }
}
} // namespace PlayerHomeHeights
