#pragma once

/*
 * Fixed-ratio polyphase converters that raise a stereo block from 44.1/48 kHz by 4, or from
 * 88.2/96 kHz by 2, to 176.4/192 kHz and bring it back down.
 *
 * Each base rate has one symmetric Nyquist low-pass prototype h (141 taps for ratio 4, 27 taps
 * for ratio 2, h at the centre = 1, every polyphase row summing to 1). Interpolation uses h,
 * decimation h / L. An up-conversion followed by the matching down-conversion delays the signal
 * by 35 base-rate samples (ratio 4) or 13 (ratio 2).
 *
 * Blocks are channel-major stereo arrays of doubles (all left frames, then all right frames)
 * with their size as (frames, channels). Every instance keeps its own history, so one instance
 * serves one stream. The owner installs an instance's coefficient set; the first step after that
 * (or after a release) sets the instance up from silence.
 *
 * Non-finite input samples are taken as 0, so the history of an instance stays finite.
 * Nothing here allocates.
 */

#ifdef __cplusplus
extern "C" {
#endif

#define SOSPROCV2_MAX_RATIO 4
#define SOSPROCV2_MAX_TAPS_PER_PHASE 36

/* Set-up states of a converter instance. */
#define SOSPROCV2_CONVERTER_NOT_SET_UP 0
#define SOSPROCV2_CONVERTER_LIVE 1
#define SOSPROCV2_CONVERTER_RELEASED 2

typedef struct sosprocv2_Interpolator
{
    int setupState;   /* SOSPROCV2_CONVERTER_* */
    int terminated;   /* set by the owner's terminate routine */
    int ratio;        /* L: 4 or 2; 0 while no coefficient set is installed */
    int tapsPerPhase; /* T: 36 or 14 */
    int inputFrames;  /* frames of the last block */
    /* Row p (p = 0 .. L-1) at p*T: h[p], h[L+p], ..., h[L(T-1)+p]. */
    double rows[SOSPROCV2_MAX_RATIO * SOSPROCV2_MAX_TAPS_PER_PHASE];
    /* Per row the taps that are not zero, in ascending order, and their count. */
    int rowNonZero[SOSPROCV2_MAX_RATIO][SOSPROCV2_MAX_TAPS_PER_PHASE];
    int rowNonZeroCount[SOSPROCV2_MAX_RATIO];
    /* Per channel the last T-1 input samples in time order (the newest last). */
    double history[2][SOSPROCV2_MAX_TAPS_PER_PHASE];
} sosprocv2_Interpolator;

typedef struct sosprocv2_Decimator
{
    int setupState;
    int terminated;
    int ratio;
    int tapsPerPhase;
    int inputFrames;
    int phase; /* of the next input sample, shared by both channels; L-1 after set-up */
    /* Row q at q*T: interpolation row L-1-q divided by L. */
    double rows[SOSPROCV2_MAX_RATIO * SOSPROCV2_MAX_TAPS_PER_PHASE];
    int rowNonZero[SOSPROCV2_MAX_RATIO][SOSPROCV2_MAX_TAPS_PER_PHASE];
    int rowNonZeroCount[SOSPROCV2_MAX_RATIO];
    /* Per channel and phase the last T-1 samples of that phase in time order (the newest last). */
    double buffer[2][SOSPROCV2_MAX_RATIO][SOSPROCV2_MAX_TAPS_PER_PHASE];
    double partialSum[2];
} sosprocv2_Decimator;

/* The symmetric prototype of a base rate (44100 or 48000: 141 taps; 88200 or 96000: 27 taps)
 * written into h, which must hold 141 doubles. Returns the number of taps, 0 for any other rate. */
int sosprocv2_converter_prototype(double baseRate, double* h);

/* Installs the interpolation (or decimation) coefficient set of a base rate and marks the
 * instance not set up. Returns the ratio (4 or 2), or 0 for an unsupported rate, in which case
 * the instance holds no coefficient set and its steps produce no output. */
int sosprocv2_install_interpolator(sosprocv2_Interpolator* obj, double baseRate);
int sosprocv2_install_decimator(sosprocv2_Decimator* obj, double baseRate);

/* Returns an instance to its start state (zero history, buffers and partial sums, phase L-1),
 * keeping its coefficients. */
void sosprocv2_reset_interpolator(sosprocv2_Interpolator* obj);
void sosprocv2_reset_decimator(sosprocv2_Decimator* obj);

/* Interpolate by 4 (44.1/48 kHz instances) and by 2 (88.2/96 kHz instances): the output has L*n
 * frames per channel. The routine runs the instance's own ratio. */
void sosprocv2_SampleRateConverter_s(sosprocv2_Interpolator* obj, const double* input, const int inputSize[2],
                                     double* output, int outputSize[2]);
void sosprocv2_b_SampleRateConverter(sosprocv2_Interpolator* obj, const double* input, const int inputSize[2],
                                     double* output, int outputSize[2]);

/* Decimate by 4 and by 2: the output has as many frames per channel as the phase counter
 * completes cycles during the n input frames (n / L when the phase is aligned). */
void sosprocv2_c_SampleRateConverter(sosprocv2_Decimator* obj, const double* input, const int inputSize[2],
                                     double* output, int outputSize[2]);
void sosprocv2_d_SampleRateConverter(sosprocv2_Decimator* obj, const double* input, const int inputSize[2],
                                     double* output, int outputSize[2]);

/* The same four steps under the names the crossfeed kernel uses. */
void cf_SampleRateConverter_stepImpl(sosprocv2_Interpolator* obj, const double* input, const int inputSize[2],
                                     double* output, int outputSize[2]);
void cf_b_SampleRateConverter_stepIm(sosprocv2_Interpolator* obj, const double* input, const int inputSize[2],
                                     double* output, int outputSize[2]);
void cf_c_SampleRateConverter_stepIm(sosprocv2_Decimator* obj, const double* input, const int inputSize[2],
                                     double* output, int outputSize[2]);
void cf_d_SampleRateConverter_stepIm(sosprocv2_Decimator* obj, const double* input, const int inputSize[2],
                                     double* output, int outputSize[2]);

/* The eight converter instances of a state block: one interpolator and one decimator per base
 * rate. The run-time section filter and the crossfeed kernel each keep one bank. */
typedef struct sosprocv2_ConverterBank
{
    sosprocv2_Interpolator up44100;
    sosprocv2_Interpolator up48000;
    sosprocv2_Interpolator up88200;
    sosprocv2_Interpolator up96000;
    sosprocv2_Decimator down44100;
    sosprocv2_Decimator down48000;
    sosprocv2_Decimator down88200;
    sosprocv2_Decimator down96000;
} sosprocv2_ConverterBank;

/* Installs every coefficient set of the bank and marks all eight instances not set up. */
void sosprocv2_converter_bank_install(sosprocv2_ConverterBank* bank);

/* Returns every live instance of the bank to its start state. */
void sosprocv2_converter_bank_reset(sosprocv2_ConverterBank* bank);

/* Marks every instance terminated and every live one released. */
void sosprocv2_converter_bank_terminate(sosprocv2_ConverterBank* bank);

/* The interpolator and decimator of an exact base rate (44100, 48000, 88200, 96000), or null. */
sosprocv2_Interpolator* sosprocv2_converter_bank_up(sosprocv2_ConverterBank* bank, double baseRate);
sosprocv2_Decimator* sosprocv2_converter_bank_down(sosprocv2_ConverterBank* bank, double baseRate);

#ifdef __cplusplus
}
#endif
