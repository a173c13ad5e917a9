/*
 * Each process call sends one block through cleaning, hearing correction, limiter and meters. The
 * drive added to a block is the gain found at the last evaluation point, so evaluationPoint and
 * process form a feedback loop through report.driveOffset. Parameters are frozen between pickups:
 * process copies them when parametersPending is raised and returns early while none are valid. The
 * begin and reset methods choose how much state a new run inherits, from a cold restart to a warm
 * limiter and meters. Loudness measuring may lag behind process, so code that touches the meters
 * or the block buffers first calls measureWaitingMeters.
 */
#include "engine/ShadowLane.h"

#include "engine/ParameterValues.h"
#include "engine/SosRouting.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif
#if defined(__SSE2__) || defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace onyr
{

namespace
{

/** Flushes denormals to zero for its lifetime and restores the previous mode. */
struct LaneDenormalScope
{
#if defined(__SSE__) || defined(__x86_64__)
    // The member initializer runs before the constructor body, so this holds the caller's control
    // word from before the change below.
    unsigned int saved = _mm_getcsr();
    LaneDenormalScope()
    {
        // Sets flush-to-zero (0x8000) for results and denormals-are-zero (0x0040) for operands;
        // the rounding mode and exception masks stay as the caller had them.
        _mm_setcsr(saved | 0x8040u);
    }
    ~LaneDenormalScope()
    {
        _mm_setcsr(saved);
    }
#endif
};

// Mixes one value into a running hash. The result depends on order, so two rows that swap their
// values still change it, and the rows must be fed in the same sequence each time.
uint64_t combine(uint64_t h, uint64_t v)
{
    return h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
}

// Truncates toward zero before hashing, so a selector row moving from 2.0 to 2.4 counts as
// unchanged. Negative values are sign-extended to 64 bits.
uint64_t asInteger(double v)
{
    return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(v)));
}

uint64_t asSwitch(double v)
{
    return v != 0.0 ? 1u : 0u;
}

// Hashes the value at single precision: two doubles that round to the same float count as equal,
// while +0 and -0 differ because their bits do.
uint64_t asFloatBits(double v)
{
    const float f = static_cast<float>(v);
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}

bool on(const double* p, int row)
{
    return p[row] != 0.0;
}

} // namespace

// Gives the gain states and meters a usable rate before prepare supplies the real one.
ShadowLane::ShadowLane()
{
    gainStateA.setSampleRate(44100.0);
    gainStateB.setSampleRate(44100.0);
    inputMeter.prepare(48000.0);
    outputMeter.prepare(48000.0);
}

// Brings the lane to its starting state. A non-null values must point to ONYR_PARAM_COUNT doubles,
// and null keeps the present params. Even so, parametersValid is cleared, so process does no
// correction or limiting until a pickup is requested.
void ShadowLane::construct(const double* values)
{
    measureWaitingMeters();
    if (values != nullptr)
        std::memcpy(params, values, sizeof(params));
    // Generation 0 means none known, so the next pickup copies the engine's values whatever their
    // number.
    copiedGeneration = 0;
    parametersPending = false;
    parametersValid = false;
    // All ones serves as a "no hash yet" mark, which makes the next detectChanges see a difference
    // and refresh the derived limiter state.
    limiterHash = multibandHash = ~uint64_t{0};
    refreshPending = false;
    core.runtime.maxFilterForced = true;
    sosStage.bindKernelState();
    sosStage.reset();
    firStage.prepare(maxBlock, sampleRate);
    inputMeter.prepare(48000.0);
    outputMeter.prepare(48000.0);
    gainStateA.reset();
    gainStateB.reset();
    report = Report{};
    capture.count = 0;
    captureActive = true;
    storedPassCount = 0;
}

// Restarts both loudness meters at the rate they already have. The waiting block is measured
// first; otherwise its frames would be fed later into the freshly started meters.
void ShadowLane::rearmMeters()
{
    measureWaitingMeters();
    inputMeter.prepare(inputMeter.getSampleRate());
    outputMeter.prepare(outputMeter.getSampleRate());
}

