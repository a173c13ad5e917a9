// The pill with a nested toggle (presses on the toggle never press the pill, also when the pill
// stands upright) and the segmented tab row.

#include "tests/ui/KitTestSupport.h"
#include "ui/widgets/HorizontalButtonWToggle.h"
#include "ui/widgets/SegmentedTabControl.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace tessaly::test;

// Presses and releases go straight to the button's handlers, and every callback leaves a trace
// that the tests can count. The lambdas capture this, so a Pill has to stay where it was built: a
// copy would report into the first one.
struct Pill
{
    explicit Pill(int width = 120, int height = 40)
    {
        button.setSize(width, height);
        button.setVisible(true);
        button.onClick = [this] { ++clicks; };
        button.onNestedPowerToggled = [this](bool on) { power.push_back(on); };
        button.onNestedChevronToggled = [this](bool on) { chevron.push_back(on); };
    }
    void press(juce::Point<float> p) { button.mouseDown(mouseAt(button, p)); }
    void release(juce::Point<float> p) { button.mouseUp(mouseAt(button, p, {})); }
    juce::Point<float> nestedCentre() const { return button.getNestedBounds().getCentre(); }

    HorizontalButtonWToggle button{"RESET"};
    int clicks = 0;
    std::vector<bool> power, chevron;
};

TEST(NestedTogglePill, APressOnTheToggleFlipsItAndCallsItsModeOnceWithoutPressingThePill)
{
    for (const int mode : {HorizontalButtonWToggle::PowerMode, HorizontalButtonWToggle::ChevronMode})
    {
        SCOPED_TRACE(mode);
        Pill pill;
        pill.button.setNestedToggle(true, mode);
        render(pill.button); // the nested area is known after a paint
        // In the 120 x 40 pill the toggle is a 24 px square, 4 px from the right edge (120 - 4 -
        // 24 = 92) and centred in the height ((40 - 24) / 2 = 8). Its centre, which the presses
        // use, is (104, 20).
        EXPECT_EQ(pill.button.getNestedBounds(), juce::Rectangle<float>(92.0f, 8.0f, 24.0f, 24.0f));

        pill.press(pill.nestedCentre());
        EXPECT_TRUE(pill.button.getNestedState());
        // The toggle flips on the press already, and the pill must not go down with it, or the
        // release that follows would count as a click.
        EXPECT_FALSE(pill.button.isDown());
        pill.release(pill.nestedCentre());
        EXPECT_EQ(pill.clicks, 0);
        EXPECT_FALSE(pill.button.getToggleState());
        // Both are references into the pill, not copies, so the size check after setNestedState
        // still sees any later call.
        const auto& called = mode == HorizontalButtonWToggle::ChevronMode ? pill.chevron : pill.power;
        const auto& silent = mode == HorizontalButtonWToggle::ChevronMode ? pill.power : pill.chevron;
        EXPECT_EQ(called, (std::vector<bool>{true}));
        EXPECT_TRUE(silent.empty());

        pill.button.setNestedState(false); // no callback
        EXPECT_EQ(called.size(), 1u);
    }
}

TEST(NestedTogglePill, AReleaseOverTheToggleAfterAPressOnThePillDoesNotClick)
{
    Pill pill;
    pill.button.setNestedToggle(true, HorizontalButtonWToggle::PowerMode);
    render(pill.button);
    // x 20 lies well left of the toggle, which starts at x 92, so this press belongs to the pill;
    // the release then lands on the toggle at (104, 20).
    pill.press({20.0f, 20.0f});
    EXPECT_TRUE(pill.button.isDown());
    pill.release(pill.nestedCentre());
    EXPECT_EQ(pill.clicks, 0);
    EXPECT_FALSE(pill.button.isDown());
    EXPECT_TRUE(pill.power.empty());

    // A full press and release afterwards shows that the abandoned one left nothing behind: it
    // counts as exactly one click and switches the pill's own toggle state.
    pill.press({20.0f, 20.0f});
    pill.release({20.0f, 20.0f});
    EXPECT_EQ(pill.clicks, 1);
    EXPECT_TRUE(pill.button.getToggleState());
}

