#pragma once
// The settings record of a hearing-correction design and its construction from the snapshot,
// with the resampling of a profile slot onto the 37-point design grid.

#include "processor/ConvolutionParameterSnapshot.h"

#include <juce_core/juce_core.h>

#include <array>

namespace ONYR_HC
{
struct HearingCorrectionParams
{
    float globCorrUp = 0.5f;
    float globCorrDown = 0.5f;
    float globLrMono = 0.5f;
    float msBlend = 0.5f;
    int msMode = 0;
    float msAngle = 0.5f;
    float smooth = 0.3f;
    int firLength = 4096;
    float outlierThresholdDb = 45.0f;
    float maxCorrDb = 24.0f;
    float maxStereoCorr = 10.0f;
    int stereoMode = 0;
    int htMode = 0;
    float htBlend = 0.5f;
    int stdHq = 0;
    int lowFreqMode = 0;
    int sosOversample = 1;
    int sosFreqSpacing = 0;
    std::array<int, 8> numBand{4, 4, 3, 3, 3, 1, 1, 4};
    std::array<std::array<float, 5>, 8> bandFreq{{{125, 500, 2000, 8000, 0},
                                                  {125, 500, 2000, 8000, 0},
                                                  {125, 2000, 8000, 0, 0},
                                                  {125, 2000, 8000, 0, 0},
                                                  {125, 2000, 8000, 0, 0},
                                                  {8000, 0, 0, 0, 0},
                                                  {8000, 0, 0, 0, 0},
                                                  {125, 500, 2000, 8000, 0}}};
    std::array<std::array<float, 18>, 8> bandParams{};
    juce::String text0, text1, text2, text3;
};

/** The 37 frequencies (Hz) of every profile handed to the design. */
extern const double profileGrid37[37];

struct HearingParamBuilder
{
    static HearingCorrectionParams buildHearingParamsFromConvolutionSnapshot(const ConvolutionParameterSnapshot& s);
};

/** Linear interpolation inside the measured range, the first value below it, linear
 *  extrapolation through the last two points above it. */
double interpLinearExtrap(const std::vector<float>& xs, const std::vector<float>& ys, double x);

/** Resamples profile slot 0 or 1 onto the 37-point grid. */
void buildProfile37FromSnapshot(const ConvolutionParameterSnapshot& s, int slot, double* frequencies, double* leftDb,
                                double* rightDb);
} // namespace ONYR_HC
