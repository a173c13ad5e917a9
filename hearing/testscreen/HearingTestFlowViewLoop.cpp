// The presentation loop of the test screen, its position readouts and progress bars.

#include "hearing/testscreen/HearingTestFlowView.h"

#include "common/LocaleManager.h"
#include "processor/hearingtest/SharedVisualization.h"
#include "processor/hearingtest/Sounds.h"
#include "ui/dialogs/TYCustomErrorDialog.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "processor/hearingtest/TessalyTestParameterIds.h"
#include "services/hearing/engine/HearingTestConcludeFlow.h"
#include "services/hearing/engine/TestStepCode.h"
#include "services/hearing/engine/TestTwoEngine.h"
#include "services/hearing/engine/TestTwoFrequencies.h"
#include "hearing/spectrogram/HearingTestSpectrogramView.h"
#include "hearing/testscreen/BreakpointModal.h"
#include "hearing/testscreen/HearingProgressComponent.h"
#include "hearing/testscreen/StandaloneSuccessPartOneView.h"

#include <algorithm>
#include <cmath>

namespace Ids = TessalyTestParameterIds;

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

constexpr int heardEvaluationDelayMs = 150;
constexpr int gapTicksAfterHeard = 60;
constexpr int noteLimit = 75;
constexpr double fallbackSampleRate = 48000.0;

/** The part-one segments {first, last, right ear, number}. */
const TestTwoFrequencies::SegmentInfo partOneSegments[] = {
    {1, 9, true, 1}, {10, 16, false, 2}, {17, 24, true, 3}, {25, 32, false, 4}};

using SafeView = juce::Component::SafePointer<HearingTestFlowView>;
} // namespace

// ---- shared steps ------------------------------------------------------------------------------------

int HearingTestFlowView::windowTicks() const noexcept
{
    return static_cast<int>(presentationWindowSeconds * 1000.0f / 10.0f);
}

void HearingTestFlowView::resetPresentationControl()
{
    if (processor == nullptr)
        return;
    processor->playing.store(false, std::memory_order_release);
    processor->completed.store(false, std::memory_order_release);
    processor->completionNotified.store(false, std::memory_order_release);
    processor->elapsedSamples.store(0, std::memory_order_release);
}

void HearingTestFlowView::sendNoteOff(int sampleNumber)
{
    if (processor != nullptr)
        processor->queueNoteOff(sampleNumber >= 0 && sampleNumber < noteLimit ? sampleNumber : 0);
}

int HearingTestFlowView::clampSampleNumber()
{
    int n = static_cast<int>(readPlain(Ids::currentFDSampleNum));
    const int count = processor != nullptr ? std::max(processor->loadedSampleCount.load(), 1) : 1;
    if (n >= count)
    {
        n = count - 1;
        writeNotifying(Ids::currentFDSampleNum, static_cast<float>(n));
    }
    return n;
}

void HearingTestFlowView::stop()
{
    stopTimer();
    resetPresentationControl();
    writePlain(Ids::isTestActive, 0.0f);
    presentationTick = 0;
    pendingGapTicks = 0;
    toneWindowOpen = false;
}

void HearingTestFlowView::showPausedLook()
{
    transportBar.setCenterToggleState(false, juce::dontSendNotification);
    transportBar.repaint();
}

void HearingTestFlowView::showRunningLook()
{
    transportBar.setCenterToggleState(true, juce::dontSendNotification);
    transportBar.repaint();
}

int HearingTestFlowView::stepCodeFor(int fdSampleNumber, bool partTwo) const
{
    if (processor == nullptr || processor->getTestEngine() == nullptr)
        return TestStepCode::partOneStart;
    return TestStepCode::fromPosition(fdSampleNumber, static_cast<int>(readPlain(Ids::frequencySelectionIndex)),
                                      partTwo);
}

// ---- one step ------------------------------------------------------------------------------------------

