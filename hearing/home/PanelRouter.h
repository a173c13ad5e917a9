#pragma once
// A container that shows exactly one child panel, the home tests panel, inset by a margin.

#include "hearing/home/HomeTestsPanel.h"

class PanelRouter : public juce::Component
{
public:
    explicit PanelRouter(int inset = 0);
    ~PanelRouter() override;

    /** Takes the home panel, shows it and shows no other child. */
    void setHomePanel(std::unique_ptr<HomeTestsPanel> panel);
    HomeTestsPanel* getHomePanel() const noexcept { return homePanel.get(); }

    void resized() override;

    const int inset;

private:
    std::unique_ptr<HomeTestsPanel> homePanel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PanelRouter)
};
