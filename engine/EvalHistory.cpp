#include "engine/EvalHistory.h"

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

EvalReplay::EvalReplay(const CaptureConfig& config, bool rampFromWarm, double sampleRate) noexcept
{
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
    state.setSampleRate(sampleRate); // the samples per evaluation only for a positive rate
    if (rampFromWarm)
    {
        state.phase = 1;
        state.baselineDone = true;
    }
}

DeriveResult derive(const EvalHistory& history, CaptureRole role, ReplayLane lane, const CaptureConfig& config,
                    double sampleRate) noexcept
{
    EvalReplay replay(config, role == CaptureRole::rampFromWarm, sampleRate);
    const EvalRecord* first = history.records;
    const EvalRecord* last =
        replay.feed(first, first + std::min(history.count, EvalHistory::kCapacity),
                    [role, lane](const EvalRecord& r, ReplayLevels& v) {
                        if (r.role != role)
                            return false;
                        v = lane == ReplayLane::rms
                                ? ReplayLevels{r.rmsIn, r.rmsOut, r.peak, r.gainReduction}
                                : ReplayLevels{r.loudnessIn, r.loudnessOut, r.peak, r.gainReduction};
                        return true;
                    });
    DeriveResult result;
    if (last != nullptr)
    {
        result.produced = true;
        result.completed = replay.completed();
        result.gain = result.gainCopy = replay.gain();
        result.sessionId = last->sessionId;
        result.completionReason = replay.completionReason();
    }
    return result;
}

} // namespace onyr
