#pragma once
// The adaptive evaluation history: every evaluation of the shadow lanes, kept so that new
// settings can be replayed over it (derive) without re-running the audio.

#include "engine/AdaptiveGainState.h"

#include <cstdint>

namespace onyr
{

enum class CaptureRole : uint8_t
{
    none = 0,
    analysis = 1,
    rampFromWarm = 2,
    analysisFromWarm = 3
};

/** Which pair of levels a replay feeds: 0 RMS, anything else momentary loudness. */
enum class ReplayLane : int32_t
{
    rms = 0,
    loudness = 1
};

/** The settings in force when a record was taken. */
struct CaptureConfig
{
    float targetPercent = 1.0f;
    float intervalMs = 100.0f;
    float rampRateDbPerSec = 0.5f;
    float velocityFloor = 0.05f;
    float maximumGain = 12.0f;
    float gateThreshold = 1.0f;
    bool gateEnabled = true;
    float baselineMs = 5000.0f;
    float accelerationThreshold = 1.7f;
    int32_t engagementSteps = 3;
    float engagementThreshold = 0.1f;
    float weights[5] = {1.0f, 0.7f, 1.0f, 1.5f, 1.0f};
    int32_t stableSteps = 3;
    float kneeFactor = 0.3f;
    int32_t completionMode = 0;
};

struct EvalRecord
{
    int64_t sessionId = 0;
    int64_t samplePosition = 0;
    int32_t evaluationIndex = 0;
    CaptureRole role = CaptureRole::none;
    float rmsIn = -100.0f;
    float rmsOut = -100.0f;
    float loudnessIn = -100.0f;
    float loudnessOut = -100.0f;
    float peak = 0.0f;
    float gainReduction = 0.0f;
    float gainA = 0.0f;
    float gainB = 0.0f;
    CaptureConfig config;
};

/** A lane's pass: up to 64 records. */
struct CapturePass
{
    static constexpr int kCapacity = 64;
    int32_t count = 0;
    EvalRecord records[kCapacity];
};

struct EvalHistory
{
    static constexpr int64_t kCapacity = 65536;

    /** Appends a pass's records while room remains; the rest count as dropped. */
    void append(const CapturePass& pass) noexcept;

    int64_t count = 0;
    int64_t dropped = 0;
    bool clearPending = false;
    bool rederiveDone = false;
    float derivedScore = 0.0f;
    int64_t derivedSessionId = 0;
    int64_t lastDerivationCount = 0;
    bool laneRuns[3] = {};
    EvalRecord records[kCapacity];
};

struct DeriveResult
{
    bool produced = false;
    bool completed = false;
    float gain = 0.0f;
    float gainCopy = 0.0f;
    int64_t sessionId = 0;
    int32_t completionReason = 0;
};

/** The four values one recorded evaluation feeds the state machine. */
struct ReplayLevels
{
    float input = 0.0f;
    float output = 0.0f;
    float peak = 0.0f;
    float gainReduction = 0.0f;
};

/** A replay of recorded evaluations: a fresh state machine configured from the settings (at least
    one step where a count holds fewer, the knee factor within [0, 1]), started in the ramp for a
    lane that ramps from its warm state, then fed records in order until it completes. Every replay
    of the engine and of the processor's capture worker runs through it. */
class EvalReplay
{
public:
    EvalReplay(const CaptureConfig& config, bool rampFromWarm, double sampleRate) noexcept;

    /** Feeds, in order, each record that levelsOf takes (it fills the record's levels and returns
        true), stopping after the step that completes the state machine. Returns the last record
        fed, or nullptr when it took none. */
    template <typename Record, typename LevelsOf>
    const Record* feed(const Record* first, const Record* end, LevelsOf&& levelsOf) noexcept
    {
        const Record* last = nullptr;
        for (const Record* r = first; r != end; ++r)
        {
            ReplayLevels v;
            if (!levelsOf(*r, v))
                continue;
            state.evaluate(v.input, v.output, v.peak, v.gainReduction);
            last = r;
            if (completed())
                break;
        }
        return last;
    }

    bool completed() const noexcept { return state.phase == 2; }
    float gain() const noexcept { return state.gain; }
    int32_t phase() const noexcept { return state.phase; }
    int32_t completionReason() const noexcept { return state.completionReason; }

private:
    AdaptiveGainState state;
};

/** Replays the records of one role through a fresh state machine configured from config. */
DeriveResult derive(const EvalHistory& history, CaptureRole role, ReplayLane lane, const CaptureConfig& config,
                    double sampleRate) noexcept;

} // namespace onyr
