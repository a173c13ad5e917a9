/*
 * Measures how far each hearing level lies from what other levels predict, and gives a robust
 * spread to compare the differences with. There are two independent routes. localResiduals runs
 * localFitPredict several times, feeding the weights derived from one pass's residuals into the
 * next fit so that spikes lose their pull; populationResiduals makes one linear prediction per row
 * of populationTable. Both take their scale from mad, which rests on median, and neither lets it
 * fall below scaleFloorDb.
 */
#include "services/hearing/results/HearingOutlierStatistics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace HearingOutlierDetection
{
namespace
{
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// Widens the neighbourhood past its farthest member, which would otherwise get weight 0: at
// distance ratio 1/1.1 = 0.909 the factor (1 - r^3)^3 is still about 0.015.
constexpr double neighbourhoodWidening = 1.1;
constexpr double weightSumFloor = 1e-9;
constexpr double weightFloor = 1e-12;
} // namespace

// Row order matters: populationResiduals pairs rows with levels by position and does not look at
// the frequency field. A row has no coefficient for its own frequency, so the positions after it
// shift down by one. The table is built on the first call and the returned reference stays valid.
const std::array<PopulationRow, 16>& populationTable()
{
    static const std::array<PopulationRow, 16> table{{
        {125.0,
         -2.193830641,
         {0.455001655, 0.3069732315, -0.04423795149, 0.05573582509, -0.1333715222, 0.1052476792, -0.02859402567,
          -0.06124028826, 0.09257215234, -0.07499222706, 0.1209127873, -0.02950282854, -0.01018880208, 0.07044867383,
          0.02830669402}},
        {250.0,
         -2.986504948,
         {0.1794560311, 0.6821730092, 0.03408163477, 0.02089079912, -0.09898974551, 0.18038733, 0.06872563441,
          -0.07239822677, 0.01214886659, 0.005265405203, -0.007892891139, 0.03543959686, -0.02431284263, 0.02008375095,
          -0.004358572755}},
        {500.0,
         -0.04949323669,
         {0.01052016091, 0.4458443608, 0.3590486725, 0.1918136647, 0.04329722156, 0.01015272062, -0.1066858225,
          0.09618065297, -0.001407559689, -0.006917339953, -0.03532532026, -0.03671970138, 0.04541228594,
          -0.008157829867, -0.0244443937}},
        {1000.0,
         -1.599291279,
         {-0.03266753912, 0.08440431284, 0.3746930216, 0.3212517483, 0.09328593084, -0.07444224832, 0.09756605882,
          0.103324405, -0.06869261056, -0.041094625, 0.04257177606, -0.05467362898, 0.0560011408, 0.01397120987,
          -0.04905975858}},
        {2000.0,
         3.611045376,
         {-0.02653025304, 0.2794435152, 0.2367452106, 0.2292056199, 0.186238149, 0.2104999928, -0.002713394757,
          -0.13190411, 0.04361579933, -0.04335127288, -0.004714976524, 0.03025069678, -0.03812857003, -0.009467493631,
          0.07217642851}},
        {4000.0,
         5.671904976,
         {-0.05121699435, -0.07531147379, 0.07257647115, 0.178493401, 0.358282604, 0.5408440576, -0.07673931001,
          0.01251917905, 0.02735801516, 0.05451397106, -0.02002746152, -0.04477275474, 0.03376853413, -0.03983633454,
          0.03117187354}},
        {6000.0,
         -1.051140728,
         {0.06067765131, 0.045150247, 0.04360590489, -0.2226957243, 0.1888892564, 0.4870569236, 0.2210351394,
          0.1403280545, 0.02613329925, -0.007025508332, -0.004969002545, 0.0412105406, -0.02615271107, 0.03445718424,
          -0.06936165189}},
        {8000.0,
         -2.143840795,
         {-0.01931090136, 0.177325288, -0.2095262619, 0.2226641961, -0.05037947427, -0.02720477745, 0.3746177118,
          0.4612592167, 0.08818557352, 0.1117593164, -0.1096984153, -0.003587555068, 0.04292767291, -0.04597906021,
          0.02199792917}},
        {9000.0,
         -0.8498615197,
         {-0.006152707716, 0.06360651163, -0.05618109185, 0.05673280237, 0.04329964284, -0.1365316788, 0.1995736296,
          0.4884852527, 0.2117360774, 0.1870377767, 0.03209263505, -0.0335915757, -0.00423719583, -0.01439277722,
          0.03245864171}},
        {10000.0,
         -2.500326213,
         {0.06342240979, 0.009374610005, -0.002537392723, -0.01762493784, 0.03292462524, 0.1374250904, -0.031945561,
          -0.05212554523, 0.577277636, 0.2845291494, 0.1283477201, -0.08009259882, 0.01891158606, -0.01562223009,
          -0.01060772233}},
        {11200.0,
         0.06182302687,
         {-0.07444639297, 0.1088958239, -0.04444404405, -0.08234738787, -0.02006637106, 0.04936177925, -0.07474742342,
          0.1899357127, 0.2307219294, 0.2110111158, 0.42779591, 0.02743008229, -0.03083417578, 0.0398049254,
          0.03051005752}},
        {12500.0,
         -0.2735247407,
         {0.06767094261, -0.05670554138, -0.1012329454, 0.179553037, -0.1210339688, 0.01566875594, 0.1120610981,
          -0.04873300696, 0.03497449402, 0.06139472083, 0.530435561, 0.3300312746, 0.07709815344, -0.01367053058,
          0.05711170051}},
        {14000.0,
         -5.056939695,
         {-0.09572042517, 0.1634110258, -0.07035697436, -0.02695279496, 0.07927931171, -0.09166846232, 0.08399354596,
          0.01426447502, -0.07243899414, -0.06552606966, 0.1302360744, 0.5737801958, 0.5134746497, -0.006878417854,
          0.00625567746}},
        {16000.0,
         13.23405506,
         {0.02764453115, -0.1066023952, 0.008243100325, 0.0510937141, -0.09848577952, 0.09373761746, -0.05996516616,
          0.06121734223, -0.07075387259, 0.02337286423, 0.05679678958, -0.01825458778, 0.4453136968, 0.3909406371,
          -0.03674849465}},
        {18000.0,
         -5.632797928,
         {0.03729252219, 0.03759284955, 0.05332162972, 0.1270587151, -0.07133954668, -0.04476738074, 0.09920331136,
          -0.05353379267, -0.04427114665, -0.0007559549418, 0.1271006125, -0.1616699843, 0.05212376187, 0.4956810196,
          0.4728020843}},
        {20000.0,
         -3.52479724,
         {0.1498254869, -0.07332380762, 0.02773869316, -0.3396025075, 0.3636604865, 0.03383462822, -0.3579581166,
          0.01939882181, 0.1107293992, -0.06877200772, -0.0873960257, 0.303198044, -0.09790647663, 0.04812593314,
          0.6252657732}},
    }};
    return table;
}

double median(const std::vector<double>& values)
{
    // NaN has no place in an ordering; leaving it out keeps the sort well defined.
    std::vector<double> sorted;
    sorted.reserve(values.size());
    for (double v : values)
        if (!std::isnan(v))
            sorted.push_back(v);
    if (sorted.empty())
        return 0.0;
    std::sort(sorted.begin(), sorted.end());
    const size_t n = sorted.size();
    return (n % 2 == 1) ? sorted[n / 2] : 0.5 * (sorted[n / 2 - 1] + sorted[n / 2]);
}

// A NaN entry gives a NaN deviation, which the second median drops again, so a list of nothing but
// NaN yields 0. For {1, 2, 3, 10} the median is 2.5, the deviations are 1.5, 0.5, 0.5 and 7.5, and
// the result is 1.
double mad(const std::vector<double>& values)
{
    if (values.empty())
        return 0.0;
    const double m = median(values);
    std::vector<double> deviations;
    deviations.reserve(values.size());
    for (double v : values)
        deviations.push_back(std::fabs(v - m));
    return median(deviations);
}

std::vector<double> localFitPredict(const std::vector<double>& x, const std::vector<double>& y,
                                    const std::vector<double>& weights, const std::vector<double>& queryX,
                                    const std::vector<int>& exclude)
{
    const size_t n = std::min(x.size(), y.size());
    std::vector<double> predictions(queryX.size(), nan);
    std::vector<size_t> order(n);
    std::vector<double> distance(n);

    for (size_t j = 0; j < queryX.size(); ++j)
    {
        const double q = queryX[j];
        long e = exclude.empty() || j >= exclude.size() ? -1 : exclude[j];
        if (e >= (long) n)
            e = -1; // an index that names no point excludes nothing
        const long M = (long) n - (e >= 0 ? 1 : 0);
        if (M <= 0)
            continue;
        const size_t k = (size_t) std::min<long>(M, localNeighbours);

        // The infinite distance sorts the excluded point last, and k never exceeds the number of
        // remaining points, so it is not picked. The stable sort lets the lower index win between
        // equally distant points.
        for (size_t i = 0; i < n; ++i)
            distance[i] = (long) i == e ? std::numeric_limits<double>::infinity() : std::fabs(x[i] - q);
        std::iota(order.begin(), order.end(), size_t{0});
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return distance[a] < distance[b]; });

        double largest = 0.0;
        for (size_t m = 0; m < k; ++m)
            largest = std::max(largest, distance[order[m]]);
        const double D = neighbourhoodWidening * largest;

        double W[localNeighbours];
        double S = 0.0;
        for (size_t m = 0; m < k; ++m)
        {
            const size_t i = order[m];
            const double w = i < weights.size() ? weights[i] : 1.0;
            // D is 0 when every chosen neighbour sits exactly at the query; the division is then
            // avoided and the caller's weights stand alone.
            if (D > 0.0)
            {
                const double r = distance[i] / D;
                const double t = 1.0 - r * r * r;
                W[m] = w * t * t * t;
            }
            else
                W[m] = w;
            S += W[m];
        }
        // The caller's weights can all be 0 here, when an earlier robust pass rejected every
        // neighbour. Equal weights then replace them so that S can be divided by. Written as a
        // negated >=, the test also catches a NaN sum.
        if (!(S >= weightSumFloor))
        {
            for (size_t m = 0; m < k; ++m)
                W[m] = 1.0;
            S = (double) k;
        }

        if (k == 1)
        {
            predictions[j] = W[0] * y[order[0]] / S;
            continue;
        }

        // Only neighbours with a weight above the floor decide the side. At the lowest or highest
        // frequency no neighbour lies beyond the query, and a line would have to extrapolate, so
        // the weighted mean is taken instead.
        int counted = 0;
        bool leftOf = false, rightOf = false;
        for (size_t m = 0; m < k; ++m)
        {
            if (W[m] > weightFloor)
            {
                ++counted;
                const double xi = x[order[m]];
                leftOf = leftOf || xi < q;
                rightOf = rightOf || xi > q;
            }
        }

        if (leftOf && rightOf && counted >= 2)
        {
            // Weighted least squares with x measured from the query, so the line's value at u = 0
            // is the prediction. With unit weights and the points (-1, 10) and (1, 20): Sw = 2, Sy
            // = 30, Su = 0, Suy = 10, Suu = 2, det = 4, slope b = 5 and prediction 15.
            double Sw = 0.0, Sy = 0.0, Su = 0.0, Suy = 0.0, Suu = 0.0;
            for (size_t m = 0; m < k; ++m)
            {
                const size_t i = order[m];
                const double u = x[i] - q;
                Sw += W[m];
                Sy += W[m] * y[i];
                Su += W[m] * u;
                Suy += W[m] * u * y[i];
                Suu += W[m] * u * u;
            }
            const double det = Sw * Suu - Su * Su;
            if (std::fabs(det) > weightFloor)
            {
                const double b = (Sw * Suy - Su * Sy) / det;
                predictions[j] = (Sy - b * Su) / Sw;
            }
            else
                predictions[j] = Sy / Sw;
        }
        else
        {
            double sum = 0.0;
            for (size_t m = 0; m < k; ++m)
                sum += W[m] * y[order[m]];
            predictions[j] = sum / S;
        }
    }
    return predictions;
}

