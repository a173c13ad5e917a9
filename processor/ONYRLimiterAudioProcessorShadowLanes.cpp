// The processor's side of the adaptive-drive analysis on the in-processor path: the lanes'
// lifecycle callbacks, the per-block scheduling of lanes A (live), B (ramp from a warm state) and
// C (a further cycle), the reading of their results, the combination of five lane measurements
// into one adaptive drive, and the resets and settling that follow the processor's own.

#include "processor/ONYRLimiterAudioProcessor.h"

#include "processor/AdaptiveEvalDerivationCalculator.h"
#include "engine/kernels/simd_lanes.h"
#include "engine/onyr_dsp.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
using LaneResult = OnyrLimiterShadowProcessor::ShadowAnalysisResult;

void raiseTo(std::atomic<float>& value, std::atomic<float>& display, float candidate) noexcept
{
    if (candidate > value.load())
    {
        value.store(candidate);
        display.store(candidate);
    }
}
} // namespace

// Hands out a reference to a flag that exists once per thread, so marking one thread as inside a
// block says nothing about another. resetShadowAnalysisState reads it to decide between resetting
// at once and leaving the work for the next block.
bool& ONYRLimiterAudioProcessor::insideAudioBlock() noexcept
{
    static thread_local bool inside = false;
    return inside;
}

float ONYRLimiterAudioProcessor::adaptiveStateCode() const noexcept
{
    int state = -1;
    const int overridden = adaptiveOverridePhase.load(std::memory_order_acquire);
    const int laneState = adaptiveLaneState.load(std::memory_order_acquire);
    // The override counts only while it is switched on and holds a phase below 3; otherwise the
    // lanes' own state is used. The codes are shifted by one from the states: state 1, stored when
    // lane B starts its ramp, gives 0.0, state 2 gives 1.0, and state 0 ends at 3.0 together with
    // the unnamed ones.
    if (adaptivePhaseOverride.load(std::memory_order_acquire) && overridden < 3)
        state = overridden;
    else if (laneState <= 2)
        state = laneState;
    // 0 "BASELINE", 1 "RAMP", 2 "HOLD"; anything else is unnamed.
    if (state == 1)
        return 0.0f;
    if (state == 2)
        return 1.0f;
    return 3.0f;
}

// ---- Small records --------------------------------------------------------------------------

void ONYRLimiterAudioProcessor::MirroredLaneResult::clear() noexcept
{
    // Levels restart at -100 dB rather than 0, since 0 dB would read as a real measurement; the
    // gain restarts at its neutral factor of 1.
    driveDb.store(-100.0f);
    momentaryDriveDb.store(-100.0f);
    lastInputDb.store(-100.0f);
    progress.store(0.0f);
    gain.store(1.0f);
    state.store(0);
    active.store(false);
    complete.store(false);
}

void ONYRLimiterAudioProcessor::LaneComparison::reset(bool leveling) noexcept
{
    // Called for every block the lanes sit out: release stores, not exchanges.
    levelingOn.store(leveling, std::memory_order_release);
    laneValid.store(false, std::memory_order_release);
    laneParametersValid.store(false, std::memory_order_release);
    // scheduleShadowLanes calls this when lane A is not scheduled, so the count starts again from
    // 0 after such a block instead of adding up across the gap.
    comparedBlocks.store(0, std::memory_order_release);
    timeMs.store(0, std::memory_order_release);
    inputPeak.store(0.0f, std::memory_order_release);
    workPeak.store(0.0f, std::memory_order_release);
    lanePeak.store(0.0f, std::memory_order_release);
    maxDifference.store(0.0f, std::memory_order_release);
    rmsDifference.store(0.0f, std::memory_order_release);
    sampleCount.store(0, std::memory_order_release);
}

// ---- Lifecycle callbacks ----------------------------------------------------------------------

void ONYRLimiterAudioProcessor::setShadowLifecycleTargets(OnyrLimiterShadowProcessor* laneA,
                                                          OnyrLimiterShadowProcessor* laneB,
                                                          OnyrLimiterShadowProcessor* laneC)
{
    // The callbacks below capture this array of raw pointers by value and own nothing. They must
    // be dropped, as clearShadowLifecycleCallbacks does, before the lanes are destroyed. A null
    // entry is allowed and skipped in every loop.
    const std::array<OnyrLimiterShadowProcessor*, 3> lanes{laneA, laneB, laneC};
    // Each lane's correction filters the copy of the input that the processor's own correction
    // filters first in the block: it takes over what that one already computed.
    for (auto* lane : lanes)
        if (lane != nullptr)
            lane->setCorrectionTwin(convolutionProcessor.get());
    // Lanes in the same section filter state filter a block once between them, or take the
    // processor's own correction's pass where they stand in its state.
    if (convolutionProcessor != nullptr)
        convolutionProcessor->setSectionDonation(laneSectionSharing.get());
    // The index is the lane's place in the shared section filtering and has to match the order of
    // the arrays that runShadowLanes passes to beginBlock: 0 for A, 1 for B, 2 for C.
    for (int i = 0; i < 3; ++i)
        if (lanes[(size_t) i] != nullptr)
            lanes[(size_t) i]->setCorrectionSharing(laneSectionSharing.get(), i);
    ShadowLifecycleCallbacks callbacks;
    callbacks.prepare = [lanes](double rate, int block) {
        for (auto* lane : lanes)
            if (lane != nullptr)
                lane->prepareToPlay(rate, block);
    };
    callbacks.release = [lanes](bool keepsState, bool full) {
        for (auto* lane : lanes)
            if (lane != nullptr)
                lane->releaseResources(keepsState, full);
    };
    callbacks.deepReset = [lanes](bool flag, OnyrLimiterShadowProcessor::ResetLevel level) {
        for (auto* lane : lanes)
            if (lane != nullptr)
                lane->performDeepReset(flag, level);
    };
    // Goes further than resetAnalysis: besides the analysis state it resets the lane's DSP
    // run-time state, its drive offset and its meters. The gain reduction meter is cleared only if
    // that has not been done already.
    callbacks.resetLaneRuntime = [lanes] {
        for (auto* lane : lanes)
            if (lane != nullptr)
            {
                lane->resetShadowAnalysisState("run-time reset");
                lane->resetLocalDspRuntimeState();
                lane->laneDriveOffsetDb.store(0.0f);
                lane->resetAllLoudnessMeters();
                if (!lane->chain.gainReductionMeter.hasBeenCleared())
                    lane->chain.gainReductionMeter.clear();
            }
    };
    callbacks.beginSettling = [lanes] {
        for (auto* lane : lanes)
            if (lane != nullptr)
                lane->requestSettle();
    };
    // Lane A alone begins with the session. Lanes B and C are started later, by the countdowns in
    // scheduleShadowLanes or by startLaneCCycle.
    callbacks.beginAnalysisSession = [laneA] {
        if (laneA != nullptr)
            laneA->beginShadowAnalysisSession();
    };
    callbacks.resetAnalysis = [lanes] {
        for (auto* lane : lanes)
            if (lane != nullptr)
                lane->resetShadowAnalysisState("analysis reset");
    };
    // The whole set is replaced in one assignment, after every callback has been filled in, so no
    // callback from an earlier set of lanes stays behind.
    shadowLifecycle = std::move(callbacks);
}

