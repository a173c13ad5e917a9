// The card button, the section label painters and the LEARN card: heights that metrics only
// raise, the power toggle's single report, chevron taps and swipes, hover expansion and
// collapse on the gesture clock, blurb measures, and the LEARN card's layout and action.

#include "chrome/MobileClock.h"
#include "chrome/MobileDspLearnPanel.h"
#include "chrome/MobileSectionLabel.h"
#include "chrome/NavigationCardButton.h"
#include "tests/mobile/chrome/MobileChromeTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/KitTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace tessaly::test;

TEST(NavigationCardButton, MetricsOnlyRaiseTheHeights)
{
    NavigationCardButton card("card");
    card.setMetrics(NavigationCardButton::soundPageMetrics());
    // 2 × 9 + 22 + 4 + ceil(16.25) × 2 = 78
    EXPECT_EQ(card.minimumHeight, 78);
    EXPECT_EQ(card.expandedHeight, 96);

    // By the sum above, these metrics leave only 2 × 1 + 5 + 0 = 7 px before the two small
    // subtitle lines, far below both the 78 already reached and the floor of 34.
    NavigationCardButton::Metrics tiny;
    tiny.paddingY = 1;
    tiny.titleHeight = 5;
    tiny.titleGap = 0;
    tiny.subtitleFontSize = 4.0f;
    tiny.toggleSize = 6;
    card.setMetrics(tiny);
    EXPECT_EQ(card.minimumHeight, 78) << "never lowered";

    NavigationCardButton fresh("fresh");
    // Zeroing both heights leaves the raise-only rule nothing larger to keep, so the floor of 34
    // shows by itself.
    fresh.minimumHeight = 0;
    fresh.expandedHeight = 0;
    fresh.setMetrics(tiny);
    EXPECT_EQ(fresh.minimumHeight, 34) << "never below 34";
    EXPECT_EQ(fresh.expandedHeight, 34);
}

TEST(NavigationCardButton, PowerToggleReportsOnceAndNeverForTheShownState)
{
    NavigationCardButton card("card");
    card.setBounds(0, 0, 300, 78);
    std::vector<bool> told;
    card.onPowerToggled = [&told](bool on) { told.push_back(on); };
    // triggerClick posts the click to the message queue, so the report arrives only once messages
    // have been pumped.
    card.getPowerToggle().triggerClick();
    pumpFor(10);
    EXPECT_EQ(told, std::vector<bool>({true}));
    // The toggle already shows on, so setting it on again adds no report. Setting it off below
    // reports synchronously, without a pump.
    card.setPowerToggleState(true);
    EXPECT_EQ(told.size(), 1u);
    card.setPowerToggleState(false);
    EXPECT_EQ(told, std::vector<bool>({true, false}));

    card.setMetrics(NavigationCardButton::soundPageMetrics());
    EXPECT_EQ(card.getPowerToggleBounds(), juce::Rectangle<int>(254, 21, 36, 36)); // 300 - 10 - 36, centred on 78
    card.setChevronMode(true);
    // Chevron mode moves the toggle 28 px to the left, from 254 to 226, which frees the right end
    // of the card.
    EXPECT_EQ(card.getPowerToggleBounds().getX(), 226);
    card.setPowerToggleVisible(false);
    EXPECT_TRUE(card.getPowerToggleBounds().isEmpty());
}

