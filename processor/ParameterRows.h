#pragma once
// What every tree's table of names shares: a parameter is its row of the engine's parameter table
// (params/onyr_param_rows.inc), which holds its identifier; a tree's own table beside it holds a
// value only where the row holds none.

#include "params/onyr_param_table.h"

namespace ParameterRows
{
/** A value a tree's own table leaves to the engine's row. */
constexpr double inEngineRow = ONYR_PARAM_NONE;

/** The identifier of a row ("drive" for ONYR_PARAM_drive); static text, so any thread may compare
 *  with it. Code that addresses a tree takes the identifier from the row instead of writing it. */
inline const char* id(int row)
{
    return onyr_param_table[row].identifier;
}

/** A default: the tree's own where its table gives one, else the engine row's. */
inline double defaultOf(int row, double own)
{
    return own != inEngineRow ? own : onyr_param_table[row].defaultValue;
}
} // namespace ParameterRows