void ONYRLimiterAudioProcessor::clearShadowLifecycleCallbacks()
{
    // Raised before the callbacks are emptied, so takeAdaptiveAnalysisStart no longer begins a
    // session. The other callers shown here test a callback before calling it, and an empty one is
    // simply skipped.
    tearingDownLifecycle = true;
    shadowLifecycle = ShadowLifecycleCallbacks{};
    for (auto& lane : shadowLanes)
        if (lane != nullptr)
        {
            // The lanes may outlive the objects they were pointed at, so both links are cut here;
            // -1 stands for no place in the sharing.
            lane->setCorrectionTwin(nullptr);
            lane->setCorrectionSharing(nullptr, -1);
        }
}

// ---- Resets and settling --------------------------------------------------------------------

void ONYRLimiterAudioProcessor::resetProcessorAdaptiveGainStates()
{
    const double rate = preparedSampleRate.load();
    for (auto& state : adaptiveGainStates)
    {
        // Reset comes first and the sample rate is set on the fresh state. While no positive rate
        // is known the states are still reset, but no rate is handed to them.
        state.reset();
        if (rate > 0.0)
            state.setSampleRate(rate);
    }
}

// Clears the parts that belong to the audio thread and are not a matter of single atomics: rings,
// curve averages and gain states. It is reached directly when a reset happens inside a block, and
// otherwise through laneAnalysisResetPending at the start of the next scheduled block.
void ONYRLimiterAudioProcessor::resetAudioThreadAnalysisState()
{
    for (auto& lane : shadowLanes)
        if (lane != nullptr)
            lane->emptyIncomingRings();
    liveCurveAverages.clear();
    adaptiveSummary.clear();
    resetProcessorAdaptiveGainStates();
}

void ONYRLimiterAudioProcessor::clearLaneMeasurements() noexcept
{
    for (auto* m :
         {&measurementA1Momentary, &measurementBRms, &measurementBMomentary, &measurementCRms, &measurementCMomentary})
        m->store(0.0f);
    // Epoch 0 means that no result has been taken, so after this any completed result with a
    // non-zero epoch counts as new. The received flags hold combineLaneMeasurements back until all
    // three lanes have reported again.
    for (size_t i = 0; i < 3; ++i)
    {
        laneResultReceived[i].store(false);
        laneResultEpoch[i].store(0);
    }
    adaptiveSummaryValid.store(false);
}

// Returns the whole analysis to idle from whichever thread calls. The atomics are reset at once;
// rings, histories and evaluators are reset directly only inside an audio block and are otherwise
// left for scheduleShadowLanes. With lanesArmed and the hold latch down, the scheduler can ask for
// a new analysis by itself when leveling is on.
void ONYRLimiterAudioProcessor::resetShadowAnalysisState()
{
    const bool onAudioThread = insideAudioBlock();
    if (onAudioThread)
        resetAudioThreadAnalysisState();

    adaptiveAnalysisRequested.store(false);
    adaptiveCycleActive.store(false);
    adaptiveHoldLatch.store(false);
    lanesArmed.store(false);
    // With epoch 0 there is no committed drive, so a re-application that is still pending is
    // consumed by scheduleShadowLanes without changing the drive.
    committedEpoch.store(0);
    adaptiveScoreDb.store(0.0f);
    laneBWarm.store(false);
    laneBRamping.store(false);
    laneBRaisedThisCycle.store(false);
    laneBCountdown.store(0);
    laneCCountdown.store(0);
    for (auto& mirror : mirroredLanes)
        mirror.clear();
    clearLaneMeasurements();
    liveResultDb.store(0.0f);
    adaptiveDriveDisplayDb.store(0.0f);
    adaptiveLaneState.store(0);
    adaptiveAnalysisPhase.store(0);
    adaptiveStatusCode.store(0);
    adaptiveDisplayUpdate.store(false);
    adaptiveInputsChanged.store(false);
    if (captureWorker != nullptr)
    {
        captureWorker->derivationStatus.store(0);
        captureWorker->captureResetRequested.store(true);
    }

    // While resetGuard is set the processor's own state is still reset, but the lanes' analysis is
    // neither reset here nor marked as pending.
    if (!resetGuard)
    {
        // A lane's evaluators and histories, like the processor's own, belong to the audio
        // thread: from elsewhere their reset waits for the start of the next block.
        if (onAudioThread)
        {
            if (shadowLifecycle.resetAnalysis)
                shadowLifecycle.resetAnalysis();
        }
        else
            laneAnalysisResetPending.store(true);
    }
    for (auto& lane : shadowLanes)
        if (lane != nullptr)
            lane->cycleMarker.store(-1);
}

