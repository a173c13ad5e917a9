/*
 * Runs a stereo look-ahead limiter in place over blocks of samples: a first gain pass of one of
 * four types (full band or in four bands), an optional second pass, an optional output stage and a
 * safety limiter. init sets the starting state for a sample rate, refreshDerived turns the
 * parameter table into coefficients and lengths, and processNormalImpl then works through each
 * block in chunks of 64 frames. Samples enter a shared delay line while pass 1 reads them ahead,
 * so a gain is ready before its sample leaves the line. Slots, lanes, line and cursors persist
 * between blocks, so positions, write counts and cursors must stay in step.
 */
#include "engine/LimiterCore.h"

#include "engine/FastDbTables.h"
#include "params/onyr_param_table.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace onyr
{

namespace
{
// An exponential approach needs ln(0.9/0.1) = ln 9 time constants to go from 10 % to 90 % of its
// way. riseConstant uses this to turn a rise time into a one-pole coefficient.
constexpr double kLn9 = 2.1972245773362196;
// In rad/s, the unit standardLowPass takes. init gives it to the Standard lanes so that their
// smoothing has valid coefficients until refreshDerived derives them from the amount parameter.
constexpr float kStandardDefaultSmoothOmega = 4192.4375f;

/** ms → samples: max(1, trunc(fs·m/1000 + 0.5)) with m narrowed to single precision. */
int32_t msToSamples(double fs, double ms)
{
    // The trip through float rounds the time before the double arithmetic starts, so a time that
    // float cannot hold exactly may fall on the other side of a half-sample boundary than the
    // double would.
    const double m = static_cast<float>(ms);
    const double v = fs * m / 1000.0 + 0.5;
    // Written as a negated comparison so that a NaN also ends here. Anything below 2 would
    // truncate to 1 or less, so the result is at least one sample. At 48000 Hz, 5 ms gives 240.5
    // and so 240.
    if (!(v >= 2.0))
        return 1;
    // The cap keeps the conversion inside int32_t; converting a larger double would be undefined.
    return v > 1.0e9 ? 1000000000 : static_cast<int32_t>(v);
}

/** Single-precision ms → samples of the block setup. */
int lookaheadCount(double fs, double ms)
{
    // The whole sum is done in float, unlike msToSamples, so the two can differ by a sample near a
    // rounding boundary. For 1.5 ms at 44100 Hz this gives 66.65 and so 66.
    const float v = static_cast<float>(fs) * static_cast<float>(ms) / 1000.0f + 0.5f;
    if (!(v >= 1.0f))
        return 1;
    return v > 1.0e9f ? 1000000000 : static_cast<int>(v);
}

/** The Simple pass's look-ahead in samples, in double precision; 0 for a time of 0. */
int simpleLookaheadCount(double fs, double ms)
{
    // Unlike the two conversions above, this one can return 0: 0.01 ms at 48000 Hz gives 0.98 and
    // so 0. A caller that needs a real delay raises the result to 1 itself, as passOneLookahead
    // does. A NaN or negative time ends as 0 too.
    const double h = fs * ms / 1000.0 + 0.5;
    return h > 1.0e9 ? 1000000000 : (h > 0.0 ? static_cast<int>(h) : 0);
}

/** c(t) = exp(-1/(fs·t·0.001)), written only when t > 0. */
void timeConstant(float& coefficient, double fs, double ms)
{
    // For a time of 0 or less the coefficient keeps whatever it held before, so the caller must
    // have set it to something usable. At 48000 Hz, 10 ms gives exp(-1/480), about 0.9979.
    if (ms > 0.0)
        coefficient = static_cast<float>(std::exp(-1.0 / (fs * ms * 0.001)));
}

float timeConstantValue(double fs, double ms)
{
    // There is no guard for a time of 0 here, so the caller has to pass a positive one.
    // crestRefresh floors its times at 0.05 ms, which at 48000 Hz is 2.4 samples and gives about
    // 0.659.
    return static_cast<float>(std::exp(-1.0 / (fs * ms * 0.001)));
}

double riseConstant(double fs, double ms)
{
    // A time of 0 or less yields the coefficient 0 instead of keeping the old one as timeConstant
    // does. At 48000 Hz, 10 ms gives exp(-2.1972/480), about 0.9954.
    return ms > 0.0 ? std::exp(-kLn9 / (ms * 0.001 * fs)) : 0.0;
}

/** The Onyr detector smoothing low-pass at f Hz with quality Q. */
void onyrLowPass(SmoothingBiquad& f, double fs, double cutoff, double slope)
{
    // The tangent below goes to 0 at 0 Hz and grows without bound at half the sample rate. The
    // limits keep both it and its reciprocal finite. std::clamp needs its lower bound not above
    // its upper one, so the sample rate has to be set before this runs.
    const double limited = std::clamp(cutoff, 1.0, 0.45 * fs);
    // A slope of 0 or less means the Butterworth quality of 0.7071; above that the quality grows
    // by 0.05 per unit, so a slope of 12 gives 1.3071 and a resonant peak near the cutoff.
    const float q = slope > 0.0 ? static_cast<float>(0.7071 + slope / 20.0) : 0.7071f;
    const float d = 1.0f / static_cast<float>(std::tan(M_PI * limited / fs));
    // The gain at 0 Hz is exactly 1 apart from rounding: the feed-forward terms add up to 4·b0,
    // and 1 + a1 + a2 comes to 4·b0 as well. A change to one coefficient has to keep that balance
    // or the smoothed detector level is scaled.
    const float b0 = 1.0f / (1.0f + d / q + d * d);
    f.b0 = b0;
    f.b1 = 2.0f * b0;
    f.b2 = b0;
    f.a1 = 2.0f * b0 * (1.0f - d * d);
    f.a2 = b0 * (1.0f - d / q + d * d);
    // The history is dropped with each new set of coefficients, so calling this restarts the
    // smoothing from silence. standardLowPass, by contrast, leaves the history in place.
    f.z1 = 0.0f;
    f.z2 = 0.0f;
}

float standardSmoothOmega(double amount)
{
    // Amounts this small leave the curve below and jump to a much higher cutoff, about 15 kHz,
    // which is close to no smoothing. The curve itself would give only 5020 Hz at an amount of 0.
    if (amount < 0.005)
        return 94247.78f;
    // The cutoff falls steeply for small amounts: 0.5 gives about 667 Hz, and 1 gives the lowest
    // value of 20 Hz.
    return static_cast<float>(2.0 * M_PI * (20.0 + 5000.0 * (1.0 - std::pow(amount, 0.2))));
}

/** The Standard envelope smoothing low-pass at ω rad/s; the filter history stays. */
void standardLowPass(SmoothingFilterDF1& f, double fs, float omega)
{
    // The angle is kept below π, where the sine is still positive. Past it alpha would turn
    // negative, and with it the damping of the filter. Low sample rates reach this limit first, as
    // the angle is ω divided by the rate.
    const double w = std::min(static_cast<double>(omega) / fs, 0.98 * M_PI);
    const double sn = std::sin(w);
    const double cs = std::cos(w);
    // The usual sin(w)/(2Q) with 2Q = 1.414, so Q is about 0.707. All five coefficients below are
    // already divided by the leading denominator term 1 + alpha.
    const double alpha = sn / 1.414;
    f.b0 = static_cast<float>((1.0 - cs) / (2.0 * (1.0 + alpha)));
    f.b1 = static_cast<float>((1.0 - cs) / (1.0 + alpha));
    f.b2 = f.b0;
    f.a1 = static_cast<float>(-2.0 * cs / (1.0 + alpha));
    f.a2 = static_cast<float>((1.0 - alpha) / (1.0 + alpha));
}

void clearSliding(SlidingMax<kSlidingWindow>& q)
{
    q.clear();
}

void clearFront(DetectorFrontEnd& f)
{
    // Ring, write positions and window maxima belong together: a maximum left over from the old
    // samples would hold the gain down after the ring has been emptied.
    std::memset(f.ring, 0, sizeof(f.ring));
    f.writeIndex[0] = f.writeIndex[1] = 0;
    clearSliding(f.windowMax[0]);
    clearSliding(f.windowMax[1]);
}

void clearShortMax(ShortWindowMax& q)
{
    q.head = 0;
    q.count = 0;
    q.sequence = 0;
}

void clearDF1State(SmoothingFilterDF1& f)
{
    // Only the four delays are cleared. The coefficients stay, so no call of standardLowPass is
    // needed after a clear.
    f.x1 = f.x2 = f.y1 = f.y2 = 0.0f;
}

// The band lanes' clears empty the first `used` samples of each ring: the lanes wrote none after
// them since their rings were last cleared.
void clearOnyrLanes(OnyrSlot& s, int used = kLookaheadRing)
{
    // The clamp comes before the cast because a negative count would turn into a huge size. A
    // count beyond the ring clears the whole ring and no more.
    const auto bytes = sizeof(float) * static_cast<size_t>(std::clamp(used, 0, kLookaheadRing));
    for (auto& lane : s.lanes)
    {
        std::memset(lane.ring, 0, bytes);
        lane.writeIndex = 0;
        lane.maxFilter.clearState();
    }
    s.bandMax.clear();
}

void clearStandardLanes(StandardSlot& s, int used = kLookaheadRing)
{
    const auto bytes = sizeof(float) * static_cast<size_t>(std::clamp(used, 0, kLookaheadRing));
    for (auto& lane : s.lanes)
    {
        std::memset(lane.ring, 0, bytes);
        lane.writeIndex = 0;
        clearSliding(lane.windowMax);
        lane.maxFilter.clearState();
        // With the energies at 0, the next crestRefresh takes a crest of 1 for this lane until new
        // statistics have built up. The attack and release coefficients of the envelope are left
        // alone.
        lane.envelope.level = 0.0f;
        lane.peakEnergy = 0.0f;
        lane.meanEnergy = 0.0f;
        clearDF1State(lane.smoothing);
    }
    s.laneWarmUp = 0;
}

void clearEnhancedLanes(EnhancedSlot& s, int used = kLookaheadRing)
{
    const auto bytes = sizeof(float) * static_cast<size_t>(std::clamp(used, 0, kLookaheadRing));
    for (auto& lane : s.lanes)
    {
        std::memset(lane.ring, 0, bytes);
        lane.writeIndex = 0;
        clearSliding(lane.windowMax);
        clearShortMax(lane.shortMax);
        lane.holdCount = 0;
        lane.heldValue = 0.0f;
        // The averaging ring gets the same bound as the sample ring. Its running sum is zeroed a
        // few lines on, and a sum of 0 is right only for a ring that holds nothing but zeros.
        std::memset(lane.averageRing, 0, bytes);
        lane.averageIndex = 0;
        lane.averageSum = 0.0f;
        lane.level = 0.0f;
    }
    s.laneWarmUp = 0;
}

void clearOnyrSlot(OnyrSlot& s)
{
    clearFront(s.front);
    s.frontMax.clear();
    for (auto& e : s.envelope)
        e.level = 0.0f;
    std::memset(s.detector, 0, sizeof(s.detector));
    s.warmUp = 0;
    for (auto& m : s.maxFilter)
        m.clearState();
    for (auto& f : s.smoothing)
        f.z1 = f.z2 = 0.0f;
    // Called without a count, so the lane rings are cleared in full, whatever laneRingSamples
    // says. clearSlots may therefore set those counts to 0 afterwards.
    clearOnyrLanes(s);
}

void clearStandardSlot(StandardSlot& s)
{
    clearFront(s.front);
    for (auto& e : s.envelope)
        e.level = 0.0f;
    std::memset(s.detector, 0, sizeof(s.detector));
    std::memset(s.peakEnergy, 0, sizeof(s.peakEnergy));
    std::memset(s.meanEnergy, 0, sizeof(s.meanEnergy));
    s.warmUp = 0;
    for (auto& f : s.smoothing)
        clearDF1State(f);
    for (auto& m : s.maxFilter)
        m.clearState();
    clearStandardLanes(s);
}

void clearEnhancedDetectors(EnhancedSlot& s)
{
    // Kept apart from clearEnhancedSlot because refreshDerived clears just this part when the
    // filter length or average size changes. The front end, the warm-up count and the gain level
    // then carry on. Sums and indices are reset along with the ring they describe.
    std::memset(s.averageRing, 0, sizeof(s.averageRing));
    s.averageIndex[0] = s.averageIndex[1] = 0;
    s.averageSum[0] = s.averageSum[1] = 0.0f;
    clearShortMax(s.shortMax[0]);
    clearShortMax(s.shortMax[1]);
    s.holdCount[0] = s.holdCount[1] = 0;
    s.heldValue[0] = s.heldValue[1] = 0.0f;
}

void clearEnhancedSlot(EnhancedSlot& s)
{
    clearFront(s.front);
    s.warmUp = 0;
    clearEnhancedDetectors(s);
    s.level[0] = s.level[1] = 0.0f;
    clearEnhancedLanes(s);
}

/** Crest adaptation of refreshDerived for a channel or lane with running statistics P and M. */
void crestRefresh(EnvelopeState& env, float peak, float mean, double fs, double attackMs, double releaseMs,
                  bool autoAttack, bool autoRelease)
{
    // With a peak energy of 4 and a mean of 1 the crest is 2. An attack of 5 ms and a release of
    // 50 ms then give an attack of 2·5/2 = 5 ms and a release of 2·50/2 - 5 = 45 ms. With no mean
    // energy yet, a crest of 1 gives 10 ms and 90 ms.
    const float crest = mean > 0.0f ? std::sqrt(peak / mean) : 1.0f;
    // A crest of 0 or NaN would make the times below useless. Returning here leaves the fixed time
    // constants, which the callers write just before this call.
    if (!(crest > 0.0f))
        return;
    const double a = 2.0 * attackMs / crest;
    if (autoAttack)
        env.attack = timeConstantValue(fs, std::max(a, 0.05));
    // The automatic release subtracts the automatic attack before its floor, and does so even when
    // the attack itself stays manual.
    if (autoRelease)
        env.release = timeConstantValue(fs, std::max(2.0 * releaseMs / crest - a, 0.05));
}

template <bool fast>
inline float linToDbForm(float x)
{
    // The choice is made at compile time, so the sample loops carry no branch for it. The argument
    // must be above 0, as the logarithm of 0 is minus infinity; the callers floor it at 1e-10,
    // which is -200 dB.
    if constexpr (fast)
        return fastdb::linToDb(x);
    else
        return 20.0f * std::log10(x);
}

template <bool fast>
inline float dbToLinForm(float d)
{
    if constexpr (fast)
        return fastdb::dbToLin(d);
    else
        return std::pow(10.0f, d / 20.0f);
}

/** The 0.5 dB soft knee of the output stage: the ceiling gain for a level S_dB. */
template <bool fast>
inline float kneeGain(float sDb, float cDb)
{
    // The distance from the ceiling in dB picks the case. From -0.25 to 0.25 the curve is
    // quadratic and meets both neighbours: at -0.25 nothing is taken off, and at 0.25 exactly 0.25
    // dB, which lands on the ceiling. A level right at the ceiling loses 0.0625 dB, a gain of
    // about 0.9928.
    const float u = sDb - cDb;
    float yDb = sDb;
    if (2.0f * std::fabs(u) <= 0.5f)
        yDb = sDb - (u + 0.25f) * (u + 0.25f);
    else if (2.0f * u > 0.5f)
        yDb = cDb;
    // Below the knee the difference is exactly 0 dB. The cap at 1 means that rounding in either
    // conversion cannot turn the ceiling into a boost.
    return std::min(dbToLinForm<fast>(yDb - sDb), 1.0f);
}

inline float cachedCeilingDb(float ceiling, float& key, float& cached, bool& valid)
{
    // The logarithm runs only when the ceiling changes. The valid flag is needed as well as the
    // key, because after a reset the stored key may happen to equal the current ceiling while the
    // cached value is no longer to be used.
    if (!valid || key != ceiling)
    {
        // The floor keeps the logarithm defined for a ceiling of 0 or below, which then reads as
        // -200 dB.
        cached = 20.0f * std::log10(std::max(ceiling + 1e-10f, 1e-10f));
        key = ceiling;
        valid = true;
    }
    return cached;
}

/** Two floats in the low lanes, zeros above. */
inline simd::f4 lowPair(const float* p) noexcept
{
    typedef float f2 __attribute__((vector_size(8)));
    f2 pair;
    // Copies exactly eight bytes. Loading a full register here would read past the end of the last
    // row of a two-column array.
    std::memcpy(&pair, p, sizeof pair);
    return __builtin_shufflevector(pair, f2{}, 0, 1, 2, 3);
}

/** What the leveller's level and ceiling step reads for every frame of a call. */
struct LevellerStep
{
    // The first two are the weights of the old value in each recursion, not times. quietBelow is a
    // linear level, whereas ceilingDb is in dB; under quietBelow the knee's gain is known to be 1
    // and the logarithm can be skipped.
    float peakSmoother, release, quietBelow, ceilingDb;
};

/** One channel's level and ceiling step of the exact leveller for the gain target: the level
    gain toward the target, the ceiling's knee on the levelled output, and both gains applied.
    Kept out of line: the calls it may make would otherwise take the registers of the loop of
    both channels side by side. */
[[gnu::noinline]] void levellerChannelStep(float target, const LevellerStep& s, float& levelGain, float& ceilingGain,
                                           float& y, float& v) noexcept
{
    const float q = s.peakSmoother;
    const float c = s.release;
    // The old gain has the weight q, so a value near 1 means a slow approach to the target.
    levelGain = (1.0f - q) * target + q * levelGain;
    // The gain feeds its own next value, so a single infinity or NaN would stay in the recursion
    // for good. Falling back to 1 lets the next frame start anew.
    if (!std::isfinite(levelGain))
        levelGain = 1.0f;
    y *= levelGain;
    const float level = std::max(std::fabs(y) + 1e-10f, 1e-10f);
    const float g = level < s.quietBelow ? 1.0f : kneeGain<false>(linToDbForm<false>(level), s.ceilingDb);
    // The minimum with g makes the gain drop at once and recover slowly. With c = 0.99 and a gain
    // of 1, a g of 0.5 gives 0.5 straight away; when g returns to 1, the next value is 0.01 +
    // 0.99·0.5 = 0.505.
    ceilingGain = std::min((1.0f - c) * g + c * ceilingGain, g);
    y *= ceilingGain;
    // v takes the ceiling's reduction only. The level gain goes into y but not into v, so the gain
    // curve handed to the caller leaves the levelling out.
    v *= std::min(ceilingGain, 1.0f);
}
} // namespace

LimiterCore::LimiterCore()
{
    for (auto& state : simpleState)
        state.dirty = true;
    // softSafetyStage skips its work while the ring length is below 1, so the length is given here
    // as well as in init.
    softSafety.ringLength = SoftSafetyMVP2::kRingCapacity;
    softSafety.smoothedCrestRatio = 1.0f;
    simpleSidechain.envelopeResetPending = true;
}

void LimiterCore::requestReevaluation()
{
    // Mode 4 together with the pending mark stops refreshDerived from choosing the mode by rate.
    // As the mode is not 0, usesMaxFilter is also true for as long as it stands.
    runtime.maxFilterMode = 4;
    runtime.modeChangePending = 1;
    ++runtime.resetGeneration;
}

int32_t LimiterCore::chooseMaxFilterMode(const double* params) const
{
    // The rate is tested before the null check, so a rate above 196000 Hz gives mode 3 even
    // without parameters. 192000 Hz is still below this limit.
    if (sampleRate > 196000.0)
        return 3;
    if (params == nullptr)
        return 0;
    const int t1 = static_cast<int>(params[ONYR_PARAM_typeLimiter1Slot1]);
    const int t2 = static_cast<int>(params[ONYR_PARAM_typeLimiter2Slot1]);
    const bool pass2 = params[ONYR_PARAM_enabledSimpleLimiter2Slot1] != 0.0;
    // The type of pass 2 counts only while that pass is switched on; its stored type alone must
    // not change the mode.
    const bool usesEnhanced = t1 == 3 || (pass2 && t2 == 3);
    const bool usesStandard = t1 == 2 || (pass2 && t2 == 2);
    // Enhanced is tested before Standard. At 96000 Hz with both in use the answer is 1. At 88200
    // Hz Enhanced does not qualify, so the same pair gives 2, and Enhanced alone gives 0.
    if (usesEnhanced && sampleRate >= 96000.0)
        return 1;
    if (sampleRate > 48000.0 && usesStandard)
        return 2;
    return 0;
}

bool LimiterCore::usesMaxFilter(const double* params) const
{
    // Step 4 of refreshDerived configures the filters under the same three conditions. The two
    // tests have to stay alike, or passes would run filters that were not set up with the current
    // length and hold.
    return runtime.maxFilterForced || params[ONYR_PARAM_isOnyrMaxFilter] != 0.0 || runtime.maxFilterMode != 0;
}

void LimiterCore::clearLookaheadLine()
{
    // msToSamples returns at least 1, so a stored 0 makes the next refreshDerived see all eight
    // lengths as changed and restart the warm-ups.
    std::memset(lookaheadSamples, 0, sizeof(lookaheadSamples));
    // Only the part that was ever written since the last clear needs zeroing. noteLookaheadWrites
    // keeps that count, and it may go back to 0 only after the memory has been cleared.
    const auto bytes = sizeof(float) * static_cast<size_t>(std::clamp(line.written, 0, kLookaheadRing));
    std::memset(line.samples[0], 0, bytes);
    std::memset(line.samples[1], 0, bytes);
    line.written = 0;
    line.writePosition = 0;
}

void LimiterCore::markSimpleWindowsForRebuild()
{
    // A stale cursor tells the window search that its queue no longer matches the ring, so it is
    // built again from the samples and not continued. This is needed whenever samples were written
    // or positions moved without the search taking part.
    for (auto& cursor : windowCursor)
        cursor = kStaleCursor;
}

void LimiterCore::clearSimpleState(SimpleLimiterState& state)
{
    // The coefficients are zeroed too, which is why the state must be left dirty: they have to be
    // derived again before the next sample uses them.
    state.attackCoef = 0.0;
    state.releaseCoef = 0.0;
    state.gainDbLeft = 0.0;
    state.gainDbRight = 0.0;
    state.initialised = false;
    state.dirty = true;
}

void LimiterCore::clearSlots()
{
    for (auto& s : onyrSlot)
        clearOnyrSlot(s);
    for (auto& s : standardSlot)
        clearStandardSlot(s);
    for (auto& s : enhancedSlot)
        clearEnhancedSlot(s);
    std::memset(simpleLaneBank.ring, 0, sizeof(simpleLaneBank.ring));
    std::memset(simpleLaneBank.position, 0, sizeof(simpleLaneBank.position));
    for (auto& q : simpleLaneBank.windowMax)
        clearSliding(q);
    clearSliding(simpleWindow[0]);
    clearSliding(simpleWindow[1]);
    // The counts can go to 0 because the rings above were cleared over their full length, not just
    // up to these counts.
    std::fill(std::begin(laneRingSamples), std::end(laneRingSamples), 0);
}

void LimiterCore::clearLevellerRuntime()
{
    for (int c = 0; c < 2; ++c)
    {
        leveller.followerA[c] = 0.0f;
        leveller.followerB[c] = 0.0f;
        // Gains restart at 1, which changes nothing, and the followers at 0. The settings and the
        // ready flag stay. The kept ratio gains can stay as well, since they depend on the ratio
        // and the gain range and not on past audio.
        leveller.levelGain[c] = 1.0f;
        leveller.ceilingGain[c] = 1.0f;
    }
    leveller.ceilingCacheValid = false;
    softSafety.clearRuntime();
    softSafety.ceilingCacheValid = false;
}

void LimiterCore::clearFullBandMaxFilters()
{
    // Covers the full-band filters of both slots only. The band lanes have filters of their own,
    // which resetLocalDspRuntimeState clears separately.
    for (auto& s : onyrSlot)
        for (auto& m : s.maxFilter)
            m.clearState();
    for (auto& s : standardSlot)
        for (auto& m : s.maxFilter)
            m.clearState();
}

void LimiterCore::configureOnyrMaxFilters(int length, int hold)
{
    // Despite the name, the Standard slots are set here as well. Only the lanes of slot 0 follow
    // below, because the four-band path exists for pass 1 alone.
    for (auto& s : onyrSlot)
        for (auto& m : s.maxFilter)
            m.configure(length, hold);
    for (auto& s : standardSlot)
        for (auto& m : s.maxFilter)
            m.configure(length, hold);
    for (auto& lane : onyrSlot[0].lanes)
        lane.maxFilter.configure(length, hold);
    for (auto& lane : standardSlot[0].lanes)
        lane.maxFilter.configure(length, hold);
}

void LimiterCore::clearMultibandLanes()
{
    // laneRingSamples is indexed by pass type: 0 Onyr, 1 Simple, 2 Standard, 3 Enhanced.
    // processNormalImpl counts up the entry of the type it runs, so a clear costs only as much as
    // was written. The counts are read here and must not be reset before all four clears are done.
    clearOnyrLanes(onyrSlot[0], laneRingSamples[0]);
    clearStandardLanes(standardSlot[0], laneRingSamples[2]);
    clearEnhancedLanes(enhancedSlot[0], laneRingSamples[3]);
    const auto simpleBytes = sizeof(float) * static_cast<size_t>(std::clamp(laneRingSamples[1], 0, kLookaheadRing));
    for (auto& ring : simpleLaneBank.ring)
        std::memset(ring, 0, simpleBytes);
    std::fill(std::begin(laneRingSamples), std::end(laneRingSamples), 0);
    std::memset(simpleLaneBank.position, 0, sizeof(simpleLaneBank.position));
    for (auto& q : simpleLaneBank.windowMax)
        clearSliding(q);
    // Cursors 2 to 9 belong to the eight Simple lanes. Cursors 0 and 1 serve the full-band window
    // over the delay line, which this clear does not touch.
    for (int k = 2; k < 10; ++k)
        windowCursor[k] = kStaleCursor;
}

MultibandTiming LimiterCore::simpleSidechainTiming(const double* params) const
{
    // Reads the parameters without a null check, so the callers make that test. The sidechain
    // follows the Simple pass's times even while another type is selected.
    return deriveMultibandTiming(static_cast<float>(params[ONYR_PARAM_attackSimpleLimiter1Slot1]),
                                 static_cast<float>(params[ONYR_PARAM_releaseSimpleLimiter1Slot1]), params);
}

void LimiterCore::init(double rate, int block, const double* params)
{
    maxBlockSize = block;
    // A block of 512 at 48000 Hz gives 512 + 960 = 1472. releaseResources stores this in the
    // Enhanced caches, so the next refreshDerived finds a difference from the current settings and
    // clears the detectors, provided a setting does not equal this very number.
    staleSettingMarker = block + static_cast<int32_t>(rate * 0.02);
    sampleCounter = 0;
    // Has to be set before the end of this method, as resetSimpleMultibandSidechainState reads the
    // member and not the argument.
    sampleRate = rate;

    clearLookaheadLine();
    markSimpleWindowsForRebuild();
    // -2 means that no pass has run yet, so the first block replays nothing. -1, in contrast,
    // means that samples went through the line unseen by the full-band passes.
    lastFullBandPass = -2;

    clearSlots();
    for (auto& s : onyrSlot)
        for (auto& m : s.maxFilter)
            m.configure(20, 10);
    for (auto& s : standardSlot)
        for (auto& m : s.maxFilter)
            m.configure(20, 10);

    for (auto& state : simpleState)
        clearSimpleState(state);

    leveller = ClassicLeveller{};
    // Without this mark classicLevellerBlock would leave the audio as it is and scale only the
    // gain curve.
    leveller.ready = true;

    // Back to the starting settings, field by field (prepare also runs on a core whose parameters
    // have moved them); the in-processor chain gives the same values to its own stage type.
    auto& ss = softSafety;
    ss.window = SoftSafetyStart::window;
    ss.overlap = SoftSafetyStart::overlap;
    ss.hop = SoftSafetyStart::hop;
    ss.rmsSmoother = ss.peakSmoother = SoftSafetyStart::smoother;
    ss.minGainDb = SoftSafetyStart::minGainDb;
    ss.maxGainDb = SoftSafetyStart::maxGainDb;
    ss.ceiling = SoftSafetyStart::ceiling;
    ss.limiterRelease = SoftSafetyStart::limiterRelease;
    ss.crestComp = SoftSafetyStart::crestCompensation;
    ss.crestBias = SoftSafetyStart::crestBias;
    ss.crestExponent = SoftSafetyStart::exploitAmount;
    ss.deadbandDb = SoftSafetyStart::deadbandDb;
    ss.holdMs = SoftSafetyStart::holdMs;
    ss.holdSamples = SoftSafetyStart::holdSamples;
    ss.referenceMode = 0; // the engine's leveller compares with the input
    ss.sampleRate = rate;
    ss.ringLength = SoftSafetyMVP2::kRingCapacity;
    ss.clearRuntime();
    // The level gain may move by this much per sample, so the limit is 24 dB per second at
    // whatever rate. At 48000 Hz that is 0.0005 dB per sample.
    ss.maxStepDb = static_cast<float>(24.0 / rate);
    ss.ready = true;
    ss.ceilingCacheValid = false;

    for (auto& xo : crossover)
    {
        xo.clearState();
        xo.sampleRate = rate;
        xo.applyCoefficientUpdateNow();
        xo.frequency[0] = 160.0f;
        xo.frequency[1] = 800.0f;
        xo.frequency[2] = 4000.0f;
        // The immediate update above ran before the new band edges were stored, so the
        // coefficients have to be marked for another one.
        xo.coefficientsDirty = true;
    }

    multiband = MultibandCache{};
    // After clearSlots the written counts are all 0, so no ring memory is cleared twice here. What
    // this call does is reset positions, queues and the lanes' cursors.
    clearMultibandLanes();
    const float omega = kStandardDefaultSmoothOmega;
    for (auto& lane : standardSlot[0].lanes)
    {
        standardLowPass(lane.smoothing, rate, omega);
        lane.maxFilter.configure(64, 48);
        if (params != nullptr)
        {
            timeConstant(lane.envelope.attack, rate, params[ONYR_PARAM_standardAttackL1S1]);
            timeConstant(lane.envelope.release, rate, params[ONYR_PARAM_standardReleaseL1S1]);
        }
    }

    if (params != nullptr)
    {
        const auto length = static_cast<int32_t>(params[ONYR_PARAM_enhancedMaxFilterLengthL1S1]);
        const auto size = static_cast<int32_t>(params[ONYR_PARAM_enhancedRunningAvgSizeL1S1]);
        // Storing the current settings as already seen keeps the first refreshDerived from taking
        // them for a change and clearing slot 0 and its lanes once more.
        enhancedSlot[0].cachedLength = length;
        enhancedSlot[0].cachedAverageSize = size;
        enhancedLaneCache[0] = length;
        enhancedLaneCache[1] = size;
        resetSimpleMultibandSidechainState(simpleSidechainTiming(params));
    }
    driveReadout = DriveReductionReadout{};
}

void LimiterCore::refreshDerived(const double* params)
{
    if (params == nullptr)
        return;
    // The steps depend on their order. The rate mode comes first because step 4 counts any mode
    // other than 0 as the max filter being in use, and the two pass types of step 5 decide which
    // of steps 6 to 9 run.
    const double* P = params;
    const double fs = sampleRate;

    // 1. Rate mode.
    if (!(runtime.maxFilterMode == 4 && runtime.modeChangePending != 0))
        runtime.maxFilterMode = chooseMaxFilterMode(P);

    // 2. Look-ahead lengths.
    const int32_t lengths[8] = {
        msToSamples(fs, P[ONYR_PARAM_lookaheadLimiter1Slot1]),
        msToSamples(fs, P[ONYR_PARAM_lookaheadLimiter2Slot1]),
        msToSamples(fs, runtime.forceSimplePass ? 0.0 : P[ONYR_PARAM_lookaheadSimpleLimiter1Slot1]),
        msToSamples(fs, P[ONYR_PARAM_lookaheadSimpleLimiter2Slot1]),
        msToSamples(fs, P[ONYR_PARAM_standardLookaheadL1S1]),
        msToSamples(fs, P[ONYR_PARAM_standardLookaheadL2S1]),
        msToSamples(fs, P[ONYR_PARAM_enhancedLookaheadL1S1]),
        msToSamples(fs, P[ONYR_PARAM_enhancedLookaheadL2S1]),
    };
    // The order of the lengths must match the enumerators below. A length that did not change is
    // skipped, so a warm-up under way is not restarted by an unrelated parameter change. The
    // Simple entries have no warm-up to reset and fall to the default.
    for (int k = 0; k < 8; ++k)
    {
        if (lengths[k] == lookaheadSamples[k])
            continue;
        lookaheadSamples[k] = lengths[k];
        switch (k)
        {
            case kOnyr1: onyrSlot[0].warmUp = 0; break;
            case kOnyr2: onyrSlot[1].warmUp = 0; break;
            case kStandard1: standardSlot[0].warmUp = 0; break;
            case kStandard2: standardSlot[1].warmUp = 0; break;
            case kEnhanced1: enhancedSlot[0].warmUp = 0; break;
            case kEnhanced2: enhancedSlot[1].warmUp = 0; break;
            default: break;
        }
    }

    // 3. Safety limiter coefficients.
    auto& safety = simpleState[2];
    if (safety.dirty)
    {
        safety.attackCoef = riseConstant(fs, P[ONYR_PARAM_safety_attack]);
        safety.releaseCoef = riseConstant(fs, P[ONYR_PARAM_safety_release]);
        safety.dirty = false;
    }

    // 4. Onyr max filter.
    const int L = std::clamp(static_cast<int>(std::clamp(P[ONYR_PARAM_onyrMaxFilterBufferLength], -1.0e6, 1.0e6)), 1,
                             kMaxFilterCapacity);
    // Bounded as a double first, because converting a value outside the range of int is undefined.
    // The hold is then at least 1, and the length above lies between 1 and the filter's capacity.
    const int H = std::max(1, static_cast<int>(std::clamp(P[ONYR_PARAM_onyrMaxFilterHoldSamples], -1.0e6, 1.0e6)));
    const bool maxFilter =
        runtime.maxFilterForced || P[ONYR_PARAM_isOnyrMaxFilter] != 0.0 || runtime.maxFilterMode != 0;
    if (maxFilter)
        configureOnyrMaxFilters(L, H);

    // 5. Algorithms of the two passes.
    int a = 0;
    if (runtime.forceSimplePass)
        a = 1;
    else
    {
        const int t = static_cast<int>(P[ONYR_PARAM_typeLimiter1Slot1]);
        // A type outside 1 to 3 falls back to Onyr, the same rule as in passOneLookahead. The two
        // must agree, or coefficients would be prepared for one type while another runs.
        a = (t >= 1 && t <= 3) ? t : 0;
    }
    const int t2 = static_cast<int>(P[ONYR_PARAM_typeLimiter2Slot1]);
    const int b = (t2 >= 0 && t2 <= 3) ? t2 : 0;

    // 6. Onyr pass 1.
    if (a == 0)
    {
        auto& s = onyrSlot[0];
        for (auto& env : s.envelope)
        {
            timeConstant(env.attack, fs, P[ONYR_PARAM_attackLimiter1Slot1]);
            timeConstant(env.release, fs, P[ONYR_PARAM_releaseLimiter1Slot1]);
        }
        // onyrLowPass also empties the filter's history, so it runs only where the smoothing is in
        // use.
        if (P[ONYR_PARAM_maxFilterEnableLimiter1Slot1] != 0.0)
            for (auto& f : s.smoothing)
                onyrLowPass(f, fs, P[ONYR_PARAM_maxFilterCutoffLimiter1Slot1],
                            P[ONYR_PARAM_maxFilterSlopeLimiter1Slot1]);
    }

    // 7. Onyr pass 2.
    if (b == 0)
    {
        auto& s = onyrSlot[1];
        for (int c = 0; c < 2; ++c)
        {
            timeConstant(s.envelope[c].attack, fs, P[ONYR_PARAM_attackLimiter2Slot1]);
            timeConstant(s.envelope[c].release, fs, P[ONYR_PARAM_releaseLimiter2Slot1]);
        }
        if (P[ONYR_PARAM_maxFilterEnableLimiter2Slot1] != 0.0)
            for (int c = 0; c < 2; ++c)
                onyrLowPass(s.smoothing[c], fs, P[ONYR_PARAM_maxFilterCutoffLimiter2Slot1],
                            P[ONYR_PARAM_maxFilterSlopeLimiter2Slot1]);
    }

    // 8. Standard pass 1 with its lanes.
    if (a == 2)
    {
        auto& s = standardSlot[0];
        const double A = P[ONYR_PARAM_standardAttackL1S1];
        const double R = P[ONYR_PARAM_standardReleaseL1S1];
        const bool autoA = P[ONYR_PARAM_standardAutoEnvEnabledL1S1] != 0.0;
        const bool autoR = P[ONYR_PARAM_standardAutoReleaseEnabledL1S1] != 0.0;
        for (int c = 0; c < 2; ++c)
        {
            timeConstant(s.envelope[c].attack, fs, A);
            timeConstant(s.envelope[c].release, fs, R);
            // Comes after the two fixed time constants because it overwrites only the automatic
            // ones, using the energies gathered while the audio ran. With both automatic switches
            // off it changes nothing.
            crestRefresh(s.envelope[c], s.peakEnergy[c], s.meanEnergy[c], fs, A, R, autoA, autoR);
        }
        const bool perBand = P[ONYR_PARAM_attackReleaseScaleNew] != 0.0;
        const MultibandTiming timing = deriveMultibandTiming(static_cast<float>(A), static_cast<float>(R), P);
        const double sa = std::clamp(P[ONYR_PARAM_freq_attack_scale], 0.0, 1.0);
        const double sr = std::clamp(P[ONYR_PARAM_freq_release_scale], 0.0, 1.0);
        for (int j = 0; j < 8; ++j)
        {
            auto& lane = s.lanes[j];
            double la = A;
            double lr = R;
            if (perBand)
            {
                // Two lanes share a band, one for each channel, so lanes 0 and 1 take scale 0 and
                // lanes 6 and 7 take scale 3.
                const double scale = timing.bandScale[j / 2];
                // The amount blends between no scaling at 0 and the full band scale at 1. A scale
                // of 3 with an amount of 0.5 divides by 2, so the attack halves. The floor of 0.1
                // limits the lengthening to ten times and keeps the divisor above 0.
                la = A / std::max(1.0 + (scale - 1.0) * sa, 0.1);
                lr = R / std::max(1.0 + (scale - 1.0) * sr, 0.1);
            }
            timeConstant(lane.envelope.attack, fs, la);
            timeConstant(lane.envelope.release, fs, lr);
            crestRefresh(lane.envelope, lane.peakEnergy, lane.meanEnergy, fs, la, lr, autoA, autoR);
        }
        const float omega = standardSmoothOmega(P[ONYR_PARAM_standardSmoothAmountL1S1]);
        for (auto& f : s.smoothing)
            standardLowPass(f, fs, omega);
        for (auto& lane : s.lanes)
            standardLowPass(lane.smoothing, fs, omega);
        // Done here whatever step 4 decided, so a Standard pass has its filters sized to the
        // current length and hold even while the max filter is not in use.
        for (auto& m : s.maxFilter)
            m.configure(L, H);
        for (auto& lane : s.lanes)
            lane.maxFilter.configure(L, H);
    }

    // 9. Standard pass 2.
    if (b == 2)
    {
        // Pass 2 is full band only, so there are no lanes to set here and no band scales to apply.
        auto& s = standardSlot[1];
        const double A = P[ONYR_PARAM_standardAttackL2S1];
        const double R = P[ONYR_PARAM_standardReleaseL2S1];
        const bool autoA = P[ONYR_PARAM_standardAutoEnvEnabledL2S1] != 0.0;
        const bool autoR = P[ONYR_PARAM_standardAutoReleaseEnabledL2S1] != 0.0;
        for (int c = 0; c < 2; ++c)
        {
            timeConstant(s.envelope[c].attack, fs, A);
            timeConstant(s.envelope[c].release, fs, R);
            crestRefresh(s.envelope[c], s.peakEnergy[c], s.meanEnergy[c], fs, A, R, autoA, autoR);
        }
        const float omega = standardSmoothOmega(P[ONYR_PARAM_standardSmoothAmountL2S1]);
        for (auto& f : s.smoothing)
            standardLowPass(f, fs, omega);
        for (auto& m : s.maxFilter)
            m.configure(L, H);
    }

    // 10. Simple states follow their times at the next sample.
    for (auto& state : simpleState)
        state.dirty = true;
    simpleSidechain.envelopeResetPending = true;

    // 11. Four-band path.
    if (P[ONYR_PARAM_tone] != 0.0)
    {
        for (auto& xo : crossover)
        {
            xo.coefficientsDirty = true;
            xo.resetPending = true;
        }
        // A request made while the tone parameter is 0 stays set until the four-band path is
        // switched on, and is then served once. The lanes therefore begin without audio from the
        // last time they ran.
        if (multiband.multibandResetRequest)
        {
            multiband.multibandResetRequest = false;
            clearMultibandLanes();
        }
    }

    // 12. Classic leveller settings.
    leveller.rmsSmoother = static_cast<float>(P[ONYR_PARAM_outputRmsSmoother]);
    leveller.peakSmoother = static_cast<float>(P[ONYR_PARAM_outputPeakSmoother]);
    leveller.minGainDb = static_cast<float>(P[ONYR_PARAM_outMinGainDb]);
    leveller.maxGainDb = static_cast<float>(P[ONYR_PARAM_outMaxGainDb]);
    leveller.release = static_cast<float>(P[ONYR_PARAM_outputLimiterRelease]);
    leveller.crestComp = static_cast<float>(P[ONYR_PARAM_outCrestComp]);
    leveller.blockSize = static_cast<int32_t>(P[ONYR_PARAM_outputBlockSize]);
    leveller.overlap = static_cast<int32_t>(P[ONYR_PARAM_outputOverlap]);

    // 13. Soft-safety settings.
    auto& ss = softSafety;
    ss.window = std::max(1, static_cast<int32_t>(P[ONYR_PARAM_outputBlockSize]));
    ss.overlap = std::max(0, static_cast<int32_t>(P[ONYR_PARAM_outputOverlap]));
    // The hop is the number of samples between two analyses: a window of 1024 with an overlap of
    // 768 gives 256. An overlap as long as the window or longer would give 0 or less, so it is
    // raised to 1, which means an analysis on each sample.
    ss.hop = std::max(1, ss.window - ss.overlap);
    ss.rmsSmoother = static_cast<float>(P[ONYR_PARAM_softSafetyRmsSmootherMVP2]);
    ss.peakSmoother = static_cast<float>(P[ONYR_PARAM_softSafetyPeakSmootherMVP2]);
    ss.minGainDb = static_cast<float>(P[ONYR_PARAM_outMinGainDb]);
    ss.maxGainDb = static_cast<float>(P[ONYR_PARAM_outMaxGainDb]);
    // This is the weight of the old gain in a recursion, so it has to stay within 0 and 1; beyond
    // 1 the recursion would grow.
    ss.limiterRelease = std::clamp(static_cast<float>(P[ONYR_PARAM_softSafetyLimiterReleaseMVP2]), 0.0f, 1.0f);
    ss.crestComp = static_cast<float>(P[ONYR_PARAM_outCrestComp]);
    ss.crestBias = static_cast<float>(P[ONYR_PARAM_softSafetyCrestBias]);
    ss.crestExponent = static_cast<float>(P[ONYR_PARAM_softSafetyExploitAmount]);
    ss.deadbandDb = std::max(0.0f, static_cast<float>(P[ONYR_PARAM_softSafetyDeadband]));
    ss.holdMs = std::max(0.0f, static_cast<float>(P[ONYR_PARAM_softSafetyHoldMs]));
    ss.holdSamples = static_cast<int32_t>(0.001 * ss.holdMs * fs);
    ss.referenceMode = std::clamp(static_cast<int32_t>(P[ONYR_PARAM_softSafetyReferenceMode]), 0, 2);

    // 14. Enhanced setting caches.
    const int32_t pairs[2][2] = {
        {static_cast<int32_t>(P[ONYR_PARAM_enhancedMaxFilterLengthL1S1]),
         static_cast<int32_t>(P[ONYR_PARAM_enhancedRunningAvgSizeL1S1])},
        {static_cast<int32_t>(P[ONYR_PARAM_enhancedMaxFilterLengthL2S1]),
         static_cast<int32_t>(P[ONYR_PARAM_enhancedRunningAvgSizeL2S1])},
    };
    for (int k = 0; k < 2; ++k)
    {
        auto& s = enhancedSlot[k];
        // Length and average size decide how the stored detector samples are to be read. What was
        // gathered under the old pair is cleared, while the front end and gain level carry on.
        if (s.cachedLength != pairs[k][0] || s.cachedAverageSize != pairs[k][1])
        {
            s.cachedLength = pairs[k][0];
            s.cachedAverageSize = pairs[k][1];
            clearEnhancedDetectors(s);
        }
    }
    // The lanes have a cache of their own, as their clear is separate from that of the slot's
    // full-band detectors. They follow the settings of pass 1.
    if (enhancedLaneCache[0] != pairs[0][0] || enhancedLaneCache[1] != pairs[0][1])
    {
        enhancedLaneCache[0] = pairs[0][0];
        enhancedLaneCache[1] = pairs[0][1];
        clearEnhancedLanes(enhancedSlot[0], laneRingSamples[3]);
        // Reset after the clear, which still needs the old count to know how much of the rings to
        // empty.
        laneRingSamples[3] = 0;
    }
}

void LimiterCore::onParamSideEffects(int row, double value, const double* params, bool initialValue)
{
    // Hides the member of the same name inside this method. While starting values are being loaded
    // no re-evaluation is requested, but the other effects of a row still take place.
    auto requestReevaluation = [this, initialValue] {
        if (!initialValue)
            LimiterCore::requestReevaluation();
    };
    switch (row)
    {
        case ONYR_PARAM_tone:
            // Only noted here; refreshDerived carries it out, and clears the lanes, once the
            // four-band path is on.
            multiband.multibandResetRequest = true;
            // Only switching on asks for a re-evaluation. Switching off still marks the crossovers
            // and resets the sidechain below.
            if (value > 0.5)
                requestReevaluation();
            for (auto& xo : crossover)
            {
                xo.coefficientsDirty = true;
                xo.resetPending = true;
            }
            if (params != nullptr)
                resetSimpleMultibandSidechainState(simpleSidechainTiming(params));
            break;
        case ONYR_PARAM_typeLimiter1Slot1:
            multiband.multibandResetRequest = true;
            requestReevaluation();
            break;
        case ONYR_PARAM_typeLimiter2Slot1: requestReevaluation(); break;
        case ONYR_PARAM_safety_enabled:
            if (value > 0.5)
                requestReevaluation();
            clearSimpleState(simpleState[2]);
            // clearSimpleState leaves the state marked as not started. Setting the mark again
            // makes the safety limiter count as running, with both gains at 0 dB.
            simpleState[2].initialised = true;
            break;
        case ONYR_PARAM_safety_attack:
        case ONYR_PARAM_safety_release:
        case ONYR_PARAM_safety_knee: simpleState[2].dirty = true; break;
        case ONYR_PARAM_outputLevelingEnabled:
            if (value > 0.5)
                requestReevaluation();
            break;
        case ONYR_PARAM_enabledSimpleLimiter2Slot1:
            // A re-evaluation already pending keeps its mode 4, as in refreshDerived. Otherwise
            // the mode is chosen again at once, because a second pass joining or leaving can
            // change which types are in use.
            if (!(runtime.maxFilterMode == 4 && runtime.modeChangePending != 0))
                runtime.maxFilterMode = chooseMaxFilterMode(params);
            if (value > 0.5)
                requestReevaluation();
            break;
        case ONYR_PARAM_onyrMaxFilterBufferLength:
        // A different length or hold makes the filters' stored history meaningless, so it is
        // dropped here; the new sizes themselves come with refreshDerived.
        case ONYR_PARAM_onyrMaxFilterHoldSamples: clearFullBandMaxFilters(); break;
        default: break;
    }
}

void LimiterCore::releaseResources(bool keepSafetyState, const double* params)
{
    if (params != nullptr)
        resetSimpleMultibandSidechainState(simpleSidechainTiming(params));
    for (auto& xo : crossover)
    {
        xo.coefficientsDirty = true;
        xo.resetPending = true;
    }
    clearSlots();
    markSimpleWindowsForRebuild();
    lastFullBandPass = -2;
    clearSimpleState(simpleState[1]);
    // The caller can carry the safety limiter's gain across a release. The counter moves only when
    // the state really was cleared.
    if (!keepSafetyState)
    {
        clearSimpleState(simpleState[2]);
        ++safetyResets;
    }
    for (auto& s : enhancedSlot)
    {
        // Replaces the cached settings by the marker from init, so that refreshDerived sees a
        // change even if the parameters are the same as before.
        s.cachedLength = staleSettingMarker;
        s.cachedAverageSize = staleSettingMarker;
    }
    enhancedLaneCache[0] = staleSettingMarker;
    enhancedLaneCache[1] = staleSettingMarker;
    clearLevellerRuntime();
    // The zeros make the next refreshDerived treat all eight look-ahead lengths as new.
    std::memset(lookaheadSamples, 0, sizeof(lookaheadSamples));
}

void LimiterCore::resetLocalDspRuntimeState()
{
    // The positions below jump back to 0, so a window queue built against the old positions would
    // no longer fit its ring.
    markSimpleWindowsForRebuild();
    line.writePosition = 0;
    // Only positions are rewound. The samples in these rings remain, as does the audio in the
    // delay line, which is what sets this apart from clearSlots.
    for (auto& s : onyrSlot)
        s.front.writeIndex[0] = s.front.writeIndex[1] = 0;
    for (auto& s : standardSlot)
        s.front.writeIndex[0] = s.front.writeIndex[1] = 0;
    for (auto& s : enhancedSlot)
        s.front.writeIndex[0] = s.front.writeIndex[1] = 0;
    for (auto& lane : onyrSlot[0].lanes)
        lane.writeIndex = 0;
    for (auto& lane : standardSlot[0].lanes)
        lane.writeIndex = 0;
    for (auto& lane : enhancedSlot[0].lanes)
        lane.writeIndex = 0;
    std::memset(simpleLaneBank.position, 0, sizeof(simpleLaneBank.position));
    clearFullBandMaxFilters();
    for (auto& lane : onyrSlot[0].lanes)
        lane.maxFilter.clearState();
    for (auto& lane : standardSlot[0].lanes)
        lane.maxFilter.clearState();
    for (auto& xo : crossover)
    {
        xo.coefficientsDirty = true;
        xo.resetPending = true;
    }
    requestReevaluation();
}

float LimiterCore::simpleWindowMax(SlidingMax<kSlidingWindow>& queue, uint64_t& cursor, const float* ring, int index,
                                   int window) noexcept
{
    // The cursor is checked against sampleCounter, so this result is right only if the counter has
    // advanced with each sample written to the line.
    return onyr::simpleWindowMax(queue, cursor, sampleCounter, ring, index, window);
}

void LimiterCore::updateMultibandCacheRealtime(float passThreshold, float driveGain, float toneBalance, int kind,
                                               bool useMath, float driveReductionScale, const double* params) noexcept
{
    updateMultibandCache(multiband, driveReadout, passThreshold, driveGain, toneBalance, kind, useMath,
                         driveReductionScale, params);
}

void LimiterCore::prepareMultibandInputs(MBInputs& out, const float* lr, float fallbackThreshold, bool enabled,
                                         int kind) noexcept
{
    onyr::prepareMultibandInputs(multiband, crossover, out, lr, fallbackThreshold, enabled, kind);
}

void LimiterCore::reconstructMultibandOutput(const float* lr, const MBPassResult& result, float toneBalance,
                                             float frequencyResponse, float freqPower, int method, float* gainOut,
                                             float* out) noexcept
{
    onyr::reconstructMultibandOutput(multiband, lr, result, toneBalance, frequencyResponse, freqPower, method, gainOut,
                                     out);
}

void LimiterCore::resetSimpleMultibandSidechainState(const MultibandTiming& timing) noexcept
{
    resetSimpleMultibandSidechain(simpleSidechain, timing, sampleRate);
}

// Handles one stereo frame. y is levelled and limited in place, ref is the signal it is compared
// with, and v is the gain curve, which takes the ceiling's share but not the level gain.
template <bool fast>
void LimiterCore::softSafetyStage(float* y, const float* ref, float* v) noexcept
{
    auto& ss = softSafety;
    if (!ss.ready || ss.ringLength < 1)
    {
        // While the stage is not ready the audio passes unchanged, but the last ceiling gain still
        // goes into the curve, capped at 1.
        v[0] *= std::min(ss.ceilingGain[0], 1.0f);
        v[1] *= std::min(ss.ceilingGain[1], 1.0f);
        return;
    }
    const int length = std::min(ss.ringLength, SoftSafetyMVP2::kRingCapacity);
    int pos = ss.writePos;
    // A position outside the ring restarts at 0, so the four writes below stay in bounds even
    // after the ring length has been changed.
    if (pos < 0 || pos >= length)
        pos = 0;
    // Rings 0 and 1 hold the reference, 2 and 3 the signal before this stage's own gain. They are
    // written before the analysis, so its window includes the current frame.
    ss.ring[0][pos] = ref[0];
    ss.ring[1][pos] = ref[1];
    ss.ring[2][pos] = y[0];
    ss.ring[3][pos] = y[1];
    ss.writePos = pos + 1 < length ? pos + 1 : (pos + 1) % length;
    if (++ss.sampleCount >= ss.hop)
    {
        ss.sampleCount = 0;
        ss.performAnalysis();
    }

    // The gain walks toward the analysed target by at most maxStepDb per sample: at 48000 Hz a
    // change of 1 dB takes 2000 samples. Once the rest is smaller than a step it lands exactly on
    // the target, so it does not swing around it.
    const float diff = ss.targetGainDb - ss.currentGainDb;
    if (std::fabs(diff) > ss.maxStepDb)
        ss.currentGainDb += diff > 0.0f ? ss.maxStepDb : -ss.maxStepDb;
    else
        ss.currentGainDb = ss.targetGainDb;
    const float level = dbToLinForm<fast>(ss.currentGainDb);
    y[0] *= level;
    y[1] *= level;

    // The louder channel sets the ceiling gain for both, so the limiting itself does not shift the
    // balance between them.
    const float s = std::max(std::fabs(y[0]), std::fabs(y[1]));
    const float sDb = linToDbForm<fast>(std::max(s + 1e-10f, 1e-10f));
    const float cDb = cachedCeilingDb(ss.ceiling, ss.cachedCeilingKey, ss.cachedCeilingDb, ss.ceilingCacheValid);
    const float g = kneeGain<fast>(sDb, cDb);
    const float c = ss.limiterRelease;
    for (int ch = 0; ch < 2; ++ch)
    {
        // Drops to g at once and returns at the pace of c, which weighs the old gain. The result
        // stays at or below g, so a peak is caught on its own sample.
        ss.ceilingGain[ch] = std::min(c * ss.ceilingGain[ch] + (1.0f - c) * g, g);
        y[ch] *= ss.ceilingGain[ch];
        v[ch] *= std::min(ss.ceilingGain[ch], 1.0f);
    }
}

namespace
{
/** The exact classic leveller with both channels side by side, each lane in the order of the
    per-channel form: the followers of both channels (four lanes: the processed levels, then the
    references) and their ratios for a run of frames, then each channel's ratio gains (the kept
    gain for a ratio the same as the last), then the level and ceiling gains frame by frame. A
    frame whose levelled output is under the ceiling's knee on both channels takes the short
    form, which calls nothing; any other frame runs each channel's full step. The gain range is
    settled and the ceiling's dB value and quiet bound known (ceilingDb). */
void classicLevellerPair(ClassicLeveller& lv, float* const* y, const float* const* d, float inputGain, float* const* v,
                         int count, float ceilingDb) noexcept
{
    using simd::f4;
    constexpr int kRun = 64;
    const float lo = lv.ratioLow;
    const float hi = lv.ratioHigh;
    const float k = lv.rmsSmoother;
    const f4 followerOld = simd::splat(k);
    const f4 followerNew = simd::splat(1.0f - k);
    const f4 tiny = simd::splat(1e-10f);
    const f4 one = simd::splat(1.0f);
    const f4 crest = simd::splat(lv.crestComp);
    const f4 inputGains = simd::splat(inputGain);
    const f4 levelOld = simd::splat(lv.peakSmoother);
    const f4 levelNew = simd::splat(1.0f - lv.peakSmoother);
    const f4 ceilingOld = simd::splat(lv.release);
    const f4 ceilingNew = simd::splat(1.0f - lv.release);
    const f4 quietBelow = simd::splat(lv.quietBelow);
    const f4 infinity = simd::splat(std::numeric_limits<float>::infinity());
    typedef int s4 __attribute__((vector_size(16)));
    const LevellerStep step{lv.peakSmoother, lv.release, lv.quietBelow, ceilingDb};
    // Lanes: followerB of channels 0 and 1, then followerA of channels 0 and 1.
    f4 followers = {lv.followerB[0], lv.followerB[1], lv.followerA[0], lv.followerA[1]};
    f4 levelGain = {lv.levelGain[0], lv.levelGain[1], 0.0f, 0.0f};
    f4 ceilingGain = {lv.ceilingGain[0], lv.ceilingGain[1], 0.0f, 0.0f};
    constexpr int kKept = ClassicLeveller::kKeptRatios;
    // The lookup compares one register of keys, and the mask of valid entries is cut to four bits.
    // Both would have to change along with this number.
    static_assert(kKept == 4, "the kept ratios of a channel fill one register");
    // The kept ratios as bits (a NaN ratio matches its own bits only), those of a gain range or
    // form no longer in force dropped.
    uint32_t keptKeys[2][kKept];
    std::memcpy(keptKeys, lv.keptRatio, sizeof keptKeys);
    // Bit e says that entry e holds a ratio: three kept ones give binary 111. Entries fill from 0
    // upward, so a plain count is enough to rebuild the mask.
    int keptValid[2] = {lv.ratioGainKnown ? (1 << lv.keptRatios[0]) - 1 : 0,
                        lv.ratioGainKnown ? (1 << lv.keptRatios[1]) - 1 : 0};
    float* const y0 = y[0];
    float* const y1 = y[1];
    float* const v0 = v[0];
    float* const v1 = v[1];
    for (int done = 0; done < count; done += kRun)
    {
        const int n = std::min(kRun, count - done);
        // The followers and their ratio for the run (they read the incoming levels only).
        float ratio[kRun][2];
        auto follow = [&](f4 frame, float* out) noexcept {
            const f4 in = simd::absLanes(frame);
            followers = followerNew * in + followerOld * followers;
            // p is close to 1 for a signal and 0 for silence. The second division lowers it
            // further only for levels near 1e-10.
            f4 p = in / (in + tiny);
            p = p / (p + tiny);
            const f4 a = __builtin_shufflevector(followers, followers, 2, 3, 2, 3);
            // The reference follower over the processed one: a processed signal at half the
            // reference asks for a ratio of 2. In silence p = 0 turns the crest factor into 1 -
            // crestComp. Only lanes 0 and 1 carry a result, and the small constants keep the
            // division defined.
            const f4 r = (a / (followers + tiny)) * ((p - one) * crest + one) + tiny;
            out[0] = r[0];
            out[1] = r[1];
        };
        int i = 0;
        // Four frames at a time, their rows of levels turned into one column per frame.
        for (; i + 4 <= n; i += 4)
        {
            const int j = done + i;
            f4 frame0 = simd::load(y0 + j);
            f4 frame1 = simd::load(y1 + j);
            f4 frame2 = inputGains * simd::load(d[0] + j);
            f4 frame3 = inputGains * simd::load(d[1] + j);
            // Afterwards each vector holds one frame in the order the followers use: processed
            // left and right, then reference left and right. The frames must go through follow in
            // order, because the followers carry over from one to the next.
            simd::transpose(frame0, frame1, frame2, frame3);
            follow(frame0, ratio[i]);
            follow(frame1, ratio[i + 1]);
            follow(frame2, ratio[i + 2]);
            follow(frame3, ratio[i + 3]);
        }
        for (; i < n; ++i)
        {
            const int j = done + i;
            follow(f4{y0[j], y1[j], inputGain * d[0][j], inputGain * d[1][j]}, ratio[i]);
        }
        // Each ratio's gain. A ratio the same to the bit as one of the channel's kept ones (equal
        // or recurring levels on both sides) repeats its gain; a new one is kept first, in place
        // of the oldest.
        float target[kRun][2];
        for (int ch = 0; ch < 2; ++ch)
        {
            uint32_t* const keys = keptKeys[ch];
            float* const gains = lv.keptRatioGain[ch];
            int valid = keptValid[ch];
            for (int f = 0; f < n; ++f)
            {
                const float r = ratio[f][ch];
                const int key = std::bit_cast<int>(r);
                s4 kept;
                std::memcpy(&kept, keys, sizeof kept);
                // The mask matters because an unused entry may hold bits that happen to equal the
                // ratio.
                const int match = simd::laneBits(kept == s4{key, key, key, key}) & valid;
                if (match != 0)
                {
                    // The lowest matching bit is the most recently added entry. A hit does not
                    // reorder the entries, so the age that decides what is dropped is the time of
                    // adding, not of last use.
                    target[f][ch] = gains[__builtin_ctz(static_cast<unsigned>(match))];
                    continue;
                }
                // The floor keeps the logarithm defined. The range then bounds the result in dB,
                // so even an extreme ratio cannot ask for more than the permitted gain.
                float rDb = linToDbForm<false>(std::max(r, 1e-10f));
                rDb = std::min(std::max(rDb, lo), hi);
                const float gain = dbToLinForm<false>(rDb);
                for (int e = kKept - 1; e > 0; --e)
                {
                    keys[e] = keys[e - 1];
                    gains[e] = gains[e - 1];
                }
                keys[0] = static_cast<uint32_t>(key);
                gains[0] = gain;
                // The shift follows the entries moving down by one: 0011 becomes 0111, and a full
                // 1111 stays full as the oldest falls out.
                valid = ((valid << 1) | 1) & 15;
                target[f][ch] = gain;
            }
            keptValid[ch] = valid;
        }
        // The level and ceiling gains in order. Four frames at a time while they are all under
        // the ceiling's knee: their rows of outputs and gains turned into one column per frame
        // (the outputs, then the gains so far), and back.
        i = 0;
        // Alternates between groups of four and single frames. After a loud group, up to four
        // frames go one by one and the fast form is tried again. i is below n here, so the
        // single-frame loop has at least one frame to do and the loop moves on.
        while (i < n)
        {
            for (; i + 4 <= n; i += 4)
            {
                const int j = done + i;
                f4 frames[4] = {simd::load(y0 + j), simd::load(y1 + j), simd::load(v0 + j), simd::load(v1 + j)};
                simd::transpose(frames[0], frames[1], frames[2], frames[3]);
                // Works on copies: if one of the four frames turns out to be loud, the kept gains,
                // the audio and i are all still as they were before the group.
                f4 lg = levelGain;
                f4 cg = ceilingGain;
                int f = 0;
                for (; f < 4; ++f)
                {
                    lg = levelNew * lowPair(target[i + f]) + levelOld * lg;
                    // The comparison is false for infinity and for NaN, so either falls back to 1,
                    // as in levellerChannelStep.
                    lg = simd::absLanes(lg) < infinity ? lg : one;
                    const f4 out = frames[f] * lg;
                    const f4 level = simd::maxLanes(simd::absLanes(out) + tiny, tiny);
                    // Both channels have to be quiet. Lanes 2 and 3 hold no level, so the mask 3
                    // leaves them out.
                    if ((simd::laneBits(level < quietBelow) & 3) != 3)
                        break;
                    // Under the knee the ceiling gain is exactly 1 (10^0).
                    cg = simd::minLanes(ceilingNew * one + ceilingOld * cg, one);
                    const f4 share = simd::minLanes(cg, one);
                    const f4 shares = frames[f] * __builtin_shufflevector(share, share, 0, 1, 0, 1);
                    // Lanes 0 and 1 get the output with both gains. Lanes 2 and 3 get the gain
                    // curve, scaled by the ceiling gain only.
                    frames[f] = __builtin_shufflevector(out * cg, shares, 0, 1, 6, 7);
                }
                if (f < 4)
                    break;
                // Committed only once all four frames are known to be quiet; on a break the
                // single-frame loop recomputes them from the old gains.
                levelGain = lg;
                ceilingGain = cg;
                simd::transpose(frames[0], frames[1], frames[2], frames[3]);
                simd::store(y0 + j, frames[0]);
                simd::store(y1 + j, frames[1]);
                simd::store(v0 + j, frames[2]);
                simd::store(v1 + j, frames[3]);
            }
            // Frame by frame: the last frames of the run, or the four of a frame over the knee.
            const int until = std::min(n, i + 4);
            for (; i < until; ++i)
            {
                const int j = done + i;
                f4 lg = levelNew * lowPair(target[i]) + levelOld * levelGain;
                lg = simd::absLanes(lg) < infinity ? lg : one;
                const f4 out = f4{y0[j], y1[j], 0.0f, 0.0f} * lg;
                const f4 level = simd::maxLanes(simd::absLanes(out) + tiny, tiny);
                if ((simd::laneBits(level < quietBelow) & 3) == 3)
                {
                    const f4 cg = simd::minLanes(ceilingNew * one + ceilingOld * ceilingGain, one);
                    levelGain = lg;
                    ceilingGain = cg;
                    const f4 result = out * cg;
                    const f4 share = f4{v0[j], v1[j], 0.0f, 0.0f} * simd::minLanes(cg, one);
                    y0[j] = result[0];
                    y1[j] = result[1];
                    v0[j] = share[0];
                    v1[j] = share[1];
                    continue;
                }
                // levellerChannelStep updates plain floats by reference, so the vector lanes are
                // unpacked per channel as level gain and ceiling gain and packed again after both
                // calls.
                float gains[2][2] = {{levelGain[0], ceilingGain[0]}, {levelGain[1], ceilingGain[1]}};
                levellerChannelStep(target[i][0], step, gains[0][0], gains[0][1], y0[j], v0[j]);
                levellerChannelStep(target[i][1], step, gains[1][0], gains[1][1], y1[j], v1[j]);
                levelGain = f4{gains[0][0], gains[1][0], 0.0f, 0.0f};
                ceilingGain = f4{gains[0][1], gains[1][1], 0.0f, 0.0f};
            }
        }
    }
    lv.followerB[0] = followers[0];
    lv.followerB[1] = followers[1];
    lv.followerA[0] = followers[2];
    lv.followerA[1] = followers[3];
    std::memcpy(lv.keptRatio, keptKeys, sizeof keptKeys);
    for (int ch = 0; ch < 2; ++ch)
    {
        lv.levelGain[ch] = levelGain[ch];
        lv.ceilingGain[ch] = ceilingGain[ch];
        // Written with the keys, so the next block can go on recognising the same ratios.
        lv.keptRatios[ch] = __builtin_popcount(static_cast<unsigned>(keptValid[ch]));
    }
}
} // namespace

template <bool fast>
void classicLevellerBlock(ClassicLeveller& lv, float* const* y, const float* const* d, float inputGain, float* const* v,
                          int count) noexcept
{
    if (count <= 0)
        return;
    if (!lv.ready)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            // Until the leveller is ready the audio is left as it is, while the gain curve still
            // takes the last ceiling gain.
            const float g = std::min(lv.ceilingGain[ch], 1.0f);
            for (int k = 0; k < count; ++k)
                v[ch][k] *= g;
        }
        return;
    }
    const float k = lv.rmsSmoother;
    const float q = lv.peakSmoother;
    // Sorted, so that a minimum set above the maximum still describes a usable range.
    const float lo = std::min(lv.minGainDb, lv.maxGainDb);
    const float hi = std::max(lv.minGainDb, lv.maxGainDb);
    const float cDb = cachedCeilingDb(lv.ceiling, lv.cachedCeilingKey, lv.cachedCeilingDb, lv.ceilingCacheValid);
    if (!lv.quietKnown || lv.quietCeilingDb != cDb)
    {
        // The knee starts 0.25 dB below the ceiling; 0.999 keeps clear of the level's rounding.
        const double below = std::pow(10.0, (static_cast<double>(cDb) - 0.25) / 20.0) * 0.999;
        // A ceiling of 0 dB gives 10^(-0.0125)·0.999, about 0.9707. If the bound is not finite, 0
        // is stored: a level is at least 1e-10 and so does not count as quiet, and each frame
        // takes the full step.
        lv.quietBelow = std::isfinite(below) ? static_cast<float>(below) : 0.0f;
        lv.quietCeilingDb = cDb;
        lv.quietKnown = true;
    }
    // The kept ratios' gains hold for the gain range they were found in (and the exact form:
    // the fast form leaves none).
    if (!lv.ratioGainKnown || std::bit_cast<uint32_t>(lo) != std::bit_cast<uint32_t>(lv.ratioLow)
        || std::bit_cast<uint32_t>(hi) != std::bit_cast<uint32_t>(lv.ratioHigh))
    {
        // Has to be settled before classicLevellerPair runs, which reads this flag to decide
        // whether the kept gains still apply. Comparing bits lets a NaN limit equal itself, so it
        // does not force a new start on each call.
        lv.ratioGainKnown = false;
        lv.ratioLow = lo;
        lv.ratioHigh = hi;
    }
    if constexpr (!fast)
    {
        classicLevellerPair(lv, y, d, inputGain, v, count, cDb);
        lv.ratioGainKnown = true;
    }
    else
    {
        // The fast form, channel by channel; it keeps no ratio gains (they are the exact form's).
        const float crestComp = lv.crestComp;
        const float c = lv.release;
        constexpr int kRun = 64;
        for (int ch = 0; ch < 2; ++ch)
        {
            // The state is held in locals for the block and written back once at the end of the
            // channel.
            float followerA = lv.followerA[ch];
            float followerB = lv.followerB[ch];
            float levelGain = lv.levelGain[ch];
            float ceilingGain = lv.ceilingGain[ch];
            for (int done = 0; done < count; done += kRun)
            {
                const int n = std::min(kRun, count - done);
                float* yc = y[ch] + done;
                const float* dc = d[ch] + done;
                float* vc = v[ch] + done;
                // The followers and their ratio for the run (they read the incoming levels only),
                // then each ratio's gain, then the level and ceiling gains in order.
                float target[kRun];
                // Split into three loops because only the first and last depend on the frame
                // before; the conversion in the middle treats each frame on its own.
                for (int i = 0; i < n; ++i)
                {
                    const float reference = inputGain * dc[i];
                    const float a = std::fabs(yc[i]);
                    followerB = (1.0f - k) * a + k * followerB;
                    followerA = (1.0f - k) * std::fabs(reference) + k * followerA;
                    float p = a / (a + 1e-10f);
                    p = p / (p + 1e-10f);
                    target[i] = (followerA / (followerB + 1e-10f)) * ((p - 1.0f) * crestComp + 1.0f) + 1e-10f;
                }
                for (int i = 0; i < n; ++i)
                {
                    float rDb = linToDbForm<true>(std::max(target[i], 1e-10f));
                    rDb = std::min(std::max(rDb, lo), hi);
                    target[i] = dbToLinForm<true>(rDb);
                }
                for (int i = 0; i < n; ++i)
                {
                    levelGain = (1.0f - q) * target[i] + q * levelGain;
                    if (!std::isfinite(levelGain))
                        levelGain = 1.0f;
                    yc[i] *= levelGain;
                    const float s = std::max(std::fabs(yc[i]) + 1e-10f, 1e-10f);
                    const float g = kneeGain<true>(linToDbForm<true>(s), cDb);
                    // Same rule as in the exact form: immediate drop, gradual return. Only this
                    // gain reaches the curve in vc.
                    ceilingGain = std::min((1.0f - c) * g + c * ceilingGain, g);
                    yc[i] *= ceilingGain;
                    vc[i] *= std::min(ceilingGain, 1.0f);
                }
            }
            lv.followerA[ch] = followerA;
            lv.followerB[ch] = followerB;
            lv.levelGain[ch] = levelGain;
            lv.ceilingGain[ch] = ceilingGain;
        }
        // The exact form must not trust ratio gains across a switch to the fast form and back, so
        // it begins with none.
        lv.ratioGainKnown = false;
    }
}

