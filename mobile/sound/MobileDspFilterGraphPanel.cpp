/*
 * Wraps a FilterGraphPanel in a card, drives its periodic refresh and connects its controls to the
 * demonstration registry. The constructor builds and configures the graph before starting the
 * timer, and the destructor undoes this in the opposite order. The registered callbacks may be
 * called after the card has gone, so they look the graph up afresh on each call instead of keeping
 * a pointer to it.
 */
#include "mobile/sound/MobileDspFilterGraphPanel.h"

#include "common/MobileDemoTargetIds.h"
#include "hearing/graph/FilterGraphPanel.h"
#include "processor/ProcessorModels.h"
#include "ui/demo/DemoTargetRegistration.h"

MobileDspFilterGraphPanel::MobileDspFilterGraphPanel(ProcessorModels& modelsToUse) : models(modelsToUse)
{
    cornerRadius = 15.0f;
    backgroundColour = TemplateConstantsV2::RoundedPanel::DEFAULT_BACKGROUND;
    borderColour = TemplateConstantsV2::RoundedPanel::DEFAULT_BORDER;
    borderThickness = 0.0f;
    useMobileBacking = true;

    // The graph is given pointers into the models, so the models must outlive this card.
    graph = std::make_unique<FilterGraphPanel>(&models.parameters, &models.stages.correction(), false);
    graph->setHeaderLayoutMode(2);
    graph->setLargeHeaderPills();
    graph->resized();
    addAndMakeVisible(*graph);
    startTimer(tickIntervalMs);
}

MobileDspFilterGraphPanel::~MobileDspFilterGraphPanel()
{
    // The timer stops first, so no tick can come while the graph is being destroyed.
    stopTimer();
    graph.reset();
}

void MobileDspFilterGraphPanel::resized()
{
    if (graph != nullptr)
        graph->setBounds(getLocalBounds());
}

void MobileDspFilterGraphPanel::paintContent(juce::Graphics&) {}

void MobileDspFilterGraphPanel::timerCallback()
{
    // Hidden ticks are not counted, so the refresh rhythm resumes where it stopped. isVisible
    // reads this card's own flag, not whether its parents are showing.
    if (!isVisible())
        return;
    ++tickCount;
    // Six ticks of 83 ms make 498 ms between refreshes; the first comes on the sixth visible tick,
    // not at once.
    if (tickCount % ticksPerRefresh == 0 && graph != nullptr)
        graph->updateFilterResponse();
}

void MobileDspFilterGraphPanel::registerDemoTargets(TargetRegistry& registry)
{
    namespace Ids = MobileDemoTargetIds;
    MobileDemoRegistration::registerPanel(
        registry, Ids::Panel::filterGraphPanel, this,
        "Mobile filter graph panel showing the headphone correction response and channel visibility.");
    if (graph == nullptr)
        return;

    using Safe = juce::Component::SafePointer<MobileDspFilterGraphPanel>;
    const Safe safe(this);
    // Yields null once the card is deleted; the getters below then return an empty var and the
    // setters do nothing.
    auto liveGraph = [safe]() -> FilterGraphPanel* {
        auto* card = safe.getComponent();
        return card != nullptr ? card->graph.get() : nullptr;
    };
    auto& header = graph->getHeaderBar();
    // A header part that has no parent is not on screen as a target, so the whole graph is
    // registered in its place.
    auto orGraph = [this](juce::Component& part) -> juce::Component* {
        return part.getParentComponent() != nullptr ? &part : static_cast<juce::Component*>(graph.get());
    };

    MobileDemoRegistration::registerGetSet(
        registry, Ids::Control::filterGraphDataSelector, orGraph(header.viewPills),
        [liveGraph]() -> juce::var {
            if (auto* g = liveGraph())
                return g->getCurrentView();
            return {};
        },
        [liveGraph](const juce::var& value) {
            // Changes the view only: the user's own choice also stores it in the tree.
            if (auto* g = liveGraph())
                g->setCurrentView(static_cast<int>(value));
        },
        "Choose which data set the mobile filter graph displays.", "comboBox");
    MobileDemoRegistration::registerGetSet(
        registry, Ids::Control::filterGraphLeftChannel, orGraph(header.leftToggle),
        [liveGraph]() -> juce::var {
            if (auto* g = liveGraph())
                return g->isShowingLeft();
            return {};
        },
        [liveGraph](const juce::var& value) {
            // The setter takes both channels together, so the current state of the other one is
            // passed back to leave it unchanged.
            if (auto* g = liveGraph())
                g->setVisibleChannels(static_cast<bool>(value), g->isShowingRight());
        },
        "Show or hide the left-channel curve in the mobile filter graph.", "toggle");
    MobileDemoRegistration::registerGetSet(
        registry, Ids::Control::filterGraphRightChannel, orGraph(header.rightToggle),
        [liveGraph]() -> juce::var {
            if (auto* g = liveGraph())
                return g->isShowingRight();
            return {};
        },
        [liveGraph](const juce::var& value) {
            if (auto* g = liveGraph())
                g->setVisibleChannels(g->isShowingLeft(), static_cast<bool>(value));
        },
        "Show or hide the right-channel curve in the mobile filter graph.", "toggle");
}
