/*
 * Checks a framed table through its public calls and through the pixels it paints. Each test
 * builds its own StylizedTableContainer; the drawing tests then call the frame's border painting
 * or its look-and-feel directly on an off-screen image, so no window has to be shown. Images are
 * judged by single pixels, by comparison with each other, or by their difference from an empty
 * transparent image, whose bounds are the bounds of the ink. The look-and-feel is used by
 * reference, so colours set on it or refreshed through the frame count for the next drawing call.
 */
#include "tests/ui/KitTestSupport.h"
#include "ui/widgets/StylizedTableContainer.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using namespace tessaly::test;
namespace TC = TemplateConstantsV2;

/** A table that says when it is destroyed. */
struct WatchedTable : juce::TableListBox
{
    // The flag is held by reference and written by the destructor, so it must not be gone before
    // the table is. In the first test the flags are declared after the frame and end before it,
    // which works because the frame holds no table by then.
    explicit WatchedTable(bool& goneFlag) : gone(goneFlag) {}
    ~WatchedTable() override { gone = true; }
    bool& gone;
};

TEST(StylizedTable, TheTableSitsFourPixelsInsideAndIsReplacedOrRemoved)
{
    StylizedTableContainer frame;
    EXPECT_EQ(frame.getBounds(), juce::Rectangle<int>(0, 0, 400, 300));
    bool firstGone = false, secondGone = false;
    frame.setTableListBox(std::make_unique<WatchedTable>(firstGone));
    ASSERT_NE(frame.getTableListBox(), nullptr);
    EXPECT_EQ(frame.getTableListBox()->getBounds(), juce::Rectangle<int>(4, 4, 392, 292)); // laid out at once
    EXPECT_EQ(&frame.getTableListBox()->getLookAndFeel(), &frame.getTableLookAndFeel());

    // Four pixels come off each side. A width of 7 would leave 7 - 8 = -1, which is expected to
    // stop at 0, while the height is 30 - 8 = 22.
    frame.setSize(7, 30);
    EXPECT_EQ(frame.getTableListBox()->getBounds(), juce::Rectangle<int>(4, 4, 0, 22));

    // Replacing destroys the earlier table at once and takes it off the frame, so one child
    // remains, not two. Passing null does the same and leaves none.
    frame.setTableListBox(std::make_unique<WatchedTable>(secondGone));
    EXPECT_TRUE(firstGone);
    EXPECT_EQ(frame.getNumChildComponents(), 1);
    frame.setTableListBox(nullptr);
    EXPECT_TRUE(secondGone);
    EXPECT_EQ(frame.getTableListBox(), nullptr);
    EXPECT_EQ(frame.getNumChildComponents(), 0);
}

TEST(StylizedTable, TheBorderRunsCornerToCornerWhateverTheGradientsPoints)
{
    StylizedTableContainer frame;
    frame.setSize(120, 80);
    frame.setBackgroundColour(juce::Colours::transparentBlack);
    // Calls only the painting that goes over the children. The two gradients below have the same
    // colours but different end points, so equal images show that the points passed in do not
    // matter.
    const auto drawn = [&](juce::ColourGradient gradient) {
        frame.setBorderGradient(gradient);
        return paintInto(120, 80, [&](juce::Graphics& g) { frame.paintOverChildren(g); });
    };
    const auto vertical = drawn(juce::ColourGradient(juce::Colours::red, 0, 0, juce::Colours::blue, 0, 100, false));
    const auto diagonal = drawn(juce::ColourGradient(juce::Colours::red, 0, 0, juce::Colours::blue, 120, 80, false));
    EXPECT_TRUE(sameImage(vertical, diagonal));
    // The 1.4 px stroke is centred 0.7 px inside, so it is whole: the middle of the top edge is
    // fully covered, the pixel below it is not.
    EXPECT_EQ(vertical.getPixelAt(60, 0).getAlpha(), 255);
    // The stroke reaches from 0 to 1.4 px, so row 2 lies outside it. Row 1 is partly covered and
    // is not read.
    EXPECT_LT(vertical.getPixelAt(60, 2).getAlpha(), 10);
    // Along the 120 by 80 diagonal, (20, 0) lies at 2400 / 20800, about 0.12 of the way and near
    // red, and (100, 79) at about 0.88, near blue.
    EXPECT_GT(vertical.getPixelAt(20, 0).getRed(), vertical.getPixelAt(20, 0).getBlue());
    EXPECT_LT(vertical.getPixelAt(100, 79).getRed(), vertical.getPixelAt(100, 79).getBlue());
}

