// What the screen shows of the session's run: the break overlay, the readouts and progress bars,
// the Heard button's press, the end-of-part-one view, the concluded test and the error dialogs.

#include "hearing/testscreen/HearingTestFlowView.h"
#include "ui/dialogs/CustomConfirmDialog.h"
#include "ui/dialogs/CustomNoticeDialog.h"

#include "common/LocaleManager.h"
#include "common/LocaleNumbers.h"
#include "processor/hearingtest/SharedVisualization.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "hearing/spectrogram/HearingTestSpectrogramView.h"
#include "hearing/testscreen/BreakpointModal.h"
#include "hearing/testscreen/HearingProgressComponent.h"
#include "hearing/testscreen/StandaloneSuccessPartOneView.h"
#include "ui/dialogs/TYCustomErrorDialog.h"

#include <cmath>
#include <utility>

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

using SafeView = juce::Component::SafePointer<HearingTestFlowView>;

/** The boxes that say no output plays: as large as the application's own notice of a lost audio
    device (520 by 300), which shows at the same time behind them, and over the same editor, so
    that none of its text or its frame shows at their edges. */
constexpr int outputMessageWidth = 520, outputMessageHeight = 300;
} // namespace

// ---- the session's state, for the host and the tests ---------------------------------------------------

HearingTestSession::RunState HearingTestFlowView::runState() const
{
    // Without a session a default-constructed state stands in, so showBreak and
    // updateProgressDisplay can read the run without a null check of their own.
    return session != nullptr ? session->state() : HearingTestSession::RunState{};
}

int HearingTestFlowView::getPresentationsStarted() const noexcept
{
    // The session goes on counting across screens, so the count taken when this screen was built
    // is subtracted: 12 at that time and 15 now gives 3.
    return session != nullptr ? session->presentationsStarted() - presentationsBefore : 0;
}

int HearingTestFlowView::getLastCutPresentation() const noexcept
{
    // A cut numbered at or below presentationsBefore happened before this screen was built and
    // reads as 0. With 12 tones before, a last cut of 14 gives 2, while a last cut of 12 gives 0.
    // The result is in the same numbering as getPresentationsStarted, so the two can be compared.
    return session != nullptr && session->lastCutPresentation() > presentationsBefore
               ? session->lastCutPresentation() - presentationsBefore
               : 0;
}

bool HearingTestFlowView::isToneWindowOpen() const noexcept
{
    return session != nullptr && session->state().toneWindowOpen;
}

bool HearingTestFlowView::isTestStarted() const noexcept
{
    return session != nullptr && session->state().everStarted;
}

float HearingTestFlowView::getPresentationWindowSeconds() const noexcept
{
    return session != nullptr ? session->windowSeconds() : 3.1f;
}

int HearingTestFlowView::windowTicks() const noexcept
{
    // Without a session this is the same 3.1 s that getPresentationWindowSeconds falls back to, in
    // ticks of 10 ms: 3100 / 10 = 310. Change the two fallbacks together.
    return session != nullptr ? session->windowTicks() : static_cast<int>(3.1f * 1000.0f / 10.0f);
}

int HearingTestFlowView::stepCodeFor(int fdSampleNumber, bool partTwo) const
{
    return session != nullptr ? session->stepCodeFor(fdSampleNumber, partTwo) : 2;
}

void HearingTestFlowView::incrementProgress()
{
    if (session != nullptr)
        session->step();
}

void HearingTestFlowView::advanceCompletedPresentationCycle()
{
    // A screen that has been taken out of its parent must not end a window, since nobody sees it
    // or can answer on it.
    if (session != nullptr && getParentComponent() != nullptr)
        session->endWindow();
}

void HearingTestFlowView::buttonClicked(juce::Button* button)
{
    if (button == &heardButton)
    {
        // Sends the intent and changes nothing on the button. The pressed look and the animation
        // are set in sessionChanged when the session reports answerTaken.
        if (session != nullptr)
            session->heard();
    }
    else if (button == &successPartOneButton)
    {
        showSuccessPartOne();
    }
}

void HearingTestFlowView::showPausedLook()
{
    // Set without a notification: the toggle follows a state that already holds, and must not be
    // taken for a press by the listener.
    transportBar.setCenterToggleState(false, juce::dontSendNotification);
    transportBar.repaint();
}

void HearingTestFlowView::showRunningLook()
{
    transportBar.setCenterToggleState(true, juce::dontSendNotification);
    transportBar.repaint();
}

