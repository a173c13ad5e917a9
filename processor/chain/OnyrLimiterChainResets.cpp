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
    // JUCE marks a buffer as cleared until a write pointer is requested again, so a repeated reset
    // costs almost nothing. A write through a pointer fetched before the last clear does not lift
    // that mark, and its samples would survive this call.
    if (!b.hasBeenCleared())
        b.clear();
}

// Follower levels, mean squares, section memories and warm-up of a Standard detector (a pass or
// the multiband stage) back to silence; the sections keep their design.
template <typename StandardState>
void resetStandardDetector(StandardState& s) noexcept
{
    // Only the level is zeroed; anything else a follower holds carries over the reset.
    for (auto& f : s.followers)
        f.level = 0.0f;
    s.fastMeanSquare.fill(0.0f);
    s.slowMeanSquare.fill(0.0f);
    for (auto& sec : s.sections)
        sec.clearMemory();
    s.warmup = 0;
}

// Adds the parts that the shared detector reset leaves out: ratios, write indices and the
// sliding-maximum filters. The ring is not touched, so callers clear it themselves.
void resetStandard(OnyrLimiterChain::StandardPassState& s) noexcept
{
    resetStandardDetector(s);
    s.ratios.fill(0.0f);
    s.writeIndex.fill(0);
    for (auto& f : s.holdMax)
        f.clear();
}

// Write indices, hold and average bookkeeping, smoothed levels and warm-up of an Enhanced
// detector (a pass or the multiband stage); the rings are cleared by the caller.
template <typename EnhancedState>
void resetEnhancedState(EnhancedState& s) noexcept
{
    s.writeIndex.fill(0);
    // The hold part is a separate function because resetLocalDspRuntimeState needs it alone for
    // the multiband stage, without losing the smoothed levels and warm-up.
    OnyrLimiterChain::resetEnhancedHold(s);
    s.smoothedLevel.fill(0.0f);
    s.warmup = 0;
}

// Follower levels, ratios, warm-up and low-pass memories of an Onyr pass.
void resetOnyrDetector(OnyrLimiterChain::OnyrPassState& s) noexcept
{
    for (auto& f : s.followers)
        f.level = 0.0f;
    s.ratios.fill(0.0f);
    s.warmup = 0;
    for (auto& f : s.lowPass)
        f.reset();
}
} // namespace

// Resets the multiband stage of all four limiter kinds. The write index of mbEnhanced is missing
// from the list below because resetEnhancedState zeroes it.
void OnyrLimiterChain::resetMultibandDetectors() noexcept
{
    for (auto* ring : {&mbOnyr.ring, &mbStandard.ring, &mbEnhanced.ring})
        clearRing(*ring, true);
    clearBuffer(mbSimple.ring);
    mbOnyr.writeIndex.fill(0);
    mbSimple.writeIndex.fill(0);
    mbStandard.writeIndex.fill(0);
    mbSimple.gainDb.fill(0.0);
    mbSimple.initialised = false;
    // The attack and release coefficients are left as they are here; only the flag is raised.
    // resetSimpleMultibandSidechainState raises the same flag but also recomputes them.
    mbSimple.timingChanged = true;
    resetStandardDetector(mbStandard);
    resetEnhancedState(mbEnhanced);
    clearRing(mbEnhanced.maxRing, true);
    clearBuffer(mbEnhanced.averageRing);
    // Also zeroes the first eight follower levels and ratios of Onyr pass 1, while its ring,
    // low-pass memories and warm-up stay. Both containers must hold at least eight entries.
    for (int j = 0; j < 8; ++j)
    {
        onyr1.followers[(size_t) j].level = 0.0f;
        onyr1.ratios[(size_t) j] = 0.0f;
    }
}

