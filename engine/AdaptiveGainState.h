#pragma once
// The adaptive-drive state machine: a baseline, then a drive ramp that watches how the output
// level follows the input per dB of added drive, stopping at a knee, a velocity floor or the
// maximum drive. Shared by the engine's shadow lanes and the in-processor chain.

#include <cstdint>

class AdaptiveGainState
{
public:
    /** One evaluation step: input level, output level (dB), linear peak and gain reduction (dB). */
    void evaluate(float inputLevel, float outputLevel, float peak, float gainReduction);
    /** Clears the run state; settings and sample rate are kept. */
    void reset();
    /** Sets the rate and recomputes the samples per evaluation. */
    void setSampleRate(double rate);
    /** (int)(sample rate × interval / 1000) when the rate is positive; unchanged otherwise. */
    void recomputeSamplesPerEvaluation();

    // State
    int32_t phase = 0; // 0 baseline, 1 ramp, 2 complete
    int32_t completionReason = 0;
    float gain = 0.0f;
    float previousDifference = 0.0f;
    float previousVelocity = 0.0f;
    float previousVelocityCopy = 0.0f;
    float velocity = 0.0f;
    float acceleration = 0.0f;
    float step = 0.05f;
    float minimumAcceleration = 0.0f;
    bool kneeFound = false;
    int32_t kneeCounter = 0;
    bool kneeArmed = false;
    float kneeDepth = 0.0f;
    float kneeLimit = 0.0f;
    int32_t stepsSinceKnee = 0;
    bool lastStepInvalid = false;
    bool hadValidStep = false;
    float resultMinimumAcceleration = 0.0f;
    bool resultKneeFound = false;
    float resultKneeDepth = 0.0f;
    float resultVelocity = 0.0f;
    float resultAcceleration = 0.0f;
    double sampleRate = 0.0;
    int32_t sampleCounter = 0;
    int32_t samplesPerEvaluation = 4410;
    int32_t stepCount = 0;
    int32_t baselineCount = 0;
    float baselineMaximum = 0.0f;
    int32_t baselineAboveCount = 0;
    bool baselineDone = false;
    bool gateOpen = false;
    bool gateTripped = false;
    bool tracking = false;
    int32_t engagementCounter = 0;
    int32_t trackingSteps = 0;
    int32_t stableCounter = 0;
    float gainAtEngagement = 0.0f;
    float lastGainReduction = 0.0f;

    // Settings (kept by reset)
    float intervalMs = 100.0f;
    float rampRateDbPerSec = 0.5f;
    float velocityFloor = 0.05f;
    float accelerationThreshold = 1.7f;
    float maximumGain = 12.0f;
    float gateThreshold = 1.0f;
    bool gateEnabled = true;
    float baselineMs = 5000.0f;
    float engagementThreshold = 0.1f;
    int32_t engagementSteps = 3;
    int32_t stableSteps = 3;
    float kneeFactor = 0.3f;
    int32_t completionMode = 0; // 0 stop at the knee, 1 stop at the velocity floor

private:
    void clearKnee();
    /** Clears the ramp's run state: the drive, the engagement, the slope tracking and the knee. */
    void clearRamp();
    void enterComplete(int32_t reason);
};
