// The swipe carousel: the ring's wrap both ways, flicks and snap-back, the rubber band, taps
// replayed on the component below, vertical drags handed down, double taps passed through, the
// swipe range and page-change reports.

#include "chrome/MobileCarouselPanel.h"
#include "common/TemplateConstantsV2.h"
#include "chrome/MobileClock.h"
#include "tests/ui/KitTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace tessaly::test;

/** Records the mouse events it receives. */
struct Recorder : juce::Component
{
    // The position is rounded so that it can be compared as text, such as "down 45, 63".
    void mouseDown(const juce::MouseEvent& e) override { events.add("down " + e.position.roundToInt().toString()); }
    void mouseDrag(const juce::MouseEvent&) override { events.add("drag"); }
    void mouseUp(const juce::MouseEvent&) override { events.add("up"); }
    juce::StringArray events;
};

// A carousel of 300 px wide pages, each holding a Recorder. Tests send mouse events straight to
// the interceptor, move time through the clock and run the animation with settle(), so no message
// loop is needed. At most six pages, the size of contents.
struct Carousel
{
    explicit Carousel(int pages = 3)
    {
        parent.setSize(300, 500);
        parent.addAndMakeVisible(carousel);
        for (int i = 0; i < pages; ++i)
        {
            auto* card = carousel.addCard();
            card->setContentComponent(&contents[(size_t) i]);
        }
        carousel.setBounds(0, 0, 300, 500);
        // Set last, so page changes during the setup are not in reports.
        carousel.onPageChanged = [this](int page) { reports.push_back(page); };
    }

    juce::MouseEvent at(float x, float y) { return mouseAt(carousel.getInterceptor(), {x, y}); }
    /** Press at the first point, drag through the rest (advancing the clock by stepMs each), release at the last. */
    void gesture(std::initializer_list<juce::Point<float>> points, int stepMs)
    {
        auto& interceptor = carousel.getInterceptor();
        auto it = points.begin();
        interceptor.mouseDown(at(it->x, it->y));
        juce::Point<float> last = *it;
        for (++it; it != points.end(); ++it)
        {
            // Time moves before each drag, so neighbouring points lie stepMs apart. The release
            // follows at the same moment and place as the last drag, which keeps the speed of the
            // gesture from dropping before it ends.
            clock.advance(stepMs);
            interceptor.mouseDrag(at(it->x, it->y));
            last = *it;
        }
        interceptor.mouseUp(at(last.x, last.y));
    }
    void settle()
    {
        // Steps the animation by hand until it stops its own timer. The limit of 200 steps makes a
        // movement that never ends fail the checks after it instead of hanging the run.
        for (int i = 0; i < 200 && carousel.isTimerRunning(); ++i)
            carousel.timerCallback();
    }

    MobileClock::Manual clock;
    juce::Component parent;
    MobileCarouselPanel carousel;
    std::array<Recorder, 6> contents;
    std::vector<int> reports;
};

TEST(MobileCarousel, TheRingWrapsBothWaysTheShortWay)
{
    Carousel c;
    c.carousel.goToPage(2, false);
    EXPECT_EQ(c.reports, std::vector<int>({2}));
    c.gesture({{200, 100}, {180, 100}, {100, 100}}, 100); // a slow drag of a third of the width
    EXPECT_EQ(c.carousel.getCurrentPage(), 0);
    // Page 2 rests at -600. Turning on to page 0 aims at -900, one more width to the left, where a
    // plain jump to page 0 would run back through page 1 to 0.
    EXPECT_FLOAT_EQ(c.carousel.getTargetOffset(), -900.0f) << "keeps going left past the last page";
    c.settle();
    // Once settled, page 0 fills the view and page 1 waits to its right, as if the strip had never
    // wrapped.
    EXPECT_EQ(c.carousel.getCard(0)->getX(), 0);
    EXPECT_EQ(c.carousel.getCard(1)->getX(), 300);

    c.gesture({{100, 100}, {120, 100}, {200, 100}}, 100);
    EXPECT_EQ(c.carousel.getCurrentPage(), 2);
    // Only the direction is compared: on release the strip is 100 px to the right of its resting
    // place and still has 200 px to go the same way.
    EXPECT_GT(c.carousel.getTargetOffset(), c.carousel.getCurrentOffset()) << "keeps going right past the first page";
    c.settle();
    EXPECT_EQ(c.carousel.getCard(2)->getX(), 0);
    EXPECT_EQ(c.reports, std::vector<int>({2, 0, 2}));
}

