// The four side-chain pass kinds of the limiter chain, one stereo sample per call.

#include "processor/chain/OnyrLimiterChain.h"

#include "engine/LimiterPasses.h"
#include "engine/kernels/simd_lanes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr double ln9 = 2.1972245773362196;

inline bool isFiniteFloat(float v) noexcept
{
    return std::isfinite(v);
}

inline void moveFollower(OnyrLimiterChain::EnvelopeFollower& f, float target) noexcept
{
    const float c = f.level < target ? f.attack : f.release;
    f.level = target + c * (f.level - target);
}

/** Lane by lane: a ratio that is not finite or below zero becomes +0 (the values within
    [0, max], -0 among them, are exactly those that are finite and not below zero). */
__attribute__((always_inline)) inline simd::f4 sanitisedRatios(simd::f4 x) noexcept
{
    const simd::f4 big = simd::splat(std::numeric_limits<float>::max());
    const simd::f4 zero = {};
    return (x <= big) & (x >= zero) ? x : zero;
}

/** Lane by lane: the gain 1 / e of a finite follower level above 1, else 1. */
__attribute__((always_inline)) inline simd::f4 levelGains(simd::f4 e) noexcept
{
    const simd::f4 big = simd::splat(std::numeric_limits<float>::max());
    const simd::f4 one = simd::splat(1.0f);
    return (e <= big) & (e > one) ? one / e : one;
}

/** The ratios (peaks times the inverse threshold, sanitised), their low-pass (optional), the
    channel link (optional), the followers and the gains of the follower levels, from rows of
    peaks to rows of gains. The followers (and the low-pass) run frame by frame with the two
    channels of a frame side by side in lanes 0 and 1, each lane in the order of the per-sample
    pass: a lane whose low-pass output is not finite clears that channel's section alone and
    gives 0. Whatever does not carry from one frame to the next (the ratios, a link without the
    low-pass, the gains) is formed a register of frames of one channel at a time. */
template <bool LowPassOn, bool Linked>
struct FollowLanes
{
    using f4 = simd::f4;

    f4 scale, links, attack, release, level;
    onyr::SmoothingPair filter;
    /** Each channel's last ratio (after the low-pass) in lanes 0 and 1. */
    f4 lastRatio{};

    __attribute__((always_inline))
    FollowLanes(float inverseThreshold, float link, const OnyrLimiterChain::EnvelopeFollower* followers,
                const OnyrLimiterChain::LowPass* lowPass) noexcept
        : scale(simd::splat(inverseThreshold)), links(simd::splat(link)),
          // Lanes 2 and 3 repeat the channels' coefficients: what they compute is never kept.
          attack{followers[0].attack, followers[1].attack, followers[0].attack, followers[1].attack},
          release{followers[0].release, followers[1].release, followers[0].release, followers[1].release},
          level{followers[0].level, followers[1].level, 0.0f, 0.0f}
    {
        if constexpr (LowPassOn)
            filter = onyr::SmoothingPair(lowPass);
    }

    __attribute__((always_inline)) f4 linkPair(f4 r) const noexcept
    {
        const f4 other = links * __builtin_shufflevector(r, r, 1, 0, 3, 2);
        return r < other ? other : r;
    }

    /** One frame from its pair of sanitised ratios (already linked where there is no low-pass);
        the follower levels. */
    __attribute__((always_inline)) f4 frame(f4 t) noexcept
    {
        if constexpr (LowPassOn)
        {
            const f4 r = filter.run(t);
            lastRatio = r;
            t = r;
            if constexpr (Linked)
                t = linkPair(r);
        }
        const f4 coefficient = level < t ? attack : release;
        level = t + coefficient * (level - t);
        return level;
    }

    /** The link of a register of frames of each channel's ratios, where it comes before the
        followers. */
    template <typename V>
    __attribute__((always_inline)) static void linkRows(const V& linkLanes, const V& r0, const V& r1, V& t0,
                                                        V& t1) noexcept
    {
        t0 = r0;
        t1 = r1;
        if constexpr (Linked && !LowPassOn)
        {
            const V other0 = linkLanes * r1;
            const V other1 = linkLanes * r0;
            t0 = r0 < other0 ? other0 : r0;
            t1 = r1 < other1 ? other1 : r1;
        }
    }

    /** Four frames from the peak rows on. */
    __attribute__((always_inline)) void four(const float* p0, const float* p1, float* gainLeft,
                                             float* gainRight) noexcept
    {
        const f4 r0 = sanitisedRatios(simd::load(p0) * scale);
        const f4 r1 = sanitisedRatios(simd::load(p1) * scale);
        f4 t0, t1;
        linkRows(links, r0, r1, t0, t1);
        if constexpr (!LowPassOn)
            lastRatio = __builtin_shufflevector(r0, r1, 3, 7, 3, 7);
        // Frame k's pair in lanes 0 and 1.
        const f4 early = __builtin_shufflevector(t0, t1, 0, 4, 1, 5);
        const f4 late = __builtin_shufflevector(t0, t1, 2, 6, 3, 7);
        const f4 l0 = frame(early);
        const f4 l1 = frame(__builtin_shufflevector(early, early, 2, 3, 2, 3));
        const f4 l2 = frame(late);
        const f4 l3 = frame(__builtin_shufflevector(late, late, 2, 3, 2, 3));
        const f4 first = __builtin_shufflevector(l0, l1, 0, 1, 4, 5);
        const f4 second = __builtin_shufflevector(l2, l3, 0, 1, 4, 5);
        simd::store(gainLeft, levelGains(__builtin_shufflevector(first, second, 0, 2, 4, 6)));
        simd::store(gainRight, levelGains(__builtin_shufflevector(first, second, 1, 3, 5, 7)));
    }

