#pragma once
// Copies of a whole table of parameter values, as the engine takes one for each call and each
// shadow lane takes the engine's.

#include "engine/kernels/simd_lanes.h"
#include "params/onyr_param_table.h"

#include <cstring>

namespace onyr
{

/** to[row] = from[row] for every row of the parameter table, bit for bit; the tables do not
    overlap. Sixty-four bytes a step in 128-bit registers: a copy of the table's constant size is
    otherwise expanded into a string move, which on some machines takes several times as long for
    these four kilobytes, and several such copies go into every call. */
inline void copyParameterValues(double* to, const double* from) noexcept
{
    static_assert(ONYR_PARAM_COUNT % 2 == 0, "whole registers");
    int row = 0;
    for (; row + 8 <= ONYR_PARAM_COUNT; row += 8)
    {
        simd::d2 a, b, c, d;
        std::memcpy(&a, from + row, sizeof a);
        std::memcpy(&b, from + row + 2, sizeof b);
        std::memcpy(&c, from + row + 4, sizeof c);
        std::memcpy(&d, from + row + 6, sizeof d);
#if defined(__x86_64__) || defined(__i386__)
        // Kept a copy through registers: the compiler would make the loop a string move again.
        __asm__("" : "+x"(a), "+x"(b), "+x"(c), "+x"(d));
#endif
        std::memcpy(to + row, &a, sizeof a);
        std::memcpy(to + row + 2, &b, sizeof b);
        std::memcpy(to + row + 4, &c, sizeof c);
        std::memcpy(to + row + 6, &d, sizeof d);
    }
    for (; row < ONYR_PARAM_COUNT; row += 2)
    {
        simd::d2 a;
        std::memcpy(&a, from + row, sizeof a);
        std::memcpy(to + row, &a, sizeof a);
    }
}

/** copyParameterValues, telling whether any row of `to` held other bits before. */
inline bool copyParameterValuesNotingChange(double* to, const double* from) noexcept
{
    typedef long long Bits __attribute__((vector_size(16)));
    Bits differ{};
    for (int row = 0; row < ONYR_PARAM_COUNT; row += 2)
    {
        Bits next, before;
        std::memcpy(&next, from + row, sizeof next);
        std::memcpy(&before, to + row, sizeof before);
        differ |= next ^ before;
        std::memcpy(to + row, &next, sizeof next);
    }
    return (differ[0] | differ[1]) != 0;
}

} // namespace onyr
