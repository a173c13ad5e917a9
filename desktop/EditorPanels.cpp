#include "desktop/EditorPanels.h"

#include "common/TemplateConstantsV2.h"

WorkspacePanel::WorkspacePanel(juce::String name) : title(std::move(name)) {}

void WorkspacePanel::paint(juce::Graphics& g)
{
    using namespace TemplateConstantsV2;
    const auto area = getLocalBounds().toFloat().reduced(0.5f);
    g.setColour(Text::PRIMARY.withAlpha(static_cast<juce::uint8>(0x0d)));
    g.fillRoundedRectangle(area, 12.0f);
    g.setColour(Text::PRIMARY.withAlpha(static_cast<juce::uint8>(0x24)));
    g.drawRoundedRectangle(area, 12.0f, 1.0f);
    g.setColour(Text::PRIMARY.withAlpha(0.7f));
    g.setFont(juce::Font(14.0f, juce::Font::bold));
    g.drawText(title, getLocalBounds().reduced(14, 10), juce::Justification::topLeft, true);
}

NavigationPanel::NavigationPanel()
{
    const char* titles[] = {"GRAPHS", "LIMITER", "INPUT", "METERS", "MACRO", "CROSSFEED",
                            "HEARING CORRECTION", "ESSENTIALS", "HEADPHONE EQ"};
    int i = 0;
    for (auto* card : cards())
    {
        NavigationCardButton::Model model;
        model.key = card->getName();
        model.title = titles[i++];
        card->setModel(model);
        card->setClickingTogglesState(false);
        addAndMakeVisible(*card);
    }
}

std::array<NavigationCardButton*, 9> NavigationPanel::cards()
{
    return {&graphsCard, &limiterCard, &inputCard, &metersCard, &macroCard, &crossfeedCard, &convolutionCard,
            &essentialsCard, &postDspEqCard};
}

void NavigationPanel::resized()
{
    auto area = getLocalBounds();
    const int h = juce::jmax(1, area.getHeight() / 9);
    for (auto* card : cards())
        card->setBounds(area.removeFromTop(h).reduced(0, 2));
}

NavigationPlayerPanel::NavigationPlayerPanel()
{
    playerCard.setClickingTogglesState(false);
    addAndMakeVisible(playerCard);
}

void NavigationPlayerPanel::resized()
{
    playerCard.setBounds(getLocalBounds());
}

VerticalTabBar::VerticalTabBar()
{
    for (auto* tab : {&hearingTab, &assistantTab, &onboardingTab, &syncTab, &deviceTab, &learnTab})
    {
        tab->setClickingTogglesState(false);
        tab->setFontSize(11.0f);
        addAndMakeVisible(*tab);
    }
}

void VerticalTabBar::resized()
{
    auto area = getLocalBounds();
    const int h = juce::jmin(44, juce::jmax(1, area.getHeight() / 6));
    for (auto* tab : {&hearingTab, &assistantTab, &onboardingTab, &syncTab, &deviceTab, &learnTab})
        tab->setBounds(area.removeFromTop(h).reduced(0, 3));
}

WaveformContainer::WaveformContainer(juce::AudioProcessorValueTreeState& mainTree, AdaptiveStateFeed* feed) : tree(mainTree)
{
    graphToggle.setClickingTogglesState(true);
    addAndMakeVisible(graphToggle);
    if (tree.getParameter("waveformON") != nullptr)
        graphAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment>(tree, "waveformON", graphToggle);
    overlay = std::make_unique<WaveformAdaptTimelineOverlay>(&tree, feed, 0);
    addChildComponent(*overlay);
}

WaveformContainer::~WaveformContainer()
{
    graphAttachment.reset();
}

void WaveformContainer::resized()
{
    graphToggle.setBounds(getWidth() - 34, 4, 30, 30);
    overlay->setBounds(getLocalBounds());
}

void WaveformContainer::paint(juce::Graphics& g)
{
    using namespace TemplateConstantsV2;
    g.setColour(Text::PRIMARY.withAlpha(static_cast<juce::uint8>(0x0d)));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 12.0f);
}
