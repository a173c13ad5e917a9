// Preparation and per-sample block flow of the limiter chain.

#include "processor/chain/OnyrLimiterChain.h"

#include "engine/PeakDetectors.h"
#include "engine/SoftSafetyMVP2.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace
{
constexpr int maxRingCapacity = 48000;
constexpr float outputTrim = 0.9885531f; // -0.1 dB

inline float dbToGain(float db) noexcept
{
    return db > -100.0f ? std::pow(10.0f, db / 20.0f) : 0.0f;
}

// (w + L - look) % L without a division in the usual range (the position look samples back).
inline int wrapBack(int w, int look, int L) noexcept
{
    const int back = w + L - look;
    if (back >= 0 && back < 2 * L)
        return back >= L ? back - L : back;
    return back % L;
}

inline int sanitiseKind(float v) noexcept
{
    const int k = (int) v;
    return (k >= 1 && k <= 3) ? k : 0;
}

// Where a pass slot finds its settings among the parameters and the block values.
struct PassSlotFields
{
    using Param = float LimiterChainParameters::*;
    using Look = int OnyrLimiterChain::BlockValues::*;
    using Threshold = float OnyrLimiterChain::BlockValues::*;
    Threshold onyrThreshold, simpleThreshold, standardThreshold, enhancedThreshold;
    Param onyrAttack, onyrRelease, lowPassEnable;
    Look onyrLook;
    Param simpleKnee, simpleAttack, simpleRelease;
    Param standardTransition, standardAttack, standardRelease, detectorMode, autoAttack, autoRelease;
    Look standardLook;
    Param averageWeight, enhancedAttack, enhancedRelease, maxLength, maxHold, averageSize;
    Look enhancedLook;
};

using Params = LimiterChainParameters;
using Values = OnyrLimiterChain::BlockValues;

// Pass 1 compares every kind with the drive-compensated threshold.
constexpr PassSlotFields pass1Fields{
    .onyrThreshold = &Values::passThreshold,
    .simpleThreshold = &Values::passThreshold,
    .standardThreshold = &Values::passThreshold,
    .enhancedThreshold = &Values::passThreshold,
    .onyrAttack = &Params::attackLimiter1Slot1,
    .onyrRelease = &Params::releaseLimiter1Slot1,
    .lowPassEnable = &Params::maxFilterEnableLimiter1Slot1,
    .onyrLook = &Values::lookOnyr1,
    .simpleKnee = &Params::kneeWidthSimpleLimiter1Slot1,
    .simpleAttack = &Params::attackSimpleLimiter1Slot1,
    .simpleRelease = &Params::releaseSimpleLimiter1Slot1,
    .standardTransition = &Params::standardAutoEnvTransL1S1,
    .standardAttack = &Params::standardAttackL1S1,
    .standardRelease = &Params::standardReleaseL1S1,
    .detectorMode = &Params::standardAutoEnvModeL1S1,
    .autoAttack = &Params::standardAutoEnvEnabledL1S1,
    .autoRelease = &Params::standardAutoReleaseEnabledL1S1,
    .standardLook = &Values::lookStandard1,
    .averageWeight = &Params::enhancedRunningAvgWeightL1S1,
    .enhancedAttack = &Params::enhancedAttackL1S1,
    .enhancedRelease = &Params::enhancedReleaseL1S1,
    .maxLength = &Params::enhancedMaxFilterLengthL1S1,
    .maxHold = &Params::enhancedMaxFilterHoldL1S1,
    .averageSize = &Params::enhancedRunningAvgSizeL1S1,
    .enhancedLook = &Values::lookEnhanced1,
};

// Pass 2 has a threshold of its own for each kind.
constexpr PassSlotFields pass2Fields{
    .onyrThreshold = &Values::thresholdOnyr2,
    .simpleThreshold = &Values::thresholdSimple2,
    .standardThreshold = &Values::thresholdStandard2,
    .enhancedThreshold = &Values::thresholdEnhanced2,
    .onyrAttack = &Params::attackLimiter2Slot1,
    .onyrRelease = &Params::releaseLimiter2Slot1,
    .lowPassEnable = &Params::maxFilterEnableLimiter2Slot1,
    .onyrLook = &Values::lookOnyr2,
    .simpleKnee = &Params::kneeWidthSimpleLimiter2Slot1,
    .simpleAttack = &Params::attackSimpleLimiter2Slot1,
    .simpleRelease = &Params::releaseSimpleLimiter2Slot1,
    .standardTransition = &Params::standardAutoEnvTransL2S1,
    .standardAttack = &Params::standardAttackL2S1,
    .standardRelease = &Params::standardReleaseL2S1,
    .detectorMode = &Params::standardAutoEnvModeL2S1,
    .autoAttack = &Params::standardAutoEnvEnabledL2S1,
    .autoRelease = &Params::standardAutoReleaseEnabledL2S1,
    .standardLook = &Values::lookStandard2,
    .averageWeight = &Params::enhancedRunningAvgWeightL2S1,
    .enhancedAttack = &Params::enhancedAttackL2S1,
    .enhancedRelease = &Params::enhancedReleaseL2S1,
    .maxLength = &Params::enhancedMaxFilterLengthL2S1,
    .maxHold = &Params::enhancedMaxFilterHoldL2S1,
    .averageSize = &Params::enhancedRunningAvgSizeL2S1,
    .enhancedLook = &Values::lookEnhanced2,
};

// One pass slot's settings for a block, with the detector states of each kind it drives.
struct PassSlot
{
    const OnyrLimiterChain::PassSettings& settings;
    OnyrLimiterChain::OnyrPassState& onyr;
    OnyrLimiterChain::SimpleLimiterState& simple;
    OnyrLimiterChain::StandardPassState& standard;
    OnyrLimiterChain::EnhancedPassState& enhanced;
};

OnyrLimiterChain::PassSettings passSettings(const PassSlotFields& f, const Params& p, const Values& v, double fs,
                                            OnyrLimiterChain::CoefficientCache& meanSquare) noexcept
{
    const float transition = p.*f.standardTransition;
    return OnyrLimiterChain::PassSettings{
        .onyrThreshold = v.*f.onyrThreshold,
        .simpleThreshold = v.*f.simpleThreshold,
        .standardThreshold = v.*f.standardThreshold,
        .enhancedThreshold = v.*f.enhancedThreshold,
        .onyrAttack = p.*f.onyrAttack,
        .onyrRelease = p.*f.onyrRelease,
        .onyrLook = v.*f.onyrLook,
        .lowPassOn = p.*f.lowPassEnable >= 0.5f,
        .simpleKnee = p.*f.simpleKnee,
        .simpleAttackS = p.*f.simpleAttack / 1000.0f,
        .simpleReleaseS = p.*f.simpleRelease / 1000.0f,
        .meanSquareCoeff =
            meanSquare.get(transition, fs, [&] { return (float) std::exp(-1000.0 / (fs * (double) transition)); }),
        .standardAttack = p.*f.standardAttack,
        .standardRelease = p.*f.standardRelease,
        .standardLook = v.*f.standardLook,
        .detectorMode = (int) (p.*f.detectorMode),
        .autoAttack = p.*f.autoAttack >= 0.5f,
        .autoRelease = p.*f.autoRelease >= 0.5f,
        .averageWeight = p.*f.averageWeight,
        .enhancedAttack = p.*f.enhancedAttack,
        .enhancedRelease = p.*f.enhancedRelease,
        .enhancedLook = v.*f.enhancedLook,
        .maxLength = (int) (p.*f.maxLength),
        .hold = (int) (fs * (p.*f.maxHold) / 1000.0 + 0.5),
        .averageLength = (int) (p.*f.averageSize),
    };
}

// Sizes a buffer so that later lengths up to the capacity need no allocation, then to its length.
void reserveAndSize(juce::AudioBuffer<float>& buffer, int channels, int capacity, int length)
{
    if (buffer.getNumChannels() != channels || buffer.getNumSamples() < capacity)
        buffer.setSize(channels, std::max(capacity, length), false, true, false);
    buffer.setSize(channels, length, false, true, true);
    buffer.clear();
}

// The chunk rows below are the chain's own; the restricted pointers tell the compiler that no
// row is another, so that each loop runs four samples at a time, each sample's products in the
// order written.

/** std::copy of a row; a row of one sample (a host's block of one) without a library call. */
inline void copyRow(const float* __restrict from, int n, float* __restrict to) noexcept
{
    if (n == 1)
        to[0] = from[0];
    else
        std::copy(from, from + n, to);
}

/** out[s] = x[s] * gain * g[s]. */
inline void scaledRow(float* __restrict out, const float* __restrict x, float gain, const float* __restrict g,
                      int n) noexcept
{
    for (int s = 0; s < n; ++s)
        out[s] = x[s] * gain * g[s];
}

/** out[s] = 0 * g[s] (a missing channel's row). */
inline void zeroTimesRow(float* __restrict out, const float* __restrict g, int n) noexcept
{
    for (int s = 0; s < n; ++s)
        out[s] = 0.0f * g[s];
}

/** row[s] = drive * g[s] * row[s], in place. */
inline void driveScaledRow(float* __restrict row, float drive, const float* __restrict g, int n) noexcept
{
    for (int s = 0; s < n; ++s)
        row[s] = drive * g[s] * row[s];
}

/** to[s] = gain * from[s]. */
inline void gainRow(float* __restrict to, float gain, const float* __restrict from, int n) noexcept
{
    for (int s = 0; s < n; ++s)
        to[s] = gain * from[s];
}

/** out[s] = trim * (inputGain * delayed[s] * meter[s] * drive). */
inline void outputRow(float* __restrict out, float trim, float inputGain, const float* __restrict delayed,
                      const float* __restrict meter, float drive, int n) noexcept
{
    for (int s = 0; s < n; ++s)
        out[s] = trim * (inputGain * delayed[s] * meter[s] * drive);
}
} // namespace

