// Run control of the test screen (start, pause, settings, audition, save and exit, the break
// overlay's answers) and the restart flow.

#include "hearing/testscreen/HearingTestFlowView.h"

#include "common/LocaleManager.h"
#include "hearing/testscreen/SettingsComponent.h"
#include "processor/hearingtest/Sounds.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "processor/hearingtest/TessalyTestParameterIds.h"
#include "services/hearing/engine/HearingTestConcludeFlow.h"
#include "services/hearing/engine/ResumeSetupCore.h"
#include "services/hearing/engine/TestStepCode.h"
#include "services/hearing/engine/TestTwoData.h"
#include "services/hearing/engine/TestTwoEngine.h"
#include "services/hearing/engine/TestTwoFrequencies.h"
#include "hearing/testscreen/BreakpointModal.h"
#include "hearing/testscreen/RestartDialog.h"

#include <algorithm>

namespace Ids = TessalyTestParameterIds;

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

using SafeView = juce::Component::SafePointer<HearingTestFlowView>;
using Toggle = HorizontalButtonWDualToggleTY::Toggle;

constexpr int firstPartTwoSample = 33;

/** The FD sample numbers at which part-two segments 2, 3 and 4 start (0: none). */
const std::array<int32_t, 3>& segmentStarts(int frequencySelectionIndex)
{
    const bool valid =
        frequencySelectionIndex >= 0 && frequencySelectionIndex < static_cast<int>(TestTwoData::BREAKPOINTS.size());
    return TestTwoData::BREAKPOINTS[static_cast<size_t>(valid ? frequencySelectionIndex : 0)];
}

/** The newest entry of user_heard_data with this frequency and ear; null when none. */
const juce::var* newestHeardEntry(const juce::var& heardData, int frequency, const juce::String& ear)
{
    if (const auto* list = heardData.getArray())
        for (int i = list->size(); --i >= 0;)
        {
            const auto& entry = list->getReference(i);
            if (entry.isObject() && static_cast<int>(entry.getProperty("frequency", 0)) == frequency
                && entry.getProperty("ear", {}).toString() == ear)
                return &entry;
        }
    return nullptr;
}
} // namespace

// ---- restart positions --------------------------------------------------------------------------------

bool HearingTestFlowView::offersPriorAndCheckpoint(int fdSampleNumber, bool partTwo, int frequencySelectionIndex)
{
    if (!partTwo)
        return fdSampleNumber != 1 && fdSampleNumber != 10 && fdSampleNumber != 17 && fdSampleNumber != 25;
    if (fdSampleNumber == firstPartTwoSample)
        return false;
    for (const int start : segmentStarts(frequencySelectionIndex))
        if (start > 0 && fdSampleNumber == start)
            return false;
    return true;
}

HearingTestFlowView::RestartTarget HearingTestFlowView::checkpointTarget(int fdSampleNumber, bool partTwo,
                                                                         int frequencySelectionIndex, bool hasEngine)
{
    if (!hasEngine)
        return {partTwo ? firstPartTwoSample : 1, true};
    if (!partTwo)
    {
        switch (TestStepCode::fromPosition(fdSampleNumber, frequencySelectionIndex, false))
        {
            case TestStepCode::partOneSegment2: return {10, false};
            case TestStepCode::partOneSegment3: return {17, true};
            case TestStepCode::partOneSegment4:
            case TestStepCode::partOneDone: return {fdSampleNumber >= 32 ? 32 : 25, false};
            default: return {1, true};
        }
    }
    const auto& starts = segmentStarts(frequencySelectionIndex);
    for (int k = 2; k >= 0; --k)
        if (starts[(size_t) k] > 0 && fdSampleNumber >= starts[(size_t) k])
            return {starts[(size_t) k], k == 1};
    return {firstPartTwoSample, true};
}

// ---- start and pause ----------------------------------------------------------------------------------

