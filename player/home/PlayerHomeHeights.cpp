/*
 * Turns a width and the cards' texts into the figures of the home column, by estimating how many
 * lines each text wraps to and adding fixed paddings. The two text helpers feed column, which
 * picks the grid columns first, since card widths decide the wrapping and so the heights. The
 * desktop layout pass then places cards from these figures, so both must add up the same parts.
 */
#include "player/home/PlayerHomeHeights.h"

#include "player/home/PlayerHomeAdaptDriveCard.h"

namespace
{
struct WrappedLines
{
    int title, body;
};

WrappedLines wrapCounts(float titleWidth, float bodyWidth, const juce::String& title, const juce::String& subtitle,
                        int bodyLimit)
{
    static const juce::Font titleFont(16.0f, juce::Font::bold), bodyFont(14.0f);
    return {PlayerHomeTextMeasure::estimateWrappedLineCount(title, titleFont, titleWidth, 2),
            PlayerHomeTextMeasure::estimateWrappedLineCount(subtitle, bodyFont, bodyWidth, bodyLimit)};
}

// The height one wrapped line takes: the font size used in wrapCounts plus the space between
// lines.
constexpr float kTitleStep = 16.0f + 2.0f;
constexpr float kBodyStep = 14.0f + 3.0f;
} // namespace

namespace PlayerHomeHeights
{
// Two title lines come to 36, under the floor of 40, so the subtitle decides the height. Four
// subtitle lines give 40 + 43 + 4 + 68 + 16 + 10 = 181.
float compactPreferredHeight(float width, const juce::String& title, const juce::String& subtitle)
{
    const auto t = std::max(width - 20.0f - 36.0f, 1.0f);
    const auto lines = wrapCounts(t, t, title, subtitle, 4);
    return std::ceil(std::max(kTitleStep * (float) lines.title, 40.0f) + 43.0f + 4.0f + kBodyStep * (float) lines.body
                     + 16.0f + 10.0f);
}

// One title line and one subtitle line give 28 + 31 + 4 + 17 + 12 = 92; two and three give 36 + 31
// + 4 + 51 + 12 = 134. The widths are kept at 1 or more for very narrow pages.
float wideContentHeight(float width, const juce::String& title, const juce::String& subtitle)
{
    const auto t = std::max(width - 12.0f - 24.0f, 1.0f);
    const auto lines = wrapCounts(std::max(t - 32.0f, 1.0f), t, title, subtitle, 3);
    return std::ceil(std::max(kTitleStep * (float) lines.title, 28.0f) + 31.0f + 4.0f + kBodyStep * (float) lines.body
                     + 12.0f);
}

Column column(int width, const ColumnInputs& in)
{
    Column c;
    const auto W = (float) width - 36.0f;
    const auto n = (int) in.features.size();

    // A width of 900 gives W = 864 and three columns of (864 - 24) / 3 = 280.
    c.primaryColumns = W < 520.0f ? 1 : (W < 820.0f ? 2 : 3);
    c.primaryWidth = (W - 12.0f * (float) (c.primaryColumns - 1)) / (float) c.primaryColumns;
    c.primaryHeight = 252.0f;
    for (int i = 0; i < std::min(n, 3); ++i)
    {
        const auto& model = in.features[(size_t) i];
        const auto card = std::max(std::max(wideContentHeight(c.primaryWidth, model.title, model.subtitle), 96.0f)
                                       + 10.0f + 150.0f + 12.0f,
                                   252.0f);
        // All cards of the grid share the tallest height. With a model present that is at least 96
        // + 172 = 268, so 252 is the base just for an empty list.
        c.primaryHeight = i == 0 ? card : std::max(c.primaryHeight, card);
    }
    c.primaryHeight = std::max(c.primaryHeight, PlayerHomeAdaptDriveCard::getPreferredHeight(
                                                    c.primaryWidth, in.adaptDriveTitle, in.adaptDriveSubtitle));
    // Four cards rounded up to full rows: 4, 2 and 2 rows for one, two and three columns.
    c.primaryRows = (c.primaryColumns + 3) / c.primaryColumns;

    c.secondaryColumns = W < 520.0f ? 1 : 2;
    c.compactWidth = (W - 12.0f * (float) (c.secondaryColumns - 1)) / (float) c.secondaryColumns;
    c.compactHeight = 168.0f;
    for (int i = 3; i < std::min(n, 5); ++i)
        c.compactHeight =
            std::max(c.compactHeight, compactPreferredHeight(c.compactWidth, in.features[(size_t) i].title,
                                                             in.features[(size_t) i].subtitle));
    // Rounds up the number of models at indexes 3 and 4. Five models in one column give 1 + 5 - 4
    // = 2 rows; with three or fewer, one row is still kept.
    c.compactRows = std::max(1, (c.secondaryColumns + std::min(std::max(n, 3), 5) - 4) / c.secondaryColumns);

    c.hearingTestHeight = std::max(std::max(wideContentHeight(W, in.hearingTestTitle, in.hearingTestBody), 96.0f)
                                       + 10.0f + 142.0f + 12.0f,
                                   270.0f);
    const auto wide = [&](int i) {
        return n > i ? std::max(wideContentHeight(W, in.features[(size_t) i].title, in.features[(size_t) i].subtitle),
                                96.0f)
                     : 150.0f;
    };
    c.firstWideHeight = wide(5);
    c.secondWideHeight = wide(6);
    // Five cards in two columns take three rows; no cards still reserve one.
    c.continueRows = std::max(1, (int) std::ceil((double) in.listeningCards / (double) c.secondaryColumns));

    const auto section = [](float cards) { return 14.0f + 42.0f + cards; };
    const auto rows = [](int count, float height) { return (float) count * height + 12.0f * (float) (count - 1); };
    // Adds the same parts as the layout's cursor, in the same order: top padding, first header and
    // hero, then seven sections with a gap and header each, then the bottom padding.
    const auto total = 18.0f + 42.0f + 150.0f + section(rows(c.continueRows, 86.0f)) + section(180.0f)
                       + section(c.hearingTestHeight) + section(rows(c.primaryRows, c.primaryHeight))
                       + section(rows(c.compactRows, c.compactHeight)) + section(c.firstWideHeight)
                       + section(c.secondWideHeight) + 18.0f;
    c.total = (int) total;
    return c;
}
} // namespace PlayerHomeHeights
