// Run control of the test screen (start, pause, settings, audition, save and exit, the break
// overlay's answers) and the restart flow: each control an intent to the test session.

#include "hearing/testscreen/HearingTestFlowView.h"

#include "common/LocaleManager.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "hearing/testscreen/BreakpointModal.h"
#include "hearing/testscreen/RestartDialog.h"
#include "hearing/testscreen/SettingsComponent.h"
#include "ui/dialogs/TYCustomErrorDialog.h"

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

using SafeView = juce::Component::SafePointer<HearingTestFlowView>;
using Toggle = HorizontalButtonWDualToggleTY::Toggle;
constexpr int firstPartTwoSample = 33;
} // namespace

// ---- restart positions --------------------------------------------------------------------------------

bool HearingTestFlowView::offersPriorAndCheckpoint(int fdSampleNumber, bool partTwo, int frequencySelectionIndex)
{
    return HearingTestSession::offersPriorAndCheckpoint(fdSampleNumber, partTwo, frequencySelectionIndex);
}

HearingTestFlowView::RestartTarget HearingTestFlowView::checkpointTarget(int fdSampleNumber, bool partTwo,
                                                                         int frequencySelectionIndex, bool hasEngine)
{
    if (!hasEngine)
        return {partTwo ? firstPartTwoSample : 1, true};
    return HearingTestSession::checkpointTarget(fdSampleNumber, partTwo, frequencySelectionIndex);
}

// ---- start and pause ----------------------------------------------------------------------------------

bool HearingTestFlowView::pauseIfActive()
{
    if (session == nullptr || !session->state().active)
        return false;
    session->pause();
    return true;
}

void HearingTestFlowView::handleStartPause()
{
    if (getParentComponent() == nullptr || session == nullptr)
        return;

    // A test runs only while the session's loop does: the editor may have raised "isTestActive"
    // before it built the screen, and that press must start the test.
    const auto run = session->state();
    if (run.active && run.looping)
    {
        session->pause();
        showPausedLook();
        updateProgressDisplay();
        return;
    }
    const bool firstStart = !run.everStarted;
    session->start();
    if (firstStart && session->state().everStarted)
        resized();
    updateProgressDisplay();
}

void HearingTestFlowView::outputChanged()
{
    if (getParentComponent() == nullptr || session == nullptr || processor == nullptr
        || processor->completionOwner != this)
        return;
    const bool available = !outputAvailable || outputAvailable();
    if (!available)
    {
        session->outputLost();
        return;
    }
    // Back: the test paused by the loss goes on from the tone it cut (its message goes as it
    // starts), or once the stimuli the device took with it are loaded again.
    session->outputBack();
}

// ---- settings, audition, save and exit ------------------------------------------------------------------

void HearingTestFlowView::handleSettingsToggle(bool on)
{
    if (getParentComponent() == nullptr || !on)
        return;
    if (session != nullptr)
        session->dropPreservedSelection();
    if (pauseIfActive())
        updateProgressDisplay();
    if (settingsOverlay != nullptr && settingsOverlay->getParentComponent() != nullptr)
    {
        settingsOverlay->setBounds(getLocalBounds());
        settingsOverlay->isOpen = true;
        settingsOverlay->updateSettingsFromParameters();
        settingsOverlay->refreshThemeColours();
        settingsOverlay->setVisible(true);
        settingsOverlay->toFront(false);
        settingsOverlay->repaint();
        settingsOverlay->toFront(false);
    }
    if (transportBar.getState(Toggle::settings))
    {
        transportBar.setSettingsState(false, juce::dontSendNotification);
        transportBar.repaint();
    }
}

void HearingTestFlowView::handleAuditionToggle(bool on)
{
    if (getParentComponent() == nullptr || !on)
        return;
    if (pauseIfActive())
        updateProgressDisplay();
    if (manualAuditionPanel != nullptr && manualAuditionPanel->getParentComponent() != nullptr)
    {
        manualAuditionPanel->setBounds(getLocalBounds());
        manualAuditionPanel->show();
    }
    if (transportBar.getState(Toggle::audition))
    {
        transportBar.setAuditionState(false, juce::dontSendNotification);
        transportBar.repaint();
    }
}