// The mask affects only the scale: every point takes part in the fits and gets a residual,
// positive when it lies above its prediction. The outputs are those of the last pass, so the
// returned weights come from the final residuals and have not been used in a fit.
void localResiduals(const std::vector<double>& x, const std::vector<double>& y, const std::vector<bool>& mask,
                    std::vector<double>& residuals, double& scale, std::vector<double>& weights)
{
    const size_t n = std::min(x.size(), y.size());
    weights.assign(n, 1.0);
    residuals.assign(n, 0.0);
    scale = scaleFloorDb;
    const bool maskCounts = std::find(mask.begin(), mask.end(), true) != mask.end();

    // Each point is its own exclusion. Left in, a spike would be its own nearest neighbour at
    // distance 0 and pull the prediction towards itself, hiding its residual.
    std::vector<int> leaveOut(n);
    std::iota(leaveOut.begin(), leaveOut.end(), 0);
    const std::vector<double> xs(x.begin(), x.begin() + (long) n);
    const std::vector<double> ys(y.begin(), y.begin() + (long) n);

    for (int pass = 0; pass < robustPasses; ++pass)
    {
        const auto predictions = localFitPredict(xs, ys, weights, xs, leaveOut);
        for (size_t i = 0; i < n; ++i)
            residuals[i] = ys[i] - predictions[i];

        std::vector<double> counted;
        for (size_t i = 0; i < n; ++i)
            if (!maskCounts || (i < mask.size() && mask[i]))
                counted.push_back(residuals[i]);
        scale = std::max(scaleFloorDb, madConsistency * mad(counted));

        for (size_t i = 0; i < n; ++i)
        {
            // The width is a fixed 24 dB and does not depend on scale. A residual of 12 dB gives u
            // = 0.5 and the weight 0.75 * 0.75 = 0.5625; from 24 dB on the point enters the next
            // pass with weight 0.
            const double u = std::fabs(residuals[i]) / bisquareWidthDb;
            if (u < 1.0)
            {
                const double t = 1.0 - u * u;
                weights[i] = t * t;
            }
            else
                weights[i] = 0.0; // also for a NaN residual
        }
    }
}

// The levels must be in the table's order. Every residual draws on all sixteen of them, so one NaN
// turns them all into NaN and leaves the scale at its floor. An outlier also spreads: 10 dB too
// much at 1000 Hz raises that residual by 10 and, through the coefficient 0.359, lowers the one at
// 500 Hz by 3.6.
void populationResiduals(const std::vector<double>& levels, std::vector<double>& residuals, double& scale)
{
    residuals.clear();
    scale = scaleFloorDb;
    const auto& table = populationTable();
    if (levels.size() != table.size())
        return;
    for (size_t k = 0; k < table.size(); ++k)
    {
        double prediction = table[k].intercept;
        // c counts coefficients while j counts levels, and c stands still at j == k. For row 2,
        // coefficients 0 and 1 go with levels 0 and 1, and coefficient 2 with level 3.
        size_t c = 0;
        for (size_t j = 0; j < table.size(); ++j)
            if (j != k)
                prediction += table[k].coefficients[c++] * levels[j];
        residuals.push_back(levels[k] - prediction);
    }
    scale = std::max(scaleFloorDb, madConsistency * mad(residuals));
}
}
