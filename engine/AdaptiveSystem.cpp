/*
 * Runs the adaptive-drive analysis on three shadow lanes and turns their reports into one
 * published drive. beginBlock serves restart and re-derivation requests and counts down to the
 * warm-ups of lanes B and C, takeAnalysisRequest starts or cancels a pass, and runLanes processes
 * the flagged lanes and gives each report to its post-pass method. A multi-lane pass moves the
 * shared state from 1 through 2 and 3 to 5, or from 1 straight to 5; a single-lane pass uses 0.
 * While lanesHeld is set the status still advances, but lanes are not prepared, reset or started
 * here.
 */
#include "engine/AdaptiveSystem.h"

#include "params/onyr_param_table.h"

#include <algorithm>
#include <cmath>

namespace onyr
{

namespace
{

// The order is fixed: entry i weighs laneResults[i + 1] in postPass and replay r[i] in rederive.
// Reordering one of the three without the others would give weights to the wrong lane.
constexpr int kWeightRows[5] = {ONYR_PARAM_adaptWeightA1Momentary, ONYR_PARAM_adaptWeightBRms,
                                ONYR_PARAM_adaptWeightBMomentary, ONYR_PARAM_adaptWeightCRms,
                                ONYR_PARAM_adaptWeightCMomentary};

// The parameter is used directly as a factor and not divided by 100: 0.8 takes 80 % of the score,
// and anything above 2 counts as 2.
float targetFactor(const double* p)
{
    return std::clamp(static_cast<float>(p[ONYR_PARAM_adaptTargetPercent]), 0.0f, 2.0f);
}

bool leveling(const double* p)
{
    return p[ONYR_PARAM_inputLevelingEnabled] != 0.0;
}

bool singleLane(const double* p)
{
    return p[ONYR_PARAM_adaptShadowAnalysisMode] < 1.0;
}

void copyDetails(LaneDetails& d, const ShadowLane::Report& r)
{
    d.gainA = r.gainA;
    d.gainB = r.gainB;
    d.accelerationA = r.accelerationA;
    d.accelerationB = r.accelerationB;
    d.progress = r.done ? 1.0f : r.progress;
    d.steps = r.stepsA;
    d.rmsIn = r.rmsIn;
    d.phaseA = r.phaseA;
}

} // namespace

// Clearing running and active is what makes beginBlock ask for a new analysis on the next block
// with levelling on. The flags are cleared even while the lanes are held.
void AdaptiveSystem::prepare(double rate, int block)
{
    sampleRate = rate;
    maxBlock = block;
    status.running = false;
    status.active = false;
    if (lanesHeld)
        return;
    for (auto& lane : lanes)
        lane.prepare(rate, block);
}

void AdaptiveSystem::resetShadowAnalysisState()
{
    status.running = false;
    status.active = false;
    status.analysisRequest.store(false, std::memory_order_release);
    if (lanesHeld)
        return;
    for (auto& lane : lanes)
        lane.resetShadowAnalysisState();
}

void AdaptiveSystem::clearDetails()
{
    status.laneAGainB = status.laneAVelocityA = status.laneAAccelerationA = 0.0f;
    status.laneAVelocityB = status.laneAAccelerationB = 0.0f;
    status.laneB = LaneDetails{};
    status.laneC = LaneDetails{};
    status.rmsIn = -100.0f;
    status.phaseA = 0;
}

void AdaptiveSystem::resetLanes(bool b, bool c)
{
    if (lanesHeld)
        return;
    if (b)
        lanes[kLaneB].resetShadowAnalysisState();
    if (c)
        lanes[kLaneC].resetShadowAnalysisState();
}

void AdaptiveSystem::beginBlock(const double* p, int n, EvalHistory& h)
{
    history = &h;
    auto& st = status;

    // 1. Restart.
    if (st.restartRequest.load(std::memory_order_acquire)
        && st.restartRequest.exchange(false, std::memory_order_acq_rel))
    {
        // Requests still waiting are dropped first, so a re-derivation asked for earlier can't
        // work on the results being cleared here. The new analysis is asked for only at the end of
        // this branch, after everything has been reset.
        st.analysisRequest.store(false, std::memory_order_release);
        st.rederiveRequest.store(false, std::memory_order_release);
        st.running = st.active = false;
        st.resultSessionId.store(0, std::memory_order_release);
        st.score.store(0.0f, std::memory_order_release);
        st.liveGain.store(0.0f, std::memory_order_release);
        st.progress = 0.0f;
        st.steps = 0;
        st.status.store(0, std::memory_order_release);
        st.resultPulse.store(false, std::memory_order_release);
        st.resultKind.store(0, std::memory_order_release);
        st.summary.clear();
        derivedScore = 0.0f;
        derivedSessionId = 0;
        requestHistoryReset();
        st.laneBWarming = st.laneBRamping = false;
        st.laneBCountdown = st.laneCCountdown = 0;
        st.state.store(0, std::memory_order_release);
        st.gainAtHandOver = 0.0f;
        std::fill(st.laneResults, st.laneResults + 6, 0.0f);
        std::fill(st.laneResultPresent, st.laneResultPresent + 3, false);
        std::fill(st.laneResultSessionIds, st.laneResultSessionIds + 3, int64_t{0});
        st.laneBRaised = false;
        clearDetails();
        publish(0.0f);
        if (!lanesHeld)
            for (auto& lane : lanes)
                lane.resetAdaptiveGainSystem();
        if (p[ONYR_PARAM_inputLevelingEnabled] > 0.5)
            st.analysisRequest.store(true, std::memory_order_release);
    }

    // 2. Re-derivation over the stored history.
    if (st.rederiveRequest.load(std::memory_order_acquire)
        && st.rederiveRequest.exchange(false, std::memory_order_acq_rel))
        rederive(p, h);

    // 3. First analysis after a reset or preparation.
    if (leveling(p) && !st.analysisRequest.load(std::memory_order_acquire) && !st.running && !st.active)
        st.analysisRequest.store(true, std::memory_order_release);

    // 4. Lanes B and C.
    if (singleLane(p) && (st.laneBWarming || st.laneBRamping))
    {
        // The mode was switched to one lane while lane B was busy. B and C are dropped and their
        // partial results forgotten, but lane A goes on: postPassA tests singleLane before the
        // state, so A can finish the pass alone.
        st.laneBWarming = st.laneBRamping = false;
        st.laneB = LaneDetails{};
        st.laneC = LaneDetails{};
        st.score.store(0.0f, std::memory_order_release);
        st.rederiveRequest.store(false, std::memory_order_release);
        st.resultKind.store(0, std::memory_order_release);
        st.summary.clear();
        derivedScore = 0.0f;
        requestHistoryReset();
        resetLanes(true, true);
    }
    else if (st.running)
    {
        // A countdown of 0 means nothing is scheduled, a positive one is the samples left, and -1
        // says the lane was started. At 48 kHz lane B waits 12000 samples; with blocks of 512 the
        // 24th block takes it to -288, which starts the warm-up and stores -1.
        if (st.laneBCountdown >= 1)
        {
            st.laneBCountdown -= n;
            if (st.laneBCountdown <= 0)
            {
                if (!lanesHeld)
                    lanes[kLaneB].beginShadowWarmupSession();
                st.laneBWarming = true;
                st.laneBCountdown = -1;
            }
        }
        if (st.laneCCountdown >= 1)
        {
            st.laneCCountdown -= n;
            if (st.laneCCountdown <= 0)
            {
                if (!lanesHeld)
                    lanes[kLaneC].beginShadowWarmupSession();
                // Lane C has no warming flag of its own. chooseLanes reads this -1 as the sign
                // that it was started.
                st.laneCCountdown = -1;
            }
        }
    }
}

// Recomputes the result from the stored evaluations with the present settings, without running a
// lane. It does nothing until a pass has left a result and at least one record.
void AdaptiveSystem::rederive(const double* p, const EvalHistory& h)
{
    auto& st = status;
    if (st.resultSessionId.load(std::memory_order_acquire) == 0 || h.count < 1)
        return;
    // Starts from a captured configuration so that the settings not overwritten below stay as they
    // were during the pass. The clamp keeps the index inside the array even when count exceeds
    // kCapacity.
    CaptureConfig config = h.records[std::min(h.count, EvalHistory::kCapacity) - 1].config;
    config.targetPercent = std::clamp(static_cast<float>(p[ONYR_PARAM_adaptTargetPercent]), 0.0f, 2.0f);
    config.velocityFloor = static_cast<float>(p[ONYR_PARAM_adaptVelocityFloor]);
    config.accelerationThreshold = std::clamp(static_cast<float>(p[ONYR_PARAM_adaptAccelThreshold]), 0.0f, 5.0f);
    config.engagementSteps = std::max(static_cast<int32_t>(p[ONYR_PARAM_adaptGrEngagementEvals]), 1);
    config.engagementThreshold = std::clamp(static_cast<float>(p[ONYR_PARAM_adaptGrEngagementDb]), 0.0f, 3.0f);
    float w[5];
    for (int i = 0; i < 5; ++i)
        w[i] = config.weights[i] = std::clamp(static_cast<float>(p[kWeightRows[i]]), 0.0f, 2.0f);
    config.completionMode = 0;

    const double rate = sampleRate > 0.0 ? sampleRate : 44100.0;
    // In the order of kWeightRows: lane A's loudness, then RMS and loudness for lane B, then the
    // same for lane C.
    const DeriveResult r[5] = {
        derive(h, CaptureRole::analysis, ReplayLane::loudness, config, rate),
        derive(h, CaptureRole::rampFromWarm, ReplayLane::rms, config, rate),
        derive(h, CaptureRole::rampFromWarm, ReplayLane::loudness, config, rate),
        derive(h, CaptureRole::analysisFromWarm, ReplayLane::rms, config, rate),
        derive(h, CaptureRole::analysisFromWarm, ReplayLane::loudness, config, rate),
    };
    float score = 0.0f;
    int64_t id = 0;
    // Without a result from lane B or C the history comes from lane A alone. Its RMS replay is
    // then taken unweighted, as postPassA takes gainA in a single-lane pass.
    if (!r[1].produced && !r[2].produced && !r[3].produced && !r[4].produced)
    {
        const DeriveResult a = derive(h, CaptureRole::analysis, ReplayLane::rms, config, rate);
        score = a.gain;
        id = a.sessionId;
    }
    else
    {
        float sum = 0.0f, weights = 0.0f;
        for (int i = 0; i < 5; ++i)
        {
            sum += w[i] * r[i].gain;
            weights += w[i];
        }
        // The floor on the divisor avoids a division by zero when all weights are 0; the score is
        // then 0.
        score = sum / std::max(weights, 0.0001f);
        id = r[3].sessionId != 0 ? r[3].sessionId : r[4].sessionId;
    }
    derivedScore = score;
    derivedSessionId = id;
    // A replay that yields nothing keeps the earlier score, so a change of the target alone still
    // takes effect. The stored score is the value before the target factor: a score of 6 with a
    // factor of 0.5 publishes 3 and stores 6, so repeated re-derivations don't multiply the factor
    // in again.
    const float base = score > 0.0f ? score : st.score.load(std::memory_order_acquire);
    const float drive = base * targetFactor(p);
    publish(drive);
    st.liveGain.store(drive, std::memory_order_release);
    st.score.store(base, std::memory_order_release);
    // Kind 3 marks a re-derived result, 2 the weighted result of three lanes, 1 a pass that was
    // started, and 0 none.
    st.resultKind.store(3, std::memory_order_release);
}

void AdaptiveSystem::chooseLanes(const double* p, bool shadowSuppressed, bool runs[3]) const
{
    const auto& st = status;
    const int32_t state = st.state.load(std::memory_order_acquire);
    // The countdown stays at -1 after a pass has ended, so the state has to be tested as well:
    // state 5 is what stops lane C.
    const bool cStarted = (state == 1 || state == 2 || state == 3) && st.laneCCountdown < 0;
    const bool requested = st.analysisRequest.load(std::memory_order_acquire) || st.running;
    // Lane A keeps running while B or C is at work, even when it has finished its own ramp.
    runs[kLaneA] = leveling(p) && !shadowSuppressed && (requested || st.laneBWarming || st.laneBRamping || cStarted);
    runs[kLaneB] = st.laneBWarming || st.laneBRamping;
    runs[kLaneC] = cStarted;
    if (singleLane(p))
        runs[kLaneB] = runs[kLaneC] = false;
}

// With levelling on, a waiting request starts a pass; with levelling off, a waiting request or a
// running pass is cancelled and its results cleared. In both cases a block with nothing to do
// returns early and leaves a finished result alone.
void AdaptiveSystem::takeAnalysisRequest(const double* p, EvalHistory& h)
{
    history = &h;
    auto& st = status;
    if (leveling(p))
    {
        // The exchange reads and clears the request in one step, so one request starts one pass.
        if (!st.analysisRequest.exchange(false, std::memory_order_acq_rel))
            return;
        for (auto& lane : lanes)
            lane.parametersPending = false;
        // running ends with the pass, while active stays set. That is what keeps beginBlock from
        // asking for another analysis as soon as this one is finished.
        st.active = st.running = true;
        st.status.store(1, std::memory_order_release);
        st.resultKind.store(1, std::memory_order_release);
        st.state.store(singleLane(p) ? 0 : 1, std::memory_order_release);
        st.resultSessionId.store(0, std::memory_order_release);
        st.score.store(0.0f, std::memory_order_release);
        st.rederiveRequest.store(false, std::memory_order_release);
        st.summary.clear();
        derivedScore = 0.0f;
        st.resultPulse.store(false, std::memory_order_release);
        st.laneBWarming = st.laneBRamping = false;
        st.laneBRaised = false;
        st.liveGain.store(0.0f, std::memory_order_release);
        st.progress = 0.0f;
        st.steps = 0;
        // Only the present flags are cleared. The session ids of the last pass stay, and postPassB
        // and postPassC compare against them, so a finished report that still carries an old
        // nonzero id is not taken as a new result.
        std::fill(st.laneResultPresent, st.laneResultPresent + 3, false);
        clearDetails();
        requestHistoryReset();
        const bool multi = !singleLane(p) && sampleRate > 0.0;
        // Lane B starts warming after 0.25 s and lane C after 1.25 s: 12000 and 60000 samples at
        // 48 kHz. Without a positive rate both stay 0 and are never started, and lane A can still
        // finish from state 1.
        st.laneBCountdown = multi ? static_cast<int32_t>(std::lround(0.25 * sampleRate)) : 0;
        st.laneCCountdown = multi ? static_cast<int32_t>(std::lround(1.25 * sampleRate)) : 0;
        if (!lanesHeld)
            lanes[kLaneA].beginShadowAnalysisSession();
        return;
    }
    if (!st.analysisRequest.load(std::memory_order_acquire) && !st.running)
        return;
    for (auto& lane : lanes)
        lane.parametersPending = false;
    st.analysisRequest.store(false, std::memory_order_release);
    st.rederiveRequest.store(false, std::memory_order_release);
    st.running = st.active = false;
    st.resultSessionId.store(0, std::memory_order_release);
    st.score.store(0.0f, std::memory_order_release);
    st.resultKind.store(0, std::memory_order_release);
    st.summary.clear();
    derivedScore = 0.0f;
    st.laneBWarming = st.laneBRamping = false;
    st.state.store(0, std::memory_order_release);
    std::fill(st.laneResults, st.laneResults + 6, 0.0f);
    std::fill(st.laneResultPresent, st.laneResultPresent + 3, false);
    std::fill(st.laneResultSessionIds, st.laneResultSessionIds + 3, int64_t{0});
    clearDetails();
    st.status.store(0, std::memory_order_release);
    requestHistoryReset();
    if (!lanesHeld)
        for (auto& lane : lanes)
            lane.resetShadowAnalysisState();
}

// The lanes run in the order A, B, C, and each post-pass may change the state the next lane sees.
// When lane A hands over in this block, lane B was already flagged because it was warming, so its
// ramp begins with this same block. The flags themselves are not looked at again.
void AdaptiveSystem::runLanes(const bool runs[3], const float* left, const float* right, int n, int channels,
                              const double* p, const ShadowLane::HcShare& share)
{
    // The sharing object is told which stages run before the first lane is processed, since every
    // lane gets a pointer to it in its share.
    SosStage* const stages[3] = {&lanes[kLaneA].sosStage, &lanes[kLaneB].sosStage, &lanes[kLaneC].sosStage};
    sosSharing.beginBlock(stages, runs);
    auto laneShare = [&share, this](int lane) {
        ShadowLane::HcShare s = share;
        s.sosSharing = &sosSharing;
        s.lane = lane;
        // Meter blocks that aren't needed at once are left waiting, and measureWaitingMeters below
        // handles them for all lanes together.
        s.deferMeters = true;
        return s;
    };
    if (runs[kLaneA])
    {
        lanes[kLaneA].process(left, right, n, channels, p, laneShare(kLaneA));
        // A cancelled pass clears active, so a report lane A still holds can't publish anything.
        if (status.active)
            postPassA(p);
    }
    if (runs[kLaneB])
    {
        lanes[kLaneB].process(left, right, n, channels, p, laneShare(kLaneB));
        if (status.laneBRamping)
            postPassB(p);
    }
    if (runs[kLaneC])
    {
        lanes[kLaneC].process(left, right, n, channels, p, laneShare(kLaneC));
        if (status.state.load(std::memory_order_acquire) == 3)
            postPassC(p);
    }
    // The blocks no evaluation point needed at once: the lanes' meters side by side.
    ShadowLane* const all[3] = {&lanes[kLaneA], &lanes[kLaneB], &lanes[kLaneC]};
    ShadowLane::measureWaitingMeters(all, 3);
}

// Both lane A and lane C write here. In state 3 lane C comes later in the block and overwrites
// lane A's values, so the fields with laneA in their names then describe lane C.
void AdaptiveSystem::showLiveReading(const ShadowLane::Report& r)
{
    auto& st = status;
    st.liveGain.store(r.gainA, std::memory_order_release);
    st.laneAGainB = r.gainB;
    st.laneAVelocityA = r.velocityA;
    st.laneAAccelerationA = r.accelerationA;
    st.laneAVelocityB = r.velocityB;
    st.laneAAccelerationB = r.accelerationB;
    st.progress = r.done ? 1.0f : r.progress;
    st.steps = r.stepsA;
    st.rmsIn = r.rmsIn;
    st.phaseA = r.phaseA;
}

void AdaptiveSystem::postPassA(const double* p)
{
    auto& st = status;
    ShadowLane& a = lanes[kLaneA];
    const auto& r = a.report;
    const int32_t state = st.state.load(std::memory_order_acquire);

    showLiveReading(r);

    if (singleLane(p) || state == 0)
    {
        if (r.evaluating)
        {
            // During the ramp the drive is only ever raised. With 6 dB published from an earlier
            // pass, a new ramp from 0 changes nothing until it passes 6; if it ends at 4, the
            // completion below publishes 4.
            if (r.gainA > published())
            {
                publish(r.gainA);
                st.status.store(1, std::memory_order_release);
            }
            else if (!st.resultPulse.load(std::memory_order_acquire))
            {
                st.status.store(1, std::memory_order_release);
            }
        }
        if (r.done)
        {
            // The report can stay done over several blocks. The session id lets the result and its
            // pulse through once, and a report with id 0 is not taken.
            if (r.sessionId != 0 && r.sessionId != st.resultSessionId.load(std::memory_order_acquire))
            {
                publish(r.gainA);
                st.score.store(r.gainA, std::memory_order_release);
                st.resultSessionId.store(r.sessionId, std::memory_order_release);
                st.summary.sessionId = r.sessionId;
                st.resultPulse.store(true, std::memory_order_release);
            }
            st.running = false;
            st.progress = 1.0f;
            st.status.store(3, std::memory_order_release);
            if (!st.laneBRamping)
            {
                st.laneBWarming = false;
                resetLanes(true, true);
            }
        }
        return;
    }

    if (state == 1)
    {
        // Hand-over needs both the gate of lane A and a lane B that is already warming. If the
        // gate trips in the first 0.25 s, nothing happens until the warm-up has started and the
        // report still shows the gate.
        if (r.peakGated && st.laneBWarming && !st.laneBRamping)
        {
            st.gainAtHandOver = r.gainA;
            if (r.gainA > published())
                publish(r.gainA);
            if (!lanesHeld)
                lanes[kLaneB].beginShadowRampFromWarmState();
            st.laneBRamping = true;
            st.laneBWarming = false;
            st.laneB = LaneDetails{};
            st.laneB.phaseA = 1;
            st.running = true;
            st.status.store(1, std::memory_order_release);
            st.state.store(2, std::memory_order_release);
            // If lane A is also done in this block, its result is picked up by the state 2 branch
            // on a later block.
            return;
        }
        if (r.evaluating && r.gainA > published())
            publish(r.gainA);
        // Lane A finished without a hand-over, so its own gain becomes the final result. No
        // present flag is set and the state goes to 5, which keeps postPass from combining
        // anything.
        if (r.done)
        {
            if (r.sessionId == 0 || r.sessionId != st.laneResultSessionIds[kLaneA])
            {
                st.laneResults[0] = r.gainA;
                st.laneResults[1] = r.gainB;
                st.laneResultSessionIds[kLaneA] = r.sessionId;
                st.summary.sessionId = r.sessionId;
                st.summary.foldInPass(a.scratchB);
            }
            // The pass is folded once only: a second, unconditional fold would weigh it twice.
            publish(r.gainA);
            st.score.store(r.gainA, std::memory_order_release);
            st.summary.sessionId = r.sessionId;
            st.resultSessionId.store(r.sessionId, std::memory_order_release);
            st.running = false;
            st.progress = 1.0f;
            st.status.store(3, std::memory_order_release);
            st.resultPulse.store(true, std::memory_order_release);
            st.state.store(5, std::memory_order_release);
            // Clearing the flag stops chooseLanes from running lane B on its unused warm-up.
            st.laneBWarming = false;
            resetLanes(true, true);
        }
        return;
    }

    // The present flag makes this happen once per pass, although lane A keeps reporting done. Only
    // scratchB is folded in, just as postPass gives a weight only to lane A's gainB.
    if ((state == 2 || state == 3) && r.done && !st.laneResultPresent[kLaneA])
    {
        st.laneResults[0] = r.gainA;
        st.laneResults[1] = r.gainB;
        st.laneResultSessionIds[kLaneA] = r.sessionId;
        st.laneResultPresent[kLaneA] = true;
        st.summary.sessionId = r.sessionId;
        st.summary.foldInPass(a.scratchB);
        postPass(p);
    }
    // The state is loaded again because postPass may just have moved it to 5.
    if (st.state.load(std::memory_order_acquire) == 2 && r.phaseA == 2)
    {
        if (!lanesHeld)
            lanes[kLaneC].beginShadowAnalysisFromWarmState();
        st.running = true;
        // The live reading starts over at zero because it follows lane C from here on.
        st.liveGain.store(0.0f, std::memory_order_release);
        st.progress = 0.0f;
        st.steps = 0;
        st.rmsIn = -100.0f;
        st.phaseA = 0;
        st.status.store(1, std::memory_order_release);
        st.laneC = LaneDetails{};
        st.state.store(3, std::memory_order_release);
    }
}

void AdaptiveSystem::postPassB(const double* p)
{
    auto& st = status;
    ShadowLane& b = lanes[kLaneB];
    const auto& r = b.report;
    copyDetails(st.laneB, r);
    const int32_t state = st.state.load(std::memory_order_acquire);

    if (state == 0)
    {
        if (r.evaluating)
            st.status.store(1, std::memory_order_release);
        if (r.done)
        {
            publish(r.gainA);
            st.liveGain.store(r.gainA, std::memory_order_release);
            st.score.store(r.gainA, std::memory_order_release);
            st.summary.foldInPass(b.scratchA);
            st.summary.foldInPass(b.scratchB);
            st.summary.sessionId = r.sessionId;
            st.resultSessionId.store(r.sessionId, std::memory_order_release);
            if (!lanesHeld)
                for (auto& lane : lanes)
                    lane.resetShadowAnalysisState();
            st.analysisRequest.store(false, std::memory_order_release);
            st.running = false;
            st.active = true;
            st.laneBWarming = st.laneBRamping = false;
            st.progress = 1.0f;
            st.phaseA = r.phaseA;
            st.status.store(3, std::memory_order_release);
            st.resultPulse.store(true, std::memory_order_release);
        }
        return;
    }

    // A raise while the ramp is still going. The end of the ramp is left to the block below, which
    // also publishes a lower gain.
    if (r.evaluating && r.phaseA != 2 && r.gainA > published())
    {
        publish(r.gainA);
        // The first raise of a pass is announced as a result; later ones change the drive without
        // another pulse.
        if (!st.laneBRaised)
        {
            st.laneBRaised = true;
            st.status.store(3, std::memory_order_release);
            st.resultPulse.store(true, std::memory_order_release);
        }
    }
    if (r.done && r.sessionId != st.laneResultSessionIds[kLaneB])
    {
        st.laneResults[2] = r.gainA;
        st.laneResults[3] = r.gainB;
        st.laneResultSessionIds[kLaneB] = r.sessionId;
        st.laneResultPresent[kLaneB] = true;
        st.summary.foldInPass(b.scratchA);
        st.summary.foldInPass(b.scratchB);
        // Lane B's gain serves as the result until lane C is done, when postPass replaces it with
        // the weighted one.
        publish(r.gainA);
        st.score.store(r.gainA, std::memory_order_release);
        st.resultSessionId.store(r.sessionId, std::memory_order_release);
        st.laneBWarming = st.laneBRamping = false;
        st.status.store(3, std::memory_order_release);
        st.resultPulse.store(true, std::memory_order_release);
        postPass(p);
    }
}

void AdaptiveSystem::postPassC(const double* p)
{
    auto& st = status;
    ShadowLane& c = lanes[kLaneC];
    const auto& r = c.report;
    copyDetails(st.laneC, r);
    showLiveReading(r);
    // While a result pulse is still waiting to be picked up, the status stays at 3 so that the
    // reader doesn't find it back at 1.
    if (r.evaluating && !st.resultPulse.load(std::memory_order_acquire))
        st.status.store(1, std::memory_order_release);
    // Id 0 is accepted here, and the present flag isn't tested; any other id counts once.
    if (r.done && (r.sessionId == 0 || r.sessionId != st.laneResultSessionIds[kLaneC]))
    {
        st.laneResults[4] = r.gainA;
        st.laneResults[5] = r.gainB;
        st.laneResultSessionIds[kLaneC] = r.sessionId;
        st.laneResultPresent[kLaneC] = true;
        st.summary.sessionId = r.sessionId;
        st.summary.foldInPass(c.scratchA);
        st.summary.foldInPass(c.scratchB);
        st.running = false;
        st.progress = 1.0f;
        postPass(p);
    }
}

// Each lane calls this after storing its result, and the call that finds all three present does
// the work, so the order in which they finish doesn't matter. State 5 keeps it from running twice.
void AdaptiveSystem::postPass(const double* p)
{
    auto& st = status;
    if (st.state.load(std::memory_order_acquire) == 5 || !st.laneResultPresent[kLaneA] || !st.laneResultPresent[kLaneB]
        || !st.laneResultPresent[kLaneC])
        return;
    float w[5];
    float sum = 0.0f;
    for (int i = 0; i < 5; ++i)
    {
        w[i] = std::clamp(static_cast<float>(p[kWeightRows[i]]), 0.0f, 2.0f);
        sum += w[i];
    }
    const float* v = st.laneResults;
    // v[0], lane A's gainA, has no weight. With all weights at 1 and values of 4, 5, 6, 5 and 5
    // the score is 25 / 5 = 5; a target factor of 0.8 then publishes 4 and stores 5 as the score.
    const float score = (w[0] * v[1] + w[1] * v[2] + w[2] * v[3] + w[3] * v[4] + w[4] * v[5]) / std::max(sum, 0.0001f);
    const float drive = targetFactor(p) * score;
    publish(drive);
    st.liveGain.store(drive, std::memory_order_release);
    st.score.store(score, std::memory_order_release);
    const int64_t id = st.laneResultSessionIds[kLaneC];
    st.summary.sessionId = id;
    st.resultSessionId.store(id, std::memory_order_release);
    st.progress = 1.0f;
    st.laneB.progress = 1.0f;
    st.running = false;
    st.active = true;
    st.phaseA = 2;
    st.status.store(3, std::memory_order_release);
    st.resultPulse.store(true, std::memory_order_release);
    st.resultKind.store(2, std::memory_order_release);
    // State 5 also ends lane C's run in chooseLanes, whose countdown is still -1.
    st.state.store(5, std::memory_order_release);
    if (!lanesHeld)
        for (auto& lane : lanes)
            lane.resetShadowAnalysisState();
    // A request that is still waiting at this point is dropped with the finished pass.
    st.analysisRequest.store(false, std::memory_order_release);
    st.laneBWarming = st.laneBRamping = false;
}

} // namespace onyr
