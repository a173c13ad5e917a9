// Where the standalone window opens, over display rectangles and the stored position.

#include "app/standalone/WindowPlacement.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
using juce::Point;
using juce::Rectangle;
using WindowPlacement::Display;

// A 1920x1080 main display with a 25-pixel panel on top, and a 1280x800 display to its right.
const Display mainDisplay{{0, 0, 1920, 1080}, {0, 25, 1920, 1055}, true};
// This display has no panel, so its user area equals its total area. Its left edge touches the
// main display's right edge at x = 1920.
const Display rightDisplay{{1920, 0, 1280, 800}, {1920, 0, 1280, 800}, false};

TEST(WindowPlacement, ChoosesTheDisplayAndClampsIntoItsUserArea)
{
    struct Case
    {
        const char* name;
        // The order counts: on equal overlap the later display wins, and with none marked main the
        // first one is used. The first centring case lists the main display second, so only its
        // flag can pick it.
        std::vector<Display> displays;
        std::optional<Point<int>> stored;
        Point<int> size;
        // Only the top-left corner is expected back; the window's size stays as given even when it
        // does not fit.
        Point<int> expected;
    };
    // Centring halves with integer division: 1055 / 2 = 527 and 868 / 2 = 434 give y = 25 + 527 -
    // 434 = 118. Clamping moves a window back by what sticks out: 962 wide at x = 2300 it would
    // end at 3262, past 3200, so it opens at 2238. At x = 1439 it has 481 columns on each display,
    // a tie. Where it cannot fit, top and left win: 800 / 2 - 434 = -34 becomes 0.
    const Case cases[] = {
        {"no displays", {}, Point<int>{300, 200}, {962, 868}, {0, 0}},
        {"no stored position: centred on the main display",
         {rightDisplay, mainDisplay},
         std::nullopt,
         {962, 868},
         {1920 / 2 - 481, 25 + 1055 / 2 - 434}},
        {"odd sizes centre with truncating division",
         {mainDisplay},
         std::nullopt,
         {501, 301},
         {960 - 250, 25 + 527 - 150}},
        {"a position inside the main display stays",
         {mainDisplay, rightDisplay},
         Point<int>{100, 80},
         {962, 868},
         {100, 80}},
        {"under the panel: moved down into the user area", {mainDisplay}, Point<int>{100, 5}, {962, 868}, {100, 25}},
        {"mostly on the second display: clamped fully inside it",
         {mainDisplay, rightDisplay},
         Point<int>{2300, 100},
         {962, 700},
         {1920 + 1280 - 962, 100}},
        {"a disconnected display far away: no overlap, the last display wins",
         {mainDisplay, rightDisplay},
         Point<int>{9000, 9000},
         {962, 700},
         {1920 + 1280 - 962, 800 - 700}},
        {"a window larger than the user area keeps left and top on the area's",
         {rightDisplay},
         Point<int>{2500, 300},
         {1400, 900},
         {1920, 0}},
        {"equal overlap: the later display wins",
         {mainDisplay, rightDisplay},
         Point<int>{1920 - 481, 100},
         {962, 600},
         {1920, 100}},
        {"negative position on the only display", {mainDisplay}, Point<int>{-500, -300}, {962, 868}, {0, 25}},
        {"centred window taller than the display keeps its title bar on screen",
         {rightDisplay},
         std::nullopt,
         {962, 868},
         {1920 + 159, 0}},
        {"no display marked main: the first one",
         {Display{rightDisplay.totalArea, rightDisplay.userArea, false}},
         std::nullopt,
         {640, 400},
         {1920 + 320, 200}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WindowPlacement::choosePosition(c.displays, c.stored, c.size), c.expected);
    }
}

TEST(WindowPlacement, ReadsTheStoredPositionOnlyWhenBothCoordinatesAreThere)
{
    struct Case
    {
        const char* name;
        const char* xml; // null: no document
        std::optional<Point<int>> expected;
    };
    // A windowX of -100 counts as nothing stored, while another negative such as -40 in windowY is
    // a real coordinate and is kept.
    const Case cases[] = {
        {"no file", nullptr, std::nullopt},
        {"both", "<WindowState windowX=\"120\" windowY=\"-40\"/>", Point<int>{120, -40}},
        {"x is -100", "<WindowState windowX=\"-100\" windowY=\"50\"/>", std::nullopt},
        {"y missing", "<WindowState windowX=\"10\"/>", std::nullopt},
        {"text that is not a number reads as 0", "<WindowState windowX=\"left\" windowY=\"7\"/>", Point<int>{0, 7}},
        {"another root name still counts", "<Saved windowX=\"3\" windowY=\"4\"/>", Point<int>{3, 4}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A null pointer stands for a missing document, so the reader has to take null and answer
        // with no position.
        const auto xml = c.xml != nullptr ? juce::parseXML(juce::String(c.xml)) : nullptr;
        EXPECT_EQ(WindowPlacement::readStoredPosition(xml.get()), c.expected);
    }
}
} // namespace
