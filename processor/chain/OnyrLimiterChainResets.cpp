// Release and side-chain resets of the limiter chain: everything returns to silence in place;
// only a full release frees the sliding-maximum entries.

#include "processor/chain/OnyrLimiterChain.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double ln9 = 2.1972245773362196;

void clearBuffer(juce::AudioBuffer<float>& b) noexcept
{
    if (!b.hasBeenCleared())
        b.clear();
}
} // namespace

void OnyrLimiterChain::resetMultibandDetectors() noexcept
{
    for (auto* ring : {&mbOnyr.ring, &mbStandard.ring, &mbEnhanced.ring})
    {
        clearBuffer(*ring);
        bank.restart(ring);
    }
    clearBuffer(mbSimple.ring);
    mbOnyr.writeIndex.fill(0);
    mbSimple.writeIndex.fill(0);
    mbStandard.writeIndex.fill(0);
    mbEnhanced.writeIndex.fill(0);
    mbSimple.gainDb.fill(0.0);
    mbSimple.initialised = false;
    mbSimple.timingChanged = true;
    for (auto& f : mbStandard.followers)
        f.level = 0.0f;
    mbStandard.fastMeanSquare.fill(0.0f);
    mbStandard.slowMeanSquare.fill(0.0f);
    for (auto& s : mbStandard.sections)
        s.clearMemory();
    mbStandard.warmup = 0;
    mbEnhanced.maxIndex.fill(0);
    mbEnhanced.averageIndex.fill(0);
    mbEnhanced.heldPeak.fill(0.0f);
    mbEnhanced.holdCounter.fill(0);
    mbEnhanced.runningSum.fill(0.0f);
    mbEnhanced.smoothedLevel.fill(0.0f);
    mbEnhanced.warmup = 0;
    clearBuffer(mbEnhanced.maxRing);
    bank.restart(&mbEnhanced.maxRing);
    clearBuffer(mbEnhanced.averageRing);
    for (int j = 0; j < 8; ++j)
    {
        onyr1.followers[(size_t) j].level = 0.0f;
        onyr1.ratios[(size_t) j] = 0.0f;
    }
}

void OnyrLimiterChain::resetSimpleMultibandSidechainState(const MultibandTimingParameters& timing) noexcept
{
    mbSimple.gainDb.fill(0.0);
    mbSimple.initialised = false;
    mbSimple.timingChanged = true;
    for (size_t b = 0; b < 4; ++b)
    {
        const double ta = timing.attackMs[b], tr = timing.releaseMs[b];
        mbSimple.attackCoefficient[b] = (ta > 0.0 && sampleRate > 0.0) ? std::exp(-ln9 / (sampleRate * ta / 1000.0)) : 0.0;
        mbSimple.releaseCoefficient[b] = (tr > 0.0 && sampleRate > 0.0) ? std::exp(-ln9 / (sampleRate * tr / 1000.0)) : 0.0;
    }
}

void OnyrLimiterChain::onyrSidechainStateResetL1S1() noexcept
{
    clearBuffer(onyr1.ring);
    bank.restart(&onyr1.ring);
    clearBuffer(mbOnyr.ring);
    bank.restart(&mbOnyr.ring);
    for (auto& f : onyr1.followers)
        f.level = 0.0f;
    onyr1.ratios.fill(0.0f);
    onyr1.warmup = 0;
    onyr1.writeIndex.fill(0);
    mbOnyr.writeIndex.fill(0);
    for (auto& f : onyr1.lowPass)
        f.reset();
    crossovers[kindOnyr].requestResetAndUpdate();
}

void OnyrLimiterChain::onyrSidechainStateResetL2S1() noexcept
{
    clearBuffer(onyr2.ring);
    bank.restart(&onyr2.ring);
    for (auto& f : onyr2.followers)
        f.level = 0.0f;
    onyr2.ratios.fill(0.0f);
    onyr2.warmup = 0;
    onyr2.writeIndex.fill(0);
    for (auto& f : onyr2.lowPass)
        f.reset();
}