void OnyrLimiterChain::BiquadFilter::design(float w) noexcept
{
    const float cw = std::cos(w), sw = std::sin(w);
    const float alpha = sw / 1.414f;
    const float norm = 1.0f + alpha;
    b0 = (1.0f - cw) / (2.0f * norm);
    b1 = (1.0f - cw) / norm;
    b2 = b0;
    a1 = -2.0f * cw / norm;
    a2 = (1.0f - alpha) / norm;
    clearMemory();
}

OnyrLimiterChain::OnyrLimiterChain(bool shadowForm) : shadow(shadowForm)
{
    crossoverInput.setSize(2, 1);
    for (auto& band : bandBuffers)
        band.setSize(2, 1);
    // Hold-maximum filters start at length 20, hold 10 (OnyrMaxFilter's own default).
    outputGainStage.enabled = false;
}

int OnyrLimiterChain::ringLength() const noexcept
{
    const int q = (int) ((float) sampleRate * 0.02f + 0.5f) + blockSize;
    return std::max(1, std::min(maxRingCapacity, q));
}

int OnyrLimiterChain::delayChannels() const noexcept
{
    return inputChannels <= 2 ? 4 : 2 * inputChannels;
}

int OnyrLimiterChain::lookaheadSamples(float ms) const noexcept
{
    return std::max(1, (int) (sampleRate * (double) ms / 1000.0 + 0.5));
}

int OnyrLimiterChain::chooseMaxFilterMode(const LimiterChainParameters& p) const noexcept
{
    const int t1 = (int) p.typeLimiter1Slot1, t2 = (int) p.typeLimiter2Slot1;
    const bool pass2 = p.enabledSimpleLimiter2Slot1 >= 0.5f;
    const bool standardInUse = t1 == 2 || (pass2 && t2 == 2);
    const bool enhancedInUse = t1 == 3 || (pass2 && t2 == 3);
    if (sampleRate > 196000.0)
        return 3;
    if (enhancedInUse && sampleRate >= 96000.0)
        return 1;
    if (sampleRate <= 48000.0)
        return 0;
    return standardInUse ? 2 : 0;
}

void OnyrLimiterChain::requestSettle() noexcept
{
    maxFilterMode.store(4);
    settling.store(true);
    settleState.store(1);
}

