#include "engine/kernels/sample_rate_converters.h"

#include "engine/kernels/simd_lanes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// First half of the prototype for 44100 Hz (taps 0 .. 69); the centre tap is 1.
constexpr double kHalf44100[70] = {
    -5.402828618870146e-07,  -9.632299121270166e-07,  0.0, 3.34022969568718e-06,
    7.690651763752061e-06,   8.404286599181043e-06,   0.0, -1.7993809853577525e-05,
    -3.574590315189145e-05,  -3.4758484676810976e-05, 0.0, 6.237703512631081e-05,
    0.00011560677845045219,  0.00010579794642195906,  0.0, -0.0001714982764996577,
    -0.00030435545738436657, -0.00026775460776847307, 0.0, 0.0004049197045836797,
    0.0006968029226910823,   0.0005956988308484616,   0.0, -0.0008554212692805787,
    -0.0014378444205845951,  -0.0012023057522126586,  0.0, 0.0016577237402422807,
    0.0027347214795740934,   0.0022464724070224524,   0.0, -0.0029970807248987123,
    -0.0048692912223100675,  -0.0039421886127223105,  0.0, 0.005119062999530339,
    0.00821304769080399,     0.006570349740440928,    0.0, -0.008345213295765715,
    -0.01325337059396801,    -0.010501098890680266,   0.0, 0.013106486391637202,
    0.020652018595248567,    0.016245232767846562,    0.0, -0.020023502058341545,
    -0.03138758101342993,    -0.024581025049716255,   0.0, 0.030109875673854092,
    0.04712218983276412,     0.036886924288661256,    0.0, -0.045332669234794835,
    -0.07124513194492427,    -0.05612474902911256,    0.0, 0.07043557314976265,
    0.1124795015729172,      0.09048692606362148,     0.0, -0.12105518872519076,
    -0.20297320864831636,    -0.1745884784539065,     0.0, 0.296790647615864,
    0.6334856772284473,      0.8992063571715396,
};

// First half of the prototype for 48000 Hz (taps 0 .. 69); the centre tap is 1.
constexpr double kHalf48000[70] = {
    -5.36229870473657e-07,   -9.569105262086979e-07,  0.0, 3.3215728630744042e-06,
    7.650359640082473e-06,   8.362779101797283e-06,   0.0, -1.791412191819633e-05,
    -3.559556583266192e-05,  -3.4619482444948054e-05, 0.0, 6.215091026512416e-05,
    0.0001152074242774047,   0.00010544956618163448,  0.0, -0.00017098486252708123,
    -0.00030348664229275577, -0.0002670258486131544,  0.0, 0.0004039183940198914,
    0.0006951612001982107,   0.0005943621015315615,   0.0, -0.0008536824593216003,
    -0.0014350649705934906,  -0.001200096902334642,   0.0, 0.001654978673467866,
    0.002730427262272357,    0.002243130294277635,    0.0, -0.0029930899920135147,
    -0.0048631671393751475,  -0.003937511000897183,   0.0, 0.005113677556271808,
    0.008204928988963637,    0.006564256494804883,    0.0, -0.008338436363410489,
    -0.013243327482216665,   -0.01049368876273615,    0.0, 0.013098521187602762,
    0.020640415303263708,    0.016236818276181123,    0.0, -0.020014770447332235,
    -0.03137508918684177,    -0.024572132202460645,   0.0, 0.030100997180584024,
    0.04710974374515477,     0.036878250212059746,    0.0, -0.045324397843843636,
    -0.07123382524988049,    -0.05611707976867978,    0.0, 0.07042869917128228,
    0.11247043937619276,     0.09048102668227978,     0.0, -0.12105042218761816,
    -0.20296734083247342,    -0.17458497539552856,    0.0, 0.29678850555846215,
    0.6334836456906093,      0.8992056363605847,
};

// First half of the prototype for 88200 Hz (taps 0 .. 12); the centre tap is 1.
constexpr double kHalf88200[13] = {
    0.0001263925202323805, 0.0, -0.0012325674316535713, 0.0, 0.006278933997033987, 0.0, -0.022296848096467724, 0.0,
    0.06336723674321747,   0.0, -0.16576999106231396,   0.0, 0.6195269373015045,
};

// First half of the prototype for 96000 Hz (taps 0 .. 12); the centre tap is 1.
constexpr double kHalf96000[13] = {
    0.00016860524023084948, 0.0, -0.0015005060001583785, 0.0, 0.007131127926012242, 0.0, -0.02403635980299619, 0.0,
    0.06580019015211727,    0.0, -0.16800895007760103,   0.0, 0.6204462329630793,
};

constexpr int kTaps4 = 141;
constexpr int kTaps2 = 27;

// Writes the full symmetric prototype from its first half; returns the tap count.
int buildPrototype(const double* half, int halfLength, double* h)
{
    const int taps = 2 * halfLength + 1;
    for (int k = 0; k < halfLength; ++k)
    {
        h[k] = half[k];
        h[taps - 1 - k] = half[k];
    }
    h[halfLength] = 1.0;
    return taps;
}

int ratioForRate(double baseRate)
{
    if (baseRate == 44100.0 || baseRate == 48000.0)
        return 4;
    if (baseRate == 88200.0 || baseRate == 96000.0)
        return 2;
    return 0;
}

int tapsPerPhaseForRatio(int ratio)
{
    return ratio == 4 ? 36 : 14;
}

using simd::finiteOrZero;

// One polyphase row: all T coefficients, and the taps that are not zero in ascending order. A
// sum that starts at +0 and skips a zero tap ends exactly where the full sum ends: adding the
// tap's product (a zero, every sample being finite) changes neither a non-zero sum nor +0, and
// such a sum is never -0. A row with few taps (the centre row of a Nyquist prototype holds one)
// is summed over those, any other row over its taps up to the last non-zero one.
struct Row
{
    int taps = 0;
    const double* coefficient = nullptr;
    int count = 0;
    int length = 0; // taps up to and including the last non-zero one
    const int* index = nullptr;

