#include "engine/RealFFT.h"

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
void butterflies(float* __restrict r0, float* __restrict i0, float* __restrict r1, float* __restrict i1,
                 const float* __restrict wc, const float* __restrict ws, int h)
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
} // namespace

void RealFFT::complexTransform(bool inverseDirection)
{
    // In-place radix-2 decimation in time over workReal/workImag of length N/2, already in
    // bit-reversed order. The first two stages run together as one radix-4 pass.
    const int m = size / 2;
    float* re = workReal;
    float* im = workImag;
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
    for (int s = 8; s <= m; s <<= 1)
    {
        const int h = s / 2;
        const float* wc = stageCos + (h - 2);
        const float* ws = stageSin + (h - 2);
        for (int g = 0; g < m; g += s)
        {
            if (inverseDirection)
                butterflies<true>(re + g, im + g, re + g + h, im + g + h, wc, ws, h);
            else
                butterflies<false>(re + g, im + g, re + g + h, im + g + h, wc, ws, h);
        }
    }
}

void RealFFT::forward(const float* input, float* real, float* imag)
{
    const int n = size;
    const int m = n / 2;
    if (m < 1)
    {
        real[0] = input[0];
        imag[0] = 0.0f;
        return;
    }
    // z[k] = x[2k] + i x[2k+1], loaded in bit-reversed order of log2(N/2) bits.
    for (int k = 0; k < m; ++k)
    {
        const int r = bitReverse[k] >> 1;
        workReal[r] = input[2 * k];
        workImag[r] = input[2 * k + 1];
    }
    complexTransform(false);

    const float z0r = workReal[0], z0i = workImag[0];
    real[0] = z0r + z0i;
    imag[0] = 0.0f;
    real[m] = z0r - z0i;
    imag[m] = 0.0f;
    // X[k] = E + W^k O with E = (Z[k] + conj Z[m-k]) / 2, O = (Z[k] - conj Z[m-k]) / (2i).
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

void RealFFT::inverse(const float* real, const float* imag, float* output)
{
    const int n = size;
    const int m = n / 2;
    if (m < 1)
    {
        output[0] = real[0];
        return;
    }
    // Z[k] = (X[k] + conj X[m-k]) + i conj(W^k) (X[k] - conj X[m-k]); z = unscaled inverse of
    // size m; x[2k] = Re z / N, x[2k+1] = Im z / N.
    for (int k = 0; k < m; ++k)
    {
        const float ar = real[k], ai = imag[k];
        const float br = real[m - k], bi = -imag[m - k];
        const float er = ar + br, ei = ai + bi;
        const float dr = ar - br, di = ai - bi;
        const float c = k == 0 ? 1.0f : cosTable[k];
        const float s = k == 0 ? 0.0f : -sinTable[k]; // conj(W^k)
        const float pr = dr * c - di * s;
        const float pi = dr * s + di * c;
        // i * p = (-pi, pr)
        const int r = bitReverse[k] >> 1;
        workReal[r] = er - pi;
        workImag[r] = ei + pr;
    }
    complexTransform(true);
    const float scale = 1.0f / static_cast<float>(n);
    for (int k = 0; k < m; ++k)
    {
        output[2 * k] = workReal[k] * scale;
        output[2 * k + 1] = workImag[k] * scale;
    }
}

} // namespace onyr