    /** One frame of peaks alone. */
    __attribute__((always_inline)) void one(float p0, float p1, float& gainLeft, float& gainRight) noexcept
    {
        f4 r = sanitisedRatios(f4{p0, p1, 0.0f, 0.0f} * scale);
        if constexpr (!LowPassOn)
        {
            lastRatio = r;
            if constexpr (Linked)
                r = linkPair(r);
        }
        const f4 g = levelGains(frame(r));
        gainLeft = g[0];
        gainRight = g[1];
    }

    __attribute__((always_inline)) void finish(OnyrLimiterChain::EnvelopeFollower* followers,
                                               OnyrLimiterChain::LowPass* lowPass, float* ratios) const noexcept
    {
        if constexpr (LowPassOn)
            filter.storeTo(lowPass);
        for (int ch = 0; ch < 2; ++ch)
        {
            followers[ch].level = level[ch];
            ratios[ch] = lastRatio[ch];
        }
    }
};

/** The rows through FollowLanes, four frames at a time, in a function of its own for 128-bit
    machines. */
template <bool LowPassOn, bool Linked>
__attribute__((noinline)) void followRowsNarrow(const float* p0, const float* p1, int n, float inverseThreshold,
                                                float link, OnyrLimiterChain::EnvelopeFollower* followers,
                                                OnyrLimiterChain::LowPass* lowPass, float* ratios, float* gainLeft,
                                                float* gainRight) noexcept
{
    FollowLanes<LowPassOn, Linked> f(inverseThreshold, link, followers, lowPass);
    int i = 0;
    for (; i + 4 <= n; i += 4)
        f.four(p0 + i, p1 + i, gainLeft + i, gainRight + i);
    for (; i < n; ++i)
        f.one(p0[i], p1[i], gainLeft[i], gainRight[i]);
    f.finish(followers, lowPass, ratios);
}

/** |x[i] * gain| over a row (x == nullptr: +0). */
__attribute__((always_inline)) inline void magnitudeRow(const float* x, float gain, int n, float* out) noexcept
{
    if (x == nullptr)
    {
        std::fill(out, out + n, 0.0f);
        return;
    }
    for (int i = 0; i < n; ++i)
        out[i] = std::fabs(x[i] * gain);
}

#if SIMD_HAS_WIDE_FORMS
/** sanitisedRatios and levelGains on eight lanes. */
SIMD_WIDE __attribute__((always_inline)) inline simd::f8 sanitisedRatios8(const simd::f8& x) noexcept
{
    const simd::f8 zero = {};
    const simd::f8 big = zero + std::numeric_limits<float>::max();
    return (x <= big) & (x >= zero) ? x : zero;
}

SIMD_WIDE __attribute__((always_inline)) inline simd::f8 levelGains8(const simd::f8& e) noexcept
{
    const simd::f8 zero = {};
    const simd::f8 big = zero + std::numeric_limits<float>::max();
    const simd::f8 one = zero + 1.0f;
    return (e <= big) & (e > one) ? one / e : one;
}

/** Eight frames of FollowLanes from the peak rows on, each channel's eight in one 256-bit register. */
template <bool LowPassOn, bool Linked>
SIMD_WIDE __attribute__((always_inline)) inline void followEight(FollowLanes<LowPassOn, Linked>& f, const float* p0,
                                                                 const float* p1, float* gainLeft,
                                                                 float* gainRight) noexcept
{
    using simd::f4;
    using simd::f8;
    const f8 zero = {};
    f8 a0, a1;
    simd::loadLanes(a0, p0);
    simd::loadLanes(a1, p1);
    const f8 scale = zero + f.scale[0];
    const f8 r0 = sanitisedRatios8(a0 * scale);
    const f8 r1 = sanitisedRatios8(a1 * scale);
    f8 t0, t1;
    FollowLanes<LowPassOn, Linked>::linkRows(zero + f.links[0], r0, r1, t0, t1);
    if constexpr (!LowPassOn)
        f.lastRatio = __builtin_shufflevector(r0, r1, 7, 15, 7, 15);
    // Pairs of frames 0 1 | 4 5 and 2 3 | 6 7, two to each 128-bit half.
    const f8 early = __builtin_shufflevector(t0, t1, 0, 8, 1, 9, 4, 12, 5, 13);
    const f8 late = __builtin_shufflevector(t0, t1, 2, 10, 3, 11, 6, 14, 7, 15);
    const f4 e01 = __builtin_shufflevector(early, early, 0, 1, 2, 3);
    const f4 e45 = __builtin_shufflevector(early, early, 4, 5, 6, 7);
    const f4 l23 = __builtin_shufflevector(late, late, 0, 1, 2, 3);
    const f4 l67 = __builtin_shufflevector(late, late, 4, 5, 6, 7);
    const f4 v0 = f.frame(e01);
    const f4 v1 = f.frame(__builtin_shufflevector(e01, e01, 2, 3, 2, 3));
    const f4 v2 = f.frame(l23);
    const f4 v3 = f.frame(__builtin_shufflevector(l23, l23, 2, 3, 2, 3));
    const f4 v4 = f.frame(e45);
    const f4 v5 = f.frame(__builtin_shufflevector(e45, e45, 2, 3, 2, 3));
    const f4 v6 = f.frame(l67);
    const f4 v7 = f.frame(__builtin_shufflevector(l67, l67, 2, 3, 2, 3));
    // The levels of frames 0 1 | 4 5 and 2 3 | 6 7, then each channel's eight.
    const f8 x = __builtin_shufflevector(__builtin_shufflevector(v0, v1, 0, 1, 4, 5),
                                         __builtin_shufflevector(v4, v5, 0, 1, 4, 5), 0, 1, 2, 3, 4, 5, 6, 7);
    const f8 y = __builtin_shufflevector(__builtin_shufflevector(v2, v3, 0, 1, 4, 5),
                                         __builtin_shufflevector(v6, v7, 0, 1, 4, 5), 0, 1, 2, 3, 4, 5, 6, 7);
    simd::storeLanes(gainLeft, levelGains8(__builtin_shufflevector(x, y, 0, 2, 8, 10, 4, 6, 12, 14)));
    simd::storeLanes(gainRight, levelGains8(__builtin_shufflevector(x, y, 1, 3, 9, 11, 5, 7, 13, 15)));
}

