#pragma once
// The post-DSP EQ tree's parameters by name: each is its row of the engine's parameter table
// (ONYR_PARAM_postdsp_gain_db, ...), which holds its identifier, its kind and, for the five
// settings after the gain and the mix, its default. This table declares, once, what the rows do
// not hold: the two floats' ranges, steps and defaults, the switch's default and the choice lists.
// The tree, the snapshot's first values and the macro ranges read them from here.

#include "processor/ParameterRows.h"

namespace PostDSPEQParameters
{
/** The engine rows of the tree, in its order. */
constexpr int firstRow = ONYR_PARAM_postdsp_enabled;
constexpr int endRow = ONYR_PARAM_postdsp_sos_freq_spacing + 1;

using ParameterRows::inEngineRow;

/** One setting's numbers: a float's range and step, or a choice's number of choices (from 0 to
 *  count - 1), and the default unless the engine row holds it. */
struct Declaration
{
    double min, max, step, defaultValue;
};

// clang-format off
inline constexpr Declaration declarations[endRow - firstRow] = {
    /* postdsp_enabled: Off, On        */ {0, 1, 1, 0},
    /* postdsp_gain_db                 */ {-12.0, 12.0, 0.1, 0.0},
    /* postdsp_wet_dry                 */ {0.0, 100.0, 1.0, 100.0},
    /* postdsp_fir_size: five sizes    */ {0, 4, 1, inEngineRow},
    /* postdsp_use_sos_filters         */ {0, 1, 1, inEngineRow},
    /* postdsp_fir_linear_phase        */ {0, 1, 1, inEngineRow},
    /* postdsp_sos_oversample: three   */ {0, 2, 1, inEngineRow},
    /* postdsp_sos_freq_spacing        */ {0, 1, 1, inEngineRow},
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
} // namespace PostDSPEQParameters