TEST(StylizedTable, FixedColoursStopFollowingTheThemeOthersGoOn)
{
    StylizedTableContainer frame;
    frame.setBorderGradient(juce::ColourGradient(juce::Colours::red, 0, 0, juce::Colours::blue, 1, 1, false));
    frame.setBackgroundColour(juce::Colour(0xFF010203u));
    // A copy taken before the theme changes, since lf below refers to the live object and would
    // only be compared with itself.
    const auto border = frame.getTableLookAndFeel().borderStartColour;

    ColourOverride theme({{&TC::StylizedTable::DEFAULT_BG, juce::Colour(0xFF111111u)},
                          {&TC::StylizedTable::LIGHT_ACCENT, juce::Colour(0xFF222222u)},
                          {&TC::StylizedTable::TEXT, juce::Colour(0xFF333333u)},
                          {&TC::StylizedTable::BORDER_START, juce::Colour(0xFF444444u)}});
    // Background and border were set by hand, so two of the four overridden colours must not
    // arrive here. Accent and text must, and the JUCE colour ids have to be renewed along with the
    // plain fields.
    frame.refreshThemeColours();
    auto& lf = frame.getTableLookAndFeel();
    EXPECT_EQ(lf.backgroundColour, juce::Colour(0xFF010203u));
    EXPECT_EQ(lf.borderStartColour, border);
    EXPECT_EQ(lf.accentColour, juce::Colour(0xFF222222u));
    EXPECT_EQ(lf.textColour, juce::Colour(0xFF333333u));
    EXPECT_EQ(lf.findColour(juce::ListBox::textColourId), juce::Colour(0xFF333333u));
    EXPECT_EQ(lf.findColour(juce::TableHeaderComponent::highlightColourId), juce::Colour(0xFF222222u).brighter(0.2f));
    EXPECT_EQ(lf.findColour(juce::ListBox::backgroundColourId), juce::Colour(0xFF010203u));

    // A frame with nothing set by hand proves that the override does reach background and border;
    // without it, the checks above would also pass if those two never followed the theme.
    StylizedTableContainer following;
    following.refreshThemeColours();
    EXPECT_EQ(following.getTableLookAndFeel().backgroundColour, juce::Colour(0xFF111111u));
    EXPECT_EQ(following.getTableLookAndFeel().borderStartColour, juce::Colour(0xFF444444u));
}

TEST(StylizedTable, ScrollBarsAreRoundedWithAThumbOfAtLeast32Pixels)
{
    ColourOverride theme({{&TC::StylizedTable::SCROLLBAR_THUMB, juce::Colour(0xFF8040C0u)}});
    StylizedTableContainer frame;
    auto& lf = frame.getTableLookAndFeel();
    juce::ScrollBar bar(true);
    EXPECT_EQ(lf.getMinimumScrollbarThumbSize(bar), 32);

    // The thumb starts at 50 and is 40 long, so row 70 lies on it and row 150 on the bare track.
    // With a bar 10 px wide, a radius of 5 rounds the ends into half circles and leaves the corner
    // pixel empty.
    const auto image = paintInto(
        10, 200, [&](juce::Graphics& g) { lf.drawScrollbar(g, bar, 0, 0, 10, 200, true, 50, 40, false, false); });
    EXPECT_EQ(image.getPixelAt(5, 70), juce::Colour(0xFF8040C0u)); // thumb
    EXPECT_EQ(image.getPixelAt(5, 150).getAlpha(), 0x1F);          // track
    EXPECT_EQ(image.getPixelAt(0, 0).getAlpha(), 0);               // corner radius 5
    // The last two arguments are mouse over and mouse down, both false in the picture before.
    const auto pressed = paintInto(
        10, 200, [&](juce::Graphics& g) { lf.drawScrollbar(g, bar, 0, 0, 10, 200, true, 50, 40, true, true); });
    EXPECT_EQ(pressed.getPixelAt(5, 70), juce::Colour(0xFF8040C0u).brighter(0.3f));
}

TEST(StylizedTable, HeaderTitlesAreCentredOnlyForTheSortedColumn)
{
    StylizedTableContainer frame;
    auto& lf = frame.getTableLookAndFeel();
    lf.textColour = juce::Colours::white;
    juce::TableHeaderComponent header;
    const auto title = [&](int flags) {
        return paintInto(200, 30, [&](juce::Graphics& g) {
            lf.drawTableHeaderColumn(g, header, "Date", 1, 200, 30, false, false, flags);
        });
    };
    // Flags of 0 mean an unsorted column, whose ink starts near the left edge; a sorted one has
    // its ink centred on 200 / 2 = 100. The tolerance of 2 px allows for the space around the
    // glyphs.
    const auto left = differenceBounds(title(0), juce::Image(juce::Image::ARGB, 200, 30, true));
    const auto centred = differenceBounds(title(juce::TableHeaderComponent::sortedForwards),
                                          juce::Image(juce::Image::ARGB, 200, 30, true));
    EXPECT_NEAR(left.getX(), 9, 2);
    EXPECT_NEAR(centred.getCentreX(), 100, 2);
    // The direction of sorting leaves no mark in the title, so both pictures are the same.
    EXPECT_TRUE(sameImage(title(juce::TableHeaderComponent::sortedBackwards),
                          title(juce::TableHeaderComponent::sortedForwards)));
}