TEST(MobileCarousel, FlicksTurnSlowShortDragsSnapBack)
{
    struct Case
    {
        const char* name;
        std::initializer_list<juce::Point<float>> points;
        int stepMs;
        int page;
    };
    // A fifth of the width is 60 px, so at low speed 50 px snaps back and 70 px turns the page,
    // while a fast 20 px is enough. Each first step is 11 px, just past the 10 px within which a
    // press still counts as a tap.
    const Case cases[] = {
        {"fast short flick left", {{150, 100}, {139, 100}, {130, 100}}, 10, 1},  // -1000 px/s
        {"fast short flick right", {{150, 100}, {161, 100}, {170, 100}}, 10, 2}, // wraps to the last
        {"slow short drag", {{150, 100}, {139, 100}, {100, 100}}, 200, 0},       // -125 px/s, under a fifth
        {"slow long drag", {{200, 100}, {189, 100}, {130, 100}}, 200, 1},        // past a fifth
    };
    for (const auto& k : cases)
    {
        Carousel c;
        c.gesture(k.points, k.stepMs);
        EXPECT_EQ(c.carousel.getCurrentPage(), k.page) << k.name;
        c.settle();
        EXPECT_FLOAT_EQ(c.carousel.getCurrentOffset(), c.carousel.getTargetOffset()) << k.name;
    }
}

TEST(MobileCarousel, RubberBandPastOneWidth)
{
    Carousel c;
    auto& interceptor = c.carousel.getInterceptor();
    interceptor.mouseDown(c.at(290, 100));
    interceptor.mouseDrag(c.at(270, 100));
    interceptor.mouseDrag(c.at(-160, 100)); // 450 px: 300 + 150 × 0.35
    // The distance counts from the press at 290, not from the first drag at 270, which would give
    // 430 px and an offset of -345.5. There is no release, so this is the offset under the finger.
    EXPECT_FLOAT_EQ(c.carousel.getCurrentOffset(), -352.5f);
}

TEST(MobileCarousel, TapsReachTheComponentBelowAndDoubleTapsPassThrough)
{
    Carousel c;
    auto& interceptor = c.carousel.getInterceptor();
    interceptor.mouseDown(c.at(40, 60));
    interceptor.mouseDrag(c.at(45, 63)); // under 10 px: still a tap
    interceptor.mouseUp(c.at(45, 63));
    // The press is replayed only at the release and at the release point, 45, 63, not where the
    // finger first went down.
    EXPECT_EQ(c.contents[0].events.joinIntoString("|"), "down 45, 63|up");
    EXPECT_EQ(c.carousel.getCurrentPage(), 0);

    struct Case
    {
        int advanceMs;
        int x, y;
        bool intercepted;
    };
    // The clock runs on from case to case. 100 ms after the tap, a point about 9 px away is let
    // through as a second tap; at the same moment a point 25 px away is not; at 550 ms even the
    // tapped point itself is intercepted again.
    for (const auto& k : {Case{100, 50, 70, false}, Case{0, 70, 63, true}, Case{450, 45, 63, true}})
    {
        c.clock.advance(k.advanceMs);
        EXPECT_EQ(interceptor.hitTest(k.x, k.y), k.intercepted) << k.advanceMs << " " << k.x;
    }
}