void OnyrLimiterChain::prepare(double newSampleRate, int newBlockSize, int newInputChannels,
                               const LimiterChainParameters& params)
{
    sampleRate = newSampleRate;
    blockSize = std::max(newBlockSize, 0);
    inputChannels = std::max(newInputChannels, 1);
    preparing.store(true);

    bank.clear();
    if (!(maxFilterMode.load() == 4 && settleState.load() != 0))
        maxFilterMode.store(chooseMaxFilterMode(params));

    recordedOnyr1 = lookaheadSamples(params.lookaheadLimiter1Slot1);
    recordedOnyr2 = lookaheadSamples(params.lookaheadLimiter2Slot1);
    recordedSimple1 = lookaheadSamples(params.lookaheadSimpleLimiter1Slot1);
    recordedStandard1 = lookaheadSamples(params.standardLookaheadL1S1);
    recordedStandard2 = lookaheadSamples(params.standardLookaheadL2S1);
    recordedEnhanced1 = lookaheadSamples(params.enhancedLookaheadL1S1);
    recordedEnhanced2 = lookaheadSamples(params.enhancedLookaheadL2S1);

    const int Q = ringLength();
    const int C = delayChannels();
    const int M = blockSize + (int) (sampleRate * 0.02);

    // Detector rings: capacity 48000 so that any later ring length needs no allocation.
    for (auto* ring : {&onyr1.ring, &onyr2.ring, &standard1.ring, &standard2.ring, &enhanced1.ring, &enhanced2.ring})
        reserveAndSize(*ring, 2, maxRingCapacity, Q);
    for (auto* ring : {&mbOnyr.ring, &mbSimple.ring, &mbStandard.ring, &mbEnhanced.ring})
        reserveAndSize(*ring, 8, maxRingCapacity, Q);
    for (auto& line : delayLines)
    {
        reserveAndSize(line.buffer, C, maxRingCapacity, Q);
        line.writeIndex = 0;
    }
    takeRingsSized();

    crossoverInput.setSize(2, 1);
    crossoverInput.clear();
    for (auto& band : bandBuffers)
    {
        band.setSize(2, 1);
        band.clear();
    }
    gainReductionMeter.setSize(2, std::max(blockSize, 1));
    gainReductionMeter.clear();

    // Onyr.
    onyrSidechainStateResetL1S1();
    onyrSidechainStateResetL2S1();
    mbOnyr.writeIndex.fill(0);
    crossovers[kindOnyr].requestResetAndUpdate();

    // Simple.
    simpleLookaheadResetL1S1();

    // Standard.
    standardSidechainStateResetL1S1();
    standardSidechainStateResetL2S1();
    const float w0 = (float) (4192.4375 / sampleRate);
    for (auto* sections : {&standard1.sections, &standard2.sections})
        for (auto& s : *sections)
            s.design(w0);
    for (auto& s : mbStandard.sections)
        s.design(w0);
    // The Onyr and Standard hold-maximum filters start at length 64, hold 48. (The resets above
    // already zeroed the Standard followers and mean squares; the multiband ones are zeroed with
    // the multiband detectors below.)
    setUpHoldFilters(64, 48);
    mbStandard.writeIndex.fill(0);
    crossovers[kindStandard].requestResetAndUpdate();

    // Enhanced.
    reserveAndSize(enhanced1.maxRing, 2, M, M);
    reserveAndSize(enhanced1.averageRing, 2, M, M);
    reserveAndSize(enhanced2.maxRing, 2, M, M);
    reserveAndSize(enhanced2.averageRing, 2, M, M);
    reserveAndSize(mbEnhanced.maxRing, 8, M, M);
    reserveAndSize(mbEnhanced.averageRing, 8, M, M);

    // Pre-size the bank entries so that feeding never allocates.
    for (auto* ring : {&onyr1.ring, &onyr2.ring, &standard1.ring, &standard2.ring, &enhanced1.ring, &enhanced2.ring,
                       &mbOnyr.ring, &mbStandard.ring, &mbEnhanced.ring})
        bank.prewarm(ring, ring->getNumChannels(), maxRingCapacity);
    for (auto* ring : {&enhanced1.maxRing, &enhanced2.maxRing, &mbEnhanced.maxRing})
        bank.prewarm(ring, ring->getNumChannels(), std::max(M, 1));

    enhancedSidechainStateResetL1S1();
    enhancedSidechainStateResetL2S1();
    resetMultibandDetectors();
    crossovers[kindEnhanced].requestResetAndUpdate();
    recordedEnhancedMaxMb = (int) params.enhancedMaxFilterLengthL1S1;
    recordedEnhancedAvgMb = (int) params.enhancedRunningAvgSizeL1S1;

    resetSimpleMultibandSidechainState(
        calculateMultibandTimingParameters(params.attackSimpleLimiter1Slot1, params.releaseSimpleLimiter1Slot1,
                                           params.tone_balance, params.frequency_response, params));
    for (auto* s : {&simple1, &simple2, &safety})
    {
        s->gainDbLeft = s->gainDbRight = 0.0;
        s->initialised = false;
        s->timingChanged = true;
    }

    for (auto& x : crossovers)
    {
        x.prepare(sampleRate, blockSize);
        x.setCrossoverFrequencies(160.0f, 800.0f, 4000.0f);
    }
    multibandState = 0;
    multibandCounter = 0;
    toneCacheValid = false;
    reconstructionCacheValid = false;

    designOnyrLowPass(onyr1.lowPass, params.maxFilterCutoffLimiter1Slot1, 0.0f, false);
    designOnyrLowPass(onyr2.lowPass, params.maxFilterCutoffLimiter2Slot1, 0.0f, false);

    outputGainStage.enabled = true;
    outputGainStage.rmsSmoother = 0.95f;
    outputGainStage.peakSmoother = 0.9f;
    outputGainStage.gainLimitA = -12.0f;
    outputGainStage.gainLimitB = 12.0f;
    outputGainStage.ceiling = 1.0f;
    outputGainStage.limiterRelease = 0.99f;
    outputGainStage.crestCompensation = 0.5f;
    outputGainStage.resetState();

    outputGainStageMVP2.prepare(sampleRate, blockSize, 2);
    auto& m2 = outputGainStageMVP2;
    // The engine's starting settings, field by field: this stage is the chain's own type (growing
    // rings, its own field names, the limiter's output as reference), so it takes the one set of
    // values as LimiterCore::prepare gives them to the engine's stage, not that stage's code.
    using Start = onyr::SoftSafetyStart;
    m2.window = Start::window;
    m2.overlap = Start::overlap;
    m2.hop = Start::hop;
    m2.rmsSmoother = m2.peakSmoother = Start::smoother;
    m2.gainLimitA = Start::minGainDb;
    m2.gainLimitB = Start::maxGainDb;
    m2.ceiling = Start::ceiling;
    m2.limiterRelease = Start::limiterRelease;
    m2.crestCompensation = Start::crestCompensation;
    m2.crestBias = Start::crestBias;
    m2.exploitAmount = Start::exploitAmount;
    m2.deadband = Start::deadbandDb;
    m2.holdTimeMs = Start::holdMs;
    m2.holdSamples = Start::holdSamples;
    m2.referenceMode = 2; // the chain's leveller compares with the limiter's output
    m2.clearState();

    postLimiterCopy.setSize(2, std::max(blockSize, 1));
    postLimiterCopy.clear();
    passBlockWork.setSize(4, std::max(blockSize, 1));
    passBlockWork.clear();
    passBlockGains.setSize(2, std::max(blockSize, 1));
    passBlockGains.clear();

    updateAllParameters(params);
    parametersChanged.store(false);
    preparing.store(false);
}

