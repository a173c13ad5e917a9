#pragma once
// Every engine parameter's identifier as a named constant, made from the one list of rows
// (onyr_param_rows.inc): ParamIds::drive is the text "drive", the identifier of row
// ONYR_PARAM_drive, and the table's rows hold these same constants. Code that names a parameter of
// a tree by its identifier (a listener, an attachment, a preset attribute, a group list) writes the
// constant, never the text, so a misspelt name does not compile. Usable from every layer: it
// includes only the list and needs no library.
//
// Param::drive is the same parameter as a typed id: its row and the tree that holds it, so that
// the processor's parameter model reaches it without looking for it by name. A text is no
// Param: code that has only a text (a command line, a stored list) asks Param::find for one.

#include "params/onyr_param_table.h"

#include <optional>

namespace ParamIds
{
#define ONYR_PARAM_ROW(identifier, tree, type, min, max, defaultValue, route)                                          \
    inline constexpr char identifier[] = #identifier;
#include "params/onyr_param_rows.inc"
#undef ONYR_PARAM_ROW
} // namespace ParamIds

/** A parameter of the table by its row: the row, the tree that holds it (ONYR_TREE_MAIN ..
 *  ONYR_TREE_POST_DSP) and its identifier. Made only by the constants of Param, by Param::find and
 *  from a row of the table, never from a text. */
class ParamId
{
public:
    constexpr int32_t row() const noexcept { return rowIndex; }
    constexpr int32_t tree() const noexcept { return treeIndex; }
    constexpr const char* identifier() const noexcept { return text; }
    constexpr bool operator==(const ParamId& other) const noexcept { return rowIndex == other.rowIndex; }

    /** The id of a row of the table (0 to ONYR_PARAM_COUNT - 1). */
    static ParamId ofRow(onyr_param_id row) noexcept
    {
        return ParamId(row, onyr_param_table[row].tree, onyr_param_table[row].identifier);
    }

private:
    friend struct ParamIdRows;
    constexpr ParamId(int32_t r, int32_t t, const char* id) noexcept : rowIndex(r), treeIndex(t), text(id) {}

    int32_t rowIndex;
    int32_t treeIndex;
    const char* text;
};

/** Makes the constants of Param from the list. */
struct ParamIdRows
{
    static constexpr ParamId make(int32_t row, int32_t tree, const char* identifier) noexcept
    {
        return ParamId(row, tree, identifier);
    }
};

namespace Param
{
#define ONYR_PARAM_ROW(identifier, tree, type, min, max, defaultValue, route)                                          \
    inline constexpr ParamId identifier = ParamIdRows::make(ONYR_PARAM_##identifier, tree, ParamIds::identifier);
#include "params/onyr_param_rows.inc"
#undef ONYR_PARAM_ROW

/** The parameter whose identifier is that text; none for a text that names no row. */
inline std::optional<ParamId> find(const char* identifier)
{
    const int32_t row = onyr_param_find(identifier);
    if (row < 0)
        return std::nullopt;
    return ParamId::ofRow(static_cast<onyr_param_id>(row));
}
} // namespace Param