// The template's body is in this .cpp, so other source files can link only to the forms
// instantiated here.
template void classicLevellerBlock<false>(ClassicLeveller&, float* const*, const float* const*, float, float* const*,
                                          int) noexcept;
template void classicLevellerBlock<true>(ClassicLeveller&, float* const*, const float* const*, float, float* const*,
                                         int) noexcept;

void LimiterCore::processNormalImpl(float* left, float* right, const float* dryLeft, const float* dryRight, int n,
                                    const double* params, const BlockGains& gains, float* gainLeft, float* gainRight)
{
    // The form is picked once per call, which keeps the test out of the sample loops.
    if (runtime.fastMath)
        processNormalImpl<true>(left, right, dryLeft, dryRight, n, params, gains, gainLeft, gainRight);
    else
        processNormalImpl<false>(left, right, dryLeft, dryRight, n, params, gains, gainLeft, gainRight);
}

void LimiterCore::passOneLookahead(const double* P, const BlockGains& gains, int& pass, int& delay) const noexcept
{
    const int t = gains.passType1;
    // A forced Simple pass overrides the chosen type, and a type outside 0 to 3 counts as Onyr.
    // The type comes from the block's gains and not from the parameter table.
    pass = runtime.forceSimplePass ? 1 : (t < 0 || t > 3) ? 0 : t;
    const double fs = sampleRate;
    switch (pass)
    {
        case 0: delay = lookaheadCount(fs, P[ONYR_PARAM_lookaheadLimiter1Slot1]); break;
        case 1:
            // A forced pass uses a time of 0, which becomes a delay of one sample.
            delay = std::max(
                simpleLookaheadCount(fs, runtime.forceSimplePass ? 0.0 : P[ONYR_PARAM_lookaheadSimpleLimiter1Slot1]),
                1);
            break;
        case 2: delay = lookaheadCount(fs, P[ONYR_PARAM_standardLookaheadL1S1]); break;
        default: delay = lookaheadCount(fs, P[ONYR_PARAM_enhancedLookaheadL1S1]); break;
    }
    // A delay of the full ring length would lead back to the slot just written and so to no delay
    // at all.
    delay = std::min(delay, kLookaheadRing - 1);
}

