/*
 * Steps the drive upwards and decides when to stop, one evaluate call per interval. Phase 0 counts
 * peaks over the baseline, phase 1 raises the gain and follows the slope of output minus input,
 * and phase 2 holds the gain. The slope part runs before the phase is looked at, so it goes on
 * changing its fields after completion; the result fields therefore keep a copy from the moment of
 * stopping.
 */
#include "engine/AdaptiveGainState.h"

#include <cmath>

void AdaptiveGainState::setSampleRate(double rate)
{
    sampleRate = rate;
    recomputeSamplesPerEvaluation();
}

// 44100 Hz and 100 ms give 4410 samples; fractions are cut off.
void AdaptiveGainState::recomputeSamplesPerEvaluation()
{
    if (sampleRate > 0.0)
        samplesPerEvaluation = static_cast<int32_t>(sampleRate * static_cast<double>(intervalMs) / 1000.0);
}

void AdaptiveGainState::clearKnee()
{
    kneeFound = false;
    kneeCounter = 0;
    kneeArmed = false;
    kneeDepth = 0.0f;
    kneeLimit = 0.0f;
    stepsSinceKnee = 0;
}

void AdaptiveGainState::clearRamp()
{
    completionReason = 0;
    gain = 0.0f;
    previousDifference = 0.0f;
    stepCount = 0;
    tracking = false;
    engagementCounter = 0;
    trackingSteps = 0;
    stableCounter = 0;
    gainAtEngagement = 0.0f;
    previousVelocity = previousVelocityCopy = 0.0f;
    velocity = 0.0f;
    acceleration = 0.0f;
    step = 0.05f;
    minimumAcceleration = 0.0f;
    clearKnee();
}

void AdaptiveGainState::reset()
{
    phase = 0;
    clearRamp();
    lastStepInvalid = false;
    hadValidStep = false;
    resultMinimumAcceleration = 0.0f;
    resultKneeFound = false;
    resultKneeDepth = 0.0f;
    resultVelocity = 0.0f;
    resultAcceleration = 0.0f;
    baselineCount = 0;
    baselineMaximum = 0.0f;
    baselineAboveCount = 0;
    baselineDone = false;
    gateOpen = false;
    gateTripped = false;
    lastGainReduction = 0.0f;
    sampleCounter = 0;
    recomputeSamplesPerEvaluation();
}

// Copies the measurements to the result fields before clearing them, so the order matters. The
// gain is left where it stopped. Reasons are 1 for the velocity floor, 2 for the knee and 3 for
// the maximum gain.
void AdaptiveGainState::enterComplete(int32_t reason)
{
    phase = 2;
    completionReason = reason;
    resultMinimumAcceleration = minimumAcceleration;
    resultKneeFound = kneeFound;
    resultKneeDepth = kneeDepth;
    resultVelocity = velocity;
    resultAcceleration = acceleration;
    minimumAcceleration = 0.0f;
    clearKnee();
    stableCounter = 0;
    previousVelocity = previousVelocityCopy = 0.0f;
    velocity = 0.0f;
    acceleration = 0.0f;
}

