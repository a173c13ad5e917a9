/*
 * Moves a right-hand slide panel through opening, closing and resizing without waiting for real
 * time. The fixture feeds the slide clock from a member variable and calls the timer callback
 * itself, so a test picks the exact millisecond of a step and then reads progress, bounds and
 * callback counts. Calls from another thread take effect later, so the last test pumps the message
 * loop instead.
 */
#include "desktop/RightSlidePanelHost.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <thread>

using namespace tessaly::test;

namespace
{
/** A host in a 1000 by 700 parent with its slide clock in the test's hands. */
class SlideHost : public ::testing::Test
{
protected:
    SlideHost()
    {
        parent.setSize(1000, 700);
        host = std::make_unique<RightSlidePanelHost>();
        host->getSlideTimeline().setClock([this] { return now; });
        host->setContent(std::make_unique<juce::Component>());
        parent.addChildComponent(*host);
        host->applyGeometry();
        host->onShown = [this] {
            ++shown;
            shownAtProgress = host->progress;
        };
        host->onHidden = [this] {
            ++hidden;
            hiddenWhileVisible = host->isVisible();
        };
    }
    void advanceTo(juce::int64 ms)
    {
        now = ms;
        host->timerCallback();
    }

    juce::Component parent;
    std::unique_ptr<RightSlidePanelHost> host;
    // A slide started at 1000 is under way at 1150 and finished at 1300.
    juce::int64 now = 1000;
    int shown = 0, hidden = 0;
    float shownAtProgress = -1.0f;
    bool hiddenWhileVisible = true;
};
} // namespace

TEST_F(SlideHost, SlidesInAndOutWithTheCallbacksAtTheEnds)
{
    EXPECT_EQ(host->getBounds(), juce::Rectangle<int>(1000, 40, 420, 660));
    host->show();
    EXPECT_TRUE(host->isVisible());
    EXPECT_TRUE(host->isTimerRunning());
    advanceTo(1150);
    EXPECT_GT(host->progress, 0.0f);
    EXPECT_LT(host->progress, 1.0f);
    EXPECT_EQ(shown, 0);
    advanceTo(1300);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(shownAtProgress, 1.0f);
    // Open, the panel's left edge is 1000 - 420 = 580; closed it was 1000, just outside the
    // parent.
    EXPECT_EQ(host->getBounds(), juce::Rectangle<int>(580, 40, 420, 660));
    EXPECT_FALSE(host->isTimerRunning());

    // Showing an open host does nothing.
    host->show();
    EXPECT_FALSE(host->isTimerRunning());
    EXPECT_EQ(shown, 1);

    host->hide();
    advanceTo(1600);
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(hiddenWhileVisible);
    EXPECT_EQ(host->progress, 0.0f);
    // Hiding a hidden host does nothing.
    host->hide();
    EXPECT_FALSE(host->isTimerRunning());
}

TEST_F(SlideHost, HideMidwayReversesFromTheCurrentProgressWithoutOnShown)
{
    host->show();
    advanceTo(1150);
    const float midway = host->progress;
    host->hide();
    EXPECT_FALSE(host->animatingIn);
    EXPECT_EQ(host->progressAtStart, midway);
    advanceTo(1151);
    EXPECT_LE(host->progress, midway);
    // Hidden at 1150, the panel has used 150 of its 300 ms here and arrives at 1450.
    advanceTo(1300);
    EXPECT_GT(host->progress, 0.0f) << "the slide-out lasts its own 300 ms";
    advanceTo(1450);
    EXPECT_EQ(host->progress, 0.0f);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(hidden, 1);
}

TEST_F(SlideHost, GeometryClampsToSmallParents)
{
    parent.setSize(300, 20);
    host->progress = 1.0f;
    host->applyGeometry();
    // The 420 width shrinks to the parent's 300, the inset of 40 to its height of 20, and the
    // height stays at least 1.
    EXPECT_EQ(host->getBounds(), juce::Rectangle<int>(0, 20, 300, 1));
    host->progress = 0.0f;
    host->topInset = -5;
    host->applyGeometry();
    // A negative inset counts as 0, so the panel gets the full height of 20.
    EXPECT_EQ(host->getBounds(), juce::Rectangle<int>(300, 0, 300, 20));
}

TEST_F(SlideHost, ShowAndHideFromAnotherThreadArePostedAndDroppedOnceTheHostIsGone)
{
    std::thread([this] { host->show(); }).join();
    EXPECT_FALSE(host->isOpen);
    pumpFor(20);
    EXPECT_TRUE(host->isOpen);
    std::thread([this] { host->hide(); }).join();
    host.reset();
    // The posted hide is dispatched after the host's destruction and must not touch it.
    pumpFor(20);
    SUCCEED();
}
