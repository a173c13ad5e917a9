#include "processor/HearingParamBuilder.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace ONYR_HC
{
const double profileGrid37[37] = {125,   250,   500,   750,   1000,  1400,  2000,  2500,  3000,  3525,
                                  3800,  4000,  4200,  4800,  5000,  5550,  6000,  6200,  7000,  7750,
                                  8000,  8500,  9000,  10000, 10800, 11200, 12000, 12500, 13400, 14000,
                                  14500, 15000, 16000, 17000, 18000, 19000, 20000};

HearingCorrectionParams
HearingParamBuilder::buildHearingParamsFromConvolutionSnapshot(const ConvolutionParameterSnapshot& s)
{
    HearingCorrectionParams p;
    p.globCorrUp = s.globCorrUp.load();
    p.globCorrDown = s.globCorrDown.load();
    p.globLrMono = s.globLrMono.load();
    p.msBlend = s.msBlend.load();
    p.msMode = s.msMode.load();
    p.msAngle = s.msAngle.load();
    p.smooth = s.smooth.load();
    p.outlierThresholdDb = s.outlierThresholdDb.load();
    p.maxCorrDb = s.maxCorrDb.load();
    p.maxStereoCorr = s.maxStereoCorr.load();
    p.stereoMode = s.stereoMode.load();
    p.htMode = s.htMode.load();
    p.htBlend = s.htBlend.load();
    p.stdHq = s.stdHq.load();
    p.lowFreqMode = s.lowFreqMode.load();
    p.sosOversample = s.sosOversample.load();
    p.sosFreqSpacing = s.sosFreqSpacing.load();
    for (int f = 0; f < 8; ++f)
    {
        p.numBand[(size_t) f] = s.numBand[f].load();
        for (int e = 0; e < 5; ++e)
            p.bandFreq[(size_t) f][(size_t) e] = s.cvBandFreq[f][e].load();
        for (int k = 0; k < 18; ++k)
            p.bandParams[(size_t) f][(size_t) k] = s.bandParam[f][k].load();
    }
    const int firSize = s.firSize.load();
    p.firLength = firSize < 1 ? 4096 : firSize == 1 ? 8192 : firSize == 2 ? 16384 : firSize == 3 ? 32768 : 65536;
    return p;
}

double interpLinearExtrap(const std::vector<float>& xs, const std::vector<float>& ys, double x)
{
    const size_t n = xs.size();
    if (n == 0 || ys.size() != n)
        return 0.0;
    if (x <= xs[0])
        return ys[0];
    if (x >= xs[n - 1])
    {
        if (n == 1)
            return ys[0];
        const double slope = ((double) ys[n - 1] - ys[n - 2]) / ((double) xs[n - 1] - xs[n - 2] + 1e-12);
        return ys[n - 1] + slope * (x - xs[n - 1]);
    }
    const float xf = static_cast<float>(x);
    const size_t k = static_cast<size_t>(std::upper_bound(xs.begin(), xs.end(), xf) - xs.begin());
    if (k >= n)
        return ys[n - 1];
    if (k == 0)
        return ys[0];
    return ys[k - 1] + (x - xs[k - 1]) / ((double) xs[k] - xs[k - 1] + 1e-12) * ((double) ys[k] - ys[k - 1]);
}

void buildProfile37FromSnapshot(const ConvolutionParameterSnapshot& s, int slot, double* freqs, double* left,
                                double* right)
{
    for (int i = 0; i < 37; ++i)
        freqs[i] = profileGrid37[i];
    slot = slot == 0 ? 0 : 1;
    const int count = std::min(s.profileCount[slot].load(), ConvolutionParameterSnapshot::maxProfilePoints);
    std::vector<float> f, l, r;
    for (int i = 0; i < count; ++i)
    {
        const float fi = s.profileFrequencies[slot][i].load();
        const float li = s.profileLeftDb[slot][i].load();
        const float ri = s.profileRightDb[slot][i].load();
        if (std::isfinite(fi) && fi > 0.0f && std::isfinite(li) && std::isfinite(ri))
        {
            f.push_back(fi);
            l.push_back(li);
            r.push_back(ri);
        }
    }
    if (f.empty())
    {
        std::fill(left, left + 37, 0.0);
        std::fill(right, right + 37, 0.0);
        return;
    }
    bool ascending = true;
    for (size_t i = 1; i < f.size(); ++i)
        ascending = ascending && f[i - 1] < f[i];
    if (!ascending)
    {
        std::vector<size_t> order(f.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return f[a] < f[b]; });
        std::vector<float> f2, l2, r2;
        for (auto i : order)
        {
            f2.push_back(f[i]);
            l2.push_back(l[i]);
            r2.push_back(r[i]);
        }
        f.swap(f2);
        l.swap(l2);
        r.swap(r2);
    }
    for (int i = 0; i < 37; ++i)
    {
        left[i] = interpLinearExtrap(f, l, profileGrid37[i]);
        right[i] = interpLinearExtrap(f, r, profileGrid37[i]);
    }
}
} // namespace ONYR_HC