void LimiterCore::settleLookaheadPosition() noexcept
{
    // Called before the sample loops, which use the position as an index without testing it again.
    if (line.writePosition < 0 || line.writePosition >= kLookaheadRing)
        line.writePosition = 0;
}

inline void LimiterCore::writeLookaheadLine(float left, float right) noexcept
{
    // Writes without moving on: the window search and the delayed read that follow for the same
    // frame both count back from this position. advanceLookaheadLine closes the frame.
    const int w = line.writePosition;
    line.samples[0][w] = left;
    line.samples[1][w] = right;
}

void LimiterCore::feedLookaheadLine(const float* left, const float* right, int count, int delay, float* delayedLeft,
                                    float* delayedRight) noexcept
{
    if (delay >= 0 && delay <= kLookaheadRing - count)
    {
        // No sample of the chunk is written where an earlier one of it is still to be read: the
        // line can take the whole chunk before the delayed samples are read.
        const int read = (line.writePosition - delay + kLookaheadRing) % kLookaheadRing;
        detail::copyIntoRing(line.samples[0], line.writePosition, left, count);
        // Both channels have to land at the same place, so only the second copy stores the new
        // position.
        line.writePosition = detail::copyIntoRing(line.samples[1], line.writePosition, right, count);
        detail::copyFromRing(line.samples[0], read, delayedLeft, count);
        detail::copyFromRing(line.samples[1], read, delayedRight, count);
        sampleCounter += static_cast<uint64_t>(count);
        return;
    }
    // The write position stays in a register for the chunk.
    int position = line.writePosition;
    // For long delays some of the chunk's writes land on slots that are still to be read, so
    // writing and reading alternate frame by frame.
    for (int k = 0; k < count; ++k)
    {
        line.samples[0][position] = left[k];
        line.samples[1][position] = right[k];
        const int readIndex = (position - delay + kLookaheadRing) % kLookaheadRing;
        delayedLeft[k] = line.samples[0][readIndex];
        delayedRight[k] = line.samples[1][readIndex];
        position = position + 1 >= kLookaheadRing ? 0 : position + 1;
    }
    line.writePosition = position;
    sampleCounter += static_cast<uint64_t>(count);
}

