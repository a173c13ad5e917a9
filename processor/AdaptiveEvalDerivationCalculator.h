#pragma once
// Replays recorded adaptive-drive evaluation frames through a fresh AdaptiveGainState, so a
// changed derivation setting takes effect without analysing the music again. The replay is the
// engine's (onyr::EvalReplay); this is its side for the frames the shadow lanes capture.

#include "engine/EvalHistory.h"
#include "processor/chain/OnyrLimiterShadowProcessor.h"

#include <cstdint>
#include <vector>

using AdaptiveEvalCaptureFrame = OnyrLimiterShadowProcessor::AdaptiveEvalCaptureFrame;
using AdaptiveEvalCaptureRole = OnyrLimiterShadowProcessor::AdaptiveEvalCaptureRole;

/** Which level pair of a frame is replayed: the RMS pair or the momentary-loudness pair. */
using AdaptiveEvalReplayLane = onyr::ReplayLane;

/** The adaptive-drive settings a replay runs with: the engine's record, taken from a frame
    (configOf), then overridden. */
using AdaptiveEvalCaptureConfig = onyr::CaptureConfig;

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

    /** The settings a frame was captured with (the stable-step count and the completion mode keep
        their defaults). */
    static AdaptiveEvalCaptureConfig configOf(const AdaptiveEvalCaptureFrame& frame);

    /** (Σ wᵢ·vᵢ) / max(Σ wᵢ, 0.0001) over the five lane values, each weight clamped to [0, 2]. */
    static float weightedScore(const float values[5], const float weights[5]);

    /** Replays the frames of one role; stops at the first step that reaches the holding phase. */
    static Derivation derive(const std::vector<AdaptiveEvalCaptureFrame>& frames, AdaptiveEvalCaptureRole role,
                             AdaptiveEvalReplayLane lane, const AdaptiveEvalCaptureConfig& config, double sampleRate);
};
