#include "engine/kernels/simd_lanes.h"

namespace simd
{
namespace
{
bool detectWideRegisters() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx");
#else
    return false;
#endif
}
} // namespace

const bool kWideRegisters = detectWideRegisters();
} // namespace simd
