// Segment 0 of a uniformly partitioned convolver in the time domain, for pieces shorter than what
// is left of a hop. A host that splits its blocks at automation points, or runs blocks of a few
// samples, otherwise pays two transforms of the whole frame for every call.

#include "engine/UniformEngine.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace onyr
{

namespace
{
// As the spectrum products: 256-bit registers where the machine has them, no fused multiply-add,
// so the results are the same bit for bit on every machine.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define HEAD_CLONES __attribute__((target_clones("avx", "default")))
#else
#define HEAD_CLONES
#endif

// out[j] = Σ over k <= fill + j of x[k] * h[fill + j - k], with reversed[i] = h[hop - 1 - i]:
// for a few outputs, each one a run over the hop's input so far, in eight running sums (k modulo
// 8) added up in a fixed order.
HEAD_CLONES
void headByOutput(const float* __restrict x, const float* __restrict reversed, int hop, int fill, int n,
                  float* __restrict out) noexcept
{
    for (int j = 0; j < n; ++j)
    {
        const int m = fill + j;
        const float* h = reversed + (hop - 1 - m);
        float lanes[8] = {};
        int k = 0;
        for (; k + 8 <= m + 1; k += 8)
            for (int l = 0; l < 8; ++l)
                lanes[l] += x[k + l] * h[k + l];
        for (int l = 0; k <= m; ++k, ++l)
            lanes[l] += x[k] * h[k];
        out[j] = ((lanes[0] + lanes[4]) + (lanes[1] + lanes[5])) + ((lanes[2] + lanes[6]) + (lanes[3] + lanes[7]));
    }
}

// The same sum for more outputs, eight at a time and up to four such groups per pass over the
// input: sample k adds x[k] times eight consecutive taps to a group's eight sums, in the order of
// k, each product rounded before it is added. padded holds the taps after kTapPadding zeros and
// before as many more, so that the taps an output does not reach read as zero.
constexpr int kTapPadding = 32;

template <int Groups>
void headGroupsPortable(const float* __restrict x, const float* base, int reach, float (*sums)[8]) noexcept
{
    for (int k = 0; k < reach; ++k)
    {
        const float a = x[k];
        const float* h = base - k;
        for (int g = 0; g < Groups; ++g)
            for (int l = 0; l < 8; ++l)
                sums[g][l] = sums[g][l] + a * h[8 * g + l];
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
// The sums are named registers rather than an array: an array of them is stored back to the stack
// on every step of the loop, and those stores, not the additions, then set its pace.
template <int Groups>
__attribute__((target("avx"))) void headGroupsAvx(const float* __restrict x, const float* base, int reach,
                                                  float (*sums)[8]) noexcept
{
    static_assert(Groups >= 1 && Groups <= 4);
    __m256 s0 = _mm256_setzero_ps(), s1 = s0, s2 = s0, s3 = s0;
    for (int k = 0; k < reach; ++k)
    {
        const __m256 a = _mm256_broadcast_ss(x + k);
        const float* h = base - k;
        s0 = _mm256_add_ps(s0, _mm256_mul_ps(a, _mm256_loadu_ps(h)));
        if constexpr (Groups > 1)
            s1 = _mm256_add_ps(s1, _mm256_mul_ps(a, _mm256_loadu_ps(h + 8)));
        if constexpr (Groups > 2)
            s2 = _mm256_add_ps(s2, _mm256_mul_ps(a, _mm256_loadu_ps(h + 16)));
        if constexpr (Groups > 3)
            s3 = _mm256_add_ps(s3, _mm256_mul_ps(a, _mm256_loadu_ps(h + 24)));
    }
    _mm256_storeu_ps(sums[0], s0);
    if constexpr (Groups > 1)
        _mm256_storeu_ps(sums[1], s1);
    if constexpr (Groups > 2)
        _mm256_storeu_ps(sums[2], s2);
    if constexpr (Groups > 3)
        _mm256_storeu_ps(sums[3], s3);
}

[[maybe_unused]] bool hasAvx() noexcept
{
    static const bool avx = __builtin_cpu_supports("avx");
    return avx;
}
#endif

template <int Groups>
void headGroups(const float* x, const float* base, int reach, float (*sums)[8]) noexcept
{
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_THREAD__)
    if (hasAvx())
    {
        headGroupsAvx<Groups>(x, base, reach, sums);
        return;
    }
#endif
    for (int g = 0; g < Groups; ++g)
        for (int l = 0; l < 8; ++l)
            sums[g][l] = 0.0f;
    headGroupsPortable<Groups>(x, base, reach, sums);
}

void headByInput(const float* x, const float* padded, int fill, int n, float* out) noexcept
{
    for (int j0 = 0; j0 < n; j0 += 32)
    {
        const int groups = std::min(4, (n - j0 + 7) / 8);
        float sums[4][8];
        const int reach = fill + j0 + 8 * groups;
        const float* base = padded + kTapPadding + fill + j0;
        switch (groups)
        {
            case 1: headGroups<1>(x, base, reach, sums); break;
            case 2: headGroups<2>(x, base, reach, sums); break;
            case 3: headGroups<3>(x, base, reach, sums); break;
            default: headGroups<4>(x, base, reach, sums); break;
        }
        for (int g = 0; g < groups; ++g)
            for (int l = 0; l < 8 && j0 + 8 * g + l < n; ++l)
                out[j0 + 8 * g + l] = sums[g][l];
    }
}

constexpr int kByInputFrom = 16; // outputs per piece from which the input-ordered form is quicker
} // namespace

bool UniformEngine::headIsCheaper(int n) const noexcept
{
    if (segments < 1 || response == nullptr || hop < 2)
        return false;
    // Multiply-adds in vector registers (eight at a time) against two real transforms of the
    // frame, as measured at hops of 64 to 1024.
    const long direct = static_cast<long>(fill + n) * (1 + n / 8);
    return direct < transformCost;
}

void UniformEngine::runHeadPiece(float* output, int n, RealFFT& fft) noexcept
{
    fft.setSize(fftSize);
    if (!headReady)
    {
        // Segment 0's taps from its spectrum: the response to an impulse at the frame's start.
        fft.inverse(response, response + binCount, olderFrame);
        olderFrameReady = false;
        std::memset(headTaps, 0, sizeof(headTaps));
        std::memcpy(headTaps + kTapPadding, olderFrame, sizeof(float) * static_cast<size_t>(hop));
        for (int i = 0; i < hop; ++i)
            headTapsReversed[i] = olderFrame[hop - 1 - i];
        headReady = true;
    }
    if (!olderFrameReady)
    {
        // The hop's older-segment sum: made here at its first piece, or by the transforms of an
        // earlier piece of it that ran them; back in the time domain once per hop.
        if (fill == 0)
            sumOlderSegments();
        fft.inverse(olderReal, olderImag, olderFrame);
        olderFrameReady = true;
    }
    headPieces = true;
    float head[maxHop];
    if (n < kByInputFrom)
        headByOutput(inputFrame, headTapsReversed, hop, fill, n, head);
    else
        headByInput(inputFrame, headTaps, fill, n, head);
    for (int j = 0; j < n; ++j)
        output[j] = olderFrame[fill + j] + head[j] + overlap[fill + j];
}

} // namespace onyr