void OnyrLimiterChain::beginBlock(int blockLength, const LimiterChainParameters& params)
{
    advanceSettleTransition(blockLength, params);
    if (holdFilterClearRequest.load(std::memory_order_acquire) && holdFilterClearRequest.exchange(false))
        clearHoldMaxFilters();
    if (parametersChanged.load())
    {
        updateAllParameters(params);
        parametersChanged.store(false);
    }
    indexGuard = params.buff_defense >= 0.5f;
}

void OnyrLimiterChain::advanceSettleTransition(int blockLength, const LimiterChainParameters& params) noexcept
{
    if (settleState.load() == 1)
    {
        maxFilterMode.store(4);
        settling.store(true);
        settleCounter = 0;
        const double seconds = shadow ? 0.75 : 1.5;
        settleLength = std::max(1, (int) std::lround(sampleRate * seconds));
        onyr1.warmup = onyr2.warmup = standard1.warmup = standard2.warmup = mbStandard.warmup = 0;
        settleState.store(2);
    }
    if (settleState.load() != 0)
    {
        settleCounter += std::max(0, blockLength);
        if (settleCounter >= settleLength)
        {
            maxFilterMode.store(chooseMaxFilterMode(params));
            onyr1.warmup = onyr2.warmup = standard1.warmup = standard2.warmup = mbStandard.warmup = 0;
            settleState.store(0);
            settling.store(false);
        }
    }
}

OnyrLimiterChain::BlockValues OnyrLimiterChain::computeBlockValues(const LimiterChainParameters& p,
                                                                   float driveOffsetDb) const noexcept
{
    BlockValues v;
    auto& kept = blockGainCache;
    auto gain = [](CoefficientCache& cache, float db) { return cache.get(db, 0.0, [db] { return dbToGain(db); }); };
    v.inputGain = gain(kept[0], p.input);
    v.outputGain = gain(kept[1], p.output);
    v.thresholdGain = gain(kept[2], p.threshold);
    v.blockDriveDb = p.drive + driveOffsetDb;
    const float drive = v.blockDriveDb;
    v.driveGain = gain(kept[3], drive);
    v.inverseDrive =
        kept[4].get(drive, 0.0, [drive] { return drive < 100.0f ? std::pow(10.0f, -drive / 20.0f) : 0.0f; });
    v.passThreshold = v.thresholdGain * v.inverseDrive;
    v.thresholdOnyr2 = gain(kept[5], p.thresholdLimiter2Slot1);
    v.thresholdStandard2 = gain(kept[6], p.standardThresholdL2S1);
    v.thresholdEnhanced2 = gain(kept[7], p.enhancedThresholdL2S1);
    const float simple2 = p.thresholdSimpleLimiter2Slot1;
    v.thresholdSimple2 = kept[8].get(simple2, 0.0, [simple2] { return std::pow(10.0f, simple2 / 20.0f); });
    const float fs = (float) sampleRate;
    auto look = [fs](float ms) { return std::max(1, (int) (fs * ms / 1000.0f + 0.5f)); };
    v.lookOnyr1 = look(p.lookaheadLimiter1Slot1);
    v.lookSimple1 = look(p.lookaheadSimpleLimiter1Slot1);
    v.lookStandard1 = look(p.standardLookaheadL1S1);
    v.lookEnhanced1 = look(p.enhancedLookaheadL1S1);
    v.lookOnyr2 = look(p.lookaheadLimiter2Slot1);
    v.lookStandard2 = look(p.standardLookaheadL2S1);
    v.lookEnhanced2 = look(p.enhancedLookaheadL2S1);
    v.forceHold = p.isOnyrMaxFilter >= 0.5f || maxFilterMode.load() != 0;
    v.kind1 = sanitiseKind(p.typeLimiter1Slot1);
    v.kind2 = sanitiseKind(p.typeLimiter2Slot1);
    // The slots' settings read the values above.
    v.passes[0] = passSettings(pass1Fields, p, v, sampleRate, meanSquareCache[0]);
    v.passes[1] = passSettings(pass2Fields, p, v, sampleRate, meanSquareCache[1]);
    return v;
}

const OnyrLimiterChain::BlockValues& OnyrLimiterChain::keptBlockValues(const LimiterChainParameters& p,
                                                                       float driveOffsetDb,
                                                                       uint64_t parametersVersion) noexcept
{
    const auto offsetBits = std::bit_cast<uint32_t>(driveOffsetDb);
    const auto rateBits = std::bit_cast<uint64_t>(sampleRate);
    const int mode = maxFilterMode.load();
    auto& k = keptValues;
    if (parametersVersion == 0 || !k.valid || k.version != parametersVersion || k.offsetBits != offsetBits
        || k.mode != mode || k.rateBits != rateBits)
    {
        k.values = computeBlockValues(p, driveOffsetDb);
        k.valid = parametersVersion != 0;
        k.version = parametersVersion;
        k.offsetBits = offsetBits;
        k.mode = mode;
        k.rateBits = rateBits;
    }
    return k.values;
}

int OnyrLimiterChain::passOneLookahead(const BlockValues& v) noexcept
{
    return v.kind1 == kindSimple     ? v.lookSimple1
           : v.kind1 == kindStandard ? v.lookStandard1
           : v.kind1 == kindEnhanced ? v.lookEnhanced1
                                     : v.lookOnyr1;
}

OnyrLimiterChain::DelayLineTargets OnyrLimiterChain::delayLineTargets(int bufferChannels) noexcept
{
    DelayLineTargets t;
    t.inputChannels = bufferChannels;
    t.stereoIntoFour = bufferChannels == 2;
    for (auto& dl : delayLines)
    {
        const int dL = dl.buffer.getNumSamples();
        if (dL < 1)
            continue;
        const int k = t.count++;
        t.channels[(size_t) k] = dl.buffer.getArrayOfWritePointers();
        t.writeIndex[(size_t) k] = &dl.writeIndex;
        t.length[(size_t) k] = dL;
        t.lineChannels[(size_t) k] = dl.buffer.getNumChannels();
        t.stereoIntoFour = t.stereoIntoFour && t.lineChannels[(size_t) k] == 4;
    }
    return t;
}