TEST(StylizedTable, AHeaderTitleTooWideForItsColumnIsSetSmallerNotShortened)
{
    StylizedTableContainer frame;
    auto& lf = frame.getTableLookAndFeel();
    lf.textColour = juce::Colours::white;
    juce::TableHeaderComponent header;
    // Russian and German names of narrow columns; an ellipsis would leave only dots at the right.
    for (const auto& [name, width] :
         {std::pair{"\xd0\x98\xd1\x81\xd1\x82\xd0\xbe\xd1\x87\xd0\xbd\xd0\xb8\xd0\xba", 75},
          std::pair{"\xd0\x94\xd1\x80\xd0\xb0\xd0\xb9\xd0\xb2, \xd0\xb4\xd0\x91", 75}, std::pair{"Quelle", 75}})
    {
        const auto text = juce::String::fromUTF8(name);
        SCOPED_TRACE(text);
        const auto image = paintInto(width, 30, [&](juce::Graphics& g) {
            lf.drawTableHeaderColumn(g, header, text, 1, width, 30, false, false, 0);
        });
        const auto ink = differenceBounds(image, juce::Image(juce::Image::ARGB, width, 30, true));
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_LE(ink.getRight(), width - 8);
        // Measures the height of the ink in its last three columns, counting only pixels above
        // alpha 0x60 so that faint antialiasing does not stretch it. If no pixel passes, bottom -
        // top stays at -30 and the check fails.
        int top = 30, bottom = 0;
        for (int x = ink.getRight() - 3; x < ink.getRight(); ++x)
            for (int y = 0; y < 30; ++y)
                if (image.getPixelAt(x, y).getAlpha() > 0x60)
                {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        EXPECT_GE(bottom - top, 4) << "the last letter is drawn, not a dot";
    }
}

TEST(StylizedTable, TheHeadersNamesReadAtTheSizeTheNameThatNeedsMostRoomSets)
{
    StylizedTableContainer frame;
    auto& lf = frame.getTableLookAndFeel();
    lf.textColour = juce::Colours::white;
    // Draws the same name in the same 200 by 30 box whichever header is passed, so a difference in
    // ink height can only come from the header's other columns.
    const auto inkHeightOfName = [&lf](juce::TableHeaderComponent& header) {
        const auto image = paintInto(200, 30, [&](juce::Graphics& g) {
            lf.drawTableHeaderColumn(g, header, "NAME", 1, 200, 30, false, false, 0);
        });
        return differenceBounds(image, juce::Image(juce::Image::ARGB, 200, 30, true)).getHeight();
    };
    juce::TableHeaderComponent alone, beside;
    alone.addColumn("NAME", 1, 200);
    beside.addColumn("NAME", 1, 200);
    beside.addColumn("LAUFWERKSPEGEL dB", 2, 75); // too wide for its column at the header's size
    const int own = inkHeightOfName(alone);
    EXPECT_LT(inkHeightOfName(beside), own) << "the wide column's name sets in its row's size";
    beside.setColumnVisible(2, false);
    EXPECT_EQ(inkHeightOfName(beside), own) << "a hidden column sets nothing";
}

TEST(StylizedTable, ALabelBeingEditedShowsOnlyTheEditorBackground)
{
    StylizedTableContainer frame;
    auto& lf = frame.getTableLookAndFeel();
    lf.textColour = juce::Colours::white;
    juce::Label cell("cell", "Evening Walk");
    cell.setSize(120, 24);
    // The look-and-feel's textColour is white, so any red in the picture would mean the label's
    // own colour was used.
    cell.setColour(juce::Label::textColourId, juce::Colours::red); // not used
    cell.setColour(juce::TextEditor::backgroundColourId, juce::Colour(0xFF203040u));
    const auto shown = paintInto(120, 24, [&](juce::Graphics& g) { lf.drawLabel(g, cell); });
    EXPECT_TRUE(containsColour(shown, shown.getBounds(), juce::Colours::white));
    EXPECT_FALSE(containsColour(shown, shown.getBounds(), juce::Colours::red));

    juce::Component parent;
    parent.addAndMakeVisible(cell);
    cell.setEditable(true);
    cell.showEditor();
    ASSERT_TRUE(cell.isBeingEdited());
    // drawLabel is called for the label alone and the editor, a child component, is not painted.
    // The middle pixel therefore shows what drawLabel itself fills in, and white would mean the
    // text was still drawn beneath the editor.
    const auto editing = paintInto(120, 24, [&](juce::Graphics& g) { lf.drawLabel(g, cell); });
    EXPECT_EQ(editing.getPixelAt(60, 12), juce::Colour(0xFF203040u));
    EXPECT_FALSE(containsColour(editing, editing.getBounds(), juce::Colours::white));
}
} // namespace