inline void LimiterCore::advanceLookaheadLine() noexcept
{
    line.writePosition = line.writePosition + 1 >= kLookaheadRing ? 0 : line.writePosition + 1;
    // Counter and position move together, one step per frame. The block form in feedLookaheadLine
    // keeps the same rule by adding the whole count.
    ++sampleCounter;
}

inline void LimiterCore::noteLookaheadWrites(int count) noexcept
{
    // Uses the position before the block is written, so it has to run ahead of the sample loop.
    // From position 100, a block of 64 marks 164 slots as used; once the end is reached the entire
    // ring counts.
    const int end = line.writePosition + std::max(count, 0);
    line.written = end >= kLookaheadRing ? kLookaheadRing : std::max(line.written, end);
}

void LimiterCore::processLookaheadBypass(float* left, float* right, int n, const double* params,
                                         const BlockGains& gains) noexcept
{
    if (n <= 0 || left == nullptr || right == nullptr || params == nullptr)
        return;
    int pass = 0;
    int delay = 1;
    // Uses the same delay as the limited path, so switching between the two does not shift the
    // audio in time.
    passOneLookahead(params, gains, pass, delay);
    const float g = gains.outputGain;
    settleLookaheadPosition();
    noteLookaheadWrites(n);
    for (int i = 0; i < n; ++i)
    {
        // The input is stored before the same buffer elements are overwritten with the delayed
        // output.
        writeLookaheadLine(left[i], right[i]);
        const int readIndex = (line.writePosition - delay + kLookaheadRing) % kLookaheadRing;
        left[i] = g * line.samples[0][readIndex];
        right[i] = g * line.samples[1][readIndex];
        advanceLookaheadLine();
    }
    // The passes did not see these samples: the next limited block replays what waits in the line
    // through its detector, and the Simple windows are rebuilt from the line.
    lastFullBandPass = -1;
    markSimpleWindowsForRebuild();
}

