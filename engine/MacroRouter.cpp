#include "engine/MacroRouter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace onyr
{

namespace
{
// The router's curve: linear segments where the starting point's shape is set, uniform
// Catmull-Rom segments elsewhere; not clamped here.
float evaluateCurve(const onyr_dsp_macro_slot& slot, float x)
{
    const int n = std::min(slot.breakpointCount, static_cast<int32_t>(ONYR_ROUTER_BREAKPOINTS));
    if (n < 1)
        return 0.0f;
    const auto* bp = slot.breakpoints;
    if (n == 1 || x <= bp[0].x)
        return bp[0].y;
    if (x >= bp[n - 1].x)
        return bp[n - 1].y;
    for (int k = 1; k < n; ++k)
    {
        if (!(x <= bp[k].x))
            continue;
        const float t = (x - bp[k - 1].x) / (bp[k].x - bp[k - 1].x + 1e-12f);
        if (bp[k - 1].shape != 0)
            return bp[k - 1].y + t * (bp[k].y - bp[k - 1].y);
        const float p0 = k >= 2 ? bp[k - 2].y : bp[k - 1].y;
        const float p1 = bp[k - 1].y;
        const float p2 = bp[k].y;
        const float p3 = k + 1 < n ? bp[k + 1].y : bp[k].y;
        return p1 + t * (p2 - p0) * 0.5f + t * t * (p0 - 2.5f * p1 + 2.0f * p2 - 0.5f * p3)
               + t * t * t * (1.5f * p1 - 0.5f * p0 - 1.5f * p2 + 0.5f * p3);
    }
    return bp[n - 1].y;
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
    bool touched[ONYR_PARAM_COUNT] = {};
    for (int k = 0; k < ONYR_ROUTER_KNOBS; ++k)
    {
        const float a = knobValues[k];
        for (int s = 0; s < ONYR_ROUTER_SLOTS; ++s)
        {
            const auto& slot = record.knobSlots[k * ONYR_ROUTER_SLOTS + s];
            if (slot.parameterIndex < 0 || slot.parameterIndex >= ONYR_PARAM_COUNT || slot.enabled == 0)
                continue;
            float c;
            if (record.bipolar[k] != 0)
            {
                const float d = (a - 0.5f) * 2.0f;
                const float e = evaluateCurve(slot, std::fabs(d));
                c = d < 0.0f ? -e : e;
            }
            else
            {
                c = evaluateCurve(slot, a);
            }
            sums[slot.parameterIndex] += std::clamp(c, -1.0f, 1.0f);
            touched[slot.parameterIndex] = true;
        }
    }
    active = false;
    for (int row = 0; row < ONYR_PARAM_COUNT; ++row)
    {
        multipliers[row] = touched[row] ? 1.0f + std::clamp(sums[row], -1.0f, 1.0f) : 1.0f;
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
        if (row == ONYR_PARAM_limiter_bypass)
        {
            // A positive contribution switches the limiter on.
            values[row] = router.multipliers[row] > 1.0f ? 0.0 : 1.0;
            continue;
        }
        if (info.type == ONYR_PARAM_BOOL)
        {
            const double sum = d + (values[row] != 0.0 ? 1.0 : 0.0);
            values[row] = sum > 0.5 ? 1.0 : 0.0;
            continue;
        }
        if (info.min == ONYR_PARAM_NONE || info.max == ONYR_PARAM_NONE)
            continue;
        if (info.type == ONYR_PARAM_INT)
        {
            const double v = std::clamp(std::trunc(values[row]) + d * (info.max - info.min) * 0.5, info.min, info.max);
            values[row] = std::round(v);
            continue;
        }
        values[row] = std::clamp(values[row] + d * (info.max - info.min) * 0.5, info.min, info.max);
    }
}

} // namespace onyr