TEST(MobileCarousel, VerticalDragsAreHandedDownAtTenPixels)
{
    Carousel c;
    auto& interceptor = c.carousel.getInterceptor();
    interceptor.mouseDown(c.at(150, 100));
    interceptor.mouseDrag(c.at(151, 106));
    // About 6 px so far, so the press could still be a tap and nothing is passed on.
    EXPECT_TRUE(c.contents[0].events.isEmpty());
    interceptor.mouseDrag(c.at(152, 110)); // 10.2 px, mostly vertical
    // The component below gets its press where the drag was decided, not at 150, 100, followed at
    // once by the drag itself.
    EXPECT_EQ(c.contents[0].events.joinIntoString("|"), "down 152, 110|drag");
    interceptor.mouseDrag(c.at(190, 200));
    interceptor.mouseUp(c.at(190, 200));
    // Down, two drags and up. The last drag also goes 38 px sideways, but a gesture once handed
    // down stays with the component below.
    EXPECT_EQ(c.contents[0].events.size(), 4);
    EXPECT_EQ(c.contents[0].events[3], "up");
    EXPECT_FLOAT_EQ(c.carousel.getCurrentOffset(), 0.0f) << "the strip did not move";
}

TEST(MobileCarousel, SwipeRangeAndPageReports)
{
    Carousel c(6);
    // Both ends belong to the range. Page 0 lies outside it, so the carousel moves to page 3, the
    // first one allowed.
    c.carousel.setSwipeRange(5, 3); // reversed: 3..5
    EXPECT_EQ(c.carousel.effectiveRange(), juce::Range<int>(3, 5));
    EXPECT_EQ(c.carousel.getCurrentPage(), 3);
    EXPECT_FALSE(c.carousel.getCard(0)->isVisible());
    EXPECT_EQ(c.carousel.getCard(0)->getX(), -1200);

    // Drops whatever the change of range reported, so that only the calls below count.
    c.reports.clear();
    c.carousel.goToPage(3, false);
    EXPECT_TRUE(c.reports.empty()) << "no report for the page already shown";
    c.carousel.goToPage(4, true);
    EXPECT_EQ(c.reports, std::vector<int>({4})) << "reported before the movement";
    // Still at page 3, 3 × 300, as no timer step has run; settling brings it to 4 × 300.
    EXPECT_FLOAT_EQ(c.carousel.getCurrentOffset(), -900.0f);
    c.settle();
    EXPECT_FLOAT_EQ(c.carousel.getCurrentOffset(), -1200.0f);

    c.carousel.setSwipeRange(1, 1);
    EXPECT_FALSE(c.carousel.getInterceptor().hitTest(150, 100)) << "one page: presses go straight through";
    EXPECT_EQ(c.carousel.getCard(1)->getX(), 0);
    const auto image = render(c.carousel);
    // The middle of the row where the dots go. The Recorders paint nothing, so a dot drawn here
    // would show as a pixel that is not transparent.
    EXPECT_EQ(image.getPixelAt(150, 490).getAlpha(), 0) << "no dots for one page";

    // With no cards and no size, neither call may pick a page that does not exist; the current
    // page stays 0.
    MobileCarouselPanel empty;
    empty.setSwipeRange(5, 3);
    empty.goToPage(2, true);
    EXPECT_EQ(empty.getCurrentPage(), 0);
}

TEST(MobileCarousel, DotsMarkTheCurrentPage)
{
    Carousel c;
    c.carousel.goToPage(1, false);
    // The image starts transparent and paint is called directly, which leaves out the child cards.
    // Each dot is 7 px wide with 10 px between them: 3 × 7 + 2 × 10 = 41.
    juce::Image image(juce::Image::ARGB, 300, 500, true);
    {
        juce::Graphics g(image);
        c.carousel.paint(g);
    }
    // three dots: first left edge (300 - 41) / 2 = 129.5, centres at 133, 150, 167 and y 490
    EXPECT_EQ(image.getPixelAt(150, 490), TemplateConstantsV2::CorePalette::ACCENT_PINK);
    EXPECT_NE(image.getPixelAt(133, 490), TemplateConstantsV2::CorePalette::ACCENT_PINK);
    // A dot for another page is drawn too, only in a different colour; without this check a
    // missing dot would pass.
    EXPECT_GT(image.getPixelAt(133, 490).getAlpha(), 0);
}
} // namespace