namespace
{
void resetStandard(OnyrLimiterChain::StandardPassState& s) noexcept
{
    for (auto& f : s.followers)
        f.level = 0.0f;
    s.fastMeanSquare.fill(0.0f);
    s.slowMeanSquare.fill(0.0f);
    s.ratios.fill(0.0f);
    s.writeIndex.fill(0);
    // The sections keep their design and restart from silent memory.
    for (auto& sec : s.sections)
        sec.clearMemory();
    for (auto& f : s.holdMax)
        f.clear();
    s.warmup = 0;
}
} // namespace

void OnyrLimiterChain::standardSidechainStateResetL1S1() noexcept
{
    clearBuffer(standard1.ring);
    bank.restart(&standard1.ring);
    clearBuffer(mbStandard.ring);
    bank.restart(&mbStandard.ring);
    resetStandard(standard1);
    mbStandard.writeIndex.fill(0);
    crossovers[kindStandard].requestResetAndUpdate();
}

void OnyrLimiterChain::standardSidechainStateResetL2S1() noexcept
{
    clearBuffer(standard2.ring);
    bank.restart(&standard2.ring);
    resetStandard(standard2);
}

namespace
{
void resetEnhancedState(OnyrLimiterChain::EnhancedPassState& s) noexcept
{
    s.writeIndex.fill(0);
    s.maxIndex.fill(0);
    s.averageIndex.fill(0);
    s.heldPeak.fill(0.0f);
    s.holdCounter.fill(0);
    s.runningSum.fill(0.0f);
    s.smoothedLevel.fill(0.0f);
    s.warmup = 0;
}
} // namespace

void OnyrLimiterChain::enhancedSidechainStateResetL1S1() noexcept
{
    for (auto* ring : {&enhanced1.ring, &mbEnhanced.ring, &enhanced1.maxRing})
    {
        clearBuffer(*ring);
        bank.restart(ring);
    }
    clearBuffer(enhanced1.averageRing);
    resetEnhancedState(enhanced1);
    mbEnhanced.writeIndex.fill(0);
    const int M = blockSize + (int) (sampleRate * 0.02);
    recordedEnhancedMax1 = M;
    recordedEnhancedAvg1 = M;
    crossovers[kindEnhanced].requestResetAndUpdate();
}

void OnyrLimiterChain::enhancedSidechainStateResetL2S1() noexcept
{
    for (auto* ring : {&enhanced2.ring, &enhanced2.maxRing})
    {
        clearBuffer(*ring);
        bank.restart(ring);
    }
    clearBuffer(enhanced2.averageRing);
    resetEnhancedState(enhanced2);
    const int M = blockSize + (int) (sampleRate * 0.02);
    recordedEnhancedMax2 = M;
    recordedEnhancedAvg2 = M;
}

void OnyrLimiterChain::simpleLookaheadResetL1S1() noexcept
{
    clearBuffer(delayLines[kindSimple].buffer);
    clearBuffer(mbSimple.ring);
    mbSimple.writeIndex.fill(0);
    crossovers[kindSimple].requestResetAndUpdate();
}

void OnyrLimiterChain::resetLevelingState() noexcept
{
    outputGainStage.resetState();
    outputGainStageMVP2.clearState();
    clearBuffer(postLimiterCopy);
}