/** followRowsNarrow for 256-bit machines: eight frames at a time, then four, then one (three-
    operand forms, no fused multiply-add). */
template <bool LowPassOn, bool Linked>
SIMD_WIDE __attribute__((noinline)) void followRowsWide(const float* p0, const float* p1, int n, float inverseThreshold,
                                                        float link, OnyrLimiterChain::EnvelopeFollower* followers,
                                                        OnyrLimiterChain::LowPass* lowPass, float* ratios,
                                                        float* gainLeft, float* gainRight) noexcept
{
    FollowLanes<LowPassOn, Linked> f(inverseThreshold, link, followers, lowPass);
    int i = 0;
    for (; i + 8 <= n; i += 8)
        followEight(f, p0 + i, p1 + i, gainLeft + i, gainRight + i);
    for (; i + 4 <= n; i += 4)
        f.four(p0 + i, p1 + i, gainLeft + i, gainRight + i);
    for (; i < n; ++i)
        f.one(p0[i], p1[i], gainLeft[i], gainRight[i]);
    f.finish(followers, lowPass, ratios);
}

SIMD_WIDE __attribute__((noinline)) void magnitudeRowWide(const float* x, float gain, int n, float* out) noexcept
{
    magnitudeRow(x, gain, n, out);
}
#endif

/** The rows through FollowLanes for the pass's low-pass and link settings, in the machine's form. */
inline void followRows(bool wide, bool lowPassOn, bool linked, const float* p0, const float* p1, int n,
                       float inverseThreshold, float link, OnyrLimiterChain::EnvelopeFollower* followers,
                       OnyrLimiterChain::LowPass* lowPass, float* ratios, float* gainLeft, float* gainRight) noexcept
{
    using Form = void (*)(const float*, const float*, int, float, float, OnyrLimiterChain::EnvelopeFollower*,
                          OnyrLimiterChain::LowPass*, float*, float*, float*) noexcept;
    // Indexed by low-pass * 2 + linked.
    static constexpr Form narrow[4] = {followRowsNarrow<false, false>, followRowsNarrow<false, true>,
                                       followRowsNarrow<true, false>, followRowsNarrow<true, true>};
    Form form = narrow[(lowPassOn ? 2 : 0) + (linked ? 1 : 0)];
#if SIMD_HAS_WIDE_FORMS
    static constexpr Form wideForms[4] = {followRowsWide<false, false>, followRowsWide<false, true>,
                                          followRowsWide<true, false>, followRowsWide<true, true>};
    if (wide)
        form = wideForms[(lowPassOn ? 2 : 0) + (linked ? 1 : 0)];
#else
    (void) wide;
#endif
    form(p0, p1, n, inverseThreshold, link, followers, lowPass, ratios, gainLeft, gainRight);
}

inline int windowFor(int lookahead, int L) noexcept
{
    if (L < 1)
        return 1;
    return (unsigned) lookahead > (unsigned) L ? L : lookahead;
}

/** Gives both followers the cached coefficients of the pass's attack and release times (a time
    of 0 or less keeps a follower's coefficient). */
inline void setFollowerTimes(OnyrLimiterChain::EnvelopeFollower* followers, float attackMs, float releaseMs,
                             double sampleRate, OnyrLimiterChain::PassCache& c) noexcept
{
    const float fs = (float) sampleRate;
    const float aC = c.attack.get(attackMs, sampleRate, [&] { return std::exp(-1.0f / (attackMs * 0.001f * fs)); });
    const float rC = c.release.get(releaseMs, sampleRate, [&] { return std::exp(-1.0f / (releaseMs * 0.001f * fs)); });
    for (int ch = 0; ch < 2; ++ch)
    {
        if (attackMs > 0.0f)
            followers[ch].attack = aC;
        if (releaseMs > 0.0f)
            followers[ch].release = rC;
    }
}
} // namespace

// Inline: each pass calls it for every sample and channel, and only this file calls it.
inline float OnyrLimiterChain::detectorWindowPeak(juce::AudioBuffer<float>& ring, OnyrSlidingMaxBank::Handle& rows,
                                                  std::array<int, 2>& writeIndex, int ch, float m, int lookahead,
                                                  float* delayedOut, bool windowed) noexcept
{
    const int L = ring.getNumSamples();
    const bool hasChannel = ch < ring.getNumChannels();
    const int n = windowFor(lookahead, L);
    if (L < 1 || !hasChannel)
    {
        if (delayedOut != nullptr)
            *delayedOut = 0.0f;
        return std::isnan(m) ? 0.0f : m;
    }

    float* data = ring.getWritePointer(ch);
    int& w = writeIndex[(size_t) ch];
    if (delayedOut != nullptr)
    {
        const int base = std::max(w, 0) % L;
        int p = (base - n) % L;
        if (p < 0)
            p += L;
        *delayedOut = data[p];
    }
    // The lane form checks every write, the live chain while the index guard is on, and an index
    // outside the ring is never written: each restarts at 0.
    if (w < 0 || w >= L)
        w = 0;
    data[w] = m;
    w = w + 1 >= L ? 0 : w + 1;
    if (!windowed)
        return 0.0f;
    return bank.feedRetained(rows, &ring, ch, n, m, data, L, w);
}

