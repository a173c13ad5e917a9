/*
 * Runs a background thread that empties filled capture slots into one growing list and, on
 * request, computes a drive score from it. Requests arrive and results leave through public
 * atomics. The list itself has no lock and belongs to the thread that runs the passes, so frames()
 * must not be read while the worker runs. Each pass resets, collects and derives in that order, so
 * a derivation includes the frames just collected.
 */
#include "processor/AdaptiveEvalCaptureWorker.h"
#include "common/ThreadPriority.h"

#include <algorithm>
#include <chrono>
#include <cstring>

AdaptiveEvalCaptureWorker::AdaptiveEvalCaptureWorker(Sources s) : sources(std::move(s)) {}

AdaptiveEvalCaptureWorker::~AdaptiveEvalCaptureWorker()
{
    // Destroying a std::thread that is still joinable ends the program, so the join has to happen
    // here.
    stop();
}

void AdaptiveEvalCaptureWorker::start()
{
    if (thread.joinable())
        return;
    // Cleared before the thread exists; after an earlier stop() the new thread would otherwise see
    // true and leave at once.
    stopFlag.store(false);
    thread = std::thread([this] {
        ThreadPriority::lowerCurrentThread(ThreadPriority::Kind::capture, "Adaptive capture");
        while (!stopFlag.load())
        {
            runOnePass();
            const bool active = sources.analysisActive && sources.analysisActive();
            // Woken by the clock, often inside an audio block: the wake-up pre-empts nobody.
            const ThreadPriority::WakeWithoutPreempting aside;
            std::unique_lock lock(wakeLock);
            wake.wait_for(lock, std::chrono::milliseconds(active ? 5 : 50), [this] { return stopFlag.load(); });
        }
    });
}

void AdaptiveEvalCaptureWorker::stop()
{
    {
        // Setting the flag under the lock keeps it from falling between the worker's check and its
        // sleep, where the notification would be lost and the join would wait out the interval.
        const std::lock_guard lock(wakeLock);
        stopFlag.store(true);
    }
    wake.notify_all();
    // A second stop() finds nothing to join. A thread cannot join itself, so stop() must not be
    // called from derivationPublished.
    if (thread.joinable())
        thread.join();
}

void AdaptiveEvalCaptureWorker::runOnePass()
{
    // exchange reads and clears the request in one step, so one made during this pass is kept for
    // the next.
    if (captureResetRequested.exchange(false))
    {
        captured.clear();
        for (auto* lane : sources.lanes)
            if (lane != nullptr)
                for (size_t s = 0; s < lane->captureFlags.size(); ++s)
                {
                    // State 2 marks a slot ready to take, 3 one claimed here, and 0 hands it back.
                    // A failed exchange overwrites expected, so it is set afresh for each slot.
                    // The count is zeroed before the 0 is stored, while the slot is still claimed.
                    uint8_t expected = 2;
                    if (lane->captureFlags[s].compare_exchange_strong(expected, 3))
                    {
                        lane->captureSlots[s].frameCount.store(0);
                        lane->captureFlags[s].store(0);
                    }
                }
    }
    collect();
    if (sources.committedEpoch && sources.committedEpoch() != 0)
    {
        // The request is consumed even when no frames have been captured; without a committed
        // epoch it is dropped too, so it does not wait for a later cycle.
        if (rederiveRequested.exchange(false) && !captured.empty())
            derive();
    }
    else
        rederiveRequested.store(false);
}

void AdaptiveEvalCaptureWorker::collect()
{
    for (auto* lane : sources.lanes)
    {
        if (lane == nullptr)
            continue;
        for (size_t s = 0; s < lane->captureFlags.size(); ++s)
        {
            uint8_t expected = 2;
            if (!lane->captureFlags[s].compare_exchange_strong(expected, 3))
                continue;
            auto& slot = lane->captureSlots[s];
            const auto count = std::min<uint32_t>(slot.frameCount.load(), 64);
            captured.insert(captured.end(), slot.frames, slot.frames + count);
            slot.frameCount.store(0);
            lane->captureFlags[s].store(0);
        }
    }
}