// Sets the lane up for a rate and block size. The block is clamped to the fixed buffers: 0 becomes
// 1 and 10000 becomes 8192. Parameters must be picked up again afterwards, because
// resetShadowAnalysisState clears parametersValid.
void ShadowLane::prepare(double rate, int block)
{
    measureWaitingMeters();
    sampleRate = rate;
    maxBlock = std::clamp(block, 1, kMaxFrames);

    // The rate-mode countdown is carried across core.init, so a re-evaluation already requested or
    // under way goes on after a new prepare.
    const CoreRuntimeControl kept = core.runtime;
    core.init(sampleRate, maxBlock, params);
    core.runtime.maxFilterMode = kept.maxFilterMode;
    core.runtime.modeChangePending = kept.modeChangePending;
    core.runtime.settleCounter = kept.settleCounter;
    core.runtime.settleTarget = kept.settleTarget;
    core.runtime.resetGeneration = kept.resetGeneration;
    core.runtime.maxFilterForced = true;

    std::fill(gainCurveLeft, gainCurveLeft + kMaxFrames, 0.0f);
    std::fill(gainCurveRight, gainCurveRight + kMaxFrames, 0.0f);
    for (AdaptiveGainState* g : {&gainStateA, &gainStateB})
    {
        g->setSampleRate(sampleRate);
        g->reset();
    }
    resetShadowAnalysisState();

    sosStage.bindKernelState();
    sosStage.reset();
    // The first block that is not bypassed runs without SOS filtering and without a FIR pickup. As
    // the seen count restarts at 0, a pickup the engine has already made is noticed on the block
    // after it.
    skipFirstBlock = true;
    sosEnabled = false;
    firStage.prepare(maxBlock, sampleRate);
    seenFirPickupCount = 0;
    firLeftBehind = false;
    // Called directly because the stored parameter hashes survive prepare: with unchanged params,
    // detectChanges would not ask for a refresh.
    core.refreshDerived(params);
    rmsMeter.prepare(sampleRate);
    // A zero, negative, infinite or NaN rate falls back to 48000 for the meters; NaN fails the
    // first comparison.
    const double meterRate = (sampleRate > 0.0 && std::isfinite(sampleRate)) ? sampleRate : 48000.0;
    inputMeter.prepare(meterRate);
    outputMeter.prepare(meterRate);
}

// Only files the request: settleRateMode sees state 1 on the next process call and starts the
// countdown. A request during a countdown starts it afresh.
void ShadowLane::mirrorReevaluation(int32_t generations)
{
    core.runtime.maxFilterMode = 4;
    core.runtime.modeChangePending = 1;
    core.runtime.resetGeneration += generations;
}

// Steps the re-evaluation through modeChangePending: 0 idle, 1 requested, 2 counting. Filter mode
// 4 holds for 1.5 seconds of processed frames, then the core chooses a mode from params. It runs
// before the parameter check in process, so the countdown also advances in blocks that return
// early.
void ShadowLane::settleRateMode(int n)
{
    auto& rt = core.runtime;
    if (rt.modeChangePending == 0)
        return;
    auto clearWarmUps = [this] {
        for (auto& slot : core.onyrSlot)
            slot.warmUp = 0;
        for (auto& slot : core.standardSlot)
            slot.warmUp = 0;
    };
    if (rt.modeChangePending == 1)
    {
        rt.settleCounter = 0;
        // At 48000 Hz the target is 72000 frames, which blocks of 512 reach on the 141st, the
        // starting block included. The minimum of 1 keeps the target positive at a rate of zero.
        rt.settleTarget = std::max(static_cast<int32_t>(std::lround(1.5 * core.sampleRate)), 1);
        rt.maxFilterMode = 4;
        rt.modeChangePending = 2;
        clearWarmUps();
    }
    rt.settleCounter += n;
    if (rt.settleCounter >= rt.settleTarget)
    {
        rt.maxFilterMode = core.chooseMaxFilterMode(params);
        rt.modeChangePending = 0;
        clearWarmUps();
    }
}