    // Row p of an installed instance.
    template <typename Converter>
    void take(const Converter* obj, int p)
    {
        taps = obj->tapsPerPhase;
        coefficient = obj->rows + p * taps;
        count = obj->rowNonZeroCount[p];
        index = obj->rowNonZero[p];
        length = count > 0 ? index[count - 1] + 1 : 0;
    }

    bool sparse() const { return 4 * count <= taps; }
};

// Frames of one interpolation or decimation pass; the work arrays below are sized for it.
constexpr int kChunkFrames = 1024;
constexpr int kLinearLength = kChunkFrames + SOSPROCV2_MAX_TAPS_PER_PHASE;
// Base-rate frames whose phase outputs are formed before they are interleaved into the output.
constexpr int kPhaseFrames = 256;
// Output groups of one decimation pass.
constexpr int kGroups = kChunkFrames / 2 + 2;

using simd::d2;

#if SIMD_HAS_WIDE_FORMS
// The same sums on machines with 256-bit registers: four outputs share one register, each lane
// keeping the scalar order of its own sum, so the results are those of the forms below bit for
// bit. No fused multiply-add is enabled here, which would round differently.
typedef double d4 __attribute__((vector_size(32)));

SIMD_WIDE inline d4 load4(const double* p) noexcept
{
    d4 v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}

SIMD_WIDE inline void store4(double* p, d4 v) noexcept
{
    __builtin_memcpy(p, &v, sizeof v);
}

SIMD_WIDE inline d4 splat4(double x) noexcept
{
    return d4{x, x, x, x};
}

SIMD_WIDE inline d4 finiteOrZero4(d4 v) noexcept
{
    simd::makeFiniteOrZero(v);
    return v;
}

// The coefficients as of one block of outputs. The compiler cannot see that the pointer stays
// the same, so it broadcasts each coefficient within the block from memory (one instruction)
// instead of keeping a broadcast copy of every coefficient across blocks, which would not fit
// in the registers and cost a reload for every product.
SIMD_WIDE inline const double* blockCoefficients(const double* c) noexcept
{
    __asm__("" : "+r"(c));
    return c;
}

// Marks four sums as formed here. Without it the compiler, which sees each sum of an unrolled
// loop as one deep expression, would emit the sums one after another and spill the shared
// coefficient broadcasts to the stack; with it the sums advance together, tap by tap.
SIMD_WIDE inline void keepInRegisters(d4& a, d4& b, d4& c, d4& d) noexcept
{
    __asm__("" : "+x"(a), "+x"(b), "+x"(c), "+x"(d));
}

// y[k] = the sum over j < length, from +0 in tap order, of c[j] * u[k - j], thirty-two outputs
// per coefficient broadcast, then sixteen; returns the outputs formed. The length is the row's,
// or Length where that is given, which unrolls the tap loops.
template <int Length = 0>
SIMD_WIDE int denseOutputs(const double* coefficients, const double* u, int n, double* y, int rowLength = Length)
{
    const int length = Length > 0 ? Length : rowLength;
    int k = 0;
    for (; k + 32 <= n; k += 32)
    {
        const double* c = blockCoefficients(coefficients);
        d4 a0 = splat4(0.0), a1 = a0, a2 = a0, a3 = a0, a4 = a0, a5 = a0, a6 = a0, a7 = a0;
        const double* base = u + k;
#pragma GCC unroll 40
        for (int j = 0; j < length; ++j)
        {
            const d4 cj = splat4(c[j]);
            a0 += cj * load4(base - j);
            a1 += cj * load4(base - j + 4);
            a2 += cj * load4(base - j + 8);
            a3 += cj * load4(base - j + 12);
            a4 += cj * load4(base - j + 16);
            a5 += cj * load4(base - j + 20);
            a6 += cj * load4(base - j + 24);
            a7 += cj * load4(base - j + 28);
        }
        store4(y + k, a0);
        store4(y + k + 4, a1);
        store4(y + k + 8, a2);
        store4(y + k + 12, a3);
        store4(y + k + 16, a4);
        store4(y + k + 20, a5);
        store4(y + k + 24, a6);
        store4(y + k + 28, a7);
    }
    for (; k + 16 <= n; k += 16)
    {
        const double* c = blockCoefficients(coefficients);
        d4 a0 = splat4(0.0), a1 = a0, a2 = a0, a3 = a0;
        const double* base = u + k;
#pragma GCC unroll 40
        for (int j = 0; j < length; ++j)
        {
            const d4 cj = splat4(c[j]);
            a0 += cj * load4(base - j);
            a1 += cj * load4(base - j + 4);
            a2 += cj * load4(base - j + 8);
            a3 += cj * load4(base - j + 12);
        }
        store4(y + k, a0);
        store4(y + k + 4, a1);
        store4(y + k + 8, a2);
        store4(y + k + 12, a3);
    }
    return k;
}

// y[k] = 0 + c * u[k - j] for a row whose only non-zero tap is j: the sum of the interpolation
// form and, as its other partial sums are +0 and it is never -0, the four-way dot product too.
SIMD_WIDE int singleTapOutputs(double c, int j, const double* u, int n, double* y)
{
    const d4 cj = splat4(c), zero = splat4(0.0);
    const double* base = u - j;
    int k = 0;
    for (; k + 16 <= n; k += 16)
    {
        store4(y + k, zero + cj * load4(base + k));
        store4(y + k + 4, zero + cj * load4(base + k + 4));
        store4(y + k + 8, zero + cj * load4(base + k + 8));
        store4(y + k + 12, zero + cj * load4(base + k + 12));
    }
    for (; k + 4 <= n; k += 4)
        store4(y + k, zero + cj * load4(base + k));
    return k;
}

