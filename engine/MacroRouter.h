#pragma once
// The engine's own copy of the macro router: knob values, toggle states and one multiplier per
// engine row.

#include "engine/onyr_dsp.h"
#include "params/onyr_param_table.h"

namespace onyr
{

class MacroRouter
{
public:
    /** Empties every slot and makes all multipliers neutral. */
    void clear();
    /** Recomputes the multipliers and the active flag from the record and the knob values. */
    void recompute();
    /** Copies the record, each row claimed by its first slot, empty curves made neutral. */
    void installSanitised(const onyr_dsp_macro_router& incoming);

    onyr_dsp_macro_router record;
    float knobValues[ONYR_ROUTER_KNOBS] = {};
    float toggleStates[ONYR_ROUTER_TOGGLES] = {};
    float multipliers[ONYR_PARAM_COUNT] = {};
    bool active = false;
};

/** Applies the router's multipliers to 530 values in place. Only the rows a knob may move are
    changed: continuous and integer rows by half their range per unit of contribution, switches
    by the sum of contribution and state, and the limiter's bypass by the contribution's sign. */
void applyMacroModifiers(double* values, const MacroRouter& router);

} // namespace onyr