void HearingTestFlowView::handleStartPause()
{
    if (getParentComponent() == nullptr)
        return;

    // A test is running only while this screen's timer runs: the editor may have raised
    // "isTestActive" before it built the screen, and that press must start the test.
    if (readFlag(Ids::isTestActive) && isTimerRunning())
    {
        stop();
        showPausedLook();
        updateProgressDisplay();
        return;
    }
    if (processor == nullptr)
        return;

    juce::String loadError;
    loadError = processor->sampleLoadErrorText();
    if (loadError.isNotEmpty() || processor->loadedSampleCount.load() < 1)
    {
        stop();
        showPausedLook();
        showError(loadError.isNotEmpty() ? loadError : text("sample_load_error_not_loaded"));
        return;
    }
    if (pauseWithoutOutput())
        return;

    if (!readFlag(Ids::isResuming))
        if (auto* engine = processor->getTestEngine())
            engine->setupInitialTestState();

    if (!testStarted)
    {
        testStarted = true;
        resized();
    }

    presentationTick = 0;
    pendingGapTicks = 0;
    toneWindowOpen = false;
    writePlain(Ids::isTestActive, 1.0f);
    writePlain(Ids::heardButtonPressed, 0.0f);
    writeNotifying(Ids::showingModal, 0.0f);
    writeNotifying(Ids::currentModalType, 0.0f);
    writeNotifying(Ids::isTransitioning, 0.0f);
    if (breakpointModal != nullptr)
        breakpointModal->hide();

    startTimer(10);
    incrementProgress();
    showRunningLook();
    updateProgressDisplay();
}

// ---- settings, audition, save and exit ------------------------------------------------------------------

void HearingTestFlowView::handleSettingsToggle(bool on)
{
    if (getParentComponent() == nullptr || !on)
        return;
    if (auto* tree = testTree())
        ResumeSetupCore::dropPreservedSelection(*tree);
    if (readFlag(Ids::isTestActive))
    {
        stop();
        updateProgressDisplay();
    }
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
    if (readFlag(Ids::isTestActive))
    {
        stop();
        updateProgressDisplay();
    }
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
    if (processor == nullptr)
        return;
    const juce::String earWord = ear == 1 ? "Right" : "Left";
    const int count = processor->loadedSampleCount.load();
    for (int i = 0; i < count; ++i)
    {
        if (processor->sampler.getSampleFrequency(i) != frequencyHz
            || !processor->sampler.getSampleDisplayName(i).contains(earWord))
            continue;

        float maximumOutput = 100.0f;
        if (const auto* outputs = testTree()->state.getProperty("maximum_outputs_original").getArray())
            for (const auto& entry : *outputs)
                if (static_cast<int>(entry.getProperty("frequency", 0)) == frequencyHz)
                {
                    maximumOutput = static_cast<float>(entry.getProperty("maximum_output", 100.0));
                    break;
                }
        writeNotifying(Ids::currentDb, targetDb);
        writeNotifying(Ids::currentMaximumOutput, maximumOutput);
        // No window starts: nothing is evaluated after an audition.
        processor->queueNoteOn(i);
        return;
    }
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
    if (processor != nullptr)
        sendNoteOff(clampSampleNumber());
    stop();
    const int n = static_cast<int>(readPlain(Ids::currentFDSampleNum));
    auto* engine = processor != nullptr ? processor->getTestEngine() : nullptr;
    if (engine == nullptr)
    {
        showError(text("test_error_engine_unavailable"));
        return;
    }
    engine->saveTestProgress(stepCodeFor(n, readFlag(Ids::isPartTwo)), [safe = SafeView(this)](bool saved) {
        if (safe != nullptr)
            safe->onSaveAndExitResult(saved);
    });
}

void HearingTestFlowView::onSaveAndExitResult(bool saved)
{
    if (!saved)
    {
        showError(text("test_error_save_failed"));
        return;
    }
    setVisible(false);
    if (onExitRequested)
        onExitRequested();
}

// ---- the break overlay's answers ---------------------------------------------------------------------

void HearingTestFlowView::saveProgressWithoutExit(int stepCode)
{
    // The engine's save is asynchronous already and answers here; a failure is reported while the
    // test goes on.
    if (auto* engine = processor != nullptr ? processor->getTestEngine() : nullptr)
        engine->saveTestProgress(stepCode, [safe = SafeView(this)](bool saved) {
            if (safe != nullptr && !saved)
                safe->showError(text("test_error_save_failed"));
        });
}