void OnyrLimiterChain::writeDelayLines(const DelayLineTargets& t, const float* const* in, int i) noexcept
{
    // Line by line, each line's channels in the same order as before: the lines are separate
    // buffers, so what each holds afterwards is unchanged.
    if (t.stereoIntoFour)
    {
        const float left = in[0][i], right = in[1][i];
        for (int k = 0; k < t.count; ++k)
        {
            const int w = std::clamp(*t.writeIndex[(size_t) k], 0, t.length[(size_t) k] - 1);
            float* const* out = t.channels[(size_t) k];
            out[0][w] = left;
            out[2][w] = left;
            out[1][w] = right;
            out[3][w] = right;
        }
        return;
    }
    for (int k = 0; k < t.count; ++k)
    {
        const int w = std::clamp(*t.writeIndex[(size_t) k], 0, t.length[(size_t) k] - 1);
        const int lineChannels = t.lineChannels[(size_t) k];
        float* const* out = t.channels[(size_t) k];
        for (int c = 0; c < t.inputChannels; ++c)
        {
            const float s = in[c][i];
            if (c < lineChannels)
                out[c][w] = s;
            if (c + 2 < lineChannels)
                out[c + 2][w] = s;
        }
    }
}

void OnyrLimiterChain::advanceDelayLines(const DelayLineTargets& t) noexcept
{
    for (int k = 0; k < t.count; ++k)
    {
        int& w = *t.writeIndex[(size_t) k];
        const int next = std::clamp(w, 0, t.length[(size_t) k] - 1) + 1;
        w = next >= t.length[(size_t) k] ? 0 : next;
    }
}

void OnyrLimiterChain::writeDelayLinesBlock(const DelayLineTargets& t, const float* const* in, int n) noexcept
{
    // A host's smallest blocks into the usual stereo lines: each sample of each channel to its
    // two rows, in place, as writeDelayLines writes them.
    if (t.stereoIntoFour && n <= 4)
    {
        for (int k = 0; k < t.count; ++k)
        {
            const int length = t.length[(size_t) k];
            int w = std::clamp(*t.writeIndex[(size_t) k], 0, length - 1);
            float* const* out = t.channels[(size_t) k];
            for (int j = 0; j < n; ++j)
            {
                const float left = in[0][j], right = in[1][j];
                out[0][w] = left;
                out[2][w] = left;
                out[1][w] = right;
                out[3][w] = right;
                w = w + 1 == length ? 0 : w + 1;
            }
            *t.writeIndex[(size_t) k] = w;
        }
        return;
    }
    // Channel d of a line ends up with input channel d, or else d - 2 (a sample writes c and
    // c + 2 in rising c, so the later writer wins); channels with neither are left alone.
    // The channels are separate rows, so each run of the ring is found once and every channel
    // copied into it.
    for (int k = 0; k < t.count; ++k)
    {
        const int length = t.length[(size_t) k];
        const int start = std::clamp(*t.writeIndex[(size_t) k], 0, length - 1);
        const int lineChannels = t.lineChannels[(size_t) k];
        float* const* out = t.channels[(size_t) k];
        onyr::detail::forRingRuns(length, start, n, [&](int at, int from, int size) {
            for (int d = 0; d < lineChannels; ++d)
            {
                const int source = d < t.inputChannels ? d : (d >= 2 && d - 2 < t.inputChannels ? d - 2 : -1);
                if (source >= 0)
                    std::copy(in[source] + from, in[source] + from + size, out[d] + at);
            }
        });
        *t.writeIndex[(size_t) k] = (start + n) % length;
    }
}

int OnyrLimiterChain::lookaheadLatency(const BlockValues& v) const noexcept
{
    if (sampleRate <= 0.0)
        return 1;
    const int cap = std::max(1, (int) std::ceil(sampleRate * 15.0 / 1000.0));
    return std::min(cap, passOneLookahead(v));
}

void OnyrLimiterChain::processLimiterBypass(juce::AudioBuffer<float>& buffer, const BlockValues& v) noexcept
{
    const int channels = buffer.getNumChannels();
    const DelayLine& line = delayLines[(size_t) v.kind1];
    const int L = line.buffer.getNumSamples();
    if (channels < 1 || L < 1)
    {
        buffer.applyGain(v.outputGain);
    }
    else
    {
        const int look = std::min(passOneLookahead(v), L < 3 ? 1 : L - 1);
        const int lineChannels = line.buffer.getNumChannels();
        DelayLineTargets targets;
        if (buffer.getNumSamples() > 0)
            targets = delayLineTargets(channels);
        const float* const* in = buffer.getArrayOfReadPointers();
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            writeDelayLines(targets, in, i);
            const int w = std::clamp(line.writeIndex, 0, L - 1);
            const int pos = std::clamp(wrapBack(w, look, L), 0, L - 1);
            const float left = lineChannels > 0 ? line.buffer.getSample(0, pos) : 0.0f;
            const float right = lineChannels > 1 ? line.buffer.getSample(1, pos) : 0.0f;
            buffer.setSample(0, i, v.outputGain * left);
            for (int c = 1; c < channels; ++c)
                buffer.setSample(c, i, v.outputGain * right);
            advanceDelayLines(targets);
        }
    }
    const int n = std::min(buffer.getNumSamples(), gainReductionMeter.getNumSamples());
    for (int c = 0; c < gainReductionMeter.getNumChannels(); ++c)
        juce::FloatVectorOperations::fill(gainReductionMeter.getWritePointer(c), 1.0f, n);
}