void AdaptiveGainState::evaluate(float x, float y, float z, float w)
{
    lastGainReduction = w;
    // Input that is not a number, infinite or under -30 dB pauses the machine: neither the gain
    // nor the step counters move.
    if (std::isnan(x) || x < -30.0f || std::isinf(x))
    {
        lastStepInvalid = true;
        if (phase == 2 && stepCount >= 1 && !hadValidStep)
        {
            // A result reached without one valid step is dropped: the ramp starts again.
            phase = 1;
            clearRamp();
        }
        return;
    }
    lastStepInvalid = false;
    hadValidStep = true;
    const float d = y - x;

    // Slope of the level difference per dB of drive, smoothed, and its change.
    if (tracking && trackingSteps > 1 && step > 0.001f)
    {
        // The gain rose by step since the last valid evaluation, so this is dB of level difference
        // per dB of drive. Slopes start with the third evaluation after engagement.
        const float v = (d - previousDifference) / step;
        velocity = 0.3f * v + 0.7f * velocity;
        acceleration = velocity - previousVelocity;
        previousVelocity = previousVelocityCopy = velocity;
    }
    previousDifference = d;
    if (tracking && trackingSteps >= 16)
    {
        if (acceleration < minimumAcceleration)
        {
            minimumAcceleration = acceleration;
            kneeCounter = 0;
        }
        else if (!kneeFound && minimumAcceleration < -accelerationThreshold
                 && acceleration > minimumAcceleration + accelerationThreshold)
        {
            // The post-increment makes the sixth matching evaluation the deciding one; they need
            // not be consecutive, but a new minimum starts the count again. With a threshold of
            // 1.7 and a minimum of -2.5, accelerations above -0.8 count. The depth becomes 2.5 and
            // the limit 2.5 x 0.3 = 0.75.
            if (kneeCounter++ >= 5)
            {
                kneeFound = true;
                kneeArmed = true;
                kneeDepth = std::fabs(minimumAcceleration);
                kneeLimit = kneeDepth * kneeFactor;
                stepsSinceKnee = 0;
            }
        }
    }

    if (phase == 0)
    {
        ++baselineCount;
        if (z > baselineMaximum)
            baselineMaximum = z;
        if (z >= gateThreshold)
            ++baselineAboveCount;
        // 5000 ms / 100 ms is 50 evaluations. The gate opens when more than 30 % reached the
        // threshold, so 16 of 50 open it and 15 don't.
        if (baselineCount >= static_cast<int32_t>(baselineMs / intervalMs))
        {
            baselineDone = true;
            if (static_cast<float>(baselineAboveCount) / static_cast<float>(baselineCount) > 0.3f && gateEnabled)
            {
                gateOpen = true;
                gateTripped = true;
            }
            phase = 1;
        }
        return;
    }
    if (phase != 1)
        return;

    ++stepCount;
    bool tracked = false;
    if (tracking)
    {
        ++trackingSteps;
        tracked = true;
    }
    else if (w > 0.0f && w >= engagementThreshold)
    {
        // Engagement needs consecutive evaluations with enough gain reduction, because the else
        // branch below resets the counter. The slope state is cleared so that nothing measured
        // before engagement counts.
        if (++engagementCounter >= engagementSteps)
        {
            tracking = true;
            gainAtEngagement = gain;
            trackingSteps = 0;
            stableCounter = 0;
            minimumAcceleration = 0.0f;
            clearKnee();
            previousVelocity = previousVelocityCopy = 0.0f;
            velocity = 0.0f;
            acceleration = 0.0f;
            previousDifference = d;
            tracked = true;
        }
    }
    else
    {
        engagementCounter = 0;
    }

    if (gateEnabled)
    {
        if (z < gateThreshold)
            gateOpen = false;
        else if (!gateOpen)
        {
            gateOpen = true;
            gateTripped = true;
        }
    }

    bool kneeStop = false;
    bool stableStop = false;
    // The stop tests wait for 16 tracked evaluations, and the velocity must then stay under its
    // floor for stableSteps evaluations in a row.
    if (tracked && trackingSteps >= 16)
    {
        kneeStop = kneeArmed && stepsSinceKnee++ >= 0 && kneeDepth > 0.0f && std::fabs(acceleration) <= kneeLimit;
        if (std::fabs(velocity) < velocityFloor)
            ++stableCounter;
        else
            stableCounter = 0;
        stableStop = stableCounter >= stableSteps;
    }

    if (completionMode == 0 && kneeStop)
        enterComplete(2);
    else if (completionMode == 1 && stableStop)
        enterComplete(1);
    else
    {
        // 0.5 dB/s over 100 ms is 0.05 dB, so 12 dB takes about 240 evaluations, or 24 s. An
        // evaluation that stops at the knee or the floor adds no step.
        step = rampRateDbPerSec * intervalMs / 1000.0f;
        gain = std::fmin(gain + step, maximumGain);
        if (gain >= maximumGain)
            enterComplete(3);
    }
}
