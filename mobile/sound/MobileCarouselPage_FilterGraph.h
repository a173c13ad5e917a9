#pragma once
// The carousel page that frames the response-graph card: 15 pixels of margin left, top and right,
// none at the bottom. It shows only a MobileDspFilterGraphPanel; any other component is ignored.

#include <juce_gui_basics/juce_gui_basics.h>

class MobileDspFilterGraphPanel;

class MobileCarouselPage_FilterGraph : public juce::Component
{
public:
    MobileCarouselPage_FilterGraph() = default;

    void setGraphPanel(juce::Component* component);
    MobileDspFilterGraphPanel* getGraphPanel() const noexcept;

    void resized() override;

private:
    juce::Component::SafePointer<juce::Component> graph;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MobileCarouselPage_FilterGraph)
};