bool OnyrLimiterChain::processSamples(juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& preChain,
                                      const LimiterChainParameters& p, const BlockValues& v) noexcept
{
    const int channels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
    if (channels < 1)
        return true;
    const int k = v.kind1;
    DelayLine& line = delayLines[(size_t) k];
    const int L = line.buffer.getNumSamples();
    if (k != kindOnyr && (line.buffer.getNumChannels() < channels || L < 1))
        return false;
    if (L < 1)
        return false;

    const bool tone = p.tone >= 0.5f;
    const bool pass2 = p.enabledSimpleLimiter2Slot1 >= 0.5f;
    const bool leveling = p.outputLevelingEnabled >= 0.5f;
    const bool mvp2 = (int) p.softSafetyAlgorithm == 1;
    // With the safety limiter running last (applySafety), the core leaves it out.
    const bool safetyOn = p.safety_enabled >= 0.5f && !safetyLast;
    const float link = p.ch_link;
    const PassSlot slot1{v.passes[0], onyr1, simple1, standard1, enhanced1};
    const PassSlot slot2{v.passes[1], onyr2, simple2, standard2, enhanced2};
    // One side-chain pass of a kind; Simple reads `level`, the others `x`.
    auto runPass = [&](int kind, const PassSlot& s, const std::array<float, 2>& x,
                       const std::array<float, 2>& level) noexcept -> StereoGain {
        const auto& c = s.settings;
        switch (kind)
        {
            case kindSimple:
                return simpleFullSidechainPass(level[0], level[1], c.simpleThreshold, c.simpleKnee, c.simpleAttackS,
                                               c.simpleReleaseS, link, s.simple);
            case kindStandard:
            {
                auto& st = s.standard;
                return standardFullSidechainPass(x, c.standardThreshold, link, c.meanSquareCoeff, c.standardAttack,
                                                 st.ring, st.writeIndex, st.followers.data(), st.ratios.data(),
                                                 st.warmup, c.standardLook, c.detectorMode, c.standardRelease,
                                                 st.fastMeanSquare.data(), st.slowMeanSquare.data(), st.sections.data(),
                                                 v.forceHold, st.holdMax.data(), c.autoAttack, c.autoRelease, st.cache);
            }
            case kindEnhanced:
            {
                auto& e = s.enhanced;
                return enhancedLocalFullSidechainPass(
                    x, c.enhancedThreshold, link, c.averageWeight, e.ring, e.writeIndex, e.warmup, c.enhancedLook,
                    v.forceHold, c.maxLength, c.hold, c.averageLength, c.enhancedAttack, e.maxRing, e.averageRing,
                    e.maxIndex, e.heldPeak, e.holdCounter, e.averageIndex, e.runningSum, c.enhancedRelease,
                    e.smoothedLevel, e.cache);
            }
            default:
            {
                auto& o = s.onyr;
                return fullSidechainPass(x, c.onyrThreshold, link, c.onyrAttack, c.onyrRelease, c.onyrLook, o.ring,
                                         o.writeIndex, o.followers.data(), o.ratios.data(), o.warmup, c.lowPassOn,
                                         v.forceHold, o.holdMax.data(), o.lowPass.data(), o.cache);
            }
        }
    };
    const int look1 = passOneLookahead(v);
    const int meterLength = gainReductionMeter.getNumSamples();
    const int meterChannels = gainReductionMeter.getNumChannels();
    const int lineChannels = line.buffer.getNumChannels();
    DelayLineTargets targets;
    if (numSamples > 0)
        targets = delayLineTargets(channels);
    const float* const* in = buffer.getArrayOfReadPointers();
    const int look = std::min(look1, L < 3 ? 1 : L - 1);
    // Sample i reads kind k's line from look samples behind its write position up to it; the
    // later samples of the block land after it, on none of those while n + look <= L. The whole
    // block then goes into the lines first and the loop follows the write position locally.
    const bool blockWrites = numSamples > 0 && numSamples + look <= L;
    int writePosition = std::clamp(line.writeIndex, 0, L - 1);
    if (blockWrites)
        writeDelayLinesBlock(targets, in, numSamples);

    // Pass 1 of the Onyr kind reads nothing but the input, so the whole block of its gains can
    // be taken before the loop.
    const bool onyrBlock = !tone && k == kindOnyr && numSamples > 0 && passBlockGains.getNumChannels() >= 2
                           && numSamples <= passBlockGains.getNumSamples();
    // The multiband pass 1 likewise reads nothing but the input.
    const bool toneBlock =
        tone && numSamples > 0 && passBlockGains.getNumChannels() >= 2 && numSamples <= passBlockGains.getNumSamples();
    const float* gainsLeft = nullptr;
    const float* gainsRight = nullptr;
    if (toneBlock)
    {
        gainsLeft = passBlockGains.getReadPointer(0);
        gainsRight = passBlockGains.getReadPointer(1);
        processMultibandBlock(in[0], channels > 1 ? in[1] : nullptr, v.inputGain, numSamples, p, v,
                              passBlockGains.getWritePointer(0), passBlockGains.getWritePointer(1));
    }
    if (onyrBlock)
    {
        gainsLeft = passBlockGains.getReadPointer(0);
        gainsRight = passBlockGains.getReadPointer(1);
        auto& o = slot1.onyr;
        fullSidechainPassBlock(
            in[0], channels > 1 ? in[1] : nullptr, v.inputGain, numSamples, slot1.settings.onyrThreshold, link,
            slot1.settings.onyrAttack, slot1.settings.onyrRelease, slot1.settings.onyrLook, o.ring, o.writeIndex,
            o.followers.data(), o.ratios.data(), o.warmup, slot1.settings.lowPassOn, v.forceHold, o.holdMax.data(),
            o.lowPass.data(), o.cache, passBlockGains.getWritePointer(0), passBlockGains.getWritePointer(1));
    }

    // What the loop reads and writes, fetched once: no buffer changes its size or its channels
    // inside the block. Buffers the loop writes are fetched for writing only when at least one
    // sample lands in them, as the per-sample writes would leave them.
    const float* line0 = lineChannels > 0 ? line.buffer.getReadPointer(0) : nullptr;
    const float* line1 = lineChannels > 1 ? line.buffer.getReadPointer(1) : nullptr;
    const float* line2 = lineChannels > 2 ? line.buffer.getReadPointer(2) : nullptr;
    const float* line3 = lineChannels > 3 ? line.buffer.getReadPointer(3) : nullptr;
    const int preChannels = preChain.getNumChannels();
    const int preLength = preChannels > 0 ? preChain.getNumSamples() : 0;
    const float* pre0 = preChannels > 0 ? preChain.getReadPointer(0) : nullptr;
    const float* pre1 = preChannels > 0 ? preChain.getReadPointer(preChannels > 1 ? 1 : 0) : nullptr;
    const int storedLength = postLimiterCopy.getNumChannels() >= 2 ? postLimiterCopy.getNumSamples() : 0;
    float* post0 = nullptr;
    float* post1 = nullptr;
    if (storedLength > 0 && numSamples > 0)
    {
        post0 = postLimiterCopy.getWritePointer(0);
        post1 = postLimiterCopy.getWritePointer(1);
    }
    const int meterCount = std::min(meterLength, numSamples);
    float* const* meterOut =
        meterCount > 0 && meterChannels > 0 ? gainReductionMeter.getArrayOfWritePointers() : nullptr;
    float* const* outChannels = numSamples > 0 ? buffer.getArrayOfWritePointers() : nullptr;
    const bool referencePre = (int) p.softSafetyReferenceMode == 1;
    const float safetyAttackS = p.safety_attack / 1000.0f;
    const float safetyReleaseS = p.safety_release / 1000.0f;

    // The block runs in chunks, each in stages over the whole chunk: pass 1 with the delayed
    // samples, pass 2, the output before the output stages, the adaptive output gain, the safety
    // limiter, then the meter and the output gain. Each stage keeps its own state and takes the
    // chunk's samples in order, and none reads what a later one writes, so the results are those
    // of taking every sample through all of them in turn.
    constexpr int chunk = 64;
    std::array<float, chunk> gain0, gain1, pass0, pass1, delayed0, delayed1, out0, out1, meter0, meter1, stage0, stage1;
    // Every stage reads a chunk's first n entries, and a later chunk is never longer than the
    // first: the first chunk's length of zeros is all the rows need to start from. A short block
    // clears a fixed eight entries of each, a few stores in place of a call per row.
    const int firstChunk = std::clamp(numSamples, 0, chunk);
    const auto clear = [firstChunk](std::array<float, chunk>& row) noexcept {
        if (firstChunk <= 8)
            std::fill_n(row.begin(), 8, 0.0f);
        else
            std::fill(row.begin(), row.begin() + firstChunk, 0.0f);
    };
    for (auto* row :
         {&gain0, &gain1, &pass0, &pass1, &delayed0, &delayed1, &out0, &out1, &meter0, &meter1, &stage0, &stage1})
        clear(*row);
    // With the block's gains of pass 1 in hand and the block already in the lines, the delayed
    // samples are read a ring run at a time; pos follows the write position, look samples behind.
    const bool gainsKnown = gainsLeft != nullptr;
    const bool runReads = blockWrites && gainsKnown;
    int readPosition = blockWrites ? std::clamp(wrapBack(writePosition, look, L), 0, L - 1) : 0;
    auto readRuns = [&](const float* from, int position, float* to, int n) noexcept {
        if (from == nullptr)
            std::fill(to, to + n, 0.0f);
        else
            onyr::detail::forRingRuns(
                L, position, n, [&](int at, int into, int size) { std::copy(from + at, from + at + size, to + into); });
    };
    for (int start = 0; start < numSamples; start += chunk)
    {
        const int n = std::min(chunk, numSamples - start);
        const float* g1Left = gain0.data();
        const float* g1Right = gain1.data();
        // The chunk's delayed samples: read in the line itself where they lie in one run there.
        const float* delayedLeft = delayed0.data();
        const float* delayedRight = delayed1.data();

        // 1. - 4. Pass 1 and the delayed samples of kind k's line (with pass 2, also its input).
        if (runReads)
        {
            g1Left = gainsLeft + start;
            g1Right = gainsRight + start;
            const bool oneRun = readPosition + n <= L;
            if (oneRun && line0 != nullptr)
                delayedLeft = line0 + readPosition;
            else
                readRuns(line0, readPosition, delayed0.data(), n);
            if (oneRun && line1 != nullptr)
                delayedRight = line1 + readPosition;
            else
                readRuns(line1, readPosition, delayed1.data(), n);
            if (pass2)
            {
                if (tone)
                {
                    scaledRow(pass0.data(), in[0] + start, v.inputGain, g1Left, n);
                    if (channels > 1)
                        scaledRow(pass1.data(), in[1] + start, v.inputGain, g1Right, n);
                    else
                        zeroTimesRow(pass1.data(), g1Right, n);
                }
                else
                {
                    readRuns(line2, readPosition, pass0.data(), n);
                    readRuns(line3, readPosition, pass1.data(), n);
                    driveScaledRow(pass0.data(), v.driveGain, g1Left, n);
                    driveScaledRow(pass1.data(), v.driveGain, g1Right, n);
                }
            }
            readPosition = onyr::detail::forRingRuns(L, readPosition, n, [](int, int, int) {});
            writePosition = onyr::detail::forRingRuns(L, writePosition, n, [](int, int, int) {});
        }
        else
            for (int s = 0; s < n; ++s)
            {
                const int i = start + s;
                // Write the raw input into all four delay lines (channels c and c + 2).
                const float raw0 = in[0][i];
                const float raw1 = channels > 1 ? in[1][i] : 0.0f;
                if (!blockWrites)
                    writeDelayLines(targets, in, i);

                // Input gain.
                std::array<float, 2> x{raw0 * v.inputGain, channels > 1 ? raw1 * v.inputGain : 0.0f};

                // Delayed position of kind k's line.
                const int w = blockWrites ? writePosition : std::clamp(line.writeIndex, 0, L - 1);
                const int pos = std::clamp(wrapBack(w, look, L), 0, L - 1);
                delayed0[(size_t) s] = line0 != nullptr ? line0[pos] : 0.0f;
                delayed1[(size_t) s] = line1 != nullptr ? line1[pos] : 0.0f;

                StereoGain G1{1.0f, 1.0f};
                std::array<float, 2> y{};
                if (tone)
                {
                    G1 =
                        gainsKnown ? StereoGain{gainsLeft[i], gainsRight[i]} : processMultibandSample(x[0], x[1], p, v);
                    y = {x[0] * G1[0], x[1] * G1[1]};
                }
                else
                {
                    if (gainsKnown)
                        G1 = {gainsLeft[i], gainsRight[i]};
                    else
                    {
                        // Simple detects the window of its delay line ahead of the delayed position.
                        std::array<float, 2> level = x;
                        if (k == kindSimple && !(L < 1 || look < 2))
                        {
                            const int count = std::min(L, look + 1);
                            const float* ahead[2] = {line2, line3};
                            for (int c = 0; c < 2; ++c)
                                level[(size_t) c] =
                                    ahead[c] == nullptr ? 0.0f : ringWindowMax(ahead[c], L, pos, count) * v.inputGain;
                        }
                        G1 = runPass(k, slot1, x, level);
                    }
                    // Pass 2's input, the drive-scaled delayed sample (read only when pass 2 runs).
                    if (pass2)
                    {
                        y[0] = v.driveGain * G1[0] * (line2 != nullptr ? line2[pos] : 0.0f);
                        y[1] = v.driveGain * G1[1] * (line3 != nullptr ? line3[pos] : 0.0f);
                    }
                }
                gain0[(size_t) s] = G1[0];
                gain1[(size_t) s] = G1[1];
                pass0[(size_t) s] = y[0];
                pass1[(size_t) s] = y[1];

                // Advance the delay lines.
                if (blockWrites)
                    writePosition = writePosition + 1 >= L ? 0 : writePosition + 1;
                else
                    advanceDelayLines(targets);
            }

        // 5. Pass 2 (its gains in place of its input), and the gains of both passes. Without
        // pass 2 the meter is pass 1's gains, read where they are unless a later stage scales it.
        const float* meterLeft = meter0.data();
        const float* meterRight = meter1.data();
        if (pass2)
        {
            if (v.kind2 == kindSimple)
                simpleFullSidechainPassBlock(pass0.data(), pass1.data(), n, slot2.settings.simpleThreshold,
                                             slot2.settings.simpleKnee, slot2.settings.simpleAttackS,
                                             slot2.settings.simpleReleaseS, link, slot2.simple, pass0.data(),
                                             pass1.data());
            else
                for (int s = 0; s < n; ++s)
                {
                    const std::array<float, 2> y{pass0[(size_t) s], pass1[(size_t) s]};
                    const StereoGain G2 = runPass(v.kind2, slot2, y, y);
                    pass0[(size_t) s] = G2[0];
                    pass1[(size_t) s] = G2[1];
                }
            for (int s = 0; s < n; ++s)
            {
                meter0[(size_t) s] = g1Left[s] * pass0[(size_t) s];
                meter1[(size_t) s] = g1Right[s] * pass1[(size_t) s];
            }
        }
        else if (leveling || safetyOn)
        {
            copyRow(g1Left, n, meter0.data());
            copyRow(g1Right, n, meter1.data());
        }
        else
        {
            meterLeft = g1Left;
            meterRight = g1Right;
        }

        // 6. Output before the output stages; 7. the post-limiter copy.
        outputRow(out0.data(), outputTrim, v.inputGain, delayedLeft, meterLeft, v.driveGain, n);
        outputRow(out1.data(), outputTrim, v.inputGain, delayedRight, meterRight, v.driveGain, n);
        const int stored = std::clamp(storedLength - start, 0, n);
        if (stored > 0)
        {
            copyRow(out0.data(), stored, post0 + start);
            copyRow(out1.data(), stored, post1 + start);
        }

        // 8. Adaptive output gain, over the chunk in place; its ceiling gains scale the meter.
        if (leveling)
        {
            if (!mvp2)
                outputGainStage.processBlock(out0.data(), out1.data(), out0.data(), out1.data(), out0.data(),
                                             out1.data(), stage0.data(), stage1.data(), n);
            else
            {
                // The reference pair: the block's dry copy, or else the post-limiter copy (the
                // output before this stage, as the chunk holds it).
                const float* r0 = out0.data();
                const float* r1 = out1.data();
                if (referencePre && start < preLength)
                {
                    // The delayed rows are free by now.
                    for (int s = 0; s < n; ++s)
                    {
                        const bool dry = start + s < preLength;
                        delayed0[(size_t) s] = dry ? pre0[start + s] : out0[(size_t) s];
                        delayed1[(size_t) s] = dry ? pre1[start + s] : out1[(size_t) s];
                    }
                    r0 = delayed0.data();
                    r1 = delayed1.data();
                }
                outputGainStageMVP2.processBlock(r0, r1, out0.data(), out1.data(), out0.data(), out1.data(),
                                                 stage0.data(), stage1.data(), n);
            }
            for (int s = 0; s < n; ++s)
            {
                meter0[(size_t) s] *= std::min(1.0f, stage0[(size_t) s]);
                meter1[(size_t) s] *= std::min(1.0f, stage1[(size_t) s]);
            }
        }

        // 9. Safety limiter at 0 dBFS.
        if (safetyOn)
        {
            simpleFullSidechainPassBlock(out0.data(), out1.data(), n, 1.0f, p.safety_knee, safetyAttackS,
                                         safetyReleaseS, link, safety, stage0.data(), stage1.data());
            for (int s = 0; s < n; ++s)
            {
                out0[(size_t) s] *= stage0[(size_t) s];
                out1[(size_t) s] *= stage1[(size_t) s];
                meter0[(size_t) s] *= stage0[(size_t) s];
                meter1[(size_t) s] *= stage1[(size_t) s];
            }
        }

        // The meter, then 10. the output gain.
        const int metered = std::clamp(meterCount - start, 0, n);
        for (int c = 0; c < (metered > 0 ? meterChannels : 0); ++c)
        {
            const float* from = c == 0 ? meterLeft : meterRight;
            copyRow(from, metered, meterOut[c] + start);
        }
        for (int c = 0; c < channels; ++c)
            gainRow(outChannels[c] + start, v.outputGain, c == 0 ? out0.data() : out1.data(), n);
    }
    return true;
}