TEST(NestedTogglePill, WithoutTheToggleTheWholePillIsAButton)
{
    Pill pill;
    render(pill.button);
    EXPECT_EQ(pill.button.getTextArea().getWidth(), 120.0f);
    // This is the point where the toggle's centre would be; without a toggle it has to act like
    // the rest of the pill.
    pill.press({104.0f, 20.0f});
    pill.release({104.0f, 20.0f});
    EXPECT_EQ(pill.clicks, 1);
    EXPECT_FALSE(pill.button.getNestedState());
}

TEST(NestedTogglePill, TheTextAreaLeavesRoomForTheToggleAndLongTextShrinksToNine)
{
    Pill pill;
    pill.button.setNestedToggle(true, HorizontalButtonWToggle::PowerMode);
    // Asked for without a paint before it, so the text area may not depend on one. It runs from 4
    // to 92, exactly up to the toggle's left edge.
    const auto area = pill.button.getTextArea();
    EXPECT_FLOAT_EQ(area.getX(), 4.0f);
    EXPECT_FLOAT_EQ(area.getWidth(), 88.0f);
    EXPECT_FLOAT_EQ(pill.button.fitFontSize(4.0f), 16.0f);

    pill.button.setButtonText("A TEXT FAR TOO LONG FOR THIS LITTLE PILL");
    // 9 is the floor: shrinking stops there even for a text that is still too wide, so a result of
    // 9 does not promise that the text fits.
    EXPECT_FLOAT_EQ(pill.button.fitFontSize(4.0f), 9.0f);
    pill.button.setButtonText("RESET ALL NOW");
    const float size = pill.button.fitFontSize(4.0f);
    EXPECT_LT(size, 16.0f);
    EXPECT_GT(size, 9.0f);
    // Doubling a multiple of 0.5 gives a whole number, which rounding leaves alone: 12.5 gives 25
    // and passes, 12.3 gives 24.6 and fails. The 84 in the next check is the text area's 88 less
    // the 4 handed to fitFontSize.
    EXPECT_FLOAT_EQ(size * 2.0f, std::round(size * 2.0f)); // steps of 0.5
    EXPECT_LE(juce::Font(size, juce::Font::bold).getStringWidthFloat("RESET ALL NOW"), 84.0f);
}

TEST(NestedTogglePill, AQuarterTurnStandsThePillUprightAndPressesAreTestedInItsFrame)
{
    Pill pill(40, 160);
    pill.button.rotation = juce::MathConstants<float>::halfPi;
    pill.button.setNestedToggle(true, HorizontalButtonWToggle::PowerMode);
    // The upright component is 40 x 160 with its centre at (20, 80). The pill is laid out lying
    // down around that same centre, 160 x 40, so it starts at x 20 - 80 = -60 and y 80 - 20 = 60
    // and reaches outside the component's own bounds.
    EXPECT_EQ(pill.button.getContentRect(), juce::Rectangle<float>(-60.0f, 60.0f, 160.0f, 40.0f));
    render(pill.button);

    // The nested toggle's centre (84, 80) in the pill's frame lies at (20, 144) on screen.
    EXPECT_TRUE(pill.button.isOverNestedToggle({20.0f, 144.0f}));
    // The same numbers taken as a screen point must miss: the quarter turn about (20, 80) carries
    // the offset (64, 0) to (0, 64), so only (20, 144) is on the toggle.
    EXPECT_FALSE(pill.button.isOverNestedToggle({84.0f, 80.0f}));
    pill.press({20.0f, 144.0f});
    EXPECT_EQ(pill.power, (std::vector<bool>{true}));
    // Turned back into the pill's frame this is (-40, 80), near its left end and far from the
    // toggle, so the pill goes down and the toggle stays silent.
    pill.press({20.0f, 20.0f});
    EXPECT_EQ(pill.power.size(), 1u);
    EXPECT_TRUE(pill.button.isDown());
}

