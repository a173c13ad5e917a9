/*
 * Owns the one panel it shows, hides every other child when a panel is set, and keeps the visible
 * panel inside the margin.
 */
#include "hearing/home/PanelRouter.h"

PanelRouter::PanelRouter(int margin) : inset(margin) {}

PanelRouter::~PanelRouter() = default;

void PanelRouter::setHomePanel(std::unique_ptr<HomeTestsPanel> panel)
{
    homePanel = std::move(panel);
    if (homePanel != nullptr)
        addAndMakeVisible(*homePanel);
    for (auto* child : getChildren())
        child->setVisible(child == homePanel.get());
    resized();
}

void PanelRouter::resized()
{
    // A margin wider than half the component gives a zero size, not a negative one.
    if (homePanel != nullptr && homePanel->isVisible())
        homePanel->setBounds(inset, inset, juce::jmax(0, getWidth() - 2 * inset),
                             juce::jmax(0, getHeight() - 2 * inset));
}
