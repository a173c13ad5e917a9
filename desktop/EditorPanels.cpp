/*
 * Builds, labels and lays out four pieces of the editor: the column of navigation cards, the
 * player entry, the column of tabs and the waveform view. Each constructor sets up its buttons and
 * calls relabel(), which fetches the texts from LocaleManager and can be run again after a
 * language change. The sizes come from resized(), which cuts strips off the component's bounds in
 * a fixed order. Navigation cards, player entry and tabs do not toggle themselves on a click; the
 * buttons of the waveform view do.
 */
#include "desktop/EditorPanels.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "params/ParamIds.h"

NavigationPanel::NavigationPanel()
    : slots{&graphsCard,    &limiterCard,   &multibandCard,  &inputCard, &safetyCard,      &reserveCard,  &metersCard,
            &inspectorCard, &crossfeedCard, &essentialsCard, &macroCard, &convolutionCard, &postDspEqCard}
{
    // The column is narrow: a title font a point smaller than the card's own keeps the longest
    // titles ("HEARING CORRECTION") whole on their one line.
    auto metrics = graphsCard.getMetrics();
    metrics.titleFontSize -= 1.0f;
    for (auto* card : cards())
    {
        card->setClickingTogglesState(false);
        card->setMetrics(metrics);
        addAndMakeVisible(*card);
    }
    relabel();
}

void NavigationPanel::relabel()
{
    // Paired by position with cards(), not with slots, which orders macro, crossfeed, convolution
    // and essentials differently. Moving a card in cards() means moving its key here too, or two
    // cards swap titles without any compile error.
    const char* keys[] = {"desktop_nav_graphs",
                          "desktop_nav_limiter",
                          "desktop_nav_multiband",
                          "desktop_nav_input",
                          "desktop_nav_safety",
                          "desktop_nav_reserve",
                          "desktop_nav_meters",
                          "desktop_nav_inspector",
                          "desktop_nav_macro",
                          "desktop_nav_crossfeed",
                          "desktop_nav_hearing_correction",
                          "desktop_nav_essentials",
                          "desktop_nav_headphone_eq"};
    int i = 0;
    for (auto* card : cards())
    {
        NavigationCardButton::Model model;
        model.key = card->getName();
        model.title = LocaleManager::getInstance().getString(keys[i++]);
        card->setModel(model);
    }
}

std::array<NavigationCardButton*, 13> NavigationPanel::cards()
{
    return {&graphsCard,    &limiterCard, &multibandCard, &inputCard,       &safetyCard,     &reserveCard,  &metersCard,
            &inspectorCard, &macroCard,   &crossfeedCard, &convolutionCard, &essentialsCard, &postDspEqCard};
}

void NavigationPanel::resized()
{
    auto area = getLocalBounds();
    // Integer division: a height of 600 gives 600 / 13 = 46 px per card, 42 px after the 2 px trim
    // above and below, and the last 2 px of the column stay empty.
    const int h = juce::jmax(1, area.getHeight() / static_cast<int>(cards().size()));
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
    // The same word serves both toggle states, so the label does not change with the state.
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
        {&hearingTab, "desktop_tab_hearing"},       {&assistantTab, "desktop_tab_assistant"},
        {&onboardingTab, "desktop_tab_onboarding"}, {&syncTab, "desktop_tab_sync"},
        {&deviceTab, "desktop_tab_device"},         {&learnTab, "desktop_tab_learn"}};
    for (const auto& [tab, key] : tabs)
    {
        const auto word = LocaleManager::getInstance().getString(key);
        tab->setStateTexts(word, word);
    }
}

void VerticalTabBar::resized()
{
    auto area = getLocalBounds();
    // Tabs share the height but stop growing at 44 px: 180 px gives 30 each, 300 px would give 50
    // and is held at 44, leaving the rest of the column empty.
    const int h = juce::jmin(44, juce::jmax(1, area.getHeight() / 6));
    for (auto* tab : {&hearingTab, &assistantTab, &onboardingTab, &syncTab, &deviceTab, &learnTab})
        tab->setBounds(area.removeFromTop(h).reduced(0, 3));
}

WaveformContainer::WaveformContainer(const ParameterModel& parametersToUse, AdaptiveStateFeed* feed)
    : parameters(parametersToUse)
{
    graphToggle.setClickingTogglesState(true);
    addAndMakeVisible(graphToggle);
    graphAttachment = parameters.handle(Param::waveformON).attach(graphToggle);
    for (auto* source : {&inputRawButton, &outputButton, &gainReductionButton})
    {
        source->setClickingTogglesState(true);
        // The shared group id makes the three sources exclusive among siblings: switching one on
        // switches the others off. The initial choice below is set without notification, so no
        // click handler runs during construction.
        source->setRadioGroupId(0x5757);
        source->setFontSize(11.0f);
        addAndMakeVisible(*source);
    }
    outputButton.setToggleState(true, juce::dontSendNotification);
    relabel();
    overlay = std::make_unique<WaveformAdaptTimelineOverlay>(&parameters, feed, 0);
    overlay->setControlStripEnabled(false); // the input view switches it on
    addChildComponent(*overlay);
    // The overlay was added after the buttons and would lie above them; this restores the order
    // without taking keyboard focus.
    for (auto* source : {&inputRawButton, &outputButton, &gainReductionButton})
        source->toFront(false);
}

void WaveformContainer::relabel()
{
    const std::pair<HorizontalButton*, const char*> sources[] = {
        {&inputRawButton, "desktop_waveform_input"},
        {&outputButton, "desktop_waveform_output"},
        {&gainReductionButton, "desktop_waveform_gain_reduction"}};
    for (const auto& [button, key] : sources)
    {
        const auto text = LocaleManager::getInstance().getString(key);
        button->setStateTexts(text, text);
    }
}

WaveformContainer::~WaveformContainer()
{
    // The attachment ties the parameter to graphToggle, so it has to go while the toggle still
    // exists.
    graphAttachment.reset();
}

void WaveformContainer::resized()
{
    graphToggle.setBounds(getWidth() - 34, 4, 30, 30);
    // The 40 px trimmed on the right keep the source buttons clear of the toggle: at a width of
    // 400 the strip ends at 352 and the toggle starts at 366.
    auto strip = getLocalBounds().reduced(8, 6).removeFromTop(26).withTrimmedRight(40);
    for (auto* source : {&inputRawButton, &outputButton, &gainReductionButton})
        source->setBounds(strip.removeFromLeft(juce::jmin(strip.getWidth(), 76)).reduced(2, 0));
    overlay->setBounds(getLocalBounds().withTrimmedTop(38));
}

void WaveformContainer::paint(juce::Graphics& g)
{
    using namespace TemplateConstantsV2;
    // The cast selects the 0 to 255 overload of withAlpha; 0x0d is 13 of 255, about 5 % opacity.
    g.setColour(Text::PRIMARY.withAlpha(static_cast<juce::uint8>(0x0d)));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 12.0f);
}
