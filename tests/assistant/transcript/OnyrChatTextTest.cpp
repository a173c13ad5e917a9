/*
 * Checks how chat text is parsed from Markdown into styled runs, cut to a number of words, counted
 * and measured for its bubble. The first two tests walk tables of inputs under SCOPED_TRACE, so a
 * failure names the text that caused it. The parser's attributes are translated back into a small
 * set of looks before they are compared, while the height test builds its own juce layout and
 * expects the same figure.
 */
#include "assistant/transcript/OnyrChatText.h"

#include <gtest/gtest.h>

namespace
{
enum class Look
{
    plain,
    bold,
    italic,
    code
};

struct MarkRun
{
    const char* text;
    Look look;
};

// Monospace is asked first, so a code run counts as code whatever its weight or slant. Bold counts
// only against a base font that is not bold itself, otherwise every run of a bold base would look
// marked.
Look lookOf(const juce::AttributedString::Attribute& attribute, const juce::Font& base)
{
    const auto& font = attribute.font;
    if (font.getTypefaceName() == juce::Font::getDefaultMonospacedFontName())
        return Look::code;
    if (font.isBold() && !base.isBold())
        return Look::bold;
    if (font.isItalic())
        return Look::italic;
    return Look::plain;
}
} // namespace

TEST(OnyrChatText, ParseMarkdownTurnsMarksIntoRuns)
{
    struct Case
    {
        const char* text;
        std::vector<MarkRun> runs;
    };
    // A mark without a partner stays in the text as a plain character: "a * b" keeps its star, and
    // "unclosed `tick" its backtick. Marks do not nest, so the single stars within "**x *y* z**"
    // remain literal inside one bold run.
    const std::vector<Case> cases{
        {"a **bold** b", {{"a ", Look::plain}, {"bold", Look::bold}, {" b", Look::plain}}},
        {"an *italic* word", {{"an ", Look::plain}, {"italic", Look::italic}, {" word", Look::plain}}},
        {"run `make` now", {{"run ", Look::plain}, {"make", Look::code}, {" now", Look::plain}}},
        {"a * b", {{"a ", Look::plain}, {"* b", Look::plain}}},
        {"**", {{"*", Look::plain}, {"*", Look::plain}}},
        {"****", {{"*", Look::plain}, {"*", Look::plain}, {"*", Look::plain}, {"*", Look::plain}}},
        {"**x *y* z**", {{"x *y* z", Look::bold}}},
        {"unclosed `tick", {{"unclosed ", Look::plain}, {"`tick", Look::plain}}},
        {"trailing *", {{"trailing ", Look::plain}, {"*", Look::plain}}},
    };
    const juce::Font font(16.0f);
    const juce::Colour colour(0xff102030u);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const auto parsed = OnyrChatText::parseMarkdown(c.text, font, colour);
        EXPECT_FLOAT_EQ(parsed.getLineSpacing(), 1.3f);
        EXPECT_EQ(parsed.getJustification(), juce::Justification(juce::Justification::topLeft));
        EXPECT_EQ(parsed.getWordWrap(), juce::AttributedString::byWord);

        // Neighbouring runs of one look may be joined by the string: compare the text per look.
        juce::String joined;
        for (const auto& run : c.runs)
            joined += run.text;
        EXPECT_EQ(parsed.getText(), joined);

        // Both lists fold neighbours of equal look before the comparison. For "**" the table holds
        // two plain "*" runs, and both sides end up as one plain "**", however the string stored
        // them.
        std::vector<std::pair<juce::String, Look>> got;
        for (int i = 0; i < parsed.getNumAttributes(); ++i)
        {
            const auto& attribute = parsed.getAttribute(i);
            const auto look = lookOf(attribute, font);
            const auto piece = parsed.getText().substring(attribute.range.getStart(), attribute.range.getEnd());
            if (!got.empty() && got.back().second == look)
                got.back().first += piece;
            else
                got.emplace_back(piece, look);
            // Code runs keep the colour but drop to alpha 0xd9, 217 of 255 or about 85 %.
            EXPECT_EQ(attribute.colour, look == Look::code ? colour.withAlpha((juce::uint8) 0xd9) : colour);
            EXPECT_FLOAT_EQ(attribute.font.getHeight(), 16.0f);
        }
        std::vector<std::pair<juce::String, Look>> want;
        for (const auto& run : c.runs)
            if (!want.empty() && want.back().second == run.look)
                want.back().first += run.text;
            else
                want.emplace_back(run.text, run.look);
        EXPECT_EQ(got, want);
    }
}

TEST(OnyrChatText, FirstWordsCutsAfterTheCountedWord)
{
    struct Case
    {
        const char* text;
        int count;
        const char* result;
    };
    // Space, tab and newline separate words, a carriage return does not, so "carriage\rreturn" is
    // one word. Leading blanks stay in the result, and a count of zero or less gives an empty
    // string.
    const std::vector<Case> cases{
        {"one two three", 2, "one two"},
        {"one two three", 3, "one two three"},
        {"one two three", 9, "one two three"},
        {"one two three", 0, ""},
        {"one two three", -1, ""},
        {"  lead in here", 1, "  lead"},
        {"tab\tand\nbreak", 2, "tab\tand"},
        {"carriage\rreturn stays", 1, "carriage\rreturn"},
        {"", 3, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(OnyrChatText::firstWords(c.text, c.count), juce::String(c.result));
    }
    // The three words are "a", "b" and "c\rd".
    EXPECT_EQ(OnyrChatText::countWords("  a\tb\nc\rd  "), 3);
}

TEST(OnyrChatText, BubbleHeightIsTheWrappedTextPlusItsPadding)
{
    const juce::Font font(16.0f);
    const int oneLine = OnyrChatText::measureBubbleHeight("short", font, 300.0f);
    juce::TextLayout layout;
    juce::AttributedString string;
    string.append("short", font);
    string.setLineSpacing(1.3f);
    // The 300 px bubble loses 24 px to padding, which leaves 276 px for text. The huge height
    // keeps the layout from being limited vertically, and the same 24 px is added back to its
    // height below.
    layout.createLayout(string, 276.0f, 10000000.0f);
    EXPECT_EQ(oneLine, (int) (layout.getHeight() + 24.0f));
    // Markdown marks are measured as text; a long line wraps.
    EXPECT_GT(OnyrChatText::measureBubbleHeight(juce::String::repeatedString("word ", 60), font, 300.0f), 2 * oneLine);
}