void ONYRLimiterAudioProcessor::requestSettlingTransition()
{
    // The processor's own chain and the lanes are asked to settle together, so that they go
    // through the same transition; resetGuard leaves the lanes out.
    limiterChain.requestSettle();
    if (!resetGuard && shadowLifecycle.beginSettling)
        shadowLifecycle.beginSettling();
}

// Settles like requestSettlingTransition and then posts a re-evaluation to the engine. The flag
// argument has no effect.
void ONYRLimiterAudioProcessor::beginSettlingTransition(bool)
{
    requestSettlingTransition();
    postEngineCommand(ONYR_CMD_REEVALUATE, 0.0);
}

void ONYRLimiterAudioProcessor::requestAdaptiveDriveReapply(float base)
{
    // The base is stored before the request is raised, so the audio thread that sees the request
    // also sees this base. A base of zero or less means that the last combined score is used
    // instead.
    adaptiveReapplyBase.store(base);
    adaptiveReapplyRequested.store(true);
}

// ---- Combination ----------------------------------------------------------------------------

void ONYRLimiterAudioProcessor::publishLiveResult(float estimate, float momentary, int64_t epoch, const char*)
{
    // Lane A's result can stay complete over many blocks, and this check keeps one pass from being
    // folded into the curve averages more than once. Epoch 0 is not filtered, as it identifies no
    // pass.
    if (epoch != 0 && epoch == laneResultEpoch[0].load())
        return;
    liveResultDb.store(estimate);
    measurementA1Momentary.store(momentary);
    laneResultEpoch[0].store(epoch);
    laneResultReceived[0].store(true);
    if (auto* laneA = shadowLanes[0].get())
        liveCurveAverages.foldInPass(laneA->getRmsHistory());
}

// Called by all three evaluators whenever one of them has a result; whichever lane reports last
// gets past the checks and does the work. Phase 5 marks a finished cycle and stops a second
// combination.
void ONYRLimiterAudioProcessor::combineLaneMeasurements(const MultibandParameterSnapshot& s)
{
    if (adaptiveAnalysisPhase.load() == 5)
        return;
    for (const auto& received : laneResultReceived)
        if (!received.load())
            return;
    // The five values and the five weights are matched by position alone: A momentary, B RMS, B
    // momentary, C RMS, C momentary. A change of order in one array must be made in the other.
    const float values[5] = {measurementA1Momentary.load(), measurementBRms.load(), measurementBMomentary.load(),
                             measurementCRms.load(), measurementCMomentary.load()};
    const float weights[5] = {s.adaptWeightA1Momentary.load(), s.adaptWeightBRms.load(), s.adaptWeightBMomentary.load(),
                              s.adaptWeightCRms.load(), s.adaptWeightCMomentary.load()};
    const float score = AdaptiveEvalDerivationCalculator::weightedScore(values, weights);
    // Despite its name the target is used as a plain factor, limited to 0 to 2. With a score of 6
    // dB and a target of 0.5 the drive becomes 3 dB; a stored 3 would be held at 2 and give 12 dB.
    const float target = std::clamp(s.adaptTargetPercent.load(), 0.0f, 2.0f);
    adaptiveDriveDb.store(target * score);
    adaptiveDriveDisplayDb.store(target * score);
    // The score is kept without the target factor, so that a later change of target can be applied
    // to it without combining again.
    adaptiveScoreDb.store(score);

    // Lane C's epoch stands for the whole cycle. evaluateLaneC accepts only non-zero epochs, so
    // this also marks a drive as committed for later re-applications.
    committedEpoch.store(laneResultEpoch[2].load());
    lastPublishedEpoch.store(laneResultEpoch[2].load());
    mirroredLanes[0].gain.store(1.0f);
    adaptiveCycleActive.store(false);
    adaptiveLaneState.store(2);
    adaptiveStatusCode.store(3);
    adaptiveDisplayUpdate.store(true);
    adaptiveAnalysisPhase.store(5);
    if (captureWorker != nullptr)
        captureWorker->derivationStatus.store(2);

    // Resetting the lanes discards their results and histories. The evaluators therefore copy the
    // measurements and fold in the histories before they call this function.
    for (auto& lane : shadowLanes)
        if (lane != nullptr)
        {
            lane->cycleMarker.store(-1);
            lane->resetShadowAnalysisState("cycle combined");
        }
    adaptiveAnalysisRequested.store(false);
    laneBWarm.store(false);
    laneBRamping.store(false);
    mirroredLanes[2].gain.store(1.0f);
    // The latch keeps scheduleShadowLanes from requesting another analysis by itself in the next
    // block, so the combined drive stays in place.
    adaptiveHoldLatch.store(true);
}

