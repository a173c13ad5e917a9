#pragma once
// Replays recorded adaptive-drive evaluation frames through a fresh AdaptiveGainState, so a
// changed derivation setting takes effect without analysing the music again.

#include "processor/chain/OnyrLimiterShadowProcessor.h"

#include <cstdint>
#include <vector>

using AdaptiveEvalCaptureFrame = OnyrLimiterShadowProcessor::AdaptiveEvalCaptureFrame;
using AdaptiveEvalCaptureRole = OnyrLimiterShadowProcessor::AdaptiveEvalCaptureRole;

/** Which level pair of a frame is replayed: 0 the RMS pair, 1 the momentary pair. */
enum class AdaptiveEvalReplayLane : uint8_t
{
    rms = 0,
    momentary = 1
};

/** The adaptive-drive settings a replay runs with; taken from a frame, then overridden. */
struct AdaptiveEvalCaptureConfig
{
    float targetPercent = 1.0f;
    float evalIntervalMs = 50.0f;
    float rampRateDbSec = 0.5f;
    float velocityFloor = 0.0f;
    float maxDriveDb = 12.0f;
    float peakThreshold = 1.0f;
    bool peakGate = true;
    float baselineMs = 5000.0f;
    float accelThreshold = 1.7f;
    int32_t engagementEvals = 3;
    float engagementDb = 0.1f;
    float blend = 0.3f;
    float weights[5] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f}; // A1 momentary, B RMS, B momentary, C RMS, C momentary
    uint32_t reserved = 0;

    static AdaptiveEvalCaptureConfig fromFrame(const AdaptiveEvalCaptureFrame& frame);
};

class AdaptiveEvalDerivationCalculator
{
public:
    struct Derivation
    {
        bool evaluated = false;
        bool reachedHold = false;
        float driveDb = 0.0f;
        double timeStamp = 0.0;
        int32_t phase = 0;
    };

    /** (Σ wᵢ·vᵢ) / max(Σ wᵢ, 0.0001) over the five lane values, each weight clamped to [0, 2]. */
    static float weightedScore(const float values[5], const float weights[5]);

    /** Replays the frames of one role; stops at the first step that reaches the holding phase. */
    static Derivation derive(const std::vector<AdaptiveEvalCaptureFrame>& frames, AdaptiveEvalCaptureRole role,
                             AdaptiveEvalReplayLane lane, const AdaptiveEvalCaptureConfig& config, double sampleRate);
};
