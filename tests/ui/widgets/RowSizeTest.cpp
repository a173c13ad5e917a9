// The kit's one rule for texts side by side: a row or a column keeps one size, the largest at which
// each of its texts fits the room it has, and never shrinks where the words have room.

#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/RowSize.h"
#include "ui/widgets/TextFit.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
class RowSizeTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;

    static float width(const juce::String& text, float size, int style = juce::Font::plain)
    {
        return juce::Font(size, style).getStringWidthFloat(text);
    }
};

TEST_F(RowSizeTest, ARowTakesTheLargestSizeAtWhichEachTextFitsAndNoneShrinksWithRoom)
{
    const juce::Font font(16.0f);
    const juce::String shortText("Output"), longText("Active output channels");
    const float oneLine = width(longText, 16.0f);
    struct Case
    {
        const char* name;
        float longWidth, longHeight;
        int lines;
        bool atFullSize;
    };
    const Case cases[] = {
        {"every text fits on its line", oneLine + 2.0f, 20.0f, 1, true},
        {"a box with room for two lines: the text wraps at the row's size", oneLine * 0.7f, 40.0f, 2, true},
        {"the same box kept to one line: the row shrinks with it", oneLine * 0.9f, 40.0f, 1, false},
        {"a box one line high: the row shrinks with it", oneLine * 0.9f, 20.0f, 2, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<RowSize::Text> row{{shortText, {0.0f, 0.0f, 200.0f, 20.0f}, font, 1},
                                             {longText, {0.0f, 0.0f, c.longWidth, c.longHeight}, font, c.lines}};
        const float shared = RowSize::of(16.0f, row);
        if (c.atFullSize)
        {
            EXPECT_FLOAT_EQ(shared, 16.0f);
            continue;
        }
        EXPECT_LT(shared, 16.0f);
        EXPECT_GE(shared, 16.0f * TextFit::floorScale);
        // The largest at which each fits: the long text fits at it, and no larger size would do.
        const auto atShared = TextFit::layout(longText, font.withHeight(shared), c.longWidth, c.longHeight, c.lines);
        EXPECT_FALSE(atShared.cut);
        EXPECT_FLOAT_EQ(atShared.font.getHeight(), shared);
        EXPECT_GT(width(longText, shared + 0.5f), c.longWidth);
    }

    // Measured at the row's size, whatever the fonts were made at; a text without room or words
    // sets nothing.
    const std::vector<RowSize::Text> row{{shortText, {0.0f, 0.0f, 200.0f, 20.0f}, font.withHeight(9.0f), 1},
                                         {longText, {}, font, 1},
                                         {{}, {0.0f, 0.0f, 1.0f, 1.0f}, font, 1}};
    EXPECT_FLOAT_EQ(RowSize::of(16.0f, row), 16.0f);
}

TEST_F(RowSizeTest, AColumnOfLabelsGrowsBackToItsSizeWhenItsRoomComesBack)
{
    juce::Label narrow({}, "Audio buffer size:"), wide({}, "Output:"), hidden({}, "A caption nobody sees at all");
    for (auto* label : {&narrow, &wide, &hidden})
    {
        label->setFont(juce::Font(14.0f));
        label->setVisible(label != &hidden);
    }
    const int needs = (int) std::ceil(width(narrow.getText(), 14.0f)) + narrow.getBorderSize().getLeftAndRight() + 1;
    wide.setBounds(0, 30, 200, 24);
    hidden.setBounds(0, 60, 20, 24);

    narrow.setBounds(0, 0, needs - 12, 24);
    const float shrunk = RowSize::shareLabels(14.0f, {&narrow, &wide, &hidden}, 1);
    EXPECT_LT(shrunk, 14.0f);
    for (auto* label : {&narrow, &wide, &hidden})
        EXPECT_FLOAT_EQ(label->getFont().getHeight(), shrunk) << label->getText();

    // Laid out again with the room it needs, the column is at its size again: each label is
    // measured at the size the column is made at, not at the one it was last set to.
    narrow.setBounds(0, 0, needs, 24);
    EXPECT_FLOAT_EQ(RowSize::shareLabels(14.0f, {&narrow, &wide, &hidden}, 1), 14.0f);
    EXPECT_FLOAT_EQ(wide.getFont().getHeight(), 14.0f);
}

TEST_F(RowSizeTest, ARowOfButtonsSharesTheSizeItsNarrowestRoomAllowsAndAHiddenOneSetsNothing)
{
    HorizontalButton shortButton("NEW TEST"), longButton("TEST ANONYMOUSLY"), hiddenButton("RETURN TO THE HOME PAGE");
    shortButton.setVisible(true);
    longButton.setVisible(true);
    hiddenButton.setBounds(0, 0, 30, 30);
    shortButton.setBounds(0, 0, 240, 30);
    longButton.setBounds(250, 0, 240, 30);
    EXPECT_FLOAT_EQ(RowSize::shareButtons(14.0f, {&shortButton, &longButton, &hiddenButton}), 14.0f);

    // Narrowed until its text no longer fits: the row follows the one that needs less.
    longButton.setBounds(250, 0, (int) (width(longButton.getButtonText(), 14.0f, juce::Font::bold) * 0.95f), 30);
    const float shared = RowSize::shareButtons(14.0f, {&shortButton, &longButton, &hiddenButton});
    EXPECT_LT(shared, 14.0f);
    EXPECT_FLOAT_EQ(longButton.getShownFontSize(), shared);
    for (auto* button : {&shortButton, &longButton, &hiddenButton})
        EXPECT_FLOAT_EQ(button->getFontSize(), shared);

    // Given its room back, the row reads at its size again.
    longButton.setBounds(250, 0, 240, 30);
    EXPECT_FLOAT_EQ(RowSize::shareButtons(14.0f, {&shortButton, &longButton, &hiddenButton}), 14.0f);
}
} // namespace
