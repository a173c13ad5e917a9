#include "engine/kernels/postdsp_ir_design.h"

#include "engine/kernels/fft_routines.h"
#include "engine/kernels/minimum_phase.h"
#include "engine/kernels/pair_energy.h"
#include "engine/kernels/target_sampling.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace
{
constexpr int kMaxTaps = GENFIR_FFT_MAX_LENGTH;

// Work-area layout, in doubles: transform scratch, the sampled spectrum, the pass-1 response and
// the stages' own scratch.
constexpr size_t kTransformOffset = 0;
constexpr size_t kSpectrumOffset = kTransformOffset + GENFIR_FFT_WORKSPACE_DOUBLES;
constexpr size_t kPassOneOffset = kSpectrumOffset + kMaxTaps;
constexpr size_t kStageScratchOffset = kPassOneOffset + 2 * (size_t) kMaxTaps;
constexpr size_t kLayoutEnd = kStageScratchOffset + 6 * (size_t) kMaxTaps;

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
    for (int* count : { a, b, c, d })
        if (count)
            *count = value;
}

void designLinearPhaseEar(double* work, const double* responseDb, int N, double sampleRate, double* out, int* count)
{
    double* spectrum = work + kSpectrumOffset;
    genfirpv1_sample_target(responseDb, N, sampleRate, spectrum);
    genfirpv1_linear_phase_ir(work + kTransformOffset, work + kStageScratchOffset, spectrum, N, out, count);
}

void designMinimumPhaseEar(double* work, const double* responseDb, int N, double sampleRate, double* out, int* count)
{
    double* spectrum = work + kSpectrumOffset;
    double* passOne = work + kPassOneOffset;
    genfirpv1_sample_target(responseDb, N, sampleRate, spectrum);
    genfirpv1_min_phase_first_pass(work + kTransformOffset, work + kStageScratchOffset, spectrum, N, passOne);
    genfirpv1_min_phase_refine(work + kTransformOffset, work + kStageScratchOffset, passOne, N, out, count);
}
} // namespace

extern "C" {

void generate_postdsp_ir_v1(void* postdsp_ir_workspace, const double* leftResponseDb, const double* rightResponseDb,
                            double phaseMode, double firSize, double sampleRate, double* linearPhaseIrLeft,
                            int* linearPhaseIrLeftSize, double* linearPhaseIrRight, int* linearPhaseIrRightSize,
                            double* minimumPhaseIrLeft, int* minimumPhaseIrLeftSize, double* minimumPhaseIrRight,
                            int* minimumPhaseIrRightSize)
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
    for (double* out : { linearPhaseIrLeft, linearPhaseIrRight, minimumPhaseIrLeft, minimumPhaseIrRight })
        std::memset(out, 0, sizeof(double) * (size_t) N);

    const bool linear = phaseMode == 1.0 || phaseMode == 3.0;
    const bool minimum = phaseMode == 2.0 || phaseMode == 3.0;

    if (linear)
    {
        designLinearPhaseEar(work, leftResponseDb, N, sampleRate, linearPhaseIrLeft, linearPhaseIrLeftSize);
        designLinearPhaseEar(work, rightResponseDb, N, sampleRate, linearPhaseIrRight, linearPhaseIrRightSize);
    }
    if (minimum)
    {
        designMinimumPhaseEar(work, leftResponseDb, N, sampleRate, minimumPhaseIrLeft, minimumPhaseIrLeftSize);
        designMinimumPhaseEar(work, rightResponseDb, N, sampleRate, minimumPhaseIrRight, minimumPhaseIrRightSize);
    }

    if (linear)
        genfirpv1_normalise_pair_energy(linearPhaseIrLeft, *linearPhaseIrLeftSize, linearPhaseIrRight,
                                        *linearPhaseIrRightSize);
    if (minimum)
        genfirpv1_normalise_pair_energy(minimumPhaseIrLeft, *minimumPhaseIrLeftSize, minimumPhaseIrRight,
                                        *minimumPhaseIrRightSize);
}

enum postdsp_ir_argument_status generate_postdsp_ir_v1_check_arguments(const double* leftResponseDb,
                                                                       const double* rightResponseDb,
                                                                       double firSize, double sampleRate)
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