SIMD_WIDE int rowOutputsWide(const Row& row, const double* u, int n, double* y)
{
    const double* c = row.coefficient;
    int k = 0;
    if (row.count == 1)
        k = singleTapOutputs(c[row.index[0]], row.index[0], u, n, y);
    else if (!row.sparse())
    {
        // The prototypes' dense rows (all 36 taps, 35 before a zero, or all 14) with constant
        // lengths; any other row with its own.
        if (row.length == 36)
            k = denseOutputs<36>(c, u, n, y);
        else if (row.length == 35)
            k = denseOutputs<35>(c, u, n, y);
        else if (row.length == 14)
            k = denseOutputs<14>(c, u, n, y);
        else
            k = denseOutputs(c, u, n, y, row.length);
    }
    for (; k + 8 <= n; k += 8)
    {
        d4 a0 = splat4(0.0), a1 = a0;
        const double* base = u + k;
        if (row.sparse())
            for (int t = 0; t < row.count; ++t)
            {
                const int j = row.index[t];
                const d4 cj = splat4(c[j]);
                a0 += cj * load4(base - j);
                a1 += cj * load4(base - j + 4);
            }
        else
            for (int j = 0; j < row.length; ++j)
            {
                const d4 cj = splat4(c[j]);
                a0 += cj * load4(base - j);
                a1 += cj * load4(base - j + 4);
            }
        store4(y + k, a0);
        store4(y + k + 4, a1);
    }
    return k;
}

// The four-way dot products (see rowDot) of a dense row of `taps` taps whose taps from `length`
// on are zero and left out; twelve outputs per coefficient broadcast, then eight, then four.
// Returns the outputs formed. Taps and length are the row's, or Taps and Length where those are
// given, which unrolls the tap loops.
template <int Taps = 0, int Length = 0>
SIMD_WIDE int denseDots(const double* coefficients, const double* u, int n, double* d, int rowTaps = Taps,
                        int rowLength = Length)
{
    const int taps = Taps > 0 ? Taps : rowTaps;
    const int length = Length > 0 ? Length : rowLength;
    const int whole = taps - taps % 4;                           // taps below this go to partial sum j % 4
    const int fours = (length < whole ? length : whole) / 4 * 4; // taps taken four at a time
    int k = 0;
    for (; k + 12 <= n; k += 12)
    {
        const double* c = blockCoefficients(coefficients);
        d4 s0a = splat4(0.0), s1a = s0a, s2a = s0a, s3a = s0a;
        d4 s0b = s0a, s1b = s0a, s2b = s0a, s3b = s0a;
        d4 s0c = s0a, s1c = s0a, s2c = s0a, s3c = s0a;
        const double* base = u + k;
#pragma GCC unroll 10
        for (int j = 0; j < fours; j += 4)
        {
            const double* x = base - j;
            d4 cj = splat4(c[j]);
            s0a += cj * load4(x);
            s0b += cj * load4(x + 4);
            s0c += cj * load4(x + 8);
            cj = splat4(c[j + 1]);
            s1a += cj * load4(x - 1);
            s1b += cj * load4(x + 3);
            s1c += cj * load4(x + 7);
            cj = splat4(c[j + 2]);
            s2a += cj * load4(x - 2);
            s2b += cj * load4(x + 2);
            s2c += cj * load4(x + 6);
            cj = splat4(c[j + 3]);
            s3a += cj * load4(x - 3);
            s3b += cj * load4(x + 1);
            s3c += cj * load4(x + 5);
            keepInRegisters(s0a, s1a, s2a, s3a);
            keepInRegisters(s0b, s1b, s2b, s3b);
            keepInRegisters(s0c, s1c, s2c, s3c);
        }
#pragma GCC unroll 4
        for (int j = fours; j < length; ++j)
        {
            const d4 cj = splat4(c[j]);
            const int part = j < whole ? j % 4 : 0;
            d4& sa = part == 0 ? s0a : part == 1 ? s1a : part == 2 ? s2a : s3a;
            d4& sb = part == 0 ? s0b : part == 1 ? s1b : part == 2 ? s2b : s3b;
            d4& sc = part == 0 ? s0c : part == 1 ? s1c : part == 2 ? s2c : s3c;
            sa += cj * load4(base - j);
            sb += cj * load4(base - j + 4);
            sc += cj * load4(base - j + 8);
        }
        store4(d + k, (s0a + s1a) + (s2a + s3a));
        store4(d + k + 4, (s0b + s1b) + (s2b + s3b));
        store4(d + k + 8, (s0c + s1c) + (s2c + s3c));
    }
    for (; k + 8 <= n; k += 8)
    {
        const double* c = blockCoefficients(coefficients);
        d4 s0a = splat4(0.0), s1a = s0a, s2a = s0a, s3a = s0a;
        d4 s0b = s0a, s1b = s0a, s2b = s0a, s3b = s0a;
        const double* base = u + k;
#pragma GCC unroll 10
        for (int j = 0; j < fours; j += 4)
        {
            const double* x = base - j;
            const d4 c0 = splat4(c[j]), c1 = splat4(c[j + 1]), c2 = splat4(c[j + 2]), c3 = splat4(c[j + 3]);
            s0a += c0 * load4(x);
            s0b += c0 * load4(x + 4);
            s1a += c1 * load4(x - 1);
            s1b += c1 * load4(x + 3);
            s2a += c2 * load4(x - 2);
            s2b += c2 * load4(x + 2);
            s3a += c3 * load4(x - 3);
            s3b += c3 * load4(x + 1);
            keepInRegisters(s0a, s1a, s2a, s3a);
            keepInRegisters(s0b, s1b, s2b, s3b);
        }
#pragma GCC unroll 4
        for (int j = fours; j < length; ++j)
        {
            const d4 cj = splat4(c[j]);
            const int part = j < whole ? j % 4 : 0;
            d4& sa = part == 0 ? s0a : part == 1 ? s1a : part == 2 ? s2a : s3a;
            d4& sb = part == 0 ? s0b : part == 1 ? s1b : part == 2 ? s2b : s3b;
            sa += cj * load4(base - j);
            sb += cj * load4(base - j + 4);
        }
        store4(d + k, (s0a + s1a) + (s2a + s3a));
        store4(d + k + 4, (s0b + s1b) + (s2b + s3b));
    }
    for (; k + 4 <= n; k += 4)
    {
        const double* c = blockCoefficients(coefficients);
        d4 s0 = splat4(0.0), s1 = s0, s2 = s0, s3 = s0;
        const double* base = u + k;
#pragma GCC unroll 10
        for (int j = 0; j < fours; j += 4)
        {
            const double* x = base - j;
            s0 += splat4(c[j]) * load4(x);
            s1 += splat4(c[j + 1]) * load4(x - 1);
            s2 += splat4(c[j + 2]) * load4(x - 2);
            s3 += splat4(c[j + 3]) * load4(x - 3);
            keepInRegisters(s0, s1, s2, s3);
        }
#pragma GCC unroll 4
        for (int j = fours; j < length; ++j)
        {
            const int part = j < whole ? j % 4 : 0;
            d4& s = part == 0 ? s0 : part == 1 ? s1 : part == 2 ? s2 : s3;
            s += splat4(c[j]) * load4(base - j);
        }
        store4(d + k, (s0 + s1) + (s2 + s3));
    }
    return k;
}

