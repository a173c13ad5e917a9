#include "desktop/EditorPanels.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"

NavigationPanel::NavigationPanel()
{
    for (auto* card : cards())
    {
        card->setClickingTogglesState(false);
        addAndMakeVisible(*card);
    }
    relabel();
}

void NavigationPanel::relabel()
{
    const char* keys[] = {"desktop_nav_graphs", "desktop_nav_limiter",   "desktop_nav_input",
                          "desktop_nav_meters", "desktop_nav_macro",     "desktop_nav_crossfeed",
                          "desktop_nav_hearing_correction", "desktop_nav_essentials", "desktop_nav_headphone_eq"};
    int i = 0;
    for (auto* card : cards())
    {
        NavigationCardButton::Model model;
        model.key = card->getName();
        model.title = LocaleManager::getInstance().getString(keys[i++]);
        card->setModel(model);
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
    relabel();
    playerCard.setClickingTogglesState(false);
    addAndMakeVisible(playerCard);
}

void NavigationPlayerPanel::relabel()
{
    const auto word = LocaleManager::getInstance().getString("desktop_nav_player");
    playerCard.setStateTexts(word, word);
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
    relabel();
}

void VerticalTabBar::relabel()
{
    const std::pair<HorizontalButton*, const char*> tabs[] = {
        {&hearingTab, "desktop_tab_hearing"}, {&assistantTab, "desktop_tab_assistant"},
        {&onboardingTab, "desktop_tab_onboarding"}, {&syncTab, "desktop_tab_sync"},
        {&deviceTab, "desktop_tab_device"}, {&learnTab, "desktop_tab_learn"}};
    for (const auto& [tab, key] : tabs)
    {
        const auto word = LocaleManager::getInstance().getString(key);
        tab->setStateTexts(word, word);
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
    overlay->setControlStripEnabled(false); // the input view switches it on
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
