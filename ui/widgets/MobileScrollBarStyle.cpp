#include "ui/widgets/MobileScrollBarStyle.h"

namespace MobileScrollBarStyle
{
void applyToViewport(juce::Viewport& viewport)
{
    // Bars that are not shown take no space, so their thickness is left as it is (JUCE reads a
    // thickness of 0 as its default width anyway).
    viewport.setScrollBarsShown(false, false, true, false);

    for (auto* bar : {&viewport.getVerticalScrollBar(), &viewport.getHorizontalScrollBar()})
    {
        bar->setAutoHide(true);
        bar->setVisible(false);
        bar->setInterceptsMouseClicks(false, false);
        bar->setColour(juce::ScrollBar::thumbColourId, juce::Colours::transparentBlack);
        bar->setColour(juce::ScrollBar::trackColourId, juce::Colours::transparentBlack);
        bar->setColour(juce::ScrollBar::backgroundColourId, juce::Colours::transparentBlack);
        bar->repaint();
    }
}
} // namespace MobileScrollBarStyle