void HearingTestFlowView::handleAuditionPlay(int frequencyHz, int ear, bool, bool, float targetDb)
{
    if (session != nullptr)
        session->audition(frequencyHz, ear == 1, targetDb);
}

void HearingTestFlowView::handleSaveExitToggle(bool on)
{
    if (getParentComponent() == nullptr || !on)
        return;
    triggerSaveAndExit();
    if (transportBar.getState(Toggle::saveExit))
    {
        transportBar.setSaveExitState(false, juce::dontSendNotification);
        transportBar.repaint();
    }
}

void HearingTestFlowView::triggerSaveAndExit()
{
    if (session == nullptr)
    {
        showError(text("test_error_engine_unavailable"));
        return;
    }
    session->saveAndExit([safe = SafeView(this)](bool saved) {
        if (safe != nullptr)
            safe->onSaveAndExitResult(saved);
    });
}

void HearingTestFlowView::onSaveAndExitResult(bool saved)
{
    // The break's box stood while its save was on its way: it goes now, whatever the outcome.
    if (std::exchange(savingFromBreak, false) && breakpointModal != nullptr)
    {
        breakpointModal->setSaveInProgress(false);
        breakpointModal->hide();
    }
    if (!saved)
    {
        // The test was deleted in another window: nothing of it was kept, and the box asks what
        // becomes of its answers (keeping them leaves the screen as this save would have).
        if (session != nullptr && session->takenTestGone())
        {
            leaveAfterDeletedTest = true;
            session->lookForDeletedTest(); // told once: the box that shows already stays
            return;
        }
        // A save that did not reach the service but is kept here goes by itself: no failure, and
        // the screen is left as the button says, its answers kept with the save.
        if (session != nullptr && session->progressKeptUnsent())
        {
            if (onExitRequested && onLeftWithProgressKept)
            {
                const int testId = session->progressTestId();
                const auto tell = onLeftWithProgressKept;
                setVisible(false);
                onExitRequested();
                tell(testId);
                return;
            }
            showKeptProgress();
        }
        else if (session != nullptr && session->progressKeptHere() && onExitRequested)
        {
            // Refused for good and kept here: the refusal's own notice says so and what becomes of
            // it; a try again could not change it, and the screen is left as the button says.
            setVisible(false);
            onExitRequested();
        }
        else
            showError(text("test_error_save_failed"));
        return;
    }
    setVisible(false);
    if (onExitRequested)
        onExitRequested();
}

// ---- the break overlay's answers ---------------------------------------------------------------------

void HearingTestFlowView::handleResume()
{
    if (session != nullptr)
        session->resumeFromBreak();
    else if (breakpointModal != nullptr)
        breakpointModal->hide();
}

void HearingTestFlowView::handleBreakpointSaveAndExit()
{
    if (session == nullptr)
    {
        if (breakpointModal != nullptr)
            breakpointModal->hide();
        return;
    }
    // The box stands until the save's outcome, so that a slow service does not show the test
    // screen in between.
    savingFromBreak = breakpointModal != nullptr;
    if (breakpointModal != nullptr)
        breakpointModal->setSaveInProgress(true);
    session->saveAndExitFromBreak([safe = SafeView(this)](bool saved) {
        if (safe != nullptr)
            safe->onSaveAndExitResult(saved);
    });
}