// Finds out by hash whether rows that matter to the limiter have changed, so that the derived
// state is recomputed on a change and not on every block. A new row that feeds refreshDerived has
// to be hashed here too, or its edits go unnoticed.
void ShadowLane::detectChanges()
{
    const double* p = params;
    uint64_t mb = 0;
    mb = combine(mb, asInteger(p[ONYR_PARAM_typeLimiter1Slot1]));
    mb = combine(mb, asSwitch(p[ONYR_PARAM_tone]));
    // Both rows of this smaller hash are also in the limiter hash below, so a change here leads to
    // a refresh as well as a multiband reset.
    if (mb != multibandHash)
    {
        multibandHash = mb;
        core.multiband.multibandResetRequest = true;
    }

    static constexpr int kFloatRows[] = {
        ONYR_PARAM_lookaheadLimiter1Slot1,
        ONYR_PARAM_lookaheadLimiter2Slot1,
        ONYR_PARAM_lookaheadSimpleLimiter1Slot1,
        ONYR_PARAM_lookaheadSimpleLimiter2Slot1,
    };
    static constexpr int kAfterSwitches[] = {
        ONYR_PARAM_standardLookaheadL1S1,       ONYR_PARAM_standardLookaheadL2S1,
        ONYR_PARAM_enhancedLookaheadL1S1,       ONYR_PARAM_enhancedLookaheadL2S1,
        ONYR_PARAM_enhancedRunningAvgSizeL1S1,  ONYR_PARAM_enhancedRunningAvgSizeL2S1,
        ONYR_PARAM_enhancedMaxFilterLengthL1S1, ONYR_PARAM_enhancedMaxFilterLengthL2S1,
        ONYR_PARAM_enhancedMaxFilterHoldL1S1,   ONYR_PARAM_enhancedMaxFilterHoldL2S1,
    };
    uint64_t h = 0;
    h = combine(h, asInteger(p[ONYR_PARAM_typeLimiter1Slot1]));
    h = combine(h, asInteger(p[ONYR_PARAM_typeLimiter2Slot1]));
    for (int row : kFloatRows)
        h = combine(h, asFloatBits(p[row]));
    h = combine(h, asSwitch(p[ONYR_PARAM_enabledSimpleLimiter1Slot1]));
    h = combine(h, asSwitch(p[ONYR_PARAM_enabledSimpleLimiter2Slot1]));
    for (int row : kAfterSwitches)
        h = combine(h, asFloatBits(p[row]));
    h = combine(h, asSwitch(p[ONYR_PARAM_tone]));
    h = combine(h, asSwitch(p[ONYR_PARAM_maxFilterEnableLimiter1Slot1]));
    h = combine(h, asSwitch(p[ONYR_PARAM_maxFilterEnableLimiter2Slot1]));
    h = combine(h, asFloatBits(p[ONYR_PARAM_maxFilterCutoffLimiter1Slot1]));
    h = combine(h, asFloatBits(p[ONYR_PARAM_maxFilterCutoffLimiter2Slot1]));
    h = combine(h, asFloatBits(p[ONYR_PARAM_maxFilterSlopeLimiter1Slot1]));
    h = combine(h, asFloatBits(p[ONYR_PARAM_maxFilterSlopeLimiter2Slot1]));
    h = combine(h, asSwitch(p[ONYR_PARAM_macro_enabled]));
    // Relies on the four macro knob rows standing next to each other in the parameter table.
    for (int k = 0; k < 4; ++k)
        h = combine(h, asFloatBits(p[ONYR_PARAM_macro_knob_0 + k]));
    h = combine(h, asSwitch(p[ONYR_PARAM_macro_toggle_1]));
    h = combine(h, asSwitch(p[ONYR_PARAM_macro_toggle_2]));
    if (h != limiterHash)
    {
        limiterHash = h;
        refreshPending = true;
    }
    if (refreshPending)
    {
        core.refreshDerived(params);
        refreshPending = false;
    }
}

// Copies the adaptation settings into both gain states on each leveled block, so a parameter
// pickup takes effect without resetting their progress.
void ShadowLane::configureGainStates()
{
    const double* p = params;
    for (AdaptiveGainState* g : {&gainStateA, &gainStateB})
    {
        g->intervalMs = static_cast<float>(p[ONYR_PARAM_adaptEvalIntervalMs]);
        g->recomputeSamplesPerEvaluation();
        g->rampRateDbPerSec = static_cast<float>(p[ONYR_PARAM_adaptRampRateDbSec]);
        g->velocityFloor = static_cast<float>(p[ONYR_PARAM_adaptVelocityFloor]);
        g->accelerationThreshold = static_cast<float>(p[ONYR_PARAM_adaptAccelThreshold]);
        g->maximumGain = static_cast<float>(p[ONYR_PARAM_adaptMaxDriveDb]);
        g->gateThreshold = static_cast<float>(p[ONYR_PARAM_peakAdaptThreshold]);
        g->gateEnabled = p[ONYR_PARAM_adaptPeakGateMode] != 0.0;
        g->baselineMs = static_cast<float>(p[ONYR_PARAM_adaptBaselineMs]);
        // The value is truncated first, so 0.9 becomes 0 and is then raised to the minimum of 1.
        g->engagementSteps = std::max(static_cast<int32_t>(p[ONYR_PARAM_adaptGrEngagementEvals]), 1);
        g->engagementThreshold = static_cast<float>(p[ONYR_PARAM_adaptGrEngagementDb]);
        g->completionMode = 0;
    }
}

