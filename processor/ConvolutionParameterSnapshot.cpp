#include "processor/ConvolutionParameterSnapshot.h"

#include "processor/HearingCorrectionParameters.h"

#include <cstddef>

namespace
{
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

using S = ConvolutionParameterSnapshot;
using K = S::GlobalKind;
const S::GlobalField S::globalFields[S::numGlobalFields] = {
    {ONYR_PARAM_hearingCorrectionEnabled, K::flag, &S::hearingCorrectionEnabled, nullptr},
    {ONYR_PARAM_filterGraphData, K::index, &S::filterGraphData, nullptr},
    {ONYR_PARAM_htMode, K::flag, &S::htMode, nullptr},
    {ONYR_PARAM_htBlend, K::level, nullptr, &S::htBlend},
    {ONYR_PARAM_htSubProfile0, K::index, &S::htSubProfile0, nullptr},
    {ONYR_PARAM_htSubProfile1, K::index, &S::htSubProfile1, nullptr},
    {ONYR_PARAM_mbeSelector, K::index, &S::mbeSelector, nullptr},
    {ONYR_PARAM_firSize, K::index, &S::firSize, nullptr},
    {ONYR_PARAM_stdHq, K::flag, &S::stdHq, nullptr},
    {ONYR_PARAM_stereoMode, K::index, &S::stereoMode, nullptr},
    {ONYR_PARAM_globCorrUp, K::level, nullptr, &S::globCorrUp},
    {ONYR_PARAM_globCorrDown, K::level, nullptr, &S::globCorrDown},
    {ONYR_PARAM_maxCorrDb, K::level, nullptr, &S::maxCorrDb},
    {ONYR_PARAM_maxStereoCorr, K::level, nullptr, &S::maxStereoCorr},
    {ONYR_PARAM_globLrMono, K::level, nullptr, &S::globLrMono},
    {ONYR_PARAM_msBlend, K::level, nullptr, &S::msBlend},
    {ONYR_PARAM_msAngle, K::level, nullptr, &S::msAngle},
    {ONYR_PARAM_msMode, K::flag, &S::msMode, nullptr},
    {ONYR_PARAM_smooth, K::level, nullptr, &S::smooth},
    {ONYR_PARAM_outlierThresholdDb, K::level, nullptr, &S::outlierThresholdDb},
    {ONYR_PARAM_lowFreqMode, K::index, &S::lowFreqMode, nullptr},
    {ONYR_PARAM_useSOSFilters, K::flag, &S::useSOSFilters, nullptr},
    {ONYR_PARAM_sosOversample, K::index, &S::sosOversample, nullptr},
    {ONYR_PARAM_sosFreqSpacing, K::flag, &S::sosFreqSpacing, nullptr},
};

ConvolutionParameterSnapshot::ConvolutionParameterSnapshot()
{
    for (const auto& g : globalFields)
    {
        const double value = onyr_param_table[g.row].defaultValue;
        if (g.intField != nullptr)
            (this->*g.intField).store(static_cast<int>(value));
        else
            (this->*g.floatField).store(static_cast<float>(value));
    }
    // Each family's rows: its band count, its five edge frequencies, then B0P0, B0P1 .. B5P2.
    constexpr int rowsPerFamily = 1 + numEdges + numBandParams;
    static_assert(HearingCorrectionParameters::firstFamilyRow + numFamilies * rowsPerFamily
                  == HearingCorrectionParameters::endRow);
    for (int f = 0; f < numFamilies; ++f)
    {
        const int first = HearingCorrectionParameters::firstFamilyRow + f * rowsPerFamily;
        numBand[f].store(static_cast<int>(onyr_param_table[first].defaultValue));
        for (int e = 0; e < numEdges; ++e)
            cvBandFreq[f][e].store(static_cast<float>(onyr_param_table[first + 1 + e].defaultValue));
        for (int p = 0; p < numBandParams; ++p)
            bandParam[f][p].store(static_cast<float>(onyr_param_table[first + 1 + numEdges + p].defaultValue));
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
    // Read before the fields: a write under way as they are copied counts after them, and the
    // next copy takes them again.
    const uint64_t version = designInputsVersion.load(std::memory_order_acquire);
    if (version != 0 && t.designInputsVersion.load(std::memory_order_relaxed) == version)
        return;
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
    t.designInputsVersion.store(version, std::memory_order_release);
}