OnyrLimiterChain::StereoGain OnyrLimiterChain::fullSidechainPass(
    const std::array<float, 2>& x, float threshold, float link, float attackMs, float releaseMs, int lookahead,
    juce::AudioBuffer<float>& ring, std::array<int, 2>& writeIndex, EnvelopeFollower* followers, float* ratios,
    int& warmup, bool lowPassOn, bool forceHold, OnyrMaxFilter* holdMax, LowPass* lowPass, PassCache& c) noexcept
{
    const float inverseThreshold = 1.0f / threshold;
    std::array<float, 2> r{};
    for (int ch = 0; ch < 2; ++ch)
    {
        const float m = std::fabs(x[(size_t) ch]);
        // The lane form never takes the window peak, so its bank rows are left unfed.
        const float windowPeak = detectorWindowPeak(ring, c.windowRows, writeIndex, ch, m, lookahead, nullptr, !shadow);
        const bool useWindow = !shadow && warmup >= 16 && !forceHold;
        const float p = useWindow ? windowPeak : holdMax[ch].process(m);
        float ratio = p * inverseThreshold;
        if (!isFiniteFloat(ratio) || ratio < 0.0f)
            ratio = 0.0f;
        if (lowPassOn)
        {
            const float y = lowPass[ch].run(ratio);
            if (isFiniteFloat(y))
                ratio = std::max(y, 0.0f);
            else
            {
                lowPass[ch].reset();
                ratio = 0.0f;
            }
        }
        ratios[ch] = ratio;
        r[(size_t) ch] = ratio;
    }
    if (!shadow && !forceHold && warmup <= 15)
        ++warmup;

    std::array<float, 2> t = r;
    if (link > 0.0f)
    {
        t[0] = std::max(r[0], link * r[1]);
        t[1] = std::max(r[1], link * r[0]);
    }

    setFollowerTimes(followers, attackMs, releaseMs, sampleRate, c);
    StereoGain g{1.0f, 1.0f};
    for (int ch = 0; ch < 2; ++ch)
    {
        moveFollower(followers[ch], t[(size_t) ch]);
        const float e = followers[ch].level;
        g[(size_t) ch] = (isFiniteFloat(e) && e > 1.0f) ? 1.0f / e : 1.0f;
    }
    return g;
}

void OnyrLimiterChain::fullSidechainPassBlock(const float* left, const float* right, float inputGain, int count,
                                              float threshold, float link, float attackMs, float releaseMs,
                                              int lookahead, juce::AudioBuffer<float>& ring,
                                              std::array<int, 2>& writeIndex, EnvelopeFollower* followers,
                                              float* ratios, int& warmup, bool lowPassOn, bool forceHold,
                                              OnyrMaxFilter* holdMax, LowPass* lowPass, PassCache& c, float* gainLeft,
                                              float* gainRight) noexcept
{
    const int capacity = passBlockWork.getNumChannels() >= 4 ? passBlockWork.getNumSamples() : 0;
    if (capacity < 1)
    {
        for (int i = 0; i < count; ++i)
        {
            const std::array<float, 2> x{left[i] * inputGain, right != nullptr ? right[i] * inputGain : 0.0f};
            const StereoGain g =
                fullSidechainPass(x, threshold, link, attackMs, releaseMs, lookahead, ring, writeIndex, followers,
                                  ratios, warmup, lowPassOn, forceHold, holdMax, lowPass, c);
            gainLeft[i] = g[0];
            gainRight[i] = g[1];
        }
        return;
    }

    const float inverseThreshold = 1.0f / threshold;
    const int L = ring.getNumSamples();
    const int window = windowFor(lookahead, L);
    [[maybe_unused]] const bool wide = simd::wideFormsOn();
    for (int done = 0; done < count;)
    {
        const int n = std::min(capacity, count - done);

        // Samples before the window peak takes over (all of them in the lane form or while the
        // hold path is forced); each of them moves the warm-up counter on by one.
        int holdCount = n;
        if (!shadow && !forceHold)
            holdCount = (int) std::clamp(16LL - (long long) warmup, 0LL, (long long) n);

        for (int ch = 0; ch < 2; ++ch)
        {
            float* mag = passBlockWork.getWritePointer(ch);
            float* peak = passBlockWork.getWritePointer(2 + ch);
            const float* src = ch == 0 ? left + done : (right != nullptr ? right + done : nullptr);
#if SIMD_HAS_WIDE_FORMS
            if (wide)
                magnitudeRowWide(src, inputGain, n, mag);
            else
#endif
                magnitudeRow(src, inputGain, n, mag);

            if (L < 1 || ch >= ring.getNumChannels())
            {
                for (int i = holdCount; i < n; ++i)
                    peak[i] = std::isnan(mag[i]) ? 0.0f : mag[i];
            }
            else
            {
                float* data = ring.getWritePointer(ch);
                int& w = writeIndex[(size_t) ch];
                int i = 0;
                if (!shadow)
                {
                    // Sample by sample while the bank has to find the row or rebuild its window
                    // from the ring (the first sample after a look-ahead change); the rest of the
                    // run goes into the row in one push.
                    for (; i < n && !bank.retainedSteady(c.windowRows, ch, window, L); ++i)
                    {
                        if (w < 0 || w >= L)
                            w = 0;
                        data[w] = mag[i];
                        w = w + 1 >= L ? 0 : w + 1;
                        peak[i] = bank.feedRetained(c.windowRows, &ring, ch, window, mag[i], data, L, w);
                    }
                    bank.feedRetainedSteady(c.windowRows, ch, mag + i, peak + i, n - i);
                }
                if (i < n)
                {
                    if (w < 0 || w >= L)
                        w = 0;
                    w = onyr::detail::forRingRuns(L, w, n - i, [&](int at, int from, int size) {
                        std::copy(mag + i + from, mag + i + from + size, data + at);
                    });
                }
            }
        }
        // The hold path's samples of both channels side by side.
#if SIMD_HAS_WIDE_FORMS
        if (wide)
            OnyrMaxFilter::processMagnitudesPairWide(holdMax[0], holdMax[1], passBlockWork.getReadPointer(0),
                                                     passBlockWork.getReadPointer(1), passBlockWork.getWritePointer(2),
                                                     passBlockWork.getWritePointer(3), holdCount);
        else
#endif
            OnyrMaxFilter::processMagnitudesPairNarrow(
                holdMax[0], holdMax[1], passBlockWork.getReadPointer(0), passBlockWork.getReadPointer(1),
                passBlockWork.getWritePointer(2), passBlockWork.getWritePointer(3), holdCount);
        if (!shadow && !forceHold)
            warmup += holdCount;

        setFollowerTimes(followers, attackMs, releaseMs, sampleRate, c);
        followRows(wide, lowPassOn, link > 0.0f, passBlockWork.getReadPointer(2), passBlockWork.getReadPointer(3), n,
                   inverseThreshold, link, followers, lowPass, ratios, gainLeft + done, gainRight + done);
        done += n;
    }
}

