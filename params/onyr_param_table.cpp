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
    for (int32_t row = 0; row < ONYR_PARAM_COUNT; ++row)
        if (std::strcmp(onyr_param_table[row].identifier, identifier) == 0)
            return row;
    return -1;
}

} // extern "C"
