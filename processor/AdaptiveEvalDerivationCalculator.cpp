#include "processor/AdaptiveEvalDerivationCalculator.h"

#include <algorithm>

AdaptiveEvalCaptureConfig AdaptiveEvalDerivationCalculator::configOf(const AdaptiveEvalCaptureFrame& frame)
{
    AdaptiveEvalCaptureConfig c;
    c.targetPercent = frame.targetPercent;
    c.intervalMs = frame.evalIntervalMs;
    c.rampRateDbPerSec = frame.rampRateDbSec;
    c.velocityFloor = frame.velocityFloor;
    c.maximumGain = frame.maxDriveDb;
    c.gateThreshold = frame.peakThreshold;
    c.gateEnabled = frame.peakGate != 0;
    c.baselineMs = frame.baselineMs;
    c.accelerationThreshold = frame.accelThreshold;
    c.engagementSteps = frame.engagementEvals;
    c.engagementThreshold = frame.engagementDb;
    c.kneeFactor = frame.constantFactor;
    return c;
}

AdaptiveEvalDerivationCalculator::Derivation
AdaptiveEvalDerivationCalculator::derive(const std::vector<AdaptiveEvalCaptureFrame>& frames,
                                         AdaptiveEvalCaptureRole role, AdaptiveEvalReplayLane lane,
                                         const AdaptiveEvalCaptureConfig& config, double sampleRate)
{
    Derivation result;
    if (frames.empty())
        return result;

    onyr::EvalReplay replay(config, role == AdaptiveEvalCaptureRole::laneTwoRamp, sampleRate);
    const auto wanted = static_cast<uint8_t>(role);
    const AdaptiveEvalCaptureFrame* last = replay.feed(
        frames.data(), frames.data() + frames.size(),
        [wanted, lane](const AdaptiveEvalCaptureFrame& f, onyr::ReplayLevels& v) {
            if (f.role != wanted)
                return false;
            v = lane == onyr::ReplayLane::rms
                    ? onyr::ReplayLevels{f.rmsInputDb, f.rmsOutputDb, f.drivenPeak, f.blockGainReductionDb}
                    : onyr::ReplayLevels{f.momentaryInput, f.momentaryOutput, f.drivenPeak, f.blockGainReductionDb};
            return true;
        });
    if (last != nullptr)
    {
        result.evaluated = true;
        result.reachedHold = replay.completed();
        result.timeStamp = static_cast<double>(last->captureClock);
    }
    result.driveDb = replay.gain();
    result.phase = replay.phase();
    return result;
}

float AdaptiveEvalDerivationCalculator::weightedScore(const float values[5], const float weights[5])
{
    float sum = 0.0f, total = 0.0f;
    for (int i = 0; i < 5; ++i)
    {
        const float w = std::clamp(weights[i], 0.0f, 2.0f);
        sum += w * values[i];
        total += w;
    }
    return sum / std::max(total, 0.0001f);
}
