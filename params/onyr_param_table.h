#pragma once
// The engine's parameter rows and their indices. Every parameter that the engine mirrors has one
// row; producers address the engine by row index, never by identifier. The rows are those of the
// one list, onyr_param_rows.inc; code above the engine names their identifiers by ParamIds.h.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/** Marks a missing minimum, maximum or default in a row. */
#define ONYR_PARAM_NONE (-1e300)

/** Trees a row can belong to. */
enum
{
    ONYR_TREE_MAIN = 0,
    ONYR_TREE_HEARING_CORRECTION = 1,
    ONYR_TREE_CROSSFEED = 2,
    ONYR_TREE_POST_DSP = 3
};

/** Value types of a row. */
enum
{
    ONYR_PARAM_FLOAT = 0,
    ONYR_PARAM_INT = 1,
    ONYR_PARAM_BOOL = 2,
    ONYR_PARAM_CHOICE = 3
};

typedef struct onyr_param_row
{
    const char* identifier;
    int32_t tree;
    int32_t type;
    double min;
    double max;
    double defaultValue;
} onyr_param_row;

/** The rows, 0 to 529, in table order: ONYR_PARAM_drive is the row of "drive". */
typedef enum onyr_param_id
{
#define ONYR_PARAM_ROW(identifier, tree, type, min, max, defaultValue, route) ONYR_PARAM_##identifier,
#include "params/onyr_param_rows.inc"
#undef ONYR_PARAM_ROW
    ONYR_PARAM_COUNT
} onyr_param_id;

extern const onyr_param_row onyr_param_table[ONYR_PARAM_COUNT];

/** 1 for the rows whose changes have side effects in the engine beyond storing the value. */
extern const uint8_t ONYR_PARAM_MAIN_LISTENER[ONYR_PARAM_COUNT];

/** The row whose identifier equals the given one, or -1: one hash of the text and, nearly always,
 *  one comparison (identifiers are unique). */
int32_t onyr_param_find(const char* identifier);

#ifdef __cplusplus
}
#endif
