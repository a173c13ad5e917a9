/*
 * Frames a panel that is owned elsewhere: the page holds it weakly and, on a swap, detaches the
 * old panel before adding and laying out the new one.
 */
#include "mobile/sound/MobileCarouselPage_FilterGraph.h"

#include "mobile/sound/MobileDspFilterGraphPanel.h"

MobileDspFilterGraphPanel* MobileCarouselPage_FilterGraph::getGraphPanel() const noexcept
{
    // Null when nothing is set, the component was deleted, or it has another type.
    return dynamic_cast<MobileDspFilterGraphPanel*>(graph.getComponent());
}

void MobileCarouselPage_FilterGraph::setGraphPanel(juce::Component* component)
{
    if (component == graph.getComponent())
        return;
    if (auto* current = getGraphPanel())
        removeChildComponent(current);
    graph = component;
    if (auto* panel = getGraphPanel())
    {
        addAndMakeVisible(*panel);
        resized();
    }
}

void MobileCarouselPage_FilterGraph::resized()
{
    // A 400 by 300 page gives the panel 370 by 285.
    if (auto* panel = getGraphPanel())
        panel->setBounds(15, 15, std::max(0, getWidth() - 30), std::max(0, getHeight() - 15));
}
