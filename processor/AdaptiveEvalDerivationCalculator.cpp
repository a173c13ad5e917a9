#include "processor/AdaptiveEvalDerivationCalculator.h"

#include "engine/AdaptiveGainState.h"

#include <algorithm>

AdaptiveEvalCaptureConfig AdaptiveEvalCaptureConfig::fromFrame(const AdaptiveEvalCaptureFrame& frame)
{
    AdaptiveEvalCaptureConfig c;
    c.targetPercent = frame.targetPercent;
    c.evalIntervalMs = frame.evalIntervalMs;
    c.rampRateDbSec = frame.rampRateDbSec;
    c.velocityFloor = frame.velocityFloor;
    c.maxDriveDb = frame.maxDriveDb;
    c.peakThreshold = frame.peakThreshold;
    c.peakGate = frame.peakGate != 0;
    c.baselineMs = frame.baselineMs;
    c.accelThreshold = frame.accelThreshold;
    c.engagementEvals = frame.engagementEvals;
    c.engagementDb = frame.engagementDb;
    c.blend = frame.constantFactor;
    c.reserved = frame.reserved;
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

    AdaptiveGainState state;
    state.intervalMs = config.evalIntervalMs;
    state.rampRateDbPerSec = config.rampRateDbSec;
    state.velocityFloor = config.velocityFloor;
    state.accelerationThreshold = config.accelThreshold;
    state.maximumGain = config.maxDriveDb;
    state.gateThreshold = config.peakThreshold;
    state.gateEnabled = config.peakGate;
    state.baselineMs = config.baselineMs;
    state.engagementThreshold = config.engagementDb;
    state.engagementSteps = std::max(1, config.engagementEvals);
    state.stableSteps = std::max(1, state.stableSteps);
    state.kneeFactor = std::clamp(config.blend, 0.0f, 1.0f);
    if (sampleRate > 0.0)
        state.setSampleRate(sampleRate);
    state.reset();
    if (role == AdaptiveEvalCaptureRole::laneTwoRamp)
        state.phase = 1;

    const auto wanted = static_cast<uint8_t>(role);
    for (const auto& frame : frames)
    {
        if (frame.role != wanted)
            continue;
        result.evaluated = true;
        result.timeStamp = static_cast<double>(frame.captureClock);
        if (lane == AdaptiveEvalReplayLane::momentary)
            state.evaluate(frame.momentaryInput, frame.momentaryOutput, frame.drivenPeak, frame.blockGainReductionDb);
        else
            state.evaluate(frame.rmsInputDb, frame.rmsOutputDb, frame.drivenPeak, frame.blockGainReductionDb);
        if (state.phase == 2)
        {
            result.reachedHold = true;
            break;
        }
    }
    result.driveDb = state.gain;
    result.phase = state.phase;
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
