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

/** Over a row in place: a ratio that is not finite or below zero becomes +0 (four at a time). */
inline void sanitiseRatioRow(float* r, int n) noexcept
{
    using simd::f4;
    const f4 big = simd::splat(std::numeric_limits<float>::max());
    const f4 zero = simd::splat(0.0f);
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const f4 x = simd::load(r + i);
        simd::store(r + i, (x <= big) & (x >= -big) & (x >= zero) ? x : zero);
    }
    for (; i < n; ++i)
        r[i] = (!std::isfinite(r[i]) || r[i] < 0.0f) ? 0.0f : r[i];
}

/** Over a row of follower levels in place: the gain 1 / e of a finite level above 1, else 1. */
inline void levelGainRow(float* e, int n) noexcept
{
    using simd::f4;
    const f4 big = simd::splat(std::numeric_limits<float>::max());
    const f4 one = simd::splat(1.0f);
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const f4 x = simd::load(e + i);
        simd::store(e + i, (x <= big) & (x > one) ? one / x : one);
    }
    for (; i < n; ++i)
        e[i] = (std::isfinite(e[i]) && e[i] > 1.0f) ? 1.0f / e[i] : 1.0f;
}

/** The ratio rows' low-pass (optional), channel link (optional) and followers, the two channels
    of a frame side by side in lanes 0 and 1, each lane in the order of the per-sample pass: a
    lane whose low-pass output is not finite clears that channel's section alone and gives 0.
    Writes the follower levels and leaves each channel's last ratio in ratios. */
template <bool LowPassOn, bool Linked>
inline void followPair(const float* r0, const float* r1, int n, float link,
                       OnyrLimiterChain::EnvelopeFollower* followers, OnyrLimiterChain::LowPass* lowPass,
                       float* ratios, float* g0, float* g1) noexcept
{
    using simd::f4;
    const f4 zero = {};
    const f4 links = simd::splat(link);
    const f4 attack = {followers[0].attack, followers[1].attack, 0.0f, 0.0f};
    const f4 release = {followers[0].release, followers[1].release, 0.0f, 0.0f};
    f4 level = {followers[0].level, followers[1].level, 0.0f, 0.0f};
    onyr::SmoothingPair filter;
    if constexpr (LowPassOn)
        filter = onyr::SmoothingPair(lowPass);
    f4 r = zero;
    for (int i = 0; i < n; ++i)
    {
        r = f4{r0[i], r1[i], 0.0f, 0.0f};
        if constexpr (LowPassOn)
            r = filter.run(r);
        f4 t = r;
        if constexpr (Linked)
        {
            const f4 other = links * __builtin_shufflevector(r, r, 1, 0, 3, 2);
            t = r < other ? other : r;
        }
        const f4 coefficient = level < t ? attack : release;
        level = t + coefficient * (level - t);
        g0[i] = level[0];
        g1[i] = level[1];
    }
    if constexpr (LowPassOn)
        filter.storeTo(lowPass);
    for (int ch = 0; ch < 2; ++ch)
    {
        followers[ch].level = level[ch];
        ratios[ch] = r[ch];
    }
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
        const float windowPeak =
            detectorWindowPeak(ring, c.windowRows, writeIndex, ch, m, lookahead, nullptr, !shadow);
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
                                              OnyrMaxFilter* holdMax, LowPass* lowPass, PassCache& c,
                                              float* gainLeft, float* gainRight) noexcept
{
    const int capacity = passBlockWork.getNumChannels() >= 4 ? passBlockWork.getNumSamples() : 0;
    if (capacity < 1)
    {
        for (int i = 0; i < count; ++i)
        {
            const std::array<float, 2> x{left[i] * inputGain, right != nullptr ? right[i] * inputGain : 0.0f};
            const StereoGain g = fullSidechainPass(x, threshold, link, attackMs, releaseMs, lookahead, ring,
                                                   writeIndex, followers, ratios, warmup, lowPassOn, forceHold,
                                                   holdMax, lowPass, c);
            gainLeft[i] = g[0];
            gainRight[i] = g[1];
        }
        return;
    }

    const float inverseThreshold = 1.0f / threshold;
    const int L = ring.getNumSamples();
    const int window = windowFor(lookahead, L);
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
            if (src != nullptr)
                for (int i = 0; i < n; ++i)
                    mag[i] = std::fabs(src[i] * inputGain);
            else
                std::fill(mag, mag + n, 0.0f);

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

            // Ratios in place of the peaks.
            holdMax[ch].processMagnitudes(mag, peak, holdCount);
            for (int i = 0; i < n; ++i)
                peak[i] = peak[i] * inverseThreshold;
            sanitiseRatioRow(peak, n);
        }
        if (!shadow && !forceHold)
            warmup += holdCount;

        setFollowerTimes(followers, attackMs, releaseMs, sampleRate, c);
        const float* r0 = passBlockWork.getReadPointer(2);
        const float* r1 = passBlockWork.getReadPointer(3);
        float* g0 = gainLeft + done;
        float* g1 = gainRight + done;
        const bool linked = link > 0.0f;
        if (lowPassOn)
        {
            if (linked)
                followPair<true, true>(r0, r1, n, link, followers, lowPass, ratios, g0, g1);
            else
                followPair<true, false>(r0, r1, n, link, followers, lowPass, ratios, g0, g1);
        }
        else if (linked)
            followPair<false, true>(r0, r1, n, link, followers, lowPass, ratios, g0, g1);
        else
            followPair<false, false>(r0, r1, n, link, followers, lowPass, ratios, g0, g1);
        // The gains of the levels, a pass of their own.
        levelGainRow(g0, n);
        levelGainRow(g1, n);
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
    const std::array<float, 2>& x, float threshold, float link, float c, float attackMs,
    juce::AudioBuffer<float>& ring, std::array<int, 2>& writeIndex, EnvelopeFollower* followers, float* ratios,
    int& warmup, int lookahead, int detectorMode, float releaseMs, float* fast, float* slow, BiquadFilter* sections,
    bool forceHold, OnyrMaxFilter* holdMax, bool autoAttack, bool autoRelease, PassCache& pc) noexcept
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
                                         int& maxIndex, float& held, int& holdCounter, int ch, float m,
                                         int maxLength, int hold)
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
        P[(size_t) ch] = useWindow ? windowPeak
                                   : enhancedHoldPeak(maxRing, pc.holdRows, maxIndex[(size_t) ch],
                                                      heldPeak[(size_t) ch], holdCounter[(size_t) ch], ch, m,
                                                      maxLength, hold);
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
            ratio[(size_t) ch] = std::max(ratio[(size_t) ch],
                                          w * runningSum[(size_t) ch] / (float) N + (1.0f - w) * ratio[(size_t) ch]);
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