// Runs one block and leaves its results in the lane's buffers, meters and report. A null left or
// engineParams, or n below 1, does nothing beyond measuring the waiting block. Frames beyond
// maxBlock are not processed.
void ShadowLane::process(const float* left, const float* right, int n, int channels, const double* engineParams,
                         const HcShare& share)
{
    // Must come before the wet and dry buffers are overwritten, because a block waiting for the
    // meters still lives in them.
    measureWaitingMeters();
    if (left == nullptr || engineParams == nullptr || n < 1)
        return;
    n = std::min(n, std::min(maxBlock, kMaxFrames));
    // A mono block is processed as two equal channels, with the left input standing in for the
    // right.
    const bool mono = channels < 2 || right == nullptr;
    const float* inRight = mono ? left : right;

    // Hostile input (NaN, infinity) is taken as silence so that no state of the lane is poisoned.
    // The input peak (the largest magnitude of the cleaned samples) is taken on the way.
    float inputPeak = 0.0f;
    {
        int i = 0;
#if defined(__SSE2__) || defined(__x86_64__)
        // A sample is finite when the bits of its magnitude are below those of infinity: it keeps
        // its bits, any other sample becomes +0. _mm_max_ps(a, peak) is a > peak ? a : peak, lane
        // by lane std::max(peak, a); the magnitudes are never NaN and never -0, so the lanes'
        // maxima give the running maximum of the samples in order, whatever the denormal mode.
        const __m128i magnitudeBits = _mm_set1_epi32(0x7fffffff);
        const __m128i infinityBits = _mm_set1_epi32(0x7f800000);
        __m128 peakLanes = _mm_setzero_ps();
        for (; i + 4 <= n; i += 4)
        {
            const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(left + i));
            const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(inRight + i));
            const __m128i lMagnitude = _mm_and_si128(l, magnitudeBits);
            const __m128i rMagnitude = _mm_and_si128(r, magnitudeBits);
            const __m128i lFinite = _mm_cmplt_epi32(lMagnitude, infinityBits);
            const __m128i rFinite = _mm_cmplt_epi32(rMagnitude, infinityBits);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(wetLeft + i), _mm_and_si128(l, lFinite));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(wetRight + i), _mm_and_si128(r, rFinite));
            peakLanes = _mm_max_ps(_mm_castsi128_ps(_mm_and_si128(lMagnitude, lFinite)), peakLanes);
            peakLanes = _mm_max_ps(_mm_castsi128_ps(_mm_and_si128(rMagnitude, rFinite)), peakLanes);
        }
        float lanes[4];
        _mm_storeu_ps(lanes, peakLanes);
        for (const float lane : lanes)
            inputPeak = std::max(inputPeak, lane);
