#include "processor/MBECurveService.h"

#include "processor/AudioShadow.h"

#include <algorithm>
#include <cmath>
#include <vector>

MBECurveService::MBECurveService()
{
    for (int i = 0; i < numPoints; ++i)
        axis[(size_t) i] = 20000.0f * ((float) i / 8191.0f);
    for (auto& c : curves)
        c.values.fill(0.5f);
}

bool MBECurveService::copyCurve(int family, std::array<float, numPoints>& out) const
{
    if (family < 0 || family >= numFamilies)
        return false;
    const auto& c = curves[(size_t) family];
    std::lock_guard<std::mutex> lock(c.mutex);
    out = c.values;
    return true;
}

void MBECurveService::recomputeCurve(int family, const BandParams& p)
{
    if (family < 0 || family >= numFamilies)
        return;
    auto& c = curves[(size_t) family];
    std::lock_guard<std::mutex> lock(c.mutex);

    std::vector<float> xs, ys;
    auto add = [&](float x, float y) {
        if (xs.empty() || std::fabs(x - xs.back()) >= 0.001f || std::fabs(y - ys.back()) >= 1e-6f)
        {
            xs.push_back(x);
            ys.push_back(y);
        }
    };
    const int n = std::clamp(p.numBands, 0, 6);
    const auto& L = p.levels;
    const auto& E = p.edgeFreqs;
    if (n == 0)
    {
        add(0, 0.5f);
        add(20000, 0.5f);
    }
    for (int i = 0; i < n; ++i)
    {
        const float lo = i == 0 ? 0.0f : E[(size_t) i - 1];
        const float hi = i == n - 1 ? 20000.0f : E[(size_t) i];
        const float centre = i == 0 ? hi / 2.0f : (lo + hi) / 2.0f;
        if (i == 0)
        {
            add(0, L[0]);
            add(centre, L[0]);
            add(hi, n == 1 ? L[0] : (L[0] + L[1]) / 2.0f);
        }
        else if (i < n - 1)
        {
            add(lo, (L[(size_t) i] + L[(size_t) i - 1]) / 2.0f);
            add(centre, L[(size_t) i]);
            add(hi, (L[(size_t) i] + L[(size_t) i + 1]) / 2.0f);
        }
        else
        {
            add(lo, (L[(size_t) i] + L[(size_t) i - 1]) / 2.0f);
            add(centre, L[(size_t) i]);
            add(20000, L[(size_t) i]);
        }
    }

    if (xs.size() < 2)
    {
        c.values.fill(0.5f);
    }
    else
    {
        const size_t segments = xs.size() - 1;
        for (int k = 0; k < numPoints; ++k)
        {
            if (k % 1024 == 0)
                AudioShadow::pausePoint();
            const float a = axis[(size_t) k];
            if (a <= xs.front())
            {
                c.values[(size_t) k] = ys.front();
                continue;
            }
            if (a >= xs.back())
            {
                c.values[(size_t) k] = ys.back();
                continue;
            }
            size_t j = 0;
            for (size_t s = 0; s < segments; ++s)
                if (xs[s] <= a && a <= xs[s + 1])
                {
                    j = s;
                    break;
                }
            float t = xs[j + 1] > xs[j] ? (a - xs[j]) / (xs[j + 1] - xs[j]) : 0.0f;
            t = std::clamp(t, 0.0f, 1.0f);
            float shape = 0.5f;
            if (j <= 11)
                shape = (j % 2 == 0) ? p.lowerShapes[j / 2] : p.upperShapes[j / 2];
            const float e = 4.0f * std::pow(7.5f, shape);
            const float eased = (j % 2 == 0) ? 1.0f - std::pow(1.0f - t, e) : std::pow(t, e);
            c.values[(size_t) k] = ys[j] + eased * (ys[j + 1] - ys[j]);
        }
    }
    c.ready.store(true);
    c.version.fetch_add(1);
}
