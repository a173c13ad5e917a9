#pragma once
// The overlay of the running test's progress breaks (a quarter, half and three quarters of a
// part): a card with how far the test has come, resume, save and come back later, and at the
// halfway break of part one an offer to conclude at once. It covers the whole test screen; a
// click outside the card resumes. It reports the choice through its callbacks and decides nothing.

#include "common/LocaleListener.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/LabelComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class TargetRegistry;

class BreakpointModal : public juce::Component, public Theme::ThemeRefreshable, public LocaleListener
{
public:
    /** Also the values of the test parameter "currentModalType". */
    enum class ModalType : int
    {
        None = 0,
        Progress25 = 1,
        Progress50 = 2,
        Progress75 = 3
    };

    BreakpointModal();
    ~BreakpointModal() override;

    std::function<void()> onResume;      // the resume button and the area around the card
    std::function<void()> onSaveAndExit; // the save button
    std::function<void()> onConcludeNow; // the conclude button
    /** Told when the card comes up (true) and goes (false): the screen under it puts away what the
        card would cover only in part, so that no control shows cut at the card's edges. */
    std::function<void(bool shown)> onShownChanged;

    void show(ModalType type);
    void hide();
    /** Offers (or withdraws) the conclude button and its hint, and lays out again. */
    void setConcludeAvailable(bool available);
    /** While a conclusion runs every choice is disabled and the conclude button reads "Concluding...". */
    void setConcludeInProgress(bool inProgress);
    /** While the break's save is on its way every choice is disabled and the save button reads
        "Saving...": the box stands until the save's outcome. */
    void setSaveInProgress(bool inProgress);
    void updateTextsForType();
    /** The modal, its four backdrop strips, resume and save, and conclude while it is offered. */
    void registerDemoTargets(TargetRegistry& registry);

    bool isShown() const noexcept { return shown; }
    ModalType getCurrentType() const noexcept { return currentType; }
    bool isConcludeAvailable() const noexcept { return concludeAvailable; }
    juce::Rectangle<int> getCardBounds() const noexcept { return cardBounds; }
    /** The card for an overlay of this size: at least 300 × 300, at most 570 high, centred. */
    static juce::Rectangle<int> cardFor(int width, int height) noexcept;

    const LabelComponent& getProgressLabel() const noexcept { return progressLabel; }
    const LabelComponent& getTitleLabel() const noexcept { return titleLabel; }
    const LabelComponent& getDescriptionLabel() const noexcept { return descriptionLabel; }
    const LabelComponent& getConcludeHintLabel() const noexcept { return concludeHintLabel; }
    HorizontalButton& getResumeButton() noexcept { return resumeButton; }
    HorizontalButton& getSaveButton() noexcept { return saveButton; }
    HorizontalButton& getConcludeButton() noexcept { return concludeButton; }
    juce::TextButton& getBackdropTop() noexcept { return backdropTop; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void refreshThemeColours() override;
    void localeChanged() override;

private:
    /** Every choice disabled (or enabled again) while one runs, its button reading the caption. */
    void setInProgress(HorizontalButton& busy, const juce::String& caption, bool inProgress);
    void applyCaptions();

    bool shown = false;
    ModalType currentType = ModalType::None;
    juce::Rectangle<int> cardBounds;
    juce::TextButton backdropTop, backdropBottom, backdropLeft, backdropRight;
    LabelComponent titleLabel, progressLabel, descriptionLabel;
    HorizontalButton resumeButton{juce::String()};
    HorizontalButton saveButton{juce::String()};
    HorizontalButton concludeButton{juce::String()};
    LabelComponent concludeHintLabel;
    bool concludeAvailable = false;
    juce::String resumeText = "Resume", saveText = "Save & Exit", concludeText = "Conclude Test Now";
    /** The keys behind the card are its own while it stands (Space never reaches the screen's
        "I heard it"): Return and Space press the button the keyboard is at, Resume first; Tab goes
        among Resume, Save and Conclude; Escape resumes, as a click outside the card does, unless a
        conclusion is running. */
    DialogFrame::BlockBehind blockBehind{*this,
                                         [this] {
                                             if (resumeButton.isEnabled() && onResume)
                                                 onResume();
                                         },
                                         &resumeButton};

    JUCE_DECLARE_WEAK_REFERENCEABLE(BreakpointModal)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BreakpointModal)
};
