#include "engine/LaneRmsMeter.h"

#include "engine/kernels/simd_lanes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if SIMD_HAS_WIDE_FORMS
#include <immintrin.h>
#endif

namespace onyr
{

void LaneRmsMeter::prepare(double rate)
{
    const double frames = std::isfinite(rate) ? std::round(0.3 * rate) : 1.0;
    window = static_cast<int32_t>(std::clamp(frames, 1.0, static_cast<double>(kMaxWindow)));
    clear();
}

void LaneRmsMeter::clear()
{
    for (double& s : sums)
        s = 0.0;
    writeIndex = 0;
    filled = false;
    clearedUpTo = 0;
}

void LaneRmsMeter::clearAhead(int32_t to) noexcept
{
    // Everything from the last cleared entry up to the end of this run (the writes go in order
    // from the start, so that is this run and nothing later).
    if (to <= clearedUpTo)
        return;
    for (auto& ring : rings)
        std::memset(ring + clearedUpTo, 0, sizeof(float) * static_cast<size_t>(to - clearedUpTo));
    clearedUpTo = to;
}

void LaneRmsMeter::update(float inLeft, float inRight, float outLeft, float outRight) noexcept
{
    const float in[4] = {inLeft, inRight, outLeft, outRight};
    if (writeIndex >= 0 && writeIndex < kMaxWindow)
        clearAhead(writeIndex + 1);
    for (int r = 0; r < 4; ++r)
    {
        // A non-finite sample would poison the running sum for good: it counts as silence.
        const float v = std::isfinite(in[r]) ? in[r] : 0.0f;
        const float old = rings[r][writeIndex];
        sums[r] += static_cast<double>(v) * v - static_cast<double>(old) * old;
        rings[r][writeIndex] = v;
    }
    writeIndex = writeIndex + 1 >= window ? 0 : writeIndex + 1;
}

namespace
{
using simd::d2;
using simd::f4;
typedef int i4 __attribute__((vector_size(16)));

/** The four lanes with every non-finite one made +0 (silence), the others untouched. */
inline f4 finiteOrZero(f4 x) noexcept
{
    i4 bits;
    std::memcpy(&bits, &x, sizeof bits);
    bits &= (bits & 0x7fffffff) < 0x7f800000;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

/** One run of frames that stays inside the window: in[r][k] goes into ring[r][k]. */
struct Run
{
    const float* in[4];
    float* ring[4];
    int count;
};

/** Four frames of a run from k on: the new samples (made finite) replace the old ones in the
    rings, and both come back a frame per vector, the four rings in its lanes. */
inline void takeQuad(const float* const (&in)[4], float* const (&ring)[4], int k, f4 (&v)[4], f4 (&o)[4]) noexcept
{
    for (int r = 0; r < 4; ++r)
    {
        v[r] = finiteOrZero(simd::load(in[r] + k));
        o[r] = simd::load(ring[r] + k);
        simd::store(ring[r] + k, v[r]);
    }
    simd::transpose(v[0], v[1], v[2], v[3]);
    simd::transpose(o[0], o[1], o[2], o[3]);
}

#if SIMD_HAS_WIDE_FORMS
typedef double d4 __attribute__((vector_size(32)));

/** The run's whole quads with the four sums in one 256-bit register; returns the frames taken. */
SIMD_WIDE int sumQuadsWide(double* sums, const Run& run) noexcept
{
    const float* const in[4] = {run.in[0], run.in[1], run.in[2], run.in[3]};
    float* const ring[4] = {run.ring[0], run.ring[1], run.ring[2], run.ring[3]};
    d4 s;
    __builtin_memcpy(&s, sums, sizeof s);
    int k = 0;
    for (; k + 4 <= run.count; k += 4)
    {
        f4 v[4], o[4];
        takeQuad(in, ring, k, v, o);
        for (int j = 0; j < 4; ++j)
        {
            const d4 vj = _mm256_cvtps_pd(v[j]);
            const d4 oj = _mm256_cvtps_pd(o[j]);
            s += vj * vj - oj * oj;
        }
    }
    __builtin_memcpy(sums, &s, sizeof s);
    return k;
}
#endif

/** The run's quads from k on with the sums two to a register; returns the frames taken. */
int sumQuadsNarrow(double* sums, const Run& run, int k) noexcept
{
    const float* const in[4] = {run.in[0], run.in[1], run.in[2], run.in[3]};
    float* const ring[4] = {run.ring[0], run.ring[1], run.ring[2], run.ring[3]};
    d2 s01 = simd::load(sums);
    d2 s23 = simd::load(sums + 2);
    for (; k + 4 <= run.count; k += 4)
    {
        f4 v[4], o[4];
        takeQuad(in, ring, k, v, o);
        for (int j = 0; j < 4; ++j)
        {
            const d2 v01 = __builtin_convertvector(__builtin_shufflevector(v[j], v[j], 0, 1), d2);
            const d2 v23 = __builtin_convertvector(__builtin_shufflevector(v[j], v[j], 2, 3), d2);
            const d2 o01 = __builtin_convertvector(__builtin_shufflevector(o[j], o[j], 0, 1), d2);
            const d2 o23 = __builtin_convertvector(__builtin_shufflevector(o[j], o[j], 2, 3), d2);
            s01 += v01 * v01 - o01 * o01;
            s23 += v23 * v23 - o23 * o23;
        }
    }
    simd::store(sums, s01);
    simd::store(sums + 2, s23);
    return k;
}

/** The run's frames from k on, one at a time. */
void sumFrames(double* sums, const Run& run, int k) noexcept
{
    auto finite = [](float x) { return std::isfinite(x) ? x : 0.0f; };
    d2 s01 = simd::load(sums);
    d2 s23 = simd::load(sums + 2);
    for (; k < run.count; ++k)
    {
        const float v0 = finite(run.in[0][k]);
        const float v1 = finite(run.in[1][k]);
        const float v2 = finite(run.in[2][k]);
        const float v3 = finite(run.in[3][k]);
        const d2 v01{v0, v1}, v23{v2, v3};
        const d2 o01{run.ring[0][k], run.ring[1][k]}, o23{run.ring[2][k], run.ring[3][k]};
        s01 += v01 * v01 - o01 * o01;
        s23 += v23 * v23 - o23 * o23;
        run.ring[0][k] = v0;
        run.ring[1][k] = v1;
        run.ring[2][k] = v2;
        run.ring[3][k] = v3;
    }
    simd::store(sums, s01);
    simd::store(sums + 2, s23);
}
} // namespace

void addRingRun(double* sums, const float* const (&in)[4], float* const (&ring)[4], int count, bool wide) noexcept
{
#if SIMD_HAS_WIDE_FORMS
    wide = wide && simd::wideFormsOn();
#else
    wide = false;
#endif
    const Run run{{in[0], in[1], in[2], in[3]}, {ring[0], ring[1], ring[2], ring[3]}, count};
    int k = 0;
#if SIMD_HAS_WIDE_FORMS
    if (wide)
        k = sumQuadsWide(sums, run);
#endif
    k = sumQuadsNarrow(sums, run, k);
    sumFrames(sums, run, k);
}

void LaneRmsMeter::update(const float* inLeft, const float* inRight, const float* outLeft, const float* outRight,
                          int n) noexcept
{
    update(inLeft, inRight, outLeft, outRight, n, true);
}

void LaneRmsMeter::update(const float* inLeft, const float* inRight, const float* outLeft, const float* outRight, int n,
                          bool wide) noexcept
{
    // The four running sums side by side, each in the scalar order. The frames go in runs that
    // end at the window's end, so the write index needs no check per frame.
    int w = writeIndex;
    for (int i = 0; i < n;)
    {
        const int count = std::min(n - i, window - w);
        if (count <= 0)
        {
            // An index at or past the window's end (a window made shorter): one frame as update takes it.
            writeIndex = w;
            update(inLeft[i], inRight[i], outLeft[i], outRight[i]);
            w = writeIndex;
            ++i;
            continue;
        }
        const float* const in[4] = {inLeft + i, inRight + i, outLeft + i, outRight + i};
        float* const ring[4] = {rings[0] + w, rings[1] + w, rings[2] + w, rings[3] + w};
        clearAhead(w + count);
        addRingRun(sums, in, ring, count, wide);
        i += count;
        w += count;
        if (w >= window)
            w = 0;
    }
    writeIndex = w;
}

float LaneRmsMeter::channelDb(int r) const noexcept
{
    const double rms = std::sqrt(std::max(sums[r] / window, 0.0));
    if (rms <= 1e-6)
        return -100.0f;
    return static_cast<float>(20.0 * std::log10(rms));
}

float LaneRmsMeter::getInputRmsDb() const noexcept
{
    if (window < 1)
        return -100.0f;
    return std::max(channelDb(0), channelDb(1));
}

float LaneRmsMeter::getOutputRmsDb() const noexcept
{
    if (window < 1)
        return -100.0f;
    return std::max(channelDb(2), channelDb(3));
}

} // namespace onyr