void ONYRLimiterAudioProcessor::startLaneCCycle()
{
    auto* laneC = shadowLanes[2].get();
    if (laneC == nullptr)
        return;
    laneC->cycleMarker.store(-1);
    // A lane that has not warmed up yet starts its cycle cold rather than being reset later by
    // its warm-up.
    if (laneCCountdown.load() > 0)
        laneCCountdown.store(-1);
    laneC->beginShadowAnalysisFromWarmState();
    adaptiveCycleActive.store(true);
    mirroredLanes[2].clear();
    adaptiveStatusCode.store(1);
    // From phase 3 on evaluateLaneC accepts results; what lane C reports while it is only warming
    // up is ignored.
    adaptiveAnalysisPhase.store(3);
}

// Countdown 0 means that nothing is scheduled, which also keeps lane C from running, as that needs
// -1. The flags laneBWarm and laneBRamping are not touched here, so each caller has to clear them
// itself where they are set.
void ONYRLimiterAudioProcessor::resetLanesBAndC()
{
    for (int i = 1; i < 3; ++i)
        if (auto* lane = shadowLanes[(size_t) i].get())
            lane->resetShadowAnalysisState("lanes B and C");
    laneBCountdown.store(0);
    laneCCountdown.store(0);
    mirroredLanes[1].clear();
    mirroredLanes[2].clear();
}

// ---- Per-block scheduling ---------------------------------------------------------------------

void ONYRLimiterAudioProcessor::scheduleShadowLanes(const juce::AudioBuffer<float>& work,
                                                    const MultibandParameterSnapshot& s)
{
    // Decides which lanes run in this block and copies the work buffer for them. It has to be
    // called before the processor changes that buffer, because the lanes need the same input;
    // runShadowLanes later uses both the decision and the copies.
    laneRuns = {false, false, false};
    // Requests are loaded before they are exchanged: most blocks find none.
    const auto take = [](std::atomic<bool>& request) {
        return request.load(std::memory_order_acquire) && request.exchange(false);
    };
    // Taken before anything else, so that a reset asked for from another thread is complete before
    // this block's decisions read the lanes' state.
    if (take(laneAnalysisResetPending))
    {
        resetAudioThreadAnalysisState();
        if (shadowLifecycle.resetAnalysis)
            shadowLifecycle.resetAnalysis();
    }

    auto* laneA = shadowLanes[0].get();
    auto* laneB = shadowLanes[1].get();
    auto* laneC = shadowLanes[2].get();
    const bool leveling = s.inputLevelingEnabled.load();
    const int mode = s.adaptShadowAnalysisMode.load();
    const int n = work.getNumSamples();

    // A new track (or leveling switched on) starts the analysis again.
    if (take(inputLevelingRearmRequested) && leveling)
    {
        // The flags are tested before they are cleared below; in the other order this would never
        // find lanes B and C busy and would leave their old state in place.
        if (adaptiveCycleActive.load() || laneBWarm.load() || laneBRamping.load())
            resetLanesBAndC();
        laneBWarm.store(false);
        laneBRamping.store(false);
        adaptiveCycleActive.store(false);
        adaptiveHoldLatch.store(false);
        lanesArmed.store(false);
        adaptiveAnalysisRequested.store(laneA != nullptr);
    }

    if (mode < 1)
    {
        // The mode was lowered while lane B was warm or ramping: the three-lane cycle is abandoned
        // and its partial measurements are dropped. Once the flags are down, later blocks pass
        // over this.
        if (laneBWarm.load() || laneBRamping.load())
        {
            laneBWarm.store(false);
            laneBRamping.store(false);
            adaptiveAnalysisPhase.store(0);
            clearLaneMeasurements();
            adaptiveSummary.clear();
            for (auto& lane : shadowLanes)
                if (lane != nullptr)
                    lane->cycleMarker.store(-1);
            resetLanesBAndC();
        }
    }
    else if (adaptiveCycleActive.load())
    {
        // Warm-up countdowns of lanes B and C.
        auto countDown = [n](std::atomic<int>& countdown, OnyrLimiterShadowProcessor* lane) {
            const int c = countdown.load();
            if (c <= 0 || lane == nullptr)
                return false;
            if (c - n > 0)
            {
                countdown.store(c - n);
                return false;
            }
            lane->beginShadowWarmupSession();
            countdown.store(-1);
            return true;
        };
        if (countDown(laneBCountdown, laneB))
            laneBWarm.store(true);
        // Lane C needs no flag of its own: the -1 left in its countdown is what runC tests below.
        countDown(laneCCountdown, laneC);
    }

    // The analysis request: once per arming, while nothing is pending or evaluating.
    const bool laneAEvaluating = laneA != nullptr && laneA->getShadowAnalysisResult().active;
    // The hold latch blocks this after a finished analysis and lanesArmed blocks it after a start,
    // so without both tests a new analysis would be asked for in block after block.
    if (leveling && laneA != nullptr && !adaptiveAnalysisRequested.load() && !adaptiveCycleActive.load()
        && !adaptiveHoldLatch.load() && !lanesArmed.load() && !laneAEvaluating)
        adaptiveAnalysisRequested.store(true);

    const int phase = adaptiveAnalysisPhase.load();
    // Warm and ramping replace one another when the ramp begins, so testing either keeps lane B
    // running without a gap.
    const bool runB = laneB != nullptr && (laneBWarm.load() || laneBRamping.load());
    const bool runC = laneC != nullptr && laneCCountdown.load() == -1 && phase >= 1 && phase <= 4;
    const bool runA =
        laneA != nullptr && leveling && !isNonRealtime()
        && (adaptiveAnalysisRequested.load() || laneAEvaluating || adaptiveCycleActive.load() || runB || runC);
    // Lanes B and C run only alongside lane A. Whatever stops A, such as leveling being off or the
    // host rendering offline, stops all three.
    laneRuns = {runA, runA && runB, runA && runC};
    if (!runA)
        laneComparison.reset(leveling);

    const int channels = work.getNumChannels();
    for (size_t i = 0; i < 3; ++i)
    {
        if (!laneRuns[i])
            continue;
        auto& copy = laneCopies[i];
        // The copies were sized at preparation; a larger block does not run the lanes.
        if (channels > laneCopyChannels || n > laneCopyCapacity)
        {
            // All three lanes are dropped, not just the one being copied, since runShadowLanes and
            // the comparison start from lane A.
            laneRuns = {false, false, false};
            break;
        }
        // The last argument tells JUCE to keep the present allocation when the new size fits,
        // which the check above ensures, so no memory is allocated on the audio thread.
        copy.setSize(channels, n, false, false, true);
        for (int c = 0; c < channels; ++c)
            copy.copyFrom(c, 0, work, c, 0, n);
    }
    // Lane A's copy is the work buffer as it came in: when that is the device input, its peak
    // was taken with the input's, channel by channel over the same samples.
    laneAInputPeak = 0.0f;
    // The ready-made peak is used only if work really is the processor's own buffer, compared by
    // address, and a peak was taken; a negative value means there is none. Otherwise the copy is
    // scanned.
    if (laneRuns[0] && &work == &workBuffer && workBufferInputPeak >= 0.0f)
        laneAInputPeak = workBufferInputPeak;
    else if (laneRuns[0])
        for (int c = 0; c < channels; ++c)
            laneAInputPeak = std::max(laneAInputPeak, laneCopies[0].getMagnitude(c, 0, n));

    // A pending re-application of the committed adaptive drive.
    if (take(adaptiveReapplyRequested) && committedEpoch.load() != 0)
    {
        const float requested = adaptiveReapplyBase.load();
        const float base = requested > 0.0f ? requested : adaptiveScoreDb.load();
        const float target = std::clamp(s.adaptTargetPercent.load(), 0.0f, 2.0f);
        adaptiveDriveDb.store(base * target);
        adaptiveDriveDisplayDb.store(base * target);
        adaptiveScoreDb.store(base);
    }

    // The serial number describes blockSnapshot alone. For any other snapshot object 0 is passed,
    // so its contents are not mistaken for those of the numbered one.
    const uint64_t serial = &s == &blockSnapshot ? blockSnapshotSerial : 0;
    for (auto& lane : shadowLanes)
        if (lane != nullptr)
            lane->pushSnapshot(s, serial);
}

