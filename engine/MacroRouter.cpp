#include "engine/MacroRouter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace onyr
{

namespace
{
float evaluateCurve(const onyr_dsp_macro_slot& slot, float x)
{
    const int count = slot.breakpointCount;
    if (count < 1)
        return 0.0f;
    const auto* bp = slot.breakpoints;
    if (x <= bp[0].x)
        return bp[0].y;
    for (int i = 0; i + 1 < count; ++i)
    {
        if (x <= bp[i + 1].x)
        {
            const float span = bp[i + 1].x - bp[i].x;
            const float t = span > 0.0f ? (x - bp[i].x) / span : 1.0f;
            return bp[i].y + t * (bp[i + 1].y - bp[i].y);
        }
    }
    return bp[count - 1].y;
}
} // namespace

void MacroRouter::clear()
{
    std::memset(&record, 0, sizeof(record));
    for (auto& slot : record.knobSlots)
        slot.parameterIndex = -1;
    for (auto& slot : record.toggleSlots)
        slot.parameterIndex = -1;
    std::fill(std::begin(multipliers), std::end(multipliers), 1.0f);
    active = false;
}

void MacroRouter::installSanitised(const onyr_dsp_macro_router& incoming)
{
    bool claimed[ONYR_PARAM_COUNT] = {};
    auto copySlot = [&](const onyr_dsp_macro_slot& in, onyr_dsp_macro_slot& out) {
        std::memset(&out, 0, sizeof(out));
        out.parameterIndex = -1;
        if (in.parameterIndex < 0 || in.parameterIndex >= ONYR_PARAM_COUNT || claimed[in.parameterIndex])
            return;
        claimed[in.parameterIndex] = true;
        out = in;
        if (out.breakpointCount > ONYR_ROUTER_BREAKPOINTS)
            out.breakpointCount = ONYR_ROUTER_BREAKPOINTS;
        if (out.breakpointCount < 1)
        {
            out.breakpointCount = 2;
            out.breakpoints[0] = {0.0f, 0.0f, 0};
            out.breakpoints[1] = {1.0f, 0.0f, 0};
        }
    };
    for (int i = 0; i < ONYR_ROUTER_KNOBS * ONYR_ROUTER_SLOTS; ++i)
        copySlot(incoming.knobSlots[i], record.knobSlots[i]);
    for (int i = 0; i < ONYR_ROUTER_TOGGLES * ONYR_ROUTER_SLOTS; ++i)
        copySlot(incoming.toggleSlots[i], record.toggleSlots[i]);
    for (int k = 0; k < ONYR_ROUTER_KNOBS; ++k)
        record.bipolar[k] = incoming.bipolar[k] != 0 ? 1 : 0;
}

void MacroRouter::recompute()
{
    float sums[ONYR_PARAM_COUNT] = {};
    for (int k = 0; k < ONYR_ROUTER_KNOBS; ++k)
    {
        for (int s = 0; s < ONYR_ROUTER_SLOTS; ++s)
        {
            const auto& slot = record.knobSlots[k * ONYR_ROUTER_SLOTS + s];
            if (slot.parameterIndex < 0 || slot.parameterIndex >= ONYR_PARAM_COUNT || slot.enabled == 0)
                continue;
            sums[slot.parameterIndex] += std::clamp(evaluateCurve(slot, knobValues[k]), -1.0f, 1.0f);
        }
    }
    active = false;
    for (int row = 0; row < ONYR_PARAM_COUNT; ++row)
    {
        multipliers[row] = 1.0f + std::clamp(sums[row], -1.0f, 1.0f);
        if (multipliers[row] < 0.999f || multipliers[row] > 1.001f)
            active = true;
    }
}

void applyMacroModifiers(double* values, const MacroRouter& router)
{
    if (!router.active)
        return;
    for (int row = 0; row < ONYR_PARAM_COUNT; ++row)
    {
        const double d = static_cast<double>(router.multipliers[row]) - 1.0;
        if (std::fabs(d) < 0.001)
            continue;
        const onyr_param_row& info = onyr_param_table[row];
        if (info.min == ONYR_PARAM_NONE || info.max == ONYR_PARAM_NONE)
            continue;
        double v = std::clamp(values[row] + d * (info.max - info.min) * 0.5, info.min, info.max);
        if (info.type == ONYR_PARAM_INT)
            v = std::round(v);
        values[row] = v;
    }
}

} // namespace onyr
