#pragma once

/*
 * Momentary loudness of a stereo stream in LUFS (ITU-R BS.1770 / EBU R128 momentary meter):
 * K-weighting, mean square over a 400 ms window of four 100 ms hops, channel weights 1, offset
 * -0.691 dB, no gating. The reading changes only when a hop completes. A reading of -100 stands
 * for silence and for the time before the first window has filled.
 *
 * The state block belongs to the caller (zero-filled before first use) and is reached through a
 * handle whose first field points to it. Nothing here allocates or locks.
 */

#ifdef __cplusplus
extern "C" {
#endif

#define LDMOM_FILTER_RATES 8
#define LDMOM_MAX_FRAMES 512
/* Pairs of meters that loudness_momentary_pairs takes at once (with more, the registers of
 * their recursions no longer fit). */
#define LDMOM_MAX_PAIRS 2

/* Set-up states of a filter instance. */
#define LDMOM_FILTER_NOT_SET_UP 0
#define LDMOM_FILTER_LIVE 1
#define LDMOM_FILTER_RELEASED 2

/* K-weighting of one rate: two biquads (b0, b1, b2, a0, a1, a2) and per channel two states per
 * stage. */
typedef struct ldmom_Filter
{
    int setupState; /* LDMOM_FILTER_*; live once initialised */
    int terminated;
    double rate;
    double stage1[6];
    double stage2[6];
    double states[2][4]; /* per channel: stage 1 (s1, s2), stage 2 (s1, s2) */
} ldmom_Filter;

typedef struct loudness_momentary_State
{
    int filtersSetUp;
    int windowSetUp;
    /* 44100, 48000, 88200, 96000, 176400, 192000, 352800, 384000 Hz. */
    ldmom_Filter filters[LDMOM_FILTER_RATES];
    /* Weighting converted to the block's own rate when it is none of the eight. */
    ldmom_Filter otherRate;
    double hop;           /* h, samples */
    double windowDivisor; /* w = 4 h */
    double previousSampleRate;
    double hopCount; /* samples already in the current hop */
    double runningSum[2];
    double ring[2][4]; /* completed hop sums per channel */
    int nextSlot;      /* 1 .. 4 */
    double completedHops;
    double reading; /* LUFS */
} loudness_momentary_State;

typedef struct loudness_momentary_Handle
{
    loudness_momentary_State* state;
} loudness_momentary_Handle;

/* Replaces a biquad designed for 48 kHz (b0, b1, b2, a0, a1, a2 with a0 = 1) by the equivalent
 * biquad at sampleRate (pre-warped at the section's own frequency); unchanged at 48000. */
void ldmom_convertToFs(double coefficients[6], double sampleRate);

/* Filters and integrates n stereo frames (channel-major: n left samples, then n right samples;
 * size = (n, 2), 1 <= n <= 512; longer blocks are taken in pieces) and returns the latest
 * reading in LUFS.
 *
 * Rates: the eight rates above use their own filter instance; any other positive finite rate
 * is weighted with the stages converted to that rate, with hop and window following it. A rate
 * that is not positive and finite, or n <= 0, changes nothing and returns the current reading.
 * Non-finite samples are taken as silence, so the filter states stay finite. */
double loudness_momentary(loudness_momentary_Handle* handle, const double* samples, const int size[2],
                          double sampleRate);

/* Two meters over the same number of float frames, n >= 1 (left and right of meter m in
 * left[m], right[m]; a right pointer may equal its left one; longer blocks are taken in pieces
 * of 512 frames), with their channels side by side in 256-bit registers. Every state ends as,
 * and readings[m] is what, loudness_momentary gives for meter m over the same pieces, converted
 * to doubles.
 *
 * Returns 1 when it measured both; 0, having changed nothing, when it cannot: no 256-bit
 * registers, n <= 0, the same state twice, or a rate that is not positive and finite. The
 * caller then measures them one after another. */
int loudness_momentary_pair(loudness_momentary_Handle* const handles[2], const float* const left[2],
                            const float* const right[2], const double sampleRates[2], int n, double readings[2]);

/* loudness_momentary_pair for 1 to LDMOM_MAX_PAIRS pairs of meters at once (meters 2 p and
 * 2 p + 1 form pair p; handles, left, right, sampleRates and readings hold 2 * pairs entries).
 * Every state ends as, and every reading is what, the pairs measured one after another give.
 * Returns 0, having changed nothing, where loudness_momentary_pair would refuse any of the pairs
 * or two meters share a state, and for a pair count out of range. */
int loudness_momentary_pairs(loudness_momentary_Handle* const handles[], const float* const left[],
                             const float* const right[], const double sampleRates[], int pairs, int n,
                             double readings[]);

/* Marks every filter instance terminated and every initialised one released; the window sums
 * and the reading are left as they are. */
void loudness_momentary_terminate(loudness_momentary_State* state);

/* The owners' re-arm: every filter instance released, both set-up flags cleared, previous rate
 * -1, hop count 0, slot 1, completed hops, sums and ring zero, reading -100. */
void loudness_momentary_rearm(loudness_momentary_State* state);

#ifdef __cplusplus
}
#endif