// denseDots for a row of any taps and length, out of line: inlined, its loops would crowd the
// registers of the prototypes' forms in rowDotsWide.
SIMD_WIDE __attribute__((noinline)) int denseDotsAnyLength(const double* c, const double* u, int n, double* d, int taps,
                                                           int length)
{
    return denseDots(c, u, n, d, taps, length);
}

SIMD_WIDE int rowDotsWide(const Row& row, const double* u, int n, double* d)
{
    const double* c = row.coefficient;
    const int unrolled = row.taps - row.taps % 4;
    int k = 0;
    if (row.count == 1)
        return singleTapOutputs(c[row.index[0]], row.index[0], u, n, d);
    if (row.sparse())
    {
        for (; k + 4 <= n; k += 4)
        {
            d4 s[4] = {splat4(0.0), splat4(0.0), splat4(0.0), splat4(0.0)};
            const double* base = u + k;
            for (int t = 0; t < row.count; ++t)
            {
                const int j = row.index[t];
                s[j < unrolled ? j % 4 : 0] += splat4(c[j]) * load4(base - j);
            }
            store4(d + k, (s[0] + s[1]) + (s[2] + s[3]));
        }
        return k;
    }
    // The prototypes' dense rows with constant lengths; any other row with its own.
    if (row.taps == 36 && row.length == 36)
        return denseDots<36, 36>(c, u, n, d);
    if (row.taps == 36 && row.length == 35)
        return denseDots<36, 35>(c, u, n, d);
    if (row.taps == 14 && row.length == 14)
        return denseDots<14, 14>(c, u, n, d);
    return denseDotsAnyLength(c, u, n, d, row.taps, row.length);
}

// y[i] = finiteOrZero(x[i]); returns the samples done.
SIMD_WIDE int finiteCopyWide(const double* x, int n, double* y)
{
    int i = 0;
    for (; i + 4 <= n; i += 4)
        store4(y + i, finiteOrZero4(load4(x + i)));
    return i;
}

// y[L*k + p] = z[p][k]; returns the frames done.
SIMD_WIDE int interleavePhasesWide(const double (*z)[kPhaseFrames], int L, int n, double* y)
{
    int k = 0;
    if (L == 4)
        for (; k + 4 <= n; k += 4)
        {
            d4 r0 = load4(z[0] + k), r1 = load4(z[1] + k), r2 = load4(z[2] + k), r3 = load4(z[3] + k);
            simd::transpose(r0, r1, r2, r3);
            double* out = y + 4 * k;
            store4(out, r0);
            store4(out + 4, r1);
            store4(out + 8, r2);
            store4(out + 12, r3);
        }
    else if (L == 2)
        for (; k + 4 <= n; k += 4)
        {
            const d4 a = load4(z[0] + k), b = load4(z[1] + k);
            const d4 t0 = __builtin_shufflevector(a, b, 0, 4, 2, 6);
            const d4 t1 = __builtin_shufflevector(a, b, 1, 5, 3, 7);
            store4(y + 2 * k, __builtin_shufflevector(t0, t1, 0, 1, 4, 5));
            store4(y + 2 * k + 4, __builtin_shufflevector(t0, t1, 2, 3, 6, 7));
        }
    return k;
}

// Groups g .. g+3, ..., as far as they lie whole in the chunk x[0 .. m) and before group end:
// group G's phase-q sample x[L*G + q - phase] goes to dst[q][G], taken as 0 if not finite.
// Returns the first group not done.
SIMD_WIDE int gatherPhasesWide(const double* x, int L, int phase, int g, int end, double* const* dst)
{
    if (L == 4)
        for (; g + 4 <= end; g += 4)
        {
            const double* s = x + 4 * g - phase;
            d4 r0 = load4(s), r1 = load4(s + 4), r2 = load4(s + 8), r3 = load4(s + 12);
            simd::transpose(r0, r1, r2, r3);
            store4(dst[0] + g, finiteOrZero4(r0));
            store4(dst[1] + g, finiteOrZero4(r1));
            store4(dst[2] + g, finiteOrZero4(r2));
            store4(dst[3] + g, finiteOrZero4(r3));
        }
    else if (L == 2)
        for (; g + 4 <= end; g += 4)
        {
            const double* s = x + 2 * g - phase;
            const d4 v0 = load4(s), v1 = load4(s + 4);
            const d4 t0 = __builtin_shufflevector(v0, v1, 0, 1, 4, 5);
            const d4 t1 = __builtin_shufflevector(v0, v1, 2, 3, 6, 7);
            store4(dst[0] + g, finiteOrZero4(__builtin_shufflevector(t0, t1, 0, 4, 2, 6)));
            store4(dst[1] + g, finiteOrZero4(__builtin_shufflevector(t0, t1, 1, 5, 3, 7)));
        }
    return g;
}