namespace
{
/** The Simple pass's threshold in dB and its quiet bound (see onyr::simpleQuietBound), for a new
    threshold or knee. */
inline void keepSimpleLevels(float threshold, float kneeDb, OnyrLimiterChain::SimpleLimiterState& state) noexcept
{
    state.levelsKnown = true;
    state.levelsThreshold = threshold;
    state.levelsKnee = kneeDb;
    const double T = (double) (20.0f * std::log10(threshold));
    const double W = (double) kneeDb;
    state.thresholdDb = T;
    state.quietBelow = onyr::simpleQuietBound(T, W);
}

/** (float) 10^(s / 20) as onyr::floatPowerOfTen forms it: 1 where that float is 1 anyway
    (onyr::simpleGainIsUnit), and the last gain for a value the same (bits) as the channel's last
    one. */
inline float simpleLinearGain(double s, double& lastDb, float& lastGain) noexcept
{
    if (onyr::simpleGainIsUnit(s))
        return 1.0f;
    if (std::bit_cast<std::uint64_t>(s) != std::bit_cast<std::uint64_t>(lastDb))
    {
        lastDb = s;
        lastGain = onyr::floatPowerOfTen(s / 20.0);
    }
    return lastGain;
}
} // namespace

namespace
{
/** What a Simple pass reads for its samples once its timing and levels are in place. */
struct SimpleSettings
{
    double attack = 0.0, release = 0.0, thresholdDb = 0.0, kneeDb = 0.0, quietBelow = 0.0;
};

/** The start of every Simple pass call: the follower coefficients (first call or new timing),
    the threshold's levels (new threshold or knee), and the settings the samples read. A later
    call with the same arguments changes nothing here. */
inline SimpleSettings startSimplePass(double sampleRate, float threshold, float kneeDb, float attackS, float releaseS,
                                      OnyrLimiterChain::SimpleLimiterState& state) noexcept
{
    const bool wasInitialised = state.initialised;
    state.initialised = true;
    if (!wasInitialised || state.timingChanged)
    {
        state.timingChanged = false;
        state.attackCoefficient = attackS == 0.0f ? 0.0 : std::exp(-ln9 / (sampleRate * (double) attackS));
        state.releaseCoefficient = releaseS == 0.0f ? 0.0 : std::exp(-ln9 / (sampleRate * (double) releaseS));
    }
    if (!state.levelsKnown
        || std::bit_cast<std::uint32_t>(threshold) != std::bit_cast<std::uint32_t>(state.levelsThreshold)
        || std::bit_cast<std::uint32_t>(kneeDb) != std::bit_cast<std::uint32_t>(state.levelsKnee))
        keepSimpleLevels(threshold, kneeDb, state);
    return SimpleSettings{state.attackCoefficient, state.releaseCoefficient, state.thresholdDb, (double) kneeDb,
                          state.quietBelow};
}

/** The soft-knee curve's gain in dB for a (floored) magnitude m at or above the quiet bound. */
inline double simpleCurveGain(double m, const SimpleSettings& k) noexcept
{
    const double T = k.thresholdDb;
    const double W = k.kneeDb;
    const double x = 20.0 * std::log10(m);
    const double o = x - T;
    double y = 2.0 * o > W ? T : x;
    if (W != 0.0 && 2.0 * std::fabs(o) <= W)
        y = x - (o + W / 2.0) * (o + W / 2.0) / (2.0 * W);
    return y - x;
}

/** One channel's step of a Simple pass: the soft-knee curve's gain in dB for the level, the
    smoothed gain s moved toward it, and its linear gain. */
inline float simpleChannelStep(float level, const SimpleSettings& k, double& s, double& lastDb,
                               float& lastGain) noexcept
{
    const double floorLevel = std::ldexp(1.0, -52);
    const double m = std::max((double) std::fabs(level), floorLevel);
    // Below the quiet bound y = x, so G = x - x = +0 (x is finite there).
    double G = 0.0;
    if (!(m < k.quietBelow))
        G = simpleCurveGain(m, k);
    const double c = G > s ? k.release : k.attack;
    s = c * s + (1.0 - c) * G;
    return simpleLinearGain(s, lastDb, lastGain);
}

/** The channel link of a Simple pass: each gain drawn toward the smaller by the link. */
inline void linkSimpleGains(float& g0, float& g1, float link) noexcept
{
    if (link > 0.0f)
    {
        const float m = std::min(g0, g1);
        g0 = g0 * (1.0f - link) + m * link;
        g1 = g1 * (1.0f - link) + m * link;
    }
}
} // namespace

