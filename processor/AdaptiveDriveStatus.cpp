/*
 * Gathers the adaptive drive's state from the processor's separate atomics into one plain value.
 */
#include "processor/AdaptiveDriveStatus.h"

#include "processor/ONYRLimiterAudioProcessor.h"

AdaptiveDriveStatus AdaptiveDriveStatus::read(const ONYRLimiterAudioProcessor& p)
{
    AdaptiveDriveStatus s;
    const bool running = p.adaptiveCycleActive.load() || p.lanesArmed.load();
    // A running session wins over the hold latch: with both set the stage is 2, and 5 appears only
    // when neither running flag is set.
    s.stage = running ? 2 : (p.adaptiveHoldLatch.load() ? 5 : 0);
    s.reRampActive = p.lanesArmed.load();
    s.shadowWarmupActive = p.laneBWarm.load();
    s.shadowRampActive = p.laneBRamping.load();
    s.publishedPhaseValid = true;
    s.publishedPhase = p.adaptiveLaneState.load(std::memory_order_acquire);
    s.adaptivePhase = p.adaptiveAnalysisPhase.load();
    s.lanes = {p.measurementA1Momentary.load(), p.measurementBRms.load(), p.measurementBMomentary.load(),
               p.measurementCRms.load(), p.measurementCMomentary.load()};
    s.driveDb = p.adaptiveDriveDb.load();
    return s;
}
