#pragma once

/*
 * Post-DSP (headphone correction) impulse-response design.
 */

#ifdef __cplusplus
extern "C" {
#endif

/* Bytes of the work area the caller allocates, zero-fills before each call and frees after. */
#define GENERATE_POSTDSP_IR_V1_WORKSPACE_BYTES 31457312

/* Designs left/right impulse responses of firSize taps from two correction responses in dB on
 * the response grid (8193 points each). phaseMode: 1 linear phase, 2 minimum phase, 3 both,
 * anything else nothing. Each designed pair is scaled to a combined energy of 2. The four
 * output arrays have room for 65536 values; only their first N are written.
 *
 * N is firSize truncated to an integer. Arguments the design cannot honour safely (N not even or
 * outside 2..65536, a sample rate that is not finite and positive, a missing array) design
 * nothing: every count is set to 0 and no array is touched, which callers reject as an invalid
 * size. Response values below -100 dB or not a number count as -100 dB. */
void generate_postdsp_ir_v1(void* postdsp_ir_workspace, const double* leftResponseDb, const double* rightResponseDb,
                            double phaseMode, double firSize, double sampleRate, double* linearPhaseIrLeft,
                            int* linearPhaseIrLeftSize, double* linearPhaseIrRight, int* linearPhaseIrRightSize,
                            double* minimumPhaseIrLeft, int* minimumPhaseIrLeftSize, double* minimumPhaseIrRight,
                            int* minimumPhaseIrRightSize);

/* The design generate_postdsp_ir_v1 runs (same arguments, work area and results), with one choice
 * more for the minimum-phase pair: when keepCloserMinimumPhasePass is not 0, the refined pair is
 * kept only when its magnitude lies nearer the two responses than the first-pass pair's (largest
 * deviation over 0 Hz to 20 kHz after one level offset common to both ears); otherwise the
 * first-pass pair is taken. generate_postdsp_ir_v1 always keeps the refined pair. */
void genfirpv1_design_impulse_responses(void* postdsp_ir_workspace, const double* leftResponseDb,
                                        const double* rightResponseDb, double phaseMode, double firSize,
                                        double sampleRate, double* linearPhaseIrLeft, int* linearPhaseIrLeftSize,
                                        double* linearPhaseIrRight, int* linearPhaseIrRightSize,
                                        double* minimumPhaseIrLeft, int* minimumPhaseIrLeftSize,
                                        double* minimumPhaseIrRight, int* minimumPhaseIrRightSize,
                                        int keepCloserMinimumPhasePass);

/* Caller-side argument check of a post-DSP design, in the order the design worker applies it. */
enum postdsp_ir_argument_status
{
    POSTDSP_IR_ARGUMENTS_OK = 0,
    POSTDSP_IR_BAD_FIR_SIZE = 1,       /* firSize not an even integer between 2 and 65536 */
    POSTDSP_IR_BAD_SAMPLE_RATE = 2,    /* sampleRate not a finite positive value */
    POSTDSP_IR_NON_FINITE_RESPONSE = 3 /* a response value not finite (or a response missing) */
};

enum postdsp_ir_argument_status generate_postdsp_ir_v1_check_arguments(const double* leftResponseDb,
                                                                       const double* rightResponseDb, double firSize,
                                                                       double sampleRate);

#ifdef __cplusplus
}
#endif
