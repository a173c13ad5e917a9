#include "engine/EvalHistory.h"

#include "engine/AdaptiveGainState.h"

#include <algorithm>

namespace onyr
{

void EvalHistory::append(const CapturePass& pass) noexcept
{
    for (int i = 0; i < pass.count; ++i)
    {
        if (count >= kCapacity)
        {
            ++dropped;
            continue;
        }
        records[count++] = pass.records[i];
    }
}

DeriveResult derive(const EvalHistory& history, CaptureRole role, ReplayLane lane, const CaptureConfig& config,
                    double sampleRate) noexcept
{
    DeriveResult result;
    AdaptiveGainState state;
    state.intervalMs = config.intervalMs;
    state.rampRateDbPerSec = config.rampRateDbPerSec;
    state.velocityFloor = config.velocityFloor;
    state.accelerationThreshold = config.accelerationThreshold;
    state.maximumGain = config.maximumGain;
    state.gateThreshold = config.gateThreshold;
    state.gateEnabled = config.gateEnabled;
    state.baselineMs = config.baselineMs;
    state.engagementThreshold = config.engagementThreshold;
    state.engagementSteps = std::max(config.engagementSteps, 1);
    state.stableSteps = std::max(config.stableSteps, 1);
    state.kneeFactor = std::clamp(config.kneeFactor, 0.0f, 1.0f);
    state.completionMode = config.completionMode;
    state.sampleRate = sampleRate;
    if (sampleRate > 0.0)
        state.samplesPerEvaluation = static_cast<int32_t>(config.intervalMs * sampleRate / 1000.0);
    if (role == CaptureRole::rampFromWarm)
    {
        state.phase = 1;
        state.baselineDone = true;
    }

    const int64_t n = std::min(history.count, EvalHistory::kCapacity);
    const EvalRecord* last = nullptr;
    for (int64_t i = 0; i < n; ++i)
    {
        const EvalRecord& r = history.records[i];
        if (r.role != role)
            continue;
        if (lane == ReplayLane::rms)
            state.evaluate(r.rmsIn, r.rmsOut, r.peak, r.gainReduction);
        else
            state.evaluate(r.loudnessIn, r.loudnessOut, r.peak, r.gainReduction);
        last = &r;
        if (state.phase == 2)
            break;
    }
    if (last != nullptr)
    {
        result.produced = true;
        result.completed = state.phase == 2;
        result.gain = result.gainCopy = state.gain;
        result.sessionId = last->sessionId;
        result.completionReason = state.completionReason;
    }
    return result;
}

} // namespace onyr