void HearingTestFlowView::incrementProgress()
{
    if (breakpointModal != nullptr)
    {
        if (readFlag(Ids::showingModal))
        {
            const int type = static_cast<int>(readPlain(Ids::currentModalType));
            updateProgressBars();
            breakpointModal->setConcludeAvailable(type == 2 && !readFlag(Ids::isPartTwo));
            if (type >= 1 && type <= 3)
            {
                breakpointModal->setBounds(getLocalBounds());
                breakpointModal->show(static_cast<BreakpointModal::ModalType>(type));
            }
            else
            {
                breakpointModal->hide();
            }
            breakpointModal->repaint();
            breakpointModal->toFront(false);
        }
        else
        {
            breakpointModal->hide();
        }
    }

    applySettingsFromVTSIfChanged();

    if (readFlag(Ids::isTransitioning) || readFlag(Ids::showingModal))
    {
        presentationTick = 0;
        toneWindowOpen = false;
        updateActiveDataLabels();
        return;
    }
    if (readFlag(Ids::audioCompleted) && !readFlag(Ids::isPartTwo))
    {
        completePartOne();
        return;
    }
    if (readFlag(Ids::finishedTest) && readFlag(Ids::isPartTwo))
    {
        concludeTest();
        return;
    }

    const int t = presentationTick;
    presentationTick = t + 1;
    if (t == 0)
    {
        if (heardButton.getParentComponent() != nullptr)
            heardButton.setToggleState(false, juce::dontSendNotification);
        if (pendingGapTicks > 0)
        {
            --pendingGapTicks;
            presentationTick = 0;
            updateProgressDisplay();
            updateActiveDataLabels();
            return;
        }
        if (pauseWithoutOutput())
            return;
        handleAudioPlay();
    }

    if (t + 1 < windowTicks())
    {
        updateProgressDisplay();
    }
    else
    {
        toneWindowOpen = false;
        auto* engine = processor != nullptr ? processor->getTestEngine() : nullptr;
        if (readFlag(Ids::heardButtonPressed))
        {
            if (engine != nullptr)
                engine->handleClickedHeardInternal();
            writePlain(Ids::heardButtonPressed, 0.0f);
        }
        else if (engine != nullptr)
        {
            engine->handleNotClickedHeardInternal();
        }
        presentationTick = 0;
        updateProgressDisplay();
    }
    updateActiveDataLabels();
}

void HearingTestFlowView::handleAudioPlay()
{
    if (processor == nullptr)
        return;
    juce::String loadError;
    loadError = processor->sampleLoadErrorText();
    if (loadError.isNotEmpty() || processor->loadedSampleCount.load() <= 0)
    {
        stop();
        showPausedLook();
        showError(loadError.isNotEmpty() ? loadError : text("sample_load_error_not_loaded"));
        return;
    }

    const int n = clampSampleNumber();
    if (n >= noteLimit)
    {
        errorDialog.reset();
        errorDialog = TYCustomErrorDialog::show(topLevelForDialogs(), text("test_error_playback_title"),
                                                text("test_error_invalid_midi"), {}, 0, 0);
        if (errorDialog != nullptr && errorDialog->getParentComponent() != nullptr)
        {
            errorDialog->toFront(true);
            errorDialog->grabKeyboardFocus();
        }
        return;
    }

    const double rate = processor->hostSampleRate.load() > 0.0 ? processor->hostSampleRate.load() : fallbackSampleRate;
    const auto length = std::max<int64_t>(1, static_cast<int64_t>(std::round(rate * presentationWindowSeconds)));
    {
        const juce::SpinLock::ScopedLockType lock(processor->pendingMidiLock);
        processor->pendingMidi.addEvent(juce::MidiMessage::noteOn(1, n, static_cast<juce::uint8>(127)), 0);
        processor->elapsedSamples.store(0, std::memory_order_release);
        processor->stopSamples.store(length, std::memory_order_release);
        processor->completed.store(false, std::memory_order_release);
        processor->completionNotified.store(false, std::memory_order_release);
        processor->playing.store(true, std::memory_order_release);
    }
    processor->watchForCompletion();
    toneWindowOpen = true;
    presentationsStarted.fetch_add(1);
}