// out[k] = (((0 + dots[0][k]) + dots[1][k]) + dots[2][k]) + dots[3][k] (or the first two only)
// for k from g; returns the groups done.
SIMD_WIDE int groupSumsWide(const double (*dots)[kGroups], int L, int g, int end, double* out)
{
    if (L == 4)
        for (; g + 4 <= end; g += 4)
            store4(out + g, (((splat4(0.0) + load4(dots[0] + g)) + load4(dots[1] + g)) + load4(dots[2] + g))
                                + load4(dots[3] + g));
    else
        for (; g + 4 <= end; g += 4)
            store4(out + g, (splat4(0.0) + load4(dots[0] + g)) + load4(dots[1] + g));
    return g;
}

#endif

// y[k] = the sum over the row's taps j, from +0 in tap order, of c[j] * u[k - j], for
// k = 0 .. n-1; eight outputs side by side.
void rowOutputs(const Row& row, const double* u, int n, double* y)
{
    const double* c = row.coefficient;
    int k = 0;
#if SIMD_HAS_WIDE_FORMS
    if (simd::wideFormsOn())
        k = rowOutputsWide(row, u, n, y);
#endif
    for (; k + 8 <= n; k += 8)
    {
        d2 a0 = simd::splat(0.0), a1 = a0, a2 = a0, a3 = a0;
        const double* base = u + k;
        if (row.sparse())
            for (int t = 0; t < row.count; ++t)
            {
                const int j = row.index[t];
                const d2 cj = simd::splat(c[j]);
                a0 += cj * simd::load(base - j);
                a1 += cj * simd::load(base - j + 2);
                a2 += cj * simd::load(base - j + 4);
                a3 += cj * simd::load(base - j + 6);
            }
        else
            for (int j = 0; j < row.taps; ++j)
            {
                const d2 cj = simd::splat(c[j]);
                a0 += cj * simd::load(base - j);
                a1 += cj * simd::load(base - j + 2);
                a2 += cj * simd::load(base - j + 4);
                a3 += cj * simd::load(base - j + 6);
            }
        simd::store(y + k, a0);
        simd::store(y + k + 2, a1);
        simd::store(y + k + 4, a2);
        simd::store(y + k + 6, a3);
    }
    for (; k < n; ++k)
    {
        double a = 0.0;
        for (int j = 0; j < row.taps; ++j)
            a += c[j] * u[k - j];
        y[k] = a;
    }
}

// The four-way dot product of the row with u[k], u[k - 1], ...: taps 4r + m (below the last
// whole four) into partial sum m, the rest into partial sum 0, each from +0 in tap order, then
// (s0 + s1) + (s2 + s3).
double rowDot(const Row& row, const double* u)
{
    const double* c = row.coefficient;
    const int unrolled = row.taps - row.taps % 4;
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    int j = 0;
    for (; j < unrolled; j += 4)
    {
        s0 += c[j] * u[-j];
        s1 += c[j + 1] * u[-j - 1];
        s2 += c[j + 2] * u[-j - 2];
        s3 += c[j + 3] * u[-j - 3];
    }
    for (; j < row.taps; ++j)
        s0 += c[j] * u[-j];
    return (s0 + s1) + (s2 + s3);
}

// d[k] = rowDot(row, u + k) for k = 0 .. n-1; four outputs side by side.
void rowDots(const Row& row, const double* u, int n, double* d)
{
    const double* c = row.coefficient;
    const int unrolled = row.taps - row.taps % 4;
    int k = 0;
#if SIMD_HAS_WIDE_FORMS
    if (simd::wideFormsOn())
        k = rowDotsWide(row, u, n, d);
#endif
    if (row.sparse())
    {
        for (; k + 4 <= n; k += 4)
        {
            d2 s[4][2];
            for (auto& pair : s)
                pair[0] = pair[1] = simd::splat(0.0);
            const double* base = u + k;
            for (int t = 0; t < row.count; ++t)
            {
                const int j = row.index[t];
                const d2 cj = simd::splat(c[j]);
                d2* acc = s[j < unrolled ? j % 4 : 0];
                acc[0] += cj * simd::load(base - j);
                acc[1] += cj * simd::load(base - j + 2);
            }
            for (int h = 0; h < 2; ++h)
                simd::store(d + k + 2 * h, (s[0][h] + s[1][h]) + (s[2][h] + s[3][h]));
        }
    }
    else
    {
        for (; k + 4 <= n; k += 4)
        {
            const d2 zero = simd::splat(0.0);
            d2 s0a = zero, s0b = zero, s1a = zero, s1b = zero, s2a = zero, s2b = zero, s3a = zero, s3b = zero;
            const double* base = u + k;
            int j = 0;
            for (; j < unrolled; j += 4)
            {
                const double* x = base - j;
                const d2 c0 = simd::splat(c[j]), c1 = simd::splat(c[j + 1]);
                const d2 c2 = simd::splat(c[j + 2]), c3 = simd::splat(c[j + 3]);
                s0a += c0 * simd::load(x);
                s0b += c0 * simd::load(x + 2);
                s1a += c1 * simd::load(x - 1);
                s1b += c1 * simd::load(x + 1);
                s2a += c2 * simd::load(x - 2);
                s2b += c2 * simd::load(x);
                s3a += c3 * simd::load(x - 3);
                s3b += c3 * simd::load(x - 1);
            }
            for (; j < row.taps; ++j)
            {
                const d2 cj = simd::splat(c[j]);
                s0a += cj * simd::load(base - j);
                s0b += cj * simd::load(base - j + 2);
            }
            simd::store(d + k, (s0a + s1a) + (s2a + s3a));
            simd::store(d + k + 2, (s0b + s1b) + (s2b + s3b));
        }
    }
    for (; k < n; ++k)
        d[k] = rowDot(row, u + k);
}

int frameCount(const int size[2])
{
    return size[0] > 0 ? size[0] : 0;
}