void HearingTestFlowView::handleConcludeNow()
{
    if (processor == nullptr)
        return;
    if (breakpointModal != nullptr)
        breakpointModal->setConcludeInProgress(true);

    const auto failed = [safe = SafeView(this)] {
        if (safe == nullptr)
            return;
        if (safe->breakpointModal != nullptr)
            safe->breakpointModal->setConcludeInProgress(false);
        // A test deleted elsewhere is told by its own box.
        if (safe->session != nullptr && safe->session->takenTestGone())
        {
            safe->session->lookForDeletedTest();
            return;
        }
        // A conclusion that did not reach the service but is kept here goes by itself: no failure
        // to try again (a delete made elsewhere meanwhile is then told by its own box alone).
        if (safe->session != nullptr && safe->session->progressKeptUnsent())
        {
            safe->showKeptProgress();
            return;
        }
        safe->showError(text("breakpoint_modal_error_conclude"));
    };
    if (session == nullptr)
    {
        failed();
        return;
    }
    session->concludeNow(
        static_cast<bool>(onTestCompleted),
        [safe = SafeView(this)](const juce::String& id) {
            if (safe != nullptr && safe->onTestCompleted)
                safe->onTestCompleted(id);
        },
        failed);
}

// ---- positions ---------------------------------------------------------------------------------------

bool HearingTestFlowView::getSampleInfoForFD(int m, SampleInfo& info) const
{
    if (session == nullptr)
        return false;
    info = session->sampleInfo(m);
    return true;
}

// ---- the restart flow ----------------------------------------------------------------------------------

void HearingTestFlowView::handleRestartToggle(bool on)
{
    const auto releaseToggle = [this] {
        if (transportBar.getState(Toggle::skipPrev))
        {
            transportBar.setSkipPrevState(false, juce::dontSendNotification);
            transportBar.repaint();
        }
    };
    if (!on || getParentComponent() == nullptr)
    {
        releaseToggle();
        return;
    }

    if (session != nullptr)
        session->pause();
    updateProgressDisplay();
    if (session == nullptr || !sheets.makeRestartSheet)
    {
        releaseToggle();
        return;
    }

    const auto offer = session->restartOffer();
    const auto earText = [](bool right) { return juce::String(right ? "right" : "left"); };
    RestartContext context;
    context.initialPage = RestartDialog::Selection;
    context.stepCode = offer.stepCode;
    context.isPartTwo = offer.partTwo;
    context.canRestartCurrent = true;
    context.canGoPrior = offer.canGoPrior;
    context.canRestartCheckpoint = offer.canRestartCheckpoint;
    context.currentHz = offer.currentHz;
    context.currentEar = earText(offer.currentRightEar);
    context.hasExistingResult = offer.hasExistingResult;
    if (offer.priorHz > 0)
    {
        context.priorHz = offer.priorHz;
        context.priorEar = earText(offer.priorRightEar);
        context.priorDb = offer.priorDb;
        context.priorNotHeard = offer.priorNotHeard;
    }

    auto sheet = sheets.makeRestartSheet(context);
    if (sheet != nullptr)
    {
        sheet->selectionCallback = [safe = SafeView(this)](RestartSelection choice) {
            if (safe != nullptr)
                safe->applyRestartSelection(choice);
        };
        addAndMakeVisible(*sheet);
        sheet->setBounds(getLocalBounds());
        sheet->isShowing = true;
        sheet->toFront(true);
        sheet->repaint();
    }
    restartDialog = std::move(sheet);
    releaseToggle();
}

void HearingTestFlowView::applyRestartSelection(RestartSelection choice)
{
    if (choice == RestartSelection::Cancel)
    {
        restartDialog.reset();
        return;
    }
    if (session == nullptr)
        return;

    using Restart = HearingTestSession::Restart;
    const char* key = nullptr;
    switch (choice)
    {
        case RestartSelection::RestartCurrent:
            session->restart(Restart::current);
            key = "restart_success_current";
            break;
        case RestartSelection::RestartPrior:
            if (!session->restart(Restart::prior))
                return;
            key = "restart_success_prior";
            break;
        case RestartSelection::RestartCheckpoint:
            session->restart(Restart::checkpoint);
            key = "restart_success_checkpoint";
            break;
        case RestartSelection::Cancel: return;
    }
    updateProgressBars();
    updateProgressDisplay();
    updateActiveDataLabels();
    if (restartDialog != nullptr)
        restartDialog->showSuccess(text(key) + "\n\n" + text("restart_success_instruction"));
}