// Drops the gains to 0 dB and derives fresh coefficients for the four bands from times in
// milliseconds. The ring and write indices of mbSimple are not touched.
void OnyrLimiterChain::resetSimpleMultibandSidechainState(const MultibandTimingParameters& timing) noexcept
{
    mbSimple.gainDb.fill(0.0);
    mbSimple.initialised = false;
    mbSimple.timingChanged = true;
    for (size_t b = 0; b < 4; ++b)
    {
        const double ta = timing.attackMs[b], tr = timing.releaseMs[b];
        // At 48000 Hz an attack of 1 ms is 48 samples, giving exp(-2.1972 / 48), about 0.955. A
        // zero or negative time or rate yields 0.0 instead; without the check a negative time
        // would give a factor above 1, which grows instead of decaying.
        mbSimple.attackCoefficient[b] =
            (ta > 0.0 && sampleRate > 0.0) ? std::exp(-ln9 / (sampleRate * ta / 1000.0)) : 0.0;
        mbSimple.releaseCoefficient[b] =
            (tr > 0.0 && sampleRate > 0.0) ? std::exp(-ln9 / (sampleRate * tr / 1000.0)) : 0.0;
    }
}

// Pass 1 shares its reset with the multiband ring and the crossover of the same kind, so audio and
// indices restart together. The multiband hold filters are left alone.
void OnyrLimiterChain::onyrSidechainStateResetL1S1() noexcept
{
    clearRing(onyr1.ring, true);
    clearRing(mbOnyr.ring, true);
    resetOnyrDetector(onyr1);
    onyr1.writeIndex.fill(0);
    mbOnyr.writeIndex.fill(0);
    crossovers[kindOnyr].requestResetAndUpdate();
}

// Unlike the pass 1 reset, this one leaves the multiband ring and the crossover running.
void OnyrLimiterChain::onyrSidechainStateResetL2S1() noexcept
{
    clearRing(onyr2.ring, true);
    resetOnyrDetector(onyr2);
    onyr2.writeIndex.fill(0);
}

void OnyrLimiterChain::standardSidechainStateResetL1S1() noexcept
{
    clearRing(standard1.ring, true);
    clearRing(mbStandard.ring, true);
    resetStandard(standard1);
    // resetStandard has already zeroed the indices of standard1, but the multiband stage has its
    // own. Its followers and mean squares keep their values.
    mbStandard.writeIndex.fill(0);
    crossovers[kindStandard].requestResetAndUpdate();
}

void OnyrLimiterChain::standardSidechainStateResetL2S1() noexcept
{
    clearRing(standard2.ring, true);
    resetStandard(standard2);
}

void OnyrLimiterChain::enhancedSidechainStateResetL1S1() noexcept
{
    for (auto* ring : {&enhanced1.ring, &mbEnhanced.ring, &enhanced1.maxRing})
        clearRing(*ring, true);
    clearBuffer(enhanced1.averageRing);
    resetEnhancedState(enhanced1);
    // Only the ring and index of the multiband stage restart here; its maximum and average rings,
    // hold state and smoothed levels are kept.
    mbEnhanced.writeIndex.fill(0);
    // One block plus 20 ms in samples, truncated to an integer: a block of 512 at 48000 Hz gives
    // 512 + 960 = 1472.
    const int M = blockSize + (int) (sampleRate * 0.02);
    recordedEnhancedMax1 = M;
    recordedEnhancedAvg1 = M;
    crossovers[kindEnhanced].requestResetAndUpdate();
}

void OnyrLimiterChain::enhancedSidechainStateResetL2S1() noexcept
{
    for (auto* ring : {&enhanced2.ring, &enhanced2.maxRing})
        clearRing(*ring, true);
    clearBuffer(enhanced2.averageRing);
    resetEnhancedState(enhanced2);
    const int M = blockSize + (int) (sampleRate * 0.02);
    recordedEnhancedMax2 = M;
    recordedEnhancedAvg2 = M;
}

// Clears the audio but leaves the delay line's own write index and the gains of mbSimple as they
// are; releaseResources rewinds that index later, in step 15.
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