// ---- the session's notices ----------------------------------------------------------------------------

void HearingTestFlowView::sessionChanged(const HearingTestSession::Change& change)
{
    using Notice = HearingTestSession::Notice;
    // There is no default case, so a compiler that warns about unhandled enumerators points here
    // when a notice is added to the enum.
    switch (change.notice)
    {
        case Notice::breakCheck: showBreak(); break;
        case Notice::stepped:
            // The bars are not refilled at every step. updateProgressDisplay refills them when the
            // part changes; otherwise a break shown or cleared does it.
            applySettingsFromVTSIfChanged();
            updateProgressDisplay();
            updateActiveDataLabels();
            break;
        case Notice::started:
            // A start takes the break box away whatever savingFromBreak says, unlike breakCleared
            // below.
            if (breakpointModal != nullptr)
                breakpointModal->hide();
            // A message that no output plays is no longer true once the test runs.
            if (std::exchange(outputMessageShown, false))
                errorDialog.reset();
            // The timer runs from here until the paused notice. It drains the spectrogram ring,
            // polls the settings and moves the press animation on, so none of these advance while
            // the timer is stopped.
            startTimer(10);
            showRunningLook();
            break;
        case Notice::paused: stopTimer(); break;
        case Notice::toneDue:
            // Releases the button before the next tone, so that the answer to the last one does
            // not look like an answer to this one. The button is touched only while it sits in a
            // parent.
            if (heardButton.getParentComponent() != nullptr)
                heardButton.setToggleState(false, juce::dontSendNotification);
            break;
        case Notice::answerTaken:
            if (heardButton.getParentComponent() != nullptr)
                heardButton.setToggleState(true, juce::dontSendNotification);
            // Phase 1 starts the animation, and updateHeardButtonAnimation carries it on from the
            // timer. An answer taken while an earlier animation still runs starts again from scale
            // 1.
            heardAnimationPhase = 1;
            heardAnimationStart = timing.nowSeconds();
            heardButtonScale = 1.0f;
            break;
        case Notice::breakCleared:
            // While the break's save is under way the box stays, although the break itself is
            // cleared, because it still has to show the outcome of that save.
            if (breakpointModal != nullptr && !savingFromBreak)
                breakpointModal->hide();
            updateProgressBars();
            break;
        case Notice::partOneDone:
            // Brings the toggle and the bars up to the new position first; the end-of-part-one
            // view is then laid over them.
            updateProgressDisplay();
            openSuccessView(true);
            break;
        case Notice::concluded:
            // The host is told only while the screen has a parent. The notice's text is the test
            // id that onTestCompleted receives.
            if (getParentComponent() != nullptr && onTestCompleted)
                onTestCompleted(change.text);
            break;
        case Notice::problem: showProblem(change); break;
    }
}

void HearingTestFlowView::showBreak()
{
    if (breakpointModal == nullptr)
        return;
    const auto run = runState();
    // The notice asks for a check, not for a break: when none stands, a box left from before is
    // hidden here.
    if (!run.breakStanding)
    {
        breakpointModal->hide();
        return;
    }
    updateProgressBars();
    breakpointModal->setConcludeAvailable(run.concludeOffered);
    // The number is cast straight to the box's ModalType, so this range check must come first.
    // Types 1 to 3 are shown; any other value, such as 0 or 4, hides the box. A new type needs the
    // upper bound raised as well.
    if (run.breakType >= 1 && run.breakType <= 3)
    {
        breakpointModal->setBounds(getLocalBounds());
        breakpointModal->show(static_cast<BreakpointModal::ModalType>(run.breakType));
    }
    else
    {
        breakpointModal->hide();
    }
    breakpointModal->repaint();
    // Raised without taking the keyboard focus.
    breakpointModal->toFront(false);
}

