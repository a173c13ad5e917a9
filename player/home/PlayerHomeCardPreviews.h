#pragma once
// The home cards, the search views, the history panel and the adaptive-drive card as
// tessaly-snapshot draws them, filled with demonstration data held in memory.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ONYRLimiterAudioProcessor;

namespace PlayerHomeCardPreviews
{
/** The five card styles side by side on the panel's backdrop. */
std::unique_ptr<juce::Component> createCardStyles();
/** The adaptive-drive card on the processor, with a session's six status lines. */
std::unique_ptr<juce::Component> createAdaptDriveCard(ONYRLimiterAudioProcessor& processor);
/** The desktop search page; fillDemo gives the player twelve tracks to find. */
std::unique_ptr<juce::Component> createSearchPage();
/** The phone-sized search surface with four results and its streaming card. */
std::unique_ptr<juce::Component> createCompactSearch();
/** The history panel, expanded on its history tab with the playing row marked. */
std::unique_ptr<juce::Component> createHistory();
/** Fills a view made here with its demonstration data. */
void fillDemo(juce::Component& view);
} // namespace PlayerHomeCardPreviews