#endif
        // Takes the last 0 to 3 frames after the vector loop, or the whole block where SSE2 is not
        // available.
        for (; i < n; ++i)
        {
            wetLeft[i] = std::isfinite(left[i]) ? left[i] : 0.0f;
            wetRight[i] = std::isfinite(inRight[i]) ? inRight[i] : 0.0f;
            inputPeak = std::max(inputPeak, std::max(std::fabs(wetLeft[i]), std::fabs(wetRight[i])));
        }
    }
    // The scope ends with the function, so each return below restores the caller's floating-point
    // mode.
    LaneDenormalScope denormals;

    settleRateMode(n);

    // The request is consumed here. Until the next one the lane keeps working with its own copy,
    // even if engineParams changes meanwhile.
    if (parametersPending)
    {
        parametersPending = false;
        parametersValid = true;
        // With copiedGeneration 7 and an incoming 7 the copy is skipped; an incoming 8 is copied,
        // and so is 0, since an unknown generation proves nothing.
        if (share.valuesGeneration == 0 || share.valuesGeneration != copiedGeneration)
        {
            copyParameterValues(params, engineParams);
            copiedGeneration = share.valuesGeneration;
        }
    }
    else if (!parametersValid)
    {
        // Without valid parameters the block ends here, before samplePosition, the meters or the
        // evaluation counters move.
        return;
    }
    detectChanges();

    // The dry copy is taken after cleaning and before correction, so the input levels describe
    // what entered the lane.
    std::memcpy(dryLeft, wetLeft, sizeof(float) * static_cast<size_t>(n));
    std::memcpy(dryRight, wetRight, sizeof(float) * static_cast<size_t>(n));

    // The input meter's reading is first read at the evaluation point, after the output meter
    // has measured the block, and the dry input stays as it is until then: so the input meter
    // measures the block together with the output meter below, or alone where the block ends
    // early (bypass).
    const bool leveling = on(params, ONYR_PARAM_inputLevelingEnabled);
    const float* const dryRightIn = mono ? dryLeft : dryRight;

    samplePosition += n;

    const bool bypass = on(params, ONYR_PARAM_bypass);
    float driveOffset = 0.0f;
    // Under bypass this whole part is skipped, so skipFirstBlock and an unseen FIR pickup wait for
    // the first block that is not bypassed.
    if (!bypass)
    {
        sosEnabled = share.sosActive && !skipFirstBlock;
        // The counts are compared for inequality, so several engine pickups between two of this
        // lane's blocks collapse into one, taking the slot now in force.
        if (share.firActive && share.firPickupCount != seenFirPickupCount && !skipFirstBlock)
        {
            firStage.pending = share.firSlot;
            firStage.hold = 1;
            firStage.reset();
            seenFirPickupCount = share.firPickupCount;
        }
        skipFirstBlock = false;
        if (params[ONYR_PARAM_hearingCorrectionEnabled] != 0.0)
        {
            SosRouting routing;
            routing.midSide = static_cast<int>(params[ONYR_PARAM_stereoMode]) == 0;
            routing.angleMode = params[ONYR_PARAM_msMode] > 0.5;
            routing.angle = static_cast<float>(params[ONYR_PARAM_msAngle]);
            routing.blend = static_cast<float>(params[ONYR_PARAM_msBlend]);
            // As the engine's own correction: the kind of design in force decides.
            if (share.filterKind != 1)
            {
                // The engine's pass over the very same input, routed alike, is what this lane's
                // stage would give standing in the engine's: taken whole. (The input is the
                // engine's unless a sample was not finite, which the lane's copy zeroes.)
                const bool sameInput = share.correctedLeft != nullptr
                                       && std::memcmp(wetLeft, left, sizeof(float) * static_cast<size_t>(n)) == 0
                                       && std::memcmp(wetRight, inRight, sizeof(float) * static_cast<size_t>(n)) == 0;
                // The settings are compared exactly, since any difference in routing would make
                // the engine's output the wrong result for this lane.
                const SosRouting& engineRouting = share.correctionRouting;
                if (sameInput && engineRouting.midSide == routing.midSide
                    && engineRouting.angleMode == routing.angleMode && engineRouting.angle == routing.angle
                    && engineRouting.blend == routing.blend)
                {
                    std::memcpy(wetLeft, share.correctedLeft, sizeof(float) * static_cast<size_t>(n));
                    std::memcpy(wetRight, share.correctedRight, sizeof(float) * static_cast<size_t>(n));
                    firLeftBehind = true;
                }
                else if (share.headFft != nullptr && share.tailFft != nullptr)
                {
                    if (firLeftBehind && share.firActive)
                    {
                        // Its history is not this input's: it starts again, at once, with the
                        // engine's response in force.
                        firStage.reset();
                        firStage.pending = share.firSlot;
                        firStage.takePendingAtOnce();
                    }
                    firLeftBehind = false;
                    // The engine's stage is lent for this one call. Clearing the pointer
                    // afterwards keeps the lane from holding on to a stage it does not own.
                    firStage.twin = share.firStage;
                    hcFirProcess(firStage, *share.headFft, *share.tailFft, wetLeft, wetRight, n, routing);
                    firStage.twin = nullptr;
                }
            }
            else if (sosEnabled && share.sosCoeffs != nullptr)
            {
                const int oversample = static_cast<int>(params[ONYR_PARAM_sosOversample]);
                // Captures by reference, so it is valid only during this call. It is the same
                // filter pass whether it runs directly or is handed to the shared passes.
                const auto filter = [&] {
                    sosStage.process(wetLeft, wetRight, n, *share.sosCoeffs, sampleRate, oversample, routing);
                };
                if (share.sosSharing != nullptr)
                    share.sosSharing->process(
                        share.lane, sosStage, wetLeft, wetRight, n,
                        SosStage::Call{share.sosCoeffs, sampleRate, oversample, routing, floatingPointMode()}, filter);
                else
                    filter();
            }
        }
        // This closes the loop: the gain from the last evaluation point drives this block, and a
        // new gain takes effect one block after it is found. Without leveling the drive is 0 dB.
        driveOffset = leveling ? report.driveOffset : 0.0f;
    }

    fillBlockGains(params, driveOffset, gains);
    core.runtime.buffDefense = on(params, ONYR_PARAM_buff_defense);

    // A bypassed block is measured but not limited. The wet buffers still hold the cleaned input,
    // so the RMS meter gets equal levels on both sides. The evaluation counters stand still.
    if (bypass)
    {
        if (leveling)
            inputMeter.processSamples(dryLeft, dryRightIn, n);
        for (int i = 0; i < n; ++i)
            rmsMeter.update(wetLeft[i], mono ? 0.0f : wetRight[i], wetLeft[i], mono ? 0.0f : wetRight[i]);
        rmsMeter.filled = true;
        return;
    }

    if (!on(params, ONYR_PARAM_limiter_bypass))
    {
        core.processNormalImpl(wetLeft, wetRight, dryLeft, dryRight, n, params, gains, gainCurveLeft, gainCurveRight);
    }
    else
    {
        // As on the audible path: the bypassed limiter keeps its look-ahead delay.
        core.processLookaheadBypass(wetLeft, wetRight, n, params, gains);
        // Unity gain makes evaluationPoint read 0 dB of reduction. Left alone, the curves would
        // still show an earlier limited block, or the zeros from prepare, which read as 120 dB.
        std::fill(gainCurveLeft, gainCurveLeft + n, 1.0f);
        std::fill(gainCurveRight, gainCurveRight + n, 1.0f);
    }

    if (mono)
        rmsMeter.update(dryLeft, dryLeft, wetLeft, wetLeft, n);
    else
        rmsMeter.update(dryLeft, dryRight, wetLeft, wetRight, n);
    rmsMeter.filled = true;

    if (!leveling)
        return;
    // The block waits for the meters where the caller measures the lanes together; the
    // evaluation point below, which reads them, measures it first.
    meterFramesWaiting = n;
    // Stored with the frame count because the meters may run after this call has returned, when
    // channels and right are gone.
    meterBlockMono = mono;
    if (!share.deferMeters)
        measureWaitingMeters();
    configureGainStates();

    // Counts frames up to the next evaluation and drops the excess, so evaluations fall on block
    // ends. With an interval of 4800 samples and blocks of 512, one comes every 10 blocks, or 5120
    // samples.
    auto advance = [n](AdaptiveGainState& g) {
        g.sampleCounter += n;
        if (g.sampleCounter >= g.samplesPerEvaluation)
        {
            g.sampleCounter = 0;
            return true;
        }
        return false;
    };
    // State B's counter is kept running but its result is not used: both states are evaluated
    // together when state A's counter is due.
    advance(gainStateB);
    if (!report.evaluating)
        return;
    if (!advance(gainStateA))
        return;
    evaluationPoint(n, inputPeak, driveOffset);
}

