#pragma once
// One display curve per band family of the hearing correction (8192 points, 0..20000 Hz).

#include <array>
#include <atomic>
#include <mutex>

class MBECurveService
{
public:
    static constexpr int numFamilies = 8;
    static constexpr int numPoints = 8192;

    struct BandParams
    {
        int numBands = 1;
        std::array<float, 5> edgeFreqs{1000, 2000, 5000, 10000, 15000};
        std::array<float, 6> levels{0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
        std::array<float, 6> lowerShapes{0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f};
        std::array<float, 6> upperShapes{0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f};
    };

    MBECurveService();

    void recomputeCurve(int family, const BandParams& params);

    /** Copies a family's curve under its mutex; false for an unknown family. */
    bool copyCurve(int family, std::array<float, numPoints>& out) const;
    int version(int family) const { return curves[(size_t) family].version.load(); }
    bool isReady(int family) const { return curves[(size_t) family].ready.load(); }
    const std::array<float, numPoints>& frequencyAxis() const { return axis; }

private:
    struct Curve
    {
        std::array<float, numPoints> values;
        std::atomic<bool> ready{false};
        std::atomic<int> version{0};
        mutable std::mutex mutex;
    };
    std::array<Curve, numFamilies> curves;
    std::array<float, numPoints> axis;
};