// Turns a pending request into a running analysis. The exchange lets one request start one
// session. With leveling off it resets instead, and as that reset lowers both flags tested here,
// it is not repeated in every block.
void ONYRLimiterAudioProcessor::takeAdaptiveAnalysisStart(const MultibandParameterSnapshot& s)
{
    if (!s.inputLevelingEnabled.load())
    {
        if (adaptiveAnalysisRequested.load() || lanesArmed.load())
            resetShadowAnalysisState();
        return;
    }
    // Loaded first: most blocks find no start asked for.
    if (!adaptiveAnalysisRequested.load(std::memory_order_acquire) || !adaptiveAnalysisRequested.exchange(false))
        return;

    for (auto& lane : shadowLanes)
        if (lane != nullptr)
            lane->emptyIncomingRings();
    resetProcessorAdaptiveGainStates();

    const int mode = s.adaptShadowAnalysisMode.load();
    const double rate = preparedSampleRate.load();
    const bool threeLanes = mode >= 1 && shadowLanes[1] != nullptr && shadowLanes[2] != nullptr && rate > 0.0;
    // Lane B warms up after a quarter of a second and lane C one second later: 12000 and 60000
    // samples at 48 kHz, 11025 and 55125 at 44.1 kHz. Without all three lanes both stay at 0 and
    // neither is started.
    laneBCountdown.store(threeLanes ? static_cast<int>(std::lround(rate * 0.25)) : 0);
    laneCCountdown.store(threeLanes ? static_cast<int>(std::lround(rate * 1.25)) : 0);
    laneBWarm.store(false);
    laneBRamping.store(false);
    laneBRaisedThisCycle.store(false);
    // Only the received flags are lowered. The epochs stay, so a result still left from the
    // previous pass is not taken for a new one by the evaluators.
    for (auto& received : laneResultReceived)
        received.store(false);
    adaptiveSummary.clear();
    adaptiveSummaryValid.store(false);
    adaptiveHoldLatch.store(false);
    // The phase follows the mode, not the presence of the lanes. If lane B or C is absent, phase 1
    // is still entered, lane B never becomes warm, and the analysis ends in evaluateLaneA with
    // lane A's result alone.
    adaptiveAnalysisPhase.store(mode >= 1 ? 1 : 0);
    adaptiveCycleActive.store(threeLanes);
    adaptiveLaneState.store(0);
    adaptiveStatusCode.store(1);
    lanesArmed.store(true);
    if (!tearingDownLifecycle && shadowLifecycle.beginAnalysisSession)
        shadowLifecycle.beginAnalysisSession();
}