void HearingTestFlowView::showProblem(const HearingTestSession::Change& change)
{
    using Problem = HearingTestSession::Problem;
    switch (change.problem)
    {
        case Problem::stimuliMissing:
            showPausedLook();
            // The session's own text goes first, and the general message fills in when it gives
            // none.
            showError(change.text.isNotEmpty() ? change.text : text("sample_load_error_not_loaded"));
            break;
        case Problem::invalidNote:
            showDialog("test_error_playback_title", text("test_error_invalid_midi"), true, false);
            break;
        case Problem::noOutput:
            showPausedLook();
            // Sets the toggle once more, this time from the session's state, so the session has
            // the last word over the paused look set just before.
            updateProgressDisplay();
            // A lost output comes back by itself: no device is to be chosen meanwhile.
            showDialog("test_error_no_output_title",
                       outputReturning && outputReturning()
                           ? text("test_error_output_returning_message")
                           : text("test_error_no_output_message")
                                 .replace("{audio_settings}", text("top_bar_audio_settings_button").toUpperCase()),
                       false, true, {outputMessageWidth, outputMessageHeight}, editorForDialogs());
            // Must come after showDialog, which clears the flag for every box it opens. Set
            // earlier it would be lost, and the box would stay up after the test starts again.
            outputMessageShown = true;
            break;
        case Problem::outputLost:
            showPausedLook();
            updateProgressDisplay();
            showDialog("test_error_no_output_title", text("test_error_output_lost_message"), false, true,
                       {outputMessageWidth, outputMessageHeight}, editorForDialogs());
            // After showDialog for the same reason as in the noOutput case: the started notice
            // closes the box by this flag.
            outputMessageShown = true;
            break;
        case Problem::saveFailed: showError(text("test_error_save_failed")); break;
        case Problem::saveKept: showKeptProgress(); break;
        case Problem::concludeFailed: showError(text("test_error_save_results_failed")); break;
        case Problem::testDeleted:
            showPausedLook();
            updateProgressDisplay();
            // Passes on the wish to leave as it stands, so that a save meant to leave the screen
            // still does so once the answers are kept.
            askAboutDeletedTest(leaveAfterDeletedTest);
            break;
        case Problem::testDeletedUnbegun: tellDeletedUnbegunTest(); break;
        case Problem::openElsewhere: showError(text("report_card_open_elsewhere")); break;
        case Problem::none: break;
    }
}

// ---- part one done -------------------------------------------------------------------------------------

void HearingTestFlowView::showSuccessPartOne()
{
    // Paused before the view opens, so that the test does not run on behind a view that covers the
    // whole screen.
    if (session != nullptr)
        session->pause();
    openSuccessView(false);
}

void HearingTestFlowView::openSuccessView(bool setUpPartTwoWhenReady)
{
    if (successPartOneView == nullptr)
    {
        // Built once and then reused. The callbacks hold a SafePointer and test it first, since
        // the screen may be gone by the time the view calls them.
        successPartOneView = std::make_unique<StandaloneSuccessPartOneView>(processor);
        addAndMakeVisible(*successPartOneView);
        // The listener starts part two with the play control: the test stays paused.
        successPartOneView->onPartTwoReady = [safe = SafeView(this), setUpPartTwoWhenReady] {
            if (safe == nullptr)
                return;
            // Hidden rather than destroyed: this function object belongs to the view, and
            // destroying the view here would destroy the callback while it runs.
            if (safe->successPartOneView != nullptr)
                safe->successPartOneView->setVisible(false);
            if (!setUpPartTwoWhenReady)
                return;
            // The position is set up before the bars are refilled below, because
            // updateProgressBars reads them from the session.
            if (safe->session != nullptr)
                safe->session->setUpStartPosition();
            safe->updateProgressBars();
        };
        successPartOneView->onTestConcluded = [safe = SafeView(this)](const juce::String& id) {
            if (safe == nullptr)
                return;
            if (safe->successPartOneView != nullptr)
                safe->successPartOneView->setVisible(false);
            // With an empty id the view just closes and no completion is reported.
            if (id.isNotEmpty() && safe->onTestCompleted)
                safe->onTestCompleted(id);
        };
    }
    // Laid out at each opening, since the screen may have changed size since the view was last
    // shown.
    successPartOneView->setBounds(getLocalBounds());
    successPartOneView->setVisible(true);
    // Takes the keyboard focus when the end of part one opened the view, and leaves it where it is
    // when the button did.
    successPartOneView->toFront(setUpPartTwoWhenReady);
}

// ---- the timer and the press animation -----------------------------------------------------------------

void HearingTestFlowView::timerCallback()
{
    // Outside a parent there is nothing to draw or lay out, so the tick does no work.
    if (getParentComponent() == nullptr)
        return;
    if (spectrogramView != nullptr)
        spectrogramView->drainFeed(SharedVisualization::TYSharedFFTBuffer::getInstance());
    applySettingsFromVTSIfChanged();
    updateSampleRateStatusLabel();
    updateHeardButtonAnimation();
}

