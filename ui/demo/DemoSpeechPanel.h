#pragma once
// The one floating panel through which walkthroughs talk to the listener: the narration of the
// current step, and question cards with two buttons before and after a walkthrough.
//
// This form keeps what it is asked to show and the callbacks it is given, and draws nothing;
// the frosted look, the controls, the playlist and the speed popup join it later. The runner
// uses only showNarration, showCard and hide, and reads the mode.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class DemoSpeechPanel : public juce::Component
{
public:
    enum class Mode
    {
        Hidden = 0,
        Playlist = 1,
        Narration = 2,
        Card = 3
    };

    // Controls of the panel; a control whose callback is empty does nothing.
    std::function<void()> onNext, onSkip, onStop, onPauseToggle, onBack, onClose;
    std::function<void(int index)> onPlayEntry;
    std::function<void(int index, const juce::String& id)> onDeleteEntry;
    std::function<void(float slowdown)> onPlaybackSlowdownChanged;
    std::function<juce::Component*()> backgroundSourceProvider;

    DemoSpeechPanel();
    ~DemoSpeechPanel() override;

    /** The narration of one step; both rectangles are relative to the panel's parent and empty
        when the step spotlights nothing. */
    void showNarration(const juce::String& text, const juce::String& speechPosition,
                       juce::Rectangle<int> firstTargetBounds, juce::Rectangle<int> spotlightBounds,
                       bool awaitingUser, int stepIndex, int stepCount);

    /** A question with a primary and a secondary answer. */
    void showCard(const juce::String& title, const juce::String& body, const juce::String& primaryText,
                  const juce::String& secondaryText, std::function<void()> onPrimary,
                  std::function<void()> onSecondary);
    /** Drops the question's texts and answers without calling them; mode and visibility stay. */
    void hideCard();
    /** Back to Hidden. */
    void hide();

    /** The card's answers, as their buttons give them: the chosen callback is taken out, the
        other destroyed uncalled, the card hidden, then the chosen one called. */
    void pressCardPrimary();
    void pressCardSecondary();

    Mode getMode() const noexcept { return mode; }
    const juce::String& getNarrationText() const noexcept { return narrationText; }
    const juce::String& getSpeechPosition() const noexcept { return speechPosition; }
    juce::Rectangle<int> getFirstTargetBounds() const noexcept { return firstTargetBounds; }
    juce::Rectangle<int> getSpotlightBounds() const noexcept { return spotlightBounds; }
    bool isAwaitingUser() const noexcept { return awaitingUser; }
    int getStepIndex() const noexcept { return stepIndex; }
    int getStepCount() const noexcept { return stepCount; }
    const juce::String& getCardTitle() const noexcept { return cardTitle; }
    const juce::String& getCardBody() const noexcept { return cardBody; }
    const juce::String& getCardPrimaryText() const noexcept { return cardPrimaryText; }
    const juce::String& getCardSecondaryText() const noexcept { return cardSecondaryText; }

private:
    void answer(std::function<void()>& chosen);

    Mode mode = Mode::Hidden;
    juce::String narrationText, speechPosition;
    juce::Rectangle<int> firstTargetBounds, spotlightBounds;
    bool awaitingUser = false;
    int stepIndex = 0, stepCount = 0;
    juce::String cardTitle, cardBody, cardPrimaryText, cardSecondaryText;
    std::function<void()> onCardPrimary, onCardSecondary;
};
