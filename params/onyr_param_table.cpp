// Engine parameter rows: identifier, tree, type, range and default of every parameter the
// engine mirrors, in the declaration order of the four parameter trees, made from the one list
// (onyr_param_rows.inc). A row's identifier is its named constant, so ParamIds::drive and the
// identifier of row ONYR_PARAM_drive are one text.

#include "params/onyr_param_table.h"

#include "params/ParamIds.h"

#include <cstring>

// The four trees' blocks start where the engine expects them.
static_assert(ONYR_PARAM_COUNT == 530);
static_assert(ONYR_PARAM_thresholdLimiter2Slot1 == 278 && ONYR_PARAM_enhancedThresholdL2S1 == 280);
static_assert(ONYR_PARAM_hearingCorrectionEnabled == 281 && ONYR_PARAM_bandParamCrB5P2 == 497);
static_assert(ONYR_PARAM_cf_enabled == 498 && ONYR_PARAM_cf_OutTrim == 521);
static_assert(ONYR_PARAM_postdsp_enabled == 522 && ONYR_PARAM_postdsp_sos_freq_spacing == 529);

namespace
{
// The rows by their identifiers' hashes: an open-addressed table with linear probing, made by the
// compiler from the list, about a quarter full, so that a lookup hashes the text once and compares
// it with one row, rarely two or three. A text that names no row meets an empty slot.
constexpr uint32_t identifierHash(const char* text) noexcept
{
    uint32_t hash = 2166136261u; // FNV-1a
    for (; *text != '\0'; ++text)
    {
        hash ^= static_cast<unsigned char>(*text);
        hash *= 16777619u;
    }
    return hash;
}

constexpr bool sameText(const char* a, const char* b) noexcept
{
    for (; *a != '\0' && *a == *b; ++a, ++b)
    {
    }
    return *a == *b;
}

constexpr const char* rowIdentifiers[ONYR_PARAM_COUNT] = {
#define ONYR_PARAM_ROW(identifier, tree, type, min, max, defaultValue, route) ParamIds::identifier,
#include "params/onyr_param_rows.inc"
#undef ONYR_PARAM_ROW
};

struct RowIndex
{
    static constexpr uint32_t size = 2048; // a power of two, near four times the rows
    int16_t rows[size];
};

constexpr RowIndex makeRowIndex()
{
    RowIndex index{};
    for (auto& slot : index.rows)
        slot = -1;
    for (int32_t row = 0; row < ONYR_PARAM_COUNT; ++row)
    {
        uint32_t slot = identifierHash(rowIdentifiers[row]) & (RowIndex::size - 1);
        while (index.rows[slot] >= 0)
        {
            // Two rows of one identifier stop the build here: the table's identifiers are unique.
            if (sameText(rowIdentifiers[index.rows[slot]], rowIdentifiers[row]))
                throw "two rows of one identifier";
            slot = (slot + 1) & (RowIndex::size - 1);
        }
        index.rows[slot] = static_cast<int16_t>(row);
    }
    return index;
}

constexpr RowIndex rowIndex = makeRowIndex();

static_assert(ONYR_PARAM_COUNT * 3 < RowIndex::size, "the index stays sparse");
} // namespace

extern "C" {

const onyr_param_row onyr_param_table[ONYR_PARAM_COUNT] = {
#define ONYR_PARAM_ROW(identifier, tree, type, min, max, defaultValue, route)                                          \
    {ParamIds::identifier, tree, type, min, max, defaultValue},
#include "params/onyr_param_rows.inc"
#undef ONYR_PARAM_ROW
};

const uint8_t ONYR_PARAM_MAIN_LISTENER[ONYR_PARAM_COUNT] = {
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 0, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

int32_t onyr_param_find(const char* identifier)
{
    if (identifier == nullptr)
        return -1;
    for (uint32_t slot = identifierHash(identifier) & (rowIndex.size - 1);; slot = (slot + 1) & (rowIndex.size - 1))
    {
        const int32_t row = rowIndex.rows[slot];
        if (row < 0 || std::strcmp(onyr_param_table[row].identifier, identifier) == 0)
            return row;
    }
}

} // extern "C"