void OnyrLimiterChain::applySafety(juce::AudioBuffer<float>& buffer, const LimiterChainParameters& p) noexcept
{
    const int channels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
    if (p.safety_enabled < 0.5f || channels < 1 || numSamples < 1)
        return;
    float* left = buffer.getWritePointer(0);
    float* right = channels > 1 ? buffer.getWritePointer(1) : left;
    const int meterChannels = gainReductionMeter.getNumChannels();
    const int metered = std::min(gainReductionMeter.getNumSamples(), numSamples);
    constexpr int chunk = 64;
    std::array<float, chunk> gainLeft{}, gainRight{};
    for (int start = 0; start < numSamples; start += chunk)
    {
        const int n = std::min(chunk, numSamples - start);
        simpleFullSidechainPassBlock(left + start, right + start, n, 1.0f, p.safety_knee, p.safety_attack / 1000.0f,
                                     p.safety_release / 1000.0f, p.ch_link, safety, gainLeft.data(), gainRight.data());
        for (int s = 0; s < n; ++s)
        {
            left[start + s] *= gainLeft[(size_t) s];
            if (right != left)
                right[start + s] *= gainRight[(size_t) s];
        }
        for (int c = 2; c < channels; ++c)
        {
            float* other = buffer.getWritePointer(c);
            for (int s = 0; s < n; ++s)
                other[start + s] *= gainLeft[(size_t) s];
        }
        for (int c = 0; c < std::min(meterChannels, 2); ++c)
        {
            float* meter = gainReductionMeter.getWritePointer(c);
            const auto& g = c == 0 ? gainLeft : gainRight;
            for (int s = 0; s < std::clamp(metered - start, 0, n); ++s)
                meter[start + s] *= g[(size_t) s];
        }
    }
}
