#include "engine/LimiterPasses.h"

#include "engine/FastDbTables.h"
#include "engine/kernels/simd_lanes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace onyr
{

const double kTwoToSixtyFourths[64] = {
    0x1.0000000000000p+0, 0x1.02c9a3e778061p+0, 0x1.059b0d3158574p+0, 0x1.0874518759bc8p+0, 0x1.0b5586cf9890fp+0,
    0x1.0e3ec32d3d1a2p+0, 0x1.11301d0125b51p+0, 0x1.1429aaea92de0p+0, 0x1.172b83c7d517bp+0, 0x1.1a35beb6fcb75p+0,
    0x1.1d4873168b9aap+0, 0x1.2063b88628cd6p+0, 0x1.2387a6e756238p+0, 0x1.26b4565e27cddp+0, 0x1.29e9df51fdee1p+0,
    0x1.2d285a6e4030bp+0, 0x1.306fe0a31b715p+0, 0x1.33c08b26416ffp+0, 0x1.371a7373aa9cbp+0, 0x1.3a7db34e59ff7p+0,
    0x1.3dea64c123422p+0, 0x1.4160a21f72e2ap+0, 0x1.44e086061892dp+0, 0x1.486a2b5c13cd0p+0, 0x1.4bfdad5362a27p+0,
    0x1.4f9b2769d2ca7p+0, 0x1.5342b569d4f82p+0, 0x1.56f4736b527dap+0, 0x1.5ab07dd485429p+0, 0x1.5e76f15ad2148p+0,
    0x1.6247eb03a5585p+0, 0x1.6623882552225p+0, 0x1.6a09e667f3bcdp+0, 0x1.6dfb23c651a2fp+0, 0x1.71f75e8ec5f74p+0,
    0x1.75feb564267c9p+0, 0x1.7a11473eb0187p+0, 0x1.7e2f336cf4e62p+0, 0x1.82589994cce13p+0, 0x1.868d99b4492edp+0,
    0x1.8ace5422aa0dbp+0, 0x1.8f1ae99157736p+0, 0x1.93737b0cdc5e5p+0, 0x1.97d829fde4e50p+0, 0x1.9c49182a3f090p+0,
    0x1.a0c667b5de565p+0, 0x1.a5503b23e255dp+0, 0x1.a9e6b5579fdbfp+0, 0x1.ae89f995ad3adp+0, 0x1.b33a2b84f15fbp+0,
    0x1.b7f76f2fb5e47p+0, 0x1.bcc1e904bc1d2p+0, 0x1.c199bdd85529cp+0, 0x1.c67f12e57d14bp+0, 0x1.cb720dcef9069p+0,
    0x1.d072d4a07897cp+0, 0x1.d5818dcfba487p+0, 0x1.da9e603db3285p+0, 0x1.dfc97337b9b5fp+0, 0x1.e502ee78b3ff6p+0,
    0x1.ea4afa2a490dap+0, 0x1.efa1bee615a27p+0, 0x1.f50765b6e4540p+0, 0x1.fa7c1819e90d8p+0,
};

namespace
{
constexpr double kLn9 = 2.1972245773362196;
constexpr double kMagnitudeFloor = 2.220446049250313e-16; // 2^-52
constexpr int kWarmUpSamples = 16;

inline int clampLookahead(int n) noexcept
{
    return n < 1 ? 1 : (n > kLookaheadRing ? kLookaheadRing : n);
}

inline bool isFinite(float v) noexcept
{
    return std::isfinite(v);
}

/** The ring position a write starts at: a stored index outside the ring is brought back into it. */
inline int ringStart(int32_t writeIndex) noexcept
{
    if (writeIndex < 0)
        return 0;
    return writeIndex >= kLookaheadRing ? writeIndex % kLookaheadRing : writeIndex;
}

/** Writes the magnitude a into a magnitude ring; returns the magnitude n samples back. */
inline float writeRing(float* ring, int32_t& writeIndex, float a, int n) noexcept
{
    const int w = ringStart(writeIndex);
    // n is within 1 .. kLookaheadRing (clampLookahead), so one wrap brings the index back.
    int back = w - n;
    if (back < 0)
        back += kLookaheadRing;
    const float delayed = ring[back];
    ring[w] = a;
    writeIndex = w + 1 >= kLookaheadRing ? 0 : w + 1;
    return delayed;
}

/** Writes count magnitudes into a magnitude ring, as count calls of writeRing would. */
inline void writeRingBlock(float* __restrict ring, int32_t& writeIndex, const float* __restrict a, int count) noexcept
{
    if (count <= 0)
        return;
    const int w = ringStart(writeIndex);
    writeIndex = detail::copyIntoRing(ring, w, a, count);
}

/** Writes |x| into a magnitude ring and, when the window maximum is read this sample, into the
    window; returns the magnitude n samples back. A window not read is marked for a rebuild from
    the ring at its next read, which gives the same maximum. */
inline float feedRing(float* ring, int32_t& writeIndex, SlidingMax<kSlidingWindow>& window, float x, int n,
                      bool windowRead) noexcept
{
    const float a = std::fabs(x);
    const float delayed = writeRing(ring, writeIndex, a, n);
    if (!windowRead)
        window.window = 0;
    else if (window.window >= 1)
        window.push(a);
    return delayed;
}

/** Pushes one magnitude per lane into a bank whose rings have just taken them and writes each
    lane's window peak; rebuilds the bank from the rings when the window length changed. */
template <int Lanes>
inline void bankPeaks(WindowMaxBank<Lanes>& bank, const float* const* rings, const int32_t* positions,
                      const float* magnitude, int n, float* peak) noexcept
{
    if (bank.window != std::min(n, kSlidingWindow))
        bank.rebuild(n, rings, positions);
    bank.push(magnitude, peak);
}

/** The sliding-window peak; rebuilds the window (including the newest sample) when its length changed. */
inline float slidingPeak(const float* ring, int32_t writeIndex, SlidingMax<kSlidingWindow>& window, int n) noexcept
{
    const int target = std::min(n, kSlidingWindow);
    if (window.window != target)
        window.rebuildFromRing(n, ring, writeIndex);
    return window.maximum();
}

inline float timeConstant(float ms, double fs, float previous) noexcept
{
    if (!(ms > 0.0f))
        return previous;
    return static_cast<float>(std::exp(-1.0 / (static_cast<double>(ms) * 0.001 * fs)));
}

inline float riseConstant(float ms, double fs) noexcept
{
    const double samples = fs * static_cast<double>(ms) / 1000.0;
    return samples > 0.0 ? static_cast<float>(std::exp(-kLn9 / samples)) : 0.0f;
}

inline float onyrGain(float level) noexcept
{
    return (isFinite(level) && level > 1.0f) ? 1.0f / level : 1.0f;
}

/** onyrGain of eight levels, the divisions side by side (each rounded as the scalar one). */
inline void onyrGains(const float* level, float* gain) noexcept
{
    for (int h = 0; h < 2; ++h)
    {
        const simd::f4 v = simd::load(level + 4 * h);
        const simd::f4 q = simd::splat(1.0f) / v;
        for (int k = 0; k < 4; ++k)
            gain[4 * h + k] = (isFinite(v[k]) && v[k] > 1.0f) ? q[k] : 1.0f;
    }
}

using simd::f4;

/** sanitiseDetector lane by lane: a value that is not finite and at least 0 becomes 0. NaN and
    +inf go to 0 first; the maximum with 0 (which keeps -0) then lifts what is below it. */
inline f4 sanitiseDetectors(f4 r) noexcept
{
    const f4 zero = simd::splat(0.0f);
    const f4 finite = r < simd::splat(std::numeric_limits<float>::infinity()) ? r : zero;
    return zero > finite ? zero : finite;
}

/** linkBandPairs on four lanes (two bands): each lane against link times its pair's other lane. */
inline f4 linkPairs(f4 d, f4 link) noexcept
{
    const f4 other = link * __builtin_shufflevector(d, d, 1, 0, 3, 2);
    return d < other ? other : d;
}

/** envelopeLevel lane by lane. */
inline f4 envelopeLevels(f4 level, f4 d, f4 attack, f4 release) noexcept
{
    const f4 c = d > level ? attack : release;
    return d + (level - d) * c;
}

/** onyrGain lane by lane, the division rounded as the scalar one. */
inline f4 onyrGainLanes(f4 level) noexcept
{
    const f4 one = simd::splat(1.0f);
    const f4 q = one / level;
    return (level > one) & (level < simd::splat(std::numeric_limits<float>::infinity())) ? q : one;
}

inline float sanitiseDetector(float r) noexcept
{
    return (r >= 0.0f && isFinite(r)) ? r : 0.0f;
}

inline float runSmoothing(SmoothingBiquad& f, float r) noexcept
{
    const float y = f.b0 * r + f.z1;
    f.z1 = f.b1 * r - f.a1 * y + f.z2;
    f.z2 = f.b2 * r - f.a2 * y;
    if (isFinite(y))
        return std::max(y, 0.0f);
    f.z1 = 0.0f;
    f.z2 = 0.0f;
    return 0.0f;
}

/** Direct-form-I smoothing of a Standard envelope. A negative output clears the filter history. */
inline float runStandardSmoothing(SmoothingFilterDF1& f, float e) noexcept
{
    const float y = f.b0 * e + f.b1 * f.x1 + f.b2 * f.x2 - f.a1 * f.y1 - f.a2 * f.y2;
    if (!isFinite(y))
        return 0.0f;
    if (y < 0.0f)
    {
        // Restart from silence; the coefficients stay so the pass keeps limiting.
        f.x1 = f.x2 = f.y1 = f.y2 = 0.0f;
        return 0.0f;
    }
    f.x2 = f.x1;
    f.x1 = e;
    f.y2 = f.y1;
    f.y1 = y;
    return y;
}

/** Links each band's pair of lane values (left, right) by link, within the band. */
inline void linkBandPairs(float* d, float link) noexcept
{
    for (int b = 0; b < 4; ++b)
    {
        const float l = d[2 * b];
        const float r = d[2 * b + 1];
        d[2 * b] = std::max(l, link * r);
        d[2 * b + 1] = std::max(r, link * l);
    }
}

/** The Onyr envelope's next level from level for the detector value d. */
inline float envelopeLevel(float level, float d, float attack, float release) noexcept
{
    const float c = d > level ? attack : release;
    return d + (level - d) * c;
}

inline void envelopeStep(EnvelopeState& env, float d) noexcept
{
    env.level = envelopeLevel(env.level, d, env.attack, env.release);
}

inline void standardEnvelopeStep(EnvelopeState& env, float m) noexcept
{
    const float c = env.level < m ? env.attack : env.release;
    env.level = m + (env.level - m) * c;
    if (!(env.level >= 0.0f) || !isFinite(env.level))
        env.level = 0.0f;
}

/** Crest adaptation of one Standard channel or lane. */
inline void crestAdapt(EnvelopeState& env, float& peakEnergy, float& meanEnergy, float crestInput, float d,
                       float attackMs, float releaseMs, bool autoAttack, bool autoRelease, double fs,
                       bool guarded) noexcept
{
    float s = crestInput * crestInput;
    if (guarded && !isFinite(s))
        s = 0.0f;
    peakEnergy = std::max(s, d * peakEnergy + (1.0f - d) * s);
    if (guarded && (!(peakEnergy >= 0.0f) || !isFinite(peakEnergy)))
        peakEnergy = 0.0f;
    meanEnergy = d * meanEnergy + (1.0f - d) * s;
    float crest = 1.0f;
    if (guarded && !isFinite(meanEnergy))
        meanEnergy = 0.0f;
    else if (meanEnergy > 0.0f)
        crest = std::sqrt(peakEnergy / meanEnergy);
    if (!(crest > 0.0f))
        return;
    const float a = 2.0f * attackMs / crest;
    if (autoAttack)
        env.attack = static_cast<float>(std::exp(-1.0 / (static_cast<double>(std::max(a, 0.05f)) * 0.001 * fs)));
    if (autoRelease)
    {
        const float r = std::max(2.0f * releaseMs / crest - a, 0.05f);
        env.release = static_cast<float>(std::exp(-1.0 / (static_cast<double>(r) * 0.001 * fs)));
    }
}

/** The Enhanced short window maximum with its hold; returns the held peak. */
inline float enhancedHeldPeak(ShortWindowMax& q, int32_t& holdCount, float& heldValue, float x, int length,
                              int hold) noexcept
{
    if (length < 1)
        return std::fabs(x);
    const int window = std::min(length, 512);
    if (q.window != window)
    {
        q.window = window;
        q.head = 0;
        q.count = 0;
        q.sequence = 0;
    }
    detail::pushMonotonic(q.value, q.stamp, ShortWindowMax::kSlots, q.head, q.count, q.sequence, q.window, x);
    const float m = q.count > 0 ? q.value[q.head] : 0.0f;
    if (m > heldValue)
    {
        heldValue = m;
        holdCount = hold;
        return m;
    }
    holdCount -= 1;
    if (holdCount > 0)
        return heldValue;
    heldValue = m;
    return m;
}

inline float runningAverage(float* ring, int32_t& index, float& sum, float d, int size, float weight) noexcept
{
    if (size <= 0)
        return d;
    const float w = std::clamp(weight, 0.0f, 1.0f);
    const int n = std::min(size, kLookaheadRing);
    int i = index;
    if (i < 0 || i >= kLookaheadRing)
        i = 0;
    sum = sum - ring[i] + d;
    ring[i] = d;
    index = i + 1 < n ? i + 1 : (i + 1) % n;
    const float v = d * (1.0f - w) + (sum / static_cast<float>(n)) * w;
    return std::max(v, d);
}

inline void bumpWarmUp(int32_t& count) noexcept
{
    if (count < kWarmUpSamples)
        ++count;
}

template <bool fast>
inline double toDb(double x) noexcept
{
    double m = std::fabs(x);
    if (!(m >= kMagnitudeFloor))
        m = kMagnitudeFloor; // NaN counts as silence
    if constexpr (fast)
        return fastdb::linToDb(m);
    else
        return 20.0 * std::log10(m);
}

template <bool fast>
inline double fromDb(double d) noexcept
{
    if constexpr (fast)
        return fastdb::dbToLin(d);
    else
        return std::pow(10.0, d / 20.0);
}

/** Target gain in dB of the Simple gain computer (hard or soft knee). */
inline double simpleTarget(double xDb, double t, double w) noexcept
{
    double y = 2.0 * (xDb - t) > w ? t : xDb;
    if (w != 0.0 && 2.0 * std::fabs(xDb - t) <= w)
    {
        const double k = xDb - t + w / 2.0;
        y = xDb - k * k / (2.0 * w);
    }
    return y - xDb;
}

inline double smoothGain(double previous, double target, double attack, double release) noexcept
{
    const double c = (target > previous || std::isnan(target)) ? release : attack;
    return c * previous + (1.0 - c) * target;
}

inline double simpleCoefficient(double seconds, double fs) noexcept
{
    return seconds * fs > 0.0 ? std::exp(-kLn9 / (seconds * fs)) : 0.0;
}
} // namespace

EnhCoeffs enhancedCoeffs(float attackMs, float releaseMs, double fs) noexcept
{
    return EnhCoeffs{riseConstant(attackMs, fs), riseConstant(releaseMs, fs)};
}

PassResult onyrPass(StereoSample in, float threshold, float link, int lookahead, OnyrSlot& slot, bool smoothing,
                    bool useMaxFilter) noexcept
{
    const int n = clampLookahead(lookahead);
    const bool maxFilterBranch = slot.warmUp < kWarmUpSamples || useMaxFilter;
    const float a[2] = {std::fabs(in.left), std::fabs(in.right)};
    float p[2];
    for (int c = 0; c < 2; ++c)
        writeRing(slot.front.ring[c], slot.front.writeIndex[c], a[c], n);
    if (maxFilterBranch)
    {
        for (int c = 0; c < 2; ++c)
            p[c] = slot.maxFilter[c].process(a[c]);
        slot.frontMax.window = 0;
    }
    else
    {
        const float* rings[2] = {slot.front.ring[0], slot.front.ring[1]};
        bankPeaks(slot.frontMax, rings, slot.front.writeIndex, a, n, p);
    }
    float d[2];
    for (int c = 0; c < 2; ++c)
    {
        float r = sanitiseDetector(p[c] / threshold);
        if (smoothing)
            r = runSmoothing(slot.smoothing[c], r);
        slot.detector[c] = r;
        d[c] = r;
    }
    if (link > 0.0f)
    {
        const float l = std::max(d[0], link * d[1]);
        const float r = std::max(d[1], link * d[0]);
        d[0] = l;
        d[1] = r;
    }
    envelopeStep(slot.envelope[0], d[0]);
    envelopeStep(slot.envelope[1], d[1]);
    if (!useMaxFilter)
        bumpWarmUp(slot.warmUp);
    return PassResult{onyrGain(slot.envelope[0].level), onyrGain(slot.envelope[1].level)};
}

namespace
{
using detail::loadPair;
using detail::storePair;

// processMaxFilterPair in functions of their own, whose loop keeps its state in registers (inside
// the pass bodies it would share them with all the rest), for 128-bit and for 256-bit machines.
template <int Stride>
__attribute__((noinline)) void maxFilterPairNarrow(MaxFilter& first, MaxFilter& second, const float* x, float* held,
                                                   int n) noexcept
{
    processMaxFilterPair<Stride>(first, second, x, held, n);
}

#if SIMD_HAS_WIDE_FORMS
template <int Stride>
SIMD_WIDE __attribute__((noinline)) void maxFilterPairWide(MaxFilter& first, MaxFilter& second, const float* x,
                                                           float* held, int n) noexcept
{
    processMaxFilterPair<Stride>(first, second, x, held, n);
}
#endif

/** processMaxFilterPair in the form of the calling body (Wide: the 256-bit machines' one). */
template <bool Wide, int Stride>
__attribute__((always_inline)) inline void maxFilterPair(MaxFilter& first, MaxFilter& second, const float* x,
                                                         float* held, int n) noexcept
{
#if SIMD_HAS_WIDE_FORMS
    if constexpr (Wide)
    {
        maxFilterPairWide<Stride>(first, second, x, held, n);
        return;
    }
#endif
    maxFilterPairNarrow<Stride>(first, second, x, held, n);
}

/** WindowMaxBank::pushRun of the two channels, the pair of a row side by side: the same maxima
    and the same bank afterwards (every maximum in the order pushRun takes it, NaN as 0). */
__attribute__((always_inline)) inline void pushFrontRows(WindowMaxBank<2>& bank, const float (*magnitude)[2],
                                                         float (*maximum)[2], int samples) noexcept
{
#if SIMD_HAS_WIDE_FORMS
    if (simd::wideFormsOn())
    {
        // Four frames to a 256-bit register, the running maxima and the closing pass as scans.
        if (samples > 0)
        {
            int count = bank.count;
            detail::pushRunPairsWide(&bank.history[0][0], bank.window, count, bank.prefix, magnitude[0], maximum[0],
                                     samples);
            bank.count = count;
        }
        return;
    }
#endif
    const int window = bank.window;
    int c = bank.count;
    const f4 zero = {};
    f4 run = loadPair(bank.prefix);
    for (int s = 0; s < samples;)
    {
        // The rows up to the end of the current block (at least one), then the block closes.
        const int rows = std::max(std::min(samples - s, window - c), 1);
        float(*current)[2] = bank.history + c;
        for (int t = 0; t < rows; ++t)
        {
            const f4 v = loadPair(magnitude[s + t]);
            const f4 a = v == v ? v : zero;
            storePair(current[t], a);
            run = run < a ? a : run;
            const f4 older = loadPair(current[t + 1]);
            storePair(maximum[s + t], older < run ? run : older);
        }
        s += rows;
        c += rows;
        if (c < window)
            continue;
        // The block is full: its maxima from each position to its end, the row after carried.
        f4 later = loadPair(bank.history[window - 1]);
#pragma GCC unroll 4
        for (int k = window - 2; k >= 0; --k)
        {
            const f4 here = loadPair(bank.history[k]);
            later = here < later ? later : here;
            storePair(bank.history[k], later);
        }
        run = zero;
        c = 0;
    }
    storePair(bank.prefix, run);
    bank.count = c;
}

/** The body of onyrPassBlock (Wide: in the 256-bit machines' form). */
template <bool Wide>
__attribute__((always_inline)) inline void
onyrPassRows(const float* left, const float* right, float gain, int count, float threshold, float link, int lookahead,
             OnyrSlot& slot, bool smoothing, bool useMaxFilter, float* gainLeft, float* gainRight) noexcept
{
    const int n = clampLookahead(lookahead);
    int i = 0;
    // While the window warms up the max filter serves, one sample at a time as onyrPass runs it.
    for (; i < count && !useMaxFilter && slot.warmUp < kWarmUpSamples; ++i)
    {
        const PassResult r =
            onyrPass(StereoSample{gain * left[i], gain * right[i]}, threshold, link, lookahead, slot, smoothing, false);
        gainLeft[i] = r.left;
        gainRight[i] = r.right;
    }
    if (i >= count)
        return;
    // From here on the branch stays the same for the whole call (the warm-up count only grows, and
    // is no longer counted once complete): each stage runs over a chunk, the two channels of a
    // frame side by side (lanes 0 and 1) with each channel's arithmetic as in onyrPass.
    constexpr int kChunk = 64;
    float a[2][kChunk];
    float rows[kChunk][2];
    float peaks[kChunk][2];
    float levels[kChunk][2];
    const f4 zero = {};
    f4 detector = zero;
    f4 envelope = {slot.envelope[0].level, slot.envelope[1].level, 0.0f, 0.0f};
    const f4 attack = {slot.envelope[0].attack, slot.envelope[1].attack, 0.0f, 0.0f};
    const f4 release = {slot.envelope[0].release, slot.envelope[1].release, 0.0f, 0.0f};
    const f4 thresholds = simd::splat(threshold);
    const f4 links = simd::splat(link);
    SmoothingPair filter(slot.smoothing);
    const bool linked = link > 0.0f;
    while (i < count)
    {
        const int m = std::min(count - i, kChunk);
        for (int k = 0; k < m; ++k)
        {
            a[0][k] = std::fabs(gain * left[i + k]);
            a[1][k] = std::fabs(gain * right[i + k]);
        }
        int k = 0;
        for (; k + 4 <= m; k += 4)
        {
            const f4 l = simd::load(a[0] + k);
            const f4 r = simd::load(a[1] + k);
            simd::store(rows[k], __builtin_shufflevector(l, r, 0, 4, 1, 5));
            simd::store(rows[k + 2], __builtin_shufflevector(l, r, 2, 6, 3, 7));
        }
        for (; k < m; ++k)
        {
            rows[k][0] = a[0][k];
            rows[k][1] = a[1][k];
        }
        if (useMaxFilter)
        {
            for (int c = 0; c < 2; ++c)
                writeRingBlock(slot.front.ring[c], slot.front.writeIndex[c], a[c], m);
            maxFilterPair<Wide, 2>(slot.maxFilter[0], slot.maxFilter[1], rows[0], peaks[0], m);
            slot.frontMax.window = 0;
        }
        else
        {
            // A window of a new length is rebuilt from the rings at its first sample; after that
            // the rings are read no more, and the rest of the chunk goes in at once.
            const int first = slot.frontMax.window != std::min(n, kSlidingWindow) ? 1 : 0;
            const float* rings[2] = {slot.front.ring[0], slot.front.ring[1]};
            for (int f = 0; f < first; ++f)
            {
                for (int c = 0; c < 2; ++c)
                    writeRing(slot.front.ring[c], slot.front.writeIndex[c], rows[f][c], n);
                bankPeaks(slot.frontMax, rings, slot.front.writeIndex, rows[f], n, peaks[f]);
            }
            for (int c = 0; c < 2; ++c)
                writeRingBlock(slot.front.ring[c], slot.front.writeIndex[c], a[c] + first, m - first);
            pushFrontRows(slot.frontMax, rows + first, peaks + first, m - first);
        }
        for (k = 0; k < m; ++k)
        {
            f4 d = sanitiseDetectors(loadPair(peaks[k]) / thresholds);
            if (smoothing)
                d = filter.run(d);
            detector = d;
            if (linked)
                d = linkPairs(d, links);
            envelope = envelopeLevels(envelope, d, attack, release);
            storePair(levels[k], envelope);
        }
        // The gains of four frames at a time: two registers of (left, right) pairs, then parted.
        for (k = 0; k + 4 <= m; k += 4)
        {
            const f4 g0 = onyrGainLanes(simd::load(levels[k]));
            const f4 g1 = onyrGainLanes(simd::load(levels[k + 2]));
            simd::store(gainLeft + i + k, __builtin_shufflevector(g0, g1, 0, 2, 4, 6));
            simd::store(gainRight + i + k, __builtin_shufflevector(g0, g1, 1, 3, 5, 7));
        }
        for (; k < m; ++k)
        {
            gainLeft[i + k] = onyrGain(levels[k][0]);
            gainRight[i + k] = onyrGain(levels[k][1]);
        }
        i += m;
    }
    slot.detector[0] = detector[0];
    slot.detector[1] = detector[1];
    slot.envelope[0].level = envelope[0];
    slot.envelope[1].level = envelope[1];
    if (smoothing)
        filter.storeTo(slot.smoothing);
}

// The same with the three-operand forms of 256-bit machines (no fused multiply-add).
#if SIMD_HAS_WIDE_FORMS
SIMD_WIDE void onyrPassRowsWide(const float* left, const float* right, float gain, int count, float threshold,
                                float link, int lookahead, OnyrSlot& slot, bool smoothing, bool useMaxFilter,
                                float* gainLeft, float* gainRight) noexcept
{
    onyrPassRows<true>(left, right, gain, count, threshold, link, lookahead, slot, smoothing, useMaxFilter, gainLeft,
                       gainRight);
}
#endif
} // namespace

void onyrPassBlock(const float* left, const float* right, float gain, int count, float threshold, float link,
                   int lookahead, OnyrSlot& slot, bool smoothing, bool useMaxFilter, float* gainLeft,
                   float* gainRight) noexcept
{
#if SIMD_HAS_WIDE_FORMS
    if (simd::wideFormsOn())
    {
        onyrPassRowsWide(left, right, gain, count, threshold, link, lookahead, slot, smoothing, useMaxFilter, gainLeft,
                         gainRight);
        return;
    }
#endif
    onyrPassRows<false>(left, right, gain, count, threshold, link, lookahead, slot, smoothing, useMaxFilter, gainLeft,
                        gainRight);
}

namespace
{
/** The channel link of the Simple pass: each gain drawn toward the smaller by the link. */
inline void linkSimpleGains(float& gl, float& gr, float link) noexcept
{
    if (link > 0.0f)
    {
        const float m = std::min(gl, gr);
        gl = gl * (1.0f - link) + m * link;
        gr = gr * (1.0f - link) + m * link;
    }
}

/** The constants of the Simple pass's two-channel form, each in both lanes. */
struct SimplePairConstants
{
    simd::d2 floorLevel, one, zero, unitBound, twenty;
    simd::i2 magnitude;
};

constexpr SimplePairConstants kSimplePair = {
    {kMagnitudeFloor, kMagnitudeFloor},          {1.0, 1.0}, {0.0, 0.0}, {1.0e-7, 1.0e-7}, {20.0, 20.0},
    {0x7fffffffffffffffLL, 0x7fffffffffffffffLL}};

/** m where m >= floor, else floor (so floor for NaN), lane by lane; m is a magnitude, so where it
    equals the floor it is the floor's bits. */
inline simd::d2 atLeastFloor(simd::d2 m, simd::d2 floor) noexcept
{
#if defined(__SSE2__)
    return __builtin_ia32_maxpd(m, floor);
#else
    return m >= floor ? m : floor;
#endif
}

/** What the two-channel form reads for every frame of a call. */
struct SimplePairSettings
{
    simd::d2 quietBelow, release, attack;
    double thresholdDb, kneeDb;
    float link;
};

/** One frame of the exact Simple pass with both channels side by side, each lane the arithmetic
    of simpleFrame<false>: the targets (0 dB below the quiet bound, else the curve's), the
    smoothing of gainDb, then the linear gains and the link. Kept out of line: the calls it may
    make would otherwise take the registers of the short form's loop. */
[[gnu::noinline]] PassResult simplePairFrame(float left, float right, const SimplePairSettings& s,
                                             simd::d2& gainDb) noexcept
{
    using simd::d2;
    using simd::i2;
    const SimplePairConstants& K = kSimplePair;
    const d2 x = {static_cast<double>(left), static_cast<double>(right)};
    d2 m = simd::doubleOf(simd::bitsOf(x) & K.magnitude);
    m = atLeastFloor(m, K.floorLevel);
    const int quiet = laneBits(m < s.quietBelow);
    d2 target = K.zero;
    if ((quiet & 1) == 0)
        target[0] = simpleTarget(toDb<false>(x[0]), s.thresholdDb, s.kneeDb);
    if ((quiet & 2) == 0)
        target[1] = simpleTarget(toDb<false>(x[1]), s.thresholdDb, s.kneeDb);
    const i2 rising = (target > gainDb) | (target != target);
    const d2 c = rising ? s.release : s.attack;
    gainDb = c * gainDb + (K.one - c) * target;
    const int unit = laneBits(simd::doubleOf(simd::bitsOf(gainDb) & K.magnitude) < K.unitBound);
    float gl = 1.0f;
    float gr = 1.0f;
    if (unit != 3)
    {
        floatPowerOfTenPair(gainDb / K.twenty, gl, gr);
        if ((unit & 1) != 0)
            gl = 1.0f;
        if ((unit & 2) != 0)
            gr = 1.0f;
    }
    linkSimpleGains(gl, gr, s.link);
    return PassResult{gl, gr};
}
} // namespace

/** The Simple gain computer's target for one sample. Below the knee the target is exactly 0 dB
    whatever the level, so a sample certainly there (a margin of 1e-9 keeps clear of every
    rounding in the level's dB value) skips the logarithm. */
template <bool fast>
inline double simpleSampleTarget(float x, double thresholdDb, double kneeDb, const SimpleLimiterState& state) noexcept
{
    if constexpr (!fast)
    {
        double m = std::fabs(static_cast<double>(x));
        if (!(m >= kMagnitudeFloor))
            m = kMagnitudeFloor;
        if (m < state.quietBelow)
            return 0.0;
    }
    return simpleTarget(toDb<fast>(x), thresholdDb, kneeDb);
}

/** (float) 10^(gain / 20): exactly 1 where that float is 1 anyway, else as the power gives it. */
template <bool fast>
inline float simpleGain(double gainDb) noexcept
{
    if constexpr (fast)
        return static_cast<float>(fromDb<true>(gainDb));
    else
        return simpleGainIsUnit(gainDb) ? 1.0f : floatPowerOfTen(gainDb / 20.0);
}

/** The per-call setup of the Simple pass: coefficients for a dirty state, the quiet bound for a
    new threshold or knee. */
inline void prepareSimple(double thresholdDb, double kneeDb, float attackS, float releaseS, SimpleLimiterState& state,
                          double fs) noexcept
{
    if (!state.initialised || state.dirty)
    {
        state.initialised = true;
        state.dirty = false;
        if (!state.coefficientsKnown || attackS != state.coefficientAttack || releaseS != state.coefficientRelease
            || fs != state.coefficientRate)
        {
            state.attackCoef = simpleCoefficient(attackS, fs);
            state.releaseCoef = simpleCoefficient(releaseS, fs);
            state.coefficientsKnown = true;
            state.coefficientAttack = attackS;
            state.coefficientRelease = releaseS;
            state.coefficientRate = fs;
        }
    }
    if (!state.quietKnown || thresholdDb != state.quietThreshold || kneeDb != state.quietKnee)
    {
        state.quietBelow = simpleQuietBound(thresholdDb, kneeDb);
        state.quietKnown = true;
        state.quietThreshold = thresholdDb;
        state.quietKnee = kneeDb;
    }
}

/** One frame of the Simple pass after its setup: targets, smoothed gains (in gainDb), link. */
template <bool fast>
inline PassResult simpleFrame(StereoSample in, double thresholdDb, double kneeDb, float link, double attack,
                              double release, const SimpleLimiterState& state, double& gainDbLeft,
                              double& gainDbRight) noexcept
{
    const double tl = simpleSampleTarget<fast>(in.left, thresholdDb, kneeDb, state);
    const double tr = simpleSampleTarget<fast>(in.right, thresholdDb, kneeDb, state);
    gainDbLeft = smoothGain(gainDbLeft, tl, attack, release);
    gainDbRight = smoothGain(gainDbRight, tr, attack, release);
    float gl = simpleGain<fast>(gainDbLeft);
    float gr = simpleGain<fast>(gainDbRight);
    linkSimpleGains(gl, gr, link);
    return PassResult{gl, gr};
}

template <bool fast>
PassResult simplePass(StereoSample in, double thresholdDb, float kneeDb, float attackS, float releaseS, float link,
                      SimpleLimiterState& state, double fs) noexcept
{
    const double w = kneeDb;
    prepareSimple(thresholdDb, w, attackS, releaseS, state, fs);
    return simpleFrame<fast>(in, thresholdDb, w, link, state.attackCoef, state.releaseCoef, state, state.gainDbLeft,
                             state.gainDbRight);
}

template <bool fast>
void simplePassBlock(const float* left, const float* right, int count, double thresholdDb, float kneeDb, float attackS,
                     float releaseS, float link, SimpleLimiterState& state, double fs, float* gainLeft,
                     float* gainRight) noexcept
{
    if (count <= 0)
        return;
    const double w = kneeDb;
    // The settings hold for the block, so the setup of its first frame serves them all.
    prepareSimple(thresholdDb, w, attackS, releaseS, state, fs);
    const double attack = state.attackCoef;
    const double release = state.releaseCoef;
    if constexpr (fast)
    {
        double gainDbLeft = state.gainDbLeft;
        double gainDbRight = state.gainDbRight;
        for (int k = 0; k < count; ++k)
        {
            const PassResult g = simpleFrame<fast>(StereoSample{left[k], right[k]}, thresholdDb, w, link, attack,
                                                   release, state, gainDbLeft, gainDbRight);
            gainLeft[k] = g.left;
            gainRight[k] = g.right;
        }
        state.gainDbLeft = gainDbLeft;
        state.gainDbRight = gainDbRight;
    }
    else
    {
        // Both channels side by side, each lane the arithmetic of simpleFrame. A frame whose levels
        // are both under the quiet bound (targets of 0 dB) and whose gains are 1 or settle
        // without the power takes the short form, which calls nothing; any other frame the full
        // one, from the same state.
        using simd::d2;
        using simd::i2;
        const SimplePairConstants& K = *opaque(&kSimplePair);
        const SimplePairSettings settings{
            simd::splat(state.quietBelow), simd::splat(release), simd::splat(attack), thresholdDb, w, link};
        d2 gainDb = {state.gainDbLeft, state.gainDbRight};
        // Both gains 1, linked.
        float unitLeft = 1.0f;
        float unitRight = 1.0f;
        linkSimpleGains(unitLeft, unitRight, link);
        // With both coefficients within [0, 1] a quiet frame takes each gain to c g + 0, no
        // farther from 0 dB than it was: gains within the unit bound stay there while the levels
        // stay quiet.
        const bool shrinking = attack >= 0.0 && attack <= 1.0 && release >= 0.0 && release <= 1.0;
        // Both levels of frame i, floored, under the quiet bound.
        const auto quietFrame = [&](int i) noexcept {
            const d2 x = {static_cast<double>(left[i]), static_cast<double>(right[i])};
            const d2 m = atLeastFloor(simd::doubleOf(simd::bitsOf(x) & K.magnitude), K.floorLevel);
            return laneBits(m < settings.quietBelow) == 3;
        };
        // A quiet frame's smoothed gains: each moved toward its target of 0 dB.
        const auto quietStep = [&](d2 g) noexcept {
            const d2 c = K.zero > g ? settings.release : settings.attack;
            return c * g + (K.one - c) * K.zero;
        };
        int k = 0;
        while (k < count)
        {
            while (k < count)
            {
                if (!quietFrame(k))
                    break;
                const d2 next = quietStep(gainDb);
                const int unit = laneBits(simd::doubleOf(simd::bitsOf(next) & K.magnitude) < K.unitBound);
                if (unit == 3)
                {
                    gainDb = next;
                    gainLeft[k] = unitLeft;
                    gainRight[k] = unitRight;
                    ++k;
                    if (shrinking)
                        for (; k < count && quietFrame(k); ++k)
                        {
                            gainDb = quietStep(gainDb);
                            gainLeft[k] = unitLeft;
                            gainRight[k] = unitRight;
                        }
                    continue;
                }
                float gl = 1.0f;
                float gr = 1.0f;
                const PowerOfTenPairInterval v = powerOfTenPairInterval(next / K.twenty);
                if ((settledLanes(v) | unit) != 3)
                    break;
                if ((unit & 1) == 0)
                    gl = v.below[0];
                if ((unit & 2) == 0)
                    gr = v.below[1];
                gainDb = next;
                linkSimpleGains(gl, gr, link);
                gainLeft[k] = gl;
                gainRight[k] = gr;
                ++k;
            }
            if (k == count)
                break;
            const PassResult g = simplePairFrame(left[k], right[k], settings, gainDb);
            gainLeft[k] = g.left;
            gainRight[k] = g.right;
            ++k;
        }
        state.gainDbLeft = gainDb[0];
        state.gainDbRight = gainDb[1];
    }
}

template PassResult simplePass<false>(StereoSample, double, float, float, float, float, SimpleLimiterState&,
                                      double) noexcept;
template PassResult simplePass<true>(StereoSample, double, float, float, float, float, SimpleLimiterState&,
                                     double) noexcept;
template void simplePassBlock<false>(const float*, const float*, int, double, float, float, float, float,
                                     SimpleLimiterState&, double, float*, float*) noexcept;
template void simplePassBlock<true>(const float*, const float*, int, double, float, float, float, float,
                                    SimpleLimiterState&, double, float*, float*) noexcept;

PassResult standardPass(StereoSample in, float threshold, float link, int lookahead, int crestSource, float smoothing,
                        StandardSlot& slot, bool useMaxFilter, float attackMs, float releaseMs, bool autoAttack,
                        bool autoRelease, double fs) noexcept
{
    const int n = clampLookahead(lookahead);
    const bool maxFilterBranch = slot.warmUp < kWarmUpSamples || useMaxFilter;
    const float x[2] = {in.left, in.right};
    float delayed[2];
    for (int c = 0; c < 2; ++c)
    {
        delayed[c] =
            feedRing(slot.front.ring[c], slot.front.writeIndex[c], slot.front.windowMax[c], x[c], n, !maxFilterBranch);
        const float p = maxFilterBranch
                            ? slot.maxFilter[c].process(std::fabs(x[c]))
                            : slidingPeak(slot.front.ring[c], slot.front.writeIndex[c], slot.front.windowMax[c], n);
        slot.detector[c] = p / threshold;
    }
    float m[2] = {slot.detector[0], slot.detector[1]};
    if (link > 0.0f)
    {
        m[0] = std::max(slot.detector[0], link * slot.detector[1]);
        m[1] = std::max(slot.detector[1], link * slot.detector[0]);
    }

    if (attackMs != slot.baseAttackMs || releaseMs != slot.baseReleaseMs || fs != slot.baseRate)
    {
        slot.baseAttackMs = attackMs;
        slot.baseReleaseMs = releaseMs;
        slot.baseRate = fs;
        slot.baseAttack = timeConstant(attackMs, fs, slot.baseAttack);
        slot.baseRelease = timeConstant(releaseMs, fs, slot.baseRelease);
    }
    for (auto& env : slot.envelope)
    {
        if (attackMs > 0.0f)
            env.attack = slot.baseAttack;
        if (releaseMs > 0.0f)
            env.release = slot.baseRelease;
    }

    float crest[2];
    if (crestSource == 0)
    {
        crest[0] = x[0];
        crest[1] = x[1];
    }
    else
    {
        crest[0] = delayed[0];
        crest[1] = delayed[1];
    }
    if (link > 0.0f)
    {
        const float l = std::max(crest[0], link * crest[1]);
        const float r = std::max(crest[1], link * crest[0]);
        crest[0] = l;
        crest[1] = r;
    }

    PassResult result{1.0f, 1.0f};
    float* gains[2] = {&result.left, &result.right};
    for (int c = 0; c < 2; ++c)
    {
        crestAdapt(slot.envelope[c], slot.peakEnergy[c], slot.meanEnergy[c], crest[c], smoothing, attackMs, releaseMs,
                   autoAttack, autoRelease, fs, false);
        standardEnvelopeStep(slot.envelope[c], m[c]);
        const float y = runStandardSmoothing(slot.smoothing[c], slot.envelope[c].level);
        *gains[c] = onyrGain(y);
    }
    if (!useMaxFilter)
        bumpWarmUp(slot.warmUp);
    return result;
}

PassResult enhancedPass(StereoSample in, float threshold, float link, int lookahead, bool useMaxFilter,
                        int maxFilterLength, int hold, int averageSize, float averageWeight, const EnhCoeffs& coeffs,
                        EnhancedSlot& slot) noexcept
{
    const int n = clampLookahead(lookahead);
    const bool maxFilterBranch = slot.warmUp < kWarmUpSamples || useMaxFilter;
    const float x[2] = {in.left, in.right};
    float d[2];
    for (int c = 0; c < 2; ++c)
    {
        feedRing(slot.front.ring[c], slot.front.writeIndex[c], slot.front.windowMax[c], x[c], n, !maxFilterBranch);
        const float p =
            maxFilterBranch
                ? enhancedHeldPeak(slot.shortMax[c], slot.holdCount[c], slot.heldValue[c], x[c], maxFilterLength, hold)
                : slidingPeak(slot.front.ring[c], slot.front.writeIndex[c], slot.front.windowMax[c], n);
        d[c] = p / threshold;
        d[c] = runningAverage(slot.averageRing[c], slot.averageIndex[c], slot.averageSum[c], d[c], averageSize,
                              averageWeight);
    }
    if (link > 0.0f)
    {
        const float m = std::max({d[0], 0.0f, d[1]});
        const float l = std::min(link, 1.0f);
        d[0] = (1.0f - l) * d[0] + l * m;
        d[1] = (1.0f - l) * d[1] + l * m;
    }
    PassResult result{1.0f, 1.0f};
    float* gains[2] = {&result.left, &result.right};
    for (int c = 0; c < 2; ++c)
    {
        const float k = d[c] > slot.level[c] ? coeffs.attack : coeffs.release;
        slot.level[c] = k * slot.level[c] + (1.0f - k) * d[c];
        *gains[c] = slot.level[c] > 1.0f ? 1.0f / slot.level[c] : 1.0f;
    }
    if (!useMaxFilter)
        bumpWarmUp(slot.warmUp);
    return result;
}

void setOnyrMultibandEnvelopes(OnyrSlot& slot, const MultibandTiming& timing, bool perBandTiming, double fs) noexcept
{
    for (int k = 0; k < 8; ++k)
    {
        const int band = perBandTiming ? k / 2 : 0;
        slot.envelope[k].attack = timeConstant(timing.attackMs[band], fs, slot.envelope[k].attack);
        slot.envelope[k].release = timeConstant(timing.releaseMs[band], fs, slot.envelope[k].release);
    }
}

EnhMultibandCoeffs enhancedMultibandCoeffs(const MultibandTiming& timing, bool perBandTiming, double fs) noexcept
{
    EnhMultibandCoeffs r{};
    if (perBandTiming)
    {
        for (int b = 0; b < 4; ++b)
        {
            r.bandAttack[b] = riseConstant(timing.attackMs[b], fs);
            r.bandRelease[b] = riseConstant(timing.releaseMs[b], fs);
        }
    }
    else
    {
        r.attack = riseConstant(timing.attackMs[0], fs);
        r.release = riseConstant(timing.releaseMs[0], fs);
    }
    return r;
}

void onyrLanes(const MBInputs& in, const float* bandThreshold, float link, int lookahead, OnyrSlot& slot,
               bool smoothing, bool useMaxFilter, bool perBandTiming, MBPassResult& out) noexcept
{
    const int n = clampLookahead(lookahead);
    const bool maxFilterBranch = slot.warmUp < kWarmUpSamples || useMaxFilter;
    // The peaks first, lane by lane (lanes may share a max filter); then the divisions of all
    // eight lanes side by side, each rounded as the scalar division.
    float p[8];
    float a[8];
    for (int j = 0; j < 8; ++j)
        a[j] = std::fabs(in.band[j / 2][j % 2]);
    if (maxFilterBranch && !perBandTiming)
    {
        for (int j = 0; j < 8; ++j)
            p[j] = slot.lanes[j % 2].maxFilter.process(a[j]);
    }
    else
    {
        for (int j = 0; j < 8; ++j)
            writeRing(slot.lanes[j].ring, slot.lanes[j].writeIndex, a[j], n);
        if (maxFilterBranch)
        {
            for (int j = 0; j < 8; ++j)
                p[j] = slot.lanes[j].maxFilter.process(a[j]);
            slot.bandMax.window = 0;
        }
        else
        {
            const float* rings[8];
            int32_t positions[8];
            for (int j = 0; j < 8; ++j)
            {
                rings[j] = slot.lanes[j].ring;
                positions[j] = slot.lanes[j].writeIndex;
            }
            bankPeaks(slot.bandMax, rings, positions, a, n, p);
        }
    }
    float d[8];
    for (int h = 0; h < 2; ++h)
    {
        const simd::f4 t{bandThreshold[2 * h], bandThreshold[2 * h], bandThreshold[2 * h + 1],
                         bandThreshold[2 * h + 1]};
        simd::store(d + 4 * h, simd::load(p + 4 * h) / t);
    }
    for (int j = 0; j < 8; ++j)
    {
        float r = sanitiseDetector(d[j]);
        if (smoothing)
            r = runSmoothing(slot.smoothing[j], r);
        slot.detector[j] = r;
        d[j] = r;
    }
    if (link > 0.0f)
        linkBandPairs(d, link);
    float level[8];
    for (int j = 0; j < 8; ++j)
    {
        envelopeStep(slot.envelope[j], d[j]);
        level[j] = slot.envelope[j].level;
    }
    onyrGains(level, &out.gain[0][0]);
    if (!useMaxFilter)
        bumpWarmUp(slot.warmUp);
}

void onyrLanesBlock(const MBInputs* in, const float (*bandThreshold)[4], int count, float link, int lookahead,
                    OnyrSlot& slot, bool smoothing, bool useMaxFilter, bool perBandTiming, MBPassResult* out) noexcept
{
    constexpr int kRun = 64;
    float band[kRun][8];
    for (int start = 0; start < count; start += kRun)
    {
        const int m = std::min(kRun, count - start);
        for (int k = 0; k < m; ++k)
            std::copy(&in[start + k].band[0][0], &in[start + k].band[0][0] + 8, band[k]);
        onyrLanesBlock(band, bandThreshold + start, m, link, lookahead, slot, smoothing, useMaxFilter, perBandTiming,
                       out + start);
    }
}

namespace
{
/** Writes count magnitudes of one lane, taken stride floats apart, into its magnitude ring, as
    count calls of writeRing would. */
inline void writeRingColumn(float* __restrict ring, int32_t& writeIndex, const float* __restrict column, int stride,
                            int count) noexcept
{
    if (count <= 0)
        return;
    const int w = ringStart(writeIndex);
    writeIndex = detail::forRingRuns(kLookaheadRing, w, count, [&](int at, int from, int size) {
        for (int t = 0; t < size; ++t)
            ring[at + t] = column[(from + t) * stride];
    });
}

/** Writes count rows of the eight lanes' magnitudes into the lanes' rings, as count calls of
    writeRing on each would. Rings at one position (as the lanes are written together) take
    four rows at a time turned into four samples of each lane. */
inline void writeLaneRings(OnyrLane* lanes, const float (*rows)[8], int count) noexcept
{
    if (count <= 0)
        return;
    int w = lanes[0].writeIndex;
    bool together = true;
    for (int j = 1; j < 8; ++j)
        together = together && lanes[j].writeIndex == w;
    if (!together || w < 0 || w >= kLookaheadRing)
    {
        for (int j = 0; j < 8; ++j)
            writeRingColumn(lanes[j].ring, lanes[j].writeIndex, &rows[0][j], 8, count);
        return;
    }
    const int position = detail::forRingRuns(kLookaheadRing, w, count, [&](int at, int from, int size) {
        int t = 0;
        for (; t + 4 <= size; t += 4)
            for (int h = 0; h < 8; h += 4)
            {
                f4 a = simd::load(rows[from + t] + h);
                f4 b = simd::load(rows[from + t + 1] + h);
                f4 c = simd::load(rows[from + t + 2] + h);
                f4 d = simd::load(rows[from + t + 3] + h);
                simd::transpose(a, b, c, d);
                simd::store(lanes[h].ring + at + t, a);
                simd::store(lanes[h + 1].ring + at + t, b);
                simd::store(lanes[h + 2].ring + at + t, c);
                simd::store(lanes[h + 3].ring + at + t, d);
            }
        for (; t < size; ++t)
            for (int j = 0; j < 8; ++j)
                lanes[j].ring[at + t] = rows[from + t][j];
    });
    for (int j = 0; j < 8; ++j)
        lanes[j].writeIndex = position;
}

/** WindowMaxBank::pushRun of the eight band lanes, four lanes at a time: the same maxima and
    the same bank afterwards (every maximum in the order pushRun takes it, NaN as 0). */
inline void pushBandRows(WindowMaxBank<8>& bank, const float (*magnitude)[8], float (*maximum)[8], int samples) noexcept
{
    const int window = bank.window;
    int c = bank.count;
    f4 run[2] = {simd::load(bank.prefix), simd::load(bank.prefix + 4)};
    for (int s = 0; s < samples; ++s)
    {
        float* current = bank.history[c];
        const float* older = bank.history[c + 1];
        for (int h = 0; h < 2; ++h)
        {
            const f4 v = simd::load(magnitude[s] + 4 * h);
            const f4 a = v == v ? v : simd::splat(0.0f);
            simd::store(current + 4 * h, a);
            run[h] = a > run[h] ? a : run[h];
            const f4 before = simd::load(older + 4 * h);
            simd::store(maximum[s] + 4 * h, run[h] > before ? run[h] : before);
        }
        if (c + 1 < window)
        {
            ++c;
            continue;
        }
        for (int k = window - 2; k >= 0; --k)
            for (int h = 0; h < 8; h += 4)
            {
                const f4 here = simd::load(bank.history[k] + h);
                const f4 next = simd::load(bank.history[k + 1] + h);
                simd::store(bank.history[k] + h, next > here ? next : here);
            }
        run[0] = run[1] = simd::splat(0.0f);
        c = 0;
    }
    simd::store(bank.prefix, run[0]);
    simd::store(bank.prefix + 4, run[1]);
    bank.count = c;
}

/** The body of onyrLanesBlock's row form (Wide: in the 256-bit machines' form). */
template <bool Wide>
__attribute__((always_inline)) inline void
onyrLanesRows(const float (*band)[8], const float (*bandThreshold)[4], int count, float link, int lookahead,
              OnyrSlot& slot, bool smoothing, bool useMaxFilter, bool perBandTiming, MBPassResult* out) noexcept
{
    int i = 0;
    // While the window warms up the max filters serve, one sample at a time as onyrLanes runs them.
    for (; i < count && !useMaxFilter && slot.warmUp < kWarmUpSamples; ++i)
    {
        MBInputs x{};
        std::copy(band[i], band[i] + 8, &x.band[0][0]);
        onyrLanes(x, bandThreshold[i], link, lookahead, slot, smoothing, false, perBandTiming, out[i]);
    }
    if (i >= count)
        return;

    // From here on the branch stays the same for the whole call; each stage runs over a chunk
    // with every sample's arithmetic as in onyrLanes, the eight lanes of a sample side by side
    // where they need no more than the sample itself.
    const int n = clampLookahead(lookahead);
    const bool maxFilterBranch = useMaxFilter;
    constexpr int kChunk = 32;
    float rows[kChunk][8];
    float peaks[kChunk][8];
    float attack[8];
    float release[8];
    float level[8];
    for (int j = 0; j < 8; ++j)
    {
        level[j] = slot.envelope[j].level;
        attack[j] = slot.envelope[j].attack;
        release[j] = slot.envelope[j].release;
    }
    f4 envelope[2] = {simd::load(level), simd::load(level + 4)};
    f4 detector[2] = {simd::load(slot.detector), simd::load(slot.detector + 4)};
    const f4 attacks[2] = {simd::load(attack), simd::load(attack + 4)};
    const f4 releases[2] = {simd::load(release), simd::load(release + 4)};
    const f4 linkLanes = simd::splat(link);
    const bool linked = link > 0.0f;
    while (i < count)
    {
        const int m = std::min(count - i, kChunk);
        for (int k = 0; k < m; ++k)
            for (int j = 0; j < 8; ++j)
                rows[k][j] = std::fabs(band[i + k][j]);
        if (maxFilterBranch && !perBandTiming)
        {
            // Lanes of one channel share a max filter, which takes the four bands of a sample in
            // turn: the rows, read as one run of (left, right) pairs, are the two filters'
            // sequences side by side, and their held maxima come back in the same places.
            maxFilterPair<Wide, 2>(slot.lanes[0].maxFilter, slot.lanes[1].maxFilter, rows[0], peaks[0], 4 * m);
        }
        else if (maxFilterBranch)
        {
            // Each lane has its own max filter; a band's two lanes run as a pair.
            writeLaneRings(slot.lanes, rows, m);
            for (int b = 0; b < 4; ++b)
                maxFilterPair<Wide, 8>(slot.lanes[2 * b].maxFilter, slot.lanes[2 * b + 1].maxFilter, rows[0] + 2 * b,
                                       peaks[0] + 2 * b, m);
            slot.bandMax.window = 0;
        }
        else
        {
            // As in onyrPassBlock: only a window of a new length reads the rings, at its first sample.
            const int first = slot.bandMax.window != std::min(n, kSlidingWindow) ? 1 : 0;
            const float* rings[8];
            for (int j = 0; j < 8; ++j)
                rings[j] = slot.lanes[j].ring;
            for (int k = 0; k < first; ++k)
            {
                int32_t positions[8];
                for (int j = 0; j < 8; ++j)
                {
                    writeRing(slot.lanes[j].ring, slot.lanes[j].writeIndex, rows[k][j], n);
                    positions[j] = slot.lanes[j].writeIndex;
                }
                bankPeaks(slot.bandMax, rings, positions, rows[k], n, peaks[k]);
            }
            writeLaneRings(slot.lanes, rows + first, m - first);
            pushBandRows(slot.bandMax, rows + first, peaks + first, m - first);
        }
        const float(*t)[4] = bandThreshold + i;
        for (int k = 0; k < m; ++k)
        {
            const f4 lower{t[k][0], t[k][0], t[k][1], t[k][1]};
            const f4 upper{t[k][2], t[k][2], t[k][3], t[k][3]};
            f4 d[2] = {sanitiseDetectors(simd::load(peaks[k]) / lower),
                       sanitiseDetectors(simd::load(peaks[k] + 4) / upper)};
            if (smoothing)
            {
                float r[8];
                simd::store(r, d[0]);
                simd::store(r + 4, d[1]);
                for (int j = 0; j < 8; ++j)
                    r[j] = runSmoothing(slot.smoothing[j], r[j]);
                d[0] = simd::load(r);
                d[1] = simd::load(r + 4);
            }
            for (int h = 0; h < 2; ++h)
            {
                detector[h] = d[h];
                if (linked)
                    d[h] = linkPairs(d[h], linkLanes);
                envelope[h] = envelopeLevels(envelope[h], d[h], attacks[h], releases[h]);
                simd::store(&out[i + k].gain[0][0] + 4 * h, onyrGainLanes(envelope[h]));
            }
        }
        i += m;
    }
    simd::store(slot.detector, detector[0]);
    simd::store(slot.detector + 4, detector[1]);
    simd::store(level, envelope[0]);
    simd::store(level + 4, envelope[1]);
    for (int j = 0; j < 8; ++j)
        slot.envelope[j].level = level[j];
}

// The same with the three-operand forms of 256-bit machines, which spare the register copies;
// the arithmetic is the same instructions' (no fused multiply-add).
#if SIMD_HAS_WIDE_FORMS
SIMD_WIDE void onyrLanesRowsWide(const float (*band)[8], const float (*bandThreshold)[4], int count, float link,
                                 int lookahead, OnyrSlot& slot, bool smoothing, bool useMaxFilter, bool perBandTiming,
                                 MBPassResult* out) noexcept
{
    onyrLanesRows<true>(band, bandThreshold, count, link, lookahead, slot, smoothing, useMaxFilter, perBandTiming, out);
}
#endif
} // namespace

void onyrLanesBlock(const float (*band)[8], const float (*bandThreshold)[4], int count, float link, int lookahead,
                    OnyrSlot& slot, bool smoothing, bool useMaxFilter, bool perBandTiming, MBPassResult* out) noexcept
{
#if SIMD_HAS_WIDE_FORMS
    if (simd::wideFormsOn())
    {
        onyrLanesRowsWide(band, bandThreshold, count, link, lookahead, slot, smoothing, useMaxFilter, perBandTiming,
                          out);
        return;
    }
#endif
    onyrLanesRows<false>(band, bandThreshold, count, link, lookahead, slot, smoothing, useMaxFilter, perBandTiming,
                         out);
}

void standardLanes(const MBInputs& in, const float* bandThreshold, float link, int lookahead, int crestSource,
                   float smoothing, StandardSlot& slot, bool useMaxFilter, const MultibandTiming& timing,
                   bool perBandTiming, bool autoAttack, bool autoRelease, double fs, MBPassResult& out) noexcept
{
    const int n = clampLookahead(lookahead);
    const bool maxFilterBranch = slot.laneWarmUp < kWarmUpSamples || useMaxFilter;
    float d[8];
    float delayed[8];
    for (int j = 0; j < 8; ++j)
    {
        const int b = j / 2;
        const float x = in.band[b][j % 2];
        StandardLane& lane = slot.lanes[j];
        delayed[j] = feedRing(lane.ring, lane.writeIndex, lane.windowMax, x, n, !maxFilterBranch);
        const float p = maxFilterBranch ? lane.maxFilter.process(std::fabs(x))
                                        : slidingPeak(lane.ring, lane.writeIndex, lane.windowMax, n);
        const float t = bandThreshold[b];
        const float v = (t > 1e-6f && isFinite(t)) ? p / t : p * 1e6f;
        d[j] = sanitiseDetector(v);
    }
    float m[8];
    float crest[8];
    for (int j = 0; j < 8; ++j)
        crest[j] = crestSource == 0 ? in.band[j / 2][j % 2] : delayed[j];
    for (int b = 0; b < 4; ++b)
    {
        const int l = 2 * b;
        const int r = l + 1;
        m[l] = d[l];
        m[r] = d[r];
        if (link > 0.0f)
        {
            m[l] = sanitiseDetector(std::max(d[l], link * d[r]));
            m[r] = sanitiseDetector(std::max(d[r], link * d[l]));
            const float cl = std::max(crest[l], link * crest[r]);
            const float cr = std::max(crest[r], link * crest[l]);
            crest[l] = cl;
            crest[r] = cr;
        }
    }
    for (int j = 0; j < 8; ++j)
    {
        const int band = perBandTiming ? j / 2 : 0;
        const float attackMs = timing.attackMs[band];
        const float releaseMs = timing.releaseMs[band];
        StandardLane& lane = slot.lanes[j];
        lane.envelope.attack = timeConstant(attackMs, fs, lane.envelope.attack);
        lane.envelope.release = timeConstant(releaseMs, fs, lane.envelope.release);
        const float ci = isFinite(crest[j]) ? crest[j] : 0.0f;
        crestAdapt(lane.envelope, lane.peakEnergy, lane.meanEnergy, ci, smoothing, attackMs, releaseMs, autoAttack,
                   autoRelease, fs, true);
        standardEnvelopeStep(lane.envelope, m[j]);
        const float y = runStandardSmoothing(lane.smoothing, lane.envelope.level);
        out.gain[j / 2][j % 2] = onyrGain(y);
    }
    if (!useMaxFilter)
        bumpWarmUp(slot.laneWarmUp);
}

void enhancedLanes(const MBInputs& in, const float* bandThreshold, float link, int lookahead, bool useMaxFilter,
                   int maxFilterLength, int hold, int averageSize, float averageWeight,
                   const EnhMultibandCoeffs& coeffs, bool perBandTiming, EnhancedSlot& slot, MBPassResult& out) noexcept
{
    const int n = clampLookahead(lookahead);
    const bool maxFilterBranch = slot.laneWarmUp < kWarmUpSamples || useMaxFilter;
    float d[8];
    for (int j = 0; j < 8; ++j)
    {
        const int b = j / 2;
        const float x = in.band[b][j % 2];
        EnhancedLane& lane = slot.lanes[j];
        if (!(maxFilterBranch && !perBandTiming))
            feedRing(lane.ring, lane.writeIndex, lane.windowMax, x, n, !maxFilterBranch);
        const float p = maxFilterBranch
                            ? enhancedHeldPeak(lane.shortMax, lane.holdCount, lane.heldValue, x, maxFilterLength, hold)
                            : slidingPeak(lane.ring, lane.writeIndex, lane.windowMax, n);
        float v = p / bandThreshold[b];
        if (!isFinite(v))
            v = 0.0f; // keeps the running sum finite
        d[j] = runningAverage(lane.averageRing, lane.averageIndex, lane.averageSum, v, averageSize, averageWeight);
    }
    if (link > 0.0f)
        linkBandPairs(d, link);
    for (int j = 0; j < 8; ++j)
    {
        const int b = j / 2;
        const float attack = perBandTiming ? coeffs.bandAttack[b] : coeffs.attack;
        const float release = perBandTiming ? coeffs.bandRelease[b] : coeffs.release;
        EnhancedLane& lane = slot.lanes[j];
        const float k = d[j] > lane.level ? attack : release;
        lane.level = k * lane.level + (1.0f - k) * d[j];
        out.gain[b][j % 2] = lane.level > 1.0f ? 1.0f / lane.level : 1.0f;
    }
    if (!useMaxFilter)
        bumpWarmUp(slot.laneWarmUp);
}

template <bool fast>
void simpleLanes(const MBInputs& in, const float* bandThreshold, float kneeDb, float link, int lookaheadSamples,
                 const MultibandTiming& timing, bool perBandTiming, SimpleMultibandSidechain& sidechain,
                 SimpleLaneBank& bank, uint64_t* cursors, uint64_t sampleCounter, double fs, MBPassResult& out) noexcept
{
    if (!sidechain.envelopesInitialised || sidechain.envelopeResetPending)
    {
        sidechain.envelopesInitialised = true;
        sidechain.envelopeResetPending = false;
        for (int b = 0; b < 4; ++b)
        {
            const int source = perBandTiming ? b : 0;
            sidechain.attackCoef[b] = simpleCoefficient(timing.attackMs[source] / 1000.0, fs);
            sidechain.releaseCoef[b] = simpleCoefficient(timing.releaseMs[source] / 1000.0, fs);
        }
    }

    const int window = std::min(lookaheadSamples + 1, kLookaheadRing);
    double thresholdDb[4];
    for (int b = 0; b < 4; ++b)
    {
        const float t = bandThreshold[b];
        thresholdDb[b] = t > 0.0f ? std::max(toDb<fast>(t), -100.0) : -100.0;
    }

    float g[8];
    for (int j = 0; j < 8; ++j)
    {
        const int b = j / 2;
        const float x = in.band[b][j % 2];
        int pos = bank.position[j];
        if (pos < 0 || pos >= kLookaheadRing)
            pos = 0;
        bank.ring[j][pos] = x;
        float level = x;
        if (lookaheadSamples >= 2)
        {
            if (window < kSlidingWindow + 1)
            {
                level = simpleWindowMax(bank.windowMax[j], cursors[j], sampleCounter, bank.ring[j], pos, window);
            }
            else
            {
                level = detail::scanRingPeak(bank.ring[j], pos, window);
            }
        }
        bank.position[j] = pos + 1 >= kLookaheadRing ? 0 : pos + 1;

        const double target = simpleTarget(toDb<fast>(level), thresholdDb[b], kneeDb);
        sidechain.envelope[j] =
            smoothGain(sidechain.envelope[j], target, sidechain.attackCoef[b], sidechain.releaseCoef[b]);
        g[j] = static_cast<float>(fromDb<fast>(sidechain.envelope[j]));
    }
    for (int b = 0; b < 4; ++b)
    {
        float l = g[2 * b];
        float r = g[2 * b + 1];
        if (link > 0.0f)
        {
            const float m = std::min(l, r);
            l = l * (1.0f - link) + m * link;
            r = r * (1.0f - link) + m * link;
        }
        out.gain[b][0] = l;
        out.gain[b][1] = r;
    }
}

template void simpleLanes<false>(const MBInputs&, const float*, float, float, int, const MultibandTiming&, bool,
                                 SimpleMultibandSidechain&, SimpleLaneBank&, uint64_t*, uint64_t, double,
                                 MBPassResult&) noexcept;
template void simpleLanes<true>(const MBInputs&, const float*, float, float, int, const MultibandTiming&, bool,
                                SimpleMultibandSidechain&, SimpleLaneBank&, uint64_t*, uint64_t, double,
                                MBPassResult&) noexcept;

} // namespace onyr
