/*
 * Shortens hearing profiles in place, evaluates band-family curves, turns thresholds into per-ear
 * loss curves and smooths curves with a Gaussian window. The two shortening routines gather
 * surviving points in local buffers and commit them through one helper when at least three remain,
 * so the caller sees either a complete new profile or the old one. The loss calculation
 * interpolates both ears first, then subtracts the reference, and reshapes the low end last.
 * Nothing is carried over between calls, and the loops over whole grids with costly steps call
 * genfir_pause_point at intervals.
 */
#include "engine/kernels/hearing_loss_routines.h"
#include "engine/kernels/design_pauses.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

const double hc_profile_grid_hz[HC_PROFILE_MAX_POINTS] = {
    125,   250,   500,   750,   1000,  1400,  2000,  2500,  3000,  3525,  3800,  4000,  4200,
    4800,  5000,  5550,  6000,  6200,  7000,  7750,  8000,  8500,  9000,  10000, 10800, 11200,
    12000, 12500, 13400, 14000, 14500, 15000, 16000, 17000, 18000, 19000, 20000};

namespace
{

// Every entry of the four sets also occurs in the profile grid above, so exact matching can
// succeed. The longest set has 21 entries and each yields at most one match, which keeps the
// 37-slot buffers of the selection within bounds.
const int16_t kSubProfile1[] = {125,  250,   500,   1000,  2000,  4000,  6000,  8000,
                                9000, 10000, 11200, 12500, 14000, 16000, 18000, 20000};
const int16_t kSubProfile2[] = {125,  250,  750,  1000, 1400,  2500,  3000,  3525, 4000,
                                4800, 6000, 7000, 8500, 10800, 13400, 18000, 20000};
const int16_t kSubProfile3[] = {125,  250,  500,  1400, 2000,  2500,  3525,  4000,  5000,  5550,
                                6200, 7000, 7750, 8500, 10800, 12000, 13400, 15000, 18000, 20000};
const int16_t kSubProfile4[] = {750,  1400, 2500, 3000,  3525,  3800,  4200,  4800,  5000,  5550, 6200,
                                7000, 7750, 8500, 10800, 12000, 13400, 14500, 15000, 17000, 19000};

// Bounds the count so that loops stay inside the arrays: -3 becomes 0 and 50 becomes 37.
int profileCount(const hc_profile& p)
{
    const int n = p.freqsSize;
    return n < 0 ? 0 : (n > HC_PROFILE_MAX_POINTS ? HC_PROFILE_MAX_POINTS : n);
}

// Requires n of at most 37. All three counts are set together, so a profile whose counts differed
// comes out consistent.
void replaceProfile(hc_profile* profile, const double* f, const double* l, const double* r, int n)
{
    for (int i = 0; i < n; ++i)
    {
        profile->freqs[i] = f[i];
        profile->left[i] = l[i];
        profile->right[i] = r[i];
    }
    profile->freqsSize = n;
    profile->leftSize = n;
    profile->rightSize = n;
}

// Clamp that takes the lower bound for NaN.
double clampLowNaN(double v, double lo, double hi)
{
    // The negated comparison is what catches NaN; a plain v < lo would be false for it and let it
    // through.
    if (!(v >= lo))
        return lo;
    return v > hi ? hi : v;
}

double responseGridHz(int i)
{
    // The spacing is exactly 625/256, so every product is exact in double and point 8192 lands on
    // 20000 Hz.
    return static_cast<double>(i) * HC_RESPONSE_SPACING_HZ;
}

} // namespace