void HearingTestFlowView::handleCompletion()
{
    if (getParentComponent() == nullptr || processor == nullptr)
        return;
    if (!processor->completed.exchange(false))
        return;
    processor->completionNotified.store(false, std::memory_order_release);
    if (readFlag(Ids::isTestActive))
        advanceCompletedPresentationCycle();
}

void HearingTestFlowView::advanceCompletedPresentationCycle()
{
    if (getParentComponent() == nullptr || processor == nullptr)
        return;
    presentationTick = windowTicks();
    incrementProgress();

    const int gap = pendingGapTicks;
    if (gap <= 0)
    {
        if (readFlag(Ids::isTestActive))
            incrementProgress();
        return;
    }
    pendingGapTicks = 0;
    timing.callAfterDelay(gap * 10, [safe = SafeView(this)] {
        if (safe != nullptr && safe->readFlag(Ids::isTestActive))
            safe->incrementProgress();
    });
}

void HearingTestFlowView::scheduleHeardResponseProcessingAfterRelease()
{
    timing.callAfterDelay(heardEvaluationDelayMs, [safe = SafeView(this)] {
        if (safe != nullptr && safe->processor != nullptr && safe->readFlag(Ids::isTestActive))
            safe->advanceCompletedPresentationCycle();
    });
}

void HearingTestFlowView::buttonClicked(juce::Button* button)
{
    if (button == &heardButton)
        handleHeardPress();
    else if (button == &successPartOneButton)
        showSuccessPartOne();
}

void HearingTestFlowView::handleHeardPress()
{
    if (processor == nullptr)
        return;
    sendNoteOff(clampSampleNumber());
    // Only a press inside an open window answers it; a second press before the evaluation, or a
    // press in the gap before the next tone, would be credited to the wrong presentation.
    if (!readFlag(Ids::isTestActive) || !toneWindowOpen)
        return;

    writePlain(Ids::heardButtonPressed, 1.0f);
    if (heardButton.getParentComponent() != nullptr)
        heardButton.setToggleState(true, juce::dontSendNotification);
    heardAnimationPhase = 1;
    heardAnimationStart = timing.nowSeconds();
    heardButtonScale = 1.0f;
    pendingGapTicks = gapTicksAfterHeard;
    presentationTick = windowTicks();
    toneWindowOpen = false;
    resetPresentationControl();
    scheduleHeardResponseProcessingAfterRelease();
}

// ---- part one done, the end of the test ------------------------------------------------------------------

void HearingTestFlowView::showSuccessPartOne()
{
    stop();
    openSuccessView(false);
}

void HearingTestFlowView::completePartOne()
{
    stop();
    updateProgressDisplay();
    openSuccessView(true);
}

void HearingTestFlowView::openSuccessView(bool setUpPartTwoWhenReady)
{
    if (successPartOneView == nullptr)
    {
        successPartOneView = std::make_unique<StandaloneSuccessPartOneView>(processor);
        addAndMakeVisible(*successPartOneView);
        // The listener starts part two with the play control: the test stays paused.
        successPartOneView->onPartTwoReady = [safe = SafeView(this), setUpPartTwoWhenReady] {
            if (safe == nullptr)
                return;
            if (safe->successPartOneView != nullptr)
                safe->successPartOneView->setVisible(false);
            if (!setUpPartTwoWhenReady)
                return;
            if (safe->processor != nullptr)
                if (auto* engine = safe->processor->getTestEngine())
                    engine->setupInitialTestState();
            safe->updateProgressBars();
        };
        successPartOneView->onTestConcluded = [safe = SafeView(this)](const juce::String& id) {
            if (safe == nullptr)
                return;
            if (safe->successPartOneView != nullptr)
                safe->successPartOneView->setVisible(false);
            if (id.isNotEmpty() && safe->onTestCompleted)
                safe->onTestCompleted(id);
        };
    }
    successPartOneView->setBounds(getLocalBounds());
    successPartOneView->setVisible(true);
    successPartOneView->toFront(setUpPartTwoWhenReady);
}

