#pragma once
// The four limiter pass algorithms of the limiter core (Onyr pass, Simple, Standard, Enhanced)
// as per-sample functions on one stereo frame, their slot records, and the lane forms in which
// pass 1 runs over the eight band signals of the four-band path.

#include "engine/MultibandCrossover.h"
#include "engine/PeakDetectors.h"
#include "engine/kernels/simd_lanes.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace onyr
{

/** One stereo frame. */
struct StereoSample
{
    float left;
    float right;
};

/** Gain left, gain right of a pass, each in [0, 1]. */
struct PassResult
{
    float left;
    float right;
};

/** Magnitude rings and window maxima at the start of the Onyr, Standard and Enhanced slots. */
struct DetectorFrontEnd
{
    float ring[2][kLookaheadRing] = {};
    int32_t writeIndex[2] = {};
    SlidingMax<kSlidingWindow> windowMax[2];
};

struct EnvelopeState
{
    float level = 0.0f;
    float attack = 0.0f;
    float release = 0.0f;
};

/** Transposed direct-form-II biquad on the Onyr detector. */
struct SmoothingBiquad
{
    float b0 = 0.0f;
    float b1 = 0.0f;
    float b2 = 0.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;
    float z1 = 0.0f;
    float z2 = 0.0f;
};

/** Direct-form-I low-pass on the Standard envelope. */
struct SmoothingFilterDF1
{
    float b0 = 0.0f;
    float b1 = 0.0f;
    float b2 = 0.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;
    float x1 = 0.0f;
    float x2 = 0.0f;
    float y1 = 0.0f;
    float y2 = 0.0f;
};

/** A band lane of the Onyr pass: its own ring and max filter (its window maximum is a lane of
    the slot's bandMax). */
struct OnyrLane
{
    float ring[kLookaheadRing] = {};
    int32_t writeIndex = 0;
    MaxFilter maxFilter;
};

struct OnyrSlot
{
    /** The rings of the two channels; their window maxima are frontMax's lanes (the front end's
        own queues serve the Standard and Enhanced passes). */
    DetectorFrontEnd front;
    WindowMaxBank<2> frontMax;
    WindowMaxBank<8> bandMax;
    EnvelopeState envelope[8];
    float detector[8] = {};
    int32_t warmUp = 0;
    MaxFilter maxFilter[2];
    SmoothingBiquad smoothing[8];
    OnyrLane lanes[8];
};

struct SimpleLimiterState
{
    double attackCoef = 0.0;
    double releaseCoef = 0.0;
    double gainDbLeft = 0.0;
    double gainDbRight = 0.0;
    bool initialised = false;
    bool dirty = true;
    // The times and rate the coefficients were last computed from: a dirty state with the same
    // ones gets the same coefficients without computing them again.
    bool coefficientsKnown = false;
    float coefficientAttack = 0.0f;
    float coefficientRelease = 0.0f;
    double coefficientRate = 0.0;
    // Below this magnitude a sample is certainly under the knee (its target gain is 0 dB), for the
    // threshold and knee it was computed from.
    bool quietKnown = false;
    double quietThreshold = 0.0;
    double quietKnee = 0.0;
    double quietBelow = 0.0;
};

/** A band lane of the Standard pass. */
struct StandardLane
{
    float ring[kLookaheadRing] = {};
    int32_t writeIndex = 0;
    SlidingMax<kSlidingWindow> windowMax;
    MaxFilter maxFilter;
    EnvelopeState envelope;
    float peakEnergy = 0.0f;
    float meanEnergy = 0.0f;
    SmoothingFilterDF1 smoothing;
};

struct StandardSlot
{
    DetectorFrontEnd front;
    EnvelopeState envelope[2];
    float detector[2] = {};
    float peakEnergy[2] = {};
    float meanEnergy[2] = {};
    int32_t warmUp = 0;
    SmoothingFilterDF1 smoothing[2];
    MaxFilter maxFilter[2];
    StandardLane lanes[8];
    int32_t laneWarmUp = 0;
    // Base coefficients of the last call, recomputed only when a time or the rate changes.
    float baseAttackMs = -1.0f;
    float baseReleaseMs = -1.0f;
    double baseRate = 0.0;
    float baseAttack = 0.0f;
    float baseRelease = 0.0f;
};

/** The Enhanced pass's short window maximum with its peak hold (windows of at most 512). */
struct ShortWindowMax
{
    static constexpr int kSlots = 513;
    float value[kSlots] = {};
    uint32_t stamp[kSlots] = {};
    int32_t window = 0;
    int32_t head = 0;
    int32_t count = 0;
    uint32_t sequence = 0;
};

/** A band lane of the Enhanced pass. */
struct EnhancedLane
{
    float ring[kLookaheadRing] = {};
    int32_t writeIndex = 0;
    SlidingMax<kSlidingWindow> windowMax;
    ShortWindowMax shortMax;
    int32_t holdCount = 0;
    float heldValue = 0.0f;
    float averageRing[kLookaheadRing] = {};
    int32_t averageIndex = 0;
    float averageSum = 0.0f;
    float level = 0.0f;
};

struct EnhancedSlot
{
    DetectorFrontEnd front;
    int32_t warmUp = 0;
    float averageRing[2][kLookaheadRing] = {};
    int32_t averageIndex[2] = {};
    int32_t holdCount[2] = {};
    float heldValue[2] = {};
    float averageSum[2] = {};
    float level[2] = {};
    ShortWindowMax shortMax[2];
    // Cached (max-filter length, running-average size) of the settings that size the detectors.
    int32_t cachedLength = 0;
    int32_t cachedAverageSize = 0;
    EnhancedLane lanes[8];
    int32_t laneWarmUp = 0;
};

struct EnhCoeffs
{
    float attack = 0.0f;
    float release = 0.0f;
};

struct EnhMultibandCoeffs
{
    float attack = 0.0f;
    float release = 0.0f;
    float bandAttack[4] = {};
    float bandRelease[4] = {};
};

/** The Simple pass's band lanes: rings of lane samples, window maxima and their cursors. */
struct SimpleLaneBank
{
    float ring[8][kLookaheadRing] = {};
    int32_t position[8] = {};
    SlidingMax<kSlidingWindow> windowMax[8];
};

/** Enhanced coefficients exp(-ln 9 / (fs·t/1000)), 0 when fs·t/1000 <= 0. */
EnhCoeffs enhancedCoeffs(float attackMs, float releaseMs, double fs) noexcept;

PassResult onyrPass(StereoSample in, float threshold, float link, int lookahead, OnyrSlot& slot, bool smoothing,
                    bool useMaxFilter) noexcept;

/** onyrPass over count frames of gain · (left, right), writing each frame's gains; the state ends
    as after count calls of onyrPass. */
void onyrPassBlock(const float* left, const float* right, float gain, int count, float threshold, float link,
                   int lookahead, OnyrSlot& slot, bool smoothing, bool useMaxFilter, float* gainLeft,
                   float* gainRight) noexcept;

/** The magnitude below which the Simple gain computer leaves a level x unchanged (gain exactly
    0 dB), for a threshold T and knee W in dB: the curve keeps x where 2 (x - T) < -|W|, below a
    soft knee's start, at or below the threshold for W = 0, and below T + W / 2 for a negative W
    (no knee then). The bound is that magnitude less a relative 1e-9 (8.7e-9 dB). A magnitude m
    below it can only be one at or above the level floor 2^-52 (-313.1 dB) and under
    T - |W| / 2 <= T <= 770.7 dB (the largest float threshold), and T - |W| / 2 > -313.1, so |x|,
    |T| and |W| / 2 all stay under 1100 dB, where a double's unit in the last place is below
    2.3e-13. The errors of the bound's power (under 1e-15 relative, 1e-14 dB), of the logarithm
    and its product by 20 (a few units, 1e-12 dB) and of x - T (half a unit) are all some
    thousand times smaller than the margin: the computed 2 (x - T) is below -|W| for every such m.
    0 (no bound) where the bound is not finite, which covers every threshold or knee that is not. */
inline double simpleQuietBound(double thresholdDb, double kneeDb) noexcept
{
    const double edge = std::pow(10.0, (thresholdDb - 0.5 * std::fabs(kneeDb)) / 20.0) * (1.0 - 1.0e-9);
    return std::isfinite(edge) ? edge : 0.0;
}

/** Whether a smoothed Simple gain in dB is taken as exactly float 1: within 1e-7 dB of 0 dB the
    power 10^(g / 20) lies within 1.2e-8 of 1, well inside the interval that rounds to float 1
    (1 - 2^-25 to 1 + 2^-24), so it need not be computed. */
inline bool simpleGainIsUnit(double gainDb) noexcept
{
    return std::fabs(gainDb) < 1.0e-7;
}

/** 2^(j / 64) for j = 0 … 63, each the double nearest it. */
/** A smoothing biquad of two channels side by side (lanes 0 and 1 of the coefficients and of the
    state), each lane in the per-sample order: y = b0 r + z1, then the states; a lane whose
    output is not finite clears its own history and gives 0, a negative output gives 0. Section
    is any record with the fields b0, b1, b2, a1, a2, z1, z2. */
struct SmoothingPair
{
    simd::f4 b0{}, b1{}, b2{}, a1{}, a2{}, z1{}, z2{};

    SmoothingPair() noexcept = default;

    template <typename Section>
    explicit SmoothingPair(const Section* f) noexcept
        : b0{f[0].b0, f[1].b0, 0.0f, 0.0f}, b1{f[0].b1, f[1].b1, 0.0f, 0.0f}, b2{f[0].b2, f[1].b2, 0.0f, 0.0f},
          a1{f[0].a1, f[1].a1, 0.0f, 0.0f}, a2{f[0].a2, f[1].a2, 0.0f, 0.0f}, z1{f[0].z1, f[1].z1, 0.0f, 0.0f},
          z2{f[0].z2, f[1].z2, 0.0f, 0.0f}
    {
    }

    simd::f4 run(simd::f4 r) noexcept
    {
        const simd::f4 zero = {};
        const simd::f4 y = b0 * r + z1;
        const simd::f4 nextZ1 = b1 * r - a1 * y + z2;
        const simd::f4 nextZ2 = b2 * r - a2 * y;
        // y - y is 0 exactly where y is finite.
        const auto finite = (y - y) == zero;
        z1 = finite ? nextZ1 : zero;
        z2 = finite ? nextZ2 : zero;
        return finite ? (y < zero ? zero : y) : zero;
    }

    template <typename Section>
    void storeTo(Section* f) const noexcept
    {
        for (int c = 0; c < 2; ++c)
        {
            f[c].z1 = z1[c];
            f[c].z2 = z2[c];
        }
    }
};

extern const double kTwoToSixtyFourths[64];

/** (float) std::pow(10.0, x), bit for bit, in most cases without the power. For |x| <= 36 the
    value is formed as 2^t, t = x log2 10, from the table and a fifth-degree polynomial on
    [-1/128, 1/128]: with |t| < 120 the rounding of the product and of the constant put t within
    2.7e-14 of the true exponent, and the polynomial, table and products add under 2e-15, so the
    estimate lies within 2e-14 (relative) of 10^x, as the power does within 2.3e-16. The interval
    from the estimate less 1e-12 of itself to the estimate plus 1e-12 then holds both; where its
    ends become the same float (a normal one: 10^-36 to 10^36), so does the power, rounding being
    monotonic. Otherwise (near the midpoint of two floats, about two cases in 10^5, for |x| > 36 or
    NaN) the power is called. */
inline float floatPowerOfTen(double x) noexcept
{
    if (std::fabs(x) <= 36.0)
    {
        constexpr double kLog2Of10 = 0x1.a934f0979a371p+1;
        constexpr double kRound = 0x1.8p52;
        constexpr double c1 = 0x1.62e42fefa39efp-1; // ln 2
        constexpr double c2 = 0x1.ebfbdff82c58fp-3; // ln² 2 / 2
        constexpr double c3 = 0x1.c6b08d704a0c0p-5;
        constexpr double c4 = 0x1.3b2ab6fba4e77p-7;
        constexpr double c5 = 0x1.5d87fe78a6731p-10;
        const double t = x * kLog2Of10;
        const double kd = (t * 64.0 + kRound) - kRound; // 64 t to the nearest integer
        const double r = t - kd * (1.0 / 64.0);         // exact, within ±1/128
        const int k = static_cast<int>(kd);
        const double p = c1 + r * (c2 + r * (c3 + r * (c4 + r * c5)));
        const double scale = std::bit_cast<double>(static_cast<uint64_t>((k >> 6) + 1023) << 52);
        const double a = kTwoToSixtyFourths[k & 63] * (1.0 + r * p) * scale;
        const double margin = a * 1.0e-12;
        const float below = static_cast<float>(a - margin);
        if (below == static_cast<float>(a + margin))
            return below;
    }
    return static_cast<float>(std::pow(10.0, x));
}

/** The sign bits of a comparison's lanes (lane 0 in bit 0), for the passes of engine and chain. */
using simd::laneBits;

/** The constants of floatPowerOfTenPair, each in both lanes. */
struct PowerOfTenPairConstants
{
    simd::d2 log2Of10, sixtyFour, round, sixtyFourth, c1, c2, c3, c4, c5, one, margin, range;
    simd::i2 magnitude;
};

inline constexpr PowerOfTenPairConstants kPowerOfTenPair = {{0x1.a934f0979a371p+1, 0x1.a934f0979a371p+1},
                                                            {64.0, 64.0},
                                                            {0x1.8p52, 0x1.8p52},
                                                            {1.0 / 64.0, 1.0 / 64.0},
                                                            {0x1.62e42fefa39efp-1, 0x1.62e42fefa39efp-1},
                                                            {0x1.ebfbdff82c58fp-3, 0x1.ebfbdff82c58fp-3},
                                                            {0x1.c6b08d704a0c0p-5, 0x1.c6b08d704a0c0p-5},
                                                            {0x1.3b2ab6fba4e77p-7, 0x1.3b2ab6fba4e77p-7},
                                                            {0x1.5d87fe78a6731p-10, 0x1.5d87fe78a6731p-10},
                                                            {1.0, 1.0},
                                                            {1.0e-12, 1.0e-12},
                                                            {36.0, 36.0},
                                                            {0x7fffffffffffffffLL, 0x7fffffffffffffffLL}};

/** A pointer the compiler cannot follow, so that the constants are read from memory where they
    are used (one operand) instead of being rebuilt in registers inside a loop that has none left. */
template <typename T>
inline const T* opaque(const T* p) noexcept
{
    __asm__("" : "+r"(p));
    return p;
}

/** The interval of floatPowerOfTen for both lanes of x, side by side, each lane taking the steps
    of the scalar form in its order; a lane outside ±36 or NaN runs them on 0 and is left out of
    inRangeBits (lane 0 in bit 0). The lane's float is below where it equals above. */
struct PowerOfTenPairInterval
{
    typedef float f2 __attribute__((vector_size(8)));
    f2 below, above;
    int inRangeBits;
};

inline PowerOfTenPairInterval powerOfTenPairInterval(simd::d2 x) noexcept
{
    using simd::d2;
    using simd::i2;
    typedef PowerOfTenPairInterval::f2 f2;
    const PowerOfTenPairConstants& k = *opaque(&kPowerOfTenPair);
    const i2 inRange = simd::doubleOf(simd::bitsOf(x) & k.magnitude) <= k.range;
    const d2 xs = simd::doubleOf(simd::bitsOf(x) & inRange);
    const d2 t = xs * k.log2Of10;
    const d2 shifted = t * k.sixtyFour + k.round;
    const d2 kd = shifted - k.round;
    const d2 r = t - kd * k.sixtyFourth;
    // shifted is the round constant plus the integer kd exactly (its unit in the last place is
    // 1), so its bits less the constant's are kd (|kd| < 7680): the table index is their low six
    // bits, and kd / 64 rounded down plus the exponent bias is (kd + 1023 · 64) / 64 of a
    // positive number.
    typedef unsigned long long u2 __attribute__((vector_size(16)));
    u2 shiftedBits;
    std::memcpy(&shiftedBits, &shifted, sizeof shiftedBits);
    const u2 kInt = shiftedBits - std::bit_cast<uint64_t>(0x1.8p52);
    const u2 index = kInt & 63u;
    const u2 scaleBits = ((kInt + 1023u * 64u) >> 6) << 52;
    const d2 p = k.c1 + r * (k.c2 + r * (k.c3 + r * (k.c4 + r * k.c5)));
    const d2 entry = {kTwoToSixtyFourths[index[0]], kTwoToSixtyFourths[index[1]]};
    d2 scale;
    std::memcpy(&scale, &scaleBits, sizeof scale);
    const d2 a = entry * (k.one + r * p) * scale;
    const d2 margin = a * k.margin;
    return PowerOfTenPairInterval{__builtin_convertvector(a - margin, f2), __builtin_convertvector(a + margin, f2),
                                  laneBits(inRange)};
}

/** The lanes (lane 0 in bit 0) whose interval settled on one float: there it is the power's. */
inline int settledLanes(const PowerOfTenPairInterval& v) noexcept
{
    typedef int s2 __attribute__((vector_size(8)));
    const s2 same = v.below == v.above;
    return v.inRangeBits & ((same[0] != 0 ? 1 : 0) | (same[1] != 0 ? 2 : 0));
}

/** floatPowerOfTen of both lanes of x, side by side: a lane whose interval does not settle on one
    float calls the power on its own. */
inline void floatPowerOfTenPair(simd::d2 x, float& out0, float& out1) noexcept
{
    const PowerOfTenPairInterval v = powerOfTenPairInterval(x);
    const int settled = settledLanes(v);
    out0 = (settled & 1) != 0 ? v.below[0] : static_cast<float>(std::pow(10.0, x[0]));
    out1 = (settled & 2) != 0 ? v.below[1] : static_cast<float>(std::pow(10.0, x[1]));
}

template <bool fast>
PassResult simplePass(StereoSample in, double thresholdDb, float kneeDb, float attackS, float releaseS, float link,
                      SimpleLimiterState& state, double fs) noexcept;

/** simplePass over count frames (left[k], right[k]), writing each frame's gains; the state ends as
    after count calls of simplePass with these settings. */
template <bool fast>
void simplePassBlock(const float* left, const float* right, int count, double thresholdDb, float kneeDb, float attackS,
                     float releaseS, float link, SimpleLimiterState& state, double fs, float* gainLeft,
                     float* gainRight) noexcept;

PassResult standardPass(StereoSample in, float threshold, float link, int lookahead, int crestSource, float smoothing,
                        StandardSlot& slot, bool useMaxFilter, float attackMs, float releaseMs, bool autoAttack,
                        bool autoRelease, double fs) noexcept;

PassResult enhancedPass(StereoSample in, float threshold, float link, int lookahead, bool useMaxFilter,
                        int maxFilterLength, int hold, int averageSize, float averageWeight, const EnhCoeffs& coeffs,
                        EnhancedSlot& slot) noexcept;

void setOnyrMultibandEnvelopes(OnyrSlot& slot, const MultibandTiming& timing, bool perBandTiming, double fs) noexcept;

EnhMultibandCoeffs enhancedMultibandCoeffs(const MultibandTiming& timing, bool perBandTiming, double fs) noexcept;

// Lane forms of pass 1: lane j carries band j/2 of channel j%2; the band thresholds come from
// the band cache; the link works within each band's pair of lanes.

void onyrLanes(const MBInputs& in, const float* bandThreshold, float link, int lookahead, OnyrSlot& slot,
               bool smoothing, bool useMaxFilter, bool perBandTiming, MBPassResult& out) noexcept;

/** onyrLanes over count samples, sample k with the band thresholds bandThreshold[k]; the state
    ends as after count calls of onyrLanes. */
void onyrLanesBlock(const MBInputs* in, const float (*bandThreshold)[4], int count, float link, int lookahead,
                    OnyrSlot& slot, bool smoothing, bool useMaxFilter, bool perBandTiming, MBPassResult* out) noexcept;

/** The same with sample k's band samples given as one row of the eight lanes, band[k][j]. */
void onyrLanesBlock(const float (*band)[8], const float (*bandThreshold)[4], int count, float link, int lookahead,
                    OnyrSlot& slot, bool smoothing, bool useMaxFilter, bool perBandTiming, MBPassResult* out) noexcept;

void standardLanes(const MBInputs& in, const float* bandThreshold, float link, int lookahead, int crestSource,
                   float smoothing, StandardSlot& slot, bool useMaxFilter, const MultibandTiming& timing,
                   bool perBandTiming, bool autoAttack, bool autoRelease, double fs, MBPassResult& out) noexcept;

void enhancedLanes(const MBInputs& in, const float* bandThreshold, float link, int lookahead, bool useMaxFilter,
                   int maxFilterLength, int hold, int averageSize, float averageWeight,
                   const EnhMultibandCoeffs& coeffs, bool perBandTiming, EnhancedSlot& slot,
                   MBPassResult& out) noexcept;

template <bool fast>
void simpleLanes(const MBInputs& in, const float* bandThreshold, float kneeDb, float link, int lookaheadSamples,
                 const MultibandTiming& timing, bool perBandTiming, SimpleMultibandSidechain& sidechain,
                 SimpleLaneBank& bank, uint64_t* cursors, uint64_t sampleCounter, double fs,
                 MBPassResult& out) noexcept;

} // namespace onyr
