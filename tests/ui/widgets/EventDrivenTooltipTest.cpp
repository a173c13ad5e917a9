// The hover tooltip window on the (Xvfb) desktop: its size from the text, its place beside the
// target kept inside the top-level window, the ancestor's tip, and hiding on a press.

#include "tests/support/MessagePump.h"
#include "tests/ui/KitTestSupport.h"
#include "ui/widgets/EventDrivenTooltip.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using namespace tessaly::test;

// Long enough to reach the maximum width of the window and wrap onto several lines.
const juce::String longTip =
    juce::String::repeatedString("A tooltip with enough words to need several lines of text in the window. ", 4);

// Builds a 400 by 300 root window holding a button with a label inside it, a second button and a
// component without a tip. Tests either call showTooltip themselves or feed mouse events to the
// listener.
class Tooltip : public ::testing::Test
{
protected:
    juce::Component root;
    juce::TextButton button{"Button"};
    juce::Label label{"inside", "inside"};
    juce::TextButton other{"Other"};
    juce::Component plain;
    // Declared last and so destroyed first, while the components it may refer to still exist.
    EventDrivenTooltip tooltip;

    void SetUp() override
    {
        root.addToDesktop(0);
        // The origin is not zero, so a mix-up of local and screen coordinates changes the results.
        root.setBounds(100, 100, 400, 300);
        root.setVisible(true);
        for (auto* c : {(juce::Component*) &button, (juce::Component*) &other, &plain})
            root.addAndMakeVisible(c);
        // The label gets no tip of its own, so a hover over it has to find the one of the button
        // around it.
        button.addAndMakeVisible(label);
        button.setBounds(150, 100, 100, 30);
        label.setBounds(5, 5, 60, 20);
        other.setBounds(150, 200, 100, 30);
        plain.setBounds(0, 0, 50, 50);
        button.setTooltip("Save");
        other.setTooltip("Load");
        tooltip.attachToComponent(root);
    }
    void TearDown() override
    {
        // Some tests have already detached the root, so a second detach has to be harmless.
        tooltip.detachFromComponent(&root);
        root.removeFromDesktop();
    }

    // Once shown, the tooltip is a desktop window, so its bounds are screen coordinates and
    // compare directly with those from onScreen.
    juce::Rectangle<int> tipBounds() const { return tooltip.getBounds(); }
    /** The target's area on screen. */
    static juce::Rectangle<int> onScreen(juce::Component& c) { return c.localAreaToGlobal(c.getLocalBounds()); }
    // Lets a test call the mouse handlers itself, without moving a real pointer.
    EventDrivenTooltip::TooltipMouseListener& events() { return tooltip.getMouseListener(); }
};

// "Save" needs less than 100 and is widened to it. The long text would need more than 400, so it
// is held there and grows in height instead.
TEST_F(Tooltip, TheWindowIsSizedByTheTextBetween100And400Wide)
{
    tooltip.showTooltip("Save", &button);
    ASSERT_TRUE(tooltip.isTooltipShowing());
    EXPECT_TRUE(tooltip.isOnDesktop());
    EXPECT_EQ(tipBounds().getWidth(), 100);
    EXPECT_GE(tipBounds().getHeight(), 30);

    tooltip.showTooltip(longTip, &button);
    EXPECT_EQ(tipBounds().getWidth(), 400);
    EXPECT_GT(tipBounds().getHeight(), 60);

    // An empty text or a null target is ignored, so the long tip from before stays.
    tooltip.showTooltip({}, &button);
    tooltip.showTooltip("Save", nullptr);
    EXPECT_EQ(tooltip.getText(), longTip);
}

// Positions are checked with a gap of 5 from the target or from the edge of the root window, which
// is 400 by 300.
TEST_F(Tooltip, TheTipGoesBelowElseAboveElseNearTheTopAndStaysInsideTheSides)
{
    const auto frame = root.getScreenBounds();
    struct Case
    {
        juce::Rectangle<int> target;
        bool longText;
        const char* where;
    };
    // "above" ends at the root's bottom edge (280 + 20 = 300), leaving no room below. At "left
    // edge" the centre is x = 10, so a tip 100 wide would start at -40 and is moved to 5. At
    // "right edge" it would end at 440 and is moved back to 395. "neither" has 140 free on both
    // sides, too little for the doubled text.
    for (const auto& c : {Case{{150, 100, 100, 30}, false, "below"}, Case{{150, 280, 100, 20}, false, "above"},
                          Case{{0, 100, 20, 30}, false, "left edge"}, Case{{380, 100, 20, 30}, false, "right edge"},
                          Case{{150, 140, 100, 20}, true, "neither"}})
    {
        SCOPED_TRACE(c.where);
        button.setBounds(c.target);
        const auto target = onScreen(button);
        tooltip.showTooltip(c.longText ? longTip + longTip : juce::String("Save"), &button);
        const auto tip = tipBounds();
        const juce::String where(c.where);
        if (where == "below")
        {
            EXPECT_EQ(tip.getY(), target.getBottom() + 5);
            EXPECT_EQ(tip.getCentreX(), target.getCentreX());
        }
        else if (where == "above")
            EXPECT_EQ(tip.getBottom(), target.getY() - 5);
        else if (where == "left edge")
            EXPECT_EQ(tip.getX(), frame.getX() + 5);
        else if (where == "right edge")
            EXPECT_EQ(tip.getRight(), frame.getRight() - 5);
        else
            EXPECT_EQ(tip.getY(), frame.getY() + 5);
    }
}

