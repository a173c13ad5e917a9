/*
 * Turns 31 band gains into second-order sections by solving twice for the section gains. Both
 * acge3 entry points take the same path: prepareDesign lays out 61 grid frequencies and dB
 * targets, a leakage matrix is built with one row per band, transpose turns it into a 61 x 31
 * system, and gensoshcv2_mldivide solves it. The first matrix uses a 17 dB probe gain for each
 * band, the second the gains just found, and writeSections turns the second solution into
 * coefficients. The two forms differ in how they treat gains at or near 0 dB, where leakage per dB
 * becomes 0/0.
 */
#include "engine/kernels/geq_band_design.h"

#include <cmath>
#include <cstring>

extern "C" const double gensoshcv2_dv[31] = {19.69,  24.8,   31.25,  39.37,   49.61,   62.5,    78.75,  99.21,
                                             125.0,  157.5,  198.4,  250.0,   315.0,   396.9,   500.0,  630.0,
                                             793.7,  1000.0, 1260.0, 1587.0,  2000.0,  2520.0,  3175.0, 4000.0,
                                             5040.0, 6350.0, 8000.0, 10080.0, 12700.0, 16000.0, 20160.0};

namespace
{
constexpr int kBands = GENSOS_BANDS;
constexpr int kGrid = GENSOS_GRID_POINTS;
constexpr double kTwoPi = 6.283185307179586;

// Paired by index with gensoshcv2_dv. Up to 5040 Hz each is about 0.466 of its centre; above that
// the fraction shrinks, to 0.276 at 20160 Hz.
constexpr double kSet0Bandwidths[31] = {9.178,  11.56,  14.57,  18.36,  23.13,  29.14,  36.71,  46.25,
                                        58.28,  73.43,  92.51,  116.6,  146.9,  185.0,  233.1,  293.7,
                                        370.0,  466.2,  587.4,  740.1,  932.4,  1175.0, 1480.0, 1865.0,
                                        2350.0, 2846.0, 3502.0, 4253.0, 5038.0, 5689.0, 5570.0};

// Probe gain of the first pass: 17 dB.
constexpr double kProbeGain = 7.079457843841379;
constexpr double kProbeGainSquared = 50.11872336272722;
// Edge gain is 0.4 of the peak gain in dB: 6.8 dB for 17 dB, so 10^0.34. writeSections applies the
// same 0.4, and the four probe constants must change together.
constexpr double kProbeEdgeGain = 2.1877616239495525;
constexpr double kProbeDb = 17.0;

struct Section
{
    double b0, b1, b2, a1, a2;
};

// Band section of linear gain G with edge gain gB (gB2 = gB squared).
Section bandSection(double G, double G2, double gB, double wc, double wB, bool unity)
{
    // tan(wB / 2) grows without bound as wB nears pi, a bandwidth of half the sample rate.
    double beta = std::tan(wB / 2.0);
    if (!unity)
    {
        const double gB2 = gB * gB;
        // Narrows or widens the section so that its gain at the band edges is gB. For the probe
        // the factor is sqrt(3.786 / 45.33) = 0.289. At G = 1 the quotient would be 0/0, hence the
        // unity flag.
        beta *= std::sqrt(std::fabs((gB2 - 1.0) / (G2 - gB2)));
    }
    const double d = 1.0 + beta;
    Section s;
    s.b0 = (1.0 + G * beta) / d;
    s.b1 = -2.0 * std::cos(wc) / d;
    s.b2 = (1.0 - G * beta) / d;
    // Sharing the z^-1 coefficient, with b0 + b2 = 1 + a2, gives gain 1 at zero frequency and at
    // Nyquist whatever G is; at wc the gain is G.
    s.a1 = s.b1;
    s.a2 = (1.0 - beta) / d;
    return s;
}

double scaledHypot(double a, double b)
{
    a = std::fabs(a);
    b = std::fabs(b);
    const double big = a > b ? a : b;
    const double small = a > b ? b : a;
    if (big == 0.0)
        return 0.0;
    // Also covers two infinite operands, whose ratio below would be NaN.
    if (big == small)
        return big * 1.4142135623730951;
    const double r = small / big;
    return big * std::sqrt(1.0 + r * r);
}

// |H(w)| of a section, with the complex quotient scaled by the larger denominator part.
double sectionMagnitude(const Section& s, double w)
{
    const double c = std::cos(w);
    const double sn = std::sin(w);
    // Double-angle identities give cos 2w and sin 2w for the z^-2 terms without two more
    // trigonometric calls.
    const double c2 = c * c - sn * sn;
    const double s2 = 2.0 * sn * c;
    const double nr = s.b0 + s.b1 * c + s.b2 * c2;
    const double ni = -(s.b1 * sn + s.b2 * s2);
    const double dr = 1.0 + s.a1 * c + s.a2 * c2;
    const double di = -(s.a1 * sn + s.a2 * s2);
    double qr, qi;
    // Dividing by the larger part keeps |r| at most 1 and avoids forming dr * dr + di * di, which
    // could overflow or underflow.
    if (std::fabs(dr) >= std::fabs(di))
    {
        const double r = di / dr;
        const double den = dr + di * r;
        qr = (nr + ni * r) / den;
        qi = (ni - nr * r) / den;
    }
    else
    {
        const double r = dr / di;
        const double den = di + dr * r;
        qr = (nr * r + ni) / den;
        qi = (ni * r - nr) / den;
    }
    return scaledHypot(qr, qi);
}

// Row of band i in the interaction matrix: |20 log10 |H_i(w_j)| / divisor| for the 61 points.
void leakRow(const Section& s, double divisor, const double* w, double* leak, int band)
{
    // With the section's own dB gain as divisor, the entry at its own centre (j = 2 * band) is 1,
    // and the absolute value makes cuts and boosts both give non-negative leakage.
    for (int j = 0; j < kGrid; ++j)
        leak[band + kBands * j] = std::fabs(20.0 * std::log10(sectionMagnitude(s, w[j])) / divisor);
}

// Everything the two passes share. Even grid points are band centres, odd ones lie between
// neighbours: point 34 is band 17 at 1000 Hz in set 0, point 35 is sqrt(1000 * 1260) = 1122.5 Hz.
struct Design
{
    double wc[kBands];
    double wB[kBands];
    double w[kGrid];
    double target[kGrid];
};

void prepareDesign(const double* gainDb, double fs, double freqSpacingType, Design& d)
{
    double fc[kBands], bw[kBands];
    gensoshcv2_band_set(freqSpacingType, fc, bw);
    for (int k = 0; k < kBands; ++k)
    {
        d.wc[k] = kTwoPi * fc[k] / fs;
        d.wB[k] = kTwoPi * bw[k] / fs;
        d.w[2 * k] = d.wc[k];
        d.target[2 * k] = gainDb[k];
    }
    for (int k = 0; k + 1 < kBands; ++k)
    {
        d.w[2 * k + 1] = kTwoPi * std::sqrt(fc[k] * fc[k + 1]) / fs;
        // The mean is taken in dB, so neighbours at 6 and 0 dB ask for 3 dB between them.
        d.target[2 * k + 1] = (gainDb[k] + gainDb[k + 1]) / 2.0;
    }
}

// Lt (61 x 31, by columns) from the interaction matrix leak (element i + 31 j).
void transpose(const double* leak, double* Lt)
{
    for (int i = 0; i < kBands; ++i)
        for (int j = 0; j < kGrid; ++j)
            Lt[j + kGrid * i] = leak[i + kBands * j];
}

void probeMatrix(const Design& d, bool tolerant, double* leak)
{
    const bool unity = tolerant ? std::fabs(kProbeGain - 1.0) < 1e-12 : kProbeGain == 1.0;
    for (int i = 0; i < kBands; ++i)
        leakRow(bandSection(kProbeGain, kProbeGainSquared, kProbeEdgeGain, d.wc[i], d.wB[i], unity), kProbeDb, d.w,
                leak, i);
}

void writeSections(const Design& d, const double* g2, bool tolerant, double* num, double* den)
{
    for (int k = 0; k < kBands; ++k)
    {
        const double G = std::pow(10.0, g2[k] / 20.0);
        const double gB = std::pow(10.0, 0.4 * g2[k] / 20.0);
        const bool unity = tolerant ? std::fabs(G - 1.0) < 1e-12 : G == 1.0;
        const Section s = bandSection(G, G * G, gB, d.wc[k], d.wB[k], unity);
        num[k] = s.b0;
        num[kBands + k] = s.b1;
        num[2 * kBands + k] = s.b2;
        den[k] = 1.0;
        den[kBands + k] = s.a1;
        den[2 * kBands + k] = s.a2;
    }
}
} // namespace

