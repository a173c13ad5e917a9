#pragma once
// The sound check of the onboarding flow: three numbered columns (how to prepare the playback
// chain, the demonstration track on a player card, and a confirmation card holding the continue
// button), a back button in the top left corner and a note for the standalone application under
// the columns. In the compact layout the cards and the note are stacked in a scrolling list.
//
// While shown the player card's output-gain knob is held 20 dB down, disabled and dimmed; a hide
// stops playback and releases the knob to 0 dB, except after the back action. The continue action
// does nothing while no pathway is selected. Message thread; language changes may arrive on any
// thread and are posted there.

#include "common/LocaleListener.h"
#include "common/ParameterModel.h"
#include "onboarding/InstructionCard.h"
#include "onboarding/OnboardingStateMachine.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/RoundedPanelBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

class AudioPlayerProcessor;
class DemoAudioPlayerCard;
class HorizontalButton;
class VerticalOnlyViewport;

class SoundCheckPanel : public RoundedPanelBase, public LocaleListener, public Theme::ThemeRefreshable
{
public:
    static constexpr double heldGainDb = -20.0;
    static constexpr float heldKnobAlpha = 0.4f;
    static constexpr int columnWidth = 240;
    static constexpr int columnGap = 24;

    /** The full layout's three columns in a content area of this width: the first one's offset
        from the margin and their width (240, centred, from a width of 768; narrower, from the
        margin, below it). */
    struct Columns
    {
        int x0, width;
    };
    static Columns columnLayout(int contentWidth);

    /** player: the onboarding player (null: no player card); parameters: the processor's (or null). */
    SoundCheckPanel(AudioPlayerProcessor* player, const ParameterModel* parameters);
    ~SoundCheckPanel() override;

    std::function<void(OnboardingStateMachine::Pathway)> onContinueToTest;
    std::function<void()> onBack;

    /** The pathway the continue action hands on; 0 (none) keeps the action inert. */
    OnboardingStateMachine::Pathway selectedPathway = OnboardingStateMachine::None;

    void visibilityChanged() override;
    void resized() override;
    void paintContent(juce::Graphics& g) override;
    void localeChanged() override;
    void refreshThemeColours() override;
    void applyThemeColours();

    bool isBackPressed() const noexcept { return backPressed; }
    bool isCompactLayout() const noexcept { return compactLayout; }
    DemoAudioPlayerCard* getAudioPlayerCard() const noexcept { return audioPlayerCard.get(); }
    InstructionCard& getPrepareCard() noexcept { return *prepareCard; }
    InstructionCard& getConfirmCard() noexcept { return *confirmCard; }
    HorizontalButton& getContinueButton() noexcept { return *continueButton; }
    juce::TextButton& getBackButton() noexcept { return *backButton; }
    juce::Label& getHeaderLabel() noexcept { return *headerLabel; }
    juce::Label& getWarningLabel() noexcept { return *standaloneWarningLabel; }
    juce::Label& getStepLabel(int index) noexcept
    {
        return index == 0 ? *stepLabel1 : index == 1 ? *stepLabel2 : *stepLabel3;
    }
    juce::Viewport& getScrollViewport() noexcept;
    juce::Component& getScrollContent() noexcept { return *scrollContent; }

private:
    void continueToTest();
    void goBack();
    /** Stops the track and, unless Back was pressed, releases the knob; clears the back flag. */
    void leaveScreen();
    void holdOutputGain();
    void releaseOutputGain();
    void layOutCompact(int m, int y, int w, int r);
    void layOutFull(int m, int y, int w, int r);
    /** The cards and the note, those that exist, in list order. */
    juce::Array<juce::Component*> listItems() const;

    bool backPressed = false;
    bool compactLayout = false;
    std::unique_ptr<juce::Label> headerLabel, subtitleLabel, stepLabel1, stepLabel2, stepLabel3;
    std::unique_ptr<InstructionCard> prepareCard;
    std::unique_ptr<DemoAudioPlayerCard> audioPlayerCard;
    std::unique_ptr<InstructionCard> confirmCard;
    std::unique_ptr<HorizontalButton> continueButton;
    std::unique_ptr<juce::TextButton> backButton;
    std::unique_ptr<juce::Label> standaloneWarningLabel;
    std::unique_ptr<VerticalOnlyViewport> scrollViewport;
    std::unique_ptr<juce::Component> scrollContent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SoundCheckPanel)
};
