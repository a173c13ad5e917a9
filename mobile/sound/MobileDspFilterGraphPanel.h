#pragma once
// The rounded card of the Sound carousel's response-graph page: the hearing-correction response
// graph with its compact header of view pills and channel toggles. It refreshes the response
// about twice a second while it is visible and exposes the view and the channels as
// demonstration targets.

#include "ui/widgets/RoundedPanelBase.h"

#include <memory>

class FilterGraphPanel;
class ProcessorModels;
class TargetRegistry;

class MobileDspFilterGraphPanel : public RoundedPanelBase, public juce::Timer
{
public:
    static constexpr int tickIntervalMs = 83;
    /** The response is refreshed on every this-many visible ticks. */
    static constexpr int ticksPerRefresh = 6;

    explicit MobileDspFilterGraphPanel(ProcessorModels& models);
    ~MobileDspFilterGraphPanel() override;

    /** The graph of the hearing correction's response. */
    FilterGraphPanel* getGraph() noexcept { return graph.get(); }
    int getTickCount() const noexcept { return tickCount; }

    /** The card as a panel target and, with a graph, its view selector and channel toggles. */
    void registerDemoTargets(TargetRegistry& registry);

    void resized() override;
    void paintContent(juce::Graphics& g) override;
    void timerCallback() override;

private:
    ProcessorModels& models;
    std::unique_ptr<FilterGraphPanel> graph;
    int tickCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MobileDspFilterGraphPanel)
};
