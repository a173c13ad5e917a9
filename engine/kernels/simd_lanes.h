#pragma once
// Short vectors of two doubles and four floats for the kernels' inner loops (GCC and Clang vector
// extensions: SSE2 on x86-64, NEON on Arm). Every operation works lane by lane with the rounding
// of the scalar operation, so a loop that keeps each lane's order of operations gives the scalar
// loop's result bit for bit.

#include <atomic>
#include <cstring>
#include <type_traits>

/** SIMD_WIDE marks a kernel's form for 256-bit registers where the compiler can build one
    (SIMD_HAS_WIDE_FORMS); call it only when wideFormsOn() holds. Fused multiply-add stays off
    there, so its roundings are those of the 128-bit and scalar forms. */
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define SIMD_HAS_WIDE_FORMS 1
#define SIMD_WIDE __attribute__((target("avx")))
#else
#define SIMD_HAS_WIDE_FORMS 0
#define SIMD_WIDE
#endif

/** SIMD_WIDE32 marks a kernel's form for 256-bit registers that keeps more values in registers
    than sixteen hold, so it needs the 32 of AVX-512VL; call it only when
    thirtyTwoRegisterFormsOn() holds. Its file is built without fused multiply-add, which these
    targets would otherwise allow: the roundings stay those of the other forms. */
#if SIMD_HAS_WIDE_FORMS
#define SIMD_WIDE32 __attribute__((target("avx512f,avx512vl")))
#else
#define SIMD_WIDE32
#endif

