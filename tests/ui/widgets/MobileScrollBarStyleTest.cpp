/*
 * Puts the mobile scroll bar style on a viewport whose content is five times its height, then
 * checks that neither bar can be seen or clicked while the view can still be moved from code.
 */
#include "ui/widgets/MobileScrollBarStyle.h"

#include <gtest/gtest.h>

namespace
{
TEST(MobileScrollBarStyle, HidesBothScrollBarsForGood)
{
    juce::Component content;
    content.setSize(300, 2000);
    juce::Viewport viewport;
    viewport.setViewedComponent(&content, false);
    viewport.setSize(200, 400);
    MobileScrollBarStyle::applyToViewport(viewport);

    EXPECT_FALSE(viewport.isVerticalScrollBarShown());
    EXPECT_FALSE(viewport.isHorizontalScrollBarShown());
    for (auto* bar : {&viewport.getVerticalScrollBar(), &viewport.getHorizontalScrollBar()})
    {
        EXPECT_FALSE(bar->isVisible());
        EXPECT_TRUE(bar->autoHides());
        bool self = true, children = true;
        bar->getInterceptsMouseClicks(self, children);
        EXPECT_FALSE(self || children);
        for (const int id :
             {juce::ScrollBar::thumbColourId, juce::ScrollBar::trackColourId, juce::ScrollBar::backgroundColourId})
            EXPECT_EQ(bar->findColour(id), juce::Colours::transparentBlack);
    }

    // Still scrolls vertically without a bar.
    viewport.setViewPosition(0, 500);
    EXPECT_EQ(viewport.getViewPositionY(), 500);
    // The false argument leaves ownership with the test, so the viewport lets go of the local
    // content before either is destroyed.
    viewport.setViewedComponent(nullptr, false);
}
} // namespace
