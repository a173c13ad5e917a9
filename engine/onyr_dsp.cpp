#include "engine/onyr_dsp.h"

#include "engine/ParameterValues.h"
#include "engine/onyr_dsp_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#if defined(__SSE__) || defined(__x86_64__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

namespace
{

using namespace onyr;

constexpr float kFloatMin = 1.17549435e-38f;
constexpr float kFloatEpsilon = 1.1920929e-7f;

/** Flushes denormals to zero while alive and restores the previous mode afterwards. */
class DenormalScope
{
public:
    DenormalScope()
    {
#if defined(__x86_64__) || defined(__SSE__)
        saved = _mm_getcsr();
        _mm_setcsr(saved | 0x8040u);
#elif defined(__aarch64__)
        uint64_t fpcr;
        asm volatile("mrs %0, fpcr" : "=r"(fpcr));
        saved = fpcr;
        fpcr |= (uint64_t{1} << 24);
        asm volatile("msr fpcr, %0" : : "r"(fpcr));
#endif
    }
    ~DenormalScope()
    {
#if defined(__x86_64__) || defined(__SSE__)
        _mm_setcsr(static_cast<unsigned int>(saved));
#elif defined(__aarch64__)
        asm volatile("msr fpcr, %0" : : "r"(saved));
#endif
    }
    DenormalScope(const DenormalScope&) = delete;
    DenormalScope& operator=(const DenormalScope&) = delete;

private:
#if defined(__aarch64__)
    uint64_t saved = 0;
#else
    unsigned int saved = 0;
#endif
};

bool ready(const onyr_dsp_state* s)
{
    return s != nullptr && (s->flags.load(std::memory_order_acquire) & ONYR_DSP_FLAG_READY) != 0;
}

int roundHalfAway(float v)
{
    return static_cast<int>(std::round(v));
}

bool valuesEqual(double current, double next)
{
    const float a = static_cast<float>(current);
    const float b = static_cast<float>(next);
    if (std::isfinite(a) && std::isfinite(b))
    {
        const float d = std::fabs(a - b);
        return d <= kFloatMin || d <= std::max(std::fabs(a), std::fabs(b)) * kFloatEpsilon;
    }
    return a == b;
}

void setInput(onyr_dsp_state* s, int row, double v)
{
    s->inputValues[row].store(v, std::memory_order_relaxed);
}

void valuesWithModifiers(const onyr_dsp_state* s, double* out)
{
    copyParameterValues(out, s->currentValues);
    if (s->currentValues[ONYR_PARAM_macro_enabled] != 0.0)
        applyMacroModifiers(out, s->router);
}

// Compares the engine's processed signal with shadow lane A's over this call. Without lane A
// the record reports only the leveling switch.
void compareWithLaneA(onyr_dsp_state* s, bool laneARan, const float* inL, const float* inR, int n, bool mono,
                      const double* e)
{
    auto& c = s->laneComparison;
    std::memset(&c, 0, sizeof(c));
    c.inputLevelingEnabled = e[ONYR_PARAM_inputLevelingEnabled] != 0.0 ? 1 : 0;
    if (!laneARan)
        return;
    const ShadowLane& lane = s->adaptive.lanes[AdaptiveSystem::kLaneA];
    const int frames = std::min(n, ShadowLane::kMaxFrames);
    const int channels = mono ? 1 : 2;
    c.present = 1;
    c.laneParametersValid = lane.parametersValid ? 1 : 0;
    c.sampleCount = channels * frames;
    const float* inputs[2] = {inL, inR};
    const float* engine[2] = {s->mainLeft, s->mainRight};
    const float* shadow[2] = {lane.wetLeft, lane.wetRight};
    // The peaks are running maxima of magnitudes from zero: std::max keeps its first argument
    // when the second is NaN, so none ever becomes NaN and each ends as the largest magnitude
    // seen, in whatever order the samples come; they run four at a time. The sum of squares
    // keeps the samples' order.
    const bool differences = c.laneParametersValid != 0;
    float inputPeak = c.inputPeak, enginePeak = c.enginePeak, lanePeak = c.lanePeak;
    float maxDifference = c.maxDifference;
    double sumSquares = 0.0;
    for (int ch = 0; ch < channels; ++ch)
    {
        const float* __restrict input = inputs[ch];
        const float* __restrict main = engine[ch];
        const float* __restrict wet = shadow[ch];
        int i = 0;
#if defined(__SSE__) || defined(__x86_64__)
        // _mm_max_ps(v, peak) is v > peak ? v : peak, lane by lane std::max(peak, v).
        const __m128 sign = _mm_set1_ps(-0.0f);
        __m128 inputLanes = _mm_set1_ps(inputPeak), engineLanes = _mm_set1_ps(enginePeak);
        __m128 wetLanes = _mm_set1_ps(lanePeak), differenceLanes = _mm_set1_ps(maxDifference);
        for (; i + 4 <= frames; i += 4)
        {
            const __m128 x = _mm_loadu_ps(input + i);
            const __m128 m = _mm_loadu_ps(main + i);
            const __m128 w = _mm_loadu_ps(wet + i);
            inputLanes = _mm_max_ps(_mm_andnot_ps(sign, x), inputLanes);
            engineLanes = _mm_max_ps(_mm_andnot_ps(sign, m), engineLanes);
            wetLanes = _mm_max_ps(_mm_andnot_ps(sign, w), wetLanes);
            if (differences)
            {
                // The squares in double precision, added one by one in the samples' order.
                const __m128 d = _mm_andnot_ps(sign, _mm_sub_ps(m, w));
                differenceLanes = _mm_max_ps(d, differenceLanes);
                const __m128d lowSquares = _mm_mul_pd(_mm_cvtps_pd(d), _mm_cvtps_pd(d));
                const __m128 dHigh = _mm_movehl_ps(d, d);
                const __m128d highSquares = _mm_mul_pd(_mm_cvtps_pd(dHigh), _mm_cvtps_pd(dHigh));
                sumSquares += _mm_cvtsd_f64(lowSquares);
                sumSquares += _mm_cvtsd_f64(_mm_unpackhi_pd(lowSquares, lowSquares));
                sumSquares += _mm_cvtsd_f64(highSquares);
                sumSquares += _mm_cvtsd_f64(_mm_unpackhi_pd(highSquares, highSquares));
            }
        }
        float lanes[4][4];
        _mm_storeu_ps(lanes[0], inputLanes);
        _mm_storeu_ps(lanes[1], engineLanes);
        _mm_storeu_ps(lanes[2], wetLanes);
        _mm_storeu_ps(lanes[3], differenceLanes);
        for (int j = 0; j < 4; ++j)
        {
            inputPeak = std::max(inputPeak, lanes[0][j]);
            enginePeak = std::max(enginePeak, lanes[1][j]);
            lanePeak = std::max(lanePeak, lanes[2][j]);
            maxDifference = std::max(maxDifference, lanes[3][j]);
        }
#endif
        for (; i < frames; ++i)
        {
            inputPeak = std::max(inputPeak, std::fabs(input[i]));
            enginePeak = std::max(enginePeak, std::fabs(main[i]));
            lanePeak = std::max(lanePeak, std::fabs(wet[i]));
            if (differences)
            {
                const float diff = std::fabs(main[i] - wet[i]);
                maxDifference = std::max(maxDifference, diff);
                sumSquares += static_cast<double>(diff) * diff;
            }
        }
    }
    c.inputPeak = inputPeak;
    c.enginePeak = enginePeak;
    c.lanePeak = lanePeak;
    c.maxDifference = maxDifference;
    if (differences && c.sampleCount > 0)
        c.rmsDifference = static_cast<float>(std::sqrt(sumSquares / c.sampleCount));
}

void requestReset(onyr_dsp_state* s)
{
    s->resetRequest.pending = true;
    s->resetRequest.level = static_cast<int32_t>(s->currentValues[ONYR_PARAM_reset_level]);
}

void handleParamChange(onyr_dsp_state* s, int row, double value, bool toggleDriven, bool initialValue = false);

void reconcileCrossfeedSimplePin(onyr_dsp_state* s)
{
    if (s->control.simplePin == 0)
        return;
    if (roundHalfAway(static_cast<float>(s->currentValues[ONYR_PARAM_editor_mode])) != 1)
        return;
    if (static_cast<int>(static_cast<float>(s->currentValues[ONYR_PARAM_cf_insertion_point])) != 1)
    {
        setInput(s, ONYR_PARAM_cf_insertion_point, 1.0);
        handleParamChange(s, ONYR_PARAM_cf_insertion_point, 1.0, false);
    }
    if (static_cast<int>(static_cast<float>(s->currentValues[ONYR_PARAM_cf_Regulate])) != 0)
    {
        setInput(s, ONYR_PARAM_cf_Regulate, 0.0);
        handleParamChange(s, ONYR_PARAM_cf_Regulate, 0.0, false);
    }
}

void applyToggleTargets(onyr_dsp_state* s, int toggle)
{
    const bool on = s->router.toggleStates[toggle] > 0.5f;
    for (int i = 0; i < ONYR_ROUTER_SLOTS; ++i)
    {
        const auto& slot = s->router.record.toggleSlots[toggle * ONYR_ROUTER_SLOTS + i];
        if (slot.parameterIndex < 0 || slot.parameterIndex >= ONYR_PARAM_COUNT || slot.enabled == 0)
            continue;
        const bool inverted = slot.parameterIndex == ONYR_PARAM_limiter_bypass;
        const double target = on != inverted ? 1.0 : 0.0;
        setInput(s, slot.parameterIndex, target);
        handleParamChange(s, slot.parameterIndex, target, true);
    }
}

bool isEnabledToggleTarget(const onyr_dsp_state* s, int toggle, int row)
{
    for (int i = 0; i < ONYR_ROUTER_SLOTS; ++i)
    {
        const auto& slot = s->router.record.toggleSlots[toggle * ONYR_ROUTER_SLOTS + i];
        if (slot.parameterIndex == row && slot.enabled != 0)
            return true;
    }
    return false;
}

void followToggle(onyr_dsp_state* s, int toggle)
{
    int implied = -1;
    for (int i = 0; i < ONYR_ROUTER_SLOTS; ++i)
    {
        const auto& slot = s->router.record.toggleSlots[toggle * ONYR_ROUTER_SLOTS + i];
        if (slot.parameterIndex < 0 || slot.parameterIndex >= ONYR_PARAM_COUNT || slot.enabled == 0)
            continue;
        const bool high = s->currentValues[slot.parameterIndex] > 0.5;
        const int state = (high != (slot.parameterIndex == ONYR_PARAM_limiter_bypass)) ? 1 : 0;
        if (implied < 0)
            implied = state;
        else if (implied != state)
            return;
    }
    if (implied < 0)
        return;
    const double v = implied != 0 ? 1.0 : 0.0;
    s->router.toggleStates[toggle] = static_cast<float>(v);
    const int toggleRow = ONYR_PARAM_macro_toggle_1 + toggle;
    setInput(s, toggleRow, v);
    handleParamChange(s, toggleRow, v, false);
}

void mirrorOnLanes(onyr_dsp_state* s, int32_t generations)
{
    if (s->adaptive.lanesHeld)
        return;
    for (auto& lane : s->adaptive.lanes)
        lane.mirrorReevaluation(generations);
}

void handleParamChange(onyr_dsp_state* s, int row, double value, bool toggleDriven, bool initialValue)
{
    if (row < 0 || row >= ONYR_PARAM_COUNT || !std::isfinite(value))
        return;
    const onyr_param_row& info = onyr_param_table[row];
    if (info.min != ONYR_PARAM_NONE && info.max != ONYR_PARAM_NONE)
        value = std::clamp(value, info.min, info.max);

    if (!s->force[row] && valuesEqual(s->currentValues[row], value))
        return;
    s->force[row] = false;

    if (row >= ONYR_PARAM_macro_knob_0 && row <= ONYR_PARAM_macro_toggle_2)
    {
        s->currentValues[row] = value;
        s->currentValuesWritten = true;
        if (row <= ONYR_PARAM_macro_knob_3)
        {
            s->router.knobValues[row - ONYR_PARAM_macro_knob_0] = static_cast<float>(value);
            s->router.recompute();
            s->adaptive.status.rederiveRequest.store(true, std::memory_order_release);
        }
        else if (row <= ONYR_PARAM_macro_bipolar_3)
        {
            const int k = row - ONYR_PARAM_macro_bipolar_0;
            const int32_t bipolar = value > 0.5 ? 1 : 0;
            if (bipolar != s->router.record.bipolar[k])
            {
                s->router.record.bipolar[k] = bipolar;
                const double neutral = bipolar != 0 ? 0.5 : 0.0;
                setInput(s, ONYR_PARAM_macro_knob_0 + k, neutral);
                handleParamChange(s, ONYR_PARAM_macro_knob_0 + k, neutral, false);
            }
            s->router.recompute();
        }
        else
        {
            const int toggle = row - ONYR_PARAM_macro_toggle_1;
            s->router.toggleStates[toggle] = static_cast<float>(value);
            applyToggleTargets(s, toggle);
            s->router.recompute();
            s->adaptive.status.rederiveRequest.store(true, std::memory_order_release);
        }
        s->dirty = true;
        return;
    }

    s->currentValues[row] = value;
    s->currentValuesWritten = true;

    if (!toggleDriven)
        for (int toggle = 0; toggle < ONYR_ROUTER_TOGGLES; ++toggle)
            if (isEnabledToggleTarget(s, toggle, row))
                followToggle(s, toggle);

    if (row == ONYR_PARAM_cf_targetSampleRate)
        s->crossfeed.reprepareRequest = true;

    if (ONYR_PARAM_MAIN_LISTENER[row] == 0)
        return;

    if (row == ONYR_PARAM_cf_insertion_point || row == ONYR_PARAM_cf_Regulate)
    {
        reconcileCrossfeedSimplePin(s);
        return;
    }

    double copy[ONYR_PARAM_COUNT];
    valuesWithModifiers(s, copy);
    const int32_t g0 = s->limiter.runtime.resetGeneration;
    s->limiter.onParamSideEffects(row, copy[row], copy, initialValue);
    const int32_t g1 = s->limiter.runtime.resetGeneration;
    if (g1 > g0)
        mirrorOnLanes(s, g1 - g0);

    auto& status = s->adaptive.status;
    switch (row)
    {
        case ONYR_PARAM_adaptTargetPercent:
        case ONYR_PARAM_adaptVelocityFloor:
        case ONYR_PARAM_macro_enabled: status.rederiveRequest.store(true, std::memory_order_release); break;
        case ONYR_PARAM_tone:
        case ONYR_PARAM_typeLimiter1Slot1:
        case ONYR_PARAM_typeLimiter2Slot1:
            if (initialValue)
                break;
            if (row != ONYR_PARAM_tone)
                s->fades.limiterTypeChanged = true;
            requestReset(s);
            if (s->resetRequest.level >= 2 && s->currentValues[ONYR_PARAM_inputLevelingEnabled] > 0.5)
                status.restartRequest.store(true, std::memory_order_release);
            break;
        case ONYR_PARAM_inputLevelingEnabled:
            if (value > 0.5)
            {
                if (static_cast<float>(s->currentValues[row]) > 0.5f)
                    status.analysisRequest.store(true, std::memory_order_release);
            }
            else
            {
                s->adaptive.resetShadowAnalysisState();
            }
            break;
        case ONYR_PARAM_editor_mode: reconcileCrossfeedSimplePin(s); break;
        case ONYR_PARAM_force_reset:
            if (value > 0.5)
            {
                if (!initialValue)
                {
                    requestReset(s);
                    s->resetRequest.keepSafetyState = false;
                }
                setInput(s, ONYR_PARAM_force_reset, 0.0);
                return;
            }
            break;
        default:
            if (row >= ONYR_PARAM_adaptAccelThreshold && row <= ONYR_PARAM_adaptWeightCMomentary)
                status.rederiveRequest.store(true, std::memory_order_release);
            break;
    }
    s->dirty = true;
}

void takeRouter(onyr_dsp_state* s)
{
    if ((s->routerShared.load(std::memory_order_acquire) & 4) != 0)
        s->routerReader = s->routerShared.exchange(s->routerReader, std::memory_order_acq_rel) & 3;
    s->router.installSanitised(s->routerSlots[s->routerReader]);
    for (int k = 0; k < ONYR_ROUTER_KNOBS; ++k)
    {
        const double v = s->router.record.bipolar[k] != 0 ? 1.0 : 0.0;
        setInput(s, ONYR_PARAM_macro_bipolar_0 + k, v);
        handleParamChange(s, ONYR_PARAM_macro_bipolar_0 + k, v, false);
    }
    for (int toggle = 0; toggle < ONYR_ROUTER_TOGGLES; ++toggle)
        applyToggleTargets(s, toggle);
    s->router.recompute();
}

void runCommand(onyr_dsp_state* s, int32_t index, double value)
{
    switch (index)
    {
        case ONYR_CMD_REEVALUATE:
            s->limiter.requestReevaluation();
            mirrorOnLanes(s, 1);
            break;
        case ONYR_CMD_RESET_RUNTIME:
            s->limiter.resetLocalDspRuntimeState();
            mirrorOnLanes(s, 1);
            break;
        case ONYR_CMD_CROSSFEED_REPREPARE: s->crossfeed.reprepareRequest = true; break;
        case ONYR_CMD_RESET_REQUEST:
        {
            if (!std::isfinite(value))
                break;
            const int32_t v = static_cast<int32_t>(value);
            s->resetRequest.pending = true;
            s->resetRequest.level = v >> 1;
            s->resetRequest.keepSafetyState = (v & 1) != 0;
            break;
        }
        default: break;
    }
}

void drainRing(onyr_dsp_state* s)
{
    const uint32_t write = s->ringWrite.load(std::memory_order_acquire);
    uint32_t read = s->ringRead.load(std::memory_order_relaxed);
    while (read != write)
    {
        const onyr_dsp_param_event e = s->ring[read % ONYR_DSP_RING_SIZE];
        switch (e.kind)
        {
            case ONYR_EVENT_PARAM: handleParamChange(s, e.index, e.value, false); break;
            case ONYR_EVENT_PARAM_INITIAL: handleParamChange(s, e.index, e.value, false, true); break;
            case ONYR_EVENT_ROUTER: takeRouter(s); break;
            case ONYR_EVENT_COMMAND: runCommand(s, e.index, e.value); break;
            default: break;
        }
        ++read;
        s->ringRead.store(read, std::memory_order_release);
    }
}

void reclaimFirSlots(onyr_dsp_state* s, int stage)
{
    auto& bank = s->firBank[stage];
    const int32_t pending = bank.pending.load(std::memory_order_acquire);
    const uint32_t freeMask = bank.freeMask.load(std::memory_order_acquire);
    for (int slot = 0; slot < ONYR_DSP_FIR_SLOTS; ++slot)
    {
        const uint32_t bit = 1u << slot;
        if ((bank.takenMask & bit) == 0 || slot == bank.current || slot == pending || (freeMask & bit) != 0)
            continue;
        const FirSpectra* spectra = &bank.slots[slot];
        if (s->firStage[stage].references(spectra))
            continue;
        bank.takenMask &= ~bit;
        bank.freeMask.fetch_or(bit, std::memory_order_acq_rel);
    }
}

void handOverFir(onyr_dsp_state* s, int stage, int slot, bool hold)
{
    auto& bank = s->firBank[stage];
    // The response in force keeps its history: the new one fades in from what it plays, in the
    // block that takes it (a re-posted one, after a re-prepare, a block later).
    s->firStage[stage].handOver(&bank.slots[slot], hold);
    bank.valid = true;
    bank.repost = false;
    ++bank.handOverCount;
}

// Takes a newly published SOS set; returns its install stamp, or 0 when none was waiting.
int32_t takeSos(onyr_dsp_state* s, int stage)
{
    auto& box = s->sosMailbox[stage];
    if ((box.shared.load(std::memory_order_acquire) & 4) == 0)
        return 0;
    box.reader = box.shared.exchange(box.reader, std::memory_order_acq_rel) & 3;
    box.current = box.slots[box.reader];
    return box.slotStamps[box.reader];
}

// Takes and hands over a newly posted FIR response; returns its install stamp, or 0.
int32_t takeFir(onyr_dsp_state* s, int stage)
{
    auto& bank = s->firBank[stage];
    // Loaded first: nearly every call finds nothing posted, and an exchange is a locked write.
    if (bank.pending.load(std::memory_order_acquire) < 0)
        return 0;
    const int32_t old = bank.pending.exchange(-1, std::memory_order_acq_rel);
    if (old < 0)
        return 0;
    bank.current = old;
    bank.takenMask |= 1u << old;
    handOverFir(s, stage, old, false);
    return static_cast<int32_t>(bank.slots[old].installStamp);
}

/** What a filter stage runs now: 1 sections, 2 the FIR stage (for the hearing correction also
    without a response: its fallback filter), 0 nothing (the post-DSP stage unfiltered). */
int32_t runningKind(const onyr_dsp_state* s, int stage)
{
    if (s->filterKind[stage] == 1 && s->sosMailbox[stage].valid)
        return 1;
    if (stage == ONYR_DSP_STAGE_HEARING_CORRECTION)
        return s->filterKind[stage] == 1 ? 0 : 2;
    return s->filterKind[stage] == 2 && s->firBank[stage].valid ? 2 : 0;
}

void takeInstalls(onyr_dsp_state* s, int stage)
{
    auto& box = s->sosMailbox[stage];
    auto& bank = s->firBank[stage];
    auto& fade = s->stageFade[stage];
    // A fade still running in a stage that filtered its last call finishes before the next
    // design is taken; in a stage that did not, it ends at once.
    const bool ran = s->stageRan[stage];
    s->stageRan[stage] = false;
    if (fade.active())
    {
        if (ran)
        {
            // A new design waits: the fade running ends soon, as a quick one would.
            if ((box.shared.load(std::memory_order_acquire) & 4) != 0
                || bank.pending.load(std::memory_order_acquire) >= 0)
                fade.hurry();
            return;
        }
        fade.finish();
    }
    if (box.rearm)
    {
        box.valid = true;
        box.rearm = false;
    }
    if (bank.repost && bank.current >= 0)
    {
        bank.repost = false;
        handOverFir(s, stage, bank.current, stage == ONYR_DSP_STAGE_HEARING_CORRECTION);
    }
    // What the stage ran until now fades out while a new design fades in: sections on a copy of
    // their state, the FIR stage with the response it has, or the unfiltered signal.
    const int32_t kindBefore = runningKind(s, stage);
    const bool arriving =
        (box.shared.load(std::memory_order_acquire) & 4) != 0 || bank.pending.load(std::memory_order_acquire) >= 0;
    if (arriving && kindBefore == 1 && ran)
    {
        s->fadeSosSet[stage] = box.current;
        s->fadeSos[stage].takeFilterStateOf(s->sosStage[stage]);
    }
    // The filter kind follows the newest design by install stamp, whatever order the two
    // hand-overs become visible in: a set or response posted while the other kind's newer
    // design was already waiting never takes over.
    const int32_t sosStamp = takeSos(s, stage);
    const int32_t firStamp = takeFir(s, stage);
    const int32_t newest = std::max(sosStamp, firStamp);
    bool sectionsIn = false, firIn = false;
    if (newest > s->kindStamp[stage])
    {
        s->kindStamp[stage] = newest;
        if (newest == sosStamp)
        {
            box.valid = true;
            s->filterKind[stage] = 1;
            sectionsIn = true;
        }
        else
        {
            s->filterKind[stage] = 2;
            box.valid = false;
            firIn = true;
        }
    }
    // A FIR response over FIR fades in the FIR stage itself; anything else fades here, and a FIR
    // response over anything else takes over the FIR stage at once, in this call: the fade runs
    // to it from its first frame (held for a call, the fade would first run to what the FIR stage
    // had, and bend where the response came in).
    if ((sectionsIn || (firIn && kindBefore != 2)) && ran)
    {
        s->fadeKind[stage] = kindBefore;
        fade.start();
    }
    if (firIn && kindBefore != 2)
        s->firStage[stage].takePendingAtOnce();
}

void restartBypassTransition(onyr_dsp_state* s)
{
    s->bypass.wasBypassed = s->currentValues[ONYR_PARAM_bypass] != 0.0;
    s->bypass.position = 0;
    s->bypass.holdLength = 0;
    s->bypass.fadeLength = 0;
    std::memset(s->fadeCopy, 0, sizeof(s->fadeCopy));
}

void applyResetLadder(onyr_dsp_state* s, int level, bool keepSafety, const double* values)
{
    if (level >= 1)
    {
        s->limiter.clearLookaheadLine();
        s->limiter.markSimpleWindowsForRebuild();
    }
    if (level >= 2)
    {
        s->limiter.releaseResources(keepSafety, values);
        s->dirty = true;
        s->sosStage[ONYR_DSP_STAGE_POST_DSP].reset();
        s->firStage[ONYR_DSP_STAGE_POST_DSP].reset();
        s->stageFade[ONYR_DSP_STAGE_POST_DSP].finish();
    }
    if (level >= 3)
    {
        const auto keep = s->limiter.runtime;
        s->limiter.init(s->sampleRate, s->maxBlock, values);
        s->limiter.runtime.maxFilterMode = keep.maxFilterMode;
        s->limiter.runtime.modeChangePending = keep.modeChangePending;
        s->limiter.runtime.settleCounter = keep.settleCounter;
        s->limiter.runtime.settleTarget = keep.settleTarget;
        for (int stage = 0; stage < 2; ++stage)
        {
            auto& box = s->sosMailbox[stage];
            if (box.valid)
            {
                box.valid = false;
                box.rearm = true;
            }
            s->sosStage[stage].reset();
            s->fadeSos[stage].reset();
            s->stageFade[stage].finish();
            s->stageRan[stage] = false;
            s->firStage[stage].prepare(s->maxBlock, s->sampleRate);
            auto& bank = s->firBank[stage];
            if (bank.current >= 0)
            {
                bank.valid = false;
                bank.repost = true;
            }
        }
        s->crossfeed.prepare();
        std::memset(s->dryRing, 0, sizeof(s->dryRing));
        s->dryWrite = 0;
        restartBypassTransition(s);
        s->hostLatency = hostLatency(s, values);
        s->dirty = true;
        s->adaptive.prepare(s->sampleRate, s->maxBlock);
        if (s->currentValues[ONYR_PARAM_inputLevelingEnabled] > 0.5)
            s->adaptive.status.analysisRequest.store(true, std::memory_order_release);
    }
}

void applyLaneLadder(onyr_dsp_state* s, ShadowLane& lane, int level, bool keepSafety, const double* values)
{
    if (level >= 1)
    {
        lane.core.clearLookaheadLine();
        lane.core.markSimpleWindowsForRebuild();
    }
    if (level >= 2)
    {
        lane.core.releaseResources(keepSafety, values);
        lane.refreshPending = true;
    }
    if (level >= 3)
    {
        if (lane.sampleRate > 0.0 && lane.maxBlock >= 1)
            lane.prepare(lane.sampleRate, lane.maxBlock);
        lane.core.refreshDerived(values);
    }
    (void) s;
}

void serviceResetRequest(onyr_dsp_state* s)
{
    auto& request = s->resetRequest;
    if (!request.pending)
        return;
    request.pending = false;
    if (s->fades.limiterTypeChanged && s->fades.started)
        captureLimiterBridge(s); // before the reset empties the look-ahead
    s->fades.limiterTypeChanged = false;
    const int level = request.level;
    const bool keepSafety = request.keepSafetyState;
    request.keepSafetyState = true;
    if (level == 0)
        return;

    auto& adaptive = s->adaptive;
    const bool wereHeld = adaptive.lanesHeld;
    adaptive.lanesHeld = true;
    restartBypassTransition(s);

    double values[ONYR_PARAM_COUNT];
    valuesWithModifiers(s, values);
    if (level > 0)
        applyResetLadder(s, level, keepSafety, values);

    for (auto& lane : adaptive.lanes)
        lane.parametersPending = false;
    adaptive.lanesHeld = wereHeld;
    if (!wereHeld)
    {
        for (auto& lane : adaptive.lanes)
        {
            lane.parametersValid = false;
            if (level > 0)
                applyLaneLadder(s, lane, level, keepSafety, values);
        }
    }
}

void computeBlockGains(onyr_dsp_state* s)
{
    const double* e = s->effectiveValues;
    const bool offlineBypass = s->control.offline != 0 && s->control.bypassOffline != 0;
    const bool adaptiveOn = e[ONYR_PARAM_inputLevelingEnabled] != 0.0 && e[ONYR_PARAM_bypass] == 0.0 && !offlineBypass;
    const float adaptiveDb = adaptiveOn ? s->adaptive.status.publishedDrive.load(std::memory_order_acquire) : 0.0f;
    fillBlockGains(e, adaptiveDb, s->gains);
}

void runDryDelay(onyr_dsp_state* s, const float* left, const float* right, int n)
{
    // Frame i is the input of d frames earlier: for i < d the ring's older content (read before
    // this call's frames go in, which may overwrite it when n + d exceeds the ring), after that
    // this call's own input frame i - d. Then the call's frames go into the ring.
    constexpr int R = ONYR_DSP_DRY_RING;
    const int d = std::clamp<int32_t>(s->hostLatency, 0, ONYR_DSP_MAX_DRY_DELAY);
    const int p0 = s->dryWrite;
    const int fromRing = std::min(n, d);
    const float* in[2] = {left, right};
    // Copies count frames between the ring from position start (wrapping) and a linear buffer.
    auto ringSpan = [](int start, int count, auto&& copy) {
        const int first = std::min(count, R - start);
        copy(start, 0, first);
        if (count > first)
            copy(0, first, count - first);
    };
    for (int ch = 0; ch < 2; ++ch)
    {
        float* ring = s->dryRing[ch];
        float* out = s->alignedDry[ch];
        const int readStart = p0 - d < 0 ? p0 - d + R : p0 - d;
        ringSpan(readStart, fromRing, [&](int at, int offset, int count) {
            std::memcpy(out + offset, ring + at, sizeof(float) * static_cast<size_t>(count));
        });
        if (n > fromRing)
            std::memcpy(out + fromRing, in[ch], sizeof(float) * static_cast<size_t>(n - fromRing));
        ringSpan(p0, n, [&](int at, int offset, int count) {
            std::memcpy(ring + at, in[ch] + offset, sizeof(float) * static_cast<size_t>(count));
        });
    }
    s->dryWrite = static_cast<int32_t>((s->dryWrite + n) % R);
}

/** What every call takes first, processed or bypassed: the simple pin, the queued events and
    the filter installs. */
void takeQueuedInputs(onyr_dsp_state* s)
{
    reconcileCrossfeedSimplePin(s);
    drainRing(s);
    reclaimFirSlots(s, 0);
    reclaimFirSlots(s, 1);
    takeInstalls(s, 0);
    takeInstalls(s, 1);
}

/** The call's effective values (current values with macro modifiers) and the host latency they
    give, before the dry delay reads it: the dry signal and the processed one are delayed alike in
    every state, bypassed or not, limiter bypassed or not. */
void deriveCallValues(onyr_dsp_state* s)
{
    // With the macros on, the modifiers may change what the copy left as it was: a new
    // generation every call then. Without them, and with no current value written since the
    // last copy, the effective values are the current ones already.
    const bool macros = s->currentValues[ONYR_PARAM_macro_enabled] != 0.0;
    bool changed = false;
    if (s->currentValuesWritten || s->effectiveValuesModified || macros)
        changed = copyParameterValuesNotingChange(s->effectiveValues, s->currentValues);
    s->currentValuesWritten = false;
    if (changed || macros)
        ++s->effectiveGeneration;
    if (macros)
        applyMacroModifiers(s->effectiveValues, s->router);
    s->effectiveValuesModified = macros;
    s->hostLatency = onyr::hostLatency(s, s->effectiveValues);
}

void settleModeSelection(onyr_dsp_state* s, int n)
{
    auto& rt = s->limiter.runtime;
    if (rt.modeChangePending == 1)
    {
        rt.settleCounter = 0;
        rt.settleTarget = std::max(static_cast<int32_t>(std::lround(1.5 * s->limiter.sampleRate)), 1);
        rt.maxFilterMode = 4;
        rt.modeChangePending = 2;
    }
    else if (rt.modeChangePending != 0)
    {
        rt.settleCounter += n;
        if (rt.settleCounter >= rt.settleTarget)
        {
            rt.maxFilterMode = s->limiter.chooseMaxFilterMode(s->effectiveValues);
            rt.modeChangePending = 0;
        }
    }
}

void fillMeters(onyr_dsp_state* s, int n, bool engineBypassed)
{
    auto& m = s->meters;
    auto& st = s->adaptive.status;
    m.frames = n;
    m.gainCurveLeft = s->gainLeft;
    m.gainCurveRight = s->gainRight;
    m.publishedDrive = st.publishedDrive.load(std::memory_order_acquire);
    m.reserved0 = 0.0f;
    m.reserved1 = 0.0f;
    m.constant = 3.0f;
    const int32_t adaptiveState = st.state.load(std::memory_order_acquire);
    const bool liveSuppressed = s->effectiveValues[ONYR_PARAM_adaptShadowAnalysisMode] > 0.0 && adaptiveState != 0
                                && adaptiveState != 1 && adaptiveState != 2;
    m.liveGain = liveSuppressed ? 0.0f : st.liveGain.load(std::memory_order_acquire);
    m.laneAGainB = st.laneAGainB;
    m.laneAAccelA = st.laneAAccelerationA;
    m.laneAAccelB = st.laneAAccelerationB;
    m.laneBGainA = st.laneB.gainA;
    m.laneBGainB = st.laneB.gainB;
    m.laneBAccelA = st.laneB.accelerationA;
    m.laneBAccelB = st.laneB.accelerationB;
    m.laneCGainA = st.laneC.gainA;
    m.laneCGainB = st.laneC.gainB;
    m.laneCAccelA = st.laneC.accelerationA;
    m.laneCAccelB = st.laneC.accelerationB;
    m.resultPulse =
        st.resultPulse.load(std::memory_order_acquire) && st.resultPulse.exchange(false, std::memory_order_acq_rel) ? 2
                                                                                                                    : 0;
    m.status = st.status.load(std::memory_order_acquire);
    m.reserved2 = 0;
    const int32_t kind = st.resultKind.load(std::memory_order_acquire);
    m.derivationCode = kind == 1 ? 2 : (kind == 2 || kind == 3) ? 4 : 0;
    m.running = st.running ? 1 : 0;
    m.laneBWarming = st.laneBWarming ? 1 : 0;
    m.laneBRamping = st.laneBRamping ? 1 : 0;
    m.laneBSteps = st.laneB.steps;
    m.busy = (adaptiveState != 0 && adaptiveState != 5) ? 1 : (st.running ? 1 : m.laneBRamping);
    m.outputLeft = s->meterLeft;
    m.outputRight = s->meterRight;
    m.engineBypassed = engineBypassed ? 1 : 0;
    (void) n;
}

/** A filter stage (0 hearing correction, 1 post-DSP EQ) over left and right in place: runDesign
    filters them with the design in force; while the stage fades from the design it had, that one
    (its sections, or through runFir its FIR) filters a copy of the input, which is mixed in. */
template <typename RunDesign, typename RunFir>
void runFilterStage(onyr_dsp_state* s, int stage, float* left, float* right, int n, int oversample,
                    const SosRouting& routing, RunDesign&& runDesign, RunFir&& runFir)
{
    auto& fade = s->stageFade[stage];
    const bool fading = fade.active();
    float* oldLeft = s->fadeScratch[0];
    float* oldRight = s->fadeScratch[1];
    if (fading)
    {
        std::memcpy(oldLeft, left, sizeof(float) * static_cast<size_t>(n));
        std::memcpy(oldRight, right, sizeof(float) * static_cast<size_t>(n));
    }
    runDesign();
    if (fading)
    {
        if (s->fadeKind[stage] == 1)
            s->fadeSos[stage].process(oldLeft, oldRight, n, s->fadeSosSet[stage], s->sampleRate, oversample, routing);
        else if (s->fadeKind[stage] == 2)
            runFir(oldLeft, oldRight);
        fade.mixChannel(left, oldLeft, n);
        fade.mixChannel(right, oldRight, n);
        fade.advance(n);
    }
    fade.elapse(n);
    s->stageRan[stage] = true;
}

} // namespace

