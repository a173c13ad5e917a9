// Parameter application of the limiter chain: ring sizes, recorded look-ahead lengths, hold
// filters, follower coefficients, low-pass designs, crossover requests and leveling settings.

#include "processor/chain/OnyrLimiterChain.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace
{
// Turns one parameter set into the working state that the side-chain passes read sample by sample.
// updateAllParameters runs in a fixed order: it picks the max-filter mode, brings delay lines and
// rings to one common length, then sets filters, follower coefficients and gain stages. Resizing a
// ring also empties it, and where the sliding-maximum bank tracks that ring, its entry is
// restarted too, so the bank does not report peaks that are gone. Recorded look-ahead counts and
// Enhanced lengths decide what restarts, so a call with the same values leaves running windows
// alone. The flag for usable ring lengths is stored last, after the last possible resize.
constexpr double ln9 = 2.1972245773362196;
}

void OnyrLimiterChain::resizeRing(juce::AudioBuffer<float>& ring, int channels, int length, bool hasBankEntry) noexcept
{
    // Capacity was reserved in the prepare step, so this keeps the memory for lengths up to it.
    ring.setSize(channels, length, false, true, true);
    // Old samples would otherwise be read at the wrong distance, because the write position
    // restarts at 0 and the wrap point has moved.
    ring.clear();
    if (hasBankEntry)
        bank.restart(&ring);
}

void OnyrLimiterChain::takeRingsSized() noexcept
{
    // One empty ring is enough to make the flag false. The passes take ring positions modulo the
    // length, so a length of 0 needs its own path there.
    bool sized = true;
    for (const auto& line : delayLines)
        sized = sized && line.buffer.getNumSamples() >= 1;
    for (const auto* r : {&onyr1.ring, &onyr2.ring, &standard1.ring, &standard2.ring, &enhanced1.ring, &enhanced2.ring,
                          &mbOnyr.ring, &mbSimple.ring, &mbStandard.ring, &mbEnhanced.ring})
        sized = sized && r->getNumSamples() >= 1;
    ringsSized.store(sized, std::memory_order_relaxed);
}

void OnyrLimiterChain::clearRing(juce::AudioBuffer<float>& ring, bool hasBankEntry) noexcept
{
    // JUCE remembers that a buffer is already silent, so a repeated clear costs nothing. The bank
    // entry is restarted either way, since its state is separate from the ring's samples.
    if (!ring.hasBeenCleared())
        ring.clear();
    if (hasBankEntry)
        bank.restart(&ring);
}

void OnyrLimiterChain::setUpHoldFilters(int length, int hold) noexcept
{
    // The Enhanced kinds are absent because they hold their peaks in maxRing through
    // enhancedHoldPeak, not in these filters.
    for (auto* group : {&onyr1.holdMax, &onyr2.holdMax, &standard1.holdMax, &standard2.holdMax})
        for (auto& f : *group)
            f.setup(length, hold);
    for (auto& f : mbOnyr.holdMax)
        f.setup(length, hold);
    for (auto& f : mbStandard.holdMax)
        f.setup(length, hold);
}

void OnyrLimiterChain::clearHoldMaxFilters() noexcept
{
    // Covers the same groups as setUpHoldFilters. A group added to one belongs in the other as
    // well, or it would carry old maxima through a clear.
    for (auto* group : {&onyr1.holdMax, &onyr2.holdMax, &standard1.holdMax, &standard2.holdMax})
        for (auto& f : *group)
            f.clear();
    for (auto& f : mbOnyr.holdMax)
        f.clear();
    for (auto& f : mbStandard.holdMax)
        f.clear();
}

void OnyrLimiterChain::designOnyrLowPass(std::array<LowPass, 8>& filters, float cutoff, float slope, bool useSlope)
{
    const float fs = (float) sampleRate;
    // Written as a negated comparison so that a NaN rate returns here too, leaving the
    // coefficients as they were.
    if (!(fs > 0.0f))
        return;
    // The upper limit stays below half the sample rate, where the tangent below runs off to
    // infinity.
    const float fc = std::clamp(cutoff, 1.0f, 0.49f * fs);
    // A slope of 12 gives Q = 12 / 20 + 0.7071 = 1.3071. A slope of 0 or less falls back to
    // 0.7071, the Butterworth value with no resonant peak.
    const float Qf = (useSlope && slope > 0.0f) ? slope / 20.0f + 0.7071f : 0.7071f;
    const float invQ = useSlope ? 1.0f / Qf : std::sqrt(2.0f);
    // Bilinear design of a second-order low-pass. With fs = 48000, fc = 12000 and invQ = 1.4142, n
    // is 1 and c is 1 / 3.4142 = 0.2929, so b0 = b2 = 0.2929, b1 = 0.5858, a1 = 0 and a2 = 0.1716.
    // The gain at 0 Hz is (b0 + b1 + b2) / (1 + a1 + a2) = 1.
    const float n = 1.0f / std::tan(juce::MathConstants<float>::pi * fc / fs);
    const float c = 1.0f / (1.0f + n * invQ + n * n);
    const float b0 = c, b1 = 2.0f * c, b2 = c, a1 = 2.0f * c * (1.0f - n * n), a2 = c * (1.0f - n * invQ + n * n);
    for (auto& f : filters)
        f.setCoefficients(b0, b1, b2, a1, a2);
    for (auto& f : filters)
        f.reset();
}