extern "C" {

void gensoshcv2_band_set(double freqSpacingType, double centresHz[31], double bandwidthsHz[31])
{
    if (freqSpacingType == 0.0)
    {
        std::memcpy(centresHz, gensoshcv2_dv, sizeof(gensoshcv2_dv));
        std::memcpy(bandwidthsHz, kSet0Bandwidths, sizeof(kSet0Bandwidths));
        return;
    }
    // Set 1 is three geometric runs: indices 0 to 6 from 28 to 250 Hz (ratio 1.44), 7 to 26 from
    // 315 to 8000 Hz (1.19), 27 to 30 from 10080 to 16000 Hz (1.17).
    for (int k = 0; k <= 6; ++k)
        centresHz[k] = 28.0 * std::pow(250.0 / 28.0, k / 6.0);
    centresHz[7] = 315.0;
    for (int m = 1; m <= 19; ++m)
        centresHz[7 + m] = 315.0 * std::pow(8000.0 / 315.0, m / 19.0);
    centresHz[27] = 10080.0;
    for (int m = 1; m <= 3; ++m)
        centresHz[27 + m] = 10080.0 * std::pow(16000.0 / 10080.0, m / 3.0);
    for (int k = 0; k < kBands; ++k)
    {
        // Band edges are geometric means with the neighbours; an end band has one neighbour and
        // mirrors that ratio outwards. Band 0 gets edges near 23.3 and 33.6 Hz, so a bandwidth of
        // about 20.5 Hz. All centres must be filled in before this loop.
        const double upper = k + 1 < kBands ? std::sqrt(centresHz[k] * centresHz[k + 1])
                                            : centresHz[k] * std::sqrt(centresHz[k] / centresHz[k - 1]);
        const double lower = k > 0 ? std::sqrt(centresHz[k - 1] * centresHz[k])
                                   : centresHz[k] * std::sqrt(centresHz[k] / centresHz[k + 1]);
        bandwidthsHz[k] = 2.0 * (upper - lower);
    }
}

void gensosmagv2_interactionMatrix(const double G[31], const double wc[31], const double w[61], const double wB[31],
                                   double leak[31 * 61])
{
    for (int i = 0; i < kBands; ++i)
    {
        const double GdB = 20.0 * std::log10(std::fabs(G[i]));
        const double gB = std::pow(10.0, 0.4 * GdB / 20.0);
        const bool unity = std::fabs(G[i] - 1.0) < 1e-12;
        // Keeps the division in leakRow finite for a unity gain. The lost sign does not matter, as
        // leakRow takes the absolute value.
        const double divisor = std::fabs(GdB) < 1e-12 ? 1e-12 : GdB;
        leakRow(bandSection(G[i], G[i] * G[i], gB, wc[i], wB[i], unity), divisor, w, leak, i);
    }
}

double gensosmagv2_acge3(const double bandGainDb[31], double num[93], double den[93], double fs, double freqSpacingType)
{
    // Largest magnitude, a NaN operand ignored.
    double largest = 0.0;
    for (int k = 0; k < kBands; ++k)
    {
        const double a = std::fabs(bandGainDb[k]);
        if (a > largest)
            largest = a;
    }
    // A flat request returns pass-through sections (1, 0, 0 over 1, 0, 0) before fs or the band
    // set is looked at.
    if (largest < 1e-9)
    {
        for (int e = 0; e < 3 * kBands; ++e)
        {
            num[e] = e < kBands ? 1.0 : 0.0;
            den[e] = num[e];
        }
        return 0.0;
    }

    Design d;
    prepareDesign(bandGainDb, fs, freqSpacingType, d);
    double leak[kBands * kGrid];
    double Lt[kGrid * kBands];
    double g1[kBands], g2[kBands], G1[kBands];

    probeMatrix(d, true, leak);
    transpose(leak, Lt);
    gensoshcv2_mldivide(Lt, d.target, g1);
    for (int k = 0; k < kBands; ++k)
    {
        // Small negative gains become positive here too. 1e-6 dB is G = 1.000000115, well outside
        // the 1e-12 unity tolerance, so the band keeps a usable leakage shape in the second pass.
        if (std::fabs(g1[k]) < 1e-6)
            g1[k] = 1e-6;
        G1[k] = std::pow(10.0, g1[k] / 20.0);
    }
    // The second pass overwrites leak and Lt but solves for the same targets; g1 only decides the
    // gains at which leakage is modelled.
    gensosmagv2_interactionMatrix(G1, d.wc, d.w, d.wB, leak);
    transpose(leak, Lt);
    gensoshcv2_mldivide(Lt, d.target, g2);
    writeSections(d, g2, true, num, den);
    return 0.0;
}

// Has no flat shortcut: with all gains 0 both solves return 0 and each section comes out with its
// numerator equal to its denominator.
double gensoshcv2_acge3(const double bandGainDb[31], double num[93], double den[93], double fs, double freqSpacingType)
{
    Design d;
    prepareDesign(bandGainDb, fs, freqSpacingType, d);
    double leak[kBands * kGrid];
    double Lt[kGrid * kBands];
    double g1[kBands], g2[kBands];

    probeMatrix(d, false, leak);
    transpose(leak, Lt);
    gensoshcv2_mldivide(Lt, d.target, g1);
    for (int i = 0; i < kBands; ++i)
    {
        double G = std::pow(10.0, g1[i] / 20.0);
        // Recomputed from G instead of reusing g1, because a tiny g1 such as 1e-17 also rounds to
        // G = 1 and must take the branch below.
        double GdB = 20.0 * std::log10(std::fabs(G));
        if (GdB == 0.0)
        {
            // A unit section has no leakage shape to scale; model it at a vanishing gain.
            GdB = 1e-6;
            G = std::pow(10.0, GdB / 20.0);
        }
        const double gB = std::pow(10.0, 0.4 * GdB / 20.0);
        leakRow(bandSection(G, G * G, gB, d.wc[i], d.wB[i], G == 1.0), GdB, d.w, leak, i);
    }
    transpose(leak, Lt);
    gensoshcv2_mldivide(Lt, d.target, g2);
    writeSections(d, g2, false, num, den);
    return 0.0;
}

void gensoshcv2_mldivide(const double A[61 * 31], const double b[61], double x[31])
{
    constexpr int m = kGrid;
    constexpr int n = kBands;
    double qr[m * n];
    double rhs[m];
    double tau[n];
    double vn1[n], vn2[n];
    int jpvt[n];
    std::memcpy(qr, A, sizeof(qr));
    std::memcpy(rhs, b, sizeof(rhs));

    // Norm of a column from row from down, as scale * sqrt(ssq) with scale the largest magnitude
    // so far, so no large entry is squared. For 3 then 4: ssq = 1 + 9/16, scale = 4, result 5.
    auto columnNorm = [&](int col, int from) {
        double scale = 0.0, ssq = 1.0;
        for (int i = from; i < m; ++i)
        {
            const double v = qr[i + m * col];
            if (v != 0.0)
            {
                const double a = std::fabs(v);
                if (scale < a)
                {
                    ssq = 1.0 + ssq * (scale / a) * (scale / a);
                    scale = a;
                }
                else
                {
                    ssq += (a / scale) * (a / scale);
                }
            }
        }
        return scale * std::sqrt(ssq);
    };

    for (int j = 0; j < n; ++j)
    {
        // jpvt[j] is the original column now in position j; vn1 is the running norm and vn2 its
        // value when last computed in full.
        jpvt[j] = j;
        vn1[j] = columnNorm(j, 0);
        vn2[j] = vn1[j];
    }
    const double tol3z = std::sqrt(2.220446049250313e-16);

    for (int k = 0; k < n; ++k)
    {
        // Pivot: the remaining column of largest norm (first on ties).
        int p = k;
        for (int j = k + 1; j < n; ++j)
            if (vn1[j] > vn1[p])
                p = j;
        // The whole column moves, including the rows of R already finished above row k.
        if (p != k)
        {
            for (int i = 0; i < m; ++i)
            {
                const double t = qr[i + m * p];
                qr[i + m * p] = qr[i + m * k];
                qr[i + m * k] = t;
            }
            const int t = jpvt[p];
            jpvt[p] = jpvt[k];
            jpvt[k] = t;
            vn1[p] = vn1[k];
            vn2[p] = vn2[k];
        }

        // Householder reflector of column k below the diagonal.
        const double alpha = qr[k + m * k];
        const double xnorm = columnNorm(k, k + 1);
        if (xnorm == 0.0)
        {
            tau[k] = 0.0;
        }
        else
        {
            // Giving beta the sign opposite to alpha keeps alpha - beta from cancelling. For alpha
            // = 3, xnorm = 4: beta = -5, tau = 1.6, scale = 1/8.
            double beta = scaledHypot(alpha, xnorm);
            if (alpha >= 0.0)
                beta = -beta;
            tau[k] = (beta - alpha) / beta;
            const double scale = 1.0 / (alpha - beta);
            for (int i = k + 1; i < m; ++i)
                qr[i + m * k] *= scale;
            qr[k + m * k] = beta;
        }

        // Apply it to the remaining columns.
        if (tau[k] != 0.0)
        {
            for (int j = k + 1; j < n; ++j)
            {
                // The reflector's leading 1 is implied, since its slot now holds the diagonal of
                // R; hence the sum starts from the plain element.
                double s = qr[k + m * j];
                for (int i = k + 1; i < m; ++i)
                    s += qr[i + m * k] * qr[i + m * j];
                s *= tau[k];
                qr[k + m * j] -= s;
                for (int i = k + 1; i < m; ++i)
                    qr[i + m * j] -= qr[i + m * k] * s;
            }
        }

        // Downdate the column norms.
        for (int j = k + 1; j < n; ++j)
        {
            if (vn1[j] == 0.0)
                continue;
            // Takes row k out of the norm without a new pass: norm 5 and entry 3 give t = 0.64 and
            // a new norm of 4.
            double t = std::fabs(qr[k + m * j]) / vn1[j];
            t = 1.0 - t * t;
            if (t < 0.0)
                t = 0.0;
            const double r = vn1[j] / vn2[j];
            // Once the norm has dropped to about 1.2e-4 of its last full value, rounding error
            // dominates the update, so it is computed afresh from row k + 1.
            if (t * r * r <= tol3z)
            {
                vn1[j] = columnNorm(j, k + 1);
                vn2[j] = vn1[j];
            }
            else
            {
                vn1[j] *= std::sqrt(t);
            }
        }
    }

    // Numerical rank.
    const double tol = 1.354472090042691e-13 * std::fabs(qr[0]);
    int rank = 0;
    // Pivoting puts the diagonal in falling order of magnitude, so the first small entry ends the
    // count. An all-zero matrix gives rank 0 and x = 0.
    while (rank < n && std::fabs(qr[rank + m * rank]) > tol)
        ++rank;

    // Q' b.
    for (int k = 0; k < n; ++k)
    {
        if (tau[k] == 0.0)
            continue;
        double s = rhs[k];
        for (int i = k + 1; i < m; ++i)
            s += qr[i + m * k] * rhs[i];
        s *= tau[k];
        rhs[k] -= s;
        for (int i = k + 1; i < m; ++i)
            rhs[i] -= qr[i + m * k] * s;
    }

    double y[n];
    for (int i = 0; i < n; ++i)
        y[i] = 0.0;
    // Back substitution over the leading rank x rank triangle; the entries of y past it stay 0.
    for (int i = rank - 1; i >= 0; --i)
    {
        double s = rhs[i];
        for (int j = i + 1; j < rank; ++j)
            s -= qr[i + m * j] * y[j];
        y[i] = s / qr[i + m * i];
    }
    // Undoes the column swaps, so x is in band order again.
    for (int i = 0; i < n; ++i)
        x[jpvt[i]] = y[i];
}

} // extern "C"