void HearingTestFlowView::updateHeardButtonAnimation()
{
    const double now = timing.nowSeconds();
    const double elapsed = now - heardAnimationStart;
    // The press grows the button for 90 ms, holds it for 65 ms and shrinks it for 115 ms, about
    // 270 ms in all. Phase 0 is rest. The steps go by elapsed time, not by counted ticks, so late
    // ticks make the movement coarser but not slower within a phase.
    switch (heardAnimationPhase)
    {
        case 1:
            // Runs from 1.0 to 1.28: after 45 ms, half of the 90, the scale is 1 + 0.28 * 0.5 =
            // 1.14. The limit keeps a late tick from growing the button beyond 1.28.
            heardButtonScale = 1.0f + 0.28f * (float) juce::jlimit(0.0, 1.0, elapsed / 0.09);
            if (elapsed >= 0.09)
            {
                heardAnimationPhase = 2;
                // The next phase counts from this tick, not from the planned end of the last one,
                // so a late tick shifts the hold instead of cutting it short.
                heardAnimationStart = now;
                heardButtonScale = 1.28f;
            }
            // The phases that change the scale ask for a new layout. The hold in phase 2 keeps
            // 1.28 and needs none.
            resized();
            break;
        case 2:
            if (elapsed >= 0.065)
            {
                heardAnimationPhase = 3;
                heardAnimationStart = now;
            }
            break;
        case 3:
            // The way back, from 1.28 to 1.0: after 57.5 ms, half of the 115, the scale is again
            // 1.14. The limit keeps it from falling below 1.0.
            heardButtonScale = 1.28f - 0.28f * (float) juce::jlimit(0.0, 1.0, elapsed / 0.115);
            if (elapsed >= 0.115)
            {
                // Back at rest: from the next tick the default case applies, and no further
                // layouts are made until another answer is taken.
                heardAnimationPhase = 0;
                heardButtonScale = 1.0f;
            }
            resized();
            break;
        default: break;
    }
}

// ---- errors --------------------------------------------------------------------------------------------

juce::Component* HearingTestFlowView::topLevelForDialogs()
{
    // Without a parent the result is the screen itself, so the return value is not null.
    juce::Component* top = this;
    while (top->getParentComponent() != nullptr)
        top = top->getParentComponent();
    return top;
}

juce::Component* HearingTestFlowView::editorForDialogs()
{
    // The outermost editor: the hearing test's own editor lies inside the application's.
    juce::Component* outermost = nullptr;
    // Each search starts above the editor found last, so the loop ends when no further one
    // encloses it, and the last one found is kept. With the test's editor inside the
    // application's, the first round finds the inner and the second the outer.
    for (auto* editor = findParentComponentOfClass<juce::AudioProcessorEditor>(); editor != nullptr;
         editor = editor->findParentComponentOfClass<juce::AudioProcessorEditor>())
        outermost = editor;
    return outermost != nullptr ? outermost : topLevelForDialogs();
}

void HearingTestFlowView::showDialog(const char* titleKey, const juce::String& message, bool grabFocus,
                                     bool alwaysOnTop, juce::Point<int> size, juce::Component* parent)
{
    stopWatchingKept(); // another box takes its place
    // The old box goes before the new one is built, so the screen has one error box at a time.
    errorDialog.reset();
    // Cleared for every box. The callers that report a missing output set it again afterwards.
    outputMessageShown = false;
    errorDialog = TYCustomErrorDialog::show(parent != nullptr ? parent : topLevelForDialogs(), text(titleKey), message,
                                            {}, size.x, size.y);
    // The box may be null or have no parent; it is raised and given the focus only when it is
    // really on screen.
    if (errorDialog != nullptr && errorDialog->getParentComponent() != nullptr)
    {
        errorDialog->toFront(true);
        if (grabFocus)
            errorDialog->grabKeyboardFocus();
        if (alwaysOnTop)
            errorDialog->setAlwaysOnTop(true);
    }
}

void HearingTestFlowView::showKeptProgress()
{
    // The box opens before the watch starts, because showDialog stops any watch: the other way
    // round, the new watch would end at once.
    showDialog("test_progress_kept_title", text("test_progress_kept_message"), true, true);
    if (session == nullptr || errorDialog == nullptr)
        return;
    // The box tells what holds only until the save has gone: sent by this process, or by another
    // instance of the program (the plug-in in a host, a second window) that shares the folder.
    const auto* shown = errorDialog.get();
    // The pointer travels with the callback as the mark of this box. It is compared later and not
    // dereferenced, so it does no harm when the box has gone by then.
    keptWatch.start(session->progressTestId(), [this, shown] { keptProgressSent(shown); });
}

