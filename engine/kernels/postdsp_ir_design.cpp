#include "engine/kernels/postdsp_ir_design.h"
#include "engine/kernels/design_pauses.h"

#include "engine/kernels/fft_routines.h"
#include "engine/kernels/minimum_phase.h"
#include "engine/kernels/pair_energy.h"
#include "engine/kernels/target_sampling.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace
{
constexpr int kMaxTaps = GENFIR_FFT_MAX_LENGTH;

// Work-area layout, in doubles: transform scratch, the sampled spectrum, the pass-1 response, the
// stages' own scratch and the first-pass responses of both ears (kept for the choice of pass).
constexpr size_t kTransformOffset = 0;
constexpr size_t kSpectrumOffset = kTransformOffset + GENFIR_FFT_WORKSPACE_DOUBLES;
constexpr size_t kPassOneOffset = kSpectrumOffset + kMaxTaps;
constexpr size_t kStageScratchOffset = kPassOneOffset + 2 * (size_t) kMaxTaps;
constexpr size_t kFirstPassPairOffset = kStageScratchOffset + 6 * (size_t) kMaxTaps;
constexpr size_t kTargetLevelsOffset = kFirstPassPairOffset + 2 * (size_t) kMaxTaps;
constexpr size_t kLayoutEnd = kTargetLevelsOffset + 2 * (size_t) kMaxTaps;

// The band over which the two minimum-phase passes are compared: the response grid's, up to 20 kHz.
constexpr double kComparedBandTopHz = 20000.0;

static_assert(kLayoutEnd * sizeof(double) <= GENERATE_POSTDSP_IR_V1_WORKSPACE_BYTES,
              "post-DSP design work area too small");

// N = firSize truncated; 0 when it is below 1 or not a number.
int tapCount(double firSize)
{
    if (!(firSize >= 1.0))
        return 0;
    if (firSize >= (double) kMaxTaps + 1.0)
        return kMaxTaps + 1; // beyond the capacity: rejected below
    return (int) firSize;
}

bool isUsableSize(int N)
{
    return N >= 2 && N <= kMaxTaps && N % 2 == 0;
}

void setCounts(int value, int* a, int* b, int* c, int* d)
{
    for (int* count : {a, b, c, d})
        if (count)
            *count = value;
}

void designLinearPhaseEar(double* work, const double* responseDb, int N, double sampleRate, double* out, int* count)
{
    double* spectrum = work + kSpectrumOffset;
    genfirpv1_sample_target(responseDb, N, sampleRate, spectrum);
    genfirpv1_linear_phase_ir(work + kTransformOffset, work + kStageScratchOffset, spectrum, N, out, count);
}

// One ear: first pass, then the refinement pass into out. With firstPass given, the real part of
// the first-pass response is kept there too.
void designMinimumPhaseEar(double* work, const double* responseDb, int N, double sampleRate, double* out, int* count,
                           double* firstPass)
{
    double* spectrum = work + kSpectrumOffset;
    double* passOne = work + kPassOneOffset;
    genfirpv1_sample_target(responseDb, N, sampleRate, spectrum);
    genfirpv1_min_phase_first_pass(work + kTransformOffset, work + kStageScratchOffset, spectrum, N, passOne);
    genfirpv1_min_phase_refine(work + kTransformOffset, work + kStageScratchOffset, passOne, N, out, count);
    if (firstPass)
        for (int n = 0; n < N; ++n)
            firstPass[n] = passOne[2 * n];
}

// Lowest and highest difference in dB between the magnitude of ir and the sampled target, over
// the bins of the compared band.
struct Spread
{
    double lowest = HUGE_VAL;
    double highest = -HUGE_VAL;
    double halfWidth() const { return (highest - lowest) / 2.0; }
};

int lastComparedBin(int N, double sampleRate)
{
    return std::min(N / 2, (int) std::floor(kComparedBandTopHz * N / sampleRate));
}

// The sampled target of an ear in dB over the compared band (made once for both passes).
void targetLevels(double* work, const double* responseDb, int N, double sampleRate, double* levels)
{
    double* target = work + kSpectrumOffset;
    genfirpv1_sample_target(responseDb, N, sampleRate, target);
    const int lastBin = lastComparedBin(N, sampleRate);
    for (int k = 0; k <= lastBin; ++k)
        levels[k] = 20.0 * std::log10(target[k]);
}

void widenByEar(double* work, const double* levels, const double* ir, int N, double sampleRate, Spread& spread)
{
    double* spectrum = work + kStageScratchOffset; // N complex values
    genfir_real_transform(work + kTransformOffset, ir, N, 0, spectrum);
    const int lastBin = lastComparedBin(N, sampleRate);
    for (int k = 0; k <= lastBin; ++k)
    {
        if ((k & 1023) == 1023)
            genfir_pause_point();
        const double magnitude = std::hypot(spectrum[2 * k], spectrum[2 * k + 1]);
        const double deviation = 20.0 * std::log10(std::max(magnitude, 1e-12)) - levels[k];
        spread.lowest = std::min(spread.lowest, deviation);
        spread.highest = std::max(spread.highest, deviation);
    }
}

// How far a pair strays from its targets once one level offset common to both ears is removed
// (the pair scaling sets that level): half the spread of the deviations of both ears.
double pairDeviation(double* work, const double* leftLevels, const double* rightLevels, const double* left,
                     const double* right, int N, double sampleRate)
{
    Spread spread;
    widenByEar(work, leftLevels, left, N, sampleRate, spread);
    widenByEar(work, rightLevels, right, N, sampleRate, spread);
    return spread.halfWidth();
}

// The minimum-phase pair, left ear first. The refinement pass windows the first-pass response
// where a minimum-phase filter has its energy, which can pull a short filter away from steep parts
// of its target; with keepCloserPass the refined pair stays only when it lies nearer the targets
// than the first-pass pair, otherwise the first-pass pair is kept.
void designMinimumPhasePair(double* work, const double* leftResponseDb, const double* rightResponseDb, int N,
                            double sampleRate, double* left, int* leftCount, double* right, int* rightCount,
                            bool keepCloserPass)
{
    double* firstLeft = keepCloserPass ? work + kFirstPassPairOffset : nullptr;
    double* firstRight = keepCloserPass ? work + kFirstPassPairOffset + kMaxTaps : nullptr;
    designMinimumPhaseEar(work, leftResponseDb, N, sampleRate, left, leftCount, firstLeft);
    designMinimumPhaseEar(work, rightResponseDb, N, sampleRate, right, rightCount, firstRight);
    if (!keepCloserPass)
        return;

    double* leftLevels = work + kTargetLevelsOffset;
    double* rightLevels = leftLevels + kMaxTaps;
    targetLevels(work, leftResponseDb, N, sampleRate, leftLevels);
    targetLevels(work, rightResponseDb, N, sampleRate, rightLevels);
    const double refined = pairDeviation(work, leftLevels, rightLevels, left, right, N, sampleRate);
    const double first = pairDeviation(work, leftLevels, rightLevels, firstLeft, firstRight, N, sampleRate);
    if (first < refined)
    {
        std::memcpy(left, firstLeft, sizeof(double) * (size_t) N);
        std::memcpy(right, firstRight, sizeof(double) * (size_t) N);
    }
}
} // namespace

