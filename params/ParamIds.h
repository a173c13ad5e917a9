#pragma once
// Every engine parameter's identifier as a named constant, made from the one list of rows
// (onyr_param_rows.inc): ParamIds::drive is the text "drive", the identifier of row
// ONYR_PARAM_drive, and the table's rows hold these same constants. Code that names a parameter of
// a tree by its identifier (a listener, an attachment, a preset attribute, a group list) writes the
// constant, never the text, so a misspelt name does not compile. Usable from every layer: it
// includes only the list and needs no library.

namespace ParamIds
{
#define ONYR_PARAM_ROW(identifier, tree, type, min, max, defaultValue) inline constexpr char identifier[] = #identifier;
#include "params/onyr_param_rows.inc"
#undef ONYR_PARAM_ROW
} // namespace ParamIds