namespace simd
{
/** Whether the machine has 256-bit registers (AVX on x86-64; false elsewhere): where the kernels'
    wide forms may run (they choose by wideFormsOn(), which starts from it). Read once at start-up,
    so that no audio thread meets a guarded initialisation. */
extern const bool kWideRegisters;

/** Whether the machine has 32 such registers (AVX-512VL on x86-64; false elsewhere): where the
    32-register forms may run. */
extern const bool kThirtyTwoRegisters;

namespace detail
{
extern std::atomic<bool> wideForms;
extern std::atomic<bool> thirtyTwoRegisterForms;
}

/** Whether the kernels take their 256-bit forms: kWideRegisters, unless a ScopedNarrowForms holds
    the 128-bit forms in force. Every kernel that has a wide form asks this when it chooses; on the
    audio thread that is one relaxed load, which neither locks nor waits. */
inline bool wideFormsOn() noexcept
{
    return detail::wideForms.load(std::memory_order_relaxed);
}

/** Whether a kernel with a 32-register form takes it: the wide forms are on, the machine has the
    registers and no ScopedSixteenRegisterForms holds them off. */
inline bool thirtyTwoRegisterFormsOn() noexcept
{
    return wideFormsOn() && detail::thirtyTwoRegisterForms.load(std::memory_order_relaxed);
}

/** While one lives, every kernel takes its 128-bit form on any machine, so that tests can set the
    two forms against each other; the one before comes back when it ends. Make one only while no
    audio runs: a kernel's state is the same under either form, but a stream should be rendered
    by one. */
class ScopedNarrowForms
{
public:
    ScopedNarrowForms() noexcept;
    ~ScopedNarrowForms();
    ScopedNarrowForms(const ScopedNarrowForms&) = delete;
    ScopedNarrowForms& operator=(const ScopedNarrowForms&) = delete;

private:
    bool before;
};

/** While one lives, the kernels with a 32-register form take their 256-bit form for sixteen
    registers instead (where the wide forms are on), so that tests can set those two against each
    other too. The same rules as for ScopedNarrowForms. */
class ScopedSixteenRegisterForms
{
public:
    ScopedSixteenRegisterForms() noexcept;
    ~ScopedSixteenRegisterForms();
    ScopedSixteenRegisterForms(const ScopedSixteenRegisterForms&) = delete;
    ScopedSixteenRegisterForms& operator=(const ScopedSixteenRegisterForms&) = delete;

private:
    bool before;
};

typedef double d2 __attribute__((vector_size(16)));
typedef float f4 __attribute__((vector_size(16)));
typedef long long i2 __attribute__((vector_size(16)));
/** Eight floats, for functions compiled for 256-bit registers (and their 128-bit twins, which
    split them). Passed by reference only: as a value it would cross calls differently on
    either kind of machine. */
typedef float f8 __attribute__((vector_size(32)));

/** Lanes of any of the types above read from and written to memory. */
template <typename V, typename T>
__attribute__((always_inline)) inline void loadLanes(V& v, const T* p) noexcept
{
    std::memcpy(&v, p, sizeof v);
}

template <typename V, typename T>
__attribute__((always_inline)) inline void storeLanes(T* p, const V& v) noexcept
{
    std::memcpy(p, &v, sizeof v);
}

inline d2 load(const double* p) noexcept
{
    d2 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void store(double* p, d2 v) noexcept
{
    std::memcpy(p, &v, sizeof v);
}

inline f4 load(const float* p) noexcept
{
    f4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void store(float* p, f4 v) noexcept
{
    std::memcpy(p, &v, sizeof v);
}

inline d2 splat(double x) noexcept
{
    return d2{x, x};
}

/** The bits of both lanes, and lanes made of such bits. */
inline i2 bitsOf(d2 v) noexcept
{
    i2 b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

inline d2 doubleOf(i2 b) noexcept
{
    d2 v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

/** The sign bit of each lane of a comparison's result (lane 0 in bit 0), for two doubles or four
    floats: one instruction on x86-64. M is any 16-byte vector of two or four lanes (the result
    types of comparisons differ from i2 and from one another, so one template takes them all). */
template <typename M>
inline int laneBits(M mask) noexcept
{
    static_assert(sizeof(M) == 16, "one 128-bit register");
    constexpr int lanes = static_cast<int>(sizeof(M) / sizeof(mask[0]));
    static_assert(lanes == 2 || lanes == 4, "two doubles' or four floats' lanes");
#if defined(__SSE2__)
    if constexpr (lanes == 2)
    {
        d2 v;
        std::memcpy(&v, &mask, sizeof v);
        return __builtin_ia32_movmskpd(v);
    }
    else
    {
        f4 v;
        std::memcpy(&v, &mask, sizeof v);
        return __builtin_ia32_movmskps(v);
    }
#else
    typedef long long s2 __attribute__((vector_size(16)));
    typedef int s4 __attribute__((vector_size(16)));
    typedef std::conditional_t<lanes == 2, s2, s4> Signed;
    Signed m;
    std::memcpy(&m, &mask, sizeof m);
    int bits = 0;
    for (int k = 0; k < lanes; ++k)
        bits |= (m[k] < 0 ? 1 : 0) << k;
    return bits;
#endif
}

/** Whether every lane of a comparison's result is set. */
template <typename M>
inline bool allLanes(M mask) noexcept
{
    constexpr int lanes = static_cast<int>(sizeof(M) / sizeof(mask[0]));
    return laneBits(mask) == (1 << lanes) - 1;
}

/** std::min(a, b) lane by lane: b where b < a, else a (so a where either is NaN). */
inline f4 minLanes(f4 a, f4 b) noexcept
{
#if defined(__SSE__)
    return __builtin_ia32_minps(b, a);
#else
    return b < a ? b : a;
#endif
}

/** std::max(a, b) lane by lane: b where a < b, else a (so a where either is NaN). */
inline f4 maxLanes(f4 a, f4 b) noexcept
{
#if defined(__SSE__)
    return __builtin_ia32_maxps(b, a);
#else
    return a < b ? b : a;
#endif
}

/** std::fabs lane by lane: the sign bits cleared. */
inline f4 absLanes(f4 v) noexcept
{
    typedef int s4 __attribute__((vector_size(16)));
    s4 bits;
    std::memcpy(&bits, &v, sizeof bits);
    bits &= 0x7fffffff;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

/** The two lanes exchanged. */
inline d2 swap(d2 v) noexcept
{
    return d2{v[1], v[0]};
}

inline f4 splat(float x) noexcept
{
    return f4{x, x, x, x};
}

/** Square roots lane by lane, each rounded as std::sqrt rounds it. */
inline f4 squareRoot(f4 v) noexcept
{
#if defined(__SSE__)
    return __builtin_ia32_sqrtps(v);
#else
    for (int k = 0; k < 4; ++k)
        v[k] = __builtin_sqrtf(v[k]);
    return v;
#endif
}

/** Four rows of four lanes become four columns: afterwards a = {a0, b0, c0, d0}, and so on.
    V is f4 (one 128-bit register) or a four-lane 256-bit type such as four doubles (two 128-bit
    halves; call it from SIMD_WIDE functions only, into which it is inlined). Each step is one
    shuffle instruction per result on either: the first interleaves two rows within each 128-bit
    half, the second joins the halves of two interleaved pairs. */
template <typename V>
__attribute__((always_inline)) inline void transpose(V& a, V& b, V& c, V& d) noexcept
{
    static_assert(sizeof(V) == 16 || sizeof(V) == 32, "four lanes in one or two 128-bit halves");
    // After the first step t0 and t2 hold the columns 0 and h (h the number of 128-bit halves),
    // t1 and t3 the columns 3 - h and 3: interleaving within each half takes lanes 0 and h of a
    // row together.
    constexpr int h = static_cast<int>(sizeof(V) / 16);
    const V t0 = __builtin_shufflevector(a, b, 0, 4, h, 4 + h);
    const V t1 = __builtin_shufflevector(a, b, 3 - h, 7 - h, 3, 7);
    const V t2 = __builtin_shufflevector(c, d, 0, 4, h, 4 + h);
    const V t3 = __builtin_shufflevector(c, d, 3 - h, 7 - h, 3, 7);
    const V column0 = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
    const V columnH = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
    const V column3MinusH = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
    const V column3 = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
    a = column0;
    b = h == 1 ? columnH : column3MinusH;
    c = h == 1 ? column3MinusH : columnH;
    d = column3;
}

/** x if it is finite, else +0: how the kernels take a non-finite sample as silence. */
inline double finiteOrZero(double x) noexcept
{
    return __builtin_isfinite(x) ? x : 0.0;
}

/** finiteOrZero on every lane of x, in place (x is d2, or four doubles in SIMD_WIDE functions,
    into which it is inlined): x - x is +0 exactly for a finite x (NaN otherwise), and the lanes
    that fail keep no bit. */
template <typename V>
__attribute__((always_inline)) inline void makeFiniteOrZero(V& x) noexcept
{
    typedef long long Bits __attribute__((vector_size(sizeof(V))));
    const Bits keep = (x - x) == V{};
    Bits bits;
    std::memcpy(&bits, &x, sizeof bits);
    bits &= keep;
    std::memcpy(&x, &bits, sizeof x);
}

/** One transposed-direct-form-II biquad of two channels side by side (left in lane 0), with
    a0 = 1: y = b0 x + s1, s1 = b1 x - a1 y + s2, s2 = b2 x - a2 y, in the scalar order. */
struct Biquad2
{
    d2 b0, b1, b2, a1, a2, s1, s2;

    d2 run(d2 x) noexcept
    {
        const d2 y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }
};
} // namespace simd