void ShadowLane::openCaptureIfRoom()
{
    if (!captureActive && storedPassCount < kStoredPasses)
    {
        capture.count = 0;
        captureActive = true;
    }
}

// Ends the open pass and stores a copy if a slot is free. With keepEmpty false, a pass without
// records is dropped and uses no slot.
void ShadowLane::closeCapture(bool keepEmpty)
{
    if (!captureActive)
        return;
    captureActive = false;
    if ((keepEmpty || capture.count >= 1) && storedPassCount < kStoredPasses)
        capturedPasses[storedPassCount++] = capture;
    capture.count = 0;
}

// Stores one evaluation with the settings it was made under. It runs before the gain states are
// evaluated, so gainA and gainB are the gains that were in force while these levels were measured.
// positionBeforeBlock must already be set.
void ShadowLane::recordEvaluation(float rmsIn, float rmsOut, float loudIn, float loudOut, float peak,
                                  float gainReduction)
{
    // The index advances even when the record is dropped below, so a gap in the stored indices
    // shows where records were lost.
    const int32_t index = evaluationIndex++;
    // A full pass is stored and a new one opened for this record. Once all kStoredPasses slots are
    // taken no pass can open, and records are counted as dropped.
    if (captureActive && capture.count >= CapturePass::kCapacity)
        closeCapture(true);
    if (!captureActive)
    {
        if (storedPassCount < kStoredPasses)
        {
            capture.count = 0;
            captureActive = true;
        }
        else
        {
            ++droppedRecords;
            return;
        }
    }
    EvalRecord& r = capture.records[capture.count++];
    ++recordTotal;
    r.sessionId = report.sessionId != 0 ? report.sessionId : fallbackSessionId;
    r.samplePosition = positionBeforeBlock;
    r.evaluationIndex = index;
    r.role = role;
    r.rmsIn = rmsIn;
    r.rmsOut = rmsOut;
    r.loudnessIn = loudIn;
    r.loudnessOut = loudOut;
    r.peak = peak;
    r.gainReduction = gainReduction;
    r.gainA = gainStateA.gain;
    r.gainB = gainStateB.gain;
    CaptureConfig& c = r.config;
    c.targetPercent = static_cast<float>(params[ONYR_PARAM_adaptTargetPercent]);
    c.intervalMs = gainStateA.intervalMs;
    c.rampRateDbPerSec = gainStateA.rampRateDbPerSec;
    c.velocityFloor = gainStateA.velocityFloor;
    c.maximumGain = gainStateA.maximumGain;
    c.gateThreshold = gainStateA.gateThreshold;
    c.gateEnabled = gainStateA.gateEnabled;
    c.baselineMs = gainStateA.baselineMs;
    c.accelerationThreshold = gainStateA.accelerationThreshold;
    c.engagementSteps = gainStateA.engagementSteps;
    c.engagementThreshold = gainStateA.engagementThreshold;
    const float weights[5] = {1.0f, 0.7f, 1.0f, 1.5f, 1.0f};
    std::copy(weights, weights + 5, c.weights);
    c.stableSteps = 3;
    c.kneeFactor = 0.3f;
    c.completionMode = 0;
}

// The feeds point straight into the lane's buffers, so those must stay untouched until
// processPairs has returned. In mono both channels of a feed are the left buffer.
void ShadowLane::waitingFeeds(ONYR_LoudnessMomentary::MomentaryLoudnessMeter::Feed* feeds)
{
    const bool mono = meterBlockMono;
    feeds[0] = {&inputMeter, dryLeft, mono ? dryLeft : dryRight};
    feeds[1] = {&outputMeter, wetLeft, mono ? wetLeft : wetRight};
}

