#pragma once
// The main tree's parameters are their rows of the engine's parameter table, which holds each
// one's identifier, kind, range and default. This file declares, once, the little the rows leave
// to the host: the skewed release range, the defaults of the rows that carry none (and of the two
// panel switches the engine starts on, which the host starts off), and the interface language,
// which has no row. The tree, the snapshot's first values and the macro ranges read them here.
// Views and services name a main parameter by its row (MainParameters::id(ONYR_PARAM_drive)).

#include "processor/ParameterRows.h"
#include "processor/AdaptiveSlowAverageWeights.h"

namespace MainParameters
{
using ParameterRows::id;

/** The skewed release of outputLimiterRelease and softSafetyLimiterReleaseMVP2: 0.8 at the middle
 *  of its travel. */
constexpr float releaseMin = 0.001f;
constexpr float releaseMax = 0.95f;
constexpr float releaseStep = 0.0001f;
constexpr float releaseSkew = 4.0288053f;

/** The interface language (0 English .. 6), a plain integer without an engine row. */
constexpr int languageMin = 0;
constexpr int languageMax = 6;
constexpr int languageDefault = 0;

/** The choices of the two main-tree choices a macro moves, as the host lists them; the macro keeps
 *  the index within their number. */
inline constexpr const char* reconstructionMethods[] = {"Minimum", "Weighted", "RMS", "Peak-Aware", "Pure Research"};
inline constexpr const char* shadowAnalysisModes[] = {"fast", "slow"};

struct OwnDefault
{
    int row;
    double value;
};

/** The host's default of each row that holds none (a choice's as its index). */
inline constexpr OwnDefault ownDefaults[] = {
    {ONYR_PARAM_adaptWeightA1Momentary, 1.0},
    {ONYR_PARAM_adaptWeightBRms, AdaptiveSlowAverageWeights::laneBRms},
    {ONYR_PARAM_adaptWeightBMomentary, AdaptiveSlowAverageWeights::laneBMomentary},
    {ONYR_PARAM_adaptWeightCRms, AdaptiveSlowAverageWeights::laneCRms},
    {ONYR_PARAM_adaptWeightCMomentary, AdaptiveSlowAverageWeights::laneCMomentary},
    {ONYR_PARAM_outputLimiterRelease, 0.1f},
    {ONYR_PARAM_softSafetyLimiterReleaseMVP2, 0.01f},
    {ONYR_PARAM_spectrogram_slices, 5},
    {ONYR_PARAM_spectrogram_fade, 15},
    {ONYR_PARAM_spectrogram_intensity, 6},
    {ONYR_PARAM_spectrogram_yaw, -60.0f},
    {ONYR_PARAM_spectrogram_pitch, 25.0f},
    {ONYR_PARAM_spectrogram_depth, 320.0f},
    {ONYR_PARAM_editor_mode, 0},
    {ONYR_PARAM_backgroundStyle, 0},
    {ONYR_PARAM_reset_level, 1},
    {ONYR_PARAM_factory_drive_mode, 1},
    // The engine's rows start these two on; the host starts them off.
    {ONYR_PARAM_nav10_button, 0},
    {ONYR_PARAM_nav11_button, 0},
};

/** A main row's default as the host declares it: the host's own where it has one, else the
 *  engine row's. Reads two constant tables; any thread may call it. */
inline double defaultOf(int row)
{
    for (const auto& own : ownDefaults)
        if (own.row == row)
            return own.value;
    return onyr_param_table[row].defaultValue;
}
} // namespace MainParameters
