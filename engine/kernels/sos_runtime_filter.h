#pragma once

/*
 * Run-time filter of the second-order-section modes: a cascade of 31 sections per channel over a
 * stereo block, optionally at 176.4/192 kHz through the converters of sample_rate_converters.h.
 *
 * Coefficient set of one channel: a numerator and a denominator array of 93 doubles; element
 * 31*j + k holds coefficient j (z^0, z^-1, z^-2) of section k. Denominator coefficient 0 is not
 * read (every section is taken as normalised). Section 1 runs first; each section is a
 * transposed direct form II: y = b0*x + s1; s1 = b1*x - a1*y + s2; s2 = b2*x - a2*y.
 *
 * Each owner keeps its own state block (zero-filled before first use) and passes a handle whose
 * first field points to it. A change of sample rate or oversampling value between calls resets
 * the converters and the section states. Nothing here allocates or locks.
 *
 * Bad input is contained: non-finite input samples are taken as 0, and a channel whose section
 * states become non-finite (non-finite or unstable coefficients) has that piece of its output
 * silenced and its section states returned to 0, so a non-finite value never stays in the state
 * block.
 */

#include "engine/kernels/sample_rate_converters.h"

#ifdef __cplusplus
extern "C" {
#endif

#define SOSPROCV2_SECTIONS 31
#define SOSPROCV2_COEFFICIENTS 93
/* Frames per channel of the working buffers at the sections' rate. */
#define SOSPROCV2_WORK_FRAMES 2048
/* Base-rate frames handled per internal pass (blocks of any length are taken in such pieces). */
#define SOSPROCV2_CHUNK_FRAMES 512

/* Section state of one channel. */
typedef struct sosprocv2_SectionState
{
    int isInitialized;
    double initialValue;
    double states[SOSPROCV2_SECTIONS][2]; /* (s1, s2) per section */
} sosprocv2_SectionState;

typedef struct hc_process_v2_State
{
    sosprocv2_ConverterBank converters;
    int isSetUp;
    sosprocv2_SectionState left;
    sosprocv2_SectionState right;
    double previousSampleRate; /* -1 after a reset */
    double previousOversample; /* -1 after a reset */
    /* Working buffers (channel-major). */
    double baseBlock[2 * SOSPROCV2_CHUNK_FRAMES];
    double highBlock[2 * SOSPROCV2_WORK_FRAMES];
    double lowBlock[2 * SOSPROCV2_CHUNK_FRAMES];
} hc_process_v2_State;

typedef struct hc_process_v2_Handle
{
    hc_process_v2_State* state;
} hc_process_v2_Handle;

/* Filters one channel: count samples through the 31 sections, writing count samples to output
 * (which may be the input) and setting outputSize to (count, 1). */
void sosprocv2_b_SystemCore_step(sosprocv2_SectionState* sections, const double* input, int count,
                                 const double numerator[93], const double denominator[93], double* output,
                                 int outputSize[2]);

/* Filters a stereo block of n frames (channel-major, inputSize = (n, 2)) through the left and
 * right cascades. The sections run at 4x (44100, 48000 Hz) or 2x (88200, 96000 Hz) the block's
 * rate when the rounded oversample value is at least 1, otherwise at the block's own rate; the
 * coefficient sets must be designed for that rate. Latency with oversampling: 35 frames at
 * 44.1/48 kHz, 13 at 88.2/96 kHz. Writes n frames per channel and sets outputSize to (n, 2);
 * n <= 0 gives (0, 2). input and output may be the same array. */
void hc_process_v2(hc_process_v2_Handle* handle, const double* input, const int inputSize[2],
                   const double leftNumerator[93], const double leftDenominator[93], const double rightNumerator[93],
                   const double rightDenominator[93], double* output, double sampleRate, double oversample,
                   int outputSize[2]);

/* Marks every converter instance of the state block terminated and every live one released.
 * Does not touch the section states or the stored rate. */
void hc_process_v2_terminate(hc_process_v2_State* state);

/* The same routine for the crossfeed kernel, whose state record keeps its converter instances
 * in a converter bank: releases every live converter of the bank. */
void crossfeed_process_terminate(sosprocv2_ConverterBank* converters);

/* The owners' re-arm of a state block after (optionally) terminating it: every converter
 * released, set-up flag cleared, stored rate and oversampling value -1. The next call starts
 * from silence. */
void hc_process_v2_rearm(hc_process_v2_State* state);

/* Whether two state blocks hold the same filter state byte for byte: converters, sections,
 * set-up flag, stored rate and oversampling value (padding included), the working buffers aside.
 * While neither block is set up only the stored rate and oversampling value count: the next call
 * installs every converter and fills every section state before it reads any. Equal states filter
 * equal calls to equal results. Returns 1 or 0. */
int hc_process_v2_same_state(const hc_process_v2_State* a, const hc_process_v2_State* b);

/* Copies the filter state of from into to, byte for byte (the working buffers aside). */
void hc_process_v2_copy_state(hc_process_v2_State* to, const hc_process_v2_State* from);

#ifdef __cplusplus
}
#endif