void ShadowLane::measureWaitingMeters()
{
    if (meterFramesWaiting <= 0)
        return;
    ONYR_LoudnessMomentary::MomentaryLoudnessMeter::Feed feeds[2];
    waitingFeeds(feeds);
    LaneDenormalScope denormals; // as in process
    ONYR_LoudnessMomentary::MomentaryLoudnessMeter::processPairs(feeds, 1, meterFramesWaiting);
    // Clearing the count is what makes a second call do nothing, so no block is measured twice.
    meterFramesWaiting = 0;
}

// Batches lanes whose waiting blocks are equally long; the first waiting lane sets the length.
// With 512, 512 and 256 frames waiting, the first two are measured together and the third on its
// own, as is any lane beyond LDMOM_MAX_PAIRS. A lane should appear once in the list, as its count
// is cleared after the batch.
void ShadowLane::measureWaitingMeters(ShadowLane* const* lanes, int count)
{
    using ONYR_LoudnessMomentary::MomentaryLoudnessMeter;
    MomentaryLoudnessMeter::Feed feeds[2 * LDMOM_MAX_PAIRS];
    ShadowLane* together[LDMOM_MAX_PAIRS];
    int pairs = 0;
    int frames = 0;
    for (int k = 0; k < count; ++k)
    {
        ShadowLane* lane = lanes[k];
        if (lane == nullptr || lane->meterFramesWaiting <= 0)
            continue;
        if (pairs == LDMOM_MAX_PAIRS || (pairs > 0 && lane->meterFramesWaiting != frames))
        {
            lane->measureWaitingMeters();
            continue;
        }
        frames = lane->meterFramesWaiting;
        lane->waitingFeeds(feeds + 2 * pairs);
        together[pairs++] = lane;
    }
    if (pairs == 0)
        return;
    LaneDenormalScope denormals; // as in process
    MomentaryLoudnessMeter::processPairs(feeds, pairs, frames);
    for (int p = 0; p < pairs; ++p)
        together[p]->meterFramesWaiting = 0;
}

// Reads the meters, records the evaluation, advances both gain states and publishes the result.
// State A works on RMS levels and sets the drive; state B works on loudness and is reported beside
// it.
void ShadowLane::evaluationPoint(int n, float inputPeak, float driveOffset)
{
    measureWaitingMeters();
    const float loudIn = inputMeter.getLastReading();
    const float loudOut = outputMeter.getLastReading();
    const float rmsIn = rmsMeter.filled ? rmsMeter.getInputRmsDb() : loudIn;
    const float rmsOut = rmsMeter.filled ? rmsMeter.getOutputRmsDb() : loudOut;

    const int count = std::min(n, maxBlock);
    float m = 1.0f;
    for (int i = 0; i < count; ++i)
        m = std::min(m, std::min(gainCurveLeft[i], gainCurveRight[i]));
    // Turns the lowest gain of the block, over both channels, into positive dB: 0.5 gives about 6
    // dB. The floor of 0.000001 avoids the logarithm of zero and caps the result at 120 dB.
    const float gainReduction = m < 1.0f ? -20.0f * std::log10(std::max(m, 0.000001f)) : 0.0f;
    // The cleaned input's peak is raised by the drive that this block had: 0.5 at 6 dB gives about
    // 0.998. Hearing correction is not part of it.
    const float peak = inputPeak * std::pow(10.0f, driveOffset / 20.0f);

    // samplePosition already includes this block, so subtracting n gives the position of its first
    // frame.
    positionBeforeBlock = samplePosition - n;
    recordEvaluation(rmsIn, rmsOut, loudIn, loudOut, peak, gainReduction);

    gainStateA.evaluate(rmsIn, rmsOut, peak, gainReduction);
    gainStateB.evaluate(loudIn, loudOut, peak, gainReduction);
    // Moves the one-time flag into the report, where it stays set until a session start or reset
    // clears it.
    if (gainStateA.gateTripped)
    {
        gainStateA.gateTripped = false;
        report.peakGated = true;
    }

    report.driveOffset = report.gainA = gainStateA.gain;
    report.gainB = gainStateB.gain;
    report.stepsA = gainStateA.stepCount;
    report.rmsIn = rmsIn;
    report.phaseA = gainStateA.phase;
    report.phaseB = gainStateB.phase;
    report.velocityA = gainStateA.velocity;
    report.accelerationA = gainStateA.acceleration;
    report.velocityB = gainStateB.velocity;
    report.accelerationB = gainStateB.acceleration;
    scratchA.push(gainStateA.gain, gainStateA.acceleration);
    scratchB.push(gainStateB.gain, gainStateB.acceleration);

    // Both states must reach phase 2 before the run ends. After that evaluating is false, so
    // process makes no further evaluations but goes on applying the last driveOffset.
    if (gainStateA.phase == 2 && gainStateB.phase == 2)
    {
        scratchA.finalValue = gainStateA.gain;
        scratchB.finalValue = gainStateB.gain;
        closeCapture(false);
        report.progress = 1.0f;
        report.evaluating = false;
        report.done = true;
        report.finished = true;
        report.status = 3;
    }
    else
    {
        // Progress is an estimate over 16 steps: 8 steps give 0.5, and 16 or more stay at 0.95,
        // since 1.0 is reserved for a finished run.
        report.progress = std::clamp(static_cast<float>(report.stepsA) / 16.0f, 0.0f, 0.95f);
        if (!report.finished)
            report.status = 1;
    }
}