struct Tabs
{
    Tabs(int width = 100, int height = 32)
    {
        tabs.setSize(width, height);
        tabs.onTabChanged = [this](int index) { changes.push_back(index); };
    }
    // Only a press is sent, so a tab has to be chosen on mouse down, without waiting for the
    // release.
    void click(juce::Point<int> p) { tabs.mouseDown(mouseAt(tabs, p.toFloat())); }

    SegmentedTabControl tabs;
    std::vector<int> changes;
};

TEST(TabRow, TabsShareTheWidthAndTheLastTakesTheRest)
{
    Tabs t;
    t.tabs.setTabs({"UP NEXT", "HISTORY", "SONGS"});
    const auto& bounds = t.tabs.getTabBounds();
    ASSERT_EQ(bounds.size(), 3u);
    // 100 / 3 gives 33 with 1 left over, which goes to the last tab: 33 + 33 + 34 = 100, without a
    // gap or an overlap.
    EXPECT_EQ(bounds[0], juce::Rectangle<int>(0, 0, 33, 32));
    EXPECT_EQ(bounds[1], juce::Rectangle<int>(33, 0, 33, 32));
    EXPECT_EQ(bounds[2], juce::Rectangle<int>(66, 0, 34, 32));
    // A resize alone must lay the tabs out again. At 301 the first two get 100 each and the last
    // gets 101.
    t.tabs.setSize(301, 32);
    EXPECT_EQ(t.tabs.getTabBounds()[2].getRight(), 301);
}

TEST(TabRow, OnlyAChangeOfTheSelectionCallsBack)
{
    Tabs t;
    t.tabs.setTabs({"A", "B", "C"});
    // x 50 falls in tab 1, which covers 33 to 65. Of the calls that follow, only the final
    // setSelectedIndex(2) is a valid change, so a selection made in code reports just as a click
    // does, while 3 and -1 are ignored.
    t.click({50, 16});
    t.click({50, 16});  // the selected tab
    t.click({150, 16}); // outside every tab
    t.tabs.setSelectedIndex(1);
    t.tabs.setSelectedIndex(3);
    t.tabs.setSelectedIndex(-1);
    t.tabs.setSelectedIndex(2);
    EXPECT_EQ(t.changes, (std::vector<int>{1, 2}));

    t.tabs.setTabs({"A", "B"}); // the selection drops to the last tab silently
    EXPECT_EQ(t.tabs.getSelectedIndex(), 1);
    t.tabs.setTabs({});
    // With no tabs the index still reads 0, so the index alone does not prove that a tab exists.
    EXPECT_EQ(t.tabs.getSelectedIndex(), 0);
    EXPECT_TRUE(t.tabs.getTabBounds().empty());
    EXPECT_EQ(t.changes.size(), 2u);
}

TEST(TabRow, DividersSeparateOnlyUnselectedTabsOfMoreThanEightPixels)
{
    Tabs t;
    // Empty texts keep glyphs out of the sampled pixels, so a difference between neighbouring
    // columns can only come from a divider.
    t.tabs.setTabs({"", "", ""});
    const auto image = render(t.tabs);
    // Tab 0 is selected: no divider at its right edge (x 33), one between tabs 1 and 2 (x 66).
    EXPECT_EQ(image.getPixelAt(33, 16), image.getPixelAt(34, 16));
    EXPECT_NE(image.getPixelAt(66, 16), image.getPixelAt(67, 16));

    // A height of exactly 8 is not more than 8, so the edge between two unselected tabs stays
    // plain.
    Tabs low(100, 8);
    low.tabs.setTabs({"", "", ""});
    const auto flat = render(low.tabs);
    EXPECT_EQ(flat.getPixelAt(66, 4), flat.getPixelAt(67, 4));
}
} // namespace
