#pragma once
// C interface of the DSP engine. One zeroed state record holds everything the engine needs; the
// entry points never allocate, lock, wait or call the system.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct onyr_dsp_state onyr_dsp_state;

enum
{
    ONYR_DSP_MAX_BLOCK = 8192,
    ONYR_DSP_MAX_CHANNELS = 2,
    ONYR_DSP_RING_SIZE = 8192,
    ONYR_DSP_FIR_SLOTS = 4,
    ONYR_DSP_MAX_FIR_TAPS = 65536,
    ONYR_DSP_MAX_DRY_DELAY = 76644,
    ONYR_DSP_SOS_SECTIONS = 31,
    ONYR_DSP_SOS_COEFFS = 93
};

/** Ring event kinds. An initial value is a parameter value loaded into a fresh state: it is
    applied as a parameter event is, but it is no change, so it starts no settling transition and
    requests no reset. */
enum
{
    ONYR_EVENT_PARAM = 0,
    ONYR_EVENT_ROUTER = 1,
    ONYR_EVENT_COMMAND = 2,
    ONYR_EVENT_PARAM_INITIAL = 3
};

/** Engine commands (ring kind 2). */
enum
{
    ONYR_CMD_REEVALUATE = 0,
    ONYR_CMD_RESET_RUNTIME = 1,
    ONYR_CMD_CROSSFEED_REPREPARE = 2,
    ONYR_CMD_RESET_REQUEST = 3
};

/** Selects a filter stage: its SOS mailbox, FIR slot bank and FIR stage. */
typedef enum onyr_dsp_sos_stage
{
    ONYR_DSP_STAGE_HEARING_CORRECTION = 0,
    ONYR_DSP_STAGE_POST_DSP = 1
} onyr_dsp_sos_stage;

/** A second-order-section set: 31 sections per channel, coefficient k of section j at k*31 + j. */
typedef struct onyr_dsp_sos_coeffs
{
    double sampleRate;
    double b0[ONYR_DSP_SOS_COEFFS];
    double a0[ONYR_DSP_SOS_COEFFS];
    double b1[ONYR_DSP_SOS_COEFFS];
    double a1[ONYR_DSP_SOS_COEFFS];
} onyr_dsp_sos_coeffs;

/** A stereo FIR response as onyr_dsp_set_fir takes it. */
typedef struct onyr_dsp_fir_response
{
    double sampleRate;
    int32_t tapCount;
    int32_t latency;
    int32_t designTagA;
    int32_t designTagB;
    float left[ONYR_DSP_MAX_FIR_TAPS];
    float right[ONYR_DSP_MAX_FIR_TAPS];
} onyr_dsp_fir_response;

/** The flattened macro router handed to the engine. */
enum
{
    ONYR_ROUTER_KNOBS = 4,
    ONYR_ROUTER_TOGGLES = 2,
    ONYR_ROUTER_SLOTS = 24,
    ONYR_ROUTER_BREAKPOINTS = 16
};

typedef struct onyr_dsp_macro_breakpoint
{
    float x;
    float y;
    int32_t shape; /* 1 linear, 0 Catmull-Rom */
} onyr_dsp_macro_breakpoint;

typedef struct onyr_dsp_macro_slot
{
    int32_t parameterIndex; /* engine row, -1 unassigned */
    int32_t enabled;
    int32_t breakpointCount;
    onyr_dsp_macro_breakpoint breakpoints[ONYR_ROUTER_BREAKPOINTS];
} onyr_dsp_macro_slot;

typedef struct onyr_dsp_macro_router
{
    onyr_dsp_macro_slot knobSlots[ONYR_ROUTER_KNOBS * ONYR_ROUTER_SLOTS];
    int32_t bipolar[ONYR_ROUTER_KNOBS];
    onyr_dsp_macro_slot toggleSlots[ONYR_ROUTER_TOGGLES * ONYR_ROUTER_SLOTS];
} onyr_dsp_macro_router;

/** One-byte flags written by the host before every processing call. hostBypass: the host bypasses
    the plug-in, which the engine treats as its own bypass. */
typedef struct onyr_dsp_block_control
{
    uint8_t demoTrim;
    uint8_t offline;
    uint8_t simplePin;
    uint8_t bypassOffline;
    uint8_t limiterGate;
    uint8_t crossfeedGate;
    uint8_t postDspGate;
    uint8_t fastMath;
    uint8_t hostBypass;
} onyr_dsp_block_control;

/** Comparison of the engine's output with shadow lane A over one call. */
typedef struct onyr_dsp_lane_comparison
{
    int32_t present;
    int32_t inputLevelingEnabled;
    int32_t laneParametersValid;
    int32_t sampleCount;
    float inputPeak;
    float enginePeak;
    float lanePeak;
    float maxDifference;
    float rmsDifference;
} onyr_dsp_lane_comparison;

/** Filled at the end of every processing call. */
typedef struct onyr_dsp_block_meters
{
    int32_t frames;
    const float* gainCurveLeft;
    const float* gainCurveRight;
    float publishedDrive;
    float reserved0;
    float reserved1;
    float constant;
    float liveGain;
    float laneAGainB, laneAAccelA, laneAAccelB;
    float laneBGainA, laneBGainB, laneBAccelA, laneBAccelB;
    float laneCGainA, laneCGainB, laneCAccelA, laneCAccelB;
    int32_t resultPulse;
    int32_t status;
    int32_t reserved2;
    int32_t derivationCode;
    int32_t running;
    int32_t laneBWarming;
    int32_t laneBRamping;
    int32_t laneBSteps;
    int32_t busy;
    const float* outputLeft;
    const float* outputRight;
    int32_t engineBypassed;
} onyr_dsp_block_meters;

/** Runs the signal chain over min(frames, maximum block) frames. Audio thread only. */
void onyr_dsp_process(onyr_dsp_state* state, const float* const* input, float* const* output, int frames);

/** Passes the dry signal delayed by the host latency. It takes the queued events and filter
    installs first, so the delay follows the current settings while the host bypasses the engine;
    no stage runs. Audio thread only. */
void onyr_dsp_process_bypassed(onyr_dsp_state* state, const float* const* input, float* const* output, int frames);

/** Takes what waits for the next call (queued values, the router, the filter designs) without
    processing audio, as the next call would, so that the state's latency follows them; a FIR
    stage that has played nothing since initialisation starts with its design at once. The caller
    holds the audio thread off. */
void onyr_dsp_settle(onyr_dsp_state* state);

/** Installs a FIR response into a stage's slot bank. Install thread only. */
void onyr_dsp_set_fir(onyr_dsp_state* state, onyr_dsp_sos_stage stage, const onyr_dsp_fir_response* response);

/** Publishes a router record: 0 done, -1 not ready or null, -2 ring full. */
int onyr_dsp_set_macro_router(onyr_dsp_state* state, const onyr_dsp_macro_router* record);

#ifdef __cplusplus
}
#endif
