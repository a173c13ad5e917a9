// The window-size rules as pure functions: the policy of each view, which stored sizes count, the
// display an editor belongs on, and the limits and clamp against a display's user area.

#include "app/editor/EditorSizing.h"

#include <gtest/gtest.h>

using EditorSizing::Display;
using EditorSizing::SizePolicy;

namespace
{
// Checks field by field without stopping at the first mismatch, so one wrong rule reports all its
// differing numbers at once. The last two fields are doubles and are compared with a few units of
// rounding tolerance.
void expectPolicy(const SizePolicy& p, const SizePolicy& e, const std::string& what)
{
    EXPECT_EQ(p.defaultWidth, e.defaultWidth) << what;
    EXPECT_EQ(p.defaultHeight, e.defaultHeight) << what;
    EXPECT_EQ(p.minWidth, e.minWidth) << what;
    EXPECT_EQ(p.minHeight, e.minHeight) << what;
    EXPECT_EQ(p.maxWidth, e.maxWidth) << what;
    EXPECT_EQ(p.maxHeight, e.maxHeight) << what;
    EXPECT_DOUBLE_EQ(p.minAspect, e.minAspect) << what;
    EXPECT_DOUBLE_EQ(p.maxAspect, e.maxAspect) << what;
}
} // namespace

TEST(EditorSizing, EachViewHasItsRuleAndCompactChangesOnlyTheOnboardingAndHearingTestRules)
{
    struct Case
    {
        int view;
        bool compact;
        SizePolicy expected;
    };
    const SizePolicy desktopTop{960, 840, 760, 560, 2550, 2040, 0.9, 2.4};
    const SizePolicy phoneTop{390, 844, 390, 640, 820, 1200, 0.35, 1.1};
    // The numbers run default width and height, minimum, maximum, then the lowest and highest
    // width-to-height ratio. Views 2 and 3 share both of their rules. 5 and -1 stand for numbers
    // with no rule of their own and must get the same general one, so an unknown view still yields
    // a usable size.
    const Case cases[] = {
        {0, false, {960, 840, 900, 560, 2550, 2040, 1.0, 2.4}},
        {0, true, {960, 840, 900, 560, 2550, 2040, 1.0, 2.4}},
        {1, false, {390, 844, 390, 640, 820, 1200, 0.35, 0.85}},
        {2, false, desktopTop},
        {3, false, desktopTop},
        {2, true, phoneTop},
        {3, true, phoneTop},
        {4, true, {960, 840, 1, 1, 2550, 2040, 0.1, 10.0}},
        {5, false, {960, 840, 390, 300, 2550, 2040, 0.35, 3.0}},
        {-1, true, {960, 840, 390, 300, 2550, 2040, 0.35, 3.0}},
    };
    for (const auto& c : cases)
        expectPolicy(EditorSizing::policyForView(c.view, c.compact), c.expected,
                     "view " + std::to_string(c.view) + (c.compact ? " compact" : ""));
}

TEST(EditorSizing, AStoredSizeCountsOnlyWithinTheBoundsAndTheAspect)
{
    // The desktop rule of view 2: 760 to 2550 wide, 560 to 2040 high, aspect 0.9 to 2.4.
    const auto onboarding = EditorSizing::policyForView(2, false);
    struct Case
    {
        int width, height;
        bool usable;
    };
    // 2000 x 600 has the aspect 3.33; 700 is below the 760 minimum; the bounds themselves count.
    const Case cases[] = {{1200, 900, true},  {2000, 600, false},  {700, 900, false}, {760, 560, true},
                          {2550, 2040, true}, {2551, 2040, false}, {0, 0, false},     {1000, 1112, false}};
    // 2550 x 2040 passes with the aspect 1.25, and one pixel more in width fails. 1000 x 1112 lies
    // within both bounds but its aspect is 0.899, just under 0.9, so the ratio is tested apart
    // from the pixel limits.
    for (const auto& c : cases)
        EXPECT_EQ(EditorSizing::isStoredSizeUsable(onboarding, c.width, c.height), c.usable)
            << c.width << "x" << c.height;
}