void HearingTestFlowView::concludeTest()
{
    stop();
    if (processor == nullptr)
        return;
    const bool hadEngine = processor->getTestEngine() != nullptr;
    HearingTestConcludeFlow::run(
        *processor, TestStepCode::finished,
        [safe = SafeView(this)](const juce::String& id) {
            if (safe != nullptr && safe->getParentComponent() != nullptr && id.isNotEmpty() && safe->onTestCompleted)
                safe->onTestCompleted(id);
        },
        [safe = SafeView(this), hadEngine] {
            if (safe != nullptr)
                safe->showError(
                    text(hadEngine ? "test_error_save_results_failed" : "test_error_engine_results_unavailable"));
        },
        timing.concludeDelayMs);
}

// ---- the timer and the press animation -----------------------------------------------------------------

void HearingTestFlowView::timerCallback()
{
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
    switch (heardAnimationPhase)
    {
        case 1:
            heardButtonScale = 1.0f + 0.28f * (float) juce::jlimit(0.0, 1.0, elapsed / 0.09);
            if (elapsed >= 0.09)
            {
                heardAnimationPhase = 2;
                heardAnimationStart = now;
                heardButtonScale = 1.28f;
            }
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
            heardButtonScale = 1.28f - 0.28f * (float) juce::jlimit(0.0, 1.0, elapsed / 0.115);
            if (elapsed >= 0.115)
            {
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
    juce::Component* top = this;
    while (top->getParentComponent() != nullptr)
        top = top->getParentComponent();
    return top;
}

bool HearingTestFlowView::pauseWithoutOutput()
{
    if (!outputAvailable || outputAvailable())
        return false;
    stop();
    showPausedLook();
    updateProgressDisplay();
    errorDialog.reset();
    errorDialog =
        TYCustomErrorDialog::show(topLevelForDialogs(), text("test_error_no_output_title"),
                                  text("test_error_no_output_message")
                                      .replace("{audio_settings}", text("top_bar_audio_settings_button").toUpperCase()),
                                  {}, 0, 0);
    if (errorDialog != nullptr && errorDialog->getParentComponent() != nullptr)
    {
        errorDialog->toFront(true);
        errorDialog->setAlwaysOnTop(true);
    }
    return true;
}

void HearingTestFlowView::showError(const juce::String& message)
{
    errorDialog.reset();
    errorDialog = TYCustomErrorDialog::show(topLevelForDialogs(), text("test_error_title"), message, {}, 0, 0);
    if (errorDialog != nullptr && errorDialog->getParentComponent() != nullptr)
    {
        errorDialog->toFront(true);
        errorDialog->grabKeyboardFocus();
        errorDialog->setAlwaysOnTop(true);
    }
}

// ---- position, bars and readouts -------------------------------------------------------------------------

void HearingTestFlowView::updateProgressDisplay()
{
    transportBar.setCenterToggleState(readFlag(Ids::isTestActive), juce::dontSendNotification);
    const bool partTwo = readFlag(Ids::isPartTwo);
    if (partTwo != progressShowsPartTwo)
    {
        progressShowsPartTwo = partTwo;
        updateProgressBars();
    }
}

void HearingTestFlowView::updateProgressBars()
{
    if (processor == nullptr)
        return;
    const int n = static_cast<int>(readPlain(Ids::currentFDSampleNum));
    const int f = static_cast<int>(readPlain(Ids::frequencySelectionIndex));
    const bool partTwo = n > 32;
    const int code = stepCodeFor(n, partTwo);
    const int segmentIndex = partTwo ? code - 6 : code - 1;
    const int current = std::max(segmentIndex, 1);

    std::vector<int> all;
    const auto matrix = Sounds::buildFDSampleDataMatrix();
    if (f >= 0 && f < static_cast<int>(matrix.size()))
    {
        const auto& row = matrix[static_cast<size_t>(f)];
        const size_t first = partTwo ? 33 : 0;
        const size_t last = partTwo ? row.size() : std::min<size_t>(33, row.size());
        for (size_t k = first; k < last; ++k)
        {
            const int hz = TestTwoFrequencies::extractFrequencyFromDisplayName(row[k].displayName.toStdString());
            if (hz > 0 && std::find(all.begin(), all.end(), hz) == all.end())
                all.push_back(hz);
        }
        std::sort(all.begin(), all.end());
    }

    std::vector<TestTwoFrequencies::SegmentInfo> segments;
    if (partTwo)
        segments = TestTwoFrequencies::getPartTwoSegments(f);
    else
        segments.assign(std::begin(partOneSegments), std::end(partOneSegments));

    const auto frequenciesOf = [&](int number) {
        for (const auto& segment : segments)
            if (segment.segment == number)
                return TestTwoFrequencies::getSegmentFrequenciesFromMatrix(segment, f);
        return std::vector<int>{};
    };

    std::vector<int> rightSegment, leftSegment, rightDone, leftDone;
    (current % 2 == 1 ? rightSegment : leftSegment) = frequenciesOf(current);
    for (int k = 1; k < segmentIndex; ++k)
        for (const int hz : frequenciesOf(k))
        {
            auto& done = k % 2 == 1 ? rightDone : leftDone;
            if (std::find(done.begin(), done.end(), hz) == done.end())
                done.push_back(hz);
        }

    const float leftFill = segmentIndex >= 3 ? 0.5f : 0.0f;
    const float rightFill = segmentIndex >= 4 ? 1.0f : (segmentIndex == 2 || segmentIndex == 3 ? 0.5f : 0.0f);

    const auto fill = [&](HorizontalHearingProgressComponent* bar, std::vector<int> segment, std::vector<int> done,
                          float progress) {
        if (bar == nullptr)
            return;
        bar->allFrequencies = all;
        bar->segmentFrequencies = std::move(segment);
        bar->completedFrequencies = std::move(done);
        bar->progress = progress;
        bar->repaint();
    };
    fill(leftProgressBar.get(), leftSegment, leftDone, leftFill);
    fill(rightProgressBar.get(), rightSegment, rightDone, rightFill);
}

void HearingTestFlowView::updateActiveDataLabels()
{
    if (processor == nullptr || processor->getTestEngine() == nullptr)
        return;
    auto* tree = testTree();
    const int n = static_cast<int>(readPlain(Ids::currentFDSampleNum));
    const int hz = static_cast<int>(readPlain(Ids::currentFrequency));
    const bool right = tree->getParameter(Ids::isRightEar) == nullptr || readFlag(Ids::isRightEar);
    const float db = readPlain(Ids::currentDb);
    const float maximum = readPlain(Ids::currentMaximumOutput);
    if (n == shownSampleNum && hz == shownFrequency && right == shownRightEar && std::abs(db - shownDb) < 0.01f
        && std::abs(maximum - shownMaximumOutput) < 0.01f)
        return;
    shownSampleNum = n;
    shownFrequency = hz;
    shownRightEar = right;
    shownDb = db;
    shownMaximumOutput = maximum;

    if (frequencyLabel.getParentComponent() != nullptr)
        frequencyLabel.setText(hz < 1 ? text("test_label_frequency_default") // before the first tone
                                      : text("test_label_frequency_hz").replace("{freq}", juce::String(hz)),
                               juce::dontSendNotification);
    if (earLabel.getParentComponent() != nullptr)
        earLabel.setText(text(right ? "test_label_ear_right" : "test_label_ear_left"), juce::dontSendNotification);
    if (levelLabel.getParentComponent() != nullptr)
        levelLabel.setText(text("test_label_current_db").replace("{db}", juce::String(db, 1)),
                           juce::dontSendNotification);
    updateSampleRateStatusLabel();
}