void ONYRLimiterAudioProcessor::mirrorLane(int index, const LaneResult& r)
{
    // Every block, for each lane that runs: release stores (plain moves on x86), where a
    // sequentially consistent store waits for the core's store buffer to drain.
    constexpr auto release = std::memory_order_release;
    auto& mirror = mirroredLanes[(size_t) index];
    mirror.driveDb.store(r.driveDb, release);
    mirror.momentaryDriveDb.store(r.momentaryDriveDb, release);
    mirror.lastInputDb.store(r.lastInputDb, release);
    mirror.progress.store(r.progress, release);
    mirror.state.store(r.rmsState, release);
    mirror.active.store(r.active, release);
    mirror.complete.store(r.complete, release);
}

// Commits one lane's value without the combination. Storing the epoch keeps the same completion
// from being taken again in the next block. The score receives the same value as the drive, so a
// later re-application multiplies it by the target.
void ONYRLimiterAudioProcessor::takeLaneResultAsFinal(int lane, const LaneResult& r)
{
    laneResultEpoch[(size_t) lane].store(r.epoch);
    adaptiveDriveDb.store(r.driveDb);
    adaptiveDriveDisplayDb.store(r.driveDb);
    adaptiveScoreDb.store(r.driveDb);
    committedEpoch.store(r.epoch);
    lastPublishedEpoch.store(r.epoch);
    adaptiveHoldLatch.store(true);
    adaptiveLaneState.store(2);
    adaptiveStatusCode.store(3);
}

void ONYRLimiterAudioProcessor::evaluateLaneA(const LaneResult& r, const MultibandParameterSnapshot& s)
{
    const int phase = adaptiveAnalysisPhase.load();
    // A completed result stays visible over several blocks, so a result is new only when its epoch
    // is non-zero and differs from the one last taken.
    const bool newFinal = r.complete && r.epoch != 0 && r.epoch != laneResultEpoch[0].load();

    if (s.adaptShadowAnalysisMode.load() < 1 || phase == 0)
    {
        // One lane alone: the drive follows lane A and its final value is taken as it is.
        if (r.active)
            raiseTo(adaptiveDriveDb, adaptiveDriveDisplayDb, r.driveDb);
        if (!newFinal)
            return;
        takeLaneResultAsFinal(0, r);
        resetProcessorAdaptiveGainStates();
        // A lane B that is already ramping is left to finish; otherwise its warm state is of no
        // more use and lanes B and C are put back to idle.
        if (!laneBRamping.load())
        {
            laneBWarm.store(false);
            resetLanesBAndC();
        }
        return;
    }

    if (phase == 1)
    {
        if (r.active)
            raiseTo(adaptiveDriveDb, adaptiveDriveDisplayDb, r.driveDb);
        auto* laneB = shadowLanes[1].get();
        // Lane A's peak event starts the ramp, but only from a warm lane B. An event during B's
        // warm-up countdown is passed over, and a later one can still start it.
        if (r.peakEvent && laneB != nullptr && laneBWarm.load() && !laneBRamping.load())
        {
            laneB->beginShadowRampFromWarmState();
            laneBWarm.store(false);
            laneBRamping.store(true);
            mirroredLanes[1].clear();
            adaptiveLaneState.store(1);
            adaptiveAnalysisPhase.store(2);
        }
        else if (newFinal)
        {
            // Lane A finished before lane B could ramp: its result alone is the adaptive drive.
            takeLaneResultAsFinal(0, r);
            if (auto* laneA = shadowLanes[0].get())
                adaptiveSummary.foldInPass(laneA->getRmsHistory());
            adaptiveSummaryValid.store(true);
            laneBWarm.store(false);
            laneBRamping.store(false);
            resetLanesBAndC();
            adaptiveCycleActive.store(false);
            adaptiveAnalysisPhase.store(5);
            if (captureWorker != nullptr)
                captureWorker->derivationStatus.store(2);
        }
        return;
    }

    // The local phase keeps its value even when startLaneCCycle moves the stored one to 3. If lane
    // A also completes in this same block, the test below still accepts its result.
    if (phase == 2 && r.rmsState == 2)
        startLaneCCycle();
    // This can be true block after block while lanes B and C are still working. The epoch check in
    // publishLiveResult and the received flags in combineLaneMeasurements make the repeats do
    // nothing.
    if ((phase == 2 || phase == 3) && r.complete)
    {
        publishLiveResult(r.driveDb, r.momentaryDriveDb, r.epoch, "lane A");
        combineLaneMeasurements(s);
    }
}

void ONYRLimiterAudioProcessor::evaluateLaneB(const LaneResult& r, const MultibandParameterSnapshot& s)
{
    const bool newFinal = r.complete && r.epoch != 0 && r.epoch != laneResultEpoch[1].load();
    auto* laneB = shadowLanes[1].get();
    if (adaptiveCycleActive.load())
    {
        if (newFinal)
        {
            laneResultEpoch[1].store(r.epoch);
            measurementBRms.store(r.driveDb);
            measurementBMomentary.store(r.momentaryDriveDb);
            laneResultReceived[1].store(true);
            if (laneB != nullptr)
            {
                // Folded in before combineLaneMeasurements is called, because that resets the
                // lanes and with them these histories.
                adaptiveSummary.foldInPass(laneB->getRmsHistory());
                adaptiveSummary.foldInPass(laneB->getMomentaryHistory());
                adaptiveSummaryValid.store(true);
            }
            // Lane B's value serves as the drive in the meantime; if this was the last lane to
            // report, the combination below overwrites it at once.
            adaptiveDriveDb.store(r.driveDb);
            adaptiveDriveDisplayDb.store(r.driveDb);
            laneBWarm.store(false);
            laneBRamping.store(false);
            combineLaneMeasurements(s);
        }
        else if (r.active && r.driveDb > adaptiveDriveDb.load())
        {
            raiseTo(adaptiveDriveDb, adaptiveDriveDisplayDb, r.driveDb);
            // The drive may rise in many blocks, but the display update is raised only on the
            // first rise of a cycle; takeAdaptiveAnalysisStart lowers the flag again.
            if (!laneBRaisedThisCycle.exchange(true))
                adaptiveDisplayUpdate.store(true);
        }
        return;
    }
    if (newFinal)
    {
        takeLaneResultAsFinal(1, r);
        for (auto& lane : shadowLanes)
            if (lane != nullptr)
                lane->resetShadowAnalysisState("lane B result");
        laneBWarm.store(false);
        laneBRamping.store(false);
        // Replaces the state 2 that takeLaneResultAsFinal has just stored. The result is the
        // caller's own copy, so resetting the lanes above does not change the value read here.
        adaptiveLaneState.store(std::clamp(r.rmsState, 0, 2));
    }
}

