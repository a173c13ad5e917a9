#include "ui/demo/DemoSpeechPanel.h"

DemoSpeechPanel::DemoSpeechPanel()
{
    setInterceptsMouseClicks(true, true);
    setVisible(false);
}

DemoSpeechPanel::~DemoSpeechPanel() = default;

void DemoSpeechPanel::showNarration(const juce::String& text, const juce::String& position,
                                    juce::Rectangle<int> firstTarget, juce::Rectangle<int> spotlight, bool awaiting,
                                    int index, int count)
{
    mode = Mode::Narration;
    narrationText = text;
    speechPosition = position;
    firstTargetBounds = firstTarget;
    spotlightBounds = spotlight;
    awaitingUser = awaiting;
    stepIndex = index;
    stepCount = count;
    setVisible(true);
    toFront(false);
}

void DemoSpeechPanel::showCard(const juce::String& title, const juce::String& body, const juce::String& primaryText,
                               const juce::String& secondaryText, std::function<void()> onPrimary,
                               std::function<void()> onSecondary)
{
    mode = Mode::Card;
    cardTitle = title;
    cardBody = body;
    cardPrimaryText = primaryText;
    cardSecondaryText = secondaryText;
    onCardPrimary = std::move(onPrimary);
    onCardSecondary = std::move(onSecondary);
    setVisible(true);
    toFront(false);
}

void DemoSpeechPanel::hideCard()
{
    cardTitle.clear();
    cardBody.clear();
    cardPrimaryText.clear();
    cardSecondaryText.clear();
    onCardPrimary = nullptr;
    onCardSecondary = nullptr;
}

void DemoSpeechPanel::hide()
{
    mode = Mode::Hidden;
    narrationText.clear();
    hideCard();
    setVisible(false);
}

void DemoSpeechPanel::answer(std::function<void()>& chosen)
{
    if (mode != Mode::Card)
        return;
    auto taken = std::move(chosen);
    chosen = nullptr;
    hideCard();
    if (taken)
        taken();
}

void DemoSpeechPanel::pressCardPrimary()
{
    answer(onCardPrimary);
}

void DemoSpeechPanel::pressCardSecondary()
{
    answer(onCardSecondary);
}