TEST(EditorSizing, LimitsAndClampFollowTheUserAreaLessTheMargin)
{
    const auto onboarding = EditorSizing::policyForView(2, false);
    const juce::Rectangle<int> laptop(0, 0, 1280, 800);
    // The margin takes 40 pixels off each dimension: 1280 - 40 = 1240 and 800 - 40 = 760.
    EXPECT_EQ(EditorSizing::maximumSize(onboarding, laptop), juce::Point<int>(1240, 760));
    EXPECT_EQ(EditorSizing::clampToDisplay(onboarding, 1600, 1000, laptop), juce::Point<int>(1240, 760));
    // The clamp works upwards too: 500 x 300 is raised to the minimum in both dimensions.
    EXPECT_EQ(EditorSizing::clampToDisplay(onboarding, 500, 300, laptop), juce::Point<int>(760, 560));
    // A display smaller than the minimum: the minimum is both limit and size.
    const juce::Rectangle<int> tiny(0, 0, 600, 500);
    // 600 - 40 = 560 and 500 - 40 = 460 are both below the minimum. The minimum wins, so the upper
    // limit can't fall under the lower one, even though the window is then larger than the
    // display.
    EXPECT_EQ(EditorSizing::maximumSize(onboarding, tiny), juce::Point<int>(760, 560));
    EXPECT_EQ(EditorSizing::clampToDisplay(onboarding, 1000, 900, tiny), juce::Point<int>(760, 560));
    // A huge display is capped; no display gives the cap and only the minimum clamps.
    EXPECT_EQ(EditorSizing::maximumSize(onboarding, juce::Rectangle<int>(0, 0, 5120, 2880)),
              juce::Point<int>(2550, 2040));
    EXPECT_EQ(EditorSizing::maximumSize(onboarding, std::nullopt), juce::Point<int>(2550, 2040));
    // 3000 exceeds the cap of 2550 and still passes through, so a caller must not count on the
    // clamp to enforce the cap when no display is known.
    EXPECT_EQ(EditorSizing::clampToDisplay(onboarding, 3000, 3000, std::nullopt), juce::Point<int>(3000, 3000));
}

TEST(EditorSizing, ThePreferredDisplayGoesByOverlapThenParentThenMouseThenMain)
{
    // Two displays side by side, the second starting at x = 1920. The user area is 40 pixels
    // shorter than the whole area, and the flag marks the main display.
    const std::vector<Display> two{{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true},
                                   {{1920, 0, 1280, 800}, {1920, 0, 1280, 760}, false}};
    const std::optional<juce::Rectangle<int>> none;
    struct Case
    {
        const char* what;
        std::optional<juce::Rectangle<int>> own, parent;
        juce::Point<int> mouse;
        int expected;
    };
    // At x = 1800 and 600 wide, a window has 120 columns on the first display and 480 on the
    // second. At 1500 it is 420 against 180, and the mouse on the second display has no say. At
    // 1820 and 200 wide it is 100 each, and the tie goes to the later index. No overlap at all is
    // also a tie, at zero, hence 1 again. The mouse at -100 is nearer to the first centre, x =
    // 960, than to the second, x = 2560.
    const Case cases[] = {
        {"mostly on the second", juce::Rectangle<int>(1800, 0, 600, 400), none, {0, 0}, 1},
        {"mostly on the first", juce::Rectangle<int>(1500, 0, 600, 400), none, {3000, 10}, 0},
        {"an equal overlap goes to the later", juce::Rectangle<int>(1820, 0, 200, 100), none, {0, 0}, 1},
        {"off every display still takes one", juce::Rectangle<int>(-5000, -5000, 10, 10), none, {0, 0}, 1},
        {"no size: the parent", juce::Rectangle<int>(0, 0, 0, 0), juce::Rectangle<int>(2000, 10, 300, 300), {0, 0}, 1},
        {"nothing: the display under the mouse", none, none, {2000, 100}, 1},
        {"the mouse off every display: the nearest centre", none, none, {-100, 500}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EditorSizing::choosePreferredDisplay(two, c.own, c.parent, c.mouse), c.expected) << c.what;

    // With no displays there is no index to give, so the answer is -1 even for a window with a
    // size. Callers must test for it before indexing.
    EXPECT_EQ(EditorSizing::choosePreferredDisplay({}, juce::Rectangle<int>(0, 0, 10, 10), none, {0, 0}), -1);
    // Displays without an area leave only the main one.
    const std::vector<Display> empty{{{}, {}, false}, {{}, {}, true}};
    EXPECT_EQ(EditorSizing::choosePreferredDisplay(empty, none, none, {5, 5}), 1);
}