// The full flag affects only the bank, and keepSafetyState only the safety limiter; the rest is
// reset in either case. The later steps overlap the earlier ones on purpose of order: values set
// last, such as the recorded lengths, are the ones that remain.
void OnyrLimiterChain::releaseResources(bool keepSafetyState, bool full, const LimiterChainParameters& params)
{
    // 3. Bank entries: freed on a full release, restarted otherwise.
    if (full)
        bank.clear();
    else
        bank.restartAll();

    // 4. Simple multiband timing.
    resetSimpleMultibandSidechainState(
        calculateMultibandTimingParameters(params.attackSimpleLimiter1Slot1, params.releaseSimpleLimiter1Slot1,
                                           params.tone_balance, params.frequency_response, params));

    // 5. Clear every buffer.
    for (auto& line : delayLines)
        clearBuffer(line.buffer);
    clearBuffer(gainReductionMeter);
    for (auto* b :
         {&onyr1.ring, &onyr2.ring, &standard1.ring, &standard2.ring, &enhanced1.ring, &enhanced2.ring, &mbOnyr.ring,
          &mbSimple.ring, &mbStandard.ring, &mbEnhanced.ring, &enhanced1.maxRing, &enhanced1.averageRing,
          &enhanced2.maxRing, &enhanced2.averageRing, &mbEnhanced.maxRing, &mbEnhanced.averageRing})
        clearBuffer(*b);

    // 6. Enhanced hold and average state.
    for (auto* s : {&enhanced1, &enhanced2})
        resetEnhancedState(*s);
    resetEnhancedState(mbEnhanced);

    // 7. Crossovers.
    clearBuffer(crossoverInput);
    for (auto& band : bandBuffers)
        clearBuffer(band);
    for (auto& x : crossovers)
        x.requestResetAndUpdate();

    // 8. Onyr filters and follower levels.
    for (auto* s : {&onyr1, &onyr2})
        resetOnyrDetector(*s);

    // 9. Standard state and the multiband hold filters.
    for (auto* s : {&standard1, &standard2})
        resetStandard(*s);
    // resetStandard accepts only a pass state, so the indices and hold filters of the multiband
    // stage are cleared separately below.
    resetStandardDetector(mbStandard);
    mbStandard.writeIndex.fill(0);
    for (auto* group : {&mbStandard.holdMax, &mbOnyr.holdMax})
        for (auto& f : *group)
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
    // This call is where mbSimple.writeIndex returns to 0; step 15 does not include it.
    simpleLookaheadResetL1S1();

    // 12.
    clearRing(mbOnyr.ring, true);
    mbOnyr.writeIndex.fill(0);
    crossovers[kindOnyr].requestResetAndUpdate();

    // 13. Simple states (pass 1 keeps its gains).
    simple2 = SimpleLimiterState{};
    // Assigning a default-constructed state replaces the whole state, not just the gain. With
    // keepSafetyState set, the safety limiter continues from where it was.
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
    // recordedEnhancedMax1 and recordedEnhancedAvg1 are separate values and keep the block plus 20
    // ms length set in step 11.
    recordedOnyr1 = 0;
    recordedSimple1 = 0;
    recordedStandard1 = 0;
    recordedEnhanced1 = 0;
    // Raised a second time so that the resets since step 10 are still announced if the flag was
    // consumed in between.
    parametersChanged.store(true);
}

// A lighter restart than releaseResources: indices are rewound, yet the delay lines and detector
// rings are not cleared here, and the bank, leveling and safety states are not touched directly.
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
    // The two passes restart completely, including smoothed levels and warm-up, in contrast to the
    // multiband stage below.
    for (auto* s : {&enhanced1, &enhanced2})
        resetEnhancedState(*s);
    // The multiband stage keeps its smoothed levels and warm-up.
    resetEnhancedHold(mbEnhanced);
    // A running sum restarted at 0 must not meet the old ratios in its ring.
    for (auto* b : {&enhanced1.averageRing, &enhanced2.averageRing, &mbEnhanced.averageRing})
        clearBuffer(*b);
    clearHoldMaxFilters();
    for (auto& x : crossovers)
        x.requestResetAndUpdate();
    requestSettle();
}
