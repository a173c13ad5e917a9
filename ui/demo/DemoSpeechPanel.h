#pragma once
// The one floating panel through which walkthroughs talk to the listener. Three visible modes:
// the narration of the current step beside the spotlight (pause, back, speed and stop, and Next
// and Skip while the step waits for the listener), a centred question card with two answers
// (before and after a walkthrough), and the playlist of built-in walkthroughs and custom
// tutorials. It draws a frosted, blurred copy of what lies behind it, captured when it is shown,
// moved or resized (never while painting), and owns the playback-speed popup.
//
// Message thread only; localeChanged re-posts itself when called elsewhere.

#include "common/LocaleListener.h"
#include "common/AiChatRecords.h"
#include "ui/demo/DemoPlaybackSpeedPopup.h"
#include "ui/demo/TargetRegistry.h"
#include "ui/dialogs/VerticalOnlyViewport.h"
#include "ui/widgets/FrostedGlassCard.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/RoundedPanelBase.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class DemoSpeechPanel : public RoundedPanelBase, public juce::Timer, public LocaleListener
{
public:
    enum class Mode
    {
        Hidden = 0,
        Playlist = 1,
        Narration = 2,
        Card = 3
    };

    enum class Quadrant
    {
        TopLeft = 0,
        TopRight = 1,
        BottomLeft = 2,
        BottomRight = 3,
        TopStrip = 4,
        BottomStrip = 5
    };

    enum class PlaylistTab
    {
        Walkthroughs = 0,
        CustomTutorials = 1
    };

    /** One row of the playlist: a built-in walkthrough or a custom tutorial. */
    struct DemoEntry
    {
        juce::String titleKey, descriptionKey, detailKey;
        std::unordered_map<juce::String, juce::String> titlesByLanguage, descriptionsByLanguage;
        juce::String title, description, detail;
        /** Running time at normal speed; 0 or less: none. */
        int estimatedDurationMs = 0;
        /** 0 or less: none. */
        int stepCount = 0;
        bool speedAdjustable = true;
        juce::String id;
    };

    // Controls of the panel; a control whose callback is empty does nothing.
    std::function<void()> onNext, onSkip, onStop, onPauseToggle, onBack, onClose;
    std::function<void(int index)> onPlayEntry;
    std::function<void(int index, const juce::String& id)> onDeleteEntry;
    std::function<void(float slowdown)> onPlaybackSlowdownChanged;
    std::function<juce::Component*()> backgroundSourceProvider;

    DemoSpeechPanel();
    ~DemoSpeechPanel() override;

    // ---- narration ----
    /** The narration of one step; both rectangles are relative to the panel's parent and empty
        when the step spotlights nothing. */
    void showNarration(const juce::String& text, const juce::String& speechPosition,
                       juce::Rectangle<int> firstTargetBounds, juce::Rectangle<int> spotlightBounds, bool awaitingUser,
                       int stepIndex, int stepCount);
    /** Whether the runner is paused; the pause button shows play while it is. */
    void setPaused(bool isPaused);

    static Quadrant parseQuadrant(const juce::String& text);
    static Quadrant calculateOppositeQuadrant(juce::Rectangle<int> target, juce::Rectangle<int> area, bool useStrips);
    /** The narration's rectangle for a quadrant in a parent of the given size. */
    static juce::Rectangle<int> narrationBoundsFor(Quadrant quadrant, int parentWidth, int parentHeight,
                                                   int narrationHeight);
    static juce::Font speechFont();

    // ---- question card ----
    /** A question with a primary and a secondary answer. */
    void showCard(const juce::String& title, const juce::String& body, const juce::String& primaryText,
                  const juce::String& secondaryText, std::function<void()> onPrimary,
                  std::function<void()> onSecondary);
    /** Drops the question's texts and answers without calling them; mode and visibility stay. */
    void hideCard();
    /** Back to Hidden; the playlist's entries, tab and selections stay. */
    void hide();
    /** The card's answers, as their buttons give them: the chosen callback is taken out, the
        other destroyed uncalled, the buttons hidden, then the chosen one called. */
    void pressCardPrimary();
    void pressCardSecondary();

    // ---- playlist ----
    void setDemoEntries(const std::vector<DemoEntry>& entries);
    void appendTutorialEntries(const juce::Array<TutorialInfo>& tutorials);
    /** Removes a custom tutorial; an index outside the list does nothing. */
    void removeEntry(int index);
    void showPlaylist();
    void switchTab(PlaylistTab tab);
    void selectPlaylistItem(int index);
    void refreshLocalizedEntries();
    /** "~N sec", "~N min" or "~N min M sec" in the current language. */
    static juce::String formatEstimatedDuration(int milliseconds);
    /** A duration divided by max(0.1, 1 + s), s clamped to -0.5..1, rounded; at least 1. */
    static int scaleDuration(int milliseconds, float slowdown);
    /** The details pane of the current tab's selection: title, description with its set-aside
        sentence, and the meta line; all empty without a valid selection. */
    struct SelectedTexts
    {
        bool valid = false;
        juce::String title, description, meta;
    };
    SelectedTexts getSelectedTexts() const;

    // ---- playback speed ----
    void togglePlaybackSpeedPopup();
    void setSelectedPlaybackSlowdown(float slowdown);
    void refreshPlaybackSpeedUi();
    float getSelectedPlaybackSlowdown() const noexcept { return selectedPlaybackSlowdown; }

    void captureBlurredBackgroundForBounds(juce::Rectangle<int> bounds);
    void registerDemoTargets(TargetRegistry& registry);

    // ---- state for the owner and tests ----
    Mode getMode() const noexcept { return mode; }
    const juce::String& getNarrationText() const noexcept { return narrationText; }
    const juce::String& getPendingNarrationText() const noexcept { return pendingNarrationText; }
    int getFadePhase() const noexcept { return fadePhase; }
    const juce::String& getSpeechPosition() const noexcept { return speechPosition; }
    juce::Rectangle<int> getFirstTargetBounds() const noexcept { return firstTargetBounds; }
    juce::Rectangle<int> getSpotlightBounds() const noexcept { return spotlightBounds; }
    bool isAwaitingUser() const noexcept { return awaitingUser; }
    int getStepIndex() const noexcept { return stepIndex; }
    int getStepCount() const noexcept { return stepCount; }
    float getStepProgress() const noexcept { return stepProgress; }
    int getNarrationHeight() const noexcept { return narrationHeight; }
    Quadrant getLastQuadrant() const noexcept { return lastQuadrant; }
    bool isPaused() const noexcept { return paused; }
    bool isPausedForSpeedPopup() const noexcept { return pausedForSpeedPopup; }
    const juce::String& getCardTitle() const noexcept { return cardTitle; }
    const juce::String& getCardBody() const noexcept { return cardBody; }
    juce::String getCardPrimaryText() const { return cardPrimaryButton.getButtonText(); }
    juce::String getCardSecondaryText() const { return cardSecondaryButton.getButtonText(); }
    PlaylistTab getCurrentTab() const noexcept { return currentTab; }
    int getSelectedWalkthrough() const noexcept { return selectedWalkthrough; }
    int getSelectedTutorial() const noexcept { return selectedTutorial; }
    const std::vector<DemoEntry>& getWalkthroughEntries() const noexcept { return walkthroughEntries; }
    const std::vector<DemoEntry>& getTutorialEntries() const noexcept { return tutorialEntries; }
    HorizontalButton* getWalkthroughRow(int index) const;
    HorizontalButton* getTutorialRow(int index) const;
    DemoPlaybackSpeedPopup& getSpeedPopup() noexcept { return *speedPopup; }
    bool hasFrostedBackdrop() const noexcept { return frostedBackground.hasCapturedBackground(); }

    ToggleIconButtonComponent pauseButton, backButton, speedButton, stopButton;
    HorizontalButton nextButton, skipButton, cardPrimaryButton, cardSecondaryButton;
    HorizontalButton walkthroughsTabButton, customTutorialsTabButton;
    ToggleIconButtonComponent closeButton, playButton, deleteButton;

    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override;
    void paint(juce::Graphics& g) override;
    void paintContent(juce::Graphics& g) override;
    void localeChanged() override;
    void timerCallback() override;

private:
    void layoutSpeech();
    void layoutCard();
    void layoutPlaylist();
    void paintNarration(juce::Graphics& g);
    void paintCard(juce::Graphics& g);
    void paintPlaylist(juce::Graphics& g);
    void answerCard(bool primary);
    void hideAllControls();
    void closeSpeedPopup();
    void placeNarration(Quadrant preferred);
    bool isWideLayout() const;
    const DemoEntry* selectedEntry() const;
    void bindTutorialRows();

    Mode mode = Mode::Hidden;
    FrostedGlassCard frostedBackground;
    std::function<void()> onCardPrimary, onCardSecondary;
    juce::String cardTitle, cardBody;
    juce::String narrationText, pendingNarrationText, speechPosition;
    juce::Rectangle<int> firstTargetBounds, spotlightBounds;
    int fadePhase = 0;
    float fadeProgress = 0.0f;
    bool awaitingUser = false;
    int stepIndex = 0, stepCount = 0;
    float stepProgress = 0.0f;
    int narrationHeight = 150;
    Quadrant lastQuadrant = Quadrant::BottomRight;
    bool paused = false, pausedForSpeedPopup = false;
    float selectedPlaybackSlowdown = 0.0f;

    std::vector<DemoEntry> walkthroughEntries, tutorialEntries;
    std::vector<std::unique_ptr<HorizontalButton>> walkthroughRows, tutorialRows;
    int selectedWalkthrough = -1, selectedTutorial = -1;
    PlaylistTab currentTab = PlaylistTab::Walkthroughs;
    juce::Component tutorialListContent;
    VerticalOnlyViewport tutorialListViewport;
    std::unique_ptr<DemoPlaybackSpeedPopup> speedPopup;
};
