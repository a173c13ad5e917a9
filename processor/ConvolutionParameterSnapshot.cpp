#include "processor/ConvolutionParameterSnapshot.h"

#include <cstddef>

namespace
{
constexpr int kNumBand[8] = {4, 4, 1, 3, 3, 1, 1, 4};
constexpr float kEdges[8][5] = {
    {125.15293f, 562.5035f, 2185.6528f, 20000, 20000},
    {1497.5609f, 5736.0156f, 15695.347f, 20000, 20000},
    {20000, 20000, 20000, 20000, 20000},
    {150.83f, 237.34f, 20000, 20000, 20000},
    {146.98f, 1625.34f, 1000, 20000, 20000},
    {185.34354f, 6117.3535f, 6117.3535f, 20000, 20000},
    {1000, 5000, 1000, 20000, 20000},
    {38.615536f, 179.2126f, 865.4751f, 20000, 20000},
};
// P0 / P1 / P2 of bands 0..5, in the order B0P0, B0P1, B0P2, B1P0 ..
constexpr float kBandParams[8][18] = {
    {0.17429765f, 0.3f, 0, 0.7922785f, 0.2454398f, 0.101795375f, 0.8089111f, 0.43800497f, 0.15661304f, 0.99952525f,
     0.15338746f, 0.3f, 1, 0.3f, 0.3f, 1, 0.3f, 0.3f},
    {0.9958342f, 0.3f, 0.22337748f, 0.13298956f, 0.2735717f, 0.2090187f, 0.9285519f, 0.24753559f, 0.25907642f,
     0.019090451f, 0.17597659f, 0.3789227f, 1, 0.3f, 0.3f, 1, 0.3f, 0.3f},
    {0.99f, 0.3f, 0.15f, 0.49f, 0.29f, 0.3f, 1, 0.3f, 0.3f, 1, 0.3f, 0.3f, 0.5f, 0, 0, 0.5f, 0, 0},
    {0.06f, 0.14f, 0.78f, 1, 1, 0.78f, 0.99f, 1, 0.78f, 0.79f, 0.14f, 0.3f, 1, 0.3f, 0.3f, 1, 0.3f, 0.3f},
    {0.53f, 0.3f, 0.18f, 0.81f, 0.3f, 0.3f, 1, 0.3f, 0.3f, 1, 0.3f, 0.3f, 1, 0.3f, 0.3f, 1, 0.3f, 0.3f},
    {0.76035756f, 0.3f, 0.17426135f, 0.577615f, 0.27266145f, 0.3f, 0.577615f, 0.27266145f, 0.3f, 0.577615f, 0.27266145f,
     0.3f, 1, 0.3f, 0.3f, 1, 0.3f, 0.3f},
    {0.73857576f, 0.3f, 0.3f, 0.60497785f, 0.3f, 0.3f, 0.60497785f, 0.3f, 0.3f, 1, 0.3f, 0.3f, 1, 0.3f, 0.3f, 1, 0.3f,
     0.3f},
    {0.9946722f, 0.3f, 0.22876906f, 0.47178483f, 0.3f, 0, 0.75764626f, 0.27480137f, 0, 0.62714165f, 0.32513338f,
     0.11168384f, 1, 0.3f, 0.3f, 1, 0.3f, 0.3f},
};

// Relaxed: a copy is consistent per field only, and every hand-over of a copy to another thread
// publishes it with a release store of its own (the snapshot rings' indices, the design
// generation). A sequentially consistent store would be a locked exchange per field.
template <typename T>
void copyAtomic(const std::atomic<T>& from, std::atomic<T>& to)
{
    to.store(from.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

// An array of fields, unrolled: one load and one store per field and no index arithmetic, which
// the compiler keeps per field otherwise (atomics are never merged into wider moves).
template <typename T, size_t N>
void copyAtomics(const std::atomic<T> (&from)[N], std::atomic<T> (&to)[N])
{
#pragma GCC unroll 64
    for (size_t i = 0; i < N; ++i)
        copyAtomic(from[i], to[i]);
}
} // namespace

ConvolutionParameterSnapshot::ConvolutionParameterSnapshot()
{
    for (int f = 0; f < numFamilies; ++f)
    {
        numBand[f].store(kNumBand[f]);
        for (int e = 0; e < numEdges; ++e)
            cvBandFreq[f][e].store(kEdges[f][e]);
        for (int p = 0; p < numBandParams; ++p)
            bandParam[f][p].store(kBandParams[f][p]);
    }
}

void ConvolutionParameterSnapshot::copyTo(ConvolutionParameterSnapshot& t) const
{
    copySettingsTo(t);
    copyDesignInputsTo(t);
}

void ConvolutionParameterSnapshot::copySettingsTo(ConvolutionParameterSnapshot& t) const
{
    copyAtomic(hearingCorrectionEnabled, t.hearingCorrectionEnabled);
    copyAtomic(filterGraphData, t.filterGraphData);
    copyAtomic(htMode, t.htMode);
    copyAtomic(htBlend, t.htBlend);
    copyAtomic(htSubProfile0, t.htSubProfile0);
    copyAtomic(htSubProfile1, t.htSubProfile1);
    copyAtomic(profileCount[0], t.profileCount[0]);
    copyAtomic(profileCount[1], t.profileCount[1]);
    copyAtomic(mbeSelector, t.mbeSelector);
    copyAtomic(firSize, t.firSize);
    copyAtomic(stdHq, t.stdHq);
    copyAtomic(stereoMode, t.stereoMode);
    copyAtomic(globCorrUp, t.globCorrUp);
    copyAtomic(globCorrDown, t.globCorrDown);
    copyAtomic(maxCorrDb, t.maxCorrDb);
    copyAtomic(maxStereoCorr, t.maxStereoCorr);
    copyAtomic(globLrMono, t.globLrMono);
    copyAtomic(msBlend, t.msBlend);
    copyAtomic(msAngle, t.msAngle);
    copyAtomic(msMode, t.msMode);
    copyAtomic(smooth, t.smooth);
    copyAtomic(outlierThresholdDb, t.outlierThresholdDb);
    copyAtomic(lowFreqMode, t.lowFreqMode);
    copyAtomic(useSOSFilters, t.useSOSFilters);
    copyAtomic(sosOversample, t.sosOversample);
    copyAtomic(sosFreqSpacing, t.sosFreqSpacing);
    copyAtomic(redesignRequested, t.redesignRequested);
}

void ConvolutionParameterSnapshot::copyDesignInputsTo(ConvolutionParameterSnapshot& t) const
{
    for (int s = 0; s < 2; ++s)
    {
        copyAtomics(profileFrequencies[s], t.profileFrequencies[s]);
        copyAtomics(profileLeftDb[s], t.profileLeftDb[s]);
        copyAtomics(profileRightDb[s], t.profileRightDb[s]);
    }
    for (int f = 0; f < numFamilies; ++f)
    {
        copyAtomic(numBand[f], t.numBand[f]);
        copyAtomics(cvBandFreq[f], t.cvBandFreq[f]);
        copyAtomics(bandParam[f], t.bandParam[f]);
    }
}