extern "C" {

void gensoshcv2_hc_build_profile_for(hc_profile* profile, double subProfile)
{
    const int16_t* set = nullptr;
    int setCount = 0;
    // The selector is compared exactly, so 1.5 or NaN matches no set and leaves the profile as it
    // was.
    if (subProfile == 1.0)
    {
        set = kSubProfile1;
        setCount = static_cast<int>(sizeof kSubProfile1 / sizeof *set);
    }
    else if (subProfile == 2.0)
    {
        set = kSubProfile2;
        setCount = static_cast<int>(sizeof kSubProfile2 / sizeof *set);
    }
    else if (subProfile == 3.0)
    {
        set = kSubProfile3;
        setCount = static_cast<int>(sizeof kSubProfile3 / sizeof *set);
    }
    else if (subProfile == 4.0)
    {
        set = kSubProfile4;
        setCount = static_cast<int>(sizeof kSubProfile4 / sizeof *set);
    }
    else
        return;

    const int n = profileCount(*profile);
    // Matches are collected aside because writing them into the profile now could overwrite points
    // that later set entries still have to find.
    double f[HC_PROFILE_MAX_POINTS], l[HC_PROFILE_MAX_POINTS], r[HC_PROFILE_MAX_POINTS];
    int matched = 0;
    // Walking the set outside and the profile inside gives the result the set's order whatever the
    // profile's order, and the break takes the first of any duplicate frequencies.
    for (int s = 0; s < setCount; ++s)
    {
        const double wanted = static_cast<double>(set[s]);
        for (int i = 0; i < n; ++i)
        {
            if (profile->freqs[i] == wanted)
            {
                f[matched] = profile->freqs[i];
                l[matched] = profile->left[i];
                r[matched] = profile->right[i];
                ++matched;
                break;
            }
        }
    }
    if (matched < 3)
        return;
    replaceProfile(profile, f, l, r, matched);
}

void gensoshcv2_hc_post_process_prof(hc_profile* profile, double threshold)
{
    const int n = profileCount(*profile);
    if (n < 3)
        return;

    double f[HC_PROFILE_MAX_POINTS], l[HC_PROFILE_MAX_POINTS], r[HC_PROFILE_MAX_POINTS];
    int kept = 0;
    for (int k = 0; k < n; ++k)
    {
        // An end point stands in for its own missing neighbour, so its deviation is half the step
        // to the next point: values 10 and 30 at the start give |10 - 20| = 10.
        const int prev = k == 0 ? k : k - 1;
        const int next = k == n - 1 ? k : k + 1;
        // Neighbours are read from the unmodified profile, so a dropped point still counts against
        // those beside it. Values 10, 10, 50, 10, 10 deviate by 0, 20, 40, 20, 0: a threshold of
        // 25 drops the middle point alone, while 15 would drop three and so leave the profile
        // unchanged.
        const double devL = std::fabs(profile->left[k] - (profile->left[prev] + profile->left[next]) / 2.0);
        const double devR = std::fabs(profile->right[k] - (profile->right[prev] + profile->right[next]) / 2.0);
        // Both ears share the frequency, so a point stays only if both pass.
        if (devL < threshold && devR < threshold)
        {
            f[kept] = profile->freqs[k];
            l[kept] = profile->left[k];
            r[kept] = profile->right[k];
            ++kept;
        }
    }
    if (kept < 3)
        return;
    replaceProfile(profile, f, l, r, kept);
}

void gensoshcv2_hc_recompute_curve_l(const double* bandEdgesHz, const double* bandParams, double* curve, double numBand)
{
    // Rounds half up: 2.5 gives three bands and 0.4 none. Large values are caught before the
    // integer cast, and NaN fails both comparisons and ends up as zero bands, the neutral curve.
    const double rounded = std::floor(numBand + 0.5);
    int d = 0;
    if (rounded >= 6.0)
        d = 6;
    else if (rounded >= 1.0)
        d = static_cast<int>(rounded);

    if (d == 0)
    {
        for (int k = 0; k < HC_DESIGN_POINTS; ++k)
            curve[k] = 0.5;
        return;
    }

    double e[HC_FAMILY_EDGES];
    double p[HC_FAMILY_PARAMS];
    for (int i = 0; i < HC_FAMILY_EDGES; ++i)
        e[i] = clampLowNaN(bandEdgesHz[i], 20.0, 20000.0);
    for (int i = 0; i < HC_FAMILY_PARAMS; ++i)
        p[i] = clampLowNaN(bandParams[i], 0.0, 1.0);

    // Breakpoints: a plateau at each band's level around its centre, neighbours meeting at their
    // mean level on the shared edge.
    double x[18], y[18];
    int n = 0;
    // Skips a point only when both coordinates repeat the previous one; the same frequency with
    // another level stays as a step. Six bands add at most 13 points, which fits the arrays.
    auto add = [&](double px, double py) {
        if (n > 0 && std::fabs(px - x[n - 1]) < 0.001 && std::fabs(py - y[n - 1]) < 1e-6)
            return;
        x[n] = px;
        y[n] = py;
        ++n;
    };
    const double* level = p; // P0 of bands 0..5
    add(0.0, level[0]);
    if (d == 1)
    {
        add(10000.0, level[0]);
        add(20000.0, level[0]);
    }
    else
    {
        // Two bands meeting at 1000 Hz with levels 0.2 and 0.8 give the points (0, 0.2), (500,
        // 0.2), (1000, 0.5), (10500, 0.8) and (20000, 0.8).
        add(e[0] / 2.0, level[0]);
        add(e[0], (level[0] + level[1]) / 2.0);
        for (int k = 1; k <= d - 2; ++k)
        {
            add((e[k - 1] + e[k]) / 2.0, level[k]);
            add(e[k], (level[k] + level[k + 1]) / 2.0);
        }
        add((e[d - 2] + 20000.0) / 2.0, level[d - 1]);
        add(20000.0, level[d - 1]);
    }

    if (n < 2)
    {
        for (int k = 0; k < HC_DESIGN_POINTS; ++k)
            curve[k] = 0.5;
        return;
    }

    // Easing exponent of every segment: even segments rise out of a band's lower edge (P1),
    // odd segments fall into its upper edge (P2).
    double exponent[17];
    for (int s = 0; s < n - 1; ++s)
    {
        // Segments pair up by band: segment 1 leaves band 0 and uses p[12], segment 2 enters band
        // 1 and uses p[7]. A shape parameter from 0 to 1 maps geometrically to exponents from 4 to
        // 30, with 0.5 giving about 10.95, the value also used for a band index past the last.
        const int band = s / 2;
        if (band >= HC_FAMILY_BANDS)
            exponent[s] = 10.954451150103322;
        else
            exponent[s] = 4.0 * std::pow(7.5, (s % 2 == 0) ? p[band + 6] : p[band + 12]);
    }

    for (int k = 0; k < HC_DESIGN_POINTS; ++k)
    {
        if ((k & 1023) == 1023)
            genfir_pause_point();
        const double g = static_cast<double>(k) * 20000.0 / 8191.0;
        if (g <= x[0])
        {
            curve[k] = y[0];
            continue;
        }
        if (g >= x[n - 1])
        {
            curve[k] = y[n - 1];
            continue;
        }
        // The first segment that contains g wins, so a frequency on a shared breakpoint is taken
        // as the end of the earlier segment, where t is 1 and the breakpoint's own level results.
        int s = 0;
        for (int j = 0; j < n - 1; ++j)
        {
            if (x[j] <= g && g <= x[j + 1])
            {
                s = j;
                break;
            }
        }
        // A segment of zero width would divide by zero, so it takes its start value.
        double t = x[s + 1] > x[s] ? (g - x[s]) / (x[s + 1] - x[s]) : 0.0;
        t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
        // The two easings mirror each other so that the level stays near the band's plateau and
        // changes mostly close to the edge. With exponent 4 at t = 0.5, an even segment has
        // already covered 0.9375 of its step and an odd one 0.0625; larger exponents widen the
        // plateau.
        const double u = (s % 2 == 0) ? 1.0 - std::pow(1.0 - t, exponent[s]) : std::pow(t, exponent[s]);
        curve[k] = y[s] + u * (y[s + 1] - y[s]);
    }
}

void gensoshcv2_hc_interpolate_to_gr(const double* freqs, int n, const double* values, int m, double* out)
{
    // Tested before the constant case below, which reads values[0] and needs at least one value.
    if (m <= 0)
    {
        for (int i = 0; i < HC_RESPONSE_POINTS; ++i)
            out[i] = 0.0;
        return;
    }
    if (n < 2)
    {
        for (int i = 0; i < HC_RESPONSE_POINTS; ++i)
            out[i] = values[0];
        return;
    }

    // Interpolation over the common points of both lists (callers pass equal counts).
    int np = n < m ? n : m;
    if (np > HC_PROFILE_MAX_POINTS)
        np = HC_PROFILE_MAX_POINTS;
    if (np < 2)
    {
        for (int i = 0; i < HC_RESPONSE_POINTS; ++i)
            out[i] = values[0];
        return;
    }

    double lf[HC_PROFILE_MAX_POINTS];
    // Frequencies below 1 Hz, and NaN, are read as 1 Hz so that the logarithm stays finite.
    for (int k = 0; k < np; ++k)
        lf[k] = std::log10(std::fmax(freqs[k], 1.0));

    // Working copies in ascending order (a descending list is reversed).
    double xs[HC_PROFILE_MAX_POINTS], ys[HC_PROFILE_MAX_POINTS];
    const bool reversed = lf[1] < lf[0];
    for (int k = 0; k < np; ++k)
    {
        const int src = reversed ? np - 1 - k : k;
        xs[k] = lf[src];
        ys[k] = values[src];
    }

    const double lfFirst = lf[0];
    const double lfLast = lf[np - 1];
    const double fFirst = freqs[0];
    const double fLast = freqs[np - 1];
    // The small addend avoids a division by zero when the last two frequencies coincide.
    // Thresholds of 30 dB at 5000 Hz and 40 dB at 10000 Hz give about 33.2 dB per decade, which
    // reaches 50 dB at 20000 Hz; the extrapolation has no cap.
    const double slope = (values[np - 1] - values[np - 2]) / (lf[np - 1] - lf[np - 2] + 1e-12);

    for (int i = 0; i < HC_RESPONSE_POINTS; ++i)
    {
        if ((i & 2047) == 2047)
            genfir_pause_point();
        const double f = responseGridHz(i);
        const double lg = std::log10(std::fmax(f, 1.0));
        if (f <= fFirst)
        {
            out[i] = values[0];
            continue;
        }
        if (f >= fLast)
        {
            out[i] = values[np - 1] + slope * (lg - lfLast);
            continue;
        }

        const double q = std::fmin(std::fmax(lg, lfFirst), lfLast);
        if (!(q >= xs[0] && q <= xs[np - 1]))
        {
            out[i] = 0.0;
            continue;
        }
        // Bisection for the bracketing pair xs[lo] <= q <= xs[lo + 1].
        int lo = 0, hi = np - 1;
        // Holds xs[lo] <= q throughout and stops with hi = lo + 1. Since lo never reaches np - 1,
        // reading index lo + 1 stays in range even when q equals the last point.
        while (hi - lo > 1)
        {
            const int mid = (lo + hi) / 2;
            if (q >= xs[mid])
                lo = mid;
            else
                hi = mid;
        }
        const double y0 = ys[lo], y1 = ys[lo + 1];
        const double dx = xs[lo + 1] - xs[lo];
        const double t = dx != 0.0 ? (q - xs[lo]) / dx : 0.0;
        // Points that fall on a knot return its value without rounding, and two equal infinite
        // values do not turn into NaN through their difference.
        if (y0 == y1 || t == 0.0)
            out[i] = y0;
        else if (t == 1.0)
            out[i] = y1;
        else
            out[i] = y0 + t * (y1 - y0);
    }
}

void gensoshcv2_hc_calculate_hearing(const double* freqs, int freqsCount, const double* leftDb, int leftCount,
                                     const double* rightDb, int rightCount, const double* referenceDb, double* grid,
                                     double lowFreqMode, double* leftLoss, double* rightLoss)
{
    // The grid is filled first because the later passes look up frequencies in it. The loss arrays
    // hold interpolated thresholds until the subtraction overwrites them, so referenceDb must not
    // overlap them.
    for (int i = 0; i < HC_RESPONSE_POINTS; ++i)
        grid[i] = responseGridHz(i);

    gensoshcv2_hc_interpolate_to_gr(freqs, freqsCount, leftDb, leftCount, leftLoss);
    gensoshcv2_hc_interpolate_to_gr(freqs, freqsCount, rightDb, rightCount, rightLoss);

    // Low-frequency clamp: below the lowest measured frequency the reference is held at its
    // value at the first grid point at or above that frequency.
    bool holdReference = false;
    double fmin = 0.0;
    int holdIndex = 0;
    if (lowFreqMode == 0.0 && freqsCount > 0)
    {
        // fmin ignores a NaN argument, so starting from NaN lets the first real frequency take
        // over. If no frequency is a number the result stays NaN, the test below fails and the
        // reference is not held.
        fmin = NAN;
        for (int k = 0; k < freqsCount; ++k)
            fmin = std::fmin(fmin, freqs[k]);
        if (fmin > 0.0)
        {
            holdReference = true;
            for (int j = 0; j < HC_RESPONSE_POINTS; ++j)
            {
                // A lowest frequency of 125 Hz lies at 51.2 grid steps, so index 52 (about 126.95
                // Hz) is chosen and points 0 to 51 use its reference value.
                if (grid[j] >= fmin)
                {
                    holdIndex = j;
                    break;
                }
            }
        }
    }

    for (int i = 0; i < HC_RESPONSE_POINTS; ++i)
    {
        const double ref = (holdReference && grid[i] <= fmin) ? referenceDb[holdIndex] : referenceDb[i];
        // A threshold of 30 dB against a reference of 12 dB gives a loss of 18 dB, and 5 dB
        // against 12 dB gives 0. fmax also turns a NaN difference into 0.
        leftLoss[i] = std::fmax(leftLoss[i] - ref, 0.0);
        rightLoss[i] = std::fmax(rightLoss[i] - ref, 0.0);
    }

    if (lowFreqMode == 2.0)
    {
        double* losses[2] = {leftLoss, rightLoss};
        for (double* loss : losses)
        {
            double sum = 0.0;
            int count = 0;
            for (int i = 0; i < HC_RESPONSE_POINTS && grid[i] <= 500.0; ++i)
            {
                // Points with practically no loss are left out so that they do not dilute the
                // mean: losses of 0, 0, 20 and 40 dB average to 30, not 15. If no point counts,
                // the mean is 0.
                if (loss[i] >= 0.01)
                {
                    sum += loss[i];
                    ++count;
                }
            }
            const double mean = count > 0 ? sum / count : 0.0;
            // Must follow the averaging loop, because it overwrites the points from which the mean
            // was taken.
            for (int i = 0; i < HC_RESPONSE_POINTS && grid[i] < 542.0; ++i)
            {
                const double f = grid[i];
                if (f <= 422.0)
                    loss[i] = mean;
                else
                {
                    const double s = (f - 422.0) / 120.0;
                    // This weight has zero slope at both ends, so the blend joins the mean and the
                    // original loss without a kink. At 452 Hz s is 0.25 and w about 0.156; at 482
                    // Hz both halves count equally.
                    const double w = s * s * (3.0 - 2.0 * s);
                    loss[i] = (1.0 - w) * mean + w * loss[i];
                }
            }
        }
    }
}

void gensoshcv2_smoothdata(const double* input, double* output, double window)
{
    const int last = HC_RESPONSE_POINTS; // 1-based index of the last point
    // Written as a negation so that a NaN window also gives zeros, along with zero and negative
    // ones.
    if (!(window > 0.0))
    {
        for (int i = 0; i < HC_RESPONSE_POINTS; ++i)
            output[i] = 0.0;
        return;
    }

    // Window of point b: k with b - w/2 <= k < b + w/2, that is offsets d = b - k from
    // 1 - ceil(w/2) to floor(w/2); the grid caps every offset at 8192 points.
    const double half = window / 2.0;
    const double cap = static_cast<double>(last - 1);
    // A window of 4 gives offsets -1 to 2, four points from b - 2 to b + 1; a window of 5 gives
    // the symmetric -2 to 2. Capping before the cast keeps very large or infinite windows
    // convertible to int and inside the weight table.
    const int dLow = static_cast<int>(std::fmax(1.0 - std::ceil(half), -cap)); // most negative offset
    const int dHigh = static_cast<int>(std::fmin(std::floor(half), cap));      // most positive offset

    // Weights depend only on the offset; one table covers every point.
    static_assert(HC_RESPONSE_POINTS == 8193, "weight table sized for the response grid");
    // This table takes about 128 KB of stack, which the calling thread must have available.
    double weightStore[2 * 8192 + 1];
    // Points at the middle of the table so that negative offsets index it directly.
    double* weight = weightStore + 8192; // weight[d] for d in [dLow, dHigh]
    const double sigma = window / 5.0;
    const double twoSigma2 = 2.0 * sigma * sigma;
    for (int d = dLow; d <= dHigh; ++d)
    {
        const double dd = static_cast<double>(d);
        weight[d] = std::exp(-(dd * dd) / twoSigma2);
    }

    // A point whose window lies wholly on the grid (b - dHigh >= 1, b - dLow <= last) sums the
    // same weights in the same order as every other such point: one weight sum serves them all,
    // and four of them accumulate side by side, each in the order of its own loop.
    const int interiorFirst = 1 + dHigh;
    // For a window of 5 the uncut points run from 3 to 8191. A window too wide to fit gives a last
    // point below the first, so the grouped loop does not run and the edge routine handles the
    // whole grid.
    const int interiorLast = last + dLow;
    // Added from dHigh down to dLow, the order in which the edge routine adds its weights, so
    // rounding agrees between the two paths.
    double interiorWeight = 0.0;
    for (int d = dHigh; d >= dLow; --d)
        interiorWeight += weight[d];
    // Dividing by the weights actually used keeps a constant curve constant up to the ends, apart
    // from rounding. With a window of 5, point 1 averages points 1 to 3.
    auto edgePoint = [&](int b) {
        int kFirst = b - dHigh;
        int kLast = b - dLow;
        if (kFirst < 1)
            kFirst = 1;
        if (kLast > last)
            kLast = last;
        double sum = 0.0, wsum = 0.0;
        for (int k = kFirst; k <= kLast; ++k)
        {
            const double w = weight[b - k];
            sum += w * input[k - 1];
            wsum += w;
        }
        output[b - 1] = wsum != 0.0 ? sum / wsum : 0.0;
    };
    // A pause point every few hundred thousand products: the wider the window, the fewer points
    // between two.
    const int width = dHigh - dLow + 1;
    // A width of 1000 gives 65 groups, about 260000 products between pauses; narrow windows stop
    // at 128 groups.
    const int groupsBetweenPoints = std::clamp(65536 / std::max(width, 1), 1, 128);
    int groupsSincePoint = 0;
    int b = 1;
    for (; b <= last && b < interiorFirst; ++b)
    {
        if ((b & 63) == 63)
            genfir_pause_point();
        edgePoint(b);
    }
    // Runs while all four points are uncut. Up to three uncut points can remain, and the last loop
    // gives them the same weighted mean because their windows are not clipped.
    for (; b + 3 <= interiorLast; b += 4)
    {
        if (++groupsSincePoint >= groupsBetweenPoints)
        {
            groupsSincePoint = 0;
            genfir_pause_point();
        }
        double sum[4] = {0.0, 0.0, 0.0, 0.0};
        // in[j - d] is the input at 1-based point b + j - d, the same sample the edge routine
        // reads as input[k - 1].
        const double* in = input + (b - 1);
        for (int d = dHigh; d >= dLow; --d)
        {
            const double w = weight[d];
            for (int j = 0; j < 4; ++j)
                sum[j] += w * in[j - d];
        }
        for (int j = 0; j < 4; ++j)
            output[b - 1 + j] = interiorWeight != 0.0 ? sum[j] / interiorWeight : 0.0;
    }
    for (; b <= last; ++b)
    {
        if ((b & 63) == 0)
            genfir_pause_point();
        edgePoint(b);
    }
}

} // extern "C"
