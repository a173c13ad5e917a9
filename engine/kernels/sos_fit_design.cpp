/*
 * Turns a pair of dB response curves into two cascades of equaliser sections. The design entry
 * point copies the curves, picks the design rate, derives one level offset common to both
 * channels, samples each curve at the 31 band centres, adds the offset and passes the band targets
 * to the section solver. The offset comes from building a windowed FIR for each channel and
 * measuring its energy, which is where the work block is used. That block is the only scratch
 * shared between calls, so two calls running at once need separate blocks. The remaining functions
 * are small numeric helpers that can be called on their own.
 */
#include "engine/kernels/sos_fit_design.h"

#include "engine/kernels/fft_routines.h"
#include "engine/kernels/geq_band_design.h"
#include "engine/kernels/pair_energy.h"
#include "engine/kernels/target_sampling.h"

#include <math.h>

#include <cmath>
#include <cstddef>
#include <cstring>

namespace
{
constexpr int kGridPoints = GENFIR_RESPONSE_POINTS;
constexpr int kMaxTaps = GENFIR_FFT_MAX_LENGTH;

// Layout of the work block, in doubles.
constexpr size_t kTransformOffset = 0;
// The four regions must not overlap: firEnergy has transform tables, scratch, spectrum and impulse
// response live in the same call. Enlarging any of them moves all later offsets, and the
// static_assert below catches a block that no longer fits.
constexpr size_t kScratchOffset = kTransformOffset + GENFIR_FFT_WORKSPACE_DOUBLES;
constexpr size_t kSpectrumOffset = kScratchOffset + 3 * (size_t) kMaxTaps;
constexpr size_t kResponseOffset = kSpectrumOffset + (size_t) kMaxTaps;
constexpr size_t kWorkEnd = kResponseOffset + (size_t) kMaxTaps;
static_assert(kWorkEnd * sizeof(double) <= GENSOS_DESIGN_WORKSPACE_BYTES, "design work block too small");

// ln(n!) for n = 0 .. 99.
constexpr double kLogFactorial[100] = {
    0.0,
    0.0,
    0.6931471805599453,
    1.791759469228055,
    3.1780538303479458,
    4.787491742782046,
    6.579251212010101,
    8.525161361065415,
    10.60460290274525,
    12.801827480081469,
    15.104412573075516,
    17.502307845873887,
    19.987214495661885,
    22.552163853123425,
    25.19122118273868,
    27.89927138384089,
    30.671860106080672,
    33.50507345013689,
    36.39544520803305,
    39.339884187199495,
    42.335616460753485,
    45.38013889847691,
    48.47118135183523,
    51.60667556776438,
    54.78472939811232,
    58.00360522298052,
    61.261701761002,
    64.55753862700634,
    67.88974313718154,
    71.25703896716801,
    74.65823634883016,
    78.0922235533153,
    81.55795945611504,
    85.05446701758152,
    88.58082754219768,
    92.1361756036871,
    95.7196945421432,
    99.33061245478743,
    102.96819861451381,
    106.63176026064346,
    110.32063971475739,
    114.0342117814617,
    117.77188139974507,
    121.53308151543864,
    125.3172711493569,
    129.12393363912722,
    132.95257503561632,
    136.80272263732635,
    140.67392364823425,
    144.5657439463449,
    148.47776695177302,
    152.40959258449735,
    156.3608363030788,
    160.3311282166309,
    164.32011226319517,
    168.32744544842765,
    172.3527971391628,
    176.39584840699735,
    180.45629141754378,
    184.53382886144948,
    188.6281734236716,
    192.7390472878449,
    196.86618167289,
    201.00931639928152,
    205.1681994826412,
    209.34258675253685,
    213.53224149456327,
    217.73693411395422,
    221.95644181913033,
    226.1905483237276,
    230.43904356577696,
    234.70172344281826,
    238.97838956183432,
    243.2688490029827,
    247.57291409618688,
    251.8904022097232,
    256.22113555000954,
    260.5649409718632,
    264.9216497985528,
    269.2910976510198,
    273.6731242856937,
    278.0675734403661,
    282.4742926876304,
    286.893133295427,
    291.3239500942703,
    295.76660135076065,
    300.22094864701415,
    304.6868567656687,
    309.1641935801469,
    313.65282994987905,
    318.1526396202093,
    322.66349912672615,
    327.1852877037752,
    331.7178871969285,
    336.26118197919845,
    340.815058870799,
    345.37940706226686,
    349.95411804077025,
    354.5390855194408,
    359.1342053695754,
};

double* workDoubles(void* block)
{
    return static_cast<double*>(block);
}

// Energy of the windowed linear-phase FIR of N taps (N even, 2 .. 65536) of one response.
double firEnergy(double* work, const double* responseDb, int N, double sampleRate)
{
    double* spectrum = work + kSpectrumOffset;
    double* ir = work + kResponseOffset;
    genfirpv1_sample_target(responseDb, N, sampleRate, spectrum);
    int count = 0;
    genfirpv1_linear_phase_ir(work + kTransformOffset, work + kScratchOffset, spectrum, N, ir, &count);
    // Squares in place, so the impulse response is gone afterwards and only the returned sum
    // survives. That lets the second channel reuse the same regions.
    for (int m = 0; m < count; ++m)
        ir[m] *= ir[m];
    return gensoshcv2_sum(ir, count);
}
} // namespace