int channelCount(const int size[2])
{
    return size[1] < 0 ? 0 : (size[1] > 2 ? 2 : size[1]);
}

// Whether two runs of doubles hold the same bits.
bool sameBits(const double* a, const double* b, int n)
{
    return n <= 0 || std::memcmp(a, b, sizeof(double) * static_cast<size_t>(n)) == 0;
}

// Every output of frame i and phase p is the row-p sum over the newest T input samples, newest
// first. Each channel's history and block are laid out in time order, so the sums of several
// frames run side by side, each phase's into its own row, and the rows are then interleaved
// into the output; the history keeps the last T - 1 samples in time order.
void interpolate(sosprocv2_Interpolator* obj, const double* input, const int inputSize[2], double* output,
                 int outputSize[2])
{
    const int n = frameCount(inputSize);
    const int channels = channelCount(inputSize);
    const int L = obj->ratio;
    const int T = obj->tapsPerPhase;
    if (L != 2 && L != 4)
    {
        outputSize[0] = 0;
        outputSize[1] = channels;
        return;
    }
    if (obj->setupState != SOSPROCV2_CONVERTER_LIVE)
    {
        sosprocv2_reset_interpolator(obj);
        obj->setupState = SOSPROCV2_CONVERTER_LIVE;
        obj->terminated = 0;
    }
    obj->inputFrames = n;

    Row rows[SOSPROCV2_MAX_RATIO];
    for (int p = 0; p < L; ++p)
        rows[p].take(obj, p);

    const int outFrames = L * n;
    // Both channels alike in block and history (mono material) give the same outputs bit for
    // bit: the second is then copied.
    const bool alike =
        channels == 2 && sameBits(obj->history[0], obj->history[1], T - 1) && sameBits(input, input + n, n);
    double u[kLinearLength];
    double z[SOSPROCV2_MAX_RATIO][kPhaseFrames];
    for (int c = 0; c < channels; ++c)
    {
        if (c == 1 && alike)
        {
            std::memcpy(output + outFrames, output, sizeof(double) * static_cast<size_t>(outFrames));
            std::memcpy(obj->history[1], obj->history[0], sizeof(obj->history[1]));
            break;
        }
        double* history = obj->history[c];
        const double* x = input + static_cast<long>(c) * n;
        double* y = output + static_cast<long>(c) * outFrames;
        for (int start = 0; start < n; start += kChunkFrames)
        {
            const int m = std::min(kChunkFrames, n - start);
            // u[T-1+i] is frame i of the chunk, u[0 .. T-2] the T-1 frames before it.
            std::memcpy(u, history, sizeof(double) * static_cast<size_t>(T - 1));
            int i = 0;
#if SIMD_HAS_WIDE_FORMS
            if (simd::wideFormsOn())
                i = finiteCopyWide(x + start, m, u + T - 1);
#endif
            for (; i < m; ++i)
                u[T - 1 + i] = finiteOrZero(x[start + i]);
            for (int from = 0; from < m; from += kPhaseFrames)
            {
                const int frames = std::min(kPhaseFrames, m - from);
                for (int p = 0; p < L; ++p)
                    rowOutputs(rows[p], u + T - 1 + from, frames, z[p]);
                double* out = y + L * (start + from);
                int k = 0;
#if SIMD_HAS_WIDE_FORMS
                if (simd::wideFormsOn())
                    k = interleavePhasesWide(z, L, frames, out);
#endif
                for (; k < frames; ++k)
                    for (int p = 0; p < L; ++p)
                        out[L * k + p] = z[p][k];
            }
            std::memcpy(history, u + m, sizeof(double) * static_cast<size_t>(T - 1));
        }
    }
    outputSize[0] = outFrames;
    outputSize[1] = channels;
}

