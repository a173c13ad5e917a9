/*
 * Moves a viewport that scrolls only up and down and checks what it reports and how it keeps an
 * enclosing plain viewport from being dragged meanwhile. A movement reports its y, switches the
 * enclosing viewport's drag mode to never and starts a timer; when the timer fires, that mode
 * becomes all and the settled callback gets the final y. The tests mostly fire the timer by hand,
 * and one also lets the message loop do it.
 */
#include "tests/ui/KitTestSupport.h"
#include "ui/dialogs/VerticalOnlyViewport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace tessaly::test;
using Mode = juce::Viewport::ScrollOnDragMode;

/** A page viewport (plain, drag-scrollable) holding a vertical-only viewport of long content. */
struct Nested
{
    Nested()
    {
        // A mode that is neither never nor all, so that both the pause and its end show as a
        // change.
        page.setScrollOnDragMode(Mode::nonHover);
        page.setViewedComponent(&pageContent, false);
        pageContent.setSize(400, 2000);
        page.setSize(400, 600);
        pageContent.addAndMakeVisible(inner);
        inner.setBounds(0, 0, 300, 300);
        inner.setViewedComponent(&content, false);
        // Twice as wide as the viewport, so there is room to scroll sideways; with narrower
        // content x would stay 0 anyway.
        content.setSize(600, 3000);
        inner.onVerticalScroll = [this](int y) { scrolls.push_back(y); };
        inner.onScrollSettled = [this](int y) { settled.push_back(y); };
    }

    juce::Viewport page;
    juce::Component pageContent;
    VerticalOnlyViewport inner;
    juce::Component content;
    std::vector<int> scrolls, settled;
};

TEST(VerticalOnlyViewport, NeverScrollsSideways)
{
    Nested n;
    // The x of 12 is dropped while the y of 40 in the same call still counts.
    n.inner.setViewPosition(12, 40);
    EXPECT_EQ(n.inner.getViewPosition(), juce::Point<int>(0, 40));
    n.inner.setViewPosition(30, 0);
    EXPECT_EQ(n.inner.getViewPosition(), juce::Point<int>(0, 0));
}

TEST(VerticalOnlyViewport, PausesTheEnclosingViewportUntilTheMovementSettles)
{
    Nested n;
    for (int y = 10; y <= 50; y += 10)
    {
        n.inner.setViewPosition(0, y);
        EXPECT_EQ(n.page.getScrollOnDragMode(), Mode::never);
        EXPECT_TRUE(n.inner.isTimerRunning());
    }
    EXPECT_EQ(n.scrolls, (std::vector<int>{10, 20, 30, 40, 50}));
    EXPECT_TRUE(n.settled.empty());

    // Called directly in place of the timer, so this half of the test does not wait.
    n.inner.timerCallback(); // 200 ms after the last movement
    EXPECT_FALSE(n.inner.isTimerRunning());
    EXPECT_EQ(n.page.getScrollOnDragMode(), Mode::all); // nonHover before, all now
    EXPECT_EQ(n.settled, std::vector<int>{50});
    EXPECT_FALSE(n.inner.isParentDragPaused());

    // With the message loop: settles once, about 200 ms after the last of a run of movements.
    for (int y = 60; y <= 100; y += 10)
    {
        n.inner.setViewPosition(0, y);
        // A gap of 40 ms is shorter than the 200 ms delay, so the next movement restarts the timer
        // before it fires.
        pumpFor(40);
        EXPECT_EQ(n.page.getScrollOnDragMode(), Mode::never);
    }
    // The first entry is the 50 from the call by hand, so the second one ends this run.
    ASSERT_TRUE(pumpUntil([&] { return n.settled.size() == 2; }, 2000));
    EXPECT_EQ(n.settled.back(), 100);
    // Longer than the delay: a timer still repeating would have reported again by now.
    pumpFor(300);
    EXPECT_EQ(n.settled.size(), 2u);
}

TEST(VerticalOnlyViewport, PausesTheFirstPlainViewportAboveNestedVerticalOnes)
{
    juce::Viewport outer;
    juce::Component outerContent;
    outer.setViewedComponent(&outerContent, false);
    outerContent.setSize(400, 2000);
    VerticalOnlyViewport middle, innermost;
    juce::Component middleContent, content;
    outerContent.addAndMakeVisible(middle);
    middle.setBounds(0, 0, 400, 400);
    middle.setViewedComponent(&middleContent, false);
    middleContent.setSize(400, 1000);
    middleContent.addAndMakeVisible(innermost);
    innermost.setBounds(0, 0, 300, 200);
    innermost.setViewedComponent(&content, false);
    content.setSize(300, 900);
    middle.setDragScrollMode(Mode::nonHover);

    // The nearest viewport above is the middle one, but it is vertical-only too, so it is passed
    // over and keeps its mode; the outer one is paused.
    innermost.setViewPosition(0, 30);
    EXPECT_EQ(outer.getScrollOnDragMode(), Mode::never);
    EXPECT_EQ(middle.getScrollOnDragMode(), Mode::nonHover);
    innermost.timerCallback();
    EXPECT_EQ(outer.getScrollOnDragMode(), Mode::all);
}

TEST(VerticalOnlyViewport, AScrollFromTheScrollCallbackIsNotReportedAgain)
{
    Nested n;
    n.inner.onVerticalScroll = [&](int y) {
        n.scrolls.push_back(y);
        // The condition ends the recursion even if the inner scroll were reported, in which case
        // the list would read 10, 20.
        if (y == 10)
            n.inner.setViewPosition(0, 20);
    };
    n.inner.setViewPosition(0, 10);
    EXPECT_EQ(n.scrolls, std::vector<int>{10});
    EXPECT_EQ(n.inner.getViewPositionY(), 20);
    EXPECT_TRUE(n.inner.isTimerRunning());
}

TEST(VerticalOnlyViewport, ASuspendedDragScrollOnlyRecordsTheWantedMode)
{
    VerticalOnlyViewport viewport;
    viewport.setDragScrollMode(Mode::nonHover);
    EXPECT_EQ(viewport.getScrollOnDragMode(), Mode::nonHover);
    viewport.suspendDragScroll();
    // Suspending twice needs one resume: the state is a flag, not a count.
    viewport.suspendDragScroll();
    EXPECT_EQ(viewport.getScrollOnDragMode(), Mode::never);
    viewport.setDragScrollMode(Mode::all);
    EXPECT_EQ(viewport.getScrollOnDragMode(), Mode::never);
    viewport.resumeDragScroll();
    EXPECT_EQ(viewport.getScrollOnDragMode(), Mode::all);
    EXPECT_FALSE(viewport.isDragScrollSuspended());
}
} // namespace