void HearingTestFlowView::handleResume()
{
    const int n = static_cast<int>(readPlain(Ids::currentFDSampleNum));
    saveProgressWithoutExit(stepCodeFor(n, readFlag(Ids::isPartTwo)));
    writeNotifying(Ids::showingModal, 0.0f);
    writeNotifying(Ids::currentModalType, 0.0f);
    writeNotifying(Ids::isTransitioning, 0.0f);
    if (breakpointModal != nullptr)
        breakpointModal->hide();
    updateProgressBars();
    presentationTick = 0;
    incrementProgress();
}

void HearingTestFlowView::handleBreakpointSaveAndExit()
{
    const int n0 = static_cast<int>(readPlain(Ids::currentFDSampleNum));
    const int stepCode = stepCodeFor(n0, readFlag(Ids::isPartTwo));
    sendNoteOff(clampSampleNumber());
    stop();
    writeNotifying(Ids::showingModal, 0.0f);
    writeNotifying(Ids::isTransitioning, 0.0f);
    if (breakpointModal != nullptr)
        breakpointModal->hide();
    if (auto* engine = processor != nullptr ? processor->getTestEngine() : nullptr)
        engine->saveTestProgress(stepCode, [safe = SafeView(this)](bool saved) {
            if (safe != nullptr)
                safe->onSaveAndExitResult(saved);
        });
}

void HearingTestFlowView::handleConcludeNow()
{
    if (processor == nullptr)
        return;
    const int count = std::max(processor->loadedSampleCount.load(), 1);
    sendNoteOff(std::min(static_cast<int>(readPlain(Ids::currentFDSampleNum)), count - 1));
    if (breakpointModal != nullptr)
        breakpointModal->setConcludeInProgress(true);

    const auto failed = [safe = SafeView(this)] {
        if (safe == nullptr)
            return;
        if (safe->breakpointModal != nullptr)
            safe->breakpointModal->setConcludeInProgress(false);
        safe->showError(text("breakpoint_modal_error_conclude"));
    };
    HearingTestConcludeFlow::run(
        *processor, TestStepCode::partOneSegment3,
        [safe = SafeView(this), failed](const juce::String& id) {
            if (safe == nullptr)
                return;
            if (id.isEmpty() || !safe->onTestCompleted)
            {
                failed();
                return;
            }
            safe->stop();
            safe->writeNotifying(Ids::showingModal, 0.0f);
            safe->writeNotifying(Ids::currentModalType, 0.0f);
            safe->writeNotifying(Ids::isTransitioning, 0.0f);
            if (safe->breakpointModal != nullptr)
                safe->breakpointModal->hide();
            safe->onTestCompleted(id);
        },
        failed, timing.concludeDelayMs);
}

// ---- positions ---------------------------------------------------------------------------------------

