/*
 * Probes the processor once during static initialisation and seeds two atomic switches from the
 * results, which the kernels read to choose a form. The scoped classes turn a switch off and later
 * put back the value they found.
 */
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

bool detectThirtyTwoRegisters() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    // Both are needed, since SIMD_WIDE32 code is compiled for both.
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl");
#else
    return false;
#endif
}
} // namespace

const bool kWideRegisters = detectWideRegisters();
const bool kThirtyTwoRegisters = kWideRegisters && detectThirtyTwoRegisters();

namespace detail
{
static_assert(std::atomic<bool>::is_always_lock_free, "the audio thread reads the switch without a lock");
// Defined after the detected values, so that they start from them.
std::atomic<bool> wideForms{kWideRegisters};
std::atomic<bool> thirtyTwoRegisterForms{kThirtyTwoRegisters};
} // namespace detail

// Nested scopes must end in reverse order: the outer saves true, the inner false, so the wide
// forms return only with the outer.
ScopedNarrowForms::ScopedNarrowForms() noexcept : before(detail::wideForms.exchange(false, std::memory_order_relaxed))
{
}

ScopedNarrowForms::~ScopedNarrowForms()
{
    detail::wideForms.store(before, std::memory_order_relaxed);
}

// Leaves wideForms alone, so 256-bit forms stay available.
ScopedSixteenRegisterForms::ScopedSixteenRegisterForms() noexcept
    : before(detail::thirtyTwoRegisterForms.exchange(false, std::memory_order_relaxed))
{
}

ScopedSixteenRegisterForms::~ScopedSixteenRegisterForms()
{
    detail::thirtyTwoRegisterForms.store(before, std::memory_order_relaxed);
}
} // namespace simd