void OnyrLimiterChain::releaseResources(bool keepSafetyState, bool full, const LimiterChainParameters& params)
{
    // 3. Bank entries: freed on a full release, restarted otherwise.
    if (full)
        bank.clear();
    else
        bank.restartAll();

    // 4. Simple multiband timing.
    resetSimpleMultibandSidechainState(calculateMultibandTimingParameters(
        params.attackSimpleLimiter1Slot1, params.releaseSimpleLimiter1Slot1, params.tone_balance,
        params.frequency_response, params));

    // 5. Clear every buffer.
    for (auto& line : delayLines)
        clearBuffer(line.buffer);
    clearBuffer(gainReductionMeter);
    for (auto* b : {&onyr1.ring, &onyr2.ring, &standard1.ring, &standard2.ring, &enhanced1.ring, &enhanced2.ring,
                    &mbOnyr.ring, &mbSimple.ring, &mbStandard.ring, &mbEnhanced.ring, &enhanced1.maxRing,
                    &enhanced1.averageRing, &enhanced2.maxRing, &enhanced2.averageRing, &mbEnhanced.maxRing,
                    &mbEnhanced.averageRing})
        clearBuffer(*b);

    // 6. Enhanced hold and average state.
    resetEnhancedState(enhanced1);
    resetEnhancedState(enhanced2);
    mbEnhanced.maxIndex.fill(0);
    mbEnhanced.averageIndex.fill(0);
    mbEnhanced.heldPeak.fill(0.0f);
    mbEnhanced.holdCounter.fill(0);
    mbEnhanced.runningSum.fill(0.0f);
    mbEnhanced.smoothedLevel.fill(0.0f);
    mbEnhanced.warmup = 0;

    // 7. Crossovers.
    clearBuffer(crossoverInput);
    for (auto& band : bandBuffers)
        clearBuffer(band);
    for (auto& x : crossovers)
        x.requestResetAndUpdate();

    // 8. Onyr filters and follower levels.
    for (auto* s : {&onyr1, &onyr2})
    {
        for (auto& f : s->lowPass)
            f.reset();
        for (auto& f : s->followers)
            f.level = 0.0f;
        s->ratios.fill(0.0f);
        s->warmup = 0;
    }

    // 9. Standard state and the multiband hold filters.
    resetStandard(standard1);
    resetStandard(standard2);
    for (auto& f : mbStandard.followers)
        f.level = 0.0f;
    mbStandard.fastMeanSquare.fill(0.0f);
    mbStandard.slowMeanSquare.fill(0.0f);
    for (auto& s : mbStandard.sections)
        s.clearMemory();
    for (auto& f : mbStandard.holdMax)
        f.clear();
    mbStandard.writeIndex.fill(0);
    mbStandard.warmup = 0;
    for (auto& f : mbOnyr.holdMax)
        f.clear();

    // 10.
    parametersChanged.store(true);

    // 11.
    onyrSidechainStateResetL1S1();
    onyrSidechainStateResetL2S1();
    standardSidechainStateResetL1S1();
    standardSidechainStateResetL2S1();
    enhancedSidechainStateResetL1S1();
    enhancedSidechainStateResetL2S1();
    simpleLookaheadResetL1S1();

    // 12.
    clearBuffer(mbOnyr.ring);
    bank.restart(&mbOnyr.ring);
    mbOnyr.writeIndex.fill(0);
    crossovers[kindOnyr].requestResetAndUpdate();

    // 13. Simple states (pass 1 keeps its gains).
    simple2 = SimpleLimiterState{};
    if (!keepSafetyState)
        safety = SimpleLimiterState{};

    // 14. Leveling.
    resetLevelingState();

    // 15. Indices and recorded pass-1 look-ahead lengths.
    for (auto& line : delayLines)
        line.writeIndex = 0;
    mbOnyr.writeIndex.fill(0);
    mbStandard.writeIndex.fill(0);
    mbEnhanced.writeIndex.fill(0);
    recordedOnyr1 = 0;
    recordedSimple1 = 0;
    recordedStandard1 = 0;
    recordedEnhanced1 = 0;
    parametersChanged.store(true);
}

void OnyrLimiterChain::resetLocalDspRuntimeState() noexcept
{
    for (auto& line : delayLines)
        line.writeIndex = 0;
    for (auto* idx : {&onyr1.writeIndex, &onyr2.writeIndex, &standard1.writeIndex, &standard2.writeIndex,
                      &enhanced1.writeIndex, &enhanced2.writeIndex})
        idx->fill(0);
    mbOnyr.writeIndex.fill(0);
    mbSimple.writeIndex.fill(0);
    mbStandard.writeIndex.fill(0);
    mbEnhanced.writeIndex.fill(0);
    resetEnhancedState(enhanced1);
    resetEnhancedState(enhanced2);
    mbEnhanced.maxIndex.fill(0);
    mbEnhanced.averageIndex.fill(0);
    mbEnhanced.heldPeak.fill(0.0f);
    mbEnhanced.holdCounter.fill(0);
    mbEnhanced.runningSum.fill(0.0f);
    // A running sum restarted at 0 must not meet the old ratios in its ring.
    for (auto* b : {&enhanced1.averageRing, &enhanced2.averageRing, &mbEnhanced.averageRing})
        clearBuffer(*b);
    clearHoldMaxFilters();
    for (auto& x : crossovers)
        x.requestResetAndUpdate();
    requestSettle();
}