// The target sits in the root's bottom right corner, where an attached tip would be moved inside.
// Detached, nothing limits it: x is 480 + (20 - 100) / 2 = 440, so it runs to 540, past the root's
// right edge at 500.
TEST_F(Tooltip, WithoutAnAttachedRootTheTipIsCentredUnderTheTarget)
{
    tooltip.detachFromComponent(&root);
    button.setBounds(380, 285, 20, 15);
    tooltip.showTooltip("Save", &button);
    const auto target = onScreen(button);
    EXPECT_EQ(tipBounds().getY(), target.getBottom() + 5);
    EXPECT_EQ(tipBounds().getX(), target.getX() + (target.getWidth() - 100) / 2);
}

// Follows one hover from start to end: entering stores the text and starts the timer, the timer
// shows the tip, a move to another target replaces it and a press clears it.
TEST_F(Tooltip, HoveringShowsTheNearestTipAfterTheDelayAndAPressHidesIt)
{
    EXPECT_EQ(EventDrivenTooltip::getTooltipForComponent(&label), "Save");
    EXPECT_TRUE(EventDrivenTooltip::getTooltipForComponent(&plain).isEmpty());

    events().mouseEnter(mouseAt(label, {10.0f, 10.0f}));
    EXPECT_EQ(tooltip.getText(), "Save");
    // The text comes from the button, but the hovered label stays the target, so the tip is placed
    // under the label: 225 + 5 = 230 on screen, not the 235 the button would give.
    EXPECT_EQ(tooltip.getTipComponent(), &label);
    EXPECT_FALSE(tooltip.isTooltipShowing());
    EXPECT_EQ(tooltip.getTimerInterval(), 800);
    // Calling the timer callback by hand stands in for the 800 ms wait.
    tooltip.timerCallback();
    ASSERT_TRUE(tooltip.isTooltipShowing());
    EXPECT_EQ(tipBounds().getY(), onScreen(label).getBottom() + 5);

    // A move onto a component with another text moves the shown tip at once.
    events().mouseMove(mouseAt(other, {10.0f, 10.0f}));
    EXPECT_TRUE(tooltip.isTooltipShowing());
    EXPECT_EQ(tooltip.getText(), "Load");
    EXPECT_EQ(tipBounds().getY(), onScreen(other).getBottom() + 5);

    events().mouseDown(mouseAt(other, {10.0f, 10.0f}));
    EXPECT_FALSE(tooltip.isTooltipShowing());
    EXPECT_FALSE(tooltip.isOnDesktop());
    // A press also forgets the text and the hovered component, so nothing is left for a later
    // timer tick to show.
    EXPECT_TRUE(tooltip.getText().isEmpty());
    EXPECT_EQ(tooltip.getHoveredComponent(), nullptr);

    // Neither this component nor its parent has a tip, so even a timer tick must open no window.
    events().mouseEnter(mouseAt(plain, {5.0f, 5.0f}));
    EXPECT_TRUE(tooltip.getText().isEmpty());
    tooltip.timerCallback();
    EXPECT_FALSE(tooltip.isTooltipShowing());
}

// Both ways of ending a hover are tried on a tip that is already showing. Detaching must clear the
// text as well as hide the window.
TEST_F(Tooltip, LeavingOrDetachingHidesTheTip)
{
    events().mouseEnter(mouseAt(button, {10.0f, 10.0f}));
    tooltip.timerCallback();
    ASSERT_TRUE(tooltip.isTooltipShowing());
    events().mouseExit(mouseAt(button, {10.0f, 10.0f}));
    EXPECT_FALSE(tooltip.isTooltipShowing());

    tooltip.showTooltip("Save", &button);
    tooltip.detachFromComponent(&root);
    EXPECT_FALSE(tooltip.isTooltipShowing());
    EXPECT_TRUE(tooltip.getText().isEmpty());
}
} // namespace
