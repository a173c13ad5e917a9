// The processor's side of adaptive drive: the capture worker's start and the commit that folds
// the measured adaptive drive into the "drive" parameter.

#include "processor/ONYRLimiterAudioProcessor.h"

#include "processor/host/OnyrPortEngine.h"

#include <cmath>

void ONYRLimiterAudioProcessor::startAdaptiveEvalCaptureWorker()
{
    if (captureWorker == nullptr)
    {
        AdaptiveEvalCaptureWorker::Sources sources;
        for (size_t i = 0; i < 3; ++i)
            sources.lanes[i] = shadowLanes[i].get();
        sources.committedEpoch = [this] { return committedEpoch.load(); };
        sources.analysisActive = [this] { return isAdaptiveAnalysisActive(); };
        sources.captureEffectiveSnapshot = [this](MultibandParameterSnapshot& out) { captureEffectiveSnapshot(out); };
        sources.sampleRate = [this] { return preparedSampleRate.load(); };
        // A score derived again from the recorded frames takes effect at the next block.
        sources.derivationPublished = [this](float score) { requestAdaptiveDriveReapply(score); };
        captureWorker = std::make_unique<AdaptiveEvalCaptureWorker>(std::move(sources));
    }
    captureWorker->start();
}

bool ONYRLimiterAudioProcessor::commitAdaptiveDriveToDriveParameter()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr || !mm->isThisTheMessageThread())
        return false;
    auto* drive = dynamic_cast<juce::RangedAudioParameter*>(parameters.getParameter("drive"));
    auto* leveling = parameters.getParameter("inputLevelingEnabled");
    if (drive == nullptr || leveling == nullptr)
        return false;

    const float added = juce::jmax(adaptiveDriveDb.load(), 0.0f);
    const float current = drive->convertFrom0to1(drive->getValue());
    const float target = juce::jlimit(0.0f, 20.0f, current + added);
    const float change = std::abs(target - current);
    const bool levelingOn = leveling->getValue() > 0.5f;

    if ((change > 0.0001f || levelingOn || added > 0.0001f) && stateRestoreDepth < 1)
    {
        if (pendingHistoryLabel.isEmpty())
            pendingHistoryLabel = "Commit adaptive drive";
        triggerAsyncUpdate();
    }
    if (change > 0.0001f)
        drive->setValueNotifyingHost(drive->convertTo0to1(target));

    adaptiveDriveDb.store(0.0f);
    adaptiveDriveDisplayDb.store(0.0f);
    adaptiveScoreDb.store(0.0f);
    committedEpoch.store(0);

    if (levelingOn)
        leveling->setValueNotifyingHost(0.0f);
    meteringResetRequested.store(true, std::memory_order_release);
    if (portEngine != nullptr)
        portEngine->bridge.requestAdaptiveRestart(true);
    return true;
}

void ONYRLimiterAudioProcessor::requestAdaptiveReset()
{
    meteringResetRequested.store(true, std::memory_order_release);
    if (portEngine != nullptr)
        portEngine->bridge.requestAdaptiveRestart(false);
}