OnyrLimiterChain::StereoGain OnyrLimiterChain::simpleFullSidechainPass(float levelL, float levelR, float threshold,
                                                                       float kneeDb, float attackS, float releaseS,
                                                                       float link,
                                                                       SimpleLimiterState& state) const noexcept
{
    const SimpleSettings k = startSimplePass(sampleRate, threshold, kneeDb, attackS, releaseS, state);
    StereoGain g{};
    g[0] = simpleChannelStep(levelL, k, state.gainDbLeft, state.lastGainDb[0], state.lastGain[0]);
    g[1] = simpleChannelStep(levelR, k, state.gainDbRight, state.lastGainDb[1], state.lastGain[1]);
    linkSimpleGains(g[0], g[1], link);
    return g;
}

namespace
{
/** The per-channel state of a Simple block call, both channels side by side. */
struct SimplePairState
{
    simd::d2 smoothed;
    std::array<double, 2> lastDb;
    std::array<float, 2> lastGain;
};

/** One frame of a Simple pass with both channels side by side, each lane the arithmetic of
    simpleChannelStep: the curve's gain (0 below the quiet bound, else formed lane by lane), the
    smoothing, then the linear gains and the link. Kept out of line: its calls would otherwise
    take the registers of the quiet form's loop. */
[[gnu::noinline]] void simplePairFrame(float levelL, float levelR, const SimpleSettings& k, float link,
                                       SimplePairState& p, float& gainL, float& gainR) noexcept
{
    using simd::d2;
    const d2 floorLevel = simd::splat(std::ldexp(1.0, -52));
    d2 m = {(double) std::fabs(levelL), (double) std::fabs(levelR)};
    m = m < floorLevel ? floorLevel : m;
    d2 G = simd::splat(0.0);
    const auto quiet = m < simd::splat(k.quietBelow);
    for (int c = 0; c < 2; ++c)
        if (!quiet[c])
            G[c] = simpleCurveGain(m[c], k);
    const d2 coefficient = G > p.smoothed ? simd::splat(k.release) : simd::splat(k.attack);
    p.smoothed = coefficient * p.smoothed + (simd::splat(1.0) - coefficient) * G;
    float g0 = simpleLinearGain(p.smoothed[0], p.lastDb[0], p.lastGain[0]);
    float g1 = simpleLinearGain(p.smoothed[1], p.lastDb[1], p.lastGain[1]);
    linkSimpleGains(g0, g1, link);
    gainL = g0;
    gainR = g1;
}
} // namespace

void OnyrLimiterChain::simpleFullSidechainPassBlock(const float* levelL, const float* levelR, int count,
                                                    float threshold, float kneeDb, float attackS, float releaseS,
                                                    float link, SimpleLimiterState& state, float* gainL,
                                                    float* gainR) const noexcept
{
    if (count <= 0)
        return;
    const SimpleSettings k = startSimplePass(sampleRate, threshold, kneeDb, attackS, releaseS, state);
    // Both channels side by side, each lane the arithmetic of simpleChannelStep. A frame whose
    // levels are both under the quiet bound (curve gains of 0 dB) and whose linear gains are 1 or
    // settle without the power takes the short form, which calls nothing; any other frame the full
    // one (simplePairFrame), from the same state. A lane's kept gain is the power of its last
    // smoothed gain away from 0 dB, whichever form found it, so the short form keeps it as it goes.
    using simd::d2;
    using simd::i2;
    SimplePairState p{{state.gainDbLeft, state.gainDbRight}, state.lastGainDb, state.lastGain};
    // With both coefficients within [0, 1] a quiet frame takes each smoothed gain to c s + 0, no
    // farther from 0 dB than it was and never across it: gains within the unit bound stay there
    // while levels stay quiet, and each lane's coefficient (release below 0 dB, else attack) stays
    // what it was at the start of the quiet stretch, where once the gain is 0 either gives +0.
    // Other coefficients (negative or over-long times) take the full form throughout.
    const bool shrinking = k.attack >= 0.0 && k.attack <= 1.0 && k.release >= 0.0 && k.release <= 1.0;
    int i = 0;
    if (!shrinking)
        for (; i < count; ++i)
            simplePairFrame(levelL[i], levelR[i], k, link, p, gainL[i], gainR[i]);
    const d2 release = simd::splat(k.release), attack = simd::splat(k.attack), one = simd::splat(1.0);
    const d2 zero = simd::splat(0.0), twenty = simd::splat(20.0), unitBound = simd::splat(1.0e-7);
    const i2 magnitude = {0x7fffffffffffffffLL, 0x7fffffffffffffffLL};
    // A level is quiet where its magnitude, floored, is under the bound: under the bound itself
    // where the floor is, never otherwise (nor for NaN).
    const double floorLevel = std::ldexp(1.0, -52);
    const d2 quietBelow = simd::splat(floorLevel < k.quietBelow ? k.quietBelow : 0.0);
    const auto quietFrame = [&](int j) noexcept {
        const d2 m = {(double) std::fabs(levelL[j]), (double) std::fabs(levelR[j])};
        return onyr::laneBits(m < quietBelow) == 3;
    };
    // Both gains 1, linked.
    float unitL = 1.0f, unitR = 1.0f;
    linkSimpleGains(unitL, unitR, link);
    while (i < count)
    {
        const d2 c = zero > p.smoothed ? release : attack;
        const d2 toZero = (one - c) * zero;
        while (i < count && quietFrame(i))
        {
            const d2 next = c * p.smoothed + toZero;
            const int unit = onyr::laneBits(simd::doubleOf(simd::bitsOf(next) & magnitude) < unitBound);
            if (unit == 3)
            {
                p.smoothed = next;
                gainL[i] = unitL;
                gainR[i] = unitR;
                for (++i; i < count && quietFrame(i); ++i)
                {
                    p.smoothed = c * p.smoothed + toZero;
                    gainL[i] = unitL;
                    gainR[i] = unitR;
                }
                break;
            }
            const onyr::PowerOfTenPairInterval v = onyr::powerOfTenPairInterval(next / twenty);
            if ((onyr::settledLanes(v) | unit) != 3)
                break;
            float g0 = 1.0f, g1 = 1.0f;
            if ((unit & 1) == 0)
            {
                g0 = v.below[0];
                p.lastDb[0] = next[0];
                p.lastGain[0] = g0;
            }
            if ((unit & 2) == 0)
            {
                g1 = v.below[1];
                p.lastDb[1] = next[1];
                p.lastGain[1] = g1;
            }
            p.smoothed = next;
            linkSimpleGains(g0, g1, link);
            gainL[i] = g0;
            gainR[i] = g1;
            ++i;
        }
        if (i == count)
            break;
        simplePairFrame(levelL[i], levelR[i], k, link, p, gainL[i], gainR[i]);
        ++i;
    }
    state.gainDbLeft = p.smoothed[0];
    state.gainDbRight = p.smoothed[1];
    state.lastGainDb = p.lastDb;
    state.lastGain = p.lastGain;
}

