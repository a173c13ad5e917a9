#pragma once
// The engine's changes that would otherwise step at a call boundary, made smooth: a gain that
// changed between calls ramps, a stage switched on or off (hearing correction, crossfeed, post-DSP
// EQ) crossfades between its input and its output, a new stereo mode of the hearing correction
// crossfades through the uncorrected signal, entering the bypass crossfades to the time-aligned dry
// signal, and a new limiter type bridges the look-ahead its reset empties with the old type's last
// gain. Every fade ends exactly on the value the change asked for (a weight of exactly 0 or 1, a
// gain factor of exactly 1), so the steady state after it is the one without fades, bit for bit.

#include "engine/onyr_dsp.h"

typedef struct onyr_dsp_state onyr_dsp_state;

#include <cstdint>

namespace onyr
{

/** A weight that moves linearly to 0 or 1 by one step per sample. */
struct FadeWeight
{
    float value = 1.0f;
    float target = 1.0f;
    float step = 0.0f;

    bool moving() const noexcept { return value != target; }
    /** Heads for target (0 or 1) over length samples from wherever the weight stands. */
    void headFor(float newTarget, int length) noexcept;
    /** The weights of n samples (a raised cosine of the position after i + 1 steps); ends
        exactly on the target. */
    void advance(float* weights, int n) noexcept;
};

/** A gain factor that ramps to exactly 1 after the gain it compensates changed. */
struct GainRamp
{
    float factor = 1.0f;
    float step = 0.0f;
    int32_t remaining = 0;
    float lastGain = -1.0f; // the gain of the last call; below 0 before the first

    /** The call's gain: a change starts a ramp (from the level heard so far) over length samples. */
    void follow(float gain, int length) noexcept;
    /** Scales n samples of both channels while a ramp runs. */
    void apply(float* left, float* right, int n) noexcept;
};

/** The old limiter type's bridge over the look-ahead its reset emptied: the input delayed by the
    old look-ahead, with the old type's last gain, until the new type's output has come through. */
struct LimiterBridge
{
    static constexpr int capacity = 4096;
    bool active = false;
    int32_t delay = 0;    // the old look-ahead
    int32_t waitFor = 0;  // samples until the new type's output starts
    int32_t position = 0; // samples since the change
    int32_t readIndex = 0;
    float gain[2] = {1.0f, 1.0f};
    FadeWeight toNew;
    float ring[2][capacity] = {};
};

struct SwitchFades
{
    GainRamp gain;
    FadeWeight correction, crossfeed, postDsp, bypass; // bypass: the dry signal's weight
    bool stageOn[3] = {false, false, false};           // correction, crossfeed, post-DSP as last run
    bool started = false;                              // the first call has set the states
    int32_t stereoMode = -1;                           // the hearing correction's routing in use
    bool stereoModePending = false;
    int32_t stereoModeInstalls = 0;  // the install counter when it was asked for
    int32_t stereoModeWaited = 0;    // samples the correction has waited at its input
    bool limiterTypeChanged = false; // a type change asked for the reset just served
    LimiterBridge limiter;
    float weights[ONYR_DSP_MAX_BLOCK] = {};
    float dryLeft[ONYR_DSP_MAX_BLOCK] = {};
    float dryRight[ONYR_DSP_MAX_BLOCK] = {};

    /** Samples of the stage and bypass fades at a rate (a few milliseconds). */
    static int fadeLength(double sampleRate) noexcept;
    /** Samples of the gain ramp for a call of n samples: the call, at least a few milliseconds. */
    static int rampLength(double sampleRate, int n) noexcept;

    /** Mixes n samples of both channels: out = dry + (out - dry) * w. */
    static void mix(float* left, float* right, const float* dryL, const float* dryR, const float* w, int n) noexcept;
};

// The engine's calls into the fades (onyr_dsp_process), in their order in a call.

/** First in a call: sets the fades from the first call's settings (nothing fades at the start). */
void beginSwitchFades(onyr_dsp_state* s, bool bypassWanted) noexcept;
/** Whether this call outputs only the dry signal. While the bypass is asked for and the dry signal
    has not taken over, the call keeps processing and crossfades to it (endBypassFade); leaving the
    bypass before it took over crossfades back. A call that leaves a full bypass takes the hold and
    fade of the un-bypass instead. */
bool bypassTakesOver(onyr_dsp_state* s, bool wanted) noexcept;
/** The hearing correction's stereo mode for this call: a new one waits until the correction has
    crossfaded to its input and the design for the new mode has come (at most a second), then takes
    over with that design and cleared filter states, and the correction crossfades back in. */
int correctionStereoMode(onyr_dsp_state* s, int requested, int n) noexcept;
/** Whether a stage's output is heard in this call (before beginStageFade): switched on, or
    still fading out after it was switched off. */
bool stageHeard(const onyr_dsp_state* s, int stage, bool on) noexcept;
/** Before a stage (0 hearing correction, 1 crossfeed, 2 post-DSP EQ): true when it runs in this
    call, switched on or still fading; while it fades its input is kept. */
bool beginStageFade(onyr_dsp_state* s, int stage, bool on, const float* left, const float* right, int n) noexcept;
/** After the stage ran: its output crossfades with its input while it fades. */
void endStageFade(onyr_dsp_state* s, int stage, float* left, float* right, int n) noexcept;
/** Serving a reset that a new limiter type asked for, before it empties the look-ahead. */
void captureLimiterBridge(onyr_dsp_state* s) noexcept;
/** Around the limiter: its input kept, then its output crossfaded from the bridge. */
void beginLimiterBridge(onyr_dsp_state* s, const float* left, const float* right, int n) noexcept;
void endLimiterBridge(onyr_dsp_state* s, float* left, float* right, int n) noexcept;
/** The processed signal after the last stage: the gain ramp. */
void rampGain(onyr_dsp_state* s, float* left, float* right, int n) noexcept;
/** Last before the un-bypass fade: the crossfade to or from the dry signal while the bypass fades. */
void endBypassFade(onyr_dsp_state* s, float* left, float* right, int n) noexcept;

} // namespace onyr