void HearingTestFlowView::keptProgressSent(const TYCustomErrorDialog* shown)
{
    // Closes only the box the watch was started for. If another message has taken its place, that
    // one stays.
    if (errorDialog.get() == shown)
        errorDialog.reset();
    stopWatchingKept();
}

void HearingTestFlowView::stopWatchingKept()
{
    keptWatch.stop();
}

std::unique_ptr<CustomConfirmDialog> HearingTestFlowView::showDeletedTest(juce::Component* parent,
                                                                          const juce::String& keepError,
                                                                          std::function<void(bool)> answered)
{
    // Its confirm ends the test (nothing of it kept): the keyboard starts at keeping the answers.
    return CustomConfirmDialog::show(parent, text("test_deleted_title"),
                                     keepError.isEmpty() ? text("test_deleted_message") : keepError,
                                     std::move(answered), text("test_deleted_end"), text("test_deleted_keep"),
                                     deletedTestExtraHeight, DialogFrame::Confirming::destroysWhatIsStored);
}

void HearingTestFlowView::askAboutDeletedTest(bool leaveAfter, const juce::String& keepError)
{
    if (session == nullptr)
        return;
    // Held in a member because the answer comes later, and because a failed keep has to ask again
    // with the same wish.
    leaveAfterDeletedTest = leaveAfter;
    stopWatchingKept();
    errorDialog.reset(); // no other box speaks of this test any more
    // The answer is handled in two ways. Ending closes the test and leaves the screen at once.
    // Keeping waits for the session's reply, then stays, leaves, or asks again with the error as
    // the message.
    deletedTestBox = showDeletedTest(topLevelForDialogs(), keepError, [safe = SafeView(this)](bool endIt) {
        if (safe == nullptr || safe->session == nullptr)
            return;
        // The answer is called from the box, so the box is destroyed from the message queue after
        // this call has returned. Resetting it here would destroy the function that is running.
        juce::MessageManager::callAsync([safe] {
            if (safe != nullptr)
                safe->deletedTestBox.reset();
        });
        if (endIt)
        {
            // The session ends the test before the host is asked to leave. The exit request comes
            // last, since the host may take the screen down in answer to it.
            safe->session->endDeletedTest();
            safe->setVisible(false);
            if (safe->onExitRequested)
                safe->onExitRequested();
            return;
        }
        // The reply may come after the screen has gone, so it tests the SafePointer again instead
        // of relying on the check above.
        safe->session->keepAsNewTest([safe](bool kept, const juce::String& error) {
            if (safe == nullptr)
                return;
            if (!kept)
            {
                // Asks again, so the answers are not given up because one keep failed. The
                // session's error is the whole message; when it is empty, the general save failure
                // is put into the {error} place of a fallback text.
                safe->askAboutDeletedTest(
                    safe->leaveAfterDeletedTest,
                    error.isNotEmpty()
                        ? error
                        : text("test_deleted_keep_failed").replace("{error}", text("test_error_save_failed")));
                return;
            }
            // Reads the wish and clears it in one step, so it is used up here and does not make a
            // later question leave the screen.
            if (std::exchange(safe->leaveAfterDeletedTest, false))
            {
                safe->setVisible(false);
                if (safe->onExitRequested)
                    safe->onExitRequested();
            }
        });
    });
    if (deletedTestBox != nullptr && deletedTestBox->getParentComponent() != nullptr)
        deletedTestBox->toFront(true);
}

std::unique_ptr<CustomNoticeDialog> HearingTestFlowView::showDeletedUnbegunTest(juce::Component* parent,
                                                                                std::function<void()> done)
{
    return CustomNoticeDialog::show(parent, text("test_deleted_title"), text("test_deleted_unbegun_message"),
                                    std::move(done));
}