void OnyrLimiterChain::applyStandardTiming(EnvelopeFollower& follower, float fast, float slow, float attackMs,
                                           float releaseMs, bool autoAttack, bool autoRelease) const noexcept
{
    const float K = slow > 0.0f ? std::sqrt(fast / slow) : 1.0f;
    if (!(K > 0.0f))
        return;
    const float fs = (float) sampleRate;
    const float A = 2.0f * attackMs / K;
    if (autoAttack)
        follower.attack = std::exp(-1.0f / (std::max(0.05f, A) * 0.001f * fs));
    if (autoRelease)
        follower.release = std::exp(-1.0f / (std::max(0.05f, 2.0f * releaseMs / K - A) * 0.001f * fs));
}

OnyrLimiterChain::StereoGain OnyrLimiterChain::standardFullSidechainPass(
    const std::array<float, 2>& x, float threshold, float link, float c, float attackMs, juce::AudioBuffer<float>& ring,
    std::array<int, 2>& writeIndex, EnvelopeFollower* followers, float* ratios, int& warmup, int lookahead,
    int detectorMode, float releaseMs, float* fast, float* slow, BiquadFilter* sections, bool forceHold,
    OnyrMaxFilter* holdMax, bool autoAttack, bool autoRelease, PassCache& pc) noexcept
{
    const float inverseThreshold = 1.0f / threshold;
    std::array<float, 2> delayed{};
    std::array<float, 2> r{};
    for (int ch = 0; ch < 2; ++ch)
    {
        const float m = std::fabs(x[(size_t) ch]);
        const float windowPeak =
            detectorWindowPeak(ring, pc.windowRows, writeIndex, ch, m, lookahead, &delayed[(size_t) ch]);
        const bool useWindow = !shadow && warmup >= 16 && !forceHold;
        const float p = useWindow ? windowPeak : holdMax[ch].process(m);
        r[(size_t) ch] = p * inverseThreshold;
        ratios[ch] = r[(size_t) ch];
    }
    if (!shadow && !forceHold && warmup <= 15)
        ++warmup;

    std::array<float, 2> t = r;
    if (link > 0.0f)
    {
        t[0] = std::max(r[0], link * r[1]);
        t[1] = std::max(r[1], link * r[0]);
    }

    setFollowerTimes(followers, attackMs, releaseMs, sampleRate, pc);

    std::array<float, 2> q{};
    for (int ch = 0; ch < 2; ++ch)
        q[(size_t) ch] = detectorMode == 0 ? x[(size_t) ch] : delayed[(size_t) ch];
    if (link > 0.0f)
    {
        const std::array<float, 2> q0 = q;
        q[0] = std::max(q0[0], link * q0[1]);
        q[1] = std::max(q0[1], link * q0[0]);
    }

    StereoGain g{1.0f, 1.0f};
    const float cf = c;
    for (int ch = 0; ch < 2; ++ch)
    {
        const float q2 = q[(size_t) ch] * q[(size_t) ch];
        fast[ch] = std::max(q2, cf * fast[ch] + (1.0f - cf) * q2);
        slow[ch] = cf * slow[ch] + (1.0f - cf) * q2;
        applyStandardTiming(followers[ch], fast[ch], slow[ch], attackMs, releaseMs, autoAttack, autoRelease);
        moveFollower(followers[ch], t[(size_t) ch]);

        const float e = followers[ch].level;
        BiquadFilter& s = sections[ch];
        const float in = (isFiniteFloat(e) && e >= 0.0f) ? e : 0.0f;
        float y = s.b0 * in + s.b1 * s.x1 + s.b2 * s.x2 - s.a1 * s.y1 - s.a2 * s.y2;
        s.x2 = s.x1;
        s.x1 = in;
        s.y2 = s.y1;
        s.y1 = y;
        if (!isFiniteFloat(y))
        {
            // A non-finite output must not stay in the memory either.
            s.clearMemory();
            y = 0.0f;
        }
        else if (y < 0.0f)
        {
            s.clearMemory();
            y = 0.0f;
        }
        g[(size_t) ch] = y > 1.0f ? 1.0f / y : 1.0f;
    }
    return g;
}