void ONYRLimiterAudioProcessor::evaluateLaneC(const LaneResult& r, const MultibandParameterSnapshot& s)
{
    const int phase = adaptiveAnalysisPhase.load();
    // Lane C may already be running in phases 1 and 2 to stay warm, and its readings then do not
    // belong to the further cycle.
    if (phase != 3 && phase != 4)
        return;
    if (r.complete && r.epoch != 0 && r.epoch != laneResultEpoch[2].load())
    {
        laneResultEpoch[2].store(r.epoch);
        measurementCRms.store(r.driveDb);
        measurementCMomentary.store(r.momentaryDriveDb);
        laneResultReceived[2].store(true);
        if (auto* laneC = shadowLanes[2].get())
        {
            adaptiveSummary.foldInPass(laneC->getRmsHistory());
            adaptiveSummary.foldInPass(laneC->getMomentaryHistory());
            adaptiveSummaryValid.store(true);
        }
        combineLaneMeasurements(s);
    }
    else if (phase == 4 && r.active)
        raiseTo(adaptiveDriveDb, adaptiveDriveDisplayDb, r.driveDb);
}

namespace
{
// Four samples at a time: the differences, magnitudes and squares lane by lane, each with the
// rounding of its scalar operation; the three maxima per lane (a maximum does not depend on the
// order it is taken in, and a NaN is never taken), and the squares added to the one sum in the
// samples' order. Wide: the four squares in one 256-bit row (the same conversions and products).
template <bool Wide>
__attribute__((always_inline)) inline void laneDifferenceRun(const float* work, const float* lane, int n,
                                                             ONYRLimiterAudioProcessor::LaneDifference& d) noexcept
{
    using simd::f4;
    using simd::d2;
    typedef double d4 __attribute__((vector_size(32)));
    typedef int32_t bits4 __attribute__((vector_size(16)));
    // Clears the sign bit of each float through an integer copy of the same bits, which gives the
    // absolute value without a branch; memcpy keeps the reinterpretation within the language's
    // aliasing rules.
    const auto magnitude = [](f4 v) noexcept {
        bits4 b;
        std::memcpy(&b, &v, sizeof b);
        b &= 0x7fffffff;
        std::memcpy(&v, &b, sizeof v);
        return v;
    };
    // std::max(best, x) lane by lane: x only where best < x.
    const auto larger = [](f4 best, f4 x) noexcept { return best < x ? x : best; };
    // The maxima and the sum start from what the record already holds, so calls for one channel
    // after another build up a single result.
    f4 maxDifference = simd::splat(d.maxDifference);
    f4 workPeak = simd::splat(d.workPeak);
    f4 lanePeak = simd::splat(d.lanePeak);
    double sum = d.sumSquares;
    int k = 0;
    // Stops before a group of four would reach past the end. With 10 samples, two rounds cover 0
    // to 7 and the scalar loop at the end takes 8 and 9; with fewer than 4 that loop does all the
    // work.
    for (; k + 4 <= n; k += 4)
    {
        const f4 w = simd::load(work + k);
        const f4 l = simd::load(lane + k);
        const f4 difference = w - l;
        maxDifference = larger(maxDifference, magnitude(difference));
        workPeak = larger(workPeak, magnitude(w));
        lanePeak = larger(lanePeak, magnitude(l));
        if constexpr (Wide)
        {
            // Widened before squaring: the square of a float fits a double exactly, so rounding
            // enters only in the additions. These are made one at a time, since adding the four
            // squares to each other first would round differently.
            const d4 wide = __builtin_convertvector(difference, d4);
            const d4 squares = wide * wide;
            sum += squares[0];
            sum += squares[1];
            sum += squares[2];
            sum += squares[3];
        }
        else
        {
            const d2 low = __builtin_convertvector(__builtin_shufflevector(difference, difference, 0, 1), d2);
            const d2 high = __builtin_convertvector(__builtin_shufflevector(difference, difference, 2, 3), d2);
            const d2 lowSquares = low * low;
            const d2 highSquares = high * high;
            sum += lowSquares[0];
            sum += lowSquares[1];
            sum += highSquares[0];
            sum += highSquares[1];
        }
    }
    float largest[3] = {d.maxDifference, d.workPeak, d.lanePeak};
    // Brings the four per-lane maxima down to one each, before the tail loop continues from them.
    for (int j = 0; j < 4; ++j)
    {
        largest[0] = std::max(largest[0], maxDifference[j]);
        largest[1] = std::max(largest[1], workPeak[j]);
        largest[2] = std::max(largest[2], lanePeak[j]);
    }
    for (; k < n; ++k)
    {
        const float difference = work[k] - lane[k];
        largest[0] = std::max(largest[0], std::abs(difference));
        largest[1] = std::max(largest[1], std::abs(work[k]));
        largest[2] = std::max(largest[2], std::abs(lane[k]));
        sum += static_cast<double>(difference) * difference;
    }
    d.maxDifference = largest[0];
    d.workPeak = largest[1];
    d.lanePeak = largest[2];
    d.sumSquares = sum;
}

#if SIMD_HAS_WIDE_FORMS
// The template is forced inline, so its wide form is compiled inside this function and under the
// attributes that SIMD_WIDE gives it.
SIMD_WIDE void laneDifferenceRunWide(const float* work, const float* lane, int n,
                                     ONYRLimiterAudioProcessor::LaneDifference& d) noexcept
{
    laneDifferenceRun<true>(work, lane, n, d);
}
#endif
} // namespace