void HearingTestFlowView::tellDeletedUnbegunTest()
{
    // Never begun here: no answer of this window to keep. Said so, and the test ends with its OK.
    if (session == nullptr)
        return;
    stopWatchingKept();
    errorDialog.reset();
    // The question about keeping answers goes too, so that the two boxes do not stand side by side
    // with different choices.
    deletedTestBox.reset();
    deletedUnbegunBox = showDeletedUnbegunTest(topLevelForDialogs(), [safe = SafeView(this)] {
        if (safe == nullptr || safe->session == nullptr)
            return;
        // Deferred as in askAboutDeletedTest: the box must outlive its own callback.
        juce::MessageManager::callAsync([safe] {
            if (safe != nullptr)
                safe->deletedUnbegunBox.reset();
        });
        safe->session->endDeletedTest();
        safe->setVisible(false);
        if (safe->onExitRequested)
            safe->onExitRequested();
    });
    if (deletedUnbegunBox != nullptr && deletedUnbegunBox->getParentComponent() != nullptr)
        deletedUnbegunBox->toFront(true);
}

void HearingTestFlowView::showError(const juce::String& message)
{
    showDialog("test_error_title", message, true, true);
}

// ---- position, bars and readouts -------------------------------------------------------------------------

void HearingTestFlowView::updateProgressDisplay()
{
    const auto run = runState();
    transportBar.setCenterToggleState(run.active, juce::dontSendNotification);
    // Compared with the part last shown, so the bars are refilled when the part changes and not at
    // each step, where the lists would be copied for nothing.
    if (run.position.partTwo != progressShowsPartTwo)
    {
        progressShowsPartTwo = run.position.partTwo;
        updateProgressBars();
    }
}

void HearingTestFlowView::updateProgressBars()
{
    if (session == nullptr)
        return;
    // One reading serves both bars, so left and right show the same moment. The full frequency
    // list is common to both; the segment, the finished frequencies and the fill belong to each
    // ear.
    const auto bars = session->progress();
    const auto fill = [&](HorizontalHearingProgressComponent* bar, const std::vector<int>& segment,
                          const std::vector<int>& done, float progress) {
        if (bar == nullptr)
            return;
        bar->allFrequencies = bars.allFrequencies;
        bar->segmentFrequencies = segment;
        bar->completedFrequencies = done;
        bar->progress = progress;
        bar->repaint();
    };
    fill(leftProgressBar.get(), bars.leftSegment, bars.leftDone, bars.leftFill);
    fill(rightProgressBar.get(), bars.rightSegment, bars.rightDone, bars.rightFill);
}

void HearingTestFlowView::updateActiveDataLabels()
{
    if (session == nullptr)
        return;
    const auto run = session->state();
    const auto& position = run.position;
    const int n = position.fdSampleNumber;
    const int hz = position.frequencyHz;
    const bool right = position.rightEar;
    const float db = position.levelDb;
    const float maximum = position.maximumOutputDb;
    // A new test takes its start level when the play control starts it: until then the level
    // held is the set-up's placeholder, not one that will play. A resumed test plays on at the
    // level it kept.
    const bool levelKnown = run.everStarted || run.resuming;
    // Leaves when nothing shown would change, as this runs at every step. Levels count as equal
    // within 0.01 dB: 40.0 to 40.005 is skipped, 40.0 to 45.0 is not. The comparison is with the
    // level last shown, so small changes that add up are still caught. levelKnown is compared too,
    // because the start can change the text while the level stays the same. The initial -1 and
    // -999 values let the first call through.
    if (n == shownSampleNum && hz == shownFrequency && right == shownRightEar && std::abs(db - shownDb) < 0.01f
        && std::abs(maximum - shownMaximumOutput) < 0.01f && levelKnown == shownLevelKnown)
        return;
    shownSampleNum = n;
    shownFrequency = hz;
    shownRightEar = right;
    shownDb = db;
    shownMaximumOutput = maximum;
    shownLevelKnown = levelKnown;

    if (frequencyLabel.getParentComponent() != nullptr)
        frequencyLabel.setText(hz < 1 ? text("test_label_frequency_default") // before the first tone
                                      : text("test_label_frequency_hz").replace("{freq}", juce::String(hz)),
                               juce::dontSendNotification);
    if (earLabel.getParentComponent() != nullptr)
        earLabel.setText(text(right ? "test_label_ear_right" : "test_label_ear_left"), juce::dontSendNotification);
    // A known level is put in with one decimal, in the form of the current language. Before that,
    // the label says that the level is still the starting one and gives no number.
    if (levelLabel.getParentComponent() != nullptr)
        levelLabel.setText(
            levelKnown
                ? text("test_label_current_db")
                      .replace("{db}", LocaleNumbers::fixed(db, 1, LocaleManager::getInstance().getCurrentLanguage()))
                : text("test_label_starting_db"),
            juce::dontSendNotification);
    updateSampleRateStatusLabel();
}