extern "C" {

void generate_postdsp_ir_v1(void* postdsp_ir_workspace, const double* leftResponseDb, const double* rightResponseDb,
                            double phaseMode, double firSize, double sampleRate, double* linearPhaseIrLeft,
                            int* linearPhaseIrLeftSize, double* linearPhaseIrRight, int* linearPhaseIrRightSize,
                            double* minimumPhaseIrLeft, int* minimumPhaseIrLeftSize, double* minimumPhaseIrRight,
                            int* minimumPhaseIrRightSize)
{
    genfirpv1_design_impulse_responses(postdsp_ir_workspace, leftResponseDb, rightResponseDb, phaseMode, firSize,
                                       sampleRate, linearPhaseIrLeft, linearPhaseIrLeftSize, linearPhaseIrRight,
                                       linearPhaseIrRightSize, minimumPhaseIrLeft, minimumPhaseIrLeftSize,
                                       minimumPhaseIrRight, minimumPhaseIrRightSize, 0);
}

void genfirpv1_design_impulse_responses(void* postdsp_ir_workspace, const double* leftResponseDb,
                                        const double* rightResponseDb, double phaseMode, double firSize,
                                        double sampleRate, double* linearPhaseIrLeft, int* linearPhaseIrLeftSize,
                                        double* linearPhaseIrRight, int* linearPhaseIrRightSize,
                                        double* minimumPhaseIrLeft, int* minimumPhaseIrLeftSize,
                                        double* minimumPhaseIrRight, int* minimumPhaseIrRightSize,
                                        int keepCloserMinimumPhasePass)
{
    const int N = tapCount(firSize);
    const bool complete = postdsp_ir_workspace && leftResponseDb && rightResponseDb && linearPhaseIrLeft
                          && linearPhaseIrRight && minimumPhaseIrLeft && minimumPhaseIrRight && linearPhaseIrLeftSize
                          && linearPhaseIrRightSize && minimumPhaseIrLeftSize && minimumPhaseIrRightSize;
    const bool rateUsable = std::isfinite(sampleRate) && sampleRate > 0.0;

    if (N == 0 || !complete || !isUsableSize(N) || !rateUsable)
    {
        setCounts(0, linearPhaseIrLeftSize, linearPhaseIrRightSize, minimumPhaseIrLeftSize, minimumPhaseIrRightSize);
        return;
    }

    auto* work = static_cast<double*>(postdsp_ir_workspace);

    setCounts(N, linearPhaseIrLeftSize, linearPhaseIrRightSize, minimumPhaseIrLeftSize, minimumPhaseIrRightSize);
    for (double* out : {linearPhaseIrLeft, linearPhaseIrRight, minimumPhaseIrLeft, minimumPhaseIrRight})
        std::memset(out, 0, sizeof(double) * (size_t) N);

    const bool linear = phaseMode == 1.0 || phaseMode == 3.0;
    const bool minimum = phaseMode == 2.0 || phaseMode == 3.0;

    if (linear)
    {
        designLinearPhaseEar(work, leftResponseDb, N, sampleRate, linearPhaseIrLeft, linearPhaseIrLeftSize);
        designLinearPhaseEar(work, rightResponseDb, N, sampleRate, linearPhaseIrRight, linearPhaseIrRightSize);
    }
    if (minimum)
        designMinimumPhasePair(work, leftResponseDb, rightResponseDb, N, sampleRate, minimumPhaseIrLeft,
                               minimumPhaseIrLeftSize, minimumPhaseIrRight, minimumPhaseIrRightSize,
                               keepCloserMinimumPhasePass != 0);

    if (linear)
        genfirpv1_normalise_pair_energy(linearPhaseIrLeft, *linearPhaseIrLeftSize, linearPhaseIrRight,
                                        *linearPhaseIrRightSize);
    if (minimum)
        genfirpv1_normalise_pair_energy(minimumPhaseIrLeft, *minimumPhaseIrLeftSize, minimumPhaseIrRight,
                                        *minimumPhaseIrRightSize);
}

enum postdsp_ir_argument_status generate_postdsp_ir_v1_check_arguments(const double* leftResponseDb,
                                                                       const double* rightResponseDb, double firSize,
                                                                       double sampleRate)
{
    if (!(firSize >= 2.0 && firSize <= (double) kMaxTaps) || std::floor(firSize) != firSize
        || std::fmod(firSize, 2.0) != 0.0)
        return POSTDSP_IR_BAD_FIR_SIZE;
    if (!std::isfinite(sampleRate) || !(sampleRate > 0.0))
        return POSTDSP_IR_BAD_SAMPLE_RATE;
    if (!leftResponseDb || !rightResponseDb)
        return POSTDSP_IR_NON_FINITE_RESPONSE;
    for (int i = 0; i < GENFIR_RESPONSE_POINTS; ++i)
        if (!std::isfinite(leftResponseDb[i]) || !std::isfinite(rightResponseDb[i]))
            return POSTDSP_IR_NON_FINITE_RESPONSE;
    return POSTDSP_IR_ARGUMENTS_OK;
}

} // extern "C"