void ONYRLimiterAudioProcessor::accumulateLaneDifference(const float* work, const float* lane, int n, LaneDifference& d,
                                                         bool wideRegisters) noexcept
{
#if SIMD_HAS_WIDE_FORMS
    // The wide form is used when both the caller and the build constant allow it. The fallback
    // adds the same squares in the same order, so the choice affects speed and not the result.
    if (wideRegisters && simd::kWideRegisters)
    {
        laneDifferenceRunWide(work, lane, n, d);
        return;
    }
#endif
    (void) wideRegisters;
    laneDifferenceRun<false>(work, lane, n, d);
}

void ONYRLimiterAudioProcessor::runShadowLanes(const juce::AudioBuffer<float>& work,
                                               const MultibandParameterSnapshot& s)
{
    if (!laneRuns[0])
        return;
    juce::MidiBuffer noMidi;
    // Read once, so the three lanes are treated alike within the block. Unarmed lanes are still
    // processed and mirrored, but their results move neither the drive nor the phase.
    const bool armed = lanesArmed.load();
    if (laneSectionSharing != nullptr)
    {
        ConvolutionProcessor* corrections[3] = {};
        bool runs[3] = {};
        for (int i = 0; i < 3; ++i)
            if (auto* lane = shadowLanes[(size_t) i].get())
            {
                corrections[i] = lane->getCorrection();
                runs[i] = laneRuns[(size_t) i];
            }
        // Has to come before the first lane is processed: it announces which corrections take part
        // in this block. An absent lane appears as a null pointer with its run flag false.
        laneSectionSharing->beginBlock(corrections, runs);
    }
    for (int i = 0; i < 3; ++i)
    {
        auto* lane = shadowLanes[(size_t) i].get();
        if (!laneRuns[(size_t) i] || lane == nullptr)
            continue;
        // Each lane works in place, so its copy holds the lane's output afterwards. The lanes are
        // evaluated in the order A, B, C, and a phase change made by A is already seen by B and C
        // in this block.
        lane->processBlock(laneCopies[(size_t) i], noMidi);
        const auto result = lane->getShadowAnalysisResult();
        mirrorLane(i, result);
        if (!armed)
            continue;
        if (i == 0)
            evaluateLaneA(result, s);
        else if (i == 1)
            evaluateLaneB(result, s);
        else
            evaluateLaneC(result, s);
    }

    // Lane A against the audible output.
    auto* laneA = shadowLanes[0].get();
    const auto& laneBlock = laneCopies[0];
    const bool valid = laneA != nullptr && laneA->snapshotReceived.load();
    // The common size of both buffers is used, so the comparison reads past the end of neither.
    const int channels = std::min(work.getNumChannels(), laneBlock.getNumChannels());
    const int length = std::min(work.getNumSamples(), laneBlock.getNumSamples());
    LaneDifference difference;
    for (int c = 0; c < channels; ++c)
        accumulateLaneDifference(work.getReadPointer(c), laneBlock.getReadPointer(c), length, difference,
                                 simd::wideFormsOn());
    const float maxDifference = difference.maxDifference, workPeak = difference.workPeak,
                lanePeak = difference.lanePeak;
    const double sumSquares = difference.sumSquares;
    const int count = channels * length;
    // The audio thread is the comparison's one writer (its reset runs here too): release stores
    // and a plain increment, no exchange or locked add in a block the lanes run in.
    constexpr auto release = std::memory_order_release;
    auto& compared = laneComparison;
    compared.levelingOn.store(s.inputLevelingEnabled.load(), release);
    compared.laneValid.store(valid, release);
    compared.laneParametersValid.store(valid, release);
    // juce::Time::getMillisecondCounter's value, without its exchange of the last value it gave.
    compared.timeMs.store(static_cast<uint32_t>(juce::Time::getHighResolutionTicks() / 1000), release);
    // Measured in scheduleShadowLanes, because lane A has since overwritten the copy that held its
    // input.
    compared.inputPeak.store(laneAInputPeak, release);
    compared.workPeak.store(workPeak, release);
    compared.lanePeak.store(lanePeak, release);
    compared.maxDifference.store(valid ? maxDifference : 0.0f, release);
    // The mean is taken over the samples of all channels together: two channels of 512 samples
    // with a sum of squares of 0.1024 give the root of 0.0001, which is 0.01. An empty block gives
    // 0 instead of dividing by zero, and so does a lane that has not received a snapshot.
    compared.rmsDifference.store(valid && count > 0 ? static_cast<float>(std::sqrt(sumSquares / count)) : 0.0f,
                                 release);
    compared.sampleCount.store(count, release);
    if (valid)
        compared.comparedBlocks.store(compared.comparedBlocks.load(std::memory_order_relaxed) + 1, release);
}