// The phases of the input cycle 0 .. L-1; each output is the sum, in time order, of one dot
// product per phase: row q against the newest T samples of phase q. Per channel the samples of
// each phase are laid out in time order after that phase's history, so the dot products of
// several outputs run side by side; each phase's history then keeps its last T - 1 samples.
void decimate(sosprocv2_Decimator* obj, const double* input, const int inputSize[2], double* output, int outputSize[2])
{
    const int n = frameCount(inputSize);
    const int channels = channelCount(inputSize);
    const int L = obj->ratio;
    const int T = obj->tapsPerPhase;
    if (L != 2 && L != 4)
    {
        outputSize[0] = 0;
        outputSize[1] = channels;
        return;
    }
    if (obj->setupState != SOSPROCV2_CONVERTER_LIVE)
    {
        sosprocv2_reset_decimator(obj);
        obj->setupState = SOSPROCV2_CONVERTER_LIVE;
        obj->terminated = 0;
    }
    obj->inputFrames = n;

    Row rows[SOSPROCV2_MAX_RATIO];
    for (int q = 0; q < L; ++q)
        rows[q].take(obj, q);

    const int startPhase = obj->phase;
    const int outFrames = (n + startPhase) / L;
    int endPhase = startPhase;
    // As in interpolate: alike channels share their outputs.
    bool alike =
        channels == 2 && sameBits(input, input + n, n) && sameBits(&obj->partialSum[0], &obj->partialSum[1], 1);
    for (int q = 0; q < L && alike; ++q)
        alike = sameBits(obj->buffer[0][q], obj->buffer[1][q], T - 1);
    double w[SOSPROCV2_MAX_RATIO][kGroups + SOSPROCV2_MAX_TAPS_PER_PHASE];
    double dots[SOSPROCV2_MAX_RATIO][kGroups];
    for (int c = 0; c < channels; ++c)
    {
        if (c == 1 && alike)
        {
            std::memcpy(output + outFrames, output, sizeof(double) * static_cast<size_t>(outFrames));
            std::memcpy(obj->buffer[1], obj->buffer[0], sizeof(obj->buffer[1]));
            obj->partialSum[1] = obj->partialSum[0];
            break;
        }
        const double* x = input + static_cast<long>(c) * n;
        double* y = output + static_cast<long>(c) * outFrames;
        int phase = startPhase;
        int written = 0;
        double acc = obj->partialSum[c];
        for (int start = 0; start < n; start += kChunkFrames)
        {
            const int m = std::min(kChunkFrames, n - start);
            const double* xs = x + start;
            // Group g holds the chunk's samples of one output (group 0 may have begun before the
            // chunk): sample i is phase (phase + i) % L of group (phase + i) / L. Phase q's
            // samples follow its T - 1 older ones in w[q]; group g's is at at[q][g].
            const int groups = (phase + m - 1) / L + 1;
            int first[SOSPROCV2_MAX_RATIO], count[SOSPROCV2_MAX_RATIO];
            double* at[SOSPROCV2_MAX_RATIO];
            for (int q = 0; q < L; ++q)
            {
                std::memcpy(w[q], obj->buffer[c][q], sizeof(double) * static_cast<size_t>(T - 1));
                first[q] = q < phase ? 1 : 0;
                const int i0 = L * first[q] + q - phase;
                count[q] = i0 < m ? (m - 1 - i0) / L + 1 : 0;
                at[q] = w[q] + T - 1 - first[q];
            }
            // Groups first .. completed-1 lie whole in the chunk; the samples of the others are
            // placed one by one.
            const int whole = phase > 0 ? 1 : 0;
            const int completed = (phase + m) / L;
            int g = whole;
#if SIMD_HAS_WIDE_FORMS
            if (simd::wideFormsOn())
                g = gatherPhasesWide(xs, L, phase, whole, completed, at);
#endif
            for (; g < completed; ++g)
                for (int q = 0; q < L; ++q)
                    at[q][g] = finiteOrZero(xs[L * g + q - phase]);
            const int head = whole > 0 ? std::min(L - phase, m) : 0; // group 0's samples, begun before
            for (int i = 0; i < head; ++i)
                at[phase + i][0] = finiteOrZero(xs[i]);
            for (int i = std::max(L * completed - phase, head); i < m; ++i)
                at[i + phase - L * completed][completed] = finiteOrZero(xs[i]);
            for (int q = 0; q < L; ++q)
                rowDots(rows[q], w[q] + T - 1, count[q], dots[q] + first[q]);
            auto sumGroup = [&](int grp) {
                for (int q = grp == 0 ? phase : 0; q < L; ++q)
                {
                    if (grp >= first[q] + count[q])
                        break;
                    acc += dots[q][grp];
                    if (q == L - 1)
                    {
                        y[written++] = acc;
                        acc = 0.0;
                    }
                }
            };
            // Groups 1 .. full-1 hold every phase and begin from the +0 the group before left in
            // the sum: their sums run side by side.
            int full = groups;
            for (int q = 0; q < L; ++q)
                full = std::min(full, first[q] + count[q]);
            g = 0;
            if (groups > 0)
                sumGroup(g++);
            if (g < full)
            {
                double* out = y + written - g;
                int k = g;
#if SIMD_HAS_WIDE_FORMS
                if (simd::wideFormsOn())
                    k = groupSumsWide(dots, L, g, full, out);
#endif
                if (L == 4)
                    for (; k < full; ++k)
                        out[k] = (((0.0 + dots[0][k]) + dots[1][k]) + dots[2][k]) + dots[3][k];
                else
                    for (; k < full; ++k)
                        out[k] = (0.0 + dots[0][k]) + dots[1][k];
                written += full - g;
                g = full;
            }
            for (; g < groups; ++g)
                sumGroup(g);
            for (int q = 0; q < L; ++q)
                std::memcpy(obj->buffer[c][q], w[q] + count[q], sizeof(double) * static_cast<size_t>(T - 1));
            phase = (phase + m) % L;
        }
        obj->partialSum[c] = acc;
        endPhase = phase;
    }
    obj->phase = endPhase;
    outputSize[0] = outFrames;
    outputSize[1] = channels;
}
// Lists the taps of every row that are not zero, for Row::take.
template <typename Converter>
void recordNonZeroTaps(Converter* obj)
{
    const int T = obj->tapsPerPhase;
    for (int p = 0; p < obj->ratio; ++p)
    {
        int count = 0;
        for (int j = 0; j < T; ++j)
            if (obj->rows[p * T + j] != 0.0)
                obj->rowNonZero[p][count++] = j;
        obj->rowNonZeroCount[p] = count;
    }
}
} // namespace

