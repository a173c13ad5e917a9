/*
 * Finds implausible points in one ear's thresholds and reports, for each point, the flag, its
 * reason and the figures behind it. detectEar sorts the points, takes the reference level off each
 * heard one and then alternates between a local fit and the edge rules, removing flagged points
 * before each new fit. The Ear struct carries the shared state: it writes flags straight into the
 * EarResult it refers to, while its active list decides which points still shape the fit. Flags
 * are only ever added during a run. A last fit supplies residuals for the report and changes no
 * flag.
 */
#include "services/hearing/results/HearingOutlierDetection.h"

#include "services/hearing/results/HearingOutlierStatistics.h"
#include "services/hearing/results/HearingReferenceLevels.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace HearingOutlierDetection
{
namespace
{
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double kLog2Of20k = 14.287712379549449;
// Multiplies a scale that is floored at 4.0 where it is used, so no spike limit falls below 14.
constexpr double kThresholdFactor = 3.5;

// The four tables below run parallel to this grid, one scale per frequency, and scaleAt relies on
// its ascending order.
constexpr double kGrid[16] = {125,  250,   500,   1000,  2000,  4000,  6000,  8000,
                              9000, 10000, 11200, 12500, 14000, 16000, 18000, 20000};
constexpr double kPopulationApo[16] = {4.62, 4.4,  5.03, 4.93, 6.18, 4.13, 5.24, 5.35,
                                       4.96, 5.76, 5.3,  5.92, 6.92, 7.19, 8.22, 11.36};
constexpr double kLocalApo[16] = {4.48, 4.09, 4.31, 4.23, 5.19, 3.75, 4.42, 3.56,
                                  5.84, 4.57, 5.21, 5.43, 5.99, 6.79, 7.59, 11.0};
constexpr double kPopulationOther[16] = {6.66, 3.56, 2.76, 3.44, 4.39, 3.86, 4.7, 3.52,
                                         3.85, 5.11, 4.5,  5.14, 6.02, 5.64, 9.0, 12.25};
constexpr double kLocalOther[16] = {6.22, 4.12, 3.06, 3.61, 4.2,  4.31, 4.21, 3.16,
                                    3.22, 4.03, 4.48, 4.84, 6.44, 6.79, 9.06, 15.18};

// Interpolates on log2 of the frequency and holds the end values outside the grid. About 1414 Hz
// lies halfway between 1000 and 2000, so kLocalOther gives roughly (3.61 + 4.2) / 2 = 3.9.
double scaleAt(const double* column, double f)
{
    const double x = std::log2(f);
    if (x <= std::log2(kGrid[0]))
        return column[0];
    if (x >= std::log2(kGrid[15]))
        return column[15];
    int j = 1;
    while (j < 15 && x > std::log2(kGrid[j]))
        ++j;
    const double k0 = std::log2(kGrid[j - 1]), k1 = std::log2(kGrid[j]);
    return column[j - 1] + (x - k0) / (k1 - k0) * (column[j] - column[j - 1]);
}

struct Ear
{
    // A reference, so the EarResult must outlive this struct and flags set here show in it at
    // once.
    EarResult& r;
    // Threshold minus reference level, NaN for points that are missing or unheard.
    std::vector<double> h;
    std::vector<bool> active;

    // Both edge rules; true when either flagged a point.
    bool applyEdgeRules()
    {
        bool any = false;
        const size_t n = r.frequencies.size();
        if (n == 0)
            return false;

        // The reason check keeps a point flagged in an earlier round from being reported as new,
        // which would keep the caller's loop going.
        if (r.frequencies[0] == 125.0 && r.valid[0] && r.reasons[0] != Reason::LowEdge)
        {
            double b = -inf;
            bool found = false;
            for (size_t i = 0; i < n; ++i)
                if ((r.frequencies[i] == 250.0 || r.frequencies[i] == 500.0) && r.valid[i] && !r.flagged[i])
                {
                    // The higher level of 250 and 500 Hz is the yardstick, and either one alone is
                    // enough. With 12 and 8 there, a level of 25 at 125 Hz deviates by 13 and is
                    // flagged, while 22 deviates by exactly 10 and is not.
                    b = found ? std::max(b, h[i]) : h[i];
                    found = true;
                }
            if (found)
            {
                r.edgeExpected[0] = b;
                r.edgeDeviation[0] = h[0] - b;
                if (r.edgeDeviation[0] > 10.0)
                {
                    any = any || !r.flagged[0];
                    r.flagged[0] = true;
                    r.reasons[0] = Reason::LowEdge;
                }
            }
        }

        const size_t last = n - 1;
        // This rule needs the last point to be exactly 20000, and it skips a point that is already
        // flagged for whatever reason.
        if (r.frequencies[last] == 20000.0 && r.valid[last] && !r.flagged[last])
        {
            std::vector<double> xs, ys;
            for (size_t i = 0; i < n; ++i)
                if (r.valid[i] && !r.flagged[i] && r.frequencies[i] >= 12500.0 && r.frequencies[i] < 20000.0)
                {
                    xs.push_back(std::log2(r.frequencies[i]));
                    ys.push_back(h[i]);
                }
            // Stays NaN when no usable point lies from 12500 up to below 20000, and the rule is
            // then skipped. One point serves as the estimate itself; two or more give a
            // least-squares line over log2 frequency, read off at 20 kHz.
            double estimate = nan;
            if (xs.size() == 1)
                estimate = ys[0];
            else if (xs.size() > 1)
            {
                double mx = 0, my = 0;
                for (size_t i = 0; i < xs.size(); ++i)
                {
                    mx += xs[i];
                    my += ys[i];
                }
                mx /= (double) xs.size();
                my /= (double) xs.size();
                double sxy = 0, sxx = 0;
                for (size_t i = 0; i < xs.size(); ++i)
                {
                    sxy += (xs[i] - mx) * (ys[i] - my);
                    sxx += (xs[i] - mx) * (xs[i] - mx);
                }
                // When the frequencies all coincide there is no slope to compute, so the mean is
                // used instead of dividing by nearly zero.
                const double slope = sxx > 1e-12 ? sxy / sxx : 0.0;
                estimate = my + slope * (kLog2Of20k - mx);
            }
            if (!std::isnan(estimate))
            {
                r.edgeExpected[last] = estimate;
                r.edgeDeviation[last] = h[last] - estimate;
                // The limits are uneven: against an estimate of 40, a level above 50 or below 20
                // is flagged. Expected value and deviation are stored even when the point passes.
                if (r.edgeDeviation[last] > 10.0 || r.edgeDeviation[last] < -20.0)
                {
                    r.flagged[last] = true;
                    r.reasons[last] = Reason::HighEdge;
                    any = true;
                }
            }
        }
        return any;
    }

    // The edge rules only set flags, so this has to follow them or the next fit would still
    // include the flagged points.
    void deactivateFlagged()
    {
        for (size_t i = 0; i < active.size(); ++i)
            if (r.flagged[i])
                active[i] = false;
    }

    std::vector<size_t> activeIndices() const
    {
        std::vector<size_t> a;
        for (size_t i = 0; i < active.size(); ++i)
            if (active[i])
                a.push_back(i);
        return a;
    }

    // The local fit through the active points A (in frequency order) at log-frequencies x: their
    // residuals, fit weights and robust scale, the scale taken from all but the two end points.
    struct ActiveFit
    {
        std::vector<double> x, y, residuals, weights;
        double sigma = 0;
    };

    ActiveFit fitActive(const std::vector<size_t>& A, const std::vector<double>& x) const
    {
        ActiveFit fit;
        std::vector<bool> interior(A.size(), false);
        for (size_t k = 0; k < A.size(); ++k)
        {
            fit.x.push_back(x[A[k]]);
            fit.y.push_back(h[A[k]]);
            interior[k] = k >= 1 && k + 1 < A.size();
        }
        localResiduals(fit.x, fit.y, interior, fit.residuals, fit.sigma, fit.weights);
        return fit;
    }

    // The hearing level of the nearest usable neighbour in one direction: +inf for an unheard one,
    // nothing when the walk runs off the end.
    bool neighbour(size_t i, int step, double& level) const
    {
        for (long j = (long) i + step; j >= 0 && j < (long) r.frequencies.size(); j += step)
        {
            const double t = r.thresholds[(size_t) j];
            if (std::isnan(t))
                continue;
            // Tested before the flag and without looking further, so an unheard neighbour ends the
            // walk. Missing and flagged points are stepped over.
            if (t >= 130.0)
            {
                level = inf;
                return true;
            }
            if (r.flagged[(size_t) j])
                continue;
            level = h[(size_t) j];
            return true;
        }
        return false;
    }
};
} // namespace

std::vector<double> EarResult::flaggedFrequencies() const
{
    std::vector<double> out;
    for (size_t i = 0; i < frequencies.size() && i < flagged.size(); ++i)
        if (flagged[i])
            out.push_back(frequencies[i]);
    return out;
}

double referenceDb(double f)
{
    const auto& F = HearingDataCleaning::freqReduceRawList();
    const auto& L = HearingDataCleaning::referenceList();
    if (F.empty())
        return 0.0;
    // An exact match returns the listed level without rounding from the interpolation, which
    // further down holds the end levels outside the table.
    for (size_t j = 0; j < F.size(); ++j)
        if (F[j] == f)
            return L[j];
    const double x = std::log2(f);
    if (x <= std::log2(F.front()))
        return L.front();
    if (x >= std::log2(F.back()))
        return L.back();
    size_t j = 1;
    while (j < F.size() - 1 && x > std::log2(F[j]))
        ++j;
    const double x0 = std::log2(F[j - 1]), x1 = std::log2(F[j]);
    return L[j - 1] + (x - x0) / (x1 - x0) * (L[j] - L[j - 1]);
}

EarResult detectEar(std::vector<std::pair<double, double>> points, bool apoDevice)
{
    // The edge rules, the neighbour walk and the fits all rely on ascending frequency. Results are
    // therefore in sorted order, not in the caller's.
    std::stable_sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const size_t n = points.size();
    EarResult r;
    for (const auto& [f, t] : points)
    {
        r.frequencies.push_back(f);
        r.thresholds.push_back(t);
        r.valid.push_back(!std::isnan(t) && t < 130.0);
    }
    // Sized for each point up front, so the lists stay parallel to `frequencies` even on the early
    // return below.
    r.flagged.assign(n, false);
    r.reasons.assign(n, Reason::None);
    r.edgeDeviation.assign(n, nan);
    r.edgeExpected.assign(n, nan);
    r.hasLocalFit.assign(n, false);
    r.localResidual.assign(n, nan);
    r.localThreshold.assign(n, nan);
    r.hasPopulationFit.assign(n, false);
    r.populationResidual.assign(n, nan);
    r.populationThreshold.assign(n, nan);

    std::vector<size_t> validIdx;
    for (size_t i = 0; i < n; ++i)
        if (r.valid[i])
            validIdx.push_back(i);
    const size_t m = validIdx.size();
    // The spike search judges only points that have an active point on both sides, so fewer than
    // three heard points are returned unflagged.
    if (m < 3)
        return r;

    const double* localColumn = apoDevice ? kLocalApo : kLocalOther;
    const double* populationColumn = apoDevice ? kPopulationApo : kPopulationOther;
    Ear ear{r, std::vector<double>(n, nan), std::vector<bool>(n, false)};
    std::vector<double> x(n, nan), s(n, nan);
    for (size_t i : validIdx)
    {
        ear.h[i] = r.thresholds[i] - referenceDb(r.frequencies[i]);
        x[i] = std::log2(r.frequencies[i]);
        s[i] = std::max(4.0, scaleAt(localColumn, r.frequencies[i]));
    }

    // The population model applies only when the heard points are exactly the 16 grid frequencies.
    // Unheard or missing points at other frequencies do not prevent it.
    if (m == 16)
    {
        bool onGrid = true;
        for (size_t k = 0; k < 16 && onGrid; ++k)
            onGrid = r.frequencies[validIdx[k]] == kGrid[k];
        if (onGrid)
        {
            std::vector<double> levels, residuals;
            for (size_t i : validIdx)
                levels.push_back(ear.h[i]);
            double sigma = 0;
            populationResiduals(levels, residuals, sigma);
            for (size_t k = 0; k < 16 && k < residuals.size(); ++k)
            {
                const size_t i = validIdx[k];
                r.hasPopulationFit[i] = true;
                r.populationResidual[i] = residuals[k];
                r.populationThreshold[i] =
                    kThresholdFactor * std::max({4.0, scaleAt(populationColumn, r.frequencies[i]), sigma});
            }
            r.populationModelUsed = true;
        }
    }

    for (size_t i : validIdx)
        ear.active[i] = true;
    // From 16 kHz up, a heard point directly after an unheard one is flagged: 200 at 14000
    // followed by 60 at 16000 flags 16000. A missing threshold just before it does not trigger
    // this.
    for (size_t i = 1; i < n; ++i)
    {
        const double prev = r.thresholds[i - 1];
        if (r.valid[i] && r.frequencies[i] >= 16000.0 && !std::isnan(prev) && prev >= 130.0)
        {
            r.flagged[i] = true;
            r.reasons[i] = Reason::HeardAboveUnheard;
            ear.active[i] = false;
        }
    }

    // Each round flags at most one spike, the worst, because its removal changes the fit that the
    // others are measured against.
    for (int t = 0;; ++t)
    {
        // Edge points are judged before the first fit so that a bad end does not bend it. Later
        // rounds need no such step, as each round ends with the edge rules.
        if (t == 0)
        {
            ear.applyEdgeRules();
            ear.deactivateFlagged();
        }
        const auto A = ear.activeIndices();
        if (A.size() < 3)
            break;
        const auto fit = ear.fitActive(A, x);
        const auto& residuals = fit.residuals;
        const double sigmaLocal = fit.sigma;

        size_t best = A[1];
        double bestScore = -inf;
        for (size_t k = 1; k + 1 < A.size(); ++k)
        {
            const size_t i = A[k];
            const double thr = kThresholdFactor * std::max(sigmaLocal, s[i]);
            double score = std::fabs(residuals[k]) / thr;
            // The population residuals come from the full set of points and are not recomputed
            // after a removal, so they count in the first round only.
            if (t == 0 && r.populationModelUsed && r.hasPopulationFit[i])
                score = std::max(score, std::fabs(r.populationResidual[i]) / r.populationThreshold[i]);
            if (score > 1.0)
            {
                double W = 0, V = 0;
                if (ear.neighbour(i, -1, W) && ear.neighbour(i, +1, V))
                {
                    // A high score also needs the point to stand out from both neighbours on the
                    // same side by two thirds of the limit. With a limit of 14 that is about 9.3:
                    // 10, 30, 12 keeps its score, while 10, 30, 25 is read as a slope and cleared.
                    const double t2 = (2.0 / 3.0) * thr;
                    const double hi = ear.h[i];
                    // An unheard neighbour is +inf, which rules out both cases, so a point next to
                    // one is not flagged as a spike.
                    const bool below = std::isfinite(W) && std::isfinite(V) && std::min(W, V) - hi > t2;
                    const bool above = hi - std::max(W, V) > t2;
                    if (!below && !above)
                        score = 0.0;
                }
            }
            if (k == 1 || score > bestScore)
            {
                best = i;
                bestScore = score;
            }
        }

        bool flaggedSpike = false;
        if (bestScore > 1.0)
        {
            r.flagged[best] = true;
            r.reasons[best] = Reason::LocalSpike;
            ear.active[best] = false;
            flaggedSpike = true;
        }
        // Run again because removing a spike can change what the edges are compared with.
        const bool flaggedEdge = ear.applyEdgeRules();
        ear.deactivateFlagged();
        if (!flaggedSpike && !flaggedEdge)
            break;
        // With nine or fewer heard points there is a single round; with more, t stops at 4, so at
        // most five spikes are flagged.
        if (!(t <= 3 && m > 9))
            break;
    }

    const auto A = ear.activeIndices();
    if (A.size() >= 2)
    {
        const auto fit = ear.fitActive(A, x);
        for (size_t i : validIdx)
        {
            // Position of the point within the fit, or -1 for a flagged point, which has no part
            // in it but still gets a residual.
            int self = -1;
            for (size_t k = 0; k < A.size(); ++k)
                if (A[k] == i)
                    self = (int) k;
            const auto prediction = localFitPredict(fit.x, fit.y, fit.weights, {x[i]}, {self});
            if (!prediction.empty() && !std::isnan(prediction[0]))
            {
                r.hasLocalFit[i] = true;
                r.localResidual[i] = ear.h[i] - prediction[0];
                // Based on the final scale, so residual and limit can disagree with a flag that
                // was set in an earlier round.
                r.localThreshold[i] = kThresholdFactor * std::max(fit.sigma, s[i]);
            }
        }
    }
    return r;
}
}