// Clears the analysis but leaves the session number, driveOffset, limiter and loudness meters
// alone. A parameter pickup is needed before process does its full work again.
void ShadowLane::resetShadowAnalysisState()
{
    gainStateA.reset();
    gainStateB.reset();
    report.evaluating = report.done = report.finished = report.peakGated = false;
    report.gainA = report.gainB = 0.0f;
    report.progress = 0.0f;
    report.stepsA = 0;
    report.status = 0;
    report.phaseA = report.phaseB = 0;
    report.rmsIn = -100.0f;
    scratchA.clear();
    scratchB.clear();
    parametersPending = false;
    parametersValid = false;
}

// Opens a new session number and restarts the index and position. A capture that is already open
// stays open with its records, so one pass can span two sessions; the sessionId in each record
// tells them apart.
void ShadowLane::startSession(CaptureRole newRole)
{
    ++report.sessionId;
    fallbackSessionId = report.sessionId;
    role = newRole;
    evaluationIndex = 0;
    recordTotal = 0;
    samplePosition = 0;
    if (!captureActive && storedPassCount <= kStoredPasses - 1)
    {
        capture.count = 0;
        captureActive = true;
    }
}

void ShadowLane::restartFromCold(bool evaluating)
{
    gainStateA.reset();
    gainStateB.reset();
    core.resetLocalDspRuntimeState();
    rearmMeters();
    rmsMeter.clear();
    // The number is saved around the report's replacement so that sessions keep counting upward.
    const int64_t id = report.sessionId;
    report = Report{};
    report.sessionId = id;
    if (evaluating)
        report.status = 1;
    report.evaluating = evaluating;
    scratchA.clear();
    scratchB.clear();
    parametersPending = false;
    parametersValid = false;
}

// The session starts first, and restartFromCold then carries its new number into the fresh report.
void ShadowLane::beginShadowAnalysisSession()
{
    startSession(CaptureRole::analysis);
    gainStateA.setSampleRate(sampleRate);
    gainStateB.setSampleRate(sampleRate);
    restartFromCold(true);
}

// Starts cold without opening a session. With evaluating false, the limiter and meters run on
// leveled blocks but no evaluation or record is made.
void ShadowLane::beginShadowWarmupSession()
{
    restartFromCold(false);
}

// Starts the ramp at once: baselineDone and phase 1 are set by hand after the reset, as no
// baseline is to be measured. Limiter, meters and params stay as they are, and the old driveOffset
// applies until the first evaluation replaces it.
void ShadowLane::beginShadowRampFromWarmState()
{
    startSession(CaptureRole::rampFromWarm);
    for (AdaptiveGainState* g : {&gainStateA, &gainStateB})
    {
        g->reset();
        g->baselineDone = true;
        g->phase = 1;
    }
    scratchA.clear();
    scratchB.clear();
    report.done = report.finished = report.peakGated = false;
    report.status = 1;
    report.phaseA = report.phaseB = 1;
    report.evaluating = true;
}

// Unlike the ramp, this starts at phase 0. The params already held stay valid, and the earlier
// driveOffset goes on driving the limiter until the first evaluation.
void ShadowLane::beginShadowAnalysisFromWarmState()
{
    startSession(CaptureRole::analysisFromWarm);
    gainStateA.setSampleRate(sampleRate);
    gainStateB.setSampleRate(sampleRate);
    gainStateA.reset();
    gainStateB.reset();
    scratchA.clear();
    scratchB.clear();
    report.done = report.finished = report.peakGated = false;
    report.gainA = report.gainB = 0.0f;
    report.stepsA = 0;
    report.progress = 0.0f;
    report.phaseA = report.phaseB = 0;
    report.status = 1;
    report.evaluating = true;
}

// Goes further than resetShadowAnalysisState: the drive returns to 0 dB, and the limiter's
// run-time state, the meters and the gain curves start again. The session number is kept.
void ShadowLane::resetAdaptiveGainSystem()
{
    resetShadowAnalysisState();
    core.resetLocalDspRuntimeState();
    report.driveOffset = 0.0f;
    rearmMeters();
    rmsMeter.clear();
    std::fill(gainCurveLeft, gainCurveLeft + kMaxFrames, 0.0f);
    std::fill(gainCurveRight, gainCurveRight + kMaxFrames, 0.0f);
}

} // namespace onyr