template <bool fast>
void LimiterCore::processNormalImpl(float* left, float* right, const float* dryLeft, const float* dryRight, int n,
                                    const double* params, const BlockGains& gains, float* gainLeft, float* gainRight)
{
    if (n <= 0 || left == nullptr || right == nullptr || params == nullptr)
        return;
    const double* P = params;
    const double fs = sampleRate;
    auto passType = [](int t) { return (t < 0 || t > 3) ? 0 : t; };

    // Block setup.
    const bool force = runtime.forceSimplePass;
    int p1 = 0;
    int offset = 1;
    passOneLookahead(P, gains, p1, offset);
    const bool multibandOn = !force && P[ONYR_PARAM_tone] != 0.0;
    const bool pass2On = !force && P[ONYR_PARAM_enabledSimpleLimiter2Slot1] != 0.0;
    const int p2 = passType(gains.passType2);
    const bool useMaxFilter = usesMaxFilter(P);

    const int onyr1 = lookaheadCount(fs, P[ONYR_PARAM_lookaheadLimiter1Slot1]);
    const int onyr2 = lookaheadCount(fs, P[ONYR_PARAM_lookaheadLimiter2Slot1]);
    const int std1 = lookaheadCount(fs, P[ONYR_PARAM_standardLookaheadL1S1]);
    const int std2 = lookaheadCount(fs, P[ONYR_PARAM_standardLookaheadL2S1]);
    const int enh1 = lookaheadCount(fs, P[ONYR_PARAM_enhancedLookaheadL1S1]);
    const int enh2 = lookaheadCount(fs, P[ONYR_PARAM_enhancedLookaheadL2S1]);
    const int H = simpleLookaheadCount(fs, force ? 0.0 : P[ONYR_PARAM_lookaheadSimpleLimiter1Slot1]);
    const int I = std::max(H, 1);

    // The set-up's powers and exponentials are kept from the last call with the same settings
    // (keptSetup): a float result is kept as its exact double.
    auto thresholdGain = [&](LimiterCore::KeptSetup::Kept& kept, double x) {
        return static_cast<float>(kept.get(x, fs, [x] {
            // A threshold of -100 dB or below counts as a gain of exactly 0; -6 dB gives about
            // 0.5012.
            return x > -100.0 ? static_cast<double>(static_cast<float>(std::pow(10.0, x / 20.0))) : 0.0;
        }));
    };
    const float onyrThreshold2 = thresholdGain(keptSetup.threshold2[0], P[ONYR_PARAM_thresholdLimiter2Slot1]);
    const float standardThreshold2 = thresholdGain(keptSetup.threshold2[1], P[ONYR_PARAM_standardThresholdL2S1]);
    const float enhancedThreshold2 = thresholdGain(keptSetup.threshold2[2], P[ONYR_PARAM_enhancedThresholdL2S1]);
    const float passThreshold = gains.thresholdOverDrive;
    double simpleThreshold2Db = 0.0;
    if (pass2On && p2 == 1)
    {
        const double x = P[ONYR_PARAM_thresholdSimpleLimiter2Slot1];
        simpleThreshold2Db =
            keptSetup.simpleThreshold2Db.get(x, fs, [x] { return 20.0 * std::log10(std::pow(10.0, x / 20.0)); });
    }
    double simpleThreshold1Db = 0.0;
    if (p1 == 1 && !multibandOn)
    {
        const double x = static_cast<double>(passThreshold);
        simpleThreshold1Db = keptSetup.simpleThreshold1Db.get(x, fs, [x] { return 20.0 * std::log10(x); });
    }

    // The table holds milliseconds, while the Simple passes are given seconds.
    const float simpleAttack1 = static_cast<float>(P[ONYR_PARAM_attackSimpleLimiter1Slot1] / 1000.0);
    const float simpleRelease1 = static_cast<float>(P[ONYR_PARAM_releaseSimpleLimiter1Slot1] / 1000.0);
    const float simpleAttack2 = static_cast<float>(P[ONYR_PARAM_attackSimpleLimiter2Slot1] / 1000.0);
    const float simpleRelease2 = static_cast<float>(P[ONYR_PARAM_releaseSimpleLimiter2Slot1] / 1000.0);
    const float safetyAttack = static_cast<float>(P[ONYR_PARAM_safety_attack] / 1000.0);
    const float safetyRelease = static_cast<float>(P[ONYR_PARAM_safety_release] / 1000.0);

    auto crestSmoothing = [fs](LimiterCore::KeptSetup::Kept& kept, double transMs) {
        return static_cast<float>(kept.get(transMs, fs, [fs, transMs] {
            // A time of 100 ms at 48000 Hz gives exp(-1/4800), about 0.9998. A time of 0 ends as
            // 0, since the exponent becomes minus infinity.
            return static_cast<double>(static_cast<float>(std::exp(-1000.0 / (fs * transMs))));
        }));
    };
    const float crestD1 = p1 == 2 ? crestSmoothing(keptSetup.crest[0], P[ONYR_PARAM_standardAutoEnvTransL1S1]) : 0.0f;
    const float crestD2 =
        (pass2On && p2 == 2) ? crestSmoothing(keptSetup.crest[1], P[ONYR_PARAM_standardAutoEnvTransL2S1]) : 0.0f;

    auto holdCount = [fs](double ms) {
        // Rounds to the nearest sample and caps the value before the conversion to int. Unlike the
        // look-ahead lengths, a hold may be 0.
        const double v = fs * ms / 1000.0 + 0.5;
        return v > 0.0 ? static_cast<int>(std::min(v, 1.0e9)) : 0;
    };
    const int hold1 = holdCount(P[ONYR_PARAM_enhancedMaxFilterHoldL1S1]);
    const int hold2 = holdCount(P[ONYR_PARAM_enhancedMaxFilterHoldL2S1]);
    EnhCoeffs enhanced1{};
    EnhCoeffs enhanced2{};
    if (!multibandOn && p1 == 3)
        enhanced1 = enhancedCoeffs(static_cast<float>(P[ONYR_PARAM_enhancedAttackL1S1]),
                                   static_cast<float>(P[ONYR_PARAM_enhancedReleaseL1S1]), fs);
    if (pass2On && p2 == 3)
        enhanced2 = enhancedCoeffs(static_cast<float>(P[ONYR_PARAM_enhancedAttackL2S1]),
                                   static_cast<float>(P[ONYR_PARAM_enhancedReleaseL2S1]), fs);

    // The Onyr passes' time constants, the same for both channels (timeConstant, once).
    auto onyrTimes = [&](int slot, double attackMs, double releaseMs) {
        auto both = [&](LimiterCore::KeptSetup::Kept& kept, double ms, float EnvelopeState::*field) {
            // Matches timeConstant: a time of 0 or less leaves the coefficient already in the
            // envelope.
            if (!(ms > 0.0))
                return;
            const float c = static_cast<float>(kept.get(ms, fs, [fs, ms] {
                float coefficient = 0.0f;
                timeConstant(coefficient, fs, ms);
                return static_cast<double>(coefficient);
            }));
            for (int ch = 0; ch < 2; ++ch)
                onyrSlot[slot].envelope[ch].*field = c;
        };
        both(keptSetup.onyrTimes[slot][0], attackMs, &EnvelopeState::attack);
        both(keptSetup.onyrTimes[slot][1], releaseMs, &EnvelopeState::release);
    };
    if (!multibandOn && p1 == 0)
        onyrTimes(0, P[ONYR_PARAM_attackLimiter1Slot1], P[ONYR_PARAM_releaseLimiter1Slot1]);
    if (pass2On && p2 == 0)
        onyrTimes(1, P[ONYR_PARAM_attackLimiter2Slot1], P[ONYR_PARAM_releaseLimiter2Slot1]);

    const bool perBand = P[ONYR_PARAM_attackReleaseScaleNew] != 0.0;
    MultibandTiming timing{};
    EnhMultibandCoeffs enhancedBands{};
    const float toneBalance = static_cast<float>(P[ONYR_PARAM_tone_balance]);
    const float frequencyResponse = static_cast<float>(P[ONYR_PARAM_frequency_response]);
    const float freqPower = static_cast<float>(P[ONYR_PARAM_reconstruction_freq_power]);
    const int method = static_cast<int>(P[ONYR_PARAM_reconstruction_method]);
    if (multibandOn)
    {
        updateMultibandCacheRealtime(passThreshold, gains.driveGainCopy, toneBalance, p1,
                                     P[ONYR_PARAM_useMathFunctions] != 0.0,
                                     static_cast<float>(P[ONYR_PARAM_driveReductionScale]), P);
        // The tone path needs one attack and release pair as the base for its bands. The Onyr pair
        // stands unless pass 1 is of another type.
        double ta = P[ONYR_PARAM_attackLimiter1Slot1];
        double tr = P[ONYR_PARAM_releaseLimiter1Slot1];
        if (p1 == 1)
        {
            ta = P[ONYR_PARAM_attackSimpleLimiter1Slot1];
            tr = P[ONYR_PARAM_releaseSimpleLimiter1Slot1];
        }
        else if (p1 == 2)
        {
            ta = P[ONYR_PARAM_standardAttackL1S1];
            tr = P[ONYR_PARAM_standardReleaseL1S1];
        }
        else if (p1 == 3)
        {
            ta = P[ONYR_PARAM_enhancedAttackL1S1];
            tr = P[ONYR_PARAM_enhancedReleaseL1S1];
        }
        timing = deriveMultibandTiming(static_cast<float>(ta), static_cast<float>(tr), P);
        if (p1 == 0)
            setOnyrMultibandEnvelopes(onyrSlot[0], timing, perBand, fs);
        if (p1 == 3)
            enhancedBands = enhancedMultibandCoeffs(timing, perBand, fs);
    }

    const float link = gains.channelLink;
    const float inputGain = gains.inputGain;
    const float driveGain = gains.driveGainCopy;
    const float outputGain = gains.outputGain;
    const float ceiling = gains.ceiling;
    const float unity = gains.unity;
    const float tone = static_cast<float>(P[ONYR_PARAM_tone]);
    const bool smoothing1 = P[ONYR_PARAM_maxFilterEnableLimiter1Slot1] != 0.0;
    const bool smoothing2 = P[ONYR_PARAM_maxFilterEnableLimiter2Slot1] != 0.0;
    const float simpleKnee1 = static_cast<float>(P[ONYR_PARAM_kneeWidthSimpleLimiter1Slot1]);
    const float simpleKnee2 = static_cast<float>(P[ONYR_PARAM_kneeWidthSimpleLimiter2Slot1]);
    const float safetyKnee = static_cast<float>(P[ONYR_PARAM_safety_knee]);
    const int crestSource1 = static_cast<int>(P[ONYR_PARAM_standardAutoEnvModeL1S1]);
    const int crestSource2 = static_cast<int>(P[ONYR_PARAM_standardAutoEnvModeL2S1]);
    const float stdAttack1 = static_cast<float>(P[ONYR_PARAM_standardAttackL1S1]);
    const float stdRelease1 = static_cast<float>(P[ONYR_PARAM_standardReleaseL1S1]);
    const float stdAttack2 = static_cast<float>(P[ONYR_PARAM_standardAttackL2S1]);
    const float stdRelease2 = static_cast<float>(P[ONYR_PARAM_standardReleaseL2S1]);
    const bool stdAutoA1 = P[ONYR_PARAM_standardAutoEnvEnabledL1S1] != 0.0;
    const bool stdAutoR1 = P[ONYR_PARAM_standardAutoReleaseEnabledL1S1] != 0.0;
    const bool stdAutoA2 = P[ONYR_PARAM_standardAutoEnvEnabledL2S1] != 0.0;
    const bool stdAutoR2 = P[ONYR_PARAM_standardAutoReleaseEnabledL2S1] != 0.0;
    const int enhLength1 = static_cast<int>(P[ONYR_PARAM_enhancedMaxFilterLengthL1S1]);
    const int enhLength2 = static_cast<int>(P[ONYR_PARAM_enhancedMaxFilterLengthL2S1]);
    const int enhAvg1 = static_cast<int>(P[ONYR_PARAM_enhancedRunningAvgSizeL1S1]);
    const int enhAvg2 = static_cast<int>(P[ONYR_PARAM_enhancedRunningAvgSizeL2S1]);
    const float enhWeight1 = static_cast<float>(P[ONYR_PARAM_enhancedRunningAvgWeightL1S1]);
    const float enhWeight2 = static_cast<float>(P[ONYR_PARAM_enhancedRunningAvgWeightL2S1]);
    const bool outputStage = P[ONYR_PARAM_outputLevelingEnabled] != 0.0;
    const bool softForm = static_cast<int>(P[ONYR_PARAM_softSafetyAlgorithm]) == 1;
    const bool dryReference = static_cast<int>(P[ONYR_PARAM_softSafetyReferenceMode]) == 1;
    // With safetyLast set this limiter is left out here, and applySafety can run it later. Both
    // use simpleState[2], so the same audio must not go through the two of them.
    const bool safetyOn = P[ONYR_PARAM_safety_enabled] != 0.0 && !runtime.safetyLast;
    const int simpleWindowLength = std::min(I + 1, kLookaheadRing);
    const LookaheadLine& outLine = line;

    // A full-band pass that did not run in the last block has not seen the samples still waiting
    // in its delay line; replay them through its detector so that they leave the line limited.
    // The Simple pass needs no replay: its window search reads the delay line itself.
    if (!multibandOn && p1 != 1 && lastFullBandPass != -2 && lastFullBandPass != p1)
    {
        // Runs from the oldest waiting sample to the newest, as the detectors depend on order. The
        // write position names the next free slot, so k = 1 is the sample written last. The gains
        // returned are dropped; only the change in the slot's state is wanted.
        for (int k = offset; k >= 1; --k)
        {
            const int index = (outLine.writePosition - k + kLookaheadRing) % kLookaheadRing;
            const StereoSample in{inputGain * outLine.samples[0][index], inputGain * outLine.samples[1][index]};
            if (p1 == 0)
                onyrPass(in, passThreshold, link, onyr1, onyrSlot[0], smoothing1, useMaxFilter);
            else if (p1 == 2)
                standardPass(in, passThreshold, link, std1, crestSource1, crestD1, standardSlot[0], useMaxFilter,
                             stdAttack1, stdRelease1, stdAutoA1, stdAutoR1, fs);
            else
                enhancedPass(in, passThreshold, link, enh1, useMaxFilter, enhLength1, hold1, enhAvg1, enhWeight1,
                             enhanced1, enhancedSlot[0]);
        }
    }
    // The four-band path stores -1, because the full-band detectors do not see its samples and
    // must catch up when they run again.
    lastFullBandPass = multibandOn ? -1 : p1;
    settleLookaheadPosition();
    noteLookaheadWrites(n);
    if (multibandOn)
        laneRingSamples[p1] = std::min(laneRingSamples[p1], kLookaheadRing - n) + n;

    // The block runs in chunks, each in two stages: the look-ahead line with pass 1, which reads
    // nothing but the input and the line, then pass 2, the output stage and the safety limiter
    // on pass 1's results. Every stage keeps its own state and its per-sample order, so the
    // results are those of running all stages sample by sample.
    constexpr int kChunk = 64;
    float g1Chunk[2][kChunk];
    float o1Chunk[2][kChunk];
    float dChunk[2][kChunk];
    const bool onyrAhead = !multibandOn && p1 == 0;
    for (int start = 0; start < n; start += kChunk)
    {
        const int count = std::min(kChunk, n - start);
        if (onyrAhead)
        {
            // Pass 1 and the delay line both read the chunk's input here. The same buffers receive
            // the output at the end of the chunk, so these reads cannot be moved behind that.
            onyrPassBlock(left + start, right + start, inputGain, count, passThreshold, link, onyr1, onyrSlot[0],
                          smoothing1, useMaxFilter, g1Chunk[0], g1Chunk[1]);
            feedLookaheadLine(left + start, right + start, count, offset, dChunk[0], dChunk[1]);
            // Pass 1's output is pass 2's input and nothing else's.
            if (pass2On)
                for (int k = 0; k < count; ++k)
                {
                    o1Chunk[0][k] = g1Chunk[0][k] * dChunk[0][k] * driveGain * unity;
                    o1Chunk[1][k] = g1Chunk[1][k] * dChunk[1][k] * driveGain * unity;
                }
        }
        // The four-band Onyr pass 1 in steady state (the band state machine stays where it is):
        // the crossover for the chunk, the band lanes over it, then the reconstruction.
        else if (multibandOn && p1 == 0 && tone != 0.0f && multiband.state == 3)
        {
            float uChunk[kChunk][2];
            float bandChunk[kChunk][8];
            float bandThresholds[kChunk][4];
            MBPassResult bands[kChunk];
            feedLookaheadLine(left + start, right + start, count, offset, dChunk[0], dChunk[1]);
            for (int k = 0; k < count; ++k)
            {
                uChunk[k][0] = inputGain * left[start + k];
                uChunk[k][1] = inputGain * right[start + k];
            }
            onyr::prepareMultibandInputsBlock(multiband, crossover, uChunk, count, p1, bandChunk, bandThresholds);
            onyrLanesBlock(bandChunk, bandThresholds, count, link, onyr1, onyrSlot[0], smoothing1, useMaxFilter,
                           perBand, bands);
            onyr::reconstructMultibandOutputBlock(multiband, uChunk, bands, count, toneBalance, frequencyResponse,
                                                  freqPower, method, g1Chunk[0], g1Chunk[1], o1Chunk[0], o1Chunk[1]);
        }
        else
        {
            for (int k = 0; k < count; ++k)
            {
                const int i = start + k;
                const float x[2] = {left[i], right[i]};
                // The current sample is written before the window search, which includes it. With
                // a delay of at least 1, the read below still returns an older one.
                writeLookaheadLine(x[0], x[1]);
                const float u[2] = {inputGain * x[0], inputGain * x[1]};
                const int readIndex = (outLine.writePosition - offset + kLookaheadRing) % kLookaheadRing;
                const float D[2] = {outLine.samples[0][readIndex], outLine.samples[1][readIndex]};
                dChunk[0][k] = D[0];
                dChunk[1][k] = D[1];

                // Pass 1.
                float g1[2] = {1.0f, 1.0f};
                float o1[2];
                if (multibandOn)
                {
                    MBInputs inputs;
                    prepareMultibandInputs(inputs, u, passThreshold, tone != 0.0f, p1);
                    MBPassResult bands;
                    switch (p1)
                    {
                        case 0:
                            onyrLanes(inputs, multiband.bandThreshold, link, onyr1, onyrSlot[0], smoothing1,
                                      useMaxFilter, perBand, bands);
                            break;
                        case 1:
                            onyr::simpleLanes<fast>(inputs, multiband.bandThreshold, simpleKnee1, link, H, timing,
                                                    perBand, simpleSidechain, simpleLaneBank, windowCursor + 2,
                                                    sampleCounter, fs, bands);
                            break;
                        case 2:
                            standardLanes(inputs, multiband.bandThreshold, link, std1, crestSource1, crestD1,
                                          standardSlot[0], useMaxFilter, timing, perBand, stdAutoA1, stdAutoR1, fs,
                                          bands);
                            break;
                        default:
                            enhancedLanes(inputs, multiband.bandThreshold, link, enh1, useMaxFilter, enhLength1, hold1,
                                          enhAvg1, enhWeight1, enhancedBands, perBand, enhancedSlot[0], bands);
                            break;
                    }
                    reconstructMultibandOutput(u, bands, toneBalance, frequencyResponse, freqPower, method, g1, o1);
                }
                else
                {
                    PassResult r{1.0f, 1.0f};
                    const StereoSample in{u[0], u[1]};
                    switch (p1)
                    {
                        case 0: r = PassResult{g1Chunk[0][k], g1Chunk[1][k]}; break;
                        case 1:
                        {
                            StereoSample level = in;
                            if (H >= 2)
                            {
                                const int w = outLine.writePosition;
                                float m[2];
                                for (int c = 0; c < 2; ++c)
                                {
                                    // The sliding queue is used while the window fits it. A longer
                                    // look-ahead scans the ring for each sample, with the same
                                    // meaning but at a cost that grows with the window.
                                    if (H < kSlidingWindow)
                                    {
                                        m[c] = simpleWindowMax(simpleWindow[c], windowCursor[c], outLine.samples[c], w,
                                                               simpleWindowLength);
                                    }
                                    else
                                    {
                                        m[c] = detail::scanRingPeak(outLine.samples[c], w, simpleWindowLength);
                                    }
                                }
                                // The line holds the input before any gain, so the input gain is
                                // applied to the peak found. A change of that gain then needs no
                                // rebuild of the window queue.
                                level = StereoSample{inputGain * m[0], inputGain * m[1]};
                            }
                            r = simplePass<fast>(level, simpleThreshold1Db, simpleKnee1, simpleAttack1, simpleRelease1,
                                                 link, simpleState[0], fs);
                            break;
                        }
                        case 2:
                            r = standardPass(in, passThreshold, link, std1, crestSource1, crestD1, standardSlot[0],
                                             useMaxFilter, stdAttack1, stdRelease1, stdAutoA1, stdAutoR1, fs);
                            break;
                        default:
                            r = enhancedPass(in, passThreshold, link, enh1, useMaxFilter, enhLength1, hold1, enhAvg1,
                                             enhWeight1, enhanced1, enhancedSlot[0]);
                            break;
                    }
                    g1[0] = r.left;
                    g1[1] = r.right;
                    o1[0] = g1[0] * D[0] * driveGain * unity;
                    o1[1] = g1[1] * D[1] * driveGain * unity;
                }
                g1Chunk[0][k] = g1[0];
                g1Chunk[1][k] = g1[1];
                o1Chunk[0][k] = o1[0];
                o1Chunk[1][k] = o1[1];

                // Comes last in the frame, since everything above counts back from the slot just
                // written.
                advanceLookaheadLine();
            }
        }

        if (!pass2On && !outputStage && !safetyOn)
        {
            // Pass 1 alone: the gain is pass 1's.
            for (int k = 0; k < count; ++k)
            {
                const int i = start + k;
                left[i] = outputGain * (ceiling * driveGain * inputGain * dChunk[0][k] * g1Chunk[0][k]);
                right[i] = outputGain * (ceiling * driveGain * inputGain * dChunk[1][k] * g1Chunk[1][k]);
            }
            if (gainLeft != nullptr)
            {
                // The right curve is written only if a left one is wanted too; a call with only
                // gainRight gets nothing.
                std::copy(g1Chunk[0], g1Chunk[0] + count, gainLeft + start);
                if (gainRight != nullptr)
                    std::copy(g1Chunk[1], g1Chunk[1] + count, gainRight + start);
            }
            continue;
        }
        // Pass 2, the output stage and the safety limiter, each over the chunk in turn: each keeps
        // its own state and runs the samples in order, and none reads another's state.
        float vChunk[2][kChunk];
        float yChunk[2][kChunk];
        // v starts as the gain of pass 1 and collects the reductions of the later stages. In the
        // end it is the curve given to the caller.
        std::copy(g1Chunk[0], g1Chunk[0] + count, vChunk[0]);
        std::copy(g1Chunk[1], g1Chunk[1] + count, vChunk[1]);
        if (pass2On)
        {
            float g2Chunk[2][kChunk];
            simpleState[1].dirty = true;
            if (p2 == 1)
            {
                simplePassBlock<fast>(o1Chunk[0], o1Chunk[1], count, simpleThreshold2Db, simpleKnee2, simpleAttack2,
                                      simpleRelease2, link, simpleState[1], fs, g2Chunk[0], g2Chunk[1]);
            }
            else
            {
                for (int k = 0; k < count; ++k)
                {
                    const StereoSample in{o1Chunk[0][k], o1Chunk[1][k]};
                    PassResult r{1.0f, 1.0f};
                    switch (p2)
                    {
                        case 0:
                            r = onyrPass(in, onyrThreshold2, link, onyr2, onyrSlot[1], smoothing2, useMaxFilter);
                            break;
                        case 2:
                            r = standardPass(in, standardThreshold2, link, std2, crestSource2, crestD2, standardSlot[1],
                                             useMaxFilter, stdAttack2, stdRelease2, stdAutoA2, stdAutoR2, fs);
                            break;
                        default:
                            r = enhancedPass(in, enhancedThreshold2, link, enh2, useMaxFilter, enhLength2, hold2,
                                             enhAvg2, enhWeight2, enhanced2, enhancedSlot[1]);
                            break;
                    }
                    g2Chunk[0][k] = r.left;
                    g2Chunk[1][k] = r.right;
                }
            }
            for (int k = 0; k < count; ++k)
            {
                // The two passes multiply, so gains of 0.8 and 0.5 make 0.4 together.
                vChunk[0][k] *= g2Chunk[0][k];
                vChunk[1][k] *= g2Chunk[1][k];
            }
        }

        // The audio is formed afresh from the delayed input and the combined gain. The o1 values
        // served only as input to pass 2's detector and do not reach the output themselves.
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < count; ++k)
                yChunk[c][k] = ceiling * driveGain * inputGain * dChunk[c][k] * vChunk[c][k];

        // Output stage.
        if (outputStage)
        {
            if (softForm)
            {
                for (int k = 0; k < count; ++k)
                {
                    const int i = start + k;
                    float y[2] = {yChunk[0][k], yChunk[1][k]};
                    float v[2] = {vChunk[0][k], vChunk[1][k]};
                    // The signal is its own reference unless the dry mode is chosen and both dry
                    // channels are given; with one missing, neither is used.
                    float ref[2] = {y[0], y[1]};
                    if (dryReference && dryLeft != nullptr && dryRight != nullptr)
                    {
                        ref[0] = dryLeft[i];
                        ref[1] = dryRight[i];
                    }
                    softSafetyStage<fast>(y, ref, v);
                    yChunk[0][k] = y[0];
                    yChunk[1][k] = y[1];
                    vChunk[0][k] = v[0];
                    vChunk[1][k] = v[1];
                }
            }
            else
            {
                float* const y[2] = {yChunk[0], yChunk[1]};
                // The classic form compares with the delayed input, which lines up in time with
                // the samples in y.
                const float* const d[2] = {dChunk[0], dChunk[1]};
                float* const v[2] = {vChunk[0], vChunk[1]};
                classicLevellerBlock<fast>(leveller, y, d, inputGain, v, count);
            }
        }

        // Safety limiter.
        if (safetyOn)
        {
            float gChunk[2][kChunk];
            // The threshold is 0 dB, so this limiter acts on levels near or above full scale. It
            // comes before the output gain, which is applied afterwards and can raise the result
            // again.
            simplePassBlock<fast>(yChunk[0], yChunk[1], count, 0.0, safetyKnee, safetyAttack, safetyRelease, link,
                                  simpleState[2], fs, gChunk[0], gChunk[1]);
            for (int c = 0; c < 2; ++c)
                for (int k = 0; k < count; ++k)
                {
                    yChunk[c][k] *= gChunk[c][k];
                    vChunk[c][k] *= gChunk[c][k];
                }
        }

        for (int k = 0; k < count; ++k)
        {
            // The output gain is the last factor and is not part of the curve in v.
            left[start + k] = outputGain * yChunk[0][k];
            right[start + k] = outputGain * yChunk[1][k];
        }
        if (gainLeft != nullptr)
        {
            std::copy(vChunk[0], vChunk[0] + count, gainLeft + start);
            if (gainRight != nullptr)
                std::copy(vChunk[1], vChunk[1] + count, gainRight + start);
        }
    }
}