extern "C" {

int sosprocv2_converter_prototype(double baseRate, double* h)
{
    if (baseRate == 44100.0)
        return buildPrototype(kHalf44100, 70, h);
    if (baseRate == 48000.0)
        return buildPrototype(kHalf48000, 70, h);
    if (baseRate == 88200.0)
        return buildPrototype(kHalf88200, 13, h);
    if (baseRate == 96000.0)
        return buildPrototype(kHalf96000, 13, h);
    return 0;
}

int sosprocv2_install_interpolator(sosprocv2_Interpolator* obj, double baseRate)
{
    std::memset(obj, 0, sizeof(*obj));
    double h[kTaps4];
    const int taps = sosprocv2_converter_prototype(baseRate, h);
    const int L = ratioForRate(baseRate);
    if (taps == 0 || L == 0)
        return 0;
    const int T = tapsPerPhaseForRatio(L);
    for (int p = 0; p < L; ++p)
        for (int j = 0; j < T; ++j)
        {
            const int k = L * j + p;
            obj->rows[p * T + j] = k < taps ? h[k] : 0.0;
        }
    obj->ratio = L;
    obj->tapsPerPhase = T;
    recordNonZeroTaps(obj);
    obj->setupState = SOSPROCV2_CONVERTER_NOT_SET_UP;
    return L;
}

int sosprocv2_install_decimator(sosprocv2_Decimator* obj, double baseRate)
{
    std::memset(obj, 0, sizeof(*obj));
    sosprocv2_Interpolator up;
    const int L = sosprocv2_install_interpolator(&up, baseRate);
    if (L == 0)
        return 0;
    const int T = up.tapsPerPhase;
    for (int q = 0; q < L; ++q)
        for (int j = 0; j < T; ++j)
            obj->rows[q * T + j] = up.rows[(L - 1 - q) * T + j] / L;
    obj->ratio = L;
    obj->tapsPerPhase = T;
    recordNonZeroTaps(obj);
    obj->phase = L - 1;
    obj->setupState = SOSPROCV2_CONVERTER_NOT_SET_UP;
    return L;
}

void sosprocv2_reset_interpolator(sosprocv2_Interpolator* obj)
{
    std::memset(obj->history, 0, sizeof(obj->history));
}

void sosprocv2_reset_decimator(sosprocv2_Decimator* obj)
{
    std::memset(obj->buffer, 0, sizeof(obj->buffer));
    obj->partialSum[0] = 0.0;
    obj->partialSum[1] = 0.0;
    obj->phase = obj->ratio > 0 ? obj->ratio - 1 : 0;
}

void sosprocv2_SampleRateConverter_s(sosprocv2_Interpolator* obj, const double* input, const int inputSize[2],
                                     double* output, int outputSize[2])
{
    interpolate(obj, input, inputSize, output, outputSize);
}

void sosprocv2_b_SampleRateConverter(sosprocv2_Interpolator* obj, const double* input, const int inputSize[2],
                                     double* output, int outputSize[2])
{
    interpolate(obj, input, inputSize, output, outputSize);
}

void sosprocv2_c_SampleRateConverter(sosprocv2_Decimator* obj, const double* input, const int inputSize[2],
                                     double* output, int outputSize[2])
{
    decimate(obj, input, inputSize, output, outputSize);
}

void sosprocv2_d_SampleRateConverter(sosprocv2_Decimator* obj, const double* input, const int inputSize[2],
                                     double* output, int outputSize[2])
{
    decimate(obj, input, inputSize, output, outputSize);
}

void cf_SampleRateConverter_stepImpl(sosprocv2_Interpolator* obj, const double* input, const int inputSize[2],
                                     double* output, int outputSize[2])
{
    interpolate(obj, input, inputSize, output, outputSize);
}

void cf_b_SampleRateConverter_stepIm(sosprocv2_Interpolator* obj, const double* input, const int inputSize[2],
                                     double* output, int outputSize[2])
{
    interpolate(obj, input, inputSize, output, outputSize);
}

void cf_c_SampleRateConverter_stepIm(sosprocv2_Decimator* obj, const double* input, const int inputSize[2],
                                     double* output, int outputSize[2])
{
    decimate(obj, input, inputSize, output, outputSize);
}

void cf_d_SampleRateConverter_stepIm(sosprocv2_Decimator* obj, const double* input, const int inputSize[2],
                                     double* output, int outputSize[2])
{
    decimate(obj, input, inputSize, output, outputSize);
}

void sosprocv2_converter_bank_install(sosprocv2_ConverterBank* bank)
{
    sosprocv2_install_interpolator(&bank->up44100, 44100.0);
    sosprocv2_install_interpolator(&bank->up48000, 48000.0);
    sosprocv2_install_interpolator(&bank->up88200, 88200.0);
    sosprocv2_install_interpolator(&bank->up96000, 96000.0);
    sosprocv2_install_decimator(&bank->down44100, 44100.0);
    sosprocv2_install_decimator(&bank->down48000, 48000.0);
    sosprocv2_install_decimator(&bank->down88200, 88200.0);
    sosprocv2_install_decimator(&bank->down96000, 96000.0);
}

void sosprocv2_converter_bank_reset(sosprocv2_ConverterBank* bank)
{
    sosprocv2_Interpolator* ups[4] = {&bank->up44100, &bank->up48000, &bank->up88200, &bank->up96000};
    sosprocv2_Decimator* downs[4] = {&bank->down44100, &bank->down48000, &bank->down88200, &bank->down96000};
    for (int i = 0; i < 4; ++i)
    {
        if (ups[i]->setupState == SOSPROCV2_CONVERTER_LIVE)
            sosprocv2_reset_interpolator(ups[i]);
        if (downs[i]->setupState == SOSPROCV2_CONVERTER_LIVE)
            sosprocv2_reset_decimator(downs[i]);
    }
}

void sosprocv2_converter_bank_terminate(sosprocv2_ConverterBank* bank)
{
    sosprocv2_Interpolator* ups[4] = {&bank->up44100, &bank->up48000, &bank->up88200, &bank->up96000};
    sosprocv2_Decimator* downs[4] = {&bank->down44100, &bank->down48000, &bank->down88200, &bank->down96000};
    for (int i = 0; i < 4; ++i)
    {
        ups[i]->terminated = 1;
        if (ups[i]->setupState == SOSPROCV2_CONVERTER_LIVE)
            ups[i]->setupState = SOSPROCV2_CONVERTER_RELEASED;
        downs[i]->terminated = 1;
        if (downs[i]->setupState == SOSPROCV2_CONVERTER_LIVE)
            downs[i]->setupState = SOSPROCV2_CONVERTER_RELEASED;
    }
}

sosprocv2_Interpolator* sosprocv2_converter_bank_up(sosprocv2_ConverterBank* bank, double baseRate)
{
    if (baseRate == 44100.0)
        return &bank->up44100;
    if (baseRate == 48000.0)
        return &bank->up48000;
    if (baseRate == 88200.0)
        return &bank->up88200;
    if (baseRate == 96000.0)
        return &bank->up96000;
    return nullptr;
}

sosprocv2_Decimator* sosprocv2_converter_bank_down(sosprocv2_ConverterBank* bank, double baseRate)
{
    if (baseRate == 44100.0)
        return &bank->down44100;
    if (baseRate == 48000.0)
        return &bank->down48000;
    if (baseRate == 88200.0)
        return &bank->down88200;
    if (baseRate == 96000.0)
        return &bank->down96000;
    return nullptr;
}

} // extern "C"
