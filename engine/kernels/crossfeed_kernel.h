#pragma once

/*
 * Crossfeed: each headphone channel is blended with a low-passed, attenuated copy of the other
 * channel so that stereo sounds more like loudspeakers.
 *
 * One call processes one stereo chunk of 1 to CROSSFEED_MAX_ROWS frames (channel-major: all left
 * frames, then all right frames) in double precision. Per call the input is delayed by one
 * sample, the input gain applied, the signal optionally raised to 176.4/192 kHz, each channel run
 * through a high-shelf "direct" path and the opposite channel through a low-pass "cross" path,
 * the paths summed, mid and side gains applied, wet and dry mixed, the signal brought back to
 * the host rate, optionally regulated to the input level and limited, and the output gain and
 * trim applied.
 *
 * All history lives in the caller's state record; the converters are those of
 * sample_rate_converters.h, kept in one converter bank. Nothing here allocates or locks.
 */

#include "engine/kernels/sample_rate_converters.h"
#include "engine/kernels/sos_runtime_filter.h" /* crossfeed_process_terminate */

#ifdef __cplusplus
extern "C" {
#endif

#define CROSSFEED_MAX_ROWS 512
#define CROSSFEED_MAX_HIGH_ROWS (CROSSFEED_MAX_ROWS * SOSPROCV2_MAX_RATIO)

/* A biquad in transposed direct form II with one state pair per channel. */
typedef struct crossfeed_Biquad
{
    int isSetUp;
    double z[2][2];
} crossfeed_Biquad;

typedef struct crossfeed_process_State
{
    sosprocv2_ConverterBank converters;
    int isInitialised; /* set by crossfeed_process_init, cleared by the first call */
    crossfeed_Biquad direct;
    crossfeed_Biquad cross;
    /* b0, b1, b2 and a0 (= 1), a1, a2 of each path. */
    double crossB[3];
    double crossA[3];
    double directB[3];
    double directA[3];
    int coefficientsValid;
    /* cf_cutoff, cf_highshelf, cf_feedback_param_db, cf_boost_db, cf_enable_fc, cf_approach,
     * cf_legacyWarping as last used for the coefficients. */
    double coefficientInputs[7];
    /* cf_input, cf_feedback_param_db, cf_boost_db, cf_wetdry, cf_focus, cf_width, cf_output and
     * cf_OutTrim as last used for the gains after them (compared bit for bit); gainsValid is 0
     * until a call has computed them. */
    int gainsValid;
    double gainInputs[8];
    double inputGain, feedbackGain, directGain, wetGain, dryGain, midGain, sideGain, outputGain;
    double lastHostRate;
    double lastTargetOption;
    double lastSample[2];
    int firstBlock;
    double regulationGain[2];
    double inputRms[2];
    double outputRms[2];
    double limiterGain[2];
    /* Working arrays. */
    double hostBlock[2 * CROSSFEED_MAX_ROWS];
    double highIn[2 * CROSSFEED_MAX_HIGH_ROWS];
    double highOut[2 * CROSSFEED_MAX_HIGH_ROWS];
    double hostOut[2 * CROSSFEED_MAX_ROWS];
} crossfeed_process_State;

/* Initialises (or re-initialises after crossfeed_process_terminate) a state record: every
 * converter and both biquads set up at first use, identity coefficients marked invalid, stored
 * settings, rate and option -1 (so the next call recomputes and resets), regulation and limiter
 * gains 1, RMS values 0, last samples 0 and the first-block flag set. */
void crossfeed_process_init(crossfeed_process_State* state);

/* Processes inputSize[0] rows (at most CROSSFEED_MAX_ROWS; more are not read) of a two-column
 * input into output (same layout; may not alias input) and writes (rows, 2) to outputSize.
 * unused0..unused2 are ignored. The settings follow the host rate in the order of the crossfeed
 * parameter snapshot; their ranges are the snapshot's. */
void crossfeed_process(crossfeed_process_State* state, const double* input, const unsigned int inputSize[2],
                       double* output, unsigned int outputSize[2], double unused0, double unused1, double unused2,
                       double hostSampleRate, double cf_cutoff, double cf_highshelf, double cf_feedback_param_db,
                       double cf_boost_db, double cf_enable_fc, double cf_approach, double cf_focus, double cf_width,
                       double cf_input, double cf_output, double cf_wetdry, double cf_bypass, double cf_Regulate,
                       double cf_peak_smoother, double cf_rms_smoother, double cf_limiter_release,
                       double cf_targetSampleRate, double cf_legacyWarping, double cf_max_gain_db,
                       double cf_min_gain_db, double cf_limiter_threshold, double cf_OutTrim);

/* The owners' staging between their float blocks and the kernel's doubles: y[i] = x[i] for
 * i < n (exact one way, rounded to nearest the other, as a plain conversion). */
void crossfeed_widen(const float* x, int n, double* y);
void crossfeed_narrow(const double* x, int n, float* y);

/* Latency in host samples of the crossfeed at a host rate and target option: 1 for the one-sample
 * delay, plus the converter pair's delay (35 at 44.1/48 kHz, 13 at 88.2/96 kHz) when the option
 * rounds to 1 or more. */
int crossfeed_latency_samples(double hostSampleRate, double cf_targetSampleRate);

#ifdef __cplusplus
}
#endif