void LimiterCore::applySafety(float* left, float* right, int n, const double* P, const BlockGains& gains,
                              float* gainLeft, float* gainRight) noexcept
{
    // safetyLast is not looked at here; the caller decides when this runs. The enabled parameter
    // still has the last word.
    if (n <= 0 || left == nullptr || right == nullptr || P == nullptr || P[ONYR_PARAM_safety_enabled] == 0.0)
        return;
    const float safetyKnee = static_cast<float>(P[ONYR_PARAM_safety_knee]);
    const float safetyAttack = static_cast<float>(P[ONYR_PARAM_safety_attack] / 1000.0);
    const float safetyRelease = static_cast<float>(P[ONYR_PARAM_safety_release] / 1000.0);
    const float link = gains.channelLink;
    constexpr int kChunk = 64;
    for (int start = 0; start < n; start += kChunk)
    {
        const int count = std::min(kChunk, n - start);
        float gChunk[2][kChunk];
        if (runtime.fastMath)
            simplePassBlock<true>(left + start, right + start, count, 0.0, safetyKnee, safetyAttack, safetyRelease,
                                  link, simpleState[2], sampleRate, gChunk[0], gChunk[1]);
        else
            simplePassBlock<false>(left + start, right + start, count, 0.0, safetyKnee, safetyAttack, safetyRelease,
                                   link, simpleState[2], sampleRate, gChunk[0], gChunk[1]);
        // Samples and curve are multiplied by the limiter's gain in place, so both must already
        // hold the finished values of the block.
        for (int k = 0; k < count; ++k)
        {
            left[start + k] *= gChunk[0][k];
            right[start + k] *= gChunk[1][k];
        }
        if (gainLeft != nullptr)
            for (int k = 0; k < count; ++k)
                gainLeft[start + k] *= gChunk[0][k];
        // Tested independently of the left curve, unlike in processNormalImpl, so either channel's
        // curve can be given alone.
        if (gainRight != nullptr)
            for (int k = 0; k < count; ++k)
                gainRight[start + k] *= gChunk[1][k];
    }
}

// Both forms of the member template are instantiated here for the same reason as
// classicLevellerBlock above: its body is visible only in this .cpp.
template void LimiterCore::processNormalImpl<false>(float*, float*, const float*, const float*, int, const double*,
                                                    const BlockGains&, float*, float*);
template void LimiterCore::processNormalImpl<true>(float*, float*, const float*, const float*, int, const double*,
                                                   const BlockGains&, float*, float*);

} // namespace onyr