float OnyrLimiterChain::enhancedHoldPeak(juce::AudioBuffer<float>& maxRing, OnyrSlidingMaxBank::Handle& rows,
                                         int& maxIndex, float& held, int& holdCounter, int ch, float m, int maxLength,
                                         int hold)
{
    const int size = maxRing.getNumSamples();
    if (maxLength < 1 || ch >= maxRing.getNumChannels() || size < 1)
        return m;
    const int length = (unsigned) maxLength > (unsigned) size ? size : maxLength;
    float* data = maxRing.getWritePointer(ch);
    if (maxIndex < 0 || maxIndex >= length)
        maxIndex = 0;
    data[maxIndex] = m;
    maxIndex = (maxIndex + 1) % length;
    const float u = bank.feed(rows, &maxRing, ch, length, m);
    if (u > held)
    {
        held = u;
        holdCounter = hold;
        return u;
    }
    --holdCounter;
    if (holdCounter > 0)
        return held;
    held = u;
    return u;
}

OnyrLimiterChain::StereoGain OnyrLimiterChain::enhancedLocalFullSidechainPass(
    const std::array<float, 2>& x, float threshold, float link, float averageWeight, juce::AudioBuffer<float>& ring,
    std::array<int, 2>& writeIndex, int& warmup, int lookahead, bool forceHold, int maxLength, int hold,
    int averageLength, float attackMs, juce::AudioBuffer<float>& maxRing, juce::AudioBuffer<float>& averageRing,
    std::array<int, 2>& maxIndex, std::array<float, 2>& heldPeak, std::array<int, 2>& holdCounter,
    std::array<int, 2>& averageIndex, std::array<float, 2>& runningSum, float releaseMs,
    std::array<float, 2>& smoothedLevel, PassCache& pc) noexcept
{
    const float aC = pc.attack.get(attackMs, sampleRate, [&] {
        const float a = (float) (sampleRate * (double) attackMs / 1000.0);
        return a > 0.0f ? std::exp(-2.1972246f / a) : 0.0f;
    });
    const float rC = pc.release.get(releaseMs, sampleRate, [&] {
        const float rl = (float) (sampleRate * (double) releaseMs / 1000.0);
        return rl > 0.0f ? std::exp(-2.1972246f / rl) : 0.0f;
    });

    std::array<float, 2> P{};
    for (int ch = 0; ch < 2; ++ch)
    {
        const float m = std::fabs(x[(size_t) ch]);
        const float windowPeak = detectorWindowPeak(ring, pc.windowRows, writeIndex, ch, m, lookahead, nullptr);
        const bool useWindow = !shadow && warmup >= 16 && !forceHold;
        P[(size_t) ch] = useWindow
                             ? windowPeak
                             : enhancedHoldPeak(maxRing, pc.holdRows, maxIndex[(size_t) ch], heldPeak[(size_t) ch],
                                                holdCounter[(size_t) ch], ch, m, maxLength, hold);
    }
    if (!shadow && !forceHold && warmup <= 15)
        ++warmup;

    const float inverseThreshold = 1.0f / threshold;
    std::array<float, 2> ratio{P[0] * inverseThreshold, P[1] * inverseThreshold};

    const int avgSize = averageRing.getNumSamples();
    const float w = std::clamp(averageWeight, 0.0f, 1.0f);
    for (int ch = 0; ch < 2; ++ch)
    {
        if (averageLength >= 1 && ch < averageRing.getNumChannels() && avgSize >= 1)
        {
            const int N = (unsigned) averageLength > (unsigned) avgSize ? avgSize : averageLength;
            float* data = averageRing.getWritePointer(ch);
            int& j = averageIndex[(size_t) ch];
            if (j < 0 || j >= N)
                j = 0;
            runningSum[(size_t) ch] += ratio[(size_t) ch] - data[j];
            data[j] = ratio[(size_t) ch];
            j = (j + 1) % N;
            ratio[(size_t) ch] =
                std::max(ratio[(size_t) ch], w * runningSum[(size_t) ch] / (float) N + (1.0f - w) * ratio[(size_t) ch]);
        }
    }

    if (link > 0.0f)
    {
        const float k = std::min(link, 1.0f);
        const float S = k * std::max(std::max(ratio[0], 0.0f), ratio[1]);
        ratio[0] = (1.0f - k) * ratio[0] + S;
        ratio[1] = (1.0f - k) * ratio[1] + S;
    }

    StereoGain g{1.0f, 1.0f};
    for (int ch = 0; ch < 2; ++ch)
    {
        float& level = smoothedLevel[(size_t) ch];
        const float c = ratio[(size_t) ch] > level ? aC : rC;
        level = c * level + (1.0f - c) * ratio[(size_t) ch];
        g[(size_t) ch] = level > 1.0f ? 1.0f / level : 1.0f;
    }
    return g;
}