namespace onyr
{

int32_t resamplerLatency(double sampleRate)
{
    const long r = std::lround(sampleRate);
    if (r == 44100 || r == 48000)
        return 35;
    if (r == 88200 || r == 96000)
        return 13;
    return 0;
}

LatencyParts latencyParts(const onyr_dsp_state* s, const double* v)
{
    LatencyParts parts;
    if (s == nullptr || v == nullptr)
        return parts;
    const double rate = s->sampleRate;
    float ms = 0.0f;
    if (s->control.limiterGate != 0)
    {
        switch (static_cast<int>(v[ONYR_PARAM_typeLimiter1Slot1]))
        {
            case 1: ms = static_cast<float>(v[ONYR_PARAM_lookaheadSimpleLimiter1Slot1]); break;
            case 2: ms = static_cast<float>(v[ONYR_PARAM_standardLookaheadL1S1]); break;
            case 3: ms = static_cast<float>(v[ONYR_PARAM_enhancedLookaheadL1S1]); break;
            default: ms = static_cast<float>(v[ONYR_PARAM_lookaheadLimiter1Slot1]); break;
        }
    }
    const double lmax = std::ceil(rate * 15.0 / 1000.0);
    const float lrFloat = ms * static_cast<float>(rate) / 1000.0f + 0.5f;
    const int32_t lr = std::isfinite(lrFloat) ? static_cast<int32_t>(std::clamp(lrFloat, -1.0e9f, 1.0e9f)) : 1;
    const int32_t lmaxInt = std::max(static_cast<int32_t>(lmax), 1);
    parts.lookahead = std::clamp(lr, 1, lmaxInt);

    // Each filter stage's latency is that of what it runs in the next call: the sections in force
    // (their converters), the FIR stage's response, or nothing.
    auto stageLatency = [&](int stage, int oversampleRow) -> int32_t {
        switch (runningKind(s, stage))
        {
            case 1: return static_cast<int32_t>(v[oversampleRow]) >= 1 ? resamplerLatency(rate) : 0;
            case 2:
            {
                const FirSpectra* response = s->firStage[stage].upcoming();
                return response != nullptr ? response->latency : 0;
            }
            default: return 0;
        }
    };
    if (v[ONYR_PARAM_hearingCorrectionEnabled] != 0.0)
        parts.hearingCorrection = stageLatency(ONYR_DSP_STAGE_HEARING_CORRECTION, ONYR_PARAM_sosOversample);
    if (s->control.postDspGate != 0 && v[ONYR_PARAM_postdsp_enabled] != 0.0)
        parts.postDsp = stageLatency(ONYR_DSP_STAGE_POST_DSP, ONYR_PARAM_postdsp_sos_oversample);

    const double* c = s->currentValues;
    if (s->control.crossfeedGate != 0 && static_cast<float>(c[ONYR_PARAM_cf_enabled]) > 0.5f)
    {
        if (!s->crossfeed.armed)
            parts.crossfeed = 0;
        else if (c[ONYR_PARAM_cf_bypass] > 0.5)
            parts.crossfeed = 1;
        else if (static_cast<int32_t>(c[ONYR_PARAM_cf_targetSampleRate]) >= 1)
            parts.crossfeed = 1 + resamplerLatency(rate);
        else
            parts.crossfeed = 1;
    }
    return parts;
}

int32_t hostLatency(const onyr_dsp_state* s, const double* v)
{
    return latencyParts(s, v).total();
}

bool isReady(const onyr_dsp_state* state)
{
    return ready(state);
}

void markReady(onyr_dsp_state* state)
{
    state->flags.fetch_or(ONYR_DSP_FLAG_READY, std::memory_order_release);
}

void initialiseState(onyr_dsp_state* s, double sampleRate, int maxBlock, int channelCount)
{
    // Value-initialisation zeroes the whole record, then gives every component its defaults.
    new (s) onyr_dsp_state();

    s->sampleRate = sampleRate;
    s->maxBlock = maxBlock;
    s->channelCount = channelCount > 1 ? 2 : 1;

    for (int row = 0; row < ONYR_PARAM_COUNT; ++row)
    {
        const double d = onyr_param_table[row].defaultValue;
        const double v = d == ONYR_PARAM_NONE ? 0.0 : d;
        s->inputValues[row].store(v, std::memory_order_relaxed);
        s->currentValues[row] = v;
        s->effectiveValues[row] = v;
        s->force[row] = true;
    }
    s->effectiveGeneration = 1;
    s->currentValuesWritten = true;
    s->effectiveValuesModified = false;
    s->ringWrite.store(0, std::memory_order_relaxed);
    s->ringRead.store(0, std::memory_order_relaxed);

    for (int stage = 0; stage < 2; ++stage)
    {
        auto& box = s->sosMailbox[stage];
        box.shared.store(1, std::memory_order_relaxed);
        box.writer = 0;
        box.reader = 2;
        box.valid = false;
        box.rearm = false;
        box.installStamp.store(0, std::memory_order_relaxed);
        s->kindStamp[stage] = 0;
        s->sosStage[stage].reset();

        auto& bank = s->firBank[stage];
        bank.pending.store(-1, std::memory_order_relaxed);
        bank.freeMask.store(0xFu, std::memory_order_relaxed);
        bank.current = -1;
        bank.valid = false;
        bank.repost = false;
        bank.handOverCount = 0;
        bank.installStamp.store(0, std::memory_order_relaxed);
        bank.takenMask = 0;
    }
    for (int stage = 0; stage < 2; ++stage)
    {
        s->firStage[stage].prepare(s->maxBlock, sampleRate);
        s->stageFade[stage].prepare(StageCrossfade::framesAt(sampleRate));
        s->fadeKind[stage] = 0;
        s->stageRan[stage] = false;
        s->fadeSos[stage].reset();
    }

    s->router.clear();
    for (int k = 0; k < ONYR_ROUTER_KNOBS; ++k)
    {
        s->router.record.bipolar[k] = s->currentValues[ONYR_PARAM_macro_bipolar_0 + k] > 0.5 ? 1 : 0;
        s->router.knobValues[k] = static_cast<float>(s->currentValues[ONYR_PARAM_macro_knob_0 + k]);
    }
    s->router.toggleStates[0] = static_cast<float>(s->currentValues[ONYR_PARAM_macro_toggle_1]);
    s->router.toggleStates[1] = static_cast<float>(s->currentValues[ONYR_PARAM_macro_toggle_2]);
    s->router.recompute();
    s->routerShared.store(1, std::memory_order_relaxed);
    s->routerWriter = 0;
    s->routerReader = 2;

    s->control = onyr_dsp_block_control{0, 0, 1, 0, 1, 1, 1, 0, 0};
    s->resetRequest = onyr_dsp_reset_request{false, 0, true};

    for (auto& lane : s->adaptive.lanes)
        lane.construct(s->currentValues);
    s->limiter.init(sampleRate, s->maxBlock, s->currentValues);
    s->adaptive.prepare(sampleRate, s->maxBlock);
    if (s->currentValues[ONYR_PARAM_inputLevelingEnabled] > 0.5)
        s->adaptive.status.analysisRequest.store(true, std::memory_order_release);

    s->crossfeed.bindKernelState();
    s->crossfeed.armed = true;
    s->crossfeed.prepare();
    s->hostLatency = hostLatency(s, s->currentValues);
    s->dryWrite = 0;
    restartBypassTransition(s);
    s->dirty = true;
}

void resetStateStages(onyr_dsp_state* s)
{
    for (int stage = 0; stage < 2; ++stage)
    {
        s->sosStage[stage].reset();
        s->firStage[stage].reset();
        s->fadeSos[stage].reset();
        s->stageFade[stage].finish();
    }
    s->limiter.init(s->sampleRate, s->maxBlock, s->currentValues);
    s->adaptive.prepare(s->sampleRate, s->maxBlock);
    if (s->currentValues[ONYR_PARAM_inputLevelingEnabled] > 0.5)
        s->adaptive.status.analysisRequest.store(true, std::memory_order_release);
    s->crossfeed.prepare();
    std::memset(s->dryRing, 0, sizeof(s->dryRing));
    std::memset(s->alignedDry, 0, sizeof(s->alignedDry));
    s->dryWrite = 0;
    restartBypassTransition(s);
}

bool pushEvent(onyr_dsp_state* s, int32_t kind, int32_t index, double value)
{
    const uint32_t write = s->ringWrite.load(std::memory_order_relaxed);
    const uint32_t read = s->ringRead.load(std::memory_order_acquire);
    if (write - read >= static_cast<uint32_t>(ONYR_DSP_RING_SIZE))
        return false;
    s->ring[write % ONYR_DSP_RING_SIZE] = onyr_dsp_param_event{kind, index, value};
    s->ringWrite.store(write + 1, std::memory_order_release);
    return true;
}

void publishSosSet(onyr_dsp_state* s, onyr_dsp_sos_stage stage, const onyr_dsp_sos_coeffs& set)
{
    auto& box = s->sosMailbox[stage];
    const int32_t stamp = s->installCounter.fetch_add(1, std::memory_order_acq_rel) + 1;
    box.slots[box.writer] = set;
    box.slotStamps[box.writer] = stamp;
    box.writer = box.shared.exchange(box.writer | 4, std::memory_order_acq_rel) & 3;
    box.installStamp.store(stamp, std::memory_order_release);
}

namespace
{
bool takesResponse(onyr_dsp_state* s, onyr_dsp_sos_stage stage, const onyr_dsp_fir_response* response)
{
    return ready(s) && response != nullptr && response->tapCount >= 1 && response->tapCount <= ONYR_DSP_MAX_FIR_TAPS
           && (stage == ONYR_DSP_STAGE_HEARING_CORRECTION || stage == ONYR_DSP_STAGE_POST_DSP);
}

/** Claims a free slot of the bank; -1 when none is free. */
int32_t claimFreeSlot(onyr_dsp_fir_bank& bank)
{
    for (;;)
    {
        uint32_t mask = bank.freeMask.load(std::memory_order_acquire);
        if (mask == 0)
            return -1;
        const int bit = __builtin_ctz(mask);
        if (bank.freeMask.compare_exchange_weak(mask, mask & ~(1u << bit), std::memory_order_acq_rel))
            return bit;
    }
}

void cutInto(onyr_dsp_state* s, onyr_dsp_fir_bank& bank, int32_t slot, const onyr_dsp_fir_response* response)
{
    auto& spectra = bank.slots[slot];
    const int taps = std::clamp<int32_t>(response->tapCount, 1, ONYR_DSP_MAX_FIR_TAPS);
    spectra.tapCount = taps;
    const int hop = FirStage::headHopFor(s->maxBlock);
    const int size = UniformEngine::fftSizeForHop(hop);
    spectra.headHop = hop;
    spectra.headSize = size;
    // Both stages: the first taps at the block's hop and the rest as a tail at the longer hop
    // that makes the two cheapest, so that the work per sample follows the taps rather than the
    // block size; one level where that is cheaper (as the in-processor chain cuts them).
    const int tailHop = UniformEngine::laterLevelHopFor(hop, taps);
    spectra.headLengthLimit = tailHop;
    const int head = tailHop > 0 ? std::min(taps, tailHop) : taps;
    int segments = 0;
    FirSpectra::segmentize(response->left, head, hop, size, spectra.headLeft, segments, s->fft[2]);
    FirSpectra::segmentize(response->right, head, hop, size, spectra.headRight, segments, s->fft[2]);
    spectra.headSegments = segments;
    spectra.tailSegments = 0;
    if (taps > head)
    {
        const int tailSize = UniformEngine::fftSizeForHop(tailHop);
        FirSpectra::segmentize(response->left + head, taps - head, tailHop, tailSize, spectra.tailLeft, segments,
                               s->fft[2]);
        FirSpectra::segmentize(response->right + head, taps - head, tailHop, tailSize, spectra.tailRight, segments,
                               s->fft[2]);
        spectra.tailSegments = segments;
    }
    spectra.sampleRate = response->sampleRate;
    spectra.latency = std::max(response->latency, 0);
    spectra.designTagA = response->designTagA;
    spectra.designTagB = response->designTagB;
}

void post(onyr_dsp_state* s, onyr_dsp_fir_bank& bank, int32_t slot)
{
    const int32_t stamp = s->installCounter.fetch_add(1, std::memory_order_acq_rel) + 1;
    bank.slots[slot].installStamp = static_cast<uint32_t>(stamp);
    bank.installStamp.store(stamp, std::memory_order_release);

    const int32_t previous = bank.pending.exchange(slot, std::memory_order_acq_rel);
    if (previous >= 0)
        bank.freeMask.fetch_or(1u << previous, std::memory_order_acq_rel);
}
} // namespace

bool setFirResponse(onyr_dsp_state* s, onyr_dsp_sos_stage stage, const onyr_dsp_fir_response* response)
{
    if (!takesResponse(s, stage, response))
        return true;
    auto& bank = s->firBank[stage];
    int32_t slot = claimFreeSlot(bank);
    if (slot < 0)
    {
        // Every slot in use: the one pending, not yet taken by the audio thread, is overtaken.
        slot = bank.pending.exchange(-1, std::memory_order_acq_rel);
        if (slot < 0)
            return false;
    }
    cutInto(s, bank, slot, response);
    post(s, bank, slot);
    return true;
}

int32_t cutFirResponse(onyr_dsp_state* s, onyr_dsp_sos_stage stage, const onyr_dsp_fir_response* response)
{
    if (!takesResponse(s, stage, response))
        return -1;
    auto& bank = s->firBank[stage];
    const int32_t slot = claimFreeSlot(bank);
    if (slot >= 0)
        cutInto(s, bank, slot, response);
    return slot;
}

void postCutFir(onyr_dsp_state* s, onyr_dsp_sos_stage stage, int32_t slot)
{
    if (ready(s) && slot >= 0 && slot < ONYR_DSP_FIR_SLOTS)
        post(s, s->firBank[stage], slot);
}

void dropCutFir(onyr_dsp_state* s, onyr_dsp_sos_stage stage, int32_t slot)
{
    if (ready(s) && slot >= 0 && slot < ONYR_DSP_FIR_SLOTS)
        s->firBank[stage].freeMask.fetch_or(1u << slot, std::memory_order_acq_rel);
}

} // namespace onyr