TEST(NavigationCardButton, ChevronModeClicksOnlyForTheRightZoneOrALeftSwipe)
{
    struct Case
    {
        const char* name;
        juce::Point<float> press, release;
        bool rightButton;
        int clicks;
    };
    // On a 300 px card the right zone starts at 300 - 48 = 252, so a press at 260 is inside it.
    // The swipes start at 200, outside the zone: 200 to 152 is exactly the 48 px needed and 200 to
    // 153 is one short. The steep one covers 50 px to the left but also 50 px down, so its length
    // is enough and its direction is not.
    const Case cases[] = {
        {"tap in the right 48 px", {260, 40}, {262, 42}, false, 1},
        {"tap in the middle", {150, 40}, {150, 40}, false, 0},
        {"right-click in the zone", {260, 40}, {260, 40}, true, 0},
        {"48 px left swipe", {200, 40}, {152, 50}, false, 1},
        {"47 px left swipe", {200, 40}, {153, 40}, false, 0},
        {"steep left swipe", {200, 20}, {150, 70}, false, 0},
    };
    for (const auto& c : cases)
    {
        // A new card for each case, so no gesture state is carried from one to the next.
        NavigationCardButton card("card");
        card.setClickingTogglesState(false);
        card.setChevronMode(true);
        card.setBounds(0, 0, 300, 78);
        int clicks = 0;
        card.onClick = [&clicks] { ++clicks; };
        const auto mods =
            c.rightButton ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
        card.mouseDown(mouseAt(card, c.press, mods));
        card.mouseDrag(mouseAt(card, c.release, mods));
        // The release carries no button flags, so the right-click case can be told only from the
        // press and the drag.
        card.mouseUp(mouseAt(card, c.release, juce::ModifierKeys()));
        pumpFor(10);
        EXPECT_EQ(clicks, c.clicks) << c.name;
    }
}

TEST(NavigationCardButton, HoverExpandsAfter560MsAndCollapses150MsAfterLeaving)
{
    // Time moves only through advance, and the card acts on it only in timerCallback. Each step
    // below therefore needs both, in that order.
    MobileClock::Manual clock;
    NavigationCardButton card("card");
    card.setBounds(0, 0, 300, 96);
    bool inside = true;
    // The probe answers for the real mouse position. The test has to change it together with the
    // enter and exit events, or the two would contradict each other.
    card.pointerProbe = [&inside] { return inside; };
    std::vector<bool> told;
    card.onHoverExpandedChanged = [&told](bool expanded) { told.push_back(expanded); };

    card.mouseEnter(mouseAt(card, {10, 10}));
    // 559 ms is one short of the limit. The single millisecond added below reaches 560, which
    // already counts.
    clock.advance(559);
    card.timerCallback();
    EXPECT_FALSE(card.isHoverExpanded());
    clock.advance(1);
    card.timerCallback();
    EXPECT_TRUE(card.isHoverExpanded());
    EXPECT_TRUE(card.getSurface().expandedLook) << "the parent made it taller than its minimum";

    inside = false;
    card.mouseExit(mouseAt(card, {10, 10}));
    // 100 ms after leaving the card is still expanded, and the further 50 complete the 150.
    clock.advance(100);
    card.timerCallback();
    EXPECT_TRUE(card.isHoverExpanded());
    clock.advance(50);
    card.timerCallback();
    EXPECT_FALSE(card.isHoverExpanded());
    EXPECT_FALSE(card.isTimerRunning());
    EXPECT_EQ(told, std::vector<bool>({true, false}));

    // without expansion the poll only tracks hovering, and stops once outside
    card.setHoverExpandEnabled(false);
    inside = true;
    card.mouseEnter(mouseAt(card, {10, 10}));
    // Well past the 560 ms that would have expanded the card before.
    clock.advance(2000);
    card.timerCallback();
    EXPECT_FALSE(card.isHoverExpanded());
    // No mouseExit is sent this time: the poll finds through the probe that the pointer has gone,
    // clears the hovering state and stops its timer.
    inside = false;
    card.timerCallback();
    EXPECT_FALSE(card.isPointerHovering());
    EXPECT_FALSE(card.isTimerRunning());
}