void OnyrLimiterChain::updateAllParameters(const LimiterChainParameters& p)
{
    // Type 2 is Standard and 3 is Enhanced. Steps 7 to 9 do nothing for type 1, and any value
    // outside 1 to 3 is handled as Onyr.
    const int t1 = (int) p.typeLimiter1Slot1, t2 = (int) p.typeLimiter2Slot1;

    // 1. Max-filter mode.
    if (!(maxFilterMode.load() == 4 && settleState.load() != 0))
        maxFilterMode.store(chooseMaxFilterMode(p));

    // 2. Sizes.
    const int Q = ringLength();
    const int C = delayChannels();
    const int lookOnyr1 = lookaheadSamples(p.lookaheadLimiter1Slot1);
    const int lookOnyr2 = lookaheadSamples(p.lookaheadLimiter2Slot1);
    const int lookSimple1 = lookaheadSamples(p.lookaheadSimpleLimiter1Slot1);
    const int lookStandard1 = lookaheadSamples(p.standardLookaheadL1S1);
    const int lookStandard2 = lookaheadSamples(p.standardLookaheadL2S1);
    const int lookEnhanced1 = lookaheadSamples(p.enhancedLookaheadL1S1);
    const int lookEnhanced2 = lookaheadSamples(p.enhancedLookaheadL2S1);

    // 3. Safety timing.
    if (safety.timingChanged)
    {
        const double fs = (double) (float) sampleRate;
        // With ln 9 in the exponent, the distance to the target shrinks to one ninth in the given
        // time, which is the span from 10 to 90 percent of a step. For 1 ms at 48000 Hz that is 48
        // samples and exp(-2.1972 / 48) = 0.9553. A time of 0 or less gives 0, an immediate jump.
        safety.attackCoefficient = p.safety_attack > 0.0f ? std::exp(-ln9 / (p.safety_attack * 0.001 * fs)) : 0.0;
        safety.releaseCoefficient = p.safety_release > 0.0f ? std::exp(-ln9 / (p.safety_release * 0.001 * fs)) : 0.0;
        safety.timingChanged = false;
    }

    // 4. Change detection.
    auto lineWrong = [&](const DelayLine& l) {
        return l.buffer.getNumChannels() != C || l.buffer.getNumSamples() != Q;
    };
    auto ringWrong = [&](const juce::AudioBuffer<float>& r) { return r.getNumSamples() != Q; };
    // Has to cover whatever step 5 compares: a ring left out here could be resized without the
    // preparing flag being up.
    const bool unchanged = lookOnyr1 == recordedOnyr1 && lookOnyr2 == recordedOnyr2 && lookSimple1 == recordedSimple1
                           && lookStandard1 == recordedStandard1 && lookStandard2 == recordedStandard2
                           && lookEnhanced1 == recordedEnhanced1 && lookEnhanced2 == recordedEnhanced2
                           && !lineWrong(delayLines[0]) && !lineWrong(delayLines[1]) && !lineWrong(delayLines[2])
                           && !lineWrong(delayLines[3]) && !ringWrong(onyr1.ring) && !ringWrong(onyr2.ring)
                           && !ringWrong(standard1.ring) && !ringWrong(standard2.ring) && !ringWrong(enhanced1.ring)
                           && !ringWrong(enhanced2.ring) && !ringWrong(mbOnyr.ring) && !ringWrong(mbSimple.ring)
                           && !ringWrong(mbStandard.ring) && !ringWrong(mbEnhanced.ring);
    // Remembers whether the flag was already up, so that step 5 lowers it only if this call raised
    // it.
    const bool wasPreparing = preparing.load();
    if (!unchanged)
        preparing.store(true);

    auto resizeLine = [&](DelayLine& l, int channels) {
        resizeRing(l.buffer, channels, Q, false);
        l.writeIndex = 0;
    };
    // A pass ring (two channels) or a multiband ring (eight) to length Q, write positions at 0.
    auto resizeStateRing = [&](auto& state, int channels, bool hasBankEntry) {
        resizeRing(state.ring, channels, Q, hasBankEntry);
        state.writeIndex.fill(0);
    };

    // 5. Ring groups: a kind's pass-1 delay line, its pass ring and its multiband ring are resized
    // together when any of them has the wrong length, and a new look-ahead count restarts the
    // warm-up. The Enhanced groups look at the lengths only when their count is new.
    auto updateRingGroup = [&](DelayLine* line, auto pass, auto band, std::atomic<int>& recorded, int look,
                               bool onlyOnNewCount) {
        // A group without a pass or a multiband state passes nullptr, and its branches are dropped
        // at compile time, since nullptr has no ring to name.
        constexpr bool hasPass = !std::is_null_pointer_v<decltype(pass)>;
        constexpr bool hasBand = !std::is_null_pointer_v<decltype(band)>;
        bool wrong = line != nullptr && lineWrong(*line);
        if constexpr (hasPass)
            wrong = wrong || ringWrong(pass->ring);
        if constexpr (hasBand)
            wrong = wrong || ringWrong(band->ring);
        const bool newCount = look != recorded;
        if (!(newCount || (wrong && !onlyOnNewCount)))
            return;
        // A new count with correct lengths keeps the ring contents and only restarts the warm-up
        // below.
        if (wrong)
        {
            if (line != nullptr)
                resizeLine(*line, C);
            if constexpr (hasPass)
                resizeStateRing(*pass, 2, true);
            if constexpr (hasBand) // the Simple multiband ring has no sliding-maximum entry
                resizeStateRing(*band, 8, !std::is_same_v<decltype(band), MultibandSimpleState*>);
        }
        recorded = look;
        // The passes use the window peak once this counter reaches 16. Until then, samples 0 to 15
        // take their peak from the hold path, which also covers the first reads of a freshly
        // emptied ring.
        if constexpr (hasPass)
            pass->warmup = 0;
        // A multiband state that has no warmup member skips this at compile time.
        if constexpr (hasBand && requires { band->warmup; })
            band->warmup = 0;
    };
    // Only the slot 1 groups carry a delay line and a multiband ring, so slot 2's look-ahead never
    // resizes or restarts those.
    updateRingGroup(&delayLines[kindOnyr], &onyr1, &mbOnyr, recordedOnyr1, lookOnyr1, false);
    updateRingGroup(nullptr, &onyr2, nullptr, recordedOnyr2, lookOnyr2, false);
    updateRingGroup(&delayLines[kindSimple], nullptr, &mbSimple, recordedSimple1, lookSimple1, false);
    updateRingGroup(&delayLines[kindStandard], &standard1, &mbStandard, recordedStandard1, lookStandard1, false);
    updateRingGroup(nullptr, &standard2, nullptr, recordedStandard2, lookStandard2, false);
    updateRingGroup(&delayLines[kindEnhanced], &enhanced1, &mbEnhanced, recordedEnhanced1, lookEnhanced1, true);
    updateRingGroup(nullptr, &enhanced2, nullptr, recordedEnhanced2, lookEnhanced2, true);
    if (!unchanged && !wasPreparing)
        preparing.store(false);

    // 6. Hold-maximum filters.
    const int holdLength = (int) p.onyrMaxFilterBufferLength;
    const int holdSamples = (int) p.onyrMaxFilterHoldSamples;
    if (p.isOnyrMaxFilter >= 0.5f || maxFilterMode.load() != 0)
        setUpHoldFilters(holdLength, holdSamples);

    const float fs = (float) sampleRate;
    auto followerCoefficients = [fs](float attackMs, float releaseMs, EnvelopeFollower* f, int count) {
        // Here the distance to the target falls to 1/e in the given time, unlike the ln 9 form
        // above. For 10 ms at 48000 Hz this is exp(-1 / 480) = 0.9979. setFollowerTimes in the
        // passes uses the same formula, and the two must agree.
        const float aC = std::exp(-1.0f / (attackMs * 0.001f * fs));
        const float rC = std::exp(-1.0f / (releaseMs * 0.001f * fs));
        for (int i = 0; i < count; ++i)
        {
            // A time of 0 or less keeps the follower's earlier coefficient, and the value computed
            // from it is dropped.
            if (attackMs > 0.0f)
                f[i].attack = aC;
            if (releaseMs > 0.0f)
                f[i].release = rC;
        }
    };

    // 7. Onyr passes (pass 1 also times the eight multiband followers).
    auto updateOnyrPass = [&](OnyrPassState& s, float attackMs, float releaseMs, int followers, float lowPassEnable,
                              float cutoff, float slope) {
        if (s.ring.getNumSamples() != Q)
            resizeStateRing(s, 2, true);
        followerCoefficients(attackMs, releaseMs, s.followers.data(), followers);
        if (lowPassEnable >= 0.5f)
            designOnyrLowPass(s.lowPass, cutoff, slope, true);
    };
    if (t1 < 1 || t1 > 3)
        updateOnyrPass(onyr1, p.attackLimiter1Slot1, p.releaseLimiter1Slot1, 8, p.maxFilterEnableLimiter1Slot1,
                       p.maxFilterCutoffLimiter1Slot1, p.maxFilterSlopeLimiter1Slot1);
    if (t2 < 1 || t2 > 3)
        updateOnyrPass(onyr2, p.attackLimiter2Slot1, p.releaseLimiter2Slot1, 2, p.maxFilterEnableLimiter2Slot1,
                       p.maxFilterCutoffLimiter2Slot1, p.maxFilterSlopeLimiter2Slot1);

    // 8. Standard passes (pass 1 with the multiband stage).
    auto smoothW = [fs](float s) {
        // The cutoff falls as the amount rises: 0.005 gives about 3287 Hz, 0.5 about 667 Hz and 1
        // gives 20 Hz. Amounts under 0.005 jump to 15000 Hz, which leaves the level almost
        // unsmoothed. The result is returned in radians per sample.
        const double cutoff = s < 0.005f ? 15000.0 : 20.0 + 5000.0 * (1.0 - std::pow((double) s, 0.2));
        return (float) (2.0 * juce::MathConstants<double>::pi * cutoff / (double) fs);
    };
    auto designStandardSections = [&](auto& s, float w) {
        for (auto& section : s.sections)
            section.design(w);
        for (auto& f : s.holdMax)
            f.setup(holdLength, holdSamples);
    };
    auto updateStandardPass = [&](StandardPassState& s, float attackMs, float releaseMs, bool autoAttack,
                                  bool autoRelease, float w) {
        followerCoefficients(attackMs, releaseMs, s.followers.data(), 2);
        // Comes after the plain times because it overwrites them where auto is on. With a fast
        // mean square four times the slow one, K is 2, so an attack of 10 ms stays 2 * 10 / 2 = 10
        // ms and a release of 100 ms becomes 2 * 100 / 2 - 10 = 90 ms.
        for (size_t ch = 0; ch < 2; ++ch)
            applyStandardTiming(s.followers[ch], s.fastMeanSquare[ch], s.slowMeanSquare[ch], attackMs, releaseMs,
                                autoAttack, autoRelease);
        designStandardSections(s, w);
    };
    if (t1 == 2)
    {
        if (standard1.ring.getNumSamples() != Q)
        {
            resizeStateRing(standard1, 2, true);
            resizeStateRing(mbStandard, 8, true);
        }
        const bool autoAttack = p.standardAutoEnvEnabledL1S1 >= 0.5f;
        const bool autoRelease = p.standardAutoReleaseEnabledL1S1 >= 0.5f;
        const float w = smoothW(p.standardSmoothAmountL1S1);
        updateStandardPass(standard1, p.standardAttackL1S1, p.standardReleaseL1S1, autoAttack, autoRelease, w);
        const MultibandTimingParameters timing = calculateMultibandTimingParameters(
            p.standardAttackL1S1, p.standardReleaseL1S1, p.tone_balance, p.frequency_response, p);
        const bool scaled = p.attackReleaseScaleNew >= 0.5f;
        for (size_t j = 0; j < 8; ++j)
        {
            // Followers lie in pairs, two to a band: j = 0 and 1 use band 0, and j = 6 and 7 use
            // band 3. Without scaling, all eight take band 0's times.
            const size_t b = scaled ? j / 2 : 0;
            auto& f = mbStandard.followers[j];
            applyBandTiming(f, timing, b);
            applyStandardTiming(f, mbStandard.fastMeanSquare[j], mbStandard.slowMeanSquare[j], timing.attackMs[b],
                                timing.releaseMs[b], autoAttack, autoRelease);
        }
        designStandardSections(mbStandard, w);
    }
    if (t2 == 2)
    {
        if (standard2.ring.getNumSamples() != Q)
            resizeStateRing(standard2, 2, true);
        updateStandardPass(standard2, p.standardAttackL2S1, p.standardReleaseL2S1, p.standardAutoEnvEnabledL2S1 >= 0.5f,
                           p.standardAutoReleaseEnabledL2S1 >= 0.5f, smoothW(p.standardSmoothAmountL2S1));
    }

    // 9. Enhanced passes.
    if (t1 == 3 && enhanced1.ring.getNumSamples() != Q)
    {
        resizeStateRing(enhanced1, 2, true);
        resizeStateRing(mbEnhanced, 8, true);
    }
    if (t2 == 3 && enhanced2.ring.getNumSamples() != Q)
        resizeStateRing(enhanced2, 2, true);

    // 10. Simple timing recomputed on the next call.
    simple1.timingChanged = simple2.timingChanged = safety.timingChanged = mbSimple.timingChanged = true;

    // 11. Multiband.
    if (p.tone >= 0.5f)
    {
        for (auto& x : crossovers)
            x.requestResetAndUpdate();
        // The order of the test matters: a shadow chain never takes the request, and exchange lets
        // one request cause one reset. While tone is off, a request stays pending.
        if (!shadow && multibandResetRequest.exchange(false))
            resetMultibandDetectors();
    }

    // 12. Leveling settings.
    auto& g1 = outputGainStage;
    g1.rmsSmoother = p.outputRmsSmoother;
    g1.peakSmoother = p.outputPeakSmoother;
    g1.gainLimitA = p.outMinGainDb;
    g1.gainLimitB = p.outMaxGainDb;
    g1.limiterRelease = p.outputLimiterRelease;
    g1.crestCompensation = p.outCrestComp;
    g1.blockSize = (int) p.outputBlockSize;
    g1.overlap = (int) p.outputOverlap;
    auto& g2 = outputGainStageMVP2;
    g2.window = std::max(1, (int) p.outputBlockSize);
    g2.overlap = std::max(0, (int) p.outputOverlap);
    // A window of 512 with an overlap of 128 gives a hop of 384. An overlap as long as the window
    // or longer gives 1, so the stage still moves forward.
    g2.hop = std::max(1, g2.window - g2.overlap);
    g2.peakSmoother = p.softSafetyPeakSmootherMVP2;
    g2.rmsSmoother = p.softSafetyRmsSmootherMVP2;
    g2.limiterRelease = std::clamp(p.softSafetyLimiterReleaseMVP2, 0.0f, 1.0f);
    g2.gainLimitA = p.outMinGainDb;
    g2.gainLimitB = p.outMaxGainDb;
    g2.crestCompensation = p.outCrestComp;
    g2.referenceMode = std::clamp((int) p.softSafetyReferenceMode, 0, 2);
    g2.deadband = std::max(0.0f, p.softSafetyDeadband);
    g2.holdTimeMs = std::max(0.0f, p.softSafetyHoldMs);
    // Uses the stage's own sample rate, which must be set before this call. The cast drops part
    // samples: 10.5 ms at 44100 Hz is 463.05, kept as 463.
    g2.holdSamples = (int) (g2.holdTimeMs * 0.001 * g2.sampleRate);
    g2.crestBias = p.softSafetyCrestBias;
    g2.exploitAmount = p.softSafetyExploitAmount;

    // 13. Enhanced lengths.
    const int M1 = (int) p.enhancedMaxFilterLengthL1S1, N1 = (int) p.enhancedRunningAvgSizeL1S1;
    const int M2 = (int) p.enhancedMaxFilterLengthL2S1, N2 = (int) p.enhancedRunningAvgSizeL2S1;
    // New lengths restart the hold and average bookkeeping of a pass or of the multiband stage.
    auto restartOnNewLengths = [this](int& recordedMax, int& recordedAvg, int M, int N, auto& s) {
        // Leaves early so that an unrelated parameter change does not drop a held peak or empty
        // the average.
        if (M == recordedMax && N == recordedAvg)
            return;
        recordedMax = M;
        recordedAvg = N;
        resetEnhancedHold(s);
        clearRing(s.maxRing, true);
        // The pass updates its running sum by adding the new ratio and subtracting the one it
        // replaces, so ring and sum have to restart together or the average keeps an offset. The
        // bank does not track this ring.
        clearRing(s.averageRing, false);
    };
    restartOnNewLengths(recordedEnhancedMax1, recordedEnhancedAvg1, M1, N1, enhanced1);
    restartOnNewLengths(recordedEnhancedMax2, recordedEnhancedAvg2, M2, N2, enhanced2);
    // The multiband stage shares slot 1's lengths but has its own record, because the call for
    // enhanced1 has already updated that pass's record.
    restartOnNewLengths(recordedEnhancedMaxMb, recordedEnhancedAvgMb, M1, N1, mbEnhanced);
    takeRingsSized();
}
