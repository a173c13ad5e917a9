#pragma once
// The restart overlay of the running test: a card docked at the left edge of the test screen, full
// height, over a dimmed backdrop that cancels when clicked. It shows one of five pages: the three
// restart choices, a confirmation of one restart (current frequency, previous frequency,
// checkpoint) or the success page. It holds no test logic: it shows what its RestartContext says
// and posts the listener's answer to its owner, once.

#include "common/LocaleListener.h"
#include "hearing/testscreen/TestScreenSheets.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/dialogs/RoundCloseButtonLookAndFeel.h"
#include "ui/widgets/HorizontalButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class TargetRegistry;

class RestartDialog : public RestartSheet, public LocaleListener
{
public:
    enum Page : int
    {
        Checkpoint = 0,
        CurrentFrequency = 1,
        PriorFrequency = 2,
        Selection = 3
    };

    /** The round close button: the dialogs' shared one, brighter under the mouse. */
    using DismissButtonLF = RoundCloseButtonLookAndFeel;

    explicit RestartDialog(const RestartContext& context);
    ~RestartDialog() override;

    /** The answer of a confirmation page (the choice page answers through selectionCallback); set
        by the owner, fires once. */
    std::function<void(bool)> resultCallback;

    void showSuccess(const juce::String& message) override;
    /** Takes the selection callback out, removes the dialog from its parent on Cancel and posts the
        answer. */
    void onSelectionResult(RestartSelection selection);
    /** The same with the result callback; removal when ok is false. */
    void onResult(bool ok);
    /** The dialog, its backdrop and close button, and whichever page buttons are visible. */
    void registerDemoTargets(TargetRegistry& registry) override;

    /** The segment label of a test position ("Segment 2 (Left Ear)", "Part 2 - Segment 3"). */
    static juce::String segmentLabel(int stepCode, bool isPartTwo);
    /** "1000 Hz - Right Ear": the ear is right when the text says so ignoring case, else left. */
    static juce::String sampleLine(int hz, const juce::String& ear);

    const RestartContext& getContext() const noexcept { return context; }
    int getPanelWidth() const noexcept { return panelWidth; }
    bool isShowingSuccess() const noexcept { return showingSuccess; }
    const juce::String& getTitleText() const noexcept { return titleText; }
    const juce::String& getInfoText() const noexcept { return infoText; }
    const juce::String& getMessageText() const noexcept { return messageText; }
    const juce::String& getWarningText() const noexcept { return warningText; }
    const juce::String& getCurrentLabel() const noexcept { return currentLabel; }
    const juce::String& getPriorLabel() const noexcept { return priorLabel; }
    const juce::String& getCheckpointLabel() const noexcept { return checkpointLabel; }
    const juce::String& getSuccessMessage() const noexcept { return successMessage; }
    HorizontalButton& getRestartButton() noexcept { return restartButton; }
    HorizontalButton& getCancelButton() noexcept { return cancelButton; }
    HorizontalButton& getCurrentButton() noexcept { return currentButton; }
    HorizontalButton& getPriorButton() noexcept { return priorButton; }
    HorizontalButton& getCheckpointButton() noexcept { return checkpointButton; }
    HorizontalButton& getOkButton() noexcept { return okButton; }
    juce::TextButton& getDismissButton() noexcept { return dismissButton; }
    juce::TextButton& getBackdropButton() noexcept { return backdropButton; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void localeChanged() override;
    void refreshThemeColours() override;

private:
    void buildPage();
    void buildSelectionContent();
    void relabelButtons();
    void close();
    bool isSelectionPage() const noexcept { return context.initialPage == Selection; }

    RestartContext context;
    juce::String titleText, infoText, messageText, warningText;
    HorizontalButton restartButton{{}};
    HorizontalButton cancelButton{{}};
    juce::TextButton dismissButton;
    juce::TextButton backdropButton;
    DismissButtonLF dismissLookAndFeel;
    int panelWidth = 300;
    HorizontalButton currentButton{{}};
    HorizontalButton priorButton{{}};
    HorizontalButton checkpointButton{{}};
    juce::String currentLabel, priorLabel, checkpointLabel;
    bool showingSuccess = false;
    juce::String successMessage;
    HorizontalButton okButton{{}};
    /** The keys and clicks behind the card are its own until it is answered: Escape closes it as
        the close button does, Return and Space press the button the keyboard is at (Cancel first
        on the choice and confirmation pages, where a choice or Restart undoes measured answers;
        OK on the success page). */
    DialogFrame::BlockBehind blockBehind{*this, [this] { close(); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RestartDialog)
};