TEST(NavigationCardButton, SubtitleNeedsMoreThanFourPixels)
{
    NavigationCardButton card("card");
    card.setPowerToggleVisible(false);
    NavigationCardButton::Model model;
    model.title = "Crossfeed";
    model.subtitle = "Speaker-like stereo";
    card.setModel(model);
    struct Case
    {
        int height;
        bool subtitle;
    };
    // The sums are 7 above, 20 for the title, a gap of 3, the room left for the subtitle and 7
    // below. A height of 41 leaves 4 px and drops the subtitle, 42 leaves 5 and keeps it, and 62
    // leaves 25.
    for (const auto& c : {Case{62, true}, Case{7 + 20 + 3 + 4 + 7, false}, Case{7 + 20 + 3 + 5 + 7, true}})
    {
        card.setBounds(0, 0, 300, c.height);
        // The subtitle area is recorded while painting, so the card has to be rendered before it
        // is read.
        render(card);
        EXPECT_EQ(!card.getSurface().lastSubtitleArea.isEmpty(), c.subtitle) << c.height;
        EXPECT_EQ(card.getSurface().upperTitle, "CROSSFEED");
    }
    model.subtitle = {};
    card.setModel(model);
    card.setBounds(0, 0, 300, 62);
    render(card);
    EXPECT_TRUE(card.getSurface().lastSubtitleArea.isEmpty());
}

TEST(MobileSectionLabel, BlurbHeightsAndTrailingTextShare)
{
    EXPECT_EQ(MobileSectionLabel::blurbHeightForWidth({}, 200), 0);
    EXPECT_EQ(MobileSectionLabel::blurbHeightForWidth("Words", 0), 0);
    const int oneLine = MobileSectionLabel::blurbHeightForWidth("Words", 300);
    EXPECT_EQ(oneLine, (int) std::ceil(MobileSectionLabel::blurbFont().getHeight()) + 2);
    // With a rounded line height of L, oneLine is L + 2 and the bound comes to 2L. The text passes
    // as soon as it takes two lines.
    EXPECT_GT(MobileSectionLabel::blurbHeightForWidth("Many words that wrap over several lines at this width", 80),
              2 * oneLine - 4);

    juce::Image image(juce::Image::ARGB, 100, 20, true);
    juce::Graphics g(image);
    // The trailing text would take more than its share, so it is held to half of the 100 px, and
    // that width is returned.
    EXPECT_EQ(MobileSectionLabel::paint(g, {0, 0, 100, 20}, "Title", "A very long trailing text indeed"), 50);

    juce::Image shortArea(juce::Image::ARGB, 200, 20, true);
    {
        // The inner scope destroys g2 before the pixels are read, so that its drawing is complete
        // by then.
        juce::Graphics g2(shortArea);
        MobileSectionLabel::paintBlurb(g2, {0, 0, 200, 6}, "Shown anyway");
    }
    bool drawn = false;
    for (int x = 0; x < 200 && !drawn; ++x)
        for (int y = 0; y < 20 && !drawn; ++y)
            drawn = shortArea.getPixelAt(x, y).getAlpha() > 0;
    EXPECT_TRUE(drawn) << "an area shorter than a line still shows one line";
}

TEST(MobileDspLearnPanel, LayoutAndChevronAction)
{
    ChromeTree texts;
    MobileDspLearnPanel panel;
    panel.setBounds(0, 0, 360, 124);
    // The title keeps 12 px at either side, 360 - 24 = 336. The card keeps 8, which gives 344, and
    // starts at 8 + 20 + 8 = 36.
    EXPECT_EQ(panel.getTitleArea(), juce::Rectangle<int>(12, 8, 336, 20));
    EXPECT_EQ(panel.getCard().getBounds(), juce::Rectangle<int>(8, 36, 344, 78));
    EXPECT_FALSE(panel.getSectionTitle().startsWith("["));
    int opened = 0;
    panel.onOpenLearn = [&opened] { ++opened; };
    auto& card = panel.getCard();
    // Positions are relative to the 344 px card, whose right zone starts at 296. The tap at 100
    // does nothing and the one at 330 opens, hence a count of 1.
    card.mouseDown(mouseAt(card, {100, 40}));
    card.mouseUp(mouseAt(card, {100, 40}, {}));
    card.mouseDown(mouseAt(card, {330, 40}));
    card.mouseUp(mouseAt(card, {330, 40}, {}));
    pumpFor(10);
    EXPECT_EQ(opened, 1);
}
} // namespace