bool HearingTestFlowView::getSampleInfoForFD(int m, SampleInfo& info) const
{
    if (processor == nullptr)
        return false;
    const int f = static_cast<int>(readPlain(Ids::frequencySelectionIndex));
    const bool partTwo = m > 32;
    const int code = stepCodeFor(m, partTwo);

    int frequency = 0;
    const auto matrix = Sounds::buildFDSampleDataMatrix();
    const auto row = static_cast<size_t>(std::max(f, 0));
    if (row < matrix.size() && !matrix[row].empty())
    {
        const auto& entries = matrix[row];
        const auto k = static_cast<size_t>(std::min(std::max(m, 0), static_cast<int>(entries.size()) - 1));
        frequency =
            std::max(0, TestTwoFrequencies::extractFrequencyFromDisplayName(entries[k].displayName.toStdString()));
    }

    const int segment = std::max(partTwo ? code - 6 : code - 1, 1);
    info.sampleNum = m;
    info.partTwo = partTwo;
    info.stepCode = code;
    info.segmentIndex = segment;
    // FD 2 is the left ear's 1 kHz baseline inside the right ear's first segment: the engine
    // plays it to the left ear, so its result is a left-ear result.
    info.rightEar = (segment % 2 == 1) && !(!partTwo && m == 2);
    info.frequencyHz = frequency;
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

    stop();
    updateProgressDisplay();
    if (processor == nullptr || processor->getTestEngine() == nullptr || !sheets.makeRestartSheet)
    {
        releaseToggle();
        return;
    }

    const int c = static_cast<int>(readPlain(Ids::frequencySelectionIndex));
    const int fd = static_cast<int>(readPlain(Ids::currentFDSampleNum));
    const bool partTwo = readFlag(Ids::isPartTwo);

    RestartContext context;
    context.initialPage = RestartDialog::Selection;
    context.stepCode = stepCodeFor(fd, partTwo);
    context.isPartTwo = partTwo;
    context.canRestartCurrent = true;
    context.canGoPrior = context.canRestartCheckpoint = offersPriorAndCheckpoint(fd, partTwo, c);
    context.currentHz = static_cast<int>(readPlain(Ids::currentFrequency));
    context.currentEar =
        testTree()->getParameter(Ids::isRightEar) == nullptr || readFlag(Ids::isRightEar) ? "right" : "left";

    const auto heardData = testTree()->state.getProperty("user_heard_data");
    context.hasExistingResult = newestHeardEntry(heardData, context.currentHz, context.currentEar) != nullptr;

    SampleInfo prior;
    if (fd >= 2 && getSampleInfoForFD(fd - 1, prior) && prior.frequencyHz > 0)
    {
        context.priorHz = prior.frequencyHz;
        context.priorEar = prior.rightEar ? "right" : "left";
        if (const auto* entry = newestHeardEntry(heardData, context.priorHz, context.priorEar))
            context.priorDb = static_cast<float>(entry->getProperty("heard_db", 0.0));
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
    if (processor == nullptr)
        return;
    auto* engine = processor->getTestEngine();
    const auto finish = [this](const char* key) {
        writeNotifying(Ids::isTestActive, 0.0f);
        updateProgressBars();
        updateProgressDisplay();
        updateActiveDataLabels();
        if (restartDialog != nullptr)
            restartDialog->showSuccess(text(key) + "\n\n" + text("restart_success_instruction"));
    };

    switch (choice)
    {
        case RestartSelection::RestartCurrent:
        {
            if (engine != nullptr)
            {
                const int frequency = static_cast<int>(readPlain(Ids::currentFrequency));
                const bool right = testTree()->getParameter(Ids::isRightEar) == nullptr || readFlag(Ids::isRightEar);
                engine->removeHeardDataForFrequencyEar(frequency, right);
                engine->onCurrentFDSampleNumChanged();
            }
            finish("restart_success_current");
            break;
        }
        case RestartSelection::RestartPrior:
        {
            const int fd = static_cast<int>(readPlain(Ids::currentFDSampleNum));
            SampleInfo prior;
            if (fd < 2 || !getSampleInfoForFD(fd - 1, prior))
                return;
            writeNotifying(Ids::currentFDSampleNum, static_cast<float>(fd - 1));
            writeNotifying(Ids::isRightEar, prior.rightEar ? 1.0f : 0.0f);
            if (engine != nullptr)
            {
                engine->removeHeardDataForFrequencyEar(prior.frequencyHz, prior.rightEar);
                engine->onCurrentFDSampleNumChanged();
            }
            finish("restart_success_prior");
            break;
        }
        case RestartSelection::RestartCheckpoint:
        {
            const int c = static_cast<int>(readPlain(Ids::frequencySelectionIndex));
            const int fd = static_cast<int>(readPlain(Ids::currentFDSampleNum));
            const auto target = checkpointTarget(fd, readFlag(Ids::isPartTwo), c, engine != nullptr);
            writeNotifying(Ids::currentFDSampleNum, static_cast<float>(target.fdSampleNumber));
            writeNotifying(Ids::isRightEar, target.rightEar ? 1.0f : 0.0f);
            if (engine != nullptr)
                engine->setupInitialTestState();
            finish("restart_success_checkpoint");
            break;
        }
        case RestartSelection::Cancel: break;
    }
}
