#include "ui/widgets/MobileScrollBarStyle.h"

namespace MobileScrollBarStyle
{
void applyToViewport(juce::Viewport& viewport)
{
    viewport.setScrollBarsShown(false, false, true, false);
    viewport.setScrollBarThickness(0);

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
