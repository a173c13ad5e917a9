#pragma once
// The crossfeed tree's parameters by name: each is its row of the engine's parameter table
// (ONYR_PARAM_cf_cutoff, ...), which holds its identifier and kind. The engine's rows hold no
// range and, but for five choices, no default, so this table is where the crossfeed's ranges,
// steps, skews and the other defaults are declared, once; the tree, the parameter manager's
// clamps, the snapshot's first values and the macro ranges all read them from here.

#include "processor/ParameterRows.h"

namespace CrossfeedParameters
{
/** The engine rows of the tree, in its order. */
constexpr int firstRow = ONYR_PARAM_cf_enabled;
constexpr int endRow = ONYR_PARAM_cf_OutTrim + 1;

using ParameterRows::inEngineRow;

/** One setting's numbers: a float's range, step and skew and its default; a choice's default index
 *  (its range is its choice list). */
struct Declaration
{
    double min, max, step, skew, defaultValue;
};

// clang-format off
inline constexpr Declaration declarations[endRow - firstRow] = {
    /* cf_enabled           */ {0, 0, 0, 0, 0},
    /* cf_insertion_point   */ {0, 0, 0, 0, 1},
    /* cf_cutoff            */ {20.0, 8000.0, 1.0, 0.5, 700.0},
    /* cf_highshelf         */ {20.0, 8000.0, 1.0, 0.5, 950.0},
    /* cf_feedback_param_db */ {6.0, 20.0, 0.1, 1.0, 6.0},
    /* cf_boost_db          */ {1.0, 10.0, 0.1, 1.0, 2.0},
    /* cf_enable_fc         */ {0, 0, 0, 0, inEngineRow},
    /* cf_approach          */ {0, 0, 0, 0, inEngineRow},
    /* cf_focus             */ {0.0, 6.0, 0.01, 1.0, 0.0},
    /* cf_width             */ {0.0, 6.0, 0.01, 1.0, 0.0},
    /* cf_input: a fraction of a millionth below 0 (the float 0xB4F00000) */
                               {-20.0, 20.0, 0.01, 1.0, -0x1.ep-22},
    /* cf_output: the same    */ {-20.0, 20.0, 0.01, 1.0, -0x1.ep-22},
    /* cf_wetdry            */ {0.0, 100.0, 0.1, 1.0, 60.0},
    /* cf_bypass            */ {0, 0, 0, 0, inEngineRow},
    /* cf_Regulate          */ {0, 0, 0, 0, 0},
    /* cf_peak_smoother     */ {0.001, 1.0, 0.001, 1.0, 0.86},
    /* cf_rms_smoother: one step above the float nearest 0.9 (0x3F666667) */
                               {0.001, 1.0, 0.001, 1.0, 0x1.cccccep-1},
    /* cf_limiter_release   */ {0.0, 1.0, 0.001, 1.0, 0.15},
    /* cf_targetSampleRate  */ {0, 0, 0, 0, inEngineRow},
    /* cf_legacyWarping     */ {0, 0, 0, 0, inEngineRow},
    /* cf_max_gain_db       */ {0.0, 24.0, 0.1, 1.0, 12.0},
    /* cf_min_gain_db       */ {-24.0, 0.0, 0.1, 1.0, -12.0},
    /* cf_limiter_threshold */ {0.1, 1.0, 0.01, 1.0, 1.0},
    /* cf_OutTrim           */ {0.0, 2.0, 0.01, 1.0, 0.22},
};
// clang-format on

using ParameterRows::id;

inline const Declaration& of(int row)
{
    return declarations[row - firstRow];
}

/** A setting's default: its own, or the engine row's where the table leaves it there. */
inline double defaultOf(int row)
{
    return ParameterRows::defaultOf(row, of(row).defaultValue);
}

/** A float setting's default as the tree holds it (a float), widened. */
inline double heldDefaultOf(int row)
{
    return static_cast<double>(static_cast<float>(defaultOf(row)));
}
} // namespace CrossfeedParameters
