#include "engine/RealFFT.h"

#include "engine/kernels/simd_lanes.h"

#include <cmath>

namespace onyr
{

// A real transform of size N runs as one complex transform of size N/2 over the even and odd
// samples, followed by a split step that recovers bins 0..N/2.

void RealFFT::setSize(int n)
{
    if (n == size)
        return;
    int bits = 0;
    while ((1 << bits) < n)
        ++bits;
    size = 1 << bits;
    log2Size = bits;

    const double twoPi = 6.283185307179586476925286766559;
    for (int k = 0; k < size / 2; ++k)
    {
        const double phase = -twoPi * static_cast<double>(k) / static_cast<double>(size);
        cosTable[k] = static_cast<float>(std::cos(phase));
        sinTable[k] = static_cast<float>(std::sin(phase));
    }
    for (int k = 0; k < size; ++k)
    {
        uint32_t r = 0;
        for (int b = 0; b < bits; ++b)
            r |= ((static_cast<uint32_t>(k) >> b) & 1u) << (bits - 1 - b);
        bitReverse[k] = static_cast<uint16_t>(r);
    }

    // Half-size stage twiddles: for stage length s (4, 8, ... N/2), W_s^j = W_N^(j*N/s), j < s/2.
    const int half = size / 2;
    int offset = 0;
    for (int s = 4; s <= half; s <<= 1)
    {
        const int stride = size / s;
        for (int j = 0; j < s / 2; ++j)
        {
            stageCos[offset + j] = cosTable[j * stride];
            stageSin[offset + j] = sinTable[j * stride];
        }
        offset += s / 2;
    }
}

namespace
{
// One group of h radix-2 butterflies with twiddles wc + i*ws (conjugated for the inverse).
template <bool inverseDirection>
__attribute__((always_inline)) inline void butterflies(float* __restrict r0, float* __restrict i0, float* __restrict r1,
                                                       float* __restrict i1, const float* __restrict wc,
                                                       const float* __restrict ws, int h)
{
    for (int j = 0; j < h; ++j)
    {
        const float c = wc[j];
        const float sn = inverseDirection ? -ws[j] : ws[j];
        const float tr = r1[j] * c - i1[j] * sn;
        const float ti = r1[j] * sn + i1[j] * c;
        r1[j] = r0[j] - tr;
        i1[j] = i0[j] - ti;
        r0[j] += tr;
        i0[j] += ti;
    }
}

// The first two radix-2 stages as one radix-4 pass, in place over re/im of length m >= 4 in
// bit-reversed order.
template <bool inverseDirection>
__attribute__((always_inline)) inline void radix4Pass(float* __restrict re, float* __restrict im, int m)
{
    for (int i = 0; i < m; i += 4)
    {
        const float b0r = re[i] + re[i + 1], b0i = im[i] + im[i + 1];
        const float b1r = re[i] - re[i + 1], b1i = im[i] - im[i + 1];
        const float b2r = re[i + 2] + re[i + 3], b2i = im[i + 2] + im[i + 3];
        const float b3r = re[i + 2] - re[i + 3], b3i = im[i + 2] - im[i + 3];
        // b3 times W_4^1: -i forward, +i inverse.
        const float tr = inverseDirection ? -b3i : b3i;
        const float ti = inverseDirection ? b3r : -b3r;
        re[i] = b0r + b2r;
        im[i] = b0i + b2i;
        re[i + 2] = b0r - b2r;
        im[i + 2] = b0i - b2i;
        re[i + 1] = b1r + tr;
        im[i + 1] = b1i + ti;
        re[i + 3] = b1r - tr;
        im[i + 3] = b1i - ti;
    }
}

using simd::f4;

// The bit-reversed load and the radix-4 pass in one, for m >= 16: the group at position
// i = rev(k) (k < m/4) holds z[k], z[k + m/2], z[k + m/4], z[k + 3m/4], so four consecutive k
// read four consecutive values of each quarter of z and their groups are written as four
// columns. Every value goes through radix4Pass's operations. With interleaved set, z[k] is
// (zr[2k], zr[2k+1]) and zi is not read.
template <bool inverseDirection, bool interleaved>
__attribute__((always_inline)) inline void reversedRadix4(const float* __restrict zr, const float* __restrict zi,
                                                          float* __restrict re, float* __restrict im,
                                                          const uint16_t* __restrict bitReverse, int m)
{
    const int quarter = m / 4;
    auto load = [&](int k, f4& r, f4& i) {
        if (interleaved)
        {
            f4 lo, hi;
            simd::loadLanes(lo, zr + 2 * k);
            simd::loadLanes(hi, zr + 2 * k + 4);
            r = __builtin_shufflevector(lo, hi, 0, 2, 4, 6);
            i = __builtin_shufflevector(lo, hi, 1, 3, 5, 7);
        }
        else
        {
            simd::loadLanes(r, zr + k);
            simd::loadLanes(i, zi + k);
        }
    };
    for (int k = 0; k < quarter; k += 4)
    {
        f4 r0, i0, r1, i1, r2, i2, r3, i3;
        load(k, r0, i0);
        load(k + 2 * quarter, r1, i1);
        load(k + quarter, r2, i2);
        load(k + 3 * quarter, r3, i3);
        const f4 b0r = r0 + r1, b0i = i0 + i1;
        const f4 b1r = r0 - r1, b1i = i0 - i1;
        const f4 b2r = r2 + r3, b2i = i2 + i3;
        const f4 b3r = r2 - r3, b3i = i2 - i3;
        const f4 tr = inverseDirection ? -b3i : b3i;
        const f4 ti = inverseDirection ? b3r : -b3r;
        f4 o0r = b0r + b2r, o0i = b0i + b2i;
        f4 o2r = b0r - b2r, o2i = b0i - b2i;
        f4 o1r = b1r + tr, o1i = b1i + ti;
        f4 o3r = b1r - tr, o3i = b1i - ti;
        simd::transpose(o0r, o1r, o2r, o3r);
        simd::transpose(o0i, o1i, o2i, o3i);
        const f4 columnsR[4] = {o0r, o1r, o2r, o3r};
        const f4 columnsI[4] = {o0i, o1i, o2i, o3i};
        for (int l = 0; l < 4; ++l)
        {
            const int position = bitReverse[k + l] >> 1;
            simd::storeLanes(re + position, columnsR[l]);
            simd::storeLanes(im + position, columnsI[l]);
        }
    }
}

// butterflies() over the four values at r0/i0 and the four at r1/i1, in one vector each: the
// same operations on every value, so the same results bit for bit, without the loop's set-up for
// every group of a short stage.
template <bool inverseDirection, typename V = simd::f4>
__attribute__((always_inline)) inline void butterfliesOfFour(float* __restrict r0, float* __restrict i0,
                                                             float* __restrict r1, float* __restrict i1,
                                                             const float* __restrict wc, const float* __restrict ws)
{
    V c, sn, a0, b0, a1, b1;
    simd::loadLanes(c, wc);
    simd::loadLanes(sn, ws);
    if (inverseDirection)
        sn = -sn;
    simd::loadLanes(a0, r0);
    simd::loadLanes(b0, i0);
    simd::loadLanes(a1, r1);
    simd::loadLanes(b1, i1);
    const V tr = a1 * c - b1 * sn;
    const V ti = a1 * sn + b1 * c;
    simd::storeLanes(r1, a0 - tr);
    simd::storeLanes(i1, b0 - ti);
    simd::storeLanes(r0, a0 + tr);
    simd::storeLanes(i0, b0 + ti);
}

// Radix-2 stages of length 8 .. m (m >= 8), in place. The stages of length 8, 16 and 32 (groups
// of four, eight and sixteen butterflies) run in whole vectors of four or eight values.
template <bool inverseDirection>
__attribute__((always_inline)) inline void laterStages(float* __restrict re, float* __restrict im, int m,
                                                       const float* __restrict stageCos,
                                                       const float* __restrict stageSin)
{
    if (m >= 8)
        for (int g = 0; g < m; g += 8)
            butterfliesOfFour<inverseDirection>(re + g, im + g, re + g + 4, im + g + 4, stageCos + 2, stageSin + 2);
    if (m >= 16)
        for (int g = 0; g < m; g += 16)
            butterfliesOfFour<inverseDirection, simd::f8>(re + g, im + g, re + g + 8, im + g + 8, stageCos + 6,
                                                          stageSin + 6);
    if (m >= 32)
        for (int g = 0; g < m; g += 32)
        {
            butterfliesOfFour<inverseDirection, simd::f8>(re + g, im + g, re + g + 16, im + g + 16, stageCos + 14,
                                                          stageSin + 14);
            butterfliesOfFour<inverseDirection, simd::f8>(re + g + 8, im + g + 8, re + g + 24, im + g + 24,
                                                          stageCos + 22, stageSin + 22);
        }
    for (int s = 64; s <= m; s <<= 1)
    {
        const int h = s / 2;
        const float* wc = stageCos + (h - 2);
        const float* ws = stageSin + (h - 2);
        for (int g = 0; g < m; g += s)
            butterflies<inverseDirection>(re + g, im + g, re + g + h, im + g + h, wc, ws, h);
    }
}

// In-place radix-2 decimation in time over re/im of length m, already in bit-reversed order.
template <bool inverseDirection>
__attribute__((always_inline)) inline void complexTransform(float* __restrict re, float* __restrict im, int m,
                                                            const float* __restrict stageCos,
                                                            const float* __restrict stageSin)
{
    if (m == 2)
    {
        const float ar = re[0], ai = im[0], br = re[1], bi = im[1];
        re[0] = ar + br;
        im[0] = ai + bi;
        re[1] = ar - br;
        im[1] = ai - bi;
        return;
    }
    if (m >= 4)
        radix4Pass<inverseDirection>(re, im, m);
    laterStages<inverseDirection>(re, im, m, stageCos, stageSin);
}

// The complex transform of z (m values; see reversedRadix4 for its two layouts) into the work
// arrays, loaded there in bit-reversed order of log2(m) bits.
template <bool inverseDirection, bool interleaved>
__attribute__((always_inline)) inline void transformOf(RealFFT& f, const float* __restrict zr,
                                                       const float* __restrict zi, int m)
{
    float* __restrict re = f.workReal;
    float* __restrict im = f.workImag;
    if (m >= 16)
    {
        reversedRadix4<inverseDirection, interleaved>(zr, zi, re, im, f.bitReverse, m);
        laterStages<inverseDirection>(re, im, m, f.stageCos, f.stageSin);
        return;
    }
    for (int k = 0; k < m; ++k)
    {
        const int r = f.bitReverse[k] >> 1;
        re[r] = interleaved ? zr[2 * k] : zr[k];
        im[r] = interleaved ? zr[2 * k + 1] : zi[k];
    }
    complexTransform<inverseDirection>(re, im, m, f.stageCos, f.stageSin);
}

__attribute__((always_inline)) inline void forwardTransform(RealFFT& f, const float* __restrict input,
                                                            float* __restrict real, float* __restrict imag)
{
    const int n = f.size;
    const int m = n / 2;
    float* __restrict workReal = f.workReal;
    float* __restrict workImag = f.workImag;
    // z[k] = x[2k] + i x[2k+1].
    transformOf<false, true>(f, input, nullptr, m);

    const float z0r = workReal[0], z0i = workImag[0];
    real[0] = z0r + z0i;
    imag[0] = 0.0f;
    real[m] = z0r - z0i;
    imag[m] = 0.0f;
    // X[k] = E + W^k O with E = (Z[k] + conj Z[m-k]) / 2, O = (Z[k] - conj Z[m-k]) / (2i).
    const float* __restrict cosTable = f.cosTable;
    const float* __restrict sinTable = f.sinTable;
    for (int k = 1; k < m; ++k)
    {
        const float ar = workReal[k], ai = workImag[k];
        const float br = workReal[m - k], bi = -workImag[m - k];
        const float er = 0.5f * (ar + br), ei = 0.5f * (ai + bi);
        const float dr = 0.5f * (ar - br), di = 0.5f * (ai - bi);
        // O = d / i = (di, -dr)
        const float orr = di, oi = -dr;
        const float c = cosTable[k], s = sinTable[k];
        real[k] = er + (orr * c - oi * s);
        imag[k] = ei + (orr * s + oi * c);
    }
}

__attribute__((always_inline)) inline void inverseTransform(RealFFT& f, const float* __restrict real,
                                                            const float* __restrict imag, float* __restrict output)
{
    const int n = f.size;
    const int m = n / 2;
    // Z[k] = (X[k] + conj X[m-k]) + i conj(W^k) (X[k] - conj X[m-k]); z = unscaled inverse of
    // size m; x[2k] = Re z / N, x[2k+1] = Im z / N. Z is formed in natural order in the upper
    // halves of the work arrays (which the transform of size m leaves free), then placed in
    // bit-reversed order. At k = 0 the tables hold cos 0 = 1 and sin -0 = -0, so conj(W^0) is
    // exactly 1 + 0i.
    float* __restrict workReal = f.workReal;
    float* __restrict workImag = f.workImag;
    float* __restrict zReal = f.workReal + m;
    float* __restrict zImag = f.workImag + m;
    const float* __restrict cosTable = f.cosTable;
    const float* __restrict sinTable = f.sinTable;
    for (int k = 0; k < m; ++k)
    {
        const float ar = real[k], ai = imag[k];
        const float br = real[m - k], bi = -imag[m - k];
        const float er = ar + br, ei = ai + bi;
        const float dr = ar - br, di = ai - bi;
        const float c = cosTable[k];
        const float s = -sinTable[k]; // conj(W^k)
        const float pr = dr * c - di * s;
        const float pi = dr * s + di * c;
        // i * p = (-pi, pr)
        zReal[k] = er - pi;
        zImag[k] = ei + pr;
    }
    transformOf<true, false>(f, zReal, zImag, m);
    const float scale = 1.0f / static_cast<float>(n);
    for (int k = 0; k < m; ++k)
    {
        output[2 * k] = workReal[k] * scale;
        output[2 * k + 1] = workImag[k] * scale;
    }
}

// The same code on 256-bit registers where the machine has them: every output keeps its own
// order of operations and no fused multiply-add is enabled, so the results are the same bit for
// bit.
#if SIMD_HAS_WIDE_FORMS
SIMD_WIDE void forwardWide(RealFFT& f, const float* input, float* real, float* imag)
{
    forwardTransform(f, input, real, imag);
}

SIMD_WIDE void inverseWide(RealFFT& f, const float* real, const float* imag, float* output)
{
    inverseTransform(f, real, imag, output);
}
#endif
} // namespace

void RealFFT::forward(const float* input, float* real, float* imag)
{
    if (size / 2 < 1)
    {
        real[0] = input[0];
        imag[0] = 0.0f;
        return;
    }
#if SIMD_HAS_WIDE_FORMS
    if (simd::wideFormsOn())
    {
        forwardWide(*this, input, real, imag);
        return;
    }
#endif
    forwardTransform(*this, input, real, imag);
}

void RealFFT::inverse(const float* real, const float* imag, float* output)
{
    if (size / 2 < 1)
    {
        output[0] = real[0];
        return;
    }
#if SIMD_HAS_WIDE_FORMS
    if (simd::wideFormsOn())
    {
        inverseWide(*this, real, imag, output);
        return;
    }
#endif
    inverseTransform(*this, real, imag, output);
}

} // namespace onyr