void AdaptiveEvalCaptureWorker::derive()
{
    // Needs at least one frame, which runOnePass checks. The newest frame's configuration is the
    // base, and the current settings then replace parts of it.
    auto config = AdaptiveEvalDerivationCalculator::configOf(captured.back());
    MultibandParameterSnapshot snapshot;
    if (sources.captureEffectiveSnapshot)
        sources.captureEffectiveSnapshot(snapshot);
    config.targetPercent = std::clamp(snapshot.adaptTargetPercent.load(), 0.0f, 2.0f);
    config.accelerationThreshold = std::clamp(snapshot.adaptAccelThreshold.load(), 0.0f, 5.0f);
    config.engagementThreshold = std::clamp(snapshot.adaptGrEngagementDb.load(), 0.0f, 3.0f);
    config.engagementSteps = std::max(1, static_cast<int32_t>(snapshot.adaptGrEngagementEvals.load()));
    config.velocityFloor = snapshot.adaptVelocityFloor.load();
    const float w[5] = {std::clamp(snapshot.adaptWeightA1Momentary.load(), 0.0f, 2.0f),
                        std::clamp(snapshot.adaptWeightBRms.load(), 0.0f, 2.0f),
                        std::clamp(snapshot.adaptWeightBMomentary.load(), 0.0f, 2.0f),
                        std::clamp(snapshot.adaptWeightCRms.load(), 0.0f, 2.0f),
                        std::clamp(snapshot.adaptWeightCMomentary.load(), 0.0f, 2.0f)};
    std::copy(w, w + 5, config.weights);
    config.completionMode = 0;
    const double rate = sources.sampleRate && sources.sampleRate() > 0.0 ? sources.sampleRate() : 44100.0;

    using Role = AdaptiveEvalCaptureRole;
    using Lane = AdaptiveEvalReplayLane;
    const auto a1 =
        AdaptiveEvalDerivationCalculator::derive(captured, Role::laneOneAnalysis, Lane::loudness, config, rate);
    const auto bR = AdaptiveEvalDerivationCalculator::derive(captured, Role::laneTwoRamp, Lane::rms, config, rate);
    const auto bM = AdaptiveEvalDerivationCalculator::derive(captured, Role::laneTwoRamp, Lane::loudness, config, rate);
    const auto cR =
        AdaptiveEvalDerivationCalculator::derive(captured, Role::laneThreeAnalysis, Lane::rms, config, rate);
    const auto cM =
        AdaptiveEvalDerivationCalculator::derive(captured, Role::laneThreeAnalysis, Lane::loudness, config, rate);

    float score = 0.0f;
    double hold = 0.0;
    // Lane one's loudness result does not count in this test. If no other lane was evaluated, the
    // score comes from lane one's RMS alone, unweighted.
    if (bR.evaluated || bM.evaluated || cR.evaluated || cM.evaluated)
    {
        // The order must match the weights in w, since the two arrays are paired by index.
        const float values[5] = {a1.driveDb, bR.driveDb, bM.driveDb, cR.driveDb, cM.driveDb};
        score = AdaptiveEvalDerivationCalculator::weightedScore(values, w);
        // A time of 0.0 counts as absent, so the second result's time stands in for it.
        hold = cR.timeStamp != 0.0 ? cR.timeStamp : cM.timeStamp;
    }
    else
    {
        const auto aR =
            AdaptiveEvalDerivationCalculator::derive(captured, Role::laneOneAnalysis, Lane::rms, config, rate);
        score = aR.driveDb;
        hold = aR.timeStamp;
    }
    int64_t holdBits = 0;
    // The double's bits are stored unchanged in an integer. A reader must copy them back, as a
    // numeric conversion would give a different value.
    std::memcpy(&holdBits, &hold, sizeof(holdBits));
    derivedScoreDb.store(score);
    derivedHoldTime.store(holdBits);
    capturedFrameCount.store(static_cast<int64_t>(captured.size()));
    derivationStatus.store(3);
    // Stored after the results, so a thread that sees true also sees the values of this derivation
    // or a later one.
    resultReady.store(true);
    if (sources.derivationPublished)
        sources.derivationPublished(score);
}