extern "C" {

void onyr_dsp_process(onyr_dsp_state* s, const float* const* input, float* const* output, int frames)
{
    if (!ready(s) || frames < 1 || input == nullptr || output == nullptr)
        return;
    const int n = std::min(frames, s->maxBlock);
    const bool mono = s->channelCount < 2;
    const float* inL = input[0];
    const float* inR = mono ? input[0] : input[1];

    takeQueuedInputs(s);
    serviceResetRequest(s);
    deriveCallValues(s);
    const double* e = s->effectiveValues;

    s->limiter.runtime.forceSimplePass = s->control.limiterGate == 0;
    s->limiter.runtime.fastMath = s->control.fastMath != 0;
    for (auto& lane : s->adaptive.lanes)
    {
        lane.core.runtime.forceSimplePass = s->control.limiterGate == 0;
        lane.core.runtime.fastMath = s->control.fastMath != 0;
    }

    // The lanes' completed passes join the engine's history, unless a reset of it is pending.
    if (s->history.clearPending)
    {
        s->history.clearPending = false;
        s->history.count = 0;
        s->history.dropped = 0;
    }
    else
    {
        for (auto& lane : s->adaptive.lanes)
            for (int k = 0; k < lane.storedPassCount; ++k)
                s->history.append(lane.capturedPasses[k]);
    }
    for (auto& lane : s->adaptive.lanes)
        lane.storedPassCount = 0;

    s->adaptive.beginBlock(e, n, s->history);
    for (auto& lane : s->adaptive.lanes)
        lane.parametersPending = true;
    s->limiter.runtime.buffDefense = e[ONYR_PARAM_buff_defense] != 0.0;

    computeBlockGains(s);
    const bool offlineBypass = s->control.offline != 0 && s->control.bypassOffline != 0;
    bool laneRuns[3] = {false, false, false};
    s->adaptive.chooseLanes(e, offlineBypass, laneRuns);

    std::memcpy(s->mainLeft, inL, sizeof(float) * static_cast<size_t>(n));
    std::memcpy(s->mainRight, inR, sizeof(float) * static_cast<size_t>(n));
    s->correctionPassReady = false;
    runDryDelay(s, inL, inR, n);

    const bool bypassWanted = e[ONYR_PARAM_bypass] != 0.0 || (s->control.offline != 0 && s->control.bypassOffline != 0)
                              || s->control.hostBypass != 0;
    beginSwitchFades(s, bypassWanted);
    const bool engineBypassed = bypassTakesOver(s, bypassWanted);
    bool fadeRuns = false;
    auto& bt = s->bypass;
    if (engineBypassed)
    {
        bt.position = 0;
        bt.holdLength = 0;
        bt.fadeLength = 0;
    }
    else
    {
        if (bt.wasBypassed)
        {
            const double rate = s->sampleRate > 0.0 ? s->sampleRate : 48000.0;
            bt.holdLength = std::max(static_cast<int32_t>(0.5 + 0.02 * rate), 1);
            bt.fadeLength = std::max(static_cast<int32_t>(0.5 + 0.05 * rate), 1);
            bt.position = 0;
        }
        if (bt.position < bt.holdLength + bt.fadeLength)
        {
            std::memcpy(s->fadeCopy[0], s->alignedDry[0], sizeof(float) * static_cast<size_t>(n));
            std::memcpy(s->fadeCopy[1], s->alignedDry[1], sizeof(float) * static_cast<size_t>(n));
            fadeRuns = true;
        }
    }

    {
        DenormalScope denormals;
        settleModeSelection(s, n);
        if (s->dirty)
        {
            s->limiter.refreshDerived(e);
            s->dirty = false;
            s->limiter.driveReadout.valid = false;
        }

        if (engineBypassed)
        {
            std::memcpy(s->mainLeft, s->alignedDry[0], sizeof(float) * static_cast<size_t>(n));
            std::memcpy(s->mainRight, s->alignedDry[1], sizeof(float) * static_cast<size_t>(n));
            std::fill(s->gainLeft, s->gainLeft + n, 1.0f);
            std::fill(s->gainRight, s->gainRight + n, 1.0f);
        }
        else
        {
            const bool limiterBypass = e[ONYR_PARAM_limiter_bypass] != 0.0;

            const int stereoMode = correctionStereoMode(s, static_cast<int>(e[ONYR_PARAM_stereoMode]), n);
            if (beginStageFade(s, 0, e[ONYR_PARAM_hearingCorrectionEnabled] != 0.0, s->mainLeft, s->mainRight, n))
            {
                const bool passAlone = s->filterKind[0] != 1 && !s->stageFade[0].active()
                                       && !s->fades.correction.moving() && s->fades.correction.value == 1.0f;
                SosRouting routing;
                routing.midSide = stereoMode == 0;
                routing.angleMode = e[ONYR_PARAM_msMode] > 0.5;
                routing.angle = static_cast<float>(e[ONYR_PARAM_msAngle]);
                routing.blend = static_cast<float>(e[ONYR_PARAM_msBlend]);
                // The kind of design in force decides, not the setting: until a design of the
                // other kind arrives, the one in force plays on.
                const int oversample = static_cast<int>(e[ONYR_PARAM_sosOversample]);
                const auto fir = [&](float* left, float* right) {
                    hcFirProcess(s->firStage[0], s->fft[0], s->fft[3], left, right, n, routing);
                };
                runFilterStage(
                    s, 0, s->mainLeft, s->mainRight, n, oversample, routing,
                    [&] {
                        if (s->filterKind[0] != 1)
                            fir(s->mainLeft, s->mainRight);
                        else if (s->sosMailbox[0].valid)
                        {
                            // The lanes filter the same input with the same sections: they may
                            // take this pass where their stages stand in this one's state.
                            const SosStage::Call call{&s->sosMailbox[0].current, s->sampleRate, oversample, routing,
                                                      floatingPointMode()};
                            s->adaptive.sosSharing.donate(s->sosStage[0], s->mainLeft, s->mainRight, n, call, [&] {
                                s->sosStage[0].process(s->mainLeft, s->mainRight, n, s->sosMailbox[0].current,
                                                       s->sampleRate, oversample, routing);
                            });
                        }
                    },
                    fir);
                endStageFade(s, 0, s->mainLeft, s->mainRight, n);
                if (passAlone && (laneRuns[0] || laneRuns[1] || laneRuns[2]))
                {
                    std::memcpy(s->correctionPass[0], s->mainLeft, sizeof(float) * static_cast<size_t>(n));
                    std::memcpy(s->correctionPass[1], s->mainRight, sizeof(float) * static_cast<size_t>(n));
                    s->correctionPassRouting = routing;
                    s->correctionPassReady = true;
                }
            }

            const int insertion = static_cast<int>(static_cast<float>(s->currentValues[ONYR_PARAM_cf_insertion_point]));
            const bool cfEnabled = static_cast<float>(s->currentValues[ONYR_PARAM_cf_enabled]) > 0.5f;
            if (insertion == 1 && s->control.crossfeedGate != 0
                && beginStageFade(s, 1, cfEnabled, s->mainLeft, s->mainRight, n))
            {
                s->crossfeed.process(s->mainLeft, s->mainRight, n, s->sampleRate, true, e);
                endStageFade(s, 1, s->mainLeft, s->mainRight, n);
            }

            // With the post-DSP EQ on, and while it fades out after it was switched off, the
            // safety limiter runs last, after it: nothing the EQ adds leaves above full scale.
            const bool postDspOn =
                s->control.postDspGate != 0 && stageHeard(s, 2, e[ONYR_PARAM_postdsp_enabled] != 0.0);
            s->limiter.runtime.safetyLast = postDspOn;
            beginLimiterBridge(s, s->mainLeft, s->mainRight, n);
            if (limiterBypass)
            {
                s->limiter.processLookaheadBypass(s->mainLeft, s->mainRight, n, e, s->gains);
                std::fill(s->gainLeft, s->gainLeft + n, 1.0f);
                std::fill(s->gainRight, s->gainRight + n, 1.0f);
            }
            else
            {
                s->limiter.processNormalImpl(s->mainLeft, s->mainRight, inL, inR, n, e, s->gains, s->gainLeft,
                                             s->gainRight);
            }
            endLimiterBridge(s, s->mainLeft, s->mainRight, n);

            if (insertion != 1 && s->control.crossfeedGate != 0
                && beginStageFade(s, 1, cfEnabled, s->mainLeft, s->mainRight, n))
            {
                s->crossfeed.process(s->mainLeft, s->mainRight, n, s->sampleRate, true, e);
                endStageFade(s, 1, s->mainLeft, s->mainRight, n);
            }

            if (s->control.postDspGate != 0
                && beginStageFade(s, 2, e[ONYR_PARAM_postdsp_enabled] != 0.0, s->mainLeft, s->mainRight, n))
            {
                std::memcpy(s->wetLeft, s->mainLeft, sizeof(float) * static_cast<size_t>(n));
                std::memcpy(s->wetRight, s->mainRight, sizeof(float) * static_cast<size_t>(n));
                const int oversample = static_cast<int>(e[ONYR_PARAM_postdsp_sos_oversample]);
                const auto fir = [&](float* left, float* right) {
                    auto& stage = s->firStage[1];
                    stage.beginBlock();
                    stage.processChannel(0, left, left, n, s->fft[0], s->fft[1]);
                    stage.processChannel(1, right, right, n, s->fft[0], s->fft[1]);
                };
                runFilterStage(
                    s, 1, s->wetLeft, s->wetRight, n, oversample, SosRouting{},
                    [&] {
                        if (s->filterKind[1] == 1 && s->sosMailbox[1].valid)
                            s->sosStage[1].process(s->wetLeft, s->wetRight, n, s->sosMailbox[1].current, s->sampleRate,
                                                   oversample, SosRouting{});
                        else if (s->filterKind[1] == 2 && s->firBank[1].valid)
                            fir(s->wetLeft, s->wetRight);
                    },
                    fir);
                const float gainDb = static_cast<float>(e[ONYR_PARAM_postdsp_gain_db]);
                if (std::fabs(gainDb) > 0.01f)
                {
                    const float g = std::pow(10.0f, gainDb / 20.0f);
                    for (int i = 0; i < n; ++i)
                    {
                        s->wetLeft[i] *= g;
                        s->wetRight[i] *= g;
                    }
                }
                const float w = std::clamp(0.01f * static_cast<float>(e[ONYR_PARAM_postdsp_wet_dry]), 0.0f, 1.0f);
                if (w >= 0.9999f)
                {
                    std::memcpy(s->mainLeft, s->wetLeft, sizeof(float) * static_cast<size_t>(n));
                    std::memcpy(s->mainRight, s->wetRight, sizeof(float) * static_cast<size_t>(n));
                }
                else if (w > 0.0001f)
                {
                    for (int i = 0; i < n; ++i)
                    {
                        s->mainLeft[i] += w * (s->wetLeft[i] - s->mainLeft[i]);
                        s->mainRight[i] += w * (s->wetRight[i] - s->mainRight[i]);
                    }
                }
                endStageFade(s, 2, s->mainLeft, s->mainRight, n);
            }

            if (postDspOn && !limiterBypass)
                s->limiter.applySafety(s->mainLeft, s->mainRight, n, e, s->gains, s->gainLeft, s->gainRight);

            rampGain(s, s->mainLeft, s->mainRight, n);
            endBypassFade(s, s->mainLeft, s->mainRight, n);
            s->adaptive.takeAnalysisRequest(e, s->history);
        }
    }

    {
        DenormalScope denormals;
        ShadowLane::HcShare share;
        share.sosCoeffs = &s->sosMailbox[0].current;
        share.sosActive = s->sosMailbox[0].valid;
        const auto& bank = s->firBank[0];
        share.firActive = bank.valid && bank.current >= 0 && bank.current < ONYR_DSP_FIR_SLOTS;
        share.firSlot = share.firActive ? &bank.slots[bank.current] : nullptr;
        share.firPickupCount = bank.handOverCount;
        if (s->correctionPassReady)
        {
            share.correctedLeft = s->correctionPass[0];
            share.correctedRight = s->correctionPass[1];
            share.correctionRouting = s->correctionPassRouting;
        }
        share.filterKind = s->filterKind[0];
        share.headFft = &s->fft[0];
        share.tailFft = &s->fft[3];
        share.firStage = &s->firStage[0];
        share.valuesGeneration = s->effectiveGeneration;
        s->adaptive.runLanes(laneRuns, inL, inR, n, s->channelCount, e, share);
    }

    std::memcpy(s->meterLeft, s->mainLeft, sizeof(float) * static_cast<size_t>(n));
    std::memcpy(s->meterRight, s->mainRight, sizeof(float) * static_cast<size_t>(n));
    fillMeters(s, n, engineBypassed);

    compareWithLaneA(s, laneRuns[AdaptiveSystem::kLaneA], inL, inR, n, mono, e);

    if (fadeRuns)
    {
        const int total = bt.holdLength + bt.fadeLength;
        const int count = std::min(total - bt.position, n);
        for (int k = 0; k < count; ++k)
        {
            const int q = bt.position + k;
            const float g =
                q < bt.holdLength
                    ? 0.0f
                    : std::clamp(static_cast<float>(q - bt.holdLength + 1) / static_cast<float>(bt.fadeLength), 0.0f,
                                 1.0f);
            s->mainLeft[k] = s->fadeCopy[0][k] + g * (s->mainLeft[k] - s->fadeCopy[0][k]);
            s->mainRight[k] = s->fadeCopy[1][k] + g * (s->mainRight[k] - s->fadeCopy[1][k]);
        }
        bt.position += count;
        if (bt.position >= total)
        {
            bt.position = 0;
            bt.holdLength = 0;
            bt.fadeLength = 0;
        }
    }
    bt.wasBypassed = engineBypassed || (bypassWanted && s->fades.bypass.value == 1.0f);

    const float demoDb = static_cast<float>(e[ONYR_PARAM_demoOutputGain]);
    if (s->control.demoTrim != 0 && s->control.offline == 0 && demoDb < 0.0f)
    {
        const float g = demoDb <= -100.0f ? 0.0f : std::pow(10.0f, 0.05f * demoDb);
        for (int i = 0; i < n; ++i)
        {
            s->mainLeft[i] *= g;
            s->mainRight[i] *= g;
        }
    }

    std::memcpy(output[0], s->mainLeft, sizeof(float) * static_cast<size_t>(n));
    for (int ch = 1; ch < s->channelCount; ++ch)
        std::memcpy(output[ch], s->mainRight, sizeof(float) * static_cast<size_t>(n));
}

void onyr_dsp_process_bypassed(onyr_dsp_state* s, const float* const* input, float* const* output, int frames)
{
    if (!ready(s) || frames < 1 || input == nullptr || output == nullptr)
        return;
    const int n = std::min(frames, s->maxBlock);
    const float* inL = input[0];
    const float* inR = s->channelCount < 2 ? input[0] : input[1];
    takeQueuedInputs(s);
    deriveCallValues(s);
    runDryDelay(s, inL, inR, n);
    std::memcpy(output[0], s->alignedDry[0], sizeof(float) * static_cast<size_t>(n));
    for (int ch = 1; ch < s->channelCount; ++ch)
        std::memcpy(output[ch], s->alignedDry[1], sizeof(float) * static_cast<size_t>(n));
}

void onyr_dsp_settle(onyr_dsp_state* s)
{
    if (!ready(s))
        return;
    takeQueuedInputs(s);
    for (auto& stage : s->firStage)
        stage.startWithPending();
    deriveCallValues(s);
}

void onyr_dsp_set_fir(onyr_dsp_state* s, onyr_dsp_sos_stage stage, const onyr_dsp_fir_response* response)
{
    (void) onyr::setFirResponse(s, stage, response);
}

int onyr_dsp_set_macro_router(onyr_dsp_state* s, const onyr_dsp_macro_router* record)
{
    if (!ready(s) || record == nullptr)
        return -1;
    s->routerSlots[s->routerWriter] = *record;
    s->routerWriter = s->routerShared.exchange(s->routerWriter | 4, std::memory_order_acq_rel) & 3;
    if (!pushEvent(s, ONYR_EVENT_ROUTER, 0, 0.0))
        return -2;
    return 0;
}

} // extern "C"