extern "C" {

double gensosmagv2_design_sample_rate(double sampleRate, double oversample)
{
    // The negated comparison also sends a NaN here. Rounding is half away from zero, so 0.5 counts
    // as 1 and 0.4 as 0.
    if (!(std::round(oversample) >= 1.0))
        return sampleRate;
    // Rates are matched exactly; a value such as 44100.5 falls through and is returned as it came.
    if (sampleRate == 44100.0 || sampleRate == 88200.0)
        return 176400.0;
    if (sampleRate == 48000.0 || sampleRate == 96000.0)
        return 192000.0;
    return sampleRate;
}

double gensosmagv2_gain_offset_db(void* workBlock, const double* leftResponseDb, const double* rightResponseDb, int N,
                                  double sampleRate)
{
    if (N > kMaxTaps)
        N = kMaxTaps;
    // The FIR needs an even length: 4097 becomes 4096. A negative N stays negative and leaves
    // through the test below.
    N -= N % 2;
    if (N < 2)
        return 0.0;
    double* work = workDoubles(workBlock);
    const double energyLeft = firEnergy(work, leftResponseDb, N, sampleRate);
    const double energyRight = firEnergy(work, rightResponseDb, N, sampleRate);

    // The common pair gain, by the same rule that scales impulse-response pairs: apply it to
    // two one-tap "responses" of those energies and read it back.
    const double rootLeft = std::sqrt(energyLeft);
    // Square roots are taken because a one-tap response of value r has energy r * r. With energies
    // 6 and 2 and a combined target of 2, the gain is sqrt(2 / 8) = 0.5, an offset of about -6.02
    // dB.
    const double rootRight = std::sqrt(energyRight);
    double a = rootLeft, b = rootRight;
    genfirpv1_normalise_pair_energy(&a, 1, &b, 1);
    double gain = 1.0;
    // The gain is common to both channels, so either ratio gives it. The right one serves when the
    // left energy is zero or not finite; if neither is usable the gain stays 1 and the offset is 0
    // dB.
    if (rootLeft > 0.0 && std::isfinite(rootLeft))
        gain = a / rootLeft;
    else if (rootRight > 0.0 && std::isfinite(rootRight))
        gain = b / rootRight;
    return 20.0 * std::log10(gain);
}

double generate_sos_from_mag_response_v2(void* sos_design_workspace, const double* leftResponseDb,
                                         const double* rightResponseDb, double* responseFreqHz,
                                         double* leftResponseDbOut, double* rightResponseDbOut, double* leftBandGainDb,
                                         double* rightBandGainDb, double firSize, double sampleRate,
                                         double freqSpacingType, double oversample, double* leftSosNum,
                                         double* leftSosDen, double* rightSosNum, double* rightSosDen,
                                         double* designSampleRate)
{
    for (int k = 0; k < kGridPoints; ++k)
        responseFreqHz[k] = (double) k * GENFIR_RESPONSE_SPACING_HZ;
    // memmove permits a caller to pass the same buffer as input and output of a channel.
    std::memmove(leftResponseDbOut, leftResponseDb, sizeof(double) * kGridPoints);
    std::memmove(rightResponseDbOut, rightResponseDb, sizeof(double) * kGridPoints);

    const double rate = gensosmagv2_design_sample_rate(sampleRate, oversample);
    *designSampleRate = rate;

    double centres[31], bandwidths[31];
    gensoshcv2_band_set(freqSpacingType, centres, bandwidths);

    int taps = 0;
    // A NaN size fails this test and leaves 0 taps, hence no offset. The upper limit is applied
    // before the cast because converting a double beyond the int range is undefined.
    if (firSize >= 1.0)
        taps = firSize >= (double) kMaxTaps ? kMaxTaps : (int) firSize;
    // The FIR energies are taken at the stream's own rate, while the sections below are designed
    // at the possibly higher rate.
    const double offset =
        gensosmagv2_gain_offset_db(sos_design_workspace, leftResponseDbOut, rightResponseDbOut, taps, sampleRate);

    gensoshcv2_sample_target_at_ban(responseFreqHz, leftResponseDbOut, centres, leftBandGainDb);
    gensoshcv2_sample_target_at_ban(responseFreqHz, rightResponseDbOut, centres, rightBandGainDb);
    for (int k = 0; k < 31; ++k)
    {
        // Adding the same dB value to both channels shifts the level but keeps the difference
        // between left and right.
        leftBandGainDb[k] += offset;
        rightBandGainDb[k] += offset;
    }

    // The solver gets exactly 0 or 1: every nonzero spacing type becomes 1.
    const double spacing = freqSpacingType == 0.0 ? 0.0 : 1.0;
    gensosmagv2_acge3(leftBandGainDb, leftSosNum, leftSosDen, rate, spacing);
    gensosmagv2_acge3(rightBandGainDb, rightSosNum, rightSosDen, rate, spacing);
    return 0.0;
}

void gensoshcv2_sample_target_at_ban(const double* grid, const double* target, const double* centres, double* out)
{
    // The two local arrays of this size take about 131 KB of stack, which matters on threads with
    // small stacks.
    constexpr int n = kGridPoints;
    double lg[n];
    for (int k = 0; k < n; ++k)
        lg[k] = std::log10(grid[k] > 1.0 ? grid[k] : 1.0); // a NaN point counts as 1 Hz

    // Work on an ascending view of the grid.
    const bool descending = lg[0] > lg[1];
    double reversedTarget[n];
    const double* t = target;
    if (descending)
    {
        // The point count is odd, so the middle entry stays in place. The target is reversed into
        // a copy since the caller's array is const.
        for (int k = 0; k < n / 2; ++k)
        {
            const double tmp = lg[k];
            lg[k] = lg[n - 1 - k];
            lg[n - 1 - k] = tmp;
        }
        for (int k = 0; k < n; ++k)
            reversedTarget[k] = target[n - 1 - k];
        t = reversedTarget;
    }
    // The limits are the raw grid values in Hz, not the clamped logarithms, so a grid starting at
    // 0 Hz has a lowest value of 0.
    const double lowest = descending ? grid[n - 1] : grid[0];
    const double highest = descending ? grid[0] : grid[n - 1];
    // The small term keeps the division finite when the last two points share one logarithm.
    const double slope = (t[n - 1] - t[n - 2]) / (lg[n - 1] - lg[n - 2] + 1e-12);

    for (int i = 0; i < 31; ++i)
    {
        const double c = centres[i];
        if (c <= lowest)
        {
            out[i] = t[0];
            continue;
        }
        if (c >= highest)
        {
            // With a slope of -10 dB per decade, a centre at twice the top frequency lands about
            // 3.01 dB below the last value.
            out[i] = t[n - 1] + slope * (std::log10(c) - lg[n - 1]);
            continue;
        }
        double u = std::log10(c);
        // Needed for centres between 0 and 1 Hz: their logarithm is negative, while grid points
        // below 1 Hz were raised to 0.
        if (u < lg[0])
            u = lg[0];
        if (u > lg[n - 1])
            u = lg[n - 1];
        // Last index j with lg[j] <= u.
        int lo = 0, hi = n - 1;
        // Throughout the search lg[lo] <= u, and hi is either the last index or a point above u.
        while (hi - lo > 1)
        {
            const int mid = lo + (hi - lo) / 2;
            if (lg[mid] <= u)
                lo = mid;
            else
                hi = mid;
        }
        // The loop never tests the last index itself, so it is checked here.
        const int j = lg[hi] <= u ? hi : lo;
        if (j >= n - 1)
        {
            out[i] = t[n - 1];
            continue;
        }
        const double span = lg[j + 1] - lg[j];
        // For a centre of 1000 Hz on the 2.44140625 Hz grid, j is 409 (998.54 Hz) and f is about
        // 0.6.
        const double f = span > 0.0 ? (u - lg[j]) / span : 0.0;
        // The exact cases return the stored value without rounding, and keep a zero weight from
        // multiplying an infinite neighbour into NaN.
        if (f == 0.0 || t[j] == t[j + 1])
            out[i] = t[j];
        else if (f == 1.0)
            out[i] = t[j + 1];
        else
            out[i] = (1.0 - f) * t[j] + f * t[j + 1];
    }
}

int gensoshcv2_h_FFTImplementationC(const double* x, int nx, int n, const double* cosTable, const double* sinTable,
                                    double* y)
{
    return genfir_radix2_complex(x, nx, n, cosTable, sinTable, y);
}

int gensoshcv2_i_FFTImplementationC(const double* x, int nx, int n, const double* cosTable, const double* sinTable,
                                    double* y)
{
    const int count = genfir_radix2_complex(x, nx, n, cosTable, sinTable, y);
    // Real and imaginary parts are interleaved, hence 2 * count values. A rejected length gives
    // count 0, so nothing is divided.
    for (int i = 0; i < 2 * count; ++i)
        y[i] /= (double) count;
    return count;
}

int gensoshcv2_ifft(void* workBlock, const double* x, int N, double* y)
{
    // Checked before the transform touches the block, whose regions are sized for at most kMaxTaps
    // points.
    if (N < 1 || N > kMaxTaps)
        return 0;
    genfir_real_transform(workDoubles(workBlock) + kTransformOffset, x, N, 1, y);
    return N;
}

double gensoshcv2_sum(const double* x, int n)
{
    double total = 0.0;
    for (int start = 0; start < n; start += 1024)
    {
        // Comparing the remainder avoids overflow in start + 1024. For n = 2500 the blocks hold
        // 1024, 1024 and 452 values.
        const int end = n - start < 1024 ? n : start + 1024;
        double block = 0.0;
        for (int i = start; i < end; ++i)
            block += x[i];
        // Block subtotals limit the growth of rounding error; another block size can change the
        // last bits of the result.
        total += block;
    }
    return total;
}

void gensoshcv2_gammaln(double* x)
{
    const double v = *x;
    if (!(v >= 0.0))
        return; // negative or NaN: unchanged
    // Whole numbers come from the table because Gamma(v) = (v - 1)!: v = 5 reads entry 4, ln 24 =
    // 3.178, and v = 100 reads the last entry.
    if (v >= 1.0 && v <= 100.0 && v == std::floor(v))
    {
        *x = kLogFactorial[(int) v - 1];
        return;
    }
    // Close to zero Gamma(v) behaves as 1 / v, so its logarithm is -ln v.
    if (v <= 2.220446049250313e-16)
    {
        *x = v == 0.0 ? HUGE_VAL : -std::log(v);
        return;
    }
    // The reentrant form stores the sign in this local instead of the global signgam, so threads
    // don't interfere; for positive v the sign is not needed.
    int sign = 0;
    *x = ::lgamma_r(v, &sign);
}

} // extern "C"
